#pragma once
// A fixed set of worker threads kept alive across calls, for the one parallel section of a run:
// the evaluation of the IF conditions after a time advance. ForEach is called from one thread
// at a time (the user-interface thread); that thread takes part and waits for the rest.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class cWorkerPool
{
public:
    explicit cWorkerPool(unsigned workers);
    ~cWorkerPool();
    cWorkerPool(const cWorkerPool &) = delete;
    cWorkerPool &operator=(const cWorkerPool &) = delete;

    // The process-wide pool: one worker fewer than the hardware has threads.
    static cWorkerPool &Shared();

    unsigned GetWorkerCount() const { return static_cast<unsigned>(m_threads.size()); }

    // Calls body(i) once for every i below count, on the calling thread and on as many workers
    // as have at least minPerThread calls each, and returns when every call has returned.
    // If calls throw, the exception of the lowest i is thrown on here, so a failure reads as
    // it would in a serial loop.
    void ForEach(std::size_t count, const std::function<void(std::size_t)> &body,
                 std::size_t minPerThread = 1);

private:
    void WorkerLoop();
    void Work();
    void Record(std::size_t index, std::exception_ptr error);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    bool m_quit = false;
    unsigned long m_generation = 0;
    unsigned m_openSlots = 0; // workers still allowed to join the current job
    unsigned m_active = 0;    // workers inside the current job

    // The current job; written under m_mutex before the workers are woken.
    const std::function<void(std::size_t)> *m_body = nullptr;
    std::size_t m_count = 0;
    std::size_t m_chunk = 1;
    std::atomic<std::size_t> m_next{0};
    std::size_t m_errorIndex = 0;
    std::exception_ptr m_error;
};
