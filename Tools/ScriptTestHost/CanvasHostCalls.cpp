// Native bodies of Runner/EngineCanvas.cs: the canvas steps of a frame, which the host's
// script frames do not run. Main thread.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/UIModule.h"

namespace
{
// The will-render event goes to the scripts, as the module's start-up arranges in a player.
void EnsureCanvases()
{
    UI::SetSendWillRenderCanvasesFunction(&UI::SendWillRenderCanvasesToScripts);
    UI::GetCanvasManager();
}

// Rect transforms, camera alignment, the will-render event, then every canvas's batches,
// waited for: what a frame does before its cameras render.
void UpdateCanvases()
{
    EnsureCanvases();
    CallPlayerLoopSlot(gPlayerLoopCallbacks.UpdateCanvasRectTransform);
    CallPlayerLoopSlot(gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera);
    CallPlayerLoopSlot(gPlayerLoopCallbacks.WillRenderCanvases);
}

// The overlay canvases of a display, drawn into the back buffer.
void RenderCanvasOverlays(int display)
{
    EnsureCanvases();
    if (IsGfxDevice())
        CallPlayerLoopSlot(gPlayerLoopCallbacks.CanvasManagerRenderOverlays, display);
}

ScreenManagerHeadless::Display gCanvasDisplay;

ScreenManager* CanvasSizedScreen()
{
    // Released by ReleaseScreenManager through the engine's allocator.
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(gCanvasDisplay);
}

// The screen the canvases size themselves to: a headless screen of that size replaces the
// current one (a headless view keeps the size it was made with).
void SetCanvasScreenSize(int width, int height)
{
    gCanvasDisplay.width = width;
    gCanvasDisplay.height = height;
    if (GetScreenManagerPtr() != nullptr)
        ReleaseScreenManager();
    SetScreenManagerFactory(&CanvasSizedScreen);
    InitScreenManager();
    SetScreenManagerFactory(nullptr);
}

// Linear (1) or gamma (0) colour space for what the canvases generate from now on; -1 goes back
// to the host's own answer (no player settings).
int gCanvasColorSpace = -1;

bool CanvasColorSpace(int& colorSpace)
{
    colorSpace = gCanvasColorSpace;
    return true;
}

void SetCanvasColorSpace(int colorSpace)
{
    gCanvasColorSpace = colorSpace;
    SetValidatedColorSpaceQuery(colorSpace < 0 ? nullptr : &CanvasColorSpace);
}

int CanvasBatchCount(ReadOnlyScriptingObjectOfType<UI::Canvas> canvas)
{
    UI::Canvas* native = canvas.GetReference();
    if (native == nullptr)
        return 0;
    UI::WaitOnBatchGeneration(native->GetBatches());
    return (int)native->GetBatches().batches.size();
}

void RegisterCanvasHostCalls()
{
    struct Entry
    {
        const char* name;
        const void* body;
    };
    static const Entry entries[] = {
        {"DerudTesting.Engine::UpdateCanvases", (const void*)&UpdateCanvases},
        {"DerudTesting.Engine::RenderCanvasOverlays", (const void*)&RenderCanvasOverlays},
        {"DerudTesting.Engine::CanvasBatchCount", (const void*)&CanvasBatchCount},
        {"DerudTesting.Engine::SetCanvasScreenSize", (const void*)&SetCanvasScreenSize},
        {"DerudTesting.Engine::SetCanvasColorSpace", (const void*)&SetCanvasColorSpace},
    };
    for (const Entry& entry : entries)
        scripting_add_internal_call(entry.name, entry.body);
}
InternalCallRegistration sCanvasHostCalls(&RegisterCanvasHostCalls);
}
