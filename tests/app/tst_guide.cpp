// The user guide in the program: every page compiled in and listed, every link and picture
// found, the contents and the search lead where they say, F1 opens the section about the focus.
#include "appTestSupport.h"

#include "app/cGuideBrowser.h"
#include "app/tfApp.h"
#include "editor/cTQElemIcon.h"
#include "editor/cTQNetworkElement.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>

// Checks the user guide by way of cGuideBrowser's page list, page texts, contents tree, search and
// link signal, and by way of the main window's showGuideForFocus(). The first two tests open no
// window: they hold the page list against the docs folder of the source tree and follow the links
// in the page texts. The next two build a browser of their own and read currentPage() and the text
// cursor, which show where a jump or a hit landed. The last needs a whole main window, since the
// section opened depends on the widget that has the focus.
class tst_Guide : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void everyPageIsCompiledInAndListed();
    void linksAndPicturesLeadSomewhere();
    void contentsOpenTheirSections();
    void searchAndLinksFindTheirPages();
    void f1OpensTheSectionAboutTheFocus();
};

// Compares both ways: a listed page must exist on disk, and a page on disk must be listed, so
// neither a stale entry nor a forgotten page gets through.
void tst_Guide::everyPageIsCompiledInAndListed()
{
    const QStringList onDisk =
        QDir(QStringLiteral(TALLYFLOW_SOURCE_DIR "/docs/guide")).entryList({"*.md"}, QDir::Files);
    QStringList listed = cGuideBrowser::pages();
    for (const QString &page : listed) {
        QVERIFY2(onDisk.contains(page), qPrintable(page));
        // The text must begin with a top-level heading, so a page that comes back empty fails here
        // as well.
        QVERIFY2(cGuideBrowser::pageText(page).startsWith(QLatin1String("# ")), qPrintable(page));
    }
    QStringList unlisted = onDisk;
    for (const QString &page : listed)
        unlisted.removeAll(page);
    // README.md may lie in the folder without being listed as a page.
    unlisted.removeAll(QStringLiteral("README.md"));
    QCOMPARE(unlisted, QStringList());
}

void tst_Guide::linksAndPicturesLeadSomewhere()
{
    // Group 1 is "!" for a picture and empty for a link, group 2 is the target. "![Run](run.png)"
    // gives "!" and "run.png". A target with a blank in it does not match.
    static const QRegularExpression link(QStringLiteral(R"((!?)\[[^\]]*\]\(([^)\s]+)\))"));
    for (const QString &page : cGuideBrowser::pages()) {
        auto it = link.globalMatch(cGuideBrowser::pageText(page));
        while (it.hasNext()) {
            const auto match = it.next();
            const QString target = match.captured(2);
            // Web addresses are passed over, so the test needs no network.
            if (target.startsWith(QLatin1String("http")))
                continue;
            const QString where = page + QLatin1String(": ") + target;
            if (match.captured(1) == QLatin1String("!"))
                QVERIFY2(QFile::exists(QStringLiteral(":/guide/") + target), qPrintable(where));
            else
                QVERIFY2(cGuideBrowser::pages().contains(target.section(QLatin1Char('#'), 0, 0)),
                         qPrintable(where));
        }
    }
}

void tst_Guide::contentsOpenTheirSections()
{
    cGuideBrowser guide;
    guide.show();
    QTreeWidget *contents = guide.contents();
    // The loop below relies on this: entry i of the tree belongs to page i of pages().
    QCOMPARE(contents->topLevelItemCount(), cGuideBrowser::pages().size());
    // With TALLYFLOW_GUIDE_PAGES set to a folder, each chapter's picture in a tall window goes
    // there, to read the guide as the program shows it.
    const QString pages = qEnvironmentVariable("TALLYFLOW_GUIDE_PAGES");
    int sections = 0;
    for (int i = 0; i < contents->topLevelItemCount(); ++i) {
        QTreeWidgetItem *chapter = contents->topLevelItem(i);
        if (!pages.isEmpty()) {
            // Emitting the signal stands in for a mouse click and needs no item to be scrolled
            // into view.
            emit contents->itemClicked(chapter, 0);
            guide.resize(1100, 6000);
            // Lets the new page and size take effect before the window is grabbed.
            QCoreApplication::processEvents();
            QDir().mkpath(pages);
            // The name is copied into a new QString because replace() changes the string in place;
            // "results.md" is saved as "results.png".
            guide.grab().save(
                QDir(pages).filePath(QString(cGuideBrowser::pages()[i])
                                         .replace(QLatin1String(".md"), QLatin1String(".png"))));
        }
        for (int j = 0; j < chapter->childCount(); ++j) {
            QTreeWidgetItem *section = chapter->child(j);
            emit contents->itemClicked(section, 0);
            QCOMPARE(guide.currentPage(), cGuideBrowser::pages()[i]);
            // The view may stop short of the heading when the page ends first.
            const QString heading = section->text(0);
            QVERIFY2(guide.browser()->textCursor().block().text().trimmed() == heading,
                     qPrintable(heading));
            ++sections;
        }
    }
    // Without sections the loops above would check nothing and still pass.
    QVERIFY(sections > 10);
}

