/*
 * Loads a font asset, turns its glyph entries into lookup tables and answers where a character's
 * glyph lies and how far it moves the pen. m_CharacterRects is the master list; CacheRects and
 * AddRectToCache copy it into a 256-slot table for low glyph numbers at the font's own size and
 * plain style, and into a sorted vector for the rest. FindEntry searches those copies, so an edit
 * made directly to the master list stays invisible until CacheRects runs. Loading has two steps:
 * Transfer fills the members and sets new font bytes aside, then AwakeFromLoad puts them in use,
 * converts old grid fonts and builds the tables.
 */
#include "Runtime/TextRendering/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/TextRendering/FontAtlas.h"
#include "Runtime/TextRendering/FontFaces.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_REGISTER_CLASS(TextRenderingPrivate::Font, Font, &TextRenderingPrivate::Font::InitializeClass, nullptr,
                         &TextRenderingPrivate::Font::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(TextRenderingPrivate::Font)

PPtr<Texture> TextRendering::Font::GetTexture() const
{
    // The downcast relies on the object being a TextRenderingPrivate::Font, the class that is
    // registered and created; an object of the base type alone must not get here.
    const auto& font = *static_cast<const TextRenderingPrivate::Font*>(this);
    const PPtr<Texture> texture = font.GetTexturePPtr();
    if (texture.IsValid())
        return texture;
    if (font.GetDefaultMaterial().IsValid())
    {
        if (Derud::Material* material = font.GetDefaultMaterial())
        {
            DuvoraDod::FastPropertyName mainTex;
            mainTex.Init("_MainTex");
            return PPtr<Texture>(material->GetTexture(mainTex));
        }
    }
    return PPtr<Texture>();
}

namespace TextRenderingPrivate
{
const char* const kFontOverridesMessage = "Font size and style overrides are only supported for dynamic fonts.";
const char* const kFontNoNamesMessage = "Font does not contain font names!";
const char* const kFontNamesStaticMessage = "Font.names can only be set for dynamic fonts.";

void FontError(const char* message, int instanceID)
{
    DebugStringToFile(message, 0, "", 0, kLogModeError, instanceID);
}

int CurrentFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

namespace
{
// "Rectf" version 2: x, y, width, height.
struct SerializedRect
{
    float x = 0, y = 0, width = 0, height = 0;
    DECLARE_SERIALIZE(Rectf)
    static constexpr bool kMightContainPPtr = false;
    // Four floats of four bytes each; it has to follow the fields if they change.
    static constexpr size_t kMinimumStreamedByteSize = 16;
};

template<class TransferFunction>
void SerializedRect::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
}

template<class TransferFunction>
void TransferRect(TransferFunction& transfer, Rectf& rect, const char* name)
{
    // The rectangle travels through a SerializedRect, so the stream sees that type's name, version
    // and field order. It is copied back only on reading, which leaves the caller's rectangle
    // untouched by a write.
    SerializedRect stored;
    stored.x = rect.x;
    stored.y = rect.y;
    stored.width = rect.width;
    stored.height = rect.height;
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::IsReading())
        rect = Rectf(stored.x, stored.y, stored.width, stored.height);
}

// One pair of the legacy per-character kerning list: character code and advance.
struct LegacyKerning
{
    int first = 0;
    float second = 0.0f;
    DECLARE_SERIALIZE(pair)
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 8;
};

template<class TransferFunction>
void LegacyKerning::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

float ClampedFontSize(float stored)
{
    // The stored size is a float read back as an int: NaN and values beyond the largest size
    // a request can name would make the atlas arithmetic overflow.
    if (!(stored > 0.0f))
        return 0.0f;
    return std::min(stored, (float)kMaxFontSize);
}
}

