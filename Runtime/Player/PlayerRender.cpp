#include "Runtime/Player/PlayerRender.h"

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

bool gHasFrameToPresent = false;
bool gIsFirstFrame = false;

const char* const kPlayerRenderDeviceLostMessage =
    "Skipped rendering frame because GfxDevice is in invalid state (device lost)";

namespace
{
constexpr int kStereoLeftEye = 0;
constexpr int kStereoRightEye = 1;

void RenderDisplay(PlayerGfxDevice& device, int display)
{
    GetPlayerScreen().SetupDisplay(display);
    device.SetDisplayTarget(display);
    // The cameras of the display render here once the render manager exists.
    CallPlayerLoopSlot(gPlayerLoopCallbacks.CanvasManagerRenderOverlays, display);
    if (GetPlayerScreen().IsStereoscopic())
    {
        RenderOverlays(display);
        device.SetStereoTarget(kStereoRightEye);
        RenderOverlays(display);
        device.SetStereoTarget(kStereoLeftEye);
    }
    else
    {
        RenderOverlays(display);
    }
}
}

void PlayerRender(bool presentImmediately)
{
    PlayerGfxDevice* device = GetPlayerGfxDevice();
    if (device == nullptr)
        return;
    while (!device->IsValidState())
    {
        if (!device->HandleInvalidState())
        {
            DebugStringToFile(kPlayerRenderDeviceLostMessage, 0, __FILE__, __LINE__, kLogModeLog);
            return;
        }
    }

    // Off-screen cameras render here, then the back buffer becomes the target, once the render
    // manager and render textures exist.
    if (!device->IsInsideFrame())
        device->BeginFrame();

    for (int display = 0; display < GetPlayerScreen().DisplayCount(); ++display)
    {
        if (GetPlayerScreen().DisplayActive(display))
            RenderDisplay(*device, display);
    }

    device->EndGeometryJobFrame();
    gHasFrameToPresent = true;

    if (presentImmediately)
    {
        device->EndFrame();
        device->PresentFrame();
        gHasFrameToPresent = false;
    }
    GetPlayerScreen().SetupDisplay(0);
}

void RenderOverlays(int display)
{
    PlayerGfxDevice* device = GetPlayerGfxDevice();
    const bool sRGBWrite = device != nullptr && device->GetSRGBWrite();
    if (device != nullptr)
        device->SetSRGBWrite(false);
    CallPlayerLoopSlot(gPlayerLoopCallbacks.IMGUIRenderOverlays, display);
    // The splash screen's overlay draws here once the splash screen exists.
    if (device != nullptr)
        device->SetSRGBWrite(sRGBWrite);
}

void PresentAndSync()
{
    if (PlayerGfxDevice* device = GetPlayerGfxDevice())
        device->PresentFrame();
    gHasFrameToPresent = false;
    ClearFrameStats();
}

void PresentAfterDraw(int presentMode)
{
    if (presentMode == PlayerGfxDevice::kPresentBeforeUpdate)
    {
        // Later frames wait for the start of the next frame (step 11) so that drawing overlaps
        // the display; the first one is shown at once.
        if (!gIsFirstFrame)
            PresentAndSync();
    }
    else if (presentMode == PlayerGfxDevice::kPresentAfterDraw)
    {
        PresentAndSync();
    }
    gIsFirstFrame = true;
}

void PlayerSendFrameComplete()
{
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(DelayedCallManager::kEndOfFrame);
    CallPlayerLoopSlot(gPlayerLoopCallbacks.VREndFrame);
}

void ResetPlayerPresentState()
{
    gHasFrameToPresent = false;
    gIsFirstFrame = false;
}