void tst_Guide::searchAndLinksFindTheirPages()
{
    cGuideBrowser guide;
    // Starts on a page other than the expected one, so that arriving at results.md is the search's
    // doing.
    guide.showSection(QStringLiteral("getting-started.md"));
    QVERIFY(guide.findNext(QStringLiteral("Student")));
    QCOMPARE(guide.currentPage(), QStringLiteral("results.md"));
    QCOMPARE(guide.browser()->textCursor().selectedText(), QStringLiteral("Student"));
    QVERIFY(!guide.findNext(QStringLiteral("no such words in the guide")));

    // A link to another page opens it, as written or resolved against the page.
    emit guide.browser()->anchorClicked(QUrl(QStringLiteral("tutorial.md")));
    QCOMPARE(guide.currentPage(), QStringLiteral("tutorial.md"));
    // The full resource address must be reported by its bare page name, just like the relative
    // link before it.
    emit guide.browser()->anchorClicked(QUrl(QStringLiteral("qrc:/guide/language.md")));
    QCOMPARE(guide.currentPage(), QStringLiteral("language.md"));

    // Typing filters the contents to the sections that hold the text.
    guide.searchField()->setText(QStringLiteral("unary minus"));
    // Counts a section only if neither it nor its chapter is hidden, because isHidden() tells of
    // the item's own state and not of its parent's.
    int shown = 0;
    for (int i = 0; i < guide.contents()->topLevelItemCount(); ++i) {
        QTreeWidgetItem *chapter = guide.contents()->topLevelItem(i);
        for (int j = 0; j < chapter->childCount(); ++j)
            shown += chapter->isHidden() || chapter->child(j)->isHidden() ? 0 : 1;
    }
    QVERIFY(shown >= 1);
    // The lower bound shows that the text was found, this upper one that the other sections were
    // hidden.
    QVERIFY(shown < 5);
}

void tst_Guide::f1OpensTheSectionAboutTheFocus()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    auto *code = w.findChild<QDialog *>(QStringLiteral("codeDialog"));
    code->show();
    code->activateWindow();
    // A widget gets the keyboard focus only in the active window, so the activation is awaited
    // before setFocus().
    QVERIFY(QTest::qWaitForWindowActive(code));
    code->findChild<QTextEdit *>()->setFocus();
    QTRY_VERIFY(code->isAncestorOf(QApplication::focusWidget()));
    w.showGuideForFocus();
    // The pointer is kept for the second half, where this same browser must have changed its page.
    auto *guide = w.findChild<cGuideBrowser *>();
    QVERIFY(guide);
    QCOMPARE(guide->currentPage(), QStringLiteral("language.md"));
    QCOMPARE(guide->browser()->textCursor().block().text().trimmed(),
             QStringLiteral("Model code and hooks"));
    // Gets the code dialog out of the way, so that the main window can become active again below.
    code->hide();

    w.dropElement(QStringLiteral("Combi"), QPoint(200, 200));
    cTQNetworkElement *combi = nullptr;
    // The loop keeps the last entry, which serves here because the Combi just dropped is the one
    // element expected.
    for (const auto &entry : w.GetElements())
        combi = cTQNetworkElement::fromElement(entry.second.get());
    QVERIFY(combi);
    w.showElementPanel(combi);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    combi->dialog()->setFocus();
    // The dialog may hand the focus on to a field inside it, so either place counts.
    QTRY_VERIFY(QApplication::focusWidget() == combi->dialog() ||
                combi->dialog()->isAncestorOf(QApplication::focusWidget()));
    w.showGuideForFocus();
    QCOMPARE(guide->currentPage(), QStringLiteral("modelling.md"));
    QCOMPARE(guide->browser()->textCursor().block().text().trimmed(), QStringLiteral("Properties"));
}

QTEST_MAIN(tst_Guide)
#include "tst_guide.moc"
