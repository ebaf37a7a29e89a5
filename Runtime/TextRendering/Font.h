#pragma once

#include <cstdint>
#include <map>
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/UTF16String.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/TextRendering/TextFormat.h"

namespace Derud
{
class Material;
}

namespace TextRendering
{
// The face of a font that other modules use (the immediate-mode GUI draws with its texture).
// Not a registered class of its own: the registered class is TextRenderingPrivate::Font.
class Font : public NamedObject
{
public:
    Font(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    // The glyph texture: m_Texture when it names an existing or loadable object, otherwise the
    // default material's "_MainTex", otherwise null.
    PPtr<Texture> GetTexture() const;

protected:
    ~Font() override = default;
};
}

namespace TextRenderingPrivate
{
class DynamicFontData;

// Style bits of every size-and-style request.
enum FontStyle : unsigned
{
    kStyleBold = 1,
    kStyleItalic = 2,
};

// How FreeType renders a dynamic font's glyphs (m_FontRenderingMode).
enum FontRenderingMode : int
{
    kAntialiasedUnhinted = 0,
    kAntialiasedHinted = 1,
    kMonochromeHinted = 2,
    kPlatformDefault = 3,
};

// m_ConvertCase of a dynamic font.
constexpr int kDynamicFontMarker = -2;
// Sizes are pixel sizes; requests above this count as it.
constexpr int kMaxFontSize = 500;

// The font asset (class 128, "Font", base NamedObject through TextRendering::Font): where a
// glyph at a size and style lies in the font texture and on the pen, its advance, the kerning
// pairs, line spacing and ascent, the texture and the default material. A static font has a
// fixed list of entries; a dynamic one (m_ConvertCase -2) renders its entries on demand through
// FreeType into an atlas texture (FontAtlas.cpp, FontFaces.cpp).
//
// Threading: main thread only, no locks. Lookups stamp lastUsedFrame, so even the read
// operations change the entries. The transfer runs on the loading thread and touches only the
// font's own members.
class Font : public TextRendering::Font
{
    REGISTER_DERIVED_CLASS(Font, TextRendering::Font)
    DECLARE_OBJECT_SERIALIZE()

public:
    // One glyph entry.
    struct CharacterInfo
    {
        uint32_t index = 0xFFFFFFFFu;   // glyph number (character code minus m_AsciiStartOffset)
        Rectf uv;                       // texture rectangle in 0..1; height may be negative
        Rectf vert;                     // quad relative to the pen on the base line, y up
        float advance = 0.0f;
        int size = 0;                   // 0: the font's own size
        uint32_t style = 0;
        int lastUsedFrame = 0;
        bool flipped = false;           // stored rotated in the texture

        DECLARE_SERIALIZE(CharacterInfo)

        // Entries are ordered by index (unsigned), size (signed), style (unsigned).
        friend bool operator<(const CharacterInfo& a, const CharacterInfo& b)
        {
            if (a.index != b.index)
                return a.index < b.index;
            if (a.size != b.size)
                return a.size < b.size;
            return a.style < b.style;
        }
    };

    // Atlas packing state (FontAtlas.cpp).
    struct IntRect
    {
        int x, y, width, height;
    };
    struct TexturePosition
    {
        int x, y;
        // By distance from the block corner, then by x: the block fills diagonally.
        friend bool operator<(const TexturePosition& a, const TexturePosition& b)
        {
            const int da = a.x + a.y, db = b.x + b.y;
            if (da != db)
                return da < db;
            return a.x < b.x;
        }
    };
    // The candidate corners in order without duplicates, in one flat array: every packed glyph
    // removes one and inserts two, which a tree paid for with two allocations and a free.
    class TexturePositionSet
    {
    public:
        typedef std::vector<TexturePosition>::const_iterator const_iterator;
        const_iterator begin() const { return m_Items.begin(); }
        const_iterator end() const { return m_Items.end(); }
        size_t size() const { return m_Items.size(); }
        bool empty() const { return m_Items.empty(); }
        void clear() { m_Items.clear(); }
        const TexturePosition& operator[](size_t i) const { return m_Items[i]; }
        // The index the position went to, or -1 when it was there already.
        int insert(const TexturePosition& p)
        {
            auto at = std::lower_bound(m_Items.begin(), m_Items.end(), p);
            if (at != m_Items.end() && !(p < *at))
                return -1;
            return (int)(m_Items.insert(at, p) - m_Items.begin());
        }
        void erase(size_t i) { m_Items.erase(m_Items.begin() + (ptrdiff_t)i); }

