#pragma once
// The results window's figures as plain text, for a run without a window: the title, the
// summary and the two tables with their two-line headers, in aligned columns.
#include "app/cResultsTables.h"

#include <string>

class cResultsText
{
public:
    static std::string Format(const tResultsContent &content);
};
