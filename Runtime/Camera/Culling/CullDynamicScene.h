#pragma once

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Jobs/JobTypes.h"

struct BlockRange;

// Schedules the renderer culling of every non-empty renderer set of params into output, as one
// job set signalled by fence, depending on `dependency` (the occlusion query; a clear fence when
// there is none). Each set is cut into ranges of at least 256 nodes (at most 2 + 2 x workers and
// 16); every range's job writes only its own slice of the set's list, and the set's combine step
// closes the gaps once its ranges are done. params and output must stay unchanged until fence
// completes. Main thread.
void CullDynamicScene(JobFence& fence, const JobFence& dependency, const SceneCullingParameters& params,
                      CullingOutput& output);

// The culling of one set, on the calling thread (the job bodies in order): tests and benchmarks.
void CullRendererSetNow(const SceneCullingParameters& params, int set, IndexList& list);

// The combine step of a list culled in ranges: the survivors of ranges 1 .. n-1 (survivors[r]
// each, written from the range's start) moved down behind those of range 0, in range order;
// the list's size becomes the total.
void CombineBlockRanges(IndexList& list, const BlockRange* ranges, const int* survivors, int rangeCount);
