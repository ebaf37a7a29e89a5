/*
 * Translates between character indices and pixel positions in a style's laid-out text, and draws
 * the caret, the selection highlight and the composition underline from those positions. Both
 * directions ask GetGenerator for the layout of the same rect and content and measure inside the
 * padded rect, so they agree with each other. DrawWithTextSelection joins the pieces: background
 * first, then underline or highlight, then the content. The selection and underline helpers narrow
 * the global GUI clip rect through ClipToText and put the visible rect back before they return.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/IMGUI/GUIClipRect.h"
#include "Runtime/IMGUI/GUIDrawing.h"
#include "Runtime/IMGUI/GUIRectMath.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleResources.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

// The result includes both offsets: a text position of (40, 4) with a content offset of (2, 0) and
// a clip offset of (-30, 0) gives (12, 4). The drawing methods here take the clip offset off
// again. Without a text service or a generator the result is (0, 0).
Vector2f GUIStyle::GetCursorPixelPosition(const GUIState& state, const RectT<float>& rect, const GUIContent& content,
                                          int index) const
{
    TextRendering::ITextRendering* rendering = TextRendering::GetITextRendering();
    TextRenderingPrivate::TextMeshGenerator* generator = GetGenerator(state, rect, content);
    if (rendering == nullptr || generator == nullptr)
        return Vector2f(0, 0);
    const Vector2f p = rendering->TMGenGetCursorPosition(generator, m_Padding.Remove(rect), index);
    return Vector2f(p.x + m_ContentOffset.x + m_ClipOffset.x, p.y + m_ContentOffset.y + m_ClipOffset.y);
}

int GUIStyle::GetCursorStringIndex(const GUIState& state, const RectT<float>& rect, const GUIContent& content,
                                   const Vector2f& position) const
{
    TextRendering::ITextRendering* rendering = TextRendering::GetITextRendering();
    TextRenderingPrivate::TextMeshGenerator* generator = GetGenerator(state, rect, content);
    if (rendering == nullptr || generator == nullptr)
        return 0;
    // The inverse of GetCursorPixelPosition: both offsets are removed first, so the service gets a
    // point in the coordinates it laid the text out in.
    const Vector2f local(position.x - m_ContentOffset.x - m_ClipOffset.x, position.y - m_ContentOffset.y - m_ClipOffset.y);
    return rendering->TMGenGetCursorIndexAtPosition(generator, m_Padding.Remove(rect), local);
}

void GUIStyle::DrawFilledRect(const RectT<float>& rect, const ColorRGBAf& color)
{
    // Without the white texture nothing is drawn.
    if (Texture2D* white = builtintex::GetWhiteTexture())
        IMGUI::DrawGUITextureRect(rect, *white, 0, 0, 0, 0, ColorRGBA32(color), IMGUI::GetGUIBlendMaterial());
}

void GUIStyle::DrawCursor(GUIState& state, const RectT<float>& rect, const GUIContent& content, int index,
                          const ColorRGBAf& cursorColor) const
{
    if (!state.m_OnGUIState.m_Enabled)
        return;
    const Vector2f p = GetCursorPixelPosition(state, rect, content, index);
    // A caret one pixel wide and one line high, tinted by the GUI colour; the clip offset that
    // GetCursorPixelPosition added is taken off.
    DrawFilledRect(RectT<float>(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y, 1, GetLineHeight()),
                   cursorColor * state.m_OnGUIState.m_Color);
}

void GUIStyle::DrawWithTextSelection(GUIState& state, const RectT<float>& rect, GUIContent& content, bool isHover,
                                     bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                                     int firstSelected, int lastSelected, const ColorRGBAf& cursorColor,
                                     const ColorRGBAf& selectionColor)
{
    // A fixed size other than 0 replaces the rect's own: a fixed height of 18 in a rect 40 high
    // draws 18 high. Each step below gets this same rect, because a different one could wrap the
    // text differently and put the caret beside the wrong character.
    const RectT<float> snapped(IMGUI::SnapToPixel(rect.x), IMGUI::SnapToPixel(rect.y), IMGUI::SnapToPixel(m_FixedWidth != 0.0f ? m_FixedWidth : rect.width),
                               IMGUI::SnapToPixel(m_FixedHeight != 0.0f ? m_FixedHeight : rect.height));
    const GUIStyleState* shown = GetGUIStyleState(state, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, snapped, shown);
    if (hasKeyboardFocus)
    {
        if (drawSelectionAsComposition)
        {
            DrawTextUnderline(state, snapped, content, firstSelected, lastSelected, shown);
            // Passing the last index twice makes the range empty, so only a caret appears at the
            // end of the composition and the underline takes the place of the highlight.
            DrawTextSelection(state, snapped, content, lastSelected, lastSelected, cursorColor, selectionColor);
        }
        else
            DrawTextSelection(state, snapped, content, firstSelected, lastSelected, cursorColor, selectionColor);
    }
    // The highlight lies under the text.
    DrawContent(state, snapped, content, shown);
}

// Returns whether the clip was narrowed to the text area, which tells the caller to restore it.
// The visible rect is set in either case, so a clip left by earlier drawing does not apply here.
bool GUIStyle::ClipToText(GUIState& state, const RectT<float>& rect) const
{
    const RectT<float>& visible = state.m_GUIClipState.GetVisibleRect();
    IMGUI::SetGUIClipRect(visible);
    if (m_TextClipping == 0)
        return false;
    RectT<float> clip = IMGUI::IntersectRects(m_Padding.Remove(rect), visible);
    clip.x += m_ContentOffset.x + m_ClipOffset.x;
    clip.y += m_ContentOffset.y + m_ClipOffset.y;
    IMGUI::SetGUIClipRect(clip);
    return true;
}

void GUIStyle::DrawTextSelection(GUIState& state, const RectT<float>& rect, const GUIContent& content, int first,
                                 int last, const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    if (!state.m_OnGUIState.m_Enabled)
        return;
    const bool clipped = ClipToText(state, rect);
    const RectT<float> padded = m_Padding.Remove(rect);
    const float lineHeight = GetLineHeight();
    const ColorRGBAf& tint = state.m_OnGUIState.m_Color;
    auto position = [&](int index) {
        const Vector2f p = GetCursorPixelPosition(state, rect, content, index);
        return Vector2f(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y);
    };

    // An empty range is drawn as a caret, in the cursor colour instead of the selection colour.
    if (first == last)
    {
        Vector2f p = position(first);
        // A cursor after the last character at the right edge stays inside the control.
        if (first == content.m_Text.GetLength() && p.x >= rect.GetXMax())
            p.x -= 1;
        DrawFilledRect(RectT<float>(p.x, p.y, 1, lineHeight), cursorColor * tint);
    }
    else
    {
        const ColorRGBAf color = selectionColor * tint;
        // A selection can run backwards (first greater than last), so the ends are put in text
        // order before the rectangles are built.
        const Vector2f a = position(std::min(first, last)), b = position(std::max(first, last));
        if (a.y == b.y)
            DrawFilledRect(RectT<float>(a.x, a.y, b.x - a.x + 1, lineHeight), color);
        else
        {
            // With a line height of 16, a padded area from x 4 to 104, and ends at (30, 0) and
            // (20, 32), this fills x 30 to 104 on the first line, the full width from y 16 to 32,
            // and x 4 to 21 on the last line. For two neighbouring lines the middle block has
            // height 0.
            DrawFilledRect(RectT<float>(a.x, a.y, padded.GetXMax() - a.x, lineHeight), color);
            DrawFilledRect(RectT<float>(padded.x, a.y + lineHeight, padded.width, b.y - a.y - lineHeight), color);
            // An end exactly at the left edge selects nothing on its line; the added pixel would
            // otherwise show as a thin strip there.
            if (b.x != padded.x)
                DrawFilledRect(RectT<float>(padded.x, b.y, b.x - padded.x + 1, lineHeight), color);
        }
    }
    if (clipped)
        IMGUI::SetGUIClipRect(state.m_GUIClipState.GetVisibleRect());
}

void GUIStyle::DrawTextUnderline(GUIState& state, const RectT<float>& rect, const GUIContent& content, int first,
                                 int last, const GUIStyleState* styleState) const
{
    const OnGUIState& gui = state.m_OnGUIState;
    // The underline takes the text's colour with the GUI and content tints, so styleState must not
    // be null. The indices are used in the order given, with first not after last.
    const ColorRGBAf color = styleState->m_TextColor * gui.m_Color * gui.m_ContentColor;
    const bool clipped = ClipToText(state, rect);
    const RectT<float> padded = m_Padding.Remove(rect);
    const float lineHeight = GetLineHeight();
    // Three percent of the line height but at least one pixel: a line of 20 gives 1, a line of 50
    // gives 1.5.
    const float thickness = std::max(1.0f, lineHeight * 0.03f);
    auto position = [&](int index) {
        const Vector2f p = GetCursorPixelPosition(state, rect, content, index);
        return Vector2f(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y);
    };
    const Vector2f start = position(first), end = position(last);
    float x = start.x, y = start.y;
    // Every line above the last is underlined to the right edge; a line of no height would never
    // reach the last one.
    const float step = std::max(1.0f, std::ceil(lineHeight));
    // The margin of 0.01 keeps a rounding difference in y from counting as one more line.
    while (y < end.y - 0.01f)
    {
        DrawFilledRect(RectT<float>(x, y + lineHeight * 0.95f - 1, padded.GetXMax() + 1 - x, thickness), color);
        x = padded.x;
        y += step;
    }
    // The last line, or the only one when both ends share a line and the loop does not run. For a
    // line height of 20 the stroke starts 18 below the line's top.
    DrawFilledRect(RectT<float>(x, y + lineHeight * 0.95f - 1, end.x + 1 - x, thickness), color);
    if (clipped)
        IMGUI::SetGUIClipRect(state.m_GUIClipState.GetVisibleRect());
}
