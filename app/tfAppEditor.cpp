// The main window's side of the editor: creating a dropped element, showing an element's
// property panel, deleting an element, and the editor's requests.
#include "app/tfApp.h"

#include "editor/cDialogRes.h"
#include "editor/cTQAssembler.h"
#include "editor/cTQCombi.h"
#include "editor/cTQConsolidator.h"
#include "editor/cTQDisassembler.h"
#include "editor/cTQDynafork.h"
#include "editor/cTQEditorHub.h"
#include "editor/cTQFork.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQLink.h"
#include "editor/cTQNormal.h"
#include "editor/cTQQueue.h"
#include "editor/cTQRegistry.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"
#include "engine/cHomogHolder.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// A palette drop is turned into an element in steps: makeElement picks a maker by the tool's name,
// the item is put into the scene and placed, its panel is shown, and the network takes shared
// ownership. Removal goes the other way, through removeElementItem, which both deleteElement and
// the Edit menu's deletion use. At most one property panel is in the layout, and m_shownPanel
// points to it. Methods that change the model end in recordEdit, which must come after the change
// because it compares states. connectEditor ties these steps to the signals of the view, the scene
// and the editor hub.
constexpr int LinkDropMin = 100;
constexpr int LinkDropMax = 4900;

using tMaker = std::function<std::shared_ptr<cTQNetworkElement>(cNetwork &)>;

template <typename Item> tMaker typedMaker()
{
    // The type is looked up when the maker is called, not when the table is built, so each new
    // element gets the network's "Default" type of that moment.
    return [](cNetwork &net) { return std::make_shared<Item>(net.FindResType("Default")); };
}

template <typename Item> tMaker plainMaker()
{
    return [](cNetwork &) { return std::make_shared<Item>(); };
}

// What each palette tool creates (the fusion queue needs a queue and is made apart).
const std::map<QString, tMaker> &makers()
{
    // Built on the first call and kept, since the makers hold no state of their own.
    static const std::map<QString, tMaker> table = {
        {QStringLiteral("Combi"), plainMaker<cTQCombi>()},
        {QStringLiteral("NormalAct"), plainMaker<cTQNormal>()},
        {QStringLiteral("Consolidator"), plainMaker<cTQConsolidator>()},
        {QStringLiteral("Queue"), typedMaker<cTQQueue>()},
        {QStringLiteral("Fork"), typedMaker<cTQFork>()},
        {QStringLiteral("Dynafork"), typedMaker<cTQDynafork>()},
        {QStringLiteral("Assembler"), [](cNetwork &) { return std::make_shared<cTQAssembler>(); }},
        {QStringLiteral("Disassembler"),
         [](cNetwork &) { return std::make_shared<cTQDisassembler>(); }},
        {QStringLiteral("Link"), [](cNetwork &) { return std::make_shared<cTQLink>(); }}};
    return table;
}

} // namespace

std::shared_ptr<cTQNetworkElement> tfApp::makeElement(const QString &tool)
{
    if (tool == QLatin1String("FusionQueue")) {
        const std::vector<cTQQueue *> queues = registeredItems<cTQQueue>();
        // A fusion queue is constructed with the name of an existing queue, so without one nothing
        // can be made; the null result makes dropElement stop before it touches the scene.
        if (queues.empty()) {
            QMessageBox::critical(
                this, tr("Error"),
                tr("Cannot create FusionQueue without atleast one Queue in model."));
            return nullptr;
        }
        // The first registered queue serves as the initial one; the element's own name is passed
        // empty.
        return std::make_shared<cTQFusionQueue>(std::string(), queues.front()->GetName());
    }
    const auto found = makers().find(tool);
    // An unknown tool name gives null, which dropElement ignores. The window is itself the network
    // that the maker receives.
    return found == makers().end() ? nullptr : found->second(*this);
}

void tfApp::dropElement(const QString &tool, const QPoint &position)
{
    const std::shared_ptr<cTQNetworkElement> item = makeElement(tool);
    if (!item)
        return;
    // The scene gets a plain pointer; until AddElement below, the local shared pointer is what
    // keeps the item alive.
    m_scene->addItem(item.get());
    placeDropped(*item, position);
    m_scene->clearSelection();
    item->setSelected(true);
    showElementPanel(item.get());
    // This shared pointer points to the model part but shares the count of the whole item. The
    // network's reference thus keeps the graphics item alive after this method returns, and
    // releasing the last one destroys both together.
    AddElement(std::shared_ptr<cNetworkElement>(item, &item->modelElement()));
    m_scene->update();
    // A new queue can matter to the fusion queues already there, so they are refreshed before the
    // state is recorded.
    if (dynamic_cast<cTQQueue *>(item.get()))
        cTQFusionQueue::refreshAll();
    recordEdit(tr("Add %1").arg(QString::fromStdString(item->modelElement().GetName())));
}

