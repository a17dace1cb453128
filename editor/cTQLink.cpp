/*
 * Joins an engine link to its picture: two end markers, a route between them and a property
 * dialog. An end drawn at a fusion queue is connected in the model to the queue behind it, so the
 * link records the fusion queue separately, and startNode and endNode answer with the node as
 * drawn. Marker positions feed updatePoints, which recomputes the route that painting, bounds and
 * hit shape use. The dialog shows and reads only the fields that suit the link's kind and whether
 * its type is generic.
 */
#include "editor/cTQLink.h"

#include "editor/cTQDialogParts.h"
#include "editor/cTQEditorHub.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQQueue.h"
#include "editor/cTQRoute.h"
#include "editor/tLinkCP.h"
#include "editor/tNodeCP.h"
#include "engine/cNetwork.h"
#include "engine/cNodeAct.h"
#include "engine/cResType.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>

#include <utility>

namespace {
constexpr double kZValue = 1000.0;
// Bounds beyond the route: arrowhead, pen and the stroke of the hit shape.
constexpr double kRouteMargin = 12.0;

// Dialog rows by model-file key, top to bottom, and the kinds that show them.
struct tRow
{
    const char *key;
    const char *label;
};
constexpr tRow kDrawCondition{"ENOUGH", "Draw Condition:"};
constexpr tRow kRows[] = {
    {"DRAWAMT", "DrawAmount:"},          {"DRAWUNTIL", "Draw Until:"},
    {"DRAWORDER", "Draw Order:"},        {"DRAWWHERE", "Draw Where:"},
    {"RELEASEAMT", "ReleaseAmount:"},    {"RELEASEUNTIL", "Release Until: "},
    {"RELEASEORDER", "Release Order: "}, {"RELEASEWHERE", "Release Where: "},
    {"STRENGTH", "Strength:"},
};

// True for nodes that carry a resource type of their own; a link touching one cannot have its type
// chosen in the dialog.
bool holdsType(const cNode *node)
{
    return dynamic_cast<const cHomogHolder *>(node) != nullptr;
}

bool isActivity(const cNode *node)
{
    return dynamic_cast<const cNodeAct *>(node) != nullptr;
}
} // namespace

cTQLink::cTQLink(const std::string &name, QGraphicsItem *parent)
    : cLink(name)
{
    setParentItem(parent);
    // Without a network or a type named Default the link starts with no type, which carriesGeneric
    // treats as generic.
    if (const cNetwork *network = cNetwork::Instance())
        if (cResType *type = network->FindResType("Default"))
            SetResType(type);
    // A new link has neither end connected.
    SetKind(KindEndMissing);
    m_startMarker = new tLinkCP(this, QStringLiteral("start"));
    m_endMarker = new tLinkCP(this, QStringLiteral("end"));
    m_startMarker->setPos(-30, -20);
    m_endMarker->setPos(30, 20);
    setAcceptedMouseButtons(Qt::NoButton);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setZValue(kZValue);
    // Comes last, since it needs both markers in place and returns early without them.
    updatePoints();
}

cTQLink::~cTQLink()
{
    // Out of the scene while the link can still answer for its bounds.
    if (scene())
        scene()->removeItem(this);
    // exchange clears the member before the marker is deleted, so a call to boundingRect or
    // updatePoints during the deletion meets null and returns early.
    delete std::exchange(m_startMarker, nullptr);
    delete std::exchange(m_endMarker, nullptr);
}

QRectF cTQLink::boundingRect() const
{
    if (!m_startMarker || !m_endMarker)
        return {};
    // The fixed area covers the usual reach; a far end widens it, so no part goes unpainted.
    const QRectF route =
        QRectF(m_startPoint, m_endPoint).normalized().united(m_route.boundingRect());
    // The fixed area spans -1000 to 2000 on both axes. If the route reaches x = 2500 and no
    // further, the right edge becomes 2500 + 12 = 2512.
    return QRectF(-1000, -1000, 3000, 3000)
        .united(route.adjusted(-kRouteMargin, -kRouteMargin, kRouteMargin, kRouteMargin));
}

