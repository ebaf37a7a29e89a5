/*
 * Keeps one GL framebuffer per distinct set of attachments and switches between them lazily.
 * Activate records a target as pending and finds or builds its framebuffer; binding, viewport,
 * scissor and discards wait for Prepare or Clear, so m_PendingFBO and m_CurrentFBO can differ. A
 * whole clear of the multisampled back buffer may be held in m_DeferredClear, and code that draws
 * to, reads or leaves that buffer issues it first. Destroying a surface deletes the framebuffers
 * that attach it and falls back to the default target. Read-back resolves multisampled sources,
 * then copies pixels into an image or texture.
 */
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/PixelConversionGLES.h"
#include "Runtime/Logging/LogAssert.h"

// ---- the cache key ----

GLESRenderTargetSetup::GLESRenderTargetSetup(const GfxRenderTargetSetup& setup)
{
    // Placeholder colour surfaces attach nothing: a setup whose only colour is one has none.
    colorCount = 0;
    // The loop ends at the first slot without a surface, so colours behind a gap are not part of
    // the key: slots 0 and 1 filled, 2 empty and 3 filled give a count of 2.
    for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        const RenderSurfaceGLES* rs = gles::Surface(setup.color[i].object);
        if (!rs)
            break;
        colorTexture[i] = static_cast<uint32_t>(rs->textureID.m_ID);
        colorBuffer[i] = rs->buffer;
        colorCount = i + 1;
    }
    // Only a lone placeholder is dropped. Among several colours it keeps its slot, so the ones
    // after it stay at their attachment index.
    if (colorCount == 1 && gles::IsDummySurface(setup.color[0].object))
        colorCount = 0;
    const RenderSurfaceGLES* depth = gles::Surface(setup.depth.object);
    hasDepth = depth != nullptr && !gles::IsDummySurface(depth);
    if (hasDepth)
    {
        depthTexture = static_cast<uint32_t>(depth->textureID.m_ID);
        depthBuffer = depth->buffer;
        depthStencilBuffer = depth->stencilBuffer;
    }
    // Mip level and face belong to the key because they are fixed when the texture is attached:
    // drawing to another mip of the same texture takes another framebuffer.
    mipLevel = setup.mipLevel;
    cubemapFace = setup.cubemapFace;
}

// A strict ordering for std::map: the first differing field decides. Colour slots are compared up
// to the common count and depth names only when both keys have depth, so leftovers in unused
// fields cannot make equal setups look different. IsPendingSetup also uses it as its equality
// test.
bool GLESRenderTargetSetup::operator<(const GLESRenderTargetSetup& o) const
{
    if (colorCount != o.colorCount)
        return colorCount < o.colorCount;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        if (colorTexture[i] != o.colorTexture[i])
            return colorTexture[i] < o.colorTexture[i];
        if (colorBuffer[i] != o.colorBuffer[i])
            return colorBuffer[i] < o.colorBuffer[i];
    }
    if (hasDepth != o.hasDepth)
        return hasDepth < o.hasDepth;
    if (hasDepth)
    {
        if (depthBuffer != o.depthBuffer)
            return depthBuffer < o.depthBuffer;
        if (depthTexture != o.depthTexture)
            return depthTexture < o.depthTexture;
        if (depthStencilBuffer != o.depthStencilBuffer)
            return depthStencilBuffer < o.depthStencilBuffer;
    }
    // Compared as unsigned, a level of -1 becomes 4294967295 and sorts after the real levels; the
    // order stays consistent, which is what the map needs.
    if (mipLevel != o.mipLevel)
        return static_cast<uint32_t>(mipLevel) < static_cast<uint32_t>(o.mipLevel);
    return cubemapFace < o.cubemapFace;
}

namespace
{
bool HasAsAttachment(const GLESRenderTargetSetup& key, const RenderSurfaceGLES* rs)
{
    const uint32_t id = static_cast<uint32_t>(rs->textureID.m_ID);
    // Name 0 means that no object is there, so it must not match. Otherwise two surfaces without a
    // renderbuffer would count as sharing one, and releasing one would delete the framebuffers of
    // the other.
    auto match = [](uint32_t a, uint32_t b) { return a != 0 && a == b; };
    if (key.hasDepth &&
        (match(key.depthTexture, id) || match(key.depthBuffer, rs->buffer) || match(key.depthStencilBuffer, rs->stencilBuffer)))
        return true;
    for (uint32_t i = 0; i < key.colorCount; ++i)
        if (match(key.colorTexture[i], id) || match(key.colorBuffer[i], rs->buffer))
            return true;
    return false;
}

// Compares surface addresses and not GL names: the question is whether the setup still points at
// this object, which may be about to go away.
bool SetupUses(const GfxRenderTargetSetup& setup, const RenderSurfaceBase* rs)
{
    if (setup.depth.object == rs)
        return true;
    for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (setup.color[i].object == rs)
            return true;
    return false;
}

// (colour components, alpha components) of a GL format, or (-1, -1) when unknown.
std::pair<int, int> FormatComponents(const ApiGLES& api, gl::TexFormat format)
{
    // GrabIntoRenderTexture uses the counts to decide whether a copy can fill the target. Depth
    // formats give a sum of 0 and unknown ones a negative count, and both fail its test.
    switch (api.translate.GetFormatDesc(format).externalFormat)
    {
        case GL_DEPTH_COMPONENT:
        case GL_DEPTH_STENCIL: return {0, 0};
        case GL_RED:
        case GL_RED_INTEGER: return {1, 0};
        case GL_RG:
        case GL_RG_INTEGER: return {2, 0};
        case GL_ALPHA: return {0, 1};
        case GL_RGB:
        case GL_RGB_INTEGER: return {3, 0};
        case GL_RGBA:
        case GL_RGBA_INTEGER: return {3, 1};
        default: return {-1, -1};
    }
}

bool IsInteger(const ApiGLES& api, gl::TexFormat f) { return gl::IsFormatInteger(api.translate, f); }
bool IsFloat(const ApiGLES& api, gl::TexFormat f) { return gl::IsFormatIEEE754(api.translate, f); }
bool IsDepthStencil(const ApiGLES& api, gl::TexFormat f) { return gl::IsFormatDepthStencil(api.translate, f); }
}

namespace gles
{
void FillRenderTargetSetup(GfxRenderTargetSetup& setup, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Starting from an empty setup clears the colour slots after the first, so a reused setup does
    // not carry old surfaces along.
    setup = GfxRenderTargetSetup();
    setup.color[0] = RenderSurfaceHandle(color);
    setup.depth = RenderSurfaceHandle(depth);
    setup.colorCount = color ? 1 : 0;
    setup.mipLevel = 0;
    setup.cubemapFace = kCubeFaceUnknown;
    std::memset(setup.colorLoadAction, 0, sizeof(setup.colorLoadAction));
    std::memset(setup.colorStoreAction, 0, sizeof(setup.colorStoreAction));
    setup.depthLoadAction = 0;
    setup.depthStoreAction = 0;
}
}

// ---- construction and the default framebuffer ----

GfxFramebufferGLES::GfxFramebufferGLES(ApiGLES& api, GfxDeviceGLES* device, void* context)
    : m_Context(context), m_Api(api), m_Device(device)
{
    // The setups made next point at the two default surfaces, which are members, so this object
    // has to stay at its address for as long as the setups are in use.
    ResetDefaultSurfaces();
    gles::FillRenderTargetSetup(m_DefaultFBO, &m_DefaultColorSurface, &m_DefaultDepthSurface);
    m_CurrentFBO = m_PendingFBO = m_DefaultFBO;
}

GfxFramebufferGLES::~GfxFramebufferGLES()
{
    if (m_Device)
        gles::UninitializeBlitFramebuffer(m_BlitQuad, m_Api);
    for (auto& entry : m_FramebufferMap)
        if (entry.second != m_DefaultFramebufferName)
            m_Api.DeleteFramebuffer(entry.second, m_DefaultFramebufferName);
}

void GfxFramebufferGLES::ResetDefaultSurfaces()
{
    for (RenderSurfaceGLES* rs : {&m_DefaultColorSurface, &m_DefaultDepthSurface})
    {
        *rs = RenderSurfaceGLES();
        rs->samples = 1;
        rs->dim = kTexDim2D;
        // This mark is how Activate and IsPendingSetup recognise a back-buffer surface and swap in
        // the default surfaces of this object.
        rs->backBuffer = 1;
    }
    m_DefaultColorSurface.colorSurface = 1;
    m_DefaultDepthSurface.colorSurface = 0;
}

void GfxFramebufferGLES::SetupDefaultFramebuffer(RenderSurfaceBase** color, RenderSurfaceBase** depth, GLuint name)
{
    ResetDefaultSurfaces();
    gles::FillRenderTargetSetup(m_DefaultFBO, &m_DefaultColorSurface, &m_DefaultDepthSurface);
    // Without a name from the caller, the map supplies the framebuffer for this setup or builds
    // one.
    if (name == kGLUnknownName)
        name = GetFramebufferName(m_DefaultFBO);
    m_FramebufferMap[GLESRenderTargetSetup(m_DefaultFBO)] = name;
    m_DefaultFramebufferName = name;
    // A new back buffer: the old one's waiting clear goes with it.
    m_DeferredClear.waiting = false;
    // -1 means not asked yet: CanDeferClear queries the sample count again when it next needs it.
    m_DefaultFramebufferSamples = -1;
    if (color)
        *color = &m_DefaultColorSurface;
    if (depth)
        *depth = &m_DefaultDepthSurface;
}

