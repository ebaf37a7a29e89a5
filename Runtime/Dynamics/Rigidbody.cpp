/*
 * Keeps a body's stored settings and its SDK actor in step; while an actor exists, it holds the
 * live values. Create makes an actor in or out of the scene, and a change between the two replaces
 * it: CleanupInternal takes the colliders and wheels off and recreates them, while pose,
 * velocities and hand-set mass values are carried over. Changes to centre, constraints or an
 * automatic tensor meet in UpdateMassDistribution, where freezes are applied after fresh inertia
 * has been written. In the other direction, TransformChanged and FetchPoseFromTransform bring the
 * transform's pose to the actor.
 */
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelCollider.h"

#include "External/PhysicsSDK/Physics.h"
#include "External/PhysicsSDK/RigidBodyExt.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Scene.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/RigidbodyShapes.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

using namespace PhysicsSDK;

namespace
{
Rigidbody& Receiver(void* receiver)
{
    // Handlers get the receiver as a void pointer made from a Component, so it goes back to that
    // type first and down to Rigidbody after.
    return *static_cast<Rigidbody*>(static_cast<Derud::Component*>(receiver));
}

void OnTransformChangedHandler(void* receiver, int, MessageData& data)
{
    Receiver(receiver).TransformChanged(data.GetInt());
}

void OnAnimatorMoveBuiltinHandler(void* receiver, int, MessageData& data)
{
    Receiver(receiver).ApplyRootMotionBuiltin(data.GetPointer<RootMotionData>());
}

// What a body carries from an actor it replaces.
struct CarriedActorState
{
    PhysicsSDK::Transform pose;
    PhysicsSDK::Transform massFrame;
    Vec3 inertia;
    Vec3 velocity;
    Vec3 angularVelocity;
    uint32_t solverIterations = 0;
    float sleepThreshold = 0;
};

// Runs while the old actor still exists, since CleanupInternal releases it. The velocity
// iterations are read because the call fills both counts, then dropped: bodies here use 1.
CarriedActorState ReadCarriedState(const RigidDynamic& actor)
{
    CarriedActorState s;
    s.pose = actor.getGlobalPose();
    s.massFrame = actor.getCMassLocalPose();
    s.inertia = actor.getMassSpaceInertiaTensor();
    s.velocity = actor.getLinearVelocity();
    s.angularVelocity = actor.getAngularVelocity();
    uint32_t velocityIterations = 0;
    actor.getSolverIterationCounts(s.solverIterations, velocityIterations);
    s.sleepThreshold = actor.getSleepThreshold();
    return s;
}

bool IsConcaveMesh(const Collider& collider)
{
    return collider.IsDerivedFrom<MeshCollider>() && !static_cast<const MeshCollider&>(collider).GetConvex();
}

// A triangle shape is on the actor: it cannot stay while the solver moves the body.
bool ActorHasConcaveMeshShape(const RigidActor& actor)
{
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    CollectShapeColliders(actor, colliders);
    for (const Collider* collider : colliders)
        if (IsConcaveMesh(*collider))
            return true;
    return false;
}

// A triangle collider that a moving body turned away, waiting below `body` for it to become
// kinematic again.
bool HasRefusedConcaveMesh(const ::Transform& transform, const Rigidbody& body)
{
    // Refused means enabled and active but without a shape. The walk also enters objects with
    // bodies of their own, so FindNewAttachedRigidbody sorts out the meshes that would join
    // another body.
    if (const MeshCollider* mesh = transform.GetGameObject().QueryComponent<MeshCollider>())
        if (!mesh->GetShape() && IsConcaveMesh(*mesh) && mesh->GetEnabled() && mesh->IsActive() &&
            mesh->FindNewAttachedRigidbody(nullptr) == &body)
            return true;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (HasRefusedConcaveMesh(transform.GetChild(i), body))
            return true;
    return false;
}

void BroadcastForceRecreateCollider(Rigidbody& body)
{
    MessageData none;
    body.GetGameObject().QueryComponent<::Transform>()->BroadcastMessageAny(kForceRecreateCollider, none);
}

constexpr uint32_t kPositionAndRotation = ::Transform::kPositionChanged | ::Transform::kRotationChanged;
// A change driven by animation: a kinematic body follows it only through its target.
constexpr int kAnimationDrivenChange = 0x10;
}

Rigidbody::Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

Rigidbody::~Rigidbody() = default;

