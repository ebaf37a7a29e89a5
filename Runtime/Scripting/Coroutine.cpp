#include "Runtime/Scripting/Coroutine.h"

#include <atomic>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Modes of the waits (delayed-call mode bits).
const int kNextFrameMode = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame; // 10
const int kFixedUpdateMode = DelayedCallManager::kRunFixedFrameRate;                                            // 1
const int kEndOfFrameMode = DelayedCallManager::kEndOfFrame;                                                   // 0x20

// Every live record, a list through the records themselves (made and left without an
// allocation: a coroutine start makes one). Main thread only (records are made and freed
// there). Plain pointers: a record freed during the process's static destruction still finds it.
Coroutine* gLiveFirst = nullptr;
int gLiveCount = 0;

// Records whose script objects were finalised off the main thread, waiting for the main thread.
Mutex gPendingMutex;
// Whether the queue may hold records: set under the lock by the finaliser thread, read without
// it by the main thread's drains (every coroutine start and step), which then skip the lock.
std::atomic<bool> gPendingQueued(false);
std::vector<Coroutine*>& PendingScriptReleases()
{
    static std::vector<Coroutine*> pending;
    return pending;
}

void ApplyScriptRelease(Coroutine* coroutine)
{
    if (!coroutine->m_IsReferencedByScript)
        return;
    if (coroutine->m_RefCount == 0)
    {
        if (coroutine->IsInList())
        {
            ErrorString("coroutine->IsInList()");
            coroutine->RemoveFromList();
        }
        delete coroutine;
        return;
    }
    // Still running: the last native release frees it.
    coroutine->m_IsReferencedByScript = false;
}

// Adds a reference for a wait and registers the continuation with the owner.
void ScheduleContinuation(Coroutine* coroutine, float time, int mode)
{
    ++coroutine->m_RefCount;
    CallDelayed(&Coroutine::ContinueCoroutine, PPtr<Object>(coroutine->m_Behaviour), time, coroutine, 0.0f,
                &Coroutine::CleanupCoroutine, mode);
}

// The value of the first instance field of an object (the seconds of a wait, the record of a
// script coroutine); false when the class declares none.
bool ReadFirstField(ScriptingObject* object, void* out)
{
    ScriptingField* field = Coroutine::FirstInstanceField(scripting_object_get_class(object));
    if (field == nullptr)
        return false;
    scripting_field_get_value(object, field, out);
    return true;
}

// What a step's yielded value asks for, by its class, in the order the kinds are tested.
enum class YieldKind
{
    kWaitForSeconds,
    kWaitForFixedUpdate,
    kWaitForEndOfFrame,
    kEnumerator,
    kCoroutine,
    kAsyncOperation,
    kOther,
};

// Decided once per class: a step yields one of a few classes, and each test walked the class's
// parents (and for the enumerator its interfaces). Classes live as long as the process (the
// engine never unloads its domain); a decision made while an engine class could not be found
// is not kept. Main thread, like every step.
YieldKind KindOfYield(ScriptingClass* klass)
{
    static std::unordered_map<ScriptingClass*, YieldKind> kinds;
    auto found = kinds.find(klass);
    if (found != kinds.end())
        return found->second;
    bool complete = true;
    auto derivesFrom = [&](ScriptingClass* base) {
        if (base == nullptr)
        {
            complete = false;
            return false;
        }
        return scripting_class_is_subclass_of(klass, base);
    };
    YieldKind kind = YieldKind::kOther;
    if (derivesFrom(ScriptCore::GetEngineClass(ScriptCore::kWaitForSeconds)))
        kind = YieldKind::kWaitForSeconds;
    else if (derivesFrom(ScriptCore::GetEngineClass(ScriptCore::kWaitForFixedUpdate)))
        kind = YieldKind::kWaitForFixedUpdate;
    else if (derivesFrom(ScriptCore::GetEngineClass(ScriptCore::kWaitForEndOfFrame)))
        kind = YieldKind::kWaitForEndOfFrame;
    else if (derivesFrom(ScriptCore::GetEnumeratorInterface()))
        kind = YieldKind::kEnumerator;
    else if (derivesFrom(ScriptCore::GetEngineClass(ScriptCore::kCoroutine)))
        kind = YieldKind::kCoroutine;
    else if (derivesFrom(ScriptCore::GetEngineClass(ScriptCore::kAsyncOperation)))
        kind = YieldKind::kAsyncOperation;
    if (complete)
        kinds.emplace(klass, kind);
    return kind;
}

