/*
 * Keeps a square grid of 16-bit height samples and what is derived from it: the error and height
 * range of each patch in a pyramid of levels, a physics height field, and the colliders linked to
 * this map. A setter changes the samples or scale first, then brings the affected derived data up
 * to date, and notifies the owner last, so that users see a finished state. The lookups turn
 * samples into world heights, normals and bounds relative to the terrain. Samples are stored by x
 * first, at x * m_Height + y, and the physics rows follow the same order.
 */
#include "Runtime/Terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Word.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The cast to uint16_t keeps the sign from spreading into the material byte: -1 becomes 0x0080FFFF
// and 0x1234 becomes 0x00801234.
uint32_t PhysicsSample(int16_t height)
{
    // Little-endian word: the height, then material byte 0x80, then 0.
    return static_cast<uint16_t>(height) | (0x80u << 16);
}

// The smallest level count, at least 1, whose 2^levels patches cover n: 0 to 2 give 1, 3 gives 2,
// 30 gives 5.
int LevelsForCells(int n)
{
    int levels = 1;
    while ((1 << levels) < n)
        ++levels;
    return levels;
}

// The sample cell of a width x height grid under (u, v) in 0..1, and where in it the point lies.
// Truncation of a point far outside (or NaN) is kept defined; the lookups clamp anyway.
struct GridCell
{
    int ix, iy;
    float tx, ty;
};

// With 33 samples, u = 0.3 gives fx = 9.6, so cell 9 and fraction 0.6. A point a cell or more
// outside gets index -1 or width; the lookups clamp that index and the next one to the same border
// sample, so the large fraction multiplies a difference of zero.
GridCell CellAt(float u, float v, int width, int height)
{
    const float fx = u * static_cast<float>(width - 1);
    const float fy = v * static_cast<float>(height - 1);
    GridCell cell;
    cell.ix = std::isfinite(fx) ? static_cast<int>(std::clamp(fx, -1.0f, static_cast<float>(width))) : 0;
    cell.iy = std::isfinite(fy) ? static_cast<int>(std::clamp(fy, -1.0f, static_cast<float>(height))) : 0;
    cell.tx = std::isfinite(fx) ? fx - static_cast<float>(cell.ix) : 0.0f;
    cell.ty = std::isfinite(fy) ? fy - static_cast<float>(cell.iy) : 0.0f;
    return cell;
}
} // namespace

Heightmap::Heightmap(TerrainData* owner) : m_Owner(owner), m_Heights(kMemTerrain), m_PrecomputedError(kMemTerrain), m_MinMaxPatchHeights(kMemTerrain)
{
}

Heightmap::~Heightmap()
{
    // Comes first so that no collider link keeps a pointer to this map once it is gone.
    UnlinkAllColliders();
    ReleasePhysics();
}

void Heightmap::AwakeFromLoad()
{
    // GetPxHeightField returns an existing field as it is, so the old one has to go before a field
    // can be made from the loaded samples.
    ReleasePhysics();
    GetPxHeightField();
    RebuildColliders();
}

// Adds up 4^k patches per level: 1 + 4 = 5 for one level, 21 for two. Level 0 is the finest and
// the last level is a single patch.
int Heightmap::PatchCountForLevels(int levels)
{
    if (levels < 0)
        return 0;
    int64_t count = 0;
    for (int k = 0; k <= levels; ++k)
        count += int64_t(1) << (2 * k);
    return static_cast<int>(count);
}

int Heightmap::GetAdjustedSize(int size)
{
    // Dividing by 17 maps a full size back to itself: 513 / 17 = 30 needs 5 levels, and 16 * 32 +
    // 1 = 513. Other sizes snap to a grid size, such as 100 to 129, and the smallest result is 33.
    const int n = size < 0 ? 0 : size / 17;
    // Above 2^26 patches a side the grid's sample count no longer fits; it stops at the largest.
    const int64_t samples = (int64_t(kPatchSize) << LevelsForCells(n)) + 1;
    return static_cast<int>(std::min<int64_t>(samples, std::numeric_limits<int>::max()));
}