void Rigidbody::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_Rigidbody, kTransformChanged, &OnTransformChangedHandler,
                                              kMessageParameterInt);
    Derud::GameObject::RegisterMessageHandler(CLASS_Rigidbody, kAnimatorMoveBuiltin, &OnAnimatorMoveBuiltinHandler,
                                              kMessageParameterAnimatorMove);
}

// --- activation ---------------------------------------------------------------------------------

void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const bool active = GetGameObjectPtr() && IsActive();
    // An inactive object gets an actor too, kept out of the scene, so settings and mass have
    // somewhere to live.
    Create(active);
    if (!m_Actor)
        return;
    // Objects the persistent manager awakes after a load carry their settings into Create already.
    if ((mode & 1) == 0)
        ApplySerializedSettings();
    UpdateInterpolationNode();
    if (active)
        FetchPoseFromTransform();
    if (!m_IsKinematic)
        m_PoseFlags &= ~kPoseFromTransform;
    // A body added to a live game object pulls the colliders already there onto itself.
    if ((mode & kActivateAwakeFromLoad) && GetGameObjectPtr())
        BroadcastForceRecreateCollider(*this);
    // Create takes the body off the sorted list when it replaces an actor and does not put it
    // back, so this has to come after it.
    UpdateSortedBody();
}

void Rigidbody::Deactivate(Derud::DeactivateOperation operation)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->GetReports().RemoveFromTriggerEnterCacheIfRequired(this, nullptr);
    // Going inactive swaps the actor for one outside the scene. When the game object is being
    // destroyed that rebuild is skipped, and MainThreadCleanup releases the actor.
    if (operation != Derud::kWillDestroyGameObjectDeactivate)
        Create(false);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->GetBodies().RemoveBody(*this);
    Super::Deactivate(operation);
}

void Rigidbody::MainThreadCleanup()
{
    CleanupInternal(false);
    Super::MainThreadCleanup();
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Negated so that NaN fails the test and becomes the minimum as well.
    if (!(m_Mass > kMinMass))
        m_Mass = kMinMass;
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Interpolate = 0;
    // Without an actor the fields are written directly, the applied modes along with the stored
    // ones; with one, the setters below carry the defaults on to it.
    if (!m_Actor)
    {
        m_Mass = 1;
        m_AngularDrag = 0.05f;
        m_Drag = 0;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = m_AppliedCollisionDetection = 0;
        m_DetectCollisions = m_AppliedDetectCollisions = true;
        return;
    }
    SetMass(1);
    SetAngularDrag(0.05f);
    SetDrag(0);
    SetConstraints(0);
    SetIsKinematic(false);
    WakeUp();
    SetUseGravity(true);
    SetCollisionDetectionMode(0);
    UpdateInterpolationNode();
}

// --- the actor ----------------------------------------------------------------------------------

