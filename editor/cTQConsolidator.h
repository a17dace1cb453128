#pragma once
// The Consolidator item: the engine Consolidator drawn as a square with a half-round left
// side; animates its accumulations. Owned by the element registry.
#include "editor/cTQNode.h"
#include "engine/cNodeConsolidator.h"

class QLineEdit;
class QTextEdit;

class cTQConsolidator
    : public cTQNode
    , public cNodeConsolidator
{
    Q_OBJECT

public:
    enum { Type = UserType + 7 };

    cTQConsolidator();
    ~cTQConsolidator() override;

    int type() const override { return Type; }
    QString labelText() const override;
    void buildPropertiesDialog() override;
    QString fieldText(std::string_view key) const override;
    void setFieldText(std::string_view key, const QString &text) override;
    QWidget *fieldWidget(std::string_view key) const override;

    void OnStart() override;
    void Animate() override;
    void BeforeEnd() override;
    void OnEnd() override;

protected:
    void writeFields() override;
    void readFields() override;

private:
    QLineEdit *m_nameEdit = nullptr;
    QTextEdit *m_conditionEdit = nullptr;
};
