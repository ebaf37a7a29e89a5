/*
 * Keeps the active scene's list of baked lightmaps in step with the scenes that come and go, and
 * moves the lightmap indices of renderers and terrains to match. A scene-loaded callback either
 * takes the list over for the new scene or merges the loaded scene's settings behind the current
 * ones; the unload callback cuts that scene's block out again. Scene ranges record which block of
 * the list belongs to which scene. Each change of the list ends in Rebuild, which derives the
 * texture ids again. Indices must be moved by the same amounts as the list, or objects would show
 * another scene's lightmaps.
 */
#include "Runtime/Camera/Lighting/LightmapSettings.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(LightmapSettings, LightmapSettings, &LightmapSettings::InitializeClass, nullptr, &LightmapSettings::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)
DEFINE_MANAGER_ACCESSORS(LightmapSettings, ManagerContext::kLightmapSettings)

namespace
{
constexpr uint16_t kReservedLightmapIndex = 0xFFFE;
constexpr uint16_t kNoLightmapIndex = 0xFFFF;

// A reference that doesn't resolve still gets an id, so entry i of the texture list stays lightmap
// i.
TextureID TextureIDOrBlack(const PPtr<Texture2D>& reference)
{
    if (const Texture2D* texture = reference.Resolve())
        return texture->GetTextureID();
    return builtintex::GetBlackTextureID();
}

void OffsetRendererIndices(BaseRenderer& renderer, int baked, int realtime)
{
    const LightmapType types[2] = {kStaticLightmap, kDynamicLightmap};
    const int offsets[2] = {baked, realtime};
    for (int t = 0; t < 2; ++t)
    {
        // With nothing to move, that index is not written at all.
        if (offsets[t] == 0)
            continue;
        const int stored = renderer.GetLightmapIndexInt(types[t]);
        // Renderers report "no lightmap" as a negative int. It becomes 0xFFFF here, passes through
        // OffsetLightmapIndex unchanged and is written back as -1.
        const uint16_t index = stored < 0 ? kNoLightmapIndex : (uint16_t)stored;
        const uint16_t moved = OffsetLightmapIndex(index, offsets[t]);
        renderer.SetLightmapIndexIntNoDirty(moved == kNoLightmapIndex ? -1 : (int)moved, types[t]);
    }
}

// An index from `remap.firstIndex` on moves by its amount (unsigned: a first index of -1 moves
// nothing).
int RemapAmountFor(uint16_t index, const RemapLightmapIndex& remap)
{
    // With a remap of (5, -2), index 6 gets -2 and index 4 gets 0.
    if (index >= kReservedLightmapIndex || (unsigned)index < (unsigned)remap.firstIndex)
        return 0;
    return remap.amount;
}
} // namespace

uint16_t OffsetLightmapIndex(uint16_t index, int offset)
{
    if (index >= kReservedLightmapIndex)
        return index;
    // The sum is made in int so that it can't wrap: 65000 + 600 is 65600, which would be 64 in 16
    // bits, and is caught by the range check instead.
    const int moved = (int)index + offset;
    if (moved < 0 || moved >= kReservedLightmapIndex)
        return kNoLightmapIndex;
    return (uint16_t)moved;
}

LightmapSettings::LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

void LightmapSettings::InitializeClass()
{
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Register(&LightmapSettings::PostLoadScene);
    GlobalCallbacks::Get().didUnloadScene.Register(&LightmapSettings::DidUnloadSceneStatic);
}

void LightmapSettings::CleanupClass()
{
    // These must name the same functions as InitializeClass, or a callback would stay registered.
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Unregister(&LightmapSettings::PostLoadScene);
    GlobalCallbacks::Get().didUnloadScene.Unregister(&LightmapSettings::DidUnloadSceneStatic);
}

void LightmapSettings::PostLoadScene(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode)
{
    LightmapSettings* current = GetLightmapSettingsPtr();
    if (current == nullptr)
        return;
    // Modes 1 and 5 merge. In the others the current settings are the loaded scene's own and only
    // need to learn its handle.
    const bool additive = loadingMode == 1 || loadingMode == 5;
    if (!additive)
        current->SetSceneHandle(sceneHandle);
    else
        MergeLoadedScene(sceneHandle, queue, *current);
    // The realtime GI follows what the settings now name, whichever way the scene came in.
    if (IEnlighten* enlighten = GetIEnlighten())
        enlighten->SyncRuntimeData(sceneHandle);
}

