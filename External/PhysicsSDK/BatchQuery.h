#pragma once
// Raycasts queued and run together against one scene, each filtered by a pre-filter shader that
// sees only the two filter records (no shape or actor): what a caller that runs many short rays
// per step (the vehicles' suspensions) needs without a callback object per ray.
//
// The caller owns the result and touch buffers; a batch writes each queued ray's result into the
// next result slot, in the order the rays were queued, and never past the capacity it was given.
//
// Threads: the scene's owning thread, never while the scene is stepping.

#include "External/PhysicsSDK/MathTypes.h"
#include "External/PhysicsSDK/QueryTypes.h"

#include <cstdint>
#include <vector>

namespace PhysicsSDK {

class Scene;

// eNONE skips the shape; eTOUCH and eBLOCK as for a query filter callback.
typedef QueryHitType::Enum (*BatchQueryPreFilterShader)(FilterData queryFilterData, FilterData objectFilterData,
                                                         const void* constantBlock, uint32_t constantBlockSize,
                                                         HitFlags& hitFlags);

namespace BatchQueryStatus {
enum Enum : uint8_t
{
    ePENDING = 0,
    eSUCCESS = 1,
    // The touch buffer was too small for the ray's touches: the block is still right.
    eOVERFLOW = 2,
};
}

struct RaycastQueryResult
{
    RaycastHit block;
    RaycastHit* touches = nullptr;
    uint32_t nbTouches = 0;
    void* userData = nullptr;
    uint8_t queryStatus = BatchQueryStatus::ePENDING;
    bool hasBlock = false;
};

struct BatchQueryDesc
{
    explicit BatchQueryDesc(uint32_t maxRaycasts = 0) : maxNbRaycasts(maxRaycasts) {}

    uint32_t maxNbRaycasts;
    RaycastQueryResult* userRaycastResultBuffer = nullptr;   // maxNbRaycasts slots
    RaycastHit* userRaycastTouchBuffer = nullptr;
    uint32_t raycastTouchBufferSize = 0;
    BatchQueryPreFilterShader preFilterShader = nullptr;
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;

    // A result buffer for a positive capacity.
    bool isValid() const { return maxNbRaycasts > 0 && userRaycastResultBuffer != nullptr; }
};

class BatchQuery
{
public:
    // Queues one ray; a ray beyond the capacity, or one that is not finite, is reported and
    // dropped. maxTouchHits 0 asks for the closest block only.
    void raycast(const Vec3& origin, const Vec3& unitDir, float distance, uint16_t maxTouchHits = 0,
                 HitFlags hitFlags = HitFlag::eDEFAULT, const QueryFilterData& filterData = QueryFilterData(),
                 void* userData = nullptr);
    // Runs every queued ray into the result slots from the first, then empties the queue.
    void execute();
    uint32_t getNbQueuedRaycasts() const { return uint32_t(mRays.size()); }
    const BatchQueryDesc& getDesc() const { return mDesc; }
    void release();

    // ---- layer internals ----
    BatchQuery(Scene& scene, const BatchQueryDesc& desc) : mScene(&scene), mDesc(desc) {}

private:
    struct QueuedRay
    {
        Vec3 origin, dir;
        float distance;
        uint16_t maxTouchHits;
        HitFlags hitFlags;
        QueryFilterData filterData;
        void* userData;
    };

    Scene* mScene;
    BatchQueryDesc mDesc;
    std::vector<QueuedRay> mRays;
};

// Null, reported, for a description that is not valid.
BatchQuery* CreateBatchQuery(Scene& scene, const BatchQueryDesc& desc);

} // namespace PhysicsSDK
