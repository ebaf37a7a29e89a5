/*
 * Holds a 2D texture's pixels in reference-counted shared data and keeps up to two device copies
 * of them, one at a size the device allows and one at the texture's own scale. InitTexture or
 * SetReadImages sets the sizes and creates the data; the pixel methods then work on that data
 * alone, and Apply sends it to the device through UploadTexture. Streamed textures take another
 * path: an upload instruction is queued while loading and AwakeFromLoad waits on its fence.
 * Unreadable textures drop their pixels after an upload, so a device reload has to read their
 * record again. The uploaded flags tie the paths together, deciding what is created, reapplied and
 * deleted.
 */
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(Texture2D)
IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

const char* const kTextureRecordRefusedMessage = "Texture '%s' was not loaded: %s";

const char* const kTextureNotReadableMessage =
    "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable "
    "in the Texture Import Settings.";

namespace
{
const char* const kNotReadableMessage = kTextureNotReadableMessage;

// The device textures live on; null in processes without graphics (the object then only keeps
// its CPU data).
GfxDevice* Device() { return GetUncheckedGfxDevice(); }


}  // namespace

void ExtractTextureLevel(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode)
{
    // A scaling blit fills the target, while a plain copy covers only the overlap, so the rest is
    // filled by padding. The overlap is the smaller of both sizes; a source larger than the target
    // leaves no border.
    dst.BlitImage(src, mode);
    if (mode == ImageReference::kBlitCopy)
        PadImageBorder(dst, std::min(src.GetWidth(), dst.GetWidth()), std::min(src.GetHeight(), dst.GetHeight()));
}

// Gives a view of one level in a format the blitter can read. For uncompressed formats the view
// points straight at the level's bytes, otherwise into decoded, so both must outlive it.
bool GetReadableLevelImage(const uint8_t* level, int width, int height, TextureFormat format, Image& decoded,
                           ImageReference& view)
{
    if (level == nullptr || width <= 0 || height <= 0)
        return false;
    if (!IsCompressedTextureFormat(format))
    {
        // The cast drops const only to fit the view type; the view is meant for reading.
        view = ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, format), format, const_cast<uint8_t*>(level));
        return view.GetImageData() != nullptr;
    }
    // A block format decodes whole blocks: a level stored in fewer bytes is not read past its end.
    if (GetDecompressionBlockSize(format) > 0 && CalculateWholeBlocksSize(width, height, format) > CalculateImageSize(width, height, format))
        return false;
    // The decoders write whole blocks: the buffer holds the level rounded up to them.
    const int block = std::max(GetDecompressionBlockSize(format), 4);
    // With blocks of 4, a 10 x 6 level is decoded into a 12 x 8 buffer.
    const int w = (width + block - 1) / block * block, h = (height + block - 1) / block * block;
    decoded.SetImage(w, h, kTexFormatRGBA32, false);
    if (decoded.GetImageData() == nullptr ||
        !DecompressNativeTextureFormat(format, width, height, reinterpret_cast<const uint32_t*>(level), w, h,
                                       reinterpret_cast<uint32_t*>(decoded.GetImageData())))
        return false;
    // Clipping back to the true size keeps the filler pixels of partial blocks out of the result;
    // the rows still have the buffer's stride.
    view = decoded.ClipImage(0, 0, width, height);
    return true;
}

// Writes one level in another size: resampled when scale is set, otherwise copied and padded at
// the border. False means the target was not produced, for empty sizes, null pointers or a format
// that cannot be decoded.
bool ExtractMipLevel(const uint8_t* src, int srcWidth, int srcHeight, TextureFormat srcFormat, uint8_t* dst, int dstWidth,
                     int dstHeight, TextureFormat dstFormat, bool scale)
{
    if (src == nullptr || dst == nullptr || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return false;
    // Blocks are copied without decoding, so source and target must share the format, as the
    // padded copy in CreateScaledAndPaddedData does.
    if (!scale && IsCompressedTextureFormat(dstFormat))
    {
        // Levels stored in fewer bytes than their whole blocks are refused, since the block copy
        // would run past either buffer.
        if (CalculateWholeBlocksSize(srcWidth, srcHeight, srcFormat) > CalculateImageSize(srcWidth, srcHeight, srcFormat) ||
            CalculateWholeBlocksSize(dstWidth, dstHeight, dstFormat) > CalculateImageSize(dstWidth, dstHeight, dstFormat))
            return false;
        BlitCopyCompressedImage(dstFormat, src, srcWidth, srcHeight, dst, dstWidth, dstHeight, true);
        return true;
    }
    Image decoded;
    ImageReference source;
    if (!GetReadableLevelImage(src, srcWidth, srcHeight, srcFormat, decoded, source))
        return false;
    ImageReference target(dstWidth, dstHeight, GetRowBytesFromWidthAndFormat(dstWidth, dstFormat), dstFormat, dst);
    ExtractTextureLevel(source, target, scale ? ImageReference::kBlitBilinearScale : ImageReference::kBlitCopy);
    return true;
}

namespace
{
// Offset of an image's level inside shared pixel data.
size_t LevelOffset(const SharedTextureData& data, int image, int mip)
{
    // Images lie one after another, each with its full chain. For a 4 x 4 RGBA32 chain of 64 + 16
    // + 4 = 84 bytes, image 2 at level 1 starts at 168 + 64 = 232.
    return data.GetImageSize() * static_cast<size_t>(image) +
           CalculateMipMapOffset(data.GetWidth(), data.GetHeight(), data.GetFormat(), mip);
}
}  // namespace

Texture2D::Texture2D(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode)
{
    // The second handle is made for every texture, though it gets device content only when the
    // device size differs from the texture's.
    m_UnscaledTexID = GfxDevice::CreateTextureID();
}

Texture2D::~Texture2D()
{
    // Only the pixel reference goes here; device textures and handles are dealt with in
    // MainThreadCleanup.
    ReleaseTextureData();
}

void Texture2D::Reset()
{
    Super::Reset();
}

TextureFormat Texture2D::GetTextureFormat() const
{
    // Live data has the final word on the format. Without it the stored value is used, where -1
    // marks a record that had no images and reads as ARGB32.
    if (m_TexData != nullptr)
        return m_TexData->GetFormat();
    return static_cast<int32_t>(m_TextureFormat) == -1 ? kTexFormatARGB32 : m_TextureFormat;
}

void Texture2D::ReleaseTextureData()
{
    if (m_TexData != nullptr)
    {
        // Other holders, such as an upload still in progress, keep the data alive after this
        // reference is gone.
        m_TexData->ReleaseRef();
        m_TexData = nullptr;
    }
}

void Texture2D::UnshareTextureData()
{
    // Copy on write: a count of 1 means this texture is the sole holder and may write in place.
    if (m_TexData == nullptr || m_TexData->GetRefCount() == 1)
        return;
    // The copy is taken before the old reference is released, as the release may free the source.
    SharedTextureData* copy = DERUD_NEW(SharedTextureData, m_TexData->GetLabel())(*m_TexData, m_TexData->GetLabel());
    m_TexData->ReleaseRef();
    m_TexData = copy;
}

void Texture2D::DeleteGfxTexture()
{
    GfxDevice* device = Device();
    // Only textures that were put on the device are deleted. The handles stay valid, so a later
    // upload creates its texture under the same ones.
    if (m_TextureUploaded && device != nullptr)
        device->DeleteTexture(m_TexID);
    if (m_UnscaledTextureUploaded && device != nullptr)
        device->DeleteTexture(m_UnscaledTexID);
    // Cleared even without a device; flagsFor in UploadTexture then asks for creation.
    m_TextureUploaded = false;
    m_UnscaledTextureUploaded = false;
}

void Texture2D::MainThreadCleanup()
{
    // Deletion needs both handles, so it comes before either is freed. The base class frees
    // m_TexID last.
    DeleteGfxTexture();
    UnregisterTextureID(m_UnscaledTexID);
    GfxDevice::FreeTextureID(m_UnscaledTexID);
    m_UnscaledTexID = TextureID();
    Super::MainThreadCleanup();
}

void Texture2D::UpdatePOTStatus()
{
    m_IsPowerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    // With npot at 1, a texture of another size without mips must clamp. This overwrites the
    // stored wrap mode, not just what the device sees.
    if (!m_IsPowerOfTwo && !HasMipMap() && GetGraphicsCaps().npot == 1)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

bool Texture2D::IsNPOTAllowed() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Level 0 allows no such size, level 1 only textures without mips, level 2 mipmapped ones too.
    // At level 1 some devices also exclude compressed formats.
    if (caps.npot == 0)
        return false;
    if (caps.npot == 1 && caps.compressedTexturesNeedPOT && IsCompressedTextureFormat(GetTextureFormat()))
        return false;
    return HasMipMap() ? caps.npot == 2 : true;
}

// Checks the request and works out its sizes, then leaves the state change to InitTextureInternal.
// A refused request therefore leaves the old texture as it was.
bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                            intptr_t nativeTexture)
{
    // The cast turns negative sizes into huge ones, -1 into 4294967295, so one comparison covers
    // both ends.
    if (static_cast<unsigned>(width) > unsigned(kMaxTextureEdge) || static_cast<unsigned>(height) > unsigned(kMaxTextureEdge))
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    const bool mips = (flags & kMipmapMask) != 0;
    size_t imageSize;
    // Here -1 asks for a derived count, taken from the size the device would allocate. For 64 x
    // 16, if allowed as is, that gives 7 levels, from 64 down to 1.
    if (mipCount == -1)
    {
        imageSize = mips ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
        mipCount = mips ? CalculateMipMapCount3D(GetNextAllowedTextureSize(width, true, format),
                                                 GetNextAllowedTextureSize(height, true, format), 1)
                        : 1;
    }
    else
        imageSize = mips ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
    // The stored form keeps sizes in 32 bits: a texture that would not fit is refused.
    const uint64_t total = static_cast<uint64_t>(imageSize) * static_cast<uint64_t>(std::max(imageCount, 0)) +
                           static_cast<uint64_t>(GetBytesForOnePixel(format));
    // The sum is made in 64 bits and includes one spare pixel. At 16 bytes a pixel, 16384 x 16384
    // is exactly 2^32 bytes and is refused.
    if (total > 0xFFFFFFFFull)
        return false;
    // An existing device texture is attached to this handle, and no CPU pixels are allocated for
    // it.
    if (nativeTexture != 0)
    {
        if (GfxDevice* device = Device())
            device->RegisterNativeTexture(m_TexID, nativeTexture, kTexDim2D);
        flags |= kNoPixelData;
    }
    return InitTextureInternal(width, height, format, imageSize, flags, imageCount, mipCount);
}

