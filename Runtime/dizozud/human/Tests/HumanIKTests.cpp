/*
 * Runs the full body IK and the twist solver on a small T-pose rig and checks the solved poses.
 * Bodies built with the same absent bones start out byte for byte equal, so a test can solve one
 * and hold it against another that was solved differently or not at all. The solvers work on the
 * local pose, and the global pose has to be rebuilt from it before positions, frames or aim angles
 * are read; Body::Solve does both steps in that order. Equality between bodies is exact, while
 * reached goals and angles get tolerances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/HumanIK.h"
#include "Runtime/dizozud/human/HumanRetarget.h"
#include "Runtime/dizozud/human/Tests/HumanRig.h"
#include "Runtime/dizozud/skeleton/SkeletonDoF.h"

using namespace dizozud;
using namespace dizozud::human;
using dizozud::human::testing::HumanRig;
using math::float4;
using math::trsX;

namespace
{
// A retargeted pose with bent elbows and knees, its global form, and scratch room.
struct Body
{
    // The bend in knees and elbows leaves the limbs shorter than their full length, so goals a few
    // centimetres away stay within reach.
    explicit Body(std::initializer_list<int> absent = {}) : rig(absent)
    {
        HumanPose pose, placed;
        pose.m_RootX.t = float4(0, 1, 0, 0);
        pose.m_DoFArray[21] = pose.m_DoFArray[29] = -0.4f;    // knees
        pose.m_DoFArray[39] = pose.m_DoFArray[48] = -0.5f;    // elbows
        RetargetTo(*rig.human, pose, nullptr, trsX(), placed, *local, *global);
        // The global pose is computed again from the finished local one, so that the first
        // readings through G and Frame agree with it.
        skeleton::SkeletonPoseComputeGlobal(*rig.skeleton, *local, *global);
    }
    // The poses were allocated from the rig's heap. The destructor body runs before the members
    // are destroyed, so heap and skeleton still exist here.
    ~Body()
    {
        skeleton::DestroySkeletonPose(local, rig.heap);
        skeleton::DestroySkeletonPose(global, rig.heap);
        skeleton::DestroySkeletonPose(scratch, rig.heap);
    }

    // Starts from whatever pose the body holds now. A second call would start from the solved
    // pose, which is why tests that compare two settings use a fresh Body for each.
    void Solve(const HumanPose& pose)
    {
        FullBodySolve(*rig.human, pose, *local, *global, *scratch);
        skeleton::SkeletonPoseComputeGlobal(*rig.skeleton, *local, *global);
    }

    // The bone must be mapped: Node gives -1 for an absent bone, which is no valid index into the
    // pose.
    const trsX& G(int bone) const { return global->m_X[rig.Node(bone)]; }
    // The bone's global rotation carried on by its post rotation, which gives its axis frame. Goal
    // rotations and the head's forward direction are measured in this frame and not in the raw
    // joint rotation.
    float4 Frame(int bone) const { return math::quatNormalize(math::quatMul(G(bone).q, GetAxes(*rig.human, bone).m_PostQ)); }
    // Compares bytes, so a difference in the last bit or between 0 and -0 already counts as a
    // change.
    bool SameLocal(const Body& other) const
    {
        return std::memcmp(local->m_X.Get(), other.local->m_X.Get(), sizeof(trsX) * HumanRig::kNodes) == 0;
    }

    // Must stay the first member: the initializers of the three poses below use its skeleton and
    // its heap, and members are initialized in the order of their declaration.
    HumanRig rig;
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose<trsX>(*rig.skeleton, rig.heap);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose<trsX>(*rig.skeleton, rig.heap);
    skeleton::SkeletonPose* scratch = skeleton::CreateSkeletonPose<trsX>(*rig.skeleton, rig.heap);
};

float Distance(const float4& a, const float4& b)
{
    const float4 d = a - b;
    return std::sqrt(math::dot3(d, d));
}

// The angle in degrees between the head's forward (−Y of its axis frame) and the way from the
// eyes to the target.
float HeadAimError(const Body& body, const float4& target)
{
    const float4 forward = math::quatMulVec(body.Frame(kHead), float4(0, -1, 0, 0));
    // Needs both eyes mapped and a target away from their midpoint, where the direction would have
    // no length.
    const float4 way = math::normalize3(target - (body.G(kLeftEye).t + body.G(kRightEye).t) * 0.5f);
    // Rounding can lift the dot product of two unit vectors just above 1, where acos gives NaN;
    // the min prevents that. The factor turns radians into degrees.
    return std::acos(std::min(1.0f, math::dot3(forward, way))) * 57.29578f;
}

// Looks at translation and rotation of each node; the scale is not checked.
bool Finite(const skeleton::SkeletonPose& pose)
{
    for (uint32_t n = 0; n < HumanRig::kNodes; ++n)
        for (const float4* v : {&pose.m_X[n].t, &pose.m_X[n].q})
            if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z) || !std::isfinite(v->w))
                return false;
    return true;
}
}

TEST(HumanIKTest, ZeroWeightsLeaveBothPosesUnchanged)
{
    // Only positions and a hint are set. The weights keep the values of a new HumanPose, and the
    // test relies on these being zero.
    Body body, untouched;
    HumanPose pose;
    pose.m_LookAtPosition = float4(1, 2, 3, 0);
    pose.m_GoalArray[2].m_X.t = float4(1, 1, 1, 0);
    pose.m_GoalArray[2].m_HintT = float4(0, 1, -1, 0);
    // Called directly and not through Body::Solve, which would rebuild the global pose and so
    // cover up a change the solver made to it.
    FullBodySolve(*body.rig.human, pose, *body.local, *body.global, *body.scratch);
    EXPECT_TRUE(body.SameLocal(untouched));
    EXPECT_EQ(0, std::memcmp(body.global->m_X.Get(), untouched.global->m_X.Get(), sizeof(trsX) * HumanRig::kNodes));
}

TEST(HumanIKTest, LimbGoalsReachTheirPositionsAndWeightsAboveOneActAsOne)
{
    for (int g = 0; g < kLastGoal; ++g)
    {
        Body body, twice;
        const int end = s_HumanGoalInfo[g].m_EndIndex;
        HumanPose pose;
        // The offset is about 0.07 long (the root of 0.0009 + 0.0016 + 0.0025), so a limb that did
        // not move would miss the 0.005 tolerance by far.
        pose.m_GoalArray[g].m_X.t = body.G(end).t + float4(0.03f, 0.04f, 0.05f, 0);
        pose.m_GoalArray[g].m_WeightT = 1.0f;
        const float4 goal = pose.m_GoalArray[g].m_X.t;
        body.Solve(pose);
        EXPECT_LT(Distance(goal, body.G(end).t), 0.005f) << BoneName(end);
        pose.m_GoalArray[g].m_WeightT = 2.0f;
        // The other body still has the starting pose, so both weights are solved from the same
        // state and must agree to the bit.
        twice.Solve(pose);
        EXPECT_TRUE(body.SameLocal(twice)) << BoneName(end);
    }
}

TEST(HumanIKTest, AHintWithWeightZeroIsIgnored)
{
    Body plain, hinted;
    HumanPose pose;
    pose.m_GoalArray[3].m_X.t = plain.G(kRightHand).t + float4(-0.05f, 0, 0.05f, 0);
    pose.m_GoalArray[3].m_WeightT = 0.7f;
    plain.Solve(pose);
    pose.m_GoalArray[3].m_HintT = float4(0.5f, 1.0f, -2.0f, 0);
    hinted.Solve(pose);
    EXPECT_TRUE(plain.SameLocal(hinted));
    Body used;
    // With weight 1 the same hint has to change the result. This shows that the equality above
    // comes from the weight and not from a hint that would have had no effect anyway.
    pose.m_GoalArray[3].m_HintWeightT = 1.0f;
    used.Solve(pose);
    EXPECT_FALSE(plain.SameLocal(used));
}

// A quaternion and its negative stand for the same rotation, so a goal given with either sign must
// lead to the same pose.
TEST(HumanIKTest, GoalRotationsAreReachedTheShorterWayFromEitherSign)
{
    const float4 wanted = math::quatNormalize(float4(0.2f, 0.3f, -0.1f, 0.9f));
    Body body, negated;
    HumanPose pose;
    pose.m_GoalArray[2].m_X.q = wanted;
    pose.m_GoalArray[2].m_WeightR = 1.0f;
    body.Solve(pose);
    // The dot product of unit quaternions is the cosine of half the angle between them, and its
    // sign says nothing about the rotation. A tolerance of 1e-4 allows about 1.6 degrees.
    EXPECT_NEAR(1.0f, std::fabs(math::dot(wanted, body.Frame(kLeftHand))), 1e-4f);
    pose.m_GoalArray[2].m_X.q = -wanted;
    negated.Solve(pose);
    EXPECT_TRUE(body.SameLocal(negated));
}

TEST(HumanIKTest, TheHeadTurnsToTheLookAtTargetWithOrWithoutANeck)
{
    const float4 target(1.0f, 1.8f, 1.5f, 0);
    for (bool neck : {true, false})
    {
        // Both branches name the list type because a bare brace list cannot be an operand of the
        // conditional operator.
        Body body(neck ? std::initializer_list<int>{} : std::initializer_list<int>{kNeck});
        HumanPose pose;
        pose.m_LookAtPosition = target;
        pose.m_LookAtWeight = float4(0, 0, 1, 0);
        // Seen from the eyes the target lies about 35 degrees off +Z. Checking this first makes
        // sure that the small error afterwards comes from turning.
        ASSERT_GT(HeadAimError(body, target), 20.0f);
        body.Solve(pose);
        EXPECT_LT(HeadAimError(body, target), 3.0f) << (neck ? "with a neck" : "without a neck");
    }
}

TEST(HumanIKTest, TheBodyTurnsPartWayAndAMissingEyeIsNotTurned)
{
    Body body({kRightEye}), still({kRightEye});
    HumanPose pose;
    pose.m_LookAtPosition = float4(-1.0f, 1.7f, 1.0f, 0);
    // The body and eye weights (y and w) are on while the head weight (z) is zero.
    pose.m_LookAtWeight = float4(0, 1, 0, 1);
    body.Solve(pose);
    // A dot product below 0.99999 means a turn of more than about half a degree. The fabs keeps a
    // mere change of sign from counting as one.
    for (int bone : {kSpine, kChest, kLeftEye})
        EXPECT_LT(std::fabs(math::dot(body.local->m_X[body.rig.Node(bone)].q, still.local->m_X[still.rig.Node(bone)].q)), 0.99999f)
            << BoneName(bone);
    // Node would give -1 here, so the index is worked out: with 25 nodes it is 23, one more than
    // the bone's number 22.
    const int32_t eye = HumanRig::kNodes - 2;    // the unmapped right eye's node
    EXPECT_EQ(still.local->m_X[eye].q, body.local->m_X[eye].q);
}

// A target lying on a joint leaves no direction from that joint to the target, and normalizing
// such a zero vector could spread NaN through the pose.
TEST(HumanIKTest, DegenerateLookAtsStayFinite)
{
    struct Case
    {
        const char* what;
        int bone;    // the target lies on this bone; -1 the eyes' midpoint
    };
    const Case cases[] = {{"at the eyes", -1}, {"on the head", kHead}, {"on the spine", kSpine}, {"on the left eye", kLeftEye}};
    for (const Case& c : cases)
    {
        Body body;
        HumanPose pose;
        pose.m_LookAtPosition = c.bone >= 0 ? body.G(c.bone).t : (body.G(kLeftEye).t + body.G(kRightEye).t) * 0.5f;
        // The clamp and all three turning weights are on, so none of these parts is left out
        // because of a zero weight.
        pose.m_LookAtWeight = float4(0.5f, 1, 1, 1);
        body.Solve(pose);
        EXPECT_TRUE(Finite(*body.local)) << c.what;
        EXPECT_TRUE(Finite(*body.global)) << c.what;
    }
}

TEST(HumanIKTest, TwistIsSharedAlongTheLimbsByTheHumansWeights)
{
    Body body;
    body.rig.human->m_ForeArmTwist = 0.5f;
    body.rig.human->m_ArmTwist = 1.0f;
    const int32_t forearm = body.rig.Node(kLeftLowerArm);
    const float4 before = skeleton::SkeletonGetDoF(*body.rig.skeleton, *body.local, forearm);
    // Replaces just the x component, the twist, and keeps the two swing components as read.
    skeleton::SkeletonSetDoF(*body.rig.skeleton, *body.local, float4(0.6f, before.y, before.z, 0), forearm);
    skeleton::SkeletonPoseComputeGlobal(*body.rig.skeleton, *body.local, *body.global);
    // Read after the rebuild, so this is the hand's rotation with the new twist and before
    // solving.
    const float4 hand = body.G(kLeftHand).q;
    TwistSolve(*body.rig.human, *body.local, *body.scratch);
    skeleton::SkeletonPoseComputeGlobal(*body.rig.skeleton, *body.local, *body.global);
    // Of the twist of 0.6 a share of 0.5, that is 0.3, remains in the forearm. The hand must still
    // keep its global rotation, so the rest has to be taken up elsewhere along the limb.
    EXPECT_NEAR(0.3f, skeleton::SkeletonGetDoF(*body.rig.skeleton, *body.local, forearm).x, 2e-3f);
    EXPECT_NEAR(1.0f, std::fabs(math::dot(hand, body.G(kLeftHand).q)), 1e-4f);
}

TEST(HumanIKTest, TheClampKeepsTargetsInsideItsConeAndHoldsTheHeadBackFromOthers)
{
    struct Case
    {
        const char* what;
        float clamp;
        float4 target;
        bool held;
    };
    // The head starts looking along +Z from about (0, 1.7, 0.08).
    const Case cases[] = {
        {"inside a 90 degree cone", 0.5f, float4(0.3f, 1.7f, 1.5f, 0), false},
        {"outside an 18 degree cone", 0.9f, float4(1.5f, 1.7f, 0.9f, 0), true},
    };
    for (const Case& c : cases)
    {
        Body clamped, free;
        HumanPose pose;
        pose.m_LookAtPosition = c.target;
        pose.m_LookAtWeight = float4(0, 0, 1, 0);
        free.Solve(pose);
        pose.m_LookAtWeight.x = c.clamp;
        clamped.Solve(pose);
        // Taken relative to the unclamped solve, so the small error that aiming leaves by itself
        // does not count as being held back.
        const float extra = HeadAimError(clamped, c.target) - HeadAimError(free, c.target);
        if (c.held)
            EXPECT_GT(extra, 2.0f) << c.what;
        else
            EXPECT_LT(std::fabs(extra), 0.5f) << c.what;
    }
}
