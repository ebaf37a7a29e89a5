#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class LODGroup;

// A fade slot: a positive float is the width of the cross-fade band in distance units, 0.0 no
// fade; the markers are negative-zero bit patterns told apart from widths by their bits.
union LODFadeData
{
    float width;
    uint32_t bits;
};
constexpr uint32_t kLODFadePercentage = 0x80000000u;
constexpr uint32_t kLODFadeAnimatedFirst = 0x80000001u;
constexpr uint32_t kLODFadeAnimatedChained = 0x80000003u;
constexpr float kLODFadeDisabled = 0.0f;

inline bool IsAnimatedLODFade(LODFadeData v) { return (v.bits & ~2u) == kLODFadeAnimatedFirst; }

// One registered group's selection record. Selection walks a flat array of these; nothing but the
// owner pointer is followed.
struct LODSelectionData
{
    // The fields the per-camera selection reads come first (one cache line).
    Vector3f worldReferencePoint;
    float worldSpaceSize;
    float maxDistance;
    uint32_t lodCount;
    uint32_t forcedLODMask;
    // Whether the last level is animated (it fades out past its switch distance): kept with the
    // fields above so that groups out of range never read their fades (RefreshLastLevelFade).
    uint32_t lastLevelAnimated;
    float lodDistances[8];
    LODFadeData fadeDistances[8];
    LODGroup* lodGroup;
};

// Recomputes the entry's lastLevelAnimated from its count and fades.
inline void RefreshLastLevelFade(LODSelectionData& entry)
{
    const uint32_t count = entry.lodCount < 8u ? entry.lodCount : 8u;
    entry.lastLevelAnimated = count > 0 && IsAnimatedLODFade(entry.fadeDistances[count - 1]) ? 1u : 0u;
}

// One camera's masks and fades for one manager: an entry per selection entry.
class CameraLODData
{
public:
    CameraLODData(const Camera* camera, size_t entryCount, MemLabelIdentifier label);

    // True when the time since start-up minus the last recomputation is greater than seconds.
    bool HasNotBeenUsedFor(float seconds) const;
    void Extract(LODDataArray& out) const;
    void AddAtBack();
    void RemoveAtIndex(size_t index);
    void Reserve(size_t n);
    void Clear();

    const Camera* m_Camera;
    double m_LastUsedTime = 0.0;
    // The first extraction always computes: within the first millisecond of the process the time
    // since start-up is below the reuse window of an unused record.
    bool m_Computed = false;
    dynamic_array<uint8_t> m_LODMasks;
    dynamic_array<float> m_LODFades;
};

// One selection record per registered group and, per camera, one 8-bit LOD mask and one fade per
// group. The global manager (id 0) serves LOD group components; other managers (terrain trees)
// take further ids from a shared pool. Entry 0 is a zero-filled placeholder that is never
// evaluated: a group index of 0 means the group has no entry. Main thread only; culling jobs read
// the arrays handed out by CalculateLODDataArray until they complete.
class LODGroupManager
{
public:
    explicit LODGroupManager(MemLabelIdentifier label);
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    int GetManagerID() const { return m_ManagerID; }

    int AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // An entry filled by its owner, for managers whose levels belong to no LOD group component
    // (tree levels); its lodGroup may be null. Returns the new index.
    int AddSelectionData(const LODSelectionData& entry);
    void UpdateLODGroupParameters(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void UpdateLODGroupPosition(int index, const Vector3f& worldReferencePoint);
    void RemoveLODGroup(int index);
    void ReserveInternalArrays(size_t size);
    void ClearInternalArrays();
    void SetForcedLODMask(int index, uint32_t mask);

    // The camera's masks and fades, recomputed at most once a millisecond per camera.
    LODDataArray CalculateLODDataArray(const CullingParameters& params, const Camera* camera, float deltaTime);
    void DestroyCameraLODData(const Camera* camera);
    void GarbageCollectCameraLODData();

    // Selection for one camera into masks and fades (one entry per selection entry).
    void CalculateLODMasks(const CullingParameters& params, float deltaTime, uint8_t* masks, float* fades) const;
    static void CalculateLODMask(const LODSelectionData& entry, float distance, int maximumLevel, uint8_t startMask,
                                 float fadeStep, uint8_t* mask, float* fade);
    static bool CalculateAnimatedCrossFade(LODFadeData value, uint8_t levelMask, float fadeStep, uint8_t* mask, float* fade);
    // The fade a renderer of the group draws with: positive cross-fade weights, negative or zero
    // percentage fades, kLODFadeDisabled for none.
    static float CalculateLODFade(uint32_t groupIndex, uint32_t rendererMask, const uint8_t* masks, const float* fades);

    // The managers that apply to a camera, indexed by manager id (null where none). Entry 0 is the
    // global manager; the terrains' tree managers follow at their ids unless skipTerrain.
    static void CollectAllLODGroupManagers(const Camera* camera, dynamic_array<LODGroupManager*>& out, bool skipTerrain);

    size_t GetSelectionCount() const { return m_SelectionData.size(); }
    const LODSelectionData& GetSelectionData(int index) const { return m_SelectionData[(size_t)index]; }
    size_t GetCameraDataCount() const { return m_CameraLODData.size(); }
    const CameraLODData* GetCameraData(const Camera* camera) const { return FindCameraData(camera); }

    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
    float m_CrossFadeAnimationDuration = 0.5f;

private:
    CameraLODData* FindCameraData(const Camera* camera) const;

    MemLabelIdentifier m_Label;
    int m_ManagerID;
    dynamic_array<LODSelectionData> m_SelectionData;
    dynamic_array<CameraLODData*> m_CameraLODData;
};

// The global manager (made at run-time initialisation); the second form may return null.
LODGroupManager& GetLODGroupManager();
LODGroupManager* GetLODGroupManagerPtr();
void InitializeLODGroupManager();
void CleanupLODGroupManager();

// The per-camera masks a camera's cull uses: each collected manager's arrays, then garbage
// collection of camera data. The arrays stay valid until the next call for any camera.
int CalculateLODDataArraysForCamera(const CullingParameters& params, const Camera* camera, float deltaTime,
                                    dynamic_array<LODDataArray>& out);
void DestroyLODDataForCamera(const Camera* camera);
