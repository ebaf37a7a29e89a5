/*
 * Reports each draw to an optional observer and passes textured rectangles on to the renderer.
 */
#include "Runtime/IMGUI/GUIDrawing.h"

#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/IMGUI/GUIClipRect.h"

namespace IMGUI
{
namespace
{
// Borrowed, never deleted here: it must stay alive until it is replaced or set to null.
GUIDrawObserver* gObserver = nullptr;
}

void SetGUIDrawObserver(GUIDrawObserver* observer)
{
    gObserver = observer;
}

GUIDrawObserver* GetGUIDrawObserver()
{
    return gObserver;
}

void DrawGUITextureRect(const RectT<float>& rect, Texture& texture, int left, int right, int top, int bottom,
                        ColorRGBA32 color, Derud::Material* material)
{
    // Told before the material check, so a call with a null material is observed though nothing is
    // drawn.
    if (gObserver != nullptr)
        gObserver->OnTexture(GUIDrawnTexture{rect, &texture, left, right, top, bottom, color, GetGUIClipRect()});
    if (material == nullptr)
        return;
    ::DrawGUITexture(rect, &texture, left, right, top, bottom, color, material);
}

void NotifyGUIText(const RectT<float>& rect, const ColorRGBAf& color)
{
    if (gObserver != nullptr)
        gObserver->OnText(GUIDrawnText{rect, color, GetGUIClipRect()});
}
}
