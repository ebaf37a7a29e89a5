/*
 * Finds, opens and renders font faces through FreeType for dynamic fonts. A character is looked
 * for under the font's names and then the global fallback names; each name is tried among open
 * faces, in the fallback fonts and finally in a map of system font files filled from the
 * platform's answers and the files themselves. GetCharacterBitmap sizes the face found, renders
 * the glyph and hands its gray pixels and metrics to the atlas code. The library, the map, the
 * conversion bitmap and the last sized face are shared by all fonts. InitializeClass must come
 * before any face is opened, and faces must be closed before CleanupClass.
 */
#include "Runtime/TextRendering/FontFaces.h"

#include <cmath>
#include <cstring>
#include <utility>

#include FT_BITMAP_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontAtlas.h"
#include "Runtime/Utilities/Word.h"
#include "PlatformDependent/iPhonePlayer/SystemFontLookup.h"

namespace TextRenderingPrivate
{
const char* const kFreeTypeInitFailedMessage = "Could not initialize FreeType";
const char* const kFontFromMemoryFailedMessage = "Failed to load font from memory";
// Takes the character code, the font name, the box as two doubles and the limit as an int, in that
// order.
const char* const kGlyphTooLargeMessage =
    "Glyph %u of font '%s' would be %.0f x %.0f pixels, more than a font texture holds (%d); it is not rendered.";

namespace
{
FT_Library g_ftLib = nullptr;
bool g_ftLibInit = false;
// Target for glyphs that FreeType does not render as 8-bit gray. The next converted glyph
// overwrites it.
FT_Bitmap g_bitmap8bpp;
bool g_bitmap8bppInit = false;
// An index of -1 marks a file known from the platform's list whose face number has not been read
// yet. An empty path marks a family remembered as missing.
typedef std::map<FontRef, OSFont> OSFontMapType;
OSFontMapType* gOSFontMap = nullptr;
// Whether the whole system list went into gOSFontMap. Kept apart from the map's existence: a
// lookup of one family makes the map too, and the list must not then stop at what was looked up.
bool gOSFontsListed = false;
// The copy of the memory record FreeType's library holds, freed with the library.
FT_Memory g_ftMemoryRecord = nullptr;
bool g_FailNextMemoryRecord = false;
// Paths of font files whose faces were already read into gOSFontMap, so that each is read once.
std::set<std::string>* gParsedFonts = nullptr;
std::vector<std::string>* gFontFallbacks = nullptr;
// The face GetCharacterBitmap last sized, and to what. Forgotten whenever a face closes (its
// address may come back for another face) and whenever other code sizes a face.
FT_Face g_SizedFace = nullptr;
// In 26.6 fixed point, the form FT_Set_Char_Size takes; it means something only while g_SizedFace
// is set.
FT_F26Dot6 g_SizedFaceCharSize = 0;

void* FTAlloc(FT_Memory, long size)
{
    return malloc_internal((size_t)size, 16, kMemFont, kAllocateOptionNone, __FILE__, __LINE__);
}

void FTFree(FT_Memory, void* block)
{
    free_alloc_internal(block, kMemFont);
}

void* FTRealloc(FT_Memory, long /*currentSize*/, long newSize, void* block)
{
    return realloc_internal(block, (size_t)newSize, 16, kMemFont, kAllocateOptionNone, __FILE__, __LINE__);
}

// Filled by position: user data, allocate, free, reallocate. The user pointer stays null because
// the three functions ignore the record they are given.
const FT_MemoryRec_ kFreeTypeMemory = {nullptr, &FTAlloc, &FTFree, &FTRealloc};

// Creates the map on first use, so lookups work without a listing of the system fonts. The
// reference holds until CleanupClass deletes the map.
std::map<FontRef, OSFont>& OSFontMap()
{
    if (gOSFontMap == nullptr)
        gOSFontMap = DERUD_NEW(OSFontMapType, kMemFont)();
    return *gOSFontMap;
}

std::set<std::string>& ParsedFonts()
{
    if (gParsedFonts == nullptr)
        gParsedFonts = DERUD_NEW(std::set<std::string>, kMemFont)();
    return *gParsedFonts;
}

unsigned StyleOfDescription(const FontDescription& d)
{
    return (d.bold ? kStyleBold : 0u) | (d.italic ? kStyleItalic : 0u);
}

// Removes the first occurrence of `word` from name; true when there was one.
bool RemoveWord(std::string& name, const char* word)
{
    // Matches anywhere in the name, not just at the end: removing " Bold" turns "Arial Bold
    // Italic" into "Arial Italic".
    const size_t at = name.find(word);
    if (at == std::string::npos)
        return false;
    name.erase(at, std::strlen(word));
    return true;
}
}

const FT_MemoryRec_& GetFreeTypeMemoryRecord()
{
    return kFreeTypeMemory;
}

FT_Library GetFreeTypeLibrary()
{
    return g_ftLib;
}

// Null until the first lookup or listing has created the map.
const std::map<FontRef, OSFont>* GetOSFontMap()
{
    return gOSFontMap;
}

unsigned StyleOfFace(FT_Face face)
{
    unsigned style = 0;
    if (face->style_flags & FT_STYLE_FLAG_BOLD)
        style |= kStyleBold;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC)
        style |= kStyleItalic;
    return style;
}