bool Texture2D::InitTextureInternal(int width, int height, TextureFormat format, size_t imageSize, int flags, int imageCount,
                                    int mipCount)
{
    // The old pixels go first, so both sets are not held at once.
    ReleaseTextureData();
    // Unless the caller keeps the device copies, they go too, and the next upload creates new
    // ones.
    if ((flags & kKeepDeviceCopies) == 0)
        DeleteGfxTexture();
    m_CreationFlags = static_cast<uint32_t>(flags);
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    const bool mips = (flags & kMipmapMask) != 0;
    // The size the device will use, which may be larger than the data's; the mip count below is
    // checked against its chain.
    m_GLWidth = GetNextAllowedTextureSize(width, mips, format);
    m_GLHeight = GetNextAllowedTextureSize(height, mips, format);
    // A count outside the chain falls back to 1 and is not clamped to the nearest value: with a 64
    // x 64 device size, 7 is kept but 8 becomes 1.
    m_MipCount = (mipCount >= 1 && mipCount <= CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1)) ? mipCount : 1;
    // With kNoPixelData set, m_TexData stays null, and the pixel methods report that or return
    // false.
    if ((flags & kNoPixelData) == 0)
    {
        const MemLabelIdentifier label = GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
        m_TexData = DERUD_NEW(SharedTextureData, label)(label, width, height, format, imageSize, imageCount, m_MipCount,
                                                        (flags & kDontInitializeData) == 0, true);
    }
    // The test avoids a division by zero for an empty texture.
    m_TexelSizeX = m_GLWidth > 0 ? 1.0f / m_GLWidth : 1.0f;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0f / m_GLHeight : 1.0f;
    // Comes last because it reads the sizes and mip count set above and may change the wrap mode.
    UpdatePOTStatus();
    return true;
}

void Texture2D::SetStreamedPixels(const StreamingInfo& info)
{
    // The pixels will come from a file, so the data is replaced by one with the same sizes, format
    // and counts but no buffer. The upload instruction takes its sizes from this shell.
    if (m_TexData != nullptr)
    {
        SharedTextureData* shell = DERUD_NEW(SharedTextureData, m_TexData->GetLabel())(
            m_TexData->GetLabel(), m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat(), m_TexData->GetImageSize(),
            m_TexData->GetImageCount(), m_TexData->GetMipCount(), false, false);
        // Released only after the shell has been built from the old data's values.
        ReleaseTextureData();
        m_TexData = shell;
    }
    m_StreamData = info;
}

// Starts the texture over with one image and a derived mip count. The old pixels are not carried
// over, and the device copies go unless the flag keeps them.
bool Texture2D::ResizeWithFormat(int width, int height, TextureFormat format, int mipmapFlag)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    return InitTexture(width, height, format, mipmapFlag, 1, -1, 0);
}

// ---- pixel access ----

