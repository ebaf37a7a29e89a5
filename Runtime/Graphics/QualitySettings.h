#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Settings/SettingsTransfer.h"

// The named quality levels (presets of rendering settings) and the current one (class 47,
// context slot 11). Rendering, shadow, skinning, texture, particle and upload code reads the
// current level's fields whenever it needs them; this class keeps the levels valid (silent
// clamps), switches the level (remembered in the user preference "DerudGraphicsQuality") and
// pushes the few settings that other systems cache (texture limits, LOD settings, and a display
// reset for anti-aliasing and vertical sync).
//
// Threads: main thread; readers elsewhere read the current level directly, without locks.
class QualitySettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(QualitySettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 5;
    static constexpr int kLevelSerializeVersion = 2;
    static constexpr int kDefaultLevelCount = 6;
    static constexpr int kDefaultLevel = 5;         // "Fantastic"
    static constexpr int kFallbackLevel = 3;        // "Good": the one level of an empty stored list
    static constexpr const char* kPreferenceKey = "DerudGraphicsQuality";

    // One level. The member defaults are those of the level "Fastest".
    struct QualitySetting
    {
        DerudStr name = "Fastest";
        int pixelLightCount = 0;
        int shadows = 0;                // 0 none, 1 hard only, 2 soft allowed
        int shadowResolution = 0;       // 0..3
        int shadowProjection = 1;       // 0..1
        int shadowCascades = 1;         // 1, 2 or 4
        float shadowDistance = 15.0f;
        float shadowNearPlaneOffset = 2.0f;
        float shadowCascade2Split = 1.0f / 3.0f;
        Vector3f shadowCascade4Split = Vector3f(1.0f / 15.0f, 1.0f / 5.0f, 7.0f / 15.0f);
        int blendWeights = 1;           // 1, 2 or 4
        int textureQuality = 1;         // master texture limit 0..10
        int anisotropicTextures = 0;    // 0..2
        int antiAliasing = 0;           // 0, 2, 4 or 8 samples
        bool softParticles = false;
        bool softVegetation = false;
        bool realtimeReflectionProbes = false;
        bool billboardsFaceCameraPosition = false;
        int vSyncCount = 0;             // 0..2
        float lodBias = 0.3f;
        int maximumLODLevel = 0;        // 0..7
        int particleRaycastBudget = 4;
        int asyncUploadTimeSlice = 2;   // 1..33 (milliseconds)
        int asyncUploadBufferSize = 4;  // 2..512 (megabytes)

        static const char* GetTypeString() { return "QualitySetting"; }
        static constexpr bool kMightContainPPtr = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    // What applying a level pushes into the systems that cache it. The texture, LOD and VR
    // modules install their entry points at start-up (main thread); a null entry is a system
    // that does not exist (a null LOD entry: no LOD group manager).
    struct Targets
    {
        void (*setAnisoLimit)(int anisotropicMode) = nullptr;
        void (*setMasterTextureLimit)(int limit, bool reloadTextures) = nullptr;
        void (*setLODBias)(float bias) = nullptr;
        void (*setMaximumLODLevel)(int level) = nullptr;
        void (*requestRecreateEyeTextures)() = nullptr;
    };
    // Null removes them all.
    static void SetTargets(const Targets* targets);
    // One module's entries, set (or cleared) without touching the others'.
    static Targets& EditTargets();

    QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    // The six default levels, current level 5.
    void Reset() override;
    // An empty list becomes the single level "Good"; every level's fields are clamped into
    // range; the current index into the list.
    void CheckConsistency() override;
    // Takes the level from the user preference (clamped into the list) and applies it.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Clamps the index, remembers it in the preference and applies the level.
    void SetCurrentIndex(int index, bool applyExpensiveChanges);
    // Pushes the current level into the systems that cache it; with applyExpensiveChanges and a
    // change of anti-aliasing or vertical sync against the level at previousIndex, also resets
    // the display.
    void ApplySettings(int previousIndex, bool applyExpensiveChanges);
    // Re-requests the display mode so that the shell re-creates its drawing surface.
    void ApplyExpensiveSettings();

    int GetCurrentIndex() const { return m_CurrentQuality; }
    int GetLevelCount() const { return (int)m_QualitySettings.size(); }
    std::vector<std::string> GetQualitySettingsNames() const;
    // The current level; null only while the list is empty (before Reset or loading).
    const QualitySetting* GetCurrentPtr() const;
    const QualitySetting& GetLevel(int index) const { return m_QualitySettings[(size_t)index]; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }
    // The list itself (the data builder and tests); CheckConsistency keeps it valid.
    std::vector<QualitySetting>& GetLevelsForEditing() { return m_QualitySettings; }

    // The current level's shadow distance (0 without quality settings).
    static float GetShadowDistanceForRendering();

    // Setters of the current level (nothing happens while the list is empty).
    void SetPixelLightCount(int count);
    void SetShadowProjection(int projection);
    void SetShadowCascades(int cascades);
    void SetShadowDistance(float distance);
    void SetShadowDistanceTemporarily(float distance);
    void SetShadowNearPlaneOffset(float offset);
    void SetShadowCascade2Split(float split);
    void SetShadowCascade4Split(const Vector3f& splits);
    void SetSoftVegetation(bool enabled);
    void SetRealtimeReflectionProbes(bool enabled);
    void SetBillboardsFaceCameraPosition(bool enabled);
    void SetVSyncCount(int count);
    void SetAntiAliasing(int samples);
    void SetAnisotropicTextures(int mode);
    void SetLODBias(float bias);
    void SetMaximumLODLevel(int level);
    void SetParticleRaycastBudget(int budget);
    void SetBlendWeights(int weights);
    void SetMasterTextureLimit(int limit);
    void SetAsyncUploadTimeSlice(int milliseconds);
    void SetAsyncUploadBufferSize(int megabytes);

protected:
    ~QualitySettings() override;

private:
    QualitySetting* GetCurrentForEditing();
    // A setter's tail when the value changed: clamp, then apply cheaply or with a display reset.
    void ChangedCheap();
    void ChangedExpensive();

    template<class TransferFunction>
    void TransferLegacyNamedLevels(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferLegacyDefaults(TransferFunction& transfer);

    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel;
    int m_CurrentQuality;
};

DECLARE_MANAGER_ACCESSORS(QualitySettings)

// The default level table: "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic".
void InitializeDefaultQualitySettings(QualitySettings::QualitySetting (&levels)[QualitySettings::kDefaultLevelCount]);

namespace quality_transfer
{
inline constexpr TransferMetaFlags kLevelFieldMetaFlags = (TransferMetaFlags)0x800;
inline constexpr TransferMetaFlags kSoftVegetationMetaFlags = (TransferMetaFlags)0x801;
inline const char* const kDefaultLevelNames[QualitySettings::kDefaultLevelCount] = {"Fastest", "Fast", "Simple",
                                                                                    "Good", "Beautiful", "Fantastic"};
}

template<class TransferFunction>
void QualitySettings::QualitySetting::Transfer(TransferFunction& transfer)
{
    using namespace quality_transfer;
    const TransferMetaFlags flags = kLevelFieldMetaFlags;
    transfer.SetVersion(kLevelSerializeVersion);
    transfer.Transfer(name, "name", flags);
    transfer.Transfer(pixelLightCount, "pixelLightCount", flags);
    transfer.Transfer(shadows, "shadows", flags);
    transfer.Transfer(shadowResolution, "shadowResolution", flags);
    transfer.Transfer(shadowProjection, "shadowProjection", flags);
    transfer.Transfer(shadowCascades, "shadowCascades", flags);
    transfer.Transfer(shadowDistance, "shadowDistance", flags);
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset", flags);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", flags);
    settings_transfer::TransferVector3f(transfer, shadowCascade4Split, "shadowCascade4Split", flags);
    transfer.Transfer(blendWeights, "blendWeights", flags);
    transfer.Transfer(textureQuality, "textureQuality", flags);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", flags);
    transfer.Transfer(antiAliasing, "antiAliasing", flags);
    transfer.Transfer(softParticles, "softParticles", flags);
    transfer.Transfer(softVegetation, "softVegetation", kSoftVegetationMetaFlags);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", flags);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", flags);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", flags);
    transfer.Transfer(lodBias, "lodBias", flags);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", flags);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", flags);
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice", flags);
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize", flags);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // Version 1 data had an on/off vertical sync instead of a count.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            if (transfer.DidReadLastProperty())
                vSyncCount = syncToVBL ? 1 : 0;
        }
    }
}

