#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Serialize/TransferFlags.h"

class RenderEventsContext;
class Texture;
class Transform;

// A light's command buffers are attached to four events, indices 0 to 3.
constexpr int kLightEventCount = 4;
enum LightEvent : int
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
};

struct ShaderPassContext;

// The command-buffer module owns the light's event context: it makes the copy a record copy
// takes, frees the context when the record goes and runs an event's buffers (this module cannot
// link that module).
struct LightRenderEventsHooks
{
    RenderEventsContext* (*copy)(const RenderEventsContext& context) = nullptr;
    void (*destroy)(RenderEventsContext* context) = nullptr;
    void (*removeAll)(RenderEventsContext& context) = nullptr;
    void (*execute)(RenderEventsContext& context, int event, ShaderPassContext& passContext, int instanceID) = nullptr;
    void (*releaseTempRTs)(RenderEventsContext& context) = nullptr;
};
// Null removes them.
void SetLightRenderEventsHooks(const LightRenderEventsHooks* hooks);

enum LightType : int
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightRenderMode : int
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,     // force pixel
    kLightRenderModeNotImportant = 2,  // force vertex
};

enum ShadowType : int
{
    kShadowNone = 0,
    kShadowHard = 1,
    kShadowSoft = 2,
};

// One bit of a light's lightmapping mode.
enum LightmappingMask : int
{
    kLightmappingMixed = 1,
    kLightmappingBakedOnly = 2,
    kLightmappingRealtimeOnly = 4,
};

// The light's flare reference as it is stored ("PPtr<Flare>", class 121); the flare class lives
// above this module, so the light resolves it through its instance id.
struct FlareClassTag
{
    static const char* GetClassStringStatic() { return "Flare"; }
    static int GetClassIDStatic() { return 121; }
};

struct ShadowSettings
{
    int m_Type = kShadowNone;
    int m_Resolution = -1;  // -1: the quality level's resolution
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;

    void Reset() { *this = ShadowSettings(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ShadowSettings"; }
};

template<class TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_NormalBias, "m_NormalBias");
    transfer.Transfer(m_NearPlane, "m_NearPlane");
}

// A light as the per-vertex lighting code and the skybox's sun see it.
struct GfxVertexLight
{
    Vector4f position = Vector4f(0, 0, 0, 1);
    Vector4f spotDirection = Vector4f(0, 0, 1, 1);
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 1);
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = 0.0f;  // degrees; -1 for lights without a cone
    int type = kLightDirectional;
};

// Everything rendering reads of one light: its stored properties, the values derived from them
// and its world transform. Copy-on-write between the owning light and the render side: the
// light holds one reference, every active-light record and job another, and only a holder of
// the sole reference writes (the light unshares first). Main thread writes; any thread reads
// the records it holds.
class alignas(16) SharedLightData : public ThreadSharedObject
{
public:
    SharedLightData();
    // A copy for copy-on-write: every field, with a reference count of 1.
    explicit SharedLightData(const SharedLightData& other);
    SharedLightData& operator=(const SharedLightData&) = delete;

    void Reset();
    // Clamps the stored values and drops cookies of the wrong kind; derived values are left to
    // Precalc.
    void CheckConsistency();
    void Precalc();
    void UpdateTransform(const Transform& transform);
    int GetFinalShadowResolution() const;
    // The light is going: its buffers go with it, also from a record an active-light record or
    // a job still holds (which then runs none).
    void MainThreadCleanup();

    void Release() const { ThreadSharedObject::Release(kMemDefault); }

    Vector3f GetWorldPosition() const { return m_LocalToWorld.GetPosition(); }
    Vector3f GetForwardAxis() const { return m_LocalToWorld.GetAxisZ(); }

    int m_OwnerInstanceID = 0;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int m_Type = kLightPoint;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_CotanHalfSpotAngle = 3.7320507f;
    float m_InvCosHalfSpotAngle = 1.0352762f;
    int m_RenderMode = kLightRenderModeAuto;
    int m_Lightmapping = kLightmappingRealtimeOnly;
    bool m_HasCookie = false;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    PPtr<FlareClassTag> m_Flare;
    PPtr<Texture> m_Cookie;
    ShadowSettings m_Shadows;
    GfxVertexLight m_VertexLight;
    ColorRGBAf m_FinalColorLinear = ColorRGBAf(1, 1, 1, 1);
    Matrix4x4f m_LocalToWorld = Matrix4x4f::identity;
    Matrix4x4f m_WorldToLocal = Matrix4x4f::identity;
    // The command buffers of the light's events; made by the command-buffer module on the first
    // buffer added, null before.
    RenderEventsContext* m_RenderEvents = nullptr;

protected:
    ~SharedLightData() override;
};

// Creates a record under the records' label (reference count 1, default values).
SharedLightData* CreateSharedLightData();

// Runs the command buffers of one of the light's events with the light's instance id (nothing
// without buffers or without the command-buffer module). Main thread.
void ExecuteLightCommandBuffers(const SharedLightData& light, LightEvent event, ShaderPassContext& passContext);
// Hands the temporary render textures the light's command buffers took back to the render
// buffer manager, once the camera that ran them has rendered. Main thread.
void ReleaseLightCommandBufferTempRTs(const SharedLightData& light);

// Fills a vertex-light description from a record; the colour is linear when the active colour
// space is.
void CalculateVertexLightData(const SharedLightData& data, GfxVertexLight& out);

// intensity x (0.3 red + 0.59 green + 0.11 blue): how bright a light is for the choices that
// rank lights.
inline float CalculateLightLuminance(const SharedLightData& data)
{
    return data.m_Intensity * (0.3f * data.m_Color.r + 0.59f * data.m_Color.g + 0.11f * data.m_Color.b);
}
