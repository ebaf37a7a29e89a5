/*
 * Turns a scene's stored lighting settings into global state for the shaders. Most setters store a
 * value and at once run the matching step: ApplyFogParams for fog, UpdateFinalAmbientProbe for
 * ambient light, ApplyLightChanges for halos and flares, PushDefaultReflection for the default
 * reflection. The fog, texture and reflection steps write to places other scenes' settings write
 * to as well, so UpdateGlobalState runs the steps again when the current manager loads or the
 * active scene changes. SetupAmbient is not among them and has to be called on its own to refresh
 * the device's ambient parameters.
 */
#include "Runtime/Camera/Lighting/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Lighting/AmbientProbeBakerInterface.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

IMPLEMENT_REGISTER_CLASS(RenderSettings, RenderSettings, &RenderSettings::InitializeClass, &RenderSettings::PostInitializeClass,
                         &RenderSettings::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)
DEFINE_MANAGER_ACCESSORS(RenderSettings, ManagerContext::kRenderSettings)

namespace DuvoraDod
{
int g_GlobalFogMode = 0;
}

namespace
{
// Fog with no fog mode: far enough never to show.
constexpr float kNoFogStart = 10000.0f;
constexpr float kNoFogEnd = 20000.0f;
// 1 / sqrt(ln 2) and 1 / ln 2: the shaders evaluate the exponential fogs with exp2.
constexpr float kInvSqrtLn2 = 1.2011224f;
constexpr float kInvLn2 = 1.442695f;
constexpr int kTexture2DClassID = 28;

// The built-in vector slots of this class's shader state.
constexpr int kShaderVecFogDensity = 81;
constexpr int kShaderVecAmbientSky = 94;
constexpr int kShaderVecAmbientEquator = 95;
constexpr int kShaderVecAmbientGround = 96;

// Builds the name as a value, so that the accessors below can initialise a function-local static
// with it on first use instead of at program start.
DuvoraDod::FastPropertyName Property(const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    return id;
}

const DuvoraDod::FastPropertyName& LightTextureB0()
{
    static const DuvoraDod::FastPropertyName name = Property("_LightTextureB0");
    return name;
}

const DuvoraDod::FastPropertyName& HaloFalloff()
{
    static const DuvoraDod::FastPropertyName name = Property("_HaloFalloff");
    return name;
}

// A null texture leaves the name bound to whatever it had before; nothing is cleared.
void SetSharedTexture(const DuvoraDod::FastPropertyName& name, Texture* texture)
{
    if (texture == nullptr)
        return;
    ShaderTextureInfo info;
    FillShaderTextureInfo(*texture, info);
    g_SharedPassContext.EnsureInitialized().properties.SetTexture(name, &info);
}

Vector4f Splat(float v)
{
    return Vector4f(v, v, v, v);
}

Vector4f ToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

bool IsLinear()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

// Colour x intensity, linear in every colour space (the probe is always built linear).
ColorRGBAf LinearScaled(const ColorRGBAf& c, float intensity)
{
    // The intensity multiplies the gamma value before the conversion, so it does not scale the
    // light in proportion: 0.5 at intensity 2 becomes gamma 1.0 and linear 1.0, while converting
    // first would give about 0.43. Alpha is scaled but not converted.
    return ColorRGBAf(GammaToLinearSpace(c.r * intensity), GammaToLinearSpace(c.g * intensity), GammaToLinearSpace(c.b * intensity),
                      c.a * intensity);
}
} // namespace

RenderSettings::RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    // Reset does not touch the stored probe, so it is zeroed here.
    m_AmbientProbe.SetZero();
    Reset();
}

RenderSettings::~RenderSettings() = default;

