#pragma once

#include <map>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Color.h"

class ApiGLES;
class GfxDeviceGLES;
class ImageReference;
struct DeviceBlendStateGLES;
struct DeviceDepthStateGLES;
struct DeviceStencilStateGLES;
struct DeviceRasterState;

// The cache key of a framebuffer: texture ids and GL names of the attachments (never surface
// pointers, so two surface objects sharing storage share a framebuffer).
struct GLESRenderTargetSetup
{
    uint32_t colorCount = 0;
    uint32_t colorTexture[kMaxSupportedRenderTargets] = {};
    GLuint colorBuffer[kMaxSupportedRenderTargets] = {};
    bool hasDepth = false;
    uint32_t depthTexture = 0;
    GLuint depthBuffer = 0, depthStencilBuffer = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = kCubeFaceUnknown;

    explicit GLESRenderTargetSetup(const GfxRenderTargetSetup& setup);
    bool operator<(const GLESRenderTargetSetup& o) const;
};

namespace gles
{
// Zeroes a setup: colour[0] and depth as given, cube face unknown, every action 0.
void FillRenderTargetSetup(GfxRenderTargetSetup& setup, RenderSurfaceBase* color, RenderSurfaceBase* depth);

enum BlitFramebufferAlphaMode { kBlitAlphaOne = 0, kBlitAlphaKeep = 1 };
enum BlitFramebufferColorSpaceConversion { kBlitNoConversion = 0, kBlitLinearToSRGB = 1 };

// The full-screen blit of this back end: one triangle over the viewport drawing a texture with a
// small built-in program. All zero: not built.
struct BlitFramebufferDrawQuad
{
    GLuint program = 0;
    GLuint vertexBuffer = 0, indexBuffer = 0;
    GLint texLocation = -1, uvOffsetAndScaleLocation = -1;
    const DeviceDepthStateGLES* depth = nullptr;
    const DeviceStencilStateGLES* stencil = nullptr;
    const DeviceBlendStateGLES* blend = nullptr;
    const DeviceRasterState* raster = nullptr;
    // The program failed to build once; the same texts fail again, so no later blit retries.
    bool buildFailed = false;
};
bool InitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDeviceGLES& device, BlitFramebufferAlphaMode alpha,
                               BlitFramebufferColorSpaceConversion conversion);
void UninitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad, ApiGLES& api);
// The whole texture over the whole current viewport.
void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDeviceGLES& device, TextureID texture);
// A source rectangle of a sourceWidth x sourceHeight texture into a destination rectangle.
void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDeviceGLES& device, int sourceWidth, int sourceHeight, TextureID texture,
                     int srcX, int srcY, int srcW, int srcH, int dstX, int dstY, int dstW, int dstH);
// The texture-coordinate offset and scale a rectangle blit gives the shader.
void BlitUVOffsetAndScale(int sourceWidth, int sourceHeight, int srcX, int srcY, int srcW, int srcH, float out[4]);
}

// Render targets of one GL context: one GL framebuffer per distinct attachment set, made on
// first use and kept until an attachment is destroyed; the bind is lazy (Activate records,
// Prepare binds and applies load actions). Main thread only; one object per context.
class GfxFramebufferGLES
{
public:
    enum Builtin { kDefault = 0, kPending = 1, kCurrent = 2 };

    // `device` may be null in tests of the cache alone (no mipmap queue, no storage deletes).
    GfxFramebufferGLES(ApiGLES& api, GfxDeviceGLES* device, void* context);
    ~GfxFramebufferGLES();
    GfxFramebufferGLES(const GfxFramebufferGLES&) = delete;
    GfxFramebufferGLES& operator=(const GfxFramebufferGLES&) = delete;

    // The default framebuffer: 0xFFFFFFFF takes the name the cache gives the default setup.
    void SetupDefaultFramebuffer(RenderSurfaceBase** color, RenderSurfaceBase** depth, GLuint name);
    void UpdateDefaultFramebuffer(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth, GLuint name);
    // The same with the framebuffer the cache gives the new surfaces (made when there is none).
    void SetBackBufferColorDepthSurface(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth);
    void RegisterExternalFBO(const GfxRenderTargetSetup& setup, GLuint name);
    // The framebuffer cached for the setup, 0 when there is none (nothing is made).
    GLuint FindFramebufferName(const GfxRenderTargetSetup& setup) const;
    // A cached framebuffer that has the surface as an attachment, 0 when none has.
    GLuint FindFramebufferWith(const RenderSurfaceBase* surface) const;
    RenderSurfaceGLES* GetDefaultColorSurface() { return &m_DefaultColorSurface; }
    RenderSurfaceGLES* GetDefaultDepthSurface() { return &m_DefaultDepthSurface; }
    GLuint GetDefaultFramebufferName() const { return m_DefaultFramebufferName; }

