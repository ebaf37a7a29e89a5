#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/PPtrTransfer.h"

class BaseRenderer;
class Terrain;

// The realtime and baked GI switches (stored inside the lightmap settings, version 2).
struct GISettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0;  // 0 realtime, other values baked
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    void Reset() { *this = GISettings(); }
    bool IsRealtimeEnvironmentLighting() const
    {
        return m_EnableRealtimeLightmaps && (m_EnvironmentLightingMode == 0 || !m_EnableBakedLightmaps);
    }

    static const char* GetTypeString() { return "GISettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_BounceScale, "m_BounceScale");
        transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
        transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
        transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
        transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
        transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
        transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.IsVersionSmallerOrEqual(1))
            {
                bool dynamicEnvironment = true;
                transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
                m_EnvironmentLightingMode = dynamicEnvironment ? 0 : 1;
            }
        }
    }
};

// A realtime lightmap's textures, as the realtime GI runtime hands them over: irradiance
// ("derud_DynamicLightmap"), directionality ("derud_DynamicDirectionality") and normal
// ("derud_DynamicNormal").
struct RealtimeLightmapIDData
{
    TextureID irradiance;
    TextureID directional;
    TextureID directionality;
};

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

// Removing a block of lightmaps: every index from firstIndex on moves by amount; (-1, 0) moves none.
struct RemapLightmapIndex
{
    int firstIndex = -1;
    int amount = 0;
};

// The renderer lightmap index `index` moved by `offset`. 0xFFFE and 0xFFFF are reserved and never
// move; a result that would reach them, or fall below zero, names no lightmap (0xFFFF) rather
// than wrapping onto another scene's lightmap.
uint16_t OffsetLightmapIndex(uint16_t index, int offset);

// A scene's baked lightmaps, light probes reference, GI settings and realtime GI mapping (class
// 157, one per scene; the active one in its manager context slot). Additive loads merge into
// the active settings, unloads take the scene's part out again. Main thread.
class LightmapSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(LightmapSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kMaxLightmaps = 65533;

    LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // The scene-loaded and scene-unloaded callbacks: merges of additive loads and their removal.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    void Rebuild();
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    RemapLightmapIndex RemoveLightmaps(int sceneHandle);
    void SetSceneHandle(int sceneHandle);
    Vector4f GetLightmapDecodeValues() const;
    Vector4f GetRealtimeLightmapDecodeValues() const;
    // (colour, indirect) per lightmap, the black texture's for references that do not resolve.
    const std::vector<std::pair<TextureID, TextureID>>& GetLightmapTextures() const { return m_LightmapTextures; }
    // The realtime GI runtime's textures, one triple per system atlas; a count of 0 leaves none.
    void SetDynamicGILightmapTextures(const RealtimeLightmapIDData* textures, unsigned long count);
    const std::vector<RealtimeLightmapIDData>& GetDynamicGILightmapTextures() const { return m_DynamicGILightmapTextures; }
    // What a renderer of that realtime lightmap index binds: the zero ids at or beyond the count.
    RealtimeLightmapIDData GetDynamicGILightmapTexture(int index) const;
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    GISettings& GetGISettings() { return m_GISettings; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    const dynamic_array<SceneRange>& GetLightmapSceneRanges() const { return m_LightmapSceneRanges; }
    LightProbes* GetLightProbes() const { return m_LightProbes.Resolve(); }
    bool AreLightProbesBaked() const;
    bool HasLightProbeTetrahedra() const;
    // The probes' lighting at p, walking from `cell` (the cell it ends in is written back), the
    // realtime part weighted by the GI settings' indirect output scale. Zero without probes.
    void GetInterpolatedLightProbe(const Vector3f& p, int& cell, SphericalHarmonicsL2& out) const;
    // One probe's baked lighting with its weighted realtime part; zero without probes.
    void GetNonInterpolatedLightProbe(int index, SphericalHarmonicsL2& out) const;

    // Merges a scene loaded additively into these (the active) settings: its renderers' and
    // terrains' indices move past the lightmaps and atlases already here, its lightmaps and
    // mapping are appended.
    void MergeLightmapData(int sceneHandle, LightmapSettings& loaded, const std::vector<BaseRenderer*>& loadedRenderers,
                           const std::vector<Terrain*>& loadedTerrains = std::vector<Terrain*>());
    // Takes an unloaded scene's lightmaps and systems out and shifts the remaining renderers
    // and the active terrains.
    void DidUnloadScene(int sceneHandle, const std::vector<BaseRenderer*>& remainingRenderers);

    PPtr<LightProbes> m_LightProbes;
    int m_RuntimeCPUUsage = 25;

protected:
    ~LightmapSettings() override;

private:
    static void PostLoadScene(int sceneHandle, class AwakeFromLoadQueue& queue, int loadingMode);
    static void DidUnloadSceneStatic(int sceneHandle);
    static void MergeLoadedScene(int sceneHandle, class AwakeFromLoadQueue& queue, LightmapSettings& current);

    dynamic_array<LightmapData> m_Lightmaps = dynamic_array<LightmapData>(kMemDefault);
    dynamic_array<SceneRange> m_LightmapSceneRanges = dynamic_array<SceneRange>(kMemDefault);
    int m_LightmapsMode = 1;
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    std::vector<std::pair<TextureID, TextureID>> m_LightmapTextures;
    std::vector<RealtimeLightmapIDData> m_DynamicGILightmapTextures;
};

DECLARE_MANAGER_ACCESSORS(LightmapSettings)

// Version 6; version 3 and older had no lightmaps mode (1), version 1 and older no realtime
// lightmaps.
template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsVersionSmallerOrEqual(3))
            m_LightmapsMode = 1;
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            m_GISettings.m_EnableBakedLightmaps = true;
            m_GISettings.m_EnableRealtimeLightmaps = false;
        }
    }
}
