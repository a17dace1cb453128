#pragma once
// A Normal: an activity that starts one instance for each release wave of its predecessors,
// holding whatever the wave brought.
#include "engine/cNodeAct.h"
#include "engine/cNodeReceiver.h"

class cNodeActNormal
    : public cNodeAct
    , public cNodeReceiver
{
public:
    cNodeActNormal();
    ~cNodeActNormal() override;

    // Final, as the other calls of a release wave: an ending activity calls a Normal directly.
    void BeginReceive() final;
    // Final: a release may hand its pool's only entry over through ReceiveWhole instead.
    void Receive(tResPtr r) final
    {
        if (r->GetAmount() == 0.0)
            return;
        AddResource(std::move(r));
    }
    // Does what Receive(from.GiveAmount(type, amount)) would when the amount takes from's only
    // entry whole into this empty pool, without taking the entry out; false, with nothing
    // changed, in every other case.
    bool ReceiveWhole(cReleasers &from, cResType *type, double amount)
    {
        return amount != 0.0 && from.HandOverWhole(*this, type, amount);
    }
    void AfterRelease() final;
    void EndReceive() final;

    std::string GetKeyword() const override;
    void Reset() override;

    int GetReceiveDepth() const { return m_receiveDepth; }

private:
    int m_receiveDepth = 0;
};
