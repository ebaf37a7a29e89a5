/*
 * Keeps a flat array of selection records, one per registered group, and turns a camera's position
 * and projection into one level mask and one fade per record. Each camera has its own mask and
 * fade arrays, which run parallel to the records, so adding, removing and clearing change both
 * together. The stored masks and fades are also input: animated fades read the previous result to
 * decide how to go on. Group parameters are converted to switch distances on registration or
 * update, which leaves the per-camera pass to compare distances. The free functions at the end run
 * this pass over the global manager and the terrain managers, with results indexed by manager id.
 */
#include "Runtime/Graphics/LOD/LODGroupManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Misc/RuntimeStatic.h"

namespace
{
// Manager ids: the global manager, made first, takes id 0; terrain tree managers take the next
// free ones. Main thread only.
dynamic_array<bool> gLODGroupManagerIDPool(kMemRenderer);

// Hands out the lowest free id, so the pool grows only when all slots are taken. With ids 0, 1 and
// 2 in use and 1 returned, the next manager gets 1.
int TakeManagerID()
{
    for (size_t i = 0; i < gLODGroupManagerIDPool.size(); ++i)
    {
        if (!gLODGroupManagerIDPool[i])
        {
            gLODGroupManagerIDPool[i] = true;
            return (int)i;
        }
    }
    gLODGroupManagerIDPool.push_back(true);
    return (int)gLODGroupManagerIDPool.size() - 1;
}

void ReturnManagerID(int id)
{
    // The range check also covers a manager destroyed while the pool is empty after
    // CleanupLODGroupManager: its id is ignored.
    if (id >= 0 && (size_t)id < gLODGroupManagerIDPool.size())
        gLODGroupManagerIDPool[(size_t)id] = false;
}

LODGroupManager* gLODGroupManager = nullptr;

RegisterRuntimeInitializeAndCleanup s_LODGroupManagerRegistration(
    [](void*) { InitializeLODGroupManager(); }, [](void*) { CleanupLODGroupManager(); });

// Drops bits shifted past the eighth: 0x80 shifted left by one becomes 0, not a ninth level.
inline uint8_t Low8(unsigned value) { return (uint8_t)(value & 0xFFu); }
} // namespace

// --- CameraLODData ------------------------------------------------------------------------------

CameraLODData::CameraLODData(const Camera* camera, size_t entryCount, MemLabelIdentifier label)
    : m_Camera(camera), m_LODMasks(entryCount, (uint8_t)0, label), m_LODFades(entryCount, kLODFadeDisabled, label)
{
}

bool CameraLODData::HasNotBeenUsedFor(float seconds) const
{
    // Subtracts in double and narrows afterwards, so a long uptime does not cost the short
    // difference its precision.
    return (float)(GetTimeSinceStartup() - m_LastUsedTime) > seconds;
}

// Hands out pointers into the record's own storage, not copies: values written later show through
// them, and adding entries may reallocate and leave them dangling.
void CameraLODData::Extract(LODDataArray& out) const
{
    out.masks = m_LODMasks.data();
    out.fades = m_LODFades.data();
    out.count = m_LODMasks.size();
}

void CameraLODData::AddAtBack()
{
    // A mask of 0 matches no fade transition, so a new group appears at its level at once instead
    // of fading in.
    m_LODMasks.push_back(0);
    m_LODFades.push_back(kLODFadeDisabled);
}

// Fills the gap with the last entry, the same move RemoveLODGroup makes in the selection array.
// Both must use the same scheme, or a group would read another group's mask and fade.
void CameraLODData::RemoveAtIndex(size_t index)
{
    m_LODMasks[index] = m_LODMasks.back();
    m_LODMasks.pop_back();
    m_LODFades[index] = m_LODFades.back();
    m_LODFades.pop_back();
}

void CameraLODData::Reserve(size_t n)
{
    m_LODMasks.reserve(n);
    m_LODFades.reserve(n);
}