void RenderSettings::InitializeClass()
{
    // Lets data stored under the older names load into the fields as Transfer names them now. Of
    // the two, m_AmbientLight is read from version 1 data only.
    RegisterAllowNameConversion("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterAllowNameConversion("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    LightManager::InitializeClass();
    ReflectionProbes::InitializeClass();
    GlobalCallbacks::Get().activeSceneChanged.Register(&RenderSettings::DidChangeActiveScene);
}

void RenderSettings::PostInitializeClass()
{
    // The player initialises the classes once its device is up: the textures follow the device's
    // capabilities, and the built-in resources and default shaders that load next find them.
    // A start without a device (batch mode) has nothing to make them on.
    builtintex::GenerateBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    // Undone in the reverse order of InitializeClass, the callback first, so no scene change can
    // reach this class while its helpers are going away.
    GlobalCallbacks::Get().activeSceneChanged.Unregister(&RenderSettings::DidChangeActiveScene);
    ReflectionProbes::CleanupClass();
    LightManager::CleanupClass();
    // The textures die with the objects after the classes: the next initialisation makes new ones.
    builtintex::ResetBuiltinTextures();
}

// Ignores both scenes and asks for the current manager instead; with no settings in that slot the
// shared state stays as it was.
void RenderSettings::DidChangeActiveScene(DerudScene*, DerudScene*)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->UpdateGlobalState();
}

void RenderSettings::Reset()
{
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientSkybox;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = kFogExp2;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    const BuiltinResourceManager& resources = GetBuiltinResourceManager();
    m_SpotCookie = PPtr<Texture2D>(resources.GetResourceInstanceID((ClassIDType)kTexture2DClassID, "Soft.psd"));
    m_HaloTexture = PPtr<Texture2D>();
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection = PPtr<Cubemap>();
}

// Brings loaded or freshly set values back into range. The resolution and bounce setters call it
// too, so those calls also repair the other fields; the fog, halo and flare setters do not, and
// store what they are given.
void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    // NaN passes the clamp and would reach every halo's colour: it becomes the default.
    if (std::isnan(m_HaloStrength))
    {
        WarningStringObject("RenderSettings: stored m_HaloStrength is not a number; it was reset to 0.5", GetInstanceID());
        m_HaloStrength = 0.5f;
    }
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    // Keeps the linear fog range at least 0.01 long and in the right order: start 300 with end 100
    // becomes end 300.01.
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Settings of a scene that is not the current manager must not overwrite the shared state;
    // theirs is pushed by DidChangeActiveScene once they become current.
    if (mode == kDefaultAwakeFromLoad && GetRenderSettingsPtr() == this)
        UpdateGlobalState();
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFogParams();
}

void RenderSettings::SetUseFogNoDirty(bool fog)
{
    SetUseFog(fog);
}

void RenderSettings::SetFogMode(FogMode mode)
{
    m_FogMode = mode;
    ApplyFogParams();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFogParams();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFogParams();
}

void RenderSettings::SetLinearFogStart(float start)
{
    m_LinearFogStart = start;
    ApplyFogParams();
}

void RenderSettings::SetLinearFogEnd(float end)
{
    m_LinearFogEnd = end;
    ApplyFogParams();
}

void RenderSettings::SetAmbientSkyColor(const ColorRGBAf& color)
{
    m_AmbientSkyColor = color;
    UpdateFinalAmbientProbe();
}

void RenderSettings::SetAmbientEquatorColor(const ColorRGBAf& color)
{
    m_AmbientEquatorColor = color;
    UpdateFinalAmbientProbe();
}

void RenderSettings::SetAmbientGroundColor(const ColorRGBAf& color)
{
    m_AmbientGroundColor = color;
    UpdateFinalAmbientProbe();
}

void RenderSettings::SetAmbientMode(AmbientMode mode)
{
    m_AmbientMode = mode;
    UpdateFinalAmbientProbe();
}

// In skybox mode with a sky, the final probe is a plain copy of the stored one, so a new intensity
// shows there only after CalculateAmbientProbeFromSkybox bakes again.
void RenderSettings::SetAmbientIntensity(float intensity)
{
    m_AmbientIntensity = intensity;
    UpdateFinalAmbientProbe();
}

