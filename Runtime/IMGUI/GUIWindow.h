#pragma once

#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

namespace IMGUI
{
// One window of a display, kept from its first declaration until a layout pass no longer declares
// it. The GUI state (colours, enabled flag, matrix) is the one current at its declaration; the
// rectangle is in the coordinates of that matrix. Owned by the display's GUIWindowState.
struct GUIWindow
{
    int m_ID = 0;
    ObjectGUIState m_ObjectGUIState; // the window's own control ids
    RectT<float> m_Position;
    int m_Depth = -1; // 0 is the front; a new window sorts in front of all
    bool m_Used = false;  // declared since the last layout pass began
    bool m_Moved = false; // moved by a drag or the layout: the next declaration keeps the rectangle
    bool m_ForceRect = false;
    ColorRGBAf m_Color{1, 1, 1, 1};
    ColorRGBAf m_BackgroundColor{1, 1, 1, 1};
    ColorRGBAf m_ContentColor{1, 1, 1, 1};
    Matrix4x4f m_Matrix = Matrix4x4f::identity;
    bool m_Enabled = true;
};
}