QPainterPath cTQLink::shape() const
{
    return linkHitShape(m_route);
}

void cTQLink::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The later choices override the selection colour: highlight state 1 comes first, then refused
    // texts, and green shows only when neither applies.
    QPen pen(isSelected() ? Qt::green : Qt::black, 1);
    if (highlightState() == 1)
        pen = QPen(Qt::black, 3);
    else if (hasRefusals()) // a refused text waits in one of its fields
        pen = QPen(QColor(200, 0, 0), 2, Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(m_route);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter->drawPolygon(arrowHead(m_endPoint, m_endMarker->side()));
}

void cTQLink::updatePoints()
{
    if (!m_startMarker || !m_endMarker)
        return;
    // Qt needs this call before the bounds change, and boundingRect depends on the points and the
    // route set below; otherwise the scene would keep a stale area.
    prepareGeometryChange();
    m_startPoint = mapFromItem(m_startMarker, 0, 0);
    m_endPoint = mapFromItem(m_endMarker, 0, 0);
    m_route = linkRoute(m_startPoint, m_startMarker->side(), m_endPoint, m_endMarker->side());
    update();
}

// --- Connections

bool cTQLink::connectStart(cTQNode *node)
{
    return connectSide(node, true);
}

bool cTQLink::connectEnd(cTQNode *node)
{
    return connectSide(node, false);
}

// The fusion queue is recorded only when the model accepts, so a refusal changes nothing.
bool cTQLink::connectSide(cTQNode *node, bool start)
{
    auto *fusionQueue = dynamic_cast<cTQFusionQueue *>(node);
    // The model never sees the fusion queue itself, only the queue it stands for, or null when
    // there is none. A null node passes through as null and, once accepted, also clears the fusion
    // record of that end.
    cNode *modelNode = node;
    if (fusionQueue)
        modelNode = fusionQueue->fusedQueue();
    const int result = start ? SetPredecessor(modelNode) : SetSuccessor(modelNode);
    if (result == KindInvalidPair)
        return false;
    (start ? m_startFusionQueue : m_endFusionQueue) = fusionQueue;
    (start ? m_startAtFusionQueue : m_endAtFusionQueue) = fusionQueue != nullptr;
    return true;
}

// Gives the node the end is drawn at, so for a fusion queue the result differs from
// GetPredecessor, which holds the real queue.
cTQNode *cTQLink::startNode() const
{
    if (m_startAtFusionQueue)
        return m_startFusionQueue;
    return dynamic_cast<cTQNode *>(GetPredecessor());
}

cTQNode *cTQLink::endNode() const
{
    if (m_endAtFusionQueue)
        return m_endFusionQueue;
    return dynamic_cast<cTQNode *>(GetSuccessor());
}

bool cTQLink::placeStartAt(int index)
{
    return placeAt(m_startMarker, startNode(), index);
}

bool cTQLink::placeEndAt(int index)
{
    return placeAt(m_endMarker, endNode(), index);
}

// Returns false and changes nothing when the end has no node or the node has no point with that
// index. It moves the marker to the point; the model connection is made by connectStart and
// connectEnd.
bool cTQLink::placeAt(tLinkCP *marker, cTQNode *node, int index)
{
    tNodeCP *point = node ? node->connectionPointByIndex(index) : nullptr;
    if (!point)
        return false;
    marker->attach(point);
    update();
    return true;
}

// Drops the fusion record of an end whose marker now sits at another node or at none; otherwise
// startNode or endNode would go on naming the old fusion queue. The model connection is not
// touched here.
void cTQLink::markerAttached(const tLinkCP &marker)
{
    const cTQNode *node = marker.attachedPoint() ? marker.attachedPoint()->node() : nullptr;
    if (&marker == m_startMarker && m_startAtFusionQueue && node != m_startFusionQueue) {
        m_startFusionQueue = nullptr;
        m_startAtFusionQueue = false;
    }
    if (&marker == m_endMarker && m_endAtFusionQueue && node != m_endFusionQueue) {
        m_endFusionQueue = nullptr;
        m_endAtFusionQueue = false;
    }
}

