/*
 * Turns triangle lists into a single strip with the external stripper, and expands strips back
 * into lists. Both Destripify overloads share one template that manages the array and leaves the
 * expansion to DestripifyInto.
 */
#include "Runtime/Graphics/TriangleStrips.h"

#include "External/Tristripper/Striper.h"

bool Stripify(const std::uint32_t* triangles, int count, dynamic_array<std::uint32_t>& out)
{
    out.clear();
    if (count <= 0 || !triangles)
        return false;
    Striper striper;
    STRIPERCREATE create;
    // The division drops an incomplete last triangle: 7 indices give 2 faces.
    create.faceCount = static_cast<std::uint32_t>(count / 3);
    create.dfaces = triangles;
    STRIPERRESULT result;
    if (!striper.Init(create) || !striper.Compute(result) || result.stripCount != 1 || !result.stripRuns)
        return false;
    out.assign(result.stripRuns, result.stripRuns + result.stripLengths[0]);
    out.shrink_to_fit();
    return true;
}

int CountTrianglesInStrip(const std::uint16_t* strip, int count)
{
    int triangles = 0;
    for (int i = 0; i + 2 < count; ++i)
    {
        // In 5 6 6 7 both positions repeat the 6, so the count is 0.
        const std::uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        triangles += a != b && a != c && b != c;
    }
    return triangles;
}

namespace
{
template<class Index>
void DestripifyAppend(const std::uint16_t* strip, int count, dynamic_array<Index>& out)
{
    // One pass: room for every position's triangle, then the size of what was written.
    const std::size_t before = out.size();
    // A strip of 5 indices has 3 positions and reserves 9 slots; with one of them degenerate, 6
    // are written and the array shrinks to fit. The write pointer is taken after this call because
    // growing may move the storage.
    out.resize_uninitialized(before + 3 * std::size_t(count > 2 ? count - 2 : 0));
    const int written = DestripifyInto(strip, count, out.data() + before);
    out.resize_uninitialized(before + std::size_t(written));
}
}  // namespace

void Destripify(const std::uint16_t* strip, int count, dynamic_array<std::uint16_t>& out)
{
    DestripifyAppend(strip, count, out);
}

void Destripify(const std::uint16_t* strip, int count, dynamic_array<std::uint32_t>& out)
{
    DestripifyAppend(strip, count, out);
}
