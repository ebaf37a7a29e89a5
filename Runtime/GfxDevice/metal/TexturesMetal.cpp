/*
 * Keeps one heap-allocated record per engine texture id, holding the Metal texture and its sampler
 * key, and stores the record's address in TextureIdMap. An upload or a native texture creates the
 * record or swaps the texture inside it; SetTextureParams edits the key in place, and SetTexture
 * turns that key into a cached sampler state and binds both on the current encoder. Parameters set
 * for an id without a record are dropped, so the texture has to be registered first. Device and
 * encoder are read from the metal globals.
 */
#include "Runtime/GfxDevice/metal/TexturesMetal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalGlobals.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace metal
{
// The lambda takes the sRGB twin where a case names one; for the other formats the sRGB request
// has no effect. The upload format starts as the input format and changes only where the data must
// be rearranged first: RGB24 becomes RGBA32, since Metal has no 24-bit format. An unlisted format
// gives MTLPixelFormatInvalid with the upload format unchanged. uploadFormat may be null.
MTLPixelFormat PixelFormat(TextureFormat format, bool sRGB, TextureFormat* uploadFormat)
{
    TextureFormat upload = format;
    MTLPixelFormat f = MTLPixelFormatInvalid;
    auto pick = [&](MTLPixelFormat linear, MTLPixelFormat srgb) { f = sRGB ? srgb : linear; };
    switch (format)
    {
    case kTexFormatAlpha8: f = MTLPixelFormatA8Unorm; break;
    case kTexFormatARGB4444: f = MTLPixelFormatABGR4Unorm; upload = kTexFormatRGBA4444; break;
    case kTexFormatRGB24:
    case kTexFormatARGB32:
    case kTexFormatBGR24: pick(MTLPixelFormatRGBA8Unorm, MTLPixelFormatRGBA8Unorm_sRGB); upload = kTexFormatRGBA32; break;
    case kTexFormatRGBA32: pick(MTLPixelFormatRGBA8Unorm, MTLPixelFormatRGBA8Unorm_sRGB); break;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat: f = MTLPixelFormatRGBA32Float; break;
    case kTexFormatRGB565: f = MTLPixelFormatB5G6R5Unorm; break;
    case kTexFormatR16: f = MTLPixelFormatR16Unorm; break;
    case kTexFormatRGBA4444: f = MTLPixelFormatABGR4Unorm; break;
    case kTexFormatBGRA32: pick(MTLPixelFormatBGRA8Unorm, MTLPixelFormatBGRA8Unorm_sRGB); break;
    case kTexFormatRHalf: f = MTLPixelFormatR16Float; break;
    case kTexFormatRGHalf: f = MTLPixelFormatRG16Float; break;
    case kTexFormatRGBAHalf: f = MTLPixelFormatRGBA16Float; break;
    case kTexFormatRFloat: f = MTLPixelFormatR32Float; break;
    case kTexFormatRGFloat: f = MTLPixelFormatRG32Float; break;
    case kTexFormatPVRTC2RGB: pick(MTLPixelFormatPVRTC_RGB_2BPP, MTLPixelFormatPVRTC_RGB_2BPP_sRGB); break;
    case kTexFormatPVRTC2RGBA: pick(MTLPixelFormatPVRTC_RGBA_2BPP, MTLPixelFormatPVRTC_RGBA_2BPP_sRGB); break;
    case kTexFormatPVRTC4RGB: pick(MTLPixelFormatPVRTC_RGB_4BPP, MTLPixelFormatPVRTC_RGB_4BPP_sRGB); break;
    case kTexFormatPVRTC4RGBA: pick(MTLPixelFormatPVRTC_RGBA_4BPP, MTLPixelFormatPVRTC_RGBA_4BPP_sRGB); break;
    case kTexFormatEACR11: f = MTLPixelFormatEAC_R11Unorm; break;
    case kTexFormatEACR11Signed: f = MTLPixelFormatEAC_R11Snorm; break;
    case kTexFormatEACRG11: f = MTLPixelFormatEAC_RG11Unorm; break;
    case kTexFormatEACRG11Signed: f = MTLPixelFormatEAC_RG11Snorm; break;
    case kTexFormatETC2RGB8: pick(MTLPixelFormatETC2_RGB8, MTLPixelFormatETC2_RGB8_sRGB); break;
    case kTexFormatETC2RGB8A1: pick(MTLPixelFormatETC2_RGB8A1, MTLPixelFormatETC2_RGB8A1_sRGB); break;
    case kTexFormatETC2RGBA8: pick(MTLPixelFormatEAC_RGBA8, MTLPixelFormatEAC_RGBA8_sRGB); break;
    case kTexFormatASTCRGB4x4:
    case kTexFormatASTCRGBA4x4: pick(MTLPixelFormatASTC_4x4_LDR, MTLPixelFormatASTC_4x4_sRGB); break;
    case kTexFormatASTCRGB5x5:
    case kTexFormatASTCRGBA5x5: pick(MTLPixelFormatASTC_5x5_LDR, MTLPixelFormatASTC_5x5_sRGB); break;
    case kTexFormatASTCRGB6x6:
    case kTexFormatASTCRGBA6x6: pick(MTLPixelFormatASTC_6x6_LDR, MTLPixelFormatASTC_6x6_sRGB); break;
    case kTexFormatASTCRGB8x8:
    case kTexFormatASTCRGBA8x8: pick(MTLPixelFormatASTC_8x8_LDR, MTLPixelFormatASTC_8x8_sRGB); break;
    case kTexFormatASTCRGB10x10:
    case kTexFormatASTCRGBA10x10: pick(MTLPixelFormatASTC_10x10_LDR, MTLPixelFormatASTC_10x10_sRGB); break;
    case kTexFormatASTCRGB12x12:
    case kTexFormatASTCRGBA12x12: pick(MTLPixelFormatASTC_12x12_LDR, MTLPixelFormatASTC_12x12_sRGB); break;
    default: break;
    }
    if (uploadFormat)
        *uploadFormat = upload;
    return f;
}

// The sRGB variant maps to the same engine format as the linear one, so the encoding is not
// carried back. Formats not listed, the BGRA8 ones included, come back as BGRA32.
TextureFormat DerudTextureFormat(MTLPixelFormat format)
{
    switch (format)
    {
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB: return kTexFormatRGBA32;
    case MTLPixelFormatRGBA16Float: return kTexFormatRGBAHalf;
    case MTLPixelFormatRGBA32Float: return kTexFormatRGBAFloat;
    default: return kTexFormatBGRA32;
    }
}
}

