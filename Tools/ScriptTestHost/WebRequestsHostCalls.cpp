// Native bodies of the web-request services of DerudTesting.Engine (Runner/EngineWebRequests.cs):
// the web-request system as the player starts it (the module, then its workers after graphics
// start) and stops it, and the per-frame delivery to script download handlers.

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/WebRequest/DerudWebRequestManager.h"

namespace
{
void StartWebRequests()
{
    DerudWebRequestManager::Initialize();
    DerudWebRequestManager::InitializationCallback();
}

void StopWebRequests()
{
    DerudWebRequestManager::Cleanup();
}

// What the player loop's web-request slot does once a frame: the script handlers' deliveries.
void PumpWebRequests()
{
    DerudWebRequestManager::InvokeScriptHandlers();
}

void RegisterWebRequestsHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::PumpWebRequests", (const void*)&PumpWebRequests);
    scripting_add_internal_call("DerudTesting.Engine::StartWebRequests", (const void*)&StartWebRequests);
    scripting_add_internal_call("DerudTesting.Engine::StopWebRequests", (const void*)&StopWebRequests);
}
InternalCallRegistration sWebRequestsHostCalls(&RegisterWebRequestsHostCalls);
}
