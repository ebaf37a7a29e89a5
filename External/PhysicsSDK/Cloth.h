#pragma once
// Cloth: our own position-based solver over welded particles (no Bullet). A fabric holds the
// constraints cooked once from a triangle mesh: stretch phases (vertical and horizontal edges),
// a bending phase (the far corners of every pair of triangles sharing an edge) and geodesic
// tethers to the fixed particles. A cloth simulates the fabric in its own local frame (its
// global pose) under gravity, damping, external acceleration and the inertia of its pose's
// motion, held by motion constraints (spheres the particles stay inside), separation
// constraints (spheres they stay outside) and pushed out of collision spheres and of capsules
// joining two of them, for particles and, when asked, one virtual particle per triangle. A cloth
// whose particles all move slower than its sleep velocity for kClothSleepSteps steps sleeps.
//
// Cloths live in a ClothScene, stepped as one task on the scene's CPU dispatcher, each cloth in
// the order it was added, so the result never depends on the threads that run it.
//
// Threads: the owning thread makes every call; between simulate and fetchResults nothing of the
// scene or its cloths may be called.

#include "External/PhysicsSDK/MathTypes.h"
#include "External/PhysicsSDK/Scene.h"
#include "External/PhysicsSDK/SceneStep.h"
#include "External/PhysicsSDK/Task.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PhysicsSDK {

class Physics;

// Position and inverse weight (0: fixed), 16 bytes.
struct ClothParticle
{
    Vec3 pos;
    float invWeight = 0;
};

// Centre and radius, 16 bytes. A motion constraint keeps its particle within the sphere; a
// negative radius counts as 0.
struct ClothParticleMotionConstraint
{
    Vec3 pos;
    float radius = 0;
};

// The particle stays outside the sphere.
struct ClothParticleSeparationConstraint
{
    Vec3 pos;
    float radius = 0;
};

struct ClothCollisionSphere
{
    Vec3 pos;
    float radius = 0;
};

namespace ClothFabricPhaseType {
enum Enum : uint32_t
{
    eINVALID = 0,
    eVERTICAL = 1,
    eHORIZONTAL = 2,
    eBENDING = 3,
    eSHEARING = 4,
    eCOUNT = 5,
};
}

struct ClothStretchConfig
{
    float stiffness = 1;
    float stiffnessMultiplier = 1;
    float compressionLimit = 1;
    float stretchLimit = 1;
};

struct ClothTetherConfig
{
    float stiffness = 1;
    float stretchLimit = 1;
};

namespace ClothFlag {
enum Enum : uint32_t
{
    eGPU = 1 << 0,
    eSWEPT_CONTACT = 1 << 1,
};
}
typedef uint32_t ClothFlags;

namespace ClothMeshFlag {
enum Enum : uint32_t
{
    e16_BIT_INDICES = 1 << 1,
};
}

// Strided views of the mesh a fabric is cooked from: particles (points, and the inverse masses
// beside them), triangles of three indices (16-bit with e16_BIT_INDICES, else 32-bit).
struct ClothMeshDesc
{
    struct Strided
    {
        const void* data = nullptr;
        uint32_t stride = 0;
        uint32_t count = 0;
    };
    Strided points;
    Strided invMasses;
    Strided triangles;
    uint32_t flags = 0;
    bool isValid() const;
};

class ClothFabric
{
public:
    struct Constraint
    {
        uint32_t first, second;
        float restLength;
    };
    struct Phase
    {
        ClothFabricPhaseType::Enum type;
        std::vector<Constraint> constraints;
    };
    struct Tether
    {
        uint32_t anchor;   // a fixed particle, or the particle itself when none is reachable
        float length;
    };

    void release();
    uint32_t getNbParticles() const { return mParticleCount; }
    uint32_t getNbPhases() const { return uint32_t(mPhases.size()); }
    const Phase& getPhase(uint32_t index) const { return mPhases[index]; }
    uint32_t getNbTethers() const { return mTethersUsed; }
    const std::vector<Tether>& getTethers() const { return mTethers; }
    const std::vector<uint32_t>& getTriangles() const { return mTriangles; }

    // ---- layer internals ----
    ClothFabric() = default;
    uint32_t mParticleCount = 0;
    std::vector<Phase> mPhases;
    std::vector<Tether> mTethers;   // one per particle
    uint32_t mTethersUsed = 0;      // particles tied to another one
    std::vector<uint32_t> mTriangles;
};

