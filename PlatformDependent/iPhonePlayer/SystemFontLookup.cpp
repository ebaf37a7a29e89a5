#include "PlatformDependent/iPhonePlayer/SystemFontLookup.h"

#include "Host/SystemFonts/SystemFonts.h"

namespace
{
FontDescription FromHost(const SystemFonts::FontDescription& d)
{
    FontDescription out;
    out.name = d.name;
    out.familyName = d.familyName;
    out.styleName = d.styleName;
    out.path = d.path;
    out.bold = d.bold;
    out.italic = d.italic;
    return out;
}

// The families a device's system offers for scripts the app's own fonts lack, in the order the
// shell tries them. Most have no face on this machine and are recorded as missing on first use.
const char* const kDerudFontFallbacks[] = {
    "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "AppleSDGothic Neo", "Apple SD Gothic Neo",
    ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica", "Helvetica Neue", "Arial Hebrew",
    "Kohinoor Devanagari", "Kohinoor Bangla", "Kohinoor Telugu", "Lao Sangam MN", ".LastResort", nullptr,
};
}

FontDescription PlatformResolveFontByFamilyName(const std::string& family, bool bold, bool italic)
{
    return FromHost(SystemFonts::ResolveFontByFamilyName(family, bold, italic));
}

std::vector<FontDescription> PlatformGetAllFontDescriptions()
{
    std::vector<FontDescription> out;
    for (const SystemFonts::FontDescription& d : SystemFonts::GetAllFontDescriptions())
        out.push_back(FromHost(d));
    return out;
}

const char* const* iphone::GetFontFallbacks()
{
    return kDerudFontFallbacks;
}
