#pragma once

#include "Runtime/Threads/PlatformMutex.h"

// A recursive mutex: the thread that holds it may lock it again, and must unlock it as often.
//
// Safe to use from static initialisers and from the memory manager: construction is a constant
// initialisation and no operation allocates. Not copyable; never move a locked mutex.
class Mutex
{
public:
    constexpr Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }
    bool TryLock() { return m_Mutex.TryLock(); }

    // Holds the mutex for the lifetime of the object.
    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

private:
    PlatformMutex m_Mutex;
};
