// Native bodies of the script animation playables of VuzerAroved.Experimental.Director: mixers,
// clip playables and controller playables whose nodes carry their script objects (the director
// releases them). A script playable owns its node through its first field; a body raises
// NullReferenceException "GetRef" when that field is empty. Controller playables answer the
// animator's parameter, layer and state calls; unlike the animator's, their parameter refusals
// are reported as warnings. Main thread.
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"
#include "bindings/AnimatorRecordBindings.h"

namespace
{
// The wrapper itself is passed by value, so the bodies below use it as a handle on the script
// object: GetReference reads the node out of it, SetPtr stores one, and GetScriptingObject yields
// the object a new node is built with.
typedef ScriptingObjectWithIntPtrField<Playable> ICallPlayable;

// Narrows the receiver's node in two steps, first to an animation playable and then by
// dynamic_cast to a clip playable. A node of another kind gives null with no exception of its own,
// so callers must test the result.
AnimationClipPlayable* ClipOf(ICallPlayable& self)
{
    // Raising does not leave this function: GetReference can still come back null, and the next
    // line has to allow for that before it calls through the node.
    Playable* node = self.GetReference();
    AnimationPlayable* animation = node != nullptr ? node->AsAnimationPlayable() : nullptr;
    // dynamic_cast of a null pointer is null, so a missing node and a node that is no animation
    // playable both pass through here without a separate test.
    return dynamic_cast<AnimationClipPlayable*>(animation);
}

// The same narrowing for controller playables. The bodies below that work on an existing
// controller playable start here, and on null they do nothing or answer a fixed default. No
// parameter warning is written then, because ReportParameter needs a node to speak for.
AnimatorControllerPlayable* ControllerOf(ICallPlayable& self)
{
    Playable* node = self.GetReference();
    AnimationPlayable* animation = node != nullptr ? node->AsAnimationPlayable() : nullptr;
    return dynamic_cast<AnimatorControllerPlayable*>(animation);
}

// Turns a script name into the parameter id that the node's operations take. StringToHash and the
// String variants share it, so an id kept by a script equals the one computed from the same name
// on each call.
int HashOf(const ICallString& name)
{
    // A null name gets id 0 without being converted, and that 0 then goes to the node like any
    // other id.
    if (name.IsNull())
        return 0;
    // The bytes hashed are UTF-8, so a name with "é" contributes the two bytes C3 A9 for it. The
    // local string keeps the buffer alive while the hash reads it through a raw pointer and an
    // explicit length.
    const std::string utf8 = name.AsUTF8();
    return Animator::ScriptingStringToCRC32(utf8.data(), utf8.size());
}

// The controller playable's diagnostics for a refused parameter: one warning per reason the
// result holds, so a playable made without a controller says why nothing happened. The warnings
// name the playable's controller as their object, when it has one.
void ReportParameter(const AnimatorControllerPlayable& node, int result, const std::string& name)
{
    // A node can exist without a controller, so the pointer is tested before its instance id is
    // read; the warnings then carry 0 as their object.
    const RuntimeAnimatorController* controller = node.GetAnimatorController();
    const int context = controller != nullptr ? controller->GetInstanceID() : 0;
    // The reasons are separate bits tested one by one, not an else-if chain. A result holding both
    // kParameterDoesNotExist and kAnimatorNotInitialized writes two warnings, in the order of
    // these tests.
    if ((result & kParameterMismatchesType) != 0)
        WarningStringObject(Format("Parameter type '%s' does not match.", name.c_str()), context);
    if ((result & kParameterDoesNotExist) != 0)
        WarningStringObject(Format("Parameter '%s' does not exist.", name.c_str()), context);
    // This reason concerns the playable as a whole, so the text carries no parameter name.
    if ((result & kAnimatorNotInitialized) != 0)
        WarningStringObject("Animator has not been initialized.", context);
    if ((result & kParameterIsControlledByCurve) != 0)
        WarningStringObject(Format("Parameter '%s' is controlled by a curve.", name.c_str()), context);
}

// For calls made by id the name is not known here, so the number stands in for it: id 42 gives
// "Parameter 'Hash 42' does not exist." The id prints as a signed number, so a hash with its top
// bit set shows as negative.
void ReportParameter(const AnimatorControllerPlayable& node, int result, int id)
{
    // A match is ruled out first, so an accepted call pays for no text formatting. The formatted
    // text selects the overload above, which writes the warnings.
    if (result != kParameterMatchesType)
        ReportParameter(node, result, Format("Hash %d", id));
}

// For calls made by name. The name is converted to UTF-8 a second time, after HashOf, but just for
// a refused call; the warning then shows the name as the script wrote it.
void ReportParameter(const AnimatorControllerPlayable& node, int result, const ICallString& name)
{
    if (result != kParameterMatchesType)
        ReportParameter(node, result, name.AsUTF8());
}
}

