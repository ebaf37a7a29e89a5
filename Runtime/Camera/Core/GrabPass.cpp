// Grab passes: the frame's copies of the current target, taken for the render manager's current
// camera into temporary render textures and published as global texture properties. The pass
// itself (Runtime/Shaders/ShaderImpl) reaches this file through the hooks the render manager
// installs.
#include "Runtime/Camera/Core/GrabPass.h"

#include <cmath>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace DuvoraDod
{
FastPropertyName kSLPropGrabTexture;

namespace
{
// The grab textures taken since the last ClearGrabState. They are held as PPtr and resolved at
// each use, so one destroyed in the meantime shows up as null instead of a dangling pointer.
struct GrabPassState
{
    PPtr<RenderTexture> unnamed;
    // (grab texture name, texture) of the named grabs of this frame.
    dynamic_array<std::pair<FastPropertyName, PPtr<RenderTexture>>> named{kMemDynamicArray};
};
GrabPassState* s_GrabState = nullptr;

// Creates the state on the first grab, and again on the first one after InstallGrabPasses(false)
// destroyed it.
GrabPassState& GrabState()
{
    if (s_GrabState == nullptr)
        s_GrabState = DERUD_NEW(GrabPassState, kMemRenderer)();
    return *s_GrabState;
}

RenderTexture* GetGrabTexture(int width, int height, bool hdr)
{
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(width, height, kDepthFormat24,
                                                                   hdr ? kRTFormatDefaultHDR : kRTFormatDefault, 0,
                                                                   kRTReadWriteDefault, 1);
    if (texture != nullptr)
        texture->SetName("GrabPass Temp");
    return texture;
}

// An unnamed grab (index -1) copies the target anew each time. A named one is copied on first use,
// and later passes with that name share the texture until the state is cleared.
void ApplyGrabPass(FastPropertyName grabName, ShaderPassContext& context)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    if (camera == nullptr)
        return;
    int width;
    int height;
    // The copy is as large as the active render texture or, when there is none, the camera's
    // rectangle rounded to whole pixels: 799.6 wide gives 800.
    if (RenderTexture* active = RenderTexture::GetActive(0))
    {
        width = active->GetDataWidth();
        height = active->GetDataHeight();
    }
    else
    {
        const Rectf rect = camera->GetCameraRect();
        width = (int)std::lround(rect.width);
        height = (int)std::lround(rect.height);
    }

    GrabPassState& state = GrabState();
    RenderTexture* texture = nullptr;
    bool fill = false;
    if (grabName.index == -1)
    {
        // The previous unnamed grab goes back before a new one is requested, so the two are not
        // held at once and its contents last only until the next unnamed grab.
        if (RenderTexture* previous = state.unnamed.Resolve())
            GetRenderBufferManager().ReleaseTempBuffer(previous);
        state.unnamed = PPtr<RenderTexture>();
        texture = GetGrabTexture(width, height, camera->GetHDR());
        state.unnamed = PPtr<RenderTexture>(texture);
        fill = true;
    }
    else
    {
        bool listed = false;
        for (const auto& entry : state.named)
        {
            if (entry.first != grabName)
                continue;
            listed = true;
            // An entry whose texture is gone does not end the search, as a later entry of the same
            // name may hold a live one.
            if (RenderTexture* found = entry.second.Resolve())
            {
                texture = found;
                break;
            }
        }
        if (texture == nullptr)
        {
            texture = GetGrabTexture(width, height, camera->GetHDR());
            state.named.emplace_back(grabName, PPtr<RenderTexture>(texture));
            fill = !listed;
        }
    }
    // Nothing is published without a texture; the global property stays as it was.
    if (texture == nullptr)
        return;
    if (fill)
    {
        const RectInt pixels = RectfToRectInt(ApplyViewportOffsetIfNeeded(GetGfxDevice(), camera->GetRenderRectangle()));
        texture->GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
        // The image filters set this to true on their temporaries, which hold upright images. A
        // copy of the screen is upside down, so it is set to false after the grab.
        texture->CorrectVerticalTexelSize(false);
    }
    texture->SetFilterMode(1);
    ShaderTextureInfo info;
    FillShaderTextureInfo(*texture, info);
    // Also done when a named grab is reused without a new copy.
    context.properties.SetTexture(grabName.index == -1 ? kSLPropGrabTexture : grabName, &info);
}

// With release the textures go back to the render buffer manager; without it they are only
// forgotten. The state object stays allocated either way.
void ClearGrabState(bool release)
{
    if (s_GrabState == nullptr)
        return;
    if (release)
    {
        if (RenderTexture* texture = s_GrabState->unnamed.Resolve())
            GetRenderBufferManager().ReleaseTempBuffer(texture);
        for (const auto& entry : s_GrabState->named)
            if (RenderTexture* texture = entry.second.Resolve())
                GetRenderBufferManager().ReleaseTempBuffer(texture);
    }
    s_GrabState->unnamed = PPtr<RenderTexture>();
    s_GrabState->named.clear();
}

const GrabPassHooks kGrabPassHooks = {&ApplyGrabPass, &ClearGrabState};
}

void InstallGrabPasses(bool install)
{
    if (install)
    {
        // The name is initialised before the hooks go in, because ApplyGrabPass publishes unnamed
        // grabs under it.
        kSLPropGrabTexture.Init("_GrabTexture");
        SetGrabPassHooks(&kGrabPassHooks);
        return;
    }
    ClearGrabState(false);
    // The hooks are removed before the state is deleted, as a grab arriving through them
    // afterwards would create a new one.
    SetGrabPassHooks(nullptr);
    DERUD_DELETE(s_GrabState, kMemRenderer);
    s_GrabState = nullptr;
}
} // namespace DuvoraDod