// Discards the old heights and starts flat, for which zero errors and zero ranges are already
// right, so no patch is computed. m_Scale is left alone: the sample spacing stays, and going from
// 33 to 65 samples doubles what GetSize returns for x and z until SetSize is called.
void Heightmap::SetResolution(int resolution)
{
    // The grid stops at 2048 patches a side; the question alone has no such bound.
    const int size = GetAdjustedSize(resolution > 34816 ? 34816 : resolution);
    m_Levels = LevelsForCells((size - 1) / kPatchSize);
    m_Width = m_Height = size;
    m_Heights.clear();
    m_Heights.resize_initialized(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), 0);
    m_PrecomputedError.clear();
    m_PrecomputedError.resize_initialized(static_cast<size_t>(GetPatchCount()), 0.0f);
    m_MinMaxPatchHeights.clear();
    m_MinMaxPatchHeights.resize_initialized(static_cast<size_t>(GetPatchCount()) * 2, 0.0f);
    RefreshPhysics();
    RebuildColliders();
    Notify(TerrainData::kHeightsChanged);
}

void Heightmap::SetSize(const Vector3f& size)
{
    // In x and z the scale is the distance between samples, in y the full terrain height: 500
    // units over 513 samples give 500 / 512 = 0.9765625.
    m_Scale.x = m_Width > 1 ? size.x / static_cast<float>(m_Width - 1) : size.x;
    m_Scale.y = size.y;
    m_Scale.z = m_Height > 1 ? size.z / static_cast<float>(m_Height - 1) : size.z;
    // The stored errors are world heights and change with m_Scale.y, so all patches are computed
    // again.
    RecomputePatches(0, 0, m_Width, m_Height, false);
    RefreshPhysics();
    RebuildColliders();
    Notify(TerrainData::kHeightsChanged);
}

Vector3f Heightmap::GetSize() const
{
    return Vector3f(static_cast<float>(m_Width - 1) * m_Scale.x, m_Scale.y, static_cast<float>(m_Height - 1) * m_Scale.z);
}

void Heightmap::SetThickness(float thickness)
{
    if (thickness == m_Thickness)
        return;
    m_Thickness = thickness;
    RefreshPhysics();
    RebuildColliders();
    Notify(TerrainData::kHeightsChanged);
}

// Coordinates outside the grid read the nearest border sample, which lets callers ask for ix + 1
// or a filter's outer ring without checks of their own. In a 33 x 33 grid, (2, 5) is element 71.
int16_t Heightmap::GetRawHeight(int x, int y) const
{
    if (m_Heights.empty())
        return 0;
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    return m_Heights[static_cast<size_t>(x) * static_cast<size_t>(m_Height) + static_cast<size_t>(y)];
}

float Heightmap::GetHeight(int x, int y) const
{
    return static_cast<float>(GetRawHeight(x, y)) * m_Scale.y / static_cast<float>(kMaxHeight);
}

// Gives heights as fractions of the top value, not world heights. The output runs along x first (j
// * width + i), while the stored samples run along y first, so the block is transposed on the way.
void Heightmap::GetHeights(int xBase, int yBase, int width, int height, float* out) const
{
    if (m_Heights.empty())
    {
        // Taking max with 0 keeps a negative size from turning into a huge unsigned count.
        std::fill(out, out + static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), 0.0f);
        return;
    }
    const int64_t last = static_cast<int64_t>(m_Heights.size()) - 1;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            const int64_t index = std::clamp(static_cast<int64_t>(xBase + i) * m_Height + (yBase + j), int64_t(0), last);
            out[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)] =
                static_cast<float>(m_Heights[static_cast<size_t>(index)]) / static_cast<float>(kMaxHeight);
        }
}

