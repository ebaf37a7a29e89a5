/*
 * Keeps one table of renderers, systems, atlases and terrain chunks for several scenes, tied
 * together by indices. Each system owns a consecutive run of renderers, and each scene a block of
 * systems and of atlases. Validate checks stored indices; Append adds a scene by shifting its
 * indices past the present ends, and Erase cuts its blocks out and closes the gaps. Lookups by
 * instance ID use a sorted remap table, which must be rebuilt after the renderers change. Returned
 * pointers point into the arrays and last until those change.
 */
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"

#include <algorithm>
#include <string>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Logging/LogAssert.h"

int FindSceneIndex(const dynamic_array<SceneRange>& ranges, int sceneHandle)
{
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].sceneHandle == sceneHandle)
            return (int)i;
    return -1;
}

// A count of 0 returns before the clear, so the caller's ranges stay as they were.
void InitializeMainSceneRange(int sceneHandle, int count, dynamic_array<SceneRange>& ranges)
{
    if (count == 0)
        return;
    ranges.clear();
    ranges.reserve(1);
    ranges.push_back(SceneRange{sceneHandle, 0, count});
}

void AppendSceneRange(int sceneHandle, unsigned int firstIndex, int count, dynamic_array<SceneRange>& ranges)
{
    ranges.push_back(SceneRange{sceneHandle, firstIndex, count});
}

namespace
{
// Why stored indices do not hold together, or null.
const char* FindFault(const EnlightenSceneMapping& m)
{
    const long long renderers = (long long)m.m_Renderers.size();
    const long long systems = (long long)m.m_Systems.size();
    const long long atlases = (long long)m.m_SystemAtlases.size();
    for (const EnlightenRendererInformation& r : m.m_Renderers)
        if (r.systemId < 0 || r.systemId >= systems)
            return "a renderer names a system that does not exist";
    // next is where the coming run must start. Runs of 2 and 3 renderers must start at 0 and 2 and
    // leave next at 5, which must also be the number of renderers.
    long long next = 0;
    for (long long i = 0; i < systems; ++i)
    {
        const EnlightenSystemInformation& s = m.m_Systems[(size_t)i];
        if ((long long)s.rendererIndex != next)
            return "the systems' renderer runs are not consecutive";
        next += s.rendererSize;
        if (next > renderers)
            return "a system's renderer run reaches past the renderers";
        for (long long r = s.rendererIndex; r < next; ++r)
            if (m.m_Renderers[(size_t)r].systemId != i)
                return "a renderer run holds another system's renderer";
        if (s.atlasIndex < 0 || s.atlasIndex >= atlases)
            return "a system names an atlas that does not exist";
        // Atlases follow the systems in order, so a scene's atlases are one block of its own.
        if (i > 0 && s.atlasIndex < m.m_Systems[(size_t)i - 1].atlasIndex)
            return "the systems' atlases are not in order";
    }
    if (next != renderers)
        return "renderers that no system's run covers";
    for (long long a = 0; a < atlases; ++a)
    {
        const int first = m.m_SystemAtlases[(size_t)a].firstSystemId;
        if (first < 0 || first >= systems)
            return "an atlas names a system that does not exist";
        // With system atlas indices 0, 0, 1, atlas 0 must name system 0 and atlas 1 system 2. An
        // atlas without any system fails here too.
        if (m.m_Systems[(size_t)first].atlasIndex != a || (first > 0 && m.m_Systems[(size_t)first - 1].atlasIndex == a))
            return "an atlas's first system is not the first system in it";
    }
    for (const EnlightenTerrainChunksInformation& t : m.m_TerrainChunks)
    {
        // The chunks take consecutive systems: 2 x 3 chunks starting at system 4 need systems 4 to
        // 9, so at least 10 must exist.
        if (t.numChunksInX < 1 || t.numChunksInY < 1 || t.firstSystemId < 0 ||
            (long long)t.firstSystemId + (long long)t.numChunksInX * t.numChunksInY > systems)
            return "a terrain's chunks name systems that do not exist";
    }
    return nullptr;
}

template<class T>
void EraseRange(dynamic_array<T>& array, size_t begin, size_t end)
{
    array.erase(array.begin() + (long)begin, array.begin() + (long)end);
}
} // namespace

