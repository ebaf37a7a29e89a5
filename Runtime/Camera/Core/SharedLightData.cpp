/*
 * Repairs the light record that rendering reads and works out its derived values. Stored values
 * pass through CheckConsistency, which brings them into range, and then Precalc, which computes
 * the colours, the cone terms and the vertex light from them. UpdateTransform has to come before
 * Precalc, because the vertex light takes its position and direction from the matrices. Command
 * buffers are reached through one file-wide table of hooks; where the hook or the record's event
 * context is null, the call does nothing.
 */
#include "Runtime/Camera/Core/SharedLightData.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
const char* const kUnsupportedLightType = "Unsupported light type";
const char* const kNonSquareSpotCookie = "Spotlight cookies must be square (width and height must be equal)";

// Replaces NaN only. An infinity passes through to the caller's clamp, which moves it to a bound:
// a spot angle of +inf becomes 179.
float OrDefault(float value, float fallback)
{
    return std::isnan(value) ? fallback : value;
}

// Exactly one mode bit may be set: 4 passes, while 0 and a combination such as 3 (mixed and baked)
// do not.
bool IsSingleLightmappingBit(int mode)
{
    return mode == kLightmappingMixed || mode == kLightmappingBakedOnly || mode == kLightmappingRealtimeOnly;
}

LightRenderEventsHooks gRenderEventsHooks;
} // namespace

void SetLightRenderEventsHooks(const LightRenderEventsHooks* hooks)
{
    // The table is copied, so the caller's struct need not outlive the call. Null puts back a
    // table of null hooks, which every user here tests before calling.
    gRenderEventsHooks = hooks != nullptr ? *hooks : LightRenderEventsHooks();
}

void ExecuteLightCommandBuffers(const SharedLightData& light, LightEvent event, ShaderPassContext& passContext)
{
    if (light.m_RenderEvents != nullptr && gRenderEventsHooks.execute != nullptr)
        gRenderEventsHooks.execute(*light.m_RenderEvents, event, passContext, light.m_OwnerInstanceID);
}

void ReleaseLightCommandBufferTempRTs(const SharedLightData& light)
{
    if (light.m_RenderEvents != nullptr && gRenderEventsHooks.releaseTempRTs != nullptr)
        gRenderEventsHooks.releaseTempRTs(*light.m_RenderEvents);
}

void SharedLightData::MainThreadCleanup()
{
    // Empties the context but keeps the pointer: the destructor still hands the context to the
    // destroy hook when the last reference goes.
    if (m_RenderEvents != nullptr && gRenderEventsHooks.removeAll != nullptr)
        gRenderEventsHooks.removeAll(*m_RenderEvents);
}

SharedLightData::~SharedLightData()
{
    if (m_RenderEvents != nullptr && gRenderEventsHooks.destroy != nullptr)
        gRenderEventsHooks.destroy(m_RenderEvents);
}

SharedLightData::SharedLightData() = default;

// Fields are listed by hand, so a new member must be added here or it falls back to its default
// whenever a light unshares. The base is default-constructed instead of copied, which gives the
// copy its own reference count.
SharedLightData::SharedLightData(const SharedLightData& other)
    : ThreadSharedObject(),
      m_OwnerInstanceID(other.m_OwnerInstanceID),
      m_Color(other.m_Color),
      m_CullingMask(other.m_CullingMask),
      m_Type(other.m_Type),
      m_Intensity(other.m_Intensity),
      m_Range(other.m_Range),
      m_SpotAngle(other.m_SpotAngle),
      m_CookieSize(other.m_CookieSize),
      m_CotanHalfSpotAngle(other.m_CotanHalfSpotAngle),
      m_InvCosHalfSpotAngle(other.m_InvCosHalfSpotAngle),
      m_RenderMode(other.m_RenderMode),
      m_Lightmapping(other.m_Lightmapping),
      m_HasCookie(other.m_HasCookie),
      m_DrawHalo(other.m_DrawHalo),
      m_ActuallyLightmapped(other.m_ActuallyLightmapped),
      m_Flare(other.m_Flare),
      m_Cookie(other.m_Cookie),
      m_Shadows(other.m_Shadows),
      m_VertexLight(other.m_VertexLight),
      m_FinalColorLinear(other.m_FinalColorLinear),
      m_LocalToWorld(other.m_LocalToWorld),
      m_WorldToLocal(other.m_WorldToLocal)
{
    // The context pointer is not copied in the list above, since both destructors would then
    // destroy the same context. Without a copy hook the new record has no buffers.
    if (other.m_RenderEvents != nullptr && gRenderEventsHooks.copy != nullptr)
        m_RenderEvents = gRenderEventsHooks.copy(*other.m_RenderEvents);
}

