// Native bodies of the script classes Avatar (its queries), HumanTrait (the bone and muscle
// tables), AvatarBuilder and HumanPoseHandler over Runtime/Animation. The pose calls check the
// muscle array themselves: they are reachable without the script side's checks. The script
// description records hold strings and arrays, so their layout differs between 32- and 64-bit
// runtimes: every field is read where the runtime says it lies. Main thread.
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/HumanPoseHandler.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"
#include "bindings/ScriptRecordLayout.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<Avatar> ICallAvatar;

// Builds a new script array on every call, element i holding name(i), so script indices match the
// native bone or muscle numbers. Each std::string is a temporary that lives to the end of its
// statement, long enough for scripting_string_new to read c_str.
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
    // The null test has to precede the length call. A longer array is accepted, a 91-value one
    // raises. The pointer returned leads into the script array itself, so a pose call works on the
    // caller's values with no copy between; null means the exception has been raised and the
    // caller must return.
    if (muscles == nullptr || scripting_array_length(muscles) < (uintptr_t)HumanPoseHandler::kMuscleCount)
    {
        Scripting::RaiseArgumentException("The muscle array must hold %d values", HumanPoseHandler::kMuscleCount);
        return nullptr;
    }
    return static_cast<float*>(scripting_array_element_ptr(muscles, 0, (int)sizeof(float)));
}

// Copies the bytes out instead of dereferencing a cast pointer, so the address needs neither C++
// alignment nor a C++ object of type T. T must be trivially copyable and as wide as the script
// field.
template<class T>
T At(const uint8_t* record, int offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
}

std::string StringAt(const uint8_t* record, int offset)
{
    return scripting_cpp_string_for(At<ScriptingString*>(record, offset));
}

// A record array's elements at the runtime's stride; a null array converts to an empty list.
template<class Native, class Convert>
void ConvertArray(ScriptingArray* array, int stride, std::vector<Native>& out, Convert convert)
{
    // Clearing before resizing makes every element a fresh Native, not one left from an earlier
    // use. The resize also comes before any convert call, so the reference to out[i] stays valid
    // while it is filled.
    out.clear();
    const uintptr_t count = scripting_array_length_safe(array);
    out.resize(count);
    // The stride is the record size the runtime reports, not sizeof(Native), whose strings are
    // laid out differently: with a stride of 40, element 2 starts 80 bytes after element 0.
    for (uintptr_t i = 0; i < count; ++i)
        convert(static_cast<const uint8_t*>(scripting_array_element_ptr(array, i, stride)), out[i]);
}

// Offsets of the bone record and of the limit record nested in it. Members are initialised in
// declaration order, so the RecordLayout members must stay above the ints that call them, as in
// the two layouts below. Valid needs both records, since a bone cannot be read without its limit.
struct HumanBoneLayout
{
    RecordLayout bone{"HumanBone"};
    RecordLayout limit{"HumanLimit"};
    int boneName = bone("m_BoneName");
    int humanName = bone("m_HumanName");
    int limitAt = bone("limit");
    int min = limit("m_Min");
    int max = limit("m_Max");
    int center = limit("m_Center");
    int axisLength = limit("m_AxisLength");
    int useDefaultValues = limit("m_UseDefaultValues");
    bool Valid() const { return bone.Valid() && limit.Valid(); }
};

struct SkeletonBoneLayout
{
    RecordLayout bone{"SkeletonBone"};
    int name = bone("name");
    int position = bone("position");
    int rotation = bone("rotation");
    int scale = bone("scale");
    int transformModified = bone("transformModified");
    bool Valid() const { return bone.Valid(); }
};

// human and skeleton locate array references, not elements; the two bone layouts above describe
// those. The other offsets are of plain values inside the description.
struct HumanDescriptionLayout
{
    RecordLayout desc{"HumanDescription"};
    int human = desc("human");
    int skeleton = desc("skeleton");
    int armTwist = desc("m_ArmTwist");
    int foreArmTwist = desc("m_ForeArmTwist");
    int upperLegTwist = desc("m_UpperLegTwist");
    int legTwist = desc("m_LegTwist");
    int armStretch = desc("m_ArmStretch");
    int legStretch = desc("m_LegStretch");
    int feetSpacing = desc("m_FeetSpacing");
    int hasTDoF = desc("m_HasTranslationDoF");
    bool Valid() const { return desc.Valid(); }
};

