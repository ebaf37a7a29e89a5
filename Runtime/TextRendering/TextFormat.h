#pragma once

#include <vector>

#include "Runtime/Containers/UTF16String.h"
#include "Runtime/Math/Color.h"

// Rich-text markup: the tags "b", "i", "color", "size", "material" and "quad" of a string, as
// ordered format changes, and the stack of formats in effect while a text is laid out. The text
// keeps its tag characters; the layout gives them no space. Malformed markup never errors: an
// unknown name or a lone "<" is plain text, badly nested tags switch rich text off for the whole
// string. Main thread (pure functions of their arguments).
namespace TextRenderingPrivate
{
enum TextFormatFlags : int
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 16,
    kFormatImage = 32,
    kFormatClosing = 0x8000,
};

// One tag.
struct TextFormatChange
{
    int start = 0;      // index of the tag's "<"
    int length = 0;     // characters from "<" to where parsing stopped (normally ">"), inclusive
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int size = 0;
    int material = 0;
    float imageX = 0.0f, imageY = 0.0f, imageWidth = 1.0f, imageHeight = 1.0f;
    int flags = 0;

    bool OpensImage() const { return (flags & (kFormatClosing | kFormatImage)) == kFormatImage; }
};

// The format in effect.
struct TextFormat
{
    int style = 0;      // bit 0 bold, bit 1 italic
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int size = 0;
    int material = 0;
    float imageX = 0.0f, imageY = 0.0f, imageWidth = 1.0f, imageHeight = 1.0f;
};

class FormatStack
{
public:
    FormatStack(ColorRGBA32 color, int size, int style);
    // A closing change pops the top (never the base entry); any other pushes a copy of the top
    // with the change's fields applied.
    void PushFormat(const TextFormatChange& change);
    const TextFormat& Top() const { return m_Stack.back(); }
    size_t Depth() const { return m_Stack.size(); }

private:
    std::vector<TextFormat> m_Stack;
};

// Appends the changes of the text in order, or nothing when its tags are not well nested.
void GetFormatString(const UTF16String& text, std::vector<TextFormatChange>& changes);
}
