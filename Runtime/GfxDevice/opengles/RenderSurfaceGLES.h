#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

class ApiGLES;
class GfxDevice;

// The GL record of a texture id, owned through TextureIdMap (its value is the record's address).
struct GLESTexture
{
    GLuint name = 0;
    TextureDimension dim = kTexDim2D;
    int width = 0, height = 0, depth = 1, levels = 1;
    int allocatedLevels = 1;  // levels with storage (small PVRTC/ETC levels are dropped)
    // The render-texture format of a render surface's texture (kRTFormatCount for other
    // textures): what an image binding of it declares.
    RenderTextureFormat rtFormat = kRTFormatCount;
    uint64_t writeTime = 0;  // barrier clock of the last shader write, 0 never
};

// A render surface of this back end: texture storage when its id has a GL texture record with a
// name, else a renderbuffer (or nothing, for a placeholder).
struct RenderSurfaceGLES : RenderSurfaceBase
{
    GLuint buffer = 0;                        // renderbuffer; 0 with texture storage or none
    gl::TexFormat format = gl::kGLFormatNone;
    GLuint stencilBuffer = 0;                 // separate stencil renderbuffer, 0 when none
};

namespace gles
{
inline RenderSurfaceGLES* Surface(RenderSurfaceBase* rs) { return static_cast<RenderSurfaceGLES*>(rs); }
inline const RenderSurfaceGLES* Surface(const RenderSurfaceBase* rs) { return static_cast<const RenderSurfaceGLES*>(rs); }
inline GLESTexture* QueryTexture(TextureID id) { return TextureIdMap::QueryTexture<GLESTexture>(id); }
// The record of the id, made (name 0, 2D) when missing. Records are graphics-device memory,
// 16-byte aligned.
GLESTexture* FindOrCreateTexture(TextureID id);
// Forgets the id's record and frees it; the GL texture it names is left alone. Nothing for an id
// without a record.
void DestroyTextureRecord(TextureID id);
// The GL texture name of a surface's storage, 0 when it is not a texture.
GLuint SurfaceTextureName(const RenderSurfaceBase* rs);
inline bool IsDummySurface(const RenderSurfaceBase* rs) { return rs && (rs->flags & kSurfaceCreateNeverUsed); }

// Storage of render surfaces. `device` binds the texture and owns texture ids; main thread only.
GLuint EnsureTextureCreated(ApiGLES& api, RenderSurfaceGLES* rs);
void InitRenderSurfaceGLES(ApiGLES& api, GfxDevice& device, RenderSurfaceGLES* rs);
void CreateColorRenderSurface(ApiGLES& api, GfxDevice& device, RenderSurfaceGLES* rs, gl::TexFormat format);
void CreateDepthRenderSurface(ApiGLES& api, GfxDevice& device, RenderSurfaceGLES* rs, gl::TexFormat format);
// A placeholder surface without storage (attaches nothing).
RenderSurfaceGLES* CreateDummySurface(GfxDevice& device, bool color, int width, int height, bool backBuffer);
// What the shell knows of storage it made itself.
struct RenderSurfaceDescGLES
{
    int width = 0, height = 0, depth = 1, samples = 1;
    bool backBuffer = false;
};
// Wraps storage the shell made (its renderbuffer, or a texture id) in a surface: into `rs` when
// given, else a new one from the device; a placeholder flag makes a placeholder. Samples above
// the device's maximum are lowered to it.
RenderSurfaceGLES* CreateUpdateRenderSurface(ApiGLES& api, GfxDevice& device, RenderSurfaceGLES* rs, bool color,
                                             TextureDimension dim, TextureID id, GLuint renderbuffer, gl::TexFormat format,
                                             uint32_t flags, const RenderSurfaceDescGLES& desc);
// The description CreateUpdateRenderSurface gives `rs`, without touching GL or the device (the
// shell describes its storage so before the device exists). `maxSamples` caps the samples.
void DescribeRenderSurface(RenderSurfaceGLES* rs, bool color, TextureDimension dim, TextureID id, GLuint renderbuffer,
                           gl::TexFormat format, uint32_t flags, const RenderSurfaceDescGLES& desc, int maxSamples);
// The surface's texture id, or for a surface without one a new id for `texture` (when not 0; the
// caller keeps it). The id's record then names `texture`. 0 when there is no id.
TextureID TextureIDFromSurface(RenderSurfaceGLES* rs, GLuint texture);
// The format a surface renders in: its own, or for the back buffer the default one.
gl::TexFormat RenderSurfaceFormat(const ApiGLES& api, const RenderSurfaceGLES* rs);
}
