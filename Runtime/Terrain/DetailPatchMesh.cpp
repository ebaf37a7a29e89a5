/*
 * Turns the counts of one patch into a mesh for one render mode. BuildMesh lets
 * ComputeVertexAndTriangleCount find out whether there is anything to draw, and only then creates
 * the mesh; GenerateMesh places the instances and FillPatchMesh hands over the arrays. Both passes
 * choose layers with LayerHasMode and thin counts with InstancesOfCell, so a change to the
 * selection has to reach both. Prototype geometry is taken as it stands, which means
 * RefreshPrototypes must have run before.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// Below 65536, so that every vertex of a patch can be addressed by a 16-bit index.
constexpr uint32_t kMaxPatchVertices = 65000;
constexpr int kHideAndDontSave = 61;

// The 8 x 8 ordered dither, rows lx & 7, columns ly & 7.
constexpr float kDitherTable[64] = {
    1,  49, 13, 61, 4,  52, 16, 64, 33, 17, 45, 29, 36, 20, 48, 32, 9,  57, 5,  53, 12, 60,
    8,  56, 41, 25, 37, 21, 44, 28, 40, 24, 3,  51, 15, 63, 2,  50, 14, 62, 35, 19, 47, 31,
    34, 18, 46, 30, 11, 59, 7,  55, 10, 58, 6,  54, 43, 27, 39, 23, 42, 26, 38, 22,
};

// Multiplies source colours by the tint and writes them from offset on; the destination must
// already be large enough.
void CopyColor(const ColorRGBA32* source, ColorRGBA32* destination, ColorRGBA32 tint, size_t offset, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const ColorRGBA32& c = source[i];
        // Adding 1 to the tint lets a shift replace the division by 255: tint 255 returns the
        // colour unchanged, tint 0 gives 0, and 160 with tint 127 gives 160 * 128 >> 8 = 80.
        destination[offset + i] = ColorRGBA32(static_cast<uint8_t>((c.r * (tint.r + 1)) >> 8), static_cast<uint8_t>((c.g * (tint.g + 1)) >> 8),
                                              static_cast<uint8_t>((c.b * (tint.b + 1)) >> 8), static_cast<uint8_t>((c.a * (tint.a + 1)) >> 8));
    }
}

bool LayerHasMode(const std::vector<DetailPrototype>& prototypes, uint8_t layer, DetailRenderMode mode)
{
    // The size test comes first because a layer may point past the list. Requiring vertices also
    // keeps the callers from dividing by zero vertices per instance.
    return layer < prototypes.size() && prototypes[layer].renderMode == mode && !prototypes[layer].vertices.empty();
}
} // namespace

int DetailDatabase::InstancesOfCell(int count, float density, int lx, int ly)
{
    if (count <= 0)
        return 0;
    // The dither adds between 0.5/64 and 63.5/64 before the fraction is cut off. At density 1 the
    // count therefore comes back unchanged. Count 1 at density 0.5 gives 0 in cell (0, 0), where
    // the sum is about 0.51, and 1 in cell (0, 1), where it is about 1.26.
    const float n = static_cast<float>(count) * density + (kDitherTable[(lx & 7) * 8 + (ly & 7)] - 0.5f) / 64.0f;
    return n > 0.0f ? static_cast<int>(n) : 0;
}

// Adds up the vertices and indices of the layers drawn in this mode, within the vertex limit. The
// results decide whether a mesh is made and how much GenerateMesh reserves; they do not fix the
// final array sizes.
void DetailDatabase::ComputeVertexAndTriangleCount(const DetailPatch& patch, DetailRenderMode mode, float density, int* vertexCount,
                                                   int* indexCount) const
{
    const int S = m_PatchSamples;
    const size_t block = static_cast<size_t>(S) * static_cast<size_t>(S);
    uint32_t vertices = 0;
    uint32_t indices = 0;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        if (!LayerHasMode(m_DetailPrototypes, patch.layerIndices[k], mode) || patch.numberOfObjects.size() < (k + 1) * block)
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[patch.layerIndices[k]];
        uint32_t sum = 0;
        const uint8_t* counts = patch.numberOfObjects.data() + k * block;
        for (int ly = 0; ly < S; ++ly)
            for (int lx = 0; lx < S; ++lx)
                sum += static_cast<uint32_t>(InstancesOfCell(counts[ly * S + lx], density, lx, ly));
        const uint32_t perInstance = static_cast<uint32_t>(prototype.vertices.size());
        // Whole instances that still fit: with 64000 vertices used and 300 per instance, 1000 /
        // 300 leaves 3. The running total never passes the limit, so the subtraction cannot wrap.
        // Earlier layers are served first.
        const uint32_t budget = (kMaxPatchVertices - vertices) / perInstance;
        if (sum > budget)
            WarningString("The combined number of detail object vertices in one single patch is exceeding the limit (65k). Try "
                          "decreasing detail density or detail resolution per patch.");
        const uint32_t instances = std::min(sum, budget);
        vertices += instances * perInstance;
        indices += instances * static_cast<uint32_t>(prototype.triangles.size());
    }
    *vertexCount = static_cast<int>(vertices);
    *indexCount = static_cast<int>(indices);
}

// Returns null for a patch outside the grid or without anything in this mode.
Mesh* DetailDatabase::BuildMesh(int px, int py, const Vector3f& size, DetailRenderMode mode, float density)
{
    if (!IsPatchInGrid(px, py))
        return nullptr;
    int vertexCount = 0;
    int indexCount = 0;
    ComputeVertexAndTriangleCount(m_Patches[static_cast<size_t>(px) + static_cast<size_t>(py) * static_cast<size_t>(m_PatchCount)],
                                  mode, density, &vertexCount, &indexCount);
    // Tested before the mesh is created, so there is no object to destroy on this path.
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->SetHideFlags(kHideAndDontSave);
    GenerateMesh(*mesh, px, py, size, mode, density, vertexCount, indexCount);
    return mesh;
}

namespace
{
// Details are tinted by plane noise mapped into 0..1 like Mathf.PerlinNoise; a cell's seed
// mixes the patch and the cell.
constexpr float kNoiseOffset = 0.69f;
// Noise of -0.69 maps to 0 and noise of 0.793 to 1.
constexpr float kNoiseRange = 1.483f;
constexpr uint32_t kPatchSeedStep = 1013u;
constexpr float kHalfTurn = 3.14159265f;

// A patch's mesh as it is put together, and the largest billboard reach for its bounds.
struct PatchGeometry
{
    // The per-vertex arrays run in parallel: each instance has to add the same number of entries
    // to all of them, since positions.size() serves as the next vertex number. Tangents are filled
    // for camera-facing details only.
    std::vector<Vector3f> positions, normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uvs, terrainUVs;
    std::vector<Vector4f> tangents;
    std::vector<uint16_t> indices;
    float largestHalfWidth = 0.0f;
    float largestHeight = 0.0f;
};

// A camera-facing detail: its quad's corners at the foot p, as tangents the shader expands.
void AddBillboardInstance(PatchGeometry& g, const DetailPrototype& prototype, const Vector3f& p, const Vector3f& terrainNormal,
                          float t, size_t perInstance)
{
    // This is half the width while hh is the full height, because the quad is centred on its foot
    // sideways but stands on it. Widths 1 to 2 and t = 0.5 give 0.75, for a quad 1.5 wide.
    const float hw = prototype.minWidth * 0.5f + t * (prototype.maxWidth - prototype.minWidth) * 0.5f;
    const float hh = prototype.minHeight + t * (prototype.maxHeight - prototype.minHeight);
    g.largestHalfWidth = std::max(g.largestHalfWidth, hw);
    g.largestHeight = std::max(g.largestHeight, hh);
    // Same corner order as the grass quad's vertices, so that colours, uvs and triangles match the
    // corners.
    const Vector4f corners[4] = {Vector4f(-hw, 0.0f, 0.0f, 0.0f), Vector4f(-hw, hh, 0.0f, 0.0f), Vector4f(hw, hh, 0.0f, 0.0f),
                                 Vector4f(hw, 0.0f, 0.0f, 0.0f)};
    for (size_t i = 0; i < perInstance; ++i)
    {
        // The corners share one position; only the tangents tell them apart.
        g.positions.push_back(p);
        g.normals.push_back(terrainNormal);
        g.tangents.push_back(corners[i % 4]);
    }
}

// A mesh detail: its vertices turned about y by a random angle and scaled, lit by the terrain
// or by its own normals.
void AddMeshInstance(PatchGeometry& g, const DetailPrototype& prototype, const Vector3f& p, const Vector3f& terrainNormal, float t,
                     size_t perInstance, DetailRenderMode mode, Rand& random)
{
    // The third draw for this instance, after the two that place it. Another draw in between would
    // turn existing details differently.
    const float r3 = random.GetFloat();
    // A quaternion holds half the angle, so r3 from 0 to 1 covers a full turn; r3 = 0.25 is a
    // quarter turn.
    const Quaternionf q(0.0f, std::sin(kHalfTurn * r3), 0.0f, std::cos(kHalfTurn * r3));
    const float w = t * prototype.maxWidth + (1.0f - t) * prototype.minWidth;
    const float hh = t * prototype.maxHeight + (1.0f - t) * prototype.minHeight;
    for (size_t i = 0; i < perInstance; ++i)
    {
        const Vector3f& local = prototype.vertices[i];
        // Scaled first, then turned, then moved to the foot. x and z share one factor, so the
        // width scale is the same in both directions.
        g.positions.push_back(p + RotateVectorByQuat(q, Vector3f(local.x * w, local.y * hh, local.z * w)));
        if (mode == DetailTerrainLit)
            g.normals.push_back(terrainNormal);
        else
            g.normals.push_back(
                RotateVectorByQuat(q, i < prototype.normals.size() ? prototype.normals[i] : Vector3f(0.0f, 1.0f, 0.0f)));
    }
}

// The patch's geometry into the mesh; a camera-facing patch's box grows by what its quads
// may reach (the shader expands each quad from its foot).
void FillPatchMesh(Mesh& mesh, const PatchGeometry& g, DetailRenderMode mode)
{
    mesh.Clear(false);
    mesh.SetVertices(g.positions.data(), g.positions.size());
    mesh.SetNormals(g.normals.data(), g.normals.size());
    mesh.SetColors(g.colors.data(), g.colors.size());
    mesh.SetUv(0, g.uvs.data(), g.uvs.size());
    mesh.SetUv(1, g.terrainUVs.data(), g.terrainUVs.size());
    if (mode == DetailCameraFacing)
        mesh.SetTangents(g.tangents.data(), g.tangents.size());
    mesh.SetIndices(g.indices.data(), static_cast<uint32_t>(g.indices.size()), 0, kPrimitiveTriangles);
    // Computed from the positions, which for camera-facing details are only the foot points; hence
    // the growth below.
    mesh.RecalculateBounds();
    if (mode == DetailCameraFacing)
    {
        AABB bounds = mesh.GetBounds();
        // The quad may face any way, so x and z grow by the larger of the two reaches. With half
        // width 0.75 and height 2, the extent grows by (2, 1, 2) and the centre rises by 1, so the
        // top moves up by 2 and the bottom stays.
        const float m = std::max(g.largestHalfWidth, g.largestHeight);
        bounds.m_Center.y += g.largestHeight * 0.5f;
        bounds.m_Extent += Vector3f(m, g.largestHeight * 0.5f, m);
        mesh.SetBounds(bounds);
    }
}
} // namespace

// Places the instances cell by cell, layer by layer. The patch position is not checked here;
// BuildMesh has done that.
void DetailDatabase::GenerateMesh(Mesh& mesh, int px, int py, const Vector3f& size, DetailRenderMode mode, float density,
                                  int vertexCount, int indexCount)
{
    const DetailPatch& patch = m_Patches[static_cast<size_t>(px) + static_cast<size_t>(py) * static_cast<size_t>(m_PatchCount)];
    const int samples = m_PatchSamples;
    const int patchCount = m_PatchCount;
    const size_t block = static_cast<size_t>(samples) * static_cast<size_t>(samples);
    // Without an owner the details stand at height 0 with normals pointing up.
    const Heightmap* heightmap = m_Owner != nullptr ? &m_Owner->GetHeightmap() : nullptr;
    PatchGeometry g;
    g.positions.reserve(static_cast<size_t>(vertexCount));
    g.normals.reserve(static_cast<size_t>(vertexCount));
    g.colors.reserve(static_cast<size_t>(vertexCount));
    g.uvs.reserve(static_cast<size_t>(vertexCount));
    g.terrainUVs.reserve(static_cast<size_t>(vertexCount));
    g.indices.reserve(static_cast<size_t>(indexCount));
    // Cells along one side of the whole terrain, used to turn cell positions into 0..1.
    const float cells = static_cast<float>(patchCount * samples);
    // Reseeded per cell, so that a patch built again places its details alike.
    Rand random;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        if (!LayerHasMode(m_DetailPrototypes, patch.layerIndices[k], mode) || patch.numberOfObjects.size() < (k + 1) * block)
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[patch.layerIndices[k]];
        const size_t perInstance = prototype.vertices.size();
        const uint8_t* counts = patch.numberOfObjects.data() + k * block;
        for (int ly = 0; ly < samples; ++ly)
            for (int lx = 0; lx < samples; ++lx)
            {
                const int c = counts[ly * samples + lx];
                if (c == 0)
                    continue;
                // Instances that still fit in the mesh, so that later cells get none once the
                // patch is full.
                const int room = static_cast<int>((kMaxPatchVertices - g.positions.size()) / perInstance);
                const int n = InstancesOfCell(std::min(c, room), density, lx, ly);
                // Patch (2, 3) in a grid of 16 gives 35 * 1013 = 35455; with S = 8, k = 1 and cell
                // (3, 2) another 83 is added, making 35538. Since k is the layer's place within
                // the patch, removing an earlier layer changes where the later ones stand.
                random.SetSeed(static_cast<uint32_t>(px * patchCount + py) * kPatchSeedStep +
                               static_cast<uint32_t>((static_cast<int>(k) * samples + ly) * samples + lx));
                for (int instance = 0; instance < n && g.positions.size() + perInstance <= kMaxPatchVertices; ++instance)
                {
                    // A random point inside the cell: with 4 patches of 8 samples, px = 1, lx = 3
                    // and a draw of 0.5 give 11.5 / 32, about 0.36. The draw for u has to stay
                    // ahead of the one for v to keep placements as they are.
                    const float u = (static_cast<float>(px * samples + lx) + random.GetFloat()) / cells;
                    const float v = (static_cast<float>(py * samples + ly) + random.GetFloat()) / cells;
                    const float h = heightmap != nullptr ? heightmap->GetInterpolatedHeight(u, v) : 0.0f;
                    const Vector3f p(u * size.x, h, v * size.z);
                    // Noise is sampled at the position on the terrain, so neighbours get similar
                    // values, even across patch borders. The same t drives colour and size: high
                    // values lean towards the healthy colour and the maximum size.
                    const float t =
                        (PerlinNoise::Noise(p.x * prototype.noiseSpread, p.z * prototype.noiseSpread) + kNoiseOffset) / kNoiseRange;
                    const ColorRGBAf mixed(prototype.healthyColor.r * t + prototype.dryColor.r * (1.0f - t),
                                           prototype.healthyColor.g * t + prototype.dryColor.g * (1.0f - t),
                                           prototype.healthyColor.b * t + prototype.dryColor.b * (1.0f - t),
                                           prototype.healthyColor.a * t + prototype.dryColor.a * (1.0f - t));
                    const ColorRGBA32 tint(mixed);
                    // Read before the instance's vertices are added; it is where its colours start
                    // and what its indices are shifted by.
                    const size_t first = g.positions.size();
                    g.colors.resize(first + perInstance);
                    CopyColor(prototype.colors.data(), g.colors.data(), tint, first, std::min(perInstance, prototype.colors.size()));
                    const Vector3f terrainNormal = heightmap != nullptr ? heightmap->GetInterpolatedNormal(u, v) : Vector3f(0.0f, 1.0f, 0.0f);
                    if (mode == DetailCameraFacing)
                        AddBillboardInstance(g, prototype, p, terrainNormal, t, perInstance);
                    else
                        AddMeshInstance(g, prototype, p, terrainNormal, t, perInstance, mode, random);
                    for (size_t i = 0; i < perInstance; ++i)
                    {
                        g.uvs.push_back(i < prototype.uvs.size() ? prototype.uvs[i] : Vector2f(0.0f, 0.0f));
                        // Every vertex of an instance gets the uv of its foot, so the whole detail
                        // refers to one point of the terrain.
                        g.terrainUVs.push_back(Vector2f(u, v));
                    }
                    // Prototype indices start at 0 and are moved to this instance's vertices. The
                    // loop condition keeps the sum below 65000, so the cast loses nothing.
                    for (uint16_t index : prototype.triangles)
                        g.indices.push_back(static_cast<uint16_t>(index + first));
                }
            }
    }
    FillPatchMesh(mesh, g, mode);
}
