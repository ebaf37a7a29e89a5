/*
 * Packs meshes and sprites into shared batch memory, moving vertices by a matrix on the CPU and
 * shifting indices to where those vertices land in the batch. Nothing is kept between calls: the
 * caller holds the write positions and the running vertex count and passes them in each time. The
 * mesh functions return how much they wrote, while the sprite function advances the caller's
 * pointers itself.
 */
#include "Runtime/GfxDevice/DynamicBatching.h"

#include <cstring>

#include "Runtime/Containers/dynamic_array.h"

#include "Runtime/Graphics/Mesh/SpriteVertexKernels.h"
#include "Runtime/Graphics/Mesh/VertexTransforms.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

// The joining indices form zero-area triangles, and the even total keeps the winding of what
// follows. Strip 5, 6, 7 with firstVertex 5 and destBaseVertex 10, placed after a strip ending in
// 9, becomes 9, 10, 10, 11, 12, 12 and returns 6.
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
        // Reads the index just before destination, so destination must directly follow the
        // previous strip in the same buffer.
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
    // Includes the joining and padding indices, so a strip can need room for up to three more than
    // indexCount.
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
    // A default applies where the flag is set and the mesh lacks the channel; the mesh's own
    // normal or tangent wins over the flag.
    const bool defaultNormal = (flags & kGfxTransformVerticesDefaultNormal) != 0 && source.normalOffset < 0;
    const bool defaultTangent = (flags & kGfxTransformVerticesDefaultTangent) != 0 && source.tangentOffset < 0;
    // With nothing to fill in, the kernel reads the mesh's memory directly and no staging copy is
    // made.
    if (!defaultNormal && !defaultTangent)
    {
        TransformVerticesStridedARM(destination, matrix, int(vertexCount), first, source.normalOffset, source.tangentOffset,
                                    int(source.stride), copy, int(source.stride), int(source.copyBytes), kernelFlags);
        return vertexCount;
    }
    // A missing normal or tangent is given the default value in a copy of the mesh's vertices, so
    // the kernel transforms it as the mesh's own: the batch then shades as the mesh drawn alone
    // with the device's default stream. A batched mesh has at most 300 vertices.
    const bool normal = source.normalOffset >= 0 || defaultNormal;
    const bool tangent = source.tangentOffset >= 0 || defaultTangent;
    // The staged layout closes up around absent channels: a default tangent without a normal, plus
    // an 8-byte block, gives tangent at 12, block at 28 and stride 36.
    const uint32_t normalAt = 12, tangentAt = normal ? 24 : 12, copyAt = tangentAt + (tangent ? 16 : 0);
    const uint32_t stride = copyAt + source.copyBytes;
    dynamic_array<uint8_t> staged(size_t(vertexCount) * stride, kMemTempAlloc);
    static const float kDefaultNormal[3] = {0.0f, 0.0f, 1.0f};
    static const float kDefaultTangent[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const uint8_t* in = first + size_t(i) * source.stride;
        uint8_t* out = staged.data() + size_t(i) * stride;
        std::memcpy(out, in, 12);
        if (normal)
            std::memcpy(out + normalAt, defaultNormal ? static_cast<const void*>(kDefaultNormal) : in + source.normalOffset, 12);
        if (tangent)
            std::memcpy(out + tangentAt, defaultTangent ? static_cast<const void*>(kDefaultTangent) : in + source.tangentOffset, 16);
        if (source.copyBytes > 0)
            std::memcpy(out + copyAt, in + source.copyOffset, source.copyBytes);
    }
    const uint8_t* stagedCopy = source.copyBytes > 0 ? staged.data() + copyAt : nullptr;
    TransformVerticesStridedARM(destination, matrix, int(vertexCount), staged.data(), normal ? int(normalAt) : -1,
                                tangent ? int(tangentAt) : -1, int(stride), stagedCopy, int(stride), int(source.copyBytes),
                                kernelFlags);
    return vertexCount;
}

void TransformSprite(uint8_t*& vertexOut, uint16_t*& indexOut, uint32_t channelMask, const Matrix4x4f& matrix,
                     const void* spriteVertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                     const ColorRGBA32& colour, uint32_t baseVertex)
{
    const bool normals = (channelMask & (1u << kShaderChannelNormal)) != 0;
    // A tangent bit without the normal bit is ignored, which leaves three possible vertex sizes.
    const bool tangents = normals && (channelMask & (1u << kShaderChannelTangent)) != 0;
    const int stride = tangents ? kSpriteVertexSizeXYZNT : normals ? kSpriteVertexSizeXYZN : kSpriteVertexSizeXYZ;
    uint32_t packedColor;
    static_assert(sizeof(ColorRGBA32) == sizeof(packedColor), "a colour is four bytes");
    std::memcpy(&packedColor, &colour, sizeof(packedColor));
    TransformSpriteVerticesNEON(vertexOut, matrix, int(vertexCount) * kSpriteSourceVertexSize, spriteVertices, packedColor,
                                normals, tangents);
    // This step has to match the vertex size the kernel writes for the same two flags, or the next
    // sprite lands in the wrong place.
    vertexOut += size_t(vertexCount) * size_t(stride);
    // At base 0 the indices are already right and are copied whole; with baseVertex 4, indices 0,
    // 1, 2 become 4, 5, 6.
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
