/*
 * Packs several 2D textures into one atlas and reports where each one landed in UV units.
 * PackTextureAtlasSimple drops null and repeated inputs and hands the rest to PackTextureAtlas,
 * which plans sizes and compression, places the rectangles, initialises the atlas and then copies
 * the pixels. An AtlasPlan carries the sizes and the mode between these steps; placement may
 * shrink the sizes and give up compression, so the format is chosen only afterwards. A compressed
 * atlas receives whole blocks, the other kind is blitted with scaling where sizes differ.
 * UploadTextureAtlas runs last, once the pixels are in place.
 */
#include "Runtime/Graphics/Texture/TextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Geometry/AtlasPackingNode.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
enum AtlasCompression
{
    kAtlasUncompressed = 0,
    kAtlasDXT1 = 1,
    kAtlasDXT5 = 2,
};

// Scaling down gives up after this many rounds of 3/4.
const int kMaxScaleRetries = 100;

// Smallest power of two not below v: 5 gives 8, 8 stays 8, and 0 or less gives 1. The bound at 1
// << 30 ends the shifting before a signed int would overflow.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

// Halves a dimension above the maximum until it fits or is no more than 9 (4096 with a maximum
// of 1024 becomes 1024; 9 with a maximum of 8 becomes 4).
int ReduceDimension(int size, int maximum, bool& reduced)
{
    if (size <= maximum || size <= 4)
        return size;
    // Set here but never cleared, so one flag can cover both sides of a texture; the caller starts
    // it at false.
    reduced = true;
    int value = size;
    for (;;)
    {
        // Halving starts from the real size, not from the maximum, so the result can lie well
        // below it: 1500 with a maximum of 1024 gives 750.
        const int half = value / 2;
        if (half <= maximum || value <= 9)
            return half;
        value = half;
    }
}

// Prefers the count of the CPU data, because the copy loops address levels of that data; the
// texture's own count stands in when there is none.
int DataMipCount(const Texture2D& texture)
{
    const SharedTextureData* data = texture.GetTextureData();
    return data != nullptr ? data->GetMipCount() : texture.CountMipmaps();
}

// The data object can exist without a buffer, so both are checked.
bool HasPixels(const Texture2D& texture)
{
    const SharedTextureData* data = texture.GetTextureData();
    return data != nullptr && data->HasBuffer();
}

// Copies a texture's blocks to its node, level by level, without decoding them. This works only at
// full size, which is why PlanAtlas and PlaceTextures give up compression as soon as a texture is
// scaled.
void CopyCompressed(Texture2D& atlas, TextureFormat atlasFormat, Texture2D& texture, const AtlasPacking::Node& node)
{
    // An unreadable texture is logged and skipped: its area stays at the cleared zeros, while the
    // packing still succeeds and its rectangle is still returned.
    if (!HasPixels(texture))
    {
        ErrorStringObject(Format("Could not read texture data for texture '%s'. Make sure that Read/Write access is enabled "
                                 "in the texture importer advanced settings\n",
                                 texture.GetName()),
                          texture.GetInstanceID());
        return;
    }
    SharedTextureData& atlasData = *atlas.GetTextureData();
    const SharedTextureData& source = *texture.GetTextureData();
    const TextureFormat sourceFormat = source.GetFormat();
    // Bytes per 4x4 block: DXT1 stores 8, DXT5 stores 16.
    const size_t blockBytes = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    const int levels = std::min(source.GetMipCount(), atlasData.GetMipCount());

    int x = static_cast<int>(node.x), y = static_cast<int>(node.y);
    int nodeWidth = static_cast<int>(node.width), nodeHeight = static_cast<int>(node.height);
    int srcWidth = source.GetWidth(), srcHeight = source.GetHeight();
    int dstWidth = atlasData.GetWidth(), dstHeight = atlasData.GetHeight();
    const uint8_t* src = source.GetData();
    uint8_t* dstLevel = atlasData.GetData();
    for (int level = 0; level < levels; ++level)
    {
        // Texels become blocks here: in a DXT1 level 256 wide, x = 64 and y = 32 give (8 * 256) /
        // 4 + 16 = 528 blocks, or 4224 bytes. The position must be a multiple of 4 on both axes.
        uint8_t* dst = dstLevel + static_cast<size_t>(((y / 4) * dstWidth) / 4 + x / 4) * blockBytes;
        // The rows left below the placement bound the copy: it cannot run past the level.
        const int rowsLeft = dstHeight - (y / 4) * 4;
        if (sourceFormat == atlasFormat)
            BlitCopyCompressedImage(atlasFormat, src, srcWidth, srcHeight, dst, dstWidth, rowsLeft, false);
        else if (atlasFormat == kTexFormatDXT5 && sourceFormat == kTexFormatDXT1)
            BlitCopyCompressedDXT1ToDXT5(src, srcWidth, srcHeight, dst, dstWidth, rowsLeft);

        // A node side under 8 would fall below one 4x4 block on the next level, so the copy ends
        // here and the lower levels keep their zeros.
        if (level + 1 >= levels || nodeWidth < 8 || nodeHeight < 8)
            break;
        x /= 2;
        y /= 2;
        // The halved position must again start on a block. x = 40 becomes 20, which passes, then
        // 10, which ends the copy after two levels.
        if (x % 4 != 0 || y % 4 != 0)
            break;
        // Both pointers advance by the level just copied, so this has to come before the sizes are
        // halved. The source uses its own format, since a DXT1 level is half as large as the same
        // level in DXT5.
        src += CalculateImageSize(srcWidth, srcHeight, sourceFormat);
        dstLevel += CalculateImageSize(dstWidth, dstHeight, atlasFormat);
        // Level sizes stop at 4 because even a smaller level occupies a whole block.
        srcWidth = std::max(srcWidth / 2, 4);
        srcHeight = std::max(srcHeight / 2, 4);
        dstWidth = std::max(dstWidth / 2, 4);
        dstHeight = std::max(dstHeight / 2, 4);
        nodeWidth /= 2;
        nodeHeight /= 2;
    }
}

