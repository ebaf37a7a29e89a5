/*
 * Runs CalculateWorldAABB and CalculateLocalAABB on fakes instead of engine objects, which works
 * because the helpers are templates on the renderer type. A fake game object hands out its
 * renderer as a base pointer and its transform by reference, and the fakes record calls so the
 * tests can check how an answer was reached as well as its value. Each test builds its own
 * objects, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include "Runtime/Geometry/ObjectBounds.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Small stand-ins with exactly the members the helpers use.
struct FakeComponent
{
};

struct FakeRenderer : FakeComponent
{
    struct TransformInfo
    {
        Matrix4x4f worldMatrix;
        AABB localAABB;
    } m_TransformInfo;
    bool m_TransformDirty = false;
    bool m_BoundsDirty = false;
    AABB m_WorldAABB;
    int m_Updates = 0;
    // What UpdateTransformInfo installs.
    AABB m_FreshLocalAABB;

    void GetWorldAABB(AABB& result) { result = m_WorldAABB; }
    // Leaves both dirty flags and the world matrix alone, so a flag found cleared afterwards was
    // cleared by the helper.
    void UpdateTransformInfo()
    {
        ++m_Updates;
        m_TransformInfo.localAABB = m_FreshLocalAABB;
    }
};

struct FakeTransform
{
    Matrix4x4f worldToLocal;
    Matrix4x4f GetWorldToLocalMatrix() const { return worldToLocal; }
};

struct FakeGameObject
{
    FakeRenderer* renderer = nullptr;
    FakeTransform transform;
    int lastQueriedClass = -1;

    FakeComponent* QueryComponentImplementation(int classID)
    {
        // The ID is only recorded and never selects the result, so a test has to check it
        // separately.
        lastQueriedClass = classID;
        return renderer;
    }
    FakeTransform& QueryComponentTransform() { return transform; }
};

const AABB kBox(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 1.0f, 1.5f));

TEST(ObjectBounds, NoRendererGivesZeroAndFalse)
{
    FakeGameObject go;
    // Starts non-zero so that a zero result proves the helper wrote to it.
    AABB result(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(CalculateWorldAABB<FakeRenderer>(go, result));
    EXPECT_EQ(result, AABB::zero);
    EXPECT_EQ(go.lastQueriedClass, kRendererClassID);
    result = AABB(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(CalculateLocalAABB<FakeRenderer>(go, result));
    EXPECT_EQ(result, AABB::zero);
    EXPECT_EQ(CalculateWorldAABB<FakeRenderer>(go), AABB::zero);
}

TEST(ObjectBounds, WorldBoundsComeFromTheRendererUnlessEmpty)
{
    FakeRenderer renderer;
    FakeGameObject go;
    go.renderer = &renderer;
    renderer.m_WorldAABB = kBox;
    AABB result;
    EXPECT_TRUE(CalculateWorldAABB<FakeRenderer>(go, result));
    EXPECT_EQ(result, kBox);
    EXPECT_EQ(CalculateWorldAABB<FakeRenderer>(go), kBox);

    // Zero extent exactly: the empty answer, whatever the centre.
    renderer.m_WorldAABB = AABB(Vector3f(5, 5, 5), Vector3f::zero);
    EXPECT_FALSE(CalculateWorldAABB<FakeRenderer>(go, result));
    EXPECT_EQ(result, AABB::zero);
    // A flat box (one zero axis) is not empty.
    renderer.m_WorldAABB = AABB(Vector3f(5, 5, 5), Vector3f(1, 0, 1));
    EXPECT_TRUE(CalculateWorldAABB<FakeRenderer>(go, result));
}

TEST(ObjectBounds, LocalBoundsCombineWorldToLocalWithTheRendererMatrix)
{
    FakeRenderer renderer;
    FakeGameObject go;
    go.renderer = &renderer;
    renderer.m_TransformInfo.localAABB = kBox;
    // The renderer matrix is T·R·S and the object's inverse is (T·R)^-1, so their product leaves
    // only S. Centre (1, 2, 3) becomes (2, 4, 6). With the renderer matrix alone it would land at
    // (6, 2, 6), so a skipped inverse shows up.
    renderer.m_TransformInfo.worldMatrix.SetTRS(Vector3f(10, 0, 0), AxisAngleToQuaternion(Vector3f::zAxis, kHalfPI), Vector3f(2, 2, 2));
    // The object sits at (10, 0, 0) with the same rotation, unscaled.
    Matrix4x4f objectToWorld;
    objectToWorld.SetTR(Vector3f(10, 0, 0), AxisAngleToQuaternion(Vector3f::zAxis, kHalfPI));
    // Invert_Full works in place, so the forward matrix is copied in first.
    go.transform.worldToLocal = objectToWorld;
    ASSERT_TRUE(go.transform.worldToLocal.Invert_Full());

    AABB result;
    EXPECT_TRUE(CalculateLocalAABB<FakeRenderer>(go, result));
    // Renderer space to object space is a plain scale by 2.
    EXPECT_TRUE(CompareApproximately(result.m_Center, Vector3f(2, 4, 6), 1e-4f));
    EXPECT_TRUE(CompareApproximately(result.m_Extent, Vector3f(1, 2, 3), 1e-4f));
    EXPECT_EQ(renderer.m_Updates, 0);
}

TEST(ObjectBounds, DirtyTransformInfoIsRefreshedOnceAndBothFlagsCleared)
{
    // Pass 0 dirties only the transform and pass 1 only the bounds, showing that either flag alone
    // triggers the refresh.
    for (int which = 0; which < 2; ++which)
    {
        FakeRenderer renderer;
        FakeGameObject go;
        go.renderer = &renderer;
        renderer.m_TransformDirty = which == 0;
        renderer.m_BoundsDirty = which == 1;
        renderer.m_FreshLocalAABB = kBox;
        AABB result;
        EXPECT_TRUE(CalculateLocalAABB<FakeRenderer>(go, result));
        EXPECT_EQ(renderer.m_Updates, 1);
        EXPECT_FALSE(renderer.m_TransformDirty);
        EXPECT_FALSE(renderer.m_BoundsDirty);
        // Neither matrix was set, so this expects the defaults to combine to the identity.
        EXPECT_TRUE(CompareApproximately(result.m_Center, kBox.m_Center, 1e-6f));
        // With both flags now clear, a second query must not refresh again, so the count stays at
        // 1.
        CalculateLocalAABB<FakeRenderer>(go, result);
        EXPECT_EQ(renderer.m_Updates, 1);
    }
}

TEST(ObjectBounds, ZeroSizeLocalBoundsGiveZeroAndFalse)
{
    FakeRenderer renderer;
    FakeGameObject go;
    go.renderer = &renderer;
    renderer.m_TransformInfo.localAABB = AABB(Vector3f(3, 3, 3), Vector3f::zero);
    AABB result(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(CalculateLocalAABB<FakeRenderer>(go, result));
    EXPECT_EQ(result, AABB::zero);
}
}
