/*
 * Turns the spheres of the enabled groups into state bytes once per camera, then lets the groups
 * whose target is that camera report changes. CullAndSendEvents has ScheduleCullingAllGroups copy
 * each group into a CullingGroupData and cut the spheres into blocks; worker jobs run
 * CullingGroupBlock on those blocks and write the state bytes in place. The main thread waits on
 * the fence before the first callback, because callbacks may change or delete the groups that the
 * jobs point into. The list, the index stored in each group and the removal counter must change
 * together, since the event walk relies on them.
 */
#include "Runtime/Camera/Culling/CullingGroupManager.h"

#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/CullingLoops.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/RuntimeStatic.h"

CullingGroupManager* CullingGroupManager::s_CullingGroupManager = nullptr;

namespace
{
// Spheres per job before another job is worth it.
constexpr int kMinSpheresPerJob = 256;

// One scheduling's data, freed by the clean-up step after the last job. Lives under the job
// allocator: it outlives the scheduling call.
struct CullingGroupsJobData
{
    // Held by value, so the jobs don't depend on the caller's parameters staying alive.
    CullingParameters params;
    dynamic_array<CullingGroupData> groups = dynamic_array<CullingGroupData>(kMemTempJobAlloc);
    dynamic_array<BlockRange> blocks = dynamic_array<BlockRange>(kMemTempJobAlloc);
    dynamic_array<int> blockGroups = dynamic_array<int>(kMemTempJobAlloc);
    BlockRangeBalancedWorkload workload;

    explicit CullingGroupsJobData(size_t capacityPerJob) : workload(capacityPerJob, kMemTempJobAlloc) {}
};

// Jobs share this data read-only and write only state bytes, so the blocks of one group must not
// overlap. A job may cover blocks of several groups; blockGroups[b] gives the group of block b,
// and the block's start index counts from that group's first sphere.
void CullingGroupsJob(void* userData, unsigned index)
{
    const CullingGroupsJobData& data = *static_cast<const CullingGroupsJobData*>(userData);
    const BlockRangeJob& job = data.workload.jobs[index];
    for (int b = job.firstRange; b < job.firstRange + job.rangeCount; ++b)
    {
        const BlockRange& block = data.blocks[b];
        CullingGroupBlock(data.params, data.groups[data.blockGroups[b]], (int)block.startIndex,
                          (int)(block.startIndex + block.rangeSize));
    }
}

void CullingGroupsCleanup(void* userData)
{
    DERUD_DELETE(static_cast<CullingGroupsJobData*>(userData), kMemTempJobAlloc);
}

// Band = how many squared distances lie strictly below |centre - reference|^2 - radius^2. Four
// spheres a step against each pre-splatted distance; the whole byte is overwritten, so the
// visible bit is cleared too.
void ComputeDistanceBands(const CullingGroupData& group, int first, int end)
{
    // With squared distances 100 and 400, a sphere of radius 5 whose centre is 15 away has 225 -
    // 25 = 200, which is band 1. The test is strict: a metric of exactly 100 stays in band 0.
    const Vector4f& ref = group.referencePoint;
    int i = first;
    for (; i + 4 <= end; i += 4)
    {
        float metric[4];
        for (int k = 0; k < 4; ++k)
        {
            const Vector4f& s = group.spheres[i + k];
            const float dx = s.x - ref.x, dy = s.y - ref.y, dz = s.z - ref.z;
            metric[k] = dx * dx + dy * dy + dz * dz - s.w * s.w;
        }
        int bands[4] = {0, 0, 0, 0};
        for (int d = 0; d < group.distanceCount; ++d)
        {
            const Vector4f& limit = group.distancesSqr[d];
            bands[0] += limit.x < metric[0] ? 1 : 0;
            bands[1] += limit.y < metric[1] ? 1 : 0;
            bands[2] += limit.z < metric[2] ? 1 : 0;
            bands[3] += limit.w < metric[3] ? 1 : 0;
        }
        for (int k = 0; k < 4; ++k)
            group.states[i + k] = (uint8_t)bands[k];
    }
    // The up to three spheres left over: for the range 0 to 10 the loop above does 0 to 7 and this
    // one 8 and 9. The formula must stay the same as above, or a sphere's band would depend on
    // where its block was cut. Reading x is enough because the four lanes hold the same value.
    for (; i < end; ++i)
    {
        const Vector4f& s = group.spheres[i];
        const float dx = s.x - ref.x, dy = s.y - ref.y, dz = s.z - ref.z;
        const float metric = dx * dx + dy * dy + dz * dz - s.w * s.w;
        int band = 0;
        for (int d = 0; d < group.distanceCount; ++d)
            band += group.distancesSqr[d].x < metric ? 1 : 0;
        group.states[i] = (uint8_t)band;
    }
}

// Runs on the main thread while scheduling, so the reference point is resolved here and the jobs
// see a fixed copy. The const_cast is there because the jobs write the state bytes through this
// pointer.
CullingGroupData MakeGroupData(const CullingGroup& group, int cameraInstanceID)
{
    CullingGroupData data;
    data.spheres = group.GetBoundingSpheres();
    data.states = const_cast<CullingGroup&>(group).GetStates();
    data.updateType = group.GetUpdateType();
    // Visibility belongs to the target camera alone; other cameras only band (or clear). No
    // camera has id 0, which means none.
    const bool target = group.GetTargetCamera() != 0 && group.GetTargetCamera() == cameraInstanceID;
    if ((data.updateType & CullingGroup::kUpdateVisibility) != 0 && !target)
        data.updateType &= ~CullingGroup::kUpdateVisibility;
    // Without distance bands the defaults stay: no distances and no culling beyond the last one.
    // Were that flag set with a count of 0, band 0 would already count as beyond and every sphere
    // would lose its visible bit.
    if ((data.updateType & CullingGroup::kUpdateDistance) != 0)
    {
        data.referencePoint = Vector4f(group.GetEffectiveDistanceReferencePoint(), 0.0f);
        data.distancesSqr = group.GetBoundingDistancesSqr();
        data.distanceCount = (int)group.GetBoundingDistanceCount();
        data.cullBeyondLastDistance = !group.IsLastDistanceInfinite();
    }
    return data;
}
}

