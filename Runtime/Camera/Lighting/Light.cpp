/*
 * Connects a light component to its shared data record, the light manager, and its halo and flare.
 * The settings live in a reference-counted record that others, such as render jobs, may hold, so a
 * change first calls UnshareLightData and then writes to a record of the light's own. Setters that
 * affect derived values or the sprites end in Precalc, which recomputes the record and refreshes
 * halo and flare. Joining the manager copies the transform into the record before the sprites are
 * set up; leaving gives both sprite handles back.
 */
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/Camera/Lighting/Light.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Lighting/Flare.h"
#include "Runtime/Camera/Lighting/FlareManager.h"
#include "Runtime/Camera/Lighting/HaloManager.h"
#include "Runtime/Camera/Lighting/LightAnimationBinding.h"
#include "Runtime/Camera/Lighting/LightSprites.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(Light, Light, &Light::InitializeClass, nullptr, &Light::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Light)

Light::Light(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_LightData(CreateSharedLightData())
{
}

Light::~Light() = default;

void Light::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_Light, kTransformChanged, &Light::OnTransformChanged, kMessageParameterInt);
    RegisterAllowNameConversion("Light", "m_IndirectIntensity", "m_BounceIntensity");
    InitializeLightAnimationBindingInterface();
    // The halo manager is not made here, as it can only register once a render manager exists; the
    // pair of functions is handed over instead.
    SetRenderManagerCompanion(&InitializeHaloManager, &CleanupHaloManager);
    SetCameraShadowsQuery(static_cast<bool (*)(bool)>(&ShouldUseShadows));
}

void Light::CleanupClass()
{
    // Harmless if the halo manager has already gone: the cleanup returns at once on a null
    // pointer.
    CleanupHaloManager();
    SetRenderManagerCompanion(nullptr, nullptr);
    SetCameraShadowsQuery(nullptr);
    CleanupLightAnimationBindingInterface();
}

void Light::OnTransformChanged(void* receiver, int, MessageData&)
{
    // The receiver arrives as an untyped component pointer, so the cast goes through Component
    // before Light.
    static_cast<Light*>(static_cast<Derud::Component*>(receiver))->TransformChanged();
}

void Light::MainThreadCleanup()
{
    if (m_LightData != nullptr)
    {
        m_LightData->MainThreadCleanup();
        // Gives up only this light's reference; other holders keep the record alive. The null
        // makes a second cleanup skip this part, but methods that read the record must not run
        // afterwards.
        m_LightData->Release();
        m_LightData = nullptr;
    }
    Super::MainThreadCleanup();
}

// Copy on write: with a count of 1 the record is this light's alone and is kept. Otherwise the
// light moves to a copy, and the other holders go on reading the old values. A record pointer
// taken before this call may therefore no longer be the light's.
void Light::UnshareLightData() const
{
    if (m_LightData->GetRefCount() == 1)
        return;
    SharedLightData* copy = DERUD_NEW_ALIGNED(SharedLightData, kMemDefault, 16)(*m_LightData);
    if (copy == nullptr)
        return;
    m_LightData->Release();
    m_LightData = copy;
}

void Light::Reset()
{
    Super::Reset();
    UnshareLightData();
    m_LightData->Reset();
    // This value sits in the component and not in the record, so the record's reset does not cover
    // it.
    m_BounceIntensity = 1.0f;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    UnshareLightData();
    // The load checks before it awakens: the record's messages must name this light already.
    m_LightData->m_OwnerInstanceID = GetInstanceID();
    m_LightData->CheckConsistency();
}

bool Light::IsEnabledAndActive() const
{
    // A light without a game object counts as inactive, so callers may use GetGameObject once this
    // is true.
    return GetEnabled() && GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive();
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UnshareLightData();
    m_LightData->m_OwnerInstanceID = GetInstanceID();
    // A light that is off can wait: AddToManager copies the transform when it joins.
    if ((mode & 1) == 0 && IsEnabledAndActive())
    {
        if (const Transform* transform = GetGameObject().QueryComponent<Transform>())
            m_LightData->UpdateTransform(*transform);
    }
    Precalc();
}

void Light::AddToManager()
{
    UnshareLightData();
    // Comes before SetupHalo and SetupFlare, which read the position or direction from the record.
    if (const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr)
        m_LightData->UpdateTransform(*transform);
    if (LightManager* manager = GetLightManagerPtr())
        manager->AddLight(this);
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    // Unlinking needs no manager: the list is the light's own links.
    RemoveFromList();
    if (HaloManager* halos = GetHaloManager(); halos != nullptr && m_HaloHandle != 0)
        halos->DeleteHalo(m_HaloHandle);
    if (FlareManager* flares = GetFlareManagerPtr(); flares != nullptr && m_FlareHandle != -1)
        flares->DeleteFlare(m_FlareHandle);
    // Cleared even when a manager is already gone, so that rejoining asks for new handles and does
    // not reuse dead ones. 0 marks no halo, -1 no flare.
    m_HaloHandle = 0;
    m_FlareHandle = -1;
}

void Light::TransformChanged()
{
    // Moves are ignored while the light is outside the manager, since AddToManager reads the
    // transform afresh.
    if (!IsAddedToManager())
        return;
    UnshareLightData();
    if (const Transform* transform = GetGameObject().QueryComponent<Transform>())
        m_LightData->UpdateTransform(*transform);
    Precalc();
}

void Light::Precalc()
{
    UnshareLightData();
    m_LightData->Precalc();
    SetupHalo();
    SetupFlare();
}

