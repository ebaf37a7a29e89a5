#include "Runtime/GfxDevice/DynamicBatching.h"

#include <cstring>

#include "Runtime/Graphics/Mesh/SpriteVertexKernels.h"
#include "Runtime/Graphics/Mesh/VertexTransforms.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

uint32_t TransformIndices(uint16_t* destination, const uint16_t* source, uint32_t sourceByteOffset, uint32_t indexCount,
                          uint32_t firstVertex, uint32_t destBaseVertex, bool strip)
{
    if (indexCount == 0)
        return 0;
    const uint16_t* in = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) + sourceByteOffset);
    // Indices stay below 65,536 in the batch: the caller keeps the total vertex count below it.
    const int32_t diff = int32_t(destBaseVertex) - int32_t(firstVertex);
    uint16_t* out = destination;
    if (strip && destBaseVertex != 0)
    {
        out[0] = destination[-1];
        out[1] = uint16_t(in[0] + diff);
        out += 2;
    }
    for (uint32_t i = 0; i < indexCount; ++i)
        out[i] = uint16_t(in[i] + diff);
    out += indexCount;
    if (strip && (indexCount & 1) != 0)
    {
        out[0] = out[-1];
        ++out;
    }
    return uint32_t(out - destination);
}

uint32_t TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, const DynamicBatchVertexSource& source,
                           uint32_t firstVertex, uint32_t vertexCount, uint32_t flags)
{
    if (vertexCount == 0 || source.data == nullptr)
        return 0;
    const uint8_t* first = source.data + size_t(firstVertex) * source.stride;
    const uint8_t* copy = source.copyBytes > 0 ? first + source.copyOffset : nullptr;
    // The kernel's own flags share the values of the colour default and the inverse transpose.
    const uint32_t kernelFlags = flags & (kGfxTransformVerticesDefaultColor | kGfxTransformVerticesNormalInvTranspose);
    TransformVerticesStridedARM(destination, matrix, int(vertexCount), first, source.normalOffset, source.tangentOffset,
                                int(source.stride), copy, int(source.stride), int(source.copyBytes), kernelFlags);
    return vertexCount;
}

void TransformSprite(uint8_t*& vertexOut, uint16_t*& indexOut, uint32_t channelMask, const Matrix4x4f& matrix,
                     const void* spriteVertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                     const ColorRGBA32& colour, uint32_t baseVertex)
{
    const bool normals = (channelMask & (1u << kShaderChannelNormal)) != 0;
    const bool tangents = normals && (channelMask & (1u << kShaderChannelTangent)) != 0;
    const int stride = tangents ? kSpriteVertexSizeXYZNT : normals ? kSpriteVertexSizeXYZN : kSpriteVertexSizeXYZ;
    uint32_t packedColor;
    static_assert(sizeof(ColorRGBA32) == sizeof(packedColor), "a colour is four bytes");
    std::memcpy(&packedColor, &colour, sizeof(packedColor));
    TransformSpriteVerticesNEON(vertexOut, matrix, int(vertexCount) * kSpriteSourceVertexSize, spriteVertices, packedColor,
                                normals, tangents);
    vertexOut += size_t(vertexCount) * size_t(stride);
    if (baseVertex == 0)
    {
        if (indexCount > 0)
            std::memcpy(indexOut, indices, size_t(indexCount) * sizeof(uint16_t));
    }
    else
    {
        for (uint32_t i = 0; i < indexCount; ++i)
            indexOut[i] = uint16_t(indices[i] + baseVertex);
    }
    indexOut += indexCount;
}
