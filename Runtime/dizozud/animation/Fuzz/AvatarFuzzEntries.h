#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"
#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/ChainedAllocator.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"
#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

// The entry of the avatar constant fuzz harness (Fuzz/AvatarConstantFuzzer.cpp, `make fuzz`),
// also called by the corpus replay test: the stored blob ("m_AvatarSize", then "m_Avatar") read
// by each reader into an owner's chained allocator, checked as an avatar checks it on load, and
// an avatar the check passes walked the way the avatar evaluation walks it (global and local
// poses, a generic root-motion chain, the human's muscles to and from its skeleton). Null when
// what must hold held: nothing the check passes may read outside the avatar's arrays.
namespace avatarfuzz
{
using namespace dizozud;
using namespace dizozud::animation;

struct Owner
{
    memory::DizozudAllocator heap{kMemTempAlloc};
    memory::ChainedAllocator allocator{heap};
    AvatarConstant* avatar = nullptr;
    uint32_t size = 0;
    bool accepted = true;

    static const char* GetTypeString() { return "Avatar"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        accepted = TransferBlobSerialize(avatar, "m_Avatar", size, "m_AvatarSize", transfer);
        transfer.SetUserData(previous);
    }
};

inline void WalkSkeleton(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose<math::trsX>(skeleton, heap);
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose<math::trsX>(skeleton, heap);
    if (global != nullptr && local != nullptr)
    {
        skeleton::SkeletonPoseComputeGlobal(skeleton, pose, *global);
        skeleton::SkeletonPoseComputeLocal(skeleton, *global, *local);
        if (skeleton.m_Count > 0)
            skeleton::SkeletonPoseComputeGlobal(skeleton, pose, *global, (int32_t)skeleton.m_Count - 1, 0);
    }
    skeleton::DestroySkeletonPose(local, heap);
    skeleton::DestroySkeletonPose(global, heap);
}

inline void Walk(AvatarConstant& avatar)
{
    const char* error = nullptr;
    DropStoredEmptyRootMotionPose(avatar);
    const AvatarCheck check = CheckAvatarConstant(avatar, error);
    if (check == kAvatarInvalid)
        return;
    if (check == kAvatarGeneric && IsHuman(avatar))
        MakeAvatarGeneric(avatar);
    if (!avatar.m_AvatarSkeleton.IsNull() && !avatar.m_AvatarSkeletonPose.IsNull())
        WalkSkeleton(*avatar.m_AvatarSkeleton, *avatar.m_AvatarSkeletonPose);
    if (!avatar.m_RootMotionSkeleton.IsNull() && !avatar.m_RootMotionSkeletonPose.IsNull())
        WalkSkeleton(*avatar.m_RootMotionSkeleton, *avatar.m_RootMotionSkeletonPose);
    if (check == kAvatarHumanoid && !avatar.m_Human->m_SkeletonPose.IsNull())
    {
        human::Human& human = *avatar.m_Human;
        human::HumanPose pose;
        pose.m_DoFArray[7] = 0.5f;
        human::Human2SkeletonPose(human, pose, *human.m_SkeletonPose);
        human::Skeleton2HumanPose(human, *human.m_SkeletonPose, pose);
        human::HumanPoseAdjustForMissingBones(human, pose);
        WalkSkeleton(*human.m_Skeleton, *human.m_SkeletonPose);
    }
}

inline const char* Check(Owner& owner)
{
    if (owner.accepted && owner.avatar != nullptr)
        Walk(*owner.avatar);
    return nullptr;
}

inline const char* FuzzAvatarConstant(const uint8_t* data, size_t size)
{
    return transferfuzz::ReadByEachReaderAndCheck<Owner>(data, size, "Avatar", &Check);
}
}
