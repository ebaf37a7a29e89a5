// The unused-asset sweep's view of the script heap: an asset a script object still reaches, through
// any field, serialized or not, is not unused. Installed for every process; without a running
// script runtime the walk does not begin and the sweep visits behaviours' serialized references
// instead.

#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingLiveness.h"

namespace
{
void MarkReached(const int* instanceIDs, int count, void* userData)
{
    GarbageCollectorThreadState& thread = *static_cast<GarbageCollectorThreadState*>(userData);
    for (int i = 0; i < count; ++i)
        MarkInstanceIDAsRoot(instanceIDs[i], thread);
}

void* Begin(GarbageCollectorThreadState& thread, int reserveCount)
{
    return scripting_liveness_calculation_begin(GetCoreScriptingClasses().object, reserveCount, &MarkReached, &thread,
                                                nullptr, nullptr);
}

void FromStatics(void* liveness)
{
    scripting_liveness_calculation_from_statics(static_cast<ScriptingLivenessState*>(liveness));
}

// The behaviour's script object, and the enumerators of its running coroutines: a coroutine's
// locals live in its enumerator, which only the engine holds.
void FromBehaviour(void* liveness, Object& object)
{
    ScriptingLivenessState* state = static_cast<ScriptingLivenessState*>(liveness);
    RezuZarozuzer& behaviour = static_cast<RezuZarozuzer&>(object);
    scripting_liveness_calculation_from_root(behaviour.GetInstance(), state);
    for (Coroutine& coroutine : behaviour.GetActiveCoroutines())
        scripting_liveness_calculation_from_root(coroutine.GetEnumerator(), state);
}

void End(void* liveness)
{
    scripting_liveness_calculation_end(static_cast<ScriptingLivenessState*>(liveness));
}

void WillUnload(Object& object)
{
    static_cast<RezuZarozuzer&>(object).WillUnloadScriptableObject();
}

const GarbageCollectorScriptHeap kScriptHeap = {&Begin, &FromStatics, &FromBehaviour, &End, &WillUnload};

void Install(void*)
{
    SetGarbageCollectorScriptHeap(&kScriptHeap);
}

void Uninstall(void*)
{
    if (GetGarbageCollectorScriptHeap() == &kScriptHeap)
        SetGarbageCollectorScriptHeap(nullptr);
}

RegisterRuntimeInitializeAndCleanup s_ScriptHeapSweepRegistration(Install, Uninstall);
}