void GfxFramebufferGLES::UpdateDefaultFramebuffer(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth, GLuint name)
{
    m_DefaultColorSurface = color;
    m_DefaultDepthSurface = depth;
    gles::FillRenderTargetSetup(m_DefaultFBO, &m_DefaultColorSurface, &m_DefaultDepthSurface);
    m_FramebufferMap[GLESRenderTargetSetup(m_DefaultFBO)] = name;
    // Another framebuffer (the shell made new storage): nothing waits on it yet. The same one
    // described again keeps its waiting clear.
    if (name != m_DefaultFramebufferName)
    {
        m_DeferredClear.waiting = false;
        m_DefaultFramebufferSamples = -1;
    }
    m_DefaultFramebufferName = name;
}

void GfxFramebufferGLES::SetBackBufferColorDepthSurface(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth)
{
    // The name is looked up for the setup of the new surfaces, not the old one: with the old
    // framebuffer's name the new storage would never be attached to anything.
    m_DefaultColorSurface = color;
    m_DefaultDepthSurface = depth;
    gles::FillRenderTargetSetup(m_DefaultFBO, &m_DefaultColorSurface, &m_DefaultDepthSurface);
    // The lookup comes before the update because GetFramebufferName attaches the storage of
    // m_DefaultFBO, which by now describes the new surfaces.
    UpdateDefaultFramebuffer(color, depth, GetFramebufferName(m_DefaultFBO));
}

void GfxFramebufferGLES::RegisterExternalFBO(const GfxRenderTargetSetup& setup, GLuint name)
{
    m_FramebufferMap[GLESRenderTargetSetup(setup)] = name;
}

GLuint GfxFramebufferGLES::FindFramebufferName(const GfxRenderTargetSetup& setup) const
{
    auto found = m_FramebufferMap.find(GLESRenderTargetSetup(setup));
    // 0 stands for not found, but it is also the name of the window system's framebuffer, so the
    // result alone does not tell the two apart.
    return found != m_FramebufferMap.end() ? found->second : 0;
}

GLuint GfxFramebufferGLES::FindFramebufferWith(const RenderSurfaceBase* surface) const
{
    if (!surface)
        return 0;
    // A surface can sit in several framebuffers, for example one per mip level; the first in key
    // order is returned.
    for (const auto& entry : m_FramebufferMap)
        if (HasAsAttachment(entry.first, gles::Surface(surface)))
            return entry.second;
    return 0;
}

// ---- lookup and creation ----

GLuint GfxFramebufferGLES::GetFramebufferName(const GfxRenderTargetSetup& setup)
{
    // A known setup costs one map lookup. An unknown one gets a new framebuffer, its attachments,
    // its draw buffers and possibly a label, and is then stored. Load and store actions are not
    // part of the key, so setups that differ only in those share a framebuffer.
    const GLESRenderTargetSetup key(setup);
    auto found = m_FramebufferMap.find(key);
    if (found != m_FramebufferMap.end())
        return found->second;

    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLuint framebuffer = m_Api.CreateFramebuffer();
    // Attaching needs the new framebuffer bound, so the old binding is remembered and put back at
    // the end; Activate calls this while the previous target is still the current one.
    const GLuint previous = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    const GLenum target = caps.gles.drawFramebufferTarget ? caps.gles.drawFramebufferTarget : GL_FRAMEBUFFER;
    GLenum drawBuffers[kMaxSupportedRenderTargets];
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceGLES* rs = gles::Surface(setup.color[i].object);
        // A placeholder turns its shader output off and leaves the other positions alone: three
        // colours with a placeholder in the middle give COLOR_ATTACHMENT0, NONE,
        // COLOR_ATTACHMENT2.
        drawBuffers[i] = gles::IsDummySurface(rs) ? GL_NONE : GL_COLOR_ATTACHMENT0 + i;
        if (gles::IsDummySurface(rs))
            continue;
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + i;
        const GLuint texture = gles::SurfaceTextureName(rs);
        if (texture && rs->format != gl::kGLFormatNone)
        {
            if (rs->dim == kTexDimCUBE)
            {
                // The six face targets are consecutive enums starting at positive X, so face 3
                // gives negative Y. The clamp keeps an unset or out-of-range face from naming a
                // target that does not exist.
                const int face = std::clamp<int>(setup.cubemapFace, 0, 5);
                m_Api.glFramebufferTexture2D(target, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, texture, setup.mipLevel);
            }
            else if (rs->samples >= 2 && caps.hasMultiSampleAutoResolve && m_Api.glFramebufferTexture2DMultisample)
                m_Api.glFramebufferTexture2DMultisample(target, attachment, GL_TEXTURE_2D, texture, setup.mipLevel, rs->samples);
            else
                m_Api.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, texture, setup.mipLevel);
        }
        else
            m_Api.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, rs->buffer);
    }
    if (key.hasDepth)
    {
        const RenderSurfaceGLES* rs = gles::Surface(setup.depth.object);
        const bool packed = IsDepthStencil(m_Api, rs->format);
        const GLuint texture = gles::SurfaceTextureName(rs);
        if (texture)
        {
            m_Api.glFramebufferTexture2D(target, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            if (packed && caps.hasRenderToCubemapDepth && rs->stencilBuffer)
                m_Api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rs->stencilBuffer);
            else
                m_Api.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                             packed && caps.hasRenderToCubemapDepth ? texture : 0, 0);
        }
        else
        {
            // For renderbuffers a separate stencil buffer wins. Without one, a packed
            // depth-stencil buffer is attached at both points, and a plain depth buffer leaves
            // stencil at 0, which detaches it.
            m_Api.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rs->buffer);
            m_Api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                            rs->stencilBuffer ? rs->stencilBuffer : (packed ? rs->buffer : 0));
        }
    }
    // Draw buffers are stored in the framebuffer object, so setting them once at creation is
    // enough. A new framebuffer draws to attachment 0 only, and further colours would receive
    // nothing without this call.
    if (key.colorCount > 0 && caps.gles.hasDrawBuffers)
        m_Api.BindFramebufferDrawBuffers(framebuffer, static_cast<int>(key.colorCount), drawBuffers);
    else if (key.colorCount == 0 && caps.gles.needsNoneDrawBufferForDepthOnly)
    {
        const GLenum none = GL_NONE;
        m_Api.BindFramebufferDrawBuffers(framebuffer, 1, &none);
    }
    if (caps.gles.hasDebugLabel)
        LabelFramebuffer(framebuffer, setup, key);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, previous);
    m_FramebufferMap.emplace(key, framebuffer);
    return framebuffer;
}

void GfxFramebufferGLES::LabelFramebuffer(GLuint framebuffer, const GfxRenderTargetSetup& setup, const GLESRenderTargetSetup& key)
{
    // A framebuffer whose attachments all carry one label (a render texture's colour and depth)
    // takes that label; attachments labelled differently leave it unnamed.
    std::string label;
    // `first` marks that no attachment has been read yet: the first one sets the label and the
    // later ones have to equal it. If it is still set at the end there was nothing to take a label
    // from.
    bool first = true;
    auto agree = [&](const RenderSurfaceGLES* rs) {
        char text[128] = {};
        GLsizei length = 0;
        if (const GLuint texture = gles::SurfaceTextureName(rs))
            m_Api.GetDebugLabel(gl::kTexture, texture, sizeof(text), &length, text);
        else if (rs->buffer)
            m_Api.GetDebugLabel(gl::kRenderbuffer, rs->buffer, sizeof(text), &length, text);
        // The length comes from the driver, so it is limited to what the buffer holds: 200 becomes
        // 127 and a negative one becomes 0.
        const std::string own(text, static_cast<size_t>(std::clamp<GLsizei>(length, 0, sizeof(text) - 1)));
        if (first)
            label = own;
        first = false;
        return own == label;
    };
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceGLES* rs = gles::Surface(setup.color[i].object);
        if (!gles::IsDummySurface(rs) && !agree(rs))
            return;
    }
    if (key.hasDepth)
    {
        const RenderSurfaceGLES* rs = gles::Surface(setup.depth.object);
        if (!gles::IsDummySurface(rs) && !agree(rs))
            return;
    }
    if (!first)
        m_Api.DebugLabel(gl::kFramebuffer, framebuffer, static_cast<GLsizei>(label.size()), label.c_str());
}

GLuint GfxFramebufferGLES::GetFramebufferNameFromColorAttachment(RenderSurfaceBase* surface)
{
    // Uses a colour-only setup at mip 0. The framebuffer goes into the map like the others, so
    // releasing the surface deletes it too.
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(setup, surface, nullptr);
    return GetFramebufferName(setup);
}

GLuint GfxFramebufferGLES::GetFramebufferNameFromDepthAttachment(RenderSurfaceBase* surface)
{
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(setup, nullptr, surface);
    return GetFramebufferName(setup);
}

// ---- binding ----

GLuint GfxFramebufferGLES::Activate(const GfxRenderTargetSetup& setup)
{
    // Must come first: it works on m_CurrentFBO, the target being left, and drops what that target
    // does not want stored while its framebuffer is still the current one.
    InvalidateAttachments();
    m_PendingFBO = setup;
    m_PendingFramebufferValid = true;
    m_PendingDiscards = m_PendingDontStores = 0;
    // Back-buffer surfaces made elsewhere are replaced by the default surfaces of this object, so
    // that the key built from the setup finds the registered default framebuffer.
    if (m_PendingFBO.color[0].IsValid() && m_PendingFBO.color[0]->backBuffer)
        m_PendingFBO.color[0] = RenderSurfaceHandle(&m_DefaultColorSurface);
    if (m_PendingFBO.depth.IsValid() && m_PendingFBO.depth->backBuffer)
        m_PendingFBO.depth = RenderSurfaceHandle(&m_DefaultDepthSurface);
    // Runs after the swap above because it walks the surfaces of m_PendingFBO, and after the reset
    // of the two bit sets because it only adds bits.
    TakeSetupActions(m_PendingFBO);
    m_RequiresFramebufferSetup = true;
    // The first colour gives the size and depth does so for a depth-only target. The viewport and
    // scissor are reset to the whole surface, so callers set their own after Activate.
    const RenderSurfaceBase* c0 = m_PendingFBO.color[0].IsValid() ? m_PendingFBO.color[0].object : m_PendingFBO.depth.object;
    const int w = c0 ? c0->width : 0, h = c0 ? c0->height : 0;
    m_PendingViewport = m_PendingScissor = RectInt(0, 0, w, h);
    m_PendingFramebufferName = GetFramebufferName(m_PendingFBO);
    return m_PendingFramebufferName;
}

