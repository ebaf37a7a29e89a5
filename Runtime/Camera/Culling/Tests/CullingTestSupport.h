#pragma once

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Jobs/JobSystem.h"

namespace cullingtest
{
// A box frustum |x|, |y|, |z| <= 10 as six inward planes, every layer culled.
inline void BoxFrustum(CullingParameters& params)
{
    const Plane planes[6] = {Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                             Plane(0, -1, 0, 10), Plane(0, 0, 1, 10), Plane(0, 0, -1, 10)};
    SetCullingPlanes(params, planes, 6);
    params.cullingMask = 0xFFFFFFFFu;
}

// The process job queue with `workers` workers for the scope (none for 0: jobs run at once).
class JobQueueScope
{
public:
    explicit JobQueueScope(int workers)
    {
        if (workers > 0)
            CreateJobQueue("Derud Job System", "Worker Thread", workers);
    }
    ~JobQueueScope()
    {
        if (JobQueueCreated())
            DestroyJobQueue();
    }
    JobQueueScope(const JobQueueScope&) = delete;
    JobQueueScope& operator=(const JobQueueScope&) = delete;
};
}
