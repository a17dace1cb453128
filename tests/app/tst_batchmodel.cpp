// The batch forms' model of plain engine elements against the window's model of editor items:
// for every example and fuzz corpus model file both readers give the same model (elements,
// serials, types, expressions in force, connections), the same load report and the same run
// results byte for byte.
#include "appTestSupport.h"

#include "app/cBatchModel.h"
#include "app/cBatchRun.h"
#include "app/cHeadlessRun.h"
#include "app/tfApp.h"
#include "editor/cTQShapes.h"
#include "engine/cLink.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeConsolidator.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"
#include "modelfile/cEngineModelBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdlib>
#include <map>

namespace {

// Both readers are given this one seed, because their run output is compared as text and separate
// random sequences would make it differ even for equal models.
constexpr std::int32_t kSeed = 20261231;
// Guards for corpus models that never end: both runs stop at the same simulated time, or with
// the same message when the clock stands still.
constexpr double kSimTimeLimit = 5000.0;
constexpr double kWallSeconds = 2.0;

// Paths come folder by folder, sorted by name within each. A folder that cannot be read adds
// nothing and raises no error, which is why the caller checks how many files it got.
QStringList modelFiles()
{
    QStringList files;
    for (const char *folder : {"/examples", "/fuzz/corpus/modelfile", "/tests/app/models",
                               "/tests/modelfile/regressions"}) {
        const QDir dir(QStringLiteral(TALLYFLOW_SOURCE_DIR) + QLatin1String(folder));
        // QDir::Files leaves out subfolders, so a model placed deeper in the tree is not picked
        // up.
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            if (!name.endsWith(QLatin1String(".txt")) && !name.endsWith(QLatin1String(".md")))
                files << dir.filePath(name);
    }
    return files;
}

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// Gives "-" both for an element that is no cHomogHolder and for a holder without a type, so the
// column is never blank for these.
QString typeName(const cNetworkElement &element)
{
    auto *holder = dynamic_cast<const cHomogHolder *>(&element);
    cResType *type = holder ? holder->GetResType() : nullptr;
    return type ? text(type->GetName()) : QStringLiteral("-");
}

// The model as the engine sees it, one line per type and element.
QString describe(const cNetwork &network)
{
    QString out;
    // A QTextStream over a QString appends straight to it, so out is complete at the return
    // without a flush.
    QTextStream s(&out);
    // The counter is read from the class, not from network, so models in this process share it.
    // Two descriptions agree only if both loads leave it at the same value.
    s << "serial counter " << cNetworkElement::GetSerialCounter() << '\n';
    for (const auto &[name, type] : network.GetResTypes()) {
        s << "type " << text(name);
        // The first class that matches decides the word; a type of neither class is written with
        // its name alone.
        if (auto *compound = dynamic_cast<const cResTypeCompound *>(type.get())) {
            s << " compound";
            for (const std::string &prop : compound->GetSaveProps())
                s << ' ' << text(prop);
        } else if (dynamic_cast<const cResTypeGen *>(type.get())) {
            s << " generic";
        }
        s << '\n';
    }
    for (const auto &[name, element] : network.GetElements()) {
        s << text(name) << ' ' << text(element->GetKeyword()) << " #" << element->GetSerial()
          << " type " << typeName(*element);
        // The casts from here on are separate tests, not a chain, so an element that belongs to
        // several of these classes gets the part of each on its line.
        if (auto *node = dynamic_cast<const cNode *>(element.get())) {
            for (const auto &[link, _] : node->GetInLinks())
                s << " in " << text(link);
            for (const auto &[link, _] : node->GetOutLinks())
                s << " out " << text(link);
        }
        if (auto *act = dynamic_cast<const cNodeAct *>(element.get()))
            s << " duration " << text(act->GetDurationText());
        if (auto *combi = dynamic_cast<const cNodeActCombi *>(element.get()))
            s << " priority " << text(combi->GetPriorityText()) << " semaphore "
              << text(combi->GetSemaphoreText());
        if (auto *consolidator = dynamic_cast<const cNodeConsolidator *>(element.get()))
            s << " when " << text(consolidator->GetConditionText());
        if (auto *queue = dynamic_cast<const cNodeQueue *>(element.get()))
            s << " content " << text(queue->GetInitialContentText()) << " ranking "
              << text(queue->GetRankingText());
        if (auto *link = dynamic_cast<const cLink *>(element.get())) {
            // A link end can be null, and is then written as "-" instead of being followed.
            s << " from "
              << (link->GetPredecessor() ? text(link->GetPredecessor()->GetName()) : "-") << " to "
              << (link->GetSuccessor() ? text(link->GetSuccessor()->GetName()) : "-") << " kind "
              << link->GetKind();
            // Each key is written before its text, so an empty expression still shows which one it
            // was. The same keys are asked of every link, whatever its kind.
            for (const char *key :
                 {"ENOUGH", "DRAWAMT", "DRAWUNTIL", "DRAWORDER", "DRAWWHERE", "RELEASEAMT",
                  "RELEASEUNTIL", "RELEASEORDER", "RELEASEWHERE", "STRENGTH"})
                s << ' ' << key << ' ' << text(link->GetExpressionText(key));
        }
        s << '\n';
    }
    return out;
}

// What is kept of one file's load and run. It holds only strings and plain values, so it outlives
// the model it came from.
struct tOutcome
{
    bool loaded = false;
    QString loadError;
    QString model;
    // Stays -1 until a run has returned its code.
    int code = -1;
    QString out;
    QString err;
};

// Loads (for the description), then runs as the program does; both models are seeded alike,
// Fork and Dynafork choices included.
template <typename Model, typename Load, typename Run>
tOutcome outcome(Model &model, const QString &path, Load load, Run run)
{
    // The load and run steps come in as callables because the two models name them differently;
    // the model itself only has to pass as a cNetwork for describe.
    tOutcome result;
    result.loaded = load(model, path, result.loadError);
    // Taken before the run, so nothing the run changes gets in, and also after a failed load, so
    // what such a load leaves behind is compared too.
    result.model = describe(model);
    // Restarts the C library's rand sequence just before the run, so numbers drawn for earlier
    // files or during this load do not shift it.
    std::srand(1);
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = run(model, path, out, err);
    return result;
}

} // namespace

