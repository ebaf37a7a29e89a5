#include "Runtime/Terrain/TerrainTreeSeams.h"

#include "Runtime/Terrain/TreeRenderer.h"

TreeRenderer* CreateTerrainTreeRenderer(TerrainData& data, const Vector3f& position)
{
    return new TreeRenderer(data, position);
}

void DestroyTerrainTreeRenderer(TreeRenderer* renderer)
{
    delete renderer;
}

void ReloadTerrainTrees(TreeRenderer* renderer)
{
    if (renderer != nullptr)
        renderer->ReloadTrees();
}

void UpdateTerrainTree(TreeRenderer* renderer, int treeIndex)
{
    if (renderer != nullptr)
        renderer->TreeUpdated(treeIndex);
}

void RemoveTerrainTrees(TreeRenderer* renderer, const Vector2f& position, float radius, int prototypeIndex)
{
    if (renderer != nullptr)
        renderer->RemoveTrees(position, radius, prototypeIndex);
}

void InjectTerrainTree(TreeRenderer* renderer, const TreeInstance& tree)
{
    if (renderer != nullptr)
        renderer->InjectTree(tree);
}
