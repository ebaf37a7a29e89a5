/*
 * Builds and frees the human, finds the skeleton node behind a body bone, and converts between
 * muscle values and local bone rotations. HumanBoneNode is the gate: the conversions, axes lookups
 * and hint positions go through it and fall back or do nothing on -1. The conversions pair the
 * three axes of a bone with muscles through MuscleFromBone and leave the finger bones to the hand
 * functions. Muscles of an absent neck, chest or shoulder reach the skeleton only if
 * HumanPoseAdjustForMissingBones has moved them first.
 */
#include "Runtime/dizozud/human/Human.h"

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/skeleton/SkeletonDoF.h"

namespace dizozud
{
namespace human
{
namespace
{
using math::float4;

// Relative masses, normalised by their sum.
constexpr float kDefaultMasses[kLastBone] = {12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f,
                                             0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};
// Must stay the sum of the table above, so that the default masses add up to 1; the first entry
// becomes 12 / 82.5, about 0.145.
constexpr float kMassSum = 82.5f;

bool HasBone(const Human& human, int bone)
{
    return human.m_HumanBoneIndex[bone] >= 0;
}

// Adds `from` muscles (scaled) into `to` and clears them.
void MoveMuscles(HumanPose& pose, int from, int to, int count, float scale = 1.0f)
{
    for (int i = 0; i < count; ++i)
    {
        // Adds rather than assigns, so the neighbour keeps its own value; as the source is then
        // cleared, a second call moves nothing more.
        pose.m_DoFArray[to + i] += scale * pose.m_DoFArray[from + i];
        pose.m_DoFArray[from + i] = 0.0f;
    }
}
}

int32_t HumanBoneNode(const Human& human, int bone)
{
    if (bone < 0 || bone >= kLastBone || human.m_Skeleton.IsNull())
        return -1;
    const int32_t node = human.m_HumanBoneIndex[bone];
    // The stored index is checked against the node count too, so callers can index m_Node with a
    // result that is not -1.
    return node >= 0 && (uint32_t)node < human.m_Skeleton->m_Count ? node : -1;
}

Human::Human()
{
    for (int i = 0; i < kLastBone; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_ColliderIndex[i] = -1;
        m_HumanBoneMass[i] = kDefaultMasses[i] / kMassSum;
    }
}

Human* CreateHuman(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* skeletonPose, uint32_t handlesCount, uint32_t colliderCount,
                   memory::Allocator& alloc)
{
    Human* human = alloc.Construct<Human>();
    if (human == nullptr)
        return nullptr;
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(skeletonPose);
    Handle* handles = alloc.ConstructArray<Handle>(handlesCount);
    human->m_Handles.Set(handles);
    // The count falls to 0 when the array could not be allocated, so count and pointer agree.
    human->m_HandlesCount = handles != nullptr ? handlesCount : 0;
    math::Collider* colliders = alloc.ConstructArray<math::Collider>(colliderCount);
    human->m_ColliderArray.Set(colliders);
    human->m_ColliderCount = colliders != nullptr ? colliderCount : 0;
    return human;
}

void DestroyHuman(Human* human, memory::Allocator& alloc)
{
    if (human == nullptr)
        return;
    // The arrays go first because their pointers are stored inside the human.
    alloc.Deallocate(human->m_Handles.Get());
    alloc.Deallocate(human->m_ColliderArray.Get());
    alloc.Deallocate(human);
}

math::Axes GetAxes(const Human& human, int bone)
{
    const int32_t node = HumanBoneNode(human, bone);
    if (node < 0)
        return math::Axes();
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    const int32_t axes = skeleton.m_Node[node].m_AxesId;
    return axes >= 0 && (uint32_t)axes < skeleton.m_AxesCount ? skeleton.m_AxesArray[axes] : math::Axes();
}

float HumanGetFootHeight(const Human& human, bool left)
{
    return GetAxes(human, left ? kLeftFoot : kRightFoot).m_Length;
}

float4 HumanGetGoalOrientationOffset(int goal)
{
    switch (goal)
    {
        case 0:
        case 1: return float4(0.5f, -0.5f, 0.5f, 0.5f);
        case 2: return float4(0.707107f, 0.0f, 0.707107f, 0.0f);
        default: return float4(0.0f, 0.707107f, 0.0f, 0.707107f);
    }
}

float4 HumanGetHintPosition(const Human& human, const skeleton::SkeletonPose& globalPose, int goal)
{
    // Goals run left leg, right leg, left arm, right arm; the hint starts at the joint in the
    // middle of the limb, the knee or elbow.
    const int joint = goal == 0 ? kLeftLowerLeg : goal == 1 ? kRightLowerLeg : goal == 2 ? kLeftLowerArm : kRightLowerArm;
    const int32_t node = HumanBoneNode(human, joint);
    if (node < 0)
        return float4();
    float4 hint = globalPose.m_X[node].t;
    if (goal < 2)
    {
        const int32_t foot = HumanBoneNode(human, goal == 0 ? kLeftFoot : kRightFoot);
        if (foot >= 0)
        {
            const float4 frame = math::quatNormalize(math::quatMul(globalPose.m_X[foot].q, GetAxes(human, goal == 0 ? kLeftFoot : kRightFoot).m_PostQ));
            // For a leg the hint moves a quarter of the human's scale against the y axis of the
            // foot's axis frame. Without a foot bone it stays at the knee.
            hint = hint - math::quatMulVec(frame, float4(0, 1, 0, 0)) * (0.25f * human.m_Scale);
        }
    }
    return float4(hint.x, hint.y, hint.z, 0.0f);
}

void Human2SkeletonPose(const Human& human, const HumanPose& humanPose, skeleton::SkeletonPose& localPose, int bone)
{
    const int32_t node = HumanBoneNode(human, bone);
    if (node < 0)
        return;
    float dof[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const int muscle = MuscleFromBone(bone, axis);
        // An axis with no muscle is set to 0 rather than left alone, so the bone's rotation never
        // depends on what the local pose held for that axis.
        dof[axis] = muscle >= 0 ? humanPose.m_DoFArray[muscle] : 0.0f;
    }
    skeleton::SkeletonSetDoF(*human.m_Skeleton, localPose, float4(dof[0], dof[1], dof[2], 0.0f), node);
}

void Human2SkeletonPose(const Human& human, const HumanPose& humanPose, skeleton::SkeletonPose& localPose)
{
    for (int bone = 1; bone < kLastBone; ++bone)
        Human2SkeletonPose(human, humanPose, localPose, bone);
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        hand::Hand2SkeletonPose(*human.m_LeftHand, *human.m_Skeleton, humanPose.m_LeftHandPose, localPose);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        hand::Hand2SkeletonPose(*human.m_RightHand, *human.m_Skeleton, humanPose.m_RightHandPose, localPose);
}

void Skeleton2HumanPose(const Human& human, const skeleton::SkeletonPose& localPose, HumanPose& humanPose, int bone)
{
    const int32_t node = HumanBoneNode(human, bone);
    if (node < 0)
        return;
    const float4 d = skeleton::SkeletonGetDoF(*human.m_Skeleton, localPose, node);
    const float components[3] = {d.x, d.y, d.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const int muscle = MuscleFromBone(bone, axis);
        // Only muscles that exist for the bone are written, and a missing bone has already
        // returned, so the other entries keep what the caller had there.
        if (muscle >= 0)
            humanPose.m_DoFArray[muscle] = components[axis];
    }
}

void Skeleton2HumanPose(const Human& human, const skeleton::SkeletonPose& localPose, HumanPose& humanPose)
{
    for (int bone = 1; bone < kLastBone; ++bone)
        Skeleton2HumanPose(human, localPose, humanPose, bone);
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        hand::Skeleton2HandPose(*human.m_LeftHand, *human.m_Skeleton, localPose, humanPose.m_LeftHandPose, 0.0f);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        hand::Skeleton2HandPose(*human.m_RightHand, *human.m_Skeleton, localPose, humanPose.m_RightHandPose, 0.0f);
}

void HumanPoseAdjustForMissingBones(const Human& human, HumanPose& pose)
{
    // The muscles 6 to 8 of a missing neck are added to 9 to 11; those of a missing chest, 3 to 5,
    // go to 0 to 2 in the same way.
    if (!HasBone(human, kNeck))
        MoveMuscles(pose, 6, 9, 3);
    if (!HasBone(human, kChest))
        MoveMuscles(pose, 3, 0, 3);
    if (!HasBone(human, kLeftShoulder))
    {
        // Only part of a shoulder's muscle carries over: 0.4 in muscle 34 adds 0.4 × 0.15 = 0.06
        // to muscle 36, and muscle 34 ends at 0.
        MoveMuscles(pose, 34, 36, 1, 0.15f);
        MoveMuscles(pose, 35, 37, 1, 0.28125f);
    }
    if (!HasBone(human, kRightShoulder))
    {
        MoveMuscles(pose, 43, 45, 1, 0.15f);
        MoveMuscles(pose, 44, 46, 1, 0.28125f);
    }
}
}
}
