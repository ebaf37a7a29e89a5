// Native bodies of DerudTesting.Engine's release-queue services (Runner/EngineReleaseQueue.cs):
// what finalisers queued for the main thread and have not yet been applied. Any thread.

#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
int QueuedMainThreadReleases()
{
    return int(Scripting::GetQueuedMainThreadReleaseCount());
}

void RegisterReleaseQueueHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::QueuedMainThreadReleases", (const void*)&QueuedMainThreadReleases);
}

InternalCallRegistration sReleaseQueueHostCallsRegistration(&RegisterReleaseQueueHostCalls);
}