    GLuint GetFramebufferName(const GfxRenderTargetSetup& setup);
    GLuint GetFramebufferNameFromColorAttachment(RenderSurfaceBase* surface);
    GLuint GetFramebufferNameFromDepthAttachment(RenderSurfaceBase* surface);
    size_t GetCacheSize() const { return m_FramebufferMap.size(); }
    int GetSamplesCount() const { return m_SamplesCount; }

    GLuint Activate(const GfxRenderTargetSetup& setup);
    // True when the setup attaches what the pending one does (back-buffer surfaces count as the
    // default framebuffer's): activating it again would change nothing.
    bool IsPendingSetup(const GfxRenderTargetSetup& setup) const;
    // The setup's load and store requests for the pending target asked for again unchanged: while
    // it is not bound yet they act when it is; once bound, its don't-store requests act when it
    // is left.
    void TakeActionsOfSameTarget(const GfxRenderTargetSetup& setup);
    void Activate(Builtin which, bool discard);
    void Prepare();
    void MakeCurrentFramebuffer(Builtin which);
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    void ApplyViewport();
    void ApplyScissor();
    const RectInt& GetPendingViewport() const { return m_PendingViewport; }
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, int stencil);
    // A whole clear of a multisampled default framebuffer waits until the framebuffer is next
    // used (a draw, a read, a switch, an invalidate): a frame that draws nothing after it is
    // presented by ClearInPlaceOfResolve, without clearing and resolving every sample. On a
    // software rasterizer (llvmpipe) that is ~8 ms of a 1334 x 750 frame with two samples.
    // Issues the waiting clear, if any.
    void IssueDeferredClear();
    // When the multisampled framebuffer `source` holds nothing but a waiting clear, clears the
    // colour of `destination` with its colour (what the resolve would have written) and answers
    // true; the clear keeps waiting for the source's next use. False otherwise, with nothing done.
    bool ClearInPlaceOfResolve(GLuint source, GLuint destination);

    void DiscardContents(RenderSurfaceBase* surface);
    // Notes the don't-care load and store requests of `setup`'s slots for the pending target:
    // binding it and leaving it act on them. The surfaces' own requests stay as the caller left
    // them (script code reads them back).
    void TakeSetupActions(const GfxRenderTargetSetup& setup);
    void InvalidateAttachments();
    void InvalidateAttachments(const bool colors[kMaxSupportedRenderTargets], bool depth);
    void TryInvalidateDefaultFramebufferDepth();
    void InvalidateActiveFramebufferState();
    // This context became current. The back buffer is described in the device's two surfaces:
    // a context whose default framebuffer was never described takes that description, one
    // that was hands its own back; then the bound state is re-read, a valid target chosen and
    // the framebuffers other contexts left to drop are dropped.
    void ActiveContextChanged(RenderSurfaceGLES* backBufferColor, RenderSurfaceGLES* backBufferDepth);
    // Drops the cache without GL calls (the context is gone).
    void Invalidate();

    // Destroys every framebuffer using the surface, then the surface's storage.
    void ReleaseFramebuffer(RenderSurfaceBase* surface);
    void FallbackToValidFramebufferState();
    void AddRenderSurfaceToDeferredFBOInvalidateList(RenderSurfaceBase* surface);
    void ProcessInvalidatedRenderSurfaces();
    void CleanupFBOMapForTextureID(TextureID id);
    void CleanupFBOMapForRBID(GLuint renderbuffer);

    bool NeedMSAAResolve(const RenderSurfaceGLES* source, const RenderSurfaceGLES* destination) const;
    void ReadbackResolveMSAA(RenderSurfaceGLES* target, RenderSurfaceGLES* source);
    // Reads a rectangle of the current framebuffer into the image at (dx, dy); false for an image
    // format it cannot write or a rectangle outside the image.
    // With flipY the rows land mirrored in the rectangle (placed so while reading when the driver
    // can write rows in reverse order, else flipped afterwards).
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int dx, int dy, bool flipY = false);
    void GrabIntoRenderTexture(RenderSurfaceGLES* target, int x, int y, int width, int height);
    // Copies the whole depth buffer of the bound framebuffer into the target's depth (a blit with
    // the depth mask); nothing without framebuffer blits.
    void ReadbackDepthIntoRenderTexture(RenderSurfaceGLES* target);
    // The default framebuffer's viewport follows the target set-up: nothing to do here.
    void UpdateDefaultFramebufferViewport() {}

    const GfxRenderTargetSetup& GetCurrentSetup() const { return m_CurrentFBO; }
    const GfxRenderTargetSetup& GetPendingSetup() const { return m_PendingFBO; }
    GLuint GetCurrentFramebufferName() const { return m_CurrentFramebufferName; }
    GLuint GetPendingFramebufferName() const { return m_PendingFramebufferName; }
    // Storage destroyed while another context was current, whose framebuffers here go when this
    // context is next made current.
    const dynamic_array<TextureID>& GetDeferredTextureIDs() const { return m_DeferredTextureIDs; }
    const dynamic_array<GLuint>& GetDeferredRenderbuffers() const { return m_DeferredRenderbuffers; }
    gles::BlitFramebufferDrawQuad& BlitQuad();

