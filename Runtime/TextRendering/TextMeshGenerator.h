#pragma once

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/UTF16String.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"

class Mesh;

namespace TextRenderingPrivate
{
class Font;

// Where a text block sits in its rectangle (upper left 0 ... lower right 8); 9 matches any anchor
// in the cache.
typedef int TextAnchor;
// 0 left, 1 centre, 2 right; 3 follows the anchor's column.
typedef int TextAlignment;

// One text with one set of display settings turned into a Mesh, kept in a process-wide cache so
// that text drawn every frame is laid out once. An entry also keeps the layout rectangle and
// every character's pen position for caret queries. Entries unused for more than five frames
// are destroyed by GarbageCollect; callers never keep an entry across frames.
//
// Threading: main thread only; the cache has no lock.
class TextMeshGenerator : public TextRendering::TextMeshGenerator
{
public:
    // The cached entry for these settings, or a new one laid out now; never null.
    static TextMeshGenerator* Get(const UTF16String& text, Font* font, TextAnchor anchor, TextAlignment alignment,
                                  float wrapWidth, float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
                                  ColorRGBA32 color, float pixelsPerUnit, int fontSize, int fontStyle);
    // Destroys the entries last used more than five frames ago.
    static void GarbageCollect();
    // Destroys every entry (scene loads, atlas rebuilds, module shutdown).
    static void Flush();
    static size_t GetCacheSize();

    // Where the block's origin goes inside rect for the entry's anchor.
    Vector2f GetTextOffset(const RectT<float>& rect) const;
    Vector2f GetCursorPosition(const RectT<float>& rect, int index) const;
    int GetCursorIndexAtPosition(const RectT<float>& rect, const Vector2f& point) const;

    // The generated mesh, null before the first generation (or once something destroyed it).
    Mesh* GetMesh() const;
    void SetMesh(Mesh* mesh);
    const RectT<float>& GetRect() const { return m_Rect; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    std::vector<Vector2f>& GetCursorPositionsForWriting() { return m_CursorPositions; }
    Font* GetFont() const;
    int GetAnchor() const { return m_Anchor; }
    int GetAlignment() const { return m_Alignment; }
    int GetFontSize() const { return m_FontSize; }
    int GetFontStyle() const { return m_FontStyle; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }

    ~TextMeshGenerator();

private:
    TextMeshGenerator() = default;
    void Generate();
    bool Matches(int fontID, TextAnchor anchor, TextAlignment alignment, float wrapWidth, float tabSize,
                 float lineSpacing, const UTF16String& text, int fontSize, float pixelsPerUnit, int fontStyle,
                 bool richText, bool pixelCorrect, ColorRGBA32 color) const;

    // Held by instance id: a clean-up of every object (the player ending) may destroy the mesh
    // before the module's flush destroys the entry.
    int m_MeshID = 0;
    PPtr<Font> m_Font;
    RectT<float> m_Rect;
    int m_Anchor = 0;
    bool m_PixelCorrect = false;
    float m_WrapWidth = 0.0f;
    int m_Alignment = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_RichText = true;
    int m_FontSize = 0;
    float m_PixelsPerUnit = 1.0f;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color;
    UTF16String m_Text;
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
};

// The built-in "Arial.ttf" font, loaded on first need and kept (null when the built-in
// resources have none).
Font* GetDefaultFont();
// Forgets the kept default font (the built-in resources were unloaded).
void ResetDefaultFont();

extern const char* const kFontOverridesOnStaticFontWarning;   // the new-entry warning
}
