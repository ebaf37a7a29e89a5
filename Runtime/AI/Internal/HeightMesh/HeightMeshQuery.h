#pragma once

// Corrects the heights navigation produces (sampled positions, raycast ends, agent positions)
// from finer sources than the navigation polygons: height meshes baked from the scene geometry
// and the scene's terrains. Both are searched below a probe point; the nearer surface wins.

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <map>
#include <vector>

struct HeightMeshBVNode
{
    float min[3];
    float max[3];
    int index; // >= 0: the leaf's first triangle; < 0: the negated escape offset
    int triangleCount;
};

struct HeightMesh
{
    std::vector<float> vertices; // 3 floats each
    std::vector<int> indices;    // 3 per triangle
    std::vector<HeightMeshBVNode> nodes;
    Vector3f boundsCenter = Vector3f(0, 0, 0), boundsExtents = Vector3f(0, 0, 0);
};

struct HeightMeshTerrain
{
    Vector3f position = Vector3f(0, 0, 0);
    int terrainDataInstanceID = 0;
};

class HeightMeshQuery
{
public:
    HeightMeshQuery(float verticalOffset, float searchRadius) : m_VerticalOffset(verticalOffset), m_SearchRadius(searchRadius) {}

    // The height data of one navigation tile, replacing what the key held.
    void SetTileHeightData(uint64_t tileKey, std::vector<HeightMesh> meshes, std::vector<HeightMeshTerrain> terrains);
    void RemoveTileHeightData(uint64_t tileKey);
    int GetCount() const { return m_Count; }

    // Replaces pos[1] by the nearest surface below pos raised by the vertical offset; false, pos
    // unchanged, when there is no height data or no surface there.
    bool SetPositionHeight(float* pos) const;
    bool GetGeometryHeight(const float* probe, float* height) const;
    bool GetTerrainHeight(const float* probe, float* height) const;

private:
    struct Source
    {
        std::vector<HeightMesh> meshes;
        std::vector<HeightMeshTerrain> terrains;
    };
    void Recount();

    std::map<uint64_t, Source> m_Sources;
    int m_Count = 0;
    float m_VerticalOffset;
    float m_SearchRadius;
};

// The largest height of the triangle clipped to the square of half-size r around probe (x-z);
// false when less than a polygon of it lies inside.
bool ClosestHeightPointTriangle(const float* probe, float r, const float* a, const float* b, const float* c, float* h);
