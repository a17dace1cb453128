#pragma once
// Resolution of an operand text to a double: named values (SAVEVALUE, VARIABLE), SimTime,
// element statistics (Activity.CurInst, Queue.CurCount ...), the resources of the current
// activity instance (Activity.Type.ResNum / Count), PredNode and nDraws in expressions owned
// by a link, and the attributes of the resource an expression is evaluated for. Resolved at
// every use; nothing is bound in advance and no lookup inserts. An unresolved name gives 0.
// May run on several threads at once (IF conditions): it only reads engine state.
#include <string_view>

double ResolveName(std::string_view text, std::string_view contextName);
