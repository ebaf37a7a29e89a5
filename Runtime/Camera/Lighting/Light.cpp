#include "Runtime/Camera/Lighting/Light.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Lighting/LightAnimationBinding.h"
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
}

void Light::CleanupClass()
{
    CleanupLightAnimationBindingInterface();
}

void Light::OnTransformChanged(void* receiver, int, MessageData&)
{
    static_cast<Light*>(static_cast<Derud::Component*>(receiver))->TransformChanged();
}

void Light::MainThreadCleanup()
{
    if (m_LightData != nullptr)
    {
        m_LightData->MainThreadCleanup();
        m_LightData->Release();
        m_LightData = nullptr;
    }
    Super::MainThreadCleanup();
}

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
    m_BounceIntensity = 1.0f;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    UnshareLightData();
    m_LightData->CheckConsistency();
}

bool Light::IsEnabledAndActive() const
{
    return GetEnabled() && GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive();
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UnshareLightData();
    m_LightData->m_OwnerInstanceID = GetInstanceID();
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
    m_HaloHandle = 0;
    m_FlareHandle = -1;
}

void Light::TransformChanged()
{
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

void Light::SetupHalo()
{
    // No halo manager yet: a light wanting a halo keeps handle 0 and asks again next time.
    if (!(m_LightData->m_DrawHalo && IsEnabledAndActive()))
        m_HaloHandle = 0;
}

void Light::SetupFlare()
{
    // No flare class yet: the stored reference never resolves, so no flare is wanted.
    m_FlareHandle = -1;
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
    m_LightData->m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    Precalc();
}

void Light::SetRange(float range)
{
    UnshareLightData();
    m_LightData->m_Range = range > 0.0f ? range : 0.0f;
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    UnshareLightData();
    m_LightData->m_SpotAngle = angle;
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
    if (m_LightData->m_Cookie.Resolve() == cookie)
        return;
    UnshareLightData();
    m_LightData->m_Cookie = PPtr<Texture>(cookie != nullptr ? cookie->GetInstanceID() : 0);
    CheckConsistency();
    Precalc();
}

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
    if (m_LightData->m_ActuallyLightmapped == value)
        return;
    UnshareLightData();
    m_LightData->m_ActuallyLightmapped = value;
}
