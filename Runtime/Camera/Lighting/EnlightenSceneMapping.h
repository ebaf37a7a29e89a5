#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Settings/SettingsTransfer.h"
#include "Runtime/Utilities/Hash128.h"

class BaseRenderer;

// Which realtime GI system and dynamic lightmap atlas each renderer and terrain of the loaded
// scenes belongs to. Stored inside the lightmap settings, merged and cut down as scenes load
// additively and unload. Main thread.

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem = Vector4f(1, 1, 0, 0);
    int systemId = 0;
    StoredHash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
        transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem", (TransferMetaFlags)0x200000);
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(instanceHash, "instanceHash");
    }
};

struct EnlightenSystemInformation
{
    unsigned int rendererIndex = 0;
    unsigned int rendererSize = 0;
    int atlasIndex = 0;
    int atlasOffsetX = 0;
    int atlasOffsetY = 0;
    StoredHash128 inputSystemHash;
    StoredHash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rendererIndex, "rendererIndex");
        transfer.Transfer(rendererSize, "rendererSize");
        transfer.Transfer(atlasIndex, "atlasIndex");
        transfer.Transfer(atlasOffsetX, "atlasOffsetX");
        transfer.Transfer(atlasOffsetY, "atlasOffsetY");
        transfer.Transfer(inputSystemHash, "inputSystemHash");
        transfer.Transfer(radiositySystemHash, "radiositySystemHash");
    }
};

struct EnlightenSystemAtlasInformation
{
    int atlasSize = 0;
    StoredHash128 atlasHash;
    int firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(atlasSize, "atlasSize");
        transfer.Transfer(atlasHash, "atlasHash");
        transfer.Transfer(firstSystemId, "firstSystemId");
    }
};

struct EnlightenTerrainChunksInformation
{
    int firstSystemId = 0;
    int numChunksInX = 1;
    int numChunksInY = 1;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSystemId, "firstSystemId");
        transfer.Transfer(numChunksInX, "numChunksInX");
        transfer.Transfer(numChunksInY, "numChunksInY");
    }
};

// The systems (or lightmaps) one loaded scene contributed.
struct SceneRange
{
    int sceneHandle = 0;
    unsigned int firstIndex = 0;
    int count = 0;
};

int FindSceneIndex(const dynamic_array<SceneRange>& ranges, int sceneHandle);
void InitializeMainSceneRange(int sceneHandle, int count, dynamic_array<SceneRange>& ranges);
void AppendSceneRange(int sceneHandle, unsigned int firstIndex, int count, dynamic_array<SceneRange>& ranges);

class EnlightenSceneMapping
{
public:
    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    // Every read checks the stored indices (see Validate) and rebuilds the renderer lookup.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // A mapping whose stored indices and sizes do not hold together is emptied with one error:
    // lookups, Append and Erase then never index outside the arrays. True when it held.
    bool Validate();
    void BuildRemapTables();
    void Clear();

    const EnlightenRendererInformation* GetRendererInformation(int instanceID) const;
    Hash128 GetInstanceHash(int instanceID) const;
    Hash128 GetInputSystemHash(int instanceID) const;
    const EnlightenRendererInformation* GetRenderersBegin(int systemIndex) const;
    unsigned int GetRenderersSize(int systemIndex) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& out) const;
    int GetSystemIdFromInputSystemHash(const Hash128& hash) const;
    const EnlightenSystemInformation* GetEnlightenSystemForInputSystemHash(const Hash128& hash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlasForInputSystemHash(const Hash128& hash) const;
    bool GetTerrainMainChunkSystemId(int& systemId, int terrainInstanceID, int* chunksX = nullptr, int* chunksY = nullptr) const;
    // The instance hash of the terrain's first chunk record; a terrain without chunk entries
    // answers as any renderer (GetInstanceHash).
    Hash128 GetTerrainInstanceHash(int terrainInstanceID) const;
    bool GetTerrainChunkUVST(Vector4f& out, int terrainInstanceID, const Hash128& inputSystemHash) const;
    // The chunk counts of the terrain whose first chunk system has this input hash.
    bool GetTerrainNumChunks(int& chunksX, int& chunksY, const Hash128& inputSystemHash) const;
    // The stored scale-offset, undone by the renderer's own when its mesh is statically batched.
    Vector4f GetDynamicLightmapSTInSystem(const BaseRenderer* renderer, const EnlightenRendererInformation& info) const;

    int FindSceneIndex(int sceneHandle) const { return ::FindSceneIndex(m_SceneRanges, sceneHandle); }
    void SetSceneHandle(int sceneHandle);
    void Append(int sceneHandle, const EnlightenSceneMapping& other);
    // Removes one scene's part; returns (first moved atlas index, shift), (-1, 0) when none moves.
    std::pair<int, int> Erase(int sceneRangeIndex);

    bool HasSystems() const { return !m_Systems.empty(); }
    int GetSystemAtlasCount() const { return (int)m_SystemAtlases.size(); }

    dynamic_array<EnlightenRendererInformation> m_Renderers = dynamic_array<EnlightenRendererInformation>(kMemDefault);
    dynamic_array<EnlightenSystemInformation> m_Systems = dynamic_array<EnlightenSystemInformation>(kMemDefault);
    dynamic_array<StoredHash128> m_Probesets = dynamic_array<StoredHash128>(kMemDefault);
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases = dynamic_array<EnlightenSystemAtlasInformation>(kMemDefault);
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks = dynamic_array<EnlightenTerrainChunksInformation>(kMemDefault);
    dynamic_array<SceneRange> m_SceneRanges = dynamic_array<SceneRange>(kMemDefault);

private:
    bool IsTerrainEntryOf(const EnlightenTerrainChunksInformation& entry, int terrainInstanceID) const;

    // (renderer instance id, its first record), sorted by id.
    std::vector<std::pair<int, unsigned int>> m_RendererInstanceRemap;
};

template<class TransferFunction>
void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Transfer(m_Probesets, "m_Probesets");
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    if constexpr (TransferFunction::IsReading())
    {
        Validate();
        BuildRemapTables();
    }
}
