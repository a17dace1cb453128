#pragma once
// Placeholder: the operator table, named-value registry, current instance and random streams
// live here.
class cExpressionContext
{
};
