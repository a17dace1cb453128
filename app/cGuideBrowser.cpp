/*
 * Shows the compiled-in guide in a window with a contents tree, a text view and a search field.
 * Tree clicks, links between pages and searches that leave the page go through showSection, which
 * loads a page only when it differs from m_page, fits its pictures and then scrolls to a heading.
 * The tree's sections come from the raw Markdown, whereas scrolling looks at the laid-out
 * document, so the two are matched by heading text. Typing filters the tree; Enter finds the next
 * occurrence, page after page.
 */
#include "app/cGuideBrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Chapters carry only kPageRole and sections carry both roles, so a chapter's heading reads as an
// empty string, which showSection takes as the page's top.
constexpr int kPageRole = Qt::UserRole;
constexpr int kHeadingRole = Qt::UserRole + 1;

QUrl pageUrl(const QString &page)
{
    return QUrl(QStringLiteral("qrc:/guide/") + page);
}

// A page's text split at its "##" headings: the part before the first heading under an empty
// name, then each section under its heading. Headings inside code blocks do not count.
QList<QPair<QString, QString>> splitSections(const QString &text)
{
    QList<QPair<QString, QString>> sections{{QString(), QString()}};
    bool inCode = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```")))
            inCode = !inCode;
        // Deeper headings do not match, as "### " has a third # where the space is wanted; their
        // text stays in the section above.
        if (!inCode && line.startsWith(QLatin1String("## ")))
            sections.append({line.mid(3).trimmed(), QString()});
        // The heading line is kept in its own section's text, so the contents filter also finds
        // words of the heading.
        sections.last().second += line + QLatin1Char('\n');
    }
    return sections;
}

QString pageTitle(const QString &text)
{
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    return first.startsWith(QLatin1String("# ")) ? first.mid(2).trimmed() : first.trimmed();
}

} // namespace

const QStringList &cGuideBrowser::pages()
{
    // Reading order of the guide; the files live in docs/guide and are compiled in.
    static const QStringList order{
        QStringLiteral("getting-started.md"), QStringLiteral("tutorial.md"),
        QStringLiteral("modelling.md"),       QStringLiteral("language.md"),
        QStringLiteral("results.md"),         QStringLiteral("experiments.md"),
        QStringLiteral("outside.md"),
    };
    return order;
}

QString cGuideBrowser::pageText(const QString &page)
{
    QFile file(QStringLiteral(":/guide/") + page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList cGuideBrowser::sectionsOf(const QString &page)
{
    QStringList headings;
    for (const auto &section : splitSections(pageText(page)))
        if (!section.first.isEmpty())
            headings.append(section.first);
    return headings;
}

cGuideBrowser::cGuideBrowser(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("guideBrowser"));
    setWindowTitle(tr("TALLYFLOW User Guide"));
    // The window is still hidden, so Qt delivers the resize event only when it is shown.
    // resizeEvent uses m_browser, which does not exist yet at this point.
    resize(1100, 760);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("guideSearch"));
    m_search->setPlaceholderText(tr("Search the guide (Enter finds the next place)"));
    m_search->setClearButtonEnabled(true);
    m_searchNote = new QLabel(this);

    m_contents = new QTreeWidget(this);
    m_contents->setObjectName(QStringLiteral("guideContents"));
    m_contents->setHeaderHidden(true);
    for (const QString &page : pages()) {
        const QString text = pageText(page);
        auto *chapter = new QTreeWidgetItem(m_contents, {pageTitle(text)});
        chapter->setData(0, kPageRole, page);
        for (const QString &heading : sectionsOf(page)) {
            auto *section = new QTreeWidgetItem(chapter, {heading});
            section->setData(0, kPageRole, page);
            section->setData(0, kHeadingRole, heading);
        }
    }
    m_contents->expandAll();

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("guideText"));
    // Left to itself the browser would follow links on its own and m_page would no longer name the
    // page shown; anchorClicked decides instead.
    m_browser->setOpenLinks(false);
    m_browser->document()->setDefaultStyleSheet(
        QStringLiteral("pre { background: #f3f3f3; } code { background: #f3f3f3; }"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 820});

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_searchNote);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(splitter, 1);

    connect(m_contents, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { followContents(item); });
    // Activation covers the keyboard. Where one click raises both signals, the second call finds
    // the page already loaded and only scrolls again.
    connect(m_contents, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { followContents(item); });
    connect(m_browser, &QTextBrowser::anchorClicked, this, &cGuideBrowser::anchorClicked);
    connect(m_search, &QLineEdit::textChanged, this, &cGuideBrowser::filterContents);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        const bool found = findNext(m_search->text());
        m_searchNote->setText(found || m_search->text().isEmpty() ? QString() : tr("Not found"));
    });

    showSection(pages().first());
}

void cGuideBrowser::showSection(const QString &page, const QString &heading)
{
    if (page != m_page) {
        m_browser->setSource(pageUrl(page), QTextDocument::MarkdownResource);
        m_page = page;
        // Done before the scroll below, because new picture sizes move the headings under them.
        fitPictures();
    }
    scrollToHeading(heading);
}

void cGuideBrowser::scrollToHeading(const QString &heading)
{
    QTextDocument *document = m_browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // An empty heading takes the first block, and of equal headings the first one wins.
        if (heading.isEmpty() ||
            (block.blockFormat().headingLevel() > 0 && block.text().trimmed() == heading)) {
            m_browser->setTextCursor(QTextCursor(block));
            const QRectF box = document->documentLayout()->blockBoundingRect(block);
            // Set after the cursor, since setTextCursor scrolls only as far as needed to make the
            // cursor visible, while the heading belongs at the top of the view.
            m_browser->verticalScrollBar()->setValue(int(box.top()));
            return;
        }
    }
    m_browser->verticalScrollBar()->setValue(0);
}

// Pictures of the window are wider than the text: shown at most as wide as the view.
void cGuideBrowser::fitPictures()
{
    const int width = std::max(200, m_browser->viewport()->width() - 40);
    QTextDocument *document = m_browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (!format.isValid())
                continue;
            const QUrl name = QUrl(format.name());
            // The size is taken from the image file and not from the format, which may hold an
            // earlier fit, so pictures can grow again when the window widens.
            const QImage image(QStringLiteral(":/guide/") + name.path());
            if (image.isNull())
                continue;
            // In a view 700 wide, width is 660: a picture of 1320 is halved and one of 300 keeps
            // its size.
            const double scale = std::min(1.0, double(width) / image.width());
            format.setWidth(image.width() * scale);
            format.setHeight(image.height() * scale);
            QTextCursor cursor(document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

void cGuideBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitPictures();
}

QString cGuideBrowser::currentHeading() const
{
    QTextDocument *document = m_browser->document();
    const int top = m_browser->verticalScrollBar()->value();
    QString heading;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Blocks run from top to bottom, so the last heading seen before this break is the one
        // wanted. With the view at 500, a heading at 502 still counts and one at 503 does not.
        if (document->documentLayout()->blockBoundingRect(block).top() > top + 2)
            break;
        if (block.blockFormat().headingLevel() > 0)
            heading = block.text().trimmed();
    }
    return heading;
}

bool cGuideBrowser::findNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Searches from the cursor to the end of the current page and selects the match, so repeated
    // calls move on.
    if (m_browser->find(text))
        return true;
    const QStringList &order = pages();
    const qsizetype start = std::max<qsizetype>(0, order.indexOf(m_page));
    // The following pages, then round to the current page's start.
    for (qsizetype step = 1; step <= order.size(); ++step) {
        // With seven pages and the sixth shown (start 5), the order is 6, 0, 1, 2, 3, 4 and last
        // 5, the current page itself.
        const QString &page = order[(start + step) % order.size()];
        // A look at the raw Markdown saves loading pages without the text. It may match markup
        // that is not displayed, so find below has the last word.
        if (!pageText(page).contains(text, Qt::CaseInsensitive))
            continue;
        showSection(page);
        m_browser->moveCursor(QTextCursor::Start);
        if (m_browser->find(text))
            return true;
    }
    return false;
}

void cGuideBrowser::filterContents(const QString &text)
{
    for (int i = 0; i < m_contents->topLevelItemCount(); ++i) {
        QTreeWidgetItem *chapter = m_contents->topLevelItem(i);
        const auto sections = splitSections(pageText(chapter->data(0, kPageRole).toString()));
        // A chapter stays visible when its text before the first section matches or when one of
        // its sections does.
        bool any = text.isEmpty() || sections.value(0).second.contains(text, Qt::CaseInsensitive);
        for (int j = 0; j < chapter->childCount(); ++j) {
            QTreeWidgetItem *item = chapter->child(j);
            const QString heading = item->data(0, kHeadingRole).toString();
            bool match = text.isEmpty();
            for (const auto &section : sections)
                if (section.first == heading)
                    match = match || section.second.contains(text, Qt::CaseInsensitive);
            item->setHidden(!match);
            any = any || match;
        }
        chapter->setHidden(!any);
    }
}

void cGuideBrowser::followContents(QTreeWidgetItem *item)
{
    if (item)
        showSection(item->data(0, kPageRole).toString(), item->data(0, kHeadingRole).toString());
}

void cGuideBrowser::anchorClicked(const QUrl &url)
{
    // A link to another page arrives as written or resolved against the page's qrc address.
    const QString file = url.fileName();
    // fileName leaves out path and fragment, so a link to a section opens its page at the top.
    if ((url.isRelative() || url.scheme() == QLatin1String("qrc")) && pages().contains(file)) {
        showSection(file);
        return;
    }
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(url);
}
