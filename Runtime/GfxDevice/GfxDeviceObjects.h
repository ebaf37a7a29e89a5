#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"

// Render-state descriptions, buffers, draw records and render surfaces of the device interface.
// Descriptions are plain records compared byte-wise; the device objects made from them start with
// a copy of the description and live as long as the device that made them.

struct GfxBlendState
{
    uint32_t renderTargetWriteMask = kColorWriteAll;  // bit 0 alpha, 1 blue, 2 green, 3 red
    uint8_t srcBlend = kBlendOne;
    uint8_t dstBlend = kBlendZero;
    uint8_t srcBlendAlpha = kBlendOne;
    uint8_t dstBlendAlpha = kBlendZero;
    uint8_t blendOp = kBlendOpAdd;
    uint8_t blendOpAlpha = kBlendOpAdd;
    uint8_t alphaToMask = 0;
    uint8_t padding = 0;  // kept zero so byte-wise comparison sees only the fields

    bool operator==(const GfxBlendState& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
    bool operator<(const GfxBlendState& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
};

struct GfxDepthState
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = kFuncLEqual;

    bool operator==(const GfxDepthState& o) const { return depthWrite == o.depthWrite && depthFunc == o.depthFunc; }
    bool operator<(const GfxDepthState& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
};

struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t stencilFuncFront = kFuncAlways;
    uint8_t stencilPassOpFront = kStencilOpKeep;
    uint8_t stencilFailOpFront = kStencilOpKeep;
    uint8_t stencilZFailOpFront = kStencilOpKeep;
    uint8_t stencilFuncBack = kFuncAlways;
    uint8_t stencilPassOpBack = kStencilOpKeep;
    uint8_t stencilFailOpBack = kStencilOpKeep;
    uint8_t stencilZFailOpBack = kStencilOpKeep;

    bool operator==(const GfxStencilState& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
    bool operator<(const GfxStencilState& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
};

struct GfxRasterState
{
    int32_t cullMode = kCullBack;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;

    bool operator==(const GfxRasterState& o) const
    {
        return cullMode == o.cullMode && depthBias == o.depthBias && slopeScaledDepthBias == o.slopeScaledDepthBias;
    }
    bool operator<(const GfxRasterState& o) const
    {
        if (cullMode != o.cullMode) return cullMode < o.cullMode;
        if (depthBias != o.depthBias) return depthBias < o.depthBias;
        return slopeScaledDepthBias < o.slopeScaledDepthBias;
    }
};

// Device objects: the description first, then whatever the device keeps beside it.
struct DeviceBlendState { GfxBlendState sourceState; };
struct DeviceDepthState { GfxDepthState sourceState; };
struct DeviceStencilState { GfxStencilState sourceState; };
struct DeviceRasterState { GfxRasterState sourceState; };

enum GfxBufferTarget : int32_t { kGfxBufferTargetVertex = 0, kGfxBufferTargetIndex = 1 };
// Circular buffers are written front to back and wrap to offset 0; stream-out buffers are written by the GPU.
enum GfxBufferMode : int32_t { kGfxBufferModeImmutable = 0, kGfxBufferModeDynamic = 1, kGfxBufferModeCircular = 2, kGfxBufferModeStreamOut = 3 };
enum GfxBufferLabel : int32_t { kGfxBufferLabelDefault = 0, kGfxBufferLabelInternal = 1 };

// A device vertex or index buffer. The base device sees its target, size and the links of the
// device's per-target list of live buffers; the rest belongs to the concrete device.
class GfxBuffer
{
public:
    explicit GfxBuffer(GfxBufferTarget target) : m_Target(target) {}
    virtual ~GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    GfxBufferTarget GetTarget() const { return m_Target; }
    size_t GetBufferSize() const { return m_BufferSize; }
    void SetBufferSize(size_t size) { m_BufferSize = size; }

    // Intrusive list links (owned by the device's buffer lists).
    GfxBuffer* m_ListPrev = nullptr;
    GfxBuffer* m_ListNext = nullptr;
    void* m_ListOwner = nullptr;

private:
    GfxBufferTarget m_Target;
    size_t m_BufferSize = 0;
};

struct VertexStreamSource
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

// A skinned mesh's bone matrices on the GPU (devices that skin there; CreateGPUSkinPoseBuffer).
class GPUSkinPoseBuffer
{
public:
    GPUSkinPoseBuffer() = default;
    GPUSkinPoseBuffer(const GPUSkinPoseBuffer&) = delete;
    GPUSkinPoseBuffer& operator=(const GPUSkinPoseBuffer&) = delete;
    virtual int GetBoneCount() const { return m_BoneCount; }
    virtual ~GPUSkinPoseBuffer() = default;

protected:
    int m_BoneCount = 0;
};

struct DrawBuffersRange
{
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
};

struct GfxTextureParam
{
    int32_t textureUnit = 0;
    int32_t samplerUnit = -1;
    TextureID texture;
};

// A device vertex layout (made and cached per distinct channel layout by the device).
class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() = default;
};

// A chunk of the dynamic VBO, owned by the caller for one frame. The stamp's low 31 bits are the
// frame the chunk was taken in (main-thread instances); a render-thread chunk's stamp is exactly
// 0x80000000. Two pointers and two words: 24 bytes.
struct DynamicVBOChunkHandle
{
    void* vbPtr = nullptr;
    void* ibPtr = nullptr;
    uint32_t id = 0xFFFFFFFFu;  // no chunk
    uint32_t frame = 0;

    bool IsEmpty() const { return id == 0xFFFFFFFFu; }
};
static_assert(sizeof(DynamicVBOChunkHandle) == 24, "two pointers and two 32-bit words");

enum SurfaceCreateFlags : uint32_t
{
    kSurfaceCreateMipmap = 2,
    kSurfaceCreateSRGB = 4,
    kSurfaceCreateShadowmap = 8,
    kSurfaceCreateNeverUsed = 64,  // the platform could not make storage: a dummy surface
    kSurfaceCreateAutoGenMips = 128,
    kSurfaceCreateVRDevice = 1024,
};

// A colour or depth surface of a render texture or of the back buffer. A device appends its
// own fields; the allocation size is RenderSurfaceStructMemorySize (colour flag).
struct RenderSurfaceBase
{
    TextureID textureID;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    uint32_t flags = 0;
    TextureDimension dim = kTexDim2D;
    uint8_t loadAction = kLoadActionLoad;
    uint8_t storeAction = kStoreActionStore;
    uint8_t colorSurface = 0;
    uint8_t backBuffer = 0;
};

// Pointer-sized handle of a render surface; null means none.
struct RenderSurfaceHandle
{
    RenderSurfaceBase* object = nullptr;

    RenderSurfaceHandle() = default;
    explicit RenderSurfaceHandle(RenderSurfaceBase* o) : object(o) {}
    bool IsValid() const { return object != nullptr; }
    RenderSurfaceBase* operator->() const { return object; }
    bool operator==(const RenderSurfaceHandle& o) const { return object == o.object; }
    bool operator!=(const RenderSurfaceHandle& o) const { return object != o.object; }
};

enum { kMaxSupportedRenderTargets = 8 };

struct GfxRenderTargetSetup
{
    RenderSurfaceHandle color[kMaxSupportedRenderTargets];
    RenderSurfaceHandle depth;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    CubemapFace cubemapFace = kCubeFaceUnknown;
    uint32_t flags = 0;
    uint8_t colorLoadAction[kMaxSupportedRenderTargets] = {};
    uint8_t colorStoreAction[kMaxSupportedRenderTargets] = {};
    uint8_t depthLoadAction = kLoadActionLoad;
    uint8_t depthStoreAction = kStoreActionStore;
};