void FailNextFreeTypeMemoryRecordForTests()
{
    g_FailNextMemoryRecord = true;
}

// Creates the library on the given allocator functions instead of FreeType's own. On failure
// *library is null and the error is returned; on success the record copied here has to live as
// long as the library, which keeps a pointer to it.
int Derud_FT_Init_FreeType(FT_Library* library, const FT_MemoryRec_& memory)
{
    FT_Memory record = nullptr;
    // The exchange clears the test flag as it reads it, so exactly one call fails.
    if (!std::exchange(g_FailNextMemoryRecord, false))
        record = static_cast<FT_Memory>(DERUD_MALLOC_NULL(kMemFont, sizeof(FT_MemoryRec_)));
    if (record == nullptr)
    {
        FontError("FT_Init_FreeType: cannot allocate memory manager");
        *library = nullptr;
        return kFreeTypeMemoryRecordError;
    }
    *record = memory;
    const FT_Error error = FT_New_Library(record, library);
    if (error != 0)
    {
        // No library took over the record, so it is freed here.
        DERUD_FREE(kMemFont, record);
        *library = nullptr;
        return error;
    }
    FT_Add_Default_Modules(*library);
    g_ftMemoryRecord = record;
    return 0;
}

int Derud_FT_Done_FreeType(FT_Library library)
{
    if (library == nullptr)
        return 0;
    // The library goes first: it releases its memory through the functions in the record, which
    // can be freed only afterwards.
    const FT_Error error = FT_Done_Library(library);
    if (g_ftMemoryRecord != nullptr)
        DERUD_FREE(kMemFont, g_ftMemoryRecord);
    g_ftMemoryRecord = nullptr;
    return error;
}

void Font::InitializeClass()
{
    gFontFallbacks = DERUD_NEW(std::vector<std::string>, kMemFont)();
    if (Derud_FT_Init_FreeType(&g_ftLib, kFreeTypeMemory) != 0)
        FontError(kFreeTypeInitFailedMessage);
    g_ftLibInit = true;
    RegisterAllowNameConversion("CharacterInfo", "width", "advance");
}

void Font::CleanupClass()
{
    ReleaseGlyphScratch();
    // The bitmap's buffer was allocated through the library, so it has to go before the library
    // does.
    if (g_bitmap8bppInit)
        FT_Bitmap_Done(g_ftLib, &g_bitmap8bpp);
    g_bitmap8bppInit = false;
    if (g_ftLibInit)
        Derud_FT_Done_FreeType(g_ftLib);
    g_ftLib = nullptr;
    g_ftLibInit = false;
    if (gOSFontMap != nullptr)
        DERUD_DELETE(gOSFontMap, kMemFont);
    gOSFontMap = nullptr;
    // Cleared together with the map; left set, it would make GetOSFontNames skip filling, or even
    // creating, a new one.
    gOSFontsListed = false;
    if (gParsedFonts != nullptr)
        DERUD_DELETE(gParsedFonts, kMemFont);
    gParsedFonts = nullptr;
    if (gFontFallbacks != nullptr)
        DERUD_DELETE(gFontFallbacks, kMemFont);
    gFontFallbacks = nullptr;
}

