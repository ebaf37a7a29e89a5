/*
 * Turns the active scene's ambient settings into a hash of what the environment depends on and a
 * cube of six float faces. ComputeEnvironmentLightingHash and GenerateEnvironmentData choose in
 * the same way between a skybox, a three-colour gradient and one flat colour, so a change to the
 * choice in one needs the same change in the other. The colour getters feed both, scaling by the
 * intensity first and converting to linear second. Nothing is cached: the render settings are read
 * again on each call, and only those two functions check that they exist.
 */
#include "Runtime/GI/GIEnvironment.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/GI/AmbientProbeBaker.h"
#include "Runtime/GI/GILights.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
// Hashed last into every environment hash, so it never equals another kind of hash.
constexpr int32_t kEnvironmentHashConstant = 0x0C02C18A;

// The intensity multiplies the gamma value, before any conversion: 0.5 at intensity 2 becomes 1.0,
// which is 1.0 in linear too, while converting first and then doubling would give about 0.43.
ColorRGBAf Scaled(const ColorRGBAf& color)
{
    const float intensity = GetRenderSettings().m_AmbientIntensity;
    return ColorRGBAf(color.r * intensity, color.g * intensity, color.b * intensity, color.a * intensity);
}

ColorRGBAf Linear(const ColorRGBAf& gamma)
{
    return ColorRGBAf(GammaToLinearSpace(gamma.r), GammaToLinearSpace(gamma.g), GammaToLinearSpace(gamma.b), gamma.a);
}

int32_t LinearColorSpaceFlag()
{
    return GetActiveColorSpace() == kLinearColorSpace ? 1 : 0;
}

// Skybox mode without a material gives null as well; callers then fail the gradient test too and
// end up with the flat sky colour.
Derud::Material* SkyboxForAmbient()
{
    const RenderSettings& settings = GetRenderSettings();
    return settings.m_AmbientMode == RenderSettings::kAmbientSkybox ? settings.GetSkyboxMaterial() : nullptr;
}
}

ColorRGBAf GetEnvironmentColorFromGuiGamma()
{
    return Scaled(GetRenderSettings().m_AmbientSkyColor);
}

ColorRGBAf GetEnvironmentEquatorColorFromGuiGamma()
{
    return Scaled(GetRenderSettings().m_AmbientEquatorColor);
}

ColorRGBAf GetEnvironmentGroundColorFromGuiGamma()
{
    return Scaled(GetRenderSettings().m_AmbientGroundColor);
}

ColorRGBAf GetEnvironmentColorFromGuiLinear()
{
    return Linear(GetEnvironmentColorFromGuiGamma());
}

ColorRGBAf GetEnvironmentEquatorColorFromGuiLinear()
{
    return Linear(GetEnvironmentEquatorColorFromGuiGamma());
}

ColorRGBAf GetEnvironmentGroundColorFromGuiLinear()
{
    return Linear(GetEnvironmentGroundColorFromGuiGamma());
}

Hash128 ComputeSkyboxHash(Derud::Material& material)
{
    // Stands in when there is no sun or it has no Transform. An unrotated sun gives the same
    // vector, and so the same hash.
    Vector3f direction(0, 0, -1);
    if (Light* sun = GetRenderSettings().GetSun())
        if (const Transform* transform = sun->GetGameObject().QueryComponent<Transform>())
            direction = transform->TransformDirection(Vector3f(0, 0, -1));
    Hash128 hash = gi::ComputeAllPropsHash(&material);
    HashValueInto(hash, QuantisedVectorHash(direction));
    return hash;
}

Hash128 ComputeEnvironmentHashFromSkybox()
{
    Hash128 hash;
    if (Derud::Material* skybox = GetRenderSettings().GetSkyboxMaterial())
        hash = ComputeSkyboxHash(*skybox);
    HashValueInto(hash, LinearColorSpaceFlag());
    HashValueInto(hash, GetRenderSettings().m_AmbientIntensity);
    return hash;
}