void RenderSettings::SetAmbientProbe(const SphericalHarmonicsL2& probe)
{
    bool differs = false;
    // One coefficient off by more than 0.00001 counts as a change. The comparison is with the
    // stored probe, which a rejected probe does not replace, so small steps add up until they pass
    // the limit.
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount && !differs; ++i)
        differs = std::fabs(probe.sh[i] - m_AmbientProbe.sh[i]) > 0.00001f;
    if (!differs)
        return;
    m_AmbientProbe = probe;
    UpdateFinalAmbientProbe();
}

Derud::Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial.Resolve();
}

void RenderSettings::SetSkyboxMaterial(Derud::Material* material)
{
    m_SkyboxMaterial = PPtr<Derud::Material>(material != nullptr ? material->GetInstanceID() : 0);
    // A new material is only recorded here. The ambient probe follows it when
    // CalculateAmbientProbeFromSkybox is called.
    if (material != nullptr)
        return;
    // With the sky removed, its generated reflection must not stay in use. The push below then
    // sends the empty reference when the reflection mode is 0.
    if (m_GeneratedSkyboxReflection.Resolve() != nullptr)
        m_GeneratedSkyboxReflection = PPtr<Cubemap>();
    PushDefaultReflection();
}

void RenderSettings::SetDefaultReflectionMode(int mode)
{
    m_DefaultReflectionMode = mode;
    PushDefaultReflection();
}

void RenderSettings::SetReflectionIntensity(float intensity)
{
    if (intensity == m_ReflectionIntensity)
        return;
    m_ReflectionIntensity = intensity;
    PushDefaultReflection();
}

void RenderSettings::SetCustomReflection(Cubemap* cubemap)
{
    m_CustomReflection = PPtr<Cubemap>(cubemap != nullptr ? cubemap->GetInstanceID() : 0);
    PushDefaultReflection();
}

Cubemap* RenderSettings::GetCustomReflection() const
{
    return m_CustomReflection.Resolve();
}

void RenderSettings::SetReflectionBounces(int bounces)
{
    m_ReflectionBounces = bounces;
    // Clamps to 1 to 5 before the value is handed on, which is why the field and not the argument
    // is passed below: a request for 9 sends 5.
    CheckConsistency();
    if (ReflectionProbes* probes = GetReflectionProbes())
        probes->SetReflectionBounces(m_ReflectionBounces);
}

void RenderSettings::SetDefaultReflectionResolution(int resolution)
{
    m_DefaultReflectionResolution = resolution;
    CheckConsistency();
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    ApplyLightChanges(kUpdateFlares);
}

void RenderSettings::SetFlareFadeSpeed(float speed)
{
    m_FlareFadeSpeed = speed;
    ApplyLightChanges(kUpdateFlares);
}

void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = strength;
    ApplyLightChanges(kUpdateHalos);
}

Texture2D* RenderSettings::GetDefaultSpotCookie() const
{
    return m_SpotCookie.Resolve();
}

Light* RenderSettings::GetSun() const
{
    // A sun chosen in the scene wins; when none is set or it no longer resolves, the brightest
    // directional light stands in.
    if (Light* sun = m_Sun.Resolve())
        return sun;
    return FindBrightestDirectionalLight(false);
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    const float d = m_FogDensity * distance;
    return 1.0f - std::exp(-(d * d));
}

ColorRGBAf RenderSettings::GetFlatAmbientColor() const
{
    return m_AmbientSkyColor * m_AmbientIntensity;
}

ColorRGBAf RenderSettings::GetFFAmbientDeviceColor() const
{
    ColorRGBAf c = GetFlatAmbientColor();
    if (IsLinear())
        c = GammaToLinearSpace(c);
    // The halving comes after the colour space conversion. In gamma space the default sky red of
    // 0.212 at intensity 1 gives 0.106.
    return c * 0.5f;
}