private:
    // Prepare without issuing the waiting clear (Clear may replace it instead).
    void PrepareKeepingDeferredClear();
    bool CanDeferClear(GLbitfield mask);
    // The whole bound framebuffer, whatever the scissor rectangle.
    void ClearWhole(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil);
    void ResetDefaultSurfaces();
    void LabelFramebuffer(GLuint framebuffer, const GfxRenderTargetSetup& setup, const GLESRenderTargetSetup& key);
    void DestroyEntry(std::map<GLESRenderTargetSetup, GLuint>::iterator it);
    RenderSurfaceGLES* MakeResolveSurface(RenderSurfaceGLES* source, RenderSurfaceGLES* current);
    void DestroyResolveSurface(RenderSurfaceGLES* surface, GLuint drawFramebuffer);

    std::map<GLESRenderTargetSetup, GLuint> m_FramebufferMap;
    int m_SamplesCount = 0;
    GfxRenderTargetSetup m_DefaultFBO;
    GfxRenderTargetSetup m_CurrentFBO;
    GLuint m_CurrentFramebufferName = 0;
    RectInt m_CurrentViewport, m_CurrentScissor;
    bool m_CurrentFramebufferValid = false;
    GfxRenderTargetSetup m_PendingFBO;
    GLuint m_PendingFramebufferName = 0;
    RectInt m_PendingViewport, m_PendingScissor;
    bool m_PendingFramebufferValid = false;
    // Requests a target setup handed over, one bit a colour slot and kDepthActionBit for the
    // depth: not loaded when the pending target is bound, not stored when the bound one is left.
    static constexpr uint32_t kDepthActionBit = 1u << 31;
    uint32_t m_PendingDiscards = 0;
    uint32_t m_PendingDontStores = 0;
    uint32_t m_CurrentDontStores = 0;
    bool m_RequiresFramebufferSetup = true;
    // The waiting whole clear of the default framebuffer (see IssueDeferredClear).
    struct DeferredClear
    {
        bool waiting = false;
        GLbitfield mask = 0;
        ColorRGBAf color;
        float depth = 1.0f;
        int stencil = 0;
    };
    DeferredClear m_DeferredClear;
    // Samples of the default framebuffer, -1 until asked (GL_SAMPLES while it is bound).
    int m_DefaultFramebufferSamples = -1;
    void* m_Context;
    // The read itself; placedFlipped tells whether the rows were already placed mirrored.
    bool ReadbackRows(ImageReference& image, int x, int y, int width, int height, int dx, int dy, bool flipY, bool& placedFlipped);
    // The read paths of ReadbackRows, from the bound read framebuffer into the image at dst
    // (the rectangle's first pixel). The two banded ones answer whether the driver placed the
    // rows mirrored.
    bool ReadFourByteRowsInBands(ImageReference& image, uint8_t* dst, int x, int y, int width, int height, bool flipY);
    bool ReadByteRowsThroughBlitter(ImageReference& image, int x, int y, int width, int height, int dx, int dy, bool flipY);
    void ReadConvertingEachPixel(ImageReference& image, uint8_t* dst, int bpp, int x, int y, int width, int height, bool floatSource);
    // Turns the driver's reversed row order on for a mirrored read where it has it; answers
    // whether it did (EndReversedRows turns it off again).
    bool BeginReversedRows(bool flipY);
    void EndReversedRows(bool reversed);

    ApiGLES& m_Api;
    // GL_ANGLE_pack_reverse_row_order: -1 until asked.
    int m_PackReverseRowOrder = -1;
    GfxDeviceGLES* m_Device;
    gles::BlitFramebufferDrawQuad m_BlitQuad;
    GLuint m_DefaultFramebufferName = 0;
    RenderSurfaceGLES m_DefaultColorSurface, m_DefaultDepthSurface;
    // Label DynamicArray, both.
    dynamic_array<TextureID> m_DeferredTextureIDs;
    dynamic_array<GLuint> m_DeferredRenderbuffers;
};