// Null, reported, for a description that is not valid (no points, indices past the points, a
// triangle count that is not whole, positions or masses that are not finite).
ClothFabric* ClothFabricCreate(Physics& physics, const ClothMeshDesc& desc, const Vec3& gravity,
                               bool useGeodesicTether = true);

class ClothScene;

// The particle data read out of a cloth; unlock ends the read.
struct ClothParticleData
{
    const ClothParticle* particles = nullptr;
    const ClothParticle* previousParticles = nullptr;
    void unlock();

    // ---- layer internals ----
    class Cloth* owner = nullptr;
};

class Cloth
{
public:
    void release();
    ClothFabric* getFabric() const { return mFabric; }
    ClothScene* getScene() const { return mScene; }
    uint32_t getNbParticles() const { return uint32_t(mParticles.size()); }

    void setActorFlag(ActorFlag::Enum flag, bool value);
    ActorFlags getActorFlags() const { return mActorFlags; }
    void setClothFlag(ClothFlag::Enum flag, bool value);
    ClothFlags getClothFlags() const { return mClothFlags; }

    ClothStretchConfig getStretchConfig(ClothFabricPhaseType::Enum type) const;
    void setStretchConfig(ClothFabricPhaseType::Enum type, const ClothStretchConfig& config);
    ClothTetherConfig getTetherConfig() const { return mTetherConfig; }
    void setTetherConfig(const ClothTetherConfig& config) { mTetherConfig = config; }
    // Per axis, the share of velocity lost per solver iteration, within 0..1.
    void setDampingCoefficient(const Vec3& damping);
    Vec3 getDampingCoefficient() const { return mDamping; }
    // How much of the pose's motion the particles resist (1: all, they keep their world path).
    void setInertiaScale(float scale) { mInertiaScale = scale; }
    float getInertiaScale() const { return mInertiaScale; }
    void setFrictionCoefficient(float friction) { mFriction = friction; }
    float getFrictionCoefficient() const { return mFriction; }
    void setCollisionMassScale(float scale) { mCollisionMassScale = scale; }
    float getCollisionMassScale() const { return mCollisionMassScale; }
    // Solver iterations per second; below 1 counts as 1.
    void setSolverFrequency(float frequency) { mSolverFrequency = frequency; }
    float getSolverFrequency() const { return mSolverFrequency; }
    void setSleepLinearVelocity(float velocity) { mSleepVelocity = velocity; }
    float getSleepLinearVelocity() const { return mSleepVelocity; }

    // Four indices per virtual particle (three particles, a weight set); three weights per set.
    void setVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount, const Vec3* weights);
    uint32_t getNbVirtualParticles() const { return uint32_t(mVirtualIndices.size() / 4); }

    bool isSleeping() const { return mSleeping; }
    void putToSleep();
    void wakeUp();

    // In the cloth's local frame; constant over the step.
    void setExternalAcceleration(const Vec3& acceleration);
    Vec3 getExternalAcceleration() const { return mExternalAcceleration; }
    // The pose the cloth moves to over the next step (its particles resist that motion by the
    // inertia scale); setGlobalPose moves it at once, the particles with it.
    void setTargetPose(const Transform& pose);
    void setGlobalPose(const Transform& pose);
    Transform getGlobalPose() const { return mPose; }

    // Null while the scene simulates.
    ClothParticleData* lockParticleData();
    void setParticles(const ClothParticle* current, const ClothParticle* previous);
    // The next step starts from the current constraints and spheres rather than moving from the
    // previous ones.
    void clearInterpolation();

    uint32_t getNbMotionConstraints() const { return uint32_t(mMotion.size()); }
    bool getMotionConstraints(ClothParticleMotionConstraint* out) const;
    // One per particle, or null to remove them.
    void setMotionConstraints(const ClothParticleMotionConstraint* constraints);
    uint32_t getNbSeparationConstraints() const { return uint32_t(mSeparation.size()); }
    void setSeparationConstraints(const ClothParticleSeparationConstraint* constraints);

    // Replaces every sphere; capsules naming spheres past the new count go.
    void setCollisionSpheres(const ClothCollisionSphere* spheres, uint32_t count);
    uint32_t getNbCollisionSpheres() const { return uint32_t(mSpheres.size()); }
    void addCollisionCapsule(uint32_t first, uint32_t second);
    // Removes the capsule at that index; the later ones move down by one.
    void removeCollisionCapsule(uint32_t index);
    uint32_t getNbCollisionCapsules() const { return uint32_t(mCapsules.size() / 2); }

    // The world bounds of the particles, scaled about their centre by the inflation.
    Bounds3 getWorldBounds(float inflation = 1.01f) const;

    void* userData = nullptr;

    // ---- layer internals ----
    Cloth(Physics& physics, const Transform& pose, ClothFabric& fabric, const ClothParticle* particles, ClothFlags flags);
    ~Cloth();
    void addedTo(ClothScene* scene) { mScene = scene; }
    void step(float dt, const Vec3& gravity);
    void unlockParticles() { mLocked = false; }