void RenderSettings::SetupAmbient() const
{
    // Scales by the intensity first and converts second, like LinearScaled, but converts only in a
    // linear project. These three colours are not halved, unlike the light model ambient below.
    auto deviceColor = [&](const ColorRGBAf& color) {
        const ColorRGBAf c = color * m_AmbientIntensity;
        return ToVector(IsLinear() ? GammaToLinearSpace(c) : c);
    };
    BuiltinShaderParamValues& params = GetGfxDevice().GetBuiltinParamValues();
    params.SetVectorParam(kShaderVecLightModelAmbient, ToVector(GetFFAmbientDeviceColor()));
    params.SetVectorParam(kShaderVecAmbientSky, deviceColor(m_AmbientSkyColor));
    params.SetVectorParam(kShaderVecAmbientEquator, deviceColor(m_AmbientEquatorColor));
    params.SetVectorParam(kShaderVecAmbientGround, deviceColor(m_AmbientGroundColor));
}

void RenderSettings::CalculateAmbientProbeFromSkybox()
{
    // Any mode but skybox is treated as having no sky. The stored probe is then kept and only the
    // final one is rebuilt.
    Derud::Material* sky = m_AmbientMode == kAmbientSkybox ? m_SkyboxMaterial.Resolve() : nullptr;
    if (sky == nullptr)
    {
        UpdateFinalAmbientProbe();
        return;
    }
    SphericalHarmonicsL2 probe;
    probe.SetZero();
    // The intensity goes into the bake itself, so UpdateFinalAmbientProbe can copy the result
    // without scaling it again.
    AmbientProbeBaker::BakeAmbientProbe(sky, probe, m_AmbientIntensity);
    SetAmbientProbe(probe);
}

void RenderSettings::UpdateFinalAmbientProbe()
{
    // Custom and baked sky probes are used as stored; the three ambient colours play no part in
    // them.
    if (m_AmbientMode == kAmbientCustom || (m_AmbientMode == kAmbientSkybox && m_SkyboxMaterial.Resolve() != nullptr))
    {
        m_FinalAmbientProbe = m_AmbientProbe;
        return;
    }
    const ColorRGBAf sky = LinearScaled(m_AmbientSkyColor, m_AmbientIntensity);
    // Skybox mode gets this far only when no sky material resolves, and then falls back to the sky
    // colour from every direction.
    const bool flat = m_AmbientMode == kAmbientSkybox || m_AmbientMode == kAmbientFlat;
    const ColorRGBAf ambient = flat ? sky : LinearScaled(m_AmbientEquatorColor, m_AmbientIntensity);
    const ColorRGBAf up = sky;
    const ColorRGBAf down = flat ? sky : LinearScaled(m_AmbientGroundColor, m_AmbientIntensity);
    m_FinalAmbientProbe.SetZero();
    m_FinalAmbientProbe.AddAmbientLight(ambient);
    // The two directional lights carry only the difference from the ambient term, which may be
    // negative when the equator is brighter. In the flat case both differences are zero and the
    // ambient term alone remains.
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0, 1, 0), up - ambient);
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0, -1, 0), down - ambient);
}

