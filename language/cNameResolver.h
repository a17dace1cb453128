#pragma once
// Resolution of an operand text that is not a plain number: named values, SimTime, element
// statistics, PredNode and nDraws forms. An unresolved name gives 0.
#include <string_view>

double ResolveName(std::string_view text, std::string_view contextName);
