#include "Runtime/IMGUI/GUIClipRect.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace IMGUI
{
namespace
{
RectT<float> gGUIClipRect;

// The clip texture is 16 texels wide; texel 0 and texel 15 are its transparent border.
constexpr float kInsideScale = 0.875f; // 14 / 16
constexpr float kInsideStart = 0.0625f; // 1 / 16

// Row `row` of the matrix for one axis. A side of no area maps every coordinate to 0, inside the
// border texel; the formula would give +inf and, for an origin of 0, 0 x inf = NaN, which
// samples nothing defined.
void SetAxis(Matrix4x4f& m, int row, float origin, float size)
{
    if (!(size > 0.0f))
    {
        m.Get(row, row) = 0.0f;
        m.Get(row, 3) = 0.0f;
        return;
    }
    m.Get(row, row) = kInsideScale / size;
    m.Get(row, 3) = kInsideStart - m.Get(row, row) * origin;
}
}

Matrix4x4f CalculateGUIClipMatrix(const RectT<float>& rect)
{
    Matrix4x4f m = Matrix4x4f::identity;
    SetAxis(m, 0, rect.x, rect.width);
    SetAxis(m, 1, rect.y, rect.height);
    m.Get(2, 2) = 0.0f;
    m.Get(2, 3) = 1.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

void SetGUIClipRect(const RectT<float>& rect)
{
    gGUIClipRect = rect;
    // Without a device (a program that never started graphics) there is nothing to clip.
    if (!IsGfxDevice())
        return;
    GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(kShaderMatGUIClipTextureMatrix, CalculateGUIClipMatrix(rect));
}

const RectT<float>& GetGUIClipRect()
{
    return gGUIClipRect;
}
}