bool Texture2D::CheckHasPixelData() const
{
    // Data without bytes counts as missing, which covers the bufferless shell of a streamed
    // texture.
    if (m_TexData != nullptr && m_TexData->GetDataSize() != 0)
        return true;
    std::string text;
    // The causes are tried from the most specific: an empty size, then data missing although
    // readable, and last an unreadable texture.
    if (m_Width == 0 || m_Height == 0)
        text = Format("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_Width, m_Height);
    else if (m_IsReadable)
        text = Format("Texture '%s' has no data", GetName());
    else
        text = Format(kNotReadableMessage, GetName());
    LogRepeatingStringWithFlags(text.c_str(), kLogModeScriptingError, GetInstanceID());
    return false;
}

ColorRGBAf Texture2D::GetPixel(int image, int x, int y) const
{
    // Failures give opaque white, after a message that names the cause.
    if (!CheckHasPixelData())
        return ColorRGBAf(1, 1, 1, 1);
    if (image < 0 || image >= m_TexData->GetImageCount())
    {
        ErrorStringObject(Format("GetPixel called on an undefined image (valid values are 0 - %d", m_TexData->GetImageCount() - 1),
                          GetInstanceID());
        return ColorRGBAf(1, 1, 1, 1);
    }
    // Coordinates are not checked here; they go to the reader along with the wrap mode. Level 0 is
    // the one read.
    return GetImagePixel<ColorRGBAf>(m_TexData->GetData() + LevelOffset(*m_TexData, image, 0), m_Width, m_Height, m_TexData->GetFormat(),
                         static_cast<TextureWrapMode>(m_TextureSettings.m_WrapMode), x, y);
}

ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v) const
{
    if (!CheckHasPixelData())
        return ColorRGBAf(1, 1, 1, 1);
    if (image < 0 || image >= m_TexData->GetImageCount())
    {
        ErrorStringObject(
            Format("GetPixelBilinear called on an undefined image (valid values are 0 - %d", m_TexData->GetImageCount() - 1),
            GetInstanceID());
        return ColorRGBAf(1, 1, 1, 1);
    }
    // Works on level 0 of the chosen image, as GetPixel does, with the same wrap mode.
    return GetImagePixelBilinear(m_TexData->GetData() + LevelOffset(*m_TexData, image, 0), m_Width, m_Height,
                                 m_TexData->GetFormat(), static_cast<TextureWrapMode>(m_TextureSettings.m_WrapMode), u, v);
}

namespace
{
// Shared body of both GetPixels overloads; callers have already made sure that there is data.
template<class T>
bool GetPixelsImpl(const Texture2D& texture, const SharedTextureData& data, int x, int y, int width, int height, int mip,
                   T* out, int image)
{
    // An empty block succeeds before the other checks, so its mip and image are not looked at.
    if (width == 0 || height == 0)
        return true;
    // This bound is the texture's count, which may exceed the levels stored; the byte check
    // further down handles the difference.
    if (mip < 0 || mip >= texture.CountMipmaps())
    {
        ErrorStringObject("Invalid mip level", texture.GetInstanceID());
        return false;
    }
    if (image < 0 || image >= data.GetImageCount())
    {
        ErrorStringObject(Format("GetPixels called on an undefined image (valid values are 0 - %d", data.GetImageCount() - 1),
                          texture.GetInstanceID());
        return false;
    }
    // Each side is halved per level but stays at least 1: a 16 x 4 texture at mip 3 is 2 x 1.
    const int w = std::max(data.GetWidth() >> mip, 1), h = std::max(data.GetHeight() >> mip, 1);
    // A level past the data's own chain (kept for a power-of-two device size) has no bytes of its
    // own; a compressed one would be decoded from past the end of the buffer.
    const size_t offset = LevelOffset(data, image, mip);
    // The buffer has one spare pixel after its data, which is counted here. A 1 x 1 ARGB32 level
    // starting at the end of the data needs 4 bytes and just fits.
    const size_t held = data.GetDataSize() + static_cast<size_t>(GetBytesForOnePixel(data.GetFormat()));
    // The offset is tested first, so the subtraction cannot wrap round.
    if (offset > held || CalculateImageSize(w, h, data.GetFormat()) > held - offset)
    {
        ErrorStringObject("Invalid mip level", texture.GetInstanceID());
        return false;
    }
    return GetImagePixelBlock(data.GetData() + offset, w, h, data.GetFormat(), x, y, width, height, out);
}
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mip, ColorRGBAf* out, int image) const
{
    if (!CheckHasPixelData())
        return false;
    return GetPixelsImpl(*this, *m_TexData, x, y, width, height, mip, out, image);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mip, ColorRGBA32* out, int image) const
{
    if (!CheckHasPixelData())
        return false;
    return GetPixelsImpl(*this, *m_TexData, x, y, width, height, mip, out, image);
}

// Reads a whole level of the first image as 8-bit RGBA. Unlike GetPixels it returns false without
// a message when there is no buffer, and it clamps the mip.
bool Texture2D::GetPixels32(int mip, ColorRGBA32* out, int outCount) const
{
    if (m_TexData == nullptr || !m_TexData->HasBuffer())
        return false;
    if (m_Width == 0 || m_Height == 0)
    {
        ErrorString(Format("GetPixels32 called on a degenerate image (dimensions %dx%d)", m_Width, m_Height));
        return false;
    }
    // With 3 levels stored, mip 7 reads level 2 and a negative mip reads level 0.
    mip = std::clamp(mip, 0, std::max(m_TexData->GetMipCount() - 1, 0));
    int w = std::max(m_Width >> mip, 1), h = std::max(m_Height >> mip, 1);
    const TextureFormat format = m_TexData->GetFormat();
    if (IsCompressedTextureFormat(format))
    {
        // A compressed level has no size below its format's minimum, so with a minimum edge of 4
        // even the 1 x 1 level needs room for 16 pixels.
        const int minEdge = GetMinimumTextureMipSizeForFormat(format);
        w = std::max(w, minEdge);
        h = std::max(h, minEdge);
    }
    // The product is made in 64 bits so that large sizes cannot overflow into a small requirement.
    if (static_cast<int64_t>(outCount) < static_cast<int64_t>(w) * h)
    {
        ErrorString(Format("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", outCount, w, h));
        return false;
    }
    const uint8_t* level = m_TexData->GetData() + LevelOffset(*m_TexData, 0, mip);
    if (IsCompressedTextureFormat(format))
    {
        // Opaque grey first, so a format without a software decoder (or a level the decoder
        // refuses) leaves the output defined rather than whatever the caller's buffer held.
        std::fill(out, out + static_cast<size_t>(w) * h, ColorRGBA32(128, 128, 128, 255));
        // The minimum edge may be 0 or less for some formats, and the rounding below divides by
        // it.
        const int minEdge = std::max(GetMinimumTextureMipSizeForFormat(format), 1);
        // Rounds up to whole blocks: with an edge of 4, 10 x 6 becomes 12 x 8.
        const int wr = (w + minEdge - 1) / minEdge * minEdge, hr = (h + minEdge - 1) / minEdge * minEdge;
        // The decoder reads whole blocks of the rounded level: only when the data holds them.
        const size_t offset = static_cast<size_t>(level - m_TexData->GetData());
        // The grey already written is the result in this case, and the call still counts as a
        // success.
        if (offset > m_TexData->GetDataSize() || CalculateImageSize(wr, hr, format) > m_TexData->GetDataSize() - offset)
            return true;
        const uint32_t* words = reinterpret_cast<const uint32_t*>(level);
        // When the level is made of whole blocks, the decoder can write straight into the caller's
        // buffer.
        if (w == wr && h == hr)
        {
            DecompressNativeTextureFormat(format, w, h, words, w, h, reinterpret_cast<uint32_t*>(out));
            return true;
        }
        // Otherwise the decoder would write more than the caller has room for, so a buffer of the
        // rounded size takes the output and only the first w pixels of the first h rows are
        // copied.
        std::vector<ColorRGBA32> rounded(static_cast<size_t>(wr) * hr);
        if (DecompressNativeTextureFormat(format, w, h, words, wr, hr, reinterpret_cast<uint32_t*>(rounded.data())))
            for (int y = 0; y < h; ++y)
                std::copy_n(rounded.data() + static_cast<size_t>(y) * wr, w, out + static_cast<size_t>(y) * w);
        return true;
    }
    if (format == kTexFormatRGBA32)  // the output's own layout
    {
        static_assert(sizeof(ColorRGBA32) == 4, "RGBA32 pixels are four bytes r, g, b, a");
        std::memcpy(out, level, static_cast<size_t>(w) * h * sizeof(ColorRGBA32));
        return true;
    }
    const size_t n = static_cast<size_t>(w) * h;
    // The common 8-bit layouts through the image blitter's row conversions (the same bytes the
    // per-pixel reader gives); the rest through the per-pixel reader.
    if (format == kTexFormatARGB32 || format == kTexFormatBGRA32 || format == kTexFormatRGB24)
    {
        // Rows are tightly packed on both sides. The source is only read, despite the cast.
        ImageReference source(w, h, w * GetBytesForOnePixel(format), format, const_cast<uint8_t*>(level));
        ImageReference target(w, h, w * 4, kTexFormatRGBA32, out);
        target.BlitImage(source, ImageReference::kBlitCopy);
        return true;
    }
    const int bpp = GetBytesForOnePixel(format);
    // Pixels lie back to back, so the level is read as one run without regard to rows.
    for (size_t i = 0; i < n; ++i)
        ReadPixelImpl(level + i * bpp, format, out[i]);
    return true;
}

