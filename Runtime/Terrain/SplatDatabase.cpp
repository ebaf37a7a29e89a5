/*
 * Keeps a terrain's layer weights in alpha textures, four layers to a texture, and blends the
 * layers' textures by those weights into a small base map plus a specular and metallic map.
 * ComputeBasemap does the blending in plain memory and can run on a loading thread; ApplyBasemap
 * then creates or resizes the two textures and uploads the pixels. On load, AwakeFromLoadThreaded
 * may leave finished pixels behind, and AwakeFromLoad, which has to come after it, uses them if
 * they still fit or computes again. Later edits either rebuild the maps at once or set a dirty
 * flag that RecalculateBasemapIfDirty acts on.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Word.h"

namespace
{
constexpr int kHideAndDontSave = 61;
// Alpha textures and base maps span the terrain once, so filtering at a border must not mix in
// texels from the opposite edge.
constexpr int kWrapClamp = 1;

// A colour as one word, so that Weighted can scale its channels in pairs. The byte order does not
// matter, because the four channels are treated alike and Unpack reverses the copy. Colour and
// word must both be four bytes.
uint32_t Pack(const ColorRGBA32& c)
{
    uint32_t word;
    std::memcpy(&word, &c, sizeof(word));
    return word;
}

ColorRGBA32 Unpack(uint32_t word)
{
    ColorRGBA32 c;
    std::memcpy(&c, &word, sizeof(word));
    return c;
}

// Each byte of the texel scaled by weight / 256, two channels per multiply.
uint32_t Weighted(uint32_t texel, uint32_t weight)
{
    // The even bytes are multiplied in place and shifted down; the odd bytes are shifted down
    // first, so their products land where they belong. A channel of 200 at weight 128 gives 25600
    // >> 8 = 100, and 255 at the full weight of 255 gives 254. Callers add these words per pixel,
    // which stays free of carries between channels while the pixel's weights sum to at most 256.
    return ((((texel & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu) | ((((texel >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u);
}

// A 16.16 step or offset, wrapped into a texture of `wrap + 1` sixteenths. Values too large for
// an int (huge tilings) are kept defined by the 64-bit cast before the wrap.
uint32_t Fixed(double value, uint32_t wrap)
{
    // Converting an infinity or NaN to an integer is undefined, so such a value becomes a step or
    // offset of 0.
    if (!std::isfinite(value))
        return 0;
    // The bound fits an int64_t and lies below 2^53, so a double in this range still holds whole
    // numbers exactly.
    value = std::clamp(value, -9.0e15, 9.0e15);
    // For a power of two size the mask is a modulo that also brings negative values into range: an
    // offset of -64 texels in a texture 256 wide becomes 192.
    return static_cast<uint32_t>(static_cast<int64_t>(value)) & wrap;
}

// One layer texture read for stepping across the base map.
struct Sampler
{
    // Packed texels, row by row. There must be at least one, and a single texel is read as a
    // constant colour without looking at the coordinates.
    std::vector<uint32_t> pixels;
    int width = 1;
    // Texture positions in 16.16. The wraps are masks, u starts again on each base map row, and v
    // carries on from row to row.
    uint32_t stepU = 0, stepV = 0, offU = 0, wrapU = 0, wrapV = 0, u = 0, v = 0;
};

// Texture coordinates step across the base map in 16.16 fixed point.
constexpr int kFixedShift = 16;
constexpr uint32_t kFixedOne = 1u << kFixedShift;

// How a layer's tiles lie over the base map.
struct SplatTiling
{
    float tileX = 1.0f, tileZ = 1.0f;     // one tile's size in terrain units
    float tilesX = 1.0f, tilesZ = 1.0f;   // tiles across the terrain
    int64_t pixelsPerTileX = 1, pixelsPerTileZ = 1;   // base map pixels a tile covers
};

// Turns a layer's tile size into the counts that MipFor and PlaceSampler need. On a terrain 500
// units wide with tiles of 15 and a base map of 1024 pixels, there are 33.3 tiles across and 30
// whole pixels to a tile.
SplatTiling TilingOf(const SplatPrototype& splat, const Vector3f& size, int baseResolution)
{
    // A tile size of 0 (or not finite) has no tiling to step by: the layer spans the terrain
    // once, as if the tile were the terrain.
    auto tileOf = [](float tile, float extent) {
        // A negative size is kept, which makes the tile count negative and the texture step
        // backwards.
        if (std::isfinite(tile) && tile != 0.0f)
            return tile;
        return std::isfinite(extent) && extent != 0.0f ? extent : 1.0f;
    };
    auto tiles = [](float extent, float tile) {
        const float count = extent / tile;
        return std::isfinite(count) ? count : 1.0f;
    };
    // The result is at least 1, so MipFor can divide by it, and below 1e9, so the product of two
    // of them fits 64 bits. Negative, zero and not finite counts also end as 1, since their
    // quotient fails the range test.
    auto perTile = [baseResolution](float count) {
        const float value = static_cast<float>(baseResolution) / count;
        return value >= 1.0f && value < 1.0e9f ? static_cast<int64_t>(value) : int64_t(1);
    };
    SplatTiling tiling;
    tiling.tileX = tileOf(splat.tileSize.x, size.x);
    // The tile size has two components, and its y runs along the terrain's z.
    tiling.tileZ = tileOf(splat.tileSize.y, size.z);
    tiling.tilesX = tiles(size.x, tiling.tileX);
    tiling.tilesZ = tiles(size.z, tiling.tileZ);
    tiling.pixelsPerTileX = perTile(tiling.tilesX);
    tiling.pixelsPerTileZ = perTile(tiling.tilesZ);
    return tiling;
}

// The mip level whose texels come closest to one a base map pixel.
int MipFor(const Texture2D& texture, const SplatTiling& tiling)
{
    const int64_t ratio = (static_cast<int64_t>(texture.GetDataWidth()) * texture.GetDataHeight()) /
                          (tiling.pixelsPerTileX * tiling.pixelsPerTileZ);
    // The ratio compares areas, so half its logarithm is the number of halvings per side: 512 x
    // 512 texels over 128 x 128 pixels give 16, hence mip 2 with 128 texels a side. Truncation
    // favours the finer mip, and a tile with more pixels than texels stays at mip 0.
    const int mip = ratio > 0 ? static_cast<int>(0.5 * std::log2(static_cast<double>(ratio))) : 0;
    // A texture without mipmaps is read at mip 0 whatever the ratio.
    return std::clamp(mip, 0, std::max(0, texture.CountMipmaps() - 1));
}

// The layer's texels of that mip (transparent black when they cannot be read), with the
// layer's smoothness in alpha where the material needs one and the format has none.
void ReadSamplerTexels(Texture2D& texture, int mip, int mipWidth, int mipHeight, bool smoothnessInAlpha, float smoothness,
                       int ownerID, Sampler& sampler)
{
    // The caller's width and height must be those of this mip, because the block is sized from
    // them and the read is given its length.
    std::vector<ColorRGBA32> texels(static_cast<size_t>(mipWidth) * static_cast<size_t>(mipHeight));
    if (!texture.GetPixels32(mip, texels.data(), static_cast<int>(texels.size())))
    {
        ErrorStringObject("Failed to get pixels of splat texture", ownerID);
        std::fill(texels.begin(), texels.end(), ColorRGBA32(0, 0, 0, 0));
    }
    // This comes after the fill for a failed read, so an unreadable texture whose format has no
    // alpha still carries its layer's smoothness.
    if (smoothnessInAlpha && !HasAlphaTextureFormat(texture.GetTextureFormat()))
    {
        // The smoothness is clamped before the cast to a byte, which truncates: 0.5 gives 127.
        const float smooth = std::clamp(smoothness, 0.0f, 1.0f) * 255.0f;
        for (ColorRGBA32& texel : texels)
            texel.a = static_cast<uint8_t>(smooth);
    }
    sampler.pixels.resize(texels.size());
    for (size_t i = 0; i < texels.size(); ++i)
        sampler.pixels[i] = Pack(texels[i]);
}

// The sampler's wrap, steps and offsets for a texture of mipWidth x mipHeight texels tiled
// over a base map of baseResolution pixels; v starts at the first row's centre.
void PlaceSampler(const SplatPrototype& splat, const SplatTiling& tiling, int mipWidth, int mipHeight, int baseResolution,
                  Sampler& sampler)
{
    sampler.width = mipWidth;
    sampler.wrapU = static_cast<uint32_t>(mipWidth) * kFixedOne - 1u;
    sampler.wrapV = static_cast<uint32_t>(mipHeight) * kFixedOne - 1u;
    // The texels to move per base map pixel. With 32 tiles, a mip 128 wide and a base map of 1024
    // that is 4 texels, or 262144 in 16.16. Doubles keep the fraction that float products would
    // lose on large tilings.
    sampler.stepU = Fixed(static_cast<double>(tiling.tilesX) * mipWidth / baseResolution * kFixedOne, sampler.wrapU);
    sampler.stepV = Fixed(static_cast<double>(tiling.tilesZ) * mipHeight / baseResolution * kFixedOne, sampler.wrapV);
    // The offset is in terrain units, so dividing by the tile size turns it into a fraction of a
    // tile before it is scaled to texels.
    sampler.offU = Fixed(static_cast<double>(splat.tileOffset.x) / tiling.tileX * mipWidth * kFixedOne, sampler.wrapU);
    const uint32_t offV = Fixed(static_cast<double>(splat.tileOffset.y) / tiling.tileZ * mipHeight * kFixedOne, sampler.wrapV);
    // Half a step puts the sample in the middle of the pixel's footprint. The matching half step
    // for u is added at the start of each row in BlendBasemap.
    sampler.v = (offV + sampler.stepV / 2) & sampler.wrapV;
}

// The alphamap row or column under a map's pixel `i`, the alphamap stepped in 16.16.
size_t AlphamapIndex(int i, uint32_t step, int alphamapResolution)
{
    return static_cast<size_t>(std::min<int64_t>((static_cast<int64_t>(i) * step) >> kFixedShift, alphamapResolution - 1));
}

// Alphamap texels per map pixel in 16.16, rounded down so that the last pixel cannot step past the
// alphamap. For 512 texels under 1000 pixels the step is 33554, and pixel 999 reads texel 511. The
// map resolution must not be 0.
uint32_t AlphamapStep(int alphamapResolution, int mapResolution)
{
    return static_cast<uint32_t>((static_cast<int64_t>(alphamapResolution) << kFixedShift) / mapResolution);
}

// The base map: each pixel the layers' texels weighted by the alphamap under it; with sRGB
// layers in linear rendering the weighting is done on squared channels in floats.
void BlendBasemap(std::vector<Sampler>& samplers, const std::vector<uint8_t>& weights, int alphamapResolution, int baseResolution,
                  bool floatPath, std::vector<ColorRGBA32>& pixels)
{
    const size_t n = samplers.size();
    const uint32_t step = AlphamapStep(alphamapResolution, baseResolution);
    for (int r = 0; r < baseResolution; ++r)
    {
        const size_t alphaRow = AlphamapIndex(r, step, alphamapResolution);
        std::vector<size_t> rows(n);
        for (size_t s = 0; s < n; ++s)
        {
            // The previous row left u wherever its last column ended, so it is set back to the
            // offset plus half a step.
            samplers[s].u = (samplers[s].offU + samplers[s].stepU / 2) & samplers[s].wrapU;
            // The index of the row's first texel, worked out once because v does not change until
            // the row is finished.
            rows[s] = static_cast<size_t>(samplers[s].width) * (samplers[s].v >> kFixedShift);
        }
        for (int c = 0; c < baseResolution; ++c)
        {
            const size_t alphaColumn = AlphamapIndex(c, step, alphamapResolution);
            // The weights are interleaved as GetAlphamaps writes them, with n neighbouring bytes
            // for each alphamap texel, one per layer.
            const uint8_t* w = &weights[(alphaRow * static_cast<size_t>(alphamapResolution) + alphaColumn) * n];
            uint32_t sum = 0;
            float channels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (size_t s = 0; s < n; ++s)
            {
                Sampler& sampler = samplers[s];
                // A missing layer has one texel and no placement, so it skips the coordinates. For
                // the others the index is held to the last texel.
                const uint32_t texel = sampler.pixels.size() > 1
                                           ? sampler.pixels[std::min(rows[s] + (sampler.u >> kFixedShift), sampler.pixels.size() - 1)]
                                           : sampler.pixels[0];
                // Every layer steps, whatever its weight, or it would fall out of line with the
                // columns.
                sampler.u = (sampler.u + sampler.stepU) & sampler.wrapU;
                if (floatPath)
                {
                    // Squaring stands in for decoding sRGB, and the square root below for encoding
                    // it. White at weight 128 over black at 127 gives sqrt(0.502) * 255, stored as
                    // 180, where the integer path would give 127. Alpha goes through the same
                    // steps as the colours.
                    const ColorRGBA32 t = Unpack(texel);
                    const float weight = w[s] / 255.0f;
                    // Reading the channels through a pointer to r relies on the four bytes lying
                    // next to each other in the order r, g, b, a.
                    const uint8_t* bytes = &t.r;
                    for (int k = 0; k < 4; ++k)
                    {
                        const float value = bytes[k] / 255.0f;
                        channels[k] += value * value * weight;
                    }
                }
                else
                    sum += Weighted(texel, w[s]);
            }
            ColorRGBA32& out = pixels[static_cast<size_t>(r) * static_cast<size_t>(baseResolution) + static_cast<size_t>(c)];
            if (floatPath)
            {
                uint8_t* bytes = &out.r;
                for (int k = 0; k < 4; ++k)
                    bytes[k] = static_cast<uint8_t>(std::min(255.0f, std::sqrt(channels[k]) * 255.0f));
            }
            else
                out = Unpack(sum);
        }
        // The rows advance only after all columns have been read, and the mask carries v into the
        // next tile.
        for (Sampler& sampler : samplers)
            sampler.v = (sampler.v + sampler.stepV) & sampler.wrapV;
    }
}

// The specular and metallic map: the layers' colours weighted by the alphamap.
void BlendSpecular(const std::vector<uint32_t>& colours, const std::vector<uint8_t>& weights, int alphamapResolution,
                   int specularResolution, std::vector<ColorRGBA32>& specular)
{
    // There is one colour per layer and no texture to step through, so only the alphamap position
    // varies from pixel to pixel.
    const size_t n = colours.size();
    const uint32_t step = AlphamapStep(alphamapResolution, specularResolution);
    for (int r = 0; r < specularResolution; ++r)
        for (int c = 0; c < specularResolution; ++c)
        {
            const size_t row = AlphamapIndex(r, step, alphamapResolution);
            const size_t column = AlphamapIndex(c, step, alphamapResolution);
            const uint8_t* w = &weights[(row * static_cast<size_t>(alphamapResolution) + column) * n];
            uint32_t sum = 0;
            for (size_t s = 0; s < n; ++s)
                sum += Weighted(colours[s], w[s]);
            specular[static_cast<size_t>(r) * static_cast<size_t>(specularResolution) + static_cast<size_t>(c)] = Unpack(sum);
        }
}
} // namespace

SplatDatabase::~SplatDatabase() = default;

// An ID of 0 stands for no owner, which lets messages be logged for a database that has none.
int SplatDatabase::OwnerID() const
{
    return m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
}

// Overwrites the whole texture with starting weights. Red is the first layer of a texture's four,
// so firstLayerFull gives that layer everything and the rest nothing; without it all four weigh 0.
void SplatDatabase::FillAlphaTexture(Texture2D& texture, bool firstLayerFull)
{
    const int size = m_AlphamapResolution;
    const std::vector<ColorRGBA32> pixels(static_cast<size_t>(size) * static_cast<size_t>(size),
                                          firstLayerFull ? ColorRGBA32(255, 0, 0, 0) : ColorRGBA32(0, 0, 0, 0));
    // The pixel block is sized from the alphamap resolution, so a texture of another width, or one
    // without image data, is refused and left as it is.
    if (texture.GetDataWidth() != size || texture.GetImageSize() == 0)
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    texture.SetPixels32(0, pixels.data(), static_cast<int>(pixels.size()));
    texture.UpdateImageData();
}

// The name takes its number from the current length of the list, so the texture has to be created
// before it is appended.
Texture2D* SplatDatabase::CreateAlphaTexture(bool firstLayerFull)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    texture->InitTexture(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, Texture2D::kMipmapMask, 1, -1, 0);
    texture->SetWrapMode(kWrapClamp);
    FillAlphaTexture(*texture, firstLayerFull);
    texture->SetName(Format("SplatAlpha %u", static_cast<unsigned>(m_AlphaTextures.size())).c_str());
    return texture;
}

// Fits the number of alpha textures to the layers and rebuilds the base map at once. Textures that
// stay keep their weights. Added ones start at 0, except when the list was empty, where the first
// layer gets full weight so that the terrain is covered.
void SplatDatabase::SetSplatPrototypes(const std::vector<SplatPrototype>& splats)
{
    const size_t needed = static_cast<size_t>(AlphaTexturesForLayers(static_cast<int>(splats.size())));
    while (m_AlphaTextures.size() < needed)
        m_AlphaTextures.push_back(PPtr<Texture2D>(CreateAlphaTexture(m_AlphaTextures.empty())));
    while (m_AlphaTextures.size() > needed)
    {
        // The texture object may already be gone; its entry is removed either way.
        if (Texture2D* surplus = m_AlphaTextures.back())
            DestroySingleObject(surplus);
        m_AlphaTextures.pop_back();
    }
    // The layers have to be stored before the rebuild, which reads their textures, tiling and
    // count from the member.
    m_Splats = splats;
    RecalculateBasemap();
}

// Changing the resolution discards the painted weights: each texture is refilled after its resize,
// leaving the first layer at full weight everywhere. This happens even if the resolution is the
// same as before.
void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = std::clamp(resolution, kMinResolution, kMaxResolution);
    for (size_t t = 0; t < m_AlphaTextures.size(); ++t)
        if (Texture2D* texture = m_AlphaTextures[t])
        {
            texture->ResizeWithFormat(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, Texture2D::kMipmapMask);
            FillAlphaTexture(*texture, t == 0);
        }
    RecalculateBasemap();
}

// The alpha textures are untouched. The specular map may change size too, since its side is
// limited to a quarter of the base map's.
void SplatDatabase::SetBaseMapResolution(int resolution)
{
    m_BaseMapResolution = std::clamp(resolution, kMinResolution, kMaxResolution);
    RecalculateBasemap();
}

// Decides what the specular map holds, the metallic value or the specular colour. A change only
// marks the maps dirty, so the old ones stay until RecalculateBasemapIfDirty or another rebuild.
void SplatDatabase::SetMaterialRequiresMetallic(bool required)
{
    if (required != m_MaterialRequiresMetallic)
        m_BaseMapDirty = true;
    m_MaterialRequiresMetallic = required;
}

// Decides whether layers without an alpha channel put their smoothness into the base map's alpha.
// As with the metallic setting, the rebuild is left for later.
void SplatDatabase::SetMaterialRequiresSmoothness(bool required)
{
    if (required != m_MaterialRequiresSmoothness)
        m_BaseMapDirty = true;
    m_MaterialRequiresSmoothness = required;
}

void SplatDatabase::RecalculateBasemapIfDirty()
{
    if (m_BaseMapDirty)
        RecalculateBasemap();
}

// Rebuilds only when the active colour space differs from the one the map was computed for. The
// dirty flag is not looked at, so a caller who needs recent weight edits calls
// RecalculateBasemapIfDirty first.
Texture2D* SplatDatabase::GetBasemap()
{
    if (m_ColorSpace != GetActiveColorSpace())
        RecalculateBasemap();
    return m_BaseMap.Resolve();
}

// Returns the map's texture at size x size in the format the uploads expect, or null after logging
// an error. An existing texture is reused and resized only if something differs, so its object
// survives repeated rebuilds.
Texture2D* SplatDatabase::PrepareMap(PPtr<Texture2D>& map, int size)
{
    Texture2D* texture = map.Resolve();
    if (texture == nullptr)
    {
        texture = CreateObjectFromCode<Texture2D>();
        // The map is derived from the layers and weights and is computed again on load, so it is
        // not saved.
        texture->SetHideFlags(kHideAndDontSave);
        // Stored before it is initialised, so that after a failure the next call finds this
        // texture and tries to resize it instead of creating another.
        map = texture;
        if (!texture->InitTexture(size, size, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, -1, 0))
        {
            ErrorStringObject("Unable to create base map", OwnerID());
            return nullptr;
        }
        texture->SetWrapMode(kWrapClamp);
        return texture;
    }
    if (texture->GetDataWidth() != size || texture->GetDataHeight() != size || texture->GetTextureFormat() != kTexFormatRGBA32 ||
        !texture->HasMipMap())
        if (!texture->ResizeWithFormat(size, size, kTexFormatRGBA32, Texture2D::kMipmapMask))
        {
            ErrorStringObject("Unable to create base map", OwnerID());
            return nullptr;
        }
    return texture;
}

int SplatDatabase::GetAlphamaps(std::vector<uint8_t>& out)
{
    return GetAlphamaps(out, false);
}

// Fills out with one byte per layer and texel and returns the alphamap's side. The first pass
// checks the sizes and may change m_AlphamapResolution; the second copies the weights, so it must
// run with the settled resolution.
int SplatDatabase::GetAlphamaps(std::vector<uint8_t>& out, bool threaded)
{
    for (size_t t = 0; t < m_AlphaTextures.size(); ++t)
    {
        Texture2D* texture = FindTexture(m_AlphaTextures[t], threaded);
        if (texture == nullptr)
            ErrorStringObject(Format("splatdatabase alphamap %d is null", static_cast<int>(t)), OwnerID());
        else if (texture->GetDataWidth() != m_AlphamapResolution)
        {
            if (t == 0)
            {
                WarningStringObject(Format("splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: "
                                           "please resave the terrain asset.",
                                           0),
                                    OwnerID());
                // The first texture decides: with a setting of 512 and a texture 256 wide, the
                // resolution is 256 from here on. Later textures are then compared with that value
                // and not adopted.
                m_AlphamapResolution = texture->GetDataWidth();
            }
            else
                ErrorStringObject(Format("splatdatabase alphamap %d texture size doesn't match to other alphamap textures.",
                                         static_cast<int>(t)),
                                  OwnerID());
        }
    }
    const int A = m_AlphamapResolution;
    const size_t n = m_Splats.size();
    const size_t texels = static_cast<size_t>(std::max(A, 0)) * static_cast<size_t>(std::max(A, 0));
    // Starting from zeros means that the layers of a missing or invalid texture simply have no
    // weight.
    out.assign(n * texels, 0);
    std::vector<ColorRGBA32> pixels;
    for (size_t t = 0; t < m_AlphaTextures.size() && 4 * t < n; ++t)
    {
        Texture2D* texture = FindTexture(m_AlphaTextures[t], threaded);
        pixels.resize(texels);
        if (texture == nullptr || texture->GetDataWidth() != A || texture->GetDataHeight() != A ||
            !texture->GetPixels32(0, pixels.data(), static_cast<int>(texels)))
        {
            ErrorStringObject(Format("splatdatabase alphamap %d is invalid", static_cast<int>(t)), OwnerID());
            continue;
        }
        // The last texture may be partly used: with 5 layers the second one supplies a single
        // channel.
        const size_t channels = std::min<size_t>(4, n - 4 * t);
        for (size_t p = 0; p < texels; ++p)
        {
            // The target index is the texel times n plus the layer. With 5 layers, texel 2 and the
            // second texture's red, that is 2 * 5 + 4 = 14.
            const uint8_t* bytes = &pixels[p].r;
            for (size_t k = 0; k < channels; ++k)
                out[p * n + 4 * t + k] = bytes[k];
        }
    }
    return A;
}

namespace
{
// The texels a scratch block for one alpha texture needs: the rectangle's, but never more than the
// texture holds, since the texture reads or writes only a rectangle that lies inside it (it logs
// and refuses any other before touching the block).
size_t ScratchTexels(const Texture2D& texture, int width, int height)
{
    // The products are taken in 64 bits because two large ints would overflow. A request for
    // 100000 x 100000 texels of a 512 x 512 texture thus needs a block of only 262144.
    const uint64_t asked = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
    const uint64_t held = uint64_t(std::max(texture.GetDataWidth(), 0)) * uint64_t(std::max(texture.GetDataHeight(), 0));
    return size_t(std::min(asked, held));
}
}

// Reads a rectangle as floats, interleaved by layer like the byte version. The caller's block must
// hold width * height * layer count values.
void SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* out) const
{
    const size_t n = m_Splats.size();
    const size_t texels = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    std::vector<ColorRGBAf> rect;
    for (size_t t = 0; t < m_AlphaTextures.size() && 4 * t < n; ++t)
    {
        Texture2D* texture = m_AlphaTextures[t];
        rect.assign(texture != nullptr ? ScratchTexels(*texture, width, height) : 0, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
        // Stays false if the texture is missing, refuses the rectangle, or has a block shorter
        // than the rectangle. The loop below then writes zeros, so the caller does not see stale
        // values for these layers.
        bool read = false;
        if (texture == nullptr)
            ErrorStringObject(Format("splatdatabase alphamap %d is null", static_cast<int>(t)), OwnerID());
        else
            read = texture->GetPixels(x, y, width, height, 0, rect.data(), 0) && rect.size() == texels;
        const size_t channels = std::min<size_t>(4, n - 4 * t);
        for (size_t p = 0; p < texels; ++p)
            for (size_t k = 0; k < channels; ++k)
                out[p * n + 4 * t + k] = read ? rect[p][static_cast<int>(k)] : 0.0f;
    }
}

// Writes a rectangle of weights laid out as the rectangle version of GetAlphamaps returns them.
// The values are taken as given: nothing here makes a texel's weights sum to 1.
void SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* in)
{
    const size_t n = m_Splats.size();
    const uint64_t texels = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
    std::vector<ColorRGBAf> rect;
    for (size_t t = 0; t < m_AlphaTextures.size() && 4 * t < n; ++t)
    {
        Texture2D* texture = m_AlphaTextures[t];
        if (texture == nullptr)
        {
            ErrorStringObject(Format("splatdatabase alphamap %d is null", static_cast<int>(t)), OwnerID());
            // The other textures are still written, so one missing texture costs only its own four
            // layers.
            continue;
        }
        rect.resize(ScratchTexels(*texture, width, height));
        const size_t channels = std::min<size_t>(4, n - 4 * t);
        for (size_t p = 0; p < rect.size(); ++p)
        {
            // Channels with no layer behind them are cleared, so a layer added later to this
            // texture starts with no weight here.
            rect[p] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
            for (size_t k = 0; k < channels; ++k)
                rect[p][static_cast<int>(k)] = in[p * n + 4 * t + k];
        }
        // The rectangle's own count: a rectangle the texture takes is never larger than the block.
        const int count = int(std::min<uint64_t>(texels, uint64_t(INT32_MAX)));
        texture->SetPixels(x, y, width, height, count, rect.data(), 0, 0);
        texture->UpdateImageData();
    }
    // The base map keeps its old look until the next rebuild, so several rectangles can be written
    // for the price of one blend.
    m_BaseMapDirty = true;
}

Texture2D* SplatDatabase::FindTexture(const PPtr<Texture2D>& texture, bool threaded)
{
    if (!threaded)
        return texture.Resolve();
    // Off the main thread only what is already there counts, and nothing is loaded.
    Object* object = InstanceIDToObjectPartiallyLoadedThreadSafe(texture.GetInstanceID(), true);
    // The ID may belong to an object of another class, so the class is checked before the cast.
    return object != nullptr && object->GetClassID() == CLASS_Texture2D ? static_cast<Texture2D*>(object) : nullptr;
}

// Tells whether a computation off the main thread would find everything it reads. A layer with no
// texture assigned does not count against it, as it is drawn white in any case, but one that is
// assigned and not yet loaded does, since it would wrongly come out white too.
bool SplatDatabase::CheckResourcesAvailable() const
{
    for (const SplatPrototype& splat : m_Splats)
        if (splat.texture.GetInstanceID() != 0 && FindTexture(splat.texture, true) == nullptr)
            return false;
    for (const PPtr<Texture2D>& texture : m_AlphaTextures)
        if (FindTexture(texture, true) == nullptr)
            return false;
    return true;
}

void SplatDatabase::RecalculateBasemap()
{
    BasemapPixels pixels;
    ComputeBasemap(false, pixels);
    ApplyBasemap(pixels);
}

// Prepares the pixels without creating or uploading a texture. The resolutions are clamped first
// because AwakeFromLoad compares the result's sizes with clamped ones. If something is not loaded
// yet, nothing is stored and the main thread computes.
void SplatDatabase::AwakeFromLoadThreaded()
{
    ClampResolutions();
    if (!CheckResourcesAvailable())
        return;
    auto pixels = std::make_unique<BasemapPixels>();
    ComputeBasemap(true, *pixels);
    m_ThreadedBasemap = std::move(pixels);
}

void SplatDatabase::ApplyBasemap(const BasemapPixels& computed)
{
    // Both textures are obtained before any pixels are written. On an early return the dirty flag
    // and recorded colour space are unchanged, so a pending rebuild stays pending.
    Texture2D* baseMap = PrepareMap(m_BaseMap, computed.size);
    if (baseMap == nullptr)
        return;
    Texture2D* specularMap = PrepareMap(m_SpecularMetallicMap, computed.specularSize);
    if (specularMap == nullptr)
        return;
    baseMap->SetStoredColorSpaceNoDirtyNoApply(computed.sRGB ? kTexColorSpaceSRGB : kTexColorSpaceLinear);
    baseMap->SetPixels32(0, computed.base.data(), static_cast<int>(computed.base.size()));
    specularMap->SetPixels32(0, computed.specular.data(), static_cast<int>(computed.specular.size()));
    baseMap->UpdateImageData();
    specularMap->UpdateImageData();
    // The colour space of the computation is recorded, not the active one, so GetBasemap notices a
    // switch made between computing and applying.
    m_ColorSpace = computed.colorSpace;
    m_BaseMapDirty = false;
}

void SplatDatabase::ComputeBasemap(bool threaded, BasemapPixels& result)
{
    const int baseResolution = m_BaseMapResolution;
    // A quarter of the base map's side but no finer than the alphamap: a base map of 1024 gives
    // 256, or 128 with an alphamap of 128. The lower bound of 1 keeps the later division by it
    // valid.
    const int specularResolution = std::max(1, std::min(m_AlphamapResolution, baseResolution / 4));
    result.size = baseResolution;
    result.specularSize = specularResolution;

    // Without an owner the terrain counts as one unit a side, so tile sizes are then fractions of
    // the whole.
    const Vector3f size = m_Owner != nullptr ? m_Owner->GetHeightmap().GetSize() : Vector3f(1.0f, 1.0f, 1.0f);
    const size_t n = m_Splats.size();
    std::vector<Sampler> samplers(n);
    bool anySRGB = false;
    for (size_t s = 0; s < n; ++s)
    {
        const SplatPrototype& splat = m_Splats[s];
        Sampler& sampler = samplers[s];
        Texture2D* texture = FindTexture(splat.texture, threaded);
        if (texture == nullptr)
        {
            ErrorStringObject(Format("TerrainData is missing splat texture %d.", static_cast<int>(s)), OwnerID());
            // One opaque white texel makes the layer a constant colour, and the sampler's zero
            // steps need no placement.
            sampler.pixels.assign(1, 0xFFFFFFFFu);
            continue;
        }
        const SplatTiling tiling = TilingOf(splat, size, baseResolution);
        const int mip = MipFor(*texture, tiling);
        const int minimum = GetMinimumTextureMipSizeForFormat(texture->GetTextureFormat());
        // Shifting can reach 0 on a long, narrow texture, as 4 >> 4 does for one of 256 x 4 at mip
        // 4, and block compressed formats store no less than a whole block. The format's minimum
        // covers both.
        const int mipWidth = std::max(texture->GetDataWidth() >> mip, minimum);
        const int mipHeight = std::max(texture->GetDataHeight() >> mip, minimum);
        ReadSamplerTexels(*texture, mip, mipWidth, mipHeight, m_MaterialRequiresSmoothness, splat.smoothness, OwnerID(), sampler);
        PlaceSampler(splat, tiling, mipWidth, mipHeight, baseResolution, sampler);
        // One sRGB layer is enough to mark the whole base map as sRGB and, in linear rendering, to
        // choose the squared blend for all layers.
        anySRGB = anySRGB || texture->GetStoredColorSpace() == kTexColorSpaceSRGB;
    }

    std::vector<uint8_t> weights;
    // The returned side has to be used with the weights, since the call may have replaced the
    // resolution read above with the first texture's width.
    const int alphamapResolution = GetAlphamaps(weights, threaded);
    std::vector<ColorRGBA32>& pixels = result.base;
    // A terrain without layers keeps this white base map and the black specular map below.
    pixels.assign(static_cast<size_t>(baseResolution) * static_cast<size_t>(baseResolution), ColorRGBA32(255, 255, 255, 255));
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    const bool floatPath = anySRGB && linear;
    result.sRGB = anySRGB;
    if (n > 0 && alphamapResolution > 0)
        BlendBasemap(samplers, weights, alphamapResolution, baseResolution, floatPath, pixels);
    std::vector<ColorRGBA32>& specular = result.specular;
    specular.assign(static_cast<size_t>(specularResolution) * static_cast<size_t>(specularResolution), ColorRGBA32(0, 0, 0, 0));
    if (n > 0 && alphamapResolution > 0)
    {
        std::vector<uint32_t> colours(n);
        for (size_t s = 0; s < n; ++s)
        {
            const Vector4f& sm = m_Splats[s].specularMetallic;
            // The metallic value sits in w and is spread over the three colour channels when the
            // material wants it; otherwise they carry the specular colour. Alpha is overwritten
            // with 255 in both cases, so w is not stored with a specular colour.
            const ColorRGBAf colour = m_MaterialRequiresMetallic ? ColorRGBAf(sm.w, sm.w, sm.w, 1.0f) : ColorRGBAf(sm.x, sm.y, sm.z, sm.w);
            ColorRGBA32 bytes(colour);
            bytes.a = 255;
            colours[s] = Pack(bytes);
        }
        BlendSpecular(colours, weights, alphamapResolution, specularResolution, specular);
    }
    result.colorSpace = GetActiveColorSpace();
}

// Makes sure that each needed alpha texture exists and reports whether one had to be created.
// Existing weights are kept, and textures beyond the needed count are left in the list.
bool SplatDatabase::CheckConsistency()
{
    bool created = false;
    const size_t needed = static_cast<size_t>(AlphaTexturesForLayers(static_cast<int>(m_Splats.size())));
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize(needed);
    for (size_t t = 0; t < needed; ++t)
        if (m_AlphaTextures[t].Resolve() == nullptr)
        {
            Texture2D* texture = CreateAlphaTexture(t == 0);
            // CreateAlphaTexture numbers by the list's length, which already includes the empty
            // entries here, so the name is set again from the actual position.
            texture->SetName(Format("SplatAlpha %u", static_cast<unsigned>(t)).c_str());
            m_AlphaTextures[t] = texture;
            m_BaseMapDirty = true;
            created = true;
        }
    return created;
}

void SplatDatabase::ClampResolutions()
{
    m_AlphamapResolution = std::clamp(m_AlphamapResolution, kMinResolution, kMaxResolution);
    m_BaseMapResolution = std::clamp(m_BaseMapResolution, kMinResolution, kMaxResolution);
}

void SplatDatabase::AwakeFromLoad()
{
    ClampResolutions();
    // This must come before the test of the threaded pixels. A list that was too short passes the
    // loading thread's check, which looks only at existing entries, and the pixels were then
    // blended without the texture created here.
    const bool created = CheckConsistency();
    // Pixels computed on the loading thread only need their textures and the upload; anything
    // changed since (a created alpha texture, other sizes, another colour space) computes again.
    std::unique_ptr<BasemapPixels> threaded = std::move(m_ThreadedBasemap);
    if (threaded != nullptr && !created && threaded->size == m_BaseMapResolution &&
        threaded->specularSize == std::max(1, std::min(m_AlphamapResolution, m_BaseMapResolution / 4)) &&
        threaded->colorSpace == GetActiveColorSpace())
        ApplyBasemap(*threaded);
    else
        RecalculateBasemap();
}

// Destroys the two derived maps and leaves the alpha textures alone. The references are cleared,
// so a later rebuild creates new textures through PrepareMap.
void SplatDatabase::MainThreadCleanup()
{
    for (PPtr<Texture2D>* map : {&m_BaseMap, &m_SpecularMetallicMap})
    {
        if (Texture2D* texture = map->Resolve())
            DestroySingleObject(texture);
        *map = PPtr<Texture2D>();
    }
}
