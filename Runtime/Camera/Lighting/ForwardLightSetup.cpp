/*
 * Turns light records into the state a shader pass reads: built-in vectors and a light matrix on
 * the graphics device, light-type keywords on the pass context, and a light texture in its
 * property sheet. The base and additive setups share one path for matrix, keyword, colour and
 * texture, while both vertex-light overloads build entries that a common routine moves into view
 * space. Values stay on the device between calls and the paths overwrite some of the same slots,
 * so a setup has to run right before the draw that uses it.
 */
#include "Runtime/Camera/Lighting/ForwardLightSetup.h"

#include <cmath>

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Sizes the local entry arrays and bounds the loops that write slot base + i, so raising it needs
// that many consecutive shader slots behind each base constant.
constexpr int kMaxVertexLights = 8;
// The forward base pass's four vertex lights, one vector per component.
constexpr int kShaderVec4LightPosX0 = 75;
constexpr int kShaderVec4LightPosY0 = 76;
constexpr int kShaderVec4LightPosZ0 = 77;
constexpr int kShaderVec4LightAtten0 = 78;

// Keywords() fills these fields by position, so moving a field means moving its initialiser too,
// or two ids swap silently.
struct LightKeywords
{
    int spot, directional, directionalCookie, point, pointCookie, vertexLightOn;
};

const LightKeywords& Keywords()
{
    static const LightKeywords k{keywords::Create("SPOT"), keywords::Create("DIRECTIONAL"), keywords::Create("DIRECTIONAL_COOKIE"),
                                 keywords::Create("POINT"), keywords::Create("POINT_COOKIE"), keywords::Create("VERTEXLIGHT_ON")};
    return k;
}

// VERTEXLIGHT_ON is not in the list because SetupForwardBaseLights enables it before the main
// light's setup runs this clear; adding it would switch the vertex lights off again.
void ClearLightTypeKeywords(ShaderPassContext& context)
{
    const LightKeywords& k = Keywords();
    for (int keyword : {k.spot, k.directional, k.directionalCookie, k.point, k.pointCookie})
        context.keywords.Disable(keyword);
}

const DuvoraDod::FastPropertyName& LightTexture0()
{
    static const DuvoraDod::FastPropertyName name = [] {
        DuvoraDod::FastPropertyName n;
        n.Init("_LightTexture0");
        return n;
    }();
    return name;
}

Vector4f ToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

BuiltinShaderParamValues& Params()
{
    return GetGfxDevice().GetBuiltinParamValues();
}

// The render settings' cookie for spot lights without one; none when there are no settings or
// their built-in cookie does not exist.
Texture* GetDefaultSpotCookie()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetDefaultSpotCookie() : nullptr;
}

// The w component tells the two forms apart: 0 marks a direction, here the reversed forward axis,
// and 1 a world position. A light shining along (0, -1, 0) is stored as (0, 1, 0, 0).
void SetWorldSpaceLightPosition(const SharedLightData& light)
{
    if (light.m_Type == kLightDirectional)
    {
        const Vector3f d = -light.GetForwardAxis();
        Params().SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(d.x, d.y, d.z, 0.0f));
    }
    else
    {
        const Vector3f p = light.GetWorldPosition();
        Params().SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(p.x, p.y, p.z, 1.0f));
    }
}

void SetLightMatrixAndState(const SharedLightData& light, float blend, ShaderPassContext& context)
{
    // The matrix is written in place, so light kinds that CalculateLightMatrix leaves alone keep
    // whatever this slot held before.
    CalculateLightMatrix(light, &Params().GetWritableMatrixParam(kShaderMatLightMatrix));
    SetupLightShaderKeyword(light, context);
    SetupLightShaderProperties(light, blend, context);
}
} // namespace

void SetupLightShaderProperties(const SharedLightData& light, float blend, ShaderPassContext& context)
{
    Params().SetVectorParam(kShaderVecLightColor0Forward, ToVector(light.m_VertexLight.color * blend));
    // The flag alone does not guarantee a texture: when the cookie resolves to null, the fallbacks
    // below apply as if the light had none.
    Texture* cookie = light.m_HasCookie ? light.m_Cookie.Resolve() : nullptr;
    Texture* texture = nullptr;
    switch (light.m_Type)
    {
        case kLightPoint:
            texture = cookie != nullptr ? cookie : builtintex::GetAttenuationTexture();
            break;
        case kLightDirectional:
            texture = cookie;
            break;
        case kLightSpot:
            texture = cookie != nullptr ? cookie : GetDefaultSpotCookie();
            break;
        default:
            break;
    }
    // With no texture, as for a directional light without a cookie, the property sheet keeps what
    // it held.
    if (texture != nullptr)
    {
        ShaderTextureInfo info;
        FillShaderTextureInfo(*texture, info);
        context.properties.SetTexture(LightTexture0(), &info);
    }
}