// Blits a texture into its node on each level that both chains have, scaling where the sizes
// differ. Pixels come from the texture's CPU data if that level can be referenced, otherwise from
// ExtractImageInternal by way of scratch.
void CopyUncompressed(Texture2D& atlas, Texture2D& texture, const AtlasPacking::Node& node, int packedWidth,
                      int packedHeight, int padding, Image& scratch)
{
    // The padding is taken off the node, but the region never exceeds the packed size: a node 66
    // wide with padding 2 and a packed width of 64 gives 64, a node 64 wide gives 62. The lower
    // bound of 1 keeps large paddings from emptying the first level.
    int regionWidth = std::clamp(static_cast<int>(node.width) - padding, 1, std::max(packedWidth, 1));
    int regionHeight = std::clamp(static_cast<int>(node.height) - padding, 1, std::max(packedHeight, 1));
    int x = static_cast<int>(node.x), y = static_cast<int>(node.y);
    const int levels = std::min(DataMipCount(atlas), DataMipCount(texture));
    for (int level = 0; level < levels; ++level)
    {
        ImageReference atlasLevel;
        // A region side can reach 0 on low levels, as 4x1 becomes 2x0; such a level is skipped,
        // but the loop goes on.
        if (regionWidth > 0 && regionHeight > 0 && atlas.GetWriteImageReference(&atlasLevel, 0, level))
        {
            ImageReference destination = atlasLevel.ClipImage(x, y, regionWidth, regionHeight);
            ImageReference own;
            const SharedTextureData* data = texture.GetTextureData();
            if (data != nullptr && data->GetImageReference(&own, 0, level))
            {
                // Plain copying needs equal sizes; a texture reduced by the plan or by a shrinking
                // round differs from its region and is filtered bilinearly.
                const bool same = own.GetWidth() == regionWidth && own.GetHeight() == regionHeight;
                destination.BlitImage(own, same ? ImageReference::kBlitCopy : ImageReference::kBlitBilinearScale);
            }
            else
            {
                // Scratch gets the packed size of this level, which can still differ from the
                // region because of the padding, hence the second size test below.
                scratch.SetImage(std::max(packedWidth, 1), std::max(packedHeight, 1), kTexFormatRGBA32, false);
                if (texture.ExtractImageInternal(&scratch, ImageReference::kBlitBilinearScale, true, 0))
                {
                    const bool same = scratch.GetWidth() == regionWidth && scratch.GetHeight() == regionHeight;
                    destination.BlitImage(scratch, same ? ImageReference::kBlitCopy : ImageReference::kBlitBilinearScale);
                }
            }
        }
        regionWidth /= 2;
        regionHeight /= 2;
        x /= 2;
        y /= 2;
        // Unlike the region, the packed size stops at 1, so scratch is never asked for an empty
        // image.
        packedWidth = std::max(packedWidth / 2, 1);
        packedHeight = std::max(packedHeight / 2, 1);
    }
}
}

