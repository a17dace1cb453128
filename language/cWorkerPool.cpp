#include "language/cWorkerPool.h"

#include <algorithm>
#include <cassert>
#include <utility>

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
    static cWorkerPool pool(std::max(std::thread::hardware_concurrency(), 1u) - 1);
    return pool;
}

void cWorkerPool::ForEach(std::size_t count, const std::function<void(std::size_t)> &body)
{
    std::unique_lock lock(m_mutex);
    assert(m_body == nullptr && "ForEach is not re-entrant");
    m_body = &body;
    m_count = count;
    m_next = 0;
    m_error = nullptr;
    // The calling thread takes one share, so at most count - 1 workers are worth waking.
    m_openSlots
        = static_cast<unsigned>(std::min<std::size_t>(m_threads.size(), count ? count - 1 : 0));
    ++m_generation;
    for (unsigned i = 0; i < m_openSlots; ++i)
        m_wake.notify_one();
    lock.unlock();

    Work();

    lock.lock();
    m_openSlots = 0; // a worker that wakes late must not join a finished job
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

// Claims indices until none is left; the claim and the error record share the job's lock,
// which costs nothing next to the evaluation of one condition.
void cWorkerPool::Work()
{
    std::unique_lock lock(m_mutex);
    while (m_next < m_count) {
        const std::size_t i = m_next++;
        const auto *body = m_body;
        lock.unlock();
        std::exception_ptr error;
        try {
            (*body)(i);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && (!m_error || i < m_errorIndex)) {
            m_error = error;
            m_errorIndex = i;
        }
    }
}
