/*
 * Shows a queue's name and content, edits its properties, and passes highlights and repaint
 * requests on to the fusion queues in m_aliases. addAlias and removeAlias change the map together
 * with the fusion queue's owner pointer. The engine events call the cNodeQueue version first and
 * then update the view. Applying the dialog refreshes the fusion queues, and so does destroying
 * the queue while another one remains.
 */
#include "editor/cTQQueue.h"

#include "editor/cTQDialogParts.h"
#include "editor/cTQEditorHub.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQLink.h"
#include "editor/cTQRegistry.h"
#include "editor/cTQSettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

cTQQueue::cTQQueue(cResType *type)
    : cTQNode(NodeKind::Queue)
{
    if (type)
        SetResType(type);
}

cTQQueue::~cTQQueue()
{
    // Owner pointers are cleared first, so that no fusion queue in the map still points to this
    // queue during the steps below.
    for (auto &[name, fusionQueue] : m_aliases)
        fusionQueue->setAliasOwner(nullptr);
    m_aliases.clear();
    if (cTQSettings::closing())
        return;
    for (cTQLink *link : registeredItems<cTQLink>())
        link->queueGone(GetName());
    std::vector<cTQQueue *> queues = registeredItems<cTQQueue>();
    // The registry may still list this queue here, so it is taken out before testing whether
    // another one remains.
    std::erase(queues, this);
    if (!queues.empty()) {
        cTQFusionQueue::refreshAll();
        return;
    }
    // No other queue is left. registeredItems returns its own vector, so RemoveElement can change
    // the registry during the loop.
    if (cNetwork *network = cNetwork::Instance())
        for (cTQFusionQueue *fusionQueue : registeredItems<cTQFusionQueue>())
            network->RemoveElement(fusionQueue->GetName());
}

QString cTQQueue::labelText() const
{
    // Run mode shows at most six significant digits: a count of 2.5 appears as 2.5, and 1234567 as
    // 1.23457e+06.
    const QString content = cTQSettings::runMode()
                                ? QString::number(CurCount, 'g', 6)
                                : QString::fromStdString(GetInitialContentText());
    return QString::fromStdString(GetName()) + QLatin1Char('\n') + content;
}

void cTQQueue::setHighlight(int state)
{
    cTQNode::setHighlight(state);
    for (auto &[name, fusionQueue] : m_aliases)
        fusionQueue->setHighlight(state);
}

void cTQQueue::ContentChanged()
{
    cNodeQueue::ContentChanged();
    updateFusionQueues();
}

void cTQQueue::OnEntry()
{
    cNodeQueue::OnEntry();
    if (!cTQSettings::animate())
        return;
    showHighlight(1, true);
    setHighlight(0);
}

void cTQQueue::updateFusionQueues()
{
    requestRepaint();
    for (auto &[name, fusionQueue] : m_aliases)
        fusionQueue->requestRepaint();
}

void cTQQueue::addAlias(const std::string &name, cTQFusionQueue *fusionQueue)
{
    m_aliases[name] = fusionQueue;
    fusionQueue->setAliasOwner(this);
}

void cTQQueue::removeAlias(const std::string &name)
{
    auto it = m_aliases.find(name);
    if (it == m_aliases.end())
        return;
    // The owner is cleared while the iterator is still valid, since erase ends it. An unknown name
    // has already returned without effect.
    it->second->setAliasOwner(nullptr);
    m_aliases.erase(it);
}

void cTQQueue::buildPropertiesDialog()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_nameEdit = dialogParts::lineEdit(QStringLiteral("nameEdit"));
    m_initialContentEdit = dialogParts::lineEdit(QStringLiteral("initialContentEdit"));
    m_typeCombo = dialogParts::typeCombo();
    form->addRow(tr("Name:"), m_nameEdit);
    form->addRow(tr("Initial Content:"), m_initialContentEdit);
    form->addRow(tr("Resource Type:"), m_typeCombo);
    registerField("MKINITIALCONTENT", m_initialContentEdit);
    buildDialogFrame(dialogParts::singleTab(page, tr("Queue Properties")));
    m_nameEdit->setFocus();
    connect(&cTQEditorHub::instance(), &cTQEditorHub::newResAdded, this, &cTQQueue::populateResCB);
    populateResCB();
}

void cTQQueue::populateResCB(const QString &newName, const QString &oldName)
{
    dialogParts::refillTypeCombo(*m_typeCombo, newName, oldName);
}

QString cTQQueue::modelFieldText(std::string_view key) const
{
    return key == "MKINITIALCONTENT" ? QString::fromStdString(GetInitialContentText()) : QString();
}

void cTQQueue::writeFields()
{
    m_nameEdit->setText(QString::fromStdString(GetName()));
    m_initialContentEdit->setText(QString::fromStdString(GetInitialContentText()));
    m_typeCombo->setCurrentText(dialogParts::typeName(*this));
    enableForEditing({m_nameEdit, m_initialContentEdit, m_typeCombo});
}

void cTQQueue::readFields()
{
    // Taken before applyName can rename the queue: a change from "A" to "B" gives refreshAll both
    // names, and an unchanged name gives it the same one twice.
    const std::string oldName = GetName();
    applyName(m_nameEdit);
    cTQFusionQueue::refreshAll(oldName, GetName());
    applyField("MKINITIALCONTENT",
               [this](const std::string &text) { SetInitialContentText(text); });
    dialogParts::applyTypeChoice(*this, *this, *m_typeCombo);
    acceptUnlessNameRefused();
}