namespace
{
// The three tables are indexed by the raw filter and wrap values in the sampler key, so their
// order must follow the engine enums. Filter 1 is linear within a level but takes the nearest
// level; filter 2 also blends between levels.
MTLSamplerMinMagFilter kMetalFilters[] = {MTLSamplerMinMagFilterNearest, MTLSamplerMinMagFilterLinear, MTLSamplerMinMagFilterLinear};
MTLSamplerMipFilter kMetalFiltersMip[] = {MTLSamplerMipFilterNearest, MTLSamplerMipFilterNearest, MTLSamplerMipFilterLinear};
MTLSamplerAddressMode kMetalWrapModes[] = {MTLSamplerAddressModeRepeat, MTLSamplerAddressModeClampToEdge};

// The ranges are inclusive and compare raw enum values, so they depend on TextureFormat keeping
// its numbering. UploadTexture uses the answer to choose between the block decoder and a plain
// blit.
bool IsCompressedSource(TextureFormat f)
{
    return (f >= 10 && f <= 12) || (f >= 28 && f <= 36) || (f >= 41 && f <= 59);
}
}

TexturesMetal::Record* TexturesMetal::Find(TextureID id) { return TextureIdMap::QueryTexture<Record>(id); }

// An id that already has a record keeps it together with its sampler settings; only the texture
// handle is replaced, and flag is ignored. A new record starts with the default key, plus bit 1
// when flag is set, and its id is noted for RemoveAllCreatedTextures.
void TexturesMetal::AddCreatedTexture(TextureID id, MTLTexture* texture, bool flag)
{
    if (Record* r = Find(id))
    {
        r->texture = Ref<MTLTexture>(texture);
        return;
    }
    Record* r = new Record();
    r->texture = Ref<MTLTexture>(texture);
    r->sampler.flags = flag ? 2 : 0;
    // The map holds a plain integer, so nothing frees the record on its own: code that removes the
    // map entry must also delete the record, as the two removal methods do.
    TextureIdMap::UpdateTexture(id, reinterpret_cast<uintptr_t>(r));
    m_Registered.insert(id.m_ID);
}

// The record is looked up before its map entry goes, because afterwards it could no longer be
// found and would leak. An id without a record is a no-op.
void TexturesMetal::RemoveCreatedTexture(TextureID id)
{
    m_Registered.erase(id.m_ID);
    Record* r = Find(id);
    if (!r)
        return;
    TextureIdMap::RemoveTexture(id);
    delete r;
}

