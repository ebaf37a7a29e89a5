/*
 * Keeps a set of actors in a Bullet world and advances them in steps split between simulate and
 * fetchResults. simulate prepares bodies and joints and starts the step task; runStep does the
 * Bullet work and stepDone signals its end; fetchResults waits for or polls that signal, finishes
 * the bodies and then delivers joint breaks and pair events. mSimulating is set from simulate
 * until a successful fetchResults, and while it is set a second step and changes to the actor list
 * are refused. Two Bullet callbacks, shared by all scenes, filter shape pairs and set contact
 * friction and restitution from the materials.
 */
#include "External/PhysicsSDK/Scene.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/Joint.h"
#include "External/PhysicsSDK/Material.h"
#include "External/PhysicsSDK/Physics.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/ScenePairs.h"
#include "External/PhysicsSDK/SceneWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace PhysicsSDK {

// What the Bullet world is built on. The configuration is declared first because the dispatcher
// takes its address when constructed, and the whole struct must outlive the world that points into
// it.
struct BulletParts
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
};

namespace {

// Null for a shape that carries no user pointer, such as the triangles Bullet makes for a moment;
// callers have to check.
const Shape* ShapeOf(const btCollisionShape* shape)
{
    return static_cast<const Shape*>(shape->getUserPointer());
}

// Bullet asks for every pair of compound children that come close; pairs the filter shader
// suppressed or killed never reach its narrow phase.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b)
{
    const Shape* s0 = ShapeOf(a);
    const Shape* s1 = ShapeOf(b);
    // With no Shape on one side there is no filter to ask, so the pair is left to Bullet.
    if (!s0 || !s1)
        return true;
    Scene* scene = s0->getActor()->getScene();
    return scene && scene->pairs().filter(const_cast<Shape&>(*s0), const_cast<Shape&>(*s1)).participates;
}

// A triangle of a mesh touches as a shape of its own that Bullet makes for the moment, and the
// point's index is then the triangle's: the shape is the nearest wrapper up that is ours, and the
// point gets that shape's child index back, as every other point of the pair has.
const Shape* OwnerShapeOf(const btCollisionObjectWrapper* w, int& childIndex)
{
    const btCollisionObjectWrapper* first = w;
    while (w && !w->getCollisionShape()->getUserPointer())
        w = w->m_parent;
    if (!w)
        return nullptr;
    const Shape* shape = ShapeOf(w->getCollisionShape());
    // When the first wrapper already belongs to a Shape, Bullet's index is right and stays.
    if (w != first)
        childIndex = shape->childIndex();
    return shape;
}

// Bullet knows one friction coefficient a point. Surfaces that do not slide against each other
// hold by the materials' static friction, sliding ones by their dynamic friction: the point's
// relative speed along the surface chooses, below 1% of the tolerance speed (0.1 m/s at the
// default scale) counting as at rest. Bullet runs this for each point every step it refreshes
// the point, so a box that starts sliding drops to dynamic friction at once.
float TangentialSpeed(const btManifoldPoint& cp, const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1)
{
    const btVector3& at = cp.getPositionWorldOnB();
    // Bullet wants the offset from the centre of mass, in world axes. An object that is not a
    // rigid body counts as standing still.
    auto velocityAt = [&at](const btCollisionObjectWrapper* w) {
        const btRigidBody* body = w ? btRigidBody::upcast(w->getCollisionObject()) : nullptr;
        return body ? body->getVelocityInLocalPoint(at - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
    };
    const btVector3 relative = velocityAt(w0) - velocityAt(w1);
    const btVector3& n = cp.m_normalWorldOnB;
    // Removes the part along the unit normal. With relative (3, -4, 0) and normal (0, 1, 0) the
    // dot product is -4, which leaves (3, 0, 0) and a speed of 3.
    return (relative - n * relative.dot(n)).length();
}

bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int)
{
    const Shape* s0 = OwnerShapeOf(w0, cp.m_index0);
    const Shape* s1 = OwnerShapeOf(w1, cp.m_index1);
    const Material* m0 = s0 ? s0->getMaterial() : nullptr;
    const Material* m1 = s1 ? s1->getMaterial() : nullptr;
    // Without a material on both sides the point keeps the friction and restitution Bullet gave
    // it.
    if (!m0 || !m1)
        return false;
    // The flag on either material is enough to remove friction from the contact.
    const bool noFriction = ((m0->getFlags() | m1->getFlags()) & MaterialFlag::eDISABLE_FRICTION) != 0;
    const Scene* scene = s0->getActor()->getScene();
    const float restSpeed = 0.01f * (scene ? scene->getPhysics().getTolerancesScale().speed : 10.0f);
    const bool resting = TangentialSpeed(cp, w0, w1) < restSpeed;
    cp.m_combinedFriction = noFriction ? 0.0f
                            : resting  ? CombineMode::Combine(m0->getFrictionCombineMode(), m1->getFrictionCombineMode(),
                                                              m0->getStaticFriction(), m1->getStaticFriction())
                                       : CombineMode::Combine(m0->getFrictionCombineMode(), m1->getFrictionCombineMode(),
                                                              m0->getDynamicFriction(), m1->getDynamicFriction());
    cp.m_combinedRestitution = CombineMode::Combine(m0->getRestitutionCombineMode(), m1->getRestitutionCombineMode(),
                                                    m0->getRestitution(), m1->getRestitution());
    return true;
}

// These are Bullet globals, shared by every world in the process. Each new Scene stores the same
// two functions again, which changes nothing, since they find their scene through the shapes they
// are given.
void InstallBulletCallbacks()
{
    gCompoundChildShapePairCallback = ChildPairAllowed;
    gContactAddedCallback = CombineMaterials;
}

// Returns a copy of the list, empty for an actor without shapes.
std::vector<Shape*> ShapesOf(const RigidActor& actor)
{
    std::vector<Shape*> shapes(actor.getNbShapes());
    actor.getShapes(shapes.data(), uint32_t(shapes.size()));
    return shapes;
}

// Any actor that is not static is matched against the dynamic flag.
bool Selected(const RigidActor& actor, ActorTypeSelectionFlags types)
{
    return (actor.getType() == ActorType::eRIGID_STATIC) ? (types & ActorTypeSelectionFlag::eRIGID_STATIC) != 0
                                                         : (types & ActorTypeSelectionFlag::eRIGID_DYNAMIC) != 0;
}

} // namespace

