#pragma once

#include <cstdint>

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/human/Hand.h"
#include "Runtime/dizozud/human/HumanNames.h"
#include "Runtime/dizozud/human/HumanPose.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

namespace math
{
// A ragdoll collider of one bone: its frame, shape type and joint limits (degrees).
struct Collider
{
    trsX m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;

    static const char* GetTypeString() { return "Collider"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};
static_assert(sizeof(Collider) == 80, "the collider keeps its size");
}

namespace dizozud
{
namespace human
{
// An attachment handle on a human bone.
struct Handle
{
    math::trsX m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "Handle"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};
static_assert(sizeof(Handle) == 64, "the handle keeps its size");

// The fixed body model mapped onto one avatar's human skeleton.
struct alignas(16) Human
{
    math::trsX m_RootX;
    OffsetPtr<skeleton::Skeleton> m_Skeleton;
    OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose;
    OffsetPtr<hand::Hand> m_LeftHand;
    OffsetPtr<hand::Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<math::Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kLastBone];
    float m_HumanBoneMass[kLastBone];
    int32_t m_ColliderIndex[kLastBone];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;

    Human();

    static const char* GetTypeString() { return "Human"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        TransferOffsetPtr(m_Skeleton, "m_Skeleton", transfer, AbsentOffsetPtr::kStaysAsItIs);
        TransferOffsetPtr(m_SkeletonPose, "m_SkeletonPose", transfer, AbsentOffsetPtr::kStaysAsItIs);
        TransferOffsetPtr(m_LeftHand, "m_LeftHand", transfer, AbsentOffsetPtr::kStaysAsItIs);
        TransferOffsetPtr(m_RightHand, "m_RightHand", transfer, AbsentOffsetPtr::kStaysAsItIs);
        TransferOffsetPtrArray(m_HandlesCount, m_Handles, "m_Handles", transfer);
        TransferOffsetPtrArray(m_ColliderCount, m_ColliderArray, "m_ColliderArray", transfer);
        TransferStaticArray(m_HumanBoneIndex, "m_HumanBoneIndex", transfer);
        TransferStaticArray(m_HumanBoneMass, "m_HumanBoneMass", transfer);
        TransferStaticArray(m_ColliderIndex, "m_ColliderIndex", transfer);
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        transfer.Transfer(m_HasTDoF, "m_HasTDoF");
        transfer.Align();
    }
};

static_assert(sizeof(Human) == 448, "the human at its 64-bit size (eight-byte offsets)");

Human* CreateHuman(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* skeletonPose, uint32_t handlesCount, uint32_t colliderCount,
                   memory::Allocator& alloc);
// Frees the handles, the colliders and the human (not the skeleton, pose or hands it points at).
void DestroyHuman(Human* human, memory::Allocator& alloc);

// The skeleton node of a human bone when the avatar has it; -1 otherwise (also for a bone out of
// range or a human without a skeleton).
int32_t HumanBoneNode(const Human& human, int bone);

// A copy of the axes of the bone's node; the axes defaults when the bone or its axes are absent.
math::Axes GetAxes(const Human& human, int bone);
float HumanGetFootHeight(const Human& human, bool left);
math::float4 HumanGetGoalOrientationOffset(int goal);
math::float4 HumanGetHintPosition(const Human& human, const skeleton::SkeletonPose& globalPose, int goal);

// Body muscles into the bones' local rotations (bones 1 to 23, then the hands), and back.
void Human2SkeletonPose(const Human& human, const HumanPose& humanPose, skeleton::SkeletonPose& localPose, int bone);
void Human2SkeletonPose(const Human& human, const HumanPose& humanPose, skeleton::SkeletonPose& localPose);
void Skeleton2HumanPose(const Human& human, const skeleton::SkeletonPose& localPose, HumanPose& humanPose, int bone);
void Skeleton2HumanPose(const Human& human, const skeleton::SkeletonPose& localPose, HumanPose& humanPose);
// Moves the muscles of bones the avatar lacks (neck, chest, shoulders) onto their neighbours.
void HumanPoseAdjustForMissingBones(const Human& human, HumanPose& pose);
}
}
