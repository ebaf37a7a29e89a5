#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/JobTypes.h"

class CullingGroup;

// One enabled group as its culling jobs see it (copied on the main thread when they are
// scheduled; the pointers reach the group's sphere array, distances and state bytes, which
// nothing else changes while the main thread waits for the jobs).
struct alignas(16) CullingGroupData
{
    Vector4f referencePoint;
    const Vector4f* spheres = nullptr;
    const Vector4f* distancesSqr = nullptr;
    uint8_t* states = nullptr;
    int firstBlock = 0;
    int blockCount = 0;
    int updateType = 0;
    int distanceCount = 0;  // 0 when distance bands are off
    bool cullBeyondLastDistance = false;
};

// The enabled culling groups (the process has one, made by InitializeClass during run-time
// initialisation). Every camera's culling calls CullAndSendEvents before its renderers are
// culled. Main thread.
class CullingGroupManager
{
public:
    static CullingGroupManager* s_CullingGroupManager;
    static void InitializeClass();
    static void CleanupClass();

    CullingGroupManager();
    ~CullingGroupManager();

    void AddCullingGroup(CullingGroup* group);
    // The last group takes the removed one's place.
    void RemoveCullingGroup(CullingGroup* group);
    size_t GetCullingGroupCount() const { return m_CullingGroups.size(); }
    CullingGroup* GetCullingGroup(size_t index) const { return m_CullingGroups[index]; }

    // Runs every enabled group's jobs for this camera (after `dependency`), waits for them, then
    // sends the events of the groups whose target camera this is, in list order, each group once
    // (the list is read again after each group: callbacks may add, remove or dispose groups).
    void CullAndSendEvents(const CullingParameters& params, int cameraInstanceID, const JobFence& dependency);

private:
    dynamic_array<CullingGroup*> m_CullingGroups;
    uint32_t m_DispatchPass = 0;
    uint32_t m_Removals = 0;
};

// Deletes a group made with DERUD_NEW(..., kMemCulling), or marks it when its own events are
// being sent (a script disposing it in its callback): then it is deleted when that dispatch
// ends, after both notification passes. Main thread.
void DestroyCullingGroup(CullingGroup* group);

// Schedules the jobs of `groups` for one camera: every group's spheres, about
// max(256, total / job count) per job whatever the group boundaries, signalled by `fence`,
// after `dependency`. Nothing is scheduled without groups or spheres. Main thread; the groups
// must not change until the fence completes.
void ScheduleCullingAllGroups(JobFence& fence, const CullingParameters& params, int cameraInstanceID,
                              CullingGroup* const* groups, size_t groupCount, const JobFence& dependency);

// One block of one group's spheres, as a job runs it (tests run it directly).
void CullingGroupBlock(const CullingParameters& params, const CullingGroupData& group, int first, int end);
