#include "Runtime/Terrain/TerrainTreeSeams.h"

// TREE RENDERER SEAM: no tree renderer yet; the terrain keeps a null one per camera.
TreeRenderer* CreateTerrainTreeRenderer(TerrainData&, const Vector3f&)
{
    return nullptr;
}

void DestroyTerrainTreeRenderer(TreeRenderer*) {}
void ReloadTerrainTrees(TreeRenderer*) {}
void UpdateTerrainTree(TreeRenderer*, int) {}
void RemoveTerrainTrees(TreeRenderer*, const Vector2f&, float, int) {}
void InjectTerrainTree(TreeRenderer*, const TreeInstance&) {}
