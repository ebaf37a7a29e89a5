/*
 * Ties each joint to Bullet constraints that exist only while it can act. Setters mostly store
 * values or mark the joint dirty; prepareStep, run before a scene steps, turns them into
 * constraints in that scene's world, and finishStep afterwards sums the feedback, breaks the joint
 * or projects it. mWorldScene is non-null exactly while constraints stand in a world, and detach
 * is the one path that takes them out. Derived joints supply build and may override refreshFrames
 * and project.
 */
#include "External/PhysicsSDK/Joint.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/Physics.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Scene.h"
#include "External/PhysicsSDK/SceneWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace PhysicsSDK {

namespace {
// FLT_MAX as a threshold means "never": no force reaches it.
constexpr float kNeverBreaks = 3.4028235e38f;

// A static actor yields null even when it stands in a scene, so only bodies decide where a joint
// lives.
Scene* SceneOf(RigidActor* actor)
{
    return actor && actor->isRigidBody() ? actor->getScene() : nullptr;
}
}

bool ValidJointArguments(const RigidActor* actor0, const Transform& frame0, const RigidActor* actor1,
                         const Transform& frame1, const char* operation)
{
    if (!actor0 && !actor1)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: at least one actor must be given.", operation);
        return false;
    }
    // Two nulls have already returned above, so equality here means the same real actor twice.
    if (actor0 == actor1)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: an actor cannot be jointed to itself.", operation);
        return false;
    }
    if (!frame0.isSane() || !frame1.isSane())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: a local frame is not valid.", operation);
        return false;
    }
    return true;
}

void Constraint::getForce(Vec3& linear, Vec3& angular) const
{
    mJoint->linearForce(linear, angular);
}

ConstraintFlags Constraint::getFlags() const
{
    return mJoint->getConstraintFlags();
}

Joint::Joint(Physics& physics, JointConcreteType::Enum type, RigidActor* actor0, const Transform& frame0,
             RigidActor* actor1, const Transform& frame1)
    : mPhysics(&physics), mType(type), mActors{actor0, actor1}, mFrames{frame0, frame1}, mConstraint(*this)
{
    physics.addJoint(*this);
}

Joint::~Joint()
{
    detach();
}

void Joint::release()
{
    // Tests the world holding the constraints, not getScene(): a joint with nothing built has a
    // null mWorldScene and can be released at any time.
    if (Scene* scene = mWorldScene; scene && scene->isSimulating())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "Joint::release: not allowed while the scene is simulating.");
        return;
    }
    mPhysics->forgetJoint(*this);
    delete this;
}

void Joint::setActors(RigidActor* actor0, RigidActor* actor1)
{
    // Two nulls pass here, unlike at creation; such a joint has no scene, so prepareStep takes its
    // constraints out.
    if (actor0 && actor0 == actor1)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Joint::setActors: an actor cannot be jointed to itself.");
        return;
    }
    mActors[0] = actor0;
    mActors[1] = actor1;
    settingsChanged();
}

void Joint::getActors(RigidActor*& actor0, RigidActor*& actor1) const
{
    actor0 = mActors[0];
    actor1 = mActors[1];
}

void Joint::setLocalPose(JointActorIndex::Enum actor, const Transform& pose)
{
    if (!pose.isSane())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Joint::setLocalPose: pose is not valid.");
        return;
    }
    // No dirty mark is needed, because prepareStep derives both sides afresh each step and hands
    // them to refreshFrames.
    mFrames[actor] = Transform(pose.p, pose.q.getNormalized());
}

Transform Joint::getLocalPose(JointActorIndex::Enum actor) const
{
    return mFrames[actor];
}

Transform Joint::getGlobalFrame(JointActorIndex::Enum actor) const
{
    const RigidActor* a = mActors[actor];
    return a ? a->getGlobalPose() * mFrames[actor] : mFrames[actor];
}

void Joint::setBreakForce(float force, float torque)
{
    // Comparisons with NaN are false, so a NaN threshold would silently act as one that never
    // breaks.
    if (std::isnan(force) || std::isnan(torque))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Joint::setBreakForce: thresholds must be numbers.");
        return;
    }
    mBreakForce = force;
    mBreakTorque = torque;
}

void Joint::getBreakForce(float& force, float& torque) const
{
    force = mBreakForce;
    torque = mBreakTorque;
}

void Joint::setConstraintFlag(ConstraintFlag::Enum flag, bool value)
{
    setConstraintFlags(value ? ConstraintFlags(mFlags | flag) : ConstraintFlags(mFlags & ~flag));
}

void Joint::setConstraintFlags(ConstraintFlags flags)
{
    // Broken is the layer's to set; a broken joint stays broken.
    flags = ConstraintFlags((flags & ~ConstraintFlag::eBROKEN) | (mFlags & ConstraintFlag::eBROKEN));
    // The xor leaves just the changed bits: going from 8 to 14 gives 6, which lacks the collision
    // bit 8, so nothing is rebuilt; going from 8 to 0 gives 8 and does rebuild.
    if ((flags ^ mFlags) & ConstraintFlag::eCOLLISION_ENABLED)
        settingsChanged();   // Bullet takes the collision choice when the constraint joins its world
    mFlags = flags;
}

