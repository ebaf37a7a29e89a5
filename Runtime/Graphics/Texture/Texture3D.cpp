/*
 * Keeps the texels of a volume texture in one CPU buffer, mip levels back to back from the largest
 * down, and sends that buffer to the graphics device. InitTexture must succeed before pixel access
 * or an upload can do anything, since an empty buffer makes them fail. The pixel methods share one
 * helper that presents a level as a flat image with its depth slices stacked vertically. They
 * change CPU memory only, so edits reach the device at the next upload.
 */
#include "Runtime/Graphics/Texture/Texture3D.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(Texture3D)
IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

uint64_t CalculateMipOffset3D(int level, int width, int height, int depth, TextureFormat format)
{
    uint64_t offset = 0;
    // Each edge halves per level but stops at 1. With 4 bytes per texel, a 4x4x4 texture has level
    // 1 at 256, level 2 at 288 and level 3 at 292; passing the level count gives the total size,
    // here 292.
    for (int i = 0; i < level; ++i)
        offset += static_cast<uint64_t>(std::max(width >> i, 1)) * static_cast<uint64_t>(std::max(height >> i, 1)) *
                  static_cast<uint64_t>(std::max(depth >> i, 1)) * static_cast<uint64_t>(GetBytesForOnePixel(format));
    return offset;
}

Texture3D::Texture3D(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode), m_Data(kMemTexture) {}

Texture3D::~Texture3D() = default;

void Texture3D::Reset()
{
    Super::Reset();
}

void Texture3D::DeleteGfxTexture()
{
    // Without a device there is nothing to delete, but the flag is still cleared, so the next
    // upload passes the same flags as a first one.
    if (m_Uploaded)
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->DeleteTexture(m_TexID);
    m_Uploaded = false;
}

// The argument makes no difference here. The CPU buffer stays, so UploadTexture can bring the
// device copy back.
void Texture3D::UnloadFromGfxDevice(bool) { DeleteGfxTexture(); }

void Texture3D::MainThreadCleanup()
{
    DeleteGfxTexture();
    Super::MainThreadCleanup();
}

bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps)
{
    const int id = GetInstanceID();
    // The sign tests are needed beside the power-of-two ones: INT_MIN cast to unsigned is 2^31,
    // itself a power of two.
    if (!IsPowerOfTwo(static_cast<uint32_t>(width)) || !IsPowerOfTwo(static_cast<uint32_t>(height)) ||
        !IsPowerOfTwo(static_cast<uint32_t>(depth)) || width < 1 || height < 1 || depth < 1)
    {
        ErrorStringObject("Texture3D has non-power of two size", id);
        return false;
    }
    if (!IsValidTextureFormat(format) || static_cast<int>(format) > 9)
    {
        ErrorStringObject("Invalid texture format for Texture3D", id);
        return false;
    }
    if (width > 2048 || height > 2048 || depth > 2048)
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", id);
        return false;
    }
    const int mipCount = mipmaps ? CalculateMipMapCount3D(width, height, depth) : 1;
    const uint64_t total = CalculateMipOffset3D(mipCount, width, height, depth, format);
    // The sum is 64-bit because 2048 cubed is already 2^33 texels. The upload takes the size as an
    // int: 1024x1024x1024 at one byte per texel fits, at two bytes it is one byte over the limit.
    if (total > static_cast<uint64_t>(INT32_MAX))
    {
        ErrorStringObject("Texture3D is too large", id);
        return false;
    }
    dynamic_array<uint8_t> data(kMemTexture);
    // One texel more than the levels need is allocated; m_DataSize leaves it out, so it is not
    // part of the uploaded size. Texels hold 0xCD bytes until they are written.
    data.resize_initialized(static_cast<size_t>(total) + GetBytesForOnePixel(format), 0xCD);
    // Every check has passed by now, so a refused call leaves the previous pixels, size and device
    // copy as they were.
    DeleteGfxTexture();
    m_Data.swap(data);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_DataSize = static_cast<uint32_t>(total);
    m_TexelSizeX = 1.0f / width;
    m_TexelSizeY = 1.0f / height;
    return true;
}

bool Texture3D::UploadTexture(bool full)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || !GetGraphicsCaps().has3DTexture || m_Data.empty())
        return false;
    const uint32_t flags = (full || !m_Uploaded) ? 2u : 0u;
    device->UploadTexture3D(m_TexID, m_Data.data(), static_cast<int>(m_DataSize), m_Width, m_Height, m_Depth, m_Format, m_MipCount,
                            flags);
    RegisterTextureID(m_TexID, this);
    ApplySettings();
    device->SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
    return true;
}

