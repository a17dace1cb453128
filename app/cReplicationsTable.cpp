/*
 * Turns experiment results into a read-only table and into CSV files. Make lays the cells of Rows
 * under the labels of Headers, so the two must agree column by column: one column per parameter,
 * then nine for the statistics. The class holds no state; each call works from the results it is
 * given.
 */
#include "app/cReplicationsTable.h"

#include "app/cTextExport.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <cmath>

namespace {
// The class is no QObject and has no tr of its own, so the translation context is named here.
QString tr(const char *text)
{
    return QCoreApplication::translate("cReplicationsTable", text);
}
} // namespace

// Infinities read as "no value" too, not only NaN. A large figure turns to exponent form: 1234567
// gives "1.23457e+06".
QString cReplicationsTable::Cell(double value)
{
    return std::isfinite(value) ? QString::number(value, 'g', 6) : tr("no value");
}

QStringList cReplicationsTable::Headers(const tExperimentResults &results)
{
    QStringList headers;
    for (const std::string &name : results.parameters)
        headers << QString::fromStdString(name);
    headers << tr("Result") << tr("Replications") << tr("Mean") << tr("Std. Dev.") << tr("95% CI ±")
            << tr("95% CI Low") << tr("95% CI High") << tr("Min") << tr("Max");
    return headers;
}

// summaries[s] and scenarios[s] describe the same scenario, so scenarios must be at least as long
// as summaries. The parameter values are repeated on each row of their scenario, with ten digits
// instead of six so that close values stay apart.
std::vector<QStringList> cReplicationsTable::Rows(const tExperimentResults &results)
{
    std::vector<QStringList> rows;
    for (std::size_t s = 0; s < results.summaries.size(); ++s) {
        for (const tColumnSummary &c : results.summaries[s]) {
            QStringList row;
            for (double value : results.scenarios[s])
                row << QString::number(value, 'g', 10);
            // The limits are derived here: a mean of 10 with a half width of 2 gives 8 and 12. An
            // undefined half width makes both limits "no value" as well, while the mean still
            // shows.
            row << QString::fromStdString(c.name) << QString::number(c.count) << Cell(c.mean)
                << Cell(c.sd) << Cell(c.halfWidth) << Cell(c.mean - c.halfWidth)
                << Cell(c.mean + c.halfWidth) << Cell(c.min) << Cell(c.max);
            rows.push_back(row);
        }
    }
    return rows;
}

QTableWidget *cReplicationsTable::Make(QWidget *parent, const tExperimentResults &results)
{
    const QStringList headers = Headers(results);
    const std::vector<QStringList> rows = Rows(results);
    auto *table = new QTableWidget(int(rows.size()), int(headers.size()), parent);
    table->setObjectName(QStringLiteral("replicationStatistics"));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[std::size_t(r)].size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[std::size_t(r)][c]));
    // Done last, since the widths come from the cells already in place.
    table->resizeColumnsToContents();
    return table;
}

bool cReplicationsTable::SaveReplicationsCsv(QWidget *parent, const QString &path,
                                             const tExperimentResults &results)
{
    if (path.isEmpty())
        return false;
    return cTextExport::Write(parent, path, QByteArray::fromStdString(ReplicationsCsv(results)));
}

bool cReplicationsTable::SaveSummaryCsv(QWidget *parent, const QString &path,
                                        const tExperimentResults &results)
{
    if (path.isEmpty())
        return false;
    return cTextExport::Write(parent, path, QByteArray::fromStdString(SummaryCsv(results)));
}
