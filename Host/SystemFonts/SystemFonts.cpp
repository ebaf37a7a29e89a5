/*
 * Answers font queries through fontconfig's current configuration and turns its patterns into
 * plain FontDescription values. A family lookup and the default font share one path: build a
 * request, substitute, match, describe, then optionally refuse a foreign family. The full list
 * goes through the same description step. The queries pass a null configuration, meaning the
 * current one, so replacing it changes what later queries return.
 */
#include "Host/SystemFonts/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace SystemFonts
{
namespace
{
struct PatternDeleter
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

std::string GetString(FcPattern* pattern, const char* object)
{
    // The string belongs to the pattern, so it is copied out before the pattern is destroyed.
    // Index 0 reads the first value only, even when a font carries several names.
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return std::string();
    return std::string(reinterpret_cast<const char*>(value));
}

int GetInteger(FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    // A property stored as another type, such as a weight range, ends in the fallback just as a
    // missing one does.
    if (FcPatternGetInteger(pattern, object, 0, &value) != FcResultMatch)
        return fallback;
    return value;
}

FontDescription Describe(FcPattern* font)
{
    FontDescription d;
    d.path = GetString(font, FC_FILE);
    d.familyName = GetString(font, FC_FAMILY);
    d.styleName = GetString(font, FC_STYLE);
    d.name = GetString(font, FC_FULLNAME);
    // Without a full name, family and style are joined: "Liberation Sans" and "Bold" give
    // "Liberation Sans Bold".
    if (d.name.empty())
        d.name = d.styleName.empty() ? d.familyName : d.familyName + " " + d.styleName;
    d.faceIndex = GetInteger(font, FC_INDEX, 0);
    d.weight = GetInteger(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
    d.slant = GetInteger(font, FC_SLANT, FC_SLANT_ROMAN);
    // Bold starts at 200, so a demibold face (180) does not count; below, oblique counts as
    // italic.
    d.bold = d.weight >= FC_WEIGHT_BOLD;
    d.italic = d.slant != FC_SLANT_ROMAN;
    return d;
}

// The families the substituted request binds strongly: the requested one and its same-binding
// aliases. Default families fontconfig appends for every request are weak.
bool IsRequestedFamily(FcPattern* request, const std::string& family)
{
    for (int i = 0;; ++i)
    {
        FcValue value;
        FcValueBinding binding;
        // An index past the last family ends the loop, so a family that was never bound strongly
        // gives false.
        if (FcPatternGetWithBinding(request, FC_FAMILY, i, &value, &binding) != FcResultMatch)
            return false;
        if (value.type != FcTypeString || binding == FcValueBindingWeak)
            continue;
        if (FcStrCmpIgnoreCase(value.u.s, reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
            return true;
    }
}
}

namespace
{
// The configuration's best scalable face for the family and traits; `requestedOnly` refuses a
// match outside the requested family and its aliases.
FontDescription Match(const std::string& family, bool bold, bool italic, bool requestedOnly)
{
    if (family.empty() || !FcInit())
        return FontDescription();
    PatternPtr request(FcPatternCreate());
    if (!request)
        return FontDescription();
    FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(request.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(request.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(request.get(), FC_SCALABLE, FcTrue);
    if (!FcConfigSubstitute(nullptr, request.get(), FcMatchPattern))
        return FontDescription();
    // Both substitutions must precede FcFontMatch: the first applies the configuration's aliases,
    // this one fills in properties still unset.
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, request.get(), &result));
    if (!match || result != FcResultMatch)
        return FontDescription();
    FontDescription d = Describe(match.get());
    // The check reads the request after substitution, because only then does it list the aliases.
    if (d.path.empty() || (requestedOnly && !IsRequestedFamily(request.get(), d.familyName)))
        return FontDescription();
    return d;
}
}

FontDescription ResolveFontByFamilyName(const std::string& family, bool bold, bool italic)
{
    return Match(family, bold, italic, true);
}

// A generic name is answered by a face of some concrete family, so the family check has to be off
// here.
FontDescription GetDefaultFont() { return Match("sans-serif", false, false, false); }

std::vector<FontDescription> GetAllFontDescriptions()
{
    std::vector<FontDescription> out;
    if (!FcInit())
        return out;
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return out;
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_WEIGHT, FC_SLANT, nullptr);
    if (objects == nullptr)
        return out;
    FcFontSet* fonts = FcFontList(nullptr, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    if (fonts == nullptr)
        return out;
    out.reserve((size_t)fonts->nfont);
    for (int i = 0; i < fonts->nfont; ++i)
    {
        // Describe copies the strings, so the entries outlive the font set destroyed below.
        FontDescription d = Describe(fonts->fonts[i]);
        if (!d.path.empty())
            out.push_back(std::move(d));
    }
    FcFontSetDestroy(fonts);
    return out;
}

bool UseConfigurationFile(const std::string& path)
{
    if (!FcInit())
        return false;
    FcConfig* config = FcConfigCreate();
    if (config == nullptr)
        return false;
    // Making the configuration current comes last, so a failed parse or scan leaves the previous
    // one in use.
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) ||
        !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config))
    {
        FcConfigDestroy(config);
        return false;
    }
    // The current configuration holds its own reference now.
    FcConfigDestroy(config);
    return true;
}
}
