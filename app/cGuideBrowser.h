#pragma once
// The user guide in the program: the Markdown pages compiled in under ":/guide", a contents
// list of their chapters and sections, and a search over all of them.
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QLabel;

class cGuideBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit cGuideBrowser(QWidget *parent = nullptr);

    // The pages in reading order, as file names under ":/guide".
    static const QStringList &pages();
    // The page's sections ("##" headings), in order.
    static QStringList sectionsOf(const QString &page);
    static QString pageText(const QString &page);

    // Shows the page, scrolled to the section whose heading is the given text (the page's top
    // when it is empty or not found).
    void showSection(const QString &page, const QString &heading = {});
    QString currentPage() const { return m_page; }
    // The heading of the section shown at the top of the view.
    QString currentHeading() const;
    QTextBrowser *browser() const { return m_browser; }
    QTreeWidget *contents() const { return m_contents; }
    QLineEdit *searchField() const { return m_search; }

    // Selects the next place where the text occurs, from the selection on, through the
    // following pages and round to the start; false when no page holds it.
    bool findNext(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPictures();
    void filterContents(const QString &text);
    void followContents(QTreeWidgetItem *item);
    void anchorClicked(const QUrl &url);
    void scrollToHeading(const QString &heading);

    QTreeWidget *m_contents = nullptr;
    QTextBrowser *m_browser = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_searchNote = nullptr;
    QString m_page;
};
