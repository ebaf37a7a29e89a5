/*
 * Turns quality, build, graphics and device settings into the decision whether shadows and soft
 * shadows are on, and writes the matching shader state for receiving passes. The decisions come in
 * pairs: one form works from values passed in, the other gathers the current settings and calls
 * the first. Keywords go into the ShaderPassContext's keyword set, and values go into its property
 * sheet and, for built-in names, into the device's parameter block as well. SetShadowsKeywords and
 * SetCascadedShadowShaderParams complement each other for a cascaded light, since only the second
 * settles the single-cascade keyword.
 */
#include "Runtime/Camera/Shadows/ShadowShaderState.h"

#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// The built-in keyword indices: the shadow keywords are bits 5-12 of the first word.
enum : int
{
    // SetNoShadowsKeywords clears every index from the first entry to the last, so the run must
    // stay unbroken and hold nothing but shadow keywords.
    kKeywordShadowsOff = 5,
    kKeywordShadowsDepth = 6,
    kKeywordShadowsScreen = 7,
    kKeywordShadowsCube = 8,
    kKeywordShadowsSoft = 9,
    kKeywordShadowsSplitSpheres = 10,
    kKeywordShadowsNative = 11,
    kKeywordShadowsSingleCascade = 12,
};

const QualitySettings::QualitySetting* CurrentQuality()
{
    // Null when there are no quality settings; the shadow checks then answer false, while
    // GetShadowKeywordSettings keeps its default projection.
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrentPtr() : nullptr;
}

// A build made without shadows (or without soft ones) has stripped what draws them. Without
// build settings (an engine made from code) the stored defaults hold: both kept.
bool BuildHasShadows()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    return build == nullptr || build->hasShadows;
}

bool BuildHasSoftShadows()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    return build == nullptr || (build->hasShadows && build->hasSoftShadows);
}

DuvoraDod::FastPropertyName Prop(const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    return id;
}
}

bool CheckPlatformSupportsShadows(const GraphicsCaps& caps)
{
    // Missing shadow samplers rule out only OpenGL ES 2 level devices; on others the flag is not
    // consulted.
    const bool samplesShadowMaps = !(caps.isOpenGLES2 && !caps.hasShadowSamplers);
    // No light type is known here, so cube map rendering is required even if the scene has only
    // directional lights.
    return caps.SupportsRenderToCubemap() && samplesShadowMaps && caps.npotRT > 0;
}

bool CheckPlatformSupportsShadows()
{
    return CheckPlatformSupportsShadows(GetGraphicsCaps());
}

bool ShouldUseShadows(const GraphicsCaps& caps, int qualityShadows, float shadowDistance, bool requireDistance)
{
    if (!CheckPlatformSupportsShadows(caps) || qualityShadows == 0)
        return false;
    return !requireDistance || shadowDistance > 0.0f;
}

bool ShouldUseShadows(bool requireDistance)
{
    const QualitySettings::QualitySetting* q = CurrentQuality();
    // The null test must come first, because the later operands read through q.
    return q != nullptr && BuildHasShadows() && ShouldUseShadows(GetGraphicsCaps(), q->shadows, q->shadowDistance, requireDistance);
}

bool GetSoftShadowsEnabled(const GraphicsCaps& caps, int qualityShadows, float shadowDistance)
{
    if (caps.isOpenGLES2)
        return false;
    // The distance is required here unconditionally, whereas ShouldUseShadows leaves that to
    // requireDistance.
    return qualityShadows >= 2 && shadowDistance > 0.0f;
}

bool GetSoftShadowsEnabled()
{
    const QualitySettings::QualitySetting* q = CurrentQuality();
    return q != nullptr && BuildHasSoftShadows() && GetSoftShadowsEnabled(GetGraphicsCaps(), q->shadows, q->shadowDistance);
}

ShadowKeywordSettings GetShadowKeywordSettings()
{
    ShadowKeywordSettings settings;
    if (const QualitySettings::QualitySetting* q = CurrentQuality())
        settings.shadowProjection = q->shadowProjection;
    settings.hasNativeShadowMap = GetGraphicsCaps().hasNativeShadowMap;
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    settings.useScreenSpaceShadows = graphics != nullptr && graphics->m_ShaderSettings.useScreenSpaceShadows;
    return settings;
}

void SetShadowsKeywords(ShaderPassContext& context, int lightType, int shadowType, bool screenSpace, bool softAllowed,
                        const ShadowKeywordSettings& settings)
{
    ShaderKeywordSet& k = context.keywords;
    // Writes the bit in both cases, so a keyword left on by an earlier light in the same context
    // is cleared.
    auto set = [&k](int keyword, bool on) { on ? k.Enable(keyword) : k.Disable(keyword); };
    set(kKeywordShadowsSoft, shadowType == kShadowSoft && softAllowed);
    set(kKeywordShadowsSplitSpheres,
        lightType == kLightDirectional && shadowType != kShadowNone && settings.shadowProjection == 1);
    // Clears the mode keywords before one branch below turns its own on. The cube branch relies on
    // this to leave the native keyword off.
    for (int keyword : {kKeywordShadowsOff, kKeywordShadowsDepth, kKeywordShadowsScreen, kKeywordShadowsCube,
                        kKeywordShadowsNative})
        k.Disable(keyword);
    // Tested before the light type, so a screen-space pass gets the screen keyword whatever the
    // light is.
    if (screenSpace)
    {
        k.Enable(kKeywordShadowsScreen);
        // Without the collect pass the receivers compare against the map themselves.
        set(kKeywordShadowsNative, settings.hasNativeShadowMap && !settings.useScreenSpaceShadows);
    }
    else if (lightType == kLightPoint)
    {
        k.Enable(kKeywordShadowsCube);
    }
    else
    {
        k.Enable(kKeywordShadowsDepth);
        set(kKeywordShadowsNative, settings.hasNativeShadowMap);
    }
}

