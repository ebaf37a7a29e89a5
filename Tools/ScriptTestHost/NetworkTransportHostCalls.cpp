// Native body of DerudTesting.Engine's UDP transport service (Runner/EngineNetworkTransport.cs):
// the player loop's transport slot, as a frame runs it.

#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// False when the slot is empty (the transport is not started).
bool RunNetworkTransportSlot()
{
    if (gPlayerLoopCallbacks.ZUveUpdate == nullptr)
        return false;
    gPlayerLoopCallbacks.ZUveUpdate();
    return true;
}

void RegisterNetworkTransportHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::RunNetworkTransportSlot", (const void*)&RunNetworkTransportSlot);
}
InternalCallRegistration sNetworkTransportHostCalls(&RegisterNetworkTransportHostCalls);
} // namespace