void Rigidbody::Create(bool inScene)
{
    if (m_Actor && m_ActorInScene == inScene)
        return;
    Physics* sdk = GetDynamicsSDK();
    Scene* scene = GetDynamicsScene();
    if (!sdk || !scene)
        return;
    // Made before the old actor is touched: on failure the body keeps the one it had.
    RigidDynamic* actor = sdk->createRigidDynamic(PhysicsSDK::Transform());
    if (!actor)
    {
        ErrorStringObject(kCouldNotCreateActorMessage, GetInstanceID());
        return;
    }
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const PhysicsSettings defaults;
    const PhysicsSettings& settings = manager ? manager->GetSettings() : defaults;
    actor->setSolverIterationCounts(uint32_t(settings.GetSolverIterationCount()), 1);
    actor->setSleepThreshold(settings.GetSleepThreshold());
    actor->userData = this;

    if (m_Actor)
    {
        const CarriedActorState carried = ReadCarriedState(*m_Actor);
        CleanupInternal(true);
        m_ActorInScene = inScene;
        m_Actor = actor;
        m_Actor->setGlobalPose(carried.pose, false);
        // Values set by hand are carried over. For a dynamic body an automatic tensor is left to
        // ApplySerializedSettings, whose SetMass works it out again from the shapes.
        if (!m_AutomaticInertiaTensor)
        {
            SetInertiaTensorRotation(FromPx(carried.massFrame.q));
            // Straight onto the actor: a rotation freeze leaves 0 on its axes, which the script
            // setter refuses.
            m_Actor->setMassSpaceInertiaTensor(carried.inertia);
        }
        if (!m_AutomaticCenterOfMass)
            SetCenterOfMass(FromPx(carried.massFrame.p));
        // The old actor's own counts and threshold replace the defaults set above, so values a
        // script gave survive the swap.
        m_Actor->setSolverIterationCounts(carried.solverIterations, 1);
        m_Actor->setSleepThreshold(carried.sleepThreshold);
        ApplySerializedSettings();
        // Only a body in a scene takes velocities.
        if (inScene)
            scene->addActor(*m_Actor);
        SetVelocity(FromPx(carried.velocity));
        SetAngularVelocity(FromPx(carried.angularVelocity));
    }
    else
    {
        m_ActorInScene = inScene;
        m_Actor = actor;
        m_Actor->setMassSpaceInertiaTensor(Vec3(1, 1, 1));
        m_Actor->setMass(m_Mass);
        m_Actor->setLinearDamping(m_Drag);
        m_Actor->setAngularDamping(m_AngularDrag);
        m_Actor->setActorFlag(ActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
        m_Actor->setRigidBodyFlag(RigidBodyFlag::eKINEMATIC, m_IsKinematic);
        if (inScene)
            scene->addActor(*m_Actor);
    }
    if (inScene && GetGameObjectPtr())
        SupportedMessagesDidChange(int(GetGameObject().GetSupportedMessages()));
    // CleanupInternal dropped the interpolation node with the old actor; a new one is made if it
    // is still wanted.
    UpdateInterpolationNode();
}

void Rigidbody::ApplySerializedSettings()
{
    // The setter compares with the actor and not with the field, so the stored flag reaches a
    // fresh actor. It goes first because the mass model run by SetMass branches on it.
    SetIsKinematic(m_IsKinematic);
    SetMass(m_Mass);
    m_Actor->setLinearDamping(m_Drag);
    m_Actor->setAngularDamping(m_AngularDrag);
    SetUseGravity(m_UseGravity);
    SetCollisionDetectionMode(m_CollisionDetection);
    SetDetectCollisions(m_DetectCollisions);
    // Compared with itself the setter would return at once: the bits are applied anew.
    const int constraints = m_Constraints;
    // Starting from 0 also means no bit counts as freed, so SetConstraints does not wake the body
    // for it.
    m_Constraints = 0;
    SetConstraints(constraints);
}

void Rigidbody::CleanupInternal(bool recreateColliders)
{
    if (m_Actor)
    {
        // Listed before the clean-up, because the actor's shapes are what lead to the colliders
        // and the same list serves to recreate them.
        dynamic_array<Collider*> colliders(kMemTempAlloc);
        CollectShapeColliders(*m_Actor, colliders);
        const bool sdkRunning = GetDynamicsSDK() != nullptr;
        for (Collider* collider : colliders)
            collider->Cleanup();
        // The vehicle goes with its last wheel.
        const std::vector<WheelCollider*> wheels = GetVehicleWheels();
        for (WheelCollider* wheel : wheels)
            wheel->Cleanup();
        if (sdkRunning)
        {
            if (m_ActorInScene && m_Actor->getScene())
                m_Actor->getScene()->removeActor(*m_Actor, true);
            m_Actor->release();
        }
        m_Actor = nullptr;
        if (recreateColliders)
        {
            for (Collider* collider : colliders)
                collider->RecreateCollider(this);
            for (WheelCollider* wheel : wheels)
                wheel->RecreateCollider(this);
        }
        // The manager is given a plain pointer to the node, so the node leaves its list before
        // reset frees it.
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->GetBodies().RemoveInterpolation(m_InterpolationInfo.get());
        m_InterpolationInfo.reset();
        // With the applied modes equal to the stored ones, the mode setters in
        // ApplySerializedSettings return without recreating the shapes again.
        m_AppliedCollisionDetection = m_CollisionDetection;
        m_AppliedDetectCollisions = m_DetectCollisions;
    }
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->GetBodies().RemoveBody(*this);
}

void Rigidbody::UpdateSortedBody()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!manager)
        return;
    // Removed first so that a new depth moves the body instead of listing it twice; a body whose
    // actor is outside the scene stays off the list.
    manager->GetBodies().RemoveBody(*this);
    if (m_Actor && m_ActorInScene)
        manager->GetBodies().AddBody(GetTransformDepth(*GetGameObject().QueryComponent<::Transform>()), *this);
}