void HumanBoneFromMono(const uint8_t* mono, HumanBone& bone, const HumanBoneLayout& layout)
{
    bone.m_BoneName = StringAt(mono, layout.boneName);
    bone.m_HumanName = StringAt(mono, layout.humanName);
    // The limit lies inside the bone record by value, so its fields are reached by two offsets
    // added together: with limitAt 16 and max 12, m_Max is read at byte 28 of the bone.
    const uint8_t* limit = mono + layout.limitAt;
    bone.m_Limit.m_Min = At<Vector3f>(limit, layout.min);
    bone.m_Limit.m_Max = At<Vector3f>(limit, layout.max);
    bone.m_Limit.m_Value = At<Vector3f>(limit, layout.center);
    bone.m_Limit.m_Length = At<float>(limit, layout.axisLength);
    // The sense is inverted: a script value of 1 means defaults are in use and gives false, while
    // 0, or any other number, marks the limit as modified. It is read as a 32-bit int, so the
    // script field must not be narrowed to a bool.
    bone.m_Limit.m_Modified = At<int32_t>(limit, layout.useDefaultValues) != 1;
}

void SkeletonBoneFromMono(const uint8_t* mono, SkeletonBone& bone, const SkeletonBoneLayout& layout)
{
    bone.m_Name = StringAt(mono, layout.name);
    bone.m_Position = At<Vector3f>(mono, layout.position);
    bone.m_Rotation = At<Quaternionf>(mono, layout.rotation);
    bone.m_Scale = At<Vector3f>(mono, layout.scale);
    bone.m_TransformModified = At<int32_t>(mono, layout.transformModified) != 0;
}

// False when the script records lack a field this code reads (an engine assembly out of step).
bool HumanDescriptionFromMono(const uint8_t* mono, HumanDescription& desc)
{
    // The offsets are looked up afresh on each call, and all three layouts are checked before the
    // first read. On false, desc is therefore exactly as the caller passed it, never half filled.
    // Even a description with empty arrays needs both bone layouts.
    const HumanDescriptionLayout layout;
    const HumanBoneLayout boneLayout;
    const SkeletonBoneLayout skeletonLayout;
    if (!layout.Valid() || !boneLayout.Valid() || !skeletonLayout.Valid())
        return false;
    ConvertArray(At<ScriptingArray*>(mono, layout.human), boneLayout.bone.Size(), desc.m_Human,
                 [&](const uint8_t* element, HumanBone& bone) { HumanBoneFromMono(element, bone, boneLayout); });
    ConvertArray(At<ScriptingArray*>(mono, layout.skeleton), skeletonLayout.bone.Size(), desc.m_Skeleton,
                 [&](const uint8_t* element, SkeletonBone& bone) { SkeletonBoneFromMono(element, bone, skeletonLayout); });
    desc.m_ArmTwist = At<float>(mono, layout.armTwist);
    desc.m_ForeArmTwist = At<float>(mono, layout.foreArmTwist);
    desc.m_UpperLegTwist = At<float>(mono, layout.upperLegTwist);
    desc.m_LegTwist = At<float>(mono, layout.legTwist);
    desc.m_ArmStretch = At<float>(mono, layout.armStretch);
    desc.m_LegStretch = At<float>(mono, layout.legStretch);
    desc.m_FeetSpacing = At<float>(mono, layout.feetSpacing);
    // A single byte, unlike the 32-bit flags in the two bone records; reading four bytes would
    // take in whatever lies beside it.
    desc.m_HasTDoF = At<uint8_t>(mono, layout.hasTDoF) != 0;
    return true;
}
}

// The bool is returned as one byte, 0 or 1. GetReference raises for a null or destroyed avatar,
// and the 0 only fills the return slot beside the exception.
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


void Avatar_CUSTOM_SetMuscleMinMax(ICallAvatar self, int muscle, float min, float max)
{
    if (Avatar* avatar = self.GetReference())
        avatar->SetMuscleMinMax(muscle, min, max);
}