    private:
        std::vector<TexturePosition> m_Items;
    };
    typedef std::pair<uint16_t, uint16_t> KerningPair;
    typedef std::map<KerningPair, float> KerningValues;

    Font(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    // Class initialiser and cleanup: FreeType's library and the system font maps (FontFaces.cpp).
    static void InitializeClass();
    static void CleanupClass();

    // ---- lookups (Font.cpp) ----
    unsigned GetGlyphNo(unsigned ch) const;
    void GetCharacterRenderInfo(unsigned ch, int size, unsigned style, Rectf& vert, Rectf& uv, bool& flipped) const;
    bool HasCharacterInTexture(unsigned ch, int size, unsigned style);
    bool HasCharacter(unsigned ch, int size, unsigned style);
    static bool HasCharacterDynamic(unsigned ch) { return ch >= 32; }
    float GetCharacterAdvance(unsigned ch, int size, unsigned style) const;
    void CacheRects();
    void AddCharacterInfoEntry(const Rectf& uv, const Rectf& vert, float advance, int ch, bool flipped, int size,
                               unsigned style);
    void AddRectToCache(CharacterInfo& info);
    void SetCharacterInfos(const std::vector<CharacterInfo>& infos);
    void SetFontNames(const std::vector<std::string>& names);
    // A dynamic font from system font names (the script API's Font(names, size)), with its atlas
    // texture and a material over the built-in "Font.shader" drawing it.
    static Font* CreateDynamicFont(const std::vector<std::string>& names, int size);

    // ---- the dynamic atlas (FontAtlas.cpp) ----
    bool CacheFontForText(const uint16_t* chars, int count, int size, float scale, unsigned style,
                          const std::vector<TextFormatChange>& changes);
    bool AddCharacterToTexture(unsigned ch, int size, float scale, unsigned style);
    void GrowTexture(int maxSize);
    bool ResetCachedTexture();
    void ResetPackingData();
    bool IsRectFree(const IntRect& rect) const;
    // Rebuilds the occupancy bits from m_PackedRects when the block size or the rectangles changed
    // since they were built.
    void SyncPackOccupancy();
    uint16_t* CollectAllUsedCharacters(uint16_t* chars, int& count, int*& sizes, unsigned*& styles);
    void InvokeFontTextureRebuiltCallback();
    int GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width, int size, unsigned style);
    static void LoadAllFonts();
    // True when no glyph may be packed until a reset succeeds (a reset refused by the size limit
    // left the texture smaller than the atlas numbers).
    bool IsAtlasPackingSuspended() const { return m_AtlasPackingSuspended; }

    // ---- FreeType faces (FontFaces.cpp) ----
    const uint8_t* GetCharacterBitmap(unsigned& width, unsigned& height, unsigned& pitch, Rectf& vert, float& advance,
                                      unsigned ch, int size, float scale, unsigned style);
    void SetupDynamicFont();
    static void GetOSFontNames(std::vector<std::string>& names);

