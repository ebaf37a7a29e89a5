#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include <set>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Word.h"

namespace
{
constexpr int kMaxPatchCount = 10000;
constexpr int kMinPatchSamples = 8;
constexpr int kMaxPatchSamples = 1000;
}

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* trees) : m_Owner(owner), m_TreeDatabase(trees)
{
}

void DetailDatabase::Notify(int flags)
{
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(flags);
}

void DetailDatabase::SetDetailResolution(int resolution, int resolutionPerPatch)
{
    m_PatchCount = resolutionPerPatch > 0 ? std::clamp(resolution / resolutionPerPatch, 0, kMaxPatchCount) : 0;
    m_PatchSamples = std::clamp(resolutionPerPatch, kMinPatchSamples, kMaxPatchSamples);
    m_Patches.clear();
    m_Patches.resize(static_cast<size_t>(m_PatchCount) * static_cast<size_t>(m_PatchCount));
}

template<class Visit>
void DetailDatabase::ForEachPatchInRange(int xBase, int yBase, int width, int height, Visit visit) const
{
    const int S = m_PatchSamples;
    const int P = m_PatchCount;
    const int px0 = std::clamp(xBase / S, 0, P - 1);
    const int px1 = std::clamp((xBase + width) / S, 0, P - 1);
    const int py0 = std::clamp(yBase / S, 0, P - 1);
    const int py1 = std::clamp((yBase + height) / S, 0, P - 1);
    for (int py = py0; py <= py1; ++py)
        for (int px = px0; px <= px1; ++px)
        {
            const int x0 = std::clamp(xBase - px * S, 0, S - 1);
            const int x1 = std::clamp(xBase + width - px * S, 0, S);
            const int y0 = std::clamp(yBase - py * S, 0, S - 1);
            const int y1 = std::clamp(yBase + height - py * S, 0, S);
            if (x0 >= x1 || y0 >= y1)
                continue;
            visit(static_cast<size_t>(px) + static_cast<size_t>(py) * static_cast<size_t>(P), px, py, x0, x1, y0, y1);
        }
}

void DetailDatabase::SetLayer(int xBase, int yBase, int width, int height, int layer, const int* map)
{
    if (layer < 0 || layer >= static_cast<int>(m_DetailPrototypes.size()))
    {
        ErrorString("Detail index out of bounds in DetailDatabase.SetLayers");
        return;
    }
    if (m_PatchCount <= 0)
    {
        ErrorString("Terrain has zero detail resolution");
        return;
    }
    const int S = m_PatchSamples;
    const size_t block = static_cast<size_t>(S) * static_cast<size_t>(S);
    ForEachPatchInRange(xBase, yBase, width, height, [&](size_t index, int px, int py, int x0, int x1, int y0, int y1) {
        DetailPatch& patch = m_Patches[index];
        auto found = std::find(patch.layerIndices.begin(), patch.layerIndices.end(), static_cast<uint8_t>(layer));
        size_t k = static_cast<size_t>(found - patch.layerIndices.begin());
        if (found == patch.layerIndices.end())
        {
            patch.layerIndices.push_back(static_cast<uint8_t>(layer));
            patch.numberOfObjects.resize(patch.numberOfObjects.size() + block, 0);
        }
        uint8_t* counts = patch.numberOfObjects.data() + k * block;
        for (int ly = y0; ly < y1; ++ly)
            for (int lx = x0; lx < x1; ++lx)
            {
                const int entry = (py * S + ly - yBase) * width + (px * S + lx - xBase);
                const uint8_t v = static_cast<uint8_t>(std::clamp(map[entry], 0, 255));
                if (counts[ly * S + lx] != v)
                {
                    counts[ly * S + lx] = v;
                    patch.dirty = true;
                }
            }
        if (std::all_of(counts, counts + block, [](uint8_t c) { return c == 0; }))
        {
            patch.numberOfObjects.erase(patch.numberOfObjects.begin() + static_cast<std::ptrdiff_t>(k * block),
                                        patch.numberOfObjects.begin() + static_cast<std::ptrdiff_t>((k + 1) * block));
            patch.layerIndices.erase(patch.layerIndices.begin() + static_cast<std::ptrdiff_t>(k));
        }
    });
    // Users reload the dirty patches before the announcement returns.
    Notify(TerrainData::kDetailLayerChanged);
    ResetDirtyDetails();
}

