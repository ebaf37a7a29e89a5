#pragma once

#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Terrain/TreeRenderer.h"

// Stands in for the terrain manager while installed: the camera culls the per-tree renderers of
// one tree renderer driven by hand, as it culls those of a terrain's. Restores the previous
// manager when it goes.
class TreeRendererCollector : public ITerrainManager
{
public:
    TreeRendererCollector() : m_Previous(GetITerrainManager()) { SetITerrainManager(this); }
    ~TreeRendererCollector() override { SetITerrainManager(m_Previous); }
    TreeRendererCollector(const TreeRendererCollector&) = delete;
    TreeRendererCollector& operator=(const TreeRendererCollector&) = delete;

    void CollectTreeRenderers(Camera*, dynamic_array<RendererSceneNode>& nodes, dynamic_array<AABB>& bounds) override
    {
        if (trees != nullptr)
            trees->CollectTreeRenderers(nodes, bounds);
    }

    TreeRenderer* trees = nullptr;

private:
    ITerrainManager* m_Previous;
};
