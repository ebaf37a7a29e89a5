/*
 * Draws a frame through the installed graphics device and decides when it reaches the display.
 * PlayerRender runs the off-screen cameras, then each active display with its cameras and
 * overlays, and either presents at once or leaves gHasFrameToPresent set for a later present.
 * PresentAfterDraw makes that later choice from the present mode. The camera work comes from a
 * table of hooks, and without one the overlays are still drawn.
 */
#include "Runtime/Player/PlayerRender.h"

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerSplashScreen.h"

bool gHasFrameToPresent = false;
bool gIsFirstFrame = false;

const char* const kPlayerRenderDeviceLostMessage =
    "Skipped rendering frame because GfxDevice is in invalid state (device lost)";

namespace
{
// Only the pointer is kept, so the installed table must outlive its use. Its entries are called
// without a null check.
const PlayerCameraHooks* gCameraHooks = nullptr;
constexpr int kStereoLeftEye = 0;
constexpr int kStereoRightEye = 1;

void RenderDisplay(PlayerGfxDevice& device, int display)
{
    GetPlayerScreen().SetupDisplay(display);
    device.SetDisplayTarget(display);
    if (gCameraHooks != nullptr)
        gCameraHooks->renderCameras(display);
    CallPlayerLoopSlot(gPlayerLoopCallbacks.CanvasManagerRenderOverlays, display);
    if (GetPlayerScreen().IsStereoscopic())
    {
        // The first pass goes to the eye already selected, the second to the right eye. The left
        // eye is selected again afterwards, so the next display starts from it.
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
    // A handled invalid state is checked again before drawing. If the device cannot handle it, the
    // frame is dropped and gHasFrameToPresent keeps its earlier value.
    while (!device->IsValidState())
    {
        if (!device->HandleInvalidState())
        {
            DebugStringToFile(kPlayerRenderDeviceLostMessage, 0, __FILE__, __LINE__, kLogModeLog);
            return;
        }
    }

    // The off-screen cameras (and the reflection probes after them) draw into textures: the
    // frame on the back buffer begins after them, with the back buffer already active (a camera
    // render begins the frame itself when it is the first to draw).
    if (gCameraHooks != nullptr)
    {
        gCameraHooks->renderOffscreenCameras();
        gCameraHooks->activateBackBuffer();
    }
    if (!device->IsInsideFrame())
        device->BeginFrame();

    for (int display = 0; display < GetPlayerScreen().DisplayCount(); ++display)
    {
        if (GetPlayerScreen().DisplayActive(display))
            RenderDisplay(*device, display);
    }

    device->EndGeometryJobFrame();
    if (gCameraHooks != nullptr)
        gCameraHooks->activateBackBuffer();
    gHasFrameToPresent = true;

    // This path ends the frame itself before presenting and, unlike PresentAndSync, leaves the
    // frame statistics alone.
    if (presentImmediately)
    {
        device->EndFrame();
        device->PresentFrame();
        gHasFrameToPresent = false;
    }
    // The loop leaves the last active display set up, so display 0 is selected again for whatever
    // follows.
    GetPlayerScreen().SetupDisplay(0);
}

void SetPlayerCameraHooks(const PlayerCameraHooks* hooks)
{
    gCameraHooks = hooks;
}

const PlayerCameraHooks* GetPlayerCameraHooks()
{
    return gCameraHooks;
}

void RenderOverlays(int display)
{
    PlayerGfxDevice* device = GetPlayerGfxDevice();
    // The previous setting is read before it is switched off, so the caller gets back what it had,
    // whether on or off.
    const bool sRGBWrite = device != nullptr && device->GetSRGBWrite();
    if (device != nullptr)
        device->SetSRGBWrite(false);
    CallPlayerLoopSlot(gPlayerLoopCallbacks.IMGUIRenderOverlays, display);
    DrawSplashOverlay();
    if (device != nullptr)
        device->SetSRGBWrite(sRGBWrite);
}

void PresentAndSync()
{
    // Without a device nothing is presented, but the flag and the statistics are still cleared.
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
    // Despite its name, true means the first frame has passed. From a reset in mode 0, the first
    // call finds false and presents, and the second finds true and waits.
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