bool Texture2D::GetWriteImageReference(ImageReference* out, int image, int mip)
{
    if (m_TexData == nullptr)
        return false;
    // Separates the pixels from other holders before handing out a writable view, so they do not
    // see the change. The view points into m_TexData and is void once that is released or
    // replaced.
    UnshareTextureData();
    return m_TexData->GetImageReference(out, image, mip);
}

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color)
{
    if (!CheckHasPixelData())
        return;
    if (image < 0 || image >= m_TexData->GetImageCount())
    {
        ErrorStringObject(Format("SetPixel called on an undefined image (valid values are 0 - %d", m_TexData->GetImageCount() - 1),
                          GetInstanceID());
        return;
    }
    ImageReference view;
    // No view means the pixels cannot be addressed singly; for block formats the message says so.
    if (!GetWriteImageReference(&view, image, 0))
    {
        if (IsCompressedTextureFormat(GetTextureFormat()))
            ErrorStringObject(kUnsupportedSetPixelOpFormatMessage, GetInstanceID());
        else
            ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // Only the CPU pixels change, and only on level 0; Apply rebuilds the smaller levels and
    // uploads.
    SetImagePixel(view, x, y, static_cast<TextureWrapMode>(m_TextureSettings.m_WrapMode), color);
}

// Writes a block of colours into one level of the CPU data; the device sees it after Apply.
void Texture2D::SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mip, int image)
{
    if (!CheckHasPixelData())
        return;
    if (width == 0 || height == 0)
        return;
    if (mip < 0 || mip >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return;
    }
    if (image < 0 || image >= m_TexData->GetImageCount())
    {
        ErrorStringObject(Format("SetPixels called on an undefined image (valid values are 0 - %d", m_TexData->GetImageCount() - 1),
                          GetInstanceID());
        return;
    }
    // The level's size, with each side kept at 1 or more.
    const int w = std::max(m_Width >> mip, 1), h = std::max(m_Height >> mip, 1);
    SetImagePixelBlock(m_TexData->GetData() + LevelOffset(*m_TexData, image, mip), w, h, m_TexData->GetFormat(), x, y, width,
                       height, colorCount, colors);
}