void CameraLODData::Clear()
{
    // Entry 0 stays, to match the placeholder that ClearInternalArrays keeps.
    m_LODMasks.resize_initialized(1, 0);
    m_LODFades.resize_initialized(1, kLODFadeDisabled);
}

// --- LODGroupManager ----------------------------------------------------------------------------

LODGroupManager::LODGroupManager(MemLabelIdentifier label)
    : m_Label(label), m_ManagerID(TakeManagerID()), m_SelectionData(label), m_CameraLODData(label)
{
    // Occupies index 0, so that real entries start at 1 and 0 can stand for a group without an
    // entry.
    LODSelectionData placeholder;
    std::memset((void*)&placeholder, 0, sizeof(placeholder));
    m_SelectionData.push_back(placeholder);
}

LODGroupManager::~LODGroupManager()
{
    // The camera records are owned here and must be freed with the label they were allocated with.
    for (CameraLODData* data : m_CameraLODData)
        DERUD_DELETE(data, m_Label);
    ReturnManagerID(m_ManagerID);
}

int LODGroupManager::AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    const int index = (int)m_SelectionData.size();
    LODSelectionData entry;
    // UpdateLODGroupParameters does not write forcedLODMask, so the record has to start zeroed.
    std::memset((void*)&entry, 0, sizeof(entry));
    m_SelectionData.push_back(entry);
    UpdateLODGroupParameters(index, group, worldReferencePoint, worldSize);
    // Existing camera records grow by one entry as well; a camera first seen later gets arrays of
    // the current size.
    for (CameraLODData* data : m_CameraLODData)
        data->AddAtBack();
    m_SelectionData[(size_t)index].forcedLODMask = 0;
    return index;
}

int LODGroupManager::AddSelectionData(const LODSelectionData& entry)
{
    const int index = (int)m_SelectionData.size();
    m_SelectionData.push_back(entry);
    // Derives the flag from the entry's count and fades, so the caller need not have set it.
    RefreshLastLevelFade(m_SelectionData.back());
    for (CameraLODData* data : m_CameraLODData)
        data->AddAtBack();
    return index;
}

namespace
{
// The billboard renderer's class and its subclasses end a percentage fade one level early: the
// billboard itself shows without a fade.
bool EndsWithSingleBillboard(const LODGroup& group)
{
    // Needs at least one level, which the caller checks before calling.
    const LOD& last = group.GetLODs().back();
    if (last.renderers.size() != 1)
        return false;
    const Renderer* renderer = last.renderers[0].renderer.Resolve();
    return renderer != nullptr && renderer->IsDerivedFrom(CLASS_BillboardRenderer);
}
}