bool GfxFramebufferGLES::IsPendingSetup(const GfxRenderTargetSetup& setup) const
{
    if (!m_PendingFramebufferValid)
        return false;
    // The copy goes through the same back-buffer swap as in Activate; without it a foreign
    // back-buffer surface would compare as a different target.
    GfxRenderTargetSetup s = setup;
    if (s.color[0].IsValid() && s.color[0]->backBuffer)
        s.color[0] = RenderSurfaceHandle(const_cast<RenderSurfaceGLES*>(&m_DefaultColorSurface));
    if (s.depth.IsValid() && s.depth->backBuffer)
        s.depth = RenderSurfaceHandle(const_cast<RenderSurfaceGLES*>(&m_DefaultDepthSurface));
    const GLESRenderTargetSetup a(s), b(m_PendingFBO);
    // Neither key sorting before the other means that they are equal. Load and store actions play
    // no part in this.
    return !(a < b) && !(b < a);
}

void GfxFramebufferGLES::Activate(Builtin which, bool discard)
{
    // The discard is written into this copy and not into the stored setup. It is also put on the
    // surfaces themselves, where PrepareKeepingDeferredClear looks for it.
    GfxRenderTargetSetup setup = which == kDefault ? m_DefaultFBO : (which == kPending ? m_PendingFBO : m_CurrentFBO);
    if (discard)
    {
        setup.colorLoadAction[0] = kLoadActionDontCare;
        setup.depthLoadAction = kLoadActionDontCare;
        if (setup.color[0].IsValid())
            setup.color[0]->loadAction = kLoadActionDontCare;
        if (setup.depth.IsValid())
            setup.depth->loadAction = kLoadActionDontCare;
    }
    Activate(setup);
}

void GfxFramebufferGLES::MakeCurrentFramebuffer(Builtin which)
{
    const GLuint next = which == kDefault ? m_DefaultFramebufferName : (which == kPending ? m_PendingFramebufferName : m_CurrentFramebufferName);
    // Leaving the default framebuffer is a point where a held-back clear has to reach GL; staying
    // on it lets the clear wait on.
    if (next != m_DefaultFramebufferName)
        IssueDeferredClear();
    if (which == kDefault)
    {
        m_CurrentFBO = m_DefaultFBO;
        m_CurrentFramebufferName = m_DefaultFramebufferName;
    }
    else if (which == kPending)
    {
        m_CurrentFBO = m_PendingFBO;
        m_CurrentFramebufferName = m_PendingFramebufferName;
    }
    m_CurrentFramebufferValid = true;
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, m_CurrentFramebufferName);
    // Viewport and scissor belong to the GL context and not to the framebuffer, so a switch
    // between targets of equal size sends neither again.
    ApplyViewport();
    ApplyScissor();
}

namespace
{
// Calls GL only when the rectangle changed, then remembers it.
template<typename Call>
void ApplyRect(const RectInt& wanted, RectInt& current, Call call)
{
    if (wanted.x == current.x && wanted.y == current.y && wanted.width == current.width && wanted.height == current.height)
        return;
    call(wanted.x, wanted.y, wanted.width, wanted.height);
    current = wanted;
}
}

void GfxFramebufferGLES::ApplyViewport()
{
    ApplyRect(m_PendingViewport, m_CurrentViewport, [this](int x, int y, int w, int h) { m_Api.glViewport(x, y, w, h); });
}

void GfxFramebufferGLES::ApplyScissor()
{
    ApplyRect(m_PendingScissor, m_CurrentScissor, [this](int x, int y, int w, int h) { m_Api.glScissor(x, y, w, h); });
}

void GfxFramebufferGLES::SetViewport(const RectInt& rect)
{
    // While a switch is pending the rectangle is only stored and MakeCurrentFramebuffer applies
    // it. Sent at once, it would act on the target still bound.
    m_PendingViewport = rect;
    if (!m_RequiresFramebufferSetup)
        ApplyViewport();
}

void GfxFramebufferGLES::SetScissor(const RectInt& rect)
{
    m_PendingScissor = rect;
    if (!m_RequiresFramebufferSetup)
        ApplyScissor();
}

void GfxFramebufferGLES::Prepare()
{
    // What follows will draw, so the back buffer has to hold the cleared contents by then.
    IssueDeferredClear();
    PrepareKeepingDeferredClear();
}

