/*
 * Carries animation events between the native record and the script object, in both directions,
 * and wraps legacy states for scripts. Each conversion fetches the class from the animation's
 * script class table when it is called and reaches the fields by name through it, so nothing here
 * holds a class pointer across a script reload. Until the class is there, the conversions give
 * null or false.
 */
#include "Runtime/Animation/AnimationEventScript.h"

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimatorClipInfo.h"
#include "Runtime/Animation/AnimatorStateInfo.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingFieldAccess.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace animation_script
{
namespace
{
// Who fired an event, as the script AnimationEvent's source field says.
enum EventSource
{
    // Written to m_Source as plain integers, so renumbering them changes what scripts see.
    kFiredByNobody = 0,
    kFiredByLegacy = 1,
    kFiredByAnimator = 2,
};

using namespace scripting_fields;
}

ScriptingClass* GetAnimationEventClass()
{
    return GetAnimationScriptingClasses().animationEvent;
}

ScriptingClass* GetAnimationStateClass()
{
    return GetAnimationScriptingClasses().animationState;
}

ScriptingObject* AnimationStateToScript(AnimationState* state)
{
    ScriptingClass* klass = GetAnimationStateClass();
    if (state == nullptr || klass == nullptr)
        return nullptr;
    return Scripting::TrackedReferenceBaseToScriptingObjectImpl(state, klass);
}

ScriptingObject* NewScriptAnimationEvent(const AnimationEvent& event)
{
    ScriptingClass* klass = GetAnimationEventClass();
    if (klass == nullptr)
        return nullptr;
    ScriptingObject* object = scripting_object_new(klass);
    SetValue(object, klass, "m_Time", event.time);
    SetRef(object, klass, "m_FunctionName", (ScriptingObject*)scripting_string_new(event.functionName.c_str()));
    SetRef(object, klass, "m_StringParameter", (ScriptingObject*)scripting_string_new(event.data.c_str()));
    SetRef(object, klass, "m_ObjectReferenceParameter", Scripting::ScriptingWrapperFor(event.objectReferenceParameter.Resolve()));
    SetValue(object, klass, "m_FloatParameter", event.floatParameter);
    SetValue(object, klass, "m_IntParameter", event.intParameter);
    SetValue(object, klass, "m_MessageOptions", event.messageOptions);
    // The legacy state is tested first and wins: an event with both a state and clip info gets 1,
    // one with clip info alone gets 2. State info alone does not count and leaves 0.
    int source = kFiredByNobody;
    if (event.animationState != nullptr)
        source = kFiredByLegacy;
    else if (event.animatorClipInfo != nullptr)
        source = kFiredByAnimator;
    SetValue(object, klass, "m_Source", source);
    SetRef(object, klass, "m_StateSender", AnimationStateToScript(event.animationState));
    // The script structs are laid out as these records.
    if (event.animatorStateInfo != nullptr)
        SetValue(object, klass, "m_AnimatorStateInfo", *event.animatorStateInfo);
    // Each animator record is tested by itself, so an event with only one of them fills only that
    // struct.
    if (event.animatorClipInfo != nullptr)
        SetValue(object, klass, "m_AnimatorClipInfo", *event.animatorClipInfo);
    return object;
}

bool AnimationEventFromScript(ScriptingObject* object, AnimationEvent& event)
{
    ScriptingClass* klass = GetAnimationEventClass();
    // Returns before the first write, so on false the event keeps its former contents.
    if (object == nullptr || klass == nullptr)
        return false;
    event.time = GetValue<float>(object, klass, "m_Time");
    event.functionName = scripting_cpp_string_for((ScriptingString*)GetRef(object, klass, "m_FunctionName"));
    event.data = scripting_cpp_string_for((ScriptingString*)GetRef(object, klass, "m_StringParameter"));
    ScriptingObject* parameter = GetRef(object, klass, "m_ObjectReferenceParameter");
    // The reference travels as an instance id, with 0 for no object. An id that no longer finds
    // its object becomes 0 as well: a wrapper with id 1234 whose object is destroyed yields 0, not
    // 1234.
    const int id = parameter != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(parameter) : 0;
    event.objectReferenceParameter = PPtr<Object>(Object::IDToPointer(id) != nullptr ? id : 0);
    event.floatParameter = GetValue<float>(object, klass, "m_FloatParameter");
    event.intParameter = GetValue<int>(object, klass, "m_IntParameter");
    event.messageOptions = GetValue<int>(object, klass, "m_MessageOptions");
    // The source, the sender and the animator structs are not read back, so changes a script makes
    // to them do not reach the native event.
    return true;
}
}