void LightmapSettings::MergeLoadedScene(int sceneHandle, AwakeFromLoadQueue& queue, LightmapSettings& current)
{
    LightmapSettings* loaded = nullptr;
    // Takes the first lightmap settings among the loaded managers; later ones are ignored.
    for (const AwakeFromLoadQueue::Item& item : queue.GetQueue(AwakeFromLoadQueue::kManagersQueue))
        if (loaded == nullptr && item.object != nullptr)
            loaded = dynamic_cast<LightmapSettings*>(item.object);
    // If the loaded settings are already the active ones, merging would append the list to itself.
    if (loaded == nullptr || loaded == &current)
        return;
    std::vector<BaseRenderer*> renderers;
    std::vector<Terrain*> terrains;
    ITerrainManager* terrainManager = GetITerrainManager();
    // Renderers and terrains may sit in different queues, so all are searched. An object that is a
    // renderer isn't offered to the terrain manager.
    for (int q = 0; q < AwakeFromLoadQueue::kMaxQueues; ++q)
        for (const AwakeFromLoadQueue::Item& item : queue.GetQueue(q))
        {
            if (item.object == nullptr)
                continue;
            if (BaseRenderer* renderer = dynamic_cast<BaseRenderer*>(item.object))
                renderers.push_back(renderer);
            else if (Terrain* terrain = terrainManager != nullptr ? terrainManager->ToTerrain(item.object) : nullptr)
                terrains.push_back(terrain);
        }
    current.MergeLightmapData(sceneHandle, *loaded, renderers, terrains);
}

void LightmapSettings::SetDynamicGILightmapTextures(const RealtimeLightmapIDData* textures, unsigned long count)
{
    // A null pointer counts as an empty list whatever the count says, so the range below is never
    // formed from null with a length.
    if (textures == nullptr)
        count = 0;
    m_DynamicGILightmapTextures.assign(textures, textures + count);
}

RealtimeLightmapIDData LightmapSettings::GetDynamicGILightmapTexture(int index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= m_DynamicGILightmapTextures.size())
        return RealtimeLightmapIDData{};
    return m_DynamicGILightmapTextures[static_cast<size_t>(index)];
}

void LightmapSettings::DidUnloadSceneStatic(int sceneHandle)
{
    LightmapSettings* current = GetLightmapSettingsPtr();
    if (current == nullptr)
        return;
    // The renderers in the scene at the time of this callback are taken as those that remain.
    RendererScene& scene = GetRendererScene();
    std::vector<BaseRenderer*> renderers;
    for (size_t i = 0; i < scene.GetNodeCount(); ++i)
        if (BaseRenderer* renderer = scene.GetNodes()[i].renderer)
            renderers.push_back(renderer);
    current->DidUnloadScene(sceneHandle, renderers);
}

LightmapSettings::~LightmapSettings() = default;

void LightmapSettings::Reset()
{
    // These repeat the member initialisers in the header; change both together.
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings.Reset();
}

void LightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The texture ids are not serialized, so they have to be derived from the references after
    // each load.
    Rebuild();
}

void LightmapSettings::Rebuild()
{
    m_LightmapTextures.clear();
    m_LightmapTextures.reserve(m_Lightmaps.size());
    for (const LightmapData& data : m_Lightmaps)
        m_LightmapTextures.emplace_back(TextureIDOrBlack(data.m_Lightmap), TextureIDOrBlack(data.m_IndirectLightmap));
}

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    // GetLightmaps returns this very array by reference, so a caller can pass it back in.
    // Assigning an array from its own elements is avoided.
    if (&lightmaps != &m_Lightmaps)
        m_Lightmaps.assign(lightmaps.begin(), lightmaps.end());
    // The old ranges don't describe the new list. Until new ones are recorded, unloading a scene
    // finds no range and removes no lightmaps.
    m_LightmapSceneRanges.clear();
    Rebuild();
}

void LightmapSettings::AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    if (lightmaps.empty())
        return;
    // Indices from 0xFFFE on are reserved. A total of 65533 is accepted, with 65532 as its last
    // index; 65534 is refused and the list stays as it was.
    if (m_Lightmaps.size() + lightmaps.size() >= kReservedLightmapIndex)
    {
        char message[160];
        std::snprintf(message, sizeof(message), "Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ",
                      (int)lightmaps.size(), kMaxLightmaps);
        ErrorString(message);
        return;
    }
    // Read before the insert, since the new block starts where the old list ended.
    const unsigned first = (unsigned)m_Lightmaps.size();
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    AppendSceneRange(sceneHandle, first, (int)lightmaps.size(), m_LightmapSceneRanges);
    Rebuild();
}

