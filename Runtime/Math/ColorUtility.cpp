#include "Runtime/Math/ColorUtility.h"

#include <cstring>

#include "Runtime/Utilities/HexDigits.h"
#include "Runtime/Utilities/Word.h"

const char* const kFormattingHTMLColorStrings[kFormattingHTMLColorCount] = {
    "red", "cyan", "blue", "darkblue", "lightblue", "purple", "yellow", "lime", "fuchsia", "white", "silver",
    "grey", "black", "orange", "brown", "maroon", "green", "olive", "navy", "teal", "aqua", "magenta"
};

const ColorRGBA32 kFormattingHTMLColorValues[kFormattingHTMLColorCount] = {
    ColorRGBA32(255, 0, 0, 255),       // red
    ColorRGBA32(0, 255, 255, 255),     // cyan
    ColorRGBA32(0, 0, 255, 255),       // blue
    ColorRGBA32(0, 0, 160, 255),       // darkblue
    ColorRGBA32(173, 216, 230, 255),   // lightblue
    ColorRGBA32(128, 0, 128, 255),     // purple
    ColorRGBA32(255, 255, 0, 255),     // yellow
    ColorRGBA32(0, 255, 0, 255),       // lime
    ColorRGBA32(255, 0, 255, 255),     // fuchsia
    ColorRGBA32(255, 255, 255, 255),   // white
    ColorRGBA32(192, 192, 192, 255),   // silver
    ColorRGBA32(128, 128, 128, 255),   // grey
    ColorRGBA32(0, 0, 0, 255),         // black
    ColorRGBA32(255, 165, 0, 255),     // orange
    ColorRGBA32(165, 42, 42, 255),     // brown
    ColorRGBA32(128, 0, 0, 255),       // maroon
    ColorRGBA32(0, 128, 0, 255),       // green
    ColorRGBA32(128, 128, 0, 255),     // olive
    ColorRGBA32(0, 0, 128, 255),       // navy
    ColorRGBA32(0, 128, 128, 255),     // teal
    ColorRGBA32(0, 255, 255, 255),     // aqua
    ColorRGBA32(255, 0, 255, 255),     // magenta
};

namespace
{
// "#" plus at most eight digits.
const size_t kMaxHtmlColorLength = 9;

bool TryParseColorName(const char* text, ColorRGBA32& out)
{
    for (int i = 0; i < kFormattingHTMLColorCount; ++i)
    {
        if (StrICmp(text, kFormattingHTMLColorStrings[i]) == 0)
        {
            out = kFormattingHTMLColorValues[i];
            return true;
        }
    }
    return false;
}
}

bool TryParseHtmlColor(const char* text, ColorRGBA32& out)
{
    out = ColorRGBA32(255, 255, 255, 255);
    if (text == nullptr)
        return false;
    if (text[0] != '#')
        return TryParseColorName(text, out);

    const size_t length = std::strlen(text);
    if (length > kMaxHtmlColorLength)
        return false;
    for (size_t i = 1; i < length; ++i)
    {
        if (!hexdigits::IsDigit(text[i]))
            return false;
    }

    // The digits after "#", one-digit channels doubled (#1a2 reads as #11aa22).
    char digits[kMaxHtmlColorLength] = {};
    size_t digitCount = 0;
    if (length == 4 || length == 5)
    {
        for (size_t i = 1; i < length; ++i)
        {
            digits[digitCount++] = text[i];
            digits[digitCount++] = text[i];
        }
    }
    else if (length == 7 || length == 9)
    {
        for (size_t i = 1; i < length; ++i)
            digits[digitCount++] = text[i];
    }
    else
    {
        return false;
    }

    // Three or four bytes straight into r, g, b (and a); without alpha digits a stays 255. The
    // digit buffer is NUL-terminated (zero-filled), as the conversion expects.
    HexStringToBytes(digits, digitCount / 2, &out.r);
    return true;
}