SharedLightData* CreateSharedLightData()
{
    // The label must match the one Release passes, kMemDefault, and the 16 matches the class's
    // alignas.
    return DERUD_NEW_ALIGNED(SharedLightData, kMemDefault, 16)();
}

void SharedLightData::Reset()
{
    m_Shadows.Reset();
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Type = kLightPoint;
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    // These two belong to the 30 degree angle above: cot 15° = 3.7320507 and 1 / cos 15° =
    // 1.0352762. Changing that default means changing them as well.
    m_CotanHalfSpotAngle = 3.7320507f;
    m_InvCosHalfSpotAngle = 1.0352762f;
    m_RenderMode = kLightRenderModeAuto;
    m_Lightmapping = kLightmappingRealtimeOnly;
    m_HasCookie = false;
    m_DrawHalo = false;
    m_CullingMask = 0xFFFFFFFFu;
    m_FinalColorLinear = ColorRGBAf(1, 1, 1, 1);
}

void SharedLightData::CheckConsistency()
{
    if (Texture* cookie = m_Cookie.Resolve())
    {
        const bool isCube = dynamic_cast<Cubemap*>(cookie) != nullptr;
        // Point lights take cubemaps and the other types take anything but cubemaps, so a mismatch
        // either way clears the cookie.
        if (isCube != (m_Type == kLightPoint))
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringObject(kNonSquareSpotCookie, m_OwnerInstanceID);
            m_Cookie = PPtr<Texture>();
        }
    }
    m_Type = std::clamp(m_Type, (int)kLightSpot, (int)kLightArea);
    if (!IsSingleLightmappingBit(m_Lightmapping))
        m_Lightmapping = kLightmappingRealtimeOnly;
    // A colour or intensity that is not finite would make every lit pixel and the halo NaN:
    // it becomes the default, with a warning naming the light.
    if (!std::isfinite(m_Color.r) || !std::isfinite(m_Color.g) || !std::isfinite(m_Color.b) || !std::isfinite(m_Color.a))
    {
        WarningStringObject("Light: stored m_Color is not finite; it was reset to white", m_OwnerInstanceID);
        m_Color = ColorRGBAf(1, 1, 1, 1);
    }
    if (!std::isfinite(m_Intensity))
    {
        WarningStringObject("Light: stored m_Intensity is not finite; it was reset to 1", m_OwnerInstanceID);
        m_Intensity = 1.0f;
    }
    // A damaged file may hold NaN, which no clamp moves: it becomes the default first.
    const ShadowSettings defaults;
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up as 0.
    if (!(m_Range >= 0.0f))
        m_Range = 0.0f;
    // Keeping the angle within 1 to 179 keeps both the sine and the cosine of its half above zero,
    // and Precalc divides by each.
    m_SpotAngle = std::clamp(OrDefault(m_SpotAngle, 30.0f), 1.0f, 179.0f);
    if (!(m_CookieSize >= 0.0f))
        m_CookieSize = 0.0f;
    m_Shadows.m_Bias = std::clamp(OrDefault(m_Shadows.m_Bias, defaults.m_Bias), 0.0f, 10.0f);
    m_Shadows.m_NormalBias = std::clamp(OrDefault(m_Shadows.m_NormalBias, defaults.m_NormalBias), 0.0f, 3.0f);
    // The lower bound shrinks with the range, so m_Range must be repaired first: a range of 2
    // allows a near plane of 0.02, a range of 10 or more stops at 0.1.
    m_Shadows.m_NearPlane =
        std::clamp(OrDefault(m_Shadows.m_NearPlane, defaults.m_NearPlane), std::min(0.1f, 0.01f * m_Range), 10.0f);
}

