#pragma once

#include <cstddef>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// One billboard corner as the particle renderer's vertex format lays it out (position, normal,
// colour, texture coordinate 0, tangent); four per particle. Holds no pointers.
struct ParticleSystemVertex
{
    Vector3f position;      // world space
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;            // the current sheet frame
    float nextUV[2];        // tangent: the next sheet frame at the same corner,
    float frameBlend;       //   the blend towards it,
    float unused;           //   and 0
};

static_assert(sizeof(ParticleSystemVertex) == 52, "the particle vertex is 52 bytes");
static_assert(offsetof(ParticleSystemVertex, uv) == 28, "texture coordinates follow the colour");

// The texture-sheet cell of one particle: u and v ranges of its frame and of the next one (no
// wrap-around), and the blend between them.
struct ParticleSheetCell
{
    float uLo, uHi, vLo, vHi;
    float nextULo, nextUHi, nextVLo, nextVHi;
    float blend;
};

// sheetFrame in [0, 1) of frameCount frames laid out tilesX by tilesY, rows from the top.
ParticleSheetCell CalculateSheetCell(float sheetFrame, float frameCount, unsigned tilesX, unsigned tilesY);

// Half the drawn size at view depth z (negative in front of a perspective camera): 0 when the
// minimum limit is negative (behind the camera), never above half the maximum limit when that
// is not negative.
float CalculateBillboardHalfSize(float size, float viewDepth, float minSizeFactor, float minSizeConstant,
                                 float maxSizeFactor, float maxSizeConstant);
