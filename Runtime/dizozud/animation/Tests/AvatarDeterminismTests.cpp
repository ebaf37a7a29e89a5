/*
 * Checks that avatar evaluation gives bit-identical results however many workers run it. Two
 * constants, one humanoid and one generic, are built once and shared by 200 sets, while each set
 * allocates its input, memory, workspace and output from a heap of its own. A set runs 30 frames
 * in one job, writing a synthetic pose, calling the evaluation steps in order and folding the
 * resulting bytes into its hash. The test then combines the hashes in index order, so which job
 * ended first has no influence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/AvatarEvaluation.h"
#include "Runtime/dizozud/animation/Tests/KernelJobs.h"
#include "Runtime/dizozud/human/Tests/HumanRig.h"

using namespace dizozud;
using namespace dizozud::animation;
using dizozud::human::testing::HumanRig;
using math::float4;
using math::trsX;

namespace
{
constexpr int kSetCount = 200;
constexpr int kFrames = 30;
constexpr float kDeltaTime = 1.0f / 30.0f;

// One animator's avatar data set over a shared, read-only constant: even sets are humanoid
// (retargeting, foot IK with stabilisation, look-at and a hand goal), odd ones generic.
struct AvatarSet
{
    AvatarSet(const AvatarConstant& constant, int seed) : constant(constant), seed(seed)
    {
        input = CreateAvatarInput(constant, heap);
        memory = CreateAvatarMemory(constant, heap);
        workspace = CreateAvatarWorkspace(constant, heap);
        // Only humanoid sets ask for the hierarchy output; the skeleton hash in Run depends on it,
        // so generic sets hash their memory alone.
        output = CreateAvatarOutput(constant, IsHuman(constant), true, heap);
        binding.m_Avatar = &constant;
        input->m_IKOnFeet = true;
        input->m_StabilizeFeet = seed % 3 != 0;
    }
    ~AvatarSet()
    {
        DestroyAvatarOutput(output, heap);
        DestroyAvatarWorkspace(workspace, heap);
        DestroyAvatarMemory(memory, heap);
        DestroyAvatarInput(input, heap);
    }

    // What the playables would leave for this frame.
    void Animate(int frame)
    {
        // Depends on set and frame alone, so a rerun gets the same input; set 2 at frame 5 has
        // phase 0.6 + 1.0 = 1.6.
        const float phase = 0.3f * (float)seed + 0.2f * (float)frame;
        MotionOutput& motion = *output->m_MotionOutput;
        motion.m_DeltaTime = kDeltaTime;
        motion.m_Velocity = float4(0.2f * std::sin(phase), 0, 1.0f + 0.1f * std::cos(phase), 0);
        motion.m_AngularVelocity = float4(0, 0.5f * std::sin(0.5f * phase), 0, 0);
        motion.m_XZMotionWeight = 1.0f;
        motion.m_LeftFootSpeedT = 0.5f + 0.5f * std::sin(phase);
        motion.m_RightFootSpeedT = 0.5f - 0.5f * std::sin(phase);
        motion.m_LeftFootSpeedQ = motion.m_RightFootSpeedQ = 0.3f;
        human::HumanPose* pose = output->m_HumanPoseOutput;
        if (pose == nullptr)
            return;
        // Must be read before the reset below, while the goals still hold what the previous
        // frame's evaluation left in them.
        motion.m_PrevLeftFootX = pose->m_GoalArray[0].m_X;
        motion.m_PrevRightFootX = pose->m_GoalArray[1].m_X;
        *pose = human::HumanPose();
        pose->m_RootX.t = float4(0, 1.0f + 0.02f * std::sin(phase), 0, 0);
        for (int m = 0; m < human::kLastDoF; ++m)
            pose->m_DoFArray[m] = 0.4f * std::sin(phase + 0.37f * (float)m);
        pose->m_GoalArray[0].m_X.t = float4(-0.1f, 0.02f, 0.2f * std::sin(phase), 0);
        pose->m_GoalArray[1].m_X.t = float4(0.1f, 0.02f, -0.2f * std::sin(phase), 0);
        *output->m_HumanPoseBaseOutput = *pose;
    }

    // The script IK callbacks' goals.
    void SetGoals(int frame)
    {
        // Needs a human pose, so Run calls this for humanoid sets only.
        human::HumanPose& pose = *output->m_HumanPoseOutput;
        pose.m_LookAtPosition = memory->m_AvatarX.t + float4(std::sin(0.1f * (float)frame), 1.6f, 2.0f, 0);
        pose.m_LookAtWeight = float4(0.5f, 0.3f, 1.0f, 1.0f);
        human::HumanGoal& hand = pose.m_GoalArray[2];
        hand.m_X.t = memory->m_AvatarX.t + float4(-0.4f, 1.2f, 0.3f, 0);
        hand.m_WeightT = 0.5f + 0.5f * std::sin(0.2f * (float)(frame + seed));
        hand.m_WeightR = 0.5f;
    }

    void Run()
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            input->m_DeltaTime = kDeltaTime;
            Animate(frame);
            // Runs before the avatar is moved, because it may correct the motion that the next
            // call applies.
            EvaluateAvatarDX(binding, *input, *memory, *workspace, *output);
            EvaluateAvatarX(constant, *input, *output, *memory, *workspace);
            EvaluateAvatarRetarget(constant, *input, *output, *memory, *workspace, seed % 4 == 0);
            // Retargeting clears the goal and look-at weights, so they are set after it and before
            // the IK that uses them.
            if (output->m_HumanPoseOutput != nullptr)
                SetGoals(frame);
            EvaluateAvatarIK(constant, *input, *output, *memory, *workspace, seed % 5 == 0);
            EvaluateAvatarEnd(constant, *input, *output, *memory, *workspace);
            // Left true, this would keep foot stabilisation and the pivot's root motion correction
            // out of all 30 frames.
            memory->m_FirstEval = false;
            Hash(memory, sizeof(AvatarMemory));
            if (output->m_SkeletonPoseOutput != nullptr)
                Hash(output->m_SkeletonPoseOutput->m_X.Get(), sizeof(trsX) * output->m_SkeletonPoseOutput->m_Count);
        }
    }

    // The multiplication makes order count: the same frames hashed in another order would give a
    // different result.
    void Hash(const void* bytes, size_t size) { hash = CRC32(bytes, size) ^ (hash * 31u); }

    memory::DizozudAllocator heap{kMemTempAlloc};
    const AvatarConstant& constant;
    int seed;
    AvatarInput* input = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    ControllerBindingConstant binding;
    uint32_t hash = 0;
};
}

TEST(AvatarDeterminismTest, AvatarsEvaluatedAsJobsGiveOneHashWhateverTheWorkerCount)
{
    HumanRig rig;
    rig.human->m_FeetSpacing = 0.05f;
    AvatarConstant* humanoid = CreateAvatarConstant(rig.skeleton, rig.human->m_SkeletonPose.Get(), rig.human->m_SkeletonPose.Get(),
                                                    rig.human, nullptr, -1, trsX(), rig.heap);
    AvatarConstant* generic =
        CreateAvatarConstant(rig.skeleton, rig.human->m_SkeletonPose.Get(), rig.human->m_SkeletonPose.Get(), nullptr, nullptr, -1, trsX(), rig.heap);
    std::vector<uint32_t> hashes;
    for (int workers : {0, 1, 2, 4, 8})
    {
        dizozud::testing::Workers scope(workers);
        // Fresh sets for each worker count, so no memory carries over from the previous pass.
        std::vector<std::unique_ptr<AvatarSet>> sets;
        for (int i = 0; i < kSetCount; ++i)
            sets.push_back(std::make_unique<AvatarSet>(i % 2 == 0 ? *humanoid : *generic, i));
        dizozud::testing::RunAsJobs(sets);
        uint32_t hash = 0;
        for (const auto& set : sets)
        {
            // A NaN could hash alike in all passes and so go unnoticed.
            ASSERT_TRUE(std::isfinite(set->memory->m_AvatarX.t.x));
            hash = CRC32(&set->hash, 4) ^ (hash * 31u);
        }
        // The sets differ, and humanoid ones move their feet: the hash covers real work.
        EXPECT_NE(sets[0]->hash, sets[2]->hash);
        EXPECT_NE(sets[0]->memory->m_LeftFootX.t.z, 0.0f);
        hashes.push_back(hash);
    }
    // The run with 0 workers is the reference; index 3 in a failure means 4 workers.
    for (size_t i = 1; i < hashes.size(); ++i)
        EXPECT_EQ(hashes[0], hashes[i]) << "worker count index " << i;
    // The sets that refer to the constants died with their loop pass, so the constants can go now.
    DestroyAvatarConstant(generic, rig.heap);
    DestroyAvatarConstant(humanoid, rig.heap);
}