// The order matters: banding overwrites the whole byte, so the visible bit can only be set after
// it, and the cut beyond the last distance needs both results.
void CullingGroupBlock(const CullingParameters& params, const CullingGroupData& group, int first, int end)
{
    const bool visibility = (group.updateType & CullingGroup::kUpdateVisibility) != 0;
    const bool distance = (group.updateType & CullingGroup::kUpdateDistance) != 0;
    if (!visibility && !distance)
    {
        // Nothing to compute for this camera, so just the visible bit goes; the band from an
        // earlier cull stays.
        for (int i = first; i < end; ++i)
            group.states[i] &= (uint8_t)~kCullingGroupVisibleBit;
        return;
    }
    if (distance)
        ComputeDistanceBands(group, first, end);
    // Clearing on failure matters when banding is off, because the bit from the previous cull is
    // then still in the byte.
    if (visibility)
        CullBoundingSpheresWithoutUmbra(params, group.spheres, first, end, group.states, kCullingGroupVisibleBit, true);
    if (group.cullBeyondLastDistance)
    {
        // A band equal to the count means that the sphere is past the last distance: with two
        // distances, 0x82 becomes 0x02. The band itself is kept.
        for (int i = first; i < end; ++i)
        {
            if ((group.states[i] & kCullingGroupBandMask) >= group.distanceCount)
                group.states[i] &= (uint8_t)~kCullingGroupVisibleBit;
        }
    }
}

void ScheduleCullingAllGroups(JobFence& fence, const CullingParameters& params, int cameraInstanceID,
                              CullingGroup* const* groups, size_t groupCount, const JobFence& dependency)
{
    if (groupCount == 0)
        return;
    size_t total = 0;
    for (size_t g = 0; g < groupCount; ++g)
        total += groups[g]->GetBoundingSphereCount();
    if (total == 0)
        return;
    const int jobCount = CalculateJobCountWithMinIndicesPerJob((int)total, kMinSpheresPerJob);
    // Rounded up, so that the jobs' capacity together covers the total: 1000 spheres over 3 jobs
    // give 334 each, where 333 would leave one over.
    const size_t perJob = (total + (size_t)jobCount - 1) / (size_t)jobCount;
    CullingGroupsJobData* data = DERUD_NEW(CullingGroupsJobData, kMemTempJobAlloc)(perJob);
    data->params = params;
    data->groups.reserve(groupCount);
    for (size_t g = 0; g < groupCount; ++g)
    {
        // Entries are pushed in list order, including groups without spheres, so that position g
        // here is group g of the caller's array.
        CullingGroupData entry = MakeGroupData(*groups[g], cameraInstanceID);
        const std::pair<int, int> blocks =
            AddGroupToWorkload(data->workload, groups[g]->GetBoundingSphereCount(), data->blocks, data->blockGroups);
        entry.firstBlock = blocks.first;
        entry.blockCount = blocks.second;
        data->groups.push_back(entry);
    }
    // From here the data belongs to the scheduled work: the clean-up callback frees it, so it must
    // not be touched after this call.
    ScheduleJobForEachDependsInternal(fence, &CullingGroupsJob, data, data->workload.GetJobCount(), dependency,
                                      &CullingGroupsCleanup);
}