// Qt Test runs the private slots as tests, initTestCase first; a slot ending in _data supplies the
// rows for the slot of the same name without that ending.
class tst_BatchModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void bothBuildersGiveTheSameModelAndResults();
    void connectionPointsAreTheEditors();
    void programRunsAsTheWindowDoes_data();
    void programRunsAsTheWindowDoes();
};

void tst_BatchModel::bothBuildersGiveTheSameModelAndResults()
{
    const QStringList files = modelFiles();
    // With wrong or empty folders the loops below would compare nothing and still pass.
    QVERIFY(files.size() > 50);
    tRunLimits limits;
    limits.simTime = kSimTimeLimit;
    limits.wallSeconds = kWallSeconds;
    std::map<QString, tOutcome> window;
    {
        // The fixture lives in its own block, so the window and its model are gone before the
        // batch model is created and the two do not use the static serial counter side by side.
        WindowFixture f;
        f.window->SetRunLimits(limits);
        f.window->setReplicationSeed(kSeed);
        // One window takes all files in turn, as one batch model does below, so something left
        // over from an earlier file in just one of them can show up as a difference.
        for (const QString &path : files)
            window[path] = outcome(
                *f.window, path,
                [](tfApp &w, const QString &p, QString &e) { return w.loadModelQuietly(p, e); },
                [](tfApp &w, const QString &p, QTextStream &o, QTextStream &e) {
                    return cHeadlessRun::Run(w, p, o, e);
                });
    }
    cBatchModel model;
    model.SetRunLimits(limits);
    model.SetReplicationSeed(kSeed);
    for (const QString &path : files) {
        const tOutcome batch = outcome(
            model, path, [](cBatchModel &m, const QString &p, QString &e) { return m.Load(p, e); },
            [](cBatchModel &m, const QString &p, QTextStream &o, QTextStream &e) {
                return cBatchRun::Run(m, p, o, e);
            });
        // The map was filled from the same list, so this lookup finds an entry and does not insert
        // a default one.
        const tOutcome &expected = window[path];
        const QByteArray where = QFileInfo(path).fileName().toUtf8();
        // Load results come before run results, so the first failure points to the earliest stage
        // that differs. A failed check leaves the function, and later files are then not compared.
        QVERIFY2(batch.loaded == expected.loaded, where);
        QCOMPARE(batch.loadError, expected.loadError);
        QCOMPARE(batch.model, expected.model);
        QVERIFY2(batch.code == expected.code, where);
        QCOMPARE(batch.err, expected.err);
        QCOMPARE(batch.out, expected.out);
    }
}

