/*
 * Bounds a texture's sampler settings and passes them to the graphics device. Apply sends the
 * stored modes as they are, so CheckConsistency has to bring them into range beforehand, while
 * anisotropy is resolved at each call from the process-wide limits. New limits therefore reach a
 * texture only when its settings are applied again.
 */
#include "Runtime/Graphics/Texture/TextureSettings.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The effective bounds every sampler uses (main thread); SetAnisoLimits stores them.
int gMinAniso = 1;
int gMaxAniso = 16;
}

void TextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp<int32_t>(m_FilterMode, kTexFilterNearest, kTexFilterTrilinear);
    m_WrapMode = std::clamp<int32_t>(m_WrapMode, kTexWrapRepeat, kTexWrapClamp);
}

int TextureSettings::GetAniso() const
{
    // Tested before the limits, so a raised minimum does not force anisotropy on these textures.
    if (m_FilterMode == kTexFilterNearest || m_Aniso == 0)
        return 1;
    // With limits 2 and 8, an aniso of 1 gives 2, 5 stays 5 and 16 gives 8.
    if (m_Aniso < gMinAniso)
        return gMinAniso;
    return std::min(m_Aniso, gMaxAniso);
}

void TextureSettings::Apply(GfxDevice& device, TextureID id, TextureDimension dim, bool hasMipMap, TextureColorSpace colorSpace,
                            ShadowSamplingMode shadow) const
{
    device.SetTextureParams(id, dim, static_cast<TextureFilterMode>(m_FilterMode), static_cast<TextureWrapMode>(m_WrapMode),
                            GetAniso(), m_MipBias, hasMipMap, colorSpace, shadow);
}

void TextureSettings::Apply(TextureID id, TextureDimension dim, bool hasMipMap, TextureColorSpace colorSpace,
                            ShadowSamplingMode shadow) const
{
    // Without a device the call does nothing.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        Apply(*device, id, dim, hasMipMap, colorSpace, shadow);
}

void TextureSettings::SetAnisoLimits(int minAniso, int maxAniso)
{
    gMinAniso = minAniso;
    gMaxAniso = maxAniso;
    if (minAniso < 1)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
}

void TextureSettings::GetAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = gMinAniso;
    maxAniso = gMaxAniso;
}
