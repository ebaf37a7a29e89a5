/*
 * Builds the index data that lets a terrain patch join coarser neighbours without cracks.
 * GetIndexBuffer covers the patch with three kinds of pieces that must not overlap: stitched
 * borders, corners, and a regular grid that retreats one cell from each coarse border.
 * TriangleWriter gives them all one winding. GetOptimizedIndexStrip turns that list into a 16-bit
 * strip once per mask and keeps it in s_Strips until ReleaseCachedStrips, after which pointers it
 * handed out are no longer valid.
 */
#include "Runtime/Terrain/TerrainIndexGenerator.h"

#include <cstring>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/TriangleStrips.h"

namespace TerrainIndexGenerator
{
namespace
{
constexpr int kLast = kPatchVertices - 1;

inline std::uint32_t V(int i, int j)
{
    return std::uint32_t(kPatchVertices * i + j);
}

bool IsFull(int mask, int border)
{
    return (mask & (1 << border)) != 0;
}

struct TriangleWriter
{
    std::uint32_t* out;
    int count = 0;

    // Emits the three vertices clockwise seen from above (x right, z up): the vertex sets are
    // what the tables fix; the order follows from the positions.
    void Clockwise(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        // An index is split back into grid coordinates: 18 gives x = 1, z = 1. A positive cross
        // product means counterclockwise, so b and c swap. For 0, 1, 18 it is 0 * 1 - 1 * 1 = -1
        // and the order stays.
        const int ax = int(a) / kPatchVertices, az = int(a) % kPatchVertices;
        const int bx = int(b) / kPatchVertices, bz = int(b) % kPatchVertices;
        const int cx = int(c) / kPatchVertices, cz = int(c) % kPatchVertices;
        const int cross = (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
        out[count++] = a;
        if (cross > 0)
        {
            out[count++] = c;
            out[count++] = b;
        }
        else
        {
            out[count++] = b;
            out[count++] = c;
        }
    }
};

// The coarse border segment from t to t + 2 fanned to the inner vertex at t + 1.
void WriteStitchedBorder(TriangleWriter& w, int border)
{
    for (int k = 0; k < 6; ++k)
    {
        // t runs from 2 to 12 in steps of 2, so the segments span 2 to 14; WriteCorner fills 0 to
        // 2 and 14 to 16.
        const int t = 2 + 2 * k;
        switch (border)
        {
        case 0:
            w.Clockwise(V(1, t), V(0, t), V(1, t + 1));
            w.Clockwise(V(0, t), V(0, t + 2), V(1, t + 1));
            w.Clockwise(V(0, t + 2), V(1, t + 2), V(1, t + 1));
            break;
        case 1:
            w.Clockwise(V(15, t), V(15, t + 1), V(16, t));
            w.Clockwise(V(16, t), V(15, t + 1), V(16, t + 2));
            w.Clockwise(V(16, t + 2), V(15, t + 1), V(15, t + 2));
            break;
        case 2:
            w.Clockwise(V(t, 16), V(t + 1, 15), V(t, 15));
            w.Clockwise(V(t + 1, 15), V(t, 16), V(t + 2, 16));
            w.Clockwise(V(t + 2, 16), V(t + 2, 15), V(t + 1, 15));
            break;
        default:
            w.Clockwise(V(t, 0), V(t, 1), V(t + 1, 1));
            w.Clockwise(V(t + 1, 1), V(t + 2, 0), V(t, 0));
            w.Clockwise(V(t + 2, 0), V(t + 1, 1), V(t + 2, 1));
            break;
        }
    }
}

struct Corner
{
    int xBorder, zBorder;
    bool flipX, flipZ;  // P(a, b) runs from the corner vertex into the patch
};
const Corner kCorners[4] = {{0, 2, false, true}, {1, 2, true, true}, {0, 3, false, false}, {1, 3, true, false}};

void WriteCorner(TriangleWriter& w, const Corner& c, int mask)
{
    // Mirrors local coordinates so that one set of triangles serves four corners: with flipZ, P(0,
    // 2) is V(0, 14). A single flip reverses the winding, which Clockwise corrects.
    auto P = [&c](int a, int b) { return V(c.flipX ? kLast - a : a, c.flipZ ? kLast - b : b); };
    const bool xFull = IsFull(mask, c.xBorder), zFull = IsFull(mask, c.zBorder);
    if (!xFull && !zFull)
    {
        // Both borders are coarse: (0, 1) and (1, 0) are skipped, and the cell from (1, 1) to (2,
        // 2) is left to the grid.
        w.Clockwise(P(0, 2), P(1, 1), P(1, 2));
        w.Clockwise(P(1, 1), P(2, 0), P(2, 1));
        w.Clockwise(P(0, 0), P(1, 1), P(0, 2));
        w.Clockwise(P(2, 0), P(1, 1), P(0, 0));
    }
    else if (!xFull)
    {
        w.Clockwise(P(1, 1), P(1, 2), P(0, 2));
        w.Clockwise(P(0, 0), P(1, 1), P(0, 2));
        w.Clockwise(P(1, 1), P(0, 0), P(1, 0));
    }
    else
    {
        // Reached with x full and z coarse. GetIndexBuffer makes no call for a corner with both
        // borders full, because the grid already fills its cells.
        w.Clockwise(P(0, 0), P(1, 1), P(0, 1));
        w.Clockwise(P(1, 1), P(2, 0), P(2, 1));
        w.Clockwise(P(2, 0), P(1, 1), P(0, 0));
    }
}

struct CachedStrip
{
    std::uint16_t* indices = nullptr;
    int count = 0;
};
CachedStrip s_Strips[16];

// A list joined into one strip with degenerate triangles, each real triangle starting at an even
// position so that it keeps its winding. For a list the stripper refuses.
void JoinListAsStrip(const std::uint32_t* list, int count, dynamic_array<std::uint32_t>& strip)
{
    strip.clear();
    for (int i = 0; i + 2 < count; i += 3)
    {
        if (!strip.empty())
        {
            strip.push_back(strip.back());
            strip.push_back(list[i]);
            // The size is odd after a triangle: 3 entries and the two joining ones make 5, so a
            // third goes in and the next triangle starts at 6.
            if (strip.size() % 2 == 1)
                strip.push_back(list[i]);
        }
        strip.push_back(list[i]);
        strip.push_back(list[i + 1]);
        strip.push_back(list[i + 2]);
    }
}
}

std::uint32_t* GetIndexBuffer(int mask, int& indexCount)
{
    TriangleWriter w{new std::uint32_t[kMaxIndices]};
    for (int border = 0; border < 4; ++border)
        if (!IsFull(mask, border))
            WriteStitchedBorder(w, border);
    for (const Corner& corner : kCorners)
        if (!IsFull(mask, corner.xBorder) || !IsFull(mask, corner.zBorder))
            WriteCorner(w, corner, mask);
    // Each coarse border takes one row of cells from the grid. With mask 15 the grid fills 16 * 16
    // cells, 1536 indices; with mask 0 it gives 14 * 14 * 6 = 1176, the borders 216 and the
    // corners 48, in total 1440.
    const int xs = IsFull(mask, 0) ? 0 : 1, xe = IsFull(mask, 1) ? 16 : 15;
    const int zs = IsFull(mask, 3) ? 0 : 1, ze = IsFull(mask, 2) ? 16 : 15;
    for (int z = zs; z < ze; ++z)
        for (int x = xs; x < xe; ++x)
        {
            w.Clockwise(V(x, z), V(x, z + 1), V(x + 1, z + 1));
            w.Clockwise(V(x, z), V(x + 1, z + 1), V(x + 1, z));
        }
    indexCount = w.count;
    return w.out;
}

const std::uint16_t* GetOptimizedIndexStrip(int mask, int& indexCount)
{
    CachedStrip& entry = s_Strips[mask & 15];
    if (entry.indices == nullptr)
    {
        int listCount = 0;
        std::uint32_t* list = GetIndexBuffer(mask & 15, listCount);
        dynamic_array<std::uint32_t> strip(kMemTempAlloc);
        if (!Stripify(list, listCount, strip))
            JoinListAsStrip(list, listCount, strip);
        delete[] list;
        entry.count = int(strip.size());
        // The highest index is V(16, 16) = 288, so narrowing to 16 bits loses nothing.
        entry.indices = new std::uint16_t[strip.size()];
        for (size_t i = 0; i < strip.size(); ++i)
            entry.indices[i] = std::uint16_t(strip[i]);
    }
    indexCount = entry.count;
    return entry.indices;
}

void ReleaseCachedStrips()
{
    for (CachedStrip& entry : s_Strips)
    {
        delete[] entry.indices;
        entry = CachedStrip();
    }
}
}