// Links `waiting` to `awaited`: `waiting` resumes when `awaited` finishes. The reference the
// caller added on `waiting` is held by the link.
void Link(Coroutine* waiting, Coroutine* awaited)
{
    awaited->m_ContinueWhenFinished = waiting;
    waiting->m_WaitingFor = awaited;
}
}

ScriptingField* Coroutine::FirstInstanceField(ScriptingClass* klass)
{
    // Listing a class's fields for every wait and every coroutine object was a good part of a
    // step; the answer never changes for a class.
    static std::unordered_map<ScriptingClass*, ScriptingField*> fieldsByClass;
    if (klass == nullptr)
        return nullptr;
    auto found = fieldsByClass.find(klass);
    if (found != fieldsByClass.end())
        return found->second;
    std::vector<ScriptingField*> fields;
    scripting_class_get_fields(klass, fields);
    ScriptingField* first = nullptr;
    for (ScriptingField* field : fields)
    {
        // Static fields (attribute 0x10) are not part of the instance.
        if ((scripting_field_get_flags(field) & 0x10) == 0)
        {
            first = field;
            break;
        }
    }
    fieldsByClass.emplace(klass, first);
    return first;
}

Coroutine::Coroutine()
    : m_CoroutineEnumerator(nullptr)
    , m_CoroutineEnumeratorGCHandle(0)
    , m_Behaviour(nullptr)
    , m_RefCount(0)
    , m_IsReferencedByScript(false)
    , m_DoneRunning(false)
    , m_ContinueWhenFinished(nullptr)
    , m_WaitingFor(nullptr)
    , m_AsyncOperation(nullptr)
    , m_LivePrevious(nullptr)
    , m_LiveNext(gLiveFirst)
{
    if (gLiveFirst)
        gLiveFirst->m_LivePrevious = this;
    gLiveFirst = this;
    ++gLiveCount;
}

Coroutine::~Coroutine()
{
    if (m_LivePrevious)
        m_LivePrevious->m_LiveNext = m_LiveNext;
    else
        gLiveFirst = m_LiveNext;
    if (m_LiveNext)
        m_LiveNext->m_LivePrevious = m_LivePrevious;
    --gLiveCount;
}

int Coroutine::GetLiveCount()
{
    return gLiveCount;
}

void Coroutine::ReleaseScriptHeldRecords()
{
    DrainPendingScriptReleases();
    std::vector<Coroutine*> held;
    for (Coroutine* coroutine = gLiveFirst; coroutine; coroutine = coroutine->m_LiveNext)
        if (coroutine->m_IsReferencedByScript && coroutine->m_RefCount == 0)
            held.push_back(coroutine);
    for (Coroutine* coroutine : held)
        ApplyScriptRelease(coroutine);
}

ScriptingObject* Coroutine::GetEnumerator() const
{
    return scripting_gchandle_get_target(m_CoroutineEnumeratorGCHandle);
}

void Coroutine::ContinueCoroutine(Object* object, void* data)
{
    DrainPendingScriptReleases();
    Coroutine* coroutine = static_cast<Coroutine*>(data);
    if (object != nullptr && object == coroutine->m_Behaviour)
        Run(coroutine);
    else
        ErrorString("Coroutine continue failure");
}

bool Coroutine::InvokeMoveNext(Coroutine* coroutine, bool* threw)
{
    ScriptingInvocationNoArgs invocation(coroutine->GetEnumerator(), coroutine->m_MoveNext);
    invocation.contextInstanceID = coroutine->m_Behaviour != nullptr ? coroutine->m_Behaviour->GetInstanceID() : 0;
    ScriptingException* exception = nullptr;
    ScriptingObject* result = invocation.Invoke(&exception);
    *threw = exception != nullptr;
    if (exception != nullptr || result == nullptr)
        return false;
    return *static_cast<bool*>(scripting_object_unbox(result));
}

