// Making render textures (or the screen) the device's active target, and answering which is.
#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/RenderTargetHooks.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/RenderTextureMap.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Flags of the SetActive calls.
enum : unsigned
{
    // Leaves the device's viewport as it is; without this flag the last SetActive overload sets
    // one that fits the new target.
    kKeepViewport = 0x01,
    kFlag02 = 0x02,
    kDontLoadColor = 0x04,
    kDontLoadDepth = 0x08,
    kFlag10 = 0x10,
};

// Takes a surface's stored load and store requests into a setup slot: they serve one use.
void TakeActions(RenderSurfaceHandle surface, bool dontLoad, uint8_t& load, uint8_t& store)
{
    // The caller's flag wins over the load action stored on the surface, but the stored one is
    // still used up below. The surface is dereferenced without a check, so callers test IsValid()
    // first.
    load = dontLoad ? uint8_t(kLoadActionDontCare) : surface->loadAction;
    store = surface->storeAction;
    // Back to load and store, so a discard requested for this bind does not also throw away the
    // contents at the next one.
    surface->loadAction = kLoadActionLoad;
    surface->storeAction = kStoreActionStore;
}
}

RenderTexture* EnsureRenderTextureIsCreated(RenderTexture* rt)
{
    if (rt == nullptr || !GetGraphicsCaps().hasRenderToTexture)
        return nullptr;
    rt->Create();
    // The handles decide, not the result of Create(), so a texture that has only a depth surface
    // still counts as created.
    return rt->GetColorSurfaceHandle().IsValid() || rt->GetDepthSurfaceHandle().IsValid() ? rt : nullptr;
}

bool RenderTexture::SetActive(RenderTexture* rt, int mipLevel, CubemapFace face, unsigned flags)
{
    // Batch mode has no device, and so no target to make active (scripts still set
    // RenderTexture.active there).
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    // From here a null rt means the screen. That covers a null argument, a device that cannot
    // render to textures, and a texture that has no surface even after Create().
    rt = EnsureRenderTextureIsCreated(rt);
    RenderSurfaceHandle color, depth;
    if (rt != nullptr)
    {
        color = rt->m_ColorSurface;
        depth = rt->m_DepthSurface;
        // Without a mip chain only level 0 exists, so the requested level is dropped.
        mipLevel = rt->HasMipMap() ? mipLevel : 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    return SetActive(1, &color, depth, &rt, mipLevel, face, flags);
}

bool RenderTexture::SetActive(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture** rts,
                              int mipLevel, CubemapFace face, unsigned flags)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    GfxRenderTargetSetup setup;
    const bool rtt = GetGraphicsCaps().hasRenderToTexture;
    if (!rtt)
        count = 1;
    // At least one colour slot is always set up, so a count of 0 still fills slot 0. Without
    // render-to-texture the count is already 1 and the slot gets the back buffer.
    count = std::clamp(count, 1, static_cast<int>(kMaxSupportedRenderTargets));
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        // An invalid handle in a slot is replaced by the back buffer's colour surface; the depth
        // handle below gets the same treatment.
        RenderSurfaceHandle surface = rtt && colors[i].IsValid() ? colors[i] : device.GetBackBufferColorSurface();
        setup.color[i] = surface;
        if (surface.IsValid())
            TakeActions(surface, (flags & kDontLoadColor) != 0, setup.colorLoadAction[i], setup.colorStoreAction[i]);
    }
    setup.depth = rtt && depth.IsValid() ? depth : device.GetBackBufferDepthSurface();
    if (setup.depth.IsValid())
        TakeActions(setup.depth, (flags & kDontLoadDepth) != 0, setup.depthLoadAction, setup.depthStoreAction);
    setup.cubemapFace = face;
    // Slot 0 alone sets the limit for the mip level. Where the first surface has 9 levels, a
    // request for 12 becomes 8 and a negative one becomes 0; the back buffer takes only level 0.
    RenderSurfaceHandle first = setup.color[0];
    if (!first.IsValid() || first->backBuffer)
        setup.mipLevel = 0;
    else
        setup.mipLevel = std::clamp(mipLevel, 0, CalculateMipMapCount3D(first->width, first->height, 1) - 1);
    // The setup's flag bits are numbered differently from the caller's, so they are translated one
    // by one: 0x04 becomes 0x01, 0x08 becomes 0x02, 0x02 becomes 0x08, and 0x10 stays.
    // kKeepViewport has no setup bit and travels on in `flags`.
    if (flags & kDontLoadColor)
        setup.flags |= 0x01;
    if (flags & kDontLoadDepth)
        setup.flags |= 0x02;
    if (flags & kFlag02)
        setup.flags |= 0x08;
    if (flags & kFlag10)
        setup.flags |= 0x10;
    return SetActive(setup, rts, flags);
}