template<class TransferFunction>
void Font::CharacterInfo::Transfer(TransferFunction& transfer)
{
    // size, style and lastUsedFrame are not transferred, so a newly constructed entry that is read
    // keeps their defaults: the font's own size, plain style, frame 0.
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    TransferRect(transfer, uv, "uv");
    TransferRect(transfer, vert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    // flipped is a bool, so the stream is padded before the next entry begins.
    transfer.Align();
    // Version 1 data takes the quad width as its advance, which is why this comes after vert has
    // been transferred.
    if (transfer.IsVersionSmallerOrEqual(1))
        advance = vert.width;
}

template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The version checks further down bring older data up to this layout: line spacing for version
    // 1, grid fonts up to version 3.
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Tracking, "m_Tracking");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    // Has to come before m_CharacterRects: IsDynamic reads this member, and the choice of what to
    // do with the entries must rest on the value just read.
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if (IsDynamic())
    {
        // A dynamic font's entries are made at run time: never stored, and stored ones dropped.
        std::vector<CharacterInfo> none;
        transfer.Transfer(none, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture", kHideInEditorMask);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kHideInEditorMask);
    if (transfer.IsVersionSmallerOrEqual(1))
        m_LineSpacing += 1.0f;
    transfer.Transfer(m_PixelScale, "m_PixelScale", kHideInEditorMask);
    transfer.Align();
    // Runs after m_CharacterRects and m_PixelScale are transferred, because the conversion appends
    // to the first and overwrites the second; earlier, the later reads would replace its results.
    if (transfer.IsVersionSmallerOrEqual(3))
        TransferLegacyGrid(transfer);
    if constexpr (TransferFunction::IsReading())
    {
        // Read beside the data in use: faces opened over the old bytes point into them until
        // AwakeFromLoad closes those faces on the main thread and swaps the new bytes in.
        dynamic_array<char> data(kMemFont);
        transfer.Transfer(data, "m_FontData", kHideInEditorMask);
        m_PendingFontData.swap(data);
        // Set even when the bytes read are empty, so that AwakeFromLoad then drops the old data
        // instead of keeping it.
        m_HasPendingFontData = true;
    }
    else
        transfer.Transfer(m_FontData, "m_FontData", kHideInEditorMask);
    transfer.Align();
    // The size is an int in memory and a float in the stream, hence the detour through a local.
    float fontSize = (float)m_FontSize;
    transfer.Transfer(fontSize, "m_FontSize", kHideInEditorMask);
    // The cast truncates: a stored 13.7 gives 13, 900 gives 500, and a negative value or NaN gives
    // 0.
    if constexpr (TransferFunction::IsReading())
        m_FontSize = (int)ClampedFontSize(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", kHideInEditorMask);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kHideInEditorMask);
    transfer.Transfer(m_FontNames, "m_FontNames", kHideInEditorMask);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kHideInEditorMask);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

// Stored version 3 or lower: a grid font's cells become entries, unit cells that AwakeFromLoad
// scales to pixels. The counts come from the file: empty grids, and grids of more cells than a
// font can address, are refused before anything is made of them.
template<class TransferFunction>
void Font::TransferLegacyGrid(TransferFunction& transfer)
{
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    int countX = 0, countY = 0;
    transfer.Transfer(countX, "m_FontCountX");
    transfer.Transfer(countY, "m_FontCountY");
    std::vector<LegacyKerning> kerning;
    transfer.Transfer(kerning, "m_PerCharacterKerning");
    if constexpr (!TransferFunction::IsReading())
        return;
    // The product is taken in 64 bits because two large counts overflow an int: 65536 x 65536 is
    // 2^32, which would wrap to 0 in 32 bits and pass the limit.
    if (countX <= 0 || countY <= 0 || (int64_t)countX * (int64_t)countY > kMaxLegacyGridCells)
    {
        FontError(Format("Font grid of %d x %d cells cannot be converted: a grid needs 1 to %d cells.", countX, countY,
                         kMaxLegacyGridCells).c_str(),
                  GetInstanceID());
        return;
    }
    // A negative scale marks the entries as unit cells and carries the column count to
    // ConvertLegacyCellFont, which needs the texture width to finish the work.
    m_PixelScale = -(float)countX;
    const int cells = countX * countY;
    const float fx = (float)countX, fy = (float)countY;
    for (int i = 0; i < cells; ++i)
    {
        // Column and row fit in 16 bits because the cell limit keeps i at 65535 or less.
        const float c = (float)(uint16_t)(i % countX);
        const float r = (float)(uint16_t)(i / countX);
        CharacterInfo info;
        info.index = (uint32_t)i;
        info.uv.x = c / fx;
        // Cells are numbered from the top row while v grows upward. In a 16 x 16 grid, cell 17 is
        // column 1, row 1: x is 1/16 = 0.0625 and y is 1 - 0.0625 - 0.0625 = 0.875.
        info.uv.y = (1.0f - r / fy) - 1.0f / fy;
        // Width and height are differences of the cell's computed edges, so they can differ from
        // 1/fx and 1/fy by float rounding.
        info.uv.width = (1.0f / fx + c / fx) - c / fx;
        info.uv.height = (1.0f - r / fy) - ((1.0f - r / fy) - 1.0f / fy);
        info.vert = Rectf(0, 0, 1, -1);
        info.advance = 1.0f;
        for (const LegacyKerning& k : kerning)
        {
            // Kerning pairs name character codes, cells are glyph numbers: with a start offset of
            // 32, code 65 sets the advance of cell 33. The loop runs on after a match, so the last
            // pair for a character wins.
            if (k.first - m_AsciiStartOffset == i)
                info.advance = k.second;
        }
        m_CharacterRects.push_back(info);
    }
}

// The 256 slots exist from construction on because FindEntry and AddRectToCache index the table
// without checking its size.
Font::Font(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_AsciiCache(256), m_FontData(label), m_PendingFontData(label)
{
    m_PackPositions.insert(TexturePosition{0, 0});
    m_PackCursor = 0;
    m_DynamicData = DERUD_NEW(DynamicFontData, kMemFont)();
}

Font::~Font()
{
    ThreadedCleanup();
}

void Font::ThreadedCleanup()
{
    if (m_DynamicData != nullptr)
        DERUD_DELETE(m_DynamicData, kMemFont);
    // Cleared so that the destructor's call, after an earlier explicit one, does not delete the
    // data twice.
    m_DynamicData = nullptr;
}

void Font::MainThreadCleanup()
{
    Super::MainThreadCleanup();
}

void Font::Reset()
{
    Super::Reset();
    m_Tracking = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

void Font::SetFontData(const void* data, size_t size)
{
    if (m_DynamicData != nullptr)
        m_DynamicData->CloseFaces();
    m_FontData.resize_uninitialized(size);
    // With size 0 the data pointer may be null, and memcpy must not be given a null pointer even
    // for zero bytes.
    if (size != 0)
        std::memcpy(m_FontData.data(), data, size);
}

// ---- lookups ----

unsigned Font::GetGlyphNo(unsigned ch) const
{
    if (m_ConvertCase == 2)
    {
        signed char c = (signed char)(ch & 0xFF);
        // One unsigned comparison tests both ends of the range: 'G' gives 71 - 65 = 6 and is
        // converted to 103, 'g', while characters below 'A' wrap to large values and fail.
        if ((unsigned char)(c - 'A') < 26)
            c = (signed char)(c + 32);
        ch = (unsigned)(int)c;
    }
    else if (m_ConvertCase == 1)
    {
        signed char c = (signed char)(ch & 0xFF);
        if ((unsigned char)(c - 'a') < 26)
            c = (signed char)(c - 32);
        ch = (unsigned)(int)c;
    }
    // Unsigned arithmetic: a code below the offset wraps to a huge number. Code 10 with offset 32
    // gives 4294967274, which skips the 256-slot table and is looked for in the sorted one.
    return ch - (unsigned)m_AsciiStartOffset;
}

void Font::NormalizeRequest(int& size, unsigned& style) const
{
    // Entries at the font's own size are stored under size 0. This comes before the static font
    // check, so asking a 16 pixel static font for size 16 is no override, while asking it for 20
    // logs an error and is answered at 16.
    if (size == m_FontSize)
        size = 0;
    if (size > kMaxFontSize)
        size = kMaxFontSize;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        FontError(kFontOverridesMessage, GetInstanceID());
        size = 0;
        style = 0;
    }
}

// size and style are rewritten in place to their normalized values; the callers in this class pass
// their own by-value parameters. The pointer returned leads into one of the caches, so it must not
// be kept across a call that rebuilds or inserts into them.
const Font::CharacterInfo* Font::FindEntry(unsigned ch, int& size, unsigned& style, bool forPresenceTest) const
{
    const unsigned glyph = GetGlyphNo(ch);
    NormalizeRequest(size, style);
    if (glyph <= 255 && size == 0 && style == 0)
    {
        const CharacterInfo& slot = m_AsciiCache[glyph];
        // An advance of 0 marks a slot as unfilled, which matters only to the presence test. Other
        // lookups take the slot as it is, since its defaults give the same result as a miss.
        if (!forPresenceTest || slot.advance != 0.0f)
            return &slot;
    }
    CharacterInfo key;
    key.index = glyph;
    key.size = size;
    key.style = style;
    auto it = std::lower_bound(m_SortedCache.begin(), m_SortedCache.end(), key);
    // lower_bound gives the first entry not less than the key, so a key that is not less than it
    // either is an exact match.
    if (it != m_SortedCache.end() && !(key < *it))
        return &*it;
    return nullptr;
}

void Font::GetCharacterRenderInfo(unsigned ch, int size, unsigned style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    if (const CharacterInfo* info = FindEntry(ch, size, style, false))
    {
        vert = info->vert;
        uv = info->uv;
        flipped = info->flipped;
        return;
    }
    vert = Rectf();
    uv = Rectf();
    flipped = false;
}

bool Font::HasCharacterInTexture(unsigned ch, int size, unsigned style)
{
    const CharacterInfo* info = FindEntry(ch, size, style, true);
    if (info == nullptr)
        return false;
    // The stamp goes into the cached copy; the entry in m_CharacterRects keeps its own value.
    const_cast<CharacterInfo*>(info)->lastUsedFrame = CurrentFrameCount();
    return true;
}

bool Font::HasCharacter(unsigned ch, int size, unsigned style)
{
    // A dynamic font answers from the character code alone, without rendering anything or looking
    // at its entries.
    if (IsDynamic())
        return HasCharacterDynamic(ch);
    return HasCharacterInTexture(ch, size, style);
}

float Font::GetCharacterAdvance(unsigned ch, int size, unsigned style) const
{
    const CharacterInfo* info = FindEntry(ch, size, style, false);
    // Tracking is applied at lookup, not stored in the entries, so changing it needs no rebuild of
    // the caches.
    return info != nullptr ? info->advance * m_Tracking : 0.0f;
}

void Font::CacheRects()
{
    m_AsciiCache.assign(256, CharacterInfo());
    m_SortedCache.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        // An entry without a glyph number takes its position in the list: the sixth becomes glyph
        // 5. The number is written to the master entry too, so list and caches agree.
        if (info.index == 0xFFFFFFFFu)
            info.index = (uint32_t)i;
        AddRectToCache(info);
    }
}

void Font::AddRectToCache(CharacterInfo& info)
{
    if (info.index > 255 || info.size != 0 || info.style != 0)
    {
        auto it = std::lower_bound(m_SortedCache.begin(), m_SortedCache.end(), info);
        // Of entries with equal index, size and style the first is kept here, whereas in the
        // 256-slot table the last one replaces the others.
        if (it == m_SortedCache.end() || info < *it)
            m_SortedCache.insert(it, info);
        return;
    }
    m_AsciiCache[info.index] = info;
}

void Font::AddCharacterInfoEntry(const Rectf& uv, const Rectf& vert, float advance, int ch, bool flipped, int size,
                                 unsigned style)
{
    CharacterInfo info;
    info.uv = uv;
    info.vert = vert;
    info.advance = advance;
    info.index = (uint32_t)(ch - m_AsciiStartOffset);
    // Folded to 0 just as NormalizeRequest folds a request; stored under its real number, the
    // entry would never be found at the font's own size.
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.flipped = flipped;
    info.lastUsedFrame = CurrentFrameCount();
    m_CharacterRects.push_back(info);
    AddRectToCache(m_CharacterRects.back());
}

void Font::SetCharacterInfos(const std::vector<CharacterInfo>& infos)
{
    // The caller may have edited the font's own list in place and passed it back; then there is
    // nothing to copy, but the caches still need rebuilding.
    if (&infos != &m_CharacterRects)
        m_CharacterRects = infos;
    CacheRects();
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        FontError(kFontNamesStaticMessage, GetInstanceID());
        return;
    }
    // Setting the same names again keeps the glyphs already in the atlas.
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    ResetCachedTexture();
}

// ---- loading ----

void Font::ConvertLegacyCellFont()
{
    float scale = 1.0f;
    if (Texture* texture = GetTexture())
    {
        // m_PixelScale holds minus the column count here, so 16 columns over a 256 pixel texture
        // give 16 / 256 = 0.0625. With no texture, or one of width 0, the scale stays 1 and the
        // cells keep unit size.
        if (texture->GetDataWidth() > 0)
            scale = -m_PixelScale / (float)texture->GetDataWidth();
    }
    // Now positive, so a later AwakeFromLoad does not convert the entries a second time.
    m_PixelScale = scale;
    for (CharacterInfo& info : m_CharacterRects)
    {
        // At scale 0.0625 a unit cell becomes a quad 16 pixels wide and 16 down from the pen, and
        // an advance of 1 becomes 16.
        info.vert = Rectf(0, 0, 1.0f / scale, -1.0f / scale);
        info.advance /= scale;
    }
    // Line spacing was in cells as well: a version 1 value of 0.1 was raised to 1.1 by Transfer
    // and becomes 17.6 pixels at scale 0.0625.
    m_LineSpacing /= scale;
}

void Font::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_HasPendingFontData)
    {
        // The faces over the old bytes go before the bytes do.
        if (m_DynamicData != nullptr)
            m_DynamicData->CloseFaces();
        m_FontData.swap(m_PendingFontData);
        m_PendingFontData.clear();
        m_HasPendingFontData = false;
    }
    // The conversion must come before CacheRects, which copies the entries; the other way round
    // the caches would hold unit cells.
    if (m_PixelScale < 0.0f)
        ConvertLegacyCellFont();
    CacheRects();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            FontError(kFontNoNamesMessage, GetInstanceID());
            m_FontNames.push_back("Arial");
        }
        SetupDynamicFont();
        ResetCachedTexture();
        if (mode == kDefaultAwakeFromLoad || (mode & 1) != 0)
            InvokeFontTextureRebuiltCallback();
    }
    if ((mode & 1) == 0)
        ApplyToMeshes();
}

