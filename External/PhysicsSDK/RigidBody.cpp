/*
 * Holds a moving body's mass, inertia, centre of mass and flags, and pushes them into its
 * btRigidBody. The values set by the caller are kept here, so Bullet can be told something else
 * while the body is kinematic and get the real ones back later. Setters check their input and that
 * the scene is not stepping before they store anything; forces also need a non-kinematic body in a
 * scene. Switching between kinematic and dynamic redoes mass, velocities, forces and the body's
 * place in the scene.
 */
#include "External/PhysicsSDK/RigidBody.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/Scene.h"

#include <btBulletDynamicsCommon.h>

namespace PhysicsSDK {

namespace {
bool ValidVector(const Vec3& v, const char* operation)
{
    if (v.isFinite())
        return true;
    PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: the vector is not valid.", operation);
    return false;
}
}

RigidBody::RigidBody(Physics& physics) : RigidActor(physics, ActorType::eRIGID_DYNAMIC)
{
}

btRigidBody& RigidBody::bullet() const
{
    // The cast holds only if the derived class installed a btRigidBody through setBulletObject().
    return static_cast<btRigidBody&>(bulletObject());
}

void RigidBody::applyMassProperties()
{
    btRigidBody& b = bullet();
    if (isKinematic())
    {
        // Mass 0 gives Bullet an inverse mass of 0, so forces and contacts cannot push the body.
        // mMass and mInertia keep the caller's values for the switch back to dynamic.
        b.setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks a body of mass 0 static; a kinematic body is moved, not fixed.
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    }
    else
    {
        b.setMassProps(mMass, ToBt(mInertia));
        // A dynamic body of mass 0 loses the static flag as well: it is infinitely heavy but can
        // still move with a velocity.
        if (mMass == 0)
            b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    }
    // The world-space inverse inertia is derived from the local one and would stay at the old
    // values without this.
    b.updateInertiaTensor();
}

void RigidBody::setMass(float mass)
{
    if (!changeable("RigidBody::setMass"))
        return;
    if (!std::isfinite(mass) || mass < 0)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "RigidBody::setMass: mass must be non-negative.");
        return;
    }
    // Stored for a kinematic body too, where it takes effect once the body turns dynamic.
    mMass = mass;
    applyMassProperties();
}

void RigidBody::setMassSpaceInertiaTensor(const Vec3& inertia)
{
    if (!changeable("RigidBody::setMassSpaceInertiaTensor"))
        return;
    if (!inertia.isFinite() || inertia.x < 0 || inertia.y < 0 || inertia.z < 0)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER,
                          "RigidBody::setMassSpaceInertiaTensor: components must be non-negative.");
        return;
    }
    mInertia = inertia;
    applyMassProperties();
}

void RigidBody::setCMassLocalPose(const Transform& pose)
{
    if (!changeable("RigidBody::setCMassLocalPose"))
        return;
    if (!pose.isSane())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "RigidBody::setCMassLocalPose: pose is not valid.");
        return;
    }
    // The old frame has to be copied before it is overwritten, since bulletFrameChanged() needs it
    // to keep the actor where it is while Bullet's frame moves.
    const Transform old = mCMassLocalPose;
    mCMassLocalPose = Transform(pose.p, pose.q.getNormalized());
    bulletFrameChanged(old);
}

void RigidBody::setLinearVelocity(const Vec3& velocity, bool autowake)
{
    if (!ValidVector(velocity, "RigidBody::setLinearVelocity") || !changeable("RigidBody::setLinearVelocity"))
        return;
    bullet().setLinearVelocity(ToBt(velocity));
    // A zero velocity does not wake the body, so stopping a sleeping body leaves it asleep.
    if (autowake && getScene() && velocity.magnitudeSquared() != 0)
        wakeUp();
}

Vec3 RigidBody::getLinearVelocity() const
{
    return FromBt(bullet().getLinearVelocity());
}

void RigidBody::setAngularVelocity(const Vec3& velocity, bool autowake)
{
    if (!ValidVector(velocity, "RigidBody::setAngularVelocity") || !changeable("RigidBody::setAngularVelocity"))
        return;
    bullet().setAngularVelocity(ToBt(velocity));
    if (autowake && getScene() && velocity.magnitudeSquared() != 0)
        wakeUp();
}

Vec3 RigidBody::getAngularVelocity() const
{
    return FromBt(bullet().getAngularVelocity());
}

bool RigidBody::canTakeForce(const char* operation) const
{
    if (!changeable(operation))
        return false;
    if (isKinematic())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "%s: body must be non-kinematic.", operation);
        return false;
    }
    if (!getScene())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "%s: body must be in a scene.", operation);
        return false;
    }
    return true;
}