void AnimationPlayable_CUSTOM_InstantiateEnginePlayable(ICallPlayable self)
{
    // The node is told its script object at construction and the script object gets the node's
    // address through SetPtr, so each side can find the other. Until SetPtr has run, calls on this
    // playable find no node.
    self.SetPtr(DERUD_NEW(AnimationPlayable, kMemDirector)(self.GetScriptingObject()));
}

// Takes no asset, unlike the clip and controller versions; nothing about the mixer's inputs is set
// up here.
void AnimationMixerPlayable_CUSTOM_InstantiateEnginePlayable(ICallPlayable self)
{
    self.SetPtr(DERUD_NEW(AnimationMixerPlayable, kMemDirector)(self.GetScriptingObject()));
}

// The clip is read with GetPtr and handed to the constructor untested, and the clip getter below
// allows for a node that has no clip. The receiver field is written last, once the node is
// complete.
void AnimationClipPlayable_CUSTOM_InstantiateEnginePlayable(ICallPlayable self, ReadOnlyScriptingObjectOfType<AnimationClip> clip)
{
    AnimationClipPlayable* node = DERUD_NEW(AnimationClipPlayable, kMemDirector)(clip.GetPtr(), self.GetScriptingObject());
    self.SetPtr(node);
}

ScriptingObject* AnimationClipPlayable_Get_Custom_PropClip(ICallPlayable self)
{
    // Two cases end in a null answer: the receiver is not a clip playable, or its node has no
    // clip. A script cannot tell them apart by the result.
    AnimationClipPlayable* node = ClipOf(self);
    AnimationClip* clip = node != nullptr ? node->GetClip() : nullptr;
    return clip != nullptr ? Scripting::ScriptingWrapperFor(clip) : nullptr;
}

float AnimationClipPlayable_Get_Custom_PropSpeed(ICallPlayable self)
{
    AnimationClipPlayable* node = ClipOf(self);
    // The 0 for a receiver of another kind looks the same as a clip whose speed really is 0.
    return node != nullptr ? node->GetSpeed() : 0.0f;
}

void AnimationClipPlayable_Set_Custom_PropSpeed(ICallPlayable self, float speed)
{
    // On a playable of another kind the new speed is dropped without a warning.
    if (AnimationClipPlayable* node = ClipOf(self))
        node->SetSpeed(speed);
}

void AnimatorControllerPlayable_CUSTOM_InstantiateEnginePlayable(ICallPlayable self,
                                                                 ReadOnlyScriptingObjectOfType<RuntimeAnimatorController> controller)
{
    // This node's constructor takes just the script object, so the controller follows as a second
    // step. Both steps come before SetPtr, and the script object therefore never points at a node
    // whose controller is still to be assigned.
    AnimatorControllerPlayable* node = DERUD_NEW(AnimatorControllerPlayable, kMemDirector)(self.GetScriptingObject());
    node->SetAnimatorController(controller.GetPtr());
    self.SetPtr(node);
}

ScriptingObject* AnimatorControllerPlayable_Get_Custom_PropAnimatorController(ICallPlayable self)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    // A playable made without a controller is a normal state, so the null is tested here and
    // becomes a null script reference.
    RuntimeAnimatorController* controller = node != nullptr ? node->GetAnimatorController() : nullptr;
    return controller != nullptr ? Scripting::ScriptingWrapperFor(controller) : nullptr;
}

// Needs no receiver. A script can hash a name once, keep the number and call the ID variants,
// which skip the string conversion and hashing that the String variants repeat on each call.
int AnimatorControllerPlayable_CUSTOM_StringToHash(ICallString name)
{
    return HashOf(name);
}

