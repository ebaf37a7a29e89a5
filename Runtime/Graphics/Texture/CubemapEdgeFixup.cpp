/*
 * Cube faces are blended in two passes over float texels: the eight corners are averaged over
 * three faces each, then the twelve edges over two faces each, with the correction fading out
 * inward. The tables above the helpers say which corners and edges of different faces coincide.
 * The two passes write separate texels, so neither undoes the other. The remaining functions move
 * pixels between an image and the float layout, applying an optional gamma curve on the way.
 */
#include "Runtime/Graphics/Texture/CubemapEdgeFixup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
enum Face { kPX = 0, kNX, kPY, kNY, kPZ, kNZ };
enum Edge { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

// Cube corner of each face corner: upper left, upper right, lower left, lower right.
const int kFaceCornerToCubeCorner[6][4] = {
    {7, 6, 5, 4}, {2, 3, 0, 1}, {2, 6, 3, 7}, {1, 5, 0, 4}, {3, 7, 1, 5}, {6, 2, 4, 0},
};

struct EdgeRef
{
    int face;
    int edge;
};

// The face and edge across each face edge (left, right, top, bottom).
const EdgeRef kNeighbour[6][4] = {
    {{kPZ, kRight}, {kNZ, kLeft}, {kPY, kRight}, {kNY, kRight}},
    {{kNZ, kRight}, {kPZ, kLeft}, {kPY, kLeft}, {kNY, kLeft}},
    {{kNX, kTop}, {kPX, kTop}, {kNZ, kTop}, {kPZ, kTop}},
    {{kNX, kBottom}, {kPX, kBottom}, {kPZ, kBottom}, {kNZ, kBottom}},
    {{kNX, kRight}, {kPX, kLeft}, {kPY, kBottom}, {kNY, kTop}},
    {{kPX, kRight}, {kNX, kLeft}, {kPY, kTop}, {kNY, kBottom}},
};

// Each of the twelve cube edges once, named by one of its two faces.
const EdgeRef kCubeEdges[12] = {
    {kPX, kLeft}, {kPX, kRight}, {kPX, kTop}, {kPX, kBottom}, {kNX, kLeft}, {kNX, kRight},
    {kNX, kTop},  {kNX, kBottom}, {kPZ, kTop}, {kPZ, kBottom}, {kNZ, kTop}, {kNZ, kBottom},
};

// The step of 4 floats per texel is fixed here, and the surface's channels field is not consulted.
// In a face 4 wide, texel (2, 1) starts at float (1 * 4 + 2) * 4 = 24.
float* Texel(const CImageSurface& s, int u, int v) { return s.data + (size_t(v) * s.width + u) * 4; }

// Texel t of an edge (down a left or right edge, rightwards along a top or bottom one), d
// texels inward.
float* EdgeTexel(const CImageSurface& s, int edge, int t, int d)
{
    const int last = s.width - 1;
    switch (edge)
    {
        case kLeft: return Texel(s, d, t);
        case kRight: return Texel(s, last - d, t);
        case kTop: return Texel(s, t, d);
        default: return Texel(s, t, last - d);
    }
}

// For 1 x 1 faces, where the one texel is all four corners of its face. Making every corner agree
// therefore makes all six faces equal, alpha included.
void AverageSingleTexels(CImageSurface faces[6])
{
    for (int c = 0; c < 4; ++c)
    {
        float sum = 0.0f;
        for (int f = 0; f < 6; ++f)
            sum += faces[f].data[c];
        for (int f = 0; f < 6; ++f)
            faces[f].data[c] = sum / 6.0f;
    }
}

void AverageCorners(CImageSurface faces[6], int size)
{
    float* corners[8][3];
    int counts[8] = {};
    for (int f = 0; f < 6; ++f)
    {
        const int last = size - 1;
        float* faceCorners[4] = {Texel(faces[f], 0, 0), Texel(faces[f], last, 0), Texel(faces[f], 0, last),
                                 Texel(faces[f], last, last)};
        for (int k = 0; k < 4; ++k)
        {
            // In a cube corner's number, 4 stands for +X, 2 for +Y and 1 for +Z. Corner 7 is thus
            // the upper left of +X, the lower right of +Y and the upper right of +Z. Each number
            // occurs on exactly three faces, which fills the three slots per corner.
            const int corner = kFaceCornerToCubeCorner[f][k];
            corners[corner][counts[corner]++] = faceCorners[k];
        }
    }
    for (int corner = 0; corner < 8; ++corner)
        for (int c = 0; c < 4; ++c)
        {
            const float value = (corners[corner][0][c] + corners[corner][1][c] + corners[corner][2][c]) * 0.33333334f;
            for (int k = 0; k < 3; ++k)
                corners[corner][k][c] = value;
        }
}

void FixupEdge(CImageSurface faces[6], EdgeRef a, int type, int fixupWidth, int size)
{
    const EdgeRef b = kNeighbour[a.face][a.edge];
    // Tells whether the two faces run along their shared edge in opposite directions. The top of
    // +X meets the right of +Y (2 + 1 = 3), where +X goes from corner 7 to 6 and +Y from 6 to 7.
    // With size 8, t = 1 then pairs with tb = 6.
    const bool reversed = a.edge == b.edge || a.edge + b.edge == 3;
    // Half the face is the limit so that the bands of two opposite edges never overlap. A reach of
    // 1 or less changes the edge texels alone.
    const int reach = std::min(fixupWidth, size / 2);
    const bool pull = type == kCubeEdgeFixupPullLinear || type == kCubeEdgeFixupPullHermite;
    const bool hermite = type == kCubeEdgeFixupPullHermite || type == kCubeEdgeFixupAverageHermite;
    // The first and last texels are left out because they are corners, already averaged over three
    // faces; a two-face mean would break that. Faces of size 2 have nothing else, so this loop
    // does not run for them.
    for (int t = 1; t <= size - 2; ++t)
    {
        const int tb = reversed ? size - 1 - t : t;
        float* edgeA = EdgeTexel(faces[a.face], a.edge, t, 0);
        float* edgeB = EdgeTexel(faces[b.face], b.edge, tb, 0);
        for (int c = 0; c < 4; ++c)
        {
            // Both values are saved before the mean overwrites them, since the pull modes need how
            // far each edge texel moved.
            const float originalA = edgeA[c], originalB = edgeB[c];
            const float mean = (originalA + originalB) * 0.5f;
            edgeA[c] = edgeB[c] = mean;
            for (int d = 1; d < reach; ++d)
            {
                // With reach 4, f is 0.75, 0.5 and 0.25 for d = 1 to 3. The Hermite weights are
                // then about 0.84, 0.5 and 0.16, easing in and out where the linear ones fall
                // evenly.
                const float f = float(reach - d) / float(reach);
                const float w = hermite ? 3.0f * f * f - 2.0f * f * f * f : f;
                float* innerA = EdgeTexel(faces[a.face], a.edge, t, d);
                float* innerB = EdgeTexel(faces[b.face], b.edge, tb, d);
                if (pull)
                {
                    // Pulling shifts inner texels by a share of the edge's own correction, which
                    // keeps their detail. For edge values 0.8 and 0.4 the mean is 0.6, so at
                    // weight 0.5 side A loses 0.1 and side B gains 0.1.
                    innerA[c] -= w * (originalA - mean);
                    innerB[c] -= w * (originalB - mean);
                }
                else
                {
                    // Averaging draws each inner texel towards the mean itself, flattening detail:
                    // 0.9 with mean 0.6 and weight 0.5 becomes 0.75.
                    innerA[c] -= w * (innerA[c] - mean);
                    innerB[c] -= w * (innerB[c] - mean);
                }
            }
        }
    }
}
}  // namespace