// The plain builder's table of connection points, which decides whether a link end may be
// placed, is the editor's geometry.
void tst_BatchModel::connectionPointsAreTheEditors()
{
    // Pairs the editor's kind with the keyword the builder is asked for. The list is kept by hand,
    // so a new node kind is checked only once it is added here.
    const std::pair<NodeKind, const char *> kinds[] = {{NodeKind::Combi, "COMBI"},
                                                       {NodeKind::Normal, "NORMAL"},
                                                       {NodeKind::Consolidator, "CONSOLIDATOR"},
                                                       {NodeKind::Queue, "QUEUE"},
                                                       {NodeKind::FusionQueue, "FUSIONQUEUE"},
                                                       {NodeKind::Assembler, "ASSEMBLER"},
                                                       {NodeKind::Disassembler, "DISASSEMBLER"},
                                                       {NodeKind::Fork, "FORK"},
                                                       {NodeKind::Dynafork, "DYNAFORK"}};
    for (const auto &[kind, keyword] : kinds)
        QVERIFY2(cEngineModelBuilder::ConnectionPoints(keyword) ==
                     int(nodeConnectionPoints(kind).size()),
                 keyword);
}

void tst_BatchModel::programRunsAsTheWindowDoes_data()
{
    // Each row replaces "from" by "to" in the example model; an empty "from" leaves the model as
    // it is.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("clean") << QString() << QString();
    // Handed to the window program, with the same arguments.
    QTest::newRow("bad lines") << QStringLiteral("RANKCOUNT")
                               << QStringLiteral("DURATION Nowhere 3;\nRANKCOUNT");
    QTest::newRow("code fault") << QStringLiteral("SEED 2024;") << QStringLiteral("SEED;");
}

// The program's headless run (in itself, or in the window program for a model with faults)
// prints what the window's own headless run prints, and leaves no private folder behind.
void tst_BatchModel::programRunsAsTheWindowDoes()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTemporaryDir dir;
    QFile example(QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/earthmoving.tfnet"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(example.readAll());
    if (!from.isEmpty()) {
        // If the example no longer held this text, the replacement would do nothing and the row
        // would repeat the clean case.
        QVERIFY(text.contains(from));
        // Replaces every occurrence. In the "bad lines" row the new text ends with the old one, so
        // a line is put in front and nothing is lost.
        text.replace(from, to);
    }
    const QString path = dir.filePath(QStringLiteral("model.tfnet"));
    QFile model(path);
    QVERIFY(model.open(QIODevice::WriteOnly) && model.write(text.toUtf8()) > 0);
    // Closing writes out the buffer; before that, the window and the separate process could read
    // an incomplete file.
    model.close();

    tOutcome window;
    {
        // No limits or seed are set here, unlike in the first test, because the program below is
        // given nothing but the path.
        WindowFixture f;
        QTextStream out(&window.out);
        QTextStream err(&window.err);
        window.code = cHeadlessRun::Run(*f.window, path, out, err);
    }
    // Kept apart from dir, so the last check looks only at what the program put into its temporary
    // folder.
    QTemporaryDir tmpdir;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program has to manage without a display, and must not inherit a platform plugin chosen
    // for this test.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(variable));
    // Points to a folder of this test, so the settings of whoever runs it cannot influence the
    // output.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("TMPDIR"), tmpdir.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TALLYFLOW_PROGRAM), {path});
    // Also fails when the program could not be started, so the comparisons below have a finished
    // process.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), window.code);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), window.err);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), window.out);
    QCOMPARE(QDir(tmpdir.path()).entryList({QStringLiteral("tallyflow-*")}, QDir::Dirs),
             QStringList());
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it
// for the test to link.
QTEST_MAIN(tst_BatchModel)
#include "tst_batchmodel.moc"
