/*
 * Turns a base and a counter into scattered seeds, by SplitMix64 and then Reduce. ExperimentSeed
 * depends on its arguments alone, while a cSeedMixer fixes its base when constructed and steps
 * m_index in Next. Only Next consults and fills the process-wide set of used seeds, so experiment
 * seeds are not checked against it.
 */
#include "language/cSeedMixer.h"

#include <atomic>
#include <chrono>
#include <unistd.h>

namespace {

constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kSeedRange = std::uint64_t(cSeedMixer::kMaxSeed - cSeedMixer::kMinSeed) + 1;

std::uint64_t Finalize(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::atomic<std::uint64_t> g_sources{0};

// The clock seeds this program handed out: a repeat is skipped. Guarded by a mutex since a
// stream set may be made on any thread.
std::mutex g_usedMutex;
std::unordered_set<std::int32_t> &UsedSeeds()
{
    static std::unordered_set<std::int32_t> used;
    return used;
}

} // namespace

std::uint64_t cSeedMixer::SplitMix64(std::uint64_t state, std::uint64_t index)
{
    return Finalize(state + (index + 1) * kGoldenGamma);
}

std::int32_t cSeedMixer::Reduce(std::uint64_t value)
{
    // The remainder runs from 0 to 2147483645, so 0 gives seed 1 and 2147483646 wraps to 1 again.
    return std::int32_t(kMinSeed + value % kSeedRange);
}

std::int32_t cSeedMixer::ExperimentSeed(std::uint64_t seed, std::uint64_t replication)
{
    return Reduce(SplitMix64(seed, replication));
}

cSeedMixer::cSeedMixer()
{
    const auto ticks =
        std::uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // Relaxed order is enough: only the count's distinctness matters, no other data is published
    // through it.
    const std::uint64_t source = g_sources.fetch_add(1, std::memory_order_relaxed);
    m_base = Finalize(ticks) ^ Finalize(std::uint64_t(::getpid()) * kGoldenGamma + source);
}

std::int32_t cSeedMixer::Next()
{
    std::lock_guard<std::mutex> lock(g_usedMutex);
    for (;;) {
        // The index advances even for a repeat, so the next pass tries a different value.
        const std::int32_t seed = Reduce(SplitMix64(m_base, m_index++));
        if (UsedSeeds().insert(seed).second)
            return seed;
    }
}
