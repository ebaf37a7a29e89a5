#pragma once

#include "Runtime/Math/Color.h"

// HTML-style colour strings, as the script API's colour utility and rich-text tags write them.

// The 22 colour names TryParseHtmlColor knows, in the order they are tried, and their values.
inline constexpr int kFormattingHTMLColorCount = 22;
extern const char* const kFormattingHTMLColorStrings[kFormattingHTMLColorCount];
extern const ColorRGBA32 kFormattingHTMLColorValues[kFormattingHTMLColorCount];

// Parses "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits of either case; one digit stands
// for two equal ones) or a colour name compared without regard to case. Without alpha digits
// the alpha is 255. Returns false for anything else (null included), leaving `out` opaque
// white. Pure function, any thread.
bool TryParseHtmlColor(const char* text, ColorRGBA32& out);