void Coroutine::Run(Coroutine* coroutine)
{
    ++coroutine->m_RefCount;
    bool threw = false;
    const bool moved = InvokeMoveNext(coroutine, &threw);

    const int count = coroutine->m_RefCount;
    CleanupCoroutine(coroutine);
    // The coroutine was stopped and released while it ran: this step's release freed it.
    if (count == 1)
        return;
    // An exception ends the coroutine; whoever waits for it is not resumed.
    if (threw)
        return;
    if (moved)
    {
        if (coroutine->m_Behaviour != nullptr)
            ProcessCoroutineCurrent(coroutine);
        return;
    }
    if (Coroutine* waiting = coroutine->m_ContinueWhenFinished)
    {
        coroutine->m_ContinueWhenFinished = nullptr;
        waiting->m_WaitingFor = nullptr;
        if (waiting->m_Behaviour != nullptr)
            Run(waiting);
        CleanupCoroutine(waiting);
    }
}

void Coroutine::ProcessCoroutineCurrent(Coroutine* coroutine)
{
    ScriptingInvocationNoArgs invocation(coroutine->GetEnumerator(), coroutine->m_Current);
    invocation.contextInstanceID = coroutine->m_Behaviour->GetInstanceID();
    ScriptingException* exception = nullptr;
    ScriptingObject* value = invocation.Invoke(&exception);
    if (exception != nullptr)
        return;
    // Current is script code too: it may have stopped this coroutine or ended its owner.
    if (coroutine->m_Behaviour == nullptr)
        return;
    HandleIEnumerableCurrentReturnValue(coroutine, value);
}

void Coroutine::HandleIEnumerableCurrentReturnValue(Coroutine* coroutine, ScriptingObject* value)
{
    if (value == nullptr)
    {
        // Resumes after the next frame's Update calls.
        ScheduleContinuation(coroutine, 0.0f, kNextFrameMode);
        return;
    }
    switch (KindOfYield(scripting_object_get_class(value)))
    {
        case YieldKind::kWaitForSeconds:
        {
            float seconds = 0.0f;
            ReadFirstField(value, &seconds);
            ScheduleContinuation(coroutine, seconds, kNextFrameMode);
            return;
        }
        case YieldKind::kWaitForFixedUpdate:
            ScheduleContinuation(coroutine, 0.0f, kFixedUpdateMode);
            return;
        case YieldKind::kWaitForEndOfFrame:
            ScheduleContinuation(coroutine, -1.0f, kEndOfFrameMode);
            return;
        case YieldKind::kEnumerator:
        {
            ++coroutine->m_RefCount;
            Coroutine* child = coroutine->m_Behaviour->CreateCoroutine(value, ScriptingMethod::Null);
            if (child != nullptr)
                Link(coroutine, child);
            else if (coroutine->m_Behaviour != nullptr)
                CallDelayed(&ContinueCoroutine, PPtr<Object>(coroutine->m_Behaviour), 0.0f, coroutine, 0.0f, &CleanupCoroutine,
                            kNextFrameMode);
            else
                CleanupCoroutine(coroutine); // the child's first step ended the owner: nothing to resume
            return;
        }
        case YieldKind::kCoroutine:
        {
            Coroutine* awaited = nullptr;
            if (ReadFirstField(value, &awaited) && awaited != nullptr)
            {
                if (awaited->m_DoneRunning)
                {
                    ContinueCoroutine(coroutine->m_Behaviour, coroutine);
                    return;
                }
                if (awaited->m_ContinueWhenFinished != nullptr)
                {
                    DebugStringToFile("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                                      "can wait for another coroutine!",
                                      0, __FILE__, __LINE__, kLogModeLog, coroutine->m_Behaviour->GetInstanceID());
                    return;
                }
                ++coroutine->m_RefCount;
                Link(coroutine, awaited);
                return;
            }
            break;
        }
        case YieldKind::kAsyncOperation:
        {
            AsyncOperation* operation = nullptr;
            if (ReadFirstField(value, &operation) && operation != nullptr)
            {
                WaitForAsyncOperation(coroutine, operation);
                return;
            }
            break;
        }
        case YieldKind::kOther:
            break;
    }
    // Anything else (a download is an enumerator, above) resumes the coroutine in the next frame.
    ScheduleContinuation(coroutine, 0.0f, kNextFrameMode);
}