// Rewrites everything derived from the group but leaves forcedLODMask alone, so a forced level
// survives a parameter change.
void LODGroupManager::UpdateLODGroupParameters(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    LODSelectionData& entry = m_SelectionData[(size_t)index];
    const std::vector<LOD>& lods = group.GetLODs();
    // Loaded data may skip the consistency check (players do not always run it): never more
    // levels than the record holds.
    const int n = std::min((int)lods.size(), kMaximumLODLevels);
    entry.worldReferencePoint = worldReferencePoint;
    entry.worldSpaceSize = worldSize;
    entry.lodGroup = &group;
    entry.lodCount = (uint32_t)n;

    const LODFadeMode mode = group.GetFadeMode();
    // Levels below this index fade by percentage; the rest cross-fade. With four levels in
    // percentage mode, levels 0 to 2 use percentages and level 3 cross-fades; if level 3 is a
    // single billboard, the count is 2 and level 2 cross-fades into it. In cross-fade mode it
    // stays 0, so all levels cross-fade.
    int percentageCount = 0;
    if (mode == kLODFadeModePercentage && n > 0)
        percentageCount = EndsWithSingleBillboard(group) ? std::max(n - 2, 0) : n - 1;

    bool animated = group.GetAnimateCrossFading();
    // An animated last level fades against the bit after it, which stands for culled. With eight
    // levels that bit would be the ninth and does not fit the mask.
    if (n == kMaximumLODLevels && animated)
    {
        DebugStringToFile(Format("Animated Cross-fading is disabled for LODGroups with %d LODs.", kMaximumLODLevels).c_str(), 0, "",
                          0, kLogModeWarning, group.GetInstanceID());
        animated = false;
    }

    float maxDistance = 0.0f;
    // Clears all eight slots first, so that a group that lost levels keeps no old distances or
    // fades.
    for (int i = 0; i < kMaximumLODLevels; ++i)
    {
        entry.lodDistances[i] = 0.0f;
        entry.fadeDistances[i].width = 0.0f;
    }
    for (int i = 0; i < n; ++i)
    {
        const float h = lods[(size_t)i].screenRelativeHeight;
        // The distance at which the object's share of the screen height falls to h: size 3 and h
        // 0.5 give 6. CalculateLODMasks scales camera distances to the same measure.
        entry.lodDistances[i] = worldSize / h;
        entry.fadeDistances[i].width = 0.0f;
        if (std::fabs(worldSize) > 0.000001f)
        {
            if (i >= percentageCount && mode != kLODFadeModeNone)
            {
                if (animated)
                    entry.fadeDistances[i].bits = i == percentageCount ? kLODFadeAnimatedFirst : kLODFadeAnimatedChained;
                else
                {
                    const float w = lods[(size_t)i].fadeTransitionWidth;
                    if (w > 0.00001f)
                    {
                        const float previous = i == 0 ? 1.0f : lods[(size_t)i - 1].screenRelativeHeight;
                        // The band ends at the switch distance and starts where the height is w of
                        // the way back to the previous level's. With size 3, h 0.5, w 0.5 and
                        // previous 1, it starts at 3 / 0.75 = 4 and ends at 6, so the width is 2.
                        entry.fadeDistances[i].width = entry.lodDistances[i] - worldSize / (h + w * (previous - h));
                    }
                }
            }
            else if (i < percentageCount && mode == kLODFadeModePercentage)
                entry.fadeDistances[i].bits = kLODFadePercentage;
        }
        // The largest of the switch distances, not simply the last, since nothing here requires
        // heights to descend.
        maxDistance = i == 0 ? entry.lodDistances[i] : std::max(maxDistance, entry.lodDistances[i]);
    }
    entry.maxDistance = maxDistance;
    RefreshLastLevelFade(entry);
}

// Enough when a group merely moves: switch distances depend on size, not position. A change of
// scale needs UpdateLODGroupParameters.
void LODGroupManager::UpdateLODGroupPosition(int index, const Vector3f& worldReferencePoint)
{
    m_SelectionData[(size_t)index].worldReferencePoint = worldReferencePoint;
}

void LODGroupManager::RemoveLODGroup(int index)
{
    const size_t last = m_SelectionData.size() - 1;
    // Index 0 is the placeholder and is never removed; negative and out-of-range indices are
    // ignored too.
    if (index <= 0 || (size_t)index > last)
        return;
    if ((size_t)index != last)
    {
        // The owner of the last entry must learn its new index, or it would go on updating a slot
        // that no longer exists. Entries without a group have nobody to tell.
        if (LODGroup* moved = m_SelectionData[last].lodGroup)
            moved->NotifyLODGroupManagerIndexChange(index);
        m_SelectionData[(size_t)index] = m_SelectionData[last];
    }
    m_SelectionData.pop_back();
    for (CameraLODData* data : m_CameraLODData)
        data->RemoveAtIndex((size_t)index);
}

void LODGroupManager::ReserveInternalArrays(size_t size)
{
    m_SelectionData.reserve(size);
    for (CameraLODData* data : m_CameraLODData)
        data->Reserve(size);
}

void LODGroupManager::ClearInternalArrays()
{
    m_SelectionData.resize_uninitialized(1);
    for (CameraLODData* data : m_CameraLODData)
        data->Clear();
}