// Can be called at any time and brings the halo in line with the light: it deletes the halo when
// the light is off or draws none, adds one if needed, and otherwise updates it under the same
// handle.
void Light::SetupHalo()
{
    HaloManager* halos = GetHaloManager();
    if (!(m_LightData->m_DrawHalo && IsEnabledAndActive()) || halos == nullptr)
    {
        if (m_HaloHandle != 0 && halos != nullptr)
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
        return;
    }
    if (m_HaloHandle == 0)
        m_HaloHandle = halos->AddHalo();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float strength = settings != nullptr ? settings->m_HaloStrength : 0.5f;
    const ColorRGBAf color = m_LightData->m_Color * (m_LightData->m_Intensity * LinearToGammaSpace(strength));
    // The size scales with the range: strength 0.5 and range 10 give a halo of size 5. The layer
    // mask is the game object's, and the halo manager tests it against the camera's culling mask.
    halos->UpdateHalo(m_HaloHandle, m_LightData->GetWorldPosition(), lightsprites::Quantise(color), strength * m_LightData->m_Range,
                      GetGameObject().GetLayerMask());
}

void Light::SetupFlare()
{
    Flare* flare = GetFlare();
    if (flare == nullptr || !IsEnabledAndActive())
    {
        if (m_FlareHandle != -1)
            if (FlareManager* flares = GetFlareManagerPtr())
                flares->DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
        return;
    }
    FlareManager& flares = GetFlareManager();
    if (m_FlareHandle == -1)
        m_FlareHandle = flares.AddFlare();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const bool directional = m_LightData->m_Type == kLightDirectional;
    // A directional light has no useful position, so its normalised axis is passed in that place
    // and the flag tells the two apart.
    flares.UpdateFlare(m_FlareHandle, flare, directional ? NormalizeSafe(m_LightData->GetForwardAxis()) : m_LightData->GetWorldPosition(),
                       directional, settings != nullptr ? settings->m_FlareStrength : 1.0f,
                       m_LightData->m_Color * m_LightData->m_Intensity, settings != nullptr ? settings->m_FlareFadeSpeed : 3.0f, 6u);
}

Flare* Light::GetFlare() const
{
    // The record stores the flare under a tag type, so the reference is rebuilt from the instance
    // ID to resolve as a Flare.
    return PPtr<Flare>(m_LightData->m_Flare.GetInstanceID()).Resolve();
}

void Light::SetFlare(Flare* flare)
{
    // The same flare again must leave a record that render jobs hold untouched.
    if (GetFlare() == flare)
        return;
    UnshareLightData();
    m_LightData->m_Flare = PPtr<FlareClassTag>(flare != nullptr ? flare->GetInstanceID() : 0);
    // Only the flare has changed, so the full Precalc is not needed; an inactive light gets its
    // flare when it is next set up.
    if (IsEnabledAndActive())
        SetupFlare();
}

void Light::SetType(LightType type)
{
    UnshareLightData();
    m_LightData->m_Type = type;
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    UnshareLightData();
    m_LightData->m_Color = color;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    UnshareLightData();
    // Limited to 0 to 8: 12 is stored as 8 and -1 as 0.
    m_LightData->m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    Precalc();
}

void Light::SetRange(float range)
{
    UnshareLightData();
    // Written as a comparison, so that NaN ends up as 0 along with negative ranges.
    m_LightData->m_Range = range > 0.0f ? range : 0.0f;
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    UnshareLightData();
    m_LightData->m_SpotAngle = angle;
    // The record's check runs between the write and Precalc, so derived values come from the
    // checked angle.
    CheckConsistency();
    Precalc();
}

void Light::SetCookieSize(float size)
{
    UnshareLightData();
    m_LightData->m_CookieSize = size;
    CheckConsistency();
    Precalc();
}

Texture* Light::GetCookie() const
{
    return m_LightData->m_Cookie.Resolve();
}

void Light::SetCookie(Texture* cookie)
{
    // Setting the same cookie again returns before unsharing, so no copy of the record is made.
    if (m_LightData->m_Cookie.Resolve() == cookie)
        return;
    UnshareLightData();
    m_LightData->m_Cookie = PPtr<Texture>(cookie != nullptr ? cookie->GetInstanceID() : 0);
    CheckConsistency();
    Precalc();
}

// The shadow setters, like those for render mode and culling mask, skip Precalc: they only store a
// value that neither SetupHalo nor SetupFlare reads.
void Light::SetShadowType(ShadowType type)
{
    UnshareLightData();
    m_LightData->m_Shadows.m_Type = type;
}

void Light::SetShadowStrength(float value)
{
    UnshareLightData();
    m_LightData->m_Shadows.m_Strength = value;
}

void Light::SetShadowBias(float value)
{
    UnshareLightData();
    m_LightData->m_Shadows.m_Bias = value;
}

void Light::SetShadowNormalBias(float value)
{
    UnshareLightData();
    m_LightData->m_Shadows.m_NormalBias = value;
}

void Light::SetShadowNearPlane(float value)
{
    UnshareLightData();
    m_LightData->m_Shadows.m_NearPlane = value;
}

void Light::SetRenderMode(LightRenderMode mode)
{
    UnshareLightData();
    m_LightData->m_RenderMode = mode;
}

void Light::SetCullingMask(uint32_t mask)
{
    UnshareLightData();
    m_LightData->m_CullingMask = mask;
}

void Light::SetActuallyLightmapped(bool value)
{
    // An unchanged value leaves a shared record alone and saves the copy.
    if (m_LightData->m_ActuallyLightmapped == value)
        return;
    UnshareLightData();
    m_LightData->m_ActuallyLightmapped = value;
}
