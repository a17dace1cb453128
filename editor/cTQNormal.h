#pragma once
// The Normal activity item: the engine Normal drawn as a rectangle; animates its starts and
// ends. Owned by the element registry.
#include "editor/cTQNode.h"
#include "engine/cNodeActNormal.h"

class QLineEdit;

class cTQNormal
    : public cTQNode
    , public cNodeActNormal
{
    Q_OBJECT

public:
    enum { Type = UserType + 6 };

    cTQNormal();
    ~cTQNormal() override;

    int type() const override { return Type; }
    QString labelText() const override;
    QString shownLabel() const override;
    void buildPropertiesDialog() override;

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
};
