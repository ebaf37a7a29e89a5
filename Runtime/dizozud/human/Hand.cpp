/*
 * Converts between the muscle values of a hand pose and the finger bones of a skeleton, and sets
 * up the axes of those bones. Bones are numbered finger by finger, as finger times kLastPhalange
 * plus phalange, and that number selects both the axis row and the skeleton node. Each finger has
 * its own run of kLastFingerDoF muscles, holding one spread and a stretch per phalange. Phalanges
 * without a node are passed over, so a hand may be partly mapped.
 */
#include "Runtime/dizozud/human/Hand.h"

#include "Runtime/dizozud/skeleton/SkeletonDoF.h"

namespace dizozud
{
namespace hand
{
namespace
{
using skeleton::SetupAxesInfo;

// Type 1, no forced axis, no twist range (x limits 0).
constexpr SetupAxesInfo Info(float py, float pz, float mainY, float mainZ, float minY, float minZ, float maxY, float maxZ, float sx,
                             float sy, float sz)
{
    return SetupAxesInfo{{0, py, pz, 1}, {0, mainY, mainZ, 0}, {0, minY, minZ, 0}, {0, maxY, maxZ, 0}, {sx, sy, sz, 0}, 1, 0};
}

// Rows follow the bone number, three per finger: row 4 is finger 1, phalange 1, the intermediate
// phalange of the index finger.
const SetupAxesInfo kFingerInfos[kLastPhalangeBone] = {
    Info(0.125f, 0.125f, 1, 0, -25, -20, 25, 20, -1, -1, 1),   // thumb
    Info(-0.2f, 0, 1, 0, 0, -40, 0, 35, -1, 1, 1),
    Info(-0.2f, 0, 1, 0, 0, -40, 0, 35, -1, 1, 1),
    Info(0.08f, 0.3f, 0, 1, -20, -50, 20, 50, -1, -1, -1),     // index
    Info(0, 0.33f, 0, 1, 0, -45, 0, 45, -1, 1, -1),
    Info(0, 0.33f, 0, 1, 0, -45, 0, 45, -1, 1, -1),
    Info(0.04f, 0.3f, 0, 1, -7.5f, -50, 7.5f, 50, -1, -1, -1), // middle
    Info(0, 0.33f, 0, 1, 0, -45, 0, 45, -1, 1, -1),
    Info(0, 0.33f, 0, 1, 0, -45, 0, 45, -1, 1, -1),
    Info(-0.04f, 0.3f, 0, 1, -7.5f, -50, 7.5f, 50, -1, 1, -1), // ring
    Info(0, 0.33f, 0, 1, 0, -45, 0, 45, -1, 1, -1),
    Info(0, 0.33f, 0, 1, 0, -45, 0, 45, -1, 1, -1),
    Info(-0.08f, 0.3f, 0, 1, -20, -50, 20, 50, -1, 1, -1),     // little
    Info(0, 0.33f, 0, 1, 0, -45, 0, 45, -1, 1, -1),
    Info(0, 0.33f, 0, 1, 0, -45, 0, 45, -1, 1, -1),
};

// The stretch muscle (k) of each phalange: proximal 0, intermediate 2, distal 3.
constexpr int kStretchMuscle[kLastPhalange] = {0, 2, 3};
// Fills the gap that kStretchMuscle leaves between 0 and 2.
constexpr int kSpreadMuscle = 1;

bool HasNode(const Hand& hand, const skeleton::Skeleton& skeleton, int bone)
{
    const int32_t node = hand.m_HandBoneIndex[bone];
    return node >= 0 && (uint32_t)node < skeleton.m_Count;
}
}

Hand* CreateHand(memory::Allocator& alloc)
{
    return alloc.Construct<Hand>();
}

void DestroyHand(Hand* hand, memory::Allocator& alloc)
{
    alloc.Deallocate(hand);
}

void HandPoseCopy(const HandPose& source, HandPose& destination)
{
    for (int i = 0; i < kLastDoF; ++i)
        destination.m_DoFArray[i] = source.m_DoFArray[i];
}

// bone indexes the table directly, so it must lie between 0 and kLastPhalangeBone - 1.
const SetupAxesInfo& GetAxeInfo(int bone)
{
    return kFingerInfos[bone];
}

void HandSetupAxes(const Hand& hand, const skeleton::SkeletonPose& globalPose, skeleton::Skeleton& skeleton, bool left)
{
    for (int f = 0; f < kLastFinger; ++f)
        for (int j = 0; j < kLastPhalange; ++j)
        {
            const int bone = f * kLastPhalange + j;
            if (!HasNode(hand, skeleton, bone))
                continue;
            int32_t target = -1;
            float factor = 1.0f;
            // The phalange bound keeps a fingertip from aiming at the next finger: after thumb
            // bone 2, bone 3 is already the index proximal.
            const bool hasNext = j + 1 < kLastPhalange && HasNode(hand, skeleton, bone + 1);
            if (hasNext)
                target = hand.m_HandBoneIndex[bone + 1];
            else
            {
                // The bone axis points from the nearest earlier phalange through this one.
                for (int previous = j - 1; previous >= 0 && target < 0; --previous)
                    if (HasNode(hand, skeleton, f * kLastPhalange + previous))
                    {
                        target = hand.m_HandBoneIndex[f * kLastPhalange + previous];
                        // The target lies behind the bone here, so the negative factor turns the
                        // direction round. Bone 8 uses bone 7, or bone 6 if 7 has no node.
                        factor = -0.75f;
                    }
            }
            // A phalange with neither a next nor an earlier node gets here with target -1 and
            // factor 1.
            skeleton::SetupAxes(skeleton, globalPose, kFingerInfos[bone], hand.m_HandBoneIndex[bone], target, left, factor);
        }
}

void Hand2SkeletonPose(const Hand& hand, const skeleton::Skeleton& skeleton, const HandPose& handPose, skeleton::SkeletonPose& localPose)
{
    for (int f = 0; f < kLastFinger; ++f)
        for (int j = 0; j < kLastPhalange; ++j)
        {
            const int bone = f * kLastPhalange + j;
            if (!HasNode(hand, skeleton, bone))
                continue;
            const float* muscles = handPose.m_DoFArray + kLastFingerDoF * f;
            // Only the proximal phalange takes the spread, in y. Stretch goes to z, and x stays 0
            // because no finger muscle twists.
            const math::float4 dof(0.0f, j == 0 ? muscles[kSpreadMuscle] : 0.0f, muscles[kStretchMuscle[j]], 0.0f);
            skeleton::SkeletonSetDoF(skeleton, localPose, dof, hand.m_HandBoneIndex[bone]);
        }
}

void Skeleton2HandPose(const Hand& hand, const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& localPose, HandPose& handPose,
                       float offset)
{
    for (int f = 0; f < kLastFinger; ++f)
        for (int j = 0; j < kLastPhalange; ++j)
        {
            const int bone = f * kLastPhalange + j;
            // Muscles of a phalange without a node keep the value handPose already had.
            if (!HasNode(hand, skeleton, bone))
                continue;
            const math::float4 d = skeleton::SkeletonGetDoF(skeleton, localPose, hand.m_HandBoneIndex[bone]);
            float* muscles = handPose.m_DoFArray + kLastFingerDoF * f;
            // The inverse of the mapping in Hand2SkeletonPose, plus offset: for a distal phalange
            // with d.z 0.25 and offset 0.5, muscle 3 becomes 0.75.
            muscles[kStretchMuscle[j]] = d.z + offset;
            if (j == 0)
                muscles[kSpreadMuscle] = d.y + offset;
        }
}
}
}
