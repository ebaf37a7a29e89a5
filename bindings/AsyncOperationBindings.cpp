/*
 * Ties script request objects to native operations and decides when their references are dropped.
 * NewScriptAsyncOperation stores an operation in a new script object, and the property bodies read
 * that pointer back on each call. When the object is finalised, InternalDestroy clears the pointer
 * and passes the reference to ReleaseAsyncOperationFromScript, which releases it on the main
 * thread or queues it on any other. DrainPendingAsyncOperationReleases must then run on the main
 * thread to empty the queue, which gPendingMutex guards.
 */
#include "bindings/AsyncOperationBindings.h"

#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Constant-initialised, so usable from finalisers that run during exit.
Mutex gPendingMutex;
// A pointer, not a vector object, so no destructor runs on it at exit. It stays null until the
// first release is queued; the mutex covers the pointer as well as the contents.
std::vector<AsyncOperation*>* gPendingReleases = nullptr;

typedef ScriptingObjectWithIntPtrField<AsyncOperation> ICallAsyncOperation;

const char kNegativePriorityMessage[] = "Priority can't be set to negative value";
}

ScriptingObject* NewScriptAsyncOperation(ScriptingClass* klass, AsyncOperation* operation)
{
    // With a null class the caller's reference has already been given up, so it is dropped here or
    // it would leak.
    if (operation == nullptr || klass == nullptr)
    {
        if (operation != nullptr)
            operation->Release();
        return nullptr;
    }
    ScriptingObject* object = scripting_object_new(klass);
    // No extra reference is taken: the one the caller held now belongs to the script object.
    ICallAsyncOperation(object).SetPtr(operation);
    return object;
}

void ReleaseAsyncOperationFromScript(AsyncOperation* operation)
{
    if (operation == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        operation->Release();
        return;
    }
    Mutex::AutoLock lock(gPendingMutex);
    if (gPendingReleases == nullptr)
        gPendingReleases = new std::vector<AsyncOperation*>();
    // Only the pointer is stored; the operation itself is not touched on this thread.
    gPendingReleases->push_back(operation);
}

void DrainPendingAsyncOperationReleases()
{
    std::vector<AsyncOperation*> releases;
    {
        Mutex::AutoLock lock(gPendingMutex);
        if (gPendingReleases == nullptr || gPendingReleases->empty())
            return;
        // The swap empties the queue under the lock, and the releases follow after unlocking.
        // Destructors thus never run with the mutex held, and a finaliser can queue more meanwhile
        // for the next drain.
        releases.swap(*gPendingReleases);
    }
    for (AsyncOperation* operation : releases)
        operation->Release();
}

size_t GetPendingAsyncOperationReleaseCount()
{
    Mutex::AutoLock lock(gPendingMutex);
    return gPendingReleases != nullptr ? gPendingReleases->size() : 0;
}

namespace
{
// From the finaliser: a request whose pointer is zero (the one a refused user-authorization
// request gets) has nothing to release, so nothing is raised either; a raise here would be
// rethrown by the finaliser and end the process.
void AsyncOperation_CUSTOM_InternalDestroy(ICallAsyncOperation self)
{
    AsyncOperation* operation = self.GetPtr();
    if (operation == nullptr)
        return;
    // Cleared before the release, so a second call finds null and cannot drop the reference twice.
    self.SetPtr(nullptr);
    ReleaseAsyncOperationFromScript(operation);
}

bool AsyncOperation_Get_Custom_PropIsDone(ICallAsyncOperation self)
{
    // A script that polls isDone while it waits also keeps the release queue moving.
    DrainPendingAsyncOperationReleases();
    AsyncOperation* operation = self.GetReference();
    return operation != nullptr && operation->IsDone();
}

float AsyncOperation_Get_Custom_PropProgress(ICallAsyncOperation self)
{
    AsyncOperation* operation = self.GetReference();
    return operation != nullptr ? operation->GetProgress() : 0.0f;
}

int AsyncOperation_Get_Custom_PropPriority(ICallAsyncOperation self)
{
    AsyncOperation* operation = self.GetReference();
    return operation != nullptr ? operation->GetPriority() : 0;
}

// The log comes before the null check of the request.
void AsyncOperation_Set_Custom_PropPriority(ICallAsyncOperation self, int priority)
{
    // A negative value is logged and replaced, not refused: -5 sets priority 0.
    if (priority < 0)
    {
        ErrorString(kNegativePriorityMessage);
        priority = 0;
    }
    if (AsyncOperation* operation = self.GetReference())
        operation->SetPriority(priority);
}

bool AsyncOperation_Get_Custom_PropAllowSceneActivation(ICallAsyncOperation self)
{
    AsyncOperation* operation = self.GetReference();
    return operation != nullptr && operation->GetAllowSceneActivation();
}

void AsyncOperation_Set_Custom_PropAllowSceneActivation(ICallAsyncOperation self, unsigned char allow)
{
    if (AsyncOperation* operation = self.GetReference())
        operation->SetAllowSceneActivation(allow != 0);
}

void RegisterAsyncOperationBindings()
{
    scripting_add_internal_call("VuzerAroved.AsyncOperation::InternalDestroy", (const void*)&AsyncOperation_CUSTOM_InternalDestroy);
    scripting_add_internal_call("VuzerAroved.AsyncOperation::get_isDone", (const void*)&AsyncOperation_Get_Custom_PropIsDone);
    scripting_add_internal_call("VuzerAroved.AsyncOperation::get_progress", (const void*)&AsyncOperation_Get_Custom_PropProgress);
    scripting_add_internal_call("VuzerAroved.AsyncOperation::get_priority", (const void*)&AsyncOperation_Get_Custom_PropPriority);
    scripting_add_internal_call("VuzerAroved.AsyncOperation::set_priority", (const void*)&AsyncOperation_Set_Custom_PropPriority);
    scripting_add_internal_call("VuzerAroved.AsyncOperation::get_allowSceneActivation",
                                (const void*)&AsyncOperation_Get_Custom_PropAllowSceneActivation);
    scripting_add_internal_call("VuzerAroved.AsyncOperation::set_allowSceneActivation",
                                (const void*)&AsyncOperation_Set_Custom_PropAllowSceneActivation);
}

InternalCallRegistration sAsyncOperationBindingsRegistration(&RegisterAsyncOperationBindings);
}
