#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class TreeRenderer;
class TerrainData;
struct TreeInstance;

// Where a terrain's renderer entry meets its tree renderer, kept apart so the component needs
// only a declaration of the renderer. Every call but the creation takes null as "no trees".
TreeRenderer* CreateTerrainTreeRenderer(TerrainData& data, const Vector3f& position);
// While a camera's culling results live (the renderer scene refuses changes) the renderer, whose
// per-tree renderers they may list, is destroyed later: by the next call below outside a render,
// or with the terrain manager.
void DestroyTerrainTreeRenderer(TreeRenderer* renderer);
void DestroyPendingTerrainTreeRenderers(bool evenWhileRendering);
void ReloadTerrainTrees(TreeRenderer* renderer);
void UpdateTerrainTree(TreeRenderer* renderer, int treeIndex);
void RemoveTerrainTrees(TreeRenderer* renderer, const Vector2f& position, float radius, int prototypeIndex);
void InjectTerrainTree(TreeRenderer* renderer, const TreeInstance& tree);