// Called from the fusion queue's destructor. For each end drawn there, connecting to null clears
// the model end and the record together, and the marker is then set free. Both ends are checked,
// as one link may have both at the same item.
void cTQLink::fusionQueueGone(const cTQFusionQueue &fusionQueue)
{
    if (m_startAtFusionQueue && m_startFusionQueue == &fusionQueue) {
        connectStart(nullptr);
        m_startMarker->setFree();
    }
    if (m_endAtFusionQueue && m_endFusionQueue == &fusionQueue) {
        connectEnd(nullptr);
        m_endMarker->setFree();
    }
    updatePoints();
}

// Compares by the fused name, so it has to run before refresh gives the fusion queue another
// queue's name; after that the comparison would miss this link.
void cTQLink::queueGone(const std::string &queueName)
{
    if (m_startAtFusionQueue && m_startFusionQueue->fusedQueueName() == queueName) {
        connectStart(nullptr);
        m_startMarker->setFree();
    }
    if (m_endAtFusionQueue && m_endFusionQueue->fusedQueueName() == queueName) {
        connectEnd(nullptr);
        m_endMarker->setFree();
    }
    updatePoints();
}

// --- Property dialog

QLineEdit *cTQLink::addField(const char *key, const QString &label)
{
    QLineEdit *edit = dialogParts::lineEdit(QString::fromLatin1(key));
    m_form->addRow(label, edit);
    // Registering the widget under its key is what lets keyedField find it later, and m_keys keeps
    // the keys that writeFields walks through.
    registerField(key, edit);
    m_keys.emplace_back(key);
    return edit;
}

void cTQLink::buildPropertiesDialog()
{
    auto *page = new QWidget;
    m_form = new QFormLayout(page);
    m_form->setLabelAlignment(Qt::AlignLeft);
    m_form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_nameLabel = new QLabel;
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_form->addRow(tr("Name:"), m_nameLabel);
    addField(kDrawCondition.key, tr(kDrawCondition.label));
    for (const tRow &row : kRows)
        addField(row.key, tr(row.label));
    m_badLinkText = new QLabel(tr("This link is not connected properly. Ensure that only queues "
                                  "precede combis and that only combis succeed queues."));
    m_badLinkText->setObjectName(QStringLiteral("badLinkText"));
    m_badLinkText->setWordWrap(true);
    m_form->addRow(tr("Incomplete/ Bad Link."), m_badLinkText);
    m_typeCombo = dialogParts::typeCombo();
    m_form->addRow(tr("Resource Type:"), m_typeCombo);
    buildDialogFrame(dialogParts::singleTab(page, tr("Link Properties")));
    // Keeps the type list current while the dialog exists; the direct call below fills it the
    // first time.
    connect(&cTQEditorHub::instance(), &cTQEditorHub::newResAdded, this, &cTQLink::populateResCB);
    populateResCB();
}

void cTQLink::populateResCB(const QString &newName, const QString &oldName)
{
    dialogParts::refillTypeCombo(*m_typeCombo, newName, oldName);
}

void cTQLink::showRowsForKind()
{
    // Starts from row 1 because row 0 is the name, which stays visible for every kind. All other
    // rows are hidden first, so nothing remains from the kind shown before.
    for (int row = 1; row < m_form->rowCount(); ++row)
        m_form->setRowVisible(row, false);
    m_form->setRowVisible(m_typeCombo, true);
    const bool generic = carriesGeneric();
    auto show = [this](std::initializer_list<const char *> keys) {
        for (const char *key : keys)
            m_form->setRowVisible(keyedField(key), true);
    };
    switch (GetKind()) {
    case KindDraw:
        show({"ENOUGH"});
        // A generic resource is drawn by amount, so a generic draw link shows ENOUGH and DRAWAMT;
        // any other type shows ENOUGH with DRAWUNTIL, DRAWORDER and DRAWWHERE.
        generic ? show({"DRAWAMT"}) : show({"DRAWUNTIL", "DRAWORDER", "DRAWWHERE"});
        break;
    case KindRelease:
        generic ? show({"RELEASEAMT"}) : show({"RELEASEUNTIL", "RELEASEORDER", "RELEASEWHERE"});
        break;
    case KindFlow: show({"STRENGTH"}); break;
    case KindEndMissing: m_form->setRowVisible(m_badLinkText, true); break;
    default: break;
    }
}

