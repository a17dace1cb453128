// The recovery copy of a modified model: written while modified, removed on save and exit,
// offered to the next program and recovered as it was typed.
#include "appTestSupport.h"

#include "app/cAutosave.h"
#include "app/tfApp.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString WorkedExample =
    QStringLiteral(TALLYFLOW_SOURCE_DIR "/tests/modelfile/worked_example.tfnet");
// Stands for a program that was killed: no lock file of this id is held.
const QString DeadId = QStringLiteral("99-dead-1");

// A file that is missing or cannot be opened gives an empty array, just as an empty file does. The
// untitled case of the recovery test relies on this when it compares a model file that was never
// made.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A failing QVERIFY returns from this helper only; the calling test carries on with the
    // failure recorded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Programs that share one settings folder, with the copy written every second.
struct tRecoveryFixture
{
    QTemporaryDir dir;

    tRecoveryFixture()
    {
        // The settings object is destroyed at the end of the constructor, which writes the value
        // out before start() can make a window on the same path.
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("AUTOSAVESECONDS"), 1);
    }
    QString settingsPath() const
    {
        return dir.filePath(QStringLiteral("tallyflow/demosettings.ini"));
    }
    QString folder() const { return cAutosave::folderBeside(settingsPath()); }
    std::unique_ptr<tfApp> start() const { return std::make_unique<tfApp>(settingsPath()); }
    QStringList files() const
    {
        // Hidden files are included, so an empty list means that lock and side files are gone too,
        // not just the copies.
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList copies() const { return QDir(folder()).entryList({QStringLiteral("*.tfnet")}); }
    // The copy as a program that is no longer running left it.
    QString abandon(const QString &copyPath) const
    {
        // Keeps the part of the name before the first '~' and puts DeadId after it, so a copy of
        // Haul.tfnet becomes Haul~99-dead-1.tfnet. The running program's own files stay where they
        // are.
        const QString name = QFileInfo(copyPath).completeBaseName().section(u'~', 0, 0);
        const QString left = folder() + u'/' + name + u'~' + DeadId;
        QFile::copy(copyPath, left + QStringLiteral(".tfnet"));
        // Chopping 6 characters removes ".tfnet", which leads to the .origin file beside the copy.
        QFile::copy(copyPath.chopped(6) + QStringLiteral(".origin"),
                    left + QStringLiteral(".origin"));
        return left + QStringLiteral(".tfnet");
    }
    // Plants an abandoned copy without running a program first, so it has to make the folder
    // itself. The .origin file holds the model's path and a line feed; for an untitled model the
    // path is empty and just the line feed remains.
    QString leave(const QString &name, const QByteArray &text, const QString &modelPath) const
    {
        QDir().mkpath(folder());
        const QString left = folder() + u'/' + name + u'~' + DeadId;
        writeFile(left + QStringLiteral(".tfnet"), text);
        writeFile(left + QStringLiteral(".origin"), modelPath.toUtf8() + '\n');
        return left + QStringLiteral(".tfnet");
    }
};

// Gives the window's model as the bytes it would have on disk, for exact comparison with a copy.
// The path is a scratch file for the caller to choose; a failed write gives an empty array.
QByteArray modelText(tfApp &window, const QString &path)
{
    if (!window.writeModelCopy(path))
        return {};
    return readAll(path);
}

void edit(tfApp &window)
{
    dropTool(window, QStringLiteral("Queue"), QPoint(200, 150));
    QVERIFY(window.isModelModified());
}

} // namespace

class tst_Autosave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void theCopyIsWrittenWhileModifiedOnly();
    // Qt Test runs a function once for each row of the slot with the same name and _data at its
    // end.
    void theCopyGoesWithTheChanges_data();
    void theCopyGoesWithTheChanges();
    void aLeftCopyIsOfferedAndRecoveredAsTyped_data();
    void aLeftCopyIsOfferedAndRecoveredAsTyped();
    void discardedCopiesGoAndKeptOnesComeBack_data();
    void discardedCopiesGoAndKeptOnesComeBack();
    void anUnchangedCopyIsNotRewritten();
    void aCopyOlderThanItsModelIsNotOffered();
    void aCopyThatDoesNotReadIsReported();
};

