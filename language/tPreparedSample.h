#pragma once
// A Uniform or Triangular of numbers on stream 0 whose parameter check passes, prepared once:
// the differences and the Triangular's threshold are the doubles that every call of the
// function row works out again. Drawn by DrawPrepared (language/DrawPrepared.h).
#include <cstdint>

struct tPreparedSample
{
    enum class eKind : std::uint8_t { None, Uniform, Triangular };

    eKind kind = eKind::None;
    double min = 0.0;
    double max = 0.0;
    double range = 0.0;     // max - min
    double lower = 0.0;     // mode - min
    double upper = 0.0;     // max - mode
    double threshold = 0.0; // lower / range
};
