#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/ThreadSharedObject.h"

// The pixel buffer of a 2D texture or cube map, shared by reference between the texture and the
// upload code (any thread may add or drop a reference; only a holder of the one reference
// writes). Image i starts at i x imageSize; inside an image level k starts at
// CalculateMipMapOffset. Rows are bottom-up. The buffer holds one pixel more than the images, so
// a converter may read one pixel past the last level.
class SharedTextureData : public ThreadSharedObject
{
public:
    // allocate false: no buffer (a streamed texture's data); initialize: every byte 0xCD.
    SharedTextureData(MemLabelIdentifier label, int width, int height, TextureFormat format, size_t imageSize, int imageCount,
                      int mipCount, bool initialize, bool allocate);
    // A private copy of `other` (same label and fields).
    SharedTextureData(const SharedTextureData& other, MemLabelIdentifier label);

    MemLabelIdentifier GetLabel() const { return m_Label; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    size_t GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }
    uint8_t* GetData() { return m_Data.data(); }
    const uint8_t* GetData() const { return m_Data.data(); }
    // Bytes of all images (without the spare pixel); 0 when no buffer was allocated.
    size_t GetDataSize() const { return m_Data.empty() ? 0 : m_ImageSize * static_cast<size_t>(m_ImageCount); }
    bool HasBuffer() const { return !m_Data.empty(); }

    // False without a buffer or for a compressed format.
    bool GetImageReference(ImageReference* out, int image, int mip) const;

    void ReleaseRef() const { Release(m_Label); }

private:
    dynamic_array<uint8_t> m_Data;
    MemLabelIdentifier m_Label;
    int32_t m_Width;
    int32_t m_Height;
    TextureFormat m_Format;
    size_t m_ImageSize;
    int32_t m_ImageCount;
    int32_t m_MipCount;
};
