#pragma once

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Color.h"

// A large 2D texture the device backs in tiles (class 171): no CPU pixels, only its size,
// format and tile size; it exists on the device after InitTexture and is filled tile by tile.
// Main thread.
class SparseTexture : public Texture
{
    REGISTER_DERIVED_CLASS(SparseTexture, Texture)
    DECLARE_OBJECT_SERIALIZE()

public:
    SparseTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override {}
    bool ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) override { return false; }
    void MainThreadCleanup() override;

    // A mip count of -1 means the full chain; others are clamped to 1..full.
    bool InitTexture(int width, int height, TextureFormat format, int mipCount, bool linear);
    bool TileUploadErrorCheck(int tileX, int tileY, int mip) const;
    // Null data releases the tile on the device.
    void UploadTile(int tileX, int tileY, int mip, const uint8_t* data, size_t size);
    void UploadTileColor32(int tileX, int tileY, int mip, const ColorRGBA32* colors, int count);

    int GetTileWidth() const { return m_TileWidth; }
    int GetTileHeight() const { return m_TileHeight; }
    bool IsCreated() const { return m_Created; }
    TextureFormat GetTextureFormat() const { return m_Format; }

protected:
    ~SparseTexture() override;

private:
    void DeleteGfxTexture();
    // The tile's extent at `mip` (the level size limited to the tile size) and its byte size.
    void TileExtent(int mip, int& width, int& height, size_t& bytes) const;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    int32_t m_TileWidth = 1;
    int32_t m_TileHeight = 1;
    bool m_Created = false;
};

template<class TransferFunction>
void SparseTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    int32_t format = m_Format, colorSpace = m_ColorSpace;
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(format, "m_Format");
    transfer.Transfer(colorSpace, "m_ColorSpace");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (TransferFunction::IsReading())
    {
        m_Format = static_cast<TextureFormat>(format);
        m_ColorSpace = static_cast<TextureColorSpace>(colorSpace);
    }
}
