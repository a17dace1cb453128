#pragma once
// The Disassembler item: the engine Disassembler drawn as a small circle marked "D".
// Owned by the element registry.
#include "editor/cTQPackNode.h"
#include "engine/cNodeAuxDisAssembler.h"

class cResType;

class cTQDisassembler
    : public cTQPackNode
    , public cNodeAuxDisAssembler
{
    Q_OBJECT

public:
    enum { Type = UserType + 11 };

    // Without a type the resource dialog is shown at once, modal.
    explicit cTQDisassembler(cResType *type = nullptr);
    ~cTQDisassembler() override;

    int type() const override { return Type; }

protected:
    cHomogHolder &holder() override { return *this; }
    QString tabTitle() const override;
    QString resourcePrompt() const override;
};
