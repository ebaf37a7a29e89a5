#pragma once

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class GUIState;

namespace IMGUI
{
class GUIWindowState;

// The script objects a declaration hands over: the window function, the skin and the style
// (each may be null).
struct GUIWindowScriptObjects
{
    ScriptingObject* function = nullptr;
    ScriptingObject* skin = nullptr;
    ScriptingObject* style = nullptr;
};

// One window of a display, kept from its first declaration until a layout pass no longer declares
// it. The GUI state (colours, enabled flag, matrix) is the one current at its declaration; the
// rectangle is in the coordinates of that matrix. Owned by the display's GUIWindowState. The
// script objects are held by strong handles from a declaration to the end of the event
// (ReleaseScriptingObjects); a window without them draws nothing and runs no function.
struct GUIWindow
{
    GUIWindow() = default;
    ~GUIWindow();
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    // The handles are replaced by new ones on the objects (null objects take none).
    void HoldScriptingObjects(const GUIWindowScriptObjects& objects);
    void ReleaseScriptingObjects();
    ScriptingObject* GetFunction() const;
    ScriptingObject* GetSkin() const;
    ScriptingObject* GetStyle() const;

    // Runs the window for the display's current event inside `windows`: the captured GUI state,
    // the background drawn with the style in a repaint, then the window function in the
    // window's own clip and control ids. An exception from the function is ended like one from
    // OnGUI and logged unless it is the GUI's exit request; the other windows still run.
    void OnGUI(GUIState& state, GUIWindowState& windows);

    int m_ID = 0;
    ObjectGUIState m_ObjectGUIState; // the window's own control ids
    RectT<float> m_Position;
    int m_Depth = -1; // 0 is the front; a new window sorts in front of all
    GUIContent m_Title;
    bool m_Used = false;  // declared since the last layout pass began
    bool m_Moved = false; // moved by a drag or the layout: the next declaration keeps the rectangle
    bool m_ForceRect = false;
    ScriptingGCHandle m_Delegate = 0;
    ScriptingGCHandle m_Skin = 0;
    ScriptingGCHandle m_Style = 0;
    ColorRGBAf m_Color{1, 1, 1, 1};
    ColorRGBAf m_BackgroundColor{1, 1, 1, 1};
    ColorRGBAf m_ContentColor{1, 1, 1, 1};
    Matrix4x4f m_Matrix = Matrix4x4f::identity;
    bool m_Enabled = true;
};

// How a window's function is run: through the GUI's script side (GUI.CallWindowDelegate) unless
// tests install their own (null restores the script call). The runner returns the exception the
// function threw, or null. Main thread.
using GUIWindowFunctionRunner = ScriptingException* (*)(GUIState& state, GUIWindow& window);
void SetGUIWindowFunctionRunner(GUIWindowFunctionRunner runner);
}
