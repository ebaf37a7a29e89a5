#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

namespace IMGUI
{
// The rectangle outside which the GUI shaders hide what they draw (local coordinates of the top
// clip entry). The GUI shaders multiply their alpha by a 16 x 16 clip texture, opaque but for its
// one-texel border, sampled through the built-in GUI clip matrix; the matrix maps the rectangle
// onto texture coordinates 1/16 to 15/16. A rectangle of no area (width or height 0 or less)
// maps every point onto the border: it hides everything. Main thread (it writes the device's
// built-in values).
void SetGUIClipRect(const RectT<float>& rect);
const RectT<float>& GetGUIClipRect();
Matrix4x4f CalculateGUIClipMatrix(const RectT<float>& rect);
}