void SetupLightShaderKeyword(const SharedLightData& light, ShaderPassContext& context)
{
    // The context can still carry an earlier light's keyword, so clearing first leaves at most one
    // of the five enabled. Types outside the three cases end with none.
    ClearLightTypeKeywords(context);
    const LightKeywords& k = Keywords();
    switch (light.m_Type)
    {
        case kLightSpot:
            context.keywords.Enable(k.spot);
            break;
        case kLightDirectional:
            context.keywords.Enable(light.m_HasCookie ? k.directionalCookie : k.directional);
            break;
        case kLightPoint:
            context.keywords.Enable(light.m_HasCookie ? k.pointCookie : k.point);
            break;
        default:
            break;
    }
}

void CalculateLightMatrix(const SharedLightData& light, Matrix4x4f* out)
{
    const Matrix4x4f& w = light.m_WorldToLocal;
    Matrix4x4f scale;
    switch (light.m_Type)
    {
        case kLightPoint:
        {
            // A point at distance m_Range from the light lands at length 1: with range 20, an
            // offset of 10 becomes 0.5. The range must not be zero.
            const float s = 1.0f / light.m_Range;
            scale.SetScale(Vector3f(s, s, s));
            *out = scale * w;
            break;
        }
        case kLightDirectional:
        {
            if (!light.m_HasCookie)
                break;
            const float s = 1.0f / light.m_CookieSize;
            scale.SetScale(Vector3f(s, s, 0.0f));
            Matrix4x4f translate;
            // Centres the cookie on the light's axis: with size 10, local x of -5 maps to 0 and 5
            // maps to 1, while depth is flattened to 0. The shift has to come after the scale,
            // otherwise the half would be divided by the cookie size as well.
            translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
            *out = translate * scale * w;
            break;
        }
        case kLightSpot:
        {
            const float s = 1.0f / light.m_Range;
            scale.SetScale(Vector3f(s, s, s));
            // The last row makes w grow with depth, so dividing by it projects the cone. For a
            // cotangent of 1 (a 45-degree half angle) w is 2z, and a point on the cone's edge with
            // x = z gives x / w = 0.5, so the cone spans -0.5 to 0.5. The range scale cancels in
            // that division but still leaves the undivided xyz relative to the range.
            Matrix4x4f project = Matrix4x4f::identity;
            project.Get(3, 0) = 0.0f;
            project.Get(3, 1) = 0.0f;
            project.Get(3, 2) = 2.0f / light.m_CotanHalfSpotAngle;
            project.Get(3, 3) = 0.0f;
            *out = project * scale * w;
            break;
        }
        default:
            break;
    }
}

void SetupForwardAddLight(const SharedLightData& light, float blend, ShaderPassContext& context)
{
    SetWorldSpaceLightPosition(light);
    SetLightMatrixAndState(light, blend, context);
}

