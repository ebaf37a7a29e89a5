/*
 * Divides a terrain's mesh trees into a binary tree of world boxes and can add one more tree
 * without a rebuild. Build gathers the indices of the mesh trees in the root, and Split hands them
 * down until each leaf is small enough or cannot be divided. AddLastTree follows the stored split
 * planes with the same test as Split, so a new tree lands on the side Split would have chosen.
 * Nodes hold indices into the database's instance list, so the partition is good only while that
 * list keeps its order.
 */
#include "Runtime/Terrain/TreeBinaryTree.h"

#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Terrain/TreeDatabase.h"

TreeBinaryTree::~TreeBinaryTree()
{
    // The vector frees only the ids, so the meshes have to be destroyed by hand. The deletes below
    // then take down the whole subtree; in a leaf both children are null, which delete accepts.
    DestroyBatchMesh();
    delete secondChild;
    delete firstChild;
}

void TreeBinaryTree::DestroyBatchMesh()
{
    for (Mesh* mesh : batchMeshes)
        DestroySingleObject(mesh);
    batchMeshes.clear();
}

Vector3f TreeBinaryTreeBuilder::TreePosition(const TreeInstance& tree, const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    // Stored positions are fractions of the terrain: x = 0.5 on a terrain 32 wide that starts at x
    // = 100 gives 116.
    return Scale(tree.position, terrainSize) + terrainPosition;
}

void TreeBinaryTreeBuilder::EncapsulateBounds(MinMaxAABB& bounds, const TreeDatabase& database, const TreeInstance& tree,
                                              const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    const TreeDatabase::Prototype& prototype = database.GetPrototypes()[tree.index];
    // The prototype's bounds already include the prefab's scale, so only the instance's own scales
    // are applied; width covers both x and z. The prototype index is used unchecked and must be
    // valid.
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    const Vector3f position = TreePosition(tree, terrainPosition, terrainSize);
    bounds.Encapsulate(position + Scale(prototype.bounds.GetMin(), scale));
    bounds.Encapsulate(position + Scale(prototype.bounds.GetMax(), scale));
}

static bool IsEmpty(const MinMaxAABB& box)
{
    // Written as a negated comparison so that a box with a NaN in it counts as empty too.
    return !(box.m_Min.x <= box.m_Max.x && box.m_Min.y <= box.m_Max.y && box.m_Min.z <= box.m_Max.z);
}

MinMaxAABB TreeBinaryTreeBuilder::CalculateBounds(const TreeDatabase& database, const std::vector<unsigned>& trees,
                                                  const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    MinMaxAABB bounds;
    for (unsigned index : trees)
        EncapsulateBounds(bounds, database, database.GetInstances()[index], terrainPosition, terrainSize);
    // With no trees the box is still inverted; a single point at the terrain's position is
    // returned in its place.
    if (IsEmpty(bounds))
        return MinMaxAABB(terrainPosition, terrainPosition);
    return bounds;
}

// Takes the tree positions alone, without their sizes, because Split sorts trees by position: one
// wide tree would otherwise move the plane away from the middle of the positions.
MinMaxAABB TreeBinaryTreeBuilder::CalculatePosBounds(const TreeDatabase& database, const std::vector<unsigned>& trees,
                                                     const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    MinMaxAABB bounds;
    for (unsigned index : trees)
        bounds.Encapsulate(TreePosition(database.GetInstances()[index], terrainPosition, terrainSize));
    if (IsEmpty(bounds))
        return MinMaxAABB(terrainPosition, terrainPosition);
    return bounds;
}

TreeBinaryTree* TreeBinaryTreeBuilder::Build(TreeDatabase& database, const Vector3f& terrainPosition, const Vector3f& terrainSize,
                                             int maxTreesPerLeaf)
{
    const std::vector<TreeInstance>& trees = database.GetInstances();
    const std::vector<TreeDatabase::Prototype>& prototypes = database.GetPrototypes();
    std::vector<unsigned> meshTrees;
    for (size_t i = 0; i < trees.size(); ++i)
    {
        const int index = trees[i].index;
        // LOD trees and unusable prototypes stay out of the partition. The range check is also
        // what lets EncapsulateBounds index the prototypes unchecked.
        if (index >= 0 && (size_t)index < prototypes.size() && prototypes[index].kind == TreeDatabase::Prototype::kMeshTree)
            meshTrees.push_back((unsigned)i);
    }
    if (meshTrees.empty())
        return nullptr;
    // The caller owns the root, and deleting it frees every node below.
    TreeBinaryTree* root = new TreeBinaryTree(&database);
    root->instances.swap(meshTrees);
    Split(*root, terrainPosition, terrainSize, maxTreesPerLeaf);
    return root;
}

