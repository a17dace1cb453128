// Figures of loaded models that must not depend on what ran before, and figures without a
// value as the window, the CSV and the results document show them.
#include "appTestSupport.h"

#include "app/cResultsTables.h"
#include "app/cResultsWindow.h"
#include "app/tfApp.h"
#include "engine/cNodeAct.h"
#include "language/cResults.h"
#include "remote/cResultsDocument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

QString model(const char *name)
{
    return QStringLiteral(TALLYFLOW_SOURCE_DIR "/tests/app/models/%1.tfnet").arg(name);
}

// Loads and runs the model as the Run button does; the means by column name.
std::map<std::string, double> runModel(tfApp &window, const char *name)
{
    QString error;
    if (!window.loadModelQuietly(model(name), error))
        qWarning() << "not loaded:" << error;
    window.runSimulation();
    std::map<std::string, double> means;
    const std::vector<std::string> columns = GetResultColumns(window);
    const std::vector<double> values = GetResultMeans(window);
    for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i)
        means.emplace(columns[i], values[i]);
    window.ResetModel();
    return means;
}
} // namespace

class tst_ModelFigures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void loadingStartsTheStreamsAfresh();
    void setAttributeLeavesTheFileValue();
    void figuresWithoutValueShowAsNone();
    void severalRunsSayWhatTheyAveraged();
};

namespace {
// The window of the model's last run command; saved as a picture when
// TALLYFLOW_FIGURES_PICTURES names a folder.
void lookAt(cResultsWindow &window, const char *name)
{
    const QString dir = qEnvironmentVariable("TALLYFLOW_FIGURES_PICTURES");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    window.adjustSize();
    window.grab().save(QDir(dir).filePath(QString::fromLatin1(name) + ".png"));
}

std::vector<QStringList> texts(const std::vector<tCells> &rows)
{
    std::vector<QStringList> lists;
    for (const tCells &row : rows) {
        QStringList cells;
        for (const std::string &cell : row)
            cells << QString::fromStdString(cell);
        lists.push_back(cells);
    }
    return lists;
}
} // namespace

// The streams another model made (STREAMS 3) are gone once the next model is loaded: its
// s-function on stream 2 draws what it draws when it runs first.
void tst_ModelFigures::loadingStartsTheStreamsAfresh()
{
    WindowFixture fresh;
    const double first = runModel(*fresh.window, "streams_model_b").at("draw");
    WindowFixture after;
    runModel(*after.window, "streams_model_a");
    QCOMPARE(runModel(*after.window, "streams_model_b").at("draw"), first);
}

// After a run whose code set another duration, the activity has the file's again: the next
// run uses it and a save writes it.
void tst_ModelFigures::setAttributeLeavesTheFileValue()
{
    WindowFixture f;
    QCOMPARE(runModel(*f.window, "setattribute_saved").at("SimTime"), 50.0);
    QCOMPARE(f.window->FindActivity("Cycle")->GetDurationText(), std::string("30"));
    const QString saved = f.dir.filePath(QStringLiteral("saved.tfnet"));
    QVERIFY(f.window->saveModelTo(saved));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("DURATION Cycle 30;"));
}

// An activity that never started, or started once, has figures without a value: "–" in the
// window, an empty CSV cell, null in the results document; a pool that never fell below 7
// shows 7 as its minimum.
void tst_ModelFigures::figuresWithoutValueShowAsNone()
{
    WindowFixture f;
    QString error;
    QVERIFY2(f.window->loadModelQuietly(model("stats_start_values"), error), qPrintable(error));
    f.window->runSimulation();
    const tResultsContent content = cResultsTables::Build(tResultsSource::FromNetwork(*f.window));
    f.window->ResetModel();
    auto row = [&](const QString &name) {
        for (const QStringList &cells : texts(content.activityRows))
            if (cells.value(0) == name)
                return cells;
        return QStringList();
    };
    const QString none = QString::fromStdString(cResultsTables::NoValue());
    QCOMPARE(row("Never"),
             (QStringList{"Never", "0", "0", none, none, none, none, none, none, none, none}));
    QCOMPARE(row("Once").mid(3, 4), (QStringList{"5", none, "5", "5"}));
    QVERIFY(QString::fromStdString(content.activityCsv)
                .contains(QStringLiteral("Never,0,0,,,,,,,,,\n")));
    bool poolSeen = false;
    for (const QStringList &cells : texts(content.queueRows))
        if (cells.value(0) == QStringLiteral("Pool")) {
            QCOMPARE(cells.value(6), QStringLiteral("7.00"));
            poolSeen = true;
        }
    QVERIFY(poolSeen);
    QStringList resultsText;
    QString loadError;
    QVERIFY(f.window->loadModelQuietly(model("stats_start_values"), loadError));
    f.window->runSimulation();
    cResultsWindow window(nullptr, *f.window, &resultsText);
    f.window->ResetModel();
    lookAt(window, "results_no_value");
    QCOMPARE(window.activityTable()->item(0, 5)->text(), none); // Never's minimum duration

    cResultsDocument::tLayout layout;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    layout.means = {3, 1, 2, nan, 2, 2, nan, nan, nan, nan};
    layout.elements = {{QStringLiteral("A"), cResultsDocument::Kind::Activity}};
    const QByteArray json = cResultsDocument::Make(layout);
    QVERIFY2(json.contains("\"A.SDDur\":null") && json.contains("\"A.AveDur\":2"), json);
}

// Over replications an activity that lasts 3 whenever it starts averages 3, and the summary
// says over how many runs.
void tst_ModelFigures::severalRunsSayWhatTheyAveraged()
{
    WindowFixture f;
    QString error;
    QVERIFY2(f.window->loadModelQuietly(model("multi_start_values"), error), qPrintable(error));
    f.window->runSimulation();
    QStringList resultsText;
    cResultsWindow window(nullptr, *f.window, &resultsText);
    const tResultsContent content = window.content();
    f.window->ResetModel();
    lookAt(window, "results_several_runs");
    for (const QStringList &cells : texts(content.activityRows))
        if (cells.value(0).startsWith(QStringLiteral("Late")) && cells.value(1) != "0")
            QCOMPARE(cells.mid(3, 4).value(0), QStringLiteral("3"));
    const QString summary = QString::fromStdString(content.summary);
    QVERIFY2(summary.contains(
                 QRegularExpression(QStringLiteral("LateA \\(AveDur[^)]*\\): \\d+ of 20 runs"))),
             qPrintable(summary));
}

QTEST_MAIN(tst_ModelFigures)
#include "tst_modelfigures.moc"
