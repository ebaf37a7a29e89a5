#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

class Renderer;

enum LODFadeMode : int
{
    kLODFadeModeNone = 0,
    kLODFadeModeCrossFade = 1,
    kLODFadeModePercentage = 2,
};

// At most this many levels per group: a level is one bit of an 8-bit mask.
constexpr int kMaximumLODLevels = 8;

struct LODRenderer
{
    DECLARE_SERIALIZE(LODRenderer)
    PPtr<Renderer> renderer;
};

struct LOD
{
    DECLARE_SERIALIZE(LOD)
    // The relative screen height at or below which this level gives way to the next one.
    float screenRelativeHeight = 0.0f;
    // The fraction of this level's height range used as a cross-fade band.
    float fadeTransitionWidth = 0.0f;
    dynamic_array<LODRenderer> renderers;
};

// What version 1 stored per level: the fade mode lived on each level then.
struct LODStruct50
{
    DECLARE_SERIALIZE(LOD)
    float screenRelativeHeight = 0.0f;
    int fadeMode = 0;
    float fadeTransitionWidth = 0.0f;
    dynamic_array<LODRenderer> renderers;
};

// Up to eight levels of detail of one object (class 205): each level lists the renderers that
// draw it and the screen-relative height below which the next, coarser level takes over. While
// its game object is active the group is registered with the global LOD group manager (an entry
// of its own when enabled, index 0 when not) and writes its index and each renderer's level bits
// into the renderers' scene nodes. Main thread only.
class LODGroup : public Derud::Component
{
    REGISTER_DERIVED_CLASS(LODGroup, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    LODGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    void Deactivate(Derud::DeactivateOperation operation) override;
    void MainThreadCleanup() override;

    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    int GetLODCount() const { return (int)m_LODs.size(); }
    const std::vector<LOD>& GetLODs() const { return m_LODs; }
    void SetLODArray(const std::vector<LOD>& lods);
    // Unchecked.
    const LOD& GetLOD(int index) const { return m_LODs[(size_t)index]; }
    LODFadeMode GetFadeMode() const { return m_FadeMode; }
    void SetFadeMode(LODFadeMode mode);
    bool GetAnimateCrossFading() const { return m_AnimateCrossFading; }
    void SetAnimateCrossFading(bool animate);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);

    // -1 not registered, 0 registered without an entry (disabled), 1 and up the entry.
    int GetManagerIndex() const { return m_ManagerIndex; }
    Vector3f GetWorldReferencePoint() const;
    float GetWorldSpaceSize() const { return GetWorldSpaceScale() * m_Size; }
    // The largest absolute component of the transform's lossy world scale.
    float GetWorldSpaceScale() const;

    void SyncLODGroupManager();
    void OnTransformChanged(int mask);

    // The level bits of every level that lists the renderer, and the group's entry.
    void GetLODGroupIndexAndMask(const Renderer* renderer, uint32_t& index, uint32_t& mask) const;
    // A renderer that is being destroyed leaves the cached list.
    void RemoveFromCachedRenderers(Renderer* renderer);
    // The manager moved this group's entry (the last one filled a freed slot).
    void NotifyLODGroupManagerIndexChange(int newIndex);
    const dynamic_array<Renderer*>& GetCachedRenderers() const { return m_CachedRenderers; }

    // Version 1 data: the stored levels, and the group's fade mode from the first one's.
    void UpgradeFrom50Asset(const std::vector<LODStruct50>& stored);

protected:
    ~LODGroup() override;

private:
    void Create();
    void Cleanup();
    void RegisterCachedRenderers();
    void ClearCachedRenderers();
    void UpdateEntryParameters();
    bool IsGameObjectActive() const;

    Vector3f m_LocalReferencePoint = Vector3f(0, 0, 0);
    float m_Size = 1.0f;
    LODFadeMode m_FadeMode = kLODFadeModeNone;
    bool m_AnimateCrossFading = false;
    std::vector<LOD> m_LODs;
    int m_ManagerIndex = -1;
    bool m_Enabled = true;
    dynamic_array<Renderer*> m_CachedRenderers;
};

template<class TransferFunction>
void LODRenderer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
}

template<class TransferFunction>
void LOD::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
    transfer.Transfer(renderers, "renderers");
}

template<class TransferFunction>
void LODStruct50::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(fadeMode, "fadeMode");
    transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
    transfer.Transfer(renderers, "renderers");
}

// Version 2 after the component fields; version 1 kept the fade mode per level (converted on read).
template<class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    int fadeMode = (int)m_FadeMode;
    transfer.Transfer(fadeMode, "m_FadeMode");
    m_FadeMode = (LODFadeMode)fadeMode;
    transfer.Transfer(m_AnimateCrossFading, "m_AnimateCrossFading");
    transfer.Align();
    bool upgraded = false;
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            std::vector<LODStruct50> stored;
            transfer.Transfer(stored, "m_LODs");
            UpgradeFrom50Asset(stored);
            upgraded = true;
        }
    }
    if (!upgraded)
        transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", (TransferMetaFlags)1);
    transfer.Align();
}