Hash128 ComputeEnvironmentLightingHash()
{
    // Before any scene has its render settings there is no environment.
    if (GetRenderSettingsPtr() == nullptr)
        return Hash128();
    const RenderSettings& settings = GetRenderSettings();
    if (settings.m_AmbientIntensity <= 0.0f)
        return Hash128();
    Hash128 hash;
    if (SkyboxForAmbient() != nullptr)
        hash = ComputeEnvironmentHashFromSkybox();
    else
    {
        // Each value is hashed with the result so far as its seed, so swapping the sky and ground
        // colours changes the hash.
        if (settings.m_AmbientMode == RenderSettings::kAmbientGradient)
        {
            HashValueInto(hash, GetEnvironmentColorFromGuiLinear());
            HashValueInto(hash, GetEnvironmentEquatorColorFromGuiLinear());
            HashValueInto(hash, GetEnvironmentGroundColorFromGuiLinear());
            HashValueInto(hash, LinearColorSpaceFlag());
        }
        else
        {
            const ColorRGBAf color = GetEnvironmentColorFromGuiLinear();
            // A black flat colour adds neither itself nor the colour space flag, so switching
            // colour space leaves its hash alone.
            if (color.r != 0.0f || color.g != 0.0f || color.b != 0.0f)
            {
                HashValueInto(hash, color);
                HashValueInto(hash, LinearColorSpaceFlag());
            }
        }
        // The skybox branch has already hashed the intensity. Here it counts on its own besides
        // scaling the colours: 0.5 at intensity 1 and 0.25 at intensity 2 give the same colour but
        // different hashes.
        HashValueInto(hash, settings.m_AmbientIntensity);
    }
    HashValueInto(hash, kEnvironmentHashConstant);
    return hash;
}

void CalculateEnlightenEnvironmentFaceProcessor::operator()(const ImageReference& image, int face, const Vector3f&, const Vector3f&,
                                                            const Vector3f&) const
{
    const TextureFormat format = image.GetFormat();
    const bool floats = format == kTexFormatARGBFloat;
    if ((format != kTexFormatARGB32 && !floats) || image.GetImageData() == nullptr || output == nullptr)
        return;
    const int w = image.GetWidth();
    // The image's width sets the stride, so it must equal the res that output was sized for. With
    // w = 4, face 2 starts at float 2 x 4 x 4 x 4 = 128.
    float* block = output + (size_t)face * w * w * 4;
    for (int y = 0; y < w; ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < w; ++x)
        {
            float* entry = block + ((size_t)y * w + x) * 4;
            ReadSkyFaceTexel(row, x, floats, intensity, entry);
            entry[3] = 1.0f;
        }
    }
}

bool GenerateEnvironmentData(int res, float* out)
{
    if (out == nullptr || res <= 0 || GetRenderSettingsPtr() == nullptr)
        return false;
    const RenderSettings& settings = GetRenderSettings();
    if (Derud::Material* skybox = SkyboxForAmbient())
        return CaptureSkyboxFaces(skybox, res, CalculateEnlightenEnvironmentFaceProcessor{out, settings.m_AmbientIntensity});

    if (settings.m_AmbientMode == RenderSettings::kAmbientGradient)
    {
        const ColorRGBAf sky = GetEnvironmentColorFromGuiGamma();
        const ColorRGBAf equator = GetEnvironmentEquatorColorFromGuiGamma();
        const ColorRGBAf ground = GetEnvironmentGroundColorFromGuiGamma();
        // In the cube's face order: sky on +Y, ground on -Y and the equator colour on the four
        // sides.
        const ColorRGBAf faces[6] = {equator, equator, sky, ground, equator, equator};
        Image image(res, res, kTexFormatARGB32);
        // The gamma getters have already applied the intensity; passing it again would square it,
        // so that 2 would act as 4.
        const CalculateEnlightenEnvironmentFaceProcessor processor{out, 1.0f};
        const Vector3f zero(0, 0, 0);
        for (int face = 0; face < 6; ++face)
        {
            // The gradient passes through 8 bits a channel, so it goes in as gamma and the
            // processor makes it linear.
            ColorRGBA32 color;
            color.Set(faces[face]);
            image.ClearImage(color, ImageReference::kClearAll);
            // One image serves all six faces, so each must be written out before the next clear.
            processor(image, face, zero, zero, zero);
        }
        return true;
    }

    // Reached by every remaining mode and by skybox mode without a material. The colour is written
    // as floats with no 8-bit step, and alpha is the scaled sky alpha rather than the processor's
    // 1.
    const ColorRGBAf color = GetEnvironmentColorFromGuiLinear();
    const size_t count = (size_t)6 * res * res;
    for (size_t i = 0; i < count; ++i)
    {
        out[i * 4 + 0] = color.r;
        out[i * 4 + 1] = color.g;
        out[i * 4 + 2] = color.b;
        out[i * 4 + 3] = color.a;
    }
    return true;
}
