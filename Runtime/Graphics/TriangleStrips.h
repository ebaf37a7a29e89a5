#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

// Conversions between triangle lists and triangle strips of index data. In a strip every three
// consecutive indices form a triangle, the winding alternating with the position in the strip;
// a triangle with two equal indices is degenerate (it joins pieces) and is not a real triangle.
// Pure functions of their arguments; any thread.

// One strip for `count` list indices (count / 3 triangles) through the triangle stripper.
// Clears `out`; false with `out` empty when count is 0, the mesh is not manifold, or the
// stripper does not give exactly one strip.
bool Stripify(const std::uint32_t* triangles, int count, dynamic_array<std::uint32_t>& out);

// The number of positions i in 0 .. count - 3 whose s[i], s[i+1], s[i+2] are pairwise different.
int CountTrianglesInStrip(const std::uint16_t* strip, int count);

// Append 3 x CountTrianglesInStrip indices to `out` (its content kept): (a, b, c) at even
// positions, (b, a, c) at odd ones, degenerate positions skipped without breaking the parity.
void Destripify(const std::uint16_t* strip, int count, dynamic_array<std::uint16_t>& out);
void Destripify(const std::uint16_t* strip, int count, dynamic_array<std::uint32_t>& out);

// The expansion itself, into room for 3 x CountTrianglesInStrip indices at `out`; returns the
// number written. For callers with containers of their own.
template<class Index>
int DestripifyInto(const std::uint16_t* strip, int count, Index* out)
{
    int written = 0;
    for (int i = 0; i + 2 < count; ++i)
    {
        const std::uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        out[written++] = static_cast<Index>(i & 1 ? b : a);
        out[written++] = static_cast<Index>(i & 1 ? a : b);
        out[written++] = static_cast<Index>(c);
    }
    return written;
}
