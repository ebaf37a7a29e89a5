#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"

class GfxDevice;

// Opaque to textures except kTexUsagePadded, which pads instead of scaling odd sizes.
enum TextureUsageMode : int32_t { kTexUsageNone = 0, kTexUsagePadded = 6 };

// The sampler settings of one texture, stored as "GLTextureSettings". The anisotropy bounds are
// process-wide (main thread only).
struct TextureSettings
{
    int32_t m_FilterMode = kTexFilterBilinear;
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = kTexWrapRepeat;

    DECLARE_SERIALIZE(GLTextureSettings)

    void Reset() { *this = TextureSettings(); }
    // Filter mode into 0..2 and wrap mode into 0..1; aniso and bias stay as they are.
    void CheckConsistency();
    // 1 for point filtering or aniso 0, otherwise aniso inside the effective bounds.
    int GetAniso() const;
    void Apply(GfxDevice& device, TextureID id, TextureDimension dim, bool hasMipMap, TextureColorSpace colorSpace,
               ShadowSamplingMode shadow) const;
    void Apply(TextureID id, TextureDimension dim, bool hasMipMap, TextureColorSpace colorSpace, ShadowSamplingMode shadow) const;

    // Stores both, then reports "gUserMinAniso < 1" / "gUserMaxAniso > 16"; the values stay.
    static void SetAnisoLimits(int minAniso, int maxAniso);
    static void GetAnisoLimits(int& minAniso, int& maxAniso);
};

template<class TransferFunction>
void TextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
}