// Defaults grow with the scale: a speed of 10 gives a bounce threshold of 2, and a length of 1 a
// contact margin of 0.01.
SceneDesc::SceneDesc(const ToleranceScale& scale)
    : bounceThresholdVelocity(0.2f * scale.speed), frictionOffsetThreshold(0.04f * scale.length),
      contactCorrelationDistance(0.025f * scale.length), meshContactMargin(0.01f * scale.length)
{
}

// NaN fails the comparisons as well, so it is refused for both the bounce threshold and the wake
// counter.
bool SceneDesc::isValid() const
{
    return filterShader && gravity.isFinite() && std::isfinite(bounceThresholdVelocity) && bounceThresholdVelocity >= 0 &&
           wakeCounterResetValue > 0;
}

Scene::Scene(Physics& physics, const SceneDesc& desc)
    : mPhysics(&physics), mDesc(desc), mBullet(std::make_unique<BulletParts>()),
      mPairs(std::make_unique<ScenePairs>(*this)), mStepTask(std::make_unique<OwnerStepTask<Scene>>(*this, "PhysicsSDK.SceneStep"))
{
    InstallBulletCallbacks();
    // The world keeps pointers to the Bullet parts and is handed the pairs object, so both have to
    // exist before it.
    mWorld = std::make_unique<SceneWorld>(&mBullet->dispatcher, &mBullet->broadphase, &mBullet->solver,
                                          &mBullet->configuration, *mPairs);
    // Bounds are refreshed when something moves them (poses, shapes, the step's bodies).
    mWorld->setForceUpdateAllAabbs(false);
    mWorld->setGravity(ToBt(desc.gravity));
    mTaskManager.setCpuDispatcher(desc.cpuDispatcher);
    // How long a body must stay below its sleep threshold before it sleeps (one Bullet setting
    // for all scenes).
    gDeactivationTime = desc.wakeCounterResetValue;
}

// Actors are detached, not deleted. The loop calls removeFromWorld rather than removeActor, which
// would erase from mActors during the iteration. The world is reset explicitly while the Bullet
// parts it points to still exist.
Scene::~Scene()
{
    mPhysics->sceneGoing(*this);
    for (RigidActor* actor : mActors)
    {
        removeFromWorld(*actor);
        actor->setScene(nullptr);
    }
    mActors.clear();
    mWorld.reset();
}