void TexturesMetal::RemoveAllCreatedTextures()
{
    // The swap empties the member set before the loop, so the loop walks a private copy. Ids whose
    // record is already gone are skipped by the lookup.
    std::set<int32_t> registered;
    registered.swap(m_Registered);
    for (int32_t raw : registered)
    {
        const TextureID id(raw);
        if (Record* r = Find(id))
        {
            TextureIdMap::RemoveTexture(id);
            delete r;
        }
    }
}

void TexturesMetal::DeleteTexture(TextureID id) { RemoveCreatedTexture(id); }

// The pointer is borrowed: the record's handle holds the texture, so it should not be kept past
// the next upload to or removal of the id.
MTLTexture* TexturesMetal::GetNativeTexture(TextureID id) const
{
    Record* r = Find(id);
    return r ? r->texture.get() : nullptr;
}

void TexturesMetal::SetTextureParams(TextureID id, TextureDimension, TextureFilterMode filter, TextureWrapMode wrap, int aniso,
                                     float, bool hasMipMap, TextureColorSpace, ShadowSamplingMode shadowSampling)
{
    Record* r = Find(id);
    if (!r)
        return;
    // Clamping keeps the values inside the key's bytes and the lookup tables: an aniso of 300 is
    // stored as 255 and cut to 16 in GetSampler, while a negative one becomes 0, which leaves the
    // descriptor's default.
    r->sampler.filter = uint8_t(std::clamp<int>(filter, 0, 2));
    r->sampler.wrap = uint8_t(std::clamp<int>(wrap, 0, 1));
    r->sampler.anisotropy = uint8_t(std::clamp(aniso, 0, 255));
    // Bit 0 is rebuilt from hasMipMap while bits 1 and 2 are carried over: flags 6 with mipmaps
    // become 7, and a raw-depth request then gives 3.
    uint32_t flags = (r->sampler.flags & ~1u) | (hasMipMap ? 1u : 0u);
    // Comparing depths is switched on and off like the GL ES texture's compare mode; "no compare"
    // leaves what the texture had.
    if (shadowSampling == kShadowSamplingCompareDepths)
        flags |= kSamplerCompareDepths;
    else if (shadowSampling == kShadowSamplingRawDepth)
        flags &= ~uint32_t(kSamplerCompareDepths);
    r->sampler.flags = uint8_t(flags);
}

// States are cached under the whole eight-byte key, so equal settings share one state. The mipmap
// and registration bits count too: keys that differ only there get separate entries with the same
// descriptor settings. The cache owns the returned state, which should not be kept past
// ClearTextureResources.
MTLSamplerState* TexturesMetal::GetSampler(const MetalSampler& key)
{
    auto it = m_Samplers.find(key);
    if (it != m_Samplers.end())
        return it->second.get();
    Ref<MTLSamplerDescriptor> d = MTLNew<MTLSamplerDescriptor>(MTLSamplerDescriptorClass);
    // Nothing is cached on this path, so a request made before the device exists is tried afresh
    // later.
    if (!d || !metal::g_Device)
        return nullptr;
    // The remainder keeps the index inside the tables even for a key that did not pass through the
    // clamping in SetTextureParams.
    d->minFilter = d->magFilter = kMetalFilters[key.filter % 3];
    d->mipFilter = kMetalFiltersMip[key.filter % 3];
    d->sAddressMode = d->tAddressMode = d->rAddressMode = kMetalWrapModes[key.wrap % 2];
    // Metal accepts 1 to 16 here, so 0 is left out and larger values are cut.
    if (key.anisotropy != 0)
        d->maxAnisotropy = std::min<NSUInteger>(key.anisotropy, 16);
    const bool compare = (key.flags & kSamplerCompareDepths) != 0;
    d->compareFunction = compare ? MTLCompareFunctionLessEqual : MTLCompareFunctionNever;
    d->setLabel(compare ? Format("Sampler_flt%i_wrap%i_cmp", key.filter, key.wrap) : Format("Sampler_flt%i_wrap%i", key.filter, key.wrap));
    Ref<MTLSamplerState> s = metal::g_Device->newSamplerStateWithDescriptor(d.get());
    m_Samplers[key] = s;
    return s.get();
}