void GfxFramebufferGLES::PrepareKeepingDeferredClear()
{
    if (!m_RequiresFramebufferSetup)
        return;
    MakeCurrentFramebuffer(kPending);
    // Mip chains queued for earlier targets are made before the new target is queued further down;
    // in the other order its chain would be built before anything was drawn into it.
    if (m_Device)
        m_Device->ProcessPendingMipGens();
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    bool discardDepth = false;
    if (RenderSurfaceBase* depth = m_CurrentFBO.depth.object)
    {
        discardDepth = depth->loadAction == kLoadActionDontCare || (m_PendingDiscards & kDepthActionBit);
        // A discard counts once: with the request reset, a later return to this surface keeps its
        // contents unless someone asks again.
        depth->loadAction = kLoadActionLoad;
    }
    bool discardColor[kMaxSupportedRenderTargets] = {};
    for (int i = 0; i < m_CurrentFBO.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceBase* rs = m_CurrentFBO.color[i].object;
        if (!rs)
            continue;
        discardColor[i] = rs->loadAction == kLoadActionDontCare || (m_PendingDiscards & (1u << i));
        rs->loadAction = kLoadActionLoad;
        if ((rs->flags & kSurfaceCreateMipmap) && (rs->flags & kSurfaceCreateAutoGenMips) && m_Device)
            m_Device->AddPendingMipGen(rs);
    }
    // The don't-store bits now belong to the bound target and take effect when
    // InvalidateAttachments runs on leaving it. The discard bits have just been used up.
    m_CurrentDontStores = m_PendingDontStores;
    m_PendingDiscards = m_PendingDontStores = 0;
    // Two ways to tell the driver that old contents are not needed, each chosen by its own
    // capability: invalidating the attachments, or overwriting them with a clear.
    if (g.invalidateAttachmentsOnSwitch)
        InvalidateAttachments(discardColor, discardDepth);
    if (g.clearAttachmentsOnSwitch && (discardColor[0] || discardDepth))
    {
        // In the order the two clears were asked for.
        IssueDeferredClear();
        // Depth brings stencil along, as both are covered by the one discard. A discarded colour 0
        // with kept depth gives the colour bit alone.
        GLbitfield mask = (discardColor[0] ? GL_COLOR_BUFFER_BIT : 0) | (discardDepth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0);
        if (m_Device)
            m_Device->ClearCurrentFramebuffer(mask, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    m_RequiresFramebufferSetup = false;
}

void GfxFramebufferGLES::Clear(uint32_t flags, const ColorRGBAf& color, float depth, int stencil)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (g.clearAttachmentsOnSwitch && m_RequiresFramebufferSetup && m_PendingFBO.color[0].IsValid())
    {
        const RenderSurfaceBase* c0 = m_PendingFBO.color[0].object;
        // Only a viewport over the whole surface counts. With a smaller one the automatic clear
        // has to stay, since it also covers the area outside.
        if (m_PendingViewport.x == 0 && m_PendingViewport.y == 0 && m_PendingViewport.width == c0->width &&
            m_PendingViewport.height == c0->height)
        {
            // A full clear follows: the automatic clear of the switch is not needed.
            m_PendingFBO.color[0]->loadAction = kLoadActionLoad;
            if (m_PendingFBO.depth.IsValid())
                m_PendingFBO.depth->loadAction = kLoadActionLoad;
            m_PendingDiscards &= ~(1u | kDepthActionBit);
        }
    }
    // The variant that keeps a waiting clear is needed here, because this clear may still be
    // merged into it below.
    PrepareKeepingDeferredClear();
    const RenderSurfaceBase* c0 = m_CurrentFBO.color[0].object;
    const RenderSurfaceGLES* d = gles::Surface(m_CurrentFBO.depth.object);
    GLbitfield mask = 0;
    // A bit is set only for a buffer the target has: asking for colour and depth on a target
    // without depth leaves the colour bit. Stencil also needs a packed format or the back buffer.
    if ((flags & kGfxClearColor) && !gles::IsDummySurface(c0))
        mask |= GL_COLOR_BUFFER_BIT;
    if ((flags & kGfxClearDepth) && d && !gles::IsDummySurface(d))
        mask |= GL_DEPTH_BUFFER_BIT;
    if ((flags & kGfxClearStencil) && d && !gles::IsDummySurface(d) && (d->backBuffer || IsDepthStencil(m_Api, d->format)))
        mask |= GL_STENCIL_BUFFER_BIT;
    if (CanDeferClear(mask))
    {
        // A later clear of some of the waiting one's buffers only changes their values.
        if (!m_DeferredClear.waiting)
            m_DeferredClear.mask = mask;
        // Merged clears reach GL as one: after a waiting clear of colour, depth and stencil to
        // red, 1.0 and 0, a depth clear to 0.5 leaves one clear to red, 0.5 and 0. Values of
        // buffers outside `mask` stay as they were.
        m_DeferredClear.waiting = true;
        if (mask & GL_COLOR_BUFFER_BIT)
            m_DeferredClear.color = color;
        if (mask & GL_DEPTH_BUFFER_BIT)
            m_DeferredClear.depth = depth;
        if (mask & GL_STENCIL_BUFFER_BIT)
            m_DeferredClear.stencil = stencil;
        // The states a clear leaves behind (write masks open) are set as the clear would.
        DeviceStateGLES& state = m_Device->GetState();
        if (mask & GL_COLOR_BUFFER_BIT)
            gles::ApplyBlendState(state, gles::UpdateColorMask(state, nullptr, kColorWriteAll));
        if (mask & GL_DEPTH_BUFFER_BIT)
            gles::ApplyDepthState(state, gles::UpdateDepthTest(state, nullptr, true));
        if (mask & GL_STENCIL_BUFFER_BIT)
            m_Device->SetStencilState(reinterpret_cast<const DeviceStencilState*>(gles::UpdateStencilMask(state, nullptr, 0xFF)),
                                      state.stencilRef);
        return;
    }
    // This clear goes to GL now, so an older waiting one has to go first; issued later it would
    // wipe out the newer result.
    IssueDeferredClear();
    if (m_Device)
        m_Device->ClearCurrentFramebuffer(mask, color, depth, stencil);
    else if (mask)
        m_Api.Clear(mask, color, depth, stencil);
}

// ---- the deferred clear of the multisampled back buffer ----

bool GfxFramebufferGLES::CanDeferClear(GLbitfield mask)
{
    // Only the device's one context: another context cannot see (or present) this one's waiting
    // clear. Only the whole of every attachment the framebuffer has, so that the clear alone
    // gives its contents, or, while one waits, some of its buffers again.
    if (!m_Device || m_Device->GetContexts().GetInstanceCount() != 1 || m_CurrentFramebufferName == 0 ||
        m_CurrentFramebufferName != m_DefaultFramebufferName || m_Api.GetFramebufferBinding(gl::kDrawFramebuffer) != m_CurrentFramebufferName)
        return false;
    const RenderSurfaceGLES* d = gles::Surface(m_CurrentFBO.depth.object);
    const bool depth = d && !gles::IsDummySurface(d);
    const GLbitfield whole = GL_COLOR_BUFFER_BIT | (depth ? GLbitfield(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) : 0);
    // The first clear has to cover every buffer of the target. Once it waits, a subset may follow:
    // with colour, depth and stencil waiting, depth alone passes, while an empty mask does not.
    if (m_DeferredClear.waiting ? (mask == 0 || (mask & ~m_DeferredClear.mask) != 0) : mask != whole)
        return false;
    const DeviceStateGLES& state = m_Device->GetState();
    const RenderSurfaceBase* c0 = m_CurrentFBO.color[0].object;
    // An enabled scissor is fine as long as it covers the surface. On a 1920 x 1080 target, x = -5
    // with width 1930 reaches 1925 and passes, whereas x = 10 leaves a strip uncleared and is
    // refused.
    if (state.scissorEnabled && c0 &&
        !(state.scissor.x <= 0 && state.scissor.y <= 0 && state.scissor.x + state.scissor.width >= c0->width &&
          state.scissor.y + state.scissor.height >= c0->height))
        return false;
    if (m_DefaultFramebufferSamples < 0)
    {
        // GL_SAMPLES describes the bound draw framebuffer; the first test has made sure that this
        // is the default one, so the cached answer belongs to it.
        GLint samples = 0;
        m_Api.glGetIntegerv(GL_SAMPLES, &samples);
        m_DefaultFramebufferSamples = samples;
    }
    // Holding a clear back is limited to buffers with at least two samples, where
    // ClearInPlaceOfResolve can replace a whole resolve by a clear.
    return m_DefaultFramebufferSamples >= 2;
}

void GfxFramebufferGLES::ClearWhole(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil)
{
    // Made late, the clear comes between a draw's states and the draw: the write masks it
    // opens and the scissor test it turns off are given back.
    DeviceStateGLES& state = m_Device->GetState();
    // The saved pointers are set elements of the device state, so they stay usable while the clear
    // installs its own variants.
    const DeviceBlendStateGLES* blend = state.blendState;
    const DeviceDepthStateGLES* depthState = state.depthState;
    const DeviceStencilStateGLES* stencilState = state.stencilState;
    const int stencilRef = state.stencilRef;
    const bool scissor = state.scissorEnabled;
    // Only the GL test is switched and state.scissorEnabled keeps its value, so the record still
    // says what the following draw expects.
    if (scissor)
        m_Api.Disable(gl::kScissorTest);
    m_Device->ClearCurrentFramebuffer(mask, color, depth, stencil);
    if (scissor)
        m_Api.Enable(gl::kScissorTest);
    // The Apply functions compare with what the clear left current, so a mask that was already
    // open costs no colour-mask or depth-mask call here.
    gles::ApplyBlendState(state, blend);
    gles::ApplyDepthState(state, depthState);
    m_Device->SetStencilState(reinterpret_cast<const DeviceStencilState*>(stencilState), stencilRef);
}

void GfxFramebufferGLES::IssueDeferredClear()
{
    if (!m_DeferredClear.waiting)
        return;
    // Reset before the work starts, so that a nested call during the clear returns at once and
    // does not issue it twice.
    m_DeferredClear.waiting = false;
    const GLuint bound = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    // The clear was meant for the default framebuffer, which need not be the bound one any more,
    // so it is bound for the clear and the caller's binding is put back.
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, m_DefaultFramebufferName);
    ClearWhole(m_DeferredClear.mask, m_DeferredClear.color, m_DeferredClear.depth, m_DeferredClear.stencil);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, bound);
}

bool GfxFramebufferGLES::ClearInPlaceOfResolve(GLuint source, GLuint destination)
{
    // Resolving a buffer that holds nothing but a waiting clear would give one flat colour, so the
    // destination is cleared to that colour directly. False tells the caller to do the real
    // resolve.
    if (!m_DeferredClear.waiting || source == 0 || source != m_DefaultFramebufferName || destination == source)
        return false;
    const GLuint bound = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, destination);
    // Only colour is resolved, so the depth and stencil values passed here are not used.
    ClearWhole(GL_COLOR_BUFFER_BIT, m_DeferredClear.color, 1.0f, 0);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, bound);
    // The waiting clear is not marked as done: the multisampled buffer itself has not been cleared
    // yet.
    return true;
}

// ---- discard and invalidate ----

void GfxFramebufferGLES::DiscardContents(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    const bool invalidate = GetGraphicsCaps().gles.hasInvalidateFramebuffer;
    // A colour surface is looked for among the pending colours and a depth surface only in the
    // depth slot.
    bool pending = surface->colorSurface ? false : m_PendingFBO.depth.object == surface;
    if (surface->colorSurface)
        for (int i = 0; i < m_PendingFBO.colorCount && i < kMaxSupportedRenderTargets; ++i)
            pending |= m_PendingFBO.color[i].object == surface;
    // Not storing is requested only for a surface of the pending target on a device that can
    // invalidate; otherwise it is set to be stored. The load side is marked in both cases, so the
    // next bind may start with undefined contents.
    surface->storeAction = (pending && invalidate) ? kStoreActionDontCare : kStoreActionStore;
    surface->loadAction = kLoadActionDontCare;
}

void GfxFramebufferGLES::TakeSetupActions(const GfxRenderTargetSetup& setup)
{
    // A render texture made active hands its surfaces' requests over in the setup (a discard made
    // before it was bound travels there) and resets them on the surfaces.
    const bool invalidate = GetGraphicsCaps().gles.hasInvalidateFramebuffer;
    // Colour i uses bit 1 << i and depth uses kDepthActionBit. Load discards are noted on any
    // device, since they can also be met by a clear, but store discards only where invalidation
    // exists.
    auto take = [&](const RenderSurfaceBase* rs, uint32_t bit, uint8_t load, uint8_t store) {
        if (!rs)
            return;
        if (load == kLoadActionDontCare)
            m_PendingDiscards |= bit;
        if (store == kStoreActionDontCare && invalidate)
            m_PendingDontStores |= bit;
    };
    for (int i = 0; i < m_PendingFBO.colorCount && i < kMaxSupportedRenderTargets; ++i)
        take(m_PendingFBO.color[i].object, 1u << i, setup.colorLoadAction[i], setup.colorStoreAction[i]);
    take(m_PendingFBO.depth.object, kDepthActionBit, setup.depthLoadAction, setup.depthStoreAction);
}

void GfxFramebufferGLES::TakeActionsOfSameTarget(const GfxRenderTargetSetup& setup)
{
    if (!m_PendingFramebufferValid)
        return;
    TakeSetupActions(setup);
    // The switch has not happened yet, so PrepareKeepingDeferredClear will pick up the bits just
    // taken.
    if (m_RequiresFramebufferSetup)
        return;
    // Already bound: its contents were loaded long ago, but leaving it must still drop what the
    // setup does not want stored (the surfaces no longer say so, the setup took their requests).
    m_CurrentDontStores |= m_PendingDontStores;
    // Discard bits are dropped here: acting on them now would throw away what has already been
    // drawn into the bound target.
    m_PendingDiscards = m_PendingDontStores = 0;
}