// Filled on first use and again whenever the list is empty. The order is the search order: common
// names, then the platform's own up to the null that ends its array, then "LastResort".
std::vector<std::string>& GetFallbacks()
{
    if (gFontFallbacks == nullptr)
        gFontFallbacks = DERUD_NEW(std::vector<std::string>, kMemFont)();
    if (gFontFallbacks->empty())
    {
        for (const char* name : {"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim",
                                 "Malgun Gothic", "MS Gothic"})
            gFontFallbacks->push_back(name);
        for (const char* const* platform = iphone::GetFontFallbacks(); platform != nullptr && *platform != nullptr; ++platform)
            gFontFallbacks->push_back(*platform);
        gFontFallbacks->push_back("LastResort");
    }
    return *gFontFallbacks;
}

namespace
{
bool GlyphBoxFitsAnAtlas(const FT_GlyphSlot slot, unsigned ch, const Font& font)
{
    // The pixel size is bounded, but a damaged outline can still reach far outside the em: the
    // rasterizer sizes its bitmap by the outline's box (FreeType itself stops only at 32767
    // pixels a side, a gigabyte). Measured in doubles: the box's corners may be near the range
    // of FT_Pos and their difference must not overflow.
    double boxWidth = (double)slot->bitmap.width, boxHeight = (double)slot->bitmap.rows;
    // An outline has no bitmap size yet, so its control box is measured instead; a glyph stored as
    // a bitmap keeps the size it has.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // The box is in 1/64 pixel and is rounded outwards: xMin = -10 and xMax = 650 give 11 -
        // (-1) = 12 pixels.
        boxWidth = (std::ceil((double)box.xMax / 64.0) - std::floor((double)box.xMin / 64.0));
        boxHeight = (std::ceil((double)box.yMax / 64.0) - std::floor((double)box.yMin / 64.0));
    }
    if (boxWidth <= kMaxRenderedGlyphSize && boxHeight <= kMaxRenderedGlyphSize)
        return true;
    FontError(Format(kGlyphTooLargeMessage, ch, font.GetName(), boxWidth, boxHeight, (int)kMaxRenderedGlyphSize).c_str(),
              font.GetInstanceID());
    return false;
}
}

// The result serves twice in GetCharacterBitmap: as load flags and, through FT_LOAD_TARGET_MODE,
// as the render mode. The monochrome target therefore yields 1-bit glyphs, which are converted
// there. An unknown mode is reported and treated as unhinted.
FT_Int32 GetLoadTarget(int renderingMode)
{
    switch (renderingMode)
    {
    case kAntialiasedUnhinted:
    case kPlatformDefault: return FT_LOAD_NO_HINTING;
    case kAntialiasedHinted: return FT_LOAD_DEFAULT;
    case kMonochromeHinted: return FT_LOAD_TARGET_MONO;
    default: FontError("Unknown font rendering mode."); return FT_LOAD_NO_HINTING;
    }
}

// ---- the system font cache ----

bool GetFontMetadata(const std::string& path, std::string& family, std::string& styleName, unsigned& styleFlags,
                     unsigned& faceFlags, int faceIndex, int& faceCount)
{
    // Opens the face just long enough to read its names and flags.
    FT_Face face = nullptr;
    if (FT_New_Face(g_ftLib, path.c_str(), faceIndex, &face) != 0 || face == nullptr)
        return false;
    // Written before the name is checked, so ReadFontFileAndAddToCache learns the number of faces
    // even from an unnamed first face, for which the result is false.
    faceCount = (int)face->num_faces;
    const bool named = face->family_name != nullptr;
    // The names belong to the face and must be copied before FT_Done_Face.
    family = named ? face->family_name : "";
    styleName = face->style_name != nullptr ? face->style_name : "";
    styleFlags = (unsigned)face->style_flags;
    faceFlags = (unsigned)face->face_flags;
    FT_Done_Face(face);
    return named;
}

// Adds a new entry, or replaces one whose index is still -1. An entry with a known face stays, so
// the first file read for a family and style wins; one remembered as missing has index 0 and stays
// as well.
void AddFontToOSFontCache(const FontRef& ref, const OSFont& font)
{
    std::map<FontRef, OSFont>& map = OSFontMap();
    auto it = map.find(ref);
    if (it == map.end())
        map.emplace(ref, font);
    else if (!(it->second == font) && it->second.index == -1)
        it->second = font;
}

