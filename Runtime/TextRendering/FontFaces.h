#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/BaseClasses/BaseObject.h"

struct FontDescription;

// The FreeType faces of dynamic fonts: which face renders a character at a style, faces from a
// font's own data, from its fallback fonts and from the system's fonts, and FreeType itself
// (one library for the program, its memory under the Font label).
//
// Threading: main thread only; the library, the shared conversion bitmap and the global maps
// are not locked.
namespace TextRenderingPrivate
{
class Font;

// A family and style bits (1 bold, 2 italic). Ordered by family (byte-wise), then style.
struct FontRef
{
    std::string family;
    unsigned style = 0;

    friend bool operator<(const FontRef& a, const FontRef& b)
    {
        if (a.family != b.family)
            return a.family < b.family;
        return a.style < b.style;
    }
};

// A system font file and face index. Index -1: the file is known, its faces not read yet;
// empty path: the font is known to be missing.
struct OSFont
{
    std::string path;
    int index = -1;
    friend bool operator==(const OSFont& a, const OSFont& b) { return a.index == b.index && a.path == b.path; }
};

// One font's faces by FontRef (a null face: opening failed, never retried).
class DynamicFontData
{
public:
    DynamicFontData() = default;
    ~DynamicFontData();
    DynamicFontData(const DynamicFontData&) = delete;
    DynamicFontData& operator=(const DynamicFontData&) = delete;

    FT_Face GetFaceForCharacter(const std::vector<std::string>& names, const std::vector<PPtr<Font>>& fallbacks,
                                unsigned style, unsigned ch);
    FT_Face GetFaceForCharacterIfAvailableInFont(const FontRef& ref, const std::vector<PPtr<Font>>& fallbacks,
                                                 unsigned ch);
    FT_Face GetFaceForFontRef(const FontRef& ref, const std::vector<PPtr<Font>>& fallbacks);
    FT_Face GetFaceForFontRefFromOSFonts(const FontRef& ref);
    bool GetFontMetricsForFace(const std::vector<std::string>& names, int pixelSize,
                               const std::vector<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing);

    // Closes every face (null ones included) and empties the map.
    void CloseFaces();

    std::map<FontRef, FT_Face>& GetFaces() { return m_Faces; }
    const std::map<FontRef, FT_Face>& GetFaces() const { return m_Faces; }

private:
    std::map<FontRef, FT_Face> m_Faces;
};

// What Derud_FT_Init_FreeType answers when it cannot allocate the memory record.
constexpr int kFreeTypeMemoryRecordError = 7;
// FreeType's library with the engine's allocation hooks: 0, or FreeType's error
// (kFreeTypeMemoryRecordError when the memory record cannot be allocated; the library is null then).
int Derud_FT_Init_FreeType(FT_Library* library, const FT_MemoryRec_& memory);
// Makes the next memory-record allocation of Derud_FT_Init_FreeType fail.
void FailNextFreeTypeMemoryRecordForTests();
int Derud_FT_Done_FreeType(FT_Library library);
FT_Library GetFreeTypeLibrary();
// The memory record FreeType is given (its hooks route through the engine under Font).
const FT_MemoryRec_& GetFreeTypeMemoryRecord();

std::vector<std::string>& GetFallbacks();
FT_Int32 GetLoadTarget(int renderingMode);
bool GetFontMetadata(const std::string& path, std::string& family, std::string& styleName, unsigned& styleFlags,
                     unsigned& faceFlags, int faceIndex, int& faceCount);
void ReadFontFileAndAddToCache(const std::string& path);
void AddFontToOSFontCache(const FontRef& ref, const OSFont& font);
OSFont HandleFontNotFound(const FontRef& ref);
OSFont HandleSubstituteFontThatShouldHaveBeenRead(const FontRef& ref, const FontDescription& description);
// The system font map (made on first use; null before). Tests read it.
const std::map<FontRef, OSFont>* GetOSFontMap();

// Forgets which face the glyph renderer last sized: call after sizing a face elsewhere.
void ForgetSizedFace();

// Style bits of a FreeType face: bold (style flag 2) gives 1, italic (style flag 1) gives 2.
unsigned StyleOfFace(FT_Face face);

// Messages of the faces.
extern const char* const kFreeTypeInitFailedMessage;   // "Could not initialize FreeType"
extern const char* const kFontFromMemoryFailedMessage;  // "Failed to load font from memory"
// A glyph whose box is larger than a font texture: character, font name, width, height, limit.
extern const char* const kGlyphTooLargeMessage;
// The largest pixel size a glyph is rendered at, and the largest side of a glyph's box (the
// atlas cannot hold a larger glyph).
constexpr float kMaxRenderedGlyphSize = 4096.0f;
}
