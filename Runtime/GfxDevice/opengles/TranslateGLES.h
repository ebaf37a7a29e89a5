#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"
#include "Runtime/Graphics/TextureFormat.h"

// Engine enumerations to GL values. Values GL cannot express are the marker 0xBEEFBEEF, which GL
// rejects as an invalid enumeration; callers avoid them through the capability flags.
constexpr GLenum kGLInvalidEnum = 0xBEEFBEEFu;

namespace gl
{
// The GL layer's formats: the index of its format descriptions. Named kGLFormat... so that no
// name also stands for an engine TextureFormat (kTexFormat...), whose values differ.
enum TexFormat : int32_t
{
    kGLFormatNone = 0,
    kGLFormatRGB8 = 1, kGLFormatSRGB8 = 2, kGLFormatRGBA8 = 3, kGLFormatSRGB8A8 = 4,
    kGLFormatBGR8 = 5, kGLFormatSBGR8 = 6, kGLFormatBGRA8 = 7, kGLFormatSBGRA8 = 8,
    kGLFormatARGB8 = 9, kGLFormatSARGB8 = 10, kGLFormatRGB10A2 = 11, kGLFormatR8 = 12, kGLFormatA8 = 13,
    kGLFormatR16 = 14, kGLFormatRGB565 = 15, kGLFormatRGB5A1 = 16, kGLFormatRGBA4 = 17, kGLFormatARGB4 = 18,
    kGLFormatR16F = 19, kGLFormatRG16F = 20, kGLFormatRGBA16F = 21,
    kGLFormatR32F = 22, kGLFormatRG32F = 23, kGLFormatRGB32F = 24, kGLFormatRGBA32F = 25,
    kGLFormatR32I = 26, kGLFormatRG32I = 27, kGLFormatRGBA32I = 28,
    kGLFormatDepth16 = 29, kGLFormatDepth24Stencil8 = 30, kGLFormatStencil8 = 31, kGLFormatCoverage4 = 32,
    kGLFormatDXT1 = 33, kGLFormatDXT5 = 37, kGLFormatPVRTC2RGB = 39, kGLFormatPVRTC4RGB = 41, kGLFormatPVRTC2RGBA = 43,
    kGLFormatPVRTC4RGBA = 45, kGLFormatATCRGB = 47, kGLFormatETC1 = 49, kGLFormatETC2RGB = 51, kGLFormatEACR = 57,
    kGLFormatASTC4x4 = 61, kGLFormatASTC12x12SRGB = 72,
    kGLFormatCount = 73,
};

enum FormatFlags : uint32_t
{
    kFormatCompressed = 1, kFormatMinBlock4 = 2, kFormatStorage = 4, kFormatDepth = 8, kFormatStencil = 16,
    kFormatFloat32 = 32, kFormatFloat16 = 64, kFormatInteger = 128,
};

struct FormatDesc
{
    GLenum internalFormat = 0;
    GLenum externalFormat = 0;
    GLenum type = 0;
    uint32_t flags = 0;
    int32_t swizzle = 0;
    int32_t blockSize = 0;
};

enum BufferTarget : int32_t
{
    kElementArrayBuffer = 0, kArrayBuffer, kCopyWriteBuffer, kCopyReadBuffer, kPixelPackBuffer, kPixelUnpackBuffer,
    kDispatchIndirectBuffer, kDrawIndirectBuffer, kIndirectParametersBuffer, kQueryBuffer,
    kBufferTargetCount = 10,  // targets with a shadow entry; the indexed ones follow
    kUniformBuffer = 10, kTransformFeedbackBuffer, kShaderStorageBuffer, kAtomicCounterBuffer, kBufferTargetAll = 14,
};

enum EnabledCap : int32_t
{
    kBlend = 0, kColorLogicOp, kCullFace, kDebugOutput, kDebugOutputSynchronous, kDepthClamp, kDepthTest, kDither,
    kFramebufferSRGB, kLineSmooth, kMultisample, kPolygonOffsetFill, kPolygonOffsetLine, kPolygonOffsetPoint,
    kPolygonSmooth, kPrimitiveRestart, kPrimitiveRestartFixedIndex, kRasterizerDiscard, kSampleAlphaToCoverage,
    kSampleAlphaToOne, kSampleCoverage, kSampleShading, kSampleMask, kScissorTest, kStencilTest, kTextureCubeMapSeamless,
    kProgramPointSize, kEnabledCapCount
};

// Which colour buffer a blit reads: none, leave it as it is, the back buffer, or attachment 0..7.
enum FramebufferRead : int32_t { kReadNone = 0, kReadLeave = 1, kReadBack = 2, kReadColor0 = 3, kReadColorLast = 10 };
enum FramebufferMask : int32_t { kMaskColor = 0, kMaskDepth = 1, kMaskStencil = 2, kMaskColorDepth = 3 };

// The kinds of GL object a debug label names, in the order of the object-type table.
enum ObjectType : int32_t
{
    kBuffer = 0, kShader, kProgram, kVertexArray, kQuery, kProgramPipeline, kTransformFeedback, kSampler, kTexture,
    kRenderbuffer, kFramebuffer, kObjectTypeCount
};

// What a memory barrier waits for, in the order of the barrier-bit table.
enum MemoryBarrierType : int32_t
{
    kBarrierVertexAttribArray = 0, kBarrierElementArray, kBarrierUniform, kBarrierTextureFetch, kBarrierShaderImageAccess,
    kBarrierCommand, kBarrierPixelBuffer, kBarrierTextureUpdate, kBarrierBufferUpdate, kBarrierFramebuffer,
    kBarrierTransformFeedback, kBarrierAtomicCounter, kBarrierShaderStorage, kMemoryBarrierTypeCount
};

// The kind of a vertex attribute: how glVertexAttrib*Pointer reads it.
enum VertexArrayAttribKind : int32_t { kVertexAttribFloat = 0, kVertexAttribNormalized = 1, kVertexAttribInteger = 2, kVertexAttribDouble = 3 };

enum TextureSwizzleFunc : int32_t
{
    kSwizzleZZZO = 0, kSwizzleRZZO, kSwizzleRGZO, kSwizzleRGBO, kSwizzleRGBA, kSwizzleBGRO, kSwizzleBGRA, kSwizzleZZZR,
    kSwizzleARGB, kSwizzleCount
};
}

