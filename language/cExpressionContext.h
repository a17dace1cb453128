#pragma once
// Temporary stand-in on the engine branch: the named-value registry and the current activity
// instance. The operator table and the random streams join it with the evaluator.
#include <map>
#include <string>
#include <string_view>

class cActInstance;

class cExpressionContext
{
public:
    // Adds the name with the kind (1 SAVEVALUE, 2 VARIABLE) unless it is already declared.
    void Declare(const std::string &name, int kind) { m_kinds.emplace(name, kind); }
    // The declared kind, 0 when the name is not declared; never inserts.
    int GetKind(std::string_view name) const
    {
        auto it = m_kinds.find(name);
        return it == m_kinds.end() ? 0 : it->second;
    }
    void ClearNamedValues() { m_kinds.clear(); }

    const cActInstance *GetCurrentInstance() const { return m_currentInstance; }
    void SetCurrentInstance(const cActInstance *instance) { m_currentInstance = instance; }
    void ClearCurrentInstance() { m_currentInstance = nullptr; }

private:
    std::map<std::string, int, std::less<>> m_kinds;
    const cActInstance *m_currentInstance = nullptr;
};