private:
    void moveFrame();
    void integrate(float h, const Vec3& acceleration, float damping[3]);
    void solveDistances(const ClothFabric::Phase& phase, float stiffness);
    void solveTethers();
    void solveMotion(float t);
    void solveSeparation();
    void collide(float t);
    void collideVirtual(float t);
    bool pushOut(Vec3& p, const Vec3& previous, Vec3& correction, float t) const;

    Physics* mPhysics;
    ClothFabric* mFabric;
    ClothScene* mScene = nullptr;
    Transform mPose, mTargetPose;
    std::vector<ClothParticle> mParticles, mPrevious;
    ActorFlags mActorFlags = 0;
    ClothFlags mClothFlags;
    ClothStretchConfig mStretch[ClothFabricPhaseType::eCOUNT];
    ClothTetherConfig mTetherConfig;
    Vec3 mDamping;
    float mInertiaScale = 1;
    float mFriction = 0;
    float mCollisionMassScale = 0;
    float mSolverFrequency = 60;
    float mSleepVelocity = 0;
    std::vector<uint32_t> mVirtualIndices;
    std::vector<Vec3> mVirtualWeights;
    bool mSleeping = false;
    uint32_t mQuietSteps = 0;
    Vec3 mExternalAcceleration;
    std::vector<ClothParticleMotionConstraint> mMotion, mMotionStart;
    std::vector<ClothParticleSeparationConstraint> mSeparation;
    std::vector<ClothCollisionSphere> mSpheres, mSpheresStart;
    std::vector<uint32_t> mCapsules;
    bool mLocked = false;
    ClothParticleData mLockData;
};

// Steps a cloth needs below its sleep velocity before it sleeps.
constexpr uint32_t kClothSleepSteps = 10;

// Null, reported, for particles that are not finite or a fabric of another particle count.
Cloth* CreateCloth(Physics& physics, const Transform& globalPose, ClothFabric& fabric, const ClothParticle* particles,
                   ClothFlags flags);

// A scene of cloths. Only gravity and the CPU dispatcher of the description are used.
class ClothScene
{
public:
    void release();
    void addActor(Cloth& cloth);
    void removeActor(Cloth& cloth);
    uint32_t getNbActors(ActorTypeSelectionFlags types) const;
    uint32_t getActors(ActorTypeSelectionFlags types, Cloth** buffer, uint32_t size, uint32_t start = 0) const;

    void setGravity(const Vec3& gravity) { mGravity = gravity; }
    Vec3 getGravity() const { return mGravity; }

    // As Scene::simulate: the step is one task on the dispatcher, completionTask gets a
    // reference that the step drops when done.
    void simulate(float dt, BaseTask* completionTask = nullptr, void* scratch = nullptr, uint32_t scratchSize = 0,
                  bool controlSimulation = true);
    bool checkResults(bool block = false);
    bool fetchResults(bool block = false, uint32_t* errorState = nullptr);
    TaskManager* getTaskManager() { return &mTaskManager; }
    bool isSimulating() const { return mSimulating; }

    // ---- layer internals ----
    ClothScene(Physics& physics, const SceneDesc& desc);
    ~ClothScene();
    void clothReleased(Cloth& cloth);

private:
    friend class OwnerStepTask<ClothScene>;
    void runStep();
    void stepDone();

    Physics* mPhysics;
    Vec3 mGravity;
    std::vector<Cloth*> mCloths;   // in the order they were added
    TaskManager mTaskManager;
    std::unique_ptr<OwnerStepTask<ClothScene>> mStepTask;
    float mStepDt = 0;
    bool mSimulating = false;
    StepSignal mStepSignal;
};

// The selection bit of cloths in getNbActors and getActors.
namespace ClothActorSelection {
constexpr ActorTypeSelectionFlags eCLOTH = 1 << 5;
}

// Null, reported, for a description that is not valid.
ClothScene* CreateClothScene(Physics& physics, const SceneDesc& desc);

} // namespace PhysicsSDK
