// Native bodies of DerudTesting.Engine's release-queue services (Runner/EngineReleaseQueue.cs):
// what finalisers queued for the main thread and have not yet been applied (any thread), and
// applying them (main thread).

#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
int QueuedMainThreadReleases()
{
    return int(Scripting::GetQueuedMainThreadReleaseCount());
}

void DrainMainThreadReleases()
{
    Scripting::DrainMainThreadReleases();
}

void RegisterReleaseQueueHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::QueuedMainThreadReleases", (const void*)&QueuedMainThreadReleases);
    scripting_add_internal_call("DerudTesting.Engine::DrainMainThreadReleases", (const void*)&DrainMainThreadReleases);
}

InternalCallRegistration sReleaseQueueHostCallsRegistration(&RegisterReleaseQueueHostCalls);
}
