#pragma once

#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class InputEvent;

// One entry of the clip stack.
struct GUIClip
{
    RectT<float> physicalRect;   // the visible part, absolute (top-left origin, y down), within the parent's
    RectT<float> screenRect;     // the rectangle as pushed, in the parent's local coordinates
    Vector2f scrollOffset;       // this entry's own offset, after clamping
    Vector2f globalScrollOffset; // the offsets of this entry and all below it but the base
    Vector2f renderOffset;
};

// The clip stack of one display and its GUI matrix. GUI code draws in the local coordinates of
// the innermost group; every change of the top entry re-applies it: the current event's mouse
// position and delta become local, IsEnabled tells whether the mouse lies in the visible area,
// and in a repaint the device's matrices and the clip rectangle are loaded for local drawing.
// Each OnGUI is framed by BeginOnGUI and EndOnGUI (EndThroughException when it threw). Unbalanced
// pushes and pops are reported by EndOnGUI and repaired by the next BeginOnGUI. Main thread.
class GUIClipState
{
public:
    // The base entry: local and absolute coordinates coincide, and the whole plane is visible.
    static GUIClip BaseClip();

    void BeginOnGUI(InputEvent& event);
    void EndOnGUI(InputEvent& event);
    void EndThroughException();

    void Push(InputEvent& event, const RectT<float>& screenRect, Vector2f scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    // The base entry is never popped.
    void Pop(InputEvent& event);
    void Reapply(InputEvent& event);

    // Local to absolute and back with the top entry; zero while the stack is empty. The point
    // forms go through the GUI matrix; the rectangle forms do not.
    Vector2f Unclip(const Vector2f& point) const;
    RectT<float> Unclip(const RectT<float>& rect) const;
    Vector2f Clip(const Vector2f& point) const;
    RectT<float> Clip(const RectT<float>& rect) const;

    RectT<float> GetTopRect() const;
    RectT<float> GetTopMostPhysicalRect() const;
    int GetCount() const { return (int)m_GUIClips.size(); }
    const GUIClip& GetTop() const { return m_GUIClips.back(); }

    // A matrix that cannot be inverted is refused with an error and changes nothing.
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }

    void CalculateMouseValues(InputEvent& event);
    void Apply(InputEvent& event, const GUIClip& entry);

    // The mouse in absolute (screen) coordinates, as the last BeginOnGUI or push computed it.
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }
    bool IsEnabled() const { return m_Enabled; }
    const RectT<float>& GetVisibleRect() const { return m_VisibleRect; }
    void SetPixelsPerPoint(float pixelsPerPoint) { m_PixelsPerPoint = pixelsPerPoint; }

private:
    void LoadDeviceMatrices(const GUIClip& entry);
    // The pixel matrix of the rectangle times `matrix` as the projection, identity as the view.
    void LoadPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& matrix);

    std::vector<GUIClip> m_GUIClips;
    Matrix4x4f m_Matrix = Matrix4x4f::identity;
    Matrix4x4f m_InverseMatrix = Matrix4x4f::identity;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsoluteLastMousePosition;
    RectT<float> m_VisibleRect;
    bool m_Enabled = false;
    float m_PixelsPerPoint = 1.0f; // the display's, set with its GUI state's frame
};

// (x, y, 0, 1) through the matrix, divided by w; (0, 0) when w is about 0.
Vector2f ProjectGUIPoint(const Matrix4x4f& matrix, const Vector2f& point);