RemapLightmapIndex LightmapSettings::RemoveLightmaps(int sceneHandle)
{
    const int index = FindSceneIndex(m_LightmapSceneRanges, sceneHandle);
    if (index < 0)
        return RemapLightmapIndex();
    // A copy, because the entry itself is erased further down.
    const SceneRange range = m_LightmapSceneRanges[(size_t)index];
    // Both ends are clamped to the list, so a range that reaches past it or has a negative count
    // can't erase out of bounds.
    const size_t first = std::min((size_t)range.firstIndex, m_Lightmaps.size());
    const size_t end = std::min(first + (size_t)std::max(range.count, 0), m_Lightmaps.size());
    m_Lightmaps.erase(m_Lightmaps.begin() + (long)first, m_Lightmaps.begin() + (long)end);
    m_LightmapSceneRanges.erase(m_LightmapSceneRanges.begin() + index);
    // The blocks behind the removed one slide down by the number actually erased. With blocks of
    // 3, 2 and 4 lightmaps, removing the second moves the third's start from 5 to 3 and returns
    // (5, -2).
    for (size_t i = (size_t)index; i < m_LightmapSceneRanges.size(); ++i)
        m_LightmapSceneRanges[i].firstIndex -= (unsigned)(end - first);
    Rebuild();
    // The removed scene was the last range, so no later scene's indices need moving.
    if ((size_t)index == m_LightmapSceneRanges.size())
        return RemapLightmapIndex();
    return RemapLightmapIndex{(int)end, -(int)(end - first)};
}

void LightmapSettings::SetSceneHandle(int sceneHandle)
{
    // Everything in the list now counts as this scene's block, which is what a later
    // RemoveLightmaps for the handle takes out. An empty list gets no range.
    m_EnlightenSceneMapping.SetSceneHandle(sceneHandle);
    if (!m_Lightmaps.empty())
        InitializeMainSceneRange(sceneHandle, (int)m_Lightmaps.size(), m_LightmapSceneRanges);
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    // The first lightmap's format stands for the whole list; with no texture there the default
    // usage mode and colour space 0 are used.
    const Texture2D* texture = m_Lightmaps.empty() ? nullptr : m_Lightmaps[0].m_Lightmap.Resolve();
    if (texture == nullptr)
        return GetTextureDecodeValues(0, (TextureColorSpace)0);
    const TextureColorSpace space = GetActiveColorSpace() == kLinearColorSpace ? texture->GetStoredColorSpace() : (TextureColorSpace)0;
    return GetTextureDecodeValues(texture->GetUsageMode(), space);
}

bool LightmapSettings::AreLightProbesBaked() const
{
    const LightProbes* probes = m_LightProbes.Resolve();
    return probes != nullptr && probes->m_Data.GetNumProbes() > 0;
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    // Asked separately from AreLightProbesBaked, as there can be probes without any tetrahedra.
    // Per-object light culling uses both answers.
    const LightProbes* probes = m_LightProbes.Resolve();
    return probes != nullptr && !probes->m_Data.m_Tetrahedralization.m_Tetrahedra.empty();
}

void LightmapSettings::GetInterpolatedLightProbe(const Vector3f& p, int& cell, SphericalHarmonicsL2& out) const
{
    // Cleared first, so the early return gives zero rather than what the caller had in it.
    out.SetZero();
    const LightProbes* probes = m_LightProbes.Resolve();
    if (probes == nullptr)
        return;
    Vector4f weights;
    float t = 0.0f;
    // The weights and t are by-products that are dropped here; only the cell and the lighting go
    // back to the caller.
    probes->GetInterpolatedLightProbe(p, m_GISettings.m_IndirectOutputScale, cell, weights, t, out);
}

