#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Settings/SettingsTransfer.h"
#include "Runtime/Utilities/Hash128.h"

// What the build itself is (class 141, context slot 10): the scenes in build order with the
// player's file names for them ("level0", "level1" ...), the engine version the build was made
// with, the type hashes of engine classes and script types, the graphics APIs the build supports
// and a few build-wide switches. Written when the build is made; read-only at run time.
//
// Threads: main thread (loading fills it; afterwards any reader, nothing writes).
class BuildSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(BuildSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;
    static constexpr const char* kDefaultVersion = "1.6.0";

    BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // Derives the level file names and the numeric version from the loaded fields.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // "level<index>" for a scene of the build, empty for an index outside the list.
    std::string GetScenePathName(int index) const;
    // The build index of a scene given by its bare name ("Menu") or by its path with the
    // extension and the first folder removed ("Scenes/Menu"), ignoring case; -1 when it is not
    // in the build. The first matching scene wins.
    int GetSceneIndex(const std::string& nameOrPath) const;
    int GetSceneCount() const { return (int)scenes.size(); }

    // Type hashes; the zero hash when the class or script is not in the build.
    Hash128 GetHashOfClass(int classID) const { return runtimeClassHashes.Find(classID); }
    Hash128 GetHashOfScript(const Hash128& scriptIdentity) const { return scriptHashes.Find(StoredHash128(scriptIdentity)); }

    unsigned int GetNumericVersion() const { return m_NumericVersion; }
    const std::vector<std::string>& GetLevelFileNames() const { return m_LevelFileNames; }

    // --- stored fields ----------------------------------------------------------------------
    std::vector<DerudStr> scenes;
    std::vector<DerudStr> preloadedPlugins;
    SortedHashMap<int> runtimeClassHashes;
    SortedHashMap<StoredHash128> scriptHashes;

    // The run of fourteen stored booleans. Positions 1-6 and 10 are switches of the build record
    // that nothing in this system reads; they are kept so that the record round-trips.
    bool hasRenderTextures = false;        // 1
    bool hasProFeatures = false;           // 2
    bool hasNoWatermark = false;           // 3
    bool isPrototypingBuild = false;       // 4
    bool isEducationalBuild = false;       // 5
    bool isEmbeddedBuild = false;          // 6
    bool hasShadows = true;                // 7
    bool hasSoftShadows = true;            // 8
    bool hasLocalLightShadows = true;      // 9
    bool hasAdvancedLicense = false;       // 10
    bool enableDynamicBatching = true;     // 11
    bool isDebugBuild = true;              // 12
    bool usesOnMouseEvents = true;         // 13
    bool hasClusterRendering = false;      // 14

    DerudStr m_AuthToken;
    DerudStr m_Version;
    // Renderer codes of the graphics devices the build supports, in stored order.
    dynamic_array<int> m_GraphicsAPIs;

protected:
    ~BuildSettings() override;

private:
    std::vector<std::string> m_LevelFileNames;   // not stored
    unsigned int m_NumericVersion;               // not stored
};

DECLARE_MANAGER_ACCESSORS(BuildSettings)

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Transfer(hasRenderTextures, "hasRenderTextures");
    transfer.Transfer(hasProFeatures, "hasProFeatures");
    transfer.Transfer(hasNoWatermark, "hasNoWatermark");
    transfer.Transfer(isPrototypingBuild, "isPrototypingBuild");
    transfer.Transfer(isEducationalBuild, "isEducationalBuild");
    transfer.Transfer(isEmbeddedBuild, "isEmbeddedBuild");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(hasAdvancedLicense, "hasAdvancedLicense");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
    transfer.Transfer(scriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
    if constexpr (TransferFunction::IsReading())
    {
        // The builder stores both maps sorted; data that is not would make look-ups miss
        // present keys, so it is put in order (stably: of repeated keys the first one counts).
        if (!runtimeClassHashes.IsSorted())
            runtimeClassHashes.Sort();
        if (!scriptHashes.IsSorted())
            scriptHashes.Sort();
    }
}