// A nonzero mask replaces selection and fades for the entry, 0 returns it to selection by
// distance. Only the low eight bits reach the result.
void LODGroupManager::SetForcedLODMask(int index, uint32_t mask)
{
    if (index >= 0 && (size_t)index < m_SelectionData.size())
        m_SelectionData[(size_t)index].forcedLODMask = mask;
}

CameraLODData* LODGroupManager::FindCameraData(const Camera* camera) const
{
    for (CameraLODData* data : m_CameraLODData)
    {
        if (data->m_Camera == camera)
            return data;
    }
    return nullptr;
}

LODDataArray LODGroupManager::CalculateLODDataArray(const CullingParameters& params, const Camera* camera, float deltaTime)
{
    CameraLODData* data = FindCameraData(camera);
    if (data == nullptr)
    {
        data = DERUD_NEW(CameraLODData, m_Label)(camera, m_SelectionData.size(), m_Label);
        m_CameraLODData.push_back(data);
    }
    LODDataArray result;
    // Taken before the computation, which is fine because the pointers refer to the arrays that
    // CalculateLODMasks fills and nothing resizes them in between.
    data->Extract(result);
    const double now = GetTimeSinceStartup();
    // A camera culled twice within a millisecond shares one result (animated fades advance once).
    if (!data->m_Computed || now - data->m_LastUsedTime > 0.001)
    {
        data->m_Computed = true;
        data->m_LastUsedTime = now;
        CalculateLODMasks(params, deltaTime, data->m_LODMasks.data(), data->m_LODFades.data());
    }
    return result;
}

void LODGroupManager::DestroyCameraLODData(const Camera* camera)
{
    for (size_t i = 0; i < m_CameraLODData.size(); ++i)
    {
        if (m_CameraLODData[i]->m_Camera == camera)
        {
            DERUD_DELETE(m_CameraLODData[i], m_Label);
            // Order does not matter, so the last record fills the gap. At most one record exists
            // per camera, as they are created only after a failed lookup.
            m_CameraLODData[i] = m_CameraLODData.back();
            m_CameraLODData.pop_back();
            return;
        }
    }
}

void LODGroupManager::GarbageCollectCameraLODData()
{
    size_t i = 0;
    while (i < m_CameraLODData.size())
    {
        // The limit is the fade duration, so a camera that renders regularly keeps its fade state.
        // One that was idle longer starts afresh, without transitions.
        if (m_CameraLODData[i]->HasNotBeenUsedFor(m_CrossFadeAnimationDuration))
        {
            DERUD_DELETE(m_CameraLODData[i], m_Label);
            m_CameraLODData[i] = m_CameraLODData.back();
            m_CameraLODData.pop_back();
            continue;  // the moved element is examined next
        }
        ++i;
    }
}