void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context)
{
    // The arrays below have four elements, so kMaxForwardVertexLights must not exceed 4; lights
    // beyond the limit are dropped.
    const int count = std::min(block.vertexLightCount, kMaxForwardVertexLights);
    const ActiveLight* const* lights = block.GetVertexLights();
    // Light i takes element i of every array, so one vector carries the x of all four lights.
    // Unused elements have a black colour, which makes their placeholder position and attenuation
    // harmless.
    float posX[4] = {0, 0, 0, 0}, posY[4] = {0, 0, 0, 0}, posZ[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
    ColorRGBAf colors[4] = {ColorRGBAf(0, 0, 0, 0), ColorRGBAf(0, 0, 0, 0), ColorRGBAf(0, 0, 0, 0), ColorRGBAf(0, 0, 0, 0)};
    for (int i = 0; i < count; ++i)
    {
        const SharedLightData& d = *lights[i]->lightData;
        float blend = 1.0f;
        // The first vertex light gets the share that the last per-pixel light gives up: a
        // lastAddLightBlend of 0.3 leaves 0.7 here. Lights between the first and the last keep
        // their full colour.
        if (i == 0 && block.lastAddLightBlend != 1.0f)
            blend = 1.0f - block.lastAddLightBlend;
        else if (i == count - 1)
            blend = block.lastVertexLightBlend;
        colors[i] = d.m_VertexLight.color * blend;
        const Vector3f p = d.GetWorldPosition();
        posX[i] = p.x;
        posY[i] = p.y;
        posZ[i] = p.z;
        // Multiplied by the squared distance, this factor reaches 25 at the light's range: range
        // 10 gives 0.25, and 0.25 * 100 = 25.
        atten[i] = 25.0f / (d.m_Range * d.m_Range);
    }
    const LightKeywords& k = Keywords();
    // Without vertex lights only the keyword changes; the position, attenuation and colour vectors
    // are not rewritten.
    if (count == 0)
        context.keywords.Disable(k.vertexLightOn);
    else
    {
        BuiltinShaderParamValues& params = Params();
        params.SetVectorParam(kShaderVec4LightPosX0, Vector4f(posX[0], posX[1], posX[2], posX[3]));
        params.SetVectorParam(kShaderVec4LightPosY0, Vector4f(posY[0], posY[1], posY[2], posY[3]));
        params.SetVectorParam(kShaderVec4LightPosZ0, Vector4f(posZ[0], posZ[1], posZ[2], posZ[3]));
        params.SetVectorParam(kShaderVec4LightAtten0, Vector4f(atten[0], atten[1], atten[2], atten[3]));
        // All four colours are written even for fewer lights, so unused slots turn black instead
        // of keeping an earlier draw's colour. SetupVertexLightShaderParams writes the same slots.
        for (int i = 0; i < 4; ++i)
            params.SetVectorParam(kShaderVecLightColor0 + i, ToVector(colors[i]));
        context.keywords.Enable(k.vertexLightOn);
    }
    // The main light is loaded as a direction without looking at its type. When there is none,
    // only its colour is set, to black, and its position, matrix and keywords stay as they are.
    if (block.mainLight != nullptr)
    {
        const SharedLightData& d = *block.mainLight->lightData;
        const Vector3f dir = -d.GetForwardAxis();
        Params().SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(dir.x, dir.y, dir.z, 0.0f));
        SetLightMatrixAndState(d, 1.0f, context);
    }
    else
        Params().SetVectorParam(kShaderVecLightColor0Forward, Vector4f(0, 0, 0, 0));
}

void SetupVertexLights(int count, const ActiveLight* const* lights, ShaderPassContext& context)
{
    const int n = std::min(count, kMaxVertexLights);
    GfxVertexLight entries[kMaxVertexLights];
    for (int i = 0; i < n; ++i)
    {
        // Works on a copy, so the fade does not alter the shared light record.
        entries[i] = lights[i]->lightData->m_VertexLight;
        const float fade = lights[i]->visibilityFade;
        // The fade scales red, green and blue only, and alpha is fixed at 1: a red of 0.8 at fade
        // 0.5 becomes 0.4.
        entries[i].color = ColorRGBAf(entries[i].color.r * fade, entries[i].color.g * fade, entries[i].color.b * fade, 1.0f);
    }
    SetupVertexLightShaderParams(n, entries, context);
}

void SetupVertexLights(const std::vector<Light*>& lights, ShaderPassContext& context)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    const ColorRGBAf ambient = settings != nullptr ? settings->GetFFAmbientDeviceColor() : ColorRGBAf(0, 0, 0, 0);
    // Written even without render settings, as zero, so an earlier ambient colour does not linger.
    // The other overload leaves ambient untouched.
    Params().SetVectorParam(kShaderVecLightModelAmbient, Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    GfxVertexLight entries[kMaxVertexLights];
    int n = 0;
    for (const Light* light : lights)
    {
        // A skipped null uses up no slot, so the loaded lights are packed from index 0.
        if (light == nullptr)
            continue;
        if (n == kMaxVertexLights)
            break;
        entries[n++] = light->GetLightData().m_VertexLight;
    }
    SetupVertexLightShaderParams(n, entries, context);
}

