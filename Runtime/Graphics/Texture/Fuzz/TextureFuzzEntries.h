#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"

// The entry of the texture fuzz harness (Fuzz/TextureFuzzer.cpp, `make fuzz`), also called by
// the corpus replay test: the bytes read as a stored Texture2D, Cubemap and Texture3D by each
// reader (streamed in both byte orders, tolerant under the class's own type tree), each texture
// awakened (uploaded to the current device) and a 2D texture's pixels read the ways scripts
// read them. The object model and a device (the null device will do) must be up. Null when
// what must hold on any input held.
namespace texturefuzz
{
// A refused record keeps no pixels, no size and no stream.
inline const char* CheckRecord(const Texture2D& texture)
{
    if (texture.GetLastLoadError() == nullptr)
        return nullptr;
    if (texture.GetTextureData() != nullptr || texture.GetDataWidth() != 0 || texture.GetDataHeight() != 0)
        return "a refused record kept its pixels or its size";
    if (!texture.GetStreamData().path.empty())
        return "a refused record kept its stream";
    return nullptr;
}

// The script reads of a readable texture: corners, a filtered sample, whole mips, an area.
inline void ReadPixels(const Texture2D& texture)
{
    const SharedTextureData* data = texture.GetTextureData();
    if (data == nullptr || !data->HasBuffer() || !texture.IsReadable())
        return;
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
    // The input is at most 64 KiB, so a texture with pixels is small; a bound keeps the reads so.
    if (width <= 0 || height <= 0 || int64_t(width) * height > (1 << 20))
        return;
    for (int image = 0; image < texture.GetImageCount(); ++image)
    {
        texture.GetPixel(image, 0, 0);
        texture.GetPixel(image, width - 1, height - 1);
        texture.GetPixel(image, -1, height);
        texture.GetPixelBilinear(image, 0.5f, 0.5f);
    }
    std::vector<ColorRGBA32> pixels(size_t(width) * height);
    for (int mip = 0; mip < texture.CountMipmaps() + 1; ++mip)
        texture.GetPixels32(mip, pixels.data(), int(pixels.size()));
    std::vector<ColorRGBAf> area(size_t(width) * height);
    texture.GetPixels(0, 0, width, height, 0, area.data(), 0);
    texture.GetPixels(width / 2, height / 2, (width + 1) / 2, (height + 1) / 2, 0, pixels.data(), 0);
}

template<class T>
const TypeTree& StoredTree(const char* typeName)
{
    static TypeTree* tree = [typeName] {
        TypeTree* made = new TypeTree(kMemTempAlloc);
        T* sample = CreateObjectFromCode<T>(kDefaultAwakeFromLoad);
        transferfuzz::BuildTypeTree(*sample, typeName, *made);
        DestroySingleObject(sample);
        return made;
    }();
    return *tree;
}

template<class T>
const char* FuzzClass(const uint8_t* data, size_t size, const char* typeName)
{
    for (int reader = 0; reader < 3; ++reader)
    {
        T* texture = CreateObjectFromCode<T>(kDefaultAwakeFromLoad);
        size_t end = 0;
        if (reader == 0)
            end = transferfuzz::ReadStreamed<false>(data, size, *texture);
        else if (reader == 1)
            end = transferfuzz::ReadStreamed<true>(data, size, *texture);
        else
            end = transferfuzz::ReadTolerant(StoredTree<T>(typeName), data, size, *texture, typeName);
        const char* failure = end > size ? "a reader ended past the input" : nullptr;
        if constexpr (std::is_base_of_v<Texture2D, T>)
        {
            if (failure == nullptr)
                failure = CheckRecord(*texture);
        }
        if (failure == nullptr)
        {
            texture->AwakeFromLoad(kDefaultAwakeFromLoad);
            if constexpr (std::is_base_of_v<Texture2D, T>)
                ReadPixels(*texture);
        }
        DestroySingleObject(texture);
        if (failure != nullptr)
            return failure;
    }
    return nullptr;
}

inline const char* FuzzTexture(const uint8_t* data, size_t size)
{
    if (const char* failure = FuzzClass<Texture2D>(data, size, "Texture2D"))
        return failure;
    if (const char* failure = FuzzClass<Cubemap>(data, size, "Cubemap"))
        return failure;
    return FuzzClass<Texture3D>(data, size, "Texture3D");
}
} // namespace texturefuzz
