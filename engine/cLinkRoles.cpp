/*
 * Sets the ten expressions' defaults: DRAWUNTIL is the draw count, 0 before the first step and 1
 * after it, so an untouched link draws once, amount 1.
 */
#include "engine/cLinkRoles.h"
#include "engine/DefaultExpression.h"

cLinkDraw::cLinkDraw()
    : m_enough(DefaultExpression("1"))
    , m_drawUntil(DefaultExpression("nDraws"))
    , m_drawAmt(DefaultExpression("1"))
    , m_drawOrder(DefaultExpression("1"))
    , m_drawWhere(DefaultExpression("1"))
{ }

cLinkRelease::cLinkRelease()
    : m_releaseAmt(DefaultExpression("1"))
    , m_releaseUntil(DefaultExpression("0"))
    , m_releaseOrder(DefaultExpression("1"))
    , m_releaseWhere(DefaultExpression("1"))
{ }

cLinkFlow::cLinkFlow()
    : m_strength(DefaultExpression("1"))
{ }
