/*
 * Runs one indexed job at a time on a set of sleeping threads plus the calling thread. ForEach
 * publishes the job under the mutex and wakes the helpers, then all participants claim chunks of
 * indices from one atomic counter until it reaches the count. The slot and active counts, guarded
 * by the mutex, tell the caller when no worker can still touch the job. Exceptions are held back
 * until then.
 */
#include "language/cWorkerPool.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace {
// Chunks per participant: few enough that claiming costs nothing, enough to even out.
constexpr std::size_t kChunksPerThread = 4;
} // namespace

cWorkerPool::cWorkerPool(unsigned workers)
{
    m_threads.reserve(workers);
    for (unsigned i = 0; i < workers; ++i)
        m_threads.emplace_back([this] { WorkerLoop(); });
}

cWorkerPool::~cWorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    for (auto &t : m_threads)
        t.join();
}

cWorkerPool &cWorkerPool::Shared()
{
    // hardware_concurrency may return 0 when the number is unknown; raising it to 1 first keeps
    // the unsigned subtraction from wrapping.
    static cWorkerPool pool(std::max(std::thread::hardware_concurrency(), 1u) - 1);
    return pool;
}

void cWorkerPool::ForEach(std::size_t count, const std::function<void(std::size_t)> &body,
                          std::size_t minPerThread)
{
    // With count 100, minPerThread 30 and 7 workers, 100 / 30 gives 3 participants: the caller and
    // 2 workers. The chunk below is then 100 / 12 = 8 indices.
    const std::size_t participants = std::clamp<std::size_t>(
        count / std::max<std::size_t>(minPerThread, 1), 1, m_threads.size() + 1);
    std::unique_lock lock(m_mutex);
    assert(m_body == nullptr && "ForEach is not re-entrant");
    m_body = &body;
    m_count = count;
    m_chunk = std::max<std::size_t>(count / (participants * kChunksPerThread), 1);
    m_next.store(0, std::memory_order_relaxed);
    m_error = nullptr;
    m_openSlots = static_cast<unsigned>(participants - 1);
    ++m_generation;
    for (unsigned i = 0; i < m_openSlots; ++i)
        m_wake.notify_one();
    lock.unlock();

    Work();

    lock.lock();
    m_openSlots = 0; // a worker that wakes late must not join a finished job
    // All indices may be claimed while a worker is still inside its last chunk, and body must
    // outlive that call.
    m_done.wait(lock, [this] { return m_active == 0; });
    m_body = nullptr;
    if (auto error = std::exchange(m_error, nullptr))
        std::rethrow_exception(error);
}

void cWorkerPool::WorkerLoop()
{
    unsigned long seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The generation keeps a worker that has finished its share from joining the same job
        // twice.
        m_wake.wait(lock, [&] { return m_quit || (m_generation != seen && m_openSlots > 0); });
        if (m_quit)
            return;
        seen = m_generation;
        --m_openSlots;
        ++m_active;
        lock.unlock();
        Work();
        lock.lock();
        if (--m_active == 0)
            m_done.notify_one();
    }
}

// Claims chunks of indices until none is left. The job's fields were published under the
// mutex that every participant took before it got here.
void cWorkerPool::Work()
{
    const auto &body = *m_body;
    for (;;) {
        const std::size_t first = m_next.fetch_add(m_chunk, std::memory_order_relaxed);
        if (first >= m_count)
            return;
        const std::size_t last = std::min(first + m_chunk, m_count);
        for (std::size_t i = first; i < last; ++i) {
            try {
                body(i);
            } catch (...) {
                Record(i, std::current_exception());
            }
        }
    }
}

void cWorkerPool::Record(std::size_t index, std::exception_ptr error)
{
    std::lock_guard lock(m_mutex);
    // The lowest index wins whatever the order of failure: an error at 7 recorded first gives way
    // to one at 3.
    if (!m_error || index < m_errorIndex) {
        m_error = std::move(error);
        m_errorIndex = index;
    }
}
