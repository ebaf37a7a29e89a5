#pragma once

#include <map>
#include <set>

#include "External/MetalLayer/MetalLayer.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/TextureFormat.h"

// The texture and sampler manager of the Metal device: the Metal texture behind every engine
// TextureID, uploads (converting or expanding what Metal cannot take), cached sampler states,
// binding on the current encoder. Records are found through TextureIdMap. Main thread.
class TexturesMetal
{
public:
    struct MetalSampler
    {
        uint32_t reserved = 0;  // kept 0: part of the key
        uint8_t filter = 0;     // TextureFilterMode
        uint8_t wrap = 0;       // TextureWrapMode
        uint8_t anisotropy = 0;
        uint8_t flags = 0;      // bit 0 has mipmaps, bit 1 the registration flag, bit 2 depth comparison
        bool operator<(const MetalSampler& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
    };
    static_assert(sizeof(MetalSampler) == 8, "the sampler key is compared bytewise");
    static constexpr uint32_t kSamplerCompareDepths = 4;  // MetalSampler::flags: sample with a depth comparison
    struct Record
    {
        Ref<MTLTexture> texture;
        MetalSampler sampler;
    };
    static_assert(sizeof(Record) == 16, "a handle and the sampler key");

    static Record* Find(TextureID id);
    void AddCreatedTexture(TextureID id, MTLTexture* texture, bool flag);
    void RemoveCreatedTexture(TextureID id);
    // The records this device registered, removed when it goes: they live in the id map, and
    // an id whose owner is destroyed after the device (a display's surface, the screen's blit
    // texture) could no longer reach them.
    void RemoveAllCreatedTextures();
    MTLTexture* GetNativeTexture(TextureID id) const;
    void SetTextureParams(TextureID id, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap, int aniso,
                          float mipBias, bool hasMipMap, TextureColorSpace colorSpace,
                          ShadowSamplingMode shadowSampling = kShadowSamplingNoCompare);
    MTLSamplerState* GetSampler(const MetalSampler& key);
    bool SetTexture(ShaderType stage, int textureSlot, int samplerSlot, TextureID id);
    void DeleteTexture(TextureID id);
    void ClearTextureResources();
    void RegisterDummyTexture2D(TextureID id);
    size_t SamplerCount() const { return m_Samplers.size(); }

    void UploadTexture(TextureID id, TextureDimension dim, TextureFormat format, const uint8_t* data, int faceDataSize,
                       int width, int height, int depth, int mipCount, uint32_t flags, TextureColorSpace colorSpace);
    void UploadTextureSubData2D(TextureID id, const uint8_t* data, int mipLevel, int x, int y, int width, int height,
                                TextureFormat format);

private:
    std::map<MetalSampler, Ref<MTLSamplerState>> m_Samplers;
    Ref<MTLTexture> m_DummyTexture2D;
    std::set<int32_t> m_Registered;
};

namespace metal
{
// The engine format's Metal format and the format its data is converted to before upload.
MTLPixelFormat PixelFormat(TextureFormat format, bool sRGB, TextureFormat* uploadFormat);
// The engine format read-back gives for a Metal format.
TextureFormat DerudTextureFormat(MTLPixelFormat format);
}

// What textures outside the device hand it (no-ops while no Metal device lives): a 4 x 4
// placeholder under an id until its first picture (the live camera texture), and a texture the
// shell made under an id (its lower-resolution blit texture).
void Metal_RegisterDummyTexture2D(TextureID id);
void Metal_UpdateNativeTexture(TextureID id, MTLTexture* texture);