// Takes fractions of the terrain height in the layout GetHeights writes. Values are rounded to the
// nearest sample; those below 0 become 0 and those above 1 the top value. With deferLod the costly
// error computation is put off until RecomputeInvalidPatches.
void Heightmap::SetHeights(int xBase, int yBase, int width, int height, const float* in, bool deferLod)
{
    if (m_Heights.empty() || width <= 0 || height <= 0)
        return;
    dynamic_array<uint32_t> samples(kMemTempAlloc);
    samples.resize_uninitialized(static_cast<size_t>(width) * static_cast<size_t>(height));
    const int64_t last = static_cast<int64_t>(m_Heights.size()) - 1;
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
        {
            const float v = in[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)];
            // NaN lands on 0 through the clamp of the comparison below.
            const float scaled = std::floor(v * static_cast<float>(kMaxHeight) + 0.5f);
            const int16_t s = scaled >= static_cast<float>(kMaxHeight) ? int16_t(kMaxHeight)
                              : scaled > 0.0f                          ? static_cast<int16_t>(scaled)
                                                                       : int16_t(0);
            const int64_t index = std::clamp(static_cast<int64_t>(xBase + i) * m_Height + (yBase + j), int64_t(0), last);
            m_Heights[static_cast<size_t>(index)] = s;
            samples[static_cast<size_t>(i) * static_cast<size_t>(height) + static_cast<size_t>(j)] = PhysicsSample(s);
        }
    // An existing field is patched in place. Without one nothing is needed here, since
    // GetPxHeightField later reads m_Heights, which already holds the new samples.
    if (m_HeightField != nullptr)
        if (IPhysics* physics = GetIPhysics())
        {
            TerrainHeightFieldDescription part;
            part.rows = width;
            // Rows run along x and columns along y, as in the full field; the samples were written
            // in that order, and the y base is passed before the x base.
            part.columns = height;
            part.samples = samples.data();
            part.thickness = -m_Thickness;
            physics->ModifyNxHeightFieldSamples(m_HeightField, yBase, xBase, &part);
            RebuildColliders();
        }
    samples.clear();
    RecomputePatches(xBase, yBase, width, height, deferLod);
    Notify(deferLod ? TerrainData::kHeightsChangedLodDeferred : TerrainData::kHeightsChanged);
}

float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const auto [ix, iy, tx, ty] = CellAt(u, v, m_Width, m_Height);
    const float h00 = GetHeight(ix, iy);
    const float h11 = GetHeight(ix + 1, iy + 1);
    // Each cell is two triangles split along the diagonal from (ix, iy) to (ix + 1, iy + 1). With
    // h00 = 0, h01 = 2, h11 = 4, tx = 0.25 and ty = 0.5 the result is 0 + 0.25 * 2 + 0.5 * 2 =
    // 1.5. On the diagonal both formulas agree, so there is no step.
    if (tx <= ty)
    {
        const float h01 = GetHeight(ix, iy + 1);
        return h00 + tx * (h11 - h01) + ty * (h01 - h00);
    }
    const float h10 = GetHeight(ix + 1, iy);
    return h00 + tx * (h10 - h00) + ty * (h11 - h10);
}

// The neighbours stand in the order -x, +x, -y, +y, and a null or empty one leaves the border
// clamp in effect. Adjacent maps share their border samples, so with 33 samples x = -1 reads
// sample 31 of the -x neighbour and x = 33 reads sample 1 of the +x one.
float Heightmap::HeightAcrossBorders(int x, int y, const Heightmap* const* neighbours) const
{
    const Heightmap* map = this;
    if (neighbours != nullptr)
    {
        if (x < 0 && neighbours[0] != nullptr && !neighbours[0]->IsEmpty())
            map = neighbours[0], x += neighbours[0]->m_Width - 1;
        else if (x >= m_Width && neighbours[1] != nullptr && !neighbours[1]->IsEmpty())
            map = neighbours[1], x -= m_Width - 1;
        if (y < 0 && neighbours[2] != nullptr && !neighbours[2]->IsEmpty())
            map = neighbours[2], y += neighbours[2]->m_Height - 1;
        else if (y >= m_Height && neighbours[3] != nullptr && !neighbours[3]->IsEmpty())
            map = neighbours[3], y -= m_Height - 1;
    }
    return static_cast<float>(map->GetRawHeight(x, y)) * (m_Scale.y / static_cast<float>(kMaxHeight));
}

