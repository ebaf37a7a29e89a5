/*
 * Passes a terrain's tree calls on to its tree renderer and decides when that renderer is deleted.
 * While culling results are held, a destroyed renderer goes into a pending list that a later call
 * empties; otherwise it is deleted at once. The forwarding calls do nothing on null.
 */
#include "Runtime/Terrain/TerrainTreeSeams.h"

#include <vector>

#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
std::vector<TreeRenderer*>& PendingTreeRenderers()
{
    static std::vector<TreeRenderer*> pending;
    return pending;
}
}

TreeRenderer* CreateTerrainTreeRenderer(TerrainData& data, const Vector3f& position)
{
    return new TreeRenderer(data, position);
}

void DestroyTerrainTreeRenderer(TreeRenderer* renderer)
{
    if (renderer == nullptr)
        return;
    // A camera's culling results hold its per-tree renderers until its render ends.
    if (GetRendererScene().IsHeldByCullResults())
    {
        PendingTreeRenderers().push_back(renderer);
        return;
    }
    delete renderer;
}

void DestroyPendingTerrainTreeRenderers(bool evenWhileRendering)
{
    // Passing true deletes the pending renderers even while results are held.
    if (!evenWhileRendering && GetRendererScene().IsHeldByCullResults())
        return;
    // The shared list is emptied before any destructor runs, so a renderer queued meanwhile lands
    // in the new list and cannot disturb this loop.
    std::vector<TreeRenderer*> pending;
    pending.swap(PendingTreeRenderers());
    for (TreeRenderer* renderer : pending)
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
