#pragma once
// Editor base of the assembler and disassembler items: a small lettered circle bound to a
// compound resource type, which is chosen in a separate modal resource dialog (owned by the
// item). The chosen type reaches the main window through resDlgClosed.
#include "editor/cTQNode.h"

#include <QDialog>
#include <QPointer>

class cHomogHolder;
class QComboBox;
class QLineEdit;
class QPushButton;

class cTQPackNode : public cTQNode
{
    Q_OBJECT

public:
    explicit cTQPackNode(NodeKind kind);
    ~cTQPackNode() override;

    QString labelText() const override;
    double labelOffsetY() const override;
    void buildPropertiesDialog() override;

    QDialog *resourceDialog() const { return m_resourceDialog; }
    QComboBox *resourceCombo() const { return m_resourceCombo; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    // Shows the resource dialog, modal: a new item without a type asks for one at once.
    void askForResourceType();

protected:
    void writeFields() override;
    void readFields() override;

public slots:
    // The resource dialog's list: an empty entry, then every compound type.
    void populateResCB(const QString &newName = QString(), const QString &oldName = QString());
    // Asks for the main window's resource types dialog.
    void newRes();
    // "Accept" only for a real type, never for the empty first entry.
    void slotEnableOK(int index);
    void slotResAdded();
    void slotResNotAdded();

signals:
    void resDlgClosed(cHomogHolder *holder, const QString &typeName);

protected:
    virtual cHomogHolder &holder() = 0;
    virtual QString tabTitle() const = 0;
    virtual QString resourcePrompt() const = 0;

private:
    void buildResourceDialog();

    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_typeEdit = nullptr;
    QPointer<QDialog> m_resourceDialog;
    QComboBox *m_resourceCombo = nullptr;
    QPushButton *m_acceptButton = nullptr;
};
