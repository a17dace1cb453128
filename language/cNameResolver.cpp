#include "language/cNameResolver.h"

double ResolveName(std::string_view, std::string_view)
{
    return 0.0;
}