void Avatar_CUSTOM_SetParameter(ICallAvatar self, int parameter, float value)
{
    if (Avatar* avatar = self.GetReference())
        avatar->SetParameter(parameter, value);
}

float Avatar_CUSTOM_GetAxisLength(ICallAvatar self, int bone)
{
    Avatar* avatar = self.GetReference();
    return avatar != nullptr ? avatar->GetAxisLength(bone) : 0.0f;
}

// Structures come back through a reference and not as a return value. When the avatar is null
// nothing is assigned, so value keeps what the caller put there; the same holds for the other four
// calls of this form.
void Avatar_CUSTOM_INTERNAL_CALL_GetPreRotation(ICallAvatar self, int bone, Quaternionf& value)
{
    if (Avatar* avatar = self.GetReference())
        value = avatar->GetPreRotation(bone);
}

void Avatar_CUSTOM_INTERNAL_CALL_GetPostRotation(ICallAvatar self, int bone, Quaternionf& value)
{
    if (Avatar* avatar = self.GetReference())
        value = avatar->GetPostRotation(bone);
}

void Avatar_CUSTOM_INTERNAL_CALL_GetZYPostQ(ICallAvatar self, int bone, const Quaternionf& parentQ, const Quaternionf& q,
                                            Quaternionf& value)
{
    if (Avatar* avatar = self.GetReference())
        value = avatar->GetZYPostQ(bone, parentQ, q);
}

void Avatar_CUSTOM_INTERNAL_CALL_GetZYRoll(ICallAvatar self, int bone, const Vector3f& uvw, Quaternionf& value)
{
    if (Avatar* avatar = self.GetReference())
        value = avatar->GetZYRoll(bone, uvw);
}

