#pragma once
// The Assembler item: the engine Assembler drawn as a small circle marked "A".
// Owned by the element registry.
#include "editor/cTQPackNode.h"
#include "engine/cNodeAuxAssembler.h"

class cResType;

class cTQAssembler
    : public cTQPackNode
    , public cNodeAuxAssembler
{
    Q_OBJECT

public:
    enum { Type = UserType + 10 };

    // Without a type the resource dialog is shown at once, modal.
    explicit cTQAssembler(cResType *type = nullptr);
    ~cTQAssembler() override;

    int type() const override { return Type; }

protected:
    cHomogHolder &holder() override { return *this; }
    QString tabTitle() const override;
    QString resourcePrompt() const override;
};
