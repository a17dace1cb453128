#pragma once
// The Combi item: the engine Combi drawn as a rectangle with its top-left corner cut off;
// animates its attempts, starts and ends. Owned by the element registry.
#include "editor/cTQNode.h"
#include "engine/cNodeActCombi.h"

class QLineEdit;

class cTQCombi
    : public cTQNode
    , public cNodeActCombi
{
    Q_OBJECT

public:
    enum { Type = UserType + 5 };

    cTQCombi();
    ~cTQCombi() override;

    int type() const override { return Type; }
    QString labelText() const override;
    QString shownLabel() const override;
    void buildPropertiesDialog() override;

    void BeforeDraws() override;
    void OnStart() override;
    void Animate() override;
    void BeforeEnd() override;
    void OnEnd() override;
    void InstancesChanged() override;

protected:
    QString modelFieldText(std::string_view key) const override;
    void writeFields() override;
    void readFields() override;

private:
    // The label with this duration text.
    QString label(const QString &duration) const;
    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_durationEdit = nullptr;
    QLineEdit *m_priorityEdit = nullptr;
    QLineEdit *m_semaphoreEdit = nullptr;
};
