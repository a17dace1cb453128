#pragma once
// The Dynafork item: the engine Dynafork drawn as a small circle with five rays.
// Owned by the element registry.
#include "editor/cTQTypedNode.h"
#include "engine/cNodeAuxDynafork.h"

class cResType;

class cTQDynafork
    : public cTQTypedNode
    , public cNodeAuxDynafork
{
    Q_OBJECT

public:
    enum { Type = UserType + 9 };

    explicit cTQDynafork(cResType *type = nullptr);
    ~cTQDynafork() override;

    int type() const override { return Type; }

protected:
    cHomogHolder &holder() override { return *this; }
    QString tabTitle() const override;
};
