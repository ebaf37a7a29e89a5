#pragma once

#include <emmintrin.h>

#include "Runtime/Geometry/MinMaxAABB.h"

namespace UI
{
// A 2-D box as two aligned groups of four floats, (min x, min y, -max x, -max y) and
// (max x, max y, -min x, -min y): "a's second group greater than b's first in all four lanes"
// is exactly a strict overlap of a and b, and the same compare within one box tells whether it
// has a positive width and height. SSE2 is part of x86-64, so no scalar path is needed.
struct alignas(16) VectorizedBox
{
    float minNegMax[4] = {0, 0, 0, 0};
    float maxNegMin[4] = {0, 0, 0, 0};

    void Set(float minX, float minY, float maxX, float maxY)
    {
        minNegMax[0] = minX;
        minNegMax[1] = minY;
        minNegMax[2] = -maxX;
        minNegMax[3] = -maxY;
        maxNegMin[0] = maxX;
        maxNegMin[1] = maxY;
        maxNegMin[2] = -minX;
        maxNegMin[3] = -minY;
    }
    void Set(const MinMaxAABB& bounds) { Set(bounds.m_Min.x, bounds.m_Min.y, bounds.m_Max.x, bounds.m_Max.y); }

    float MinX() const { return minNegMax[0]; }
    float MinY() const { return minNegMax[1]; }
    float MaxX() const { return maxNegMin[0]; }
    float MaxY() const { return maxNegMin[1]; }

    // Touching edges do not overlap.
    bool StrictlyOverlaps(const VectorizedBox& other) const
    {
        const __m128 a = _mm_load_ps(maxNegMin);
        const __m128 b = _mm_load_ps(other.minNegMax);
        return _mm_movemask_ps(_mm_cmpgt_ps(a, b)) == 0xF;
    }

    // Zero or negative width or height (NaN counts as empty).
    bool IsEmpty() const
    {
        const __m128 a = _mm_load_ps(maxNegMin);
        const __m128 b = _mm_load_ps(minNegMax);
        return _mm_movemask_ps(_mm_cmpgt_ps(a, b)) != 0xF;
    }
};

static_assert(sizeof(VectorizedBox) == 32, "two four-float groups");
}