void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate == 0 || !m_ActorInScene || !m_Actor)
    {
        if (manager)
            manager->GetBodies().RemoveInterpolation(m_InterpolationInfo.get());
        m_InterpolationInfo.reset();
        return;
    }
    if (m_InterpolationInfo)
        return;
    m_InterpolationInfo = std::make_unique<RigidbodyInterpolationInfo>();
    m_InterpolationInfo->body = this;
    if (manager)
        manager->GetBodies().AddInterpolation(m_InterpolationInfo.get());
}

void Rigidbody::DisableInterpolationThisFrame()
{
    if (m_InterpolationInfo)
        m_InterpolationInfo->disabled = 1;
}

// --- mass model ---------------------------------------------------------------------------------

bool Rigidbody::HasSimulationShape() const
{
    return ActorHasNonTriggerShape(*m_Actor);
}

void Rigidbody::UpdateMassDistribution()
{
    if (!m_Actor)
        return;
    // A kinematic body takes its mass alone. SetIsKinematic runs this method again when the body
    // turns dynamic, and an automatic centre and inertia are worked out then.
    if (m_Actor->isKinematic())
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_AutomaticInertiaTensor && !m_AutomaticCenterOfMass)
    {
        UpdateVehicleMasses();
        return;
    }
    // Triggers have no part in the mass, so a body with nothing but triggers counts as empty:
    // centre at the origin and inertia (1, 1, 1) where these are automatic.
    if (!HasSimulationShape())
    {
        if (m_AutomaticCenterOfMass)
            m_Actor->setCMassLocalPose(PhysicsSDK::Transform(Vec3(0, 0, 0), m_Actor->getCMassLocalPose().q));
        if (m_AutomaticInertiaTensor)
        {
            m_Actor->setMass(m_Mass);
            m_Actor->setMassSpaceInertiaTensor(Vec3(1, 1, 1));
            if (m_Constraints != 0)
                ApplyConstraints();
        }
        UpdateVehicleMasses();
        return;
    }
    // The SDK call below writes the mass frame and the inertia, so the parts set by hand are saved
    // here. A manual centre goes in as an argument; a manual tensor and its rotation are put back
    // afterwards.
    const PhysicsSDK::Transform savedFrame = m_Actor->getCMassLocalPose();
    const Vec3 savedInertia = m_Actor->getMassSpaceInertiaTensor();
    RigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass, m_AutomaticCenterOfMass ? nullptr : &savedFrame.p, false);
    if (!m_AutomaticInertiaTensor)
    {
        m_Actor->setCMassLocalPose(PhysicsSDK::Transform(m_Actor->getCMassLocalPose().p, savedFrame.q));
        m_Actor->setMassSpaceInertiaTensor(savedInertia);
    }
    UpdateVehicleMasses();
    // Last, because the fresh inertia has wiped the zeros that a rotation freeze keeps on its
    // axes.
    if (m_Constraints != 0)
        ApplyConstraints();
}

