#pragma once
// The main window, keeping what a replication leaves behind before the engine resets it: the
// last call of RunInitStatements in a run command is the one that ran the last replication
// (in this process: replications run by worker processes leave nothing here).
#include "app/tfApp.h"

#include <string>
#include <vector>

class cRecordingWindow : public tfApp
{
public:
    using tfApp::tfApp;

    bool RunInitStatements() override
    {
        const bool ran = tfApp::RunInitStatements();
        m_trace = GetTrace();
        m_endTime = GetSimTime();
        return ran;
    }

    const std::vector<std::string> &lastTrace() const { return m_trace; }
    double lastEndTime() const { return m_endTime; }

private:
    std::vector<std::string> m_trace;
    double m_endTime = 0.0;
};
