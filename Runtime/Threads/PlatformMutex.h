#pragma once

#include <pthread.h>

// The POSIX side of Mutex: a pthread mutex of the recursive type.
//
// It is constant-initialised (the glibc recursive static initialiser), so a Mutex with static
// storage is usable by any static initialiser, whatever the order of translation units. The
// memory manager depends on that, and on the fact that nothing here ever allocates.
class PlatformMutex
{
public:
    constexpr PlatformMutex() = default;
    ~PlatformMutex() { pthread_mutex_destroy(&m_Mutex); }

    PlatformMutex(const PlatformMutex&) = delete;
    PlatformMutex& operator=(const PlatformMutex&) = delete;

    void Lock() { pthread_mutex_lock(&m_Mutex); }
    void Unlock() { pthread_mutex_unlock(&m_Mutex); }
    // True when the lock was taken (also when the caller already held it).
    bool TryLock() { return pthread_mutex_trylock(&m_Mutex) == 0; }

private:
    pthread_mutex_t m_Mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
};