void DetailDatabase::GetLayer(int xBase, int yBase, int width, int height, int layer, int* out) const
{
    if (m_PatchCount <= 0)
    {
        ErrorString("Terrain has zero detail resolution");
        return;
    }
    const int S = m_PatchSamples;
    const size_t block = static_cast<size_t>(S) * static_cast<size_t>(S);
    ForEachPatchInRange(xBase, yBase, width, height, [&](size_t index, int px, int py, int x0, int x1, int y0, int y1) {
        const DetailPatch& patch = m_Patches[index];
        auto found = std::find(patch.layerIndices.begin(), patch.layerIndices.end(), static_cast<uint8_t>(layer));
        if (layer < 0 || layer > 255 || found == patch.layerIndices.end())
            return;
        const uint8_t* counts = patch.numberOfObjects.data() + static_cast<size_t>(found - patch.layerIndices.begin()) * block;
        for (int ly = y0; ly < y1; ++ly)
            for (int lx = x0; lx < x1; ++lx)
                out[(py * S + ly - yBase) * width + (px * S + lx - xBase)] = counts[ly * S + lx];
    });
}

int DetailDatabase::GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const
{
    if (m_PatchCount <= 0)
    {
        ErrorString("Terrain has zero detail resolution");
        return 0;
    }
    std::set<int> present;
    ForEachPatchInRange(xBase, yBase, width, height, [&](size_t index, int, int, int, int, int, int) {
        for (uint8_t layer : m_Patches[index].layerIndices)
            if (layer < m_DetailPrototypes.size())
                present.insert(layer);
    });
    if (out != nullptr)
        std::copy(present.begin(), present.end(), out);
    return static_cast<int>(present.size());
}

bool DetailDatabase::IsPatchEmpty(int px, int py) const
{
    const DetailPatch& patch = m_Patches[static_cast<size_t>(px) + static_cast<size_t>(py) * static_cast<size_t>(m_PatchCount)];
    return std::all_of(patch.numberOfObjects.begin(), patch.numberOfObjects.end(), [](uint8_t c) { return c == 0; });
}

bool DetailDatabase::IsPatchDirty(int px, int py) const
{
    return m_Patches[static_cast<size_t>(px) + static_cast<size_t>(py) * static_cast<size_t>(m_PatchCount)].dirty;
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

void DetailDatabase::SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    m_DetailPrototypes = prototypes;
    m_IsPrototypesDirty = true;
    Notify(TerrainData::kFlushAll);
}

void DetailDatabase::RemoveDetailPrototype(int index)
{
    (void)index;
    ErrorString("only implemented in editor");
}

void DetailDatabase::ValidateDetails()
{
    RefuseBadLoadedPatches();
    const size_t block = static_cast<size_t>(m_PatchSamples) * static_cast<size_t>(m_PatchSamples);
    std::set<int> removed;
    for (DetailPatch& patch : m_Patches)
        for (size_t k = patch.layerIndices.size(); k-- > 0;)
        {
            if (patch.layerIndices[k] < m_DetailPrototypes.size())
                continue;
            removed.insert(patch.layerIndices[k]);
            patch.layerIndices.erase(patch.layerIndices.begin() + static_cast<std::ptrdiff_t>(k));
            if (patch.numberOfObjects.size() >= (k + 1) * block)
                patch.numberOfObjects.erase(patch.numberOfObjects.begin() + static_cast<std::ptrdiff_t>(k * block),
                                            patch.numberOfObjects.begin() + static_cast<std::ptrdiff_t>((k + 1) * block));
        }
    for (int index : removed)
        ErrorStringObject(Format("Detail removed: invalid detail layer %d", index), m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
}

void DetailDatabase::RefuseBadLoadedPatches()
{
    const int instance = m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
    if (m_PatchCount < 0 || m_PatchCount > kMaxPatchCount || m_PatchSamples < kMinPatchSamples || m_PatchSamples > kMaxPatchSamples ||
        m_Patches.size() != static_cast<size_t>(m_PatchCount) * static_cast<size_t>(m_PatchCount))
    {
        ErrorStringObject(Format("Terrain details refused: %u patches do not make a grid of %d x %d patches of %d samples; "
                                 "the terrain has no details",
                                 (unsigned)m_Patches.size(), m_PatchCount, m_PatchCount, m_PatchSamples),
                          instance);
        m_Patches.clear();
        m_PatchCount = 0;
        m_PatchSamples = std::clamp(m_PatchSamples, kMinPatchSamples, kMaxPatchSamples);
        return;
    }
    const size_t block = static_cast<size_t>(m_PatchSamples) * static_cast<size_t>(m_PatchSamples);
    int dropped = 0;
    for (DetailPatch& patch : m_Patches)
    {
        std::set<uint8_t> distinct(patch.layerIndices.begin(), patch.layerIndices.end());
        if (patch.numberOfObjects.size() == patch.layerIndices.size() * block && distinct.size() == patch.layerIndices.size())
            continue;
        patch.layerIndices.clear();
        patch.numberOfObjects.clear();
        ++dropped;
    }
    if (dropped > 0)
        ErrorStringObject(Format("Terrain details: %d patches whose counts are not layers x %d x %d were emptied", dropped,
                                 m_PatchSamples, m_PatchSamples),
                          instance);
}
