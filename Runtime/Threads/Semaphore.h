#pragma once

#include "Runtime/Threads/PlatformSemaphore.h"

// A counting semaphore that starts at 0. Any thread may signal; WaitForSignal blocks, without
// time-out, until it can decrement.
class Semaphore
{
public:
    Semaphore() = default;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Signal() { m_Semaphore.Signal(); }
    void WaitForSignal() { m_Semaphore.WaitForSignal(); }
    bool TryWait() { return m_Semaphore.TryWait(); }

    // Recreates the semaphore at 0. Only while no thread waits on it.
    void Reset() { m_Semaphore.Reset(); }

private:
    PlatformSemaphore m_Semaphore;
};
