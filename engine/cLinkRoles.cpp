#include "engine/cLinkRoles.h"

cLinkDraw::cLinkDraw()
    : m_enough("1", true)
    , m_drawUntil("nDraws", true)
    , m_drawAmt("1", true)
    , m_drawOrder("1", true)
    , m_drawWhere("1", true)
{ }

cLinkRelease::cLinkRelease()
    : m_releaseAmt("1", true)
    , m_releaseUntil("0", true)
    , m_releaseOrder("1", true)
    , m_releaseWhere("1", true)
{ }

cLinkFlow::cLinkFlow()
    : m_strength("1", true)
{ }