// Other methods rely on the checked indices, so a damaged mapping is emptied as a whole instead of
// being used in part.
bool EnlightenSceneMapping::Validate()
{
    const char* fault = FindFault(*this);
    if (fault == nullptr)
        return true;
    ErrorString(std::string("The realtime GI scene mapping is damaged (") + fault + ") and is left empty.");
    Clear();
    return false;
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_SceneRanges.clear();
    m_RendererInstanceRemap.clear();
}

// Builds (instance ID, renderer index) pairs sorted by ID for the binary search in
// GetRendererInformation. The stable sort keeps equal IDs in renderer order, so unique leaves the
// first: IDs 9, 4, 9 give (4, 1) and (9, 0).
void EnlightenSceneMapping::BuildRemapTables()
{
    m_RendererInstanceRemap.clear();
    m_RendererInstanceRemap.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererInstanceRemap.emplace_back(m_Renderers[i].renderer.GetInstanceID(), (unsigned int)i);
    std::stable_sort(m_RendererInstanceRemap.begin(), m_RendererInstanceRemap.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_RendererInstanceRemap.erase(std::unique(m_RendererInstanceRemap.begin(), m_RendererInstanceRemap.end(),
                                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                                  m_RendererInstanceRemap.end());
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetRendererInformation(int instanceID) const
{
    auto it = std::lower_bound(m_RendererInstanceRemap.begin(), m_RendererInstanceRemap.end(), instanceID,
                               [](const auto& entry, int id) { return entry.first < id; });
    // lower_bound finds the first ID not below the wanted one, so it must still be compared; the
    // index check covers a table older than the renderers.
    if (it == m_RendererInstanceRemap.end() || it->first != instanceID || it->second >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[it->second];
}

Hash128 EnlightenSceneMapping::GetInstanceHash(int instanceID) const
{
    const EnlightenRendererInformation* info = GetRendererInformation(instanceID);
    return info != nullptr ? info->instanceHash.hash : Hash128();
}

Hash128 EnlightenSceneMapping::GetInputSystemHash(int instanceID) const
{
    const EnlightenRendererInformation* info = GetRendererInformation(instanceID);
    if (info == nullptr || info->systemId < 0 || (size_t)info->systemId >= m_Systems.size())
        return Hash128();
    return m_Systems[(size_t)info->systemId].inputSystemHash.hash;
}

// Start of the system's run, to be read together with GetRenderersSize; a bad index gives null
// here and 0 there.
const EnlightenRendererInformation* EnlightenSceneMapping::GetRenderersBegin(int systemIndex) const
{
    if (systemIndex < 0 || (size_t)systemIndex >= m_Systems.size())
        return nullptr;
    return m_Renderers.data() + m_Systems[(size_t)systemIndex].rendererIndex;
}

unsigned int EnlightenSceneMapping::GetRenderersSize(int systemIndex) const
{
    if (systemIndex < 0 || (size_t)systemIndex >= m_Systems.size())
        return 0;
    return m_Systems[(size_t)systemIndex].rendererSize;
}

void EnlightenSceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& out) const
{
    out.resize_initialized(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        out[i] = m_Systems[i].radiositySystemHash.hash;
}

// Linear search; the first match wins when two systems share a hash.
int EnlightenSceneMapping::GetSystemIdFromInputSystemHash(const Hash128& hash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash.hash == hash)
            return (int)i;
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::GetEnlightenSystemForInputSystemHash(const Hash128& hash) const
{
    const int index = GetSystemIdFromInputSystemHash(hash);
    return index >= 0 ? &m_Systems[(size_t)index] : nullptr;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlas(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || system->atlasIndex < 0 || (size_t)system->atlasIndex >= m_SystemAtlases.size())
        return nullptr;
    return &m_SystemAtlases[(size_t)system->atlasIndex];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlasForInputSystemHash(const Hash128& hash) const
{
    return GetSystemAtlas(GetEnlightenSystemForInputSystemHash(hash));
}

// The entry's terrain is recognised by the first renderer of the entry's first system. The bounds
// check on that record matters because an empty last run can start at the very end of the
// renderers.
bool EnlightenSceneMapping::IsTerrainEntryOf(const EnlightenTerrainChunksInformation& entry, int terrainInstanceID) const
{
    if (entry.firstSystemId < 0 || (size_t)entry.firstSystemId >= m_Systems.size())
        return false;
    const unsigned int record = m_Systems[(size_t)entry.firstSystemId].rendererIndex;
    return record < m_Renderers.size() && m_Renderers[record].renderer.GetInstanceID() == terrainInstanceID;
}

bool EnlightenSceneMapping::GetTerrainMainChunkSystemId(int& systemId, int terrainInstanceID, int* chunksX, int* chunksY) const
{
    for (const EnlightenTerrainChunksInformation& entry : m_TerrainChunks)
    {
        if (!IsTerrainEntryOf(entry, terrainInstanceID))
            continue;
        systemId = entry.firstSystemId;
        if (chunksX != nullptr)
            *chunksX = entry.numChunksInX;
        if (chunksY != nullptr)
            *chunksY = entry.numChunksInY;
        return true;
    }
    return false;
}

// Prefers the record of the terrain's first chunk and falls back to the plain lookup for an
// instance with no chunk entry.
Hash128 EnlightenSceneMapping::GetTerrainInstanceHash(int terrainInstanceID) const
{
    for (const EnlightenTerrainChunksInformation& entry : m_TerrainChunks)
        if (IsTerrainEntryOf(entry, terrainInstanceID))
            return m_Renderers[m_Systems[(size_t)entry.firstSystemId].rendererIndex].instanceHash.hash;
    return GetInstanceHash(terrainInstanceID);
}

bool EnlightenSceneMapping::GetTerrainChunkUVST(Vector4f& out, int terrainInstanceID, const Hash128& inputSystemHash) const
{
    for (const EnlightenTerrainChunksInformation& entry : m_TerrainChunks)
    {
        if (!IsTerrainEntryOf(entry, terrainInstanceID))
            continue;
        const int chunks = entry.numChunksInX * entry.numChunksInY;
        for (int j = 0; j < chunks; ++j)
        {
            const size_t system = (size_t)entry.firstSystemId + (size_t)j;
            if (system >= m_Systems.size() || !(m_Systems[system].inputSystemHash.hash == inputSystemHash))
                continue;
            const float sx = 1.0f / (float)entry.numChunksInX, sy = 1.0f / (float)entry.numChunksInY;
            // Chunks are numbered row by row along X. With 4 x 2 chunks, j = 6 is column 2 of row
            // 1: scale (0.25, 0.5), offset (0.5, 0.5).
            out = Vector4f(sx, sy, (float)(j % entry.numChunksInX) * sx, (float)(j / entry.numChunksInX) * sy);
            return true;
        }
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainNumChunks(int& chunksX, int& chunksY, const Hash128& inputSystemHash) const
{
    for (const EnlightenTerrainChunksInformation& entry : m_TerrainChunks)
    {
        // Compares the hash of the first chunk's system alone, so a hash that belongs just to
        // another chunk does not find the terrain.
        if (entry.firstSystemId < 0 || (size_t)entry.firstSystemId >= m_Systems.size() ||
            !(m_Systems[(size_t)entry.firstSystemId].inputSystemHash.hash == inputSystemHash))
            continue;
        chunksX = entry.numChunksInX;
        chunksY = entry.numChunksInY;
        return true;
    }
    return false;
}

Vector4f EnlightenSceneMapping::GetDynamicLightmapSTInSystem(const BaseRenderer* renderer, const EnlightenRendererInformation& info) const
{
    const Vector4f& s = info.dynamicLightmapSTInSystem;
    if (renderer == nullptr || renderer->GetStaticBatchIndex() == 0)
        return s;
    const Vector4f& r = renderer->GetLightmapST(kDynamicLightmap);
    // Undoes the renderer's own transform r before applying s, so that result(r(uv)) = s(uv). In
    // x, with s scale 0.5 and offset 0.25 and r scale 0.25 and offset 0.5, the result is scale 2
    // and offset 0.25 - 0.5 * 2 = -0.75. r.x and r.y must not be 0.
    return Vector4f(s.x * (1.0f / r.x), s.y * (1.0f / r.y), s.z - s.x * (r.z / r.x), s.w - s.y * (r.w / r.y));
}

void EnlightenSceneMapping::SetSceneHandle(int sceneHandle)
{
    // Cleared here because InitializeMainSceneRange leaves the list alone when there are no
    // systems.
    m_SceneRanges.clear();
    InitializeMainSceneRange(sceneHandle, (int)m_Systems.size(), m_SceneRanges);
}

void EnlightenSceneMapping::Append(int sceneHandle, const EnlightenSceneMapping& other)
{
    // Taken before anything is added: the old sizes are the shifts for the new entries. With 10
    // renderers, 3 systems and 1 atlas present, a system with rendererIndex 4 and atlasIndex 0
    // gets 14 and 1, and a systemId of 2 becomes 5. The loops shift copies, so other stays
    // unchanged; it must not be this mapping itself, whose arrays grow meanwhile.
    const unsigned int r0 = (unsigned int)m_Renderers.size();
    const int s0 = (int)m_Systems.size();
    const int a0 = (int)m_SystemAtlases.size();
    AppendSceneRange(sceneHandle, (unsigned int)s0, (int)other.m_Systems.size(), m_SceneRanges);
    for (EnlightenRendererInformation r : other.m_Renderers)
    {
        r.systemId += s0;
        m_Renderers.push_back(r);
    }
    for (EnlightenSystemInformation s : other.m_Systems)
    {
        s.rendererIndex += r0;
        s.atlasIndex += a0;
        m_Systems.push_back(s);
    }
    for (EnlightenSystemAtlasInformation a : other.m_SystemAtlases)
    {
        a.firstSystemId += s0;
        m_SystemAtlases.push_back(a);
    }
    for (EnlightenTerrainChunksInformation t : other.m_TerrainChunks)
    {
        t.firstSystemId += s0;
        m_TerrainChunks.push_back(t);
    }
    BuildRemapTables();
}

// Removes one scene and tells the caller how later atlases move: the first old atlas index
// affected and the amount to add. The pair (-1, 0) means there is nothing to move.
std::pair<int, int> EnlightenSceneMapping::Erase(int sceneRangeIndex)
{
    if (sceneRangeIndex < 0 || (size_t)sceneRangeIndex >= m_SceneRanges.size())
        return {-1, 0};
    const SceneRange range = m_SceneRanges[(size_t)sceneRangeIndex];
    const size_t first = range.firstIndex, n = (size_t)std::max(range.count, 0), end = first + n;
    if (n == 0 || end > m_Systems.size())
        return {-1, 0};
    // Runs are consecutive, so the scene's renderers are one block from the first system's start
    // to the last system's end. Both are read before the systems are erased.
    const size_t b = m_Systems[first].rendererIndex;
    const size_t e = m_Systems[end - 1].rendererIndex + m_Systems[end - 1].rendererSize;
    int lo = (int)m_SystemAtlases.size(), hi = 0;
    for (size_t i = first; i < end; ++i)
    {
        lo = std::min(lo, m_Systems[i].atlasIndex);
        hi = std::max(hi, m_Systems[i].atlasIndex + 1);
    }
    hi = std::max(hi, lo);
    EraseRange(m_Renderers, b, e);
    EraseRange(m_Systems, first, end);
    EraseRange(m_SceneRanges, (size_t)sceneRangeIndex, (size_t)sceneRangeIndex + 1);
    EraseRange(m_SystemAtlases, (size_t)lo, (size_t)hi);
    // What now starts at b belonged to later systems, whose ids drop by the n removed.
    for (size_t i = b; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= (int)n;
    for (size_t i = first; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= (unsigned int)(e - b);
        m_Systems[i].atlasIndex -= hi - lo;
    }
    for (size_t i = (size_t)sceneRangeIndex; i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].firstIndex -= (unsigned int)n;
    for (size_t i = (size_t)lo; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= (int)n;
    for (size_t i = 0; i < m_TerrainChunks.size();)
    {
        EnlightenTerrainChunksInformation& t = m_TerrainChunks[i];
        // Terrains before the scene stay, those after it shift down by n, and those inside it go.
        // After an erase i does not advance, since the next entry has moved into its place.
        if ((size_t)t.firstSystemId < first)
            ++i;
        else if ((size_t)t.firstSystemId >= end)
        {
            t.firstSystemId -= (int)n;
            ++i;
        }
        else
            EraseRange(m_TerrainChunks, i, i + 1);
    }
    BuildRemapTables();
    if ((size_t)sceneRangeIndex == m_SceneRanges.size())
        return {-1, 0};
    // If the scene held atlases 1 and 2, lo is 1 and hi is 3, and {3, -2} says that old atlas 3 is
    // now 1.
    return {hi, lo - hi};
}