// The filter weights add up to 8 times the slope, so the matching vertical part is 8, and 64 is
// its square. A slope of 1 along x gives gx = 8 and the normal (-0.707, 0.707, 0). The length is
// at least 8, so the division needs no guard.
Vector3f Heightmap::SobelNormal(int x, int y, const Heightmap* const* neighbours) const
{
    auto h = [&](int dx, int dy) { return HeightAcrossBorders(x + dx, y + dy, neighbours); };
    const float gx = (h(1, -1) + 2.0f * h(1, 0) + h(1, 1) - h(-1, -1) - 2.0f * h(-1, 0) - h(-1, 1)) / m_Scale.x;
    const float gz = (h(-1, 1) + 2.0f * h(0, 1) + h(1, 1) - h(-1, -1) - 2.0f * h(0, -1) - h(1, -1)) / m_Scale.z;
    const float length = std::sqrt(gx * gx + 64.0f + gz * gz);
    return Vector3f(-gx / length, 8.0f / length, -gz / length);
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    if (m_Heights.empty())
        return Vector3f(0.0f, 1.0f, 0.0f);
    const auto [ix, iy, tx, ty] = CellAt(u, v, m_Width, m_Height);
    auto at = [&](int x, int y) {
        // The clamp gives points outside the normal of the border sample. Without it the filter
        // would read equal clamped heights on both sides and turn flat.
        return SobelNormal(std::clamp(x, 0, m_Width - 1), std::clamp(y, 0, m_Height - 1), nullptr);
    };
    const Vector3f n = (1.0f - ty) * ((1.0f - tx) * at(ix, iy) + tx * at(ix + 1, iy)) +
                       ty * ((1.0f - tx) * at(ix, iy + 1) + tx * at(ix + 1, iy + 1));
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0.0f ? n / length : n;
}

float Heightmap::GetSteepness(float u, float v) const
{
    // Rounding can push y just above 1, where acos gives NaN; the clamp prevents that. The result
    // is in degrees: 0 for flat ground, 45 for a slope of 1.
    const float y = std::clamp(GetInterpolatedNormal(u, v).y, -1.0f, 1.0f);
    return std::acos(y) * 180.0f / 3.14159265358979f;
}

// Levels are stored finest first. With m_Levels = 2, level 0 takes 0 to 15, level 1 takes 16 to 19
// and level 2 is 20; patch (1, 1) of level 1 is 1 + 2 + 16 = 19.
int Heightmap::GetPatchIndex(int px, int py, int level) const
{
    int index = px + (py << (m_Levels - level));
    for (int l = 0; l < level; ++l)
        index += 1 << (2 * (m_Levels - l));
    return index;
}

// Returns infinity for a patch whose error is still deferred, and 0 when the index is outside the
// array, as on an empty map.
float Heightmap::GetMaximumHeightError(int px, int py, int level) const
{
    const int index = GetPatchIndex(px, py, level);
    return index >= 0 && static_cast<size_t>(index) < m_PrecomputedError.size() ? m_PrecomputedError[index] : 0.0f;
}

AABB Heightmap::GetBounds(int px, int py, int level) const
{
    const int cells = kPatchSize << level;
    const size_t index = static_cast<size_t>(GetPatchIndex(px, py, level)) * 2;
    const float low = index + 1 < m_MinMaxPatchHeights.size() ? m_MinMaxPatchHeights[index] : 0.0f;
    const float high = index + 1 < m_MinMaxPatchHeights.size() ? m_MinMaxPatchHeights[index + 1] : 0.0f;
    const Vector3f minimum(static_cast<float>(cells * px) * m_Scale.x, low * m_Scale.y, static_cast<float>(cells * py) * m_Scale.z);
    const Vector3f maximum(static_cast<float>(cells * (px + 1)) * m_Scale.x, high * m_Scale.y,
                           static_cast<float>(cells * (py + 1)) * m_Scale.z);
    Vector3f extent = (maximum - minimum) * 0.5f;
    // A flat patch would give a box without height; the minimum keeps some extent in y.
    extent.y = std::max(extent.y, 0.0001f);
    return AABB((minimum + maximum) * 0.5f, extent);
}

