#pragma once
// The generation of the names of the language: advanced by every change of the model that can
// make a name resolve to something else (see cNetwork::AdvanceNameGeneration). Kept apart from
// cNetwork so that the expression code can check a binding without the whole model's header.
#include <cstdint>

class cNameGeneration
{
public:
    static std::uint64_t Current() { return s_current; }
    // User-interface thread only, never while IF conditions are evaluated.
    static void Advance() { ++s_current; }

private:
    static inline std::uint64_t s_current = 0;
};
