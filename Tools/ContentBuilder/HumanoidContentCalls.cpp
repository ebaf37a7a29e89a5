// The builder scripts' humanoid content (Api/HumanoidContent.cs): a controller whose base layer
// blends locomotion clips by a float parameter and whose second layer plays over the body parts
// of a mask, compiled by the data builder's controller compiler, and the muscle clips of the
// clips it plays. Main thread.
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/dizozud/human/HumanPoseMask.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Tools/DataBuilder/ControllerBuilder.h"
#include "Tools/DataBuilder/MuscleClipBuilder.h"

namespace
{
// Reads one object reference out of a scripting array: the slots hold pointers, so the element
// pointer is cast and dereferenced once. It does no bounds check of its own, so the caller keeps
// the index below the array's size.
ScriptingObject* Element(ScriptingArray* array, uintptr_t index)
{
    return *static_cast<ScriptingObject**>(scripting_array_element_ptr(array, index, sizeof(void*)));
}

// A null result and why in `refusal` when the clips and thresholds do not pair up, a mask bit
// lies outside the human pose mask, or the compiler refuses.
ScriptingObject* MakeLocomotionController(ICallString nameText, ICallString parameterText, float defaultValue, ScriptingArray* clipArray,
                                          ScriptingArray* thresholdArray, ReadOnlyScriptingObjectOfType<AnimationClip> upperClip,
                                          ScriptingArray* maskArray, ScriptingString** refusal)
{
    const std::string name = nameText.AsUTF8();
    const std::string parameter = parameterText.AsUTF8();
    // A null array counts as empty, so a null clip array ends in the count refusal below instead
    // of being read.
    const uintptr_t clipCount = clipArray != nullptr ? GetScriptingArraySize(clipArray) : 0;
    const uintptr_t thresholdCount = thresholdArray != nullptr ? GetScriptingArraySize(thresholdArray) : 0;
    AnimationClip* upper = upperClip.GetPtr();
    // Each input check returns through this, which fills `refusal` with the controller's name in
    // front and gives the null result.
    auto refuse = [&](const std::string& why) -> ScriptingObject* {
        *refusal = scripting_string_new(("controller '" + name + "': " + why).c_str());
        return nullptr;
    };
    // The counts must match because both arrays are read with the same index later: 3 clips with 2
    // thresholds stop here, and so do 0 with 0.
    if (clipCount == 0 || clipCount != thresholdCount)
        return refuse(std::to_string(clipCount) + " locomotion clips for " + std::to_string(thresholdCount) + " thresholds");
    if (upper == nullptr)
        return refuse("the upper-body clip is null or destroyed");
    dizozud::human::HumanPoseMask mask;
    for (uintptr_t i = 0, n = maskArray != nullptr ? GetScriptingArraySize(maskArray) : 0; i < n; ++i)
    {
        const int bit = *static_cast<const int*>(scripting_array_element_ptr(maskArray, i, sizeof(int)));
        // The range is checked before the bit is set: 65 is the last one accepted, 66 is refused.
        // A null or empty mask array skips the loop and sets no bits.
        if (bit < 0 || bit >= 66)
            return refuse("mask bit " + std::to_string(bit) + " is no part of the human pose mask (0 to 65)");
        mask.set(bit);
    }

    // A clip's position in this list is the number in its "clip<i>" name, so both must grow in
    // step.
    std::vector<AnimationClip*> clips;
    ControllerDescription description;
    description.name = name;
    description.parameters.push_back({parameter, "float", defaultValue});
    ControllerLayerDescription base;
    base.name = "Base Layer";
    ControllerStateDescription locomotion;
    locomotion.name = "Locomotion";
    // This has to be the same string as the parameter declared above, since the blend finds its
    // input by name.
    locomotion.blendParameter = parameter;
    locomotion.loop = true;
    for (uintptr_t i = 0; i < clipCount; ++i)
    {
        // The array holds script wrappers, so each is resolved to its native clip through its
        // instance ID. A refusal here leaves nothing to clean up, as no controller exists yet.
        AnimationClip* clip = PPtr<AnimationClip>(Scripting::GetInstanceIDFromScriptingWrapper(Element(clipArray, i))).Resolve();
        if (clip == nullptr)
            return refuse("locomotion clip " + std::to_string(i) + " is null or destroyed");
        clips.push_back(clip);
        const float threshold = *static_cast<const float*>(scripting_array_element_ptr(thresholdArray, i, sizeof(float)));
        locomotion.children.push_back({"clip" + std::to_string(i), threshold});
    }
    // The state is copied in, so its children must be complete by now.
    base.states.push_back(locomotion);
    ControllerLayerDescription upperLayer;
    upperLayer.name = "Upper Body";
    ControllerStateDescription gesture;
    gesture.name = upper->GetName();
    // The upper clip takes the next free number: after three locomotion clips, clip0 to clip2, it
    // is "clip3", matching the index it gets when pushed below.
    gesture.clip = "clip" + std::to_string(clipCount);
    gesture.loop = true;
    upperLayer.states.push_back(gesture);
    clips.push_back(upper);
    // The order matters: the mask is later written to layer index 1, which must be the upper body.
    description.layers = {base, upperLayer};

    // Created only once the inputs have passed, so from here on a failure must also destroy it.
    AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
    controller->SetName(name.c_str());
    std::vector<std::string> clipNames;
    std::string error;
    // On success `clipNames` lists the clips by controller slot, and the number after "clip" leads
    // back to the object: "clip3" gives clips[3].
    if (!CompileController(description, *controller, clipNames, error))
    {
        DestroySingleObject(controller);
        *refusal = scripting_string_new(error.c_str());
        return nullptr;
    }
    // Clip names are "clip<i>" in first use, which is the order above.
    for (size_t i = 0; i < clipNames.size() && i < clips.size(); ++i)
        controller->GetAnimationClipsForEditing()[i] = PPtr<AnimationClip>(clips[std::stoul(clipNames[i].substr(4))]);
    // The description carries no mask, so it is set directly on the compiled layer, which exists
    // only after compilation.
    controller->GetAsset()->m_LayerArray[1].Get()->m_BodyMask = mask;
    // Runs last, when the clip slots and the mask are filled in.
    controller->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return Scripting::ScriptingWrapperFor(controller);
}

// False and why in `refusal` when the clip is null or destroyed or the builder refuses it.
bool BuildClipMuscleClip(ReadOnlyScriptingObjectOfType<AnimationClip> clipObject, bool loop, bool bakeIntoPose, ScriptingString** refusal)
{
    AnimationClip* clip = clipObject.GetPtr();
    if (clip == nullptr)
    {
        *refusal = scripting_string_new("the clip is null or destroyed");
        return false;
    }
    MuscleClipSettings settings;
    settings.loop = loop;
    settings.bakeIntoPose = bakeIntoPose;
    // The builder reports by text: an empty string means success, and `refusal` is then left
    // untouched.
    const std::string why = BuildMuscleClip(*clip, settings);
    if (why.empty())
        return true;
    *refusal = scripting_string_new(why.c_str());
    return false;
}

void RegisterHumanoidContentCalls()
{
    // The cast to a plain pointer drops the signature, so the compiler cannot notice if a
    // function's parameters stop matching the script declaration.
    scripting_add_internal_call("DerudBuilding.HumanoidContent::Internal_BuildMuscleClip", (const void*)&BuildClipMuscleClip);
    scripting_add_internal_call("DerudBuilding.HumanoidContent::Internal_MakeLocomotionController", (const void*)&MakeLocomotionController);
}
InternalCallRegistration sHumanoidContentCalls(&RegisterHumanoidContentCalls);
}
