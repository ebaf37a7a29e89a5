#pragma once

#include <string>

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyleState.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/TextRendering/Font.h"

class GUIState;
namespace TextRenderingPrivate
{
class TextMeshGenerator;
}

// How a control looks and measures: a background per interaction state, nine-slice border,
// margin, padding and overflow, font, alignment, wrapping, clipping, where an image sits next to
// the text, and fixed sizes. A style lives as long as its script object or the serialized object
// holding it. Drawing (GUIStyle.cpp, GUIStyleContent.cpp) and measuring (GUIStyleMeasure.cpp)
// work on the given GUI state's current event and settings. Its stored form (a style as a field
// of a serialized script object) is the scripting layer's GUIStyleValue (GUIStyleStoredForm.h).
// Main thread.
class GUIStyle
{
public:
    // The interaction states in the order the script side numbers them (0 to 7).
    enum StateIndex
    {
        kNormal, kHover, kActive, kFocused, kOnNormal, kOnHover, kOnActive, kOnFocused, kStateCount
    };
    // The offsets in the order the script side numbers them (0 to 3).
    enum OffsetIndex
    {
        kBorder, kMargin, kPadding, kOverflow, kOffsetCount
    };
    // Where an image sits beside the text.
    enum ImagePosition
    {
        kImageLeft = 0, kImageAbove = 1, kImageOnly = 2, kTextOnly = 3
    };

    GUIStyleState& GetState(int index) { return (&m_Normal)[index]; }
    const GUIStyleState& GetState(int index) const { return (&m_Normal)[index]; }
    RectOffset& GetOffset(int index) { return (&m_Border)[index]; }
    const RectOffset& GetOffset(int index) const { return (&m_Border)[index]; }

    // ---- drawing ----
    // The usual entry: hover, active and keyboard focus from the hot and keyboard controls and
    // the mouse; the content's tooltip becomes the mouse or key tooltip.
    void Draw(GUIState& state, const RectT<float>& rect, GUIContent& content, int controlID, bool on);
    void Draw(GUIState& state, const RectT<float>& rect, GUIContent& content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus);
    // The state whose background and text colour are shown; never null (normal at worst).
    const GUIStyleState* GetGUIStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                          bool hasKeyboardFocus) const;
    void DrawBackground(GUIState& state, const RectT<float>& rect, const GUIStyleState* styleState) const;
    void DrawContent(GUIState& state, const RectT<float>& rect, GUIContent& content, const GUIStyleState* styleState) const;

    // Places an image of imageSize and a text of textSize in contentRect; outputs start at 0.
    static void CalcContentRects(const RectT<float>& contentRect, Vector2f imageSize, Vector2f textSize,
                                 RectT<float>& imageRect, RectT<float>& textRect, float& contentWidth,
                                 float& contentHeight, int imagePosition, int alignment, const Vector2f& contentOffset);

    // The laid-out text for the rectangle shrunk by the padding; null without text rendering.
    TextRenderingPrivate::TextMeshGenerator* GetGenerator(const GUIState& state, const RectT<float>& rect,
                                                          const GUIContent& content, ColorRGBA32 color) const;
    // With the normal state's text colour under the GUI's tints.
    TextRenderingPrivate::TextMeshGenerator* GetGenerator(const GUIState& state, const RectT<float>& rect,
                                                          const GUIContent& content) const;
    void RenderText(const RectT<float>& rect, TextRenderingPrivate::TextMeshGenerator& generator,
                    const ColorRGBAf& color) const;
    // m_Font when it resolves, else the default font, else the built-in one (null when even
    // that cannot be loaded).
    TextRenderingPrivate::Font* GetCurrentFont() const;
    static TextRenderingPrivate::Font* GetBuiltinFont();
    // The font of styles without one of their own; null clears it.
    static void SetDefaultFont(TextRenderingPrivate::Font* font);
    static void SetMouseTooltip(GUIState& state, const UTF16String& text, const RectT<float>& rect);

    // ---- measuring (GUIStyleMeasure.cpp) ----
    float GetLineHeight() const;
    Vector2f CalcSize(const GUIState& state, const GUIContent& content) const;
    Vector2f CalcSizeWithConstraints(const GUIState& state, const GUIContent& content, const Vector2f& constraints) const;
    float CalcHeight(const GUIState& state, const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIState& state, const GUIContent& content, float* minWidth, float* maxWidth) const;
    int GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const;

    // ---- text cursor and selection (GUIStyleTextCursor.cpp) ----
    // Where the cursor before character `index` sits, scrolled by the clip offset; (0, 0)
    // without text rendering.
    Vector2f GetCursorPixelPosition(const GUIState& state, const RectT<float>& rect, const GUIContent& content,
                                    int index) const;
    // The character under the point; 0 without text rendering.
    int GetCursorStringIndex(const GUIState& state, const RectT<float>& rect, const GUIContent& content,
                             const Vector2f& position) const;
    void DrawCursor(GUIState& state, const RectT<float>& rect, const GUIContent& content, int index,
                    const ColorRGBAf& cursorColor) const;
    // The control with the selection (or, for a composition, its underline and the cursor at
    // its end) highlighted under the text.
    void DrawWithTextSelection(GUIState& state, const RectT<float>& rect, GUIContent& content, bool isHover,
                               bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                               int firstSelected, int lastSelected, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor);
    void DrawTextSelection(GUIState& state, const RectT<float>& rect, const GUIContent& content, int first, int last,
                           const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawTextUnderline(GUIState& state, const RectT<float>& rect, const GUIContent& content, int first, int last,
                           const GUIStyleState* styleState) const;


    std::string m_Name;
    GUIStyleState m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    PPtr<TextRenderingPrivate::Font> m_Font;
    int m_Alignment = 0; // text anchor 0 (upper left) to 8 (lower right)
    bool m_WordWrap = false;
    bool m_RichText = true;
    int m_TextClipping = 0; // 0 overflow, anything else clips
    int m_ImagePosition = kImageLeft;
    Vector2f m_ContentOffset{0, 0};
    Vector2f m_ClipOffset{0, 0}; // never stored: text fields scroll their text with it
    float m_FixedWidth = 0.0f;   // 0: not fixed
    float m_FixedHeight = 0.0f;
    int m_FontSize = 0; // 0: the font's own size
    int m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

private:
    // Sets the clip rectangle for drawing over the text: the visible area, or with text
    // clipping the padded rectangle within it, scrolled. Returns whether it clipped.
    bool ClipToText(GUIState& state, const RectT<float>& rect) const;
    // A filled rectangle with the built-in white texture and the blend material.
    static void DrawFilledRect(const RectT<float>& rect, const ColorRGBAf& color);
    Vector2f DoCalcSize(const GUIState& state, const GUIContent& content, const Vector2f& constraints) const;
};