void Texture2D::SetPixels32(int mip, const ColorRGBA32* colors, int count)
{
    ImageReference view;
    if (!GetWriteImageReference(&view, 0, mip))
        return;
    // The count must match the level exactly; any other count leaves the pixels unchanged, without
    // a message.
    if (static_cast<int64_t>(count) != static_cast<int64_t>(view.GetWidth()) * view.GetHeight())
        return;
    // The colours are wrapped as an RGBA32 image, so the blitter does the conversion to the
    // texture's format.
    ImageReference source(view.GetWidth(), view.GetHeight(), view.GetWidth() * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    view.BlitImage(source, ImageReference::kBlitCopy);
}

void Texture2D::SetPixels32(int x, int y, int width, int height, int mip, const ColorRGBA32* colors)
{
    ImageReference view;
    // The rectangle is tested before the view is requested, so a bad one does not cause a copy of
    // shared data.
    if (width < 1 || height < 1 || x < 0 || y < 0 || !GetWriteImageReference(&view, 0, mip))
        return;
    // Added in 64 bits. On a level 64 wide, x = 60 with width 4 fits, and width 5 is refused.
    if (static_cast<int64_t>(x) + width > view.GetWidth() || static_cast<int64_t>(y) + height > view.GetHeight())
        return;
    ImageReference source(width, height, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    // The clipped view keeps the level's stride, so the blit touches nothing outside the
    // rectangle.
    ImageReference target = view.ClipImage(x, y, width, height);
    target.BlitImage(source, ImageReference::kBlitCopy);
}

bool Texture2D::LoadRawTextureData(const void* data, size_t size)
{
    // Without a buffer there is nothing to fill, which is not an error; false means too few bytes
    // were given.
    if (m_TexData == nullptr || !m_TexData->HasBuffer())
        return true;
    if (size < m_TexData->GetImageSize())
        return false;
    UnshareTextureData();
    // Takes the bytes of one image with all its levels, as they are and without conversion.
    // Surplus input is ignored.
    std::memcpy(m_TexData->GetData(), data, m_TexData->GetImageSize());
    return true;
}

void Texture2D::RebuildMipMap()
{
    // A texture with a single level has nothing to rebuild and returns without a message.
    if (!HasMipMap() || m_TexData == nullptr || !m_TexData->HasBuffer())
        return;
    if (IsCompressedTextureFormat(GetTextureFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // Each image's smaller levels are made from its level 0, in place, so whatever they held is
    // lost.
    for (int image = 0; image < m_TexData->GetImageCount(); ++image)
        CreateMipMap(m_TexData->GetData() + LevelOffset(*m_TexData, image, 0), m_Width, m_Height, 1, m_TexData->GetFormat());
}

// Copies a rectangle of the active render target into level 0 of one image. The result stays in
// the CPU pixels until Apply uploads it.
void Texture2D::ReadPixels(int image, int x, int y, int width, int height, int destX, int destY, bool flipped,
                           bool computeMipMap)
{
    if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height)
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject(width < 0 ? "Negative read pixels rectangle width" : "Negative read pixels rectangle height",
                          GetInstanceID());
        return;
    }
    GfxDevice* device = Device();
    if (device == nullptr)
        return;
    const RenderSurfaceHandle active = device->GetActiveRenderColorSurface(0);
    // Only a message: the read goes on. It concerns the back buffer, or no valid target, outside a
    // frame.
    if (!device->IsInsideFrame() && (!active.IsValid() || active->backBuffer))
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
                          GetInstanceID());
    const int imageCount = GetImageCount();
    if (image < 0 || image >= imageCount)
    {
        ErrorStringObject(Format("ReadPixels called on undefined image %d (valid values are 0 - %d", image, imageCount - 1),
                          GetInstanceID());
        return;
    }
    const TextureFormat format = GetTextureFormat();
    const int renderer = device->GetRenderer();
    // Alpha8 is accepted as a target on these renderers only.
    const bool alphaAllowed = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererMetal;
    if (format != kTexFormatRGB24 && format != kTexFormatARGB32 && format != kTexFormatARGBFloat && format != kTexFormatRGBAHalf &&
        format != kTexFormatRGBAFloat && !(format == kTexFormatAlpha8 && alphaAllowed))
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf",
                          GetInstanceID());
        return;
    }
    ImageReference view;
    if (!GetWriteImageReference(&view, image, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // The room left from the destination corner limits the size: with a texture 64 wide and destX
    // 48, at most 16 columns are read.
    ClipReadRectangle(x, y, width, height, m_Width - destX, m_Height - destY);
    // A rectangle that lay wholly outside ends here quietly, with the pixels unchanged.
    if (width <= 0 || height <= 0)
        return;
    if (flipped)
        device->ReadbackImageFlippedY(view, x, y, width, height, destX, destY);
    else
        device->ReadbackImage(view, x, y, width, height, destX, destY);
    if (computeMipMap && HasMipMap())
        RebuildMipMap();
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        // Both flags are set before the upload, which reads m_IsReadable and drops the pixels at
        // its end. The texture is also marked unreloadable, because its record would not bring
        // back pixels changed since loading.
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // Compressed levels cannot be rebuilt, so they are uploaded as stored even when an update is
    // asked for.
    if (!IsCompressedTextureFormat(GetTextureFormat()) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

void Texture2D::UpdateImageData()
{
    // The levels are rebuilt before the upload so that the device receives them together with
    // level 0.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap() { UploadTexture(false); }

void Texture2D::Compress(bool)
{
    if (!m_IsReadable)
        ErrorStringObject(Format("Texture '%s' is not readable, Compress will not work. You can make the texture readable in the "
                                 "Texture Import Settings.",
                                 GetName()),
                          GetInstanceID());
}

// ---- extraction and device copies ----

bool Texture2D::ExtractImageInternal(ImageReference* dst, ImageReference::BlitMode mode, bool useSourceMipLevel, int image) const
{
    if (m_TexData == nullptr || !m_TexData->HasBuffer())
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    // When allowed, a smaller level close to the target size is the source, so that less has to be
    // scaled down. The result is clamped to the levels stored.
    int level = useSourceMipLevel ? SourceMipLevelForBlit(m_Width, m_Height, dst->GetWidth(), dst->GetHeight()) : 0;
    level = std::clamp(level, 0, std::max(m_TexData->GetMipCount() - 1, 0));
    if (image < 0 || image >= m_TexData->GetImageCount())
        return false;
    // A compressed level is read through the software decoder.
    Image decoded;
    ImageReference source;
    // A format that cannot be decoded makes the extraction fail with dst untouched.
    if (!GetReadableLevelImage(m_TexData->GetData() + LevelOffset(*m_TexData, image, level),
                               std::max(m_TexData->GetWidth() >> level, 1), std::max(m_TexData->GetHeight() >> level, 1),
                               m_TexData->GetFormat(), decoded, source))
        return false;
    ExtractTextureLevel(source, *dst, mode);
    return true;
}

bool Texture2D::ExtractImageImpl(ImageReference* dst, ImageReference::BlitMode mode, bool useSourceMipLevel, int imageIndex)
{
    return ExtractImageInternal(dst, mode, useSourceMipLevel, imageIndex);
}

// Makes the two versions that an upload may need: main at a size the device accepts, and unscaled.
// The caller receives one reference to each and has to release both, even when they are the same
// object.
void Texture2D::CreateScaledAndPaddedData(SharedTextureData** main, SharedTextureData** unscaled)
{
    if (m_TextureDimension == kTexDim1D)
        m_TextureDimension = kTexDim2D;
    const TextureFormat format = m_TexData->GetFormat();
    const int multiple = GetTextureSizeAllowedMultiple(format);
    // A conversion is needed when a side is not a multiple of the format's step, or when the
    // device refuses sizes that are not powers of two for this texture.
    const bool needed = (m_Width % multiple) != 0 || (m_Height % multiple) != 0 || (!m_IsPowerOfTwo && !IsNPOTAllowed());
    if (!needed)
    {
        // Both results are the texture's own data, so it gains one reference for each.
        m_TexData->AddRef();
        m_TexData->AddRef();
        *main = *unscaled = m_TexData;
        // The sizes are not 0 here, as UploadTexture returns earlier for an empty texture.
        m_TexelSizeX = 1.0f / m_Width;
        m_TexelSizeY = 1.0f / m_Height;
        return;
    }
    const bool mips = HasMipMap();
    // On a device that needs powers of two, 100 x 60 becomes 128 x 64.
    const int w = GetNextAllowedTextureSize(m_Width, mips, format), h = GetNextAllowedTextureSize(m_Height, mips, format);
    const int levels = mips ? CalculateMipMapCount3D(w, h, 1) : 1;
    const int images = m_TexData->GetImageCount();
    auto make = [&](TextureFormat f) {
        const size_t size = mips ? CalculateImageMipMapSize(w, h, f) : CalculateImageSize(w, h, f);
        return DERUD_NEW(SharedTextureData, m_TexData->GetLabel())(m_TexData->GetLabel(), w, h, f, size, images, levels, true, true);
    };
    const bool padded = m_UsageMode == kTexUsagePadded;
    // Resampling works on decoded pixels, so the scaled copy of a compressed texture is RGBA32.
    // Padded usage has no scaled copy.
    SharedTextureData* scaledData = padded ? nullptr : make(IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format);
    // The padded copy keeps the format, since its pixels or blocks are copied and not resampled.
    SharedTextureData* paddedData = make(format);
    // Each level of a copy from the data's level that best matches its size.
    auto extract = [&](SharedTextureData& copy, int image, int mip, bool scale) {
        const int dw = std::max(w >> mip, 1), dh = std::max(h >> mip, 1);
        const int level = std::clamp(SourceMipLevelForBlit(m_Width, m_Height, dw, dh), 0, std::max(m_TexData->GetMipCount() - 1, 0));
        ExtractMipLevel(m_TexData->GetData() + LevelOffset(*m_TexData, image, level), std::max(m_TexData->GetWidth() >> level, 1),
                        std::max(m_TexData->GetHeight() >> level, 1), m_TexData->GetFormat(),
                        copy.GetData() + LevelOffset(copy, image, mip), dw, dh, copy.GetFormat(), scale);
    };
    // Only levels that both the texture and the copy have are filled; later ones keep what the
    // copy was created with.
    for (int image = 0; image < images; ++image)
        for (int mip = 0; mip < std::min(m_MipCount, levels); ++mip)
        {
            if (scaledData != nullptr)
                extract(*scaledData, image, mip, true);
            extract(*paddedData, image, mip, false);
        }
    if (padded)
    {
        *main = paddedData;
        // The original serves as the unscaled version; the extra reference lets the caller release
        // it like a copy.
        m_TexData->AddRef();
        *unscaled = m_TexData;
    }
    else
    {
        *main = scaledData;
        *unscaled = paddedData;
    }
}

// Sends the current pixels to the device. With forceCreate the device textures are made anew even
// if the flags say they exist.
void Texture2D::UploadTexture(bool forceCreate)
{
    if (m_TexData == nullptr || !m_TexData->HasBuffer())
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    // An empty texture is not an error and simply has no device copy.
    if (m_Width == 0 || m_Height == 0)
        return;
    GfxDevice* device = Device();
    if (device == nullptr)
        return;
    SharedTextureData* mainCopy = nullptr;
    SharedTextureData* unscaledCopy = nullptr;
    CreateScaledAndPaddedData(&mainCopy, &unscaledCopy);
    // A padded texture is sampled at the size of its enlarged copy, so the device size and texel
    // size follow that copy.
    if (m_UsageMode == kTexUsagePadded)
    {
        m_GLWidth = mainCopy->GetWidth();
        m_GLHeight = mainCopy->GetHeight();
        m_TexelSizeX = 1.0f / m_GLWidth;
        m_TexelSizeY = 1.0f / m_GLHeight;
    }
    const int mipCount = HasMipMap() ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
    auto flagsFor = [&](bool uploaded, bool mainHandle) {
        uint32_t flags = kUploadAlways;
        // An existing device texture is updated in place; creation is requested for the first
        // upload or after an unload.
        if (!uploaded || forceCreate)
            flags |= kUploadCreate;
        if (mainHandle && (m_CreationFlags & kUploadFlag04) != 0)
            flags |= kUploadFromCreationFlag;
        if (mainHandle && m_IsReadable)
            flags |= kUploadReadable;
        return flags;
    };
    // The device's chain can be longer than the one stored, and levels without bytes must not be
    // uploaded.
    const int mainLevels = std::min(mipCount, mainCopy->GetMipCount());
    UploadTexture2DData(m_TexID, mainCopy->GetData(), mainCopy->GetImageSize(), mainCopy->GetWidth(), mainCopy->GetHeight(),
                        mainLevels, mainCopy->GetFormat(), flagsFor(m_TextureUploaded, true), m_UsageMode,
                        GetActiveTextureColorSpace(), GetMasterTextureLimit(), *device);
    RegisterTextureID(m_TexID, this);
    // Uses the number of levels really sent, not HasMipMap, so the sampler does not expect levels
    // that are not there.
    m_TextureSettings.Apply(*device, m_TexID, GetDimension(), mainLevels > 1, GetActiveTextureColorSpace(), GetShadowSamplingMode());
    m_TextureUploaded = true;
    // The upload passed the copy's memory (by pointer): the device drops the reference once it
    // read it, which on the threaded device is after this texture may have let go of its pixels.
    device->ReleaseSharedTextureData(mainCopy);
    // No second texture is needed here. The device has not been given this memory, so the
    // reference is dropped directly.
    if (m_UsageMode == kTexUsagePadded || (m_Width == m_GLWidth && m_Height == m_GLHeight))
        unscaledCopy->ReleaseRef();
    else
    {
        const int levels = std::min(mipCount, unscaledCopy->GetMipCount());
        UploadTexture2DData(m_UnscaledTexID, unscaledCopy->GetData(), unscaledCopy->GetImageSize(), unscaledCopy->GetWidth(),
                            unscaledCopy->GetHeight(), levels, unscaledCopy->GetFormat(),
                            flagsFor(m_UnscaledTextureUploaded, false), m_UsageMode, GetActiveTextureColorSpace(),
                            GetMasterTextureLimit(), *device);
        // From here on ApplySettings and DeleteGfxTexture include the second handle.
        m_UnscaledTextureUploaded = true;
        RegisterTextureID(m_UnscaledTexID, this);
        m_TextureSettings.Apply(*device, m_UnscaledTexID, GetDimension(), levels > 1, GetActiveTextureColorSpace(),
                                GetShadowSamplingMode());
        device->ReleaseSharedTextureData(unscaledCopy);
    }
    device->SetTextureName(m_TexID, GetName());
    // Drops this texture's own reference only. If the main copy was the same data, the reference
    // handed to the device still keeps it until it has been read.
    if (!m_IsReadable)
        ReleaseTextureData();
}

void Texture2D::ApplySettings()
{
    const TextureColorSpace space = GetActiveTextureColorSpace();
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), space, GetShadowSamplingMode());
    // The base version knows one handle; without this, the unscaled copy would go on sampling with
    // old settings.
    if (m_UnscaledTextureUploaded)
        m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), HasMipMap(), space, GetShadowSamplingMode());
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // UploadToGfxDevice will not bring such a texture back, so an ordinary unload leaves it on the
    // device.
    if (m_IsUnreloadable && !forceUnloadAll)
        return;
    DeleteGfxTexture();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    // Pixels still in memory are uploaded again directly. A readable texture without a buffer also
    // comes here, and UploadTexture reports it.
    if ((m_TexData != nullptr && m_TexData->HasBuffer()) || m_IsReadable)
    {
        // The device copy may have been lost without the flags knowing, hence the forced creation.
        UploadTexture(true);
        return;
    }
    // An unreadable texture dropped its pixels after the upload: reading its record again brings
    // them back and uploads them (at the current texture limit). The sampler settings a script
    // may have changed since loading outlive the record's.
    const TextureSettings settings = m_TextureSettings;
    // Only an object with a stored record can be read again; others just get their settings
    // reapplied.
    if (IsPersistent())
        GetPersistentManager().ReloadFromDisk(*this);
    // The reload replaced the settings and may have uploaded with them, so the saved ones are put
    // back and applied once more.
    m_TextureSettings = settings;
    ApplySettings();
}