// The set runs while the arguments of ReportParameter are evaluated, so it has already succeeded
// or been refused when the report looks at the result. The script gets no return value; the
// warning is its sign of a refusal.
void AnimatorControllerPlayable_CUSTOM_SetFloatID(ICallPlayable self, int id, float value)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->SetFloat(id, value), id);
}

// The name serves twice: hashed, it finds the parameter, and as text it goes into the warning,
// which reads better than the hash number of the ID variant.
void AnimatorControllerPlayable_CUSTOM_SetFloatString(ICallPlayable self, ICallString name, float value)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->SetFloat(HashOf(name), value), name);
}

float AnimatorControllerPlayable_CUSTOM_GetFloatID(ICallPlayable self, int id)
{
    // The start value is the answer when the receiver is not a controller playable, since GetFloat
    // is then never called. It also stands whenever GetFloat does not write to it.
    float value = 0.0f;
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->GetFloat(id, value), id);
    return value;
}

// Like the ID variant, but a refusal is reported under the name. The call returns a value even
// after a warning, so 0 may mean a refused read as well as a stored 0.
float AnimatorControllerPlayable_CUSTOM_GetFloatString(ICallPlayable self, ICallString name)
{
    float value = 0.0f;
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->GetFloat(HashOf(name), value), name);
    return value;
}

// Integer parameters take the same path as floats. Whether the id names a parameter of this type
// is decided by the node, and a wrong type comes back as a result bit.
void AnimatorControllerPlayable_CUSTOM_SetIntegerID(ICallPlayable self, int id, int value)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->SetInteger(id, value), id);
}

void AnimatorControllerPlayable_CUSTOM_SetIntegerString(ICallPlayable self, ICallString name, int value)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->SetInteger(HashOf(name), value), name);
}

// Falls back to 0 in the same way as the float getters.
int AnimatorControllerPlayable_CUSTOM_GetIntegerID(ICallPlayable self, int id)
{
    int value = 0;
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->GetInteger(id, value), id);
    return value;
}

int AnimatorControllerPlayable_CUSTOM_GetIntegerString(ICallPlayable self, ICallString name)
{
    int value = 0;
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->GetInteger(HashOf(name), value), name);
    return value;
}

// The flag crosses from script as one byte. Comparing it with 0 turns any nonzero byte into true,
// so 2 counts as true just as 1 does, and the node receives a proper bool.
void AnimatorControllerPlayable_CUSTOM_SetBoolID(ICallPlayable self, int id, unsigned char value)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->SetBool(id, value != 0), id);
}

void AnimatorControllerPlayable_CUSTOM_SetBoolString(ICallPlayable self, ICallString name, unsigned char value)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->SetBool(HashOf(name), value != 0), name);
}

bool AnimatorControllerPlayable_CUSTOM_GetBoolID(ICallPlayable self, int id)
{
    // false is the answer for a receiver of another kind, and equally what a script sees when a
    // refused read leaves the variable alone.
    bool value = false;
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->GetBool(id, value), id);
    return value;
}

bool AnimatorControllerPlayable_CUSTOM_GetBoolString(ICallPlayable self, ICallString name)
{
    bool value = false;
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->GetBool(HashOf(name), value), name);
    return value;
}

// Triggers carry no value, so just the id is passed; the result is reported as for the other
// setters.
void AnimatorControllerPlayable_CUSTOM_SetTriggerID(ICallPlayable self, int id)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->SetTrigger(id), id);
}

void AnimatorControllerPlayable_CUSTOM_SetTriggerString(ICallPlayable self, ICallString name)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->SetTrigger(HashOf(name)), name);
}

// Resetting is reported like setting, so a misspelled trigger gives a warning here too.
void AnimatorControllerPlayable_CUSTOM_ResetTriggerID(ICallPlayable self, int id)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->ResetTrigger(id), id);
}

void AnimatorControllerPlayable_CUSTOM_ResetTriggerString(ICallPlayable self, ICallString name)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        ReportParameter(*node, node->ResetTrigger(HashOf(name)), name);
}

