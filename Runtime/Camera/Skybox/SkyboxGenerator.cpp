/*
 * Builds the vertices of two sky meshes and keeps one device buffer and one vertex declaration for
 * each. The box is a constant table uploaded as it stands; the sphere grows from an octahedron by
 * three rounds of subdivision and two refinements of the band around the horizon. The getters
 * create their object on first use and share it through the globals here, which the release clears
 * so that the next draw starts afresh.
 */
#include "Runtime/Camera/Skybox/SkyboxGenerator.h"

#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"

namespace SkyboxGenerator
{
namespace
{
// Takes the four corners of a face and repeats A and C, which turns them into the six white
// vertices of two triangles.
#define SKY_FACE(ax, ay, az, bx, by, bz, cx, cy, cz, dx, dy, dz)                                                                   \
    {{ax, ay, az}, {255, 255, 255, 255}, {0, 1}}, {{bx, by, bz}, {255, 255, 255, 255}, {1, 1}},                                     \
        {{cx, cy, cz}, {255, 255, 255, 255}, {1, 0}}, {{ax, ay, az}, {255, 255, 255, 255}, {0, 1}},                                 \
        {{cx, cy, cz}, {255, 255, 255, 255}, {1, 0}}, {{dx, dy, dz}, {255, 255, 255, 255}, {0, 0}}
} // namespace

// Each face's corners A, B, C, D (texture coordinates (0, 1), (1, 1), (1, 0), (0, 0)) as the two
// triangles (A, B, C), (A, C, D).
const SixFaceVertex kSkyboxVB[kSixFaceVertexCount] = {
    SKY_FACE(-1, 1, 1, 1, 1, 1, 1, -1, 1, -1, -1, 1),       // z = 1
    SKY_FACE(1, 1, -1, -1, 1, -1, -1, -1, -1, 1, -1, -1),   // z = -1
    SKY_FACE(1, 1, 1, 1, 1, -1, 1, -1, -1, 1, -1, 1),       // x = 1
    SKY_FACE(-1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1),   // x = -1
    SKY_FACE(-1, 1, -1, 1, 1, -1, 1, 1, 1, -1, 1, 1),       // y = 1
    SKY_FACE(-1, -1, 1, 1, -1, 1, 1, -1, -1, -1, -1, -1),   // y = -1
};
#undef SKY_FACE

namespace
{
GfxBuffer* g_SkyboxVB = nullptr;
VertexDeclaration* g_SkyboxVertexFormat = nullptr;
GfxBuffer* g_SkyboxVBUVW = nullptr;
VertexDeclaration* g_CubemapSkyboxVertexFormat = nullptr;
// Zero until GetCubemapSkyboxVB has built the sphere, so a draw must fetch the buffer before it
// asks for the count.
uint32_t gCubemapSkyboxVertexCount = 0;

const Vector3f octaVerts[24] = {
    {0, 1, 0},  {0, 0, -1}, {1, 0, 0},  {0, 1, 0},  {1, 0, 0},  {0, 0, 1},  {0, 1, 0},  {0, 0, 1},
    {-1, 0, 0}, {0, 1, 0},  {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {1, 0, 0},  {0, 0, -1}, {0, -1, 0},
    {0, 0, 1},  {1, 0, 0},  {0, -1, 0}, {-1, 0, 0}, {0, 0, 1},  {0, -1, 0}, {0, 0, -1}, {-1, 0, 0},
};

// Pushes the middle of an edge out to the unit sphere: for (0, 1, 0) and (1, 0, 0) the average
// (0.5, 0.5, 0) becomes about (0.707, 0.707, 0).
Vector3f Midpoint(const Vector3f& p, const Vector3f& q)
{
    return NormalizeSafe(p * 0.5f + q * 0.5f);
}

// Appends one triangle whose positions double as direction texture coordinates, since the sphere
// is centred on the origin. The corners must not refer into out, whose storage can move when it
// grows.
void Emit(dynamic_array<CubemapSkyboxVertex>& out, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    for (const Vector3f* p : {&a, &b, &c})
    {
        // The growable array doubles from one when full, as a pushed-back array does.
        if (out.size() == out.capacity())
            out.reserve(out.capacity() == 0 ? 1 : out.capacity() * 2);
        out.push_back(CubemapSkyboxVertex{*p, {255, 255, 255, 255}, *p});
    }
}

// Cuts each triangle into four, three at its corners and one in the middle. Input and output must
// be different arrays, because the output is cleared before the input is read.
void Subdivide(const dynamic_array<CubemapSkyboxVertex>& in, dynamic_array<CubemapSkyboxVertex>& out)
{
    out.clear();
    // With i + 2 on the left an empty input ends the loop at once; size() - 2 would wrap around.
    for (size_t i = 0; i + 2 < in.size(); i += 3)
    {
        const Vector3f a = in[i].position, b = in[i + 1].position, c = in[i + 2].position;
        const Vector3f mab = Midpoint(a, b), mac = Midpoint(a, c), mbc = Midpoint(b, c);
        Emit(out, a, mab, mac);
        Emit(out, mab, b, mbc);
        Emit(out, mbc, mac, mab);
        Emit(out, mac, c, mbc);
    }
}

// Splits the triangles near the horizon (none of whose vertices lies above |y| = threshold)
// across their flattest edge, where the sky's gradients change fastest.
void RefineHorizon(const dynamic_array<CubemapSkyboxVertex>& in, float threshold, dynamic_array<CubemapSkyboxVertex>& out)
{
    out.clear();
    for (size_t i = 0; i + 2 < in.size(); i += 3)
    {
        const Vector3f a = in[i].position, b = in[i + 1].position, c = in[i + 2].position;
        // A single vertex above the threshold keeps the triangle whole; a vertex exactly on it
        // still allows the split.
        if (std::max(std::fabs(a.y), std::max(std::fabs(b.y), std::fabs(c.y))) > threshold)
        {
            Emit(out, a, b, c);
            continue;
        }
        const float dab = std::fabs(b.y - a.y), dbc = std::fabs(b.y - c.y), dca = std::fabs(c.y - a.y);
        // The edge between r and p is the one with the smallest height difference and stays whole,
        // while the two edges meeting at q are cut. If two edges tie for the smallest, the edge
        // between c and a is kept.
        Vector3f r = c, p = a, q = b;
        if (dab < dbc && dab < dca)
            r = a, p = b, q = c;
        else if (dbc < dab && dbc < dca)
            r = b, p = c, q = a;
        const Vector3f mrq = Midpoint(r, q), mpq = Midpoint(p, q);
        Emit(out, q, mrq, mpq);
        // The four-sided rest is divided along its shorter diagonal, which gives the less
        // stretched triangles.
        if (SqrMagnitude(mpq - r) > SqrMagnitude(mrq - p))
        {
            Emit(out, mrq, r, p);
            Emit(out, mpq, mrq, p);
        }
        else
        {
            Emit(out, mpq, mrq, r);
            Emit(out, mpq, r, p);
        }
    }
}

VertexDeclaration* MakeFormat(const VertexChannelsLayout& layout)
{
    VertexChannelsInfo info;
    BuildSingleStreamChannelInfo(kVertexChannelMask, layout, info.channels);
    return GetGfxDevice().GetVertexDeclaration(info);
}

GfxBuffer* MakeStaticBuffer(const void* data, size_t size)
{
    GfxDevice& device = GetGfxDevice();
    GfxBuffer* buffer = device.CreateVertexBuffer();
    if (buffer != nullptr)
        device.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelInternal, size, data, 0);
    return buffer;
}
} // namespace

// Eight triangles become 32, 128 and then 512. Each one refined near the horizon turns into three,
// so 224 splits give 960 and 360 more give 1680, which makes 5040 vertices.
void GenerateCubemapSkyboxVertices(dynamic_array<CubemapSkyboxVertex>& out)
{
    dynamic_array<CubemapSkyboxVertex> a(kMemTempAlloc), b(kMemTempAlloc);
    for (size_t i = 0; i < 24; i += 3)
        Emit(a, NormalizeSafe(octaVerts[i]), NormalizeSafe(octaVerts[i + 1]), NormalizeSafe(octaVerts[i + 2]));
    for (int step = 0; step < 3; ++step)
    {
        Subdivide(a, b);
        a.swap(b);
    }
    RefineHorizon(a, 0.5f, b);
    // The triangles split here are all pieces from the first refinement, since those it left whole
    // reach above 0.5.
    RefineHorizon(b, 0.25f, out);
}

GfxBuffer* GetSixFaceSkyboxVB()
{
    if (g_SkyboxVB == nullptr)
        g_SkyboxVB = MakeStaticBuffer(kSkyboxVB, sizeof(kSkyboxVB));
    return g_SkyboxVB;
}

VertexDeclaration* GetSixFaceSkyboxVertexFormat()
{
    if (g_SkyboxVertexFormat == nullptr)
        g_SkyboxVertexFormat = MakeFormat(VertexLayouts::kVertexChannelsDefault);
    return g_SkyboxVertexFormat;
}

GfxBuffer* GetCubemapSkyboxVB()
{
    if (g_SkyboxVBUVW == nullptr)
    {
        dynamic_array<CubemapSkyboxVertex> vertices(kMemTempAlloc);
        GenerateCubemapSkyboxVertices(vertices);
        gCubemapSkyboxVertexCount = (uint32_t)vertices.size();
        g_SkyboxVBUVW = MakeStaticBuffer(vertices.data(), vertices.size() * sizeof(CubemapSkyboxVertex));
    }
    return g_SkyboxVBUVW;
}

VertexDeclaration* GetCubemapSkyboxVertexFormat()
{
    if (g_CubemapSkyboxVertexFormat == nullptr)
    {
        // The direction needs three components instead of two, which raises the vertex from 24 to
        // 28 bytes. The change is made on a copy, so the default layout used by the box stays as
        // it is.
        VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
        layout.channels[kShaderChannelTexCoord0].dimension = 3;
        g_CubemapSkyboxVertexFormat = MakeFormat(layout);
    }
    return g_CubemapSkyboxVertexFormat;
}

uint32_t GetCubemapSkyboxVertexCount()
{
    return gCubemapSkyboxVertexCount;
}

void ReleaseSkyboxVertexBuffers()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (g_SkyboxVB != nullptr)
        device.DeleteBuffer(g_SkyboxVB);
    if (g_SkyboxVBUVW != nullptr)
        device.DeleteBuffer(g_SkyboxVBUVW);
    g_SkyboxVB = nullptr;
    g_SkyboxVBUVW = nullptr;
    // Declarations belong to the device, which may be another one by the next draw.
    g_SkyboxVertexFormat = nullptr;
    g_CubemapSkyboxVertexFormat = nullptr;
}
}  // namespace SkyboxGenerator