// ---- loading ----

void Texture2D::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    // Queued as early as loading allows; AwakeFromLoad later waits for the result.
    CreateFileTextureUploadInstruction();
}

bool Texture2D::CreateFileTextureUploadInstruction()
{
    // False means the pixels are not streamed; AwakeFromLoad uploads them itself if they are in
    // memory.
    if (m_StreamData.path.empty() || m_TexData == nullptr)
        return false;
    AsyncUploadManager* manager = GetAsyncUploadManager();
    FileTextureUploadInstruction* in = manager->CreateInstruction();
    // Must be read before m_TextureUploaded is set further down, or the first upload would not
    // create the texture.
    in->uploadFlags = m_TextureUploaded ? kUploadAlways : (kUploadAlways | kUploadCreate);
    // Applies to plain Texture2D objects; a subclass has another class id and goes without the
    // flag.
    if ((m_CreationFlags & kUploadFlag04) != 0 && GetClassID() == CLASS_Texture2D)
        in->uploadFlags |= kUploadFromCreationFlag;
    in->scaled = TextureData();
    in->padded = TextureData();
    in->format = m_TexData->GetFormat();
    FileSystem* fs = GetFileSystem();
    // Without a file system the path is used as stored.
    in->path = fs != nullptr ? fs->ToAbsolute(m_StreamData.path.c_str()) : std::string(m_StreamData.path.c_str());
    in->name = GetName();
    in->fileOffset = m_StreamData.offset;
    in->readBuffer = nullptr;
    in->dataWidth = m_Width;
    in->dataHeight = m_Height;
    in->settings = 0;
    in->SetField(static_cast<uint32_t>(CountMipmaps()), FileTextureUploadInstruction::kMipCountMask, 0);
    in->SetField(static_cast<uint32_t>(m_UsageMode), FileTextureUploadInstruction::kUsageMask, FileTextureUploadInstruction::kUsageShift);
    in->SetField(static_cast<uint32_t>(GetActiveTextureColorSpace()), FileTextureUploadInstruction::kColorSpaceMask,
                 FileTextureUploadInstruction::kColorSpaceShift);
    in->SetField(static_cast<uint32_t>(GetDimension() == kTexDim1D ? kTexDim2D : GetDimension()),
                 FileTextureUploadInstruction::kDimensionMask, FileTextureUploadInstruction::kDimensionShift);
    // Has to be set before UpdateFileTextureUploadInstruction, which reads this bit when it
    // computes the converted sizes.
    if (m_TexData->GetMipCount() > 1)
        in->settings |= FileTextureUploadInstruction::kMipChainBit;
    in->owner = this;
    in->conversionScheduled = false;
    // Fills in the sizes and overwrites the mip count written above with the one for the device
    // size.
    UpdateFileTextureUploadInstruction(in);
    in->SetField(static_cast<uint32_t>(m_TextureSettings.m_FilterMode), FileTextureUploadInstruction::kFilterMask,
                 FileTextureUploadInstruction::kFilterShift);
    in->SetField(static_cast<uint32_t>(m_TextureSettings.GetAniso()), FileTextureUploadInstruction::kAnisoMask,
                 FileTextureUploadInstruction::kAnisoShift);
    in->mipBias = m_TextureSettings.m_MipBias;
    // Set when the upload is queued, not when it is done, so settings and deletion include the
    // handle from now on.
    m_TextureUploaded = true;
    in->textureID = m_TexID;
    m_UploadFence = manager->UploadStreamingTexture(in);
    return true;
}

