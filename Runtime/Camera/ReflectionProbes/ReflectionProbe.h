#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Scripting/ScriptingSerializedValueTypes.h"

class RenderTexture;
class Texture;
struct ProbeRenderer;

const char* const kUnknownProbeModeMessage = "Unknown probe mode: %d";
const char* const kProbeHDRUnsupportedMessage = "HDR Render Texture not supported, disabling HDR on reflection probe.";

// The decode values of a probe texture with the probe's intensity: the texture's usage mode and
// (in the linear space) its colour space; without a texture the gamma values of usage 0, which
// take no intensity.
Vector4f GetTextureDecodeValues(Texture* texture, float intensity);

// The surroundings of a point as an environment texture, offered with a world-axis-aligned box
// of influence to the renderers nearby (class 215). While active and enabled it is in the
// reflection probe manager's list. Realtime renders are queued with the manager, which renders
// them through its pooled probe renderers. Main thread.
class ReflectionProbe : public Behaviour
{
    REGISTER_DERIVED_CLASS(ReflectionProbe, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum Type { kTypeCube = 0, kTypeQuad = 1 };
    enum Mode { kModeBaked = 0, kModeRealtime = 1, kModeCustom = 2 };
    enum RefreshMode { kRefreshOnAwake = 0, kRefreshEveryFrame = 1, kRefreshViaScripting = 2 };
    enum TimeSlicingMode { kAllFacesAtOnce = 0, kIndividualFaces = 1, kNoTimeSlicing = 2 };

    ReflectionProbe(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void MainThreadCleanup() override;

    void ClearRenderTextures();
    PPtr<Texture> GetTexture() const;
    Vector3f GetGlobalCenter() const;
    Vector3f GetGlobalExtents() const;
    AABB GetGlobalAABB() const;
    Vector4f CalculateHDRDecodeValues() const;
    bool IsFinishedRendering(int renderID) const { return m_FinishedRenderFrame >= renderID; }

    void SetResolution(int resolution);
    void SetTimeSlicingMode(TimeSlicingMode mode);
    void SetMode(Mode mode);
    void SetRefreshMode(RefreshMode mode);
    void SetBakedTexture(PPtr<Texture> texture);
    void SetCustomBakedTexture(PPtr<Texture> texture);

    void SetProbeDirty();
    int ScheduleRender(TimeSlicingMode mode, PPtr<RenderTexture> target, bool force);
    // Presents a finished render: into the target its request named when that still resolves,
    // else into the probe's own realtime texture (made at the first presented render).
    void UseRendererResult(ProbeRenderer* renderer, PPtr<RenderTexture> target);
    // Hands the renderer of a render in progress back to the manager's pool.
    void ReleaseRenderer();

    int m_Type;
    int m_Mode;
    int m_RefreshMode;
    int m_TimeSlicingMode;
    int m_Resolution;
    int m_UpdateFrequency;
    int m_Importance;
    Vector3f m_BoxSize;
    Vector3f m_BoxOffset;
    float m_NearClip;
    float m_FarClip;
    float m_ShadowDistance;
    unsigned int m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    uint32_t m_CullingMask;
    float m_IntensityMultiplier;
    float m_BlendDistance;
    bool m_HDR;
    bool m_BoxProjection;
    bool m_RenderDynamicObjects;
    bool m_UseOcclusionCulling;
    PPtr<Texture> m_CustomBakedTexture;
    PPtr<Texture> m_BakedTexture;

    bool m_RenderInProgress = false;
    int m_FinishedRenderFrame = -9999;
    int m_ScheduledRenderID = -1;
    int m_LookupIndex = -1;
    RenderTexture* m_RealtimeTexture = nullptr;
    ProbeRenderer* m_CurrentRenderer = nullptr;  // borrowed from the manager's pool while a render is in progress
    bool m_RealtimeTextureValid = false;

protected:
    ~ReflectionProbe() override;

private:
    // One immediate full render, presented into `target` (none: the probe's own texture).
    void ScheduleImmediateRender(PPtr<RenderTexture> target);
};

template<class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_UpdateFrequency, "m_UpdateFrequency");
    transfer.Transfer(m_Importance, "m_Importance");
    transfer.Transfer(m_BoxSize, "m_BoxSize", (TransferMetaFlags)0x200000);
    transfer.Transfer(m_BoxOffset, "m_BoxOffset", (TransferMetaFlags)0x200000);
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    script_serialization::LayerMaskValue cullingMask{m_CullingMask};
    transfer.Transfer(cullingMask, "m_CullingMask");
    m_CullingMask = cullingMask.bits;
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_BlendDistance, "m_BlendDistance");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
    transfer.Transfer(m_BakedTexture, "m_BakedTexture");
    // Version 1 stored the intensity in linear space.
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsVersionSmallerOrEqual(1))
            m_IntensityMultiplier = LinearToGammaSpace(m_IntensityMultiplier);
}
