/*
 * Creates the dialog first, then takes the given resource type or, when it is null, asks the user
 * for one.
 */
#include "editor/cTQAssembler.h"

cTQAssembler::cTQAssembler(cResType *type)
    : cTQPackNode(NodeKind::Assembler)
{
    ensureDialog();
    if (type)
        SetResType(type);
    else
        askForResourceType();
}

cTQAssembler::~cTQAssembler() = default;

QString cTQAssembler::tabTitle() const
{
    return tr("Assembler Properties");
}

QString cTQAssembler::resourcePrompt() const
{
    return tr("Specify Resource of Assembler");
}
