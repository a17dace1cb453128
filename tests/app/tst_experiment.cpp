// The experiment: its options, and whole experiments through worker processes of the program.
#include "app/cExperimentOptions.h"
#include "app/cExperimentRunner.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <set>

namespace {

const QString kModel = QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/haul_two_sites.tfnet");
const QString kProgram = QStringLiteral(TALLYFLOW_PROGRAM);

// The Fork sends loads far or near (FarLoads), stream 0 gives the durations, and GET the scale.
tExperimentOptions Options(QStringList extra)
{
    QString error;
    // Each --code line adds a result column, Scale and Draw, that the tests look up by name. The
    // caller's options come last and must bring --reps, without which Parse refuses.
    QStringList args{kModel, QStringLiteral("--code"),
                     QStringLiteral("ADDTORESULTS Scale GET(\"scale\");"), QStringLiteral("--code"),
                     QStringLiteral("ADDTORESULTS Draw Rnd();")};
    args << extra;
    const std::optional<tExperimentOptions> options = cExperimentOptions::Parse(args, error);
    // QVERIFY cannot serve here, since it returns without a value, so a wrong option list stops
    // the whole test program.
    if (!options)
        qFatal("bad options: %s", qPrintable(error));
    return *options;
}

// Runs one experiment to its end and hands back its results by value, as the runner is gone on
// return. With an error pointer a failure is an accepted outcome and its text is passed on;
// without one it stops the test program.
tExperimentResults Run(const tExperimentOptions &options, QString *error = nullptr)
{
    cExperimentRunner runner(options, kProgram);
    QSignalSpy finished(&runner, &cExperimentRunner::finished);
    runner.start();
    // isFinished is asked first because an experiment that ended within start() has already sent
    // its signal, and wait would then sit out the full two minutes and report a failure.
    if (!runner.isFinished() && !finished.wait(120000))
        qFatal("the experiment did not finish");
    if (error)
        *error = runner.error();
    else if (!runner.error().isEmpty())
        qFatal("experiment failed: %s", qPrintable(runner.error()));
    return runner.results();
}

// Gives -1 for a name that is not there. Callers that cast the result straight to an index need a
// column that is sure to exist.
int Column(const tExperimentResults &results, const std::string &name)
{
    for (std::size_t c = 0; c < results.columns.size(); ++c)
        if (results.columns[c] == name)
            return int(c);
    return -1;
}

} // namespace

// The first two tests only parse options; the rest start real processes of the program, so their
// time limits are in minutes.
class tst_Experiment : public QObject
{
    Q_OBJECT
private slots:
    void refusedOptions_data();
    void refusedOptions();
    void scenariosAndSeeds();
    void sameRowsWhateverTheWorkerCount();
    void aReplicationRerunAloneGivesItsRow();
    void eachScenarioRecordsItsFirstReplication();
    void aFailingReplicationNamesItself();
    void commandLine();
};

void tst_Experiment::refusedOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("no model") << QStringList{"--reps", "3"} << "no model file given";
    QTest::newRow("no reps") << QStringList{"m.tfnet"} << "--reps N is required";
    QTest::newRow("reps 0") << QStringList{"m.tfnet", "--reps", "0"}
                            << "--reps must be a whole number from 1 to 10000000";
    QTest::newRow("no value") << QStringList{"m.tfnet", "--reps"} << "--reps needs a value";
    // The = form of --reps must be accepted here, or the message would be about --reps and not
    // about --fast.
    QTest::newRow("unknown") << QStringList{"m.tfnet", "--reps=2", "--fast"}
                             << "unknown option \"--fast\"";
    QTest::newRow("not a number") << QStringList{"m.tfnet", "--reps", "2", "--vary", "a=1,x"}
                                  << "a: \"x\" is not a number";
    QTest::newRow("no name") << QStringList{"m.tfnet", "--reps", "2", "--set", "=1"}
                             << "expected NAME=VALUE, got \"=1\"";
    QTest::newRow("twice") << QStringList{"m.tfnet", "--reps", "2",    "--set",
                                          "a=1",     "--vary", "a=1,2"}
                           << "a is given twice";
    // --reps is missing as well, yet the expected message is the one about the seed: with a newly
    // chosen seed the rerun would not repeat the original replication.
    QTest::newRow("rerun without seed") << QStringList{"m.tfnet", "--replication", "2"}
                                        << "--replication needs the experiment's --seed";
    QTest::newRow("rerun beyond reps")
        << QStringList{"m.tfnet", "--reps", "2", "--seed", "1", "--replication", "3"}
        << "--replication 3 is beyond --reps 2";
    // -1 has to be read as the value of --jobs and fail on its range, not be taken for an unknown
    // option.
    QTest::newRow("jobs") << QStringList{"m.tfnet", "--reps", "2", "--jobs", "-1"}
                          << "--jobs must be a whole number from 1 to 1024";
}

void tst_Experiment::refusedOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QString reason;
    QVERIFY(!cExperimentOptions::Parse(args, reason));
    QCOMPARE(reason, error);
}

