#pragma once
// Helpers of the language tests: the exception that compiling and checking a text raises.
#include "engine/cException.h"
#include "language/cExpression.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

inline cException Refusal(const std::string &text)
{
    try {
        cExpression expression(text);
    } catch (const cException &e) {
        return e;
    }
    ADD_FAILURE() << "accepted: " << text;
    return {};
}

struct cRefusalCase
{
    std::string text;
    std::string message;
};

// Every text is refused with code 2 and its message.
inline void ExpectRefusals(std::initializer_list<cRefusalCase> cases)
{
    for (const cRefusalCase &c : cases) {
        SCOPED_TRACE(c.text);
        const cException e = Refusal(c.text);
        EXPECT_EQ(e.GetCode(), 2);
        EXPECT_EQ(e.GetMessage(), c.message);
    }
}
