#pragma once

#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Scripting/ScriptingHandles.h"

class Object;
class RezuZarozuzer;
class AsyncOperation;

// A script enumerator that the engine steps once per wait: MoveNext, then Current decides when
// the next step comes (next frame, after seconds, after the next fixed step, at the end of the
// frame, when another coroutine finishes). Every wait is an entry of the delayed-call manager
// under the owner's instance id, so destroying the owner drops its coroutines' waits.
//
// Reference counted (m_RefCount): the creator's first run, each running step and each pending
// wait hold one. At 0 the record leaves its owner's list and is freed, unless a script
// `Coroutine` object still refers to it; that object's finaliser frees it later.
//
// Main thread only, except CleanupCoroutineGC, which the runtime's finaliser thread reaches:
// it only queues the record, and the main thread frees it (DrainPendingScriptReleases).
class Coroutine : public ListElement
{
public:
    Coroutine();
    ~Coroutine();

    ScriptingObject* m_CoroutineEnumerator;     // read through the handle; kept for comparisons
    ScriptingGCHandle m_CoroutineEnumeratorGCHandle;
    ScriptingMethod m_CoroutineMethod;          // the method whose result this is; Null when none
    ScriptingMethod m_MoveNext;
    ScriptingMethod m_Current;
    RezuZarozuzer* m_Behaviour;                 // the owner; null once stopped
    int m_RefCount;
    bool m_IsReferencedByScript;
    bool m_DoneRunning;
    Coroutine* m_ContinueWhenFinished;          // the coroutine waiting for this one
    Coroutine* m_WaitingFor;                    // the coroutine this one waits for
    AsyncOperation* m_AsyncOperation;           // the operation last waited for (one reference), or null
    Coroutine* m_LivePrevious;                  // the list of live records (GetLiveCount)
    Coroutine* m_LiveNext;

    // The enumerator (a raw reference: keep it on the stack only).
    ScriptingObject* GetEnumerator() const;

    // The delayed-call callback and clean-up of every wait.
    static void ContinueCoroutine(Object* object, void* coroutine);
    static void CleanupCoroutine(void* coroutine);
    // The script Coroutine object of this record was finalised. Any thread: off the main thread
    // the record is queued and freed by the next DrainPendingScriptReleases.
    static void CleanupCoroutineGC(void* coroutine);
    // Applies the releases queued by finalisers. Main thread; called by every entry that steps
    // or starts a coroutine, and by the player loop once per frame.
    static void DrainPendingScriptReleases();
    static size_t GetPendingScriptReleaseCount();

    static void Run(Coroutine* coroutine);
    // MoveNext on the enumerator (exceptions logged with the owner as context); true only when it
    // returned true without an exception, and *threw tells whether it threw.
    static bool InvokeMoveNext(Coroutine* coroutine, bool* threw);
    static void ProcessCoroutineCurrent(Coroutine* coroutine);
    static void HandleIEnumerableCurrentReturnValue(Coroutine* coroutine, ScriptingObject* value);
    // A yielded operation resumes the coroutine when it completes (in the next frame when it
    // already has, or when another coroutine already waits for it).
    static void WaitForAsyncOperation(Coroutine* coroutine, AsyncOperation* operation);
    // Detaches a stopped coroutine from the operation it waits for; false when it waits for none.
    static bool StopWaitingForAsyncOperation(Coroutine* coroutine);

    // The stop-by-name, stop-by-enumerator and stop-this-one filters of the pending waits.
    static bool CompareCoroutineMethodName(void* callUserData, void* name);
    static bool CompareCoroutineEnumerator(void* callUserData, void* enumerator);
    static bool CompareCoroutineDirect(void* callUserData, void* coroutine);

    // The first instance field of a class (a wait's seconds, a script Coroutine object's record
    // address); null when it declares none. Found once per class. Main thread.
    static ScriptingField* FirstInstanceField(ScriptingClass* klass);

    // Live records (tests and leak checks).
    static int GetLiveCount();
    // Frees the records that only script objects still hold. The runtime runs no finalisers at
    // its shut-down, so those objects never release them; once it has stopped none can. Main
    // thread, after the runtime's clean-up (CleanupScriptingRuntime calls it); records that
    // something native still holds are left to their holders.
    static void ReleaseScriptHeldRecords();
};
