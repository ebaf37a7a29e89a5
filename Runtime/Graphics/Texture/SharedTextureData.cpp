/*
 * Allocates, copies and addresses a single block in which the images lie one after another, each
 * with its own mip chain.
 */
#include "Runtime/Graphics/Texture/SharedTextureData.h"

#include <algorithm>

SharedTextureData::SharedTextureData(MemLabelIdentifier label, int width, int height, TextureFormat format, size_t imageSize,
                                     int imageCount, int mipCount, bool initialize, bool allocate)
    : m_Data(label), m_Label(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_MipCount(mipCount)
{
    if (!allocate)
        return;
    // One spare pixel is added to the images: six images of 1000 bytes at 4 bytes a pixel take
    // 6004 bytes.
    const size_t bytes = static_cast<size_t>(GetBytesForOnePixel(format)) + imageSize * static_cast<size_t>(imageCount);
    if (initialize)
        m_Data.resize_initialized(bytes, 0xCD);
    else
        m_Data.resize_uninitialized(bytes);
}

// The base is default-constructed, not copied, so the copy does not take over the reference count
// of `other`.
SharedTextureData::SharedTextureData(const SharedTextureData& other, MemLabelIdentifier label)
    : ThreadSharedObject(), m_Data(label), m_Label(label), m_Width(other.m_Width), m_Height(other.m_Height),
      m_Format(other.m_Format), m_ImageSize(other.m_ImageSize), m_ImageCount(other.m_ImageCount), m_MipCount(other.m_MipCount)
{
    m_Data.assign(other.m_Data.begin(), other.m_Data.end());
}

bool SharedTextureData::GetImageReference(ImageReference* out, int image, int mip) const
{
    // A mip count of 0 still allows level 0.
    if (m_Data.empty() || IsCompressedTextureFormat(m_Format) || image < 0 || image >= m_ImageCount || mip < 0 ||
        mip >= std::max(m_MipCount, 1))
        return false;
    const int w = std::max(m_Width >> mip, 1), h = std::max(m_Height >> mip, 1);
    // The view is writable although the method is const, and it points into the shared buffer: it
    // must not outlive this object.
    uint8_t* base = const_cast<uint8_t*>(m_Data.data()) + m_ImageSize * static_cast<size_t>(image) +
                    CalculateMipMapOffset(m_Width, m_Height, m_Format, mip);
    *out = ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, m_Format), m_Format, base);
    return true;
}
