#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class TreeRenderer;
class TerrainData;
struct TreeInstance;

// Where a terrain's renderer entry meets its tree renderer. The tree renderer is another
// module's work; until it is wired here CreateTerrainTreeRenderer gives null and every call
// below does nothing for a null renderer, so terrains draw without trees.
TreeRenderer* CreateTerrainTreeRenderer(TerrainData& data, const Vector3f& position);
void DestroyTerrainTreeRenderer(TreeRenderer* renderer);
void ReloadTerrainTrees(TreeRenderer* renderer);
void UpdateTerrainTree(TreeRenderer* renderer, int treeIndex);
void RemoveTerrainTrees(TreeRenderer* renderer, const Vector2f& position, float radius, int prototypeIndex);
void InjectTerrainTree(TreeRenderer* renderer, const TreeInstance& tree);