void TreeBinaryTreeBuilder::Split(TreeBinaryTree& node, const Vector3f& terrainPosition, const Vector3f& terrainSize, int maxTreesPerLeaf)
{
    const TreeDatabase& database = *node.database;
    // Set before the early returns, so leaves and inner nodes alike get their box.
    node.bounds = CalculateBounds(database, node.instances, terrainPosition, terrainSize);
    if (node.instances.size() <= (size_t)maxTreesPerLeaf)
        return;

    const MinMaxAABB positions = CalculatePosBounds(database, node.instances, terrainPosition, terrainSize);
    const float hx = (positions.m_Max.x - positions.m_Min.x) * 0.5f;
    const float hz = (positions.m_Max.z - positions.m_Min.z) * 0.5f;
    // All trees at one spot: no plane separates them, the leaf keeps more than the maximum.
    if (std::fabs(hx) <= 1e-6f && std::fabs(hz) <= 1e-6f)
        return;

    Plane plane;
    // The plane stands across the longer ground axis, through the middle of the positions; height
    // plays no part in the choice. With x from 0 to 30 and z from 0 to 10, hx = 15 beats hz = 5
    // and the plane is at x = 15. A tree exactly on it has distance 0 and goes to the second
    // child.
    plane.SetNormalAndPosition(hx > hz ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 0.0f, 1.0f), positions.GetCenter());
    std::vector<unsigned> first, second;
    for (unsigned index : node.instances)
    {
        const Vector3f position = TreePosition(database.GetInstances()[index], terrainPosition, terrainSize);
        (plane.GetDistanceToPoint(position) > 0.0f ? first : second).push_back(index);
    }
    // Rounding can put all trees on one side when their spread is tiny beside their coordinates.
    // Splitting on would then pass the same list down for ever.
    if (first.empty() || second.empty())
        return;

    node.splitPlane = plane;
    // Swapping with a temporary gives the memory back, which clear would keep. Inner nodes hold no
    // indices from here on.
    std::vector<unsigned>().swap(node.instances);
    node.firstChild = new TreeBinaryTree(node.database);
    node.secondChild = new TreeBinaryTree(node.database);
    node.firstChild->instances.swap(first);
    node.secondChild->instances.swap(second);
    Split(*node.firstChild, terrainPosition, terrainSize, maxTreesPerLeaf);
    Split(*node.secondChild, terrainPosition, terrainSize, maxTreesPerLeaf);
}

bool TreeBinaryTreeBuilder::AddLastTree(TreeBinaryTree& root, const Vector3f& terrainPosition, const Vector3f& terrainSize,
                                        int maxTreesPerLeaf)
{
    const TreeDatabase& database = *root.database;
    if (database.GetInstances().empty())
        return false;
    // The tree must already be at the end of the database's list.
    const unsigned last = (unsigned)database.GetInstances().size() - 1;
    const TreeInstance& tree = database.GetInstances()[last];
    const Vector3f position = TreePosition(tree, terrainPosition, terrainSize);

    TreeBinaryTree* node = &root;
    while (true)
    {
        // The boxes grow on the way down, before it is known whether the leaf has room. When the
        // result is false they stay enlarged, which does not matter as the caller rebuilds
        // everything.
        EncapsulateBounds(node->bounds, database, tree, terrainPosition, terrainSize);
        if (node->IsLeaf())
            break;
        node = node->splitPlane.GetDistanceToPoint(position) > 0.0f ? node->firstChild : node->secondChild;
    }

    // The leaf's cached billboards no longer show all its trees.
    node->batchOrder = -1;
    if (node->batchState != 0)
    {
        node->batchState = 0;
        node->DestroyBatchMesh();
    }
    if (node->instances.empty())
    {
        node->instances.push_back(last);
        // Computed afresh and not grown, because an empty leaf's old box need not have anything to
        // do with this tree.
        node->bounds = CalculateBounds(database, node->instances, terrainPosition, terrainSize);
        return true;
    }
    // A leaf may fill to twice the maximum, so that not every added tree forces a rebuild. With a
    // maximum of 50 it still takes its 100th tree and refuses the next.
    if (node->instances.size() >= (size_t)maxTreesPerLeaf * 2)
        return false;
    node->instances.push_back(last);
    EncapsulateBounds(node->bounds, database, tree, terrainPosition, terrainSize);
    return true;
}