void LightmapSettings::GetNonInterpolatedLightProbe(int index, SphericalHarmonicsL2& out) const
{
    out.SetZero();
    const LightProbes* probes = m_LightProbes.Resolve();
    // A negative index must stop here, as the cast below would make it a very large one.
    if (probes == nullptr || index < 0)
        return;
    probes->GetCombinedProbe((unsigned int)index, m_GISettings.m_IndirectOutputScale, out);
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues() const
{
    return GetActiveColorSpace() == kGammaColorSpace ? Vector4f(5.0f, 1.0f / 2.2f, 0, 0) : Vector4f(5.0f, 1.0f, 0, 0);
}

void LightmapSettings::MergeLightmapData(int sceneHandle, LightmapSettings& loaded, const std::vector<BaseRenderer*>& loadedRenderers,
                                         const std::vector<Terrain*>& loadedTerrains)
{
    // A scene with neither lightmaps nor realtime systems changes no indices and no lists, though
    // its probes may still be taken over below.
    if (!loaded.m_Lightmaps.empty() || loaded.m_EnlightenSceneMapping.HasSystems())
    {
        // A different mode only causes a warning: the merge goes on and the active mode is kept.
        if (loaded.m_LightmapsMode != m_LightmapsMode)
        {
            char message[200];
            std::snprintf(message, sizeof(message),
                          "The loaded level has a different lightmaps mode than the current one. Current: %d. Loaded: %d. Will use: %d.",
                          m_LightmapsMode, loaded.m_LightmapsMode, m_LightmapsMode);
            WarningString(message);
        }
        // Both counts must be read before anything is appended, because they are the positions the
        // loaded blocks will start at. With 4 lightmaps and 2 atlases here, a loaded baked index 1
        // becomes 5 and a realtime index 1 becomes 3.
        const int baked = (int)m_Lightmaps.size();
        const int realtime = m_EnlightenSceneMapping.GetSystemAtlasCount();
        if (baked != 0 || realtime != 0)
        {
            for (BaseRenderer* renderer : loadedRenderers)
                OffsetRendererIndices(*renderer, baked, realtime);
            // A terrain draws with the indices it keeps itself, not through a renderer here.
            if (ITerrainManager* terrains = GetITerrainManager())
                terrains->OffsetLoadedLightmapIndices(loadedTerrains, baked, realtime);
        }
        AppendLightmaps(sceneHandle, loaded.m_Lightmaps);
        if (loaded.m_EnlightenSceneMapping.HasSystems())
            m_EnlightenSceneMapping.Append(sceneHandle, loaded.m_EnlightenSceneMapping);
    }
    // The latest loaded scene with probes wins.
    const LightProbes* probes = loaded.m_LightProbes.Resolve();
    if (probes != nullptr && probes->m_Data.GetNumProbes() > 0)
        m_LightProbes = loaded.m_LightProbes;
}

void LightmapSettings::DidUnloadScene(int sceneHandle, const std::vector<BaseRenderer*>& remainingRenderers)
{
    // Stays at (-1, 0), which moves nothing, if the scene had no realtime systems.
    RemapLightmapIndex realtime;
    const int range = m_EnlightenSceneMapping.FindSceneIndex(sceneHandle);
    if (range >= 0)
    {
        const std::pair<int, int> moved = m_EnlightenSceneMapping.Erase(range);
        realtime = RemapLightmapIndex{moved.first, moved.second};
        // What the remaining scenes name stays in the realtime GI, the rest leaves it.
        if (IEnlighten* enlighten = GetIEnlighten())
            enlighten->SyncRuntimeData(std::string());
    }
    const RemapLightmapIndex baked = RemoveLightmaps(sceneHandle);
    // Nothing lay behind the removed blocks, so the remaining indices are still right.
    if (baked.amount == 0 && realtime.amount == 0)
        return;
    for (BaseRenderer* renderer : remainingRenderers)
    {
        const int bakedStored = renderer->GetLightmapIndexInt(kStaticLightmap);
        const int realtimeStored = renderer->GetLightmapIndexInt(kDynamicLightmap);
        // Baked and realtime indices have separate remaps, and each is looked up by the renderer's
        // own index. With a baked remap of (5, -2), a renderer at 7 moves to 5 while one at 3
        // stays.
        const int bakedShift = bakedStored < 0 ? 0 : RemapAmountFor((uint16_t)bakedStored, baked);
        const int realtimeShift = realtimeStored < 0 ? 0 : RemapAmountFor((uint16_t)realtimeStored, realtime);
        OffsetRendererIndices(*renderer, bakedShift, realtimeShift);
    }
    // Terrains are given the remaps themselves rather than a ready shift, since the amount depends
    // on each index.
    if (ITerrainManager* terrains = GetITerrainManager())
        terrains->OffsetLightmapIndices(baked.firstIndex, baked.amount, realtime.firstIndex, realtime.amount);
}
