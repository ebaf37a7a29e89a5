#pragma once

#include <cstdint>
#include <set>

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class ApiGLES;
class GpuProgram;
class GpuProgramParameters;

// The pipeline state the OpenGL ES device decides above the GL entry cache of ApiGLES: the
// transform state the per-draw matrix upload reads, the deduplicated render-state objects and the
// current one of each kind, texture units with their built-in samplers, the active program. One
// record per device, reached through g_DeviceStateGLES by the helpers below; main thread only.

struct DeviceBlendStateGLES
{
    GfxBlendState sourceState;
    GLenum srcColor, dstColor, srcAlpha, dstAlpha;
    GLenum colorEquation, alphaEquation;
    uint16_t equationKind;  // 1 min or max, 2 advanced
    // The set compares the description only: the rest follows from it.
    bool operator<(const DeviceBlendStateGLES& o) const { return sourceState < o.sourceState; }
};
struct DeviceDepthStateGLES
{
    GfxDepthState sourceState;
    GLenum glFunc;
    bool operator<(const DeviceDepthStateGLES& o) const { return sourceState < o.sourceState; }
};
struct DeviceStencilStateGLES
{
    GfxStencilState sourceState;
    bool operator<(const DeviceStencilStateGLES& o) const { return sourceState < o.sourceState; }
};

// The sampler object bound on a unit: the four built-in ones, or none (the texture's own
// sampling parameters).
enum BuiltinSamplerState : uint32_t
{
    kBuiltinSamplerPointClamp = 0,
    kBuiltinSamplerBilinearClamp = 1,
    kBuiltinSamplerPointRepeat = 2,
    kBuiltinSamplerBilinearRepeat = 3,
    kBuiltinSamplerNone = 4,
    kBuiltinSamplerCount = 4,
};

struct TextureUnitStateGLES
{
    GLuint texture = ~0u;  // all bits set: unknown
    uint32_t builtinSampler = kBuiltinSamplerNone;
    uint32_t dimension = 0;
};

// Transform dirty bits: which inputs of the per-draw matrices changed since the last upload.
enum
{
    kTransformDirtyWorld = 1,
    kTransformDirtyView = 2,
    kTransformDirtyProjection = 4,
    kTransformDirtyAll = 7,
};

struct DeviceStateGLES
{
    static constexpr int kTextureUnitCount = 32;

    explicit DeviceStateGLES(ApiGLES& a) : api(&a), constantBuffers(a) {}
    DeviceStateGLES(const DeviceStateGLES&) = delete;
    DeviceStateGLES& operator=(const DeviceStateGLES&) = delete;

    ApiGLES* api;
    Matrix4x4f worldMatrix, projectionMatrix, worldViewMatrix;
    uint32_t transformDirtyFlags = kTransformDirtyAll;
    ConstantBuffersGLES constantBuffers;

    TextureUnitStateGLES textures[kTextureUnitCount];
    int validTextureUnits = 0;  // units at or above are unknown
    int activeTextureUnit = -1;
    GLuint builtinSamplers[kBuiltinSamplerCount] = {};  // made on first need

    GpuProgram* activeProgram = nullptr;
    const GpuProgramParameters* activeProgramParams = nullptr;

    const DeviceDepthStateGLES* depthState = nullptr;
    const DeviceStencilStateGLES* stencilState = nullptr;
    const DeviceBlendStateGLES* blendState = nullptr;
    const DeviceRasterState* rasterState = nullptr;  // as applied: bias, forced cull and mirroring in
    // The last SetRasterState's object with the global depth bias added: what a change of the
    // forced cull mode or of the mirroring re-applies, so the bias is added once.
    const DeviceRasterState* requestedRasterState = nullptr;
    std::set<DeviceDepthStateGLES> depthStates;
    std::set<DeviceStencilStateGLES> stencilStates;
    std::set<DeviceBlendStateGLES> blendStates;
    std::set<GfxRasterState> rasterStates;
    const DeviceDepthStateGLES* defaultDepthState = nullptr;
    const DeviceBlendStateGLES* noColorWriteBlendState = nullptr;

    // Memory barriers: the clock advances with every flush; a resource written by a shader at
    // time t needs a barrier of a type whose last issue is below t. Never reset (a context
    // change keeps what the GPU may still be writing).
    static constexpr int kBarrierTypeCount = 13;
    uint64_t barrierClock = 1;
    uint64_t barrierLastIssued[kBarrierTypeCount] = {};
    uint32_t pendingBarrierBits = 0;  // GL bits

