/*
 * Creates a tiled texture on the device and uploads or releases its tiles. InitTexture has to
 * succeed before any upload, because it sets the size, format and tile size that the later checks
 * and size calculations use. Both upload methods run the same error check, and colour uploads are
 * converted where needed and then passed on to UploadTile. Failures are reported as error strings,
 * with a few silent exceptions.
 */
#include "Runtime/Graphics/Texture/SparseTexture.h"

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(SparseTexture)
IMPLEMENT_OBJECT_SERIALIZE(SparseTexture)

SparseTexture::SparseTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}

SparseTexture::~SparseTexture() = default;

void SparseTexture::DeleteGfxTexture()
{
    // m_Created guards against deleting twice, so unloading and cleanup may both call this. If the
    // device is already gone, only the flag is cleared.
    if (m_Created)
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->DeleteTexture(m_TexID);
    m_Created = false;
}

void SparseTexture::UnloadFromGfxDevice(bool) { DeleteGfxTexture(); }

void SparseTexture::MainThreadCleanup()
{
    DeleteGfxTexture();
    Super::MainThreadCleanup();
}

bool SparseTexture::InitTexture(int width, int height, TextureFormat format, int mipCount, bool linear)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!IsValidTextureFormat(format))
    {
        ErrorString("Invalid texture format for SparseTexture");
        return false;
    }
    if (caps.hasSparseTextures == 0)
    {
        ErrorString("Sparse textures are not supported");
        return false;
    }
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
    {
        ErrorString("SparseTexture has out of range width / height");
        return false;
    }
    if (!caps.supportsTextureFormat[format])
    {
        ErrorString("SparseTexture format is not supported on this platform");
        return false;
    }
    // No device means failure without a message, and nothing in the object has changed yet.
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    const int full = CalculateMipMapCount3D(width, height, 1);
    // If the full chain has 11 levels, -1 gives 11, 0 gives 1 and 20 gives 11.
    m_MipCount = mipCount == -1 ? full : std::clamp(mipCount, 1, full);
    m_ColorSpace = linear ? kTexColorSpaceLinear : kTexColorSpaceSRGB;
    // Reached only after all the checks, so a refused call leaves an existing device texture in
    // place, while a successful repeat replaces it.
    DeleteGfxTexture();
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_Created = true;
    const GfxDevice::SparseTextureInfo tiles =
        device->CreateSparseTexture(m_TexID, width, height, format, m_MipCount, GetActiveTextureColorSpace());
    // A zero tile would divide the tile grid by zero: the device's answer is kept at least 1.
    m_TileWidth = std::max(tiles.tileWidth, 1);
    m_TileHeight = std::max(tiles.tileHeight, 1);
    RegisterTextureID(m_TexID, this);
    ApplySettings();
    return true;
}

bool SparseTexture::TileUploadErrorCheck(int tileX, int tileY, int mip) const
{
    // This failure is silent, unlike the ones below.
    if (GetGraphicsCaps().hasSparseTextures == 0)
        return false;
    if (!m_Created)
    {
        ErrorString("Uploading sparse texture tile before the texture is initialized!");
        return false;
    }
    if (mip < 0 || mip >= m_MipCount)
    {
        ErrorString("Invalid mip level for sparse texture tile upload");
        return false;
    }
    // The tile count rounds up so that a partly covered last tile is included: a width of 1000
    // with tiles of 128 gives (1000 + 127) / 128 = 8, so 0 to 7 are valid.
    if (tileX < 0 || tileX >= (m_Width + m_TileWidth - 1) / m_TileWidth)
    {
        ErrorString("Invalid tile X index for sparse texture tile upload");
        return false;
    }
    if (tileY < 0 || tileY >= (m_Height + m_TileHeight - 1) / m_TileHeight)
    {
        ErrorString("Invalid tile Y index for sparse texture tile upload");
        return false;
    }
    return true;
}

void SparseTexture::TileExtent(int mip, int& width, int& height, size_t& bytes) const
{
    // With a width of 1000 and tiles of 128, level 2 is 250 wide and gives 128, while level 4 is
    // 62 wide and gives 62.
    width = std::min(std::max(m_Width >> mip, 1), m_TileWidth);
    height = std::min(std::max(m_Height >> mip, 1), m_TileHeight);
    bytes = CalculateImageSize(width, height, m_Format);
}

void SparseTexture::UploadTile(int tileX, int tileY, int mip, const uint8_t* data, size_t size)
{
    if (!TileUploadErrorCheck(tileX, tileY, mip))
        return;
    int width, height;
    size_t required;
    TileExtent(mip, width, height, required);
    // Null data skips the size test, because it asks for a release and brings no bytes.
    if (data != nullptr && size < required)
    {
        ErrorString("Not enough data passed for sparse texture tile upload");
        return;
    }
    // The last argument is the bytes per row: a 128x128 tile at 4 bytes a pixel needs 65536 bytes,
    // which gives 512.
    GetGfxDevice().UploadSparseTextureTile(m_TexID, tileX, tileY, mip, data, static_cast<int>(data ? size : 0),
                                           static_cast<int>(required / height));
}

void SparseTexture::UploadTileColor32(int tileX, int tileY, int mip, const ColorRGBA32* colors, int count)
{
    if (!TileUploadErrorCheck(tileX, tileY, mip))
        return;
    // Comes before the null test, so on a compressed texture this method cannot release a tile
    // either; UploadTile can.
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorString("Can't upload color data into a compressed sparse texture");
        return;
    }
    if (colors == nullptr)
    {
        UploadTile(tileX, tileY, mip, nullptr, 0);
        return;
    }
    int width, height;
    size_t required;
    TileExtent(mip, width, height, required);
    // `count` is in pixels, not bytes. The product is taken in 64 bits so that it cannot overflow,
    // and a negative count fails here, before it is cast to size_t below.
    if (static_cast<int64_t>(count) < static_cast<int64_t>(width) * height)
    {
        ErrorString("Not enough data passed for sparse texture tile upload");
        return;
    }
    // ColorRGBA32 already has this format's layout, so the pixels go through without a copy.
    if (m_Format == kTexFormatRGBA32)
    {
        UploadTile(tileX, tileY, mip, reinterpret_cast<const uint8_t*>(colors), static_cast<size_t>(count) * 4);
        return;
    }
    // Holds the tile in the texture's own format, tightly packed. The 16 extra bytes are slack and
    // are not passed to UploadTile.
    std::vector<uint8_t> converted(required + 16);
    const int bpp = GetBytesForOnePixel(m_Format);
    // Only the tile's own pixels are converted; surplus colours in the input are ignored.
    for (int64_t i = 0, n = static_cast<int64_t>(width) * height; i < n; ++i)
        WritePixel(converted.data() + i * bpp, colors[i], m_Format);
    UploadTile(tileX, tileY, mip, converted.data(), required);
}
