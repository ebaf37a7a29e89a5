#pragma once

#include <cstdint>

// The triangles of one height-field patch (17 x 17 vertices, vertex (i, j) = 17 i + j with i
// along x and j along z) for each of the 16 ways its borders can meet a coarser neighbour. Bit b
// of the edge mask set: border b is drawn at full resolution; clear: every second border vertex
// is skipped so that the border matches a neighbour one level coarser. Borders: bit 0 i = 0,
// bit 1 i = 16, bit 2 j = 16, bit 3 j = 0. Every triangle is clockwise seen from +y.
//
// Threads: the strip cache is filled on first use from the main thread and not locked.
namespace TerrainIndexGenerator
{
constexpr int kPatchVertices = 17;
constexpr int kMaxIndices = 1734;

// A new triangle list (the caller frees it with delete[]) and its index count.
std::uint32_t* GetIndexBuffer(int edgeMask, int& indexCount);

// The cached strip of `edgeMask & 15`, built on first request; owned by the cache.
const std::uint16_t* GetOptimizedIndexStrip(int edgeMask, int& indexCount);

// Frees every cached strip (engine shutdown; tests).
void ReleaseCachedStrips();
}