void ReadFontFileAndAddToCache(const std::string& path)
{
    // One face is assumed until the first one opens and gives the real number. If the file cannot
    // be opened at all, the loop ends after that single try.
    int faceCount = 1;
    for (int i = 0; i < faceCount; ++i)
    {
        std::string family, styleName;
        unsigned styleFlags = 0, faceFlags = 0;
        if (!GetFontMetadata(path, family, styleName, styleFlags, faceFlags, i, faceCount))
            continue;
        // Faces made up of fixed-size bitmaps are left out, as glyphs are requested at arbitrary
        // sizes.
        if ((faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
            continue;
        unsigned style = 0;
        if (styleFlags & FT_STYLE_FLAG_BOLD)
            style |= kStyleBold;
        if (styleFlags & FT_STYLE_FLAG_ITALIC)
            style |= kStyleItalic;
        // A collection file adds one entry per named, scalable face, with the same path and a
        // different index.
        AddFontToOSFontCache(FontRef{family, style}, OSFont{path, i});
    }
}

// Remembers the miss. The index 0 makes the next lookup treat the entry as known, and its empty
// path then ends that lookup without asking the platform again.
OSFont HandleFontNotFound(const FontRef& ref)
{
    const OSFont missing{std::string(), 0};
    OSFontMap()[ref] = missing;
    return missing;
}

// For a platform answer that names another family than the one asked for. If that family is known
// with a face index, ref becomes a second key to the same file; otherwise both names are
// remembered as missing.
OSFont HandleSubstituteFontThatShouldHaveBeenRead(const FontRef& ref, const FontDescription& description)
{
    std::map<FontRef, OSFont>& map = OSFontMap();
    const FontRef sub{description.familyName, StyleOfDescription(description)};
    auto it = map.find(sub);
    if (it != map.end() && it->second.index != -1)
    {
        const OSFont found = it->second;
        map[ref] = found;
        return found;
    }
    const OSFont missing{std::string(), 0};
    map[sub] = missing;
    map[ref] = missing;
    return missing;
}

// ---- one font's faces ----

DynamicFontData::~DynamicFontData()
{
    CloseFaces();
}

void ForgetSizedFace()
{
    g_SizedFace = nullptr;
}

void DynamicFontData::CloseFaces()
{
    ForgetSizedFace();
    for (auto& [ref, face] : m_Faces)
    {
        // Null entries stand for files that could not be opened.
        if (face != nullptr)
            FT_Done_Face(face);
    }
    m_Faces.clear();
}

// Turns a family and style into an open face by way of the system font map, asking the platform
// when the map has no usable entry. The new face is kept in m_Faces and closed by CloseFaces.
FT_Face DynamicFontData::GetFaceForFontRefFromOSFonts(const FontRef& ref)
{
    std::map<FontRef, OSFont>& map = OSFontMap();
    OSFont file;
    // An entry with index -1 does not count as known: the file has to be read first to learn which
    // of its faces is meant.
    auto known = map.find(ref);
    if (known != map.end() && known->second.index != -1)
        file = known->second;
    else
    {
        const FontDescription d =
            PlatformResolveFontByFamilyName(ref.family, (ref.style & kStyleBold) != 0, (ref.style & kStyleItalic) != 0);
        if (d.path.empty())
            file = HandleFontNotFound(ref);
        else if (ParsedFonts().count(d.path) == 0)
        {
            // Reading enters every face of the file, so a later request for another style of the
            // same family can be answered from the map.
            ReadFontFileAndAddToCache(d.path);
            ParsedFonts().insert(d.path);
            if (ref.family == d.familyName)
            {
                auto read = map.find(ref);
                // The file may hold the family but not this style. Then ref is remembered as
                // missing, and GetFaceForCharacterIfAvailableInFont goes on to try the regular
                // style.
                file = read != map.end() && read->second.index != -1 ? read->second : HandleFontNotFound(ref);
            }
            else
                file = HandleSubstituteFontThatShouldHaveBeenRead(ref, d);
        }
        else if (ref.family == d.familyName)
            file = HandleFontNotFound(ref);
        else
            file = HandleSubstituteFontThatShouldHaveBeenRead(ref, d);
    }
    if (file.path.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(g_ftLib, file.path.c_str(), file.index, &face) != 0)
        face = nullptr;
    // A null face is stored too, so this font does not try to open the same file for every
    // character.
    m_Faces[ref] = face;
    return face;
}

// Looks among its own faces, then among the faces of the fallback fonts, then in the system fonts.
// A face taken from a fallback font stays owned by that font, so the caller must not close it.
FT_Face DynamicFontData::GetFaceForFontRef(const FontRef& ref, const std::vector<PPtr<Font>>& fallbacks)
{
    auto own = m_Faces.find(ref);
    if (own != m_Faces.end())
        return own->second;
    for (const PPtr<Font>& fallback : fallbacks)
    {
        Font* font = fallback;
        if (font == nullptr || font->GetDynamicData() == nullptr || font->GetDynamicData() == this)
            continue;
        // Only faces the fallback font already holds are considered; none is opened on its behalf.
        const std::map<FontRef, FT_Face>& faces = font->GetDynamicData()->GetFaces();
        auto it = faces.find(ref);
        if (it != faces.end())
            return it->second;
    }
    return GetFaceForFontRefFromOSFonts(ref);
}

FT_Face DynamicFontData::GetFaceForCharacterIfAvailableInFont(const FontRef& ref, const std::vector<PPtr<Font>>& fallbacks,
                                                              unsigned ch)
{
    FT_Face face = GetFaceForFontRef(ref, fallbacks);
    // Glyph index 0 is FreeType's answer for a character the face lacks.
    if (face != nullptr && FT_Get_Char_Index(face, ch) != 0)
        return face;
    if (ref.style != 0)
    {
        // A regular face is made bold or italic at render time.
        face = GetFaceForFontRef(FontRef{ref.family, 0}, fallbacks);
        if (face != nullptr && FT_Get_Char_Index(face, ch) != 0)
            return face;
    }
    return nullptr;
}

FT_Face DynamicFontData::GetFaceForCharacter(const std::vector<std::string>& names, const std::vector<PPtr<Font>>& fallbacks,
                                             unsigned style, unsigned ch)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = GetFaceForCharacterIfAvailableInFont(FontRef{name, style}, fallbacks, ch))
            return face;
        // The name is tried whole first, because the words may belong to the family. After that
        // "Arial Bold" is looked up as family "Arial" with the bold style added to the requested
        // one.
        FontRef split{name, style};
        if (RemoveWord(split.family, " Bold"))
            split.style |= kStyleBold;
        if (RemoveWord(split.family, " Italic"))
            split.style |= kStyleItalic;
        if (FT_Face face = GetFaceForCharacterIfAvailableInFont(split, fallbacks, ch))
            return face;
    }
    // Reached when none of the font's own names has the character.
    for (const std::string& name : GetFallbacks())
    {
        if (FT_Face face = GetFaceForCharacterIfAvailableInFont(FontRef{name, style}, fallbacks, ch))
            return face;
    }
    return nullptr;
}