class TranslateGLES
{
public:
    TranslateGLES();
    void Init(const GraphicsCaps& caps, GfxDeviceLevelGL level);

    gl::TexFormat GetFormat(TextureFormat format, TextureColorSpace colorSpace) const;
    gl::TexFormat GetFormat(RenderTextureFormat format, TextureColorSpace colorSpace) const;
    gl::TexFormat GetFormat(DepthBufferFormat format) const;
    const gl::FormatDesc& GetFormatDesc(gl::TexFormat format) const;
    const gl::FormatDesc& GetFormatDesc(TextureFormat format, TextureColorSpace cs) const { return GetFormatDesc(GetFormat(format, cs)); }
    static gl::TexFormat MakeSRGB(gl::TexFormat format);
    // The format of a texture made outside the engine, from its GL internal format; every
    // format without an entry of its own (GL_RGBA8 and GL_R8 among them) reads as RGBA8.
    static gl::TexFormat GetFormatGLES(GLenum internalFormat);

    GLenum GetTextureTarget(TextureDimension dim) const;
    GLenum FramebufferTarget(int target) const { return m_FramebufferTarget[target]; }
    GLenum GetBufferTarget(gl::BufferTarget target) const { return m_BufferTarget[target]; }
    GLenum VertexType(VertexChannelFormat format) const { return m_VertexType[format]; }
    GLenum ObjectType(gl::ObjectType type) const { return (type >= 0 && type < gl::kObjectTypeCount) ? m_ObjectType[type] : kGLInvalidEnum; }
    void GetTextureSwizzle(gl::TextureSwizzleFunc func, GLint out[4]) const;

    static GLenum FramebufferRead(gl::FramebufferRead read);
    static GLbitfield FramebufferMask(gl::FramebufferMask mask);
    static GLenum Func(CompareFunction f);
    static GLenum StencilOperation(StencilOp op);
    static GLenum BlendFactor(BlendMode mode);
    static GLenum BlendEquation(BlendOp op);
    static GLenum Topology(GfxPrimitiveType topology);
    static GLenum FilterMin(TextureFilterMode filter, bool hasMipMaps);
    static GLenum FilterMag(TextureFilterMode filter);
    static GLenum Wrap(TextureWrapMode wrap);
    static GLenum Enable(gl::EnabledCap cap);
    static GLenum GetShaderStage(int stage);
    // The stage index of a GL stage enumeration, 0xBEEFBEEF when it is none of the six.
    static uint32_t GetShaderStageIndex(GLenum stage);
    static GLbitfield MemoryBarrierBits(gl::MemoryBarrierType type);
    // The packed byte of a cached vertex attribute: kind in bits 0-1, component count - 1 in
    // bits 2-3, the channel format in bits 4-6.
    static uint8_t VertexArrayKindBitfield(gl::VertexArrayAttribKind kind) { return uint8_t(kind & 3); }
    static uint8_t VertexArraySizeBitfield(int size) { return uint8_t(((size - 1) & 3) << 2); }
    static uint8_t VertexArrayTypeBitfield(VertexChannelFormat format)
    {
        constexpr uint8_t k[5] = {0x00, 0x10, 0x30, 0x20, 0x40};
        return format < 5 ? k[format] : 0;
    }
    static const char* GetShaderTitle(int stage);

private:
    GLenum m_FramebufferTarget[2];
    GLenum m_TextureTarget[kTexDimCount];
    gl::FormatDesc m_Formats[gl::kGLFormatCount];
    GLenum m_VertexType[5];
    GLenum m_BufferTarget[gl::kBufferTargetAll];
    GLenum m_ObjectType[gl::kObjectTypeCount];
};

namespace gl
{
// Format predicates over a device's descriptions; the one-argument forms read the device's
// through gGL (false before it exists).
bool IsFormatDepthStencil(const TranslateGLES& translate, TexFormat format);
bool IsFormatIEEE754(const TranslateGLES& translate, TexFormat format);
bool IsFormatInteger(const TranslateGLES& translate, TexFormat format);
bool IsFormatDepthStencil(TexFormat format);
bool IsFormatIEEE754(TexFormat format);
bool IsFormatInteger(TexFormat format);
}