void GfxFramebufferGLES::InvalidateAttachments()
{
    bool colors[kMaxSupportedRenderTargets] = {};
    bool any = false;
    // A request not to store can come from the surface or from the setup's bits, and either is
    // enough. It is reset once taken, so the surface is stored again next time unless asked
    // otherwise.
    for (int i = 0; i < m_CurrentFBO.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (RenderSurfaceBase* rs = m_CurrentFBO.color[i].object;
            rs && (rs->storeAction == kStoreActionDontCare || (m_CurrentDontStores & (1u << i))))
        {
            rs->storeAction = kStoreActionStore;
            colors[i] = any = true;
        }
    bool depth = false;
    if (RenderSurfaceBase* rs = m_CurrentFBO.depth.object;
        rs && (rs->storeAction == kStoreActionDontCare || (m_CurrentDontStores & kDepthActionBit)))
    {
        rs->storeAction = kStoreActionStore;
        depth = any = true;
    }
    m_CurrentDontStores = 0;
    // With nothing to drop, no GL call is made.
    if (any)
        InvalidateAttachments(colors, depth);
}

// A clear waiting on the framebuffer keeps waiting: made after the invalidation, it still gives
// the contents the clear had given before it (an invalidated buffer may hold anything).
void GfxFramebufferGLES::InvalidateAttachments(const bool colors[kMaxSupportedRenderTargets], bool depth)
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        return;
    GLenum attachments[10];
    int count = 0;
    // The window system's framebuffer names its buffers, not attachment points.
    const bool windowSystem = m_CurrentFramebufferName == 0;
    // The list is packed without gaps: colours 0 and 2 plus depth on an application framebuffer
    // give COLOR_ATTACHMENT0, COLOR_ATTACHMENT2, DEPTH_ATTACHMENT and STENCIL_ATTACHMENT, a count
    // of 4.
    for (int i = 0; i < m_CurrentFBO.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (colors[i])
            attachments[count++] = windowSystem ? GLenum(GL_COLOR) : GLenum(GL_COLOR_ATTACHMENT0 + i);
    if (depth)
    {
        if (!windowSystem)
        {
            attachments[count++] = GL_DEPTH_ATTACHMENT;
            attachments[count++] = GL_STENCIL_ATTACHMENT;
        }
        else if (const RenderSurfaceGLES* d = gles::Surface(m_CurrentFBO.depth.object);
                 d && (m_Api.translate.GetFormatDesc(d->format).flags & gl::kFormatDepth))
        {
            attachments[count++] = GL_DEPTH;
            attachments[count++] = GL_STENCIL;
        }
    }
    m_Api.InvalidateFramebuffer(count, attachments);
}

void GfxFramebufferGLES::TryInvalidateDefaultFramebufferDepth()
{
    // Acts only while the default framebuffer is current, as the attachments are taken from
    // m_CurrentFBO and the call affects what is bound.
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer || m_CurrentFramebufferName != m_DefaultFramebufferName)
        return;
    const bool noColors[kMaxSupportedRenderTargets] = {};
    InvalidateAttachments(noColors, true);
}

void GfxFramebufferGLES::InvalidateActiveFramebufferState()
{
    // After code elsewhere has changed GL, the bound name is read back, and the empty rectangles
    // make the next real viewport and scissor differ and be sent. The flag makes the next Prepare
    // bind the pending target again.
    m_RequiresFramebufferSetup = true;
    m_CurrentFramebufferName = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    m_CurrentViewport = m_CurrentScissor = RectInt(0, 0, 0, 0);
}

void GfxFramebufferGLES::ActiveContextChanged(RenderSurfaceGLES* backBufferColor, RenderSurfaceGLES* backBufferDepth)
{
    if (backBufferColor && backBufferDepth)
    {
        // A default surface of size 0 x 0 has not been described yet, so the caller's surfaces
        // fill it in. Otherwise the known description goes back to the caller.
        if (m_DefaultColorSurface.width == 0 && m_DefaultColorSurface.height == 0)
            UpdateDefaultFramebuffer(*backBufferColor, *backBufferDepth, m_DefaultFramebufferName);
        else
        {
            *backBufferColor = m_DefaultColorSurface;
            *backBufferDepth = m_DefaultDepthSurface;
        }
    }
    InvalidateActiveFramebufferState();
    FallbackToValidFramebufferState();
    // Comes last, when a valid target has been chosen: framebuffers of surfaces dropped earlier
    // are deleted now that a context is active.
    ProcessInvalidatedRenderSurfaces();
}

void GfxFramebufferGLES::Invalidate()
{
    m_DeferredClear.waiting = false;
    m_DefaultFramebufferSamples = -1;
    // The names are dropped without delete calls, and each setup gets a new framebuffer the next
    // time it is asked for. The blit quad is likewise reset to an empty one that BlitQuad prepares
    // again.
    m_FramebufferMap.clear();
    // The default framebuffer is not ours to make: its name stays registered (the shell registers
    // a new one when its own storage was lost).
    m_FramebufferMap[GLESRenderTargetSetup(m_DefaultFBO)] = m_DefaultFramebufferName;
    m_BlitQuad = gles::BlitFramebufferDrawQuad();
}

// ---- surface destruction ----

void GfxFramebufferGLES::DestroyEntry(std::map<GLESRenderTargetSetup, GLuint>::iterator it)
{
    // `key` refers into the map node, so erasing the entry has to be the last step.
    const GLESRenderTargetSetup& key = it->first;
    GLuint name = it->second;
    // Detaching works on the bound framebuffer, so this changes the draw binding;
    // ReleaseFramebuffer saves it beforehand and puts it back.
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, name);
    for (uint32_t i = 0; i < key.colorCount; ++i)
        m_Api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
    if (key.hasDepth)
    {
        m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    m_Api.DeleteFramebuffer(name, m_DefaultFramebufferName);
    m_FramebufferMap.erase(it);
}

void GfxFramebufferGLES::ReleaseFramebuffer(RenderSurfaceBase* surface)
{
    IssueDeferredClear();
    if (!surface)
        return;
    RenderSurfaceGLES* rs = gles::Surface(surface);
    // A mip chain still queued for this surface would be generated for a texture that is deleted
    // further down.
    if (m_Device)
        m_Device->CancelPendingMipGen(surface);
    const GLuint bound = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    bool deletedBound = false;
    for (auto it = m_FramebufferMap.begin(); it != m_FramebufferMap.end();)
    {
        // The default framebuffer stays even if it attaches the surface, because its name is not
        // owned here.
        if (!HasAsAttachment(it->first, rs) || it->second == m_DefaultFramebufferName)
        {
            ++it;
            continue;
        }
        deletedBound |= it->second == bound;
        // Erasing makes `it` unusable, so the next position is taken first; other std::map
        // iterators stay valid.
        auto next = std::next(it);
        DestroyEntry(it);
        it = next;
    }
    // The old binding is put back unless it named a framebuffer that has just been deleted; the
    // name is then read back from GL either way.
    if (!deletedBound)
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, bound);
    m_CurrentFramebufferName = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    const bool pendingUsed = SetupUses(m_PendingFBO, surface);
    m_PendingFramebufferValid = !pendingUsed;
    // Validity is judged by surface pointers, so a setup that still refers to the surface is
    // replaced by the fallback below before its memory can go away.
    m_CurrentFramebufferValid = !SetupUses(m_CurrentFBO, surface);
    if (pendingUsed)
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    FallbackToValidFramebufferState();
    // Texture and renderbuffers go after the framebuffers that attached them and after the
    // fallback has chosen another target.
    if (surface->textureID.m_ID != 0 && m_Device)
        m_Device->DeleteTexture(surface->textureID);
    m_Api.DeleteRenderbuffer(rs->buffer);
    m_Api.DeleteRenderbuffer(rs->stencilBuffer);
    // GL may hand the same names out again, so they are zeroed: a second release then matches no
    // framebuffer of a new owner by its renderbuffer.
    rs->buffer = rs->stencilBuffer = 0;
}

void GfxFramebufferGLES::FallbackToValidFramebufferState()
{
    // Three repairs: if only the current target is lost, the pending one is bound; if both are
    // lost, the default is bound and made pending; if only the pending one is lost, the default
    // becomes pending and the bound target stays until the next Prepare.
    if (!m_CurrentFramebufferValid && m_PendingFramebufferValid)
        MakeCurrentFramebuffer(kPending);
    else if (!m_CurrentFramebufferValid)
    {
        MakeCurrentFramebuffer(kDefault);
        Activate(m_DefaultFBO);
    }
    else if (!m_PendingFramebufferValid)
        Activate(m_DefaultFBO);
}

void GfxFramebufferGLES::AddRenderSurfaceToDeferredFBOInvalidateList(RenderSurfaceBase* surface)
{
    for (GfxRenderTargetSetup* setup : {&m_PendingFBO, &m_CurrentFBO})
    {
        bool lost = false;
        int kept = 0;
        for (int i = 0; i < setup->colorCount && i < kMaxSupportedRenderTargets; ++i)
        {
            if (setup->color[i].object == surface)
            {
                lost = true;
                continue;
            }
            // Remaining colours move up to close the gap: from A, B, C, losing B leaves A, C with
            // a count of 2, and the old third slot is emptied so that it holds no stale pointer.
            setup->color[kept++] = setup->color[i];
        }
        for (int i = kept; i < setup->colorCount && i < kMaxSupportedRenderTargets; ++i)
            setup->color[i] = RenderSurfaceHandle();
        setup->colorCount = kept;
        if (setup->depth.object == surface)
        {
            setup->depth = RenderSurfaceHandle();
            lost = true;
        }
        if (lost)
            (setup == &m_PendingFBO ? m_PendingFramebufferValid : m_CurrentFramebufferValid) = false;
    }
    // No GL call is made here. The names are copied out because the surface may be gone by the
    // time ProcessInvalidatedRenderSurfaces looks for framebuffers that use them.
    const RenderSurfaceGLES* rs = gles::Surface(surface);
    if (rs->textureID.m_ID != 0)
        m_DeferredTextureIDs.push_back(rs->textureID);
    if (rs->buffer)
        m_DeferredRenderbuffers.push_back(rs->buffer);
    if (rs->stencilBuffer)
        m_DeferredRenderbuffers.push_back(rs->stencilBuffer);
}