void RenderSettings::ApplyFogParams()
{
    // Fog that is switched off counts as mode 0 whatever m_FogMode holds, so the chosen mode
    // survives being toggled.
    const int mode = m_Fog ? m_FogMode : kFogOff;
    DuvoraDod::g_GlobalFogMode = mode;
    float start, end, density;
    Vector4f params;
    if (mode == kFogOff)
    {
        start = kNoFogStart;
        end = kNoFogEnd;
        density = 0.0f;
        params = Vector4f(0, 0, 0, 0);
    }
    else
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        // With density 0.01 at distance 100, x is 0.0120 and 2^-((0.0120 * 100)^2) is about 0.368,
        // the same as e^-1.
        params = Vector4f(density * kInvSqrtLn2, density * kInvLn2, 0.0f, 0.0f);
        if (mode == kFogLinear)
        {
            // The setters do not keep start and end apart, so a near-zero range gives 0 instead of
            // a division by zero. Otherwise distance * z + w falls from 1 at the start to 0 at the
            // end: for 0 to 300, z is -1/300 and w is 1, giving 0.5 at distance 150.
            const float s = std::fabs(end - start) > 0.0001f ? 1.0f / (end - start) : 0.0f;
            params.z = -s;
            params.w = end * s;
        }
    }
    // Without a device only the built-in parameters are skipped; the global mode and the keywords
    // are still set.
    if (IsGfxDevice())
    {
        BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
        values.SetVectorParam(kShaderVecFogStart, Splat(start));
        values.SetVectorParam(kShaderVecFogEnd, Splat(end));
        values.SetVectorParam(kShaderVecFogDensity, Splat(density));
        values.SetVectorParam(kShaderVecFogParams, params);
        values.SetVectorParam(kShaderVecFogColor, ToVector(IsLinear() ? GammaToLinearSpace(m_FogColor) : m_FogColor));
    }
    static const int kFogKeywords[3] = {keywords::Create("FOG_LINEAR"), keywords::Create("FOG_EXP"), keywords::Create("FOG_EXP2")};
    ShaderKeywordSet& set = g_SharedPassContext.EnsureInitialized().keywords;
    // The keyword set is shared, so the previous mode's keyword has to go first or two fog
    // variants would be enabled together.
    for (int keyword : kFogKeywords)
        set.Disable(keyword);
    // The modes start at 1 and the array at 0: linear uses entry 0, exponential squared entry 2.
    // The check keeps off, and any stored number outside the enum, from indexing the array.
    if (mode >= kFogLinear && mode <= kFogExp2)
        set.Enable(kFogKeywords[mode - 1]);
}

void RenderSettings::ApplyHaloTexture()
{
    Texture2D* texture = m_HaloTexture.Resolve();
    SetSharedTexture(HaloFalloff(), texture != nullptr ? texture : builtintex::GetHaloTexture());
}

void RenderSettings::ApplyLightChanges(LightsUpdateType type)
{
    // Settings can change while there is no light manager; there are then no lights to update.
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return;
    for (ListElement& element : manager->GetAllLights())
    {
        Light& light = LightManager::LightOf(element);
        // The update types are plain values, not bit flags, and "both" is 0, so each case is
        // compared by name.
        if (type == kUpdateHalosAndFlares || type == kUpdateHalos)
            light.SetupHalo();
        if (type == kUpdateHalosAndFlares || type == kUpdateFlares)
            light.SetupFlare();
    }
}

PPtr<Cubemap> RenderSettings::GetDefaultReflectionTexture() const
{
    return m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection : m_CustomReflection;
}

void RenderSettings::PushDefaultReflection()
{
    // Counted even when there is no reflection probe manager to receive the push.
    ++m_DefaultReflectionPushes;
    if (ReflectionProbes* probes = GetReflectionProbes())
    {
        probes->SetReflectionBounces(m_ReflectionBounces);
        probes->SetDefaultTexture(PPtr<Texture>(GetDefaultReflectionTexture().GetInstanceID()), m_ReflectionIntensity);
    }
}

void RenderSettings::UpdateGlobalState()
{
    SetSharedTexture(LightTextureB0(), builtintex::GetAttenuationTexture());
    // An unset or missing cookie is replaced in the field itself, so GetDefaultSpotCookie and a
    // later save both see the built-in one.
    if (m_SpotCookie.Resolve() == nullptr)
        m_SpotCookie = PPtr<Texture2D>(GetBuiltinResourceManager().GetResourceInstanceID((ClassIDType)kTexture2DClassID, "Soft.psd"));
    // From here on each step reads only this object's fields and overwrites what the previously
    // active scene left behind.
    UpdateFinalAmbientProbe();
    ApplyFogParams();
    ApplyHaloTexture();
    ApplyLightChanges(kUpdateHalosAndFlares);
    PushDefaultReflection();
}
