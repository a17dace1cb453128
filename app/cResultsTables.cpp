#include "app/cResultsTables.h"

#include "engine/cNetwork.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"

#include <QCoreApplication>

#include <cmath>

namespace {
constexpr int kQueueValues = 6;
constexpr int kActivityValues = 9;

// Reads the means row in column order; a row shorter than the model (no replication collected)
// gives 0 instead of reading past its end.
class cMeansCursor
{
public:
    explicit cMeansCursor(const std::vector<double> &means)
        : m_means(means)
    { }
    double Next() { return m_index < m_means.size() ? m_means[m_index++] : 0.0; }

private:
    const std::vector<double> &m_means;
    size_t m_index = 0;
};

QString tr(const char *text)
{
    return QCoreApplication::translate("cResultsWindow", text);
}

QString general(double value)
{
    return std::isnan(value) ? cResultsTables::NoValue() : QString::number(value, 'g', 6);
}

QString fixed2(double value)
{
    return std::isnan(value) ? cResultsTables::NoValue() : QString::number(value, 'f', 2);
}

QString csvLine(const QStringList &cells)
{
    QString line;
    for (const QString &cell : cells)
        line += (cell == cResultsTables::NoValue() ? QString() : cell) + ',';
    return line + '\n';
}

// For several runs: the figures averaged over fewer runs than there were, one line per
// element with the count, e.g. "LateA (AveDur, MinDur): 11 of 20 runs".
QString partialCounts(const tResultsSource &source)
{
    QString text;
    QString element;
    QStringList figures;
    int count = -1;
    auto flush = [&] {
        if (!figures.isEmpty())
            text += tr("%1 (%2): %3 of %4 runs\n")
                        .arg(element, figures.join(QStringLiteral(", ")), QString::number(count),
                             QString::number(source.replications));
        figures.clear();
    };
    for (std::size_t i = 0; i < source.columns.size() && i < source.definedCounts.size(); ++i) {
        if (source.definedCounts[i] >= source.replications)
            continue;
        const QString column = QString::fromStdString(source.columns[i]);
        const qsizetype dot = column.indexOf(QLatin1Char('.'));
        const QString owner = dot < 0 ? column : column.left(dot);
        if (owner != element || source.definedCounts[i] != count)
            flush();
        element = owner;
        count = source.definedCounts[i];
        figures << (dot < 0 ? column : column.mid(dot + 1));
    }
    flush();
    if (text.isEmpty())
        return text;
    return tr("Figures without a value in some runs are averaged over the runs that gave one:\n") +
           text;
}

QStringList queueRow(const tResultsSource::tElement &element, cMeansCursor &cursor)
{
    QStringList row{element.name, element.typeName};
    for (int k = 0; k < kQueueValues; ++k)
        row << fixed2(cursor.Next());
    return row;
}

QStringList activityRow(const tResultsSource::tElement &element, cMeansCursor &cursor)
{
    QStringList row{element.name, general(cursor.Next()), QStringLiteral("0")};
    for (int k = 1; k < kActivityValues; ++k)
        row << general(cursor.Next());
    return row;
}

QString summaryText(const tResultsSource &source, bool single, cMeansCursor &cursor)
{
    QString text = single ? tr("Simulation has ended. \nSimTime = ")
                          : tr("The following results are the averages of multiple simulation "
                               "runs. \nAverage SimTime = ");
    text += general(cursor.Next()) + '\n';
    for (const QString &name : source.resultNames)
        text += name + " : " + general(cursor.Next()) + '\n';
    if (!single)
        text += partialCounts(source);
    return text;
}
} // namespace

tResultsSource tResultsSource::FromNetwork(cNetwork &network)
{
    tResultsSource source;
    source.runs = network.GetNumRuns();
    source.means = network.GetRunOutput().Means();
    source.columns = network.GetRunOutput().ColumnNames();
    source.definedCounts = network.GetRunOutput().DefinedCounts();
    source.replications = network.GetRunOutput().ReplicationCount();
    source.replicationRows = GetReplications(network);
    source.endReason = QString::fromStdString(network.RunEndText(source.runs > 1));
    if (source.runs > 1)
        source.replicationsNote = QString::fromStdString(network.GetRunOutput().ReplicationsNote());
    for (const auto &[name, text] : network.Results())
        source.resultNames << QString::fromStdString(name);
    for (const auto &[name, element] : network.GetElements()) {
        const tElementView *view = network.FindView(name);
        if (view && view->queue) {
            const cResType *type = view->queue->GetResType();
            source.elements.push_back({QString::fromStdString(name), true,
                                       type ? QString::fromStdString(type->GetName()) : QString()});
        } else if (view && view->activity) {
            source.elements.push_back({QString::fromStdString(name), false, {}});
        }
    }
    return source;
}

tResultsContent cResultsTables::Build(const tResultsSource &source)
{
    tResultsContent content;
    content.single = source.runs == 1;
    content.title =
        content.single ? tr("Single Simulation Results") : tr("Multiple Simulation Results");
    cMeansCursor cursor(source.means);
    content.summary = summaryText(source, content.single, cursor);
    content.endReason = source.endReason;
    content.replicationsNote = source.replicationsNote;
    for (const tResultsSource::tElement &element : source.elements) {
        if (element.queue) {
            content.queueRows.push_back(queueRow(element, cursor));
            content.queueCsv += csvLine(content.queueRows.back());
        } else {
            content.activityRows.push_back(activityRow(element, cursor));
            content.activityCsv += csvLine(content.activityRows.back());
        }
    }
    return content;
}

const QString &cResultsTables::NoValue()
{
    static const QString dash(QChar(0x2013));
    return dash;
}

const QStringList &cResultsTables::QueueHeaders()
{
    static const QStringList headers{tr("Queue\nName"),      tr("Resource\nType"),
                                     tr("Current\nCount"),   tr("Total\nCount"),
                                     tr("Average\nWait"),    tr("Average\nContent"),
                                     tr("Minimum\nContent"), tr("Maximum\nContent")};
    return headers;
}

const QStringList &cResultsTables::ActivityHeaders()
{
    static const QStringList headers{
        tr("Activity\nName"),    tr("Total\nInstances"),   tr("Current\nInstances"),
        tr("Average\nDuration"), tr("Std.Dev.\nDuration"), tr("Minimum\nDuration"),
        tr("Maximum\nDuration"), tr("Average\nInterval"),  tr("Std. Dev.\nInterval"),
        tr("Minimum\nInterval"), tr("Maximumn\nInterval")};
    return headers;
}

const QString &cResultsTables::QueueCsvHeader()
{
    static const QString header =
        QStringLiteral("\n*QueueName*,*ResourceType*,*CurrentCount*,*TotalCount*,*AverageWait*,"
                       "*AverageContent*,*MinimumContent*,*MaximumContent*\n");
    return header;
}

const QString &cResultsTables::ActivityCsvHeader()
{
    static const QString header = QStringLiteral(
        "\n*ActName*,*TotalInstances*,*CurrentInstances*,*AverageDuration*,*StdDevDuration*,"
        "*MinimumDuration*,*MaximumDuration*,*AverageInterval*,*StdDevInterval*,"
        "*MinimumInterval*,*MaximumInterval*\n");
    return header;
}
