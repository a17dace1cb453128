/*
 * Clears the upper vector register halves where the processor has AVX and does nothing elsewhere;
 * the choice is made once, at the first call, and kept.
 */
#include "language/cVectorState.h"

namespace {
using tClear = void (*)();

void ClearNothing() { }

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx")]] void ClearWithAvx()
{
    __builtin_ia32_vzeroupper();
}

tClear ChooseClear()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") ? &ClearWithAvx : &ClearNothing;
}
#else
tClear ChooseClear()
{
    return &ClearNothing;
}
#endif
} // namespace

void cVectorState::ClearUpper()
{
    static const tClear clear = ChooseClear();
    clear();
}
