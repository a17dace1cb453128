#pragma once
// A Normal: an activity that starts one instance for each release wave of its predecessors,
// holding whatever the wave brought.
#include "engine/cNodeAct.h"
#include "engine/cNodeReceiver.h"

class cNodeActNormal : public cNodeAct, public cNodeReceiver
{
public:
    cNodeActNormal();
    ~cNodeActNormal() override;

    void BeginReceive() override;
    void Receive(tResPtr r) override;
    void AfterRelease() override;
    void EndReceive() override;

    std::string GetKeyword() const override;
    void Reset() override;

    int GetReceiveDepth() const { return m_receiveDepth; }

private:
    int m_receiveDepth = 0;
};
