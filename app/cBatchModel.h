#pragma once
// The one model of the batch forms (the run without a display and the experiment's workers):
// the model without a window (cRunModel), whose multiple runs spread over worker processes
// and whose run lets the end signals' notifier through, on QtCore. User-interface thread only.
#include "app/cRunModel.h"

#include <QString>

#include <chrono>
#include <memory>

class cParallelReplications;

class cBatchModel : public cRunModel
{
public:
    cBatchModel();
    ~cBatchModel() override;

    using cRunModel::Load;
    // As cRunModel::Load, with the window's texts.
    bool Load(const QString &path, QString &error);

    // Lets the end signals' notifier through now and then.
    void ProcessEvents() override;

protected:
    cReplicationFarm *Farm() override;

private:
    std::unique_ptr<cParallelReplications> m_farm; // made at the first run
    int m_cyclesSinceClockRead = 0;
    std::chrono::steady_clock::time_point m_lastEventPass{};
};