void SetShadowsKeywords(ShaderPassContext& context, int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    SetShadowsKeywords(context, lightType, shadowType, screenSpace, softAllowed, GetShadowKeywordSettings());
}

void SetNoShadowsKeywords(ShaderPassContext& context)
{
    // The loop also clears the off keyword, so enabling it has to come afterwards.
    for (int keyword = kKeywordShadowsOff; keyword <= kKeywordShadowsSingleCascade; ++keyword)
        context.keywords.Disable(keyword);
    context.keywords.Enable(kKeywordShadowsOff);
}

Vector4f CalculateShadowCascadeScales(const Matrix4x4f matrices[4])
{
    float lengths[4];
    // The small addend keeps the divisions below finite when a cascade's matrix has a zero first
    // column.
    for (int k = 0; k < 4; ++k)
        lengths[k] = Magnitude(Vector3f(matrices[k].Get(0, 0), matrices[k].Get(1, 0), matrices[k].Get(2, 0))) + 1e-6f;
    // A cascade covering more world space has a smaller world-to-shadow scale, hence a larger
    // ratio: lengths 0.1, 0.05, 0.025 and 0.0125 give about (1, 2, 4, 8).
    return Vector4f(1.0f, lengths[0] / lengths[1], lengths[0] / lengths[2], lengths[0] / lengths[3]);
}

void SetShadowShaderVector(ShaderPassContext& context, const char* name, const Vector4f& value)
{
    const DuvoraDod::FastPropertyName id = Prop(name);
    context.properties.SetVector(id, value, false);
    const uint32_t bits = (uint32_t)id.index;
    // The id carries a type tag beside the slot index. Checking the tag keeps a vector from being
    // written to a slot number that belongs to another kind of parameter, and without a device
    // only the sheet is updated.
    if (IsBuiltinPropertyId(id.index) && (bits & kShaderPropBuiltinTagMask) == kShaderPropBuiltinVectorTag && IsGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam((int)(bits & kShaderPropBuiltinIndexMask), value);
}

void SetShadowShaderMatrix(ShaderPassContext& context, const char* name, const Matrix4x4f& value)
{
    const DuvoraDod::FastPropertyName id = Prop(name);
    context.properties.SetMatrix(id, value);
    const uint32_t bits = (uint32_t)id.index;
    // Same routing as for vectors, but only ids with the matrix tag reach the device block.
    if (IsBuiltinPropertyId(id.index) && (bits & kShaderPropBuiltinTagMask) == kShaderPropBuiltinMatrixTag && IsGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam((int)(bits & kShaderPropBuiltinIndexMask), value);
}

// All four matrices, five splits and four spheres are read whatever cascadeCount is, so the caller
// must fill the entries past the last cascade too.
void SetCascadedShadowShaderParams(const Matrix4x4f* matrices, int cascadeCount, const float* splits,
                                   const Vector4f* spheres, const Vector2f&, ShaderPassContext& context)
{
    static const char* const kWorld2Shadow[3] = {"_World2Shadow1", "_World2Shadow2", "_World2Shadow3"};
    static const char* const kSplitSpheres[4] = {"derud_ShadowSplitSpheres0", "derud_ShadowSplitSpheres1",
                                                 "derud_ShadowSplitSpheres2", "derud_ShadowSplitSpheres3"};
    for (int i = 0; i < 3; ++i)
        SetShadowShaderMatrix(context, kWorld2Shadow[i], matrices[i + 1]);
    // The two vectors are the same borders shifted by one, so component k of near and far bounds
    // cascade k. Splits 1, 4, 10, 20, 40 give near (1, 4, 10, 20) and far (4, 10, 20, 40).
    SetShadowShaderVector(context, "_LightSplitsNear", Vector4f(splits[0], splits[1], splits[2], splits[3]));
    SetShadowShaderVector(context, "_LightSplitsFar", Vector4f(splits[1], splits[2], splits[3], splits[4]));
    for (int i = 0; i < 4; ++i)
        SetShadowShaderVector(context, kSplitSpheres[i], spheres[i]);
    // Each w is copied as it stands, so it must already hold the squared radius.
    SetShadowShaderVector(context, "derud_ShadowSplitSqRadii", Vector4f(spheres[0].w, spheres[1].w, spheres[2].w, spheres[3].w));
    SetShadowShaderVector(context, "derud_ShadowCascadeScales", CalculateShadowCascadeScales(matrices));
    // Both branches write the keyword, so a light with several cascades also removes it after a
    // single-cascade one.
    if (cascadeCount <= 1)
        context.keywords.Enable(kKeywordShadowsSingleCascade);
    else
        context.keywords.Disable(kKeywordShadowsSingleCascade);
}

void CalculateShadowOffsets(int mapWidth, int mapHeight, Vector4f outOffsets[4])
{
    // Half a texel in texture coordinates, per axis because a map need not be square: 1024 x 512
    // gives h = 0.00049 and v = 0.00098. Both sizes must be above zero.
    const float h = 0.5f / (float)mapWidth, v = 0.5f / (float)mapHeight;
    outOffsets[0] = Vector4f(-h, -v, 0, 0);
    outOffsets[1] = Vector4f(h, -v, 0, 0);
    outOffsets[2] = Vector4f(-h, v, 0, 0);
    outOffsets[3] = Vector4f(h, v, 0, 0);
}
