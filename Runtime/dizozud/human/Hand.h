#pragma once

#include <cstdint>

#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/human/HandNames.h"
#include "Runtime/dizozud/human/HandPose.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"
#include "Runtime/dizozud/skeleton/SkeletonSetupAxes.h"

namespace dizozud
{
namespace hand
{
constexpr int kLastPhalangeBone = kLastFinger * kLastPhalange;

// The skeleton node of each finger bone (finger × 3 + phalange), −1 where the avatar lacks it.
struct Hand
{
    int32_t m_HandBoneIndex[kLastPhalangeBone];
    Hand()
    {
        for (int32_t& index : m_HandBoneIndex)
            index = -1;
    }

    static const char* GetTypeString() { return "Hand"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferStaticArray(m_HandBoneIndex, "m_HandBoneIndex", transfer);
    }
};

Hand* CreateHand(memory::Allocator& alloc);
void DestroyHand(Hand* hand, memory::Allocator& alloc);
// The finger muscles only.
void HandPoseCopy(const HandPose& source, HandPose& destination);
// The set-up entry of finger bone i.
const skeleton::SetupAxesInfo& GetAxeInfo(int bone);

void HandSetupAxes(const Hand& hand, const skeleton::SkeletonPose& globalPose, skeleton::Skeleton& skeleton, bool left);
// The finger bones' local rotations from the hand's muscles, and back (offset added to each).
void Hand2SkeletonPose(const Hand& hand, const skeleton::Skeleton& skeleton, const HandPose& handPose, skeleton::SkeletonPose& localPose);
void Skeleton2HandPose(const Hand& hand, const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& localPose, HandPose& handPose,
                       float offset);
}
}