    // Random-write targets of draws: each slot a texture or a compute buffer (the other 0).
    static constexpr int kRandomWriteSlotCount = 8;
    TextureID randomWriteTextures[kRandomWriteSlotCount];
    ComputeBufferID randomWriteBuffers[kRandomWriteSlotCount];
    int randomWriteHighest = -1;

    RectInt viewport, scissor;
    int stencilRef = -1;
    bool backface = false;
    bool scissorEnabled = false;
    bool sRGBWriteRequested = false;
    int sRGBWriteApplied = -1;   // -1 unknown
    int targetForbidsSRGB = -1;  // -1 unknown
};

// The device's record (null when no OpenGL ES device exists).
extern DeviceStateGLES* g_DeviceStateGLES;

namespace gles
{
// State objects: the set element for the description, inserted when new; equal descriptions give
// the same pointer, so a pointer comparison tells whether anything changed.
const DeviceDepthStateGLES* CreateDepthState(DeviceStateGLES& state, const GfxDepthState& desc);
const DeviceStencilStateGLES* CreateStencilState(DeviceStateGLES& state, const GfxStencilState& desc);
const DeviceBlendStateGLES* CreateBlendState(DeviceStateGLES& state, const GfxBlendState& desc);
const DeviceRasterState* CreateRasterState(DeviceStateGLES& state, const GfxRasterState& desc);

// Variants of an object (null: the current one) with one field replaced.
const DeviceBlendStateGLES* UpdateColorMask(DeviceStateGLES& state, const DeviceBlendStateGLES* blend, uint32_t mask);
const DeviceDepthStateGLES* UpdateDepthTest(DeviceStateGLES& state, const DeviceDepthStateGLES* depth, bool write);
const DeviceStencilStateGLES* UpdateStencilMask(DeviceStateGLES& state, const DeviceStencilStateGLES* stencil, uint8_t writeMask);
const DeviceRasterState* AddDepthBias(DeviceStateGLES& state, const DeviceRasterState* raster, float bias, float slopeBias);
const DeviceRasterState* AddForceCullMode(DeviceStateGLES& state, const DeviceRasterState* raster, CullMode cullMode);

// Apply with the fewest GL calls: only the fields that differ from the current object.
void ApplyBlendState(DeviceStateGLES& state, const DeviceBlendStateGLES* blend);
void ApplyDepthState(DeviceStateGLES& state, const DeviceDepthStateGLES* depth);
// `cullMode` is what GL culls (the object's mode after mirroring), the rest is the object's.
void ApplyRasterState(DeviceStateGLES& state, const DeviceRasterState* raster, CullMode cullMode);

// Binds `name` on `unit` with a built-in sampler (or kBuiltinSamplerNone); built-in samplers exist
// only where compute shaders do, as the random-write code needs them.
void SetTexture(DeviceStateGLES& state, GLuint name, TextureDimension dim, int unit, BuiltinSamplerState builtinSampler);
// One texture unit becomes unknown: the next bind on it reaches GL.
void Invalidate(DeviceStateGLES& state, int unit);
// Binds the program (rebinding is never needed on the GPUs the probe knows); every switch makes
// the per-draw matrices dirty, since uniforms belong to the program.
void UseGLSLProgram(DeviceStateGLES& state, GLuint program, bool hasTessellation, int patchVertices);

// After a context change or loss: everything unknown, then the pipeline defaults.
void Invalidate(DeviceStateGLES& state, GLuint defaultFramebuffer, GLuint defaultVertexArray);
// GL to its documented defaults and the current objects to the ones that match them.
void InvalidatePipelineStates(DeviceStateGLES& state, GLuint defaultFramebuffer, GLuint defaultVertexArray);
// Once at device start: the default depth and no-colour-write objects, then the defaults.
void InitCommonState(DeviceStateGLES& state, GLuint defaultFramebuffer, GLuint defaultVertexArray);

// Applies the sRGB write request where the device can control it.
void UpdateSRGBWrite(DeviceStateGLES& state);

// Clears the bound framebuffer, first opening the write masks of what it clears; the masks stay
// open afterwards (they are ordinary current objects). Uses g_DeviceStateGLES.
void ClearCurrentFramebuffer(ApiGLES& api, bool clearColor, bool clearDepth, bool clearStencil, const ColorRGBAf& color,
                             float depth, int stencil);
}  // namespace gles