void SetupVertexLightShaderParams(int count, const GfxVertexLight* lights, ShaderPassContext& context)
{
    BuiltinShaderParamValues& params = Params();
    // Entries arrive in world space and are stored in view space, so the view matrix must be set
    // before this runs.
    const Matrix4x4f& view = params.GetMatrixParam(kShaderMatView);
    const int n = std::min(count, kMaxVertexLights);
    bool anySpot = false, anyLocal = false;
    for (int i = 0; i < n; ++i)
    {
        const GfxVertexLight& l = lights[i];
        params.SetVectorParam(kShaderVecLightColor0 + i, ToVector(l.color));
        const Vector3f p(l.position.x, l.position.y, l.position.z);
        if (l.type == kLightDirectional)
        {
            // A directional light's position field is treated as a direction: rotated without
            // translation, then reversed, with w = 0 marking it as such.
            const Vector3f v = -view.MultiplyVector3(p);
            params.SetVectorParam(kShaderVecLightPosition0 + i, Vector4f(v.x, v.y, v.z, 0.0f));
        }
        else
        {
            const Vector3f v = view.MultiplyPoint3(p);
            params.SetVectorParam(kShaderVecLightPosition0 + i, Vector4f(v.x, v.y, v.z, 1.0f));
            // Spot lights set this too, which is why the keyword choice at the end tests anySpot
            // first.
            anyLocal = true;
        }
        const float rangeSqr = l.range * l.range;
        // A positive angle, not the light type, is what selects the cone values.
        if (l.spotAngle > 0.0f)
        {
            anySpot = true;
            const float a = l.spotAngle * (float)M_PI / 180.0f;
            const Vector3f d = -view.MultiplyVector3(Vector3f(l.spotDirection.x, l.spotDirection.y, l.spotDirection.z));
            params.SetVectorParam(kShaderVecSpotDirection0 + i, Vector4f(d.x, d.y, d.z, 0.0f));
            // Cosines of the half and quarter angle bound the soft edge. For 60 degrees they are
            // about 0.866 and 0.966, so spread is about 10 and (cosine - c1) * spread runs from 0
            // at the rim to 1 at the inner cone. The test below avoids dividing by zero when the
            // angle is so small that both cosines are equal.
            const float c1 = std::cos(a * 0.5f), c2 = std::cos(a * 0.25f);
            const float spread = c2 - c1 != 0.0f ? 1.0f / (c2 - c1) : 1.0f;
            params.SetVectorParam(kShaderVecLightAtten0 + i, Vector4f(c1, spread, l.quadAtten, rangeSqr));
        }
        else
        {
            params.SetVectorParam(kShaderVecSpotDirection0 + i, Vector4f(0, 0, 1, 0));
            // -1 is the lowest possible cosine, so no direction falls outside the cone of a light
            // that has none.
            params.SetVectorParam(kShaderVecLightAtten0 + i, Vector4f(-1, 1, l.quadAtten, rangeSqr));
        }
    }
    // Slots past the last light would otherwise keep earlier colours; black removes their
    // contribution, so spot direction and attenuation are not rewritten.
    for (int i = n; i < kMaxVertexLights; ++i)
    {
        params.SetVectorParam(kShaderVecLightColor0 + i, Vector4f(0, 0, 0, 0));
        params.SetVectorParam(kShaderVecLightPosition0 + i, Vector4f(0, 0, 1, 0));
    }
    params.SetVectorParam(kShaderVecVertexLightParams, Vector4f((float)n, 0, 1, 0));
    ClearLightTypeKeywords(context);
    // One keyword covers the whole set: a single spot light selects SPOT for all of them, and
    // directional lights alone, or no lights, select none.
    if (anySpot)
        context.keywords.Enable(Keywords().spot);
    else if (anyLocal)
        context.keywords.Enable(Keywords().point);
}

void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool intoRenderTexture, GfxDevice& device)
{
    // The light rectangle is in fractions of the viewport: x 0.25 and width 0.5 in a viewport 800
    // wide give 200 and 400. With a viewport x of 100, the offset below moves the left edge to
    // 300.
    Rectf r(lightRect.x * viewport.width, lightRect.y * viewport.height, lightRect.width * viewport.width,
            lightRect.height * viewport.height);
    if (!intoRenderTexture)
    {
        r.x += viewport.x;
        r.y += viewport.y;
    }
    device.SetScissorRect(RectfToRectInt(ApplyViewportOffsetIfNeeded(device, r)));
}

void ClearScissorRect(bool restore, const RectInt& previous, GfxDevice& device)
{
    // The caller passes in the earlier rectangle, since nothing is remembered here; previous is
    // ignored when restore is false.
    if (restore)
        device.SetScissorRect(previous);
    else
        device.DisableScissor();
}