    // ---- state ----
    bool IsDynamic() const { return m_ConvertCase == kDynamicFontMarker; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float v) { m_LineSpacing = v; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    float GetTracking() const { return m_Tracking; }
    void SetTracking(float tracking) { m_Tracking = tracking; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int mode) { m_ConvertCase = mode; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int spacing) { m_CharacterSpacing = spacing; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int padding) { m_CharacterPadding = padding; }
    unsigned GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(unsigned style) { m_DefaultStyle = style; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; }
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    KerningValues& GetKerningValues() { return m_KerningValues; }
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    std::vector<std::string>& GetFontNamesForWriting() { return m_FontNames; }
    std::vector<PPtr<Font>>& GetFallbackFonts() { return m_FallbackFonts; }
    const std::vector<CharacterInfo>& GetCharacterRects() const { return m_CharacterRects; }
    std::vector<CharacterInfo>& GetCharacterRectsForWriting() { return m_CharacterRects; }
    const std::vector<CharacterInfo>& GetSortedCache() const { return m_SortedCache; }
    const std::vector<CharacterInfo>& GetAsciiCache() const { return m_AsciiCache; }
    dynamic_array<char>& GetFontData() { return m_FontData; }
    // Replaces the font's own data. Faces opened over the old bytes are closed first: they point
    // into them.
    void SetFontData(const void* data, size_t size);
    PPtr<Texture> GetTexturePPtr() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    PPtr<Derud::Material> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<Derud::Material> material) { m_DefaultMaterial = material; }
    DynamicFontData* GetDynamicData() const { return m_DynamicData; }
    unsigned GetAtlasWidth() const { return m_AtlasWidth; }
    unsigned GetAtlasHeight() const { return m_AtlasHeight; }
    unsigned GetPackBlockSize() const { return m_PackBlockSize; }
    unsigned GetPackBlockIndex() const { return m_PackBlockIndex; }
    const std::vector<IntRect>& GetPackedRects() const { return m_PackedRects; }
    const TexturePositionSet& GetPackPositions() const { return m_PackPositions; }

    // Deletes the face cache (closing its faces); the destructor's first step.
    void ThreadedCleanup();

protected:
    ~Font() override;

private:
    friend class FontTestAccess;
    // Finds the entry of (glyph, size, style), null when none; steps 2-5 of the shared lookup.
    const CharacterInfo* FindEntry(unsigned ch, int& size, unsigned& style, bool forPresenceTest) const;
    void NormalizeRequest(int& size, unsigned& style) const;
    template<class TransferFunction>
    void TransferLegacyGrid(TransferFunction& transfer);
    void ConvertLegacyCellFont();
    bool PackGlyph(int width, int height, IntRect& placed);
    void UploadToAtlas(const uint8_t* bytes, int byteCount, int x, int y, int width, int height);

    float m_LineSpacing = 0.1f;
    int m_FontSize = 0;
    PPtr<Derud::Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    KerningValues m_KerningValues;
    float m_Tracking = 1.0f;
    int m_CharacterSpacing = 1;
    int m_CharacterPadding = 0;
    int m_AsciiStartOffset = 0;
    int m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> m_SortedCache;
    std::vector<CharacterInfo> m_AsciiCache;
    dynamic_array<char> m_FontData;
    // Bytes read by the transfer, swapped in by AwakeFromLoad after the old faces are closed.
    dynamic_array<char> m_PendingFontData;
    bool m_HasPendingFontData = false;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    std::vector<IntRect> m_PackedRects;
    // The cells of the current block that m_PackedRects cover, one bit each, rows of
    // m_PackOccupancyStride words: the free test reads a rectangle's bits instead of comparing it
    // with every packed rectangle (the settling steps test hundreds of free rectangles a glyph).
    // It answers only while it was built for this block size and these rectangles.
    std::vector<uint64_t> m_PackOccupancy;
    unsigned m_PackOccupancySide = 0;
    size_t m_PackOccupancyStride = 0;
    size_t m_PackOccupancyRects = 0;
    TexturePositionSet m_PackPositions;
    size_t m_PackCursor = 0;   // index into m_PackPositions where the next search starts
    unsigned m_AtlasWidth = 256;
    unsigned m_AtlasHeight = 256;
    unsigned m_PackBlockSize = 1;
    unsigned m_PackBlockIndex = 0;
    unsigned m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int m_FontRenderingMode = 0;
    bool m_AtlasPackingSuspended = false;
    DynamicFontData* m_DynamicData = nullptr;
};

// Messages of the font asset.
extern const char* const kFontOverridesMessage;     // "Font size and style overrides are only ..."
extern const char* const kFontNoNamesMessage;       // "Font does not contain font names!"
extern const char* const kFontNamesStaticMessage;   // "Font.names can only be set for dynamic fonts."
// Legacy grid fonts of at most this many cells are converted; larger or empty grids are refused.
constexpr int kMaxLegacyGridCells = 65536;

// Logs an error the way the text code reports its own: no source file, the object as context.
void FontError(const char* message, int instanceID = 0);

// The frame count the entries are stamped with (the time manager's, 0 without one).
int CurrentFrameCount();
}
