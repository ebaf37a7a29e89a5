/*
 * Drives one moving Bullet body through the scene's steps and applies the settings that Bullet is
 * not asked to handle itself. Setters check and store values; before a step, prepareStep applies
 * damping and the angular speed limit, or hands a kinematic target to the motion state, and
 * finishStep retires that target afterwards. Bullet reads the motion state during the step, so
 * those two methods switch its target on and off around it. A target lasts from setKinematicTarget
 * to the finishStep of the step that used it, unless a teleport drops it first.
 */
#include "External/PhysicsSDK/RigidDynamic.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/Scene.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace PhysicsSDK {

namespace {
bool NonNegative(float value, const char* operation)
{
    // The finite test rejects NaN and infinity, so a refused value leaves the caller's old setting
    // in place.
    if (std::isfinite(value) && value >= 0)
        return true;
    PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: must be non-negative.", operation);
    return false;
}
}

// Bullet reads a kinematic body's pose from its motion state at the start of a step and derives
// the body's velocity from the change; the state answers the step's target, or the pose the body
// already has (no motion).
class KinematicMotionState : public btMotionState
{
public:
    void getWorldTransform(btTransform& out) const override
    {
        if (hasStepTarget)
            out = stepTarget;
        else if (body)
            out = body->getWorldTransform();
        else
            out.setIdentity();
    }
    // Bullet's report of a new pose is dropped: getWorldTransform answers from the body itself, so
    // there is no second copy to keep up to date.
    void setWorldTransform(const btTransform&) override {}

    btRigidBody* body = nullptr;
    bool hasStepTarget = false;
    btTransform stepTarget;
};

RigidDynamic::RigidDynamic(Physics& physics, const Transform& pose)
    : RigidBody(physics), mMotionState(std::make_unique<KinematicMotionState>())
{
    // A mass above 0 makes Bullet treat the body as dynamic; with mass 0 it would be static.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, mMotionState.get(), mCompound.get(), btVector3(1, 1, 1));
    info.m_startWorldTransform = ToBt(pose);
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    info.m_friction = 0.5f;
    auto body = std::make_unique<btRigidBody>(info);
    // No gyroscopic term: Bullet's implicit one inverts the inertia tensor, which a locked axis
    // (inertia 0, as a frozen rotation gives) makes singular, and the body would spin up wildly.
    body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // Bullet's constructor asks the motion state for the pose while its body pointer is still null
    // and gets identity, so the real pose has to be written here.
    body->setWorldTransform(ToBt(pose));
    body->setInterpolationWorldTransform(ToBt(pose));
    mMotionState->body = body.get();
    setBulletObject(std::move(body));
    // Goes through bullet(), so it has to follow setBulletObject.
    setSleepThreshold(mSleepThreshold);
}

RigidDynamic::~RigidDynamic() = default;

void RigidDynamic::poseTeleported()
{
    // A target set before the teleport would otherwise pull the body away from its new pose in the
    // next step.
    mHasTarget = false;
}

void RigidDynamic::setKinematicTarget(const Transform& target)
{
    if (!changeable("RigidDynamic::setKinematicTarget"))
        return;
    if (!isKinematic() || !getScene())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION,
                          "RigidDynamic::setKinematicTarget: body must be kinematic and in a scene.");
        return;
    }
    if (!target.isSane())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "RigidDynamic::setKinematicTarget: target is not valid.");
        return;
    }
    mTarget = Transform(target.p, target.q.getNormalized());
    mHasTarget = true;
    // Forced, because a plain activate() does nothing on a kinematic body in Bullet.
    bullet().activate(true);
}

bool RigidDynamic::getKinematicTarget(Transform& target) const
{
    if (!mHasTarget)
        return false;
    target = mTarget;
    return true;
}

bool RigidDynamic::isSleeping() const
{
    // A body that is only waiting to be deactivated still counts as awake.
    return bullet().getActivationState() == ISLAND_SLEEPING;
}

void RigidDynamic::wakeUp()
{
    bullet().activate(true);
}

void RigidDynamic::putToSleep()
{
    btRigidBody& b = bullet();
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.clearForces();
    b.setActivationState(ISLAND_SLEEPING);
}

void RigidDynamic::setLinearDamping(float damping)
{
    if (!NonNegative(damping, "RigidDynamic::setLinearDamping"))
        return;
    // Kept here and not passed to Bullet, whose own damping stays 0; prepareStep applies it, so
    // the body is not damped twice.
    mLinearDamping = damping;
}

void RigidDynamic::setAngularDamping(float damping)
{
    if (!NonNegative(damping, "RigidDynamic::setAngularDamping"))
        return;
    mAngularDamping = damping;
}

void RigidDynamic::setMaxAngularVelocity(float velocity)
{
    if (!NonNegative(velocity, "RigidDynamic::setMaxAngularVelocity"))
        return;
    mMaxAngularVelocity = velocity;
}

void RigidDynamic::setSleepThreshold(float threshold)
{
    if (!NonNegative(threshold, "RigidDynamic::setSleepThreshold"))
        return;
    mSleepThreshold = threshold;
    // From E = v² / 2 per unit of mass: the default 0.005 gives sqrt(0.01) = 0.1, used for both
    // the linear and the angular threshold.
    const float v = std::sqrt(2.0f * threshold);
    bullet().setSleepingThresholds(v, v);
}

void RigidDynamic::setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations)
{
    if (positionIterations < 1 || positionIterations > 255 || velocityIterations < 1 || velocityIterations > 255)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER,
                          "RigidDynamic::setSolverIterationCounts: counts must be between 1 and 255.");
        return;
    }
    mPositionIterations = positionIterations;
    mVelocityIterations = velocityIterations;
}

void RigidDynamic::getSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const
{
    positionIterations = mPositionIterations;
    velocityIterations = mVelocityIterations;
}

void RigidDynamic::prepareStep(float dt)
{
    btRigidBody& b = bullet();
    mMotionState->hasStepTarget = false;
    if (isKinematic())
    {
        if (mHasTarget)
        {
            // The target is an actor pose, while Bullet moves its own body frame, hence the
            // product with bulletFrame().
            mMotionState->stepTarget = ToBt(mTarget * bulletFrame());
            mMotionState->hasStepTarget = true;
        }
        return;
    }
    if (!b.isActive())
        return;
    // Dividing by 1 + dt × d slows the body without ever reversing it, however large d is: dt 0.02
    // and d 50 halve the velocity.
    b.setLinearVelocity(b.getLinearVelocity() * btScalar(1.0f / (1.0f + dt * mLinearDamping)));
    btVector3 w = b.getAngularVelocity() * btScalar(1.0f / (1.0f + dt * mAngularDamping));
    const btScalar speed = w.length();
    if (speed > mMaxAngularVelocity)
        w *= mMaxAngularVelocity / speed;
    b.setAngularVelocity(w);
}

void RigidDynamic::finishStep()
{
    // Only a target that a step has taken up is spent.
    if (mMotionState->hasStepTarget)
    {
        mMotionState->hasStepTarget = false;
        mHasTarget = false;
    }
}

} // namespace PhysicsSDK