// A curve-driven parameter answers true; any other refusal than "not driven" is warned of.
bool ReportCurveQuery(const AnimatorControllerPlayable& node, int result, int id, const ICallString* name)
{
    // Being curve-driven is the answer to this query, not a refusal, so it must return before
    // ReportParameter, which would write a warning for that bit. The test is for equality: a
    // result with further bits set goes on to the warnings and answers false.
    if (result == kParameterIsControlledByCurve)
        return true;
    // A plain match means the parameter exists and no curve drives it: false, with no warning.
    if (result != kParameterMatchesType)
    {
        // The pointer tells which variant called. With a name the warning quotes it; with null it
        // falls back to the id, as in "Hash 42".
        if (name != nullptr)
            ReportParameter(node, result, *name);
        else
            ReportParameter(node, result, id);
    }
    return false;
}

bool AnimatorControllerPlayable_CUSTOM_IsParameterControlledByCurveID(ICallPlayable self, int id)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    // && keeps the query from running without a node, so a receiver of another kind answers false
    // and writes no warning.
    return node != nullptr && ReportCurveQuery(*node, node->ParameterControlledByCurve(id), id, nullptr);
}

bool AnimatorControllerPlayable_CUSTOM_IsParameterControlledByCurveString(ICallPlayable self, ICallString name)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    // The 0 passed as id is never read, because a non-null name pointer selects the report by
    // name.
    return node != nullptr && ReportCurveQuery(*node, node->ParameterControlledByCurve(HashOf(name)), 0, &name);
}

ScriptingString* AnimatorControllerPlayable_CUSTOM_GetLayerName(ICallPlayable self, int index)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    // The script string is made from the C string within the same expression, while the name
    // returned by the node is still alive. A receiver of another kind gives a null string, not an
    // empty one.
    return node != nullptr ? scripting_string_new(node->GetLayerName(index).c_str()) : nullptr;
}

int AnimatorControllerPlayable_CUSTOM_GetLayerIndex(ICallPlayable self, ICallString name)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    // Layers are looked up by their text, not by HashOf. The fallback is -1 because 0 is itself a
    // usable layer index.
    return node != nullptr ? node->GetLayerIndex(name.AsUTF8()) : -1;
}

float AnimatorControllerPlayable_CUSTOM_GetLayerWeight(ICallPlayable self, int index)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    // The index goes to the node as given; this body makes no range test of its own.
    return node != nullptr ? node->GetLayerWeight(index) : 0.0f;
}

void AnimatorControllerPlayable_CUSTOM_SetLayerWeight(ICallPlayable self, int index, float weight)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        node->SetLayerWeight(index, weight);
}

// Goes the opposite way to StringToHash, from number to text, but needs a node, since it is the
// node that supplies the text.
ScriptingString* AnimatorControllerPlayable_CUSTOM_ResolveHash(ICallPlayable self, int hash)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    return node != nullptr ? scripting_string_new(node->ResolveHash(hash).c_str()) : nullptr;
}

AnimatorTransitionInfo AnimatorControllerPlayable_CUSTOM_GetAnimatorTransitionInfo(ICallPlayable self, int layer)
{
    // Value-initialisation zeroes the record. The outcome of the query is not looked at, so this
    // is what makes a record that was never filled in well defined.
    AnimatorTransitionInfo info{};
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        node->GetAnimatorTransitionInfo(layer, info);
    return info;
}

// The clips of a layer's current or next state as a new array, as for the Animator; empty when
// the query fails.
static ScriptingArray* ControllerClipInfosOf(ICallPlayable self, int layer, bool current)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    // A receiver of another kind gives a null array, whereas a failed query on a real controller
    // playable gives an array of length 0.
    if (node == nullptr)
        return nullptr;
    std::vector<AnimatorClipInfo> clips;
    // Clearing drops entries that a failing query may already have added, so a script never sees a
    // partial list.
    if (!node->GetAnimatorClipInfo(layer, current, clips))
        clips.clear();
    return NewScriptClipInfos(clips);
}

ScriptingArray* AnimatorControllerPlayable_CUSTOM_GetCurrentAnimatorClipInfo(ICallPlayable self, int layer)
{
    // true selects the current state, false in the sibling below the next one; everything else is
    // shared.
    return ControllerClipInfosOf(self, layer, true);
}

