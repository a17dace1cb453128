#pragma once
// The queue item: the engine queue drawn as a circle with a short diagonal stroke. Keeps the
// fusion queues that stand for it (its aliases, not owned) and keeps them consistent when it
// is renamed or destroyed. Owned by the element registry.
#include "editor/cTQNode.h"
#include "engine/cNodeQueue.h"

#include <map>
#include <string>

class cResType;
class cTQFusionQueue;
class QComboBox;
class QLineEdit;

class cTQQueue
    : public cTQNode
    , public cNodeQueue
{
    Q_OBJECT

public:
    enum { Type = UserType + 4 };

    explicit cTQQueue(cResType *type = nullptr);
    // Fusion queues fall back to another queue, or leave the model with the last queue.
    ~cTQQueue() override;

    int type() const override { return Type; }
    QString labelText() const override;
    // Passed on to every fusion queue standing for this queue.
    void setHighlight(int state) override;
    void buildPropertiesDialog() override;

    void ContentChanged() override;
    void OnEntry() override;

    // The fusion queues standing for this queue, by fusion queue name.
    const std::map<std::string, cTQFusionQueue *, std::less<>> &aliases() const
    {
        return m_aliases;
    }
    void addAlias(const std::string &name, cTQFusionQueue *fusionQueue);
    void removeAlias(const std::string &name);

protected:
    QString modelFieldText(std::string_view key) const override;
    void writeFields() override;
    void readFields() override;

public slots:
    void populateResCB(const QString &newName = QString(), const QString &oldName = QString());

private:
    void updateFusionQueues();

    std::map<std::string, cTQFusionQueue *, std::less<>> m_aliases;
    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_initialContentEdit = nullptr;
    QComboBox *m_typeCombo = nullptr;
};