namespace
{
// The smallest atlas side a caller's maximum may ask for; the largest first-guess height.
constexpr int kSmallestAtlasMaximum = 8;
// Bounds the 64-bit quotient in PlaceTextures before it is cast to int.
constexpr int64_t kLargestGuessSide = 1 << 30;
// Texture sides above a compression block's are scaled by 3/4 a round when nothing fits.
constexpr int kBlockSide = 4;

// What the textures ask of the atlas: their packed sizes, the compression all of them share
// (none when any was reduced, is uncompressed, or mipmaps are mixed), mipmaps, 4444 formats.
struct AtlasPlan
{
    // Indexed like the textures, not by area; PlaceTextures shrinks these in place, and the
    // rectangles are later computed from them.
    std::vector<std::pair<int, int>> sizes;
    int mode = kAtlasDXT1;
    bool anyMips = false;
    bool all4444 = true;
};

// Gathers sizes and common properties in one pass. The textures must not be null, since each is
// dereferenced.
AtlasPlan PlanAtlas(int count, Texture2D** textures, int maximum)
{
    AtlasPlan plan;
    plan.sizes.resize(static_cast<size_t>(count));
    bool anyWithoutMips = false;
    for (int i = 0; i < count; ++i)
    {
        Texture2D& t = *textures[i];
        bool reduced = false;
        plan.sizes[i].first = ReduceDimension(t.GetDataWidth(), maximum, reduced);
        plan.sizes[i].second = ReduceDimension(t.GetDataHeight(), maximum, reduced);
        const TextureFormat format = t.GetTextureFormat();
        if (reduced)
            plan.mode = kAtlasUncompressed;
        else if (format == kTexFormatDXT5)
        {
            // Only DXT1 is raised to DXT5, so an uncompressed verdict is final. DXT1, DXT5, DXT1
            // ends as DXT5, whereas ARGB32 followed by DXT5 stays uncompressed.
            if (plan.mode == kAtlasDXT1)
                plan.mode = kAtlasDXT5;
        }
        else if (format != kTexFormatDXT1)
            plan.mode = kAtlasUncompressed;
        if (DataMipCount(t) > 1)
            plan.anyMips = true;
        else
            anyWithoutMips = true;
        if (format != kTexFormatARGB4444 && format != kTexFormatRGBA4444)
            plan.all4444 = false;
    }
    // Can only be decided after the loop, when both flags have seen each texture. Copied blocks
    // could not fill the levels that a texture without mipmaps lacks.
    if (plan.anyMips && anyWithoutMips)
        plan.mode = kAtlasUncompressed;
    return plan;
}

// The textures' indices, largest area first (ties in their order).
std::vector<int> LargestAreaFirst(const std::vector<std::pair<int, int>>& sizes)
{
    std::vector<int> order(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i)
        order[i] = static_cast<int>(i);
    // The areas are compared as 64-bit products, so large sides cannot overflow.
    std::stable_sort(order.begin(), order.end(), [&sizes](int a, int b) {
        return int64_t(sizes[a].first) * sizes[a].second > int64_t(sizes[b].first) * sizes[b].second;
    });
    return order;
}

// Places every texture: from a power-of-two square around the total area the atlas grows
// (the shorter side first) up to the maximum, then the textures shrink to 3/4 a round, which
// gives up compression. False when they still do not fit after the last round.
bool PlaceTextures(AtlasPlan& plan, const std::vector<int>& order, int maximum, int padding, int& width, int& height,
                   AtlasPacking::Node& root, std::vector<AtlasPacking::Node*>& placed)
{
    int64_t areaSum = 0;
    for (const auto& s : plan.sizes)
        areaSum += int64_t(s.first) * s.second;
    // Two 256x256 textures have an area of 131072: the root is 362, so the width is 512, and
    // 131072 / 512 gives a height of 256. The width is at least 1, so the division is defined. A
    // maximum that is no power of two can become a side itself.
    width = std::min(maximum, NextPowerOfTwo(static_cast<int>(std::sqrt(static_cast<double>(areaSum)))));
    height = std::min(maximum, NextPowerOfTwo(static_cast<int>(std::min<int64_t>(areaSum / width, kLargestGuessSide))));
    int retries = 0;
    for (;;)
    {
        // Each attempt starts from an empty tree. A successful round has rewritten each entry of
        // placed, so none is left over from an earlier size.
        root.Reset();
        root.x = root.y = 0.0f;
        root.width = static_cast<float>(width);
        root.height = static_cast<float>(height);
        bool fitted = true;
        for (int index : order)
        {
            placed[index] = root.Insert(static_cast<float>(plan.sizes[index].first), static_cast<float>(plan.sizes[index].second),
                                        static_cast<float>(padding), plan.mode != kAtlasUncompressed);
            if (placed[index] == nullptr)
            {
                // One misfit ends the round, because the atlas or the textures change before the
                // next try.
                fitted = false;
                break;
            }
        }
        if (fitted)
            return true;
        if (width == maximum && height == maximum)
        {
            // The counter starts only at full atlas size: 100 shrinking rounds are allowed, and
            // the next misfit fails.
            if (++retries > kMaxScaleRetries)
                return false;
            for (auto& s : plan.sizes)
                if (s.first > kBlockSide && s.second > kBlockSide)
                {
                    // Integer steps of 3/4 take 100 to 75, 56 and 42. A texture with either side
                    // at 4 or less keeps both sides.
                    s.first = s.first * 3 / 4;
                    s.second = s.second * 3 / 4;
                }
            // Scaled textures no longer match their stored blocks, so from here on they are
            // blitted.
            plan.mode = kAtlasUncompressed;
            continue;
        }
        // From 512x256 with a maximum of 1024 the tries are 512x512, 512x1024 and 1024x1024; equal
        // sides grow in height first.
        if (width == maximum)
            height = std::min(height * 2, maximum);
        else if (height == maximum)
            width = std::min(width * 2, maximum);
        else if (width < height)
            width = std::min(width * 2, maximum);
        else
            height = std::min(height * 2, maximum);
    }
}

// The atlas's format: the shared compression, else 4444 when every texture is and the device
// takes it, else ARGB32.
TextureFormat AtlasFormat(const AtlasPlan& plan)
{
    if (plan.mode == kAtlasDXT1)
        return kTexFormatDXT1;
    if (plan.mode == kAtlasDXT5)
        return kTexFormatDXT5;
    // Either 4444 layout counts, so the inputs may mix the two; the blit path handles the
    // difference.
    if (plan.all4444)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        if (caps.supportsTextureFormat[kTexFormatARGB4444])
            return kTexFormatARGB4444;
        if (caps.supportsTextureFormat[kTexFormatRGBA4444])
            return kTexFormatRGBA4444;
    }
    return kTexFormatARGB32;
}

