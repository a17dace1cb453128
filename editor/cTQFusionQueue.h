#pragma once
// The fusion queue item: a second picture of a queue, drawn dotted. It has no model node of
// its own; links drawn at it are connected in the model to the queue it stands for, which
// it names (the fused queue name) and follows through renames. Owned by the element
// registry; while it stands for a queue it sits in that queue's alias map.
#include "editor/cTQNode.h"

#include <string>

class cTQQueue;
class QComboBox;

class cTQFusionQueue : public cTQNode
{
    Q_OBJECT

public:
    enum { Type = UserType + 12 };

    // An empty or refused name gives the default "FQueue%d".
    cTQFusionQueue(const std::string &name, const std::string &fusedQueueName);
    // Leaves its queue's alias map; links drawn at it become free.
    ~cTQFusionQueue() override;

    int type() const override { return Type; }
    std::string GetKeyword() const override;
    bool Rename(const std::string &newName) override;
    QString labelText() const override;
    void buildPropertiesDialog() override;

    const std::string &fusedQueueName() const { return m_fusedQueueName; }
    // The registered queue item named by the fused queue name, or null.
    cTQQueue *fusedQueue() const;
    int choiceIndex() const { return m_choiceIndex; }
    QComboBox *queueCombo() const { return m_queueCombo; }

    // Relists the queues, follows a rename of its queue from oldName to newName, falls back
    // to the first queue when its own is gone, and moves its alias entry to that queue.
    void refresh(const std::string &oldName = {}, const std::string &newName = {});
    // refresh on every registered fusion queue.
    static void refreshAll(const std::string &oldName = {}, const std::string &newName = {});
    // Kept by cTQQueue::addAlias and removeAlias: the queue whose alias map holds this one.
    void setAliasOwner(cTQQueue *queue) { m_aliasOwner = queue; }

protected:
    void writeFields() override;
    void readFields() override;

private:
    void leaveAliasOwner();
    void reconnectLinks();

    std::string m_fusedQueueName;
    int m_choiceIndex = 0;
    QComboBox *m_queueCombo = nullptr;
    cTQQueue *m_aliasOwner = nullptr;
};
