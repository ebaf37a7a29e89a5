/*
 * Culls each set of renderers down to a list of visible node indices, in parallel over ranges of
 * the set. The scheduler allocates one data block per non-empty set, the range jobs filter their
 * own slices of the shared list, and the combine step joins the slices and frees the block. The
 * direct path runs the same range code once over the whole set, so both apply the same tests in
 * the same order.
 */
#include "Runtime/Camera/Culling/CullDynamicScene.h"

#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Culling/CullingLoops.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
constexpr int kMinIndicesPerCullJob = 256;
constexpr int kMaxCullRanges = 16;

// One set's jobs: allocated under TempJobAlloc by the scheduler and freed by the set's combine
// step, which runs after the last range.
struct CullingJobData
{
    const SceneCullingParameters* params;
    int set;
    IndexList* list;
    int rangeCount;
    BlockRange ranges[kMaxCullRanges];
    int survivors[kMaxCullRanges];
};

void CullRange(const SceneCullingParameters& params, int set, IndexList& list, int begin, int count, int& survivors)
{
    const RendererCullData& data = params.renderers[set];
    IndexList slice;
    // The slice is a window into the shared list: a range of 256 nodes starting at 256 writes only
    // slots 256 to 511. Ranges can thus run at the same time without locks, while nodes and bounds
    // are still passed whole.
    slice.indices = list.indices + begin;
    slice.reservedSize = count;
    ProcessIndexListIsNodeVisibleStep1(params, data.nodes, begin, begin + count, slice);
    CullObjectsWithoutUmbra(params, data.bounds, slice);
    ProcessIndexListIsNodeVisibleStep2(params, data.nodes, data.bounds, slice);
    if (params.customCullCallback != nullptr)
        params.customCullCallback(data.nodes, data.bounds, slice, params.customCullUserData);
    // The count goes back through its own slot, because all ranges share the list and its size is
    // not known until they are combined.
    survivors = slice.size;
}

void CullDynamicObjectsJob(void* userData, unsigned index)
{
    CullingJobData& data = *static_cast<CullingJobData*>(userData);
    const BlockRange& range = data.ranges[index];
    CullRange(*data.params, data.set, *data.list, (int)range.startIndex, (int)range.rangeSize, data.survivors[index]);
}

void CullDynamicSceneCombineJob(void* userData)
{
    CullingJobData* data = static_cast<CullingJobData*>(userData);
    CombineBlockRanges(*data->list, data->ranges, data->survivors, data->rangeCount);
    DERUD_FREE(kMemTempJobAlloc, data);
}
}

void CullDynamicScene(JobFence& fence, const JobFence& dependency, const SceneCullingParameters& params,
                      CullingOutput& output)
{
    // The job set must be told its number of members in advance, so this uses the same test for
    // empty sets as the loop that schedules them.
    int sets = 0;
    for (const RendererCullData& data : params.renderers)
        sets += data.count != 0 ? 1 : 0;
    if (sets == 0)
    {
        for (IndexList& list : output.visible)
            list.size = 0;
        return;
    }
    BeginJobSet(fence, sets);
    for (int set = 0; set < kVisibleListCount; ++set)
    {
        const int count = (int)params.renderers[set].count;
        if (count == 0)
        {
            // No job will write this list, so its size from an earlier cull is cleared here.
            output.visible[set].size = 0;
            continue;
        }
        void* memory = DERUD_MALLOC(kMemTempJobAlloc, sizeof(CullingJobData));
        // The block is later freed without a destructor call, so the struct must not gain members
        // that need one.
        CullingJobData* data = new (memory) CullingJobData();
        data->params = &params;
        data->set = set;
        data->list = &output.visible[set];
        data->rangeCount = ConfigureBlockRangesWithMinIndicesPerJob(data->ranges, count, kMinIndicesPerCullJob);
        ScheduleJobForEachJobSetInternal(fence, &CullDynamicObjectsJob, data, data->rangeCount, dependency,
                                         &CullDynamicSceneCombineJob);
    }
    EndJobSet(fence, kJobPriorityNormal);
}

void CullRendererSetNow(const SceneCullingParameters& params, int set, IndexList& list)
{
    int survivors = 0;
    CullRange(params, set, list, 0, (int)params.renderers[set].count, survivors);
    list.size = survivors;
}

void CombineBlockRanges(IndexList& list, const BlockRange* ranges, const int* survivors, int rangeCount)
{
    // Range 0 is already in place. With starts 0, 256 and 512 and survivors 100, 0 and 50, the
    // third range moves from 512 to 100 and the size becomes 150.
    int size = rangeCount > 0 ? survivors[0] : 0;
    for (int r = 1; r < rangeCount; ++r)
    {
        if (survivors[r] > 0 && (int)ranges[r].startIndex != size)
            std::memmove(list.indices + size, list.indices + ranges[r].startIndex, sizeof(int) * (size_t)survivors[r]);
        size += survivors[r];
    }
    list.size = size;
}
