/*
 * Paints one control in a style and picks the look that fits its state. The first Draw derives
 * hover, press and focus from the mouse, the hot control and the keyboard control, hands them to
 * the second Draw, and sets tooltips afterwards. The second Draw snaps the rectangle to pixels,
 * skips controls out of view, chooses a style state, then paints the background and the content
 * over it. Fonts are looked up from the style itself, then the shared default, then the built-in
 * one.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include <cmath>

#include "Runtime/IMGUI/GUIClipRect.h"
#include "Runtime/IMGUI/GUIDrawing.h"
#include "Runtime/IMGUI/GUIRectMath.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleResources.h"

namespace
{
bool HasBackground(const GUIStyleState& state)
{
    return state.GetBackground() != nullptr;
}

}

void GUIStyle::Draw(GUIState& state, const RectT<float>& rect, GUIContent& content, int controlID, bool on)
{
    const int hot = state.m_EternalGUIState->m_HotControl;
    const bool inside = IMGUI::RectContains(rect, state.m_CurrentEvent->mousePosition);
    bool isHover = false, mouseOverForTooltip = false;
    if (inside && state.m_GUIClipState.IsEnabled())
    {
        state.m_MouseUsed = true;
        // While one control is hot, others show no hover. With hot 7 and the mouse over control 9,
        // isHover is false for 9, yet its tooltip still appears.
        isHover = hot == controlID || hot == 0;
        mouseOverForTooltip = true;
    }
    const bool enabled = state.m_OnGUIState.m_Enabled;
    const bool isActive = hot == controlID && enabled && inside;
    const bool hasKeyboardFocus = state.m_MultiFrameGUIState.m_KeyboardControl == controlID && enabled &&
                                  state.m_OnGUIState.m_ShowKeyboardControl;
    Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);

    if (content.m_Tooltip.IsEmpty())
        return;
    // The hot control keeps its tooltip even when the mouse has been dragged out of its rectangle.
    if (hot == controlID || mouseOverForTooltip || isActive)
        SetMouseTooltip(state, content.m_Tooltip, rect);
    if (hasKeyboardFocus)
        state.m_OnGUIState.SetKeyTooltip(content.m_Tooltip);
}

void GUIStyle::Draw(GUIState& state, const RectT<float>& rect, GUIContent& content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus)
{
    // A fixed size of 0 means the style sets none, and the caller's size is used.
    const float width = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float height = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    // The edges are snapped, not the size, so neighbours meet without a gap. For x 10.4 and width
    // 20.3 the edges become 10 and 31, giving width 21; a control starting at 30.7 also snaps to
    // 31.
    const float x0 = IMGUI::SnapToPixel(rect.x), x1 = IMGUI::SnapToPixel(rect.x + width);
    const float y0 = IMGUI::SnapToPixel(rect.y), y1 = IMGUI::SnapToPixel(rect.y + height);
    const RectT<float> snapped(x0, y0, x1 - x0, y1 - y0);

    // Controls wholly above or below the visible area draw nothing.
    const RectT<float>& visible = state.m_GUIClipState.GetVisibleRect();
    // Both tests are strict, so a control that only touches the visible area's edge is still
    // drawn. Horizontal position is not tested.
    if (y1 < visible.y || rect.y > visible.GetYMax())
        return;

    // Turning hover off also suppresses the active look, because GetGUIStyleState requires hover
    // for it.
    const bool hover = isHover && state.m_EternalGUIState->m_AllowHover;
    const GUIStyleState* shown = GetGUIStyleState(state, hover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, snapped, shown);
    DrawContent(state, snapped, content, shown);
}

const GUIStyleState* GUIStyle::GetGUIStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                                bool hasKeyboardFocus) const
{
    const GUIStyleState& hover = on ? m_OnHover : m_Hover;
    const GUIStyleState& active = on ? m_OnActive : m_Active;
    const GUIStyleState& focused = on ? m_OnFocused : m_Focused;

    const GUIStyleState* shown = nullptr;
    // Later tests override earlier ones: active beats focus, and focus beats hover. A look without
    // a background is passed over, so the weaker choice stays.
    if (isHover && HasBackground(hover))
        shown = &hover;
    if (hasKeyboardFocus)
    {
        // Keyboard focus without a focus look shows the hover look, wherever the mouse is.
        if (HasBackground(focused))
            shown = &focused;
        else if (HasBackground(hover))
            shown = &hover;
    }
    if (isHover && isActive && HasBackground(active))
        shown = &active;

    const bool enabled = state.m_OnGUIState.m_Enabled;
    if (!on)
    {
        // The normal look is the last resort and is returned even when it has no background, so
        // the result is never null.
        if (!enabled || shown == nullptr || !HasBackground(*shown))
            return &m_Normal;
        return shown;
    }
    if (enabled && shown != nullptr && HasBackground(*shown))
        return shown;
    // An on control whose style has no on-normal background looks like one that is off.
    return HasBackground(m_OnNormal) ? &m_OnNormal : &m_Normal;
}

void GUIStyle::DrawBackground(GUIState& state, const RectT<float>& rect, const GUIStyleState* styleState) const
{
    // Set before the early return, so the clip rectangle is current even when the style has no
    // background to paint.
    IMGUI::SetGUIClipRect(state.m_GUIClipState.GetVisibleRect());
    Texture2D* background = styleState != nullptr ? styleState->GetBackground() : nullptr;
    if (background == nullptr)
        return;
    const OnGUIState& gui = state.m_OnGUIState;
    ColorRGBAf color = gui.m_Color * gui.m_BackgroundColor;
    // Disabled controls fade rather than change colour: an alpha of 0.8 becomes 0.4.
    if (!gui.m_Enabled)
        color.a *= 0.5f;
    // The overflow affects only the painted rectangle; the mouse test in Draw uses the control's
    // own one.
    IMGUI::DrawGUITextureRect(m_Overflow.Add(rect), *background, m_Border.left, m_Border.right, m_Border.top,
                              m_Border.bottom, ColorRGBA32(color), IMGUI::GetGUIBlendMaterial());
}

void GUIStyle::SetMouseTooltip(GUIState& state, const UTF16String& text, const RectT<float>&)
{
    state.m_OnGUIState.SetMouseTooltip(text);
}

TextRenderingPrivate::Font* GUIStyle::GetCurrentFont() const
{
    // The first font that is not null wins, so a style's own font hides the default.
    if (TextRenderingPrivate::Font* font = m_Font)
        return font;
    if (TextRenderingPrivate::Font* font = IMGUI::GetDefaultGUIFont())
        return font;
    return GetBuiltinFont();
}

TextRenderingPrivate::Font* GUIStyle::GetBuiltinFont()
{
    return IMGUI::GetBuiltinGUIFont();
}

void GUIStyle::SetDefaultFont(TextRenderingPrivate::Font* font)
{
    // The default is shared, so a change reaches every style that has no font of its own.
    IMGUI::SetDefaultGUIFont(font);
}
