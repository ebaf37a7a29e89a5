/*
 * Table-driven checks of two pure vertex helpers, one picking texture sheet cells and the other
 * clamping billboard size by view depth.
 */
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ParticleSystemVertex.h"

TEST(ParticleVertices, SheetCells)
{
    const struct
    {
        // A fraction of the whole sheet, not a cell index: 0.3 on 4 x 1 tiles gives 1.2, so cell 1
        // (u from 0.25) blends 0.2 towards cell 2.
        float frame;
        unsigned tilesX, tilesY;
        float uLo, vLo, nextULo, nextVLo, blend;
    } cases[] = {
        {0.6f, 2, 2, 0.0f, 0.0f, 0.5f, 0.0f, 0.4f},     // frame 2 (bottom-left), next frame 3
        {0.0f, 2, 2, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f},     // frame 0 is the top-left cell
        {0.3f, 4, 1, 0.25f, 0.0f, 0.5f, 0.0f, 0.2f},
    };
    for (const auto& c : cases)
    {
        const ParticleSheetCell cell = CalculateSheetCell(c.frame, (float)(c.tilesX * c.tilesY), c.tilesX, c.tilesY);
        EXPECT_FLOAT_EQ(c.uLo, cell.uLo) << c.frame;
        EXPECT_FLOAT_EQ(c.uLo + 1.0f / c.tilesX, cell.uHi);
        EXPECT_FLOAT_EQ(c.vLo, cell.vLo) << c.frame;
        EXPECT_FLOAT_EQ(c.vLo + 1.0f / c.tilesY, cell.vHi);
        EXPECT_FLOAT_EQ(c.nextULo, cell.nextULo) << c.frame;
        EXPECT_FLOAT_EQ(c.nextVLo, cell.nextVLo) << c.frame;
        // The blend is what remains after the whole cells are subtracted, which magnifies
        // rounding, hence the absolute tolerance.
        EXPECT_NEAR(c.blend, cell.blend, 1e-5f) << c.frame;
    }
}

TEST(ParticleVertices, HalfSizeLimits)
{
    const struct
    {
        // Each limit on the full size is factor * depth + constant, with negative depth in front
        // of the camera. In the third case -0.05 * -20 + 0 = 1 caps size 4, leaving half of 1.
        float size, depth, minFactor, minConstant, maxFactor, maxConstant, expected;
    } cases[] = {
        {2.0f, -5.0f, 0.0f, 0.0f, -1.0f, 1000.0f, 1.0f},   // no limits in reach
        {2.0f, 5.0f, -0.1f, 0.0f, 0.0f, 1000.0f, 0.0f},    // behind the camera with a minimum size
        {4.0f, -20.0f, 0.0f, 0.0f, -0.05f, 0.0f, 0.5f},    // maximum 0.5 × (far 100 / length 10) at depth -20
        {0.1f, -20.0f, -0.05f, 0.0f, 0.0f, 1000.0f, 0.5f}, // the minimum size grows with distance
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.expected, CalculateBillboardHalfSize(c.size, c.depth, c.minFactor, c.minConstant,
                                                               c.maxFactor, c.maxConstant))
            << c.size << " " << c.depth;
}
