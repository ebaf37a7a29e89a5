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

// A stored record's fields as read, before they are checked.
struct ReadFields
{
    int32_t width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0, dimension = kTexDim2D;
    int32_t usage = 0, colorSpace = 0;
    bool mipMap = false;
    bool versionOne = false;
    unsigned byteCount = 0;
};

// The record's fields in stored order; the texture's own ones (readable, read allowed, the
// sampling settings) straight into it.
template<class T, class Settings>
void TransferReadFields(T& transfer, ReadFields& f, bool& isReadable, bool& readAllowed, Settings& settings)
{
    transfer.Transfer(f.width, "m_Width", kNotEditable);
    transfer.Transfer(f.height, "m_Height", kNotEditable);
    transfer.Transfer(f.imageSize, "m_CompleteImageSize", kNotEditable);
    transfer.Transfer(f.format, "m_TextureFormat", kHideInEditorMask);
    f.versionOne = transfer.IsVersionSmallerOrEqual(1);
    if (f.versionOne)
        transfer.Transfer(f.mipMap, "m_MipMap");
    else
        transfer.Transfer(f.mipCount, "m_MipCount", kNotEditable);
    transfer.Transfer(isReadable, "m_IsReadable");
    transfer.Transfer(readAllowed, "m_ReadAllowed", kNotEditable);
    transfer.Align();
    transfer.Transfer(f.imageCount, "m_ImageCount", kNotEditable);
    transfer.Transfer(f.dimension, "m_TextureDimension", kHideInEditorMask);
    transfer.Transfer(settings, "m_TextureSettings");
    transfer.Transfer(f.usage, "m_LightmapFormat");
    transfer.Transfer(f.colorSpace, "m_ColorSpace");
    transfer.TransferTypeless(&f.byteCount, "image data", kHideInEditorMask);
}

// Version 1 stored only whether there are mip maps: then the whole chain of the size the texture
// is allocated at, when the format and the size can be trusted.
constexpr int32_t kLargestVersionOneEdge = 16384;
inline int32_t VersionOneMipCount(const ReadFields& f)
{
    const TextureFormat format = static_cast<TextureFormat>(f.format);
    return f.mipMap && IsValidTextureFormat(format) && f.width > 0 && f.height > 0 && f.width <= kLargestVersionOneEdge &&
                   f.height <= kLargestVersionOneEdge
               ? CalculateMipMapCount3D(GetNextAllowedTextureSize(f.width, true, format),
                                        GetNextAllowedTextureSize(f.height, true, format), 1)
               : 1;
}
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
    UnshareTextureData();
    texture_transfer::ReadFields f;
    texture_transfer::TransferReadFields(transfer, f, m_IsReadable, m_ReadAllowed, m_TextureSettings);
    const TextureFormat textureFormat = static_cast<TextureFormat>(f.format);
    if (f.versionOne)
        f.mipCount = texture_transfer::VersionOneMipCount(f);
    m_TextureDimension = static_cast<TextureDimension>(f.dimension);
    m_UsageMode = static_cast<TextureUsageMode>(f.usage);
    m_ColorSpace = static_cast<TextureColorSpace>(f.colorSpace);

    ReleaseTextureData();
    DeleteGfxTexture();
    m_LastLoadError = ValidateReadRecord(f.width, f.height, static_cast<size_t>(static_cast<uint32_t>(f.imageSize)), textureFormat,
                                         f.mipCount, f.imageCount, f.byteCount);
    if (m_LastLoadError != nullptr)
    {
        // Nothing of a refused record reaches the texture: no size, no pixels, no stream.
        transfer.TransferTypelessData(f.byteCount, nullptr);
        StreamingInfo ignored;
        transfer.TransferResourceImage(kStreamedResourceImage, "m_StreamData", ignored, nullptr, 0);
        RefuseReadRecord();
        return;
    }

    const bool allocate = f.byteCount != 0 || m_IsReadable ||
                          (static_cast<uint32_t>(transfer.GetFlags()) & texture_transfer::kAllocateStreamedBufferFlag) != 0;
    SetReadImages(f.width, f.height, textureFormat, static_cast<uint32_t>(f.imageSize), f.imageCount, f.mipCount, allocate);
    if (f.byteCount != 0)
    {
        transfer.TransferTypelessData(f.byteCount, m_TexData->GetData());
        if (texture_transfer::IsSwappingBytes(transfer))
            ConvertTextureEndianessRead(textureFormat, m_TexData->GetData(), f.byteCount);
    }
    else
        transfer.TransferTypelessData(0, nullptr);
    transfer.TransferResourceImage(kStreamedResourceImage, "m_StreamData", m_StreamData, nullptr, 0);
    if (!m_StreamData.path.empty())
    {
        m_LastLoadError =
            ValidateStreamData(static_cast<uint64_t>(static_cast<uint32_t>(f.imageSize)) * static_cast<uint64_t>(f.imageCount));
        if (m_LastLoadError != nullptr)
        {
            // Refused like a record whose fields disagree: the size and buffer made for the
            // stream go too.
            ReleaseTextureData();
            RefuseReadRecord();
        }
    }
}