// The atlas texture made at the size and format, its pixels cleared; false, logged, if not.
bool InitClearedAtlas(Texture2D& atlas, int width, int height, TextureFormat format, int flags)
{
    if (!atlas.InitTexture(width, height, format, flags, 1, -1, 0))
    {
        ErrorStringObject("Unable to init atlas texture", atlas.GetInstanceID());
        return false;
    }
    // A successful init is not enough: the copies write through the CPU buffer, so it must exist
    // as well.
    SharedTextureData* atlasData = atlas.GetTextureData();
    if (atlasData == nullptr || !atlasData->HasBuffer())
    {
        ErrorStringObject("Unable to init atlas texture", atlas.GetInstanceID());
        return false;
    }
    // Gaps, padding and levels that the copies do not reach rely on this clearing.
    std::memset(atlasData->GetData(), 0, atlasData->GetDataSize());
    return true;
}
} // namespace

// Returns false before touching the atlas if the arguments are unusable or the textures do not
// fit. The rectangles are written only after the atlas has been initialised.
bool PackTextureAtlas(Texture2D* atlas, int maxAtlasSize, int count, Texture2D** textures, Rectf* rects, int padding,
                      int extraInitFlags)
{
    if (atlas == nullptr || count <= 0 || textures == nullptr || rects == nullptr)
        return false;
    padding = std::max(padding, 0);
    const int maximum = std::max(maxAtlasSize, kSmallestAtlasMaximum);
    AtlasPlan plan = PlanAtlas(count, textures, maximum);
    const std::vector<int> order = LargestAreaFirst(plan.sizes);
    // Declared here because placed points to nodes obtained from this root, and they are read
    // until the last copy.
    AtlasPacking::Node root;
    std::vector<AtlasPacking::Node*> placed(static_cast<size_t>(count), nullptr);
    int width = 0, height = 0;
    if (!PlaceTextures(plan, order, maximum, padding, width, height, root, placed))
        return false;
    const TextureFormat format = AtlasFormat(plan);
    const int flags = (plan.anyMips ? static_cast<int>(Texture2D::kMipmapMask) : 0) | extraInitFlags;
    if (!InitClearedAtlas(*atlas, width, height, format, flags))
        return false;

    for (int i = 0; i < count; ++i)
    {
        const AtlasPacking::Node& node = *placed[i];
        const float W = static_cast<float>(width), H = static_cast<float>(height);
        // The packed size: a texture scaled to fit covers only its scaled area.
        const float w = static_cast<float>(plan.sizes[i].first), h = static_cast<float>(plan.sizes[i].second);
        // With a 512x256 atlas, a 256x256 texture at x = 256, y = 0 gets (0.5, 0, 0.5, 1). Padding
        // is not part of the rectangle.
        rects[i] = Rectf(node.x / W, node.y / H, (w + node.x) / W - node.x / W, (h + node.y) / H - node.y / H);
    }
    Image scratch;
    for (int i = 0; i < count; ++i)
    {
        if (plan.mode != kAtlasUncompressed)
            CopyCompressed(*atlas, format, *textures[i], *placed[i]);
        else
            CopyUncompressed(*atlas, *textures[i], *placed[i], plan.sizes[i].first, plan.sizes[i].second, padding, scratch);
    }
    return true;
}

