#pragma once
// The numbered random streams of the sampling functions: Park-Miller generators (multiplier
// 48271, modulus 2^31-1), stream 0 always present, streams 1 to n after SetStreams(n).
// Owned by the expression context. Used from the user-interface thread; while IF conditions are
// evaluated on worker threads, the caller switches locking on around that parallel section
// (tScopedParallel) and every draw then takes the set's mutex. With locking off a draw takes no
// lock at all, so the single-threaded run pays nothing for it. Seeding happens only outside
// such sections (SEED and STREAMS are statements, never run concurrently).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class cRandomStreams
{
public:
    // The most streams SetStreams creates: far beyond any model's sources of randomness, and
    // small enough (4 MB of states) that a mistyped count cannot exhaust memory.
    static constexpr std::int32_t kMaxStreams = 1000000;

    // Seeded from a clock seed (cSeedMixer), different for every set of every program; stream
    // 0 only.
    cRandomStreams();
    cRandomStreams(const cRandomStreams &) = delete;
    cRandomStreams &operator=(const cRandomStreams &) = delete;

    // As at construction: seeded from a clock seed (cSeedMixer), stream 0 only, no stream count. A
    // model loaded or cleared starts here, so its figures do not depend on what ran before.
    void Restart();
    // seed := s; stream 0 restarts from s. Other streams are untouched. While the seed is
    // pinned, the pinned seed takes the place of s.
    void SetSeed(std::int32_t seed);
    // An experiment's replication seeds everything from one seed: SetSeed(seed) now, and every
    // later SetSeed (the SEED statement) and SetStreams derive from it until Unpin.
    void PinSeed(std::int32_t seed);
    void UnpinSeed() { m_pinned = false; }
    bool IsSeedPinned() const { return m_pinned; }
    // Only stream 0 (restarted from the current seed) and streams 1 to n, stream i seeded with
    // i*100000 + seed in 32-bit wraparound. A count above kMaxStreams throws cException code 1
    // and changes nothing.
    void SetStreams(std::int32_t count);
    // A uniform sample from [0, 1), a multiple of 2^-53; advances the stream by two outputs
    // (more after a rejection). Inline, and the locked draw apart, so that an unlocked draw
    // costs one call.
    double NextUniform(std::int32_t stream)
    {
        if (!IsLocking())
            return DrawUnlocked(stream);
        return DrawLocked(stream);
    }
    // The stream that the stream argument s of an s-function selects: s truncated toward zero
    // when 0 <= s < number of streams, else stream 0.
    std::int32_t SelectStream(double s) const;

    std::int32_t GetSeed() const { return m_seed; }
    std::int32_t GetStreamCount() const { return m_streamCount; }

    // Draws take the mutex while locking is on. Switch it only while no draw is in progress.
    void SetLocking(bool on) { m_locking.store(on, std::memory_order_relaxed); }
    bool IsLocking() const { return m_locking.load(std::memory_order_relaxed); }

    // Locking on for the lifetime of the object, the previous setting restored afterwards.
    class tScopedParallel
    {
    public:
        explicit tScopedParallel(cRandomStreams &streams)
            : m_streams(streams)
            , m_previous(streams.IsLocking())
        {
            m_streams.SetLocking(true);
        }
        ~tScopedParallel() { m_streams.SetLocking(m_previous); }
        tScopedParallel(const tScopedParallel &) = delete;
        tScopedParallel &operator=(const tScopedParallel &) = delete;

    private:
        cRandomStreams &m_streams;
        bool m_previous;
    };

    // A generator state from a 32-bit seed: unsigned value modulo 2^31-1, 0 becoming 1.
    static std::uint32_t SeedState(std::int32_t seed);
    // The next Park-Miller output, which is also the new state.
    static std::uint32_t NextOutput(std::uint32_t &state);

private:
    double DrawUnlocked(std::int32_t stream);
    double DrawLocked(std::int32_t stream);

    std::int32_t m_seed = 0;
    bool m_pinned = false;
    std::int32_t m_streamCount = 0;
    // Indexed by stream number; the streams are always 0 to n without gaps.
    std::vector<std::uint32_t> m_states;
    std::atomic<bool> m_locking{false};
    std::mutex m_mutex;
};
