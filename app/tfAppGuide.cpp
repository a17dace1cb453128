// The user guide window and the F1 help: which section belongs to which panel or dialog.
#include "app/cGuideBrowser.h"
#include "app/tfApp.h"

#include "editor/cDialogRes.h"
#include "editor/cTQNetworkElement.h"
#include "engine/cNetworkElement.h"

#include <QApplication>
#include <QDialog>

// One guide window is created on first use, owned by the main window, and then reused; an empty
// page name opens the first page. Help for the current place starts from the widget with the
// focus, tests which dialog or panel contains it, and passes the matching page and heading to
// showGuide.
cGuideBrowser *tfApp::showGuide(const QString &page, const QString &heading)
{
    if (!m_guide)
        m_guide = new cGuideBrowser(this);
    m_guide->showSection(page.isEmpty() ? cGuideBrowser::pages().first() : page, heading);
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
    return m_guide;
}

namespace {

bool within(const QWidget *widget, const QWidget *container)
{
    // isAncestorOf is false for the widget itself, hence the separate comparison. A null on either
    // side, such as a dialog not yet created, counts as outside.
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

// The section about an element's panel, by the element's kind.
QString headingForKind(const std::string &keyword)
{
    // An empty keyword is treated as a link too.
    if (keyword == "DRAWLINK" || keyword == "RELEASELINK" || keyword == "FLOWLINK" ||
        keyword.empty())
        return QStringLiteral("Links");
    if (keyword == "FUSIONQUEUE")
        return QStringLiteral("Fusion queues");
    return QStringLiteral("Properties");
}

} // namespace

void tfApp::showGuideForFocus()
{
    QWidget *focus = QApplication::focusWidget();
    // Without a focused widget the active window is used; if that is null as well, the tests below
    // fail and the guide opens at its first page.
    if (!focus)
        focus = QApplication::activeWindow();
    if (within(focus, m_codeDialog)) {
        showGuide(QStringLiteral("language.md"), QStringLiteral("Model code and hooks"));
        return;
    }
    if (within(focus, m_resDialog)) {
        showGuide(QStringLiteral("modelling.md"), QStringLiteral("Resources"));
        return;
    }
    if (m_shownPanel && within(focus, m_shownPanel)) {
        // The panel does not tell whose it is, so the elements are searched for the one that owns
        // it, and its keyword selects the heading.
        for (const auto &entry : GetElements()) {
            cTQNetworkElement *item = cTQNetworkElement::fromElement(entry.second.get());
            if (item && item->dialog() == m_shownPanel) {
                showGuide(QStringLiteral("modelling.md"),
                          headingForKind(entry.second->GetKeyword()));
                return;
            }
        }
    }
    // Help requested inside the guide leaves the reader's page alone; showGuide would go back to
    // the first one.
    if (m_guide && within(focus, m_guide))
        return;
    showGuide();
}
