#pragma once

#include <cerrno>
#include <semaphore.h>

// The POSIX side of Semaphore: an unnamed process-private sem_t, which like the dispatch
// semaphore it stands for counts without bound and never allocates.
class PlatformSemaphore
{
public:
    PlatformSemaphore() { Create(); }
    ~PlatformSemaphore() { Destroy(); }
    PlatformSemaphore(const PlatformSemaphore&) = delete;
    PlatformSemaphore& operator=(const PlatformSemaphore&) = delete;

    // A fresh semaphore with count 0 (one made before is released first).
    void Create()
    {
        Destroy();
        sem_init(&m_Semaphore, 0, 0);
        m_Created = true;
    }
    // Releases the semaphore; again, or before any Create, it does nothing (the destructor
    // follows an explicit Destroy without releasing twice).
    void Destroy()
    {
        if (m_Created)
            sem_destroy(&m_Semaphore);
        m_Created = false;
    }
    void Signal() { sem_post(&m_Semaphore); }
    // A fresh semaphore with count 0: signals not yet consumed are dropped. Must not race with
    // a waiter or a signalling thread.
    void Reset()
    {
        Destroy();
        Create();
    }

    // Blocks until the count can be decremented; a signal delivered to the thread does not
    // end the wait.
    void WaitForSignal()
    {
        while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
        {
        }
    }

    // Decrements when the count is above 0; never blocks.
    bool TryWait() { return sem_trywait(&m_Semaphore) == 0; }

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};
