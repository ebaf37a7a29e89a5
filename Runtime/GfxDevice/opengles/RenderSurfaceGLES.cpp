/*
 * Gives render surfaces their GL storage and manages the texture records found through
 * TextureIdMap. Creation runs in a fixed order: EnsureTextureCreated reserves a texture name,
 * InitRenderSurfaceGLES binds it through the device and allocates storage, and the depth variant
 * then sets shadow comparison on that texture. A surface whose id has no named record gets a
 * renderbuffer instead. Storage that exists already takes another path, through
 * DescribeRenderSurface, which only fills in the surface's fields.
 */
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Interfaces/IVRDevice.h"

namespace gles
{
GLESTexture* FindOrCreateTexture(TextureID id)
{
    GLESTexture* record = QueryTexture(id);
    if (!record)
    {
        // The map keeps the address as a plain integer, so nothing frees the record until
        // DestroyTextureRecord is called for the id.
        record = DERUD_NEW_ALIGNED(GLESTexture, kMemGfxDevice, 16)();
        TextureIdMap::UpdateTexture(id, reinterpret_cast<uintptr_t>(record));
    }
    return record;
}

void DestroyTextureRecord(TextureID id)
{
    GLESTexture* record = QueryTexture(id);
    if (!record)
        return;
    // Unmapped before it is freed, so no lookup can return the address of a dead record.
    TextureIdMap::RemoveTexture(id);
    DERUD_DELETE(record, kMemGfxDevice);
}

GLuint SurfaceTextureName(const RenderSurfaceBase* rs)
{
    if (!rs || rs->textureID.m_ID == 0)
        return 0;
    const GLESTexture* record = QueryTexture(rs->textureID);
    return record ? record->name : 0;
}

GLuint EnsureTextureCreated(ApiGLES& api, RenderSurfaceGLES* rs)
{
    // A surface that already has a renderbuffer must not get a texture name too:
    // InitRenderSurfaceGLES takes a named record as the sign of texture storage.
    if (rs->textureID.m_ID == 0 || rs->buffer != 0)
        return 0;
    GLESTexture* record = FindOrCreateTexture(rs->textureID);
    if (record->name == 0)
    {
        api.glGenTextures(1, &record->name);
        record->dim = rs->dim;
    }
    return record->name;
}

void InitRenderSurfaceGLES(ApiGLES& api, GfxDevice& device, RenderSurfaceGLES* rs)
{
    // CreateDepthRenderSurface later sets parameters by target rather than by name, so the texture
    // has to be bound by the time this returns.
    GfxTextureParam param;
    param.textureUnit = 0;
    param.samplerUnit = 0;
    param.texture = rs->textureID;
    device.SetTextures(kShaderFragment, 1, &param);
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLESTexture* record = rs->textureID.m_ID != 0 ? QueryTexture(rs->textureID) : nullptr;
    if (!record || record->name == 0)
    {
        if (rs->buffer == 0)
            rs->buffer = api.CreateRenderbuffer(rs->samples, rs->format, rs->width, rs->height);
        // Drivers that cannot attach one packed depth-stencil to both points get a stencil of its own.
        if (caps.hasRenderToCubemapDepth && !caps.gles.hasPackedDepthStencil && rs->stencilBuffer == 0 &&
            (api.translate.GetFormatDesc(rs->format).flags & gl::kFormatStencil))
            rs->stencilBuffer = api.CreateRenderbuffer(rs->samples, gl::kGLFormatStencil8, rs->width, rs->height);
        return;
    }
    // An eye texture's storage may be the VR device's own: then only its sampling is set here.
    IVRDevice* vr = (rs->flags & kSurfaceCreateVRDevice) ? GetIVRDevice() : nullptr;
    // When the VR device supplies the storage, the record's size and level fields keep their
    // earlier values. Without the VR flag `vr` is null and the storage is made here.
    if (!vr || !vr->CreateEyeTexture(reinterpret_cast<void*>(static_cast<uintptr_t>(record->name)), rs, nullptr, nullptr))
    {
        const int depth = std::max(rs->depth, 1);
        const int levels = (rs->flags & kSurfaceCreateMipmap) ? CalculateMipMapCount3D(rs->width, rs->height, depth) : 1;
        record->dim = rs->dim;
        record->width = rs->width;
        record->height = rs->height;
        record->depth = depth;
        record->levels = levels;
        record->allocatedLevels = api.CreateTexture(record->name, rs->dim, rs->format, levels, rs->width, rs->height, depth);
    }
    if (rs->dim == kTexDim2D)
    {
        api.BindTexture(record->name, rs->dim);
        // Bilinear and clamped, with no anisotropy, bias or comparison; shadow maps get their
        // comparison afterwards in CreateDepthRenderSurface.
        api.TextureSampler(rs->dim, kTexFilterBilinear, kTexWrapClamp, 0, 0.0f, false);
    }
}

void CreateColorRenderSurface(ApiGLES& api, GfxDevice& device, RenderSurfaceGLES* rs, gl::TexFormat format)
{
    rs->format = format;
    // The inner max keeps the upper bound at 1 or more, which std::clamp needs to be defined. With
    // a maximum of 4, a request for 8 gives 4 and a request for 0 gives 1.
    rs->samples = std::clamp(rs->samples, 1, std::max(1, GetGraphicsCaps().gles.maxSamples));
    EnsureTextureCreated(api, rs);
    if (!IsDummySurface(rs))
        InitRenderSurfaceGLES(api, device, rs);
}

void CreateDepthRenderSurface(ApiGLES& api, GfxDevice& device, RenderSurfaceGLES* rs, gl::TexFormat format)
{
    CreateColorRenderSurface(api, device, rs, format);
    const GLuint name = SurfaceTextureName(rs);
    // The name is 0 for a renderbuffer or a placeholder, which have no sampling state to set. With
    // the comparison on, a shadow lookup passes where the reference depth is less than or equal to
    // the stored one.
    if (name && (rs->flags & kSurfaceCreateShadowmap) && (rs->samples <= 1 || GetGraphicsCaps().gles.hasTextureMultisample))
    {
        const GLenum target = api.translate.GetTextureTarget(rs->dim);
        api.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        api.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
}

RenderSurfaceGLES* CreateDummySurface(GfxDevice& device, bool color, int width, int height, bool backBuffer)
{
    RenderSurfaceGLES* rs = Surface(device.AllocRenderSurface(color));
    rs->samples = 1;
    rs->dim = kTexDim2D;
    rs->colorSurface = color ? 1 : 0;
    rs->width = width;
    rs->height = height;
    rs->backBuffer = backBuffer ? 1 : 0;
    rs->flags = kSurfaceCreateNeverUsed;
    return rs;
}

RenderSurfaceGLES* CreateUpdateRenderSurface(ApiGLES& api, GfxDevice& device, RenderSurfaceGLES* rs, bool color,
                                             TextureDimension dim, TextureID id, GLuint renderbuffer, gl::TexFormat format,
                                             uint32_t flags, const RenderSurfaceDescGLES& desc)
{
    if (!rs)
        rs = Surface(device.AllocRenderSurface(color));
    DescribeRenderSurface(rs, color, dim, id, renderbuffer, format, flags, desc, GetGraphicsCaps().gles.maxSamples);
    // A placeholder has had its texture id reset by the description, so there is nothing to name.
    if (!(flags & kSurfaceCreateNeverUsed))
        EnsureTextureCreated(api, rs);
    return rs;
}

void DescribeRenderSurface(RenderSurfaceGLES* rs, bool color, TextureDimension dim, TextureID id, GLuint renderbuffer,
                           gl::TexFormat format, uint32_t flags, const RenderSurfaceDescGLES& desc, int maxSamples)
{
    // The whole surface is reset first, so a reused one loses its old storage names; the id,
    // renderbuffer and format passed in are ignored.
    if (flags & kSurfaceCreateNeverUsed)
    {
        *rs = RenderSurfaceGLES();
        rs->samples = 1;
        rs->dim = kTexDim2D;
        rs->colorSurface = color ? 1 : 0;
        rs->width = desc.width;
        rs->height = desc.height;
        rs->backBuffer = desc.backBuffer ? 1 : 0;
        rs->flags = kSurfaceCreateNeverUsed;
        return;
    }
    rs->textureID = id;
    rs->flags = flags;
    rs->dim = dim;
    rs->width = desc.width;
    rs->height = desc.height;
    rs->depth = desc.depth;
    // A maximum of 0 counts as 1, so 4 samples on a device without multisampling become 1.
    rs->samples = std::min(desc.samples, std::max(1, maxSamples));
    rs->backBuffer = desc.backBuffer ? 1 : 0;
    rs->colorSurface = color ? 1 : 0;
    rs->buffer = renderbuffer;
    rs->format = format;
    rs->stencilBuffer = 0;
}

TextureID TextureIDFromSurface(RenderSurfaceGLES* rs, GLuint texture)
{
    TextureID id = rs ? rs->textureID : TextureID();
    // An id is made only when there is a texture for it to name; the surface itself is not
    // changed.
    if (texture != 0 && id.m_ID == 0)
        id = GfxDevice::CreateTextureID();
    if (id.m_ID == 0)
        return id;
    GLESTexture* record = FindOrCreateTexture(id);
    // With a texture of 0 the record is still found or made, but keeps the name it has.
    if (texture != 0)
        record->name = texture;
    return id;
}

gl::TexFormat RenderSurfaceFormat(const ApiGLES& api, const RenderSurfaceGLES* rs)
{
    // A back buffer with a format of its own keeps it; only an unset one falls back to 32-bit ARGB
    // in the surface's colour space.
    if (rs->backBuffer && rs->format == gl::kGLFormatNone)
        return api.translate.GetFormat(kRTFormatARGB32, (rs->flags & kSurfaceCreateSRGB) ? kTexColorSpaceSRGB : kTexColorSpaceLinear);
    return rs->format;
}
}