void tst_Autosave::theCopyIsWrittenWhileModifiedOnly()
{
    tRecoveryFixture f;
    auto w = f.start();
    w->show();
    w->autosave();
    QVERIFY(f.copies().isEmpty());
    edit(*w);
    // autosave() is deliberately not called here: QTRY_COMPARE keeps the event loop turning until
    // the timer, set to one second by the fixture, has written the copy.
    QTRY_COMPARE(f.copies().size(), 1); // the timer's second
    const QString copy = w->recovery().copyPath();
    QCOMPARE(QFileInfo(copy).fileName().section(u'~', 0, 0), QStringLiteral("Untitled"));
    QCOMPARE(readAll(copy), modelText(*w, f.dir.filePath(QStringLiteral("now.tfnet"))));
    // Masks the permissions down to the read bit for other users, which must be clear on the
    // folder.
    QCOMPARE(QFileInfo(f.folder()).permissions() & QFileDevice::ReadOther,
             QFileDevice::Permissions());

    w->undo(); // clean again: the file, if any, holds the model
    w->autosave();
    QVERIFY(f.copies().isEmpty());

    // A link without ends is left out without the save's question.
    dropTool(*w, QStringLiteral("Link"), QPoint(300, 250));
    // Presses OK on a box that should not appear, so a failure shows up in seen() instead of
    // leaving the test stuck in a modal dialog.
    ModalAnswerer none;
    w->autosave();
    QVERIFY(!none.seen());
    QCOMPARE(f.copies().size(), 1);
}

// Every write replaces the file (a new inode); an interval with no change since writes nothing.
void tst_Autosave::anUnchangedCopyIsNotRewritten()
{
    tRecoveryFixture f;
    auto w = f.start();
    w->show();
    const auto inode = [](const QString &path) {
        struct stat info
        { };
        // A file that cannot be examined gives 0. The check that first is not 0 keeps the later
        // comparison from passing on two failed lookups.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    edit(*w);
    w->autosave();
    const QString copy = w->recovery().copyPath();
    const ino_t first = inode(copy);
    QVERIFY(first != 0);
    w->autosave();
    QCOMPARE(inode(copy), first);
    edit(*w);
    w->autosave();
    QVERIFY(inode(copy) != first);
    QCOMPARE(readAll(copy), modelText(*w, f.dir.filePath(QStringLiteral("now.tfnet"))));
    QFile::remove(copy); // cleared by the user: written again, though nothing changed
    w->autosave();
    QVERIFY(QFile::exists(copy));
}

void tst_Autosave::theCopyGoesWithTheChanges_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("save") << "save";
    QTest::newRow("discard on close") << "discard";
    QTest::newRow("exit") << "exit";
}

void tst_Autosave::theCopyGoesWithTheChanges()
{
    QFETCH(QString, way);
    tRecoveryFixture f;
    auto w = f.start();
    w->show();
    edit(*w);
    w->autosave();
    QCOMPARE(f.copies().size(), 1);
    // The save case ends here with the window still open. The discard case runs on past its own
    // block and shares the final check with exit.
    if (way == u"save") {
        QVERIFY(w->saveModelTo(f.dir.filePath(QStringLiteral("m.tfnet"))));
        QVERIFY(f.copies().isEmpty());
        return;
    }
    if (way == u"discard") {
        ModalAnswerer no(QMessageBox::No);
        QVERIFY(w->close());
        // Closing a modified model asks one question, and No lets the window close without saving.
        QCOMPARE(no.count(), 1);
        QVERIFY(f.copies().isEmpty());
    }
    // In the exit case the window is destroyed without close(), so no question is asked, yet its
    // files must still go.
    w.reset();
    QCOMPARE(f.files(), QStringList()); // nor the program's lock
}

void tst_Autosave::aLeftCopyIsOfferedAndRecoveredAsTyped_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved model") << true;
    QTest::newRow("untitled model") << false;
}