// A count of 0, or inputs that are all null, succeeds without packing, and a requested upload
// still takes place.
bool PackTextureAtlasSimple(Texture2D* atlas, int maxAtlasSize, int count, Texture2D** textures, Rectf* rects, int padding,
                            bool upload, bool markNoLongerReadable)
{
    if (count < 0 || (count > 0 && (textures == nullptr || rects == nullptr)))
        return false;
    const int deviceMaximum = GetGraphicsCaps().maxTextureSize;
    // A device limit of 0 or less is ignored rather than applied.
    if (deviceMaximum > 0)
        maxAtlasSize = std::min(maxAtlasSize, deviceMaximum);

    // 2. Each distinct texture once, in order of first appearance.
    std::vector<Texture2D*> distinct;
    // Maps each input to its slot in distinct, -1 for null: A, null, A, B gives 0, -1, 0, 1.
    std::vector<int> which(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i)
    {
        rects[i] = Rectf(0, 0, 0, 0);
        if (textures[i] == nullptr)
            continue;
        auto found = std::find(distinct.begin(), distinct.end(), textures[i]);
        // For a new texture, found is the end, so the index is the slot that push_back fills next.
        // It is taken first because push_back may invalidate the iterator.
        which[i] = static_cast<int>(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }

    // 3. The caller's rectangles stay all zero unless the packing succeeds.
    if (!distinct.empty())
    {
        std::vector<Rectf> packed(distinct.size());
        if (!PackTextureAtlas(atlas, maxAtlasSize, static_cast<int>(distinct.size()), distinct.data(), packed.data(),
                              padding, 0))
            return false;
        for (int i = 0; i < count; ++i)
            if (which[i] >= 0)
                rects[i] = packed[static_cast<size_t>(which[i])];
    }
    if (upload && atlas != nullptr)
        UploadTextureAtlas(atlas, markNoLongerReadable);
    return true;
}

void UploadTextureAtlas(Texture2D* atlas, bool markNoLongerReadable)
{
    // The atlas must not be null. Blocks are not rebuilt; a compressed atlas keeps the levels that
    // CopyCompressed wrote.
    if (!IsCompressedTextureFormat(atlas->GetTextureFormat()))
        atlas->RebuildMipMap();
    if (markNoLongerReadable)
    {
        // Both flags are set before AwakeFromLoad so that they already hold when it runs.
        atlas->SetIsReadable(false);
        atlas->SetIsUnreloadable(false);
    }
    atlas->AwakeFromLoad(kDefaultAwakeFromLoad);
}
