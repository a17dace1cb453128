/*
 * Builds the dialog on construction, then sets the resource type if given.
 */
#include "editor/cTQFork.h"

cTQFork::cTQFork(cResType *type)
    : cTQTypedNode(NodeKind::Fork)
{
    ensureDialog();
    if (type)
        SetResType(type);
}

cTQFork::~cTQFork() = default;

QString cTQFork::tabTitle() const
{
    return tr("Fork Properties");
}
