#pragma once

#include <algorithm>
#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"

// A volume texture (class 117): width x height x depth texels of an uncompressed format with an
// optional mip chain, in one CPU buffer uploaded whole. Levels follow each other, slices inside
// a level, rows inside a slice. Main thread, except the reading transfer.
class Texture3D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture3D, Texture)
    DECLARE_OBJECT_SERIALIZE()

public:
    Texture3D(MemLabelIdentifier label, ObjectCreationMode mode);

    TextureDimension GetDimension() const override { return kTexDim3D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override { UploadTexture(true); }
    bool ExtractImageImpl(ImageReference* dst, ImageReference::BlitMode mode, bool useSourceMipLevel, int imageIndex) override;
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetRuntimeMemorySize() const override { return static_cast<int>(m_DataSize); }

    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps);
    bool UploadTexture(bool full);
    void UpdateImageData(bool rebuildMips);
    void RebuildMipMap();
    void SetPixels(int count, const ColorRGBAf* colors, int mip);
    void SetPixels32(int count, const ColorRGBA32* colors, int mip);
    bool GetPixels(ColorRGBAf* out, int mip) const;
    bool GetPixels32(ColorRGBA32* out, int mip) const;

    int GetDepth() const { return m_Depth; }
    TextureFormat GetTextureFormat() const { return m_Format; }
    uint32_t GetDataSize() const { return m_DataSize; }
    const uint8_t* GetData() const { return m_Data.data(); }
    uint8_t* GetData() { return m_Data.data(); }
    bool IsUploaded() const { return m_Uploaded; }
    const char* GetLastLoadError() const { return m_LastLoadError; }

protected:
    ~Texture3D() override;

private:
    void DeleteGfxTexture();
    // The level as a 2D image of width x (height x depth); false with its message otherwise.
    bool LevelImage(int mip, ImageReference& out) const;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint32_t m_DataSize = 0;
    dynamic_array<uint8_t> m_Data;  // m_DataSize bytes plus one texel
    bool m_Uploaded = false;
    const char* m_LastLoadError = nullptr;
};

// Byte offset of level `level` in a volume chain (the sum of the levels before it), in 64 bits.
uint64_t CalculateMipOffset3D(int level, int width, int height, int depth, TextureFormat format);

template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    int32_t format = m_Format;
    bool mipMap = m_MipCount > 1;
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(format, "m_Format");
    if (transfer.IsVersionSmallerOrEqual(1))
        transfer.Transfer(mipMap, "m_MipMap");
    else
        transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Align();
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    unsigned byteCount = dataSize;
    transfer.TransferTypeless(&byteCount, "image data", kHideInEditorMask);
    if constexpr (TransferFunction::IsReading())
    {
        m_Format = static_cast<TextureFormat>(format);
        if (transfer.IsVersionSmallerOrEqual(1))
            m_MipCount = mipMap ? CalculateMipMapCount3D(std::max(m_Width, 1), std::max(m_Height, 1), std::max(m_Depth, 1)) : 1;
        DeleteGfxTexture();
        m_Data.clear();
        m_DataSize = 0;
        m_LastLoadError = nullptr;
        // The record's size must be the sum of its levels and its bytes that size: a volume that
        // claims otherwise is refused whole.
        const bool shapeOk = m_Width >= 1 && m_Height >= 1 && m_Depth >= 1 && m_Width <= 2048 && m_Height <= 2048 &&
                             m_Depth <= 2048 && IsValidTextureFormat(m_Format) && !IsCompressedTextureFormat(m_Format) &&
                             m_MipCount >= 1 && m_MipCount <= CalculateMipMapCount3D(m_Width, m_Height, m_Depth);
        if (!shapeOk || CalculateMipOffset3D(m_MipCount, m_Width, m_Height, m_Depth, m_Format) != dataSize || byteCount != dataSize)
        {
            m_LastLoadError = shapeOk ? "its data size is not the sum of its levels" : "its size, format or mip count is not valid";
            transfer.TransferTypelessData(byteCount, nullptr);
            ErrorStringObject(std::string("Texture3D '") + GetName() + "' was not loaded: " + m_LastLoadError, GetInstanceID());
            m_Width = m_Height = m_Depth = 0;
            m_MipCount = 1;
            return;
        }
        m_Data.resize_initialized(static_cast<size_t>(dataSize) + GetBytesForOnePixel(m_Format), 0);
        transfer.TransferTypelessData(byteCount, m_Data.data());
        m_DataSize = dataSize;
        m_TexelSizeX = 1.0f / m_Width;
        m_TexelSizeY = 1.0f / m_Height;
    }
    else
        transfer.TransferTypelessData(byteCount, m_Data.empty() ? nullptr : m_Data.data());
}
