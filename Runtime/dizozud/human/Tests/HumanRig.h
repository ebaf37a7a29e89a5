/*
 * Builds a complete human for the tests from two fixed tables, one of parents and one of global
 * joint positions. The constructor fills the skeleton and a global pose, maps bones to nodes,
 * removes the absent ones from the map and then, if asked, runs the set-up for masses, axes and
 * colliders. Skeleton, poses and human come from the rig's own heap and are released together with
 * it.
 */
#pragma once

#include <initializer_list>

#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/human/HumanSetup.h"

// A T-pose human 1.8 units tall facing +Z with its left side at −X: node 0 is the avatar's
// origin, node b + 1 human bone b. Bones listed as absent keep their nodes (as plain joints of
// the skeleton) but are not mapped. The set-up runs as the avatar builder runs it.
namespace dizozud
{
namespace human
{
namespace testing
{
struct HumanRig
{
    static constexpr uint32_t kNodes = kLastBone + 1;

    // With setup false the caller can change the human or the global pose first and then run the
    // set-up steps itself.
    explicit HumanRig(std::initializer_list<int> absent = {}, bool setup = true)
    {
        // Both tables are in the order of the bone numbers, so an entry's place is its bone. The
        // hips' -1 becomes node 0 once the loop below adds 1.
        static const int kParent[kLastBone] = {-1, kHips, kHips, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kHips,
                                               kSpine, kChest, kNeck, kChest, kChest, kLeftShoulder, kRightShoulder, kLeftUpperArm,
                                               kRightUpperArm, kLeftLowerArm, kRightLowerArm, kLeftFoot, kRightFoot, kHead, kHead, kHead};
        // Global positions, not offsets from the parent. Tests derive their expected lengths from
        // these numbers, so a change here changes those as well.
        static const float kPosition[kLastBone][3] = {
            {0, 1, 0},         {-0.1f, 0.95f, 0},  {0.1f, 0.95f, 0},  {-0.1f, 0.5f, 0},    {0.1f, 0.5f, 0},     {-0.1f, 0.08f, 0},
            {0.1f, 0.08f, 0},  {0, 1.1f, 0},       {0, 1.3f, 0},      {0, 1.5f, 0},        {0, 1.6f, 0},        {-0.05f, 1.45f, 0},
            {0.05f, 1.45f, 0}, {-0.2f, 1.45f, 0},  {0.2f, 1.45f, 0},  {-0.5f, 1.45f, 0},   {0.5f, 1.45f, 0},    {-0.75f, 1.45f, 0},
            {0.75f, 1.45f, 0}, {-0.1f, 0.02f, 0.12f}, {0.1f, 0.02f, 0.12f}, {-0.03f, 1.7f, 0.08f}, {0.03f, 1.7f, 0.08f}, {0, 1.62f, 0.05f}};
        skeleton = skeleton::CreateSkeleton(kNodes, kNodes, heap);
        global = skeleton::CreateSkeletonPose<math::trsX>(*skeleton, heap);
        bindPose = skeleton::CreateSkeletonPose<math::trsX>(*skeleton, heap);
        skeleton->m_Node[0].m_AxesId = 0;
        for (int bone = 0; bone < kLastBone; ++bone)
        {
            skeleton->m_Node[bone + 1].m_ParentId = kParent[bone] + 1;
            // Each node gets an axes entry of its own with the same index.
            skeleton->m_Node[bone + 1].m_AxesId = bone + 1;
            skeleton->m_ID[bone + 1] = 1000u + (uint32_t)bone;
            // Only translations are written; the rotations stay as the pose was created with.
            global->m_X[bone + 1].t = math::float4(kPosition[bone][0], kPosition[bone][1], kPosition[bone][2], 0.0f);
        }
        human = CreateHuman(skeleton, bindPose, 0, kLastBone, heap);
        for (int bone = 0; bone < kLastBone; ++bone)
            human->m_HumanBoneIndex[bone] = bone + 1;
        // Must come before the set-up, because masses, axis lengths and collider numbers all
        // depend on which bones are mapped.
        for (int bone : absent)
            human->m_HumanBoneIndex[bone] = -1;
        if (setup)
        {
            HumanAdjustMass(*human);
            HumanSetupAxes(*human, *global);
            HumanSetupCollider(*human, *global);
        }
    }
    ~HumanRig()
    {
        // Released before the poses and the skeleton it was created with. The heap is a member and
        // so outlives this body.
        DestroyHuman(human, heap);
        skeleton::DestroySkeletonPose(bindPose, heap);
        skeleton::DestroySkeletonPose(global, heap);
        skeleton::DestroySkeleton(skeleton, heap);
    }
    // A copy would hold the same pointers and release them a second time.
    HumanRig(const HumanRig&) = delete;
    HumanRig& operator=(const HumanRig&) = delete;

    // Gives -1 for an absent bone, so check before using it as an index.
    int32_t Node(int bone) const { return human->m_HumanBoneIndex[bone]; }

    memory::DizozudAllocator heap{kMemTempAlloc};
    skeleton::Skeleton* skeleton = nullptr;
    skeleton::SkeletonPose* global = nullptr;
    skeleton::SkeletonPose* bindPose = nullptr;
    Human* human = nullptr;
};
}
}
}
