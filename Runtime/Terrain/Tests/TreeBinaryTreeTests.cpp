#include <memory>

#include "Runtime/Terrain/Tests/TreeTestSupport.h"
#include "Runtime/Terrain/TreeBinaryTree.h"

namespace
{
// The terrain of TreeTest: at the origin, 32 x 10 x 32.
const Vector3f kOrigin(0.0f, 0.0f, 0.0f);
const Vector3f kSize(32.0f, 10.0f, 32.0f);

class TreeBinaryTreeTest : public TreeTest
{
protected:
    TreeDatabase& Forest()
    {
        TreeDatabase& trees = Trees({&MakeMeshTree("Oak")});
        return trees;
    }
    static void Plant(TreeDatabase& trees, float x, float z, int prototype = 0)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.0f, z);
        tree.index = prototype;
        trees.GetInstances().push_back(tree);
    }
    static std::unique_ptr<TreeBinaryTree> Build(TreeDatabase& trees, int maximum = 500)
    {
        return std::unique_ptr<TreeBinaryTree>(TreeBinaryTreeBuilder::Build(trees, kOrigin, kSize, maximum));
    }
};

TEST_F(TreeBinaryTreeTest, OnlyMeshTreesArePartitioned)
{
    // A prototype that is not a tree (no renderer) leaves its trees out.
    Derud::GameObject& bare = CreateGameObject("Bare", "Transform", nullptr);
    TreeDatabase& trees = Trees({&bare});
    Plant(trees, 0.5f, 0.5f);
    EXPECT_EQ(nullptr, Build(trees));

    TreeDatabase& mixed = Trees({&bare, &MakeMeshTree("Oak")});
    Plant(mixed, 0.1f, 0.1f, 0);
    Plant(mixed, 0.2f, 0.2f, 1);
    std::unique_ptr<TreeBinaryTree> root = Build(mixed);
    ASSERT_NE(nullptr, root);
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_EQ(std::vector<unsigned>{1}, root->instances);
}

TEST_F(TreeBinaryTreeTest, FiveHundredAndOneTreesSplitAlongXAtTheCentre)
{
    TreeDatabase& trees = Forest();
    for (int i = 0; i < 500; ++i)
        Plant(trees, (float)i / 500.0f, 0.5f);
    {
        std::unique_ptr<TreeBinaryTree> root = Build(trees);
        ASSERT_NE(nullptr, root);
        EXPECT_TRUE(root->IsLeaf());
        EXPECT_EQ(500u, root->instances.size());
    }
    Plant(trees, 1.0f, 0.5f);
    std::unique_ptr<TreeBinaryTree> root = Build(trees);
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_TRUE(root->instances.empty());
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), root->splitPlane.normal);
    EXPECT_FLOAT_EQ(-16.0f, root->splitPlane.distance);
    // The tree at x = 16 lies on the plane: it goes to the second child.
    ASSERT_TRUE(root->firstChild->IsLeaf() && root->secondChild->IsLeaf());
    EXPECT_EQ(250u, root->firstChild->instances.size());
    EXPECT_EQ(251u, root->secondChild->instances.size());
    EXPECT_EQ(250u, root->secondChild->instances.back());
    // Every node keeps the box of all its trees: the prototype box is (-1, 0, -0.5)..(1, 4, 0.5).
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, 15.5f), root->bounds.m_Min);
    EXPECT_EQ(Vector3f(33.0f, 4.0f, 16.5f), root->bounds.m_Max);
    EXPECT_FLOAT_EQ(-1.0f, root->secondChild->bounds.m_Min.x);
    EXPECT_FLOAT_EQ(17.0f, root->secondChild->bounds.m_Max.x);
}

TEST_F(TreeBinaryTreeTest, TreesOnOneSpotNeverSplitAndTiesSplitAlongZ)
{
    TreeDatabase& trees = Forest();
    for (int i = 0; i < 1200; ++i)
        Plant(trees, 0.25f, 0.75f);
    std::unique_ptr<TreeBinaryTree> root = Build(trees);
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_EQ(1200u, root->instances.size());

    // A square spread: hx = hz, so the split is along z.
    TreeDatabase& square = Forest();
    for (int i = 0; i < 4; ++i)
        Plant(square, (float)(i % 2), (float)(i / 2));
    root = Build(square, 1);
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), root->splitPlane.normal);
    // The far row (z = 32) is on the positive side; each row then splits along x.
    ASSERT_FALSE(root->firstChild->IsLeaf());
    EXPECT_EQ(std::vector<unsigned>{3}, root->firstChild->firstChild->instances);
    EXPECT_EQ(std::vector<unsigned>{2}, root->firstChild->secondChild->instances);
    EXPECT_EQ(std::vector<unsigned>{1}, root->secondChild->firstChild->instances);
}

TEST_F(TreeBinaryTreeTest, AddingGrowsLeavesUpToTwiceTheMaximum)
{
    TreeDatabase& trees = Forest();
    for (int i = 0; i < 999; ++i)
        Plant(trees, 0.5f, 0.5f);
    std::unique_ptr<TreeBinaryTree> root = Build(trees);
    ASSERT_TRUE(root->IsLeaf());
    root->batchOrder = 3;

    // The new tree is outside the leaf's box: the box grows to hold it, the order is reset.
    Plant(trees, 0.75f, 0.5f);
    EXPECT_TRUE(TreeBinaryTreeBuilder::AddLastTree(*root, kOrigin, kSize, 500));
    EXPECT_EQ(1000u, root->instances.size());
    EXPECT_EQ(-1, root->batchOrder);
    EXPECT_FLOAT_EQ(25.0f, root->bounds.m_Max.x);

    Plant(trees, 0.5f, 0.5f);
    EXPECT_FALSE(TreeBinaryTreeBuilder::AddLastTree(*root, kOrigin, kSize, 500));
    EXPECT_EQ(1000u, root->instances.size());

    // An empty leaf takes exactly the new tree's box.
    TreeBinaryTree empty(&trees);
    empty.bounds = MinMaxAABB(Vector3f(-100.0f, -100.0f, -100.0f), Vector3f(100.0f, 100.0f, 100.0f));
    EXPECT_TRUE(TreeBinaryTreeBuilder::AddLastTree(empty, kOrigin, kSize, 500));
    EXPECT_EQ(std::vector<unsigned>{1000}, empty.instances);
    EXPECT_EQ(Vector3f(15.0f, 0.0f, 15.5f), empty.bounds.m_Min);
    EXPECT_EQ(Vector3f(17.0f, 4.0f, 16.5f), empty.bounds.m_Max);
}

TEST_F(TreeBinaryTreeTest, AddingFollowsTheSplitPlanes)
{
    TreeDatabase& trees = Forest();
    for (int i = 0; i < 4; ++i)
        Plant(trees, (float)i / 3.0f, 0.5f);
    std::unique_ptr<TreeBinaryTree> root = Build(trees, 2);
    ASSERT_FALSE(root->IsLeaf());
    Plant(trees, 0.9f, 0.5f);
    EXPECT_TRUE(TreeBinaryTreeBuilder::AddLastTree(*root, kOrigin, kSize, 2));
    EXPECT_EQ((std::vector<unsigned>{2, 3, 4}), root->firstChild->instances);
    EXPECT_EQ((std::vector<unsigned>{0, 1}), root->secondChild->instances);
}
}
