#pragma once
// The small model the fuzz programs evaluate against: a generic and a compound type, two
// queues, a Combi, a Normal and links between them, a SAVEVALUE and a VARIABLE that refers to
// itself. One per process (the language reaches it through cNetwork::Instance()); a run it
// starts is stopped after a bounded number of engine cycles, as by the user's stop, so no
// input can keep it busy. StartInput puts back what an input may have changed.
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeActNormal.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"

#include <cstdint>
#include <memory>
#include <string>

class cFuzzNetwork : public cNetwork
{
public:
    static constexpr int kMaxCycles = 2000;

    cFuzzNetwork()
    {
        cResType *generic = AddResType(std::make_unique<cResTypeGen>("Default"));
        auto truck = std::make_unique<cResTypeCompound>("Truck");
        truck->SetSaveProps({"Load", "Speed"});
        cResType *compound = AddResType(std::move(truck));
        m_q1 = AddQueue("Q1", generic);
        m_q2 = AddQueue("Q2", compound);
        m_c1 = Add<cNodeActCombi>("C1");
        m_n1 = Add<cNodeActNormal>("N1");
        Connect("L1", m_q1, m_c1);
        Connect("L2", m_c1, m_q1);
        StartInput();
    }

    // The stop that a user would give: every run ends within kMaxCycles cycles.
    void ProcessEvents() override
    {
        if (++m_cycles > kMaxCycles)
            throw cException(eErrorCode::Stop, "Simulation stopped.");
    }
    double Get(const std::string &name) override { return double(name.size()); }

    // Back to the state after construction between two inputs.
    void StartInput()
    {
        m_cycles = 0;
        ResetModel();
        GetContext().GetStreams().SetStreams(0);
        GetContext().GetStreams().SetSeed(1);
        m_c1->SetDurationText("1");
        m_n1->SetDurationText("1");
        m_q1->SetInitialContentText("0");
        m_q2->SetInitialContentText("0");
        GetContext().Declare("x", cExpressionContext::SaveValue);
        SaveValues()["x"] = 3;
        GetContext().Declare("v", cExpressionContext::Variable);
        Variables()["v"] = std::make_unique<cExpression>("v+1", true);
    }

private:
    template <class T> T *Add(const std::string &name)
    {
        auto element = std::make_shared<T>();
        element->Rename(name);
        T *raw = element.get();
        AddElement(std::move(element));
        return raw;
    }

    cNodeQueue *AddQueue(const std::string &name, cResType *type)
    {
        cNodeQueue *queue = Add<cNodeQueue>(name);
        queue->SetResType(type);
        return queue;
    }

    void Connect(const std::string &name, cNode *from, cNode *to)
    {
        auto link = std::make_shared<cLink>(name);
        link->SetPredecessor(from);
        link->SetSuccessor(to);
        AddElement(std::move(link));
    }

    cNodeQueue *m_q1 = nullptr;
    cNodeQueue *m_q2 = nullptr;
    cNodeActCombi *m_c1 = nullptr;
    cNodeActNormal *m_n1 = nullptr;
    int m_cycles = 0;
};

inline cFuzzNetwork &FuzzNetwork()
{
    static cFuzzNetwork network;
    return network;
}
