#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Rect.h"

// The vocabulary of the device interface: renderers, topologies, identifiers and the small enums
// that state descriptions, textures and render targets share. Plain values; no behaviour.

enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNull = 4,         // also what an unknown selected API maps to
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,  // accepted by the GL factory, never selected on this platform
};

inline bool IsGLESRenderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

enum GfxThreadingMode : int32_t
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeThreaded = 1,
    kGfxThreadingModeNonThreaded = 2,
};

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// Primitives that n indices (or vertices) of a topology make, for the statistics.
inline int GetPrimitiveCount(int n, GfxPrimitiveType topology)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return n / 3;
        case kPrimitiveTriangleStrip: return n > 2 ? n - 2 : 0;
        case kPrimitiveQuads: return n / 4 * 2;
        case kPrimitiveLines: return n / 2;
        case kPrimitiveLineStrip: return n > 1 ? n - 1 : 0;
        case kPrimitivePoints: return n;
        default: return 0;
    }
}

// Shader stages; arrays "per stage" have kShaderTypeCount entries indexed by this.
enum ShaderType : int32_t
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderTypeCount = 6,
};

enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearDepthStencil = kGfxClearDepth | kGfxClearStencil,
    kGfxClearAll = kGfxClearColor | kGfxClearDepth | kGfxClearStencil,
};

enum CompareFunction : uint8_t
{
    kFuncDisabled = 0, kFuncNever, kFuncLess, kFuncEqual, kFuncLEqual, kFuncGreater, kFuncNotEqual, kFuncGEqual,
    kFuncAlways, kFuncCount
};

enum StencilOp : uint8_t
{
    kStencilOpKeep = 0, kStencilOpZero, kStencilOpReplace, kStencilOpIncrSat, kStencilOpDecrSat, kStencilOpInvert,
    kStencilOpIncrWrap, kStencilOpDecrWrap, kStencilOpCount
};

enum BlendMode : uint8_t
{
    kBlendZero = 0, kBlendOne, kBlendDstColor, kBlendSrcColor, kBlendOneMinusDstColor, kBlendSrcAlpha,
    kBlendOneMinusSrcColor, kBlendDstAlpha, kBlendOneMinusDstAlpha, kBlendSrcAlphaSaturate, kBlendOneMinusSrcAlpha,
    kBlendCount
};

// 0..4 arithmetic, 5..20 logical operations, 21..35 the advanced equations.
enum BlendOp : uint8_t
{
    kBlendOpAdd = 0, kBlendOpSub = 1, kBlendOpRevSub = 2, kBlendOpMin = 3, kBlendOpMax = 4,
    kBlendOpLogicalFirst = 5, kBlendOpLogicalLast = 20,
    kBlendOpMultiply = 21, kBlendOpScreen, kBlendOpOverlay, kBlendOpDarken, kBlendOpLighten, kBlendOpColorDodge,
    kBlendOpColorBurn, kBlendOpHardLight, kBlendOpSoftLight, kBlendOpDifference, kBlendOpExclusion, kBlendOpHSLHue,
    kBlendOpHSLSaturation, kBlendOpHSLColor, kBlendOpHSLLuminosity,
    kBlendOpCount = 36
};

enum ColorWriteMask : uint32_t
{
    kColorWriteA = 1, kColorWriteB = 2, kColorWriteG = 4, kColorWriteR = 8, kColorWriteAll = 15
};

enum CullMode : int32_t
{
    kCullUnknown = -1,
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim1D = 1,  // also "unspecified": a 2D texture corrects it before its first upload
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5,
    kTexDimCount = 6,
};

const char* GetTextureDimensionName(TextureDimension dim);

enum TextureFilterMode : int32_t { kTexFilterNearest = 0, kTexFilterBilinear = 1, kTexFilterTrilinear = 2 };
enum TextureWrapMode : int32_t { kTexWrapRepeat = 0, kTexWrapClamp = 1 };
enum TextureColorSpace : int32_t { kTexColorSpaceLinear = 0, kTexColorSpaceSRGB = 1 };

enum CubemapFace : int32_t
{
    kCubeFaceUnknown = -1,
    kCubeFacePX = 0, kCubeFaceNX, kCubeFacePY, kCubeFaceNY, kCubeFacePZ, kCubeFaceNZ,
};

// How a texture is sampled as a shadow map: through a depth comparison, as raw depth values, or
// (every texture but a render texture of format Shadowmap) as a plain texture.
enum ShadowSamplingMode : int32_t { kShadowSamplingCompareDepths = 0, kShadowSamplingRawDepth = 1, kShadowSamplingNoCompare = 2 };

// Load and store actions of render-target setups (consumed by the next SetRenderTargets).
enum RenderBufferLoadAction : uint8_t { kLoadActionLoad = 0, kLoadActionClear = 1, kLoadActionDontCare = 2 };
// A store action of 1 lets a back end drop the contents when the target is left (GL invalidates
// them, Metal does not write the tile out); 0 keeps them.
enum RenderBufferStoreAction : uint8_t { kStoreActionStore = 0, kStoreActionDontCare = 1 };

// A texture's engine-side name: a process-wide counter hands them out, never reused.
struct TextureID
{
    int32_t m_ID = 0;
    constexpr TextureID() = default;
    constexpr explicit TextureID(int32_t id) : m_ID(id) {}
    bool IsValid() const { return m_ID != 0; }
    bool operator==(const TextureID& o) const { return m_ID == o.m_ID; }
    bool operator!=(const TextureID& o) const { return m_ID != o.m_ID; }
    bool operator<(const TextureID& o) const { return m_ID < o.m_ID; }
};

// A wait handle of the asynchronous texture upload: the upload instruction and its use count at
// submission (instructions are pooled; a changed count means done). Copied whole into the
// threaded device's records.
struct AsyncFence
{
    void* instruction = nullptr;
    int32_t useCount = 0;
};

struct ComputeBufferID
{
    int32_t m_ID = 0;
    constexpr ComputeBufferID() = default;
    constexpr explicit ComputeBufferID(int32_t id) : m_ID(id) {}
    bool IsValid() const { return m_ID != 0; }
    bool operator==(const ComputeBufferID& o) const { return m_ID == o.m_ID; }
};

// Integer rectangles of viewports and scissors (x, y from the bottom-left, width, height).
typedef RectT<int> RectInt;
