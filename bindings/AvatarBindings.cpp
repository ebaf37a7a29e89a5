// Native bodies of the script classes Avatar (its queries), HumanTrait (the bone and muscle
// tables), AvatarBuilder (generic avatars) and HumanPoseHandler over Runtime/Animation. The
// pose calls check the muscle array themselves: they are reachable without the script side's
// checks. Main thread.
#include <functional>
#include <string>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanPoseHandler.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<Avatar> ICallAvatar;

ScriptingArray* StringArray(int count, const std::function<std::string(int)>& name)
{
    ScriptingArray* array = scripting_array_new(GetScriptingManager().GetCommonClasses().string, sizeof(void*), (uintptr_t)count);
    for (int i = 0; i < count; ++i)
        Scripting::SetScriptingArrayStringElementImpl(array, i, scripting_string_new(name(i).c_str()));
    return array;
}

// A muscle array the native side may fill or read: 92 floats or an ArgumentException.
float* Muscles(ScriptingArray* muscles)
{
    if (muscles == nullptr || scripting_array_length(muscles) < (uintptr_t)HumanPoseHandler::kMuscleCount)
    {
        Scripting::RaiseArgumentException("The muscle array must hold %d values", HumanPoseHandler::kMuscleCount);
        return nullptr;
    }
    return static_cast<float*>(scripting_array_element_ptr(muscles, 0, (int)sizeof(float)));
}
}

unsigned char Avatar_Get_Custom_PropIsValid(ICallAvatar self)
{
    Avatar* avatar = self.GetReference();
    return avatar != nullptr && avatar->IsValid();
}

unsigned char Avatar_Get_Custom_PropIsHuman(ICallAvatar self)
{
    Avatar* avatar = self.GetReference();
    return avatar != nullptr && avatar->IsHuman();
}

int HumanTrait_Get_Custom_PropMuscleCount()
{
    return humantrait::kMuscleCount;
}

ScriptingArray* HumanTrait_Get_Custom_PropMuscleName()
{
    return StringArray(humantrait::kMuscleCount, [](int muscle) { return humantrait::MuscleNames()[muscle]; });
}

int HumanTrait_Get_Custom_PropBoneCount()
{
    return humantrait::kBoneCount;
}

ScriptingArray* HumanTrait_Get_Custom_PropBoneName()
{
    return StringArray(humantrait::kBoneCount, [](int bone) { return humantrait::BoneNames()[bone]; });
}

ScriptingObject* AvatarBuilder_CUSTOM_BuildGenericAvatar(ReadOnlyScriptingObjectOfType<Derud::GameObject> go, ICallString rootMotionTransformName)
{
    Derud::GameObject* gameObject = go.GetPtr();
    if (gameObject == nullptr)
    {
        Scripting::RaiseNullException("go is null");
        return nullptr;
    }
    Avatar* avatar = AvatarBuilder::BuildGenericAvatarInternal(*gameObject, rootMotionTransformName.AsUTF8());
    return Scripting::ScriptingWrapperFor(avatar);
}

void* HumanPoseHandler_CUSTOM_Internal_HumanPoseHandler(ICallAvatar avatar, ReadOnlyScriptingObjectOfType<Transform> root)
{
    Avatar* a = avatar.GetReference();
    if (a == nullptr)
        return nullptr;
    Transform* t = root.GetReference();
    if (t == nullptr)
        return nullptr;
    if (!a->IsHuman())
    {
        Scripting::RaiseArgumentException("The avatar is not a valid human avatar");
        return nullptr;
    }
    return new HumanPoseHandler(a, t);
}

void HumanPoseHandler_CUSTOM_Internal_Dispose(void* handle)
{
    delete static_cast<HumanPoseHandler*>(handle);
}

unsigned char HumanPoseHandler_CUSTOM_Internal_GetHumanPose(void* handle, Vector3f& bodyPosition, Quaternionf& bodyRotation,
                                                            ScriptingArray* muscles)
{
    float* values = Muscles(muscles);
    if (values == nullptr || handle == nullptr)
        return false;
    return static_cast<HumanPoseHandler*>(handle)->GetHumanPose(bodyPosition, bodyRotation, values);
}

unsigned char HumanPoseHandler_CUSTOM_Internal_SetHumanPose(void* handle, Vector3f& bodyPosition, Quaternionf& bodyRotation,
                                                            ScriptingArray* muscles)
{
    float* values = Muscles(muscles);
    if (values == nullptr || handle == nullptr)
        return false;
    return static_cast<HumanPoseHandler*>(handle)->SetHumanPose(bodyPosition, bodyRotation, values);
}

namespace
{
#define DERUD_ICALL(Class, Member, Function) scripting_add_internal_call("VuzerAroved." #Class "::" Member, (const void*)&Function)
void RegisterAvatarBindings()
{
    DERUD_ICALL(Avatar, "get_isValid", Avatar_Get_Custom_PropIsValid);
    DERUD_ICALL(Avatar, "get_isHuman", Avatar_Get_Custom_PropIsHuman);
    DERUD_ICALL(HumanTrait, "get_MuscleCount", HumanTrait_Get_Custom_PropMuscleCount);
    DERUD_ICALL(HumanTrait, "get_MuscleName", HumanTrait_Get_Custom_PropMuscleName);
    DERUD_ICALL(HumanTrait, "get_BoneCount", HumanTrait_Get_Custom_PropBoneCount);
    DERUD_ICALL(HumanTrait, "get_BoneName", HumanTrait_Get_Custom_PropBoneName);
    DERUD_ICALL(AvatarBuilder, "BuildGenericAvatar", AvatarBuilder_CUSTOM_BuildGenericAvatar);
    DERUD_ICALL(HumanPoseHandler, "Internal_HumanPoseHandler", HumanPoseHandler_CUSTOM_Internal_HumanPoseHandler);
    DERUD_ICALL(HumanPoseHandler, "Internal_Dispose", HumanPoseHandler_CUSTOM_Internal_Dispose);
    DERUD_ICALL(HumanPoseHandler, "Internal_GetHumanPose", HumanPoseHandler_CUSTOM_Internal_GetHumanPose);
    DERUD_ICALL(HumanPoseHandler, "Internal_SetHumanPose", HumanPoseHandler_CUSTOM_Internal_SetHumanPose);
}
#undef DERUD_ICALL
}

InternalCallRegistration sAvatarBindingsRegistration(&RegisterAvatarBindings);
