#pragma once

// The stored form of a Texture2D (version 2; version 1 held m_MipMap instead of m_MipCount).
// Included by Texture2D.h: the templates need the whole class.

#include <type_traits>

#include "Runtime/Serialize/ResourceImage.h"

namespace texture_transfer
{
// Meta flag 16 of the stored fields that the inspector shows but does not edit.
constexpr TransferMetaFlags kNotEditable = static_cast<TransferMetaFlags>(16);

// Whether the stream being read is in the other byte order: known at compile time for the
// streamed readers, from the file for the tolerant one.
template<class T>
bool IsSwappingBytes(const T& transfer)
{
    if constexpr (requires { transfer.IsSwappingBytes(); })
        return transfer.IsSwappingBytes();
    else
        return T::ConvertEndianess();
}

// Bit 24 of the reading flags: keep a CPU buffer even for a texture that streams its pixels.
constexpr uint32_t kAllocateStreamedBufferFlag = 1u << 24;
}

template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else if constexpr (TransferFunction::IsReading())
        TransferReadRecord(transfer);
    else
        TransferWriteRecord(transfer);
}

template<class TransferFunction>
void Texture2D::TransferWriteRecord(TransferFunction& transfer)
{
    using texture_transfer::kNotEditable;
    SharedTextureData* data = m_TexData;
    int32_t width = data ? data->GetWidth() : 0;
    int32_t height = data ? data->GetHeight() : 0;
    int32_t imageSize = data ? static_cast<int32_t>(data->GetImageSize()) : 0;
    int32_t format = data ? static_cast<int32_t>(data->GetFormat()) : 0;
    int32_t mipCount = data ? data->GetMipCount() : 1;
    int32_t imageCount = data ? data->GetImageCount() : 0;
    transfer.Transfer(width, "m_Width", kNotEditable);
    transfer.Transfer(height, "m_Height", kNotEditable);
    transfer.Transfer(imageSize, "m_CompleteImageSize", kNotEditable);
    transfer.Transfer(format, "m_TextureFormat", kHideInEditorMask);
    transfer.Transfer(mipCount, "m_MipCount", kNotEditable);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", kNotEditable);
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", kNotEditable);
    int32_t dimension = m_TextureDimension;
    transfer.Transfer(dimension, "m_TextureDimension", kHideInEditorMask);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    int32_t usage = m_UsageMode;
    transfer.Transfer(usage, "m_LightmapFormat");
    int32_t colorSpace = m_ColorSpace;
    transfer.Transfer(colorSpace, "m_ColorSpace");
    unsigned byteCount = data ? static_cast<unsigned>(data->GetDataSize()) : 0u;
    transfer.TransferTypeless(&byteCount, "image data", kHideInEditorMask);
    transfer.TransferTypelessData(byteCount, data && data->HasBuffer() ? data->GetData() : nullptr);
    transfer.TransferResourceImage(kStreamedResourceImage, "m_StreamData", m_StreamData, nullptr, 0);
}

