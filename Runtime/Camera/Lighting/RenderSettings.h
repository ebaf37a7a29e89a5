#pragma once

#include <cstdio>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"

namespace DuvoraDod
{
// The fog mode the shaders are set up for: 0 off, 1 linear, 2 exponential, 3 exponential squared.
extern int g_GlobalFogMode;
}

// The stored form of a probe: "SphericalHarmonicsL2" of 27 floats "sh[ 0]" to "sh[26]".
struct StoredSphericalHarmonicsL2
{
    SphericalHarmonicsL2& value;

    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 27 * 4;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const Names names;
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            transfer.Transfer(value.sh[i], names.name[i]);
    }

private:
    struct Names
    {
        char name[SphericalHarmonicsL2::kFloatCount][8];
        Names()
        {
            for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
                std::snprintf(name[i], sizeof(name[i]), "sh[%2d]", i);
        }
    };
};

// A scene's fog, ambient light, skybox, halo and flare strengths, default reflection and sun
// (class 104, one per scene; the active scene's is the manager in its context slot). It pushes
// the scene-wide part into the shared shader state. Main thread only.
class RenderSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(RenderSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum AmbientMode
    {
        kAmbientSkybox = 0,
        kAmbientGradient = 1,
        kAmbientFlat = 3,
        kAmbientCustom = 4,
    };
    enum FogMode
    {
        kFogOff = 0,
        kFogLinear = 1,
        kFogExp = 2,
        kFogExp2 = 3,
    };
    enum LightsUpdateType
    {
        kUpdateHalosAndFlares = 0,
        kUpdateHalos = 1,
        kUpdateFlares = 2,
    };

    RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    bool GetUseFog() const { return m_Fog; }
    void SetUseFog(bool fog);
    void SetUseFogNoDirty(bool fog);
    void SetFogMode(FogMode mode);
    void SetFogColor(const ColorRGBAf& color);
    void SetFogDensity(float density);
    void SetLinearFogStart(float start);
    void SetLinearFogEnd(float end);
    void SetAmbientSkyColor(const ColorRGBAf& color);
    void SetAmbientEquatorColor(const ColorRGBAf& color);
    void SetAmbientGroundColor(const ColorRGBAf& color);
    void SetAmbientMode(AmbientMode mode);
    void SetAmbientIntensity(float intensity);
    void SetAmbientProbe(const SphericalHarmonicsL2& probe);
    // In skybox mode with a sky, the stored probe becomes the sky's bake (a zero probe when the
    // bake fails); otherwise only the final probe is made again.
    void CalculateAmbientProbeFromSkybox();
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_AmbientProbe; }
    void SetSkyboxMaterial(Derud::Material* material);
    Derud::Material* GetSkyboxMaterial() const;
    void SetDefaultReflectionMode(int mode);
    void SetReflectionIntensity(float intensity);
    void SetCustomReflection(Cubemap* cubemap);
    Cubemap* GetCustomReflection() const;
    void SetReflectionBounces(int bounces);
    void SetDefaultReflectionResolution(int resolution);
    void SetFlareStrength(float strength);
    void SetFlareFadeSpeed(float speed);
    void SetHaloStrength(float strength);

    Texture2D* GetDefaultSpotCookie() const;
    Light* GetSun() const;
    float CalcFogFactor(float distance) const;

    // Ambient light: the flat colour, its fixed-function form, the device's ambient built-ins and
    // the probe objects without light probes use.
    ColorRGBAf GetFlatAmbientColor() const;
    ColorRGBAf GetFFAmbientDeviceColor() const;
    void SetupAmbient() const;
    void UpdateFinalAmbientProbe();
    const SphericalHarmonicsL2& GetFinalAmbientProbe() const { return m_FinalAmbientProbe; }

    void ApplyFogParams();
    void ApplyHaloTexture();
    void ApplyLightChanges(LightsUpdateType type);
    void UpdateGlobalState();
    // The texture pushed as the default reflection: the generated one in mode 0, else the custom.
    PPtr<Cubemap> GetDefaultReflectionTexture() const;
    // How often the default reflection has been pushed (the reflection probe manager takes it
    // once it joins the engine).
    int GetDefaultReflectionPushCount() const { return m_DefaultReflectionPushes; }

    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    float m_AmbientIntensity = 1.0f;
    int m_AmbientMode = kAmbientSkybox;
    SphericalHarmonicsL2 m_FinalAmbientProbe;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    bool m_Fog = false;
    int m_FogMode = kFogExp2;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Derud::Material> m_SkyboxMaterial;
    float m_ReflectionIntensity = 1.0f;
    int m_DefaultReflectionMode = 0;
    int m_DefaultReflectionResolution = 128;
    int m_ReflectionBounces = 1;
    PPtr<Cubemap> m_CustomReflection;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    PPtr<Light> m_Sun;

protected:
    ~RenderSettings() override;

private:
    static void DidChangeActiveScene(class DerudScene* previous, class DerudScene* next);
    void PushDefaultReflection();
    template<class TransferFunction>
    void ConvertOldVersions(TransferFunction& transfer);

    int m_DefaultReflectionPushes = 0;
    // Read only from version-1 data, into the three ambient colours.
    ColorRGBAf m_OldAmbientLight;
};

DECLARE_MANAGER_ACCESSORS(RenderSettings)

template<class TransferFunction>
void RenderSettings::ConvertOldVersions(TransferFunction& transfer)
{
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = m_OldAmbientLight;
        m_AmbientMode = kAmbientFlat;
    }
    if (transfer.IsVersionSmallerOrEqual(4) && m_AmbientMode == kAmbientFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        if (m_AmbientMode != kAmbientGradient && GetActiveColorSpace() == kLinearColorSpace)
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
}

// Version 6. Older data is converted by the tolerant reader only: version 1 kept one ambient
// colour, version 4 and lower kept the flat colour in the equator slot, version 5 and lower
// stored intensities in linear space.
template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Fog, "m_Fog", (TransferMetaFlags)2048);
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", (TransferMetaFlags)2048);
    transfer.Transfer(m_FogMode, "m_FogMode", (TransferMetaFlags)2048);
    transfer.Transfer(m_FogDensity, "m_FogDensity", (TransferMetaFlags)2048);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", (TransferMetaFlags)2048);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", (TransferMetaFlags)2048);
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", (TransferMetaFlags)2048);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", (TransferMetaFlags)2048);
    StoredSphericalHarmonicsL2 probe{m_AmbientProbe};
    transfer.Transfer(probe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", (TransferMetaFlags)2048);
    transfer.Transfer(m_Sun, "m_Sun");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsVersionSmallerOrEqual(1))
            transfer.Transfer(m_OldAmbientLight, "m_AmbientLight");
        ConvertOldVersions(transfer);
    }
}