// Nodes snap to the grid; a link keeps clear of the view's border and does not snap.
void tfApp::placeDropped(cTQNetworkElement &item, const QPoint &position)
{
    if (cTQNode *node = cTQNode::fromItem(&item)) {
        // Snapping is done in scene coordinates, after the mapping, and the link ends are placed
        // only once the node has its final position.
        node->setPos(node->snapToGrid(m_view->mapToScene(position)));
        node->placeLinkEnds();
        return;
    }
    // The limits apply to the view's coordinates, before the mapping: a drop at (30, 5000) is
    // moved to (100, 4900).
    const QPoint clamped(std::clamp(position.x(), LinkDropMin, LinkDropMax),
                         std::clamp(position.y(), LinkDropMin, LinkDropMax));
    item.setPos(m_view->mapToScene(clamped));
}

// Showing a panel changes nothing: only what it applies is an edit (recordPanelEdit).
void tfApp::showElementPanel(cTQNetworkElement *element)
{
    // The old panel goes first, even if the new element turns out to have none; then no panel is
    // shown.
    hideElementPanel();
    element->writeTabs();
    QWidget *panel = element->propertiesWidget();
    if (!panel)
        return;
    m_shownPanel = panel;
    m_mainLayout->addWidget(panel);
    panel->show();
}

void tfApp::hideElementPanel()
{
    if (!m_shownPanel)
        return;
    // Removing a widget from a layout neither hides nor deletes it, so it is hidden separately and
    // can be shown again later.
    m_mainLayout->removeWidget(m_shownPanel);
    m_shownPanel->hide();
    m_shownPanel = nullptr;
}

// Refused during a run, which may be using the element; the scene's copy of the item goes
// first, then the registry's reference destroys it and frees the link ends on it.
void tfApp::deleteElement(cNetworkElement *element)
{
    if (!element || refuseDuringRun())
        return;
    // The name is copied now because the element may no longer exist when the edit is recorded.
    const QString name = QString::fromStdString(element->GetName());
    removeElementItem(*element);
    recordEdit(tr("Delete %1").arg(name));
}

void tfApp::removeElementItem(cNetworkElement &element)
{
    if (cTQNetworkElement *item = cTQNetworkElement::fromElement(&element)) {
        // If the panel on display belongs to this element, it is taken down first, so that
        // m_shownPanel does not point to the panel of a removed element.
        if (m_shownPanel && m_shownPanel == item->builtDialog())
            hideElementPanel();
        m_scene->removeItem(item);
    }
    // The reference may be invalid after this call, so nothing uses the element afterwards. An
    // element without a graphics item is removed from the network all the same.
    RemoveElement(element.Name());
}

void tfApp::qResDone(cHomogHolder *holder, QString typeName)
{
    if (!holder)
        return;
    holder->SetResType(FindResType(typeName.toStdString()));
    // A holder of a resource type is not necessarily a network element; the cast finds out, and
    // only an element has a name for the undo text.
    if (auto *element = dynamic_cast<cNetworkElement *>(holder))
        recordEdit(tr("Set the type of %1").arg(QString::fromStdString(element->GetName())));
}

void tfApp::connectEditor()
{
    connect(m_view, &cTQView::elemDropped, this, &tfApp::dropElement);
    connect(m_scene, &cTQScene::itemDoubleClicked, this, &tfApp::showElementPanel);
    connect(m_scene, &cTQScene::deletePressed, this, &tfApp::sigDeleteElement);
    // The scene's delete key passes through the window's own signal, so whatever emits
    // sigDeleteElement ends in the same method.
    connect(this, &tfApp::sigDeleteElement, this, &tfApp::deleteElement);
    cTQEditorHub &hub = cTQEditorHub::instance();
    connect(this, &tfApp::newResAdded, &hub, &cTQEditorHub::newResAdded);
    connect(&hub, &cTQEditorHub::elementPanelRequested, this, &tfApp::showElementPanel);
    connect(&hub, &cTQEditorHub::resourceTypesDialogRequested, this, &tfApp::showResourcesDialog);
    connect(&hub, &cTQEditorHub::resDlgClosed, this, &tfApp::qResDone);
    connect(&hub, &cTQEditorHub::elementEdited, this, &tfApp::recordPanelEdit);
    // The scene reports a mouse action without saying what it did; recordMouseEdit works that out
    // from the states.
    connect(m_scene, &cTQScene::updateSignal, this, &tfApp::recordMouseEdit);
}