template<class TransferFunction>
void Texture2D::TransferReadRecord(TransferFunction& transfer)
{
    using texture_transfer::kNotEditable;
    UnshareTextureData();
    int32_t width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0, dimension = kTexDim2D;
    int32_t usage = 0, colorSpace = 0;
    bool mipMap = false;
    transfer.Transfer(width, "m_Width", kNotEditable);
    transfer.Transfer(height, "m_Height", kNotEditable);
    transfer.Transfer(imageSize, "m_CompleteImageSize", kNotEditable);
    transfer.Transfer(format, "m_TextureFormat", kHideInEditorMask);
    const bool versionOne = transfer.IsVersionSmallerOrEqual(1);
    if (versionOne)
        transfer.Transfer(mipMap, "m_MipMap");
    else
        transfer.Transfer(mipCount, "m_MipCount", kNotEditable);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", kNotEditable);
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", kNotEditable);
    transfer.Transfer(dimension, "m_TextureDimension", kHideInEditorMask);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(usage, "m_LightmapFormat");
    transfer.Transfer(colorSpace, "m_ColorSpace");
    unsigned byteCount = 0;
    transfer.TransferTypeless(&byteCount, "image data", kHideInEditorMask);

    const TextureFormat textureFormat = static_cast<TextureFormat>(format);
    if (versionOne)
        mipCount = mipMap && IsValidTextureFormat(textureFormat) && width > 0 && height > 0 && width <= 16384 && height <= 16384
                       ? CalculateMipMapCount3D(GetNextAllowedTextureSize(width, true, textureFormat),
                                                GetNextAllowedTextureSize(height, true, textureFormat), 1)
                       : 1;
    m_TextureDimension = static_cast<TextureDimension>(dimension);
    m_UsageMode = static_cast<TextureUsageMode>(usage);
    m_ColorSpace = static_cast<TextureColorSpace>(colorSpace);

    ReleaseTextureData();
    DeleteGfxTexture();
    m_LastLoadError = ValidateReadRecord(width, height, static_cast<size_t>(static_cast<uint32_t>(imageSize)), textureFormat,
                                         mipCount, imageCount, byteCount);
    if (m_LastLoadError != nullptr)
    {
        // Nothing of a refused record reaches the texture: no size, no pixels, no stream.
        transfer.TransferTypelessData(byteCount, nullptr);
        StreamingInfo ignored;
        transfer.TransferResourceImage(kStreamedResourceImage, "m_StreamData", ignored, nullptr, 0);
        m_Width = m_Height = m_GLWidth = m_GLHeight = 0;
        m_MipCount = 1;
        m_StreamData = StreamingInfo();
        ReportRefusedRecord();
        return;
    }

    m_Width = width;
    m_Height = height;
    m_TextureFormat = textureFormat;
    m_MipCount = mipCount;
    const bool empty = imageCount == 0;
    if (!empty)
    {
        m_GLWidth = GetNextAllowedTextureSize(width, mipCount > 1, textureFormat);
        m_GLHeight = GetNextAllowedTextureSize(height, mipCount > 1, textureFormat);
        const bool allocate = byteCount != 0 || m_IsReadable ||
                              (static_cast<uint32_t>(transfer.GetFlags()) & texture_transfer::kAllocateStreamedBufferFlag) != 0;
        const MemLabelIdentifier label = GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
        m_TexData = DERUD_NEW(SharedTextureData, label)(label, width, height, textureFormat, static_cast<uint32_t>(imageSize),
                                                        imageCount, mipCount, true, allocate);
        m_TexelSizeX = m_GLWidth > 0 ? 1.0f / m_GLWidth : 1.0f;
        m_TexelSizeY = m_GLHeight > 0 ? 1.0f / m_GLHeight : 1.0f;
        UpdatePOTStatus();
    }
    else
    {
        m_TextureFormat = static_cast<TextureFormat>(-1);
        m_GLWidth = m_GLHeight = 0;
    }
    if (byteCount != 0)
    {
        transfer.TransferTypelessData(byteCount, m_TexData->GetData());
        if (texture_transfer::IsSwappingBytes(transfer))
            ConvertTextureEndianessRead(textureFormat, m_TexData->GetData(), byteCount);
    }
    else
        transfer.TransferTypelessData(0, nullptr);
    transfer.TransferResourceImage(kStreamedResourceImage, "m_StreamData", m_StreamData, nullptr, 0);
    if (!m_StreamData.path.empty())
    {
        m_LastLoadError = ValidateStreamData(static_cast<uint64_t>(static_cast<uint32_t>(imageSize)) * static_cast<uint64_t>(imageCount));
        if (m_LastLoadError != nullptr)
        {
            // Refused like a record whose fields disagree: the size and buffer made for the
            // stream go too.
            ReleaseTextureData();
            m_Width = m_Height = m_GLWidth = m_GLHeight = 0;
            m_MipCount = 1;
            m_StreamData = StreamingInfo();
            ReportRefusedRecord();
        }
    }
}
