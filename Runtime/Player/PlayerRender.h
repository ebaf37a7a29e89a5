#pragma once

// The render half of the frame: drawing every active display with its overlays, presenting and
// frame completion. Drawing goes through the installed PlayerGfxDevice; without one (batch mode)
// the frame's render step is the batch-mode update and these functions only keep their state.
//
// Present state: gHasFrameToPresent is set when a frame was drawn and cleared by every present;
// gIsFirstFrame is set by every PresentAfterDraw and cleared when a new resolution is applied,
// so that the next drawn frame is presented at once rather than at the start of the next frame.
//
// Main thread only.
extern bool gHasFrameToPresent;
extern bool gIsFirstFrame;

// Draws every active display (cameras, canvas overlays, overlays, twice for a stereoscopic
// screen), then presents at once when asked. Without a device nothing is drawn.
void PlayerRender(bool presentImmediately);
// sRGB writing off around the immediate-mode GUI overlays (slot 42) and the splash overlay.
void RenderOverlays(int display);
// Presents, clears gHasFrameToPresent and the frame statistics.
void PresentAndSync();
// Mode 0 (present at the start of the next frame): presents now only for the first frame after
// start or after a resolution change; mode 1: always; other modes: never. Sets gIsFirstFrame.
void PresentAfterDraw(int presentMode);
// End-of-frame delayed calls (pass 32), then slot 41 (VREndFrame).
void PlayerSendFrameComplete();

// Back to the state at start (tests).
void ResetPlayerPresentState();

// The cameras' part of the frame, installed by the render manager's module when it starts
// (null: no cameras). Main thread.
struct PlayerCameraHooks
{
    void (*renderOffscreenCameras)();
    void (*renderCameras)(int display);
    // The renderer scene's became-invisible notification at the start of a rendering frame.
    void (*notifyInvisible)();
    // Renderers brought up to date before cameras render.
    void (*updateAllRenderers)();
    void (*batchModeUpdate)();
    // After the frame: the one-frame renderers are dropped.
    void (*clearIntermediateRenderers)();
    // Makes the back buffer the active render target (after the off-screen cameras and after
    // the displays), so that what draws next never lands in a camera's texture.
    void (*activateBackBuffer)();
};
void SetPlayerCameraHooks(const PlayerCameraHooks* hooks);
const PlayerCameraHooks* GetPlayerCameraHooks();

extern const char* const kPlayerRenderDeviceLostMessage;