// Returns false only when the id has no record. Without an encoder it still returns true although
// nothing is bound, so the result tells whether the texture exists, not whether it was bound.
// Stages other than vertex and fragment are accepted and ignored.
bool TexturesMetal::SetTexture(ShaderType stage, int textureSlot, int samplerSlot, TextureID id)
{
    Record* r = Find(id);
    if (!r)
        return false;
    MTLRenderCommandEncoder* e = metal::g_CurrentEncoder.get();
    if (!e)
        return true;
    MTLSamplerState* s = GetSampler(r->sampler);
    if (stage == kShaderFragment)
    {
        e->setFragmentTexture(r->texture.get(), NSUInteger(textureSlot));
        e->setFragmentSamplerState(s, NSUInteger(samplerSlot));
    }
    else if (stage == kShaderVertex)
    {
        e->setVertexTexture(r->texture.get(), NSUInteger(textureSlot));
        e->setVertexSamplerState(s, NSUInteger(samplerSlot));
    }
    return true;
}

// Empties the sampler cache alone; the records and their textures stay, and GetSampler rebuilds
// states on demand.
void TexturesMetal::ClearTextureResources() { m_Samplers.clear(); }

void TexturesMetal::RegisterDummyTexture2D(TextureID id)
{
    if (!m_DummyTexture2D && metal::g_Device)
    {
        Ref<MTLTextureDescriptor> d = MTLNew<MTLTextureDescriptor>(MTLTextureDescriptorClass);
        if (!d)
            return;
        d->width = d->height = 4;
        d->pixelFormat = MTLPixelFormatRGBA8Unorm;
        m_DummyTexture2D = metal::g_Device->newTextureWithDescriptor(d.get());
    }
    // Registering comes first because SetTextureParams ignores an id that has no record. The one
    // placeholder texture is shared by all ids passed here.
    AddCreatedTexture(id, m_DummyTexture2D.get(), false);
    SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear);
}

