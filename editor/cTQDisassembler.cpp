/*
 * Settles the item's resource type at construction, from the argument or, when that is null, by
 * asking the user, and supplies the dialog texts.
 */
#include "editor/cTQDisassembler.h"

cTQDisassembler::cTQDisassembler(cResType *type)
    : cTQPackNode(NodeKind::Disassembler)
{
    ensureDialog();
    if (type)
        SetResType(type);
    else
        askForResourceType();
}

cTQDisassembler::~cTQDisassembler() = default;

QString cTQDisassembler::tabTitle() const
{
    return tr("Disassmbler Properties");
}

// The prompt names the kind, as the assembler's does.
QString cTQDisassembler::resourcePrompt() const
{
    return tr("Specify Resource of Disassembler");
}
