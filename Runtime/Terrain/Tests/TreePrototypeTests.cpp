/*
 * Checks how a tree database turns prefabs into prototypes: which kind each becomes, what bounds,
 * measures and material copies it gets, and which prefabs it refuses. Each test builds prefabs
 * with the fixture's helpers, hands them to a database and reads the resulting prototypes back.
 * Refusals and shader complaints are checked by counting logged messages, so their wording is part
 * of what is tested. The two tests that place a tree also compare the matrix made from a prototype
 * and an instance.
 */
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/Tests/TreeTestSupport.h"

namespace
{
class TreePrototypeTest : public TreeTest
{
};

TEST_F(TreePrototypeTest, MeshTreesAreDescribedFromTheirMesh)
{
    Derud::GameObject& prefab = MakeMeshTree("Oak", 2);
    prefab.QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    const TreeDatabase::Prototype& oak = Trees({&prefab}).GetPrototypes()[0];
    EXPECT_EQ(TreeDatabase::Prototype::kMeshTree, oak.kind);
    ASSERT_EQ(2u, oak.materials.size());
    EXPECT_NE(nullptr, oak.materials[1].Resolve());
    EXPECT_NE(nullptr, oak.billboardMaterials[1].Resolve());
    // The plain materials have no billboard shader: accepted, with the warning per material.
    EXPECT_EQ(2, Count("The tree Oak must use the Nature/Soft Occlusion shader."));
    // Scale doubles the bounds but not the unscaled billboard measures.
    EXPECT_EQ(Vector3f(0.0f, 4.0f, 0.0f), oak.bounds.m_Center);
    // The unscaled mesh box runs from (-1, 0, -0.5) to (1, 4, 0.5). Doubled, it spans 0 to 8 in y,
    // which gives centre 4 and half-size 4, while boundsHeight below stays at the unscaled 4.
    EXPECT_EQ(Vector3f(2.0f, 4.0f, 1.0f), oak.bounds.m_Extent);
    EXPECT_FLOAT_EQ(4.0f, oak.boundsHeight);
    EXPECT_FLOAT_EQ(4.0f, oak.boundsTop);
    EXPECT_FLOAT_EQ(1.9f, oak.billboardWidth);
    EXPECT_FLOAT_EQ(0.25f, oak.bendFactor);

    // Rotation is for level-of-detail trees only.
    TreeInstance instance;
    instance.widthScale = 0.5f;
    instance.heightScale = 3.0f;
    instance.rotation = 1.0f;
    Matrix4x4f matrix;
    oak.GetTreeInstanceMatrix(matrix, Vector3f(5.0f, 1.0f, 2.0f), instance);
    Matrix4x4f expected;
    // Prefab scale times instance scale: 2 * 0.5 = 1 across and 2 * 3 = 6 upwards. The identity
    // quaternion shows that the instance's rotation of 1 was ignored.
    expected.SetTRS(Vector3f(5.0f, 1.0f, 2.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 6.0f, 1.0f));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.m_Data[i], matrix.m_Data[i]) << i;
}

TEST_F(TreePrototypeTest, IgnoringThePrefabScaleKeepsTheBoundsAndAsksForAnUpgrade)
{
    Derud::GameObject& prefab = MakeMeshTree("Scaled");
    prefab.QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    TreeDatabase& trees = MakeData().GetTreeDatabase();
    // Set before the prototypes are handed over, so that their bounds are worked out with the flag
    // already on.
    trees.SetIgnorePrefabScale(true);
    TreePrototype prototype;
    prototype.prefab = &prefab;
    trees.SetTreePrototypes({prototype});
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 0.5f), trees.GetPrototypes()[0].bounds.m_Extent);
    EXPECT_TRUE(trees.NeedUpgradeScaledPrototypes());
    prefab.QueryComponent<Transform>()->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    // The answer follows the prefab's current scale: back at 1 there is nothing to upgrade, though
    // the test sets no prototypes again in between.
    EXPECT_FALSE(trees.NeedUpgradeScaledPrototypes());
}

TEST_F(TreePrototypeTest, RefreshingDestroysThePreviousMaterialCopies)
{
    Derud::GameObject& prefab = MakeMeshTree("Birch");
    TreeDatabase& trees = Trees({&prefab});
    // Instance IDs are kept instead of pointers, because an ID can still be looked up after its
    // object is destroyed and then gives null, where a pointer would dangle.
    const int copy = trees.GetPrototypes()[0].materials[0].GetInstanceID();
    const int billboardCopy = trees.GetPrototypes()[0].billboardMaterials[0].GetInstanceID();
    ASSERT_NE(nullptr, Object::IDToPointer(copy));
    trees.RefreshPrototypes();
    EXPECT_EQ(nullptr, Object::IDToPointer(copy));
    EXPECT_EQ(nullptr, Object::IDToPointer(billboardCopy));
    EXPECT_NE(nullptr, trees.GetPrototypes()[0].materials[0].Resolve());
    const int second = trees.GetPrototypes()[0].materials[0].GetInstanceID();
    // Cleanup has to destroy the current copies as well, not just those replaced by a refresh.
    trees.MainThreadCleanup();
    EXPECT_EQ(nullptr, Object::IDToPointer(second));
}

