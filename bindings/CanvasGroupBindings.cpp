// Native bodies of the script class CanvasGroup: the stored values and the group's setters.
// A null or destroyed group raises NullReferenceException. Main thread.
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/UI/CanvasGroup.h"

namespace
{
// These functions let scripts read and write a canvas group's alpha and its three switches. Each
// call resolves the script reference to the native group, then reads or sets one value on it. No
// state is kept here, and alpha is passed on without a range check. The functions become reachable
// once the registration at the end has bound them to their script names.
typedef ReadOnlyScriptingObjectOfType<UI::CanvasGroup> ScriptGroup;
}

float CanvasGroup_Get_Custom_PropAlpha(ScriptGroup self)
{
    UI::CanvasGroup* group = self.GetReference();
    // After a failed lookup the exception is the real result; 0 only fills the return value.
    return group != nullptr ? group->GetAlpha() : 0.0f;
}

void CanvasGroup_Set_Custom_PropAlpha(ScriptGroup self, float value)
{
    if (UI::CanvasGroup* group = self.GetReference())
        group->SetAlpha(value);
}

// Generates one getter and setter pair per switch. A script bool arrives as one byte, so `value !=
// 0` turns any non-zero byte into true. The pasted name must match the group's Get and Set members
// exactly.
#define DERUD_GROUP_BOOL(Name)                                          \
    bool CanvasGroup_Get_Custom_Prop##Name(ScriptGroup self)            \
    {                                                                   \
        UI::CanvasGroup* group = self.GetReference();                   \
        return group != nullptr && group->Get##Name();                  \
    }                                                                   \
    void CanvasGroup_Set_Custom_Prop##Name(ScriptGroup self, unsigned char value) \
    {                                                                   \
        if (UI::CanvasGroup* group = self.GetReference())               \
            group->Set##Name(value != 0);                               \
    }
DERUD_GROUP_BOOL(Interactable)
DERUD_GROUP_BOOL(BlocksRaycasts)
DERUD_GROUP_BOOL(IgnoreParentGroups)
#undef DERUD_GROUP_BOOL

namespace
{
void RegisterCanvasGroupBindings()
{
    // The string must match the script method's full name, and the function's parameters must
    // match its declaration, since the cast to `const void*` drops the type.
    scripting_add_internal_call("VuzerAroved.CanvasGroup::get_alpha", (const void*)&CanvasGroup_Get_Custom_PropAlpha);
    scripting_add_internal_call("VuzerAroved.CanvasGroup::set_alpha", (const void*)&CanvasGroup_Set_Custom_PropAlpha);
    scripting_add_internal_call("VuzerAroved.CanvasGroup::get_interactable", (const void*)&CanvasGroup_Get_Custom_PropInteractable);
    scripting_add_internal_call("VuzerAroved.CanvasGroup::set_interactable", (const void*)&CanvasGroup_Set_Custom_PropInteractable);
    scripting_add_internal_call("VuzerAroved.CanvasGroup::get_blocksRaycasts", (const void*)&CanvasGroup_Get_Custom_PropBlocksRaycasts);
    scripting_add_internal_call("VuzerAroved.CanvasGroup::set_blocksRaycasts", (const void*)&CanvasGroup_Set_Custom_PropBlocksRaycasts);
    scripting_add_internal_call("VuzerAroved.CanvasGroup::get_ignoreParentGroups",
                                (const void*)&CanvasGroup_Get_Custom_PropIgnoreParentGroups);
    scripting_add_internal_call("VuzerAroved.CanvasGroup::set_ignoreParentGroups",
                                (const void*)&CanvasGroup_Set_Custom_PropIgnoreParentGroups);
}

// A namespace-scope object, so it is constructed during static initialisation with no explicit
// call.
InternalCallRegistration sCanvasGroupBindingsRegistration(&RegisterCanvasGroupBindings);
}