void GfxFramebufferGLES::ProcessInvalidatedRenderSurfaces()
{
    for (TextureID id : m_DeferredTextureIDs)
        CleanupFBOMapForTextureID(id);
    // The lists are emptied once handled, since the same names may later belong to new objects
    // whose framebuffers must survive.
    m_DeferredTextureIDs.clear();
    for (GLuint rb : m_DeferredRenderbuffers)
        CleanupFBOMapForRBID(rb);
    m_DeferredRenderbuffers.clear();
}

void GfxFramebufferGLES::CleanupFBOMapForTextureID(TextureID id)
{
    const uint32_t value = static_cast<uint32_t>(id.m_ID);
    for (auto it = m_FramebufferMap.begin(); it != m_FramebufferMap.end();)
    {
        bool uses = it->first.hasDepth && it->first.depthTexture == value;
        for (uint32_t i = 0; i < it->first.colorCount; ++i)
            uses |= it->first.colorTexture[i] == value;
        auto next = std::next(it);
        // ID 0 stands for no texture and would match entries built from renderbuffers only, so it
        // destroys nothing.
        if (uses && value != 0)
            DestroyEntry(it);
        it = next;
    }
}

void GfxFramebufferGLES::CleanupFBOMapForRBID(GLuint renderbuffer)
{
    for (auto it = m_FramebufferMap.begin(); it != m_FramebufferMap.end();)
    {
        const GLESRenderTargetSetup& k = it->first;
        bool uses = k.hasDepth && (k.depthBuffer == renderbuffer || k.depthStencilBuffer == renderbuffer);
        for (uint32_t i = 0; i < k.colorCount; ++i)
            uses |= k.colorBuffer[i] == renderbuffer;
        auto next = std::next(it);
        // Renderbuffer 0 means none, and framebuffer 0 is the window system's and cannot be
        // deleted, so both are passed over.
        if (uses && renderbuffer != 0 && it->second != 0)
            DestroyEntry(it);
        it = next;
    }
}

// ---- multisample resolve ----

bool GfxFramebufferGLES::NeedMSAAResolve(const RenderSurfaceGLES* source, const RenderSurfaceGLES* destination) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // With automatic resolve the driver resolves when the texture is used, so there is nothing to
    // do by hand.
    if (!caps.hasMultiSample || caps.hasMultiSampleAutoResolve || !source)
        return false;
    // A blit between a float and a non-float format is sent the long way through a resolve even
    // when the source has a single sample.
    if (destination && caps.gles.hasBlitFramebuffer &&
        IsFloat(m_Api, gles::RenderSurfaceFormat(m_Api, source)) != IsFloat(m_Api, gles::RenderSurfaceFormat(m_Api, destination)))
        return true;
    // For the back buffer GL is asked for the sample count of the bound framebuffer instead of
    // trusting the surface's own field.
    if (source->backBuffer)
        return m_Api.QueryCap(GL_SAMPLES) > 0;
    return source->samples > 1;
}

void GfxFramebufferGLES::ReadbackResolveMSAA(RenderSurfaceGLES* target, RenderSurfaceGLES* source)
{
    IssueDeferredClear();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultiSample || caps.hasMultiSampleAutoResolve || !target || !source)
        return;
    // Only colour is copied, so depth that need not be stored is dropped before the resolve. Its
    // request is taken back here so that leaving the target does not repeat it.
    if (RenderSurfaceBase* depth = m_CurrentFBO.depth.object;
        depth && (depth->storeAction == kStoreActionDontCare || (m_CurrentDontStores & kDepthActionBit)))
    {
        const bool noColors[kMaxSupportedRenderTargets] = {};
        InvalidateAttachments(noColors, true);
        depth->storeAction = kStoreActionStore;
        m_CurrentDontStores &= ~kDepthActionBit;
    }
    const GLuint sourceFramebuffer = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    int slot = m_CurrentFBO.colorCount;
    for (int i = 0; i < m_CurrentFBO.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        const RenderSurfaceGLES* c = gles::Surface(m_CurrentFBO.color[i].object);
        if (!c || (!c->buffer && c->textureID.m_ID == 0 && source->buffer))
            continue;
        // Surfaces with a renderbuffer are compared by its name and the others by texture; the
        // matching index selects which colour attachment the blit reads.
        const bool same = c->buffer ? c->buffer == source->buffer : c->textureID == source->textureID;
        if (same)
        {
            slot = i;
            break;
        }
    }
    const GLuint targetFramebuffer = GetFramebufferNameFromColorAttachment(target);
    // OpenGL ES 2.0 has no framebuffer blit: its multisample extension resolves the whole read
    // framebuffer into the draw one.
    if (IsGfxLevelES2(caps.gles.featureLevel) && NeedMSAAResolve(source, nullptr) && m_Api.glResolveMultisampleFramebufferAPPLE)
    {
        const GLuint previousRead = m_Api.GetFramebufferBinding(gl::kReadFramebuffer);
        m_Api.BindFramebuffer(gl::kReadFramebuffer, sourceFramebuffer);
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, targetFramebuffer);
        m_Api.glResolveMultisampleFramebufferAPPLE();
        m_Api.BindFramebuffer(gl::kReadFramebuffer, previousRead);
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, sourceFramebuffer);
        InvalidateAttachments();
        return;
    }
    // The read buffer is counted from kReadColor0, so a source found at index 2 reads colour
    // attachment 2; the index is capped at 7.
    m_Api.BlitFramebuffer(sourceFramebuffer, static_cast<gl::FramebufferRead>(gl::kReadColor0 + std::min(slot, 7)), targetFramebuffer,
                          target->width, target->height, gl::kMaskColor);
    // Dropping the multisampled contents has to wait until the copy has been issued.
    InvalidateAttachments();
}

RenderSurfaceGLES* GfxFramebufferGLES::MakeResolveSurface(RenderSurfaceGLES* source, RenderSurfaceGLES* current)
{
    // Gives a single-sampled texture of the source's size, in the format of `current`, already
    // holding the resolved pixels. The caller owns it and returns it through
    // DestroyResolveSurface.
    RenderSurfaceGLES* rs = gles::Surface(m_Device->AllocRenderSurface(true));
    rs->textureID = GfxDevice::CreateTextureID();
    rs->width = source->width;
    rs->height = source->height;
    rs->depth = 1;
    rs->samples = 1;
    rs->dim = kTexDim2D;
    gles::CreateColorRenderSurface(m_Api, *m_Device, rs, gles::RenderSurfaceFormat(m_Api, current));
    ReadbackResolveMSAA(rs, source);
    return rs;
}

void GfxFramebufferGLES::DestroyResolveSurface(RenderSurfaceGLES* surface, GLuint drawFramebuffer)
{
    if (!surface)
        return;
    // The caller's framebuffer is bound first so that ReleaseFramebuffer does not find the one it
    // deletes bound; it then restores this binding. Without a surface nothing is done, so callers
    // pass the result of an optional resolve unchecked.
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, drawFramebuffer);
    ReleaseFramebuffer(surface);
    m_Device->DeallocRenderSurface(surface);
}

// ---- read-back ----

namespace
{
#if defined(__x86_64__)
// The turn below over sixteen pixels at once where the processor has 512-bit vectors, else four:
// the pass runs at the speed of its instructions, not of the cache the band sits in (the wide
// form halves the read-back's extra time). Each returns the pixels it turned.
__attribute__((target("avx512f"))) int TurnPixelsAVX512(uint8_t* p, int width)
{
    int i = 0;
    for (; i + 16 <= width; i += 16)
    {
        void* at = p + static_cast<size_t>(i) * 4;
        const __m512i v = _mm512_loadu_si512(at);
        // The masked form with every lane set: the plain one leaves GCC 12 warning about its
        // undefined pass-through operand.
        _mm512_storeu_si512(at, _mm512_mask_rol_epi32(v, __mmask16(0xFFFF), v, 8));
    }
    return i;
}

int TurnPixelsSSE2(uint8_t* p, int width)
{
    int i = 0;
    for (; i + 4 <= width; i += 4)
    {
        __m128i* at = reinterpret_cast<__m128i*>(p + static_cast<size_t>(i) * 4);
        const __m128i v = _mm_loadu_si128(at);
        // SSE2 has no rotate, so two shifts are joined. Bytes 11 22 33 44 (hex) load as 44332211;
        // shifted left by 8 that is 33221100, shifted right by 24 it is 00000044, and together
        // 33221144 is stored as 44 11 22 33.
        _mm_storeu_si128(at, _mm_or_si128(_mm_slli_epi32(v, 8), _mm_srli_epi32(v, 24)));
    }
    return i;
}
#endif

// RGBA bytes as one little-endian word turned left by a byte are ARGB bytes.
void RGBARowsToARGBInPlace(uint8_t* rows, size_t rowBytes, int width, int height)
{
#if defined(__x86_64__)
    // Asked once and kept, since the processor does not change while the program runs. The 512-bit
    // function may only be called when this is true.
    static const bool wide = __builtin_cpu_supports("avx512f");
#endif
    for (int row = 0; row < height; ++row)
    {
        uint8_t* p = rows + static_cast<size_t>(row) * rowBytes;
        int i = 0;
#if defined(__x86_64__)
        // Each step takes over where the last one stopped: for a width of 37 the wide form turns
        // 32 pixels, the SSE2 form 4 and the loop below the last one. Bytes past `width` in a row
        // are not touched.
        if (wide)
            i = TurnPixelsAVX512(p, width);
        i += TurnPixelsSSE2(p + static_cast<size_t>(i) * 4, width - i);
#endif
        for (; i < width; ++i)
        {
            uint32_t pixel;
            std::memcpy(&pixel, p + static_cast<size_t>(i) * 4, 4);
            pixel = (pixel << 8) | (pixel >> 24);
            std::memcpy(p + static_cast<size_t>(i) * 4, &pixel, 4);
        }
    }
}

int ReadbackBytesPerPixel(TextureFormat format)
{
    // 0 marks a format that read-back does not support, and ReadbackRows gives up on it before
    // touching GL.
    switch (format)
    {
        case kTexFormatAlpha8: return 1;
        case kTexFormatRGB24: return 3;
        case kTexFormatRGBA32:
        case kTexFormatARGB32: return 4;
        case kTexFormatRGB565: return 2;
        case kTexFormatRGBAHalf: return 8;
        case kTexFormatRGBAFloat: return 16;
        default: return static_cast<int>(format) == 6 ? 16 : 0;
    }
}
}

