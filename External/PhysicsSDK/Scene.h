#pragma once
// A simulation scene over one Bullet dynamics world.
//
// Threads: the owning thread makes every call. simulate hands the step to the description's CPU
// dispatcher as one task (run inline when there is none); until fetchResults returns, the scene
// must not be changed or queried. The filter shader runs on the thread that runs the step; the
// event callback runs inside fetchResults.

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/MathTypes.h"
#include "External/PhysicsSDK/QueryTypes.h"
#include "External/PhysicsSDK/RigidActor.h"
#include "External/PhysicsSDK/SceneStep.h"
#include "External/PhysicsSDK/SimulationEvents.h"
#include "External/PhysicsSDK/Task.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PhysicsSDK {

class Physics;
struct ToleranceScale;
class SceneWorld;
class ScenePairs;
struct BulletParts;

namespace SceneFlag {
enum Enum : uint32_t
{
    eENABLE_ACTIVETRANSFORMS = 1 << 1,
    eENABLE_CCD = 1 << 2,
    eDISABLE_CCD_RESWEEP = 1 << 3,
    eADAPTIVE_FORCE = 1 << 4,
};
}
typedef uint32_t SceneFlags;

// Values Bullet has no use for are kept and answered back by getDesc.
struct SceneDesc
{
    explicit SceneDesc(const ToleranceScale& scale);

    Vec3 gravity;
    SimulationFilterShaderFunction filterShader = DefaultSimulationFilterShader;
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;
    SimulationEventCallback* simulationEventCallback = nullptr;
    CpuDispatcher* cpuDispatcher = nullptr;
    SceneFlags flags = 0;
    float bounceThresholdVelocity;
    float frictionOffsetThreshold;
    float contactCorrelationDistance;
    float meshContactMargin;
    float wakeCounterResetValue = 0.4f;
    uint32_t solverBatchSize = 128;
    uint32_t nbContactDataBlocks = 0;
    uint32_t maxNbContactDataBlocks = 1 << 16;
    uint32_t contactReportStreamBufferSize = 8192;
    uint32_t ccdMaxPasses = 1;
    uint32_t dynamicTreeRebuildRateHint = 100;

    bool isValid() const;
};

class Scene
{
public:
    void release();
    const SceneDesc& getDesc() const { return mDesc; }
    Physics& getPhysics() const { return *mPhysics; }
    SceneFlags getFlags() const { return mDesc.flags; }

    // An actor belongs to at most one scene; adding it twice is reported.
    void addActor(RigidActor& actor);
    void removeActor(RigidActor& actor, bool wakeOnLostTouch = true);
    uint32_t getNbActors(ActorTypeSelectionFlags types) const;
    uint32_t getActors(ActorTypeSelectionFlags types, RigidActor** buffer, uint32_t size, uint32_t start = 0) const;

    void setGravity(const Vec3& gravity);
    Vec3 getGravity() const { return mDesc.gravity; }
    void setBounceThresholdVelocity(float velocity);
    float getBounceThresholdVelocity() const { return mDesc.bounceThresholdVelocity; }
    void setSimulationEventCallback(SimulationEventCallback* callback, uint32_t client = 0);
    SimulationEventCallback* getSimulationEventCallback(uint32_t client = 0) const;

    // The filter shader runs again for every pair of the actor's shapes.
    void resetFiltering(RigidActor& actor);

    // dt must be finite and above 0. completionTask, if given, gets a reference that the step
    // drops when it is done.
    void simulate(float dt, BaseTask* completionTask = nullptr, void* scratch = nullptr, uint32_t scratchSize = 0,
                  bool controlSimulation = true);
    bool checkResults(bool block = false);
    // With block, waits for the step; then delivers its reports. False when no step ran or (not
    // blocking) it is not done.
    bool fetchResults(bool block = false, uint32_t* errorState = nullptr);
    TaskManager* getTaskManager() { return &mTaskManager; }

    bool raycast(const Vec3& origin, const Vec3& unitDir, float distance, RaycastCallback& hits,
                 HitFlags hitFlags = HitFlag::eDEFAULT, const QueryFilterData& filterData = QueryFilterData(),
                 QueryFilterCallback* filterCall = nullptr) const;
    bool sweep(const Geometry& geometry, const Transform& pose, const Vec3& unitDir, float distance, SweepCallback& hits,
               HitFlags hitFlags = HitFlag::eDEFAULT, const QueryFilterData& filterData = QueryFilterData(),
               QueryFilterCallback* filterCall = nullptr, float inflation = 0.0f) const;
    bool overlap(const Geometry& geometry, const Transform& pose, OverlapCallback& hits,
                 const QueryFilterData& filterData = QueryFilterData(), QueryFilterCallback* filterCall = nullptr) const;

    // ---- layer internals ----
    Scene(Physics& physics, const SceneDesc& desc);
    ~Scene();
    void shapeRemoved(Shape& shape, bool wakeOnLostTouch);
    void shapePairsChanged(Shape& shape);
    void refreshBounds(RigidActor& actor);
    void refileActor(RigidActor& actor);
    SceneWorld& world() const { return *mWorld; }
    ScenePairs& pairs() const { return *mPairs; }
    bool isSimulating() const { return mSimulating; }

private:
    friend class OwnerStepTask<Scene>;
    void runStep();
    void stepDone();
    void deliverReports();
    void deliverJointBreaks();
    void addToWorld(RigidActor& actor);
    void removeFromWorld(RigidActor& actor);
    template <class Hit, class Visit>
    bool runQuery(const char* operation, const Bounds3* bounds, const Vec3* rayOrigin, const Vec3* rayEnd,
                  HitCallback<Hit>& hits, HitFlags hitFlags, const QueryFilterData& filterData,
                  QueryFilterCallback* filterCall, Visit&& visit) const;

    Physics* mPhysics;
    SceneDesc mDesc;
    std::unique_ptr<BulletParts> mBullet;   // outlives the world
    std::unique_ptr<SceneWorld> mWorld;
    std::unique_ptr<ScenePairs> mPairs;
    std::vector<RigidActor*> mActors;   // in the order they were added
    TaskManager mTaskManager;
    std::unique_ptr<OwnerStepTask<Scene>> mStepTask;
    float mStepDt = 0;
    bool mSimulating = false;
    StepSignal mStepSignal;
};

} // namespace PhysicsSDK