void Scene::release()
{
    // A running step still uses this scene, so it is waited for before deletion. Its events are
    // delivered here too, which means callbacks can run inside release.
    if (mSimulating)
        fetchResults(true);
    mPhysics->sceneReleased();
    delete this;
}

// Static actors are filed in the static group with a mask that leaves that group out, so Bullet
// forms no pairs between two of them.
void Scene::addToWorld(RigidActor& actor)
{
    if (RigidBody* body = actor.isRigidBody())
    {
        mWorld->addRigidBody(&body->bullet());
        // Bullet's addRigidBody gives the body the world's gravity, so the actor's own gravity
        // setting has to be applied after it.
        body->applyGravityFlag();
    }
    else
        mWorld->addCollisionObject(&actor.bulletObject(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

void Scene::removeFromWorld(RigidActor& actor)
{
    if (RigidBody* body = actor.isRigidBody())
        mWorld->removeRigidBody(&body->bullet());
    else
        mWorld->removeCollisionObject(&actor.bulletObject());
}

void Scene::addActor(RigidActor& actor)
{
    if (actor.getScene())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "Scene::addActor: the actor is already in a scene.");
        return;
    }
    if (mSimulating)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "Scene::addActor: not allowed while simulating.");
        return;
    }
    // ChildPairAllowed refuses pairs whose first actor has no scene, so contacts depend on this
    // pointer.
    actor.setScene(this);
    mActors.push_back(&actor);
    addToWorld(actor);
}

void Scene::removeActor(RigidActor& actor, bool wakeOnLostTouch)
{
    (void)wakeOnLostTouch;
    if (actor.getScene() != this)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "Scene::removeActor: the actor is not in this scene.");
        return;
    }
    if (mSimulating)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "Scene::removeActor: not allowed while simulating.");
        return;
    }
    // The pair records are cleared while the actor still has its shapes and its scene; only then
    // does it leave the world and the list.
    for (Shape* s : ShapesOf(actor))
        mPairs->forgetShape(*s, true);
    mPairs->forgetActor(actor);
    removeFromWorld(actor);
    mActors.erase(std::find(mActors.begin(), mActors.end(), &actor));
    actor.setScene(nullptr);
}

uint32_t Scene::getNbActors(ActorTypeSelectionFlags types) const
{
    return uint32_t(std::count_if(mActors.begin(), mActors.end(), [&](const RigidActor* a) { return Selected(*a, types); }));
}

// start counts selected actors, not positions in mActors. With three matches, start 1 and size 5,
// the second and third are written and 2 is returned. The order is that of adding.
uint32_t Scene::getActors(ActorTypeSelectionFlags types, RigidActor** buffer, uint32_t size, uint32_t start) const
{
    uint32_t index = 0, n = 0;
    for (RigidActor* a : mActors)
    {
        if (!Selected(*a, types))
            continue;
        if (index++ < start)
            continue;
        if (n == size)
            break;
        buffer[n++] = a;
    }
    return n;
}

void Scene::setGravity(const Vec3& gravity)
{
    if (!gravity.isFinite())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Scene::setGravity: gravity is not valid.");
        return;
    }
    // The descriptor keeps the value alongside the world's own copy.
    mDesc.gravity = gravity;
    mWorld->setGravity(ToBt(gravity));
}

void Scene::setBounceThresholdVelocity(float velocity)
{
    if (!std::isfinite(velocity) || velocity < 0)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Scene::setBounceThresholdVelocity: must be non-negative.");
        return;
    }
    // Reaches Bullet at the next runStep, which copies it into the solver settings.
    mDesc.bounceThresholdVelocity = velocity;
}

// Client 0 is the only one with a callback; a call for another client changes nothing, and the
// getter answers null for it.
void Scene::setSimulationEventCallback(SimulationEventCallback* callback, uint32_t client)
{
    if (client == 0)
        mDesc.simulationEventCallback = callback;
}

SimulationEventCallback* Scene::getSimulationEventCallback(uint32_t client) const
{
    return client == 0 ? mDesc.simulationEventCallback : nullptr;
}

void Scene::resetFiltering(RigidActor& actor)
{
    if (actor.getScene() != this)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "Scene::resetFiltering: the actor is not in this scene.");
        return;
    }
    for (Shape* s : ShapesOf(actor))
        mPairs->forgetFilter(*s);
    // Bullet skips a pair when both of its bodies are inactive, so a sleeping body is woken to
    // have its pairs looked at again.
    if (RigidDynamic* body = actor.isRigidDynamic(); body && !body->isKinematic())
        body->wakeUp();
}