void Rigidbody::ApplyConstraints()
{
    if (!m_Actor || !GetGameObjectPtr())
        return;
    const PhysicsSDK::Transform massFrame = m_Actor->getCMassLocalPose();
    const ::Transform& transform = *GetGameObject().QueryComponent<::Transform>();
    const Vec3 P = ToPx(transform.GetPosition());
    const Quat R = ToPx(transform.GetRotation());
    const PhysicsSDK::Transform actorPose = m_Actor->getGlobalPose();
    Vec3 v = m_Actor->getLinearVelocity();
    // Both points are the centre of mass in world space, once from the transform and once from the
    // actor. With local centre (0, 1, 0), the transform at the origin and the actor moved to (3,
    // 0, 2), both unrotated, held is (0, 1, 0) and current (3, 1, 2).
    const Vec3 held = P + R.rotate(massFrame.p);
    const Vec3 current = actorPose.p + actorPose.q.rotate(massFrame.p);
    const bool kinematic = m_Actor->isKinematic();

    // Each frozen world axis holds the centre of mass where the transform (still the pose from
    // before the step: write-back follows) puts it.
    Vec3 c = current;
    float* cAxis[3] = {&c.x, &c.y, &c.z};
    float* vAxis[3] = {&v.x, &v.y, &v.z};
    const float heldAxis[3] = {held.x, held.y, held.z};
    // Relies on the Y and Z bits following the X bit. Freezing X in the example gives c = (0, 1,
    // 2) and stops the velocity along x.
    for (int i = 0; i < 3; ++i)
        if (m_Constraints & (kFreezePositionX << i))
        {
            *cAxis[i] = heldAxis[i];
            *vAxis[i] = 0;
        }
    if (!kinematic)
        m_Actor->setLinearVelocity(v, false);

    if (m_Constraints & kFreezeRotation)
    {
        // Inertia and spin are handled axis by axis in the mass frame, so the world angular
        // velocity is turned into it and back.
        const Quat massRotation = actorPose.q * massFrame.q;
        Vec3 w = massRotation.rotateInv(m_Actor->getAngularVelocity());
        Vec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        float* wAxis[3] = {&w.x, &w.y, &w.z};
        float* iAxis[3] = {&inertia.x, &inertia.y, &inertia.z};
        bool changed = false;
        // An axis already at 0 is skipped, so a body frozen earlier is not written to again.
        for (int i = 0; i < 3; ++i)
            if ((m_Constraints & (kFreezeRotationX << i)) && *iAxis[i] > 0)
            {
                *iAxis[i] = 0;
                *wAxis[i] = 0;
                changed = true;
            }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(inertia);
            if (!kinematic)
                m_Actor->setAngularVelocity(massRotation.rotate(w), true);
        }
    }
    // The mass frame's rotation cancels out, so the actor keeps its own. Taking the rotated centre
    // off c turns the centre of mass back into a position: (0, 1, 2) − (0, 1, 0) = (0, 0, 2) in
    // the example.
    const Quat rotation = (actorPose.q * massFrame.q) * massFrame.q.getConjugate();
    m_Actor->setGlobalPose(PhysicsSDK::Transform(c - rotation.rotate(massFrame.p), rotation.getNormalized()), false);
}

void Rigidbody::SetMass(float mass)
{
    m_Mass = std::clamp(mass, kMinMass, kMaxMass);
    // The clamp lets NaN through, since comparisons with it are false.
    if (std::isnan(mass))
        m_Mass = kMinMass;
    if (!m_Actor)
        return;
    // An automatic tensor depends on the mass and has to be worked out anew; one set by hand
    // stays.
    if (m_AutomaticInertiaTensor)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
    // UpdateMassDistribution returns before the wheels for a kinematic body, and the manual branch
    // does not call it at all.
    UpdateVehicleMasses();
}

float Rigidbody::GetMass() const
{
    // The actor's value wins while there is one, as in the other getters of this kind: SetDensity,
    // for one, changes the mass there and not in m_Mass.
    return m_Actor ? m_Actor->getMass() : m_Mass;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor)
        m_Actor->setLinearDamping(drag);
}

float Rigidbody::GetDrag() const
{
    return m_Actor ? m_Actor->getLinearDamping() : m_Drag;
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor)
        m_Actor->setAngularDamping(drag);
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor ? m_Actor->getAngularDamping() : m_AngularDrag;
}

void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use;
    if (!m_Actor)
        return;
    // A sleeping body would otherwise stay where it hangs when gravity comes back.
    if (use)
        WakeupPxActorIfPossible(m_Actor);
    m_Actor->setActorFlag(ActorFlag::eDISABLE_GRAVITY, !use);
}

bool Rigidbody::GetUseGravity() const
{
    return m_Actor ? (m_Actor->getActorFlags() & ActorFlag::eDISABLE_GRAVITY) == 0 : m_UseGravity;
}

void Rigidbody::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    // Bits that were set and are no longer: going from 6 to 2, 6 & ~2 = 4, so the body is woken.
    // Adding a freeze gives 0 and skips that wake.
    const bool freed = (m_Constraints & ~constraints) != 0;
    m_Constraints = constraints;
    if (!m_Actor)
        return;
    if (freed)
        WakeupPxActorIfPossible(m_Actor);
    // A freeze overwrites an axis's inertia with 0 and the old value is not kept, so thawing an
    // automatic tensor means recalculating it.
    UpdateMassDistribution();
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    SetConstraints(freeze ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation));
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (!m_Actor || m_Actor->isKinematic() == kinematic)
        return;
    // Triangle colliders ask the stored flag whether the body may carry them: they leave before
    // the body starts to move and come back once it is kinematic again.
    const bool concave = m_ActorInScene && GetGameObjectPtr() &&
                         (ActorHasConcaveMeshShape(*m_Actor) ||
                          (kinematic && HasRefusedConcaveMesh(*GetGameObject().QueryComponent<::Transform>(), *this)));
    if (concave && !kinematic)
        BroadcastForceRecreateCollider(*this);
    m_Actor->setRigidBodyFlag(RigidBodyFlag::eKINEMATIC, kinematic);
    if (concave && kinematic)
        BroadcastForceRecreateCollider(*this);
    UpdateInterpolationNode();
    // After the flag is on the actor, because the mass model asks the actor which kind of body it
    // is.
    UpdateMassDistribution();
    m_IsKinematic = m_Actor->isKinematic();
    m_PoseFlags &= ~kPoseFromTransform;
    if (!m_IsKinematic)
        WakeupPxActorIfPossible(m_Actor);
}