void Texture2D::UpdateFileTextureUploadInstruction(FileTextureUploadInstruction* in)
{
    const TextureFormat format = m_TexData->GetFormat();
    in->imageSize = m_TexData->GetImageSize();
    in->faceSize = in->imageSize;
    in->imageCount = m_TexData->GetImageCount();
    in->width = m_TexData->GetWidth();
    in->height = m_TexData->GetHeight();
    in->SetField(static_cast<uint32_t>(m_TextureSettings.m_WrapMode), FileTextureUploadInstruction::kWrapMask,
                 FileTextureUploadInstruction::kWrapShift);
    const int multiple = GetTextureSizeAllowedMultiple(format);
    // The same test as in CreateScaledAndPaddedData; the two must agree, or a streamed texture
    // would get another device size than one uploaded from memory.
    const bool convert = (m_Width % multiple) != 0 || (m_Height % multiple) != 0 || (!m_IsPowerOfTwo && !IsNPOTAllowed());
    const bool mips = (in->settings & FileTextureUploadInstruction::kMipChainBit) != 0;
    const bool padded = m_UsageMode == kTexUsagePadded;
    if (!convert)
    {
        m_TexelSizeX = 1.0f / m_Width;
        m_TexelSizeY = 1.0f / m_Height;
    }
    else
    {
        // Only the formats and sizes of the converted versions are described here, none of their
        // pixels.
        in->settings |= FileTextureUploadInstruction::kConversionBit;
        const int w = GetNextAllowedTextureSize(m_Width, mips, format), h = GetNextAllowedTextureSize(m_Height, mips, format);
        auto size = [&](TextureData& d, TextureFormat f) {
            d.format = f;
            d.width = w;
            d.height = h;
            d.imageSize = mips ? CalculateImageMipMapSize(w, h, f) : CalculateImageSize(w, h, f);
            d.imageCount = in->imageCount;
        };
        // As with direct uploads, a compressed texture is scaled in RGBA32 and padded in its own
        // format.
        size(in->scaled, IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format);
        size(in->padded, format);
        if (padded)
        {
            m_GLWidth = w;
            m_GLHeight = h;
        }
    }
    // Computed after a padded texture has taken its enlarged size. For 100 x 60 converted to 128 x
    // 64 this is 8 levels, from 128 down to 1.
    const int levels = HasMipMap() ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
    in->scaled.mipCount = in->padded.mipCount = levels;
    in->SetField(static_cast<uint32_t>(levels), FileTextureUploadInstruction::kMipCountMask, 0);
    // Equal sizes mean that one device texture does for both handles' purposes, so no unscaled
    // upload is requested.
    if (m_Width == m_GLWidth && m_Height == m_GLHeight)
    {
        in->settings &= ~FileTextureUploadInstruction::kUnscaledBit;
        if (padded)
        {
            m_TexelSizeX = 1.0f / m_GLWidth;
            m_TexelSizeY = 1.0f / m_GLHeight;
        }
    }
    else if (padded)
    {
        // Padding already keeps the texture at its own scale, so a separate unscaled copy is not
        // asked for.
        in->settings &= ~FileTextureUploadInstruction::kUnscaledBit;
        m_TexelSizeX = 1.0f / m_GLWidth;
        m_TexelSizeY = 1.0f / m_GLHeight;
    }
    else
    {
        in->settings |= FileTextureUploadInstruction::kUnscaledBit;
        // Marked at queueing time, like the main handle, so that later settings and deletion reach
        // the second texture.
        m_UnscaledTextureUploaded = true;
        in->unscaledTextureID = GetUnscaledTextureID();
    }
}

void Texture2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // With this bit set in the mode, only the base class's work is done and nothing is uploaded.
    if ((static_cast<int>(mode) & 0x20) != 0)
        return;
    if (!m_StreamData.path.empty())
    {
        // A streamed upload does not pass through UploadTexture, so the handles are registered
        // here, the second under the condition that gives it content.
        RegisterTextureID(m_TexID, this);
        if ((m_Width != m_GLWidth || m_Height != m_GLHeight) && m_UsageMode != kTexUsagePadded)
            RegisterTextureID(m_UnscaledTexID, this);
        // Loading ends with the texture on the device: wait for this texture's instruction.
        GfxDevice* device = Device();
        // Covers a texture whose instruction was not queued earlier; a fence that is already set
        // must not be queued twice.
        if (device != nullptr && m_UploadFence.instruction == nullptr)
            CreateFileTextureUploadInstruction();
        if (device != nullptr && m_UploadFence.instruction != nullptr)
        {
            // The fallback size when there are no quality settings; otherwise the current level
            // decides.
            int bufferSizeMB = 4;
            if (QualitySettings* quality = GetQualitySettingsPtr())
                bufferSizeMB = quality->GetLevel(quality->GetCurrentIndex()).asyncUploadBufferSize;
            device->SyncAsyncResourceUpload(m_TexID, m_UploadFence, bufferSizeMB);
        }
        // The shell only carried sizes for the upload. From here on format queries use
        // m_TextureFormat.
        ReleaseTextureData();
        return;
    }
    // Pixels stored with the object are uploaded at once; an existing device texture is updated,
    // not recreated.
    if (m_TexData != nullptr && m_TexData->HasBuffer())
        UploadTexture(false);
}

