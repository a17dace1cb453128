#pragma once
// The Fork item: the engine Fork drawn as a small circle with an inscribed triangle.
// Owned by the element registry.
#include "editor/cTQTypedNode.h"
#include "engine/cNodeAuxFork.h"

class cResType;

class cTQFork
    : public cTQTypedNode
    , public cNodeAuxFork
{
    Q_OBJECT

public:
    enum { Type = UserType + 8 };

    explicit cTQFork(cResType *type = nullptr);
    ~cTQFork() override;

    int type() const override { return Type; }

protected:
    cHomogHolder &holder() override { return *this; }
    QString tabTitle() const override;
};