void Rigidbody::RecreateShapes()
{
    if (!m_Actor)
        return;
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    CollectShapeColliders(*m_Actor, colliders);
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compared with the mode last applied: ApplySerializedSettings passes the stored field itself,
    // so a test against that field would find no change.
    if (mode == m_AppliedCollisionDetection)
    {
        m_CollisionDetection = mode;
        return;
    }
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    RecreateShapes();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_AppliedDetectCollisions)
    {
        m_DetectCollisions = detect;
        return;
    }
    m_DetectCollisions = m_AppliedDetectCollisions = detect;
    RecreateShapes();
}

void Rigidbody::SetInterpolation(int interpolation)
{
    m_Interpolate = uint8_t(interpolation);
    UpdateInterpolationNode();
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (!m_Actor)
        return;
    // Written before the update below, which reads the centre back from the actor and keeps it
    // once the flag says manual.
    m_Actor->setCMassLocalPose(PhysicsSDK::Transform(ToPx(center), m_Actor->getCMassLocalPose().q));
    m_AutomaticCenterOfMass = false;
    UpdateMassDistribution();
    // The mass model of a kinematic body stops at its mass; its wheels still hang from the new
    // centre.
    if (m_Actor->isKinematic())
        UpdateVehicleMasses();
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor ? FromPx(m_Actor->getCMassLocalPose().p) : Vector3f(0, 0, 0);
}

void Rigidbody::ResetCenterOfMass()
{
    // A kinematic body keeps its present centre until it turns dynamic, as the update stops at its
    // mass.
    m_AutomaticCenterOfMass = true;
    UpdateMassDistribution();
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_AutomaticInertiaTensor = false;
    if (!m_Actor)
        return;
    const float epsilon = 1.1920929e-07f;
    // Each axis must exceed the float epsilon: (1, 0, 1) is refused, and so is a NaN. The actor
    // then keeps the inertia it had.
    if (tensor.x > epsilon && tensor.y > epsilon && tensor.z > epsilon)
        m_Actor->setMassSpaceInertiaTensor(ToPx(tensor));
    else
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor ? FromPx(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1, 1, 1);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_AutomaticInertiaTensor = false;
    // A rotation that fails the SDK's own check is dropped; an accepted one is normalised and
    // leaves the centre in place.
    if (!m_Actor || !ToPx(rotation).isSane())
        return;
    m_Actor->setCMassLocalPose(PhysicsSDK::Transform(m_Actor->getCMassLocalPose().p, ToPx(rotation).getNormalized()));
    UpdateVehicleMasses();
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor ? FromPx(m_Actor->getCMassLocalPose().q) : Quaternionf::identity;
}

void Rigidbody::ResetInertiaTensor()
{
    m_AutomaticInertiaTensor = true;
    UpdateMassDistribution();
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    if (!m_Actor)
        return Vector3f(0, 0, 0);
    return FromPx(m_Actor->getGlobalPose().transform(m_Actor->getCMassLocalPose().p));
}

void Rigidbody::SetDensity(float density)
{
    if (m_Actor)
        RigidBodyExt::updateMassAndInertia(*m_Actor, density, nullptr, false);
}

void Rigidbody::SetSolverIterationCount(int count)
{
    // Kept on the actor alone, so nothing is stored without one; Create hands the count on to a
    // replacement.
    if (m_Actor)
        m_Actor->setSolverIterationCounts(uint32_t(count), 1);
}

int Rigidbody::GetSolverIterationCount() const
{
    uint32_t position = 0, velocity = 0;
    if (m_Actor)
        m_Actor->getSolverIterationCounts(position, velocity);
    return int(position);
}

void Rigidbody::SetSleepThreshold(float threshold)
{
    if (m_Actor)
        m_Actor->setSleepThreshold(threshold);
}

