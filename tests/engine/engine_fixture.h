#pragma once
// A network built in code for engine tests: typed element creation, links, and a recording
// network that counts the application's notification calls.
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeActNormal.h"
#include "engine/cNodeAuxAssembler.h"
#include "engine/cNodeAuxDisAssembler.h"
#include "engine/cNodeAuxDynafork.h"
#include "engine/cNodeAuxFork.h"
#include "engine/cNodeConsolidator.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class tRecordingNetwork : public cNetwork
{
public:
    void Notify() override { ++notifications; }
    void ProcessEvents() override { ++processEvents; }
    void SetTime(double t) { SimTime = t; }
    // The remote controller: answers from getAnswer (0 without one) and records every GET
    // with the thread that asked, under a lock since a fault could ask from several.
    double Get(const std::string &name) override
    {
        const std::lock_guard<std::mutex> lock(getMutex);
        gets.push_back({name, std::this_thread::get_id()});
        return getAnswer ? getAnswer(name) : 0.0;
    }
    int notifications = 0;
    int processEvents = 0;
    std::function<double(const std::string &)> getAnswer;
    std::vector<std::pair<std::string, std::thread::id>> gets;
    std::mutex getMutex;
};

class EngineTest : public ::testing::Test
{
protected:
    EngineTest() { cNetworkElement::SetSerialCounter(0); }

    template <class T> T &Make(const std::string &name = {})
    {
        auto element = std::make_shared<T>();
        if (!name.empty()) {
            EXPECT_TRUE(element->Rename(name)) << name;
        }
        EXPECT_TRUE(net.AddElement(element));
        return *element;
    }

    cLink &Connect(cNode &from, cNode &to, const std::string &name = {}, cResType *type = nullptr)
    {
        auto link = std::make_shared<cLink>(name);
        EXPECT_TRUE(net.AddElement(link));
        if (type)
            link->SetResType(type);
        link->SetPredecessor(&from);
        link->SetSuccessor(&to);
        return *link;
    }

    cResType *Generic(const std::string &name)
    {
        return net.AddResType(std::make_unique<cResTypeGen>(name));
    }

    cResTypeCompound *Compound(const std::string &name, std::vector<std::string> props = {})
    {
        auto type = std::make_unique<cResTypeCompound>(name);
        type->SetSaveProps(std::move(props));
        return static_cast<cResTypeCompound *>(net.AddResType(std::move(type)));
    }

    cNodeQueue &Queue(const std::string &name, cResType *type)
    {
        cNodeQueue &queue = Make<cNodeQueue>(name);
        queue.SetResType(type);
        return queue;
    }

    // Puts an amount into a generic queue, or n new resources into a characterized one.
    void Fill(cNodeQueue &queue, double amount)
    {
        cResType *type = queue.GetResType();
        if (type->IsGeneric()) {
            queue.Receive(std::make_unique<cResGen>(type, amount));
            return;
        }
        for (int i = 0; i < amount; ++i)
            queue.Receive(std::make_unique<cResCompound>(static_cast<cResTypeCompound *>(type)));
    }

    // Starts a run state: running 1, statistics reset.
    void StartRun()
    {
        net.ResetRun();
        net.SetRunning(1);
    }

    tRecordingNetwork net;
};
