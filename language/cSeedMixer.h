#pragma once
// Seeds for replications that start from unrelated generator states. Consecutive seeds of the
// stream generator start consecutive replications on a lattice (their first samples differ by
// a fixed step), so every seed handed to a replication passes through SplitMix64 and is then
// reduced into the generator's state range 1 to 2^31-2, where SetSeed keeps it as it is.
#include <cstdint>
#include <mutex>
#include <unordered_set>

class cSeedMixer
{
public:
    static constexpr std::int32_t kMinSeed = 1;
    static constexpr std::int32_t kMaxSeed = 2147483646; // 2^31 - 2

    // Output number index + 1 of SplitMix64 started from state.
    static std::uint64_t SplitMix64(std::uint64_t state, std::uint64_t index);
    // A 64-bit value reduced into kMinSeed to kMaxSeed.
    static std::int32_t Reduce(std::uint64_t value);
    // The seed of replication k of an experiment with seed s: reproducible from s and k alone.
    static std::int32_t ExperimentSeed(std::uint64_t seed, std::uint64_t replication);

    // Clock seeds, never reproducible: one source per run command, from a high-resolution
    // clock, the process id and a process-wide count, so that two run commands (or two
    // programs) started in the same second share nothing.
    cSeedMixer();
    // The next seed of this source; no seed repeats within one program.
    std::int32_t Next();

private:
    std::uint64_t m_base;
    std::uint64_t m_index = 0;
};
