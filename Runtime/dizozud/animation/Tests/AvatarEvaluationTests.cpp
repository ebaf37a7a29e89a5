/*
 * Tests the avatar evaluation steps on a human rig, from the allocation of a data set through root
 * motion, foot pivot, retargeting and IK to the final skeleton pose and the serialised memory. A
 * test fills in poses, motion or memory by hand, calls the steps it is about and compares the
 * outcome with values worked out separately. The steps hand data on through shared state: motion
 * and poses in the output, the body pose in the workspace, and the avatar's place and feet in the
 * memory. That is why the order of calls matters, and why snapshots are taken before a step that
 * overwrites them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/AvatarEvaluation.h"
#include "Runtime/dizozud/human/HumanIK.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"
#include "Runtime/dizozud/human/Tests/HumanRig.h"

using namespace dizozud;
using namespace dizozud::animation;
using dizozud::human::testing::HumanRig;
using math::float4;
using math::trsX;

namespace
{
// Builds a quaternion from an axis and an angle; 90 degrees about X gives about (0.707, 0, 0,
// 0.707). The axis must have unit length, since normalising the result would not restore the angle
// of a longer or shorter one.
float4 Turn(float x, float y, float z, float degrees)
{
    const float h = degrees * 0.5f * 0.0174532924f;
    return math::quatNormalize(float4(x * std::sin(h), y * std::sin(h), z * std::sin(h), std::cos(h)));
}

// An avatar over the rig's skeleton (the human skeleton is the avatar skeleton) with one data
// set; `humanoid` false leaves the human out.
struct Avatar
{
    // `hierarchy` chooses the form of the skeleton output: a humanoid gets a trsX pose with it and
    // an affine pose without it.
    explicit Avatar(bool humanoid = true, bool hierarchy = true)
    {
        constant = CreateAvatarConstant(rig.skeleton, rig.human->m_SkeletonPose.Get(), rig.human->m_SkeletonPose.Get(),
                                        humanoid ? rig.human : nullptr, nullptr, -1, trsX(), rig.heap);
        input = CreateAvatarInput(*constant, rig.heap);
        memory = CreateAvatarMemory(*constant, rig.heap);
        workspace = CreateAvatarWorkspace(*constant, rig.heap);
        output = CreateAvatarOutput(*constant, hierarchy, true, rig.heap);
        binding.m_Avatar = constant;
    }
    ~Avatar()
    {
        // Reverse order of creation, with the constant last because the other four were created
        // from it. The rig is a member, so its heap is still alive here.
        DestroyAvatarOutput(output, rig.heap);
        DestroyAvatarWorkspace(workspace, rig.heap);
        DestroyAvatarMemory(memory, rig.heap);
        DestroyAvatarInput(input, rig.heap);
        DestroyAvatarConstant(constant, rig.heap);
    }
    // A copy would hold the same pointers and destroy them a second time.
    Avatar(const Avatar&) = delete;
    Avatar& operator=(const Avatar&) = delete;

    MotionOutput& Motion() { return *output->m_MotionOutput; }
    // Only for humanoid avatars: a generic one has a null human pose output.
    human::HumanPose& Pose() { return *output->m_HumanPoseOutput; }
    human::HumanGoal& Goal(int g) { return Pose().m_GoalArray[g]; }

    // The playables' result: a standing pose with its feet where the rig has them.
    void StandingPose()
    {
        human::HumanPose& pose = Pose();
        pose = human::HumanPose();
        pose.m_RootX.t = float4(0, 1, 0, 0);
        pose.m_GoalArray[0].m_X.t = float4(-0.1f, 0, 0, 0);
        pose.m_GoalArray[1].m_X.t = float4(0.1f, 0, 0, 0);
        pose.m_DoFArray[39] = pose.m_DoFArray[48] = -0.5f;
        // With both poses equal, retargeting starts from the same body whether it takes the base
        // layer or all layers, until a test changes one of them.
        human::HumanPoseCopy(*output->m_HumanPoseBaseOutput, pose, false);
    }

    HumanRig rig;
    AvatarConstant* constant = nullptr;
    AvatarInput* input = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    ControllerBindingConstant binding;
};

// Compares x, y and z only; w is ignored.
void ExpectNear(const float4& expected, const float4& actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// Stricter than comparing floats: 0 and -0 count as different, while two NaNs with the same bits
// count as equal.
template<class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}

TEST(AvatarEvaluationTest, TheDataSetHoldsWhatItsAvatarNeeds)
{
    // The four avatars cover all combinations of human and hierarchy. The affine output exists
    // whenever hierarchy is off, the trsX output only for a humanoid with hierarchy, and a generic
    // avatar with hierarchy has neither.
    Avatar humanoid, generic(false, false), genericHierarchy(false), flat(true, false);
    EXPECT_NE(nullptr, humanoid.workspace->m_BodySkeletonPoseWork);
    EXPECT_NE(nullptr, humanoid.output->m_SkeletonPoseOutput);
    EXPECT_EQ(nullptr, humanoid.output->m_SkeletonPoseOutputAffine);
    EXPECT_NE(nullptr, humanoid.output->m_HumanPoseBaseOutput);
    EXPECT_EQ(nullptr, generic.workspace->m_BodySkeletonPoseLocal);
    EXPECT_EQ(nullptr, generic.output->m_SkeletonPoseOutput);
    EXPECT_NE(nullptr, generic.output->m_SkeletonPoseOutputAffine);
    EXPECT_NE(nullptr, generic.output->m_MotionOutput);    // asked for root motion
    EXPECT_EQ(nullptr, generic.output->m_HumanPoseOutput);
    EXPECT_EQ(nullptr, genericHierarchy.output->m_SkeletonPoseOutput);
    EXPECT_EQ(nullptr, genericHierarchy.output->m_SkeletonPoseOutputAffine);
    EXPECT_NE(nullptr, flat.output->m_SkeletonPoseOutputAffine);
    // A new memory puts the pivot midway between the feet: weight 0 is the left foot and 1 the
    // right.
    EXPECT_EQ(0.5f, humanoid.memory->m_PivotWeight);
    EXPECT_TRUE(humanoid.memory->m_FirstEval);
    EXPECT_EQ(-1, humanoid.input->m_TargetIndex);
}

TEST(AvatarEvaluationTest, AGenericAvatarOnlyMovesByItsUnscaledDelta)
{
    Avatar avatar(false, false);
    // This avatar's constant has no human, so the scale must not show: 0.5 s at (1, 0, 2) has to
    // give (0.5, 0, 1), not (1, 0, 2).
    avatar.rig.human->m_Scale = 2.0f;
    avatar.Motion().m_DeltaTime = 0.5f;
    avatar.Motion().m_Velocity = float4(1, 0, 2, 0);
    // Cleared so that the steps cannot be idle merely because this is a first evaluation.
    avatar.memory->m_FirstEval = false;
    skeleton::SkeletonPoseCopy(*avatar.rig.human->m_SkeletonPose, *avatar.output->m_SkeletonPoseOutputAffine);
    // Copies by value, since the steps below work on the originals.
    const AvatarMemory memory = *avatar.memory;
    const MotionOutput motion = avatar.Motion();
    const math::affineX hand = avatar.output->m_SkeletonPoseOutputAffine->m_X[5];
    EvaluateAvatarDX(avatar.binding, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
    EvaluateAvatarRetarget(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace, true);
    EvaluateAvatarIK(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace, true);
    EvaluateAvatarEnd(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace);
    EXPECT_TRUE(SameBytes(memory, *avatar.memory));
    EXPECT_TRUE(SameBytes(motion, avatar.Motion()));
    EXPECT_TRUE(SameBytes(hand, avatar.output->m_SkeletonPoseOutputAffine->m_X[5]));
    // Called last, out of its place in a frame, because it is the one step expected to change the
    // memory; the comparisons above need the memory as it was.
    EvaluateAvatarX(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace);
    ExpectNear(float4(0.5f, 0, 1, 0), avatar.memory->m_AvatarX.t, 1e-6f, "moved by velocity times dt");
}

TEST(AvatarEvaluationTest, TheFootPivotFollowsTheStandingFootAndCorrectsRootMotion)
{
    struct Case
    {
        const char* what;
        float dt;
        bool firstEval;
        // At zero the pivot stays in the middle and root motion is left alone.
        float xzWeight;
        float leftStep;    // how far the left foot moved since the previous frame
        float pivotWeight;
        // Whether the evaluation is expected to change the delta position of the root motion.
        bool corrected;
    };
    const Case cases[] = {
        {"no time: both speeds 0", 0.0f, false, 1.0f, 0.2f, 0.5f, true},
        {"the left foot moving, first evaluation", 0.1f, true, 1.0f, 0.2f, 1.0f, false},
        {"the left foot moving", 0.1f, false, 1.0f, 0.2f, 1.0f, true},
        {"no horizontal motion weight", 0.1f, false, 0.0f, 0.2f, 0.5f, false},
        {"both feet standing", 0.1f, false, 1.0f, 0.0f, 0.5f, true},
    };
    for (const Case& c : cases)
    {
        Avatar avatar;
        MotionOutput& motion = avatar.Motion();
        motion.m_DeltaTime = c.dt;
        motion.m_Velocity = float4(0, 0, 1, 0);
        motion.m_XZMotionWeight = c.xzWeight;
        avatar.Goal(0).m_X.t = float4(-0.1f, 0, 0.3f, 0);
        avatar.Goal(1).m_X.t = float4(0.1f, 0, 0.5f, 0);
        // A foot standing on the ground slides back in avatar space by the distance the avatar
        // advances. With dt 0.1 and speed 1 the right foot goes from z 0.6 to 0.5 and so stands,
        // while the left goes from 0.2 to 0.3 and so moves 0.2 in the world. The pivot then
        // belongs on the right foot, at weight 1.
        motion.m_PrevLeftFootX.t = float4(-0.1f, 0, 0.3f - c.leftStep + c.dt * 1.0f, 0);
        motion.m_PrevRightFootX.t = float4(0.1f, 0, 0.5f + c.dt * 1.0f, 0);
        avatar.memory->m_FirstEval = c.firstEval;
        // The velocity has no x part, so a change of the delta in x can only come from the
        // correction towards this pivot.
        avatar.memory->m_Pivot = float4(0.3f, 0, 0.1f, 0);    // away from last frame's feet
        const float4 before = MotionOutputGetDeltaPosition(motion);
        EvaluateAvatarDX(avatar.binding, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
        EXPECT_FLOAT_EQ(c.pivotWeight, avatar.memory->m_PivotWeight) << c.what;
        // Expected even where no correction takes place: the pivot is stored anew from the current
        // feet, ready for the next frame.
        const float4 expectedPivot = math::lerp(avatar.Goal(0).m_X.t, avatar.Goal(1).m_X.t, c.pivotWeight);
        ExpectNear(expectedPivot, avatar.memory->m_Pivot, 1e-6f, c.what);
        const float4 after = MotionOutputGetDeltaPosition(motion);
        // The case without time enters neither branch; its pivot and the vertical part are still
        // checked.
        if (c.corrected && c.dt > 0.0f)
            EXPECT_GT(std::fabs(after.x - before.x), 0.01f) << c.what;
        else if (!c.corrected)
            ExpectNear(before, after, 1e-6f, c.what);
        // The correction is horizontal and must not lift or sink the avatar.
        EXPECT_EQ(0.0f, after.y) << c.what;
    }
}

TEST(AvatarEvaluationTest, IKWithoutWeightsOnlyPlacesTheRootAndRemembersTheFeet)
{
    Avatar avatar;
    avatar.StandingPose();
    // Fills the local body pose and clears the weights, which leaves the IK step with nothing to
    // solve.
    EvaluateAvatarRetarget(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace, true);
    skeleton::SkeletonPose& local = *avatar.workspace->m_BodySkeletonPoseLocal;
    std::vector<trsX> before(local.m_X.Get(), local.m_X.Get() + local.m_Count);
    // Changed after retargeting, so the old and new values differ: IK has to carry this root into
    // node 0 and remember the moved foot goal, without bending the leg towards it.
    avatar.Pose().m_RootX.t = float4(0.2f, 1.1f, 0, 0);
    avatar.Goal(0).m_X.t = float4(-0.3f, 0.1f, 0.2f, 0);
    EvaluateAvatarIK(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace, false);
    EXPECT_EQ(avatar.Pose().m_RootX.t, local.m_X[0].t);
    // Starts at 1 because node 0 has just received the new root position.
    for (uint32_t n = 1; n < local.m_Count; ++n)
        EXPECT_TRUE(SameBytes(before[n], local.m_X[n])) << n;
    EXPECT_EQ(avatar.Goal(0).m_X.t, avatar.memory->m_LeftFootX.t);
    EXPECT_EQ(avatar.Goal(1).m_X.t, avatar.memory->m_RightFootX.t);
}

TEST(AvatarEvaluationTest, RetargetingClearsIKWeightsAndFootIKSetsTheFeetGoals)
{
    for (bool feet : {false, true})
    {
        Avatar avatar;
        avatar.StandingPose();
        // Nonzero beforehand, so that the clearing can be seen.
        avatar.Goal(2).m_WeightT = 1.0f;
        avatar.Pose().m_LookAtWeight = float4(1, 1, 1, 1);
        avatar.input->m_IKOnFeet = feet;
        EvaluateAvatarRetarget(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace, false);
        EXPECT_EQ(0.0f, avatar.Goal(2).m_WeightT);
        EXPECT_EQ(float4(), avatar.Pose().m_LookAtWeight);
        // The left foot is checked by its position weight and the right by its rotation weight.
        EXPECT_EQ(feet ? 1.0f : 0.0f, avatar.Goal(0).m_WeightT);
        EXPECT_EQ(feet ? 1.0f : 0.0f, avatar.Goal(1).m_WeightR);
    }
}

TEST(AvatarEvaluationTest, TheFinalSkeletonPosePutsTheBodyWhereRetargetingPlacedIt)
{
    // Both output forms must place the bones alike, so the same checks run on the trsX pose and on
    // the affine one.
    for (bool hierarchy : {true, false})
    {
        Avatar avatar(true, hierarchy);
        avatar.StandingPose();
        // Away from the origin and turned, so that a result left in avatar space would not match.
        avatar.memory->m_AvatarX = trsX(float4(1, 0, -2, 0), Turn(0, 1, 0, 40), float4(1, 1, 1, 1));
        // Retargeting clears this goal's weight, so the position must not pull the hand.
        avatar.Goal(2).m_X.t = float4(-0.6f, 1.3f, 0.3f, 0);
        EvaluateAvatarRetarget(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace, true);
        // The body in world space as retargeting and twist leave it.
        HumanRig& rig = avatar.rig;
        skeleton::SkeletonPose* body = skeleton::CreateSkeletonPose<trsX>(*rig.skeleton, rig.heap);
        EvaluateAvatarIK(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace, false);
        EvaluateAvatarEnd(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace);
        // The expected body is worked out on a copy: twist first, then global transforms. The
        // workspace's own local pose is the starting point, so it must still hold the body before
        // twist.
        skeleton::SkeletonPoseCopy(*avatar.workspace->m_BodySkeletonPoseLocal, *body);
        human::TwistSolve(*rig.human, *body, *avatar.workspace->m_BodySkeletonPoseWork);
        skeleton::SkeletonPoseComputeGlobal(*rig.skeleton, *body, *body);
        for (int bone : {human::kHips, human::kLeftHand, human::kRightFoot, human::kHead})
        {
            const int32_t node = rig.Node(bone);
            float4 placed;
            // Either output holds local transforms, so it is made global in a scratch pose before
            // a bone's position can be compared.
            if (hierarchy)
            {
                skeleton::SkeletonPose* world = skeleton::CreateSkeletonPose<trsX>(*rig.skeleton, rig.heap);
                skeleton::SkeletonPoseComputeGlobal(*rig.skeleton, *avatar.output->m_SkeletonPoseOutput, *world);
                placed = world->m_X[node].t;
                skeleton::DestroySkeletonPose(world, rig.heap);
            }
            else
            {
                skeleton::SkeletonPoseT<math::affineX>* world = skeleton::CreateSkeletonPose<math::affineX>(*rig.skeleton, rig.heap);
                skeleton::SkeletonPoseComputeGlobal(*rig.skeleton, *avatar.output->m_SkeletonPoseOutputAffine, *world);
                placed = world->m_X[node].t;
                skeleton::DestroySkeletonPose(world, rig.heap);
            }
            ExpectNear(body->m_X[node].t, placed, 1e-4f, human::BoneName(bone));
        }
        // Says something for the hierarchy output only, where node 0 must carry the avatar's
        // position bit for bit; the other case compares the memory with itself.
        EXPECT_TRUE(SameBytes(avatar.memory->m_AvatarX.t, hierarchy ? avatar.output->m_SkeletonPoseOutput->m_X[0].t
                                                                   : avatar.memory->m_AvatarX.t));
        skeleton::DestroySkeletonPose(body, rig.heap);
    }
}

TEST(AvatarEvaluationTest, FootIKHoldsFeetBackToWhatTheAvatarAndClipAllowAndSpacesThem)
{
    struct Case
    {
        const char* what;
        bool stabilize, firstEval;
        // Position speed in units per second and turning speed in radians per second.
        float speedT, speedQ;    // the clip's foot speeds
        float spacing;
        float moved;             // the share of the way to the animated foot the goal goes
        float turned;            // the share of the animated foot's turn the goal takes
    };
    // The animated foot is 0.4 away and turned 0.8 radians; one frame of 0.1 s would need 4 units
    // and 8 radians per second.
    const Case cases[] = {
        {"without stabilisation", false, false, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {"on the first evaluation", true, true, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {"standing still with slow feet", true, false, 0.05f, 0.1f, 0.0f, 0.0f, 0.0f},
        {"allowed 0.8 is used as is", true, false, 0.8f, 0.0f, 0.0f, 0.2f, 0.0f},
        {"allowed 1.5 is used as 3", true, false, 1.5f, 0.0f, 0.0f, 0.75f, 0.0f},
        {"allowed 2 radians per second is used as 4", true, false, 0.0f, 2.0f, 0.0f, 0.0f, 0.5f},
        {"fast enough for the whole way", true, false, 3.0f, 5.0f, 0.0f, 1.0f, 1.0f},
        {"spacing on a free foot", false, false, 0.0f, 0.0f, 0.1f, 1.0f, 1.0f},
    };
    // Differs from the remembered foot in z only, so the share moved can be read from that axis:
    // 0.75 of the way means z = 0.3.
    const float4 animatedT(-0.1f, 0.05f, 0.4f, 0);
    const float animatedAngle = 0.8f;
    // A share is the speed used divided by the speed needed, at most 1: 0.8 / 4 = 0.2, 3 / 4 =
    // 0.75 and, for turning, 4 / 8 = 0.5. Slow feet get exactly 0, not a small share, and a clip
    // speed of 3 must count as at least 4 to reach the whole way.
    for (const Case& c : cases)
    {
        Avatar avatar;
        avatar.rig.human->m_FeetSpacing = c.spacing;
        avatar.input->m_DeltaTime = 0.1f;
        avatar.input->m_StabilizeFeet = c.stabilize;
        avatar.memory->m_FirstEval = c.firstEval;
        avatar.memory->m_LeftFootX.t = float4(-0.1f, 0.05f, 0, 0);
        // With the predicted place equal to the current one the avatar contributes no speed, which
        // leaves the clip's foot speeds to decide.
        avatar.workspace->m_PredictedAvatarX = avatar.memory->m_AvatarX;    // the avatar stands still
        avatar.Motion().m_LeftFootSpeedT = c.speedT;
        avatar.Motion().m_LeftFootSpeedQ = c.speedQ;
        avatar.Goal(0).m_X.t = animatedT;
        avatar.Goal(0).m_X.q = Turn(0, 1, 0, animatedAngle * 57.29578f);
        // Taken before the call, since a stabilised foot overwrites the memory.
        const trsX remembered = avatar.memory->m_LeftFootX;
        SetIKOnFeet(true, *avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
        const human::HumanGoal& goal = avatar.Goal(0);
        EXPECT_EQ(1.0f, goal.m_WeightT) << c.what;
        EXPECT_EQ(1.0f, goal.m_WeightR) << c.what;
        const float4 start = remembered.t;
        const float4 expected = start + (animatedT - start) * c.moved;
        // The spacing pushes the left foot along the goal's −Z, never up or down.
        const float4 side = math::quatMulVec(goal.m_X.q, float4(0, 0, -avatar.rig.human->m_Scale * c.spacing, 0));
        // The sideways push is added without its y part, and the next check holds the height to a
        // tighter tolerance.
        ExpectNear(expected + float4(side.x, 0, side.z, 0), goal.m_X.t, 2e-5f, c.what);
        EXPECT_NEAR(expected.y, goal.m_X.t.y, 1e-6f) << c.what;
        // Recovers the angle from y and w alone, which works because the foot turns about Y only.
        const float angle = 2.0f * std::atan2(goal.m_X.q.y, goal.m_X.q.w);
        EXPECT_NEAR(animatedAngle * c.turned, angle, 1e-4f) << c.what;
        // A stabilised foot is remembered as the goal it became; otherwise the memory is untouched.
        if (c.stabilize && !c.firstEval)
            EXPECT_TRUE(SameBytes(goal.m_X, avatar.memory->m_LeftFootX)) << c.what;
        else
            EXPECT_TRUE(SameBytes(remembered, avatar.memory->m_LeftFootX)) << c.what;
    }
}

// The avatar has one node more than the human, so human node n is avatar node n + 1: the armature
// stands for the human's root, and the scene root has no counterpart.
TEST(AvatarEvaluationTest, AnAvatarWhoseHumanRootSitsUnderAnArmatureKeepsTheBodyInPlace)
{
    HumanRig rig;
    // The avatar: a scene root, an armature node turned and raised (the human's root), then the
    // human's bones.
    const uint32_t count = HumanRig::kNodes + 1;
    skeleton::Skeleton* avatarSkeleton = skeleton::CreateSkeleton(count, 0, rig.heap);
    skeleton::SkeletonPose* avatarPose = skeleton::CreateSkeletonPose<trsX>(*avatarSkeleton, rig.heap);
    avatarSkeleton->m_ID[0] = 99;
    avatarSkeleton->m_Node[1].m_ParentId = 0;
    avatarPose->m_X[1] = trsX(float4(0, 0.2f, 0.1f, 0), Turn(1, 0, 0, -90), float4(1, 1, 1, 1));
    for (uint32_t n = 1; n < HumanRig::kNodes; ++n)
    {
        avatarSkeleton->m_ID[n + 1] = rig.skeleton->m_ID[n];
        // Shifts the parents along with the nodes: a bone whose parent is human node 0 now hangs
        // under node 1, the armature.
        avatarSkeleton->m_Node[n + 1].m_ParentId = rig.skeleton->m_Node[n].m_ParentId + 1;
        // The local transforms are copied as they are, without undoing the armature's turn and
        // lift; the evaluation has to make up for those.
        avatarPose->m_X[n + 1] = rig.human->m_SkeletonPose->m_X[n];
    }
    AvatarConstant* constant = CreateAvatarConstant(avatarSkeleton, avatarPose, avatarPose, rig.human, nullptr, -1, trsX(), rig.heap);
    // Confirms that the human's root was matched to the armature and not to the scene root, which
    // the rest of the test builds on.
    ASSERT_EQ(1, constant->m_HumanSkeletonIndexArray[0]);
    AvatarInput* input = CreateAvatarInput(*constant, rig.heap);
    AvatarMemory* memory = CreateAvatarMemory(*constant, rig.heap);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*constant, rig.heap);
    AvatarOutput* output = CreateAvatarOutput(*constant, true, false, rig.heap);
    memory->m_AvatarX = trsX(float4(-1, 0, 3, 0), Turn(0, 1, 0, 120), float4(1, 1, 1, 1));
    output->m_HumanPoseOutput->m_RootX.t = float4(0, 1, 0, 0);
    output->m_HumanPoseOutput->m_DoFArray[21] = -0.6f;

    EvaluateAvatarRetarget(*constant, *input, *output, *memory, *workspace, true);
    skeleton::SkeletonPose* body = skeleton::CreateSkeletonPose<trsX>(*rig.skeleton, rig.heap);
    // Copied before the end step, so the expected body is fixed by retargeting and twist alone.
    skeleton::SkeletonPoseCopy(*workspace->m_BodySkeletonPoseLocal, *body);
    human::TwistSolve(*rig.human, *body, *workspace->m_BodySkeletonPoseWork);
    skeleton::SkeletonPoseComputeGlobal(*rig.skeleton, *body, *body);
    EvaluateAvatarEnd(*constant, *input, *output, *memory, *workspace);
    skeleton::SkeletonPose* world = skeleton::CreateSkeletonPose<trsX>(*avatarSkeleton, rig.heap);
    skeleton::SkeletonPoseComputeGlobal(*avatarSkeleton, *output->m_SkeletonPoseOutput, *world);
    for (int bone : {human::kHips, human::kLeftFoot, human::kRightHand, human::kHead})
        ExpectNear(body->m_X[rig.Node(bone)].t, world->m_X[rig.Node(bone) + 1].t, 1e-4f, human::BoneName(bone));
    // The armature must keep its default local transform, so its turn has to be made up for in
    // other nodes.
    EXPECT_TRUE(SameBytes(avatarPose->m_X[1], output->m_SkeletonPoseOutput->m_X[1]));

    // The test created the avatar skeleton and pose itself and frees them itself, after the
    // constant that was made from them.
    skeleton::DestroySkeletonPose(world, rig.heap);
    skeleton::DestroySkeletonPose(body, rig.heap);
    DestroyAvatarOutput(output, rig.heap);
    DestroyAvatarWorkspace(workspace, rig.heap);
    DestroyAvatarMemory(memory, rig.heap);
    DestroyAvatarInput(input, rig.heap);
    DestroyAvatarConstant(constant, rig.heap);
    skeleton::DestroySkeletonPose(avatarPose, rig.heap);
    skeleton::DestroySkeleton(avatarSkeleton, rig.heap);
}

TEST(AvatarEvaluationTest, WithoutBodyFromAllLayersTheBaseLayerPlacesTheBodyAndAllLayersGiveTheGoals)
{
    for (bool allLayers : {true, false})
    {
        Avatar avatar;
        avatar.StandingPose();
        human::HumanPose& base = *avatar.output->m_HumanPoseBaseOutput;
        // The base layer now differs from the layers' pose in the root and the left hand, so the
        // result shows which of the two was used.
        base.m_RootX.t = float4(0.4f, 1, 0, 0);
        base.m_GoalArray[2].m_X.t = float4(-1, 1, 0, 0);
        avatar.Goal(2).m_X.t = float4(-0.5f, 1.2f, 0.2f, 0);
        const float4 layersHand = avatar.Goal(2).m_X.t;
        const float scale = avatar.rig.human->m_Scale;
        EvaluateAvatarRetarget(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace, allLayers);
        // With all layers the root stays at the standing pose's x of 0; without them it comes from
        // the base layer's 0.4, multiplied by the human's scale.
        const float rootX = allLayers ? 0.0f : 0.4f * scale;
        EXPECT_NEAR(rootX, avatar.Pose().m_RootX.t.x, 1e-6f) << allLayers;
        // The same expectation in both cases: the hand goal comes from the layers' pose, scaled,
        // and never from the base layer's (-1, 1, 0).
        ExpectNear(layersHand * scale, avatar.Goal(2).m_X.t, 1e-6f, allLayers ? "all layers" : "base layer");
    }
}

TEST(AvatarEvaluationTest, ComputedHintsLieAtTheKneesAndElbows)
{
    Avatar avatar;
    avatar.StandingPose();
    EvaluateAvatarRetarget(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace, true);
    // The last argument asks for the hints to be computed; the goal weights are zero after
    // retargeting, so the limbs stay where they are.
    EvaluateAvatarIK(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory, *avatar.workspace, true);
    const skeleton::SkeletonPose& global = *avatar.workspace->m_BodySkeletonPoseGlobal;
    // Compared exactly, because the same function on the same global pose must give the same bits.
    for (int g = 0; g < human::kLastGoal; ++g)
        EXPECT_EQ(human::HumanGetHintPosition(*avatar.rig.human, global, g), avatar.Goal(g).m_HintT) << g;
    // A check that does not go through the hint function: the left hand's hint must lie within 0.1
    // of the elbow in x.
    const float4 elbow = global.m_X[avatar.rig.Node(human::kLeftLowerArm)].t;
    EXPECT_NEAR(elbow.x, avatar.Goal(2).m_HintT.x, 0.1f);
}

TEST(AvatarEvaluationTest, AMemoryBlobReadInPlaceEqualsTheLiveMemory)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    // The pivot weight and the first evaluation flag get values other than those a new memory
    // starts with, so a field that was not written would show.
    AvatarMemory live;
    live.m_AvatarX = trsX(float4(1, 2, 3, 0), Turn(0, 1, 0, 30), float4(1, 1, 1, 1));
    live.m_LeftFootX.t = float4(-0.1f, 0, 0.4f, 0);
    live.m_RightFootX.q = Turn(1, 0, 0, 10);
    live.m_Pivot = float4(0.05f, 0, 0.2f, 0);
    live.m_PivotWeight = 0.75f;
    live.m_FirstEval = false;
    live.m_SkeletonPoseOutputReady = true;

    BlobWrite::container blob(kMemTempAlloc);
    BlobWrite writer(blob, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform);
    writer.Transfer(live, "Base");
    size_t size = 0, alignment = 0;
    BlobSize::Measure(live, true, size, alignment);
    EXPECT_EQ(sizeof(AvatarMemory), size);
    // Stops the test on a mismatch, since the copy below writes blob.size() bytes into a buffer of
    // exactly this size.
    ASSERT_EQ(sizeof(AvatarMemory), blob.size());
    // Aligned explicitly because the bytes are then read as an AvatarMemory, and a plain byte
    // array promises no such alignment.
    alignas(16) uint8_t copy[sizeof(AvatarMemory)];
    std::memcpy(copy, blob.data(), blob.size());
    // Nothing is decoded here: the blob must have the same field offsets as the struct in memory,
    // which the comparisons below check field by field.
    const AvatarMemory& read = *reinterpret_cast<const AvatarMemory*>(copy);
    EXPECT_TRUE(SameBytes(live.m_AvatarX, read.m_AvatarX));
    EXPECT_TRUE(SameBytes(live.m_LeftFootX, read.m_LeftFootX));
    EXPECT_TRUE(SameBytes(live.m_RightFootX, read.m_RightFootX));
    EXPECT_EQ(live.m_Pivot, read.m_Pivot);
    EXPECT_EQ(0.75f, read.m_PivotWeight);
    EXPECT_FALSE(read.m_FirstEval);
    EXPECT_TRUE(read.m_SkeletonPoseOutputReady);
}
