#pragma once
// Editor base of the fork and dynafork items: a small round node bound to a resource type,
// whose dialog edits its name and type.
#include "editor/cTQNode.h"

class cHomogHolder;
class QComboBox;
class QLineEdit;

class cTQTypedNode : public cTQNode
{
    Q_OBJECT

public:
    explicit cTQTypedNode(NodeKind kind);
    ~cTQTypedNode() override;

    QString labelText() const override;
    double labelOffsetY() const override;
    void buildPropertiesDialog() override;

protected:
    void writeFields() override;
    void readFields() override;

public slots:
    void populateResCB(const QString &newName = QString(), const QString &oldName = QString());

protected:
    // The kind's engine part bound to the type.
    virtual cHomogHolder &holder() = 0;
    virtual QString tabTitle() const = 0;

private:
    QLineEdit *m_nameEdit = nullptr;
    QComboBox *m_typeCombo = nullptr;
};
