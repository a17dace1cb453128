#pragma once
// Makes one characterized resource current for the expressions evaluated in a scope (queue
// ranking, draw and release order and filter), restoring the previous one on exit.
#include "engine/cNetwork.h"

class cCurrentResource
{
public:
    explicit cCurrentResource(const cResChar *resource)
        : m_network(*cNetwork::Instance())
        , m_previous(m_network.GetCurrentResource())
    {
        m_network.SetCurrentResource(resource);
    }
    ~cCurrentResource() { m_network.SetCurrentResource(m_previous); }
    cCurrentResource(const cCurrentResource &) = delete;
    cCurrentResource &operator=(const cCurrentResource &) = delete;

private:
    cNetwork &m_network;
    const cResChar *m_previous;
};

// The value of an expression for one resource.
inline double EvaluateFor(const cExpression &expression, const cResChar *resource,
                          const std::string &contextName)
{
    cCurrentResource current(resource);
    return expression.Evaluate(contextName);
}