bool Texture2D::s_ScreenReadAllowed = true;

// Swaps bytes in place according to the channel layout; formats not listed are left as they are.
void Texture2D::ConvertTextureEndianessRead(TextureFormat format, uint8_t* data, size_t byteCount)
{
    switch (format)
    {
        case kTexFormatARGB4444:
        case kTexFormatRGB565:
        case kTexFormatRGBA4444:
            // Pixels packed into 16 bits are swapped as pairs: 12 34 becomes 34 12. A trailing
            // single byte is not touched.
            for (size_t i = 0; i + 1 < byteCount; i += 2)
                std::swap(data[i], data[i + 1]);
            break;
        case kTexFormatARGBFloat:
            // Each float channel is reversed on its own, so bytes 1 2 3 4 become 4 3 2 1 and the
            // channel order stays.
            for (size_t i = 0; i + 3 < byteCount; i += 4)
            {
                std::swap(data[i], data[i + 3]);
                std::swap(data[i + 1], data[i + 2]);
            }
            break;
        default:
            break;
    }
}

// Returns null for a consistent record, else the reason as text. The order matters: size and
// format are checked before the size calculations that depend on them.
const char* Texture2D::ValidateReadRecord(int width, int height, size_t imageSize, TextureFormat format, int mipCount,
                                          int imageCount, unsigned byteCount) const
{
    // A texture written without pixel data stores zeros for its size and format.
    if (imageCount == 0 && width == 0 && height == 0 && imageSize == 0 && byteCount == 0)
        return nullptr;
    if (width < 0 || height < 0 || width > 16384 || height > 16384)
        return "its size is outside 0..16384";
    if (!IsValidTextureFormat(format))
        return "its texture format is not valid";
    if (imageCount != 1 && imageCount != 6)
        return "its image count is neither 1 nor 6";
    // The count is the writer's: a device without full non-power-of-two support keeps the chain
    // of the power-of-two size, a level longer than the data's, and the record keeps it whatever
    // the reading device allows. No device allocates more levels than that one (a power-of-two
    // size is the largest allowed size), so a count beyond it cannot be sound. The levels past the
    // data's own chain have no stored bytes: uploads take the data's levels only, and pixel reads
    // of such a level stay inside the buffer's spare pixel or are refused.
    const int dataChain = CalculateMipMapCount3D(std::max(width, 1), std::max(height, 1), 1);
    const TextureSizeCaps withoutNPOT;
    // For 100 x 60 the data's chain has 7 levels, and that of the power-of-two size 128 x 64 has
    // 8, so counts from 1 to 8 pass.
    const int largestChain = CalculateMipMapCount3D(GetNextAllowedTextureSize(width, true, format, withoutNPOT),
                                                    GetNextAllowedTextureSize(height, true, format, withoutNPOT), 1);
    if (mipCount < 1 || mipCount > std::max(dataChain, largestChain))
        return "its mip count is outside the mip chain";
    // The levels stored are those of the data size (a derived count may name one more, for
    // the chain of the device size).
    if (imageSize != CalculateMipMapOffset(width, height, format, std::min(mipCount, dataChain)))
        return "its image size does not match its size, format and mip count";
    // A byte count of 0 is accepted, for a record that holds no pixels itself. The product is made
    // in 64 bits so that six large images cannot wrap round.
    if (byteCount != 0 && static_cast<uint64_t>(byteCount) != static_cast<uint64_t>(imageSize) * static_cast<uint64_t>(imageCount))
        return "its pixel byte count is not the image size times the image count";
    return nullptr;
}

// Checks the path and size of streamed pixels; expectedSize is meant to be the bytes of all
// images. Null means no objection.
const char* Texture2D::ValidateStreamData(uint64_t expectedSize) const
{
    const std::string path = m_StreamData.path.c_str();
    if (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
    {
        // Only files of mounted archives carry a scheme; an absolute path leaves the data folder.
        if (path.rfind("archive:/", 0) != 0)
            return "its stream path lies outside the data folder and its archives";
    }
    size_t start = 0;
    // The path is split at both kinds of slash, and the loop also looks at the part after the last
    // one.
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        // Only a whole component of two dots is refused: a/../b fails, while a..b passes.
        if (path.compare(start, end - start, "..") == 0)
            return "its stream path lies outside the data folder and its archives";
        start = end + 1;
    }
    if (static_cast<uint64_t>(m_StreamData.size) != expectedSize)
        return "its stream size is not the image size times the image count";
    return nullptr;
}

void Texture2D::ReportRefusedRecord() const
{
    ErrorStringObject(Format(kTextureRecordRefusedMessage, GetName(), m_LastLoadError), GetInstanceID());
}

// Turns the object into an empty texture instead of leaving half-read values. Pixel access then
// reports a degenerate texture.
void Texture2D::RefuseReadRecord()
{
    m_Width = m_Height = m_GLWidth = m_GLHeight = 0;
    m_MipCount = 1;
    // Without a stream path, AwakeFromLoad does not queue a file read for the refused record.
    m_StreamData = StreamingInfo();
    ReportRefusedRecord();
}

// Takes over the values of a record and creates the data for its pixels. With allocate false only
// the sizes are kept, without a buffer.
void Texture2D::SetReadImages(int width, int height, TextureFormat format, uint32_t imageSize, int imageCount, int mipCount,
                              bool allocate)
{
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    // Kept as given, even when it names one level more than the data has.
    m_MipCount = mipCount;
    // A record without images gets no data. The format -1 marks this, and GetTextureFormat then
    // answers ARGB32.
    if (imageCount == 0)
    {
        m_TextureFormat = static_cast<TextureFormat>(-1);
        m_GLWidth = m_GLHeight = 0;
        return;
    }
    m_GLWidth = GetNextAllowedTextureSize(width, mipCount > 1, format);
    m_GLHeight = GetNextAllowedTextureSize(height, mipCount > 1, format);
    const MemLabelIdentifier label = GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
    // The pointer is overwritten without a release, so older data must be let go before this call.
    m_TexData = DERUD_NEW(SharedTextureData, label)(label, width, height, format, imageSize, imageCount, mipCount, true, allocate);
    m_TexelSizeX = m_GLWidth > 0 ? 1.0f / m_GLWidth : 1.0f;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0f / m_GLHeight : 1.0f;
    // Needs the sizes and mip count set above; it may switch the wrap mode to clamp.
    UpdatePOTStatus();
}
