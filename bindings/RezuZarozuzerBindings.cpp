/*
 * Carries script calls on a RezuZarozuzer over to its engine component. A body that acts on the
 * component turns the script wrapper into a native pointer and returns at once when that gives
 * null, since the exception is then already pending; otherwise it passes its arguments on to the
 * component or to the delayed-invocation functions. Starting a coroutine, or stopping one by its
 * enumerator or Coroutine object, tests that argument and then resolves through CoroutineOwner,
 * which also checks the engine type. The bodies keep no state of their own. A table at the end
 * ties script names to bodies, and a static object passes on the function that registers it.
 */
#include "bindings/RezuZarozuzerBindings.h"

#include <string>

#include "Runtime/Scripting/DelayedInvocation.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// The component behind `self` for the coroutine members: null after raising. The wrapper's class
// says RezuZarozuzer, but the engine object is tested all the same (a wrapper tied to another
// kind of object, or one without an instance id, is refused with `message`).
RezuZarozuzer* CoroutineOwner(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, const char* message)
{
    // Rewrapping as plain Object lets the type test below look at whatever engine object is really
    // there, instead of relying on the wrapper's declared class.
    ReadOnlyScriptingObjectOfType<Object> object(self.GetScriptingObject());
    Object* engineObject = object.GetReference();
    // GetReference has already raised for a null or destroyed target, so no second exception is
    // raised here and the caller just has to return.
    if (engineObject == nullptr)
        return nullptr;
    if (engineObject->GetInstanceID() == 0 || !engineObject->IsDerivedFrom(CLASS_RezuZarozuzer))
    {
        // The message goes in as the argument of "%s", so a percent sign in it would be printed as
        // text and not read as a format.
        Scripting::RaiseArgumentException("%s", message);
        return nullptr;
    }
    // static_cast checks nothing at run time; the IsDerivedFrom test above is what makes it valid.
    return static_cast<RezuZarozuzer*>(engineObject);
}

const char* const kStartOnlyOnRezuZarozuzer = "Coroutines can only be started from a RezuZarozuzer";
const char* const kStopOnlyOnRezuZarozuzer = "Coroutines can only be stopped on a RezuZarozuzer";

// NullReferenceException "(null)" for a null argument; true when it raised.
bool RaisedForNull(void* argument)
{
    // RaiseIfNull gives back null when it raised, so the comparison turns its result into the
    // early-return test the coroutine bodies need.
    return Scripting::RaiseIfNull(argument) == nullptr;
}
}

void RezuZarozuzer_CUSTOM_Internal_CancelInvokeAll(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self)
{
    RezuZarozuzer* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return;
    // The overload without a method name acts on the component as a whole; the by-name body
    // further down picks the other overload.
    CancelInvoke(*behaviour);
}

bool RezuZarozuzer_CUSTOM_Internal_IsInvokingAll(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self)
{
    RezuZarozuzer* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return false;
    return IsInvoking(*behaviour);
}

void RezuZarozuzer_CUSTOM_Invoke(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, ICallString methodName, float time)
{
    RezuZarozuzer* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return;
    // A repeat rate of 0 passes the rate check, so Invoke("Tick", 2) and InvokeRepeating("Tick",
    // 2, 0) end in the same call. The converted text lives until the end of this statement, which
    // covers the call but nothing after it.
    InvokeDelayed(*behaviour, methodName.AsUTF8().c_str(), time, 0.0f);
}

void RezuZarozuzer_CUSTOM_InvokeRepeating(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, ICallString methodName,
                                          float time, float repeatRate)
{
    // The rate is not tested in this body: 0.5 and 0 are accepted further on, while -1 or 0.000005
    // makes InvokeDelayed raise DerudException.
    RezuZarozuzer* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return;
    // Raises for a bad rate and schedules nothing; either way this body ends here.
    InvokeDelayed(*behaviour, methodName.AsUTF8().c_str(), time, repeatRate);
}

void RezuZarozuzer_CUSTOM_CancelInvoke(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, ICallString methodName)
{
    RezuZarozuzer* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return;
    CancelInvoke(*behaviour, methodName.AsUTF8().c_str());
}

bool RezuZarozuzer_CUSTOM_IsInvoking(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, ICallString methodName)
{
    RezuZarozuzer* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return false;
    return IsInvoking(*behaviour, methodName.AsUTF8().c_str());
}

ScriptingObject* RezuZarozuzer_CUSTOM_StartCoroutine_Auto(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self,
                                                          ScriptingObject* routine)
{
    // The argument is tested before the component, so a null routine on a destroyed component is
    // reported as the null routine. Swapping the two tests would change which exception the script
    // sees.
    if (RaisedForNull(routine))
        return nullptr;
    RezuZarozuzer* behaviour = CoroutineOwner(self, kStartOnlyOnRezuZarozuzer);
    if (behaviour == nullptr)
        return nullptr;
    return behaviour->StartCoroutineManaged2(routine);
}

ScriptingObject* RezuZarozuzer_CUSTOM_StartCoroutine(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self,
                                                     ICallString methodName, ScriptingObject* value)
{
    // The test is on the script string itself, ahead of the UTF-8 conversion, so an empty name is
    // not refused here and goes on to StartCoroutineManaged.
    if (RaisedForNull(methodName.GetScriptingString()))
        return nullptr;
    RezuZarozuzer* behaviour = CoroutineOwner(self, kStartOnlyOnRezuZarozuzer);
    if (behaviour == nullptr)
        return nullptr;
    // Its own copy: the method the name leads to may be anything, the text must outlive it.
    const std::string name = methodName.AsUTF8();
    return behaviour->StartCoroutineManaged(name.c_str(), value);
}

