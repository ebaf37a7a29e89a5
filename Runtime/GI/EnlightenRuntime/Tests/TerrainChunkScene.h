#pragma once

// A terrain's realtime GI data as the precompute lays it out: nx x ny chunks, one radiosity
// system each, named in the scene mapping by one renderer record per chunk (all the same
// terrain), placed side by side in atlas 0 with shared borders, and the terrain's chunk record.
// Chunk j is a flat patch of n x n clusters (2n x 2n output texels, an n x n albedo image)
// under the system hash SequenceHash(first + j).

#include <cstdint>
#include <string>

#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/GI/Enlighten/Tests/GIDataTestSupport.h"

namespace terrainchunks
{
inline Enlighten::SystemDescription Patch(int n)
{
    Enlighten::SystemDescription patch;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
        {
            Enlighten::ClusterDescription c;
            c.position[0] = (a + 0.5f) / n;
            c.position[1] = 0.0f;
            c.position[2] = (b + 0.5f) / n;
            c.normal[0] = c.normal[2] = 0.0f;
            c.normal[1] = 1.0f;
            c.area = 1.0f / (n * n);
            c.albedo[0] = c.albedo[1] = c.albedo[2] = 0.5f;
            c.skyVisibility = 1.0f;
            patch.clusters.push_back(c);
        }
    patch.outputWidth = patch.outputHeight = 2 * n;
    patch.texelClusters.resize(static_cast<size_t>(4 * n * n));
    for (int y = 0; y < 2 * n; ++y)
        for (int x = 0; x < 2 * n; ++x)
            patch.texelClusters[static_cast<size_t>(y * 2 * n + x)] = (y / 2) * n + x / 2;
    return patch;
}

// `clusters(j)` gives chunk j's n; its files are written into `folder` unless it is empty.
template <typename Clusters>
void AddTerrain(EnlightenSceneMapping& m, const std::string& folder, int terrain, int nx, int ny, uint8_t first, Clusters&& clusters)
{
    EnlightenTerrainChunksInformation chunks;
    chunks.firstSystemId = static_cast<int>(m.m_Systems.size());
    chunks.numChunksInX = nx;
    chunks.numChunksInY = ny;
    if (m.m_SystemAtlases.empty())
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 32;
        atlas.atlasHash.hash = gidatatest::SequenceHash(0xa0);
        m.m_SystemAtlases.push_back(atlas);
    }
    for (int j = 0; j < nx * ny; ++j)
    {
        const Hash128 hash = gidatatest::SequenceHash(static_cast<uint8_t>(first + j));
        const int n = clusters(j);
        if (!folder.empty())
            gidatatest::WriteSystemFiles(folder, hash, Patch(n));
        EnlightenRendererInformation record;
        record.renderer = PPtr<Object>(terrain);
        record.systemId = static_cast<int>(m.m_Systems.size());
        record.instanceHash.hash = gidatatest::SequenceHash(static_cast<uint8_t>(0xc0 + j));
        EnlightenSystemInformation system;
        system.rendererIndex = static_cast<unsigned>(m.m_Renderers.size());
        system.rendererSize = 1;
        system.atlasIndex = 0;
        system.atlasOffsetX = (j % nx) * (2 * n - 1);
        system.atlasOffsetY = (j / nx) * (2 * n - 1);
        system.inputSystemHash.hash = hash;
        system.radiositySystemHash.hash = hash;
        m.m_Renderers.push_back(record);
        m.m_Systems.push_back(system);
    }
    m.m_TerrainChunks.push_back(chunks);
    m.BuildRemapTables();
}
}
