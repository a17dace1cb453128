/*
 * Ties a second picture of a queue to that queue by name. The stored name is the reference, and
 * fusedQueue looks the item up afresh on each call, while the alias entry lets the queue know who
 * stands for it. refresh follows changes in the set of queues and readFields follows the user's
 * choice; both leave the old queue's alias map before entering the new one. Links are reconnected
 * only when the user picks another queue.
 */
#include "editor/cTQFusionQueue.h"

#include "editor/cTQDialogParts.h"
#include "editor/cTQLink.h"
#include "editor/cTQQueue.h"
#include "editor/cTQRegistry.h"
#include "editor/cTQSettings.h"

#include <QComboBox>
#include <QFormLayout>

cTQFusionQueue::cTQFusionQueue(const std::string &name, const std::string &fusedQueueName)
    : cTQNode(NodeKind::FusionQueue)
    , m_fusedQueueName(fusedQueueName)
{
    if (name.empty() || !Rename(name))
        AssignDefaultName("FQueue");
    // refresh fills m_queueCombo, which exists only after the dialog is built.
    ensureDialog();
    refresh();
}

cTQFusionQueue::~cTQFusionQueue()
{
    // The alias entry goes in any case; links are released only while the program is not closing.
    leaveAliasOwner();
    if (cTQSettings::closing())
        return;
    for (cTQLink *link : registeredItems<cTQLink>())
        link->fusionQueueGone(*this);
}

std::string cTQFusionQueue::GetKeyword() const
{
    return "FUSIONQUEUE";
}

// The alias entry follows the name.
bool cTQFusionQueue::Rename(const std::string &newName)
{
    const std::string oldName = Name();
    if (!cTQNode::Rename(newName))
        return false;
    // The owner is held in a local because removeAlias also maintains m_aliasOwner, and the new
    // entry must go to the same queue. A rename that leaves the name unchanged skips the exchange.
    if (cTQQueue *owner = m_aliasOwner; owner && oldName != Name()) {
        owner->removeAlias(oldName);
        owner->addAlias(Name(), this);
    }
    return true;
}

QString cTQFusionQueue::labelText() const
{
    QString label = QString::fromStdString(m_fusedQueueName);
    // In run mode the queue's content follows on a second line, with six significant digits: 2.5
    // shows as 2.5, 1234567 as 1.23457e+06.
    if (cTQSettings::runMode() && !m_fusedQueueName.empty())
        if (const cTQQueue *queue = fusedQueue())
            label += QLatin1Char('\n') + QString::number(queue->CurCount, 'g', 6);
    return label;
}

cTQQueue *cTQFusionQueue::fusedQueue() const
{
    return dynamic_cast<cTQQueue *>(findNodeItem(m_fusedQueueName));
}

void cTQFusionQueue::leaveAliasOwner()
{
    if (m_aliasOwner)
        m_aliasOwner->removeAlias(Name());
    m_aliasOwner = nullptr;
}

// The fused queue is looked up by name whatever the stored choice, so a fusion queue keeps
// its queue while that queue exists even when the list got shorter; only a fusion queue
// whose queue is gone falls back to the first.
void cTQFusionQueue::refresh(const std::string &oldName, const std::string &newName)
{
    m_queueCombo->clear();
    for (const cTQQueue *queue : registeredItems<cTQQueue>())
        m_queueCombo->addItem(QString::fromStdString(queue->GetName()));
    // The list already holds current names, so after a rename from A to B the stored A must become
    // B before the search, or the item would fall back to the first queue. With the default empty
    // arguments a non-empty name stays as it is.
    if (m_fusedQueueName == oldName)
        m_fusedQueueName = newName;
    const int found = m_queueCombo->findText(QString::fromStdString(m_fusedQueueName),
                                             Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_choiceIndex = found < 0 ? 0 : found;
    m_queueCombo->setCurrentIndex(m_choiceIndex);
    // Read back from the combo so that a fallback to the first row is stored too; with no queues
    // listed the name becomes empty.
    m_fusedQueueName = m_queueCombo->currentText().toStdString();
    leaveAliasOwner();
    if (cTQQueue *queue = fusedQueue())
        queue->addAlias(Name(), this);
    update();
}

void cTQFusionQueue::refreshAll(const std::string &oldName, const std::string &newName)
{
    for (cTQFusionQueue *fusionQueue : registeredItems<cTQFusionQueue>())
        fusionQueue->refresh(oldName, newName);
}

void cTQFusionQueue::buildPropertiesDialog()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_queueCombo = new QComboBox;
    m_queueCombo->setObjectName(QStringLiteral("queueCombo"));
    form->addRow(tr("FusionQueue for: "), m_queueCombo);
    buildDialogFrame(dialogParts::singleTab(page, tr("Fusion Queue")));
}

// The fields are the queue list, kept by refresh; only their run-mode state is set here.
void cTQFusionQueue::writeFields()
{
    enableForEditing({m_queueCombo});
}

void cTQFusionQueue::readFields()
{
    const std::string previous = m_fusedQueueName;
    m_choiceIndex = m_queueCombo->currentIndex();
    m_fusedQueueName = m_queueCombo->currentText().toStdString();
    leaveAliasOwner();
    // Runs after the new name is stored, because connecting a link resolves the queue through
    // fusedQueue.
    if (m_fusedQueueName != previous)
        reconnectLinks();
    if (cTQQueue *queue = fusedQueue())
        queue->addAlias(Name(), this);
    update();
    dialog()->accept();
}

// Connects the links drawn here to this item again, which makes each one look up the newly named
// queue and set it as its model end. The markers stay where they are.
void cTQFusionQueue::reconnectLinks()
{
    for (cTQLink *link : registeredItems<cTQLink>()) {
        if (link->startAtFusionQueue() && link->startFusionQueue() == this)
            link->connectStart(this);
        if (link->endAtFusionQueue() && link->endFusionQueue() == this)
            link->connectEnd(this);
    }
}