AABB Heightmap::GetBounds() const
{
    return GetBounds(0, 0, m_Levels);
}

// Writes 17 x 17 vertices, so patches next to each other repeat their shared edge. At level 1, px
// = 1 and i = 3 give sample (16 + 3) << 1 = 38. An output passed as null is skipped. Neighbours
// affect only the normals, so that shading continues across terrain borders.
void Heightmap::FillPatchVertices(Vector3f* vertices, Vector3f* normals, Vector2f* uvs, int px, int py, int level,
                                  const Heightmap* const neighbours[4]) const
{
    const float invWidth = m_Width > 1 ? 1.0f / static_cast<float>(m_Width - 1) : 0.0f;
    const float invHeight = m_Height > 1 ? 1.0f / static_cast<float>(m_Height - 1) : 0.0f;
    for (int i = 0; i <= kPatchSize; ++i)
        for (int j = 0; j <= kPatchSize; ++j)
        {
            const int vertex = i * (kPatchSize + 1) + j;
            const int sx = (kPatchSize * px + i) << level;
            const int sy = (kPatchSize * py + j) << level;
            if (vertices != nullptr)
                vertices[vertex] = Vector3f(static_cast<float>(sx) * m_Scale.x, GetHeight(sx, sy), static_cast<float>(sy) * m_Scale.z);
            if (uvs != nullptr)
                uvs[vertex] = Vector2f(static_cast<float>(sx) * invWidth, static_cast<float>(sy) * invHeight);
            if (normals != nullptr)
                normals[vertex] = SobelNormal(sx, sy, neighbours);
        }
}

// Finds the largest distance, in world height, between the real samples and the surface
// interpolated from the 17 x 17 samples kept at this level. Level 0 keeps them all, so its error
// is 0. The work grows fourfold per level, which is why SetHeights can defer it.
float Heightmap::ComputeMaximumHeightError(int px, int py, int level) const
{
    if (level == 0)
        return 0.0f;
    const int step = 1 << level;
    const int x0 = kPatchSize * step * px;
    const int y0 = kPatchSize * step * py;
    float coarse[kPatchSize + 1][kPatchSize + 1];
    for (int a = 0; a <= kPatchSize; ++a)
        for (int b = 0; b <= kPatchSize; ++b)
            coarse[a][b] = GetHeight(x0 + a * step, y0 + b * step);
    const float invStep = 1.0f / static_cast<float>(step);
    float largest = 0.0f;
    for (int a = 0; a <= kPatchSize * step; ++a)
    {
        // Keeps ca + 1 inside the array at the far edge: with step 2 and a = 32, ca is 15 instead
        // of 16 and ta becomes 1.
        const int ca = std::min(a / step, kPatchSize - 1);
        const float ta = static_cast<float>(a) * invStep - static_cast<float>(ca);
        for (int b = 0; b <= kPatchSize * step; ++b)
        {
            const int cb = std::min(b / step, kPatchSize - 1);
            const float tb = static_cast<float>(b) * invStep - static_cast<float>(cb);
            const float interpolated = (1.0f - ta) * ((1.0f - tb) * coarse[ca][cb] + tb * coarse[ca][cb + 1]) +
                                       ta * ((1.0f - tb) * coarse[ca + 1][cb] + tb * coarse[ca + 1][cb + 1]);
            largest = std::max(largest, std::fabs(GetHeight(x0 + a, y0 + b) - interpolated));
        }
    }
    return largest;
}