Scene* Joint::getScene() const
{
    Scene* s0 = SceneOf(mActors[0]);
    Scene* s1 = SceneOf(mActors[1]);
    if (s0 && s1 && s0 != s1)
        return nullptr;
    return s0 ? s0 : s1;
}

Joint::Side Joint::sideOf(int index) const
{
    RigidActor* actor = mActors[index];
    if (!actor)
        return {&btTypedConstraint::getFixedBody(), mFrames[index], false};
    // Bullet places a body's origin at its centre of mass. With that at (0, 1, 0), unrotated, a
    // joint frame at (0, 3, 0) on the actor becomes (0, 2, 0).
    if (const RigidBody* body = actor->isRigidBody())
        return {&body->bullet(), body->getCMassLocalPose().getInverse() * mFrames[index], true};
    return {&btTypedConstraint::getFixedBody(), actor->getGlobalPose() * mFrames[index], false};
}

// False sends prepareStep to rebuild, so a joint keeping this default is rebuilt, and its
// non-kinematic dynamic bodies woken, before every step in which it acts.
bool Joint::refreshFrames(const Side&, const Side&)
{
    return false;
}

void Joint::detach()
{
    // The world holds raw pointers, so constraints leave it before clear() frees them; the
    // feedback they point to is freed last. A second call finds nothing to remove.
    if (mWorldScene)
        for (auto& c : mBullet)
            mWorldScene->world().removeConstraint(c.get());
    mBullet.clear();
    mFeedback.clear();
    mWorldScene = nullptr;
    mDirty = true;
}

void Joint::actorReleased(const RigidActor& actor)
{
    for (RigidActor*& a : mActors)
        if (a == &actor)
        {
            // Detached while the body is still there for its constraints to refer to. The stored
            // frame is kept and from now on read as a world pose.
            detach();
            a = nullptr;
        }
}

void Joint::rebuild(Scene& scene, const Side& side0, const Side& side1)
{
    detach();
    build(side0, side1, mBullet);
    const bool noCollision = (mFlags & ConstraintFlag::eCOLLISION_ENABLED) == 0;
    for (auto& c : mBullet)
    {
        // Allocated one by one, so growth of the vector does not move the structs Bullet points
        // to.
        mFeedback.push_back(std::make_unique<btJointFeedback>());
        c->setJointFeedback(mFeedback.back().get());
        c->enableFeedback(true);
        scene.world().addConstraint(c.get(), noCollision);
    }
    // Set after detach(), which resets both fields.
    mWorldScene = &scene;
    mDirty = false;
    // A changed joint moves its bodies: sleeping ones would never see it.
    for (RigidActor* a : mActors)
        if (RigidDynamic* body = a ? a->isRigidDynamic() : nullptr; body && !body->isKinematic())
            body->wakeUp();
}

void Joint::prepareStep(Scene& scene, float dt)
{
    mDt = dt;
    // Cleared before the early return, so a joint that does not act reports zero force.
    mForce = mTorque = Vec3();
    const bool wanted = (mFlags & ConstraintFlag::eBROKEN) == 0 && getScene() == &scene &&
                        (SceneOf(mActors[0]) || SceneOf(mActors[1]));
    // A static or released side must not be in another scene; a body side must be in this one.
    bool sidesValid = wanted;
    // getScene() also answers this scene when the other body is in none, so each body is checked
    // by itself.
    for (RigidActor* a : mActors)
        if (a && a->isRigidBody() && a->getScene() != &scene)
            sidesValid = false;
    if (!sidesValid)
    {
        // Constraints standing in another scene's world are left for that scene's own step.
        if (mWorldScene == &scene)
            detach();
        return;
    }
    const Side side0 = sideOf(0), side1 = sideOf(1);
    // The order matters: refreshFrames runs only when up-to-date constraints already stand in this
    // world.
    if (mDirty || mWorldScene != &scene || !refreshFrames(side0, side1))
        rebuild(scene, side0, side1);
    // Without this, a constraint the solver skips, as in a sleeping island, could report an
    // earlier step's force again.
    for (auto& f : mFeedback)
        *f = btJointFeedback();
}

bool Joint::finishStep(Scene& scene, float dt)
{
    if (mWorldScene != &scene)
        return false;
    (void)dt;
    Vec3 force, torque;
    for (auto& f : mFeedback)
    {
        force += FromBt(f->m_appliedForceBodyA);
        torque += FromBt(f->m_appliedTorqueBodyA);
    }
    // Stored before the break test, so getForce still gives the load that broke the joint until
    // the next prepareStep.
    mForce = force;
    mTorque = torque;
    // The length of the summed vector counts, and it must exceed the threshold: (3, 0, 0) and (0,
    // 4, 0) from two constraints make 5, which breaks at 4.9 but holds at 5.
    const bool overForce = mBreakForce < kNeverBreaks && force.magnitude() > mBreakForce;
    const bool overTorque = mBreakTorque < kNeverBreaks && torque.magnitude() > mBreakTorque;
    if (!overForce && !overTorque)
    {
        // Either projection bit is enough.
        if (mFlags & ConstraintFlag::ePROJECTION)
            project();
        return false;
    }
    mFlags |= ConstraintFlag::eBROKEN;
    detach();
    return true;
}

} // namespace PhysicsSDK
