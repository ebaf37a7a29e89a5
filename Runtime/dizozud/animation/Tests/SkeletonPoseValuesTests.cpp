/*
 * Checks how a pose is filled from a value array along a chain of nodes, and how values are
 * written back from a pose. The walk goes from a given node up through the parents and ends before
 * the stop node. Mapped nodes take the clip's value and unmapped ones the default pose.
 */
#include <gtest/gtest.h>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/SkeletonPoseValues.h"

using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::skeleton;
using math::float4;

TEST(SkeletonPoseValuesTest, ChainsTakeValuesWhereTheMapHasThemAndTheDefaultsElsewhere)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    Skeleton* skeleton = CreateSkeleton(3, 0, heap);
    skeleton->m_Node[0].m_ParentId = -1;
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_Node[2].m_ParentId = 1;
    ValueArrayConstant* constant = CreateValueArrayConstant(kPositionType, 2, heap);
    ValueArray* values = CreateValueArray(constant, heap);
    values->m_PositionValues[0] = float4(1, 0, 0, 0);
    values->m_PositionValues[1] = float4(2, 0, 0, 0);
    SkeletonPose* defaults = CreateSkeletonPose<math::trsX>(*skeleton, heap);
    for (uint32_t i = 0; i < 3; ++i)
        defaults->m_X[i].t = float4(0, 9, 0, 0);
    SkeletonPose* pose = CreateSkeletonPose<math::trsX>(*skeleton, heap);
    // Node 0 uses position value 0, node 2 uses value 1, and -1 marks a part that has no value.
    const SkeletonTQSMap map[3] = {{0, -1, -1}, {-1, -1, -1}, {1, -1, -1}};
    const int32_t identity[3] = {0, 1, 2};

    struct Case
    {
        int32_t index, stopIndex;
        float expectedX[3];
    };
    // Starting at 2 with no stop covers all three nodes; stopping at 0 leaves node 0 alone. When
    // start and stop are the same, or the start is -1, nothing is written.
    const Case cases[] = {{2, -1, {1, 0, 2}}, {2, 0, {-5, 0, 2}}, {2, 2, {-5, -5, -5}}, {-1, -1, {-5, -5, -5}}};
    for (const Case& c : cases)
    {
        // -5 is neither a value nor a default, so a node that still holds it was not visited.
        for (uint32_t i = 0; i < 3; ++i)
            pose->m_X[i].t = float4(-5, 0, 0, 0);
        SkeletonPoseFromValue(*skeleton, *defaults, *values, map, identity, *pose, c.index, c.stopIndex);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(c.expectedX[i], pose->m_X[i].t.x) << c.index << " " << c.stopIndex << " node " << i;
    }
    SkeletonPoseFromValue(*skeleton, *defaults, *values, map, identity, *pose, 2, -1);
    EXPECT_EQ(9.0f, pose->m_X[1].t.y);   // not in the map: the default pose's translation

    pose->m_X[2].t = float4(7, 0, 0, 0);
    // The way back uses the same map: node 2's translation lands in position value 1.
    ValueFromSkeletonPose(*skeleton, *pose, map, *values);
    EXPECT_EQ(7.0f, values->m_PositionValues[1].x);
    DestroySkeletonPose(pose, heap);
    DestroySkeletonPose(defaults, heap);
    DestroyValueArray(values, heap);
    DestroyValueArrayConstant(constant, heap);
    DestroySkeleton(skeleton, heap);
}
