/*
 * Keeps the current target, its viewport and scissor and a pass state in module globals, and turns
 * them into encoders on the current command buffer. SetRenderTarget only records a target; a clear
 * that comes first becomes the load action of the new pass, while a later one draws a quad inside
 * it. Finishing a pass builds mipmaps where asked and falls back to the back buffer. A surface has
 * a main texture and a second one, the resolve target for colour or the stencil for depth. Metal
 * allows one open encoder per command buffer, so the open one is ended before mipmap generation or
 * the final copy starts.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalGlobals.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Logging/LogAssert.h"

// Render surfaces and passes: the engine's current target, the pass opened lazily at the first
// draw or clear, closed at a target change or present, and the copy into the shell's drawable.

namespace metal
{
GfxRenderTargetSetup g_DerudFBO;
FBOSetup g_DerudFBOSetup;
// kFBOTargetSet means a target is recorded and no pass has begun, so a clear can still be a load
// action. kFBOPassOpen means an encoder was requested for it. kFBOPassFinished means the pass has
// ended, and the next one must load what is already there.
int g_DerudFBOState = kFBOTargetSet;

namespace
{
RenderSurfaceMetal* Surface(RenderSurfaceHandle h) { return static_cast<RenderSurfaceMetal*>(h.object); }

// s_KeptTarget holds plain surface pointers and counts only while this is true.
// DestroyRenderSurface resets it when one of those surfaces goes away.
bool s_HasKeptTarget = false;
GfxRenderTargetSetup s_KeptTarget;

bool KeptTargetUses(const RenderSurfaceBase* rs)
{
    if (!s_HasKeptTarget)
        return false;
    for (int i = 0; i < s_KeptTarget.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (s_KeptTarget.color[i].object == rs)
            return true;
    return s_KeptTarget.depth.object == rs;
}

// Indexed by RenderTextureFormat, so the order has to follow that enum. An Invalid entry makes
// PixelFormat report the format as unavailable.
const MTLPixelFormat kMetalRTFormats[kRTFormatCount] = {
    MTLPixelFormatBGRA8Unorm,    MTLPixelFormatInvalid,      MTLPixelFormatRGBA16Float,  MTLPixelFormatInvalid,
    MTLPixelFormatB5G6R5Unorm,   MTLPixelFormatABGR4Unorm,   MTLPixelFormatA1BGR5Unorm,  MTLPixelFormatRGBA8Unorm,
    MTLPixelFormatRGB10A2Unorm,  MTLPixelFormatRG11B10Float, MTLPixelFormatInvalid,      MTLPixelFormatRGBA32Float,
    MTLPixelFormatRG32Float,     MTLPixelFormatRG16Float,    MTLPixelFormatR32Float,     MTLPixelFormatR16Float,
    MTLPixelFormatR8Unorm,       MTLPixelFormatRGBA32Sint,   MTLPixelFormatRG32Sint,     MTLPixelFormatR32Sint,
    MTLPixelFormatBGRA8Unorm,    MTLPixelFormatInvalid};

// Formats without an sRGB twin in this list come back unchanged, so an sRGB request for
// RGBA16Float simply gives RGBA16Float.
MTLPixelFormat SRGBVariant(MTLPixelFormat f)
{
    switch (f)
    {
    case MTLPixelFormatBGRA8Unorm: return MTLPixelFormatBGRA8Unorm_sRGB;
    case MTLPixelFormatRGBA8Unorm: return MTLPixelFormatRGBA8Unorm_sRGB;
    case MTLPixelFormatR8Unorm: return MTLPixelFormatR8Unorm_sRGB;
    default: return f;
    }
}

// Levels down to 1x1, led by the longer side: 256x64 is halved eight times and gives 9 levels.
int MipCount(int width, int height)
{
    int n = 1;
    for (int e = std::max(width, height); e > 1; e >>= 1)
        ++n;
    return n;
}

// Creates the main texture from the surface's record and returns the descriptor, so that the
// caller can alter a few fields and create the matching second texture from it. Null means that no
// descriptor or device was available and nothing was created.
Ref<MTLTextureDescriptor> InitRenderSurfaceMetal(RenderSurfaceMetal* rs, MTLPixelFormat format)
{
    Ref<MTLTextureDescriptor> d = MTLNew<MTLTextureDescriptor>(MTLTextureDescriptorClass);
    if (!d || !g_Device)
        return nullptr;
    d->textureType = rs->dim == kTexDimCUBE ? MTLTextureTypeCube : rs->samples < 2 ? MTLTextureType2D : MTLTextureType2DMultisample;
    // Metal rejects a texture with a zero side, hence the lower bound of 1.
    d->width = NSUInteger(std::max(1, rs->width));
    d->height = NSUInteger(std::max(1, rs->height));
    d->depth = 1;
    d->pixelFormat = format;
    d->arrayLength = 1;
    d->mipmapLevelCount = (rs->flags & kSurfaceMetalMipmap) ? NSUInteger(MipCount(rs->width, rs->height)) : 1;
    d->sampleCount = NSUInteger(std::min(std::max(rs->samples, 1), 4));
    rs->texture = g_Device->newTextureWithDescriptor(d.get());
    // Registers the texture under the surface's id, so that lookups by TextureID, such as the one
    // in BlitFramebuffer, can find it.
    if (rs->texture && rs->textureID.IsValid())
        if (GfxDeviceMetal* device = GetDevice())
            device->GetTextures().AddCreatedTexture(rs->textureID, rs->texture.get(), false);
    return d;
}
}

bool IsDummySurface(const RenderSurfaceBase* rs) { return rs && (rs->flags & kSurfaceMetalDummy) != 0; }

MTLPixelFormat PixelFormat(RenderTextureFormat format, bool sRGB)
{
    if (format < 0 || format >= kRTFormatCount)
        return MTLPixelFormatInvalid;
    return sRGB ? SRGBVariant(kMetalRTFormats[format]) : kMetalRTFormats[format];
}

// Each depth format gets the same 32-bit float depth; what differs is whether a separate stencil
// texture goes with it.
MTLPixelFormat DepthPixelFormat(DepthBufferFormat format)
{
    return format == kDepthFormatNone ? MTLPixelFormatInvalid : MTLPixelFormatDepth32Float;
}

MTLPixelFormat StencilPixelFormat(DepthBufferFormat format)
{
    return format == kDepthFormat24 ? MTLPixelFormatStencil8 : MTLPixelFormatInvalid;
}

// Invalid, which is 0, stands for no attachment: a null surface, a dummy or one without a texture.
// ClearByDrawingQuad relies on that zero.
MTLPixelFormat PixelFormat(const RenderSurfaceBase* rs)
{
    const RenderSurfaceMetal* s = static_cast<const RenderSurfaceMetal*>(rs);
    return s && !IsDummySurface(s) && s->texture ? s->texture->pixelFormat() : MTLPixelFormatInvalid;
}

MTLPixelFormat StencilPixelFormat(const RenderSurfaceBase* rs)
{
    const RenderSurfaceMetal* s = static_cast<const RenderSurfaceMetal*>(rs);
    // On a colour surface the second texture is the resolve target, so it must not be taken for a
    // stencil.
    if (!s || IsDummySurface(s) || s->colorSurface || !s->secondTexture)
        return MTLPixelFormatInvalid;
    return s->secondTexture->pixelFormat();
}

void CreateColorRenderSurface(ColorRenderSurfaceMetal* rs, RenderTextureFormat format)
{
    if (!rs || IsDummySurface(rs))
        return;
    // The sRGB choice is made here from the surface's flags, so these must be filled in first, as
    // CreateUpdateRenderSurface does.
    Ref<MTLTextureDescriptor> d = InitRenderSurfaceMetal(rs, PixelFormat(format, (rs->flags & kSurfaceMetalSRGB) != 0));
    rs->secondTexture = nullptr;
    if (d && rs->samples > 1)
    {
        // Samples of a multisampled surface are resolved at the end of a pass into this
        // single-sample texture of the same size and format.
        d->sampleCount = 1;
        d->textureType = MTLTextureType2D;
        rs->secondTexture = g_Device->newTextureWithDescriptor(d.get());
    }
}

void CreateDepthRenderSurface(DepthRenderSurfaceMetal* rs, DepthBufferFormat format)
{
    if (!rs || IsDummySurface(rs) || format == kDepthFormatNone)
        return;
    Ref<MTLTextureDescriptor> d = InitRenderSurfaceMetal(rs, DepthPixelFormat(format));
    rs->secondTexture = nullptr;
    if (d && StencilPixelFormat(format) != MTLPixelFormatInvalid)
    {
        // Stencil lives in a texture of its own beside the depth; size, type and sample count stay
        // as in the descriptor, since the attachments of one pass have to agree.
        d->pixelFormat = MTLPixelFormatStencil8;
        rs->secondTexture = g_Device->newTextureWithDescriptor(d.get());
    }
}

// Releases the textures and the id's registration but not the record itself, which the caller
// still holds.
void DestroyRenderSurface(RenderSurfaceMetal* rs)
{
    if (!rs)
        return;
    if (rs->textureID.IsValid())
        if (GfxDeviceMetal* device = GetDevice())
            device->GetTextures().DeleteTexture(rs->textureID);
    rs->texture = nullptr;
    rs->secondTexture = nullptr;
    // A kept target that names this surface would otherwise be handed back at the next frame start
    // with a pointer to a destroyed surface.
    if (KeptTargetUses(rs))
        s_HasKeptTarget = false;
}

namespace
{
// An existing surface made a dummy is the same as a new one: nothing of its old record stays, and
// it holds no textures (a pass would attach a colour texture it kept).
RenderSurfaceMetal* InitDummySurface(RenderSurfaceMetal* rs, bool color, const RenderSurfaceDesc& desc)
{
    if (!rs)
        return nullptr;
    // The assignment resets only the base part of the record; the textures belong to the Metal
    // part and are released separately.
    static_cast<RenderSurfaceBase&>(*rs) = RenderSurfaceBase();
    rs->texture = nullptr;
    rs->secondTexture = nullptr;
    rs->samples = 1;
    rs->dim = kTexDim2D;
    rs->colorSurface = color;
    rs->width = desc.width;
    rs->height = desc.height;
    rs->backBuffer = desc.backBuffer;
    // This flag makes the creation functions above skip the surface and makes PixelFormat report
    // Invalid for it.
    rs->flags = kSurfaceMetalDummy;
    return rs;
}
}

RenderSurfaceMetal* CreateDummySurface(bool color, const RenderSurfaceDesc& desc)
{
    GfxDeviceMetal* device = GetDevice();
    if (!device)
        return nullptr;
    return InitDummySurface(static_cast<RenderSurfaceMetal*>(device->AllocRenderSurface(color)), color, desc);
}

// Gives back the surface's own id if it has one, otherwise a new id, created only when there is a
// texture to register. The new id is not written into the surface, so the caller has to keep the
// returned value.
TextureID TextureIDFromSurface(RenderSurfaceMetal* rs, MTLTexture* texture)
{
    TextureID id = rs ? rs->textureID : TextureID();
    if (texture && !id.IsValid())
        id = GfxDevice::CreateTextureID();
    // A new id too: the texture is found under the id it is handed back with.
    if (texture && id.IsValid())
        if (GfxDeviceMetal* device = GetDevice())
            device->GetTextures().AddCreatedTexture(id, texture, false);
    return id;
}

// Fills in the record only; textures come from CreateColorRenderSurface or
// CreateDepthRenderSurface afterwards, which also choose the pixel format, so the format argument
// goes unused. A null surface is allocated from the device, and null is returned if that cannot be
// done.
RenderSurfaceMetal* CreateUpdateRenderSurface(RenderSurfaceMetal* rs, bool color, TextureDimension dim, TextureID id,
                                              MTLPixelFormat, uint32_t flags, const RenderSurfaceDesc& desc)
{
    GfxDeviceMetal* device = GetDevice();
    if (flags & kSurfaceMetalDummy)
        return rs ? InitDummySurface(rs, color, desc) : CreateDummySurface(color, desc);
    if (!rs && device)
        rs = static_cast<RenderSurfaceMetal*>(device->AllocRenderSurface(color));
    if (!rs)
        return nullptr;
    rs->textureID = id;
    rs->flags = flags;
    rs->dim = dim;
    rs->width = desc.width;
    rs->height = desc.height;
    rs->colorSurface = color;
    rs->backBuffer = desc.backBuffer;
    // Uses the same range of 1 to 4 as the texture descriptor, so the pass code, which looks at
    // samples to decide on a resolve, agrees with the texture.
    rs->samples = std::min(std::max(desc.samples, 1), 4);
    return rs;
}

// --- passes ----------------------------------------------------------------------------------

void SetRenderTarget(const GfxRenderTargetSetup& setup)
{
    // Has to come first: it reads the old target to build its mipmaps and then replaces g_DerudFBO
    // with the back buffer, which would wipe out a setup stored earlier.
    FinishCurrentRenderTarget();
    g_DerudFBO = setup;
    g_DerudFBOState = kFBOTargetSet;
    RenderSurfaceBase* c0 = setup.color[0].object;
    // Size of the chosen mip level, never below 1: a 1024 wide surface at level 3 gives 128.
    // Without a first colour surface the rectangles are empty until set by the caller.
    const int w = c0 ? std::max(1, c0->width >> setup.mipLevel) : 0;
    const int h = c0 ? std::max(1, c0->height >> setup.mipLevel) : 0;
    g_DerudFBOSetup.viewport = RectT<int>(0, 0, w, h);
    g_DerudFBOSetup.scissor = RectT<int>(0, 0, w, h);
}

// Stores one target for a single later TakeKeptRenderTarget; a second call replaces the first. The
// surfaces are not owned.
void KeepRenderTargetForFrameStart(const GfxRenderTargetSetup& setup)
{
    s_KeptTarget = setup;
    s_HasKeptTarget = true;
}

// Hands the kept target out once. When there is none it returns false and leaves setup untouched.
bool TakeKeptRenderTarget(GfxRenderTargetSetup& setup)
{
    if (!s_HasKeptTarget)
        return false;
    setup = s_KeptTarget;
    s_HasKeptTarget = false;
    return true;
}

// Does nothing unless a pass is open, so a target that was set but never drawn to or cleared
// causes no encoder work, and calling it twice does no harm.
void FinishCurrentRenderTarget()
{
    if (g_DerudFBOState != kFBOPassOpen)
        return;
    if (g_CurrentEncoder)
        g_CurrentEncoder->endEncoding();
    g_CurrentEncoder = nullptr;
    RenderSurfaceMetal* c0 = Surface(g_DerudFBO.color[0]);
    // Mipmaps are built only when the surface both has levels and asks for automatic ones, and
    // only after the render encoder has ended, because the blit encoder goes on the same command
    // buffer.
    if (c0 && c0->texture && (c0->flags & kSurfaceMetalMipmap) && (c0->flags & kSurfaceMetalAutoGenMips) && g_CurrentCommandBuffer)
    {
        Ref<MTLBlitCommandEncoder> blit = g_CurrentCommandBuffer->blitCommandEncoder();
        if (blit)
        {
            blit->generateMipmapsForTexture(c0->texture.get());
            blit->endEncoding();
        }
    }
    // From here on, drawing without a new SetRenderTarget goes to the back buffer. The finished
    // state makes a following clear draw a quad instead of wiping the whole surface.
    GfxRenderTargetSetup back;
    back.color[0] = RenderSurfaceHandle(&g_BackBufferColorSurface);
    back.depth = RenderSurfaceHandle(&g_BackBufferDepthSurface);
    back.colorCount = 1;
    g_DerudFBO = back;
    g_DerudFBOState = kFBOPassFinished;
    g_DerudFBOSetup.viewport = RectT<int>(0, 0, g_BackBufferColorSurface.width, g_BackBufferColorSurface.height);
    g_DerudFBOSetup.scissor = g_DerudFBOSetup.viewport;
}

namespace
{
// A new encoder starts with Metal's defaults, so the rectangles recorded while no pass was open
// are set here.
void ApplyViewportAndScissor()
{
    MTLRenderCommandEncoder* e = g_CurrentEncoder.get();
    if (!e)
        return;
    const RectT<int>& v = g_DerudFBOSetup.viewport;
    e->setViewport(MTLViewport{double(v.x), double(v.y), double(v.width), double(v.height), 0.0, 1.0});
    const RectT<int>& s = g_DerudFBOSetup.scissor;
    // Metal takes unsigned values here; a negative one would turn into a huge number, so it
    // becomes 0.
    e->setScissorRect(MTLScissorRect{NSUInteger(std::max(0, s.x)), NSUInteger(std::max(0, s.y)), NSUInteger(std::max(0, s.width)),
                                     NSUInteger(std::max(0, s.height))});
}

// A requested clear wins over the setup's own action. Otherwise the old contents are loaded,
// unless the setup says they do not matter.
MTLLoadAction LoadAction(bool clear, uint8_t setupAction)
{
    if (clear)
        return MTLLoadActionClear;
    return setupAction == kLoadActionDontCare ? MTLLoadActionDontCare : MTLLoadActionLoad;
}

// Opens a pass on the current target, with the clear flags expressed as load actions; flags of 0
// clear nothing. The other arguments count only for the parts whose flag is set.
void SetupMetalFBO(unsigned flags, const ColorRGBAf& color, float depth, unsigned stencil)
{
    // The first pass of a frame may come before there is a command buffer, so the frame is started
    // on demand. If that gives none, the state stays as it was and a later draw can try again.
    if (!g_CurrentCommandBuffer)
        StartFrameRendering();
    if (!g_CurrentCommandBuffer)
        return;
    // The cube face selects the texture slice. Out-of-range values are clamped, so a face of -1
    // uses slice 0, the only slice of a plain 2D texture.
    const NSUInteger slice = NSUInteger(std::clamp<int>(g_DerudFBO.cubemapFace, 0, 5));
    Ref<MTLRenderPassDescriptor> pass = MTLNew<MTLRenderPassDescriptor>(MTLRenderPassDescriptorClass);
    if (!pass)
        return;
    for (int i = 0; i < std::min(g_DerudFBO.colorCount, 8); ++i)
    {
        RenderSurfaceMetal* rs = Surface(g_DerudFBO.color[i]);
        // A dummy has no texture and is left out here, while the other attachments keep their own
        // indices.
        if (!rs || !rs->texture)
            continue;
        Ref<MTLRenderPassColorAttachmentDescriptor> a =
            MTLNew<MTLRenderPassColorAttachmentDescriptor>(MTLRenderPassColorAttachmentDescriptorClass);
        if (!a)
            continue;
        a->texture = rs->texture;
        a->slice = slice;
        a->level = NSUInteger(std::max(0, g_DerudFBO.mipLevel));
        a->clearColor = MTLClearColor{color.r, color.g, color.b, color.a};
        a->loadAction = LoadAction(flags & kGfxClearColor, g_DerudFBO.colorLoadAction[i]);
        a->storeAction = g_DerudFBO.colorStoreAction[i] == kStoreActionDontCare ? MTLStoreActionDontCare : MTLStoreActionStore;
        // A multisampled surface is always resolved, whatever its store action.
        if (rs->samples >= 2)
        {
            a->storeAction = MTLStoreActionMultisampleResolve;
            a->resolveTexture = rs->secondTexture;
        }
        pass->setColorAttachment(a.get(), NSUInteger(i));
    }
    RenderSurfaceMetal* ds = Surface(g_DerudFBO.depth);
    if (ds && ds->texture && !IsDummySurface(ds))
    {
        // Multisampled depth is not kept after the pass. The same store action serves the stencil
        // below, and the stencil also follows the depth's load action.
        const MTLStoreAction store =
            (g_DerudFBO.depthStoreAction == kStoreActionDontCare || ds->samples >= 2) ? MTLStoreActionDontCare : MTLStoreActionStore;
        pass->depthAttachment = MTLNew<MTLRenderPassDepthAttachmentDescriptor>(MTLRenderPassDepthAttachmentDescriptorClass);
        if (pass->depthAttachment)
        {
            pass->depthAttachment->texture = ds->texture;
            pass->depthAttachment->slice = slice;
            pass->depthAttachment->clearDepth = depth;
            pass->depthAttachment->loadAction = LoadAction(flags & kGfxClearDepth, g_DerudFBO.depthLoadAction);
            pass->depthAttachment->storeAction = store;
        }
        if (ds->secondTexture)
        {
            pass->stencilAttachment = MTLNew<MTLRenderPassStencilAttachmentDescriptor>(MTLRenderPassStencilAttachmentDescriptorClass);
            if (pass->stencilAttachment)
            {
                pass->stencilAttachment->texture = ds->secondTexture;
                pass->stencilAttachment->slice = slice;
                pass->stencilAttachment->clearStencil = stencil;
                pass->stencilAttachment->loadAction = LoadAction(flags & kGfxClearStencil, g_DerudFBO.depthLoadAction);
                pass->stencilAttachment->storeAction = store;
            }
        }
    }
    g_CurrentEncoder = g_CurrentCommandBuffer->renderCommandEncoderWithDescriptor(pass.get());
    // Marked as open even if no encoder came back, which is why PrepareRenderTargetIfNeeded and
    // the setters test the encoder as well.
    g_DerudFBOState = kFBOPassOpen;
    ApplyViewportAndScissor();
}
}

void PrepareRenderTargetIfNeeded()
{
    if (g_DerudFBOState == kFBOPassOpen && g_CurrentEncoder)
        return;
    // No clear flags, so the attachments follow the setup's load actions; the colour, depth and
    // stencil given here are unused.
    SetupMetalFBO(0, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    // A new encoder has none of the states set (after a read-back or screenshot ended the
    // previous one too): the next draw sets them all again.
    if (GfxDeviceMetal* device = GetDevice())
        device->InvalidateState();
}

// Picks the cheaper way when it can: before the first draw, the clear is folded into the start of
// the pass and covers whole attachments, regardless of viewport and scissor.
void ClearRenderTarget(unsigned int flags, const ColorRGBAf& color, float depth, unsigned int stencil)
{
    if (g_DerudFBOState == kFBOTargetSet)
    {
        SetupMetalFBO(flags, color, depth, stencil);
        return;
    }
    // A pass is open (or has just finished: the back buffer's pass opens with load actions):
    // the clear draws a quad over the viewport, so what lies outside it stays.
    PrepareRenderTargetIfNeeded();
    GfxDeviceMetal* device = GetDevice();
    if (device && g_CurrentEncoder)
        device->ClearByDrawingQuad(g_CurrentEncoder.get(), flags & kGfxClearAll, color, depth, stencil);
}

// The rectangle is always recorded and goes straight to the encoder only if a pass is open;
// otherwise ApplyViewportAndScissor sends it when one opens.
void SetActiveViewport(const RectT<int>& rect)
{
    g_DerudFBOSetup.viewport = rect;
    if (g_DerudFBOState == kFBOPassOpen && g_CurrentEncoder)
        g_CurrentEncoder->setViewport(MTLViewport{double(rect.x), double(rect.y), double(rect.width), double(rect.height), 0.0, 1.0});
}

void SetActiveScissor(const RectT<int>& rect)
{
    g_DerudFBOSetup.scissor = rect;
    if (g_DerudFBOState == kFBOPassOpen && g_CurrentEncoder)
        g_CurrentEncoder->setScissorRect(MTLScissorRect{NSUInteger(std::max(0, rect.x)), NSUInteger(std::max(0, rect.y)),
                                                        NSUInteger(std::max(0, rect.width)), NSUInteger(std::max(0, rect.height))});
}

// Metal has no switch for the scissor test, so turning it off means a rectangle as large as the
// first colour surface.
void DisableScissor()
{
    RenderSurfaceBase* c0 = g_DerudFBO.color[0].object;
    SetActiveScissor(RectT<int>(0, 0, c0 ? c0->width : 0, c0 ? c0->height : 0));
}

// --- the clear of an open pass ----------------------------------------------------------------

namespace
{
// Positions come from the quad; the colour and the depth from the constants.
const char kClearShaderSource[] = R"(
#include <metal_stdlib>
using namespace metal;
struct ClearValues { float4 color; float4 depth; };
struct VIn { float4 data [[attribute(0)]]; };
struct VOut { float4 pos [[position]]; };
vertex VOut vclear(VIn in [[stage_in]], constant ClearValues& v [[buffer(0)]])
{
    VOut o;
    o.pos = float4(in.data.xy, v.depth.x, 1.0);
    return o;
}
fragment float4 fclear(VOut in [[stage_in]], constant ClearValues& v [[buffer(0)]])
{
    return v.color;
}
)";
}
}  // namespace metal

// Clears inside an open pass by drawing a full-viewport quad with the fragment colour, the quad's
// depth and the stencil reference value as what gets written. The shaders and quad are made on
// first use, while pipelines and depth-stencil states are cached by what they depend on. If any
// needed object is missing, it returns without drawing.
void GfxDeviceMetal::ClearByDrawingQuad(MTLRenderCommandEncoder* e, uint32_t flags, const ColorRGBAf& color, float depth,
                                        uint32_t stencil)
{
    using namespace metal;
    if (!e || !g_Device || flags == 0)
        return;
    if (!m_ClearVertexFunction)
    {
        // The array ends in a zero that is not part of the source, hence the -1. A failed compile
        // leaves the function null, so the next clear tries again.
        if (Ref<MTLLibrary> library = CreateMTLLibraryFromSource(kClearShaderSource, sizeof(kClearShaderSource) - 1))
        {
            m_ClearVertexFunction = library->newFunctionWithName("vclear");
            m_ClearFragmentFunction = library->newFunctionWithName("fclear");
        }
        // Four corners in triangle-strip order: bottom left, bottom right, top left, top right.
        // The shader reads just x and y of each; the other two floats fill up the 16-byte stride.
        const float corners[16] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
        m_ClearQuad = CreateBuffer(corners, sizeof(corners));
    }
    if (!m_ClearVertexFunction || !m_ClearFragmentFunction || !m_ClearQuad)
        return;
    RenderSurfaceMetal* ds = static_cast<RenderSurfaceMetal*>(g_DerudFBO.depth.object);
    // Format 0 is Invalid, so a surface without a texture counts as having no depth.
    const bool hasDepth = ds && !IsDummySurface(ds) && PixelFormat(ds) != 0;
    const bool hasStencil = ds && !IsDummySurface(ds) && StencilPixelFormat(ds) != 0;
    const int colorCount = std::max(0, std::min(g_DerudFBO.colorCount, 8));
    RenderSurfaceBase* color0 = g_DerudFBO.color[0].object;
    // The pipeline bakes in the target's formats and what the clear writes.
    std::vector<uint32_t> key = {flags, hasDepth ? uint32_t(PixelFormat(ds)) : 0u, hasStencil ? uint32_t(StencilPixelFormat(ds)) : 0u,
                                 color0 ? uint32_t(std::max(1, color0->samples)) : 1u};
    // The formats start at key[4], after the flags, depth format, stencil format and sample count.
    // The pipeline code below reads them back by these positions, so a new entry has to be added
    // in both places.
    for (int i = 0; i < colorCount; ++i)
        key.push_back(uint32_t(PixelFormat(g_DerudFBO.color[i].object)));
    // The lookup inserts an empty entry that the reference then fills. If creation fails it stays
    // null, and the next clear with this key tries again.
    Ref<MTLRenderPipelineState>& pipeline = m_ClearPipelines[key];
    if (!pipeline)
    {
        Ref<MTLRenderPipelineDescriptor> d = MTLNew<MTLRenderPipelineDescriptor>(MTLRenderPipelineDescriptorClass);
        Ref<MTLVertexDescriptor> vd = MTLNew<MTLVertexDescriptor>(MTLVertexDescriptorClass);
        if (!d || !vd)
            return;
        d->depthAttachmentPixelFormat = MTLPixelFormat(key[1]);
        d->stencilAttachmentPixelFormat = MTLPixelFormat(key[2]);
        d->sampleCount = key[3];
        for (int i = 0; i < colorCount; ++i)
        {
            Ref<MTLRenderPipelineColorAttachmentDescriptor> c =
                MTLNew<MTLRenderPipelineColorAttachmentDescriptor>(MTLRenderPipelineColorAttachmentDescriptorClass);
            if (!c)
                return;
            c->pixelFormat = MTLPixelFormat(key[4 + size_t(i)]);
            c->blendingEnabled = false;
            // The fragment shader outputs a colour in any case; the empty mask keeps a depth or
            // stencil clear from changing the colour attachments.
            c->writeMask = (flags & kGfxClearColor) ? MTLColorWriteMaskAll : MTLColorWriteMaskNone;
            d->setColorAttachment(c.get(), NSUInteger(i));
        }
        d->vertexFunction = m_ClearVertexFunction;
        d->fragmentFunction = m_ClearFragmentFunction;
        // The quad sits in vertex buffer slot 1 because the shader's constants take slot 0; the
        // stride of 16 is one float4.
        vd->attributes[0] = {MTLVertexFormatFloat4, 0, 1};
        vd->layouts[1] = {16, MTLVertexStepFunctionPerVertex, 1};
        d->vertexDescriptor = vd;
        d->setLabel("Clear");
        Ref<MTLError> error;
        pipeline = g_Device->newRenderPipelineStateWithDescriptor(d.get(), &error);
        if (!pipeline)
        {
            printf_console("Metal: Error creating pipeline state: %s\n%s\n", error ? error->localizedDescription().c_str() : "<unknown>",
                           error ? error->localizedFailureReason().c_str() : "");
            return;
        }
    }
    // Bit 0 writes depth and bit 1 writes stencil, each only if the target has it: a clear of both
    // on a surface without stencil gives 1. These two bits decide the whole state, so the cache
    // needs no formats.
    const uint32_t dsKey = (hasDepth && (flags & kGfxClearDepth) ? 1u : 0u) | (hasStencil && (flags & kGfxClearStencil) ? 2u : 0u);
    Ref<MTLDepthStencilState>& depthStencil = m_ClearDepthStencils[dsKey];
    if (!depthStencil)
    {
        Ref<MTLDepthStencilDescriptor> d = MTLNew<MTLDepthStencilDescriptor>(MTLDepthStencilDescriptorClass);
        if (!d)
            return;
        // The clear must pass whatever depth is already there; writing is switched separately, so
        // a stencil-only clear leaves the depth alone.
        d->depthCompareFunction = MTLCompareFunctionAlways;
        d->depthWriteEnabled = (dsKey & 1) != 0;
        if (dsKey & 2)
        {
            Ref<MTLStencilDescriptor> st = MTLNew<MTLStencilDescriptor>(MTLStencilDescriptorClass);
            if (!st)
                return;
            st->stencilCompareFunction = MTLCompareFunctionAlways;
            // Replace writes the reference value, which is set to the stencil clear value before
            // the draw.
            st->stencilFailureOperation = st->depthFailureOperation = st->depthStencilPassOperation = MTLStencilOperationReplace;
            d->frontFaceStencil = d->backFaceStencil = st;
        }
        d->setLabel("ClearState");
        depthStencil = g_Device->newDepthStencilStateWithDescriptor(d.get());
    }
    // Matches ClearValues in the shader: the colour in the first 16 bytes and the depth as the
    // first float of the second 16. Position w is 1, so with the viewport's 0 to 1 depth range
    // this value reaches the depth buffer unchanged.
    const float values[8] = {color.r, color.g, color.b, color.a, depth, 0, 0, 0};
    Ref<MTLBuffer> constants = CreateBuffer(values, sizeof(values));
    e->setRenderPipelineState(pipeline.get());
    if (hasDepth && depthStencil)
        e->setDepthStencilState(depthStencil.get());
    e->setStencilReferenceValue(stencil);
    // Culling and fill mode may be left over from the last draw and could drop the quad or reduce
    // it to lines.
    e->setCullMode(MTLCullModeNone);
    e->setTriangleFillMode(MTLTriangleFillModeFill);
    e->setVertexBuffer(m_ClearQuad.get(), 0, 1);
    e->setVertexBuffer(constants.get(), 0, 0);
    e->setFragmentBuffer(constants.get(), 0, 0);
    e->drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, 4);
    // The encoder's pipeline, states and buffers are the clear's now: the next draw sets its own.
    InvalidateState();
}

namespace metal
{
// --- the copy into the drawable --------------------------------------------------------------

namespace
{
const char kCopyShaderSource[] = R"(
#include <metal_stdlib>
using namespace metal;
struct VIn { float4 data [[attribute(0)]]; };
struct VOut { float4 pos [[position]]; float2 uv; };
vertex VOut vprog(VIn in [[stage_in]])
{
    VOut o;
    o.pos = float4(in.data.xy, 0.0, 1.0);
    o.uv = in.data.zw;
    return o;
}
fragment half4 fshader(VOut in [[stage_in]], texture2d<half> tex [[texture(0)]])
{
    constexpr sampler s(address::clamp_to_edge, filter::linear);
    return tex.sample(s, in.uv);
}
)";
}

// Prepares the quad for a target and must run before BlitFramebuffer. Shaders and buffers are made
// once, and the pipeline is rebuilt only when the target's pixel format changes, so a different
// drawable of the same format costs nothing. The result tells whether the vertex function exists;
// BlitFramebuffer checks the pipeline itself.
bool InitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice&, RenderSurfaceMetal* target)
{
    if (!quad.vertexFunction && g_Device)
    {
        Ref<MTLLibrary> library = CreateMTLLibraryFromSource(kCopyShaderSource, sizeof(kCopyShaderSource) - 1);
        if (library)
        {
            quad.vertexFunction = library->newFunctionWithName("vprog");
            quad.fragmentFunction = library->newFunctionWithName("fshader");
        }
        // Each vertex is x, y, u, v. The top left corner (-1, 1) has texture coordinate (0, 0), as
        // Metal counts texture rows from the top, so the picture stays upright.
        const float vertices[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
        // Two triangles that share the diagonal from vertex 0 to vertex 2.
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        quad.vertexBuffer = CreateBuffer(vertices, sizeof(vertices));
        quad.indexBuffer = CreateBuffer(indices, sizeof(indices));
        quad.vertexDescriptor = MTLNew<MTLVertexDescriptor>(MTLVertexDescriptorClass);
        if (quad.vertexDescriptor)
        {
            quad.vertexDescriptor->attributes[0] = {MTLVertexFormatFloat4, 0, 0};
            quad.vertexDescriptor->layouts[0] = {16, MTLVertexStepFunctionPerVertex, 1};
        }
    }
    const MTLPixelFormat format = target && target->texture ? target->texture->pixelFormat() : MTLPixelFormatInvalid;
    if (quad.pipeline && quad.targetFormat == format)
    {
        // The pipeline can stay, but the target may be another surface than last time.
        quad.target = target;
        return quad.vertexFunction != nullptr;
    }
    Ref<MTLRenderPipelineDescriptor> d = MTLNew<MTLRenderPipelineDescriptor>(MTLRenderPipelineDescriptorClass);
    Ref<MTLRenderPipelineColorAttachmentDescriptor> c =
        MTLNew<MTLRenderPipelineColorAttachmentDescriptor>(MTLRenderPipelineColorAttachmentDescriptorClass);
    // Dropped before the new attempt, so that a failure cannot leave a pipeline for the old format
    // in use with the new target.
    quad.pipeline = nullptr;
    if (d && c && quad.vertexFunction && g_Device)
    {
        c->pixelFormat = format;
        c->blendingEnabled = false;
        d->setColorAttachment(c.get(), 0);
        d->sampleCount = 1;
        d->vertexFunction = quad.vertexFunction;
        d->fragmentFunction = quad.fragmentFunction;
        d->vertexDescriptor = quad.vertexDescriptor;
        d->setLabel("Final Blit");
        Ref<MTLError> error;
        quad.pipeline = g_Device->newRenderPipelineStateWithDescriptor(d.get(), &error);
        if (!quad.pipeline)
            printf_console("Metal: Error creating pipeline state: %s\n%s\n", error ? error->localizedDescription().c_str() : "<unknown>",
                           error ? error->localizedFailureReason().c_str() : "");
    }
    quad.target = target;
    quad.targetFormat = format;
    return quad.vertexFunction != nullptr;
}

// Draws the source texture over the whole of the target prepared by InitializeBlitFramebuffer, in
// a pass of its own. Its encoder stays local, so g_CurrentEncoder and the recorded target do not
// refer to it.
void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice&, TextureID source)
{
    if (g_CurrentEncoder)
    {
        g_CurrentEncoder->endEncoding();
        g_CurrentEncoder = nullptr;
        // The recorded target stays, unlike in FinishCurrentRenderTarget. Marked as finished, its
        // next pass starts with load actions and a clear draws a quad.
        if (g_DerudFBOState == kFBOPassOpen)
            g_DerudFBOState = kFBOPassFinished;
    }
    GfxDeviceMetal* device = GetDevice();
    if (!quad.pipeline || !quad.target || !quad.target->texture || !g_CurrentCommandBuffer || !device)
        return;
    Ref<MTLRenderPassDescriptor> pass = MTLNew<MTLRenderPassDescriptor>(MTLRenderPassDescriptorClass);
    Ref<MTLRenderPassColorAttachmentDescriptor> a =
        MTLNew<MTLRenderPassColorAttachmentDescriptor>(MTLRenderPassColorAttachmentDescriptorClass);
    if (!pass || !a)
        return;
    a->texture = quad.target->texture;
    // The quad covers every pixel, as a new encoder's viewport is the full attachment, so loading
    // the old contents would be wasted work.
    a->loadAction = MTLLoadActionDontCare;
    a->storeAction = MTLStoreActionStore;
    pass->setColorAttachment(a.get(), 0);
    Ref<MTLRenderCommandEncoder> e = g_CurrentCommandBuffer->renderCommandEncoderWithDescriptor(pass.get());
    if (!e)
        return;
    e->setRenderPipelineState(quad.pipeline.get());
    e->setCullMode(MTLCullModeNone);
    e->setVertexBuffer(quad.vertexBuffer.get(), 0, 0);
    e->setFragmentTexture(device->GetTextures().GetNativeTexture(source), 0);
    e->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, MTLIndexTypeUInt16, quad.indexBuffer.get(), 0);
    // An encoder has to be ended before the command buffer can be committed or take another one.
    e->endEncoding();
}
}