void tst_Autosave::aLeftCopyIsOfferedAndRecoveredAsTyped()
{
    QFETCH(bool, saved);
    tRecoveryFixture f;
    const QString model = f.dir.filePath(QStringLiteral("Haul.tfnet"));
    auto first = f.start();
    first->show();
    if (saved) {
        QVERIFY(first->loadModel(WorkedExample));
        QVERIFY(first->saveModelTo(model));
    }
    // Empty for the untitled model, since no file was written at that path.
    const QByteArray onDisk = readAll(model);
    edit(*first);
    first->autosave();
    // Taken from the first window before any recovery; this is the text that the second window
    // must reproduce byte for byte.
    const QByteArray typed = modelText(*first, f.dir.filePath(QStringLiteral("typed.tfnet")));

    auto second = f.start();
    {
        ModalAnswerer none;
        QVERIFY(!second->offerRecovery()); // the first program still runs
        QVERIFY(!none.seen());
    }
    // The same work now also lies under an id that nobody holds, while the first program keeps
    // running. The single title expected below shows that its live copy is still not offered.
    const QString left = f.abandon(first->recovery().copyPath());
    // Read before the recovery, which removes the file; the question quotes this time.
    const QDateTime written = QFileInfo(left).lastModified();
    ModalAnswerer recover(QMessageBox::Yes);
    QVERIFY(second->offerRecovery());
    QCOMPARE(recover.titles(), QStringList({"Recover Unsaved Changes"}));
    QCOMPARE(recover.text(),
             QStringLiteral("Recover unsaved changes to %1 from %2?")
                 .arg(saved ? QStringLiteral("Haul.tfnet") : QStringLiteral("Untitled"),
                      written.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    QCOMPARE(modelText(*second, f.dir.filePath(QStringLiteral("recovered.tfnet"))), typed);
    QCOMPARE(second->currentModelPath(), saved ? model : QString());
    QVERIFY(second->isModelModified());
    QCOMPARE(readAll(model), onDisk); // only the user's save writes over the file
    QVERIFY(!QFile::exists(left));
    // The recovered work is still unsaved, so the second program must hold a copy of its own once
    // the left one is gone.
    QVERIFY(QFile::exists(second->recovery().copyPath()));
    if (saved) {
        QVERIFY(second->saveModel());
        QCOMPARE(readAll(model), typed);
    }
}

void tst_Autosave::discardedCopiesGoAndKeptOnesComeBack_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("kept");
    QTest::newRow("discard") << int(QMessageBox::Discard) << false;
    QTest::newRow("keep for later") << int(QMessageBox::Ignore) << true;
}

void tst_Autosave::discardedCopiesGoAndKeptOnesComeBack()
{
    QFETCH(int, answer);
    QFETCH(bool, kept);
    tRecoveryFixture f;
    const QString left = f.leave(QStringLiteral("Untitled"), readAll(WorkedExample), QString());
    auto w = f.start();
    {
        ModalAnswerer answered(static_cast<QMessageBox::StandardButton>(answer));
        // False for both answers, because neither of them recovers anything.
        QVERIFY(!w->offerRecovery());
        QCOMPARE(answered.count(), 1);
    }
    QVERIFY(w->GetElements().empty());
    QCOMPARE(QFile::exists(left), kept);
    // Asks again in the same window: a discarded copy brings no box, while a kept one is offered
    // once more. Ignore keeps it in place again.
    ModalAnswerer again(QMessageBox::Ignore);
    w->offerRecovery();
    QCOMPARE(again.count(), kept ? 1 : 0);
}

void tst_Autosave::aCopyOlderThanItsModelIsNotOffered()
{
    tRecoveryFixture f;
    const QString model = f.dir.filePath(QStringLiteral("Haul.tfnet"));
    QVERIFY(QFile::copy(WorkedExample, model));
    const QString left = f.leave(QStringLiteral("Haul"), readAll(WorkedExample), model);
    QFile copy(left);
    QVERIFY(copy.open(QIODevice::ReadWrite));
    // Both files were made a moment ago, so the copy is set 60 seconds before the model to make
    // their order certain. setFileTime needs an open file, hence the open above.
    QVERIFY(copy.setFileTime(QFileInfo(model).lastModified().addSecs(-60),
                             QFileDevice::FileModificationTime));
    copy.close();
    auto w = f.start();
    ModalAnswerer none;
    QVERIFY(!w->offerRecovery());
    QVERIFY(!none.seen());
    // The stale copy and its .origin file are removed without a question.
    QCOMPARE(f.files(), QStringList()); // the file holds the later work
}

void tst_Autosave::aCopyThatDoesNotReadIsReported()
{
    tRecoveryFixture f;
    const QString left =
        f.leave(QStringLiteral("Untitled"), QByteArray("\0\1not a model\n", 15), QString());
    auto w = f.start();
    ModalAnswerer recover(QMessageBox::Yes);
    QVERIFY(!w->offerRecovery());
    // The question comes first and the report second; the one answer serves both, because the last
    // answer repeats. Hence the report is at index 1.
    QCOMPARE(recover.count(), 2);
    QCOMPARE(recover.texts().at(1),
             QStringLiteral("The recovery copy Untitled~%1.tfnet could not be read: Unable to open "
                            "file: Untitled~%1.tfnet holds no model records.\nIt is kept in %2.")
                 .arg(DeadId, f.folder()));
    // Unlike a discarded copy, an unreadable one stays on disk, and the window keeps a clean,
    // untitled model that still has its Default resource type.
    QVERIFY(QFile::exists(left));
    QVERIFY(w->currentModelPath().isEmpty());
    QVERIFY(!w->isModelModified());
    QVERIFY(w->FindResType("Default"));
}

// QTEST_MAIN creates the application object that the windows need. The .moc file is included
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_Autosave)
#include "tst_autosave.moc"
