#pragma once

#include <cstdint>

#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

namespace dizozud
{
namespace animation
{
// One character rig: the avatar skeleton with its bind and default poses and node name ids,
// the optional human with the maps between the human and the avatar skeleton, and the optional
// root-motion bone with its own skeleton. Stored as "AvatarConstant", version 3.
struct alignas(16) AvatarConstant
{
    OffsetPtr<skeleton::Skeleton> m_AvatarSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<skeleton::SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<human::Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    math::trsX m_RootMotionBoneX;
    OffsetPtr<skeleton::Skeleton> m_RootMotionSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    static void InitializeClass();
    static const char* GetTypeString() { return "AvatarConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

static_assert(sizeof(AvatarConstant) == 176, "the avatar constant at its 64-bit size (eight-byte offsets)");

// Humanoid: a human whose skeleton has at least one node.
bool IsHuman(const AvatarConstant& constant);

// The constant over the given structures (null stays null); it owns its three index arrays.
AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* avatarSkeleton, skeleton::SkeletonPose* avatarSkeletonPose,
                                     skeleton::SkeletonPose* defaultPose, human::Human* human, skeleton::Skeleton* rootMotionSkeleton,
                                     int32_t rootMotionBoneIndex, const math::trsX& rootMotionBoneX, memory::Allocator& alloc);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& alloc);

// The upgrades of older stored versions, run by the tolerant read after all fields.
void UpgradeAvatarConstant(AvatarConstant& constant, int storedVersionAtMost1, int storedVersionAtMost2, memory::Allocator* alloc);

// An avatar saved without a pose of its root-motion chain (the builder makes none) holds an empty
// one in its file, as every writer gives a null pointer a default target: once read, such a
// pose is none again. Run after reading, before the check.
void DropStoredEmptyRootMotionPose(AvatarConstant& constant);

// What a loaded avatar may be used as. A broken skeleton (parents after their children, axes or
// pose arrays that do not match it, map entries naming missing nodes) makes it unusable; a
// broken human (its bones or skeleton, a required bone missing) makes it a generic avatar.
enum AvatarCheck
{
    kAvatarInvalid,
    kAvatarGeneric,
    kAvatarHumanoid
};
AvatarCheck CheckAvatarConstant(const AvatarConstant& constant, const char*& error);
// Drops the human of a constant CheckAvatarConstant found generic, so every consumer sees a
// generic avatar.
void MakeAvatarGeneric(AvatarConstant& constant);

template<class TransferFunction>
void AvatarConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    // A part the stored data lacks stays null with the tolerant reader, as in a new constant:
    // the load check then knows it is missing.
    TransferOffsetPtr(m_AvatarSkeleton, "m_AvatarSkeleton", transfer, AbsentOffsetPtr::kStaysAsItIs);
    TransferOffsetPtr(m_AvatarSkeletonPose, "m_AvatarSkeletonPose", transfer, AbsentOffsetPtr::kStaysAsItIs);
    TransferOffsetPtr(m_DefaultPose, "m_DefaultPose", transfer, AbsentOffsetPtr::kStaysAsItIs);
    TransferOffsetPtrArray(m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray", transfer);
    TransferOffsetPtr(m_Human, "m_Human", transfer, AbsentOffsetPtr::kStaysAsItIs);
    TransferOffsetPtrArray(m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray", transfer);
    TransferOffsetPtrArray(m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray",
                           transfer);
    transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
    TransferOffsetPtr(m_RootMotionSkeleton, "m_RootMotionSkeleton", transfer, AbsentOffsetPtr::kStaysAsItIs);
    TransferOffsetPtr(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose", transfer, AbsentOffsetPtr::kStaysAsItIs);
    TransferOffsetPtrArray(m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray", transfer);
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        UpgradeAvatarConstant(*this, transfer.IsVersionSmallerOrEqual(1), transfer.IsVersionSmallerOrEqual(2),
                              GetBlobAllocator(transfer));
}
}
}
