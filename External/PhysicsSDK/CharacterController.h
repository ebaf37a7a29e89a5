#pragma once
// Capsule character controllers: a kinematic capsule that moves by sweeping through its scene and
// sliding along what it meets, climbing steps up to its step offset and standing on slopes up to
// its slope limit, kept its contact offset away from every surface. Our own code over the
// scene's sweeps (no Bullet character code): a move is three passes, up (the rise of the motion
// plus the step offset when it goes sideways), sideways (sliding along walls; walkable slopes are
// climbed along their plane, steeper ones only along the horizontal), and down (the fall of the
// motion plus what the up pass rose).
//
// Threads: the scene's owning thread, never while the scene is stepping.

#include "External/PhysicsSDK/MathTypes.h"
#include "External/PhysicsSDK/QueryTypes.h"

#include <cstdint>
#include <vector>

namespace PhysicsSDK {

class CapsuleController;
class Material;
class RigidDynamic;
class Scene;
class Shape;

struct ExtendedVec3
{
    double x = 0, y = 0, z = 0;

    ExtendedVec3() = default;
    ExtendedVec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
};

namespace ControllerCollisionFlag {
enum Enum : uint8_t
{
    eCOLLISION_SIDES = 1 << 0,
    eCOLLISION_UP = 1 << 1,
    eCOLLISION_DOWN = 1 << 2,
};
}
typedef uint8_t ControllerCollisionFlags;

struct ControllerHit
{
    CapsuleController* controller = nullptr;   // the one that moved
    ExtendedVec3 worldPos;                      // contact point
    Vec3 worldNormal;
    Vec3 dir;                                   // unit direction of the pass that hit
    float length = 0;                           // length of that pass
};

struct ControllerShapeHit : ControllerHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
};

struct ControllersHit : ControllerHit
{
    CapsuleController* other = nullptr;
};

// Hits of a move, in the order they happen, from inside move().
class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    virtual void onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const ControllersHit& hit) = 0;
};

// Whether two controllers block each other; true blocks.
class ControllerFilterCallback
{
public:
    virtual ~ControllerFilterCallback() = default;
    virtual bool filter(const CapsuleController& a, const CapsuleController& b) = 0;
};

struct ControllerFilters
{
    const FilterData* filterData = nullptr;           // handed to the callback's preFilter
    QueryFilterCallback* filterCallback = nullptr;    // with ePREFILTER in filterFlags
    QueryFlags filterFlags = QueryFlag::eSTATIC | QueryFlag::eDYNAMIC | QueryFlag::ePREFILTER;
    ControllerFilterCallback* controllerFilter = nullptr;
};

struct CapsuleControllerDesc
{
    ExtendedVec3 position;     // the capsule's centre
    Vec3 upDirection{0, 1, 0};
    float slopeLimit = 0.707f;   // cosine of the steepest walkable slope
    float contactOffset = 0.1f;
    float stepOffset = 0.5f;
    float radius = 0.5f;
    float height = 1.0f;         // the cylinder between the caps
    // The kinematic actor that stands for the capsule in the scene: its density, and its size as
    // a share of the capsule (rigid bodies and queries meet the smaller body; a moving
    // controller meets other controllers at their whole size).
    float density = 10.0f;
    float scaleCoeff = 0.8f;
    // How much larger than the move the space around it is that a move looks at (at least 1).
    float volumeGrowth = 1.5f;
    // 0: a slope too steep to walk stops the capsule (it is not climbed).
    int nonWalkableMode = 0;
    // The controller goes with the objects it stands on when they are released.
    bool registerDeletionListener = true;
    // 1 (constrained): the capsule climbs at most the step offset.
    int climbingMode = 1;
    Material* material = nullptr;
    UserControllerHitReport* reportCallback = nullptr;
    void* userData = nullptr;

    // Radius and height above 0, offsets finite (contact offset above 0, step offset at least 0
    // and at most height + 2 radius), slope limit at least 0, density and scale at least 0,
    // volume growth at least 1, a material.
    bool isValid() const;
};

class CapsuleController
{
public:
    // Moves by `displacement` (world space); a displacement shorter than minDistance does not
    // move. Hits are reported through the description's callback as they happen. A displacement
    // that is not finite is refused (reported) and does not move.
    ControllerCollisionFlags move(const Vec3& displacement, float minDistance, float elapsedTime,
                                  const ControllerFilters& filters);
    ExtendedVec3 getPosition() const { return mPosition; }
    // Teleports the capsule's centre; not finite is refused (reported).
    bool setPosition(const ExtendedVec3& position);
    void invalidateCache() {}
    void setStepOffset(float offset) { mDesc.stepOffset = offset; }
    float getStepOffset() const { return mDesc.stepOffset; }
    void setContactOffset(float offset) { mDesc.contactOffset = offset; }
    float getContactOffset() const { return mDesc.contactOffset; }
    void setSlopeLimit(float cosine) { mDesc.slopeLimit = cosine; }
    float getSlopeLimit() const { return mDesc.slopeLimit; }
    bool setRadius(float radius);
    float getRadius() const { return mDesc.radius; }
    bool setHeight(float height);
    float getHeight() const { return mDesc.height; }
    RigidDynamic* getActor() const { return mActor; }
    Shape* getShape() const { return mShape; }
    void* getUserData() const { return mDesc.userData; }
    void release();

    // ---- layer internals ----
    CapsuleController(class ControllerManager& manager, const CapsuleControllerDesc& desc, RigidDynamic& actor, Shape& shape);
    ~CapsuleController();

private:
    struct SweepHitReport
    {
        SweepHit hit;
        Vec3 direction;
        float length;
    };
    // The three passes of a move; hits wait in mPending until the move is kept.
    ControllerCollisionFlags passes(const Vec3& displacement, const ControllerFilters& filters, bool allowStep,
                                    bool& steepLanding);
    // Sweeps the capsule from the current position along `direction` for `distance`; moves as
    // far as it may and answers the closest blocking hit.
    bool sweepAndMove(const Vec3& direction, float distance, const ControllerFilters& filters, SweepHit& hit);
    void report(const SweepHit& hit, const Vec3& direction, float length);
    void placeActor();
    Transform capsulePose(const ExtendedVec3& at) const;
    // The kinematic actor's capsule: the controller's scaled by the description's share.
    void fitActorShape();
    // The closest of the other controllers, at their whole size, that block this one.
    bool sweepControllers(const Vec3& direction, float distance, const ControllerFilters& filters, SweepHit& hit) const;

    ControllerManager* mManager;
    CapsuleControllerDesc mDesc;
    RigidDynamic* mActor;
    Shape* mShape;
    ExtendedVec3 mPosition;
    std::vector<SweepHitReport> mPending;
};

// The controllers of one scene.
class ControllerManager
{
public:
    // Null, reported, for a description that is not valid.
    CapsuleController* createController(const CapsuleControllerDesc& desc);
    uint32_t getNbControllers() const { return uint32_t(mControllers.size()); }
    CapsuleController* getController(uint32_t index) const { return mControllers[index]; }
    Scene& getScene() const { return *mScene; }
    // Releases every controller too.
    void release();

    // ---- layer internals ----
    explicit ControllerManager(Scene& scene) : mScene(&scene) {}
    void forget(CapsuleController& controller);
    CapsuleController* controllerOf(const RigidActor* actor) const;

private:
    Scene* mScene;
    std::vector<CapsuleController*> mControllers;
};

ControllerManager* CreateControllerManager(Scene& scene);

} // namespace PhysicsSDK
