#pragma once
// A Consolidator: an activity that accumulates what is released into it until its condition
// holds, then starts one instance holding everything accumulated; the instance lasts as long
// as the accumulation did and ends at once.
#include "engine/cNodeAct.h"
#include "engine/cNodeReceiver.h"

class cNodeConsolidator
    : public cNodeAct
    , public cNodeReceiver
{
public:
    cNodeConsolidator();
    ~cNodeConsolidator() override;

    void BeginReceive() override;
    void Receive(tResPtr r) override;
    void AfterRelease() override;
    void EndReceive() override;

    std::string GetKeyword() const override;
    void Reset() override;

    std::string GetConditionText() const { return m_condition.GetText(); }
    void SetConditionText(const std::string &text);

    bool IsAccumulating() const { return m_accumulating; }
    double GetAccumulationStart() const { return m_accumulationStart; }

private:
    cExpression m_condition;
    bool m_accumulating = false;
    double m_accumulationStart = 0.0;
};