void Heightmap::ComputePatch(int px, int py, int level, bool deferred)
{
    const int index = GetPatchIndex(px, py, level);
    // Infinity marks the error as pending, and RecomputeInvalidPatches looks for exactly this
    // value. The height range below is computed even when deferred, so bounds stay current.
    m_PrecomputedError[index] = deferred ? kInfinity : ComputeMaximumHeightError(px, py, level);
    const int step = 1 << level;
    const int x0 = kPatchSize * step * px;
    const int y0 = kPatchSize * step * py;
    int low = kMaxHeight;
    int high = 0;
    for (int a = 0; a <= kPatchSize; ++a)
        for (int b = 0; b <= kPatchSize; ++b)
        {
            const int s = GetRawHeight(x0 + a * step, y0 + b * step);
            low = std::min(low, s);
            high = std::max(high, s);
        }
    // World heights divided by the terrain height: the samples' fraction of the top value,
    // which also holds while the height is 0.
    m_MinMaxPatchHeights[static_cast<size_t>(index) * 2] = static_cast<float>(low) / static_cast<float>(kMaxHeight);
    m_MinMaxPatchHeights[static_cast<size_t>(index) * 2 + 1] = static_cast<float>(high) / static_cast<float>(kMaxHeight);
}

void Heightmap::RecomputePatches(int x0, int y0, int width, int height, bool deferred)
{
    if (m_Heights.empty())
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int cells = kPatchSize << level;
        // The reach goes one coarse cell beyond the patch and the comparisons include equality, so
        // patches sharing an edge are both updated: a change to sample 16 alone recomputes level 0
        // patches 0 and 1.
        const int extended = (kPatchSize + 1) << level;
        const int count = 1 << (m_Levels - level);
        for (int py = 0; py < count; ++py)
        {
            if (!(y0 + height >= cells * py && cells * py + extended >= y0))
                continue;
            for (int px = 0; px < count; ++px)
                if (x0 + width >= cells * px && cells * px + extended >= x0)
                    ComputePatch(px, py, level, deferred);
        }
    }
}

// Finishes the work that deferred edits left and returns the indices of the patches it computed,
// replacing what the array held.
void Heightmap::RecomputeInvalidPatches(dynamic_array<int>& recomputed)
{
    recomputed.clear();
    for (int level = 0; level <= m_Levels && !m_Heights.empty(); ++level)
    {
        const int count = 1 << (m_Levels - level);
        for (int py = 0; py < count; ++py)
            for (int px = 0; px < count; ++px)
            {
                const int index = GetPatchIndex(px, py, level);
                if (m_PrecomputedError[index] == kInfinity)
                {
                    ComputePatch(px, py, level, false);
                    recomputed.push_back(index);
                }
            }
    }
}

