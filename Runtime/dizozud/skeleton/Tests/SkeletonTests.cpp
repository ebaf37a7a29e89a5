/*
 * Checks skeleton creation, id lookup, conversion between local and global poses, and pose copying
 * on small hand-made hierarchies. The tests share MakeChain for a four-node tree, Transform for
 * normalized inputs and ExpectNear for componentwise comparison. Objects come from a heap local to
 * the test and are destroyed through that same heap before the test ends. Expected values are
 * either worked out by hand or obtained by converting a pose and converting it back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

using namespace dizozud;
using namespace dizozud::skeleton;
using math::affineX;
using math::float4;
using math::trsX;

namespace
{
// A tolerance of 0 demands equal components, which suits values that are copied rather than
// computed. Quaternions are compared by component too, so q and −q fail here although they
// describe the same rotation.
void ExpectNear(const float4& expected, const float4& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// root ← 1 ← 2, and 3 under the root; ids 10, 11, 12, 13.
Skeleton* MakeChain(memory::Allocator& alloc)
{
    // Parents come before their children in the index order, so a single forward pass can resolve
    // the hierarchy.
    Skeleton* skeleton = CreateSkeleton(4, 1, alloc);
    const int32_t parents[4] = {-1, 0, 1, 0};
    for (uint32_t i = 0; i < 4; ++i)
    {
        skeleton->m_Node[i].m_ParentId = parents[i];
        skeleton->m_ID[i] = 10 + i;
    }
    return skeleton;
}

// Normalizing here lets the tests write rough quaternions such as (0, 0.3, 0, 1) and still pass in
// unit rotations. The scale is uniform, with 1 in its last component.
trsX Transform(float tx, float ty, float tz, float4 q, float s)
{
    return trsX(float4(tx, ty, tz, 0.0f), math::quatNormalize(q), float4(s, s, s, 1.0f));
}
}

TEST(SkeletonTest, NewSkeletonsHaveUnlinkedNodesAndDefaultAxes)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    Skeleton* skeleton = CreateSkeleton(3, 2, heap);
    // The last node and the last axes entry are inspected, so defaults written to the first
    // element alone would fail.
    EXPECT_EQ(-1, skeleton->m_Node[2].m_ParentId);
    EXPECT_EQ(-1, skeleton->m_Node[2].m_AxesId);
    EXPECT_EQ(0u, skeleton->m_ID[1]);
    EXPECT_EQ(3u, skeleton->m_AxesArray[1].m_Type);
    EXPECT_EQ(-1.0f, skeleton->m_AxesArray[1].m_Limit.m_Max.x);
    // Zero nodes and zero axes still give a skeleton object, with both array pointers null, and it
    // is destroyed like any other.
    Skeleton* empty = CreateSkeleton(0, 0, heap);
    EXPECT_TRUE(empty->m_Node.IsNull() && empty->m_AxesArray.IsNull());
    DestroySkeleton(empty, heap);
    DestroySkeleton(skeleton, heap);
}

TEST(SkeletonTest, IndexArraysMatchNodesByIdAndALaterSourceWins)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    Skeleton* from = MakeChain(heap);
    Skeleton* to = CreateSkeleton(3, 0, heap);
    // The target lists id 12 before id 10 and adds 99, which the source lacks, so position and id
    // cannot be confused. Source node 0 has id 10, found at target 1; source node 2 has id 12,
    // found at target 0; ids 11 and 13 give −1.
    to->m_ID[0] = 12;
    to->m_ID[1] = 10;
    to->m_ID[2] = 99;
    int32_t index[4];
    SkeletonBuildIndexArray(index, *from, *to);
    EXPECT_EQ(1, index[0]);
    EXPECT_EQ(-1, index[1]);
    EXPECT_EQ(0, index[2]);
    EXPECT_EQ(-1, index[3]);
    EXPECT_EQ(2, SkeletonFindNode(*from, 12));
    EXPECT_EQ(-1, SkeletonFindNode(*from, 5));

    // Source nodes 0 and 1 both map to target 1, a duplicate that the reverse array has to settle.
    // The reverse array has one entry per target node, hence three rather than four.
    const int32_t twoToOne[4] = {1, 1, -1, -1};
    int32_t reverse[3];
    SkeletonBuildReverseIndexArray(reverse, twoToOne, *from, *to);
    EXPECT_EQ(-1, reverse[0]);
    EXPECT_EQ(1, reverse[1]);   // the later source index
    EXPECT_EQ(-1, reverse[2]);
    DestroySkeleton(from, heap);
    DestroySkeleton(to, heap);
}

TEST(SkeletonTest, LocalToGlobalToLocalReproducesThePose)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    Skeleton* skeleton = MakeChain(heap);
    SkeletonPose* local = CreateSkeletonPose<trsX>(*skeleton, heap);
    SkeletonPose* global = CreateSkeletonPose<trsX>(*skeleton, heap);
    SkeletonPose* back = CreateSkeletonPose<trsX>(*skeleton, heap);
    // Rotations about different axes and scales other than 1 make a wrong multiplication order or
    // a forgotten scale show up in the results.
    local->m_X[0] = Transform(1, 2, 3, float4(0, 0.3f, 0, 1), 2.0f);
    local->m_X[1] = Transform(0, 1, 0, float4(0.2f, 0, 0.1f, 1), 0.5f);
    local->m_X[2] = Transform(0.5f, 0, -1, float4(0, 0, 0.7f, 1), 1.5f);
    local->m_X[3] = Transform(-1, 0, 0, float4(0.4f, 0.4f, 0, 1), 1.0f);
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    // The root has no parent, so its global transform is the local one unchanged and can be
    // compared without tolerance.
    ExpectNear(local->m_X[0].t, global->m_X[0].t, 0.0f);
    // Node 1 sits at root.t + root.q · (2 · (0, 1, 0)).
    const float4 expected = local->m_X[0].t + math::quatMulVec(local->m_X[0].q, float4(0, 2, 0, 0));
    // The root turns about y, which leaves (0, 2, 0) as it is, so node 1 lands at (1, 2, 3) + (0,
    // 2, 0) = (1, 4, 3).
    ExpectNear(expected, global->m_X[1].t, 1e-5f);
    SkeletonPoseComputeLocal(*skeleton, *global, *back);
    for (uint32_t i = 0; i < 4; ++i)
    {
        ExpectNear(local->m_X[i].t, back->m_X[i].t, 1e-5f);
        ExpectNear(local->m_X[i].q, back->m_X[i].q, 1e-5f);
        ExpectNear(local->m_X[i].s, back->m_X[i].s, 1e-5f);
    }

    // A chain walk recomputes from stopIndex down; index = stopIndex recomputes that node only.
    SkeletonPose* chain = CreateSkeletonPose<trsX>(*skeleton, heap);
    SkeletonPoseCopy(*global, *chain);
    // Node 2 is reset and node 1 moved far away, so the result reveals whether the walk read the
    // stored parent or recomputed it.
    chain->m_X[2] = trsX();
    chain->m_X[1].t = float4(100, 0, 0, 0);
    SkeletonPoseComputeGlobal(*skeleton, *local, *chain, 2, 2);
    const trsX fromMovedParent = chain->m_X[2];
    EXPECT_NEAR(100.0f, chain->m_X[1].t.x, 0.0f);
    // Node 2 lies a little over one unit from its parent, so a parent at x = 100 keeps it far
    // above 50, while the unmoved parent would not.
    EXPECT_GT(fromMovedParent.t.x, 50.0f);
    // Stopping at 0 rebuilds the root and node 1 from the local pose first, which overwrites the
    // planted 100 and brings node 2 back to its earlier value.
    SkeletonPoseComputeGlobal(*skeleton, *local, *chain, 2, 0);
    ExpectNear(global->m_X[2].t, chain->m_X[2].t, 1e-5f);
    for (SkeletonPose* pose : {local, global, back, chain})
        DestroySkeletonPose(pose, heap);
    DestroySkeleton(skeleton, heap);
}

TEST(SkeletonTest, OneNodeSkeletonsCopyTheRootAndCopiesTakeTheShorterLength)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    Skeleton* one = CreateSkeleton(1, 0, heap);
    SkeletonPose* local = CreateSkeletonPose<trsX>(*one, heap);
    SkeletonPose* global = CreateSkeletonPose<trsX>(*one, heap);
    local->m_X[0] = Transform(4, 5, 6, float4(0, 1, 0, 1), 3.0f);
    SkeletonPoseComputeGlobal(*one, *local, *global);
    ExpectNear(local->m_X[0].t, global->m_X[0].t, 0.0f);
    ExpectNear(local->m_X[0].q, global->m_X[0].q, 0.0f);

    Skeleton* four = MakeChain(heap);
    SkeletonPose* longer = CreateSkeletonPose<trsX>(*four, heap);
    // The longer pose still holds default transforms, so the copy replaces (4, 5, 6) in the
    // one-node pose with zeros.
    SkeletonPoseCopy(*longer, *global);   // copies one transform, no more
    ExpectNear(float4(0, 0, 0, 0), global->m_X[0].t, 0.0f);
    // In the other direction one transform is copied, and entry 1 of the longer pose must keep its
    // default rotation.
    SkeletonPoseCopy(*local, *longer);
    ExpectNear(float4(4, 5, 6, 0), longer->m_X[0].t, 0.0f);
    ExpectNear(float4(0, 0, 0, 1), longer->m_X[1].q, 0.0f);
    for (SkeletonPose* pose : {local, global, longer})
        DestroySkeletonPose(pose, heap);
    DestroySkeleton(one, heap);
    DestroySkeleton(four, heap);
}

TEST(SkeletonTest, ASingularAffineParentLeavesTheChildMatrixAsItsLocal)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    Skeleton* skeleton = MakeChain(heap);
    SkeletonPoseT<affineX>* global = CreateSkeletonPose<affineX>(*skeleton, heap);
    SkeletonPoseT<affineX>* local = CreateSkeletonPose<affineX>(*skeleton, heap);
    // A scale of zero on three axes makes the parent matrix impossible to invert.
    global->m_X[0] = ToAffine(trsX(float4(1, 0, 0, 0), float4(0, 0, 0, 1), float4(0, 0, 0, 1)));
    global->m_X[1] = ToAffine(Transform(3, 2, 1, float4(0, 0.5f, 0, 1), 2.0f));
    SkeletonPoseComputeLocal(*skeleton, *global, *local, 1, 1);
    for (int k = 0; k < 3; ++k)
        ExpectNear(global->m_X[1].rs[k], local->m_X[1].rs[k], 0.0f);
    // The parent's offset is still removed: (3, 2, 1) − (1, 0, 0) = (2, 2, 1). The matrix rows
    // alone pass through unchanged.
    ExpectNear(float4(2, 2, 1, 0), local->m_X[1].t, 0.0f);
    DestroySkeletonPose(global, heap);
    DestroySkeletonPose(local, heap);
    DestroySkeleton(skeleton, heap);
}