bool DynamicFontData::GetFontMetricsForFace(const std::vector<std::string>& names, int pixelSize,
                                            const std::vector<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing)
{
    for (const std::string& name : names)
    {
        FT_Face face = GetFaceForFontRef(FontRef{name, 0}, fallbacks);
        if (face == nullptr)
            continue;
        // The call below changes the face's size, so GetCharacterBitmap must not go on relying on
        // the size it set.
        ForgetSizedFace();
        FT_Set_Pixel_Sizes(face, (FT_UInt)std::max(pixelSize, 0), 0);
        const float yPpem = (float)(uint16_t)face->size->metrics.y_ppem;
        const float unitsPerEm = (float)(uint16_t)face->units_per_EM;
        // Without units per em there is nothing to scale by; skipping the face avoids a division
        // by zero.
        if (unitsPerEm == 0.0f)
            continue;
        // Font units become pixels: an ascender of 1600 at 2000 units per em and 20 pixels per em
        // gives 16.
        ascent = (float)(int16_t)face->ascender * yPpem / unitsPerEm;
        lineSpacing = (float)(int16_t)face->height * yPpem / unitsPerEm;
        return true;
    }
    return false;
}

// ---- the font's side ----

void Font::SetupDynamicFont()
{
    if (m_DynamicData == nullptr)
        return;
    // Embedded data is opened only while there are no faces, so calling this again opens nothing
    // twice.
    if (!m_FontData.empty() && m_DynamicData->GetFaces().empty())
    {
        FT_Face face = nullptr;
        // FreeType does not copy these bytes. m_FontData must stay unchanged in place for as long
        // as the faces opened from it are in use.
        const FT_Byte* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
        if (FT_New_Memory_Face(g_ftLib, bytes, (FT_Long)m_FontData.size(), 0, &face) != 0 || face == nullptr)
            FontError(kFontFromMemoryFailedMessage, GetInstanceID());
        else
        {
            const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            // The embedded family goes to the front, so the search meets it before any system
            // font.
            if (m_FontNames.empty() || m_FontNames.front() != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const unsigned style = StyleOfFace(face);
            m_DynamicData->GetFaces()[FontRef{family, style}] = face;
            if (style != 0)
            {
                // A bold or italic face is also entered as the regular one, so plain text finds
                // this font instead of moving on to the next name. It needs a face object of its
                // own, because CloseFaces closes every entry once.
                FT_Face regular = nullptr;
                if (FT_New_Memory_Face(g_ftLib, bytes, (FT_Long)m_FontData.size(), 0, &regular) == 0 && regular != nullptr)
                    m_DynamicData->GetFaces()[FontRef{family, 0}] = regular;
            }
        }
    }
    // Metrics already present are kept. When none of the font's names gives any, the global
    // fallback names are asked.
    if (m_Ascent == 0.0f)
    {
        if (!m_DynamicData->GetFontMetricsForFace(m_FontNames, m_FontSize, m_FallbackFonts, m_Ascent, m_LineSpacing))
            m_DynamicData->GetFontMetricsForFace(GetFallbacks(), m_FontSize, m_FallbackFonts, m_Ascent, m_LineSpacing);
    }
}

void Font::GetOSFontNames(std::vector<std::string>& names)
{
    if (!gOSFontsListed)
    {
        // Makes sure the map exists even if the platform lists nothing, since it is dereferenced
        // below.
        OSFontMap();
        for (const FontDescription& d : PlatformGetAllFontDescriptions())
        {
            // The list gives no face number, hence -1; the file is read when the font is first
            // needed.
            if (!d.familyName.empty())
                AddFontToOSFontCache(FontRef{d.familyName, StyleOfDescription(d)}, OSFont{d.path, -1});
        }
        gOSFontsListed = true;
    }
    for (const auto& [ref, font] : *gOSFontMap)
    {
        // A family remembered as missing is no installed font.
        if (font.path.empty())
            continue;
        // The suffixes are the words GetFaceForCharacter takes off again, so a name returned here
        // can be used as a font name.
        switch (ref.style)
        {
        case 0: names.push_back(ref.family); break;
        case kStyleBold: names.push_back(ref.family + " Bold"); break;
        case kStyleItalic: names.push_back(ref.family + " Italic"); break;
        case kStyleBold | kStyleItalic: names.push_back(ref.family + " Bold Italic"); break;
        default: names.push_back(ref.family); break;
        }
    }
}

// Renders one glyph to 8-bit gray. The returned pixels belong to the face's glyph slot or to the
// shared conversion bitmap and last until the next glyph is rendered, so the caller must copy
// them. Null means either a failure, with the outputs mostly untouched, or a glyph without pixels,
// whose vert and advance are filled in.
const uint8_t* Font::GetCharacterBitmap(unsigned& width, unsigned& height, unsigned& pitch, Rectf& vert, float& advance,
                                        unsigned ch, int size, float scale, unsigned style)
{
    if (size == 0)
        size = m_FontSize;
    FT_Face face = m_DynamicData != nullptr ? m_DynamicData->GetFaceForCharacter(m_FontNames, m_FallbackFonts, style, ch)
                                            : nullptr;
    if (face == nullptr)
    {
        // Last resort when neither the font's names nor the global fallbacks have the character.
        // The built-in font does not ask itself again.
        Font* builtin = static_cast<Font*>(GetBuiltinResourceManager().GetResource(CLASS_Font, "Arial.ttf"));
        if (builtin != nullptr && builtin != this && builtin->m_DynamicData != nullptr)
            face = builtin->m_DynamicData->GetFaceForCharacter(builtin->m_FontNames, builtin->m_FallbackFonts, style, ch);
        if (face == nullptr)
            return nullptr;
    }
    const unsigned faceStyle = StyleOfFace(face);
    FT_Matrix matrix;
    // Styles the face lacks are imitated, in 16.16 fixed point: 0x14000 widens the outline by
    // 1.25, and 0x4000 slants it by 0.25, moving a point 8 pixels up 2 pixels to the right. A face
    // that is bold or italic itself is left as it is. The transform stays on the face, so it is
    // set for every glyph.
    matrix.xx = ((style & kStyleBold) && !(faceStyle & kStyleBold)) ? 0x14000 : 0x10000;
    matrix.xy = ((style & kStyleItalic) && !(faceStyle & kStyleItalic)) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    // The rendered size is held to what an atlas can hold: a large pixels-per-unit would
    // otherwise overflow the 26.6 size and ask FreeType for a bitmap of gigabytes.
    float pixels = (float)size * scale;
    // Written as a negation so that NaN is turned away along with zero and negative sizes.
    if (!(pixels > 0.0f))
        return nullptr;
    pixels = std::min(pixels, kMaxRenderedGlyphSize);
    // Consecutive glyphs mostly share face and size: FreeType rescales a face's metrics on every
    // size request, so a request for the size it already has is skipped.
    const FT_F26Dot6 charSize = (FT_F26Dot6)(pixels * 64.0f);
    if (face != g_SizedFace || charSize != g_SizedFaceCharSize)
    {
        if (FT_Set_Char_Size(face, 0, charSize, 72, 72) != 0)
        {
            // After a failed request the face's size is uncertain, so the next glyph has to set it
            // again.
            g_SizedFace = nullptr;
            return nullptr;
        }
        g_SizedFace = face;
        g_SizedFaceCharSize = charSize;
    }
    const FT_UInt glyph = FT_Get_Char_Index(face, ch);
    if (glyph == 0)
        return nullptr;
    const FT_Int32 flags = GetLoadTarget(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (!GlyphBoxFitsAnAtlas(slot, ch, *this))
    {
        // With everything zeroed the caller records an empty entry, so the character takes no room
        // in a line of text.
        width = height = pitch = 0;
        vert = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        advance = 0.0f;
        return nullptr;
    }
    // Glyphs stored as bitmaps need no rendering.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_LOAD_TARGET_MODE(flags)) != 0)
        return nullptr;
    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!g_bitmap8bppInit)
        {
            FT_Bitmap_Init(&g_bitmap8bpp);
            g_bitmap8bppInit = true;
        }
        // Rows are aligned to 4 bytes, so the pitch can be larger than the width; the caller
        // copies row by row for that reason.
        if (FT_Bitmap_Convert(g_ftLib, bitmap, &g_bitmap8bpp, 4) != 0)
            return nullptr;
        bitmap = &g_bitmap8bpp;
        const int levels = bitmap->num_grays;
        // The converted values run from 0 to levels - 1 and are stretched to 0 to 255: with 2
        // levels the factor is 255, and 1 becomes 255. A single level is left out, as it would
        // divide by zero.
        if (levels != 256 && levels > 1)
        {
            const float factor = 1.0f / (float)(levels - 1) * 255.0f;
            const size_t count = (size_t)bitmap->rows * (size_t)std::abs(bitmap->pitch);
            for (size_t i = 0; i < count; ++i)
                bitmap->buffer[i] = (unsigned char)(int)(factor * (float)bitmap->buffer[i]);
        }
    }
    width = bitmap->width;
    height = bitmap->rows;
    pitch = (unsigned)std::abs(bitmap->pitch);
    // The glyph was rendered at size * scale; dividing by scale returns its measures to text
    // units, so 20 pixels at scale 2 count as 10.
    const float k = 1.0f / scale;
    vert = Rectf(k * (float)slot->bitmap_left, k * (float)slot->bitmap_top, k * (float)width, -(k * (float)height));
    // The advance is in 1/64 pixel and is rounded to a whole unit: 1300 at scale 2 gives 20.3125 /
    // 2 + 0.5 = 10.66, rounded down to 10.
    advance = std::floor(k * ((float)slot->metrics.horiAdvance * (1.0f / 64.0f)) + 0.5f);
    // A space has no pixels but does have an advance, so this test comes after the outputs are
    // set.
    if (bitmap->rows * bitmap->width == 0)
        return nullptr;
    return bitmap->buffer;
}
}