bool GfxFramebufferGLES::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int dx, int dy, bool flipY)
{
    IssueDeferredClear();
    bool placedFlipped = false;
    const bool read = ReadbackRows(image, x, y, width, height, dx, dy, flipY, placedFlipped);
    // Only the rectangle that was read is mirrored, and only if the driver has not already written
    // its rows in reverse; doing both would turn it upright again.
    if (flipY && !placedFlipped)
        image.ClipImage(dx, dy, width, height).FlipImageY();
    return read;
}

bool GfxFramebufferGLES::ReadbackRows(ImageReference& image, int x, int y, int width, int height, int dx, int dy, bool flipY,
                                      bool& placedFlipped)
{
    const int bpp = ReadbackBytesPerPixel(image.GetFormat());
    if (bpp == 0)
        return false;
    // The rectangle must lie inside the image: writing at (dx, dy) unchecked runs past its memory.
    if (width <= 0 || height <= 0 || dx < 0 || dy < 0 || dx > image.GetWidth() - width || dy > image.GetHeight() - height)
        return false;
    // An image without memory counts as read, so the caller gets true and nothing is written.
    if (!image.GetImageData())
        return true;
    const GLuint previousRead = m_Api.GetFramebufferBinding(gl::kReadFramebuffer);
    const GLuint draw = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    // Pixels come from the read framebuffer, while rendering goes to the draw one; binding the
    // latter for reading makes the read see what was drawn last.
    m_Api.BindFramebuffer(gl::kReadFramebuffer, draw);
    RenderSurfaceGLES* current = gles::Surface(m_CurrentFBO.color[0].object);
    if (current && current->format == gl::kGLFormatNone && !current->backBuffer)
        current->format = gl::kGLFormatRGBA8;
    RenderSurfaceGLES* resolved = nullptr;
    // glReadPixels fails on a multisampled framebuffer, so such a source is first resolved into a
    // temporary texture, which is then bound for reading.
    if (current && m_Device && NeedMSAAResolve(current, nullptr))
    {
        resolved = MakeResolveSurface(current, current);
        m_Api.BindFramebuffer(gl::kReadFramebuffer, GetFramebufferNameFromColorAttachment(resolved));
    }
    // Address of the first pixel: with 400 bytes per row, dy = 10, dx = 5 and 4 bytes per pixel
    // this is 4000 + 20 = 4020 bytes into the image.
    uint8_t* dst = image.GetImageData() + static_cast<size_t>(dy) * image.GetRowBytes() + static_cast<size_t>(dx) * bpp;
    const bool floatSource = current && IsFloat(m_Api, gles::RenderSurfaceFormat(m_Api, current));
    const TextureFormat format = image.GetFormat();
    const bool byteImage = format == kTexFormatRGBA32 || format == kTexFormatARGB32 || format == kTexFormatRGB24 || format == kTexFormatAlpha8;
    // Four-byte images whose rows GL can address (the image's own width, or any width where
    // GL_PACK_ROW_LENGTH exists) are read straight into their rows, mirrored ones band by band
    // where the driver writes rows in reverse; ARGB32 then turns each band of rows in place
    // while the band is still in cache. No scratch band and no second copy.
    const bool fourByteImage = format == kTexFormatRGBA32 || format == kTexFormatARGB32;
    const bool rowsAddressable = image.GetRowBytes() == image.GetWidth() * 4 &&
                                 (width == image.GetWidth() || GetGraphicsCaps().gles.featureLevel >= kGfxLevelES3);
    // The pair every implementation reads, unless it names its own preferred one: a one- or
    // three-channel image that matches it is read without the trip through RGBA.
    GLint readFormat = GL_RGBA, readType = GL_UNSIGNED_BYTE;
    if (GetGraphicsCaps().gles.hasImplementationColorRead)
    {
        readFormat = m_Api.QueryCap(GL_IMPLEMENTATION_COLOR_READ_FORMAT);
        readType = m_Api.QueryCap(GL_IMPLEMENTATION_COLOR_READ_TYPE);
    }
    const GLenum narrowFormat = format == kTexFormatAlpha8 ? GL_ALPHA : (format == kTexFormatRGB24 ? GL_RGB : GL_NONE);
    // GL pads each row it writes to the pack alignment of 4.
    const bool narrowRowsMatch = image.GetRowBytes() == ((width * bpp + 3) & ~3);
    // Straight into the caller's rows only when they follow each other without padding: GL
    // writes the rectangle's rows back to back (the pack alignment of 4 adds nothing to them).
    if (format == kTexFormatRGBA32 && width == image.GetWidth() && image.GetRowBytes() == width * 4 && !floatSource && !flipY)
        m_Api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, dst);
    else if (narrowFormat != GL_NONE && GLint(narrowFormat) == readFormat && readType == GL_UNSIGNED_BYTE && width == image.GetWidth() &&
             narrowRowsMatch && !floatSource && !flipY)
        m_Api.glReadPixels(x, y, width, height, narrowFormat, GL_UNSIGNED_BYTE, dst);
    else if (fourByteImage && rowsAddressable && !floatSource)
        placedFlipped = ReadFourByteRowsInBands(image, dst, x, y, width, height, flipY);
    else if (byteImage && !floatSource)
        placedFlipped = ReadByteRowsThroughBlitter(image, x, y, width, height, dx, dy, flipY);
    else if (image.GetFormat() == kTexFormatRGBAFloat && width == image.GetWidth() && floatSource)
        m_Api.glReadPixels(x, y, width, height, GL_RGBA, GL_FLOAT, dst);
    else
        ReadConvertingEachPixel(image, dst, bpp, x, y, width, height, floatSource);
    // The temporary surface goes first, as that also restores the draw binding; the read binding
    // is put back last because releasing a framebuffer may change it.
    DestroyResolveSurface(resolved, draw);
    m_Api.BindFramebuffer(gl::kReadFramebuffer, previousRead);
    return true;
}

bool GfxFramebufferGLES::ReadFourByteRowsInBands(ImageReference& image, uint8_t* dst, int x, int y, int width, int height, bool flipY)
{
    // A band holds about 256 KiB: at width 1920 a row is 7680 bytes and 262144 / 7680 gives 34
    // rows. Very wide rows would give 0, so at least one row is read.
    const int bandRows = std::max(1, std::min(height, (256 << 10) / (width * 4)));
    const bool placedFlipped = BeginReversedRows(flipY);
    const bool rowLength = width != image.GetWidth();
    // The rectangle is narrower than the image, so GL has to step by the image's width from row to
    // row. The setting is context state and is put back to 0 afterwards, or later reads would keep
    // the stride.
    if (rowLength)
        m_Api.glPixelStorei(GL_PACK_ROW_LENGTH, image.GetWidth());
    for (int row = 0; row < height; row += bandRows)
    {
        const int rows = std::min(bandRows, height - row);
        // Mirrored bands fill the image from the far end: with height 1080 and 34 rows per band,
        // the first lands at row 1046, and the last one, 26 rows read from row 1054, lands at row
        // 0.
        const int placedRow = placedFlipped ? height - row - rows : row;
        uint8_t* band = dst + static_cast<size_t>(placedRow) * image.GetRowBytes();
        m_Api.glReadPixels(x, y + row, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band);
        if (image.GetFormat() == kTexFormatARGB32)
            RGBARowsToARGBInPlace(band, image.GetRowBytes(), width, rows);
    }
    if (rowLength)
        m_Api.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    EndReversedRows(placedFlipped);
    return placedFlipped;
}

bool GfxFramebufferGLES::ReadByteRowsThroughBlitter(ImageReference& image, int x, int y, int width, int height, int dx, int dy, bool flipY)
{
    // Eight-bit channels only move: the image blitter reorders them (a trip through floats per
    // pixel cost thirty times the read itself). Bands of rows keep the scratch in cache and
    // spare first-touch faults on a whole frame's worth of memory.
    const int bandRows = std::max(1, std::min(height, (256 << 10) / (width * 4)));
    // One band is allocated and reused; the last band may be shorter and uses only its start.
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[static_cast<size_t>(width) * bandRows * 4]);
    // Mirrored rows come from the driver writing each band bottom row first, so a band still
    // lands as one block (at the mirrored place) and no second pass over the image is needed.
    const bool placedFlipped = BeginReversedRows(flipY);
    for (int row = 0; row < height; row += bandRows)
    {
        const int rows = std::min(bandRows, height - row);
        m_Api.glReadPixels(x, y + row, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, scratch.get());
        // This image only wraps the scratch memory, so it costs no copy; BlitImage then converts
        // the band into the clipped part of the target.
        const ImageReference source(width, rows, width * 4, kTexFormatRGBA32, scratch.get());
        image.ClipImage(dx, placedFlipped ? dy + height - row - rows : dy + row, width, rows).BlitImage(source);
    }
    EndReversedRows(placedFlipped);
    return placedFlipped;
}

