/*
 * Runs script methods by name after a delay by keeping each request as an entry of the
 * delayed-call manager. An entry pairs the component with ForwardInvokeDelayed and a heap copy of
 * the method name, which ForwardInvokeDelayedCleanup frees. Cancelling and querying find entries
 * again by that same component and callback, narrowed to one name by ShouldCancelInvoke.
 */
#include "Runtime/Scripting/DelayedInvocation.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// The smallest repeat rate, as the 32-bit float the script side writes it.
const float kMinimumRepeatRate = 0.00001f;
const int kInvokeMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate; // 3

char* CopyName(const char* name)
{
    const size_t length = std::strlen(name);
    // The extra byte holds the terminator: "Jump" has length 4 and takes 5 bytes. The memory label
    // must match the one in ForwardInvokeDelayedCleanup.
    char* copy = static_cast<char*>(DERUD_MALLOC(kMemScriptManager, length + 1));
    std::memcpy(copy, name, length + 1);
    return copy;
}
}

void ForwardInvokeDelayed(Object* object, void* methodName)
{
    // The cast gives null for a missing or differently typed object, and a component without a
    // script instance has nothing to call, so both cases do nothing.
    RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(object);
    if (behaviour != nullptr && behaviour->GetInstance() != nullptr)
        behaviour->CallMethodInactive(static_cast<const char*>(methodName));
}

void ForwardInvokeDelayedCleanup(void* methodName)
{
    DERUD_FREE(kMemScriptManager, methodName);
}

bool ShouldCancelInvoke(void* callUserData, void* methodName)
{
    // Compares text, not addresses, because each scheduled call carries its own copy of the name.
    return std::strcmp(static_cast<const char*>(callUserData), static_cast<const char*>(methodName)) == 0;
}

void InvokeDelayed(RezuZarozuzer& behaviour, const char* methodName, float delay, float repeatRate)
{
    // The comparison is strict, so 0.00001 itself is refused while 0 and 0.5 pass. Written as a
    // negation, it also refuses NaN, for which both tests are false.
    if (!(repeatRate > kMinimumRepeatRate || repeatRate == 0.0f))
    {
        Scripting::RaiseMonoException("Invoke repeat rate has to be larger than 0.00001F)");
        return;
    }
    CallDelayed(&ForwardInvokeDelayed, PPtr<Object>(&behaviour), delay, CopyName(methodName != nullptr ? methodName : ""),
                repeatRate, &ForwardInvokeDelayedCleanup, kInvokeMode);
}

void CancelInvoke(RezuZarozuzer& behaviour, const char* methodName)
{
    // The caller's name is passed uncopied, as the filter only reads it. Null becomes empty text,
    // just as in InvokeDelayed, so both sides compare equal.
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(&behaviour), &ForwardInvokeDelayed, &ShouldCancelInvoke,
                                   const_cast<char*>(methodName != nullptr ? methodName : ""));
}

void CancelInvoke(RezuZarozuzer& behaviour)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(&behaviour), &ForwardInvokeDelayed);
}

bool IsInvoking(RezuZarozuzer& behaviour)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    return manager != nullptr && manager->HasDelayedCall(PPtr<Object>(&behaviour), &ForwardInvokeDelayed);
}

bool IsInvoking(RezuZarozuzer& behaviour, const char* methodName)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    return manager != nullptr && manager->HasDelayedCall(PPtr<Object>(&behaviour), &ForwardInvokeDelayed, &ShouldCancelInvoke,
                                                         const_cast<char*>(methodName != nullptr ? methodName : ""));
}