// The data must hold the faces faceDataSize bytes apart, and within a face the levels from the
// largest down, packed without gaps at their size in the source format. A 3D level is stored slice
// after slice.
void TexturesMetal::UploadTexture(TextureID id, TextureDimension dim, TextureFormat format, const uint8_t* data, int faceDataSize,
                                  int width, int height, int depth, int mipCount, uint32_t, TextureColorSpace colorSpace)
{
    if (width <= 0 || height <= 0 || !metal::g_Device)
        return;
    // 1. Upload and Metal formats.
    TextureFormat uploadFormat = format;
    MTLPixelFormat pixelFormat;
    if (NeedToDecompressTextureFormat(format))
    {
        PrintWarningAboutDecompressingTexture(format);
        uploadFormat = kTexFormatRGBA32;
        pixelFormat = MTLPixelFormatRGBA8Unorm;  // never the sRGB variant
    }
    else
        pixelFormat = metal::PixelFormat(format, colorSpace == kTexColorSpaceSRGB, &uploadFormat);
    // 2. Levels below the format's minimum edge are dropped.
    const bool pvrtc4 = uploadFormat == kTexFormatPVRTC4RGB || uploadFormat == kTexFormatPVRTC4RGBA;
    const int minEdge = (dim == kTexDimCUBE && pvrtc4) ? 16 : GetMinimumTextureMipSizeForFormat(uploadFormat);
    // m counts the levels from the minimum edge down to 1 x 1, of which only the first is kept. If
    // an edge of 4 gives m = 3, a mipCount of 5 leaves 3 levels, which for a 16-pixel texture are
    // 16, 8 and 4; a mipCount of 3 or less leaves one.
    const int m = CalculateMipMapCount3D(minEdge, minEdge, 1);
    const int levels = mipCount > m - 1 ? mipCount - (m - 1) : 1;
    const MTLTextureType type = dim == kTexDimCUBE ? MTLTextureTypeCube : dim == kTexDim3D ? MTLTextureType3D : MTLTextureType2D;
    // 3. The texture: an existing one is kept only when it matches what is uploaded now (a
    // texture reused whatever its size, format or levels would be written outside or misread).
    Record* r = Find(id);
    MTLTexture* existing = r ? r->texture.get() : nullptr;
    if (!existing || existing->width() != NSUInteger(width) || existing->height() != NSUInteger(height) ||
        existing->depth() != NSUInteger(std::max(depth, 1)) || existing->pixelFormat() != pixelFormat ||
        existing->mipmapLevelCount() != NSUInteger(levels) || existing->textureType() != type)
    {
        Ref<MTLTextureDescriptor> d = MTLNew<MTLTextureDescriptor>(MTLTextureDescriptorClass);
        Ref<MTLTexture> t;
        if (d)
        {
            d->textureType = type;
            d->width = NSUInteger(width);
            d->height = NSUInteger(height);
            d->depth = NSUInteger(std::max(depth, 1));
            d->pixelFormat = pixelFormat;
            d->mipmapLevelCount = NSUInteger(levels);
            t = metal::g_Device->newTextureWithDescriptor(d.get());
        }
        if (!t)
        {
            // A failed creation also drops the old record, so the id does not go on showing a
            // texture that does not fit the new data.
            RemoveCreatedTexture(id);
            return;
        }
        if (r)
            r->texture = t;
        else
            AddCreatedTexture(id, t.get(), false);
        // r may have been null until AddCreatedTexture made the record, so it is fetched again
        // before use.
        r = Find(id);
    }
    MTLTexture* texture = r->texture.get();
    if (dim != kTexDim2D && dim != kTexDim3D && dim != kTexDimCUBE)
        return;
    const int faces = dim == kTexDimCUBE ? 6 : 1;
    const bool pvrtcUpload = IsPVRTCTextureFormat(uploadFormat);
    const bool convert = uploadFormat != format;
    for (int f = 0; f < faces; ++f)
    {
        // Sized for level 0, the largest, so one buffer serves all levels and slices of the face.
        std::vector<uint8_t> temporary;
        if (convert)
            temporary.resize(CalculateImageSize(width, height, uploadFormat));
        const uint8_t* source = data + size_t(f) * size_t(faceDataSize);
        for (int l = 0; l < levels; ++l)
        {
            // Each dimension stops at 1: level 3 of a 16 x 4 texture is 2 x 1.
            const int w = std::max(1, width >> l), h = std::max(1, height >> l), d = std::max(1, depth >> l);
            const size_t uploadRow = CalculateImageSize(w, 1, uploadFormat);
            const size_t uploadImage = CalculateImageSize(w, h, uploadFormat);
            const size_t sourceImage = CalculateImageSize(w, h, format);
            for (int z = 0; z < (dim == kTexDim3D ? d : 1); ++z)
            {
                const uint8_t* bytes = source;
                if (convert)
                {
                    if (IsCompressedSource(format))
                    {
                        // A format without a decoder gets a defined picture: opaque grey.
                        if (!DecompressNativeTextureFormat(format, w, h, reinterpret_cast<const uint32_t*>(source), w, h,
                                                           reinterpret_cast<uint32_t*>(temporary.data())))
                            for (size_t p = 0; p + 3 < uploadImage; p += 4)
                                temporary[p] = temporary[p + 1] = temporary[p + 2] = 128, temporary[p + 3] = 255;
                    }
                    else
                    {
                        ImageReference src(w, h, GetRowBytesFromWidthAndFormat(w, format), format, const_cast<uint8_t*>(source));
                        ImageReference dst(w, h, int(uploadRow), uploadFormat, temporary.data());
                        dst.BlitImage(src, ImageReference::kBlitCopy);
                    }
                    bytes = temporary.data();
                }
                // PVRTC data goes in with zero strides, as Metal requires for it; other formats
                // pass the row and image sizes of the upload format, not of the source.
                texture->replaceRegion(MTLRegionMake3D(0, 0, NSUInteger(z), NSUInteger(w), NSUInteger(h), 1), NSUInteger(l),
                                       NSUInteger(f), bytes, pvrtcUpload ? 0 : uploadRow, pvrtcUpload ? 0 : uploadImage);
                // The step is the size in the source format: a 4 x 4 level of RGB24 moves source
                // by 48 bytes although 64 bytes of RGBA32 were uploaded.
                source += sourceImage;
            }
        }
    }
}

// Nothing is converted here: the data must already have the layout of the texture's Metal format,
// and format serves only to work out the row stride. The region and level must lie inside the
// texture.
void TexturesMetal::UploadTextureSubData2D(TextureID id, const uint8_t* data, int mipLevel, int x, int y, int width, int height,
                                           TextureFormat format)
{
    Record* r = Find(id);
    if (!r || !r->texture || !data)
        return;
    r->texture->replaceRegion(MTLRegionMake2D(NSUInteger(x), NSUInteger(y), NSUInteger(width), NSUInteger(height)),
                              NSUInteger(mipLevel), data, NSUInteger(GetRowBytesFromWidthAndFormat(width, format)));
}

void Metal_RegisterDummyTexture2D(TextureID id)
{
    if (GfxDeviceMetal* device = GfxDeviceMetal::Current())
        device->GetTextures().RegisterDummyTexture2D(id);
}

void Metal_UpdateNativeTexture(TextureID id, MTLTexture* texture)
{
    if (GfxDeviceMetal* device = GfxDeviceMetal::Current())
        device->GetTextures().AddCreatedTexture(id, texture, false);
}