void RigidBody::addForce(const Vec3& force, ForceMode::Enum mode, bool autowake)
{
    if (!ValidVector(force, "RigidBody::addForce"))
        return;
    if (!canTakeForce("RigidBody::addForce"))
        return;
    btRigidBody& b = bullet();
    // For mass 2 and a vector of length 10, an impulse changes the speed by 5 and a velocity
    // change by 10. An acceleration is sent as a force of 20, which Bullet divides by the mass
    // again when it integrates the step.
    switch (mode)
    {
    case ForceMode::eFORCE: b.applyCentralForce(ToBt(force)); break;
    case ForceMode::eIMPULSE: b.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::eVELOCITY_CHANGE: b.setLinearVelocity(b.getLinearVelocity() + ToBt(force)); break;
    case ForceMode::eACCELERATION: b.applyCentralForce(ToBt(force * mMass)); break;
    }
    if (autowake)
        wakeUp();
}

void RigidBody::addTorque(const Vec3& torque, ForceMode::Enum mode, bool autowake)
{
    if (!ValidVector(torque, "RigidBody::addTorque"))
        return;
    if (!canTakeForce("RigidBody::addTorque"))
        return;
    btRigidBody& b = bullet();
    // The world-space inertia of the body: R diag(I) R^T, R from its centre-of-mass frame.
    const btMatrix3x3& r = b.getWorldTransform().getBasis();
    // scaled() multiplies the columns of R by the inertia components, which gives R diag(I)
    // without building the diagonal matrix.
    const btMatrix3x3 inertiaWorld = r.scaled(ToBt(mInertia)) * r.transpose();
    switch (mode)
    {
    case ForceMode::eFORCE: b.applyTorque(ToBt(torque)); break;
    case ForceMode::eIMPULSE: b.applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::eVELOCITY_CHANGE: b.setAngularVelocity(b.getAngularVelocity() + ToBt(torque)); break;
    // Torque is inertia times angular acceleration: asking for 3 about a principal axis with
    // inertia 2 applies 6, and Bullet's inverse inertia brings it back to 3.
    case ForceMode::eACCELERATION: b.applyTorque(inertiaWorld * ToBt(torque)); break;
    }
    if (autowake)
        wakeUp();
}

void RigidBody::clearForce()
{
    // clearForces() wipes force and torque together, so the torque is saved and put back. It must
    // be a copy: Bullet returns a reference to its own total, which would read zero after the
    // clear.
    const btVector3 torque = bullet().getTotalTorque();
    bullet().clearForces();
    bullet().applyTorque(torque);
}

void RigidBody::clearTorque()
{
    // The mirror case of clearForce(): the force is copied out first and survives the wipe.
    const btVector3 force = bullet().getTotalForce();
    bullet().clearForces();
    bullet().applyCentralForce(force);
}

void RigidBody::setRigidBodyFlag(RigidBodyFlag::Enum flag, bool value)
{
    setRigidBodyFlags(value ? (mBodyFlags | flag) : (mBodyFlags & ~flag));
}

void RigidBody::setRigidBodyFlags(RigidBodyFlags flags)
{
    if (!changeable("RigidBody::setRigidBodyFlags"))
        return;
    // Read before mBodyFlags changes, because isKinematic() looks at that field; the block below
    // runs only on a real switch.
    const bool wasKinematic = isKinematic();
    mBodyFlags = flags;
    btRigidBody& b = bullet();
    if (wasKinematic != isKinematic())
    {
        int cf = b.getCollisionFlags();
        cf = isKinematic() ? (cf | btCollisionObject::CF_KINEMATIC_OBJECT) : (cf & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setCollisionFlags(cf);
        // Relies on the new mBodyFlags being in place, since it picks zero or real mass by
        // isKinematic(). Velocities and pending forces are then dropped, so no motion carries over
        // from the other mode.
        applyMassProperties();
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.clearForces();
        // The broadphase files kinematic and moving bodies in different groups.
        if (Scene* scene = getScene())
            scene->refileActor(*this);
    }
    // Swept collision once the body moves more than a tenth of its smallest extent in a step.
    if (flags & RigidBodyFlag::eENABLE_CCD)
    {
        // The size comes from the bounding sphere of the compound as it is at this call: a radius
        // of 2 gives a motion threshold of 0.2 and a swept sphere of radius 1.
        btVector3 center;
        btScalar radius;
        compound().getBoundingSphere(center, radius);
        b.setCcdMotionThreshold(radius * 0.1f);
        b.setCcdSweptSphereRadius(radius * 0.5f);
    }
    else
    {
        // A threshold of 0 turns Bullet's swept test off for this body.
        b.setCcdMotionThreshold(0);
        b.setCcdSweptSphereRadius(0);
    }
}

void RigidBody::setActorFlag(ActorFlag::Enum flag, bool value)
{
    // The base class stores the flag first, because applyGravityFlag() reads it back.
    RigidActor::setActorFlag(flag, value);
    if (flag == ActorFlag::eDISABLE_GRAVITY)
        applyGravityFlag();
}

void RigidBody::applyGravityFlag()
{
    btRigidBody& b = bullet();
    if (getActorFlags() & ActorFlag::eDISABLE_GRAVITY)
    {
        // Both steps are needed: the flag keeps the world from assigning its gravity later, and
        // the zero removes what the body already has.
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    else
    {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Outside a scene there is no gravity to copy; with the flag cleared, Bullet assigns it
        // when the body joins a world.
        if (Scene* scene = getScene())
            b.setGravity(ToBt(scene->getGravity()));
    }
}

} // namespace PhysicsSDK
