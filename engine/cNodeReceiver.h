#pragma once
// A node that receives resources released along a link. A release wave calls BeginReceive on
// every receiver first, then Receive once per resource, then EndReceive, then AfterRelease.
#include "engine/cNode.h"
#include "engine/cRes.h"

class cNodeReceiver : public virtual cNode
{
public:
    ~cNodeReceiver() override = default;

    virtual void BeginReceive() = 0;
    // The receiver takes ownership of r.
    virtual void Receive(tResPtr r) = 0;
    virtual void AfterRelease() = 0;
    virtual void EndReceive() = 0;
};