void Avatar_CUSTOM_INTERNAL_CALL_GetLimitSign(ICallAvatar self, int bone, Vector3f& value)
{
    if (Avatar* avatar = self.GetReference())
        value = avatar->GetLimitSign(bone);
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

int HumanTrait_Get_Custom_PropRequiredBoneCount()
{
    return humantrait::RequiredBoneCount();
}

int HumanTrait_CUSTOM_MuscleFromBone(int bone, int dof)
{
    return humantrait::MuscleFromBone(bone, dof);
}

int HumanTrait_CUSTOM_BoneFromMuscle(int muscle)
{
    return humantrait::BoneFromMuscle(muscle);
}

unsigned char HumanTrait_CUSTOM_RequiredBone(int bone)
{
    return humantrait::RequiredBone(bone);
}

// The one HumanTrait query here that takes an avatar, and so the only one that raises for a null
// object; the && keeps the null pointer from being dereferenced.
unsigned char HumanTrait_CUSTOM_HasCollider(ICallAvatar avatar, int bone)
{
    Avatar* a = avatar.GetReference();
    return a != nullptr && humantrait::HasCollider(*a, bone);
}

float HumanTrait_CUSTOM_GetMuscleDefaultMin(int muscle)
{
    return humantrait::GetMuscleDefaultMin(muscle);
}

float HumanTrait_CUSTOM_GetMuscleDefaultMax(int muscle)
{
    return humantrait::GetMuscleDefaultMax(muscle);
}

int HumanTrait_CUSTOM_GetParentBone(int bone)
{
    return humantrait::GetParent(bone);
}

ScriptingObject* AvatarBuilder_CUSTOM_INTERNAL_CALL_BuildHumanAvatarMono(ReadOnlyScriptingObjectOfType<Derud::GameObject> go,
                                                                        const void* monoDescription)
{
    Derud::GameObject* gameObject = go.GetPtr();
    if (gameObject == nullptr)
    {
        Scripting::RaiseNullException("go is null");
        return nullptr;
    }
    HumanDescription desc;
    // monoDescription is the address of the record itself, not of a script object, so offsets are
    // applied to it directly. A missing or unreadable description raises nothing, unlike a null
    // go: it is logged under the object's name.
    if (monoDescription == nullptr || !HumanDescriptionFromMono(static_cast<const uint8_t*>(monoDescription), desc))
    {
        ErrorString(Format("AvatarBuilder '%s': %s", gameObject->GetName(), "the script description cannot be read"));
        // desc is still in its default state here, since a failed read leaves it alone. With a
        // null game object the builder cannot work on go, and the script receives a wrapper for
        // whatever the builder returns.
        return Scripting::ScriptingWrapperFor(AvatarBuilder::BuildHumanAvatarInternal(nullptr, desc));
    }
    return Scripting::ScriptingWrapperFor(AvatarBuilder::BuildHumanAvatarInternal(gameObject, desc));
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

// The script object keeps the native handler's address in a field and owns that handler: the
// constructor call below creates it, Dispose deletes it, and the pose calls only borrow it.
typedef ScriptingObjectWithIntPtrField<HumanPoseHandler> ICallPoseHandler;

// Stores the new handler in the object's first field; the script side has checked the root and
// the avatar for null, validity and humanity.
void HumanPoseHandler_CUSTOM_Internal_HumanPoseHandler(ScriptingObject* self, ICallAvatar avatar, ReadOnlyScriptingObjectOfType<Transform> root)
{
    Avatar* a = avatar.GetReference();
    if (a == nullptr)
        return;
    Transform* t = root.GetReference();
    if (t == nullptr)
        return;
    if (!a->IsHuman())
    {
        Scripting::RaiseArgumentException("The avatar is not a valid human avatar");
        return;
    }
    ICallPoseHandler handler(self);
    // Every check lies above this line, so a refused call leaves the existing handler alone. An
    // older handler is deleted before its address is overwritten, otherwise a second construction
    // on the same object would leak it. Creation and deletion must name the same memory label.
    DERUD_DELETE(handler.GetPtr(), kMemAnimation);
    handler.SetPtr(DERUD_NEW(HumanPoseHandler, kMemAnimation)(a, t));
}

void HumanPoseHandler_CUSTOM_Dispose(ScriptingObject* self)
{
    ICallPoseHandler handler(self);
    HumanPoseHandler* native = handler.GetPtr();
    // The field is cleared before the handler is deleted, so the object never holds the address of
    // a dead one; later pose calls find null and return false.
    handler.SetPtr(nullptr);
    DERUD_DELETE(native, kMemAnimation);
}

// False, with nothing touched, once the handler is gone (after Dispose).
unsigned char HumanPoseHandler_CUSTOM_INTERNAL_CALL_Internal_GetHumanPose(ScriptingObject* self, Vector3f& bodyPosition, Quaternionf& bodyRotation,
                                                                          ScriptingArray* muscles)
{
    // The array is checked before the handler, so a short array raises ArgumentException even
    // after Dispose; with a good array a disposed handler just gives false. SetHumanPose keeps the
    // same order.
    float* values = Muscles(muscles);
    HumanPoseHandler* handler = ICallPoseHandler(self).GetPtr();
    if (values == nullptr || handler == nullptr)
        return false;
    return handler->GetHumanPose(bodyPosition, bodyRotation, values);
}

unsigned char HumanPoseHandler_CUSTOM_INTERNAL_CALL_Internal_SetHumanPose(ScriptingObject* self, Vector3f& bodyPosition, Quaternionf& bodyRotation,
                                                                          ScriptingArray* muscles)
{
    float* values = Muscles(muscles);
    HumanPoseHandler* handler = ICallPoseHandler(self).GetPtr();
    if (values == nullptr || handler == nullptr)
        return false;
    return handler->SetHumanPose(bodyPosition, bodyRotation, values);
}

namespace
{
// Class is only turned into text, so it need not be a C++ type: Avatar with "get_isValid" becomes
// VuzerAroved.Avatar::get_isValid. The cast discards the signature, so a body whose parameters
// differ from the script declaration still compiles.
#define DERUD_ICALL(Class, Member, Function) scripting_add_internal_call("VuzerAroved." #Class "::" Member, (const void*)&Function)
void RegisterAvatarBindings()
{
    DERUD_ICALL(Avatar, "get_isValid", Avatar_Get_Custom_PropIsValid);
    DERUD_ICALL(Avatar, "get_isHuman", Avatar_Get_Custom_PropIsHuman);
    DERUD_ICALL(Avatar, "SetMuscleMinMax", Avatar_CUSTOM_SetMuscleMinMax);
    DERUD_ICALL(Avatar, "SetParameter", Avatar_CUSTOM_SetParameter);
    DERUD_ICALL(Avatar, "GetAxisLength", Avatar_CUSTOM_GetAxisLength);
    // In this list the INTERNAL_CALL_ prefix goes with the bodies that receive structures by
    // address, such as the Quaternionf result here.
    DERUD_ICALL(Avatar, "INTERNAL_CALL_GetPreRotation", Avatar_CUSTOM_INTERNAL_CALL_GetPreRotation);
    DERUD_ICALL(Avatar, "INTERNAL_CALL_GetPostRotation", Avatar_CUSTOM_INTERNAL_CALL_GetPostRotation);
    DERUD_ICALL(Avatar, "INTERNAL_CALL_GetZYPostQ", Avatar_CUSTOM_INTERNAL_CALL_GetZYPostQ);
    DERUD_ICALL(Avatar, "INTERNAL_CALL_GetZYRoll", Avatar_CUSTOM_INTERNAL_CALL_GetZYRoll);
    DERUD_ICALL(Avatar, "INTERNAL_CALL_GetLimitSign", Avatar_CUSTOM_INTERNAL_CALL_GetLimitSign);
    DERUD_ICALL(HumanTrait, "get_MuscleCount", HumanTrait_Get_Custom_PropMuscleCount);
    DERUD_ICALL(HumanTrait, "get_MuscleName", HumanTrait_Get_Custom_PropMuscleName);
    DERUD_ICALL(HumanTrait, "get_BoneCount", HumanTrait_Get_Custom_PropBoneCount);
    DERUD_ICALL(HumanTrait, "get_BoneName", HumanTrait_Get_Custom_PropBoneName);
    DERUD_ICALL(HumanTrait, "get_RequiredBoneCount", HumanTrait_Get_Custom_PropRequiredBoneCount);
    DERUD_ICALL(HumanTrait, "MuscleFromBone", HumanTrait_CUSTOM_MuscleFromBone);
    DERUD_ICALL(HumanTrait, "BoneFromMuscle", HumanTrait_CUSTOM_BoneFromMuscle);
    DERUD_ICALL(HumanTrait, "RequiredBone", HumanTrait_CUSTOM_RequiredBone);
    DERUD_ICALL(HumanTrait, "HasCollider", HumanTrait_CUSTOM_HasCollider);
    DERUD_ICALL(HumanTrait, "GetMuscleDefaultMin", HumanTrait_CUSTOM_GetMuscleDefaultMin);
    DERUD_ICALL(HumanTrait, "GetMuscleDefaultMax", HumanTrait_CUSTOM_GetMuscleDefaultMax);
    DERUD_ICALL(HumanTrait, "GetParentBone", HumanTrait_CUSTOM_GetParentBone);
    DERUD_ICALL(AvatarBuilder, "INTERNAL_CALL_BuildHumanAvatarMono", AvatarBuilder_CUSTOM_INTERNAL_CALL_BuildHumanAvatarMono);
    DERUD_ICALL(AvatarBuilder, "BuildGenericAvatar", AvatarBuilder_CUSTOM_BuildGenericAvatar);
    DERUD_ICALL(HumanPoseHandler, "Internal_HumanPoseHandler", HumanPoseHandler_CUSTOM_Internal_HumanPoseHandler);
    DERUD_ICALL(HumanPoseHandler, "Dispose", HumanPoseHandler_CUSTOM_Dispose);
    DERUD_ICALL(HumanPoseHandler, "INTERNAL_CALL_Internal_GetHumanPose", HumanPoseHandler_CUSTOM_INTERNAL_CALL_Internal_GetHumanPose);
    DERUD_ICALL(HumanPoseHandler, "INTERNAL_CALL_Internal_SetHumanPose", HumanPoseHandler_CUSTOM_INTERNAL_CALL_Internal_SetHumanPose);
}
#undef DERUD_ICALL
}

// Stands outside the unnamed namespace, so its name has external linkage and must be unique in the
// program. It receives the function during static initialisation; nothing in this file calls
// RegisterAvatarBindings directly.
InternalCallRegistration sAvatarBindingsRegistration(&RegisterAvatarBindings);
