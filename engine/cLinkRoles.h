#pragma once
// The three behaviours a link combines: drawing into a Combi, releasing from an ending
// activity or an auxiliary node, and flowing out of a Fork. Each holds the expressions of its
// role; which role applies follows from the nodes at the link's ends.
#include "engine/cRes.h"
#include "language/cExpression.h"
#include "language/cStatement.h"

class cNode;

class cLinkDraw
{
public:
    cLinkDraw();
    virtual ~cLinkDraw() = default;

    // Draws from the predecessor queue by the draw expressions.
    virtual cDrawn Draw() = 0;

    int GetDrawCount() const { return m_drawCount; }

protected:
    cExpression m_enough;
    cExpression m_drawUntil;
    cExpression m_drawAmt;
    cExpression m_drawOrder;
    cExpression m_drawWhere;
    int m_drawCount = 0;
};

class cLinkRelease
{
public:
    cLinkRelease();
    virtual ~cLinkRelease() = default;

    // Releases from the predecessor's pool to the successor by the release expressions.
    virtual void Release() = 0;

protected:
    cExpression m_releaseAmt;
    cExpression m_releaseUntil;
    cExpression m_releaseOrder;
    cExpression m_releaseWhere;
};

class cLinkFlow
{
public:
    cLinkFlow();
    virtual ~cLinkFlow() = default;

protected:
    cExpression m_strength;
    tStatementList m_onFlow;
    cNode *m_predecessor = nullptr;
    cNode *m_successor = nullptr;
    int m_kind = -1;
};
