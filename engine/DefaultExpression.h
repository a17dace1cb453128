#pragma once
// The default texts of element expressions, compiled once: every new element copies them
// instead of compiling the same texts again (a link alone has ten), which keeps loading and
// building models of many thousands of elements quick. A copy is the same expression as a
// fresh compile of its text.
#include "language/cExpression.h"

#include <cassert>

inline const cExpression &DefaultExpression(const char *text)
{
    static const cExpression zero("0", true);
    static const cExpression one("1", true);
    static const cExpression nDraws("nDraws", true);
    static const cExpression timeIn("TimeIn", true);
    static const cExpression predCount("PredNode.CurCount", true);
    for (const cExpression *e : {&zero, &one, &nDraws, &timeIn, &predCount})
        if (e->GetText() == text)
            return *e;
    assert(false && "no compiled default for this text");
    return zero;
}