ScriptingArray* AnimatorControllerPlayable_CUSTOM_GetNextAnimatorClipInfo(ICallPlayable self, int layer)
{
    return ControllerClipInfosOf(self, layer, false);
}

int AnimatorControllerPlayable_Get_Custom_PropParameterCount(ICallPlayable self)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    // Reads the size of the list without building script objects, so it is cheaper than taking the
    // length of get_parameters. The cast brings the size to the int that the script property
    // returns.
    return node != nullptr ? (int)node->GetParameters().size() : 0;
}

// A new array on every read, made natively from the controller's parameter list.
ScriptingArray* AnimatorControllerPlayable_Get_Custom_PropParameters(ICallPlayable self)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    if (node == nullptr)
        return nullptr;
    // The caller gets its own array, so a script that reads the property inside a loop allocates
    // on each pass.
    return NewScriptControllerParameters(node->GetParameters());
}

int AnimatorControllerPlayable_Get_Custom_PropLayerCount(ICallPlayable self)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    return node != nullptr ? node->GetLayerCount() : 0;
}

// By value; a failed query answers the zeroed record.
AnimatorStateInfo AnimatorControllerPlayable_CUSTOM_GetCurrentAnimatorStateInfo(ICallPlayable self, int layer)
{
    AnimatorStateInfo info{};
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        node->GetAnimatorStateInfo(layer, kCurrentState, info);
    return info;
}

AnimatorStateInfo AnimatorControllerPlayable_CUSTOM_GetNextAnimatorStateInfo(ICallPlayable self, int layer)
{
    AnimatorStateInfo info{};
    // Differs from the current-state query in the selector alone; with no next state to report,
    // the zeroed record is what remains if the node writes nothing.
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        node->GetAnimatorStateInfo(layer, kNextState, info);
    return info;
}

bool AnimatorControllerPlayable_CUSTOM_IsInTransition(ICallPlayable self, int layer)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    return node != nullptr && node->IsInTransition(layer);
}

bool AnimatorControllerPlayable_CUSTOM_HasState(ICallPlayable self, int layer, int stateHash)
{
    AnimatorControllerPlayable* node = ControllerOf(self);
    // stateHash is a number already; this class registers no variant of the call that takes a
    // state name.
    return node != nullptr && node->HasState(layer, stateHash);
}

// The script order is state, layer, time, but GotoState wants the layer first: Play(7, 1, 0.5)
// becomes GotoState(1, 7, 0.5, 0, 0). Both leading values are ints, so the compiler would accept
// them swapped.
void AnimatorControllerPlayable_CUSTOM_Play(ICallPlayable self, int stateHash, int layer, float normalizedTime)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        node->GotoState(layer, stateHash, normalizedTime, 0.0f, 0.0f);
}

// Here duration comes before layer and time, while GotoState takes it fourth: CrossFade(7, 0.25,
// 1, 0.5) becomes GotoState(1, 7, 0.5, 0.25, 0). Play is the same call with a duration of 0.
void AnimatorControllerPlayable_CUSTOM_CrossFade(ICallPlayable self, int stateHash, float duration, int layer, float normalizedTime)
{
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        node->GotoState(layer, stateHash, normalizedTime, duration, 0.0f);
}

void AnimatorControllerPlayable_CUSTOM_PlayInFixedTime(ICallPlayable self, int stateHash, int layer, float fixedTime)
{
    // Same reordering as Play, but the time goes to the fixed-time operation; it is passed on
    // unconverted, so the two entry points must not be exchanged.
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        node->GotoStateInFixedTime(layer, stateHash, fixedTime, 0.0f, 0.0f);
}

void AnimatorControllerPlayable_CUSTOM_CrossFadeInFixedTime(ICallPlayable self, int stateHash, float duration, int layer, float fixedTime)
{
    // Both fixedTime and duration go to the fixed-time operation as given, again with the layer
    // moved to the front.
    if (AnimatorControllerPlayable* node = ControllerOf(self))
        node->GotoStateInFixedTime(layer, stateHash, fixedTime, duration, 0.0f);
}

