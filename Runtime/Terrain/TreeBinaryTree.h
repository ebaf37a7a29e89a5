#pragma once

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector3.h"

class Mesh;
class TreeDatabase;
struct TreeInstance;

// Billboard meshes are engine objects the object model may destroy first at teardown: held by id,
// so the owner never destroys one twice.
typedef std::vector<PPtr<Mesh>> TreeBillboardMeshes;

// One node of the partition over a terrain's mesh trees. Leaves hold tree indices and, once the
// renderer draws them from afar, one cached billboard mesh; inner nodes hold only their split
// plane and two children. Every node keeps the world box of all trees below it.
//
// Threads: main thread.
struct TreeBinaryTree
{
    explicit TreeBinaryTree(TreeDatabase* database) : database(database) {}
    ~TreeBinaryTree();
    TreeBinaryTree(const TreeBinaryTree&) = delete;
    TreeBinaryTree& operator=(const TreeBinaryTree&) = delete;

    bool IsLeaf() const { return firstChild == nullptr; }
    // Frees the cached billboard meshes.
    void DestroyBatchMesh();

    TreeDatabase* database;
    std::vector<unsigned> instances;
    MinMaxAABB bounds;
    // The cached billboards of a far leaf: one mesh, or more when the leaf holds more trees
    // than one mesh's 16-bit indices reach (only trees on one spot never split).
    TreeBillboardMeshes batchMeshes;
    // Sector (0 to 8) the mesh's triangles were sorted for; -1 when they must be rebuilt.
    int batchOrder = 0;
    int wantedBatchOrder = 0;
    // 0 no mesh, 1 drawn this frame, -1 drawn last frame and not yet in this one.
    int batchState = 0;
    // A point q lies on the first child's side when normal . q + distance > 0.
    Plane splitPlane;
    TreeBinaryTree* firstChild = nullptr;
    TreeBinaryTree* secondChild = nullptr;
};

// Builds the partition from a tree database and keeps it current when one tree is added.
class TreeBinaryTreeBuilder
{
public:
    // Null when the database has no mesh tree.
    static TreeBinaryTree* Build(TreeDatabase& database, const Vector3f& terrainPosition, const Vector3f& terrainSize,
                                 int maxTreesPerLeaf);
    // Adds the database's last tree below node; false means the caller must rebuild the whole
    // partition (a leaf reached twice the maximum).
    static bool AddLastTree(TreeBinaryTree& node, const Vector3f& terrainPosition, const Vector3f& terrainSize,
                            int maxTreesPerLeaf);

    // The tree's world position and its world box (rotation is not considered: mesh trees are
    // never rotated).
    static Vector3f TreePosition(const TreeInstance& tree, const Vector3f& terrainPosition, const Vector3f& terrainSize);
    static void EncapsulateBounds(MinMaxAABB& bounds, const TreeDatabase& database, const TreeInstance& tree,
                                  const Vector3f& terrainPosition, const Vector3f& terrainSize);

private:
    static void Split(TreeBinaryTree& node, const Vector3f& terrainPosition, const Vector3f& terrainSize, int maxTreesPerLeaf);
    static MinMaxAABB CalculateBounds(const TreeDatabase& database, const std::vector<unsigned>& trees,
                                      const Vector3f& terrainPosition, const Vector3f& terrainSize);
    static MinMaxAABB CalculatePosBounds(const TreeDatabase& database, const std::vector<unsigned>& trees,
                                         const Vector3f& terrainPosition, const Vector3f& terrainSize);
};
