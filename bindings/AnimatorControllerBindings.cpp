// Native bodies of the script classes RuntimeAnimatorController, AnimatorOverrideController,
// AnimatorClipInfo (its clip) and AnimatorUtility (hierarchy optimisation) over the controller
// assets and utilities of Runtime/Animation. The receiver is resolved first (a null or
// destroyed one raises NullReferenceException); object arguments become references (empty for
// null) that the engine operations resolve. Nothing here logs. Main thread.
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// The receiver types of this file. Each wraps the script object handed in by the runtime, and
// GetReference turns it into the native pointer that a body tests before using it.
typedef ReadOnlyScriptingObjectOfType<RuntimeAnimatorController> ICallController;
typedef ReadOnlyScriptingObjectOfType<AnimatorOverrideController> ICallOverride;
typedef ReadOnlyScriptingObjectOfType<Derud::GameObject> ICallAnimatedObject;

// Builds the reference from the wrapper's instance id alone, without a check here that the object
// behind it is a T. The caller picks T, because a bare ScriptingObject carries no static type.
template<class T>
PPtr<T> ReferenceOf(ScriptingObject* wrapper)
{
    return PPtr<T>(Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
}

// The null test comes first, so a reference that resolved to nothing becomes a script null and
// never reaches ScriptingWrapperFor.
ScriptingObject* WrapperOf(Object* object)
{
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

// Keeps one element per entry, in the same order. An entry that does not resolve becomes a null
// element instead of being skipped: three references with the middle one unresolved give wrapper,
// null, wrapper, length 3.
ScriptingArray* ClipsToArray(const RuntimeAnimatorController::ClipArray& clips)
{
    std::vector<ScriptingObject*> wrappers;
    wrappers.reserve(clips.size());
    // The cast resolves the reference to a live clip, and may give null.
    for (const PPtr<AnimationClip>& clip : clips)
        wrappers.push_back(WrapperOf(static_cast<AnimationClip*>(clip)));
    // The element class is looked up by class ID, not taken from the elements, so it is known even
    // when the list is empty or holds nothing but nulls.
    return Scripting::CreateScriptingArrayFromScriptingObjects(wrappers.data(), (int)wrappers.size(),
                                                               GetScriptingManager().ClassIDToScriptingClass(CLASS_AnimationClip));
}
}

// A missing controller gives a null array, while a controller without clips goes through
// ClipsToArray with an empty list.
ScriptingArray* RuntimeAnimatorController_Get_Custom_PropAnimationClips(ICallController self)
{
    RuntimeAnimatorController* controller = self.GetReference();
    return controller != nullptr ? ClipsToArray(controller->GetAnimationClips()) : nullptr;
}

// Takes the plain wrapper instead of ICallOverride because the native object is only created here,
// so there is no receiver to resolve yet.
void AnimatorOverrideController_CUSTOM_Internal_CreateAnimationSet(ScriptingObject* wrapper)
{
    AnimatorOverrideController* controller = CreateObjectFromCode<AnimatorOverrideController>(kDefaultAwakeFromLoad);
    Scripting::ConnectScriptingWrapperToObject(wrapper, controller);
    // Runs after the connection, so this awake call finds the script object already attached to
    // the controller. Its mode differs from the one given at creation.
    controller->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

ScriptingObject* AnimatorOverrideController_Get_Custom_PropRuntimeAnimatorController(ICallOverride self)
{
    AnimatorOverrideController* controller = self.GetReference();
    return controller != nullptr ? WrapperOf(static_cast<RuntimeAnimatorController*>(controller->GetAnimatorController()))
                                 : nullptr;
}

// A null value is not filtered out: it reaches SetAnimatorController as an empty reference, so
// assigning null is still a call into the engine.
void AnimatorOverrideController_Set_Custom_PropRuntimeAnimatorController(ICallOverride self, ScriptingObject* value)
{
    if (AnimatorOverrideController* controller = self.GetReference())
        controller->SetAnimatorController(ReferenceOf<RuntimeAnimatorController>(value));
}

// The receiver is tested before the name is converted. The byte returnEffective stands for a
// script bool: 0 is false, and any other value, such as 1, is true.
ScriptingObject* AnimatorOverrideController_CUSTOM_Internal_GetClipByName(ICallOverride self, ICallString name,
                                                                         unsigned char returnEffective)
{
    AnimatorOverrideController* controller = self.GetReference();
    if (controller == nullptr)
        return nullptr;
    return WrapperOf(static_cast<AnimationClip*>(controller->GetClip(name.AsUTF8(), returnEffective != 0)));
}

void AnimatorOverrideController_CUSTOM_Internal_SetClipByName(ICallOverride self, ICallString name, ScriptingObject* clip)
{
    if (AnimatorOverrideController* controller = self.GetReference())
        controller->SetClip(name.AsUTF8(), ReferenceOf<AnimationClip>(clip));
}

// Same result path as the lookup by name, but the key is a clip reference, and that argument type
// selects the other GetClip overload.
ScriptingObject* AnimatorOverrideController_CUSTOM_Internal_GetClip(ICallOverride self, ScriptingObject* original,
                                                                   unsigned char returnEffective)
{
    AnimatorOverrideController* controller = self.GetReference();
    if (controller == nullptr)
        return nullptr;
    return WrapperOf(static_cast<AnimationClip*>(controller->GetClip(ReferenceOf<AnimationClip>(original), returnEffective != 0)));
}

// The original is the key and comes first, the replacement second. Both have the same type, so
// swapping them would still compile.
void AnimatorOverrideController_CUSTOM_Internal_SetClip(ICallOverride self, ScriptingObject* original, ScriptingObject* clip)
{
    if (AnimatorOverrideController* controller = self.GetReference())
        controller->SetClip(ReferenceOf<AnimationClip>(original), ReferenceOf<AnimationClip>(clip));
}

ScriptingArray* AnimatorOverrideController_CUSTOM_GetOriginalClips(ICallOverride self)
{
    AnimatorOverrideController* controller = self.GetReference();
    return controller != nullptr ? ClipsToArray(controller->GetOriginalClips()) : nullptr;
}

// Converted like the original clips: an override entry that resolves to no clip stays in the array
// as null and does not shorten it.
ScriptingArray* AnimatorOverrideController_CUSTOM_GetOverrideClips(ICallOverride self)
{
    AnimatorOverrideController* controller = self.GetReference();
    return controller != nullptr ? ClipsToArray(controller->GetOverrideClips()) : nullptr;
}

// The wrapper of the clip with that instance id; null when there is none (or it is no clip).
ScriptingObject* AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject(int instanceID)
{
    // Only an id arrives, with no receiver to resolve, so a failed lookup ends as a null result.
    return WrapperOf(static_cast<AnimationClip*>(PPtr<AnimationClip>(instanceID)));
}

// The paths element by element (a null element is an empty path); a null array names none.
void AnimatorUtility_CUSTOM_OptimizeTransformHierarchy(ICallAnimatedObject go, ScriptingArray* exposedTransforms)
{
    Derud::GameObject* gameObject = go.GetReference();
    if (gameObject == nullptr)
        return;
    std::vector<std::string> paths;
    // A null array is given length 0 here, so neither the length call nor the loop touches it.
    const uintptr_t count = exposedTransforms != nullptr ? scripting_array_length(exposedTransforms) : 0;
    for (uintptr_t i = 0; i < count; ++i)
    {
        ScriptingString* path = Scripting::GetScriptingArrayStringElementNoRefImpl(exposedTransforms, (int)i);
        // A null element still adds an entry, which keeps positions aligned: "Hips", null, "Head"
        // becomes three paths with an empty one in the middle.
        paths.push_back(path != nullptr ? scripting_cpp_string_for(path) : std::string());
    }
    // The strings belong to the local vector, so the pointer passed here is valid only until this
    // function returns. An empty list is passed as a null pointer with count 0.
    OptimizeTransformHierarchy(*gameObject, paths.empty() ? nullptr : paths.data(), paths.size());
}

void AnimatorUtility_CUSTOM_DeoptimizeTransformHierarchy(ICallAnimatedObject go)
{
    if (Derud::GameObject* gameObject = go.GetReference())
        DeoptimizeTransformHierarchy(*gameObject);
}

namespace
{
// Joins string literals at compile time, so Member must be a literal: class AnimatorUtility with
// "OptimizeTransformHierarchy" gives "VuzerAroved.AnimatorUtility::OptimizeTransformHierarchy".
// The cast to const void* drops the signature, so the compiler cannot check a body against its
// script declaration.
#define DERUD_ICALL(Class, Member, Function) scripting_add_internal_call("VuzerAroved." #Class "::" Member, (const void*)&Function)
// Binds each script name to its body. The strings must match the script declarations exactly, with
// property accessors under their get_ and set_ names.
void RegisterAnimatorControllerBindings()
{
    DERUD_ICALL(AnimatorClipInfo, "ClipInstanceToScriptingObject", AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject);
    DERUD_ICALL(RuntimeAnimatorController, "get_animationClips", RuntimeAnimatorController_Get_Custom_PropAnimationClips);
    DERUD_ICALL(AnimatorOverrideController, "Internal_CreateAnimationSet", AnimatorOverrideController_CUSTOM_Internal_CreateAnimationSet);
    DERUD_ICALL(AnimatorOverrideController, "get_runtimeAnimatorController", AnimatorOverrideController_Get_Custom_PropRuntimeAnimatorController);
    DERUD_ICALL(AnimatorOverrideController, "set_runtimeAnimatorController", AnimatorOverrideController_Set_Custom_PropRuntimeAnimatorController);
    DERUD_ICALL(AnimatorOverrideController, "Internal_GetClipByName", AnimatorOverrideController_CUSTOM_Internal_GetClipByName);
    DERUD_ICALL(AnimatorOverrideController, "Internal_SetClipByName", AnimatorOverrideController_CUSTOM_Internal_SetClipByName);
    DERUD_ICALL(AnimatorOverrideController, "Internal_GetClip", AnimatorOverrideController_CUSTOM_Internal_GetClip);
    DERUD_ICALL(AnimatorOverrideController, "Internal_SetClip", AnimatorOverrideController_CUSTOM_Internal_SetClip);
    DERUD_ICALL(AnimatorOverrideController, "GetOriginalClips", AnimatorOverrideController_CUSTOM_GetOriginalClips);
    DERUD_ICALL(AnimatorOverrideController, "GetOverrideClips", AnimatorOverrideController_CUSTOM_GetOverrideClips);
    DERUD_ICALL(AnimatorUtility, "OptimizeTransformHierarchy", AnimatorUtility_CUSTOM_OptimizeTransformHierarchy);
    DERUD_ICALL(AnimatorUtility, "DeoptimizeTransformHierarchy", AnimatorUtility_CUSTOM_DeoptimizeTransformHierarchy);
}
#undef DERUD_ICALL
}

// Constructed during static initialisation with the address of the registration function. Nothing
// else here refers to that function, so without this object the bodies above would stay unbound.
InternalCallRegistration sAnimatorControllerBindingsRegistration(&RegisterAnimatorControllerBindings);
