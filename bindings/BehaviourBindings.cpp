#include "bindings/BehaviourBindings.h"

#include "Runtime/Scripting/ScriptingInternalCalls.h"

bool Behaviour_Get_Custom_PropEnabled(ReadOnlyScriptingObjectOfType<Behaviour> self)
{
    Behaviour* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return false;
    return behaviour->GetEnabled();
}

void Behaviour_Set_Custom_PropEnabled(ReadOnlyScriptingObjectOfType<Behaviour> self, unsigned char value)
{
    Behaviour* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return;
    behaviour->SetEnabled(value != 0);
}

bool Behaviour_Get_Custom_PropIsActiveAndEnabled(ReadOnlyScriptingObjectOfType<Behaviour> self)
{
    Behaviour* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return false;
    return behaviour->IsAddedToManager();
}

namespace
{
void RegisterBehaviourBindings()
{
    // The getter reads one flag (nothing locked, nothing allocated but the exception of a
    // destroyed behaviour), so it is called without the runtime's GC-safe switch, which costs
    // more than the read: a panel asks every widget each frame.
    scripting_add_raw_internal_call("VuzerAroved.Behaviour::get_enabled",
        reinterpret_cast<const void*>(&Behaviour_Get_Custom_PropEnabled));
    scripting_add_internal_call("VuzerAroved.Behaviour::set_enabled",
        reinterpret_cast<const void*>(&Behaviour_Set_Custom_PropEnabled));
    scripting_add_internal_call("VuzerAroved.Behaviour::get_isActiveAndEnabled",
        reinterpret_cast<const void*>(&Behaviour_Get_Custom_PropIsActiveAndEnabled));
}

InternalCallRegistration sBehaviourBindingsRegistration(&RegisterBehaviourBindings);
}
