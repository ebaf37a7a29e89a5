/*
 * Keeps the stack of nested GUI clip rectangles and converts between absolute coordinates and
 * those of the top entry. BeginOnGUI saves the absolute mouse and lays down the base entry; each
 * later change of the stack or the matrix goes through Apply, which rewrites the event's mouse for
 * the top entry and, on repaint, loads the device matrices and the shader clip rectangle. Mouse
 * values are derived from the saved absolute positions each time, so pushes and pops do not
 * accumulate errors. EndOnGUI puts the absolute values back into the event.
 */
#include "Runtime/IMGUI/GUIClipState.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/IMGUI/GUIClipRect.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
// Far beyond any screen: the base entry covers every point GUI code can reach.
constexpr float kBaseExtent = 10000.0f;

Vector2f Position(const RectT<float>& rect)
{
    return Vector2f(rect.x, rect.y);
}

bool ContainsPoint(const RectT<float>& rect, const Vector2f& point)
{
    // Left and top edges belong to the rectangle, right and bottom ones do not, so a point on the
    // edge shared by two neighbours lies in one of them only.
    return rect.x <= point.x && point.x < rect.GetXMax() && rect.y <= point.y && point.y < rect.GetYMax();
}
}

Vector2f ProjectGUIPoint(const Matrix4x4f& matrix, const Vector2f& point)
{
    const Vector4f h = matrix.MultiplyVector4(Vector4f(point.x, point.y, 0.0f, 1.0f));
    // A point whose w is practically 0 has no finite projection; it becomes the origin instead of
    // a division by zero.
    if (std::fabs(h.w) <= 0.0000001f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(h.x / h.w, h.y / h.w);
}

GUIClip GUIClipState::BaseClip()
{
    // The position of -10000 and the scroll offset of 10000 cancel out, so with the identity
    // matrix a local point of the base entry equals the absolute point.
    const RectT<float> everything(-kBaseExtent, -kBaseExtent, 4 * kBaseExtent, 4 * kBaseExtent);
    return GUIClip{everything, everything, Vector2f(kBaseExtent, kBaseExtent), Vector2f(0, 0), Vector2f(0, 0)};
}

void GUIClipState::BeginOnGUI(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    // Kept as a position rather than a delta so that both ends of the move can be converted to
    // local coordinates: a mouse at 100 with delta 5 was at 95.
    m_AbsoluteLastMousePosition = event.mousePosition - event.delta;
    m_Matrix = m_InverseMatrix = Matrix4x4f::identity;
    m_GUIClips.clear();
    m_GUIClips.push_back(BaseClip());
    Apply(event, m_GUIClips.back());
}

void GUIClipState::EndOnGUI(InputEvent& event)
{
    // For these events the mouse values stay local and the entries stay on the stack until the
    // next BeginOnGUI clears it.
    if (event.type == IMGUI::kIgnore || event.type == IMGUI::kUsed)
        return;
    if (m_GUIClips.size() > 1)
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    if (m_GUIClips.empty())
    {
        ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
        return;
    }
    m_GUIClips.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_AbsoluteLastMousePosition;
}

void GUIClipState::EndThroughException()
{
    m_GUIClips.clear();
}

void GUIClipState::Push(InputEvent& event, const RectT<float>& r, Vector2f s, const Vector2f& ro, bool resetOffset)
{
    if (m_GUIClips.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClip parent = m_GUIClips.back();
    const RectT<float>& pr = parent.physicalRect;
    // r is given in the parent's content coordinates. With the parent at 100, no scroll, and r
    // from -20 with width 50, the entry spans 80 to 130; the cut below moves the left edge to 100
    // and makes s.x -20. Local point 25 then still lands on 100 - 20 + 25 = 105, which is 80 + 25.
    float xMin = r.x + pr.x + parent.scrollOffset.x;
    float yMin = r.y + pr.y + parent.scrollOffset.y;
    float xMax = xMin + r.width;
    float yMax = yMin + r.height;
    // Cutting the left or top edge shifts the content by as much, so it stays where it was.
    if (xMin < pr.x)
    {
        s.x += xMin - pr.x;
        xMin = pr.x;
    }
    if (yMin < pr.y)
    {
        s.y += yMin - pr.y;
        yMin = pr.y;
    }
    yMax = std::min(yMax, pr.GetYMax());
    xMax = std::min(xMax, pr.GetXMax());
    // An entry wholly outside its parent gets size 0, not a negative one: with the parent ending
    // at 200 and the entry spanning 250 to 300, xMax is cut to 200 and raised back to 250.
    yMax = std::max(yMax, yMin);
    xMax = std::max(xMax, xMin);
    RectT<float> physical(xMin, yMin, xMax - xMin, yMax - yMin);

    // r is stored uncut beside the physical rectangle; GetTopRect returns it as it was passed in.
    GUIClip entry{physical, r, s, parent.globalScrollOffset + s, parent.renderOffset + ro};
    if (resetOffset)
    {
        // In the GUI matrix's coordinates; the small addend keeps a zero scale from dividing by 0.
        const float kx = m_Matrix.Get(0, 0) + 0.000001f;
        const float ky = m_Matrix.Get(1, 1) + 0.000001f;
        const float w = physical.width, h = physical.height;
        entry.scrollOffset = Vector2f(m_Matrix.Get(0, 3) / kx, m_Matrix.Get(1, 3) / ky);
        // Dividing by the scale shrinks the rectangle around its centre: 0 to 200 at scale 2
        // becomes about 50 to 150. With the identity matrix it stays practically unchanged.
        entry.physicalRect = RectT<float>(xMin + w * (1 - 1 / kx) / 2, yMin + h * (1 - 1 / ky) / 2, w / kx, h / ky);
        entry.globalScrollOffset = parent.globalScrollOffset + entry.scrollOffset;
        // Drawing subtracts renderOffset from position plus scroll offset, so the two cancel here
        // and, with ro 0 and the identity matrix, local point 0 lands in the corner of the target.
        entry.renderOffset = Position(entry.physicalRect) + entry.scrollOffset + ro;
    }
    m_GUIClips.push_back(entry);
    Apply(event, m_GUIClips.back());
}

void GUIClipState::Pop(InputEvent& event)
{
    // The base entry cannot be popped here, so a surplus Pop is reported and the stack keeps its
    // last entry.
    if (m_GUIClips.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_GUIClips.pop_back();
    Apply(event, m_GUIClips.back());
}

void GUIClipState::Reapply(InputEvent& event)
{
    if (!m_GUIClips.empty())
        Apply(event, m_GUIClips.back());
}

Vector2f GUIClipState::Unclip(const Vector2f& point) const
{
    if (m_GUIClips.empty())
        return Vector2f(0, 0);
    const GUIClip& top = m_GUIClips.back();
    return ProjectGUIPoint(m_Matrix, point) + top.scrollOffset + Position(top.physicalRect);
}

// Rectangles are only shifted: the GUI matrix is not applied, and the size stays as given.
RectT<float> GUIClipState::Unclip(const RectT<float>& rect) const
{
    if (m_GUIClips.empty())
        return RectT<float>();
    const GUIClip& top = m_GUIClips.back();
    const Vector2f p = Position(rect) + top.scrollOffset + Position(top.physicalRect);
    return RectT<float>(p.x, p.y, rect.width, rect.height);
}

Vector2f GUIClipState::Clip(const Vector2f& point) const
{
    if (m_GUIClips.empty())
        return Vector2f(0, 0);
    const GUIClip& top = m_GUIClips.back();
    // The inverse matrix comes first, then the offsets, so the entry's rectangle is taken in
    // coordinates before the matrix. At scale 2, absolute 220 becomes 110, and in an unscrolled
    // entry at 100 that is local 10.
    return ProjectGUIPoint(m_InverseMatrix, point) - top.scrollOffset - Position(top.physicalRect);
}

RectT<float> GUIClipState::Clip(const RectT<float>& rect) const
{
    if (m_GUIClips.empty())
        return RectT<float>();
    const GUIClip& top = m_GUIClips.back();
    // The accumulated offset, not the entry's own.
    const Vector2f p = Position(rect) - top.globalScrollOffset - Position(top.physicalRect);
    return RectT<float>(p.x, p.y, rect.width, rect.height);
}

RectT<float> GUIClipState::GetTopRect() const
{
    return m_GUIClips.empty() ? RectT<float>() : m_GUIClips.back().screenRect;
}

RectT<float> GUIClipState::GetTopMostPhysicalRect() const
{
    return m_GUIClips.empty() ? RectT<float>() : m_GUIClips.back().physicalRect;
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    // The inverse goes into a local first, so a matrix that cannot be inverted leaves both members
    // as they were.
    Matrix4x4f inverse;
    if (!InvertMatrix4x4_Full(matrix.GetPtr(), inverse.GetPtr()))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    // The mouse values and the device matrices depend on the matrix, so the top entry is applied
    // again.
    Reapply(event);
}

void GUIClipState::CalculateMouseValues(InputEvent& event)
{
    if (m_GUIClips.empty())
        return;
    const GUIClip& top = m_GUIClips.back();
    // The position must be written before the delta, which is computed from it below. At scale 2,
    // a move from 90 to 100 gives a local delta of 50 - 45 = 5.
    event.mousePosition = Clip(m_AbsoluteMousePosition);
    // Tested against the physical rectangle, hence without the scroll offset: m_Enabled is true
    // only while the mouse is over the visible part of the entry.
    m_Enabled = ContainsPoint(top.physicalRect, ProjectGUIPoint(m_InverseMatrix, m_AbsoluteMousePosition));
    // A scroll wheel's delta is the scroll amount, not a move.
    if (event.type != IMGUI::kScrollWheel)
        event.delta = event.mousePosition - Clip(m_AbsoluteLastMousePosition);
}

void GUIClipState::Apply(InputEvent& event, const GUIClip& entry)
{
    // The mouse values are taken from the top of the stack, not from entry, so a new entry has to
    // be pushed before it is applied.
    CalculateMouseValues(event);
    // The visible part in local coordinates: a scroll offset of -20 and a width of 30 give 20 to
    // 50.
    m_VisibleRect = RectT<float>(-entry.scrollOffset.x, -entry.scrollOffset.y, entry.physicalRect.width, entry.physicalRect.height);
    if (event.type == IMGUI::kRepaint)
    {
        LoadDeviceMatrices(entry);
        IMGUI::SetGUIClipRect(m_VisibleRect);
    }
}

// Local point p lands on the target pixel (p + scrollOffset + physical position - renderOffset)
// times pixels per point, from the top-left corner (with the identity GUI matrix).
void GUIClipState::LoadDeviceMatrices(const GUIClip& entry)
{
    const RenderTexture* target = RenderTexture::GetActive();
    const ScreenManager* screen = GetScreenManagerPtr();
    // An active render texture takes precedence over the screen; with neither, the size is 0 and
    // nothing is loaded.
    const float W = target != nullptr ? (float)target->GetDataWidth() : screen != nullptr ? (float)screen->GetWidth() : 0.0f;
    const float H = target != nullptr ? (float)target->GetDataHeight() : screen != nullptr ? (float)screen->GetHeight() : 0.0f;
    const float pw = std::max(entry.physicalRect.width, 0.0f);
    const float ph = std::max(entry.physicalRect.height, 0.0f);
    // Nothing to draw into, or an entry of no area (its clip rectangle hides everything anyway).
    if (W <= 0 || H <= 0 || pw <= 0 || ph <= 0 || !IsGfxDevice())
        return;
    // The entry's size cancels out against the range given to LoadPixelMatrix. With pw 200, W 800
    // and 2 pixels per point, local 10 is scaled to 2.5, and 2.5 of 200 / 2 = 100 units across 800
    // pixels is pixel 20.
    const Vector3f scale(pw / W, ph / H, 1.0f);
    const Vector2f t = ProjectGUIPoint(m_Matrix, Position(entry.physicalRect) - entry.renderOffset);
    Matrix4x4f placement;
    placement.SetTRS(Vector3f(t.x * scale.x, t.y * scale.y, 0), Quaternionf::identity, scale);
    SetGLViewport(Rectf(0, 0, W, H));
    // The range starts at the scaled negative scroll offset, which amounts to adding the scroll
    // offset to every point drawn.
    const Vector2f v = ProjectGUIPoint(m_Matrix, -entry.scrollOffset);
    const float left = v.x * scale.x;
    const float top = v.y * scale.y;
    LoadPixelMatrix(left, left + entry.physicalRect.width / m_PixelsPerPoint, top + entry.physicalRect.height / m_PixelsPerPoint,
                    top, placement * m_Matrix);
}

void GUIClipState::LoadPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& matrix)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f pixel;
    // bottom is the larger value here, so the height is negative and y runs downward from the top
    // edge.
    CalcPixelMatrix(Rectf(left, bottom, right - left, top - bottom), pixel);
    // The placement and GUI matrix act on a vertex first, the pixel mapping after them; swapping
    // the factors would scale the mapped result instead.
    Matrix4x4f projection = pixel * matrix;
    ApplyTexelOffsetsToPixelMatrix(false, projection, RenderTexture::GetActive() == nullptr);
    device.SetProjectionMatrix(projection);
    // The projection already holds the whole transform, so a view matrix left from other drawing
    // would shift the GUI.
    device.SetViewMatrix(Matrix4x4f::identity);
}