bool RenderTexture::SetActive(const GfxRenderTargetSetup& setup, RenderTexture** rts, unsigned flags)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* rt = rts != nullptr ? rts[0] : nullptr;
    // Refused before SetRenderTargets, so the device keeps the targets it had. Only the first
    // texture is checked, and a null `rts` skips the check.
    if (rt != nullptr && rt->GetDimension() == kTexDim3D)
    {
        LogRepeatingStringWithFlags("3D RenderTexture cannot be set as active render target", kLogModeScriptingError,
                                    rt->GetInstanceID());
        return false;
    }
    // A multisampled texture that stops being a target is resolved; one that stays is not.
    const int activeCount = device.GetActiveRenderTargetCount();
    // This has to run before SetRenderTargets: GetActive(i) asks the device for its current
    // surfaces, which are the outgoing ones only until the switch.
    for (int i = 0; i < activeCount; ++i)
    {
        const RenderSurfaceHandle active = device.GetActiveRenderColorSurface(i);
        bool stays = false;
        for (int j = 0; j < setup.colorCount; ++j)
            stays = stays || setup.color[j] == active;
        if (stays && (setup.flags & 0x02) == 0)
            continue;
        RenderTexture* previous = GetActive(i);
        // Tests the sample count the surfaces were made with, not the m_AntiAliasing setting.
        if (previous != nullptr && previous->m_CreatedSamples > 1)
            previous->ResolveAntiAliasedSurface();
    }
    device.SetRenderTargets(setup);
    device.NoteActiveFaceAndMip((CubemapFace)setup.cubemapFace, setup.mipLevel);

    const RenderSurfaceHandle color = setup.color[0];
    const bool backBuffer = !color.IsValid() || color->backBuffer;
    if ((flags & kKeepViewport) == 0)
    {
        RectInt viewport;
        // The viewport covers the chosen mip level, with each side kept at 1 or more: a 256x64
        // surface at level 7 gives 2x1, as 64 >> 7 would be 0.
        if (!backBuffer)
            viewport = RectInt(0, 0, std::max(color->width >> setup.mipLevel, 1), std::max(color->height >> setup.mipLevel, 1));
        else if (!(GetRenderTargetHooks().getRenderingCameraRect != nullptr &&
                   GetRenderTargetHooks().getRenderingCameraRect(viewport)))
        {
            // For the back buffer the camera rectangle from the hook comes first, then the screen
            // manager's size. Without a screen manager the surface's own size is used, or an empty
            // rectangle if there is no surface.
            ScreenManager* screen = GetScreenManagerPtr();
            viewport = screen != nullptr ? RectInt(0, 0, screen->GetWidth(), screen->GetHeight())
                                         : RectInt(0, 0, color.IsValid() ? color->width : 0, color.IsValid() ? color->height : 0);
        }
        device.SetViewport(viewport);
    }
    // The capability overrides everything else. The back buffer is inverted only if its surface
    // carries the 0x800 flag, while a render texture follows its own m_InvertProjection.
    bool invert;
    if (GetGraphicsCaps().renderTexturesNeedNoInversion)
        invert = false;
    else if (backBuffer)
        invert = color.IsValid() && (color->flags & 0x800) != 0;
    else
    {
        // Callers may pass surfaces without textures, so the map is asked which texture owns the
        // colour surface. A surface it does not know counts as inverted.
        RenderTexture* target = rt != nullptr ? rt : RenderTextureMap::Query(color.object);
        invert = target == nullptr || target->m_InvertProjection;
    }
    device.SetInvertProjectionMatrix(invert);
    return true;
}

RenderTexture* RenderTexture::GetActive(int index)
{
    // The unchecked getter allows this to be called with no device, in which case no texture is
    // active.
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return nullptr;
    RenderSurfaceHandle surface = device->GetActiveRenderColorSurface(index);
    // A slot without a colour surface is answered through the depth surface, so a target with
    // depth alone is still found.
    if (!surface.IsValid())
        surface = device->GetActiveRenderDepthSurface();
    if (!surface.IsValid())
        return nullptr;
    // Null as well when the active surface has no entry in the map.
    return RenderTextureMap::Query(surface.object);
}