void Texture3D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // True when the mode has no bits outside that constant. In other modes an empty texture goes
    // on to UploadTexture, which returns false for it.
    if ((static_cast<int>(mode) & ~static_cast<int>(kInstantiateOrCreateFromCodeAwakeFromLoad)) == 0 && m_Data.empty())
        return;
    UploadTexture(false);
}

void Texture3D::UpdateImageData(bool rebuildMips)
{
    // Mips come first because the upload sends all levels from the CPU buffer.
    if (rebuildMips)
        RebuildMipMap();
    UploadTexture(false);
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount <= 1 || m_Data.empty())
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    CreateMipMap(m_Data.data(), m_Width, m_Height, m_Depth, m_Format);
}

bool Texture3D::LevelImage(int mip, ImageReference& out) const
{
    if (m_Data.empty())
    {
        ErrorStringObject("Texture has no data", GetInstanceID());
        return false;
    }
    if (mip < 0 || mip >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    // For an 8x4x2 texture, level 0 becomes an 8x8 image with slice 1 in rows 4 to 7, and level 1
    // a 4x2 image. The view points into m_Data, so it must not be kept across InitTexture, which
    // replaces the buffer.
    const int w = std::max(m_Width >> mip, 1), h = std::max(m_Height >> mip, 1), d = std::max(m_Depth >> mip, 1);
    uint8_t* level = const_cast<uint8_t*>(m_Data.data()) + CalculateMipOffset3D(mip, m_Width, m_Height, m_Depth, m_Format);
    out = ImageReference(w, h * d, w * GetBytesForOnePixel(m_Format), m_Format, level);
    return true;
}

void Texture3D::SetPixels(int count, const ColorRGBAf* colors, int mip)
{
    ImageReference level;
    // An empty or null source is ignored silently, before LevelImage can report a bad level.
    if (count == 0 || colors == nullptr || !LevelImage(mip, level))
        return;
    SetImagePixelBlock(level.GetImageData(), level.GetWidth(), level.GetHeight(), m_Format, 0, 0, level.GetWidth(),
                       level.GetHeight(), count, colors);
}

void Texture3D::SetPixels32(int count, const ColorRGBA32* colors, int mip)
{
    ImageReference level;
    if (count == 0 || colors == nullptr || !LevelImage(mip, level))
        return;
    // The count must cover the whole level, all slices included: 64 for level 0 of an 8x4x2
    // texture. This also bounds the writes below.
    if (static_cast<int64_t>(count) != static_cast<int64_t>(level.GetWidth()) * level.GetHeight())
    {
        ErrorStringObject("SetPixels32 called with invalid number of pixels in the array", GetInstanceID());
        return;
    }
    const int bpp = GetBytesForOnePixel(m_Format);
    // Colours run along x, then y, then slices; rows have no padding. In that 8x4x2 level, index
    // 35 is x 3, row 0 of slice 1.
    for (int64_t i = 0; i < count; ++i)
        WritePixel(level.GetImageData() + i * bpp, colors[i], m_Format);
}

// The caller must provide room for width x height x depth colours of the chosen level; no size is
// passed to check against.
bool Texture3D::GetPixels(ColorRGBAf* out, int mip) const
{
    ImageReference level;
    if (out == nullptr || !LevelImage(mip, level))
        return false;
    return GetImagePixelBlock(level.GetImageData(), level.GetWidth(), level.GetHeight(), m_Format, 0, 0, level.GetWidth(),
                              level.GetHeight(), out);
}

bool Texture3D::GetPixels32(ColorRGBA32* out, int mip) const
{
    ImageReference level;
    if (out == nullptr || !LevelImage(mip, level))
        return false;
    return GetImagePixelBlock(level.GetImageData(), level.GetWidth(), level.GetHeight(), m_Format, 0, 0, level.GetWidth(),
                              level.GetHeight(), out);
}

// The mip and image arguments are ignored, so smaller levels and deeper slices cannot be extracted
// this way.
bool Texture3D::ExtractImageImpl(ImageReference* dst, ImageReference::BlitMode mode, bool, int)
{
    if (m_Data.empty() || dst == nullptr || dst->GetImageData() == nullptr)
        return false;
    // The first slice of level 0 is the top width x height rows of the level's image.
    const ImageReference slice(m_Width, m_Height, m_Width * GetBytesForOnePixel(m_Format), m_Format,
                               const_cast<uint8_t*>(m_Data.data()));
    dst->BlitImage(slice, mode);
    return true;
}