namespace
{
// Past the last level with an animated last level: the last level fades out (kept out of the
// selection loop's body: few groups take it).
__attribute__((noinline)) void FadeOutPastLastLevel(int count, float fadeStep, uint8_t* mask, float* fade)
{
    // With three levels the last level is 0x04 and culled is 0x08. A previous mask of 0x04 starts
    // the fade as 0x0C with weight 1, later calls lower the weight, and at 0 the mask becomes
    // 0x08. Any other previous mask goes straight to culled.
    const uint8_t culled = Low8(1u << count);
    const uint8_t lastLevel = Low8((1u << count) >> 1);
    const uint8_t previous = *mask;
    if (fadeStep <= 0.0f)
    {
        *mask = culled;
        *fade = 0.0f;
    }
    else if (previous == lastLevel)
    {
        *mask = Low8(culled | lastLevel);
        *fade = 1.0f;
    }
    else if (previous == Low8(culled | lastLevel))
    {
        *fade -= fadeStep;
        if (*fade <= 0.0f)
        {
            *mask = culled;
            *fade = 0.0f;
        }
    }
    else
    {
        *mask = culled;
        *fade = kLODFadeDisabled;
    }
}

// Inlined into the selection loop (a call per group cost as much as the selection itself).
__attribute__((always_inline)) inline void SelectLOD(const LODSelectionData& entry, float distance, int maximumLevel,
                                                     uint8_t startMask, float fadeStep, uint8_t* mask, float* fade)
{
    // Tested first, so a forced level also shows beyond the last switch distance and ignores the
    // maximum level.
    if (entry.forcedLODMask != 0)
    {
        *mask = Low8(entry.forcedLODMask);
        *fade = kLODFadeDisabled;
        return;
    }
    const int count = (int)std::min(entry.lodCount, (uint32_t)kMaximumLODLevels);
    if (maximumLevel < count && distance <= entry.maxDistance)
    {
        // The walk stops at the level count: a distance equal to the last switch distance has no
        // level of its own (it is culled as one past the last).
        int level = std::max(maximumLevel, 0);
        // Shifted in step with level, so it must start as the bit of the starting level. With
        // distances 4, 8 and 16 and distance 5, the walk from level 0 stops at level 1 with mask
        // 0x02.
        uint8_t m = startMask;
        while (level < count && !(entry.lodDistances[level] > distance))
        {
            ++level;
            m = Low8((unsigned)m << 1);
        }
        if (level >= count)
        {
            *mask = 0;
            *fade = kLODFadeDisabled;
            return;
        }
        const LODFadeData v = entry.fadeDistances[level];
        const float switchDistance = entry.lodDistances[level];
        // Both markers are negative or negative zero as floats, so this test picks out real
        // widths.
        if (v.width > 0.0f)
        {
            // Inside the band both levels draw and the fade is the finer level's weight. With
            // switch distance 6 and width 2, distance 5 gives 0.5, while distance 4 still shows
            // one level.
            if (switchDistance - distance < v.width)
            {
                *mask = Low8(m | ((unsigned)m << 1));
                *fade = (switchDistance - distance) / v.width;
            }
            else
            {
                *mask = m;
                *fade = kLODFadeDisabled;
            }
        }
        else if (v.bits == kLODFadePercentage)
        {
            // Level 0 starts at the distance where the object fills the screen height, which
            // equals its size. With size 2 and switch distance 4, distance 3 gives 0.5; a nearer
            // distance gives a negative value that CalculateLODFade turns into 0.
            const float previous = level == 0 ? entry.worldSpaceSize : entry.lodDistances[level - 1];
            *mask = m;
            *fade = (distance - previous) / (switchDistance - previous);
        }
        else if (IsAnimatedLODFade(v))
        {
            // False means no transition is running or due, and the level is shown plainly.
            if (!LODGroupManager::CalculateAnimatedCrossFade(v, m, fadeStep, mask, fade))
            {
                *mask = m;
                *fade = kLODFadeDisabled;
            }
        }
        else
        {
            *mask = m;
            *fade = kLODFadeDisabled;
        }
        return;
    }

    // Reached beyond the last switch distance, or when the maximum level skips all of the group's
    // levels.
    if (entry.lastLevelAnimated == 0)
    {
        *mask = 0;
        *fade = kLODFadeDisabled;
        return;
    }
    FadeOutPastLastLevel(count, fadeStep, mask, fade);
}
}  // namespace