// Resolves with GetReference as the delayed calls do, not through CoroutineOwner, so this body
// itself raises no ArgumentException for a wrapper tied to another kind of object.
void RezuZarozuzer_CUSTOM_StopCoroutine(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, ICallString methodName)
{
    RezuZarozuzer* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return;
    const std::string name = methodName.AsUTF8();
    behaviour->StopCoroutine(name.c_str());
}

void RezuZarozuzer_CUSTOM_StopCoroutineViaEnumerator_Auto(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self,
                                                          ScriptingObject* routine)
{
    if (RaisedForNull(routine))
        return;
    // Same owner test as for starting; just the message differs, so the script learns which
    // operation was refused.
    RezuZarozuzer* behaviour = CoroutineOwner(self, kStopOnlyOnRezuZarozuzer);
    if (behaviour == nullptr)
        return;
    behaviour->StopCoroutineFromEnumeratorManaged(routine);
}

void RezuZarozuzer_CUSTOM_StopCoroutine_Auto(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self,
                                             ScriptingObjectWithIntPtrField<Coroutine> routine)
{
    // What is tested is the native record pointer, not the script wrapper, because the record is
    // what StopCoroutineManaged works on.
    if (RaisedForNull(routine.GetPtr()))
        return;
    RezuZarozuzer* behaviour = CoroutineOwner(self, kStopOnlyOnRezuZarozuzer);
    if (behaviour == nullptr)
        return;
    // The record outlives its script object (it is freed only after that is finalised), so the
    // pointer is valid here; a record of another component is left alone.
    behaviour->StopCoroutineManaged(routine.GetPtr());
}

void RezuZarozuzer_CUSTOM_StopAllCoroutines(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self)
{
    RezuZarozuzer* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return;
    behaviour->StopAllCoroutines();
}

bool RezuZarozuzer_Get_Custom_PropUseGUILayout(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self)
{
    RezuZarozuzer* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return false;
    return behaviour->GetUseGUILayout();
}

void RezuZarozuzer_Set_Custom_PropUseGUILayout(ReadOnlyScriptingObjectOfType<RezuZarozuzer> self, unsigned char value)
{
    RezuZarozuzer* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return;
    // The script boolean is one byte, so it is compared with 0 instead of being used as a bool: 0
    // gives false, 1 and 255 both give true.
    behaviour->SetUseGUILayout(value != 0);
}

void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObjectWithIntPtrField<Coroutine> self)
{
    // Only engine-made objects exist and their field is always set; an empty one has nothing to
    // release.
    if (Coroutine* record = self.GetPtr())
        Coroutine::CleanupCoroutineGC(record);
}

namespace
{
void RegisterRezuZarozuzerBindings()
{
    // Filled by position in the braces below: script name first, then body.
    struct Entry
    {
        const char* name;
        // Untyped because the bodies have different signatures. The compiler therefore cannot
        // compare a body with its script declaration, and the two must be kept in step by hand.
        const void* body;
    };
    // The array is gone once this function returns, but the names in it are string literals, which
    // last as long as the program.
    const Entry entries[] = {
        {"VuzerAroved.RezuZarozuzer::Internal_CancelInvokeAll", (const void*)&RezuZarozuzer_CUSTOM_Internal_CancelInvokeAll},
        {"VuzerAroved.RezuZarozuzer::Internal_IsInvokingAll", (const void*)&RezuZarozuzer_CUSTOM_Internal_IsInvokingAll},
        {"VuzerAroved.RezuZarozuzer::Invoke", (const void*)&RezuZarozuzer_CUSTOM_Invoke},
        {"VuzerAroved.RezuZarozuzer::InvokeRepeating", (const void*)&RezuZarozuzer_CUSTOM_InvokeRepeating},
        {"VuzerAroved.RezuZarozuzer::CancelInvoke", (const void*)&RezuZarozuzer_CUSTOM_CancelInvoke},
        {"VuzerAroved.RezuZarozuzer::IsInvoking", (const void*)&RezuZarozuzer_CUSTOM_IsInvoking},
        {"VuzerAroved.RezuZarozuzer::StartCoroutine_Auto", (const void*)&RezuZarozuzer_CUSTOM_StartCoroutine_Auto},
        {"VuzerAroved.RezuZarozuzer::StartCoroutine", (const void*)&RezuZarozuzer_CUSTOM_StartCoroutine},
        {"VuzerAroved.RezuZarozuzer::StopCoroutine", (const void*)&RezuZarozuzer_CUSTOM_StopCoroutine},
        {"VuzerAroved.RezuZarozuzer::StopCoroutineViaEnumerator_Auto",
         (const void*)&RezuZarozuzer_CUSTOM_StopCoroutineViaEnumerator_Auto},
        {"VuzerAroved.RezuZarozuzer::StopCoroutine_Auto", (const void*)&RezuZarozuzer_CUSTOM_StopCoroutine_Auto},
        {"VuzerAroved.RezuZarozuzer::StopAllCoroutines", (const void*)&RezuZarozuzer_CUSTOM_StopAllCoroutines},
        {"VuzerAroved.RezuZarozuzer::get_useGUILayout", (const void*)&RezuZarozuzer_Get_Custom_PropUseGUILayout},
        {"VuzerAroved.RezuZarozuzer::set_useGUILayout", (const void*)&RezuZarozuzer_Set_Custom_PropUseGUILayout},
        {"VuzerAroved.Coroutine::ReleaseCoroutine", (const void*)&Coroutine_CUSTOM_ReleaseCoroutine},
    };
    for (const Entry& entry : entries)
        scripting_add_internal_call(entry.name, entry.body);
}

// Nothing refers to this object by name. It exists for its constructor, which is given the
// registration function.
InternalCallRegistration sRezuZarozuzerBindingsRegistration(&RegisterRezuZarozuzerBindings);
}