void Scene::shapeRemoved(Shape& shape, bool)
{
    mPairs->forgetShape(shape, false);
}

void Scene::shapePairsChanged(Shape& shape)
{
    mPairs->forgetFilter(shape);
}

// Needed after a change outside the step: the constructor turned off Bullet's refresh of all
// bounds, so the broadphase would go on using the old box.
void Scene::refreshBounds(RigidActor& actor)
{
    mWorld->updateSingleAabb(&actor.bulletObject());
}

// Bullet chooses a body's collision group and mask when it is added, from its static or kinematic
// state, so a change of that state needs a new entry. The actor keeps its scene and its place in
// mActors.
void Scene::refileActor(RigidActor& actor)
{
    removeFromWorld(actor);
    addToWorld(actor);
}

// Bodies and joints are prepared on the calling thread before the step starts. A refused call
// changes nothing and does not start the completion task.
void Scene::simulate(float dt, BaseTask* completionTask, void*, uint32_t, bool)
{
    if (!StepMayStart(mSimulating, dt, "Scene::simulate"))
        return;
    for (RigidActor* a : mActors)
        if (RigidDynamic* body = a->isRigidDynamic())
            body->prepareStep(dt);
    mPhysics->prepareJoints(*this, dt);
    mStepDt = dt;
    mStepSignal.begin();
    mSimulating = true;
    mStepTask->setContinuation(mTaskManager, completionTask);
    // Comes last because the step may start as soon as the reference is dropped, possibly on
    // another thread; the time step, signal and flag it relies on are set by then.
    mStepTask->removeReference();
}

void Scene::runStep()
{
    // Below the bounce threshold, a contact does not bounce whatever its restitution.
    mWorld->getSolverInfo().m_restitutionVelocityThreshold = mDesc.bounceThresholdVelocity;
    // With 0 substeps Bullet takes a single step of exactly the given length, 0.02 for a dt of
    // 0.02, and carries no remainder into the next call.
    mWorld->stepSimulation(mStepDt, 0, mStepDt);
    // Queries after the step see the poses it produced.
    mWorld->updateAabbs();
    mPairs->finishStep(*mWorld->getDispatcher());
}

// mSimulating stays set here; fetchResults clears it on the caller's side, so the scene remains
// closed to changes until the results are fetched.
void Scene::stepDone()
{
    mStepSignal.finish();
}

// False means either that no step was started or, without block, that the step is still running.
bool Scene::checkResults(bool block)
{
    if (!mSimulating)
        return false;
    return mStepSignal.done(block);
}

bool Scene::fetchResults(bool block, uint32_t* errorState)
{
    if (errorState)
        *errorState = 0;
    if (!checkResults(block))
        return false;
    for (RigidActor* a : mActors)
        if (RigidDynamic* body = a->isRigidDynamic())
            body->finishStep();
    // Cleared before the callbacks run, so that they may add or remove actors, which is refused
    // while the flag is set.
    mSimulating = false;
    deliverJointBreaks();
    mPairs->deliver(mDesc.simulationEventCallback);
    return true;
}

void Scene::deliverJointBreaks()
{
    std::vector<Joint*> broken;
    // Runs even without a callback, so joints are finished after every fetched step; only the
    // report depends on there being a listener.
    mPhysics->finishJoints(*this, mStepDt, broken);
    if (broken.empty() || !mDesc.simulationEventCallback)
        return;
    std::vector<ConstraintInfo> infos;
    for (Joint* j : broken)
        infos.push_back({j->getConstraint(), j, kJointConstraintType});
    // All breaks of the step go out in one call. The array is local, so the pointer is valid only
    // during that call.
    mDesc.simulationEventCallback->onConstraintBreak(infos.data(), uint32_t(infos.size()));
}

// Takes the caller's name for its messages. The step is refused when one is still unfetched, or
// when dt is zero, negative, infinite or NaN.
bool StepMayStart(bool simulating, float dt, const char* operation)
{
    if (simulating)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "%s: the previous step was not fetched.", operation);
        return false;
    }
    if (!std::isfinite(dt) || !(dt > 0))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: the time step must be above 0.", operation);
        return false;
    }
    return true;
}

} // namespace PhysicsSDK
