#pragma once

#include "Runtime/Graphics/Image.h"

// Blending across the twelve edges of a cube map, so that filtering over a face seam shows no
// step. Pure functions over float images; any thread.

// One face level as floats: width x height RGBA texels (channels 4), rows top to bottom (the
// texture's memory order: row 0 of a face is its top in cube directions).
struct CImageSurface
{
    int width = 0;
    int height = 0;
    int channels = 4;
    float* data = nullptr;
};

enum CubeEdgeFixupType
{
    kCubeEdgeFixupNone = 0,
    kCubeEdgeFixupPullLinear = 1,
    kCubeEdgeFixupPullHermite = 2,
    kCubeEdgeFixupAverageLinear = 3,
    kCubeEdgeFixupAverageHermite = 4,
    // 5 to 7 act only on 1 x 1 faces.
};

// Faces in the order +X, -X, +Y, -Y, +Z, -Z, all square and of one size. After it the three
// texels of every cube corner are equal, and so are the two texels of every shared edge; the
// fixup width reaches that far inward (at most half the face).
void FixupCubeEdges(CImageSurface faces[6], int fixupType, int fixupWidth);

// The gamma curves of colour space 2 (piecewise linear approximations of 2.2).
float GammaToLinearSpaceXenon(float value);
float LinearToGammaSpaceXenon(float value);

typedef float (*ChannelConversion)(float value);

// Between an image (clamped pixel reads and writes) and RGBA floats, rows in memory order, the
// conversion applied to r, g and b (alpha unchanged); null converts nothing.
void ConvertGammaImageToFloatArray(float* out, const ImageReference& image, ChannelConversion conversion);
void ConvertFloatArrayToGammaImage(ImageReference& image, const float* in, ChannelConversion conversion);
