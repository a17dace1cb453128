/*
 * Tests the variables in turn; the first one set and non-empty ends the search.
 */
#include "app/IsHeadless.h"

#include <cstdlib>
#include <initializer_list>

bool IsHeadless()
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char *value = std::getenv(name); value && *value)
            return false;
    return true;
}