void GfxFramebufferGLES::ReadConvertingEachPixel(ImageReference& image, uint8_t* dst, int bpp, int x, int y, int width, int height,
                                                 bool floatSource)
{
    // Read RGBA (floats from float surfaces), then write each pixel in the image's layout.
    const TextureFormat format = image.GetFormat();
    const bool floatImage = format == kTexFormatRGBAHalf || format == kTexFormatRGBAFloat || static_cast<int>(format) == 6;
    // Floats are read only if both sides are float. A byte surface read into a float image goes
    // through the 0 to 255 path and ends between 0 and 1.
    const bool readFloats = floatImage && floatSource;
    std::vector<uint8_t> scratch(static_cast<size_t>(width) * height * (readFloats ? 16 : 4));
    m_Api.glReadPixels(x, y, width, height, GL_RGBA, readFloats ? GL_FLOAT : GL_UNSIGNED_BYTE, scratch.data());
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
        {
            float c[4];
            const size_t i = static_cast<size_t>(row) * width + col;
            if (readFloats)
                std::memcpy(c, scratch.data() + i * 16, 16);
            else
                for (int k = 0; k < 4; ++k)
                    c[k] = scratch[i * 4 + k] / 255.0f;
            gles::WritePixelFloat(dst + static_cast<size_t>(row) * image.GetRowBytes() + static_cast<size_t>(col) * bpp, c, format);
        }
}

bool GfxFramebufferGLES::BeginReversedRows(bool flipY)
{
    if (!flipY)
        return false;
    // Negative means not asked yet, so the extension is looked up at the first mirrored read and
    // the answer is kept.
    if (m_PackReverseRowOrder < 0)
        m_PackReverseRowOrder = m_Api.QueryExtension("GL_ANGLE_pack_reverse_row_order") ? 1 : 0;
    if (m_PackReverseRowOrder != 1)
        return false;
    // This is pack state of the context, so each true result has to be matched by EndReversedRows;
    // left on, it would mirror later reads as well. False tells the caller that the rows still
    // need flipping.
    m_Api.glPixelStorei(GL_PACK_REVERSE_ROW_ORDER_ANGLE, 1);
    return true;
}

void GfxFramebufferGLES::EndReversedRows(bool reversed)
{
    // Takes the value that BeginReversedRows returned, so a driver without the extension never
    // sees the setting.
    if (reversed)
        m_Api.glPixelStorei(GL_PACK_REVERSE_ROW_ORDER_ANGLE, 0);
}

void GfxFramebufferGLES::GrabIntoRenderTexture(RenderSurfaceGLES* target, int x, int y, int width, int height)
{
    IssueDeferredClear();
    RenderSurfaceGLES* source = gles::Surface(m_CurrentFBO.color[0].object);
    if (!target || !source || !m_Device || width <= 0 || height <= 0)
        return;
    const GLuint draw = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    const GLuint read = m_Api.GetFramebufferBinding(gl::kReadFramebuffer);
    m_Api.BindFramebuffer(gl::kReadFramebuffer, draw);
    const gl::TexFormat fs0 = gles::RenderSurfaceFormat(m_Api, source);
    const gl::TexFormat ft = gles::RenderSurfaceFormat(m_Api, target);
    auto enoughComponents = [&](gl::TexFormat from, gl::TexFormat to) {
        const auto s = FormatComponents(m_Api, from), t = FormatComponents(m_Api, to);
        // The source needs at least the target's colour and alpha components, counted apart: RGBA
        // to RGB passes, RGB to RGBA fails for want of alpha, and R to alpha-only fails although
        // both have one component.
        return s.first >= 0 && t.first >= 0 && (s.first + s.second) > 0 && (t.first + t.second) > 0 && s.first >= t.first &&
               s.second >= t.second;
    };
    // Shader writes into the target texture must land before the copy overwrites it.
    const GLESTexture* targetTexture = gles::QueryTexture(target->textureID);
    auto barrierOnTarget = [&](gl::MemoryBarrierType type) {
        if (targetTexture)
            m_Device->MemoryBarrierImmediate(targetTexture->writeTime, type);
    };
    RenderSurfaceGLES* resolved = nullptr;
    GLuint sourceFramebuffer = draw;
    if (NeedMSAAResolve(source, target))
    {
        barrierOnTarget(gl::kBarrierFramebuffer);
        // The whole surface with a compatible format can be resolved straight into the target. A
        // part of it, or a format that does not fit, goes through a temporary resolved surface
        // first.
        if (x == 0 && y == 0 && width == source->width && height == source->height && (fs0 == ft || enoughComponents(fs0, ft)))
        {
            ReadbackResolveMSAA(target, source);
            m_Api.BindFramebuffer(gl::kDrawFramebuffer, draw);
            m_Api.BindFramebuffer(gl::kReadFramebuffer, read);
            return;
        }
        resolved = MakeResolveSurface(source, source);
        // From here on the single-sampled copy is the source, which is why its format is asked for
        // again below.
        source = resolved;
        sourceFramebuffer = GetFramebufferNameFromColorAttachment(resolved);
        m_Api.BindFramebuffer(gl::kReadFramebuffer, sourceFramebuffer);
    }
    const gl::TexFormat fs = gles::RenderSurfaceFormat(m_Api, source);
    // Binds the target texture to unit 0, since glCopyTexSubImage2D writes to the bound texture
    // and takes no name.
    GfxTextureParam param;
    param.textureUnit = 0;
    param.texture = target->textureID;
    m_Device->SetTextures(kShaderFragment, 1, &param);
    barrierOnTarget(gl::kBarrierTextureUpdate);
    // glCopyTexSubImage2D between different formats is used freely on desktop GL; elsewhere
    // neither side may be float and the source must have all the components of the target. Integer
    // and non-integer formats are not mixed in either case.
    const bool desktop = !GetGraphicsCaps().gles.isNotDesktopGL;
    // Integer textures are kept out of this path and fall to the copies below.
    if (source->textureID.m_ID != 0 && !IsInteger(m_Api, fs))
    {
        // A texture source is drawn with the blit program: any target format takes it.
        const GLuint targetFramebuffer = GetFramebufferNameFromColorAttachment(target);
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, targetFramebuffer);
        m_Api.BindFramebuffer(gl::kReadFramebuffer, targetFramebuffer);
        gles::BlitFramebuffer(BlitQuad(), *m_Device, source->width, source->height, source->textureID, x, y, width, height, 0, 0,
                              width, height);
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, draw);
    }
    else if (fs == ft || (IsInteger(m_Api, fs) == IsInteger(m_Api, ft) &&
                          (desktop || (!IsFloat(m_Api, fs) && !IsFloat(m_Api, ft) && enoughComponents(fs, ft)))))
        m_Api.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    else if (GetGraphicsCaps().gles.hasBlitFramebuffer && IsInteger(m_Api, fs) == IsInteger(m_Api, ft))
        m_Api.BlitFramebuffer(sourceFramebuffer, gl::kReadColor0, GetFramebufferNameFromColorAttachment(target), 0, x, y, width,
                              height, 0, 0, width, height, gl::kMaskColor);
    else
    {
        // Last resort, through main memory: the pixels are read back and uploaded again. It
        // handles RGBA8 targets only; another format is reported and the target keeps its
        // contents.
        barrierOnTarget(gl::kBarrierPixelBuffer);
        if (ft == gl::kGLFormatRGBA8)
        {
            std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
            m_Api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            m_Api.TextureImage(kTexDim2D, -1, gl::kGLFormatRGBA8, 0, width, height, 1, 0, pixels.data());
        }
        else
        {
            char message[64];
            std::snprintf(message, sizeof(message), "Unsupported render texture format :%d", static_cast<int>(ft));
            ErrorString(message);
        }
    }
    m_Api.BindFramebuffer(gl::kReadFramebuffer, read);
    // Does nothing unless a resolve was needed; otherwise it frees the temporary surface and
    // leaves the caller's draw framebuffer bound.
    DestroyResolveSurface(resolved, draw);
}

gles::BlitFramebufferDrawQuad& GfxFramebufferGLES::BlitQuad()
{
    // The quad is prepared here, at the point of use, so it is also ready again after Invalidate
    // has replaced it with an empty one.
    if (m_Device)
        gles::InitializeBlitFramebuffer(m_BlitQuad, *m_Device, gles::kBlitAlphaKeep, gles::kBlitNoConversion);
    return m_BlitQuad;
}

void GfxFramebufferGLES::ReadbackDepthIntoRenderTexture(RenderSurfaceGLES* target)
{
    IssueDeferredClear();
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer || !target || gles::IsDummySurface(target))
        return;
    const RenderSurfaceBase* source = m_CurrentFBO.depth.object;
    // Depth blits must not scale: the part both buffers have.
    const int width = std::min(source ? source->width : target->width, target->width);
    const int height = std::min(source ? source->height : target->height, target->height);
    const GLuint sourceFramebuffer = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    // Gets a framebuffer with the target as its only attachment, and building it leaves the draw
    // binding as it was.
    const GLuint targetFramebuffer = GetFramebufferNameFromDepthAttachment(target);
    m_Api.BlitFramebuffer(sourceFramebuffer, gl::kReadLeave, targetFramebuffer, 0, 0, 0, width, height, 0, 0, width, height,
                          gl::kMaskDepth);
    // The caller goes on drawing into its own target, so the draw binding is set back after the
    // copy.
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, sourceFramebuffer);
}
