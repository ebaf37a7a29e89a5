/*
 * Queues raycasts and later runs them in one loop, turning each into an ordinary scene query whose
 * outcome lands in buffers owned by the caller. CreateBatchQuery checks the description, raycast()
 * checks and stores a ray, and execute() answers the queue and empties it. The rays of one
 * execute() share the touch buffer, each writing from where the previous one stopped. Two small
 * callbacks adapt the scene's query interface to the description's shader and to the touch space
 * left.
 */
#include "External/PhysicsSDK/BatchQuery.h"

#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/Scene.h"
#include "External/PhysicsSDK/Shape.h"

#include <algorithm>
#include <cmath>

namespace PhysicsSDK {

namespace {

// Hands each candidate's query filter record to the batch's shader.
class ShaderFilter : public QueryFilterCallback
{
public:
    explicit ShaderFilter(const BatchQueryDesc& desc) : mDesc(desc) {}
    QueryHitType::Enum preFilter(const FilterData& filterData, const Shape* shape, const RigidActor*,
                                 HitFlags& queryFlags) override
    {
        // A null shape yields a default filter record, so the shader gets two records either way.
        // queryFlags goes by reference, which lets the shader change the hit flags.
        return mDesc.preFilterShader(filterData, shape ? shape->getQueryFilterData() : FilterData(),
                                     mDesc.filterShaderData, mDesc.filterShaderDataSize, queryFlags);
    }
    QueryHitType::Enum postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::eBLOCK; }

private:
    // Refers to the batch's own copy of the description, so the filter must not outlive the batch;
    // execute() keeps it on the stack.
    const BatchQueryDesc& mDesc;
};

// Touches beyond the space left stop the query: the block found so far stays right.
struct TouchWindow : RaycastCallback
{
    TouchWindow(RaycastHit* buffer, uint32_t capacity) : RaycastCallback(buffer, capacity) {}
    bool processTouches(const RaycastHit*, uint32_t) override
    {
        overflowed = true;
        return false;
    }
    bool overflowed = false;
};

} // namespace

void BatchQuery::raycast(const Vec3& origin, const Vec3& unitDir, float distance, uint16_t maxTouchHits,
                         HitFlags hitFlags, const QueryFilterData& filterData, void* userData)
{
    if (mRays.size() >= mDesc.maxNbRaycasts)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "BatchQuery::raycast: the batch holds %u raycasts",
                          mDesc.maxNbRaycasts);
        return;
    }
    // The finite test is needed besides the sign test because NaN < 0 is false. A distance of zero
    // is accepted.
    if (!origin.isFinite() || !unitDir.isFinite() || !std::isfinite(distance) || distance < 0)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "BatchQuery::raycast: the ray is not finite");
        return;
    }
    mRays.push_back({origin, unitDir, distance, maxTouchHits, hitFlags, filterData, userData});
}

void BatchQuery::execute()
{
    ShaderFilter shader(mDesc);
    uint32_t touchesUsed = 0;
    for (size_t i = 0; i < mRays.size(); ++i)
    {
        const QueuedRay& ray = mRays[i];
        RaycastQueryResult& result = mDesc.userRaycastResultBuffer[i];
        // Clears what an earlier execute() left here: slots and touches are filled from the start
        // on every run.
        result = RaycastQueryResult();
        result.userData = ray.userData;

        // Comparing before subtracting keeps the unsigned difference from wrapping. With 10 touch
        // slots, 8 of them used and maxTouchHits 4, room is 2 and so is capacity.
        const uint32_t room = mDesc.userRaycastTouchBuffer && mDesc.raycastTouchBufferSize > touchesUsed
                                  ? mDesc.raycastTouchBufferSize - touchesUsed
                                  : 0;
        const uint32_t capacity = std::min<uint32_t>(ray.maxTouchHits, room);
        TouchWindow hits(capacity ? mDesc.userRaycastTouchBuffer + touchesUsed : nullptr, capacity);
        QueryFilterData filter = ray.filterData;
        if (mDesc.preFilterShader)
            filter.flags |= QueryFlag::ePREFILTER;
        // With no touches asked for, a block is the only possible answer, so the flag that rules
        // blocks out is taken off.
        if (ray.maxTouchHits == 0)
            filter.flags &= ~QueryFlag::eNO_BLOCK;
        mScene->raycast(ray.origin, ray.dir, ray.distance, hits, ray.hitFlags, filter,
                        mDesc.preFilterShader ? &shader : nullptr);

        result.hasBlock = hits.hasBlock;
        result.block = hits.block;
        result.nbTouches = hits.nbTouches;
        result.touches = hits.nbTouches ? hits.touches : nullptr;
        touchesUsed += hits.nbTouches;
        result.queryStatus = hits.overflowed ? BatchQueryStatus::eOVERFLOW : BatchQueryStatus::eSUCCESS;
    }
    mRays.clear();
}

void BatchQuery::release()
{
    delete this;
}

BatchQuery* CreateBatchQuery(Scene& scene, const BatchQueryDesc& desc)
{
    if (!desc.isValid())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "CreateBatchQuery: the description is not valid");
        return nullptr;
    }
    return new BatchQuery(scene, desc);
}

} // namespace PhysicsSDK
