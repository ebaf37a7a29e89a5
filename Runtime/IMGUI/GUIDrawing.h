#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

class Texture;
namespace Derud
{
class Material;
}

namespace IMGUI
{
// What the GUI hands to the device, one call per textured rectangle or text block. An observer
// (tests, tools) sees each call, with the clip rectangle in force, before it is drawn; drawing
// itself needs the material and a device.
struct GUIDrawnTexture
{
    RectT<float> rect;
    const Texture* texture;
    int left, right, top, bottom; // nine-slice margins; all 0 stretches the whole texture
    ColorRGBA32 color;
    RectT<float> clipRect;
};
struct GUIDrawnText
{
    RectT<float> rect;
    ColorRGBAf color;
    RectT<float> clipRect;
};

class GUIDrawObserver
{
public:
    virtual ~GUIDrawObserver() = default;
    virtual void OnTexture(const GUIDrawnTexture& drawn) = 0;
    virtual void OnText(const GUIDrawnText& drawn) = 0;
};

// One observer at a time (null: none). Main thread.
void SetGUIDrawObserver(GUIDrawObserver* observer);
GUIDrawObserver* GetGUIDrawObserver();

// The texture over rect, nine-sliced by the margins, with the blend material.
void DrawGUITextureRect(const RectT<float>& rect, Texture& texture, int left, int right, int top, int bottom,
                        ColorRGBA32 color, Derud::Material* material);
// Tells the observer of a text block about to be drawn.
void NotifyGUIText(const RectT<float>& rect, const ColorRGBAf& color);
}