template<class TransferFunction>
void QualitySettings::TransferLegacyNamedLevels(TransferFunction& transfer)
{
    QualitySetting levels[kDefaultLevelCount];
    InitializeDefaultQualitySettings(levels);
    for (int i = 0; i < kDefaultLevelCount; ++i)
        transfer.Transfer(levels[i], quality_transfer::kDefaultLevelNames[i]);
    if (transfer.IsVersionSmallerOrEqual(2))
    {
        for (QualitySetting& level : levels)
            level.shadowProjection = 0;
    }
    m_QualitySettings.assign(levels, levels + kDefaultLevelCount);
}

template<class TransferFunction>
void QualitySettings::TransferLegacyDefaults(TransferFunction& transfer)
{
    int defaultStandaloneQuality = 3;
    int defaultWebPlayerQuality = 3;
    int defaultMobileQuality = 2;
    transfer.Transfer(defaultStandaloneQuality, "m_DefaultStandaloneQuality");
    transfer.Transfer(defaultWebPlayerQuality, "m_DefaultWebPlayerQuality");
    transfer.Transfer(defaultMobileQuality, "m_DefaultMobileQuality");
    transfer.Transfer(m_CurrentQuality, "m_EditorQuality");
    m_CurrentQuality = defaultMobileQuality;
    if (m_QualitySettings.size() == (size_t)kDefaultLevelCount)
    {
        for (int i = 0; i < kDefaultLevelCount; ++i)
            m_QualitySettings[(size_t)i].name = quality_transfer::kDefaultLevelNames[i];
    }
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    using namespace quality_transfer;
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kLevelFieldMetaFlags);
    bool readLegacyLevels = false;
    if constexpr (TransferFunction::IsReading())
    {
        // Only the tolerant reader meets older versions; streamed data is always current.
        readLegacyLevels = transfer.IsVersionSmallerOrEqual(3);
        if (readLegacyLevels)
            TransferLegacyNamedLevels(transfer);
    }
    if (!readLegacyLevels)
        transfer.Transfer(m_QualitySettings, "m_QualitySettings", kLevelFieldMetaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsVersionSmallerOrEqual(4))
            TransferLegacyDefaults(transfer);
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}
