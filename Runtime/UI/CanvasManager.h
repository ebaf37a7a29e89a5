#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <vector>

class Camera;

namespace UI
{
class Canvas;
class CanvasRenderer;

// The registry of canvases that draw as roots (roots and nested canvases that override
// sorting) and of the renderers whose changes wait to be copied into their canvases. It fills
// the canvas slots of the player loop and the standalone-camera-render callback. One instance,
// made by the canvas class's initialisation. Main thread only.
class CanvasManager
{
public:
    CanvasManager() = default;

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void SortList();
    int GetRenderOrder(const Canvas* canvas) const;
    void MarkAllCanvasesDirty();
    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases; }
    bool Contains(const Canvas* canvas) const;

    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveAllDirtyRenderers(Canvas* canvas);
    void UpdateDirtyRenderers(Canvas* canvas);
    size_t GetDirtyRendererCount(Canvas* canvas) const;

    void WillRenderCanvases();
    void UpdateCanvasRectTransform();
    void AlignCanvasRectTransformWithCamera();
    void EmitWorldGeometry();
    void EmitScreenSpaceCamerasGeometry();
    void EmitGeometryForCamera(Camera* camera);
    void RenderOverlays(int display);
    // The standalone-camera-render callback.
    static void EmitDataForCamera(Camera* camera);

private:
    std::vector<Canvas*> m_Canvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

// The list order within one render mode: no order across modes.
bool CompareFunc(const Canvas* a, const Canvas* b);
// Sorts each render mode's canvases among the places they hold, stably: the comparison above
// is no strict weak ordering over mixed modes, so one sort over the whole list is not defined.
void SortCanvasList(std::vector<Canvas*>& canvases);

void InitializeCanvasManager();
void CleanupCanvasManager();
CanvasManager& GetCanvasManager();
CanvasManager* GetCanvasManagerPtr();

// The script side's will-render event; the module installs the call of the script method, tests
// may install their own (null: none).
typedef void (*WillRenderCanvasesFunction)();
void SetSendWillRenderCanvasesFunction(WillRenderCanvasesFunction function);
}