TEST_F(TreePrototypeTest, UnusablePrefabsAreRefusedByName)
{
    Derud::GameObject& bare = CreateGameObject("Bare", "Transform", "MeshFilter", nullptr);
    Derud::GameObject& unlit = MakeMeshTree("Unlit", 0);
    Derud::GameObject& holes = MakeMeshTree("Holes", 2);
    // The slot stays but is empty, so this prefab has two materials with one missing and gets a
    // different message from Unlit, which has none.
    holes.QueryComponent<MeshRenderer>()->SetMaterial(PPtr<Derud::Material>(), 1);

    // A billboard in the second of three levels.
    Derud::GameObject& lod = CreateGameObject("Layered", "Transform", "LODGroup", nullptr);
    Derud::GameObject& near = MakeMeshTree("Near");
    Derud::GameObject& board = CreateGameObject("Board", "Transform", "BillboardRenderer", nullptr);
    // The third level gets no renderers, yet it still counts: the billboard at index 1 is not in
    // the last level, index 2, and the tree is refused.
    std::vector<LOD> levels(3);
    levels[0].renderers.push_back(LODRenderer{});
    levels[0].renderers[0].renderer = near.QueryComponent<MeshRenderer>();
    levels[1].renderers.push_back(LODRenderer{});
    levels[1].renderers[0].renderer = board.QueryComponent<BillboardRenderer>();
    lod.QueryComponent<LODGroup>()->SetLODArray(levels);

    // All four go into one database, so one refused prefab must not keep the others from being
    // examined and reported.
    const TreeDatabase& trees = Trees({&bare, &unlit, &holes, &lod});
    for (const TreeDatabase::Prototype& prototype : trees.GetPrototypes())
        EXPECT_EQ(TreeDatabase::Prototype::kUnusable, prototype.kind);
    EXPECT_EQ(1, Count("The tree Bare couldn't be instanced because the prefab contains no valid mesh renderer."));
    EXPECT_EQ(1, Count("The tree Unlit couldn't be instanced because it has no material."));
    EXPECT_EQ(1, Count("The tree Holes couldn't be instanced because one of the materials is missing."));
    EXPECT_EQ(1, Count("The tree Layered couldn't be instanced because billboard can only appear as the last LOD."));
}

TEST_F(TreePrototypeTest, LevelOfDetailTreesTakeTheBoundsOfAllTheirLevels)
{
    Derud::GameObject& lod = CreateGameObject("Pine", "Transform", "LODGroup", nullptr);
    Derud::GameObject& near = MakeMeshTree("PineNear");
    Derud::GameObject& far = MakeMeshTree("PineFar");
    far.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, 3.0f));
    std::vector<LOD> levels(2);
    levels[0].renderers.push_back(LODRenderer{});
    levels[0].renderers[0].renderer = near.QueryComponent<MeshRenderer>();
    levels[1].renderers.push_back(LODRenderer{});
    levels[1].renderers[0].renderer = far.QueryComponent<MeshRenderer>();
    lod.QueryComponent<LODGroup>()->SetLODArray(levels);
    const TreeDatabase::Prototype& pine = Trees({&lod}).GetPrototypes()[0];
    ASSERT_EQ(TreeDatabase::Prototype::kLODTree, pine.kind);
    // In z the near mesh covers -0.5 to 0.5 and the far one, moved by 3, covers 2.5 to 3.5.
    // Together they span -0.5 to 3.5: centre 1.5, half-size 2. The other axes coincide.
    EXPECT_EQ(Vector3f(0.0f, 2.0f, 1.5f), pine.bounds.m_Center);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 2.0f), pine.bounds.m_Extent);
    // Level-of-detail trees turn by their rotation.
    TreeInstance instance;
    instance.rotation = 3.14159265f;
    Matrix4x4f matrix;
    pine.GetTreeInstanceMatrix(matrix, Vector3f(0.0f, 0.0f, 0.0f), instance);
    // A half turn makes the first element cos(pi) = -1, where an ignored rotation would leave it
    // at 1. The tolerance absorbs the rounding of pi and of the float arithmetic.
    EXPECT_NEAR(-1.0f, matrix.m_Data[0], 1e-5f);
}
}
