#pragma once

#include "Runtime/Serialize/PersistentManager.h"

// How deep the calling thread holds the persistent manager's main and integration locks, so the
// lock order (main before integration) can be checked where the main lock is taken. Counted per
// thread; there is one manager at a time. Initial-exec: the engine library is loaded with the
// program, so the counters sit in the static TLS block and every lock reaches them without a
// __tls_get_addr call.
namespace persistent_manager_locks
{
constinit inline thread_local int t_MainDepth __attribute__((tls_model("initial-exec"))) = 0;
constinit inline thread_local int t_IntegrationDepth __attribute__((tls_model("initial-exec"))) = 0;

inline void EnterMain() { ++t_MainDepth; }
inline void LeaveMain() { --t_MainDepth; }
inline void EnterIntegration() { ++t_IntegrationDepth; }
inline void LeaveIntegration() { --t_IntegrationDepth; }
// True when taking the main lock now would reverse the order.
inline bool HoldsIntegrationWithoutMain() { return t_IntegrationDepth > 0 && t_MainDepth == 0; }

// The main lock on the paths a load runs while it holds the lock for its whole file: every
// reference an object reads resolves its id, and the reading thread preallocates the objects of
// direct references. The lock is recursive, so taking it again changes nothing for a thread
// that holds it already but costs a lock and an unlock per reference read: it is taken only by
// a thread that does not hold it.
class MainLockUnlessHeld
{
public:
    explicit MainLockUnlessHeld(PersistentManager& manager) : m_Manager(manager), m_Taken(t_MainDepth == 0)
    {
        if (m_Taken)
            m_Manager.Lock();
    }
    ~MainLockUnlessHeld()
    {
        if (m_Taken)
            m_Manager.Unlock();
    }
    MainLockUnlessHeld(const MainLockUnlessHeld&) = delete;
    MainLockUnlessHeld& operator=(const MainLockUnlessHeld&) = delete;

private:
    PersistentManager& m_Manager;
    const bool m_Taken;
};
}

// Scoped holders of the two locks (private to the manager's implementation files).
class PersistentManager::MainLock
{
public:
    explicit MainLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.LockMain(); }
    ~MainLock() { m_Manager.UnlockMain(); }
    MainLock(const MainLock&) = delete;
    MainLock& operator=(const MainLock&) = delete;

private:
    PersistentManager& m_Manager;
};

class PersistentManager::IntegrationLock
{
public:
    explicit IntegrationLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.LockIntegration(); }
    ~IntegrationLock() { m_Manager.UnlockIntegration(); }
    IntegrationLock(const IntegrationLock&) = delete;
    IntegrationLock& operator=(const IntegrationLock&) = delete;

private:
    PersistentManager& m_Manager;
};