void Coroutine::WaitForAsyncOperation(Coroutine* coroutine, AsyncOperation* operation)
{
    // A finished operation never calls back, and an operation calls back one waiter only: both
    // resume in the next frame instead.
    if (operation->IsDone())
    {
        ScheduleContinuation(coroutine, 0.0f, kNextFrameMode);
        return;
    }
    if (operation->HasCoroutineCallback())
    {
        ErrorString("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                    "operation can only be yielded once.");
        ScheduleContinuation(coroutine, 0.0f, kNextFrameMode);
        return;
    }
    // The reference added here is the operation's: its completion runs ContinueCoroutine, then
    // CleanupCoroutine releases it (or the clean-up alone, when the owner is gone by then).
    ++coroutine->m_RefCount;
    operation->SetCoroutineCallback(&ContinueCoroutine, coroutine->m_Behaviour, coroutine, &CleanupCoroutine);
    operation->Retain();
    if (coroutine->m_AsyncOperation != nullptr)
        coroutine->m_AsyncOperation->Release();
    coroutine->m_AsyncOperation = operation;
}

bool Coroutine::StopWaitingForAsyncOperation(Coroutine* coroutine)
{
    AsyncOperation* operation = coroutine->m_AsyncOperation;
    // Once the operation has called back, its callback is gone and this record waits no more.
    if (operation == nullptr || !operation->HasCoroutineCallback())
        return false;
    // The clean-up may free the record and release the record's reference on the operation
    // while the operation is still clearing its callback.
    operation->Retain();
    operation->CleanupCoroutine();
    operation->Release();
    return true;
}

void Coroutine::CleanupCoroutine(void* data)
{
    Coroutine* coroutine = static_cast<Coroutine*>(data);
    if (--coroutine->m_RefCount > 0)
        return;
    coroutine->m_DoneRunning = true;
    if (Coroutine* waiting = coroutine->m_ContinueWhenFinished)
    {
        coroutine->m_ContinueWhenFinished = nullptr;
        waiting->m_WaitingFor = nullptr;
        CleanupCoroutine(waiting);
    }
    if (Coroutine* awaited = coroutine->m_WaitingFor)
    {
        awaited->m_ContinueWhenFinished = nullptr;
        coroutine->m_WaitingFor = nullptr;
    }
    if (AsyncOperation* operation = coroutine->m_AsyncOperation)
    {
        coroutine->m_AsyncOperation = nullptr;
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
    }
    coroutine->RemoveFromList();
    scripting_gchandle_free(coroutine->m_CoroutineEnumeratorGCHandle);
    coroutine->m_CoroutineEnumeratorGCHandle = 0;
    coroutine->m_CoroutineEnumerator = nullptr;
    if (!coroutine->m_IsReferencedByScript)
        delete coroutine;
}

void Coroutine::CleanupCoroutineGC(void* data)
{
    Coroutine* coroutine = static_cast<Coroutine*>(data);
    if (coroutine == nullptr)
        return;
    if (!Thread::CurrentThreadIsMainThread())
    {
        // The finaliser thread must not touch records the main thread is stepping.
        Mutex::AutoLock lock(gPendingMutex);
        PendingScriptReleases().push_back(coroutine);
        gPendingQueued.store(true, std::memory_order_release);
        return;
    }
    ApplyScriptRelease(coroutine);
}

void Coroutine::DrainPendingScriptReleases()
{
    if (!gPendingQueued.load(std::memory_order_acquire))
        return;
    std::vector<Coroutine*> pending;
    {
        Mutex::AutoLock lock(gPendingMutex);
        gPendingQueued.store(false, std::memory_order_relaxed);
        if (PendingScriptReleases().empty())
            return;
        pending.swap(PendingScriptReleases());
    }
    for (Coroutine* coroutine : pending)
        ApplyScriptRelease(coroutine);
}

size_t Coroutine::GetPendingScriptReleaseCount()
{
    Mutex::AutoLock lock(gPendingMutex);
    return PendingScriptReleases().size();
}

bool Coroutine::CompareCoroutineMethodName(void* callUserData, void* name)
{
    Coroutine* coroutine = static_cast<Coroutine*>(callUserData);
    if (!coroutine->m_CoroutineMethod)
        return false;
    return std::strcmp(scripting_method_get_name(coroutine->m_CoroutineMethod), static_cast<const char*>(name)) == 0;
}

bool Coroutine::CompareCoroutineEnumerator(void* callUserData, void* enumerator)
{
    return static_cast<Coroutine*>(callUserData)->GetEnumerator() == static_cast<ScriptingObject*>(enumerator);
}

bool Coroutine::CompareCoroutineDirect(void* callUserData, void* coroutine)
{
    return callUserData == coroutine;
}
