// Native bodies of the platform services script code may reach that this platform does not
// have: the global event queue (a null pointer). Main thread only (script code).

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
void* DerudEventQueueSystem_CUSTOM_GetGlobalEventQueue()
{
    return nullptr;
}

void RegisterServicesBindings()
{
    scripting_add_internal_call("VuzerAroved.DerudEventQueueSystem::GetGlobalEventQueue",
                                (const void*)&DerudEventQueueSystem_CUSTOM_GetGlobalEventQueue);
}

InternalCallRegistration sServicesBindingsRegistration(&RegisterServicesBindings);
}
