#pragma once

// Test-only construction of navigation meshes: the system has no loader or tile builder, so the
// tests assemble tiles from a grid of square cells. Each cell is a quad polygon with detail
// triangles; tiles get a bounding-volume tree unless asked not to, and neighbouring cells are
// linked inside a tile and across tile borders.

#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <functional>
#include <memory>
#include <vector>

namespace navtest
{
struct GridSpec
{
    int tilesX = 1, tilesZ = 1;
    int cellsPerTileX = 4, cellsPerTileZ = 4;
    float cellSize = 1.0f;
    bool bvTree = true;
    // Surface height; the detail mesh follows it exactly where it is linear.
    std::function<float(float x, float z)> height = [](float, float) { return 0.0f; };
    // Adds a detail vertex at each cell's centre, raised by this much, and fans four triangles to it.
    float centreBump = 0;
    // Cells left out (holes, walls), by global cell coordinate.
    std::function<bool(int cx, int cz)> hole = [](int, int) { return false; };
    std::function<uint8_t(int cx, int cz)> area = [](int, int) { return uint8_t(0); };
    std::function<uint32_t(int cx, int cz)> flags = [](int, int) { return 1u; };
    int maxTiles = 0; // 0: exactly the tiles of the grid
    float offMeshRadius = 0.5f;
    float offMeshHeightTolerance = 1.0f;
};

struct Path
{
    dtStatus status = 0;
    std::vector<dtPolyRef> polys;
};

// Runs the sliced search to its end in one update and reads the corridor.
Path findPath(dtNavMeshQuery& q, dtPolyRef start, dtPolyRef end, const float* s, const float* e,
              const dtQueryFilter& filter, int maxPath = 256);

class Grid
{
public:
    explicit Grid(const GridSpec& spec);

    dtNavMesh& mesh() { return *m_mesh; }
    // Hands the mesh to an owner of its own (a manager); cell references stay valid for it.
    std::unique_ptr<dtNavMesh> takeMesh() { return std::move(m_mesh); }
    const GridSpec& spec() const { return m_spec; }
    // The polygon of a global cell, 0 for a hole or a cell outside the grid.
    dtPolyRef cell(int cx, int cz) const;
    int cellsX() const { return m_spec.tilesX * m_spec.cellsPerTileX; }
    int cellsZ() const { return m_spec.tilesZ * m_spec.cellsPerTileZ; }
    // Centre of a cell on the surface.
    void centre(int cx, int cz, float* pos) const;

private:
    GridSpec m_spec;
    std::unique_ptr<dtNavMesh> m_mesh;
    std::vector<dtPolyRef> m_cells;
};
} // namespace navtest