float Rigidbody::GetSleepThreshold() const
{
    return m_Actor ? m_Actor->getSleepThreshold() : 0.0f;
}

void Rigidbody::SetMaxAngularVelocity(float velocity)
{
    if (m_Actor)
        m_Actor->setMaxAngularVelocity(velocity);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor ? m_Actor->getMaxAngularVelocity() : 0.0f;
}

void Rigidbody::SetMaxDepenetrationVelocity(float velocity)
{
    if (m_Actor)
        m_Actor->setMaxDepenetrationVelocity(velocity);
}

float Rigidbody::GetMaxDepenetrationVelocity() const
{
    return m_Actor ? m_Actor->getMaxDepenetrationVelocity() : 0.0f;
}

// --- pose from the transform --------------------------------------------------------------------

void Rigidbody::WakeupPxActorIfPossible(RigidActor* actor)
{
    RigidDynamic* dynamic = actor ? actor->isRigidDynamic() : nullptr;
    // Wakes just a dynamic body in a scene; null is accepted, so callers can pass m_Actor as it
    // is.
    if (dynamic && !dynamic->isKinematic() && dynamic->getScene())
        dynamic->wakeUp();
}

void Rigidbody::FetchPoseFromTransform()
{
    if (!m_Actor)
        return;
    const ::Transform& transform = *GetGameObject().QueryComponent<::Transform>();
    const PhysicsSDK::Transform pose(ToPx(transform.GetPosition()), ToPx(transform.GetRotation()).getNormalized());
    // The target is set along with the pose so that the next step does not pull the body towards
    // an older one; an actor outside the scene gets the pose alone.
    if (m_Actor->isKinematic())
    {
        if (m_ActorInScene)
            m_Actor->setKinematicTarget(pose);
        m_PoseFlags |= kPoseFromTransform;
    }
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::TransformChanged(int mask)
{
    if (!m_Actor)
        return;
    // A new parent gives a new depth: the write-back must still set parents before children.
    if (mask & ::Transform::kParentChanged)
        UpdateSortedBody();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool kinematic = m_Actor->isKinematic();
    // With transform messages off, an awake dynamic body ignores the change; a kinematic or
    // sleeping one still follows it.
    if (manager && !manager->GetBodies().IsTransformMessageEnabled() && !kinematic && !m_Actor->isSleeping())
        return;
    const ::Transform& transform = *GetGameObject().QueryComponent<::Transform>();
    // Starts from the actor's pose, so the half that did not change keeps the actor's value.
    PhysicsSDK::Transform pose = m_Actor->getGlobalPose();
    // A scale change refreshes both halves, even when neither of their bits is set.
    const bool both = (uint32_t(mask) & kPositionAndRotation) == kPositionAndRotation || (mask & ::Transform::kScaleChanged);
    const bool rotation = both || (mask & ::Transform::kRotationChanged);
    const bool position = both || (mask & ::Transform::kPositionChanged);
    if (!rotation && !position)
        return;
    if (rotation)
        pose.q = ToPx(transform.GetRotation()).getNormalized();
    if (position)
        pose.p = ToPx(transform.GetPosition());
    if (!kinematic)
    {
        m_Actor->setGlobalPose(pose, true);
        // The body jumped, and smoothing between the old and the new pose would show it sliding
        // there.
        DisableInterpolationThisFrame();
        return;
    }
    if (!(mask & kAnimationDrivenChange))
        m_Actor->setGlobalPose(pose, true);
    if (both)
    {
        if (m_ActorInScene)
            m_Actor->setKinematicTarget(pose);
    }
    else if (rotation)
        UpdateKinematicTarget(pose.q);
    else
        UpdateKinematicTarget(pose.p);
    m_PoseFlags |= kPoseFromTransform;
}

// --- contact reports ----------------------------------------------------------------------------

void Rigidbody::SupportedMessagesDidChange(int bits)
{
    Super::SupportedMessagesDidChange(bits);
    if (!m_Actor)
        return;
    const uint32_t reportBits = ContactReportBits(uint32_t(bits));
    // Pairs entered earlier join the stay states, so stays start for colliders already inside
    // without a new enter.
    if ((bits & kSupportsTriggerStay) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->GetReports().AddToTriggerStayStatesIfRequired(this, nullptr);
    SetShapeContactReportBits(*m_Actor, reportBits);
}

IMPLEMENT_CLASS_HAS_INIT(Rigidbody)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)