CullingGroupManager::CullingGroupManager() : m_CullingGroups(kMemCulling)
{
}

CullingGroupManager::~CullingGroupManager()
{
    // Groups still alive belong to script objects: they only forget the manager.
    for (CullingGroup* group : m_CullingGroups)
        group->SetManagerIndex(-1);
}

void CullingGroupManager::InitializeClass()
{
    // A repeated call keeps the existing manager and its list.
    if (s_CullingGroupManager == nullptr)
        s_CullingGroupManager = DERUD_NEW(CullingGroupManager, kMemCulling)();
}

void CullingGroupManager::CleanupClass()
{
    DERUD_DELETE(s_CullingGroupManager, kMemCulling);
    // Reset so that a later InitializeClass makes a new manager.
    s_CullingGroupManager = nullptr;
}

// The group must not be in the list already, because its stored index can name only one slot.
void CullingGroupManager::AddCullingGroup(CullingGroup* group)
{
    group->SetManagerIndex((int)m_CullingGroups.size());
    m_CullingGroups.push_back(group);
}

void CullingGroupManager::RemoveCullingGroup(CullingGroup* group)
{
    const int index = group->GetManagerIndex();
    // A group that is not listed, such as a disabled one with index -1, is left alone and doesn't
    // count as a removal.
    if (index < 0 || index >= (int)m_CullingGroups.size() || m_CullingGroups[index] != group)
        return;
    // Removing B from A, B, C, D gives A, D, C. When the group is itself the last one, it is first
    // given its own index again, so the -1 has to be written after that.
    CullingGroup* last = m_CullingGroups.back();
    m_CullingGroups[index] = last;
    last->SetManagerIndex(index);
    m_CullingGroups.pop_back();
    group->SetManagerIndex(-1);
    ++m_Removals;
}

void CullingGroupManager::CullAndSendEvents(const CullingParameters& params, int cameraInstanceID,
                                            const JobFence& dependency)
{
    if (m_CullingGroups.empty())
        return;
    JobFence fence;
    ScheduleCullingAllGroups(fence, params, cameraInstanceID, m_CullingGroups.data(), m_CullingGroups.size(), dependency);
    CompleteFenceInternal(fence);

    // A callback that removes a group (disposes or disables it, this one or another) moves the
    // last group into its slot, which may be one the walk has passed: the walk then starts over,
    // passing the groups already sent this cull's events.
    const uint32_t pass = ++m_DispatchPass;
    // For example, with A, B, C all targeting this camera, B's callback disposes A: C moves to
    // slot 0 and the size drops to 2, so going on to slot 2 would miss C. Starting over reaches C,
    // and B is passed by its pass number.
    for (size_t i = 0; i < m_CullingGroups.size();)
    {
        CullingGroup* group = m_CullingGroups[i];
        const uint32_t removals = m_Removals;
        if (group->GetTargetCamera() == cameraInstanceID && cameraInstanceID != 0 && group->GetDispatchPass() != pass)
        {
            // Marked before the callbacks run, so that a restart they cause finds this group
            // already served.
            group->SetDispatchPass(pass);
            group->BeginDispatch();
            group->NotifyVisible();
            // A group disposed by its first batch's callback hears nothing more.
            if (!group->IsDeletionPending())
                group->NotifyInvisible();
            if (group->EndDispatch())
                DERUD_DELETE(group, kMemCulling);
        }
        // The counter is compared after the possible delete, so a removal made during it counts
        // too. The group pointer may be dangling by now and must not be used here.
        i = m_Removals != removals ? 0 : i + 1;
    }
}

// Null is ignored. During a dispatch the group's own methods are still on the call stack, so
// freeing it at once would pull the object from under them; asking again then just sets the same
// mark.
void DestroyCullingGroup(CullingGroup* group)
{
    if (group == nullptr)
        return;
    if (group->IsDispatching())
    {
        group->MarkDeletionPending();
        return;
    }
    DERUD_DELETE(group, kMemCulling);
}

namespace
{
void InitializeCullingGroupManager(void*)
{
    CullingGroupManager::InitializeClass();
}

void CleanupCullingGroupManager(void*)
{
    CullingGroupManager::CleanupClass();
}

RegisterRuntimeInitializeAndCleanup s_CullingGroupManagerRegistration(&InitializeCullingGroupManager,
                                                                        &CleanupCullingGroupManager);
}
