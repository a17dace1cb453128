#pragma once
// The model container: owns the element registry, the combi table, the resource types, the
// expression context and language tables, the run state and calendar, the trace and the run
// output. Exactly one exists per process; its constructor publishes it through Instance().
// Used from the user-interface thread only (IF conditions excepted, which only read).
#include "language/cExpressionContext.h"

#include <string>

class cNetwork
{
public:
    cNetwork();
    virtual ~cNetwork();
    cNetwork(const cNetwork &) = delete;
    cNetwork &operator=(const cNetwork &) = delete;

    // The process-wide model; null before the first cNetwork is made and after it is gone.
    static cNetwork *Instance();

    virtual void ResetModel() {}
    virtual bool AdvanceTime() { return false; }
    virtual void Notify() {}
    virtual bool RunInitStatements() { return true; }
    virtual void BeforeTimeAdvance() {}
    virtual void AfterTimeAdvance() {}
    virtual double Get(const std::string &name);
    virtual void Message(const std::string &text);
    virtual void ProcessEvents() {}

    double GetSimTime() const { return SimTime; }
    cExpressionContext &GetContext() { return m_context; }

protected:
    double SimTime = 0.0;

private:
    cExpressionContext m_context;
};
