/*
 * Computes per-particle billboard values: the texture ranges of the current and next sheet frame,
 * and the half size after the view-dependent limits.
 */
#include "Runtime/ParticleSystem/ParticleSystemVertex.h"

#include <algorithm>

namespace
{
void CellOf(unsigned frame, unsigned tilesX, float invX, float invY, float& uLo, float& uHi, float& vLo, float& vHi)
{
    const unsigned row = frame / tilesX;
    const unsigned column = frame - row * tilesX;
    uLo = (float)column * invX;
    uHi = uLo + invX;
    // Rows count from the top while v grows upwards: with four rows, row 0 spans 0.75 to 1.
    vLo = (1.0f - invY) - (float)row * invY;
    vHi = vLo + invY;
}
}

ParticleSheetCell CalculateSheetCell(float sheetFrame, float frameCount, unsigned tilesX, unsigned tilesY)
{
    ParticleSheetCell cell;
    const float f = sheetFrame * frameCount;
    const unsigned frame = f > 0.0f ? (unsigned)f : 0u;
    cell.blend = f - (float)frame;
    // A tile count of 0 becomes 1 before the divisions here and in CellOf.
    tilesX = std::max(tilesX, 1u);
    tilesY = std::max(tilesY, 1u);
    const float invX = 1.0f / (float)tilesX;
    const float invY = 1.0f / (float)tilesY;
    CellOf(frame, tilesX, invX, invY, cell.uLo, cell.uHi, cell.vLo, cell.vHi);
    CellOf(frame + 1, tilesX, invX, invY, cell.nextULo, cell.nextUHi, cell.nextVLo, cell.nextVHi);
    return cell;
}

float CalculateBillboardHalfSize(float size, float viewDepth, float minSizeFactor, float minSizeConstant,
                                 float maxSizeFactor, float maxSizeConstant)
{
    const float minLimit = minSizeFactor * viewDepth + minSizeConstant;
    const float maxLimit = maxSizeFactor * viewDepth + maxSizeConstant;
    float h = minLimit < 0.0f ? 0.0f : 0.5f * std::max(size, minLimit);
    // The maximum is applied last and so wins: size 1 with limits 2 and 1.5 gives 0.75.
    if (maxLimit >= 0.0f)
        h = std::min(h, 0.5f * maxLimit);
    return h;
}