Font* Font::CreateDynamicFont(const std::vector<std::string>& names, int size)
{
    Font* font = static_cast<Font*>(Font::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Texture2D* texture = static_cast<Texture2D*>(Texture2D::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    auto* material = static_cast<Derud::Material*>(Derud::Material::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    if (font == nullptr || texture == nullptr || material == nullptr)
        return font;
    Object::AllocateAndAssignInstanceID(font);
    Object::AllocateAndAssignInstanceID(texture);
    Object::AllocateAndAssignInstanceID(material);
    font->SmartReset();
    texture->SmartReset();
    material->SmartReset();
    if (!names.empty())
    {
        font->SetName(names.front().c_str());
        texture->SetName(names.front().c_str());
        material->SetName(names.front().c_str());
    }
    // The marker goes in after the resets, since Reset sets m_ConvertCase to 0, and before
    // SetFontNames, which refuses names for a font that is not dynamic.
    font->m_ConvertCase = kDynamicFontMarker;
    font->SetFontNames(names);
    font->m_Texture = texture;
    // Assigned directly, so the limits are applied here: a size of 800 becomes 500 and a negative
    // one 0.
    font->m_FontSize = std::clamp(size, 0, kMaxFontSize);
    font->m_DefaultMaterial = material;
    font->SetupDynamicFont();
    // The reset inside SetFontNames came before the font had its texture and size, so it is done
    // again now that both are set.
    font->ResetCachedTexture();
    if (Shader* shader = dynamic_pptr_cast<Shader>(GetBuiltinResourceManager().GetResource(CLASS_Shader, "Font.shader")))
        material->SetShader(shader);
    DuvoraDod::FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    // Stored even when no shader declares the property (no built-in shaders loaded): the font
    // finds its texture through its material either way.
    material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = texture;
    material->SetTexture(mainTex, texture);
    return font;
}
}
