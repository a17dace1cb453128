#include "language/cRandomStreams.h"

#include "engine/cException.h"
#include "language/cSeedMixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace {

constexpr std::uint64_t kModulus = 2147483647;
constexpr std::uint64_t kMultiplier = 48271;
// 48271^2 modulo 2^31-1: two steps of the generator in one.
constexpr std::uint64_t kMultiplierSquared = 182605794;
static_assert(kMultiplierSquared == kMultiplier * kMultiplier % kModulus);
constexpr std::uint64_t kOutputRange = kModulus - 1;           // outputs are 1 to 2^31-2
constexpr std::uint64_t kRejectBound = 4602678819172646912ull; // 511 * 2^53
constexpr std::uint64_t kDivisor = 511;
// ceil(2^72 / 511): it exceeds 2^72 / 511 by 510 / 511, so that for every accepted b (below
// 511 * 2^53) the high bits of b times it, shifted by 8, are b / 511 (exact while 510 b stays
// below 2^72): one multiplication, without the corrections a quotient of any 64 bits needs.
constexpr std::uint64_t kReciprocal = 0x8040201008040202ull;
constexpr std::int32_t kStreamSeedStep = 100000;

} // namespace

cRandomStreams::cRandomStreams()
{
    Restart();
}

void cRandomStreams::Restart()
{
    SetStreams(0);
    SetSeed(cSeedMixer().Next());
}

std::uint32_t cRandomStreams::SeedState(std::int32_t seed)
{
    const std::uint32_t state = std::uint32_t(std::uint32_t(seed) % kModulus);
    return state == 0 ? 1 : state;
}

namespace {
// The state times a multiplier below 2^28, modulo 2^31-1. The product stays below 2^59, and
// 2^31 is 1 modulo 2^31-1: its high bits fold onto its low bits, and one subtraction finishes
// what a division would.
std::uint32_t StepBy(std::uint32_t state, std::uint64_t multiplier)
{
    const std::uint64_t product = std::uint64_t(state) * multiplier;
    std::uint64_t folded = (product & kModulus) + (product >> 31);
    if (folded >= kModulus)
        folded -= kModulus;
    return std::uint32_t(folded);
}
} // namespace

std::uint32_t cRandomStreams::NextOutput(std::uint32_t &state)
{
    state = StepBy(state, kMultiplier);
    return state;
}

void cRandomStreams::SetSeed(std::int32_t seed)
{
    if (!m_pinned)
        m_seed = seed;
    if (m_states.empty())
        m_states.resize(1);
    m_states[0] = SeedState(m_seed);
}

void cRandomStreams::PinSeed(std::int32_t seed)
{
    m_pinned = false;
    SetSeed(seed);
    m_pinned = true;
}

void cRandomStreams::SetStreams(std::int32_t count)
{
    if (count > kMaxStreams)
        throw cException(eErrorCode::Statement, "Too many random streams: at most " +
                                                    std::to_string(kMaxStreams) + " are allowed.");
    m_states.resize(1);
    m_states.reserve(std::size_t(std::max(count, 0)) + 1);
    SetSeed(m_seed);
    m_streamCount = count;
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::uint32_t wrapped =
            std::uint32_t(i) * std::uint32_t(kStreamSeedStep) + std::uint32_t(m_seed);
        m_states.push_back(SeedState(std::int32_t(wrapped)));
    }
}

double cRandomStreams::DrawLocked(std::int32_t stream)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return DrawUnlocked(stream);
}

double cRandomStreams::DrawUnlocked(std::int32_t stream)
{
    assert(stream >= 0 && std::size_t(stream) < m_states.size());
    std::uint32_t &state = m_states[std::size_t(stream)];
    for (;;) {
        // Both from the state the draw starts from: the second does not wait for the first.
        const std::uint64_t x1 = StepBy(state, kMultiplier);
        const std::uint64_t x2 = StepBy(state, kMultiplierSquared);
        state = std::uint32_t(x2);
        const std::uint64_t b = (x2 - 1) * kOutputRange + (x1 - 1);
        if (b < kRejectBound) {
            using uint128 = unsigned __int128;
            const std::uint64_t quotient = std::uint64_t(uint128(b) * kReciprocal >> 72);
            assert(quotient == b / kDivisor);
            return double(quotient) * 0x1p-53;
        }
    }
}

std::int32_t cRandomStreams::SelectStream(double s) const
{
    // NaN fails both comparisons and selects stream 0 as well.
    if (s >= 0 && s < double(m_states.size()))
        return std::int32_t(std::trunc(s));
    return 0;
}
