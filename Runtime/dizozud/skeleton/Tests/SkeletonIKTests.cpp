/*
 * Exercises the two-bone solver, its length adjustment and its hint on a four-node limb. A fixture
 * builds matching local and global poses from two bone offsets, the solver functions change the
 * local pose, and the tests recompute globals to see where the limb ended up. Straight,
 * zero-length and out-of-line limbs are included.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/skeleton/SkeletonIK.h"

using namespace dizozud;
using namespace dizozud::skeleton;
using math::float4;
using math::trsX;

namespace
{
bool IsFinite(const float4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// root, top (at the origin), mid, end: a limb whose local translations the test chooses.
struct Limb
{
    // The root and the top joint keep their default translation. Globals are computed here so the
    // functions under test start with two poses that agree.
    Limb(float4 midOffset, float4 endOffset)
    {
        skeleton = CreateSkeleton(4, 0, heap);
        // Each parent precedes its child, as SkeletonPoseComputeGlobal requires.
        const int32_t parents[4] = {-1, 0, 1, 2};
        for (uint32_t i = 0; i < 4; ++i)
            skeleton->m_Node[i].m_ParentId = parents[i];
        local = CreateSkeletonPose<trsX>(*skeleton, heap);
        global = CreateSkeletonPose<trsX>(*skeleton, heap);
        local->m_X[2].t = midOffset;
        local->m_X[3].t = endOffset;
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    }
    ~Limb()
    {
        DestroySkeletonPose(local, heap);
        DestroySkeletonPose(global, heap);
        DestroySkeleton(skeleton, heap);
    }
    // Recomputes the globals first, so the answer reflects the current local pose and not what a
    // solver left in the global one.
    float4 End()
    {
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
        return global->m_X[3].t;
    }

    // Declared first so that it outlives the pointers' use: the destructor body frees them before
    // this member is destroyed.
    memory::DizozudAllocator heap{kMemTempAlloc};
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
};
}

TEST(SkeletonIKTest, WeightZeroKeepsTheLimbAndWeightOneReachesTheGoal)
{
    // Two unit bones at a right angle put the end at (1, 1, 0) with a reach of 2.
    Limb limb(float4(1, 0, 0, 0), float4(0, 1, 0, 0));
    const float4 top = limb.local->m_X[1].q, mid = limb.local->m_X[2].q;
    Skeleton2BoneIK(*limb.skeleton, 1, 2, 3, float4(1.2f, 0.9f, 0.3f, 0), 0.0f, *limb.local, *limb.global);
    // Compared exactly: at weight 0 the rotations must not change even by rounding.
    EXPECT_EQ(top, limb.local->m_X[1].q);
    EXPECT_EQ(mid, limb.local->m_X[2].q);

    // About 1.42 from the top joint, so within reach.
    const float4 goal(1.1f, 0.8f, 0.4f, 0);
    Skeleton2BoneIK(*limb.skeleton, 1, 2, 3, goal, 1.0f, *limb.local, *limb.global);
    const float4 reached = limb.End();
    EXPECT_NEAR(goal.x, reached.x, 2e-2f);
    EXPECT_NEAR(goal.y, reached.y, 2e-2f);
    EXPECT_NEAR(goal.z, reached.z, 2e-2f);
}

// In these cases a bend plane or direction cannot be derived from the positions alone, or a length
// is zero. The test asks only for finite numbers, not for a particular pose.
TEST(SkeletonIKTest, DegenerateLimbsStayFinite)
{
    struct Case
    {
        const char* what;
        float4 mid, end, goal;
    };
    const Case cases[] = {
        {"a straight limb", float4(1, 0, 0, 0), float4(1, 0, 0, 0), float4(1, 0.5f, 0, 0)},
        {"a goal on the top joint", float4(1, 0, 0, 0), float4(0, 1, 0, 0), float4(0, 0, 0, 0)},
        {"a zero-length bone", float4(0, 0, 0, 0), float4(0, 1, 0, 0), float4(0.5f, 0.5f, 0, 0)},
        {"a goal straight through the end", float4(1, 0, 0, 0), float4(1, 0, 0, 0), float4(-2, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Limb limb(c.mid, c.end);
        Skeleton2BoneIK(*limb.skeleton, 1, 2, 3, c.goal, 1.0f, *limb.local, *limb.global);
        // Runs on the pose the solver has just produced, so the hint meets the degenerate limbs as
        // well.
        Skeleton2BoneAdjustHint(*limb.skeleton, 1, 2, 3, float4(0, 0, 1, 0), 1.0f, *limb.local, *limb.global, 0.05f);
        EXPECT_TRUE(IsFinite(limb.local->m_X[1].q)) << c.what;
        EXPECT_TRUE(IsFinite(limb.local->m_X[2].q)) << c.what;
        EXPECT_TRUE(IsFinite(limb.End())) << c.what;
    }
}

TEST(SkeletonIKTest, LengthsGrowOnlyPastTheStretchThreshold)
{
    struct Case
    {
        float goalDistance;
        float factor;
    };
    const float r = 0.05f;
    for (const Case& c : {Case{1.9f, 1.0f}, Case{2.0f * (1.0f - r), 1.0f}, Case{2.0f * (1.0f + r), 1.0f + r}, Case{3.0f, 1.0f + r}})
    {
        Limb limb(float4(1, 0, 0, 0), float4(1, 0, 0, 0));
        Skeleton2BoneAdjustLength(*limb.skeleton, 1, 2, 3, float4(c.goalDistance, 0, 0, 0), r, *limb.local, *limb.global);
        // The bones start at length 1 along X, so their x offset is the growth factor itself.
        EXPECT_NEAR(c.factor, limb.local->m_X[2].t.x, 1e-5f) << c.goalDistance;
        EXPECT_NEAR(c.factor, limb.local->m_X[3].t.x, 1e-5f) << c.goalDistance;
    }
}

// Turning a straight limb about its own line would not move the middle joint, so its rotation must
// stay exactly the same.
TEST(SkeletonIKTest, AHintLeavesALimbWithItsJointOnTheLineAlone)
{
    Limb limb(float4(1, 0, 0, 0), float4(1, 0, 0, 0));
    const float4 top = limb.local->m_X[1].q;
    Skeleton2BoneAdjustHint(*limb.skeleton, 1, 2, 3, float4(1, 1, 0, 0), 1.0f, *limb.local, *limb.global, 0.05f);
    EXPECT_EQ(top, limb.local->m_X[1].q);

    // A bent limb turns about the line from top to end towards the hint.
    Limb bent(float4(1, 0, 1, 0), float4(1, 0, -1, 0));
    Skeleton2BoneAdjustHint(*bent.skeleton, 1, 2, 3, float4(1, 1, 0, 0), 1.0f, *bent.local, *bent.global, 0.05f);
    SkeletonPoseComputeGlobal(*bent.skeleton, *bent.local, *bent.global);
    // The middle joint sits 1 away from the X axis on the +Z side and the hint lies towards +Y, so
    // a quarter turn brings it to (1, 1, 0).
    EXPECT_NEAR(1.0f, bent.global->m_X[2].t.y, 1e-3f);
}