void LODGroupManager::CalculateLODMasks(const CullingParameters& params, float deltaTime, uint8_t* masks, float* fades) const
{
    // Half the view height, at distance 1 in perspective; lodFieldOfView is in degrees, so
    // dividing by 360 also halves the angle.
    float factor = params.isOrthographic ? params.orthoSize : std::tan(params.lodFieldOfView * (float)M_PI / 360.0f);
    // Times the distance, this gives the view height there, divided by the bias. At 90 degrees and
    // 10 units it is 20, so size 5 covers a quarter of the screen; a bias of 2 makes it 10 and
    // selects as if the object were twice as large.
    factor = 2.0f * factor / m_LODBias;
    fades[0] = kLODFadeDisabled;
    const int maximumLevel = m_MaximumLODLevel;
    // The cap keeps the shift in range; above 7 no group has levels left to walk.
    const uint8_t startMask = maximumLevel > 7 ? (uint8_t)0x80 : Low8(1u << std::max(maximumLevel, 0));
    // The share of a full fade that this frame covers: 0.05 s of a 0.5 s duration is 0.1.
    const float step = deltaTime / m_CrossFadeAnimationDuration;
    const size_t count = m_SelectionData.size();
    const LODSelectionData* entries = m_SelectionData.data();
    // An orthographic view height does not change with distance, so one value serves all entries.
    if (params.isOrthographic)
    {
        for (size_t e = 1; e < count; ++e)
            SelectLOD(entries[e], factor, maximumLevel, startMask, step, &masks[e], &fades[e]);
        return;
    }
    const Vector3f position = params.lodPosition;
    for (size_t e = 1; e < count; ++e)
    {
        const LODSelectionData& entry = entries[e];
        SelectLOD(entry, factor * Magnitude(entry.worldReferencePoint - position), maximumLevel, startMask, step, &masks[e],
                  &fades[e]);
    }
}

void LODGroupManager::CalculateLODMask(const LODSelectionData& entry, float distance, int maximumLevel, uint8_t startMask,
                                       float fadeStep, uint8_t* mask, float* fade)
{
    // Entries from elsewhere may not have their flag current.
    LODSelectionData current = entry;
    RefreshLastLevelFade(current);
    SelectLOD(current, distance, maximumLevel, startMask, fadeStep, mask, fade);
}


// mask and fade hold the previous result on entry and the new one on return, and the fade is the
// finer level's weight. Going from 0x01 to level 0x02 with step 0.25 first gives 0x03 with 1, then
// 0.75, 0.5 and 0.25, then 0x02 alone. If the camera turns back halfway, the mask still matches
// and the weight climbs from where it was.
bool LODGroupManager::CalculateAnimatedCrossFade(LODFadeData value, uint8_t levelMask, float fadeStep, uint8_t* mask, float* fade)
{
    // Without a positive step a fade would never finish, so the level switches at once.
    if (fadeStep <= 0.0f)
        return false;
    const uint8_t previous = *mask;
    const uint8_t m = levelMask;
    if ((value.bits & 2u) != 0)
    {
        const uint8_t finer = (uint8_t)(m >> 1);
        if (previous == finer)
        {
            *mask = (uint8_t)(m | finer);
            *fade = 1.0f;
            return true;
        }
        if (previous == (uint8_t)(m | finer))
        {
            *fade -= fadeStep;
            if (*fade <= 0.0f)
            {
                *mask = m;
                *fade = 0.0f;
            }
            return true;
        }
    }
    // For the last level this is the culled bit that FadeOutPastLastLevel sets, so a group coming
    // back into range fades in.
    const uint8_t coarser = Low8((unsigned)m << 1);
    if (previous == coarser)
    {
        *mask = (uint8_t)(m | coarser);
        *fade = 0.0f;
        return true;
    }
    if (previous == (uint8_t)(m | coarser))
    {
        *fade += fadeStep;
        if (*fade >= 1.0f)
        {
            *mask = m;
            *fade = 0.0f;
        }
        return true;
    }
    return false;
}

float LODGroupManager::CalculateLODFade(uint32_t groupIndex, uint32_t rendererMask, const uint8_t* masks, const float* fades)
{
    if (rendererMask == 0)
        return kLODFadeDisabled;
    const uint32_t m = masks[groupIndex];
    float f = fades[groupIndex];
    const int bits = __builtin_popcount(m);
    // One level: the fade can only be a percentage, returned negated to tell it from cross-fade
    // weights.
    if (bits == 1)
        return f < 0.0f ? 0.0f : -f;
    if (bits != 2)
        return kLODFadeDisabled;
    // A renderer listed in both levels stays fully drawn; fading it would make it thin out for no
    // reason.
    if ((rendererMask & m) == m)
        return kLODFadeDisabled;
    // The stored fade belongs to the finer level, so a renderer that is not in it takes the rest.
    // For mask 0x06 and fade 0.75, level 0x02 draws with 0.75 and level 0x04 with 0.25.
    const uint32_t finer = m & (~m + 1u);  // the lowest set bit
    if ((rendererMask & finer) == 0)
        f = 1.0f - f;
    // Never 0, 0.5 or 1: the sign and the half tell the shader which side it draws.
    if (f > 0.5f)
        return std::clamp(f, 0.5001f, 0.9999f);
    return std::clamp(f, 0.0001f, 0.4999f);
}