namespace
{
// The class name is turned into text and joined to the literals around it, so Member must be a
// string literal: AnimationClipPlayable with "get_clip" gives
// "VuzerAroved.Experimental.Director.AnimationClipPlayable::get_clip". The cast to const void*
// discards the signature, so the compiler cannot notice a body whose parameters differ from the
// script declaration.
#define DERUD_ICALL(Class, Member, Function) \
    scripting_add_internal_call("VuzerAroved.Experimental.Director." #Class "::" Member, (const void*)&Function)
// Ties script method names to the bodies above. A new body needs an entry here, and a renamed
// script method needs its string changed, since neither slip is caught when compiling.
void RegisterAnimationPlayableBindings()
{
    // Four classes register a method of this same name; the class part of the full name keeps them
    // apart.
    DERUD_ICALL(AnimationPlayable, "InstantiateEnginePlayable", AnimationPlayable_CUSTOM_InstantiateEnginePlayable);
    DERUD_ICALL(AnimationMixerPlayable, "InstantiateEnginePlayable", AnimationMixerPlayable_CUSTOM_InstantiateEnginePlayable);
    DERUD_ICALL(AnimationClipPlayable, "InstantiateEnginePlayable", AnimationClipPlayable_CUSTOM_InstantiateEnginePlayable);
    DERUD_ICALL(AnimationClipPlayable, "get_clip", AnimationClipPlayable_Get_Custom_PropClip);
    DERUD_ICALL(AnimationClipPlayable, "get_speed", AnimationClipPlayable_Get_Custom_PropSpeed);
    DERUD_ICALL(AnimationClipPlayable, "set_speed", AnimationClipPlayable_Set_Custom_PropSpeed);
    DERUD_ICALL(AnimatorControllerPlayable, "InstantiateEnginePlayable", AnimatorControllerPlayable_CUSTOM_InstantiateEnginePlayable);
    DERUD_ICALL(AnimatorControllerPlayable, "get_animatorController", AnimatorControllerPlayable_Get_Custom_PropAnimatorController);
    DERUD_ICALL(AnimatorControllerPlayable, "StringToHash", AnimatorControllerPlayable_CUSTOM_StringToHash);
    // The registered names carry no parameter types, so the by-id and by-name forms need distinct
    // names, ending in ID and String.
    DERUD_ICALL(AnimatorControllerPlayable, "SetFloatID", AnimatorControllerPlayable_CUSTOM_SetFloatID);
    DERUD_ICALL(AnimatorControllerPlayable, "SetFloatString", AnimatorControllerPlayable_CUSTOM_SetFloatString);
    DERUD_ICALL(AnimatorControllerPlayable, "GetFloatID", AnimatorControllerPlayable_CUSTOM_GetFloatID);
    DERUD_ICALL(AnimatorControllerPlayable, "GetFloatString", AnimatorControllerPlayable_CUSTOM_GetFloatString);
    DERUD_ICALL(AnimatorControllerPlayable, "SetIntegerID", AnimatorControllerPlayable_CUSTOM_SetIntegerID);
    DERUD_ICALL(AnimatorControllerPlayable, "SetIntegerString", AnimatorControllerPlayable_CUSTOM_SetIntegerString);
    DERUD_ICALL(AnimatorControllerPlayable, "GetIntegerID", AnimatorControllerPlayable_CUSTOM_GetIntegerID);
    DERUD_ICALL(AnimatorControllerPlayable, "GetIntegerString", AnimatorControllerPlayable_CUSTOM_GetIntegerString);
    DERUD_ICALL(AnimatorControllerPlayable, "SetBoolID", AnimatorControllerPlayable_CUSTOM_SetBoolID);
    DERUD_ICALL(AnimatorControllerPlayable, "SetBoolString", AnimatorControllerPlayable_CUSTOM_SetBoolString);
    DERUD_ICALL(AnimatorControllerPlayable, "GetBoolID", AnimatorControllerPlayable_CUSTOM_GetBoolID);
    DERUD_ICALL(AnimatorControllerPlayable, "GetBoolString", AnimatorControllerPlayable_CUSTOM_GetBoolString);
    DERUD_ICALL(AnimatorControllerPlayable, "SetTriggerID", AnimatorControllerPlayable_CUSTOM_SetTriggerID);
    DERUD_ICALL(AnimatorControllerPlayable, "SetTriggerString", AnimatorControllerPlayable_CUSTOM_SetTriggerString);
    DERUD_ICALL(AnimatorControllerPlayable, "ResetTriggerID", AnimatorControllerPlayable_CUSTOM_ResetTriggerID);
    DERUD_ICALL(AnimatorControllerPlayable, "ResetTriggerString", AnimatorControllerPlayable_CUSTOM_ResetTriggerString);
    DERUD_ICALL(AnimatorControllerPlayable, "IsParameterControlledByCurveID", AnimatorControllerPlayable_CUSTOM_IsParameterControlledByCurveID);
    DERUD_ICALL(AnimatorControllerPlayable, "IsParameterControlledByCurveString",
                AnimatorControllerPlayable_CUSTOM_IsParameterControlledByCurveString);
    DERUD_ICALL(AnimatorControllerPlayable, "get_layerCount", AnimatorControllerPlayable_Get_Custom_PropLayerCount);
    DERUD_ICALL(AnimatorControllerPlayable, "GetCurrentAnimatorStateInfo", AnimatorControllerPlayable_CUSTOM_GetCurrentAnimatorStateInfo);
    DERUD_ICALL(AnimatorControllerPlayable, "GetNextAnimatorStateInfo", AnimatorControllerPlayable_CUSTOM_GetNextAnimatorStateInfo);
    DERUD_ICALL(AnimatorControllerPlayable, "IsInTransition", AnimatorControllerPlayable_CUSTOM_IsInTransition);
    DERUD_ICALL(AnimatorControllerPlayable, "HasState", AnimatorControllerPlayable_CUSTOM_HasState);
    DERUD_ICALL(AnimatorControllerPlayable, "Play", AnimatorControllerPlayable_CUSTOM_Play);
    DERUD_ICALL(AnimatorControllerPlayable, "PlayInFixedTime", AnimatorControllerPlayable_CUSTOM_PlayInFixedTime);
    DERUD_ICALL(AnimatorControllerPlayable, "CrossFadeInFixedTime", AnimatorControllerPlayable_CUSTOM_CrossFadeInFixedTime);
    DERUD_ICALL(AnimatorControllerPlayable, "GetLayerName", AnimatorControllerPlayable_CUSTOM_GetLayerName);
    DERUD_ICALL(AnimatorControllerPlayable, "GetLayerIndex", AnimatorControllerPlayable_CUSTOM_GetLayerIndex);
    DERUD_ICALL(AnimatorControllerPlayable, "GetLayerWeight", AnimatorControllerPlayable_CUSTOM_GetLayerWeight);
    DERUD_ICALL(AnimatorControllerPlayable, "SetLayerWeight", AnimatorControllerPlayable_CUSTOM_SetLayerWeight);
    DERUD_ICALL(AnimatorControllerPlayable, "ResolveHash", AnimatorControllerPlayable_CUSTOM_ResolveHash);
    DERUD_ICALL(AnimatorControllerPlayable, "GetAnimatorTransitionInfo", AnimatorControllerPlayable_CUSTOM_GetAnimatorTransitionInfo);
    DERUD_ICALL(AnimatorControllerPlayable, "GetCurrentAnimatorClipInfo", AnimatorControllerPlayable_CUSTOM_GetCurrentAnimatorClipInfo);
    DERUD_ICALL(AnimatorControllerPlayable, "GetNextAnimatorClipInfo", AnimatorControllerPlayable_CUSTOM_GetNextAnimatorClipInfo);
    DERUD_ICALL(AnimatorControllerPlayable, "get_parameterCount", AnimatorControllerPlayable_Get_Custom_PropParameterCount);
    DERUD_ICALL(AnimatorControllerPlayable, "get_parameters", AnimatorControllerPlayable_Get_Custom_PropParameters);
    DERUD_ICALL(AnimatorControllerPlayable, "CrossFade", AnimatorControllerPlayable_CUSTOM_CrossFade);
}
#undef DERUD_ICALL
}

// Constructing this static object hands over the register function, which has internal linkage and
// so can be reached from this file alone. Without the object none of the names above would be
// registered.
InternalCallRegistration sAnimationPlayableBindingsRegistration(&RegisterAnimationPlayableBindings);