void tst_Experiment::scenariosAndSeeds()
{
    QString error;
    // Passing rest changes the outcome for an unknown option: it is handed over here, while
    // refusedOptions, which passes none, expects an error.
    QStringList rest;
    // In --vary=b=5,6,7 the first = ends the option and the second splits the name from its
    // values. The seed is 2^64 - 1, the largest an unsigned 64-bit number holds, so a detour
    // through a signed or floating type would show.
    const auto options =
        cExperimentOptions::Parse({"m.tfnet", "--vary", "a=1,2", "--reps", "3", "--set", "c=9",
                                   "--vary=b=5,6,7", "--html", "--seed", "18446744073709551615"},
                                  error, &rest);
    QVERIFY2(options, qPrintable(error));
    QCOMPARE(rest, QStringList{"--html"}); // left for a command with options of its own
    QCOMPARE(options->ParameterNames(), (std::vector<std::string>{"a", "b", "c"}));
    // Every combination of the varied values makes a scenario, 2 x 3 = 6 of them, with the last
    // varied parameter changing fastest. The fixed c comes after both varied ones, though the
    // command gives it between them.
    QCOMPARE(options->Scenarios(),
             (std::vector<std::vector<double>>{
                 {1, 5, 9}, {1, 6, 9}, {1, 7, 9}, {2, 5, 9}, {2, 6, 9}, {2, 7, 9}}));
    QCOMPARE(options->Replications(), (std::vector<int>{1, 2, 3}));
    QCOMPARE(options->seed, 18446744073709551615ull);
    // The machine may offer fewer than two workers, so the expected count is computed: if 100
    // gives 8, then 2 gives 2; if 100 gives 1, then 2 gives 1 too.
    QCOMPARE(options->WorkerCount(2), std::min(2, options->WorkerCount(100)));

    // Without a seed, one is chosen: two experiments do not share theirs.
    const auto first = cExperimentOptions::Parse({"m.tfnet", "--reps", "1"}, error);
    const auto second = cExperimentOptions::Parse({"m.tfnet", "--reps", "1"}, error);
    QVERIFY(first && second && !first->seedGiven);
    QVERIFY(first->seed != second->seed);
}

// Rows are placed by scenario and replication, not by which worker finished first, and each
// replication loads the model afresh: one worker running all equals four sharing them.
void tst_Experiment::sameRowsWhateverTheWorkerCount()
{
    const QStringList common{"--reps", "6", "--seed", "99", "--vary", "scale=1,10"};
    const tExperimentResults one = Run(Options(common + QStringList{"--jobs", "1"}));
    const tExperimentResults four = Run(Options(common + QStringList{"--jobs", "4"}));
    QCOMPARE(one.rows.size(), 12u);
    QCOMPARE(ReplicationsCsv(one), ReplicationsCsv(four));
    QCOMPARE(SummaryCsv(one), SummaryCsv(four));

    // Every replication has its own seed, its own draws and its own Fork choices; the scale
    // reaches GET in its scenario only.
    const int scale = Column(one, "Scale");
    const int draw = Column(one, "Draw");
    const int sim = Column(one, "SimTime");
    std::set<std::int64_t> seeds;
    std::set<double> times;
    std::set<double> draws;
    for (const tExperimentRow &row : one.rows) {
        seeds.insert(row.seed);
        times.insert(row.values[std::size_t(sim)]);
        draws.insert(row.values[std::size_t(draw)]);
        // scale is the only parameter, hence index 0 of the scenario's values.
        QCOMPARE(row.values[std::size_t(scale)], one.scenarios[std::size_t(row.scenario)][0]);
    }
    QCOMPARE(seeds.size(), 6u); // common random numbers: the same six in both scenarios
    // For the clock only some variation is asked, as two replications may end at the same time.
    // The draws must take six values over twelve rows: a replication draws the same number in both
    // scenarios.
    QVERIFY(times.size() > 1);
    QCOMPARE(draws.size(), 6u);
    QCOMPARE(one.summaries.size(), 2u);
    QCOMPARE(one.summaries[1][std::size_t(scale)].count, 6);
}

void tst_Experiment::aReplicationRerunAloneGivesItsRow()
{
    const QStringList common{"--seed", "2024", "--vary", "scale=3,4"};
    const tExperimentResults all = Run(Options(common + QStringList{"--reps", "5"}));
    const tExperimentResults alone =
        Run(Options(common + QStringList{"--reps", "5", "--replication", "4"}));
    QCOMPARE(alone.rows.size(), 2u);
    for (const tExperimentRow &row : alone.rows) {
        // Rows lie scenario by scenario with replications in order, so replication 4 is at offset
        // 3 in its block of 5: row 3 for scenario 0, row 8 for scenario 1.
        const tExperimentRow &original = all.rows[std::size_t(row.scenario * 5 + 3)];
        QCOMPARE(row.replication, 4);
        QCOMPARE(row.seed, original.seed);
        QCOMPARE(row.values, original.values);
    }
}

