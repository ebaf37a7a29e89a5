/*
 * Checks how a human pose is turned into joint transforms: where the body is placed, how root and
 * goals are scaled, how a base pose takes part, and when translation DoFs act. Retarget::Run
 * writes the joints to the local pose and the placed human pose to out, then rebuilds the global
 * pose from the local one. Several tests run two or three fixtures side by side and expect exactly
 * equal values for the parts that should come from the same source.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/human/HumanRetarget.h"
#include "Runtime/dizozud/human/HumanSetup.h"
#include "Runtime/dizozud/human/Tests/HumanRig.h"

using namespace dizozud;
using namespace dizozud::human;
using dizozud::human::testing::HumanRig;
using math::float4;
using math::trsX;

namespace
{
struct Retarget
{
    explicit Retarget(std::initializer_list<int> absent = {}) : rig(absent) {}
    ~Retarget()
    {
        skeleton::DestroySkeletonPose(local, rig.heap);
        skeleton::DestroySkeletonPose(global, rig.heap);
    }

    // Without a base the pose supplies everything, and the default rootX puts the avatar at the
    // origin without a turn.
    void Run(const HumanPose& pose, const HumanPose* base = nullptr, const trsX& rootX = trsX())
    {
        RetargetTo(*rig.human, pose, base, rootX, out, *local, *global);
        skeleton::SkeletonPoseComputeGlobal(*rig.skeleton, *local, *global);
    }

    float4 Position(int bone) const { return global->m_X[rig.Node(bone)].t; }

    // Declared first because the initializers of the poses below use its skeleton and heap.
    HumanRig rig;
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose<trsX>(*rig.skeleton, rig.heap);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose<trsX>(*rig.skeleton, rig.heap);
    // Filled by Run. Its root and goals are already scaled by the human, and the root is placed by
    // the avatar's transform.
    HumanPose out;
};

// Compares x, y and z only; w means nothing for positions.
void ExpectNear(const float4& expected, const float4& actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// The axis must have length one. Otherwise the final normalization still gives a unit quaternion,
// but one that turns by another angle. For 30 degrees about y the result is about (0, 0.259, 0,
// 0.966).
float4 Turn(float x, float y, float z, float degrees)
{
    const float h = degrees * 0.5f * 0.0174532924f;
    return math::quatNormalize(float4(x * std::sin(h), y * std::sin(h), z * std::sin(h), std::cos(h)));
}

HumanPose Walking()
{
    HumanPose pose;
    pose.m_RootX.t = float4(0.3f, 1.0f, -0.2f, 0);
    pose.m_RootX.q = Turn(0, 1, 0, 30);
    // The sine gives the muscles varied values between -0.3 and 0.3, so the limbs are bent
    // unevenly and the mass centre is moved away from its place in the T-pose.
    for (int m = 0; m < kLastDoF; ++m)
        pose.m_DoFArray[m] = 0.3f * std::sin(0.7f * (float)m);
    pose.m_GoalArray[0].m_X.t = float4(-0.1f, 0, 0.2f, 0);
    pose.m_GoalArray[2].m_X.t = float4(-0.4f, 0.5f, 0.1f, 0);
    return pose;
}
}

// The scale applies to the root's own translation before the avatar's transform, so the avatar's
// position is not scaled. The root is taken by value because it is changed here.
trsX ScaledRoot(const trsX& avatar, trsX root, float scale)
{
    root.t = root.t * scale;
    return skeleton::GlobalFromLocal(avatar, root);
}

TEST(HumanRetargetTest, TheRebuiltBodyHasItsMassCentreAndOrientationOnThePosesRoot)
{
    // The second avatar is moved and turned, which shows mistakes in the order of the transforms
    // that an identity would hide.
    const trsX avatars[] = {trsX(), trsX(float4(2, 0, -1, 0), Turn(0, 1, 0, -50), float4(1, 1, 1, 1))};
    for (const trsX& avatar : avatars)
    {
        Retarget r;
        r.Run(Walking(), nullptr, avatar);
        const trsX expected = ScaledRoot(avatar, Walking().m_RootX, r.rig.human->m_Scale);
        // Measured anew from the finished joints, so this tests the rebuilt body itself and not
        // just the root that was stored.
        const trsX body = HumanComputeRootXform(*r.rig.human, *r.global);
        ExpectNear(expected.t, body.t, 1e-4f, "mass centre");
        EXPECT_NEAR(1.0f, std::fabs(math::dot(expected.q, body.q)), 1e-5f);
        ExpectNear(expected.t, r.out.m_RootX.t, 1e-6f, "placed root");
        // Node 0 carries the placed root, and the hips below it hold their offset from there.
        EXPECT_EQ(r.out.m_RootX.t, r.local->m_X[0].t);
    }
}

TEST(HumanRetargetTest, RootAndGoalsScaleWithTheHumanAndFootGoalsMoveToTheAnkle)
{
    for (float scale : {1.0f, 2.0f})
    {
        Retarget r;
        // Set after the set-up has run, so the axis lengths, and with them the foot height, stay
        // as they were while root and goals grow.
        r.rig.human->m_Scale = scale;
        HumanPose pose = Walking();
        // A foot goal is moved by the foot's height against its own x axis. With that axis along
        // +Y the move goes straight down, while the unturned left foot moves along -X.
        pose.m_GoalArray[1].m_X.q = Turn(0, 0, 1, 90);    // the right foot's x axis along +Y
        r.Run(pose);
        const float foot = HumanGetFootHeight(*r.rig.human, true);
        ASSERT_NEAR(0.08f, foot, 1e-6f);
        ExpectNear(float4(0.3f * scale, scale, -0.2f * scale, 0), r.out.m_RootX.t, 1e-6f, "root");
        ExpectNear(float4(-0.4f * scale, 0.5f * scale, 0.1f * scale, 0), r.out.m_GoalArray[2].m_X.t, 1e-6f, "left hand");
        // At scale 1 this gives x = -0.1 - 0.08 = -0.18 and at scale 2 it gives -0.2 - 0.08 =
        // -0.28: the goal is scaled, the foot height is not.
        ExpectNear(float4(-0.1f * scale - foot, 0, 0.2f * scale, 0), r.out.m_GoalArray[0].m_X.t, 1e-6f, "left foot");
        ExpectNear(float4(0, -foot, 0, 0), r.out.m_GoalArray[1].m_X.t, 1e-6f, "turned right foot");
    }
}

// The hips and the placed root must match a run of the pose alone; the elbow, the goals and the
// muscles must match the base.
TEST(HumanRetargetTest, ABasePoseGivesLimbsAndGoalsWhileThePosePlacesTheBody)
{
    HumanPose base;
    for (int m = 0; m < kLastDoF; ++m)
        base.m_DoFArray[m] = -0.2f;
    base.m_GoalArray[3].m_X.t = float4(0.5f, 1.0f, 0.0f, 0);

    Retarget both, alone, baseAlone;
    both.Run(Walking(), &base);
    alone.Run(Walking());
    HumanPose baseWithRoot = base;
    // Gives the base the same root, so that this run differs from the combined one only in where
    // the body's own muscles come from.
    baseWithRoot.m_RootX = Walking().m_RootX;
    baseAlone.Run(baseWithRoot);
    const int32_t hips = both.rig.Node(kHips), elbow = both.rig.Node(kLeftLowerArm);
    // The hips follow the pose's own limbs even though the result gets those of the base, so the
    // body does not shift when a base is supplied.
    EXPECT_EQ(alone.local->m_X[hips].t, both.local->m_X[hips].t);
    EXPECT_EQ(alone.local->m_X[hips].q, both.local->m_X[hips].q);
    EXPECT_EQ(baseAlone.local->m_X[elbow].q, both.local->m_X[elbow].q);
    EXPECT_EQ(baseAlone.out.m_GoalArray[3].m_X.t, both.out.m_GoalArray[3].m_X.t);
    // Muscle values pass through without scaling, so they can be compared with the input itself.
    EXPECT_EQ(base.m_DoFArray[5], both.out.m_DoFArray[5]);
    EXPECT_EQ(alone.out.m_RootX.t, both.out.m_RootX.t);
}

TEST(HumanRetargetTest, TranslationDegreesOfFreedomMoveTrunkBonesOnlyWhenTheHumanHasThem)
{
    struct Case
    {
        const char* what;
        bool hasTDoF;
        float offset;
        float moved;
    };
    const Case cases[] = {
        {"without translation DoFs", false, 0.1f, 0.0f},
        {"with zero offsets", true, 0.0f, 0.0f},
        {"with an offset", true, 0.1f, 0.1f},
    };
    for (const Case& c : cases)
    {
        Retarget r;
        r.rig.human->m_HasTDoF = c.hasTDoF;
        HumanPose pose = Walking();
        // Entry 0 belongs to the spine, the bone measured below.
        pose.m_TDoFArray[0] = float4(c.offset, 0, 0, 0);
        r.Run(pose);
        const int32_t spine = r.rig.Node(kSpine);
        // Measured against the stored bind pose, so a zero offset has to leave the bone at its
        // bind translation.
        const float4 d = r.local->m_X[spine].t - r.rig.human->m_SkeletonPose->m_X[spine].t;
        // The offset is multiplied by the human's scale. Only its length is compared, which leaves
        // open along which axes of the parent it is applied.
        EXPECT_NEAR(c.moved * r.rig.human->m_Scale, std::sqrt(math::dot3(d, d)), 1e-5f) << c.what;
    }
}