void FixupCubeEdges(CImageSurface faces[6], int fixupType, int fixupWidth)
{
    if (fixupType == kCubeEdgeFixupNone || fixupWidth == 0)
        return;
    const int size = faces[0].width;
    if (size <= 0)
        return;
    // This comes before the check on the upper types because types 5 to 7 are still meant to act
    // on single texels.
    if (size == 1)
    {
        AverageSingleTexels(faces);
        return;
    }
    if (fixupType > kCubeEdgeFixupAverageHermite)
        return;
    AverageCorners(faces, size);
    for (const EdgeRef& edge : kCubeEdges)
        FixupEdge(faces, edge, fixupType, fixupWidth, size);
}

// Four straight pieces with slopes 1/4, 1/2, 1 and 2 that meet at 0.0625, 0.125 and 0.5. Negative
// input gives 0, and values above 1 follow the power curve, which also passes through 1. For
// example, 0.5 becomes 0.25.
float GammaToLinearSpaceXenon(float v)
{
    if (v < 0.0f)
        return 0.0f;
    if (v < 0.25f)
        return v / 4.0f;
    if (v < 0.375f)
        return (v - 0.25f) / 2.0f + 0.0625f;
    if (v < 0.75f)
        return (v - 0.375f) + 0.125f;
    if (v < 1.0f)
        return 2.0f * (v - 0.75f) + 0.5f;
    if (v == 1.0f)
        return 1.0f;
    return std::pow(v, 2.2f);
}

// Inverse of the curve above, piece by piece, so the breakpoints here are that curve's outputs:
// 0.25 goes back to 0.5. Change the two together, or a round trip will shift colours.
float LinearToGammaSpaceXenon(float v)
{
    if (v < 0.0f)
        return 0.0f;
    if (v < 0.0625f)
        return 4.0f * v;
    if (v < 0.125f)
        return 2.0f * (v - 0.0625f) + 0.25f;
    if (v < 0.5f)
        return (v - 0.125f) + 0.375f;
    if (v < 1.0f)
        return (v - 0.5f) / 2.0f + 0.75f;
    if (v == 1.0f)
        return 1.0f;
    return std::pow(v, 1.0f / 2.2f);
}

// Writes width * height * 4 floats without row padding, so the buffer must hold that many and a
// surface laid over it must have the image's width.
void ConvertGammaImageToFloatArray(float* out, const ImageReference& image, ChannelConversion conversion)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x, out += 4)
        {
            const ColorRGBAf c = GetImagePixel<ColorRGBAf>(image.GetImageData(), image.GetWidth(), image.GetHeight(),
                                                           image.GetFormat(), kTexWrapClamp, x, y);
            out[0] = conversion ? conversion(c.r) : c.r;
            out[1] = conversion ? conversion(c.g) : c.g;
            out[2] = conversion ? conversion(c.b) : c.b;
            out[3] = c.a;
        }
}

void ConvertFloatArrayToGammaImage(ImageReference& image, const float* in, ChannelConversion conversion)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x, in += 4)
        {
            const ColorRGBAf c(conversion ? conversion(in[0]) : in[0], conversion ? conversion(in[1]) : in[1],
                               conversion ? conversion(in[2]) : in[2], in[3]);
            SetImagePixel(image, x, y, kTexWrapClamp, c);
        }
}
