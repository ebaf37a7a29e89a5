#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"

class RenderTexture;

// What render textures need of the cameras and the render manager, which stand above this
// module: installed by them, absent (null) until they exist. Main thread.
struct RenderTargetHooks
{
    // The pixel rectangle of the render manager's current camera while it renders; false when
    // no camera is rendering.
    bool (*getRenderingCameraRect)(RectInt& rect) = nullptr;
    // The screen viewport of the render manager's current camera; false without a camera.
    bool (*getCurrentCameraViewport)(RectInt& rect) = nullptr;
    // Tells every camera that a surface of `texture` is going away.
    void (*onRenderSurfaceDestroyed)(RenderSurfaceHandle surface, RenderTexture* texture) = nullptr;
};

// Replaces the hooks (null restores the empty set).
void SetRenderTargetHooks(const RenderTargetHooks* hooks);
const RenderTargetHooks& GetRenderTargetHooks();