void SharedLightData::Precalc()
{
    m_HasCookie = m_Cookie.Resolve() != nullptr;
    const ColorRGBAf c = m_Color * m_Intensity;
    // Intensity is applied before the conversion, and the conversion happens whatever the active
    // colour space is; the vertex light's colour is converted only in linear space.
    m_FinalColorLinear = ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
    const float h = m_SpotAngle * 0.5f / 360.0f * 2.0f * (float)M_PI;
    m_CotanHalfSpotAngle = std::cos(h) / std::sin(h);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(h);
    CalculateVertexLightData(*this, m_VertexLight);
}

void SharedLightData::UpdateTransform(const Transform& transform)
{
    // Only the matrices change here. m_VertexLight keeps the earlier position and direction until
    // it is calculated again.
    m_LocalToWorld = transform.GetLocalToWorldMatrixNoScale();
    m_WorldToLocal = transform.GetWorldToLocalMatrixNoScale();
}

int SharedLightData::GetFinalShadowResolution() const
{
    // Any value but -1 is the light's own choice and is returned unchanged. The quality level is
    // asked only for -1, and 0 is the answer when there is none.
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySettings::QualitySetting* current = quality != nullptr ? quality->GetCurrentPtr() : nullptr;
    return current != nullptr ? current->shadowResolution : 0;
}

void CalculateVertexLightData(const SharedLightData& data, GfxVertexLight& out)
{
    out.type = data.m_Type;
    // A type out of range is reported but not refused: the switch skips it, and the colour and
    // range below are still written.
    if (data.m_Type < kLightSpot || data.m_Type > kLightArea)
        ErrorStringObject(kUnsupportedLightType, data.m_OwnerInstanceID);
    const Vector3f position = data.GetWorldPosition();
    const Vector3f forward = data.GetForwardAxis();
    // A range of 10 gives 25 / 100 = 0.25, so the factor times the squared distance reaches 25 at
    // the end of the range.
    const float quadAtten = 25.0f / (data.m_Range * data.m_Range);
    switch (data.m_Type)
    {
        case kLightSpot:
            out.position = Vector4f(position.x, position.y, position.z, 1.0f);
            out.spotDirection = Vector4f(forward.x, forward.y, forward.z, 0.0f);
            out.spotAngle = data.m_SpotAngle;
            out.quadAtten = quadAtten;
            break;
        case kLightDirectional:
            // w = 0 marks a direction: a directional light stores its forward axis where the
            // others store a point with w = 1.
            out.position = Vector4f(forward.x, forward.y, forward.z, 0.0f);
            out.quadAtten = 0.0f;
            out.spotAngle = -1.0f;
            out.spotDirection = Vector4f(1, 0, 0, 0);
            break;
        case kLightPoint:
            out.position = Vector4f(position.x, position.y, position.z, 1.0f);
            out.spotAngle = -1.0f;
            out.quadAtten = quadAtten;
            out.spotDirection = Vector4f(1, 0, 0, 0);
            break;
        // Area lights land here and leave position, spotDirection, spotAngle and quadAtten as the
        // caller passed them.
        default:
            break;
    }
    ColorRGBAf c = data.m_Color * data.m_Intensity;
    if (GetActiveColorSpace() == kLinearColorSpace)
        c = GammaToLinearSpace(c);
    out.color = c;
    out.range = data.m_Range;
}
