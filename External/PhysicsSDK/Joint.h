#pragma once
// Joints: a constraint between two actors, each side given by a local frame on its actor (or a
// world frame when the actor is null or static). A joint stands on one or more Bullet
// constraints, built when the joint's scene steps next after a change; the joint's scene is the
// scene of its dynamic actors, and a joint whose actors are in no common scene (or two of them
// static) constrains nothing.
//
// Breaking: after every step the force and torque the joint applied (impulse / step) are compared
// with its thresholds; a joint above either is marked broken, stops acting and is reported once
// through the scene's onConstraintBreak (externalReference: the joint).
//
// Threads: the owning thread makes every call, never while the joint's scene is stepping.

#include "External/PhysicsSDK/MathTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class btTypedConstraint;
class btRigidBody;
class btTransform;
struct btJointFeedback;

namespace PhysicsSDK {

class Physics;
class RigidActor;
class Scene;
class Joint;

namespace JointActorIndex {
enum Enum : int
{
    eACTOR0 = 0,
    eACTOR1 = 1,
};
}

namespace JointConcreteType {
enum Enum : uint16_t
{
    eSPHERICAL = 0x100,
    eREVOLUTE = 0x101,
    ePRISMATIC = 0x102,
    eFIXED = 0x103,
    eDISTANCE = 0x104,
    eD6 = 0x105,
};
}

namespace ConstraintFlag {
enum Enum : uint16_t
{
    eBROKEN = 1 << 0,
    ePROJECT_TO_ACTOR0 = 1 << 1,
    ePROJECT_TO_ACTOR1 = 1 << 2,
    ePROJECTION = ePROJECT_TO_ACTOR0 | ePROJECT_TO_ACTOR1,
    eCOLLISION_ENABLED = 1 << 3,
    eVISUALIZATION = 1 << 5,
    eDRIVE_LIMITS_ARE_FORCES = 1 << 6,
    eDISABLE_PREPROCESSING = 1 << 9,
};
}
typedef uint16_t ConstraintFlags;

// The constraint row view of a joint.
class Constraint
{
public:
    // Force and torque the joint applied to actor 0 in the last step, world frame.
    void getForce(Vec3& linear, Vec3& angular) const;
    // Stored and answered back: Bullet's solver has no response threshold.
    void setMinResponseThreshold(float threshold) { mMinResponseThreshold = threshold; }
    float getMinResponseThreshold() const { return mMinResponseThreshold; }
    ConstraintFlags getFlags() const;
    Joint& getJoint() const { return *mJoint; }

private:
    friend class Joint;
    explicit Constraint(Joint& joint) : mJoint(&joint) {}
    Joint* mJoint;
    float mMinResponseThreshold = 0.0f;
};

class Joint
{
public:
    JointConcreteType::Enum getConcreteType() const { return mType; }
    void release();

    // Null is the world. An actor that is released meanwhile becomes null.
    void setActors(RigidActor* actor0, RigidActor* actor1);
    void getActors(RigidActor*& actor0, RigidActor*& actor1) const;
    // Refuses a pose that is not finite or not unit length (reported).
    void setLocalPose(JointActorIndex::Enum actor, const Transform& pose);
    Transform getLocalPose(JointActorIndex::Enum actor) const;
    // The world pose of either side's frame.
    Transform getGlobalFrame(JointActorIndex::Enum actor) const;

    // NaN is refused (reported); FLT_MAX never breaks, a threshold below 0 breaks at the next step.
    void setBreakForce(float force, float torque);
    void getBreakForce(float& force, float& torque) const;
    void setConstraintFlag(ConstraintFlag::Enum flag, bool value);
    void setConstraintFlags(ConstraintFlags flags);
    ConstraintFlags getConstraintFlags() const { return mFlags; }
    Constraint* getConstraint() { return &mConstraint; }
    const Constraint* getConstraint() const { return &mConstraint; }
    Scene* getScene() const;

    void* userData = nullptr;

    // ---- layer internals ----
    virtual ~Joint();
    // Before a step of `scene`: builds the Bullet constraints after a change, or refreshes their
    // frames (a body's centre of mass may have moved), and adds them to the scene's world.
    void prepareStep(Scene& scene, float dt);
    // After the step: true when the joint broke in it.
    bool finishStep(Scene& scene, float dt);
    // Takes the Bullet constraints out of their world (the scene or an actor goes).
    void detach();
    void actorReleased(const RigidActor& actor);
    void linearForce(Vec3& linear, Vec3& angular) const { linear = mForce; angular = mTorque; }
    bool inScene(const Scene& scene) const { return mWorldScene == &scene; }

protected:
    Joint(Physics& physics, JointConcreteType::Enum type, RigidActor* actor0, const Transform& frame0,
          RigidActor* actor1, const Transform& frame1);
    // Something the Bullet constraints are made from changed: rebuilt before the next step.
    void settingsChanged() { mDirty = true; }

    // The side of a constraint: a Bullet body and the joint frame in its Bullet (centre of mass)
    // frame; a world side is Bullet's fixed body with the frame in world space.
    struct Side
    {
        btRigidBody* body;
        Transform frame;
        bool dynamic;
    };
    // Builds this joint's Bullet constraints for the two sides.
    virtual void build(const Side& side0, const Side& side1, std::vector<std::unique_ptr<btTypedConstraint>>& out) = 0;
    // Moves the frames of constraints already built; the default rebuilds.
    virtual bool refreshFrames(const Side& side0, const Side& side1);
    std::vector<std::unique_ptr<btTypedConstraint>>& constraints() { return mBullet; }
    float stepDt() const { return mDt; }
    // After a step that left the joint whole, with projection on: pulls the bodies back where
    // the solver left them too far apart. The default does nothing.
    virtual void project() {}
    RigidActor* actor(int index) const { return mActors[index]; }
    const Transform& localFrame(int index) const { return mFrames[index]; }

private:
    Side sideOf(int index) const;
    void rebuild(Scene& scene, const Side& side0, const Side& side1);

    Physics* mPhysics;
    JointConcreteType::Enum mType;
    RigidActor* mActors[2];
    Transform mFrames[2];
    float mBreakForce = 3.4028235e38f;
    float mBreakTorque = 3.4028235e38f;
    ConstraintFlags mFlags = 0;
    Constraint mConstraint;
    bool mDirty = true;
    bool mBreakReported = false;
    float mDt = 1.0f / 60.0f;
    Scene* mWorldScene = nullptr;   // whose world holds mBullet
    std::vector<std::unique_ptr<btTypedConstraint>> mBullet;
    std::vector<std::unique_ptr<btJointFeedback>> mFeedback;
    Vec3 mForce, mTorque;
};

// The checks every joint creation makes: not both actors null, not the same actor twice, frames
// finite and unit length. Reported under the creation's name.
bool ValidJointArguments(const RigidActor* actor0, const Transform& frame0, const RigidActor* actor1,
                         const Transform& frame1, const char* operation);

} // namespace PhysicsSDK
