#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"

class Matrix4x4f;
struct ColorRGBA32;

// Flags of GfxDevice::DynamicBatchMesh: default values for channels a mesh lacks (a white colour
// word after the normal; a normal (0, 0, 1) and a tangent (1, 0, 0, 0), transformed as the mesh's
// own would be; the texture coordinate is not written), and normals through the inverse
// transpose of the matrix's 3x3 part (non-uniform scale).
enum GfxTransformVerticesFlags : uint32_t
{
    kGfxTransformVerticesDefaultNormal = 1,
    kGfxTransformVerticesDefaultColor = 2,
    kGfxTransformVerticesDefaultUV = 4,
    kGfxTransformVerticesDefaultTangent = 8,
    kGfxTransformVerticesNormalInvTranspose = 16,
};

// Where DynamicBatchMesh reads one mesh's vertices: a stream whose vertex i starts at
// data + i * stride with the position (three floats) at its start; the normal (three floats) and
// tangent (four floats) at their offsets from the position (-1: not batched); one block of the
// batched colour and texture-coordinate channels, copied as it is (copyBytes 0: none).
struct DynamicBatchVertexSource
{
    const uint8_t* data = nullptr;
    uint32_t stride = 0;
    int32_t normalOffset = -1;
    int32_t tangentOffset = -1;
    int32_t copyOffset = 0;
    uint32_t copyBytes = 0;
};

// Copies indexCount 16-bit indices from source (starting sourceByteOffset bytes in) into
// destination, moved from firstVertex to destBaseVertex. A strip that is not the batch's first
// (destBaseVertex above 0) is joined to the previous one by two degenerate indices (the previous
// last index again, then its own first); a strip of odd length repeats its last index once so the
// next one keeps its winding. Returns the indices written.
uint32_t TransformIndices(uint16_t* destination, const uint16_t* source, uint32_t sourceByteOffset, uint32_t indexCount,
                          uint32_t firstVertex, uint32_t destBaseVertex, bool strip);

// Writes vertexCount transformed vertices of source (from firstVertex) packed into destination:
// position, normal (the source's, or the default with kGfxTransformVerticesDefaultNormal), a
// white colour with kGfxTransformVerticesDefaultColor, the copied block, tangent (the source's,
// or the default with kGfxTransformVerticesDefaultTangent). Returns the vertices written.
uint32_t TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, const DynamicBatchVertexSource& source,
                           uint32_t firstVertex, uint32_t vertexCount, uint32_t flags);

// Places vertexCount sprite vertices (packed 20 bytes each: position, texture coordinate) in the
// world for a batch at *vertexOut: 24-byte vertices (position, colour, texture coordinate), 36
// with a normal when the mask has the normal bit, 52 with normal and tangent when it has both.
// Copies the indexCount indices to *indexOut adding baseVertex (unchanged when it is 0). Both
// pointers are advanced past what was written.
void TransformSprite(uint8_t*& vertexOut, uint16_t*& indexOut, uint32_t channelMask, const Matrix4x4f& matrix,
                     const void* spriteVertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                     const ColorRGBA32& colour, uint32_t baseVertex);

// The device's dynamic batch between BeginDynamicBatching and EndDynamicBatching.
struct DynamicBatchingState
{
    bool active = false;
    uint64_t startTicks = 0;
    ChannelAssigns channels;
    uint32_t channelMask = 0;
    uint32_t destStride = 0;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    uint32_t meshes = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    DynamicVBOChunkHandle chunk;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    VertexDeclaration* declaration = nullptr;
};