QString cTQLink::modelFieldText(std::string_view key) const
{
    // Only keys from the row tables are passed to the engine; any other key gives an empty string.
    bool field = key == kDrawCondition.key;
    for (const tRow &row : kRows)
        field = field || key == row.key;
    return field ? QString::fromStdString(GetExpressionText(key)) : QString();
}

void cTQLink::writeFields()
{
    m_nameLabel->setText(QString::fromStdString(GetName()));
    for (const char *key : m_keys)
        keyedField(key)->setText(QString::fromStdString(GetExpressionText(key)));
    m_writtenDrawUntil = QString::fromStdString(GetDrawUntilText());
    m_typeCombo->setCurrentText(dialogParts::typeName(*this));
    showRowsForKind();
    for (const char *key : m_keys)
        enableForEditing({keyedField(key)});
    enableForEditing({m_typeCombo});
    // The combo is locked when a neighbour holds a type, since the link's type then belongs with
    // that node. This follows enableForEditing so that it has the last word.
    if (holdsType(GetPredecessor()) || holdsType(GetSuccessor()))
        m_typeCombo->setEnabled(false);
}

// Each key is captured by value, so every callback writes its text to the expression of its own
// key.
void cTQLink::applyFields(std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        applyField(key, [this, key](const std::string &text) { SetExpressionText(key, text); });
}

void cTQLink::applySelectedField(const char *key)
{
    applySelected(key, [this, key](const std::string &text) { SetExpressionText(key, text); });
}

// A release between two activities takes its type from the dialog.
void cTQLink::applyReleaseType()
{
    // Any link with a non-activity at either end keeps its type, and so does one whose chosen name
    // is not found in the network.
    const cNetwork *network = cNetwork::Instance();
    if (!network || !isActivity(GetPredecessor()) || !isActivity(GetSuccessor()))
        return;
    cResType *chosen = network->FindResType(m_typeCombo->currentText().toStdString());
    if (chosen && chosen != GetResType())
        SetResType(chosen);
}

// A link without a type counts as generic, so the amount fields apply to it.
bool cTQLink::carriesGeneric() const
{
    const cResType *type = GetResType();
    return !type || type->IsGeneric();
}

// Only the fields of the link's kind and type are read, in the kind's order.
void cTQLink::readKindFields()
{
    switch (GetKind()) {
    case KindDraw:
        applyFields({"ENOUGH"});
        if (carriesGeneric())
            applyFields({"DRAWAMT"});
        else
            applyFields({"DRAWUNTIL", "DRAWORDER", "DRAWWHERE"});
        break;
    case KindRelease:
        // Must precede the test below, because it can change the type and with it the set of
        // fields: a switch away from a generic type means RELEASEAMT is no longer read.
        applyReleaseType();
        if (carriesGeneric())
            applySelectedField("RELEASEAMT");
        else
            applyFields({"RELEASEORDER", "RELEASEUNTIL", "RELEASEWHERE"});
        break;
    case KindFlow: applySelectedField("STRENGTH"); break;
    // A link with a missing end has no expressions to read.
    default: break;
    }
}

void cTQLink::readFields()
{
    // The name comes from a label the user cannot edit, so the dialog is accepted without a check
    // for a refused name. Texts the model refused are shown by paint as a dashed red line.
    applyName(m_nameLabel->text());
    readKindFields();
    dialog()->accept();
}
