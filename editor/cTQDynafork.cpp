/*
 * Builds the dialog at construction and sets the resource type only when given.
 */
#include "editor/cTQDynafork.h"

cTQDynafork::cTQDynafork(cResType *type)
    : cTQTypedNode(NodeKind::Dynafork)
{
    ensureDialog();
    if (type)
        SetResType(type);
}

cTQDynafork::~cTQDynafork() = default;

QString cTQDynafork::tabTitle() const
{
    return tr("Dynafork Properties");
}