void LODGroupManager::CollectAllLODGroupManagers(const Camera* camera, dynamic_array<LODGroupManager*>& out, bool skipTerrain)
{
    // Sized by the id pool, so each manager's id is a valid index; at least one slot is needed for
    // the global manager.
    out.resize_initialized(std::max<size_t>(gLODGroupManagerIDPool.size(), 1), nullptr);
    // Clears pointers left from an earlier use of the array.
    std::fill(out.begin(), out.end(), nullptr);
    out[0] = gLODGroupManager;
    if (ITerrainManager* terrains = GetITerrainManager(); terrains != nullptr && !skipTerrain)
        terrains->CollectLODGroupManagers(const_cast<Camera*>(camera), out.data(), out.size());
}

// --- the global manager -------------------------------------------------------------------------

LODGroupManager& GetLODGroupManager()
{
    // Must not be called before initialisation or after cleanup, when the pointer is null.
    return *gLODGroupManager;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return gLODGroupManager;
}

namespace
{
void SetGlobalLODBias(float bias)
{
    if (gLODGroupManager != nullptr)
        gLODGroupManager->m_LODBias = bias;
}

void SetGlobalMaximumLODLevel(int level)
{
    if (gLODGroupManager != nullptr)
        gLODGroupManager->m_MaximumLODLevel = level;
}
}

void InitializeLODGroupManager()
{
    // A repeated call keeps the existing manager and its groups.
    if (gLODGroupManager == nullptr)
        gLODGroupManager = DERUD_NEW(LODGroupManager, kMemRenderer)(kMemRenderer);
    QualitySettings::EditTargets().setLODBias = &SetGlobalLODBias;
    QualitySettings::EditTargets().setMaximumLODLevel = &SetGlobalMaximumLODLevel;
}

void CleanupLODGroupManager()
{
    // The setters are unhooked before the manager goes.
    QualitySettings::EditTargets().setLODBias = nullptr;
    QualitySettings::EditTargets().setMaximumLODLevel = nullptr;
    DERUD_DELETE(gLODGroupManager, kMemRenderer);
    gLODGroupManager = nullptr;
    // Must follow the deletion, since the destructor still returns its id to the pool.
    gLODGroupManagerIDPool.clear();
}

int CalculateLODDataArraysForCamera(const CullingParameters& params, const Camera* camera, float deltaTime,
                                    dynamic_array<LODDataArray>& out)
{
    dynamic_array<LODGroupManager*> managers(kMemCulling);
    LODGroupManager::CollectAllLODGroupManagers(camera, managers, false);
    out.resize_initialized(managers.size(), LODDataArray());
    for (size_t i = 0; i < managers.size(); ++i)
    {
        // Slots without a manager keep an empty array, so positions in out still equal manager
        // ids.
        if (managers[i] == nullptr)
            continue;
        out[i] = managers[i]->CalculateLODDataArray(params, camera, deltaTime);
        // Runs after the calculation, which has just renewed this camera's time stamp, and drops
        // other cameras' idle records too.
        managers[i]->GarbageCollectCameraLODData();
    }
    return (int)out.size();
}

void DestroyLODDataForCamera(const Camera* camera)
{
    dynamic_array<LODGroupManager*> managers(kMemCulling);
    LODGroupManager::CollectAllLODGroupManagers(camera, managers, false);
    // Each manager holds its own record for the camera, so all of them are asked; one without a
    // record does nothing.
    for (LODGroupManager* manager : managers)
    {
        if (manager != nullptr)
            manager->DestroyCameraLODData(camera);
    }
}
