#pragma once

#include <string>
#include <vector>

// The platform's font services the text code asks for: the file of a system font family with
// bold and italic traits, the list of every system font, and the shell's fallback families.
// On this machine they stand on Host/SystemFonts (fontconfig). Main thread only.

// One system font face. Empty (no path) when nothing matches.
struct FontDescription
{
    std::string name;
    std::string familyName;
    std::string styleName;
    std::string path;
    bool bold = false;
    bool italic = false;
};

// The face of `family` with the traits, or an empty description when the family (or the family
// the system binds to it as an alias, Arial to Liberation Sans) has no face.
FontDescription PlatformResolveFontByFamilyName(const std::string& family, bool bold, bool italic);
// Every scalable system face.
std::vector<FontDescription> PlatformGetAllFontDescriptions();

namespace iphone
{
// The shell's null-terminated list of fallback family names (DerudFontFallbacks).
const char* const* GetFontFallbacks();
}