// The series come with the scenario's first replication (its seed, its GET answers): they end
// where its row says, at its clock and with its counts.
void tst_Experiment::eachScenarioRecordsItsFirstReplication()
{
    for (const QStringList &reps :
         {QStringList{"--reps", "3"}, QStringList{"--reps", "3", "--replication", "2"}}) {
        const tExperimentResults results =
            Run(Options(QStringList{"--seed", "5", "--vary", "scale=1,10", "--jobs", "2"} + reps));
        QCOMPARE(results.records.size(), 2u);
        const int sim = Column(results, "SimTime");
        for (std::size_t s = 0; s < 2; ++s) {
            const cRunRecord &record = results.records[s];
            const auto first =
                std::find_if(results.rows.begin(), results.rows.end(),
                             [&](const tExperimentRow &row) { return row.scenario == int(s); });
            // The list has four entries only when --replication is given, and then the first row
            // is replication 2; otherwise it is 1.
            QCOMPARE(first->replication, reps.size() > 2 ? 2 : 1);
            QVERIFY(!record.Queues().empty());
            QVERIFY(!record.Activities().empty());
            QCOMPARE(record.EndTime(), first->values[std::size_t(sim)]);
            int counted = 0;
            for (const auto &[name, activity] : record.Activities()) {
                // Matches the activity's series with its TotInst column. Activities with no such
                // column or no ends are passed over, so the count below makes sure that at least
                // one was compared.
                const int ends = Column(results, name + ".TotInst");
                if (ends < 0 || activity.ends.Points().empty())
                    continue;
                QCOMPARE(activity.ends.Points().back().value, first->values[std::size_t(ends)]);
                QCOMPARE(activity.ends.Points().back().time, record.EndTime());
                ++counted;
            }
            QVERIFY(counted > 0);
        }
    }
}

void tst_Experiment::aFailingReplicationNamesItself()
{
    QString error;
    // No option gives scale a value, so GET fails in the first replication; a single worker keeps
    // it certain that replication 1 is the one reported.
    Run(Options({"--reps", "2", "--seed", "1", "--jobs", "1"}), &error);
    QCOMPARE(error, QStringLiteral("Replication 1: GET(\"scale\") has no value: give it with "
                                   "--set or --vary."));
    tExperimentOptions missing = Options({"--reps", "2", "--set", "scale=1", "--jobs", "1"});
    // Changed after parsing, so the failure comes from running replication 1 and not from the
    // options; scale is set so that GET cannot be the cause. Only the start of the message is
    // compared, since the reason after the path may vary.
    missing.model = QStringLiteral("/nonexistent/model.tfnet");
    Run(missing, &error);
    QVERIFY2(error.startsWith(QLatin1String("Replication 1: /nonexistent/model.tfnet: ")),
             qPrintable(error));
}

// The program: the summary as JSON on standard output, the files in --out, progress lines and
// nothing else on standard error, and the usual exit codes.
void tst_Experiment::commandLine()
{
    QTemporaryDir dir;
    QProcess program;
    // The folder out does not exist yet: the program has to create it under the temporary one,
    // which is removed together with dir.
    program.start(kProgram, {"experiment", kModel, "--reps", "3", "--seed", "5", "--jobs", "2",
                             "--set", "scale=2", "--code", "ADDTORESULTS Scale GET(\"scale\");",
                             "--out", dir.filePath("out")});
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    // The seed is written as a JSON string, which keeps all its digits even for readers that hold
    // numbers as doubles.
    QVERIFY(out.contains(QLatin1String("\"seed\": \"5\"")));
    QVERIFY(out.contains(QLatin1String("\"column\": \"Scale\"")));
    const QStringList err =
        QString::fromUtf8(program.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!err.isEmpty());
    // One scenario of 3 replications gives the total 3; a warning or any other line would break
    // this check.
    for (const QString &line : err)
        QVERIFY2(line.contains(QLatin1String("/3 replications, ")), qPrintable(line));
    QFile rows(dir.filePath("out/replications.csv"));
    QVERIFY(rows.open(QIODevice::ReadOnly));
    QVERIFY(rows.readLine().startsWith("scale,replication,seed,SimTime,"));
    QVERIFY(QFile::exists(dir.filePath("out/summary.csv")));

    program.start(kProgram, {"experiment", kModel, "--reps", "x"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardError().startsWith("tallyflow experiment: --reps must be"));

    // "experiment --help" is the help a user types after seeing the command in the usage.
    const QList<QStringList> helpForms = {{"--help"},
                                          {"--version"},
                                          {"experiment", "--help"},
                                          {"experiment", kModel, "-h"},
                                          {"report", "--help"}};
    // Help must win over the other checks: the form with a model and -h gives no --reps, which
    // would otherwise be refused.
    for (const QStringList &form : helpForms) {
        const QString flag = form.contains("--version") ? "--version" : "--help";
        program.start(kProgram, form);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(program.readAllStandardOutput().startsWith(flag == "--help" ? "Usage: tallyflow"
                                                                            : "tallyflow 1.0.0"));
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }
}

QTEST_MAIN(tst_Experiment)
#include "tst_experiment.moc"
