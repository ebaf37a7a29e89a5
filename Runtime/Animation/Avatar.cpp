#include "Runtime/Animation/Avatar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/Human.h"

IMPLEMENT_REGISTER_CLASS(Avatar, Avatar, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(Avatar)

namespace
{
// The heap the avatars' blob blocks come from. Any thread (the heap locks).
dizozud::memory::Allocator& AvatarHeap()
{
    static dizozud::memory::DizozudAllocator heap(kMemAnimation);
    return heap;
}
}

Avatar::Avatar(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_AvatarAllocator(AvatarHeap(), 4096), m_Users(*this)
{
}

Avatar::~Avatar() = default;

std::string Avatar::TOSFind(uint32_t pathHash) const
{
    auto found = m_TOS.find(pathHash);
    return found != m_TOS.end() ? found->second : std::string();
}

void Avatar::DropAvatar()
{
    m_Avatar = nullptr;
    m_AvatarAllocator.Reset();
    ++m_AssetVersion;
}

void Avatar::AcceptReadAvatar(bool readWhole)
{
    if (!readWhole)
    {
        ErrorString(Format("The avatar '%s' could not be loaded: its stored data is damaged or cut short", GetName()));
        DropAvatar();
        return;
    }
    if (m_Avatar == nullptr)
        return;
    // Before the check, which would take a short index array for a broken human, and an empty
    // root-motion pose for one too short for its chain.
    RepairHumanIndexArray();
    dizozud::animation::DropStoredEmptyRootMotionPose(*m_Avatar);
    const char* error = nullptr;
    switch (dizozud::animation::CheckAvatarConstant(*m_Avatar, error))
    {
        case dizozud::animation::kAvatarInvalid:
            ErrorString(Format("The avatar '%s' could not be loaded: %s", GetName(), error != nullptr ? error : ""));
            DropAvatar();
            break;
        case dizozud::animation::kAvatarGeneric:
            if (dizozud::animation::IsHuman(*m_Avatar))
            {
                ErrorString(Format("The avatar '%s' is used as a generic avatar: %s", GetName(), error != nullptr ? error : ""));
                dizozud::animation::MakeAvatarGeneric(*m_Avatar);
            }
            break;
        case dizozud::animation::kAvatarHumanoid:
            break;
    }
}

void Avatar::SetAsset(dizozud::animation::AvatarConstant* avatar, const std::map<uint32_t, std::string>& tos)
{
    // The avatar keeps its own relocatable copy of the tree, in one block of exactly the blob's
    // size, so that it is saved with its true size and outlives the caller's allocations. The
    // tree is written out before the allocator is emptied: it may live in that allocator.
    BlobWrite::container bytes(kMemTempAlloc);
    if (avatar != nullptr)
    {
        BlobWrite writer(bytes, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform);
        writer.Transfer(*avatar, "Base");
    }
    m_AvatarAllocator.Reset();
    m_Avatar = nullptr;
    m_AvatarSize = 0;
    void* block = bytes.empty() ? nullptr : m_AvatarAllocator.Allocate(bytes.size(), 16);
    if (block != nullptr)
    {
        std::memcpy(block, bytes.data(), bytes.size());
        m_Avatar = static_cast<dizozud::animation::AvatarConstant*>(block);
        m_AvatarSize = (uint32_t)bytes.size();
    }
    else if (avatar != nullptr)
        ErrorString(Format("The avatar '%s' could not keep its data: out of memory", GetName()));
    if (&tos != &m_TOS)
        m_TOS = tos;
    ++m_AssetVersion;
    m_Users.SendMessage(kDidModifyAvatar);
}

// The index array maps each human node to the avatar node of the same id; the ids say it all,
// so an array of another length is made again from them.
void Avatar::RepairHumanIndexArray()
{
    if (m_Avatar == nullptr || m_Avatar->m_Human.IsNull() || m_Avatar->m_Human->m_Skeleton.IsNull() || m_Avatar->m_AvatarSkeleton.IsNull())
        return;
    const dizozud::skeleton::Skeleton& human = *m_Avatar->m_Human->m_Skeleton;
    if (human.m_Count == 0 || m_Avatar->m_HumanSkeletonIndexCount == human.m_Count)
        return;
    int32_t* index = m_AvatarAllocator.ConstructArray<int32_t>(human.m_Count);
    if (index == nullptr)
        return;
    dizozud::skeleton::SkeletonBuildIndexArray(index, human, *m_Avatar->m_AvatarSkeleton);
    m_Avatar->m_HumanSkeletonIndexArray.Set(index);
    m_Avatar->m_HumanSkeletonIndexCount = human.m_Count;
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    RepairHumanIndexArray();
}

void Avatar::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_Users.SendMessage(kDidModifyAvatar);
}

void Avatar::MainThreadCleanup()
{
    m_Users.SendMessage(kDidModifyAvatar);
    m_Users.Clear();
    Super::MainThreadCleanup();
}

namespace
{
using math::float4;

constexpr float kPi = 3.14159265f;
constexpr float kDegToRad = 0.017453292f;
// Just below a quarter turn, so that no half angle reaches the tangent's pole.
constexpr float kHalfAngleLimit = 1.57079542f;

float Component(const float4& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

void SetComponent(float4& v, int i, float value)
{
    (i == 0 ? v.x : i == 1 ? v.y : v.z) = value;
}

// -1 maps to the limit's minimum, 0 to 0, +1 to its maximum; a side whose limit is exactly 0
// collapses to 0, and a side of the wrong sign passes the value through.
float MuscleToAxisAngle(float v, float min, float max)
{
    if (v < 0.0f)
        return min < 0.0f ? -min * v : min > 0.0f ? v : 0.0f;
    return max > 0.0f ? max * v : max < 0.0f ? v : 0.0f;
}

float AxisAngleToMuscle(float angle, float min, float max)
{
    if (angle < 0.0f)
        return min < 0.0f ? -angle / min : min > 0.0f ? angle : 0.0f;
    return max > 0.0f ? angle / max : max < 0.0f ? angle : 0.0f;
}

float4 HalfTangentsToRotation(float tx, float ty, float tz)
{
    return math::quatNormalize(float4(tx, ty + tx * tz, tz - tx * ty, 1.0f));
}

Quaternionf ToQuaternion(const float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

float4 ToFloat4(const Quaternionf& q)
{
    return float4(q.x, q.y, q.z, q.w);
}
}

namespace
{
// Axes of type 3 read the bone-frame rotation as Rz(ez) Ry(ey) Rx(ex): the roll ex is dropped,
// ey and ez pass through the muscles (there and back, so a side whose limit is 0 loses its
// part) and the swing Rz Ry is rebuilt from them. No signs apply to this convention.
float4 EulerSwing(const math::Axes& axes, const float4& parent, const float4& a)
{
    const float sinY = std::clamp(2.0f * (a.w * a.y - a.z * a.x), -1.0f, 1.0f);
    float angle[3] = {0.0f, std::asin(sinY), std::atan2(2.0f * (a.w * a.z + a.x * a.y), 1.0f - 2.0f * (a.y * a.y + a.z * a.z))};
    for (int i = 1; i < 3; ++i)
    {
        const float min = Component(axes.m_Limit.m_Min, i), max = Component(axes.m_Limit.m_Max, i);
        angle[i] = MuscleToAxisAngle(AxisAngleToMuscle(angle[i], min, max), min, max);
    }
    const float4 rz(0.0f, 0.0f, std::sin(angle[2] * 0.5f), std::cos(angle[2] * 0.5f));
    const float4 ry(0.0f, std::sin(angle[1] * 0.5f), 0.0f, std::cos(angle[1] * 0.5f));
    return math::quatNormalize(math::quatMul(math::quatMul(parent, axes.m_PreQ), math::quatMul(rz, ry)));
}
}

math::Axes* Avatar::BoneAxes(int bone) const
{
    const int node = humantrait::GetBoneId(*this, bone);
    if (node < 0)
        return nullptr;
    dizozud::skeleton::Skeleton& skeleton = *m_Avatar->m_Human->m_Skeleton;
    if ((uint32_t)node >= skeleton.m_Count)
        return nullptr;
    const int32_t axes = skeleton.m_Node[node].m_AxesId;
    if (axes < 0 || (uint32_t)axes >= skeleton.m_AxesCount)
        return nullptr;
    return &skeleton.m_AxesArray[axes];
}

void Avatar::SetParameter(int type, float value)
{
    if (!IsValid() || m_Avatar->m_Human.IsNull())
        return;
    dizozud::human::Human& h = *m_Avatar->m_Human;
    float* const fields[] = {&h.m_ArmTwist, &h.m_ForeArmTwist, &h.m_UpperLegTwist, &h.m_LegTwist,
                             &h.m_ArmStretch, &h.m_LegStretch, &h.m_FeetSpacing};
    if (type >= 0 && type < (int)(sizeof(fields) / sizeof(fields[0])))
        *fields[type] = value;
}

void Avatar::SetMuscleMinMax(int muscle, float min, float max)
{
    const int bone = humantrait::BoneFromMuscle(muscle);
    math::Axes* axes = BoneAxes(bone);
    if (axes == nullptr)
        return;
    for (int dof = 0; dof < 3; ++dof)
        if (humantrait::MuscleFromBone(bone, dof) == muscle)
        {
            SetComponent(axes->m_Limit.m_Min, dof, min * kDegToRad);
            SetComponent(axes->m_Limit.m_Max, dof, max * kDegToRad);
            return;
        }
}

float Avatar::GetLeftFeetBottomHeight() const
{
    return IsHuman() ? dizozud::human::HumanGetFootHeight(*m_Avatar->m_Human, true) : 0.0f;
}

float Avatar::GetRightFeetBottomHeight() const
{
    return IsHuman() ? dizozud::human::HumanGetFootHeight(*m_Avatar->m_Human, false) : 0.0f;
}

float Avatar::GetAxisLength(int bone) const
{
    const math::Axes* axes = BoneAxes(bone);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

Quaternionf Avatar::GetPreRotation(int bone) const
{
    const math::Axes* axes = BoneAxes(bone);
    return axes != nullptr ? ToQuaternion(math::quatNormalize(axes->m_PreQ)) : Quaternionf(0, 0, 0, 1);
}

Quaternionf Avatar::GetPostRotation(int bone) const
{
    const math::Axes* axes = BoneAxes(bone);
    return axes != nullptr ? ToQuaternion(math::quatNormalize(axes->m_PostQ)) : Quaternionf(0, 0, 0, 1);
}

Vector3f Avatar::GetLimitSign(int bone) const
{
    const math::Axes* axes = BoneAxes(bone);
    return axes != nullptr ? Vector3f(axes->m_Sgn.x, axes->m_Sgn.y, axes->m_Sgn.z) : Vector3f(1, 1, 1);
}

Quaternionf Avatar::GetZYRoll(int bone, const Vector3f& uvw) const
{
    float4 q(0, 0, 0, 1);
    if (const math::Axes* axes = BoneAxes(bone))
    {
        float t[3];
        for (int i = 0; i < 3; ++i)
        {
            const float angle = MuscleToAxisAngle(uvw[i], Component(axes->m_Limit.m_Min, i), Component(axes->m_Limit.m_Max, i));
            // Wrapped into [-pi, pi], keeping the sign.
            float a = std::fabs(angle) + kPi;
            a = a - 2.0f * kPi * std::floor(a / (2.0f * kPi)) - kPi;
            a = std::copysign(a, angle);
            t[i] = std::tan(std::clamp(a * 0.5f, -kHalfAngleLimit, kHalfAngleLimit));
            if (Component(axes->m_Sgn, i) < 0.0f)
                t[i] = -t[i];
        }
        q = HalfTangentsToRotation(t[0], t[1], t[2]);
    }
    return ToQuaternion(math::quatNormalize(q));
}

Quaternionf Avatar::GetZYPostQ(int bone, const Quaternionf& parentQ, const Quaternionf& q) const
{
    const math::Axes* axes = BoneAxes(bone);
    if (axes == nullptr)
        return Quaternionf(0, 0, 0, 1);
    const float4 parent = ToFloat4(parentQ);
    const float4 l = math::quatNormalize(math::quatMul(math::quatConj(parent), ToFloat4(q)));
    const float4 a = math::quatNormalize(math::quatMul(math::quatMul(math::quatConj(axes->m_PreQ), l), axes->m_PostQ));
    if (axes->m_Type == 3)
        return ToQuaternion(EulerSwing(*axes, parent, a));
    const float x = a.x / a.w, y = a.y / a.w, z = a.z / a.w;
    float t[3] = {x, y, z};
    if (axes->m_Type == 1)
    {
        t[1] = (y - x * z) / (1.0f + x * x);
        t[2] = z + x * t[1];
    }
    else if (axes->m_Type == 2)
    {
        t[1] = (y + x * z) / (1.0f + x * x);
        t[2] = z - x * t[1];
    }
    // The roll is dropped; the swing passes through the muscles, so a side whose limit is 0 loses
    // its part.
    float swing[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 1; i < 3; ++i)
    {
        const float min = Component(axes->m_Limit.m_Min, i), max = Component(axes->m_Limit.m_Max, i);
        const float sign = Component(axes->m_Sgn, i) < 0.0f ? -1.0f : 1.0f;
        const float muscle = AxisAngleToMuscle(sign * 2.0f * std::atan(t[i]), min, max);
        swing[i] = sign * std::tan(MuscleToAxisAngle(muscle, min, max) * 0.5f);
    }
    const float4 s = math::quatNormalize(float4(0.0f, swing[1], swing[2], 1.0f));
    return ToQuaternion(math::quatNormalize(math::quatMul(math::quatMul(parent, axes->m_PreQ), s)));
}
