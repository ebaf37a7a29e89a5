#pragma once

#include <string>
#include <vector>

// The system's fonts, as the text code asks for them: one font file for a family with traits,
// and the list of every scalable font.
//
// Threading: main thread only (fontconfig's current configuration is process-wide).
namespace SystemFonts
{
// One face of a font file. Empty (no path) when nothing matches.
struct FontDescription
{
    std::string name;        // the full name ("Liberation Sans Bold")
    std::string familyName;  // "Liberation Sans"
    std::string styleName;   // "Bold"
    std::string path;        // the file
    int faceIndex = 0;       // the face within the file
    int weight = 0;          // fontconfig's weight (80 regular, 200 bold)
    int slant = 0;           // fontconfig's slant (0 roman, 100 italic, 110 oblique)
    bool bold = false;
    bool italic = false;
};

// The face of `family` closest to the traits. Accepted only when the match's family is the
// requested one or one the configuration binds to it as an alias (Arial gives Liberation Sans);
// any other match (fontconfig's default family for an unknown name) gives an empty description.
FontDescription ResolveFontByFamilyName(const std::string& family, bool bold, bool italic);

// The configuration's regular sans-serif face (whatever family it prefers); empty without fonts.
FontDescription GetDefaultFont();

// Every scalable face the configuration knows, in fontconfig's order.
std::vector<FontDescription> GetAllFontDescriptions();

// The test backend: replaces the current configuration by the one read from `path` (its
// folders scanned at once). False, with the configuration unchanged, when it cannot be read.
bool UseConfigurationFile(const std::string& path);
}
