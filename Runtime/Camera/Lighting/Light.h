#pragma once

#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Scripting/ScriptingSerializedValueTypes.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"

class Texture;
class Flare;

// A light source (class 108): spot, directional, point or area (area lights are for baking
// only). Every property that rendering reads lives in the shared record, which the light
// unshares before each change so that render jobs holding the old record never see it move.
// While enabled and active the light is in the light manager's list (the ListElement base).
// Main thread only; render code reads the record, never the light.
class Light : public Behaviour, public ListElement
{
    REGISTER_DERIVED_CLASS(Light, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    Light(MemLabelIdentifier label, ObjectCreationMode mode);

    // The object-model hooks this class overrides, declared on each class because each gives them
    // its own body (the base only declares them virtual). The same run: Camera.
    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void TransformChanged();
    void Precalc();
    // Copy-on-write: afterwards the light holds the only reference to its record.
    void UnshareLightData() const;
    // Hands the halo (while "m_DrawHalo" is set) and the flare (while it has a flare asset) to
    // their managers as long as the light is enabled and active; else gives their handles back.
    void SetupHalo();
    void SetupFlare();
    Flare* GetFlare() const;
    void SetFlare(Flare* flare);

    // The record, for render code that takes its own reference.
    SharedLightData& GetLightData() const { return *m_LightData; }

    LightType GetType() const { return (LightType)m_LightData->m_Type; }
    void SetType(LightType type);
    const ColorRGBAf& GetColor() const { return m_LightData->m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_LightData->m_Intensity; }
    void SetIntensity(float intensity);
    float GetRange() const { return m_LightData->m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_LightData->m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_LightData->m_CookieSize; }
    void SetCookieSize(float size);
    Texture* GetCookie() const;
    void SetCookie(Texture* cookie);
    int GetShadowType() const { return m_LightData->m_Shadows.m_Type; }
    void SetShadowType(ShadowType type);
    float GetShadowStrength() const { return m_LightData->m_Shadows.m_Strength; }
    void SetShadowStrength(float value);
    float GetShadowBias() const { return m_LightData->m_Shadows.m_Bias; }
    void SetShadowBias(float value);
    float GetShadowNormalBias() const { return m_LightData->m_Shadows.m_NormalBias; }
    void SetShadowNormalBias(float value);
    float GetShadowNearPlane() const { return m_LightData->m_Shadows.m_NearPlane; }
    void SetShadowNearPlane(float value);
    int GetShadowResolution() const { return m_LightData->m_Shadows.m_Resolution; }
    int GetRenderMode() const { return m_LightData->m_RenderMode; }
    void SetRenderMode(LightRenderMode mode);
    uint32_t GetCullingMask() const { return m_LightData->m_CullingMask; }
    void SetCullingMask(uint32_t mask);
    int GetLightmappingMode() const { return m_LightData->m_Lightmapping; }
    bool GetActuallyLightmapped() const { return m_LightData->m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool value);
    bool GetDrawHalo() const { return m_LightData->m_DrawHalo; }
    float GetBounceIntensity() const { return m_BounceIntensity; }
    float GetIndirectIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float value) { m_BounceIntensity = value; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

protected:
    ~Light() override;

private:
    static void OnTransformChanged(void* receiver, int, MessageData&);
    bool IsEnabledAndActive() const;
    // Read transfers convert older stored forms (cookie size before version 3, intensity before
    // version 6) once every field is in.
    template<class TransferFunction>
    void ConvertOldVersions(TransferFunction& transfer);

    mutable SharedLightData* m_LightData;
    float m_BounceIntensity = 1.0f;
    int m_HaloHandle = 0;
    int m_FlareHandle = -1;
};

template<class TransferFunction>
void Light::ConvertOldVersions(TransferFunction& transfer)
{
    if (transfer.IsVersionSmallerOrEqual(2))
        m_LightData->m_CookieSize = m_LightData->m_SpotAngle * 2.0f;
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        m_LightData->m_Intensity *= 2.0f;
        if (GetActiveColorSpace() == kLinearColorSpace)
            m_LightData->m_Intensity = LinearToGammaSpace(m_LightData->m_Intensity);
    }
}

// Version 6 after the behaviour fields. Every reading form unshares first; the writing form
// reads the record only. A version 2 file has no cookie size: it is twice the spot angle.
template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
        UnshareLightData();
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (transfer.IsReadingPPtr())
            UnshareLightData();
    }
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    SharedLightData& d = *m_LightData;
    transfer.Transfer(d.m_Type, "m_Type", (TransferMetaFlags)0x800);
    transfer.Transfer(d.m_Color, "m_Color", (TransferMetaFlags)0x800);
    transfer.Transfer(d.m_Intensity, "m_Intensity");
    transfer.Transfer(d.m_Range, "m_Range", (TransferMetaFlags)0x800);
    transfer.Transfer(d.m_SpotAngle, "m_SpotAngle", (TransferMetaFlags)0x800);
    if (!transfer.IsVersionSmallerOrEqual(2))
        transfer.Transfer(d.m_CookieSize, "m_CookieSize");
    transfer.Transfer(d.m_Shadows, "m_Shadows");
    transfer.Transfer(d.m_Cookie, "m_Cookie");
    transfer.Transfer(d.m_DrawHalo, "m_DrawHalo", (TransferMetaFlags)0x800);
    transfer.Transfer(d.m_ActuallyLightmapped, "m_ActuallyLightmapped", (TransferMetaFlags)0x800001);
    transfer.Align();
    transfer.Transfer(d.m_Flare, "m_Flare");
    transfer.Transfer(d.m_RenderMode, "m_RenderMode");
    script_serialization::LayerMaskValue cullingMask{d.m_CullingMask};
    transfer.Transfer(cullingMask, "m_CullingMask");
    d.m_CullingMask = cullingMask.bits;
    transfer.Transfer(d.m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");
    if constexpr (TransferFunction::IsReading())
        ConvertOldVersions(transfer);
}