// Creates the field on first use and returns the same one until ReleasePhysics. The result is null
// for an empty map, without a physics module, or when the sample buffer cannot be allocated; a
// later call then tries again.
PhysicsModuleHeightField* Heightmap::GetPxHeightField()
{
    if (m_HeightField != nullptr || m_Heights.empty())
        return m_HeightField;
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return nullptr;
    const size_t count = m_Heights.size();
    uint32_t* samples = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
    if (samples == nullptr)
    {
        ErrorStringObject(Format("Insufficient memory for allocating terrain physics data of %lld bytes",
                                 static_cast<long long>(count * sizeof(uint32_t))),
                          m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
        return nullptr;
    }
    for (size_t i = 0; i < count; ++i)
        samples[i] = PhysicsSample(m_Heights[i]);
    TerrainHeightFieldDescription description;
    description.rows = m_Width;
    description.columns = m_Height;
    description.samples = samples;
    description.thickness = -m_Thickness;
    m_HeightField = physics->CreateNxHeightField(&description);
    std::free(samples);
    return m_HeightField;
}

void Heightmap::ReleasePhysics()
{
    if (m_HeightField == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseHeightField(m_HeightField);
    m_HeightField = nullptr;
}

void Heightmap::RefreshPhysics()
{
    // Only a field that already exists is rebuilt, so editing a map that has none does not create
    // one.
    if (m_HeightField == nullptr)
        return;
    ReleasePhysics();
    GetPxHeightField();
}

// A link without a predecessor is the head, so the map's first pointer moves on instead. Clearing
// m_Heightmap makes a second call do nothing.
void HeightmapColliderLink::UnlinkFromHeightmap()
{
    if (m_Heightmap == nullptr)
        return;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        m_Heightmap->m_FirstCollider = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Heightmap = nullptr;
    m_Previous = m_Next = nullptr;
}

void Heightmap::AttachCollider(HeightmapColliderLink& link)
{
    if (link.m_Heightmap == this)
        return;
    // A link has one pair of list pointers and can be in one map's list only. Leaving the old list
    // also clears m_Previous, as the new head needs.
    link.UnlinkFromHeightmap();
    link.m_Heightmap = this;
    link.m_Next = m_FirstCollider;
    if (m_FirstCollider != nullptr)
        m_FirstCollider->m_Previous = &link;
    m_FirstCollider = &link;
}

int Heightmap::GetAttachedColliderCount() const
{
    int count = 0;
    for (const HeightmapColliderLink* link = m_FirstCollider; link != nullptr; link = link->m_Next)
        ++count;
    return count;
}

void Heightmap::RebuildColliders()
{
    // Each rebuild unlinks its collider and may link it in again: walk a copy.
    dynamic_array<HeightmapColliderLink*> links(kMemTempAlloc);
    for (HeightmapColliderLink* link = m_FirstCollider; link != nullptr; link = link->m_Next)
        links.push_back(link);
    for (HeightmapColliderLink* link : links)
        link->RebuildFromHeightmap();
}

void Heightmap::UnlinkAllColliders()
{
    // Each unlink moves m_FirstCollider on, so the loop ends with an empty list.
    while (m_FirstCollider != nullptr)
        m_FirstCollider->UnlinkFromHeightmap();
}

void Heightmap::Notify(int flags)
{
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(flags);
}

const char* Heightmap::FindLoadedDataError() const
{
    // A map with no samples at all is valid. The level check comes next because the shift and the
    // patch count after it rely on that range. For 5 levels the rest must be 513 samples a side,
    // 1365 errors and 2730 range values.
    if (m_Width == 0 && m_Height == 0 && m_Heights.empty() && m_PrecomputedError.empty() && m_MinMaxPatchHeights.empty())
        return nullptr;
    if (m_Levels < 1 || m_Levels > kMaxLevels)
        return "the level count is outside 1 to 11";
    if (m_Width != m_Height || m_Width != (kPatchSize << m_Levels) + 1)
        return "the size is not 16 * 2^levels + 1 samples a side";
    if (m_Heights.size() != static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height))
        return "the height count is not width * height";
    const size_t patches = static_cast<size_t>(PatchCountForLevels(m_Levels));
    if (m_PrecomputedError.size() != patches)
        return "the error array does not hold one value per patch";
    if (m_MinMaxPatchHeights.size() != patches * 2)
        return "the min/max array does not hold two values per patch";
    return nullptr;
}

void Heightmap::RefuseBadLoadedData()
{
    if (const char* error = FindLoadedDataError())
    {
        // Logged before Clear, which resets the very sizes that the message reports.
        ErrorStringObject(Format("Terrain heightmap refused: %s (%d x %d samples, %d levels, %u heights, %u errors, %u min/max values); "
                                 "it is kept empty",
                                 error, m_Width, m_Height, m_Levels, (unsigned)m_Heights.size(), (unsigned)m_PrecomputedError.size(),
                                 (unsigned)m_MinMaxPatchHeights.size()),
                          m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
        Clear();
    }
}

// Returns to the empty state that FindLoadedDataError accepts. Scale, thickness and collider links
// stay as they are.
void Heightmap::Clear()
{
    ReleasePhysics();
    m_Heights.clear();
    m_PrecomputedError.clear();
    m_MinMaxPatchHeights.clear();
    m_Width = m_Height = m_Levels = 0;
}
