#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

#include "Runtime/Threads/Semaphore.h"

// A semaphore whose count never rises above a cap: the job queue signals it once per job, and
// the cap (the number of workers) keeps a burst of jobs from leaving a pile of stale wake-ups
// behind. A negative count is the number of sleepers.
class CappedSemaphore
{
public:
    explicit CappedSemaphore(int32_t cap) : m_Cap(cap) {}
    CappedSemaphore(const CappedSemaphore&) = delete;
    CappedSemaphore& operator=(const CappedSemaphore&) = delete;

    void Signal()
    {
        int32_t count = m_Count.load(std::memory_order_relaxed);
        do
        {
            if (count >= m_Cap)
                return;
        } while (!m_Count.compare_exchange_weak(count, count + 1, std::memory_order_seq_cst));
        if (count < 0)
            m_Semaphore.Signal();
    }

    void WaitForSignal()
    {
        int32_t count = m_Count.load(std::memory_order_relaxed);
        do
        {
            if (count <= -INT32_MAX)
                break;
        } while (!m_Count.compare_exchange_weak(count, count - 1, std::memory_order_seq_cst));
        if (count <= 0)
            m_Semaphore.WaitForSignal();
    }

    int32_t GetCount() const { return m_Count.load(std::memory_order_relaxed); }
    int32_t GetCap() const { return m_Cap; }

private:
    std::atomic<int32_t> m_Count{0};
    int32_t m_Cap;
    Semaphore m_Semaphore;
};
