// The body's motion interface: forces in the engine's modes, velocities, teleports and moves
// (kinematic targets for kinematic bodies), sleeping, the closest point of its shapes and
// explosions.

#include "Runtime/Dynamics/Rigidbody.h"

#include "External/PhysicsSDK/GeometryQuery.h"
#include "External/PhysicsSDK/RigidBodyExt.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/RigidbodyForceMode.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/RootMotionData.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>
#include <limits>

using namespace PhysicsSDK;

namespace
{
constexpr const char* kRotationNotUnitMessage = "Rotation quaternions must be unit length.";
constexpr const char* kNotFiniteMessage = "Rigidbody: a force's point of application must be finite; the force is ignored.";

// The comparison is exact, and NaN is not equal to 0, so a vector that is not finite does not
// count as zero and still reaches the SDK's own check.
bool IsZero(const Vector3f& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// `firstBit` is the x axis's bit, and y and z must be the next two bits up: with a first bit of 2,
// the tests are 2, 4 and 8.
Vector3f ClearFrozen(Vector3f v, int constraints, int firstBit)
{
    if (constraints & firstBit)
        v.x = 0;
    if (constraints & (firstBit << 1))
        v.y = 0;
    if (constraints & (firstBit << 2))
        v.z = 0;
    return v;
}
}

// Forces, velocities and poses that are not finite are refused by the SDK itself, with its own
// error. A point of application is not handed to it as such: from a point that is not finite the
// SDK would take the force and refuse only the torque made from it, pushing the body with half a
// call. Such a point is refused here, before anything is applied.
#define REFUSE_NOT_FINITE(vector)                              \
    do                                                         \
    {                                                          \
        if (!IsFinite(vector))                                 \
        {                                                      \
            ErrorStringObject(kNotFiniteMessage, GetInstanceID()); \
            return;                                            \
        }                                                      \
    } while (0)

// The common gate of the force and torque calls. A zero vector stops here because those calls pass
// true for the SDK's wake argument, and a push of nothing should not reach them. The null test
// comes first since the last test reads the actor.
bool Rigidbody::AcceptsForce(const Vector3f& vector) const
{
    return m_Actor && m_ActorInScene && !IsZero(vector) && !m_Actor->isKinematic();
}

bool Rigidbody::CheckRotation(const Quaternionf& rotation) const
{
    // isSane accepts a small error in length, which is why callers still normalise a rotation that
    // passes. A refused rotation logs an error and the caller leaves the pose as it was.
    if (ToPx(rotation).isSane())
        return true;
    ErrorStringObject(kRotationNotUnitMessage, GetInstanceID());
    return false;
}

// --- forces -------------------------------------------------------------------------------------

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (!AcceptsForce(force))
        return;
    Vector3f converted;
    ForceMode::Enum pxMode;
    // The conversion uses m_Mass, so the SDK receives a force or an impulse whichever engine mode
    // was asked for.
    ModeToForceOrImpulse(force, mode, m_Mass, converted, pxMode);
    m_Actor->addForce(ToPx(converted), pxMode, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (!AcceptsForce(force))
        return;
    Vector3f converted;
    ForceMode::Enum pxMode;
    ModeToForceOrImpulse(force, mode, m_Mass, converted, pxMode);
    // At the centre of mass, so the force adds no spin.
    RigidBodyExt::addLocalForceAtLocalPos(*m_Actor, ToPx(converted), m_Actor->getCMassLocalPose().p, pxMode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (!AcceptsForce(force))
        return;
    // Tested after AcceptsForce, so a call that would have done nothing anyway logs no error.
    REFUSE_NOT_FINITE(position);
    Vector3f converted;
    ForceMode::Enum pxMode;
    // The conversion is required here: the SDK's force-at-position helpers support force and
    // impulse but not the two modes that ignore mass.
    ModeToForceOrImpulse(force, mode, m_Mass, converted, pxMode);
    RigidBodyExt::addForceAtPos(*m_Actor, ToPx(converted), ToPx(position), pxMode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (!AcceptsForce(torque))
        return;
    // Unlike a linear force, the torque is not multiplied by m_Mass. Turning an angular
    // acceleration into a torque takes the inertia tensor, so the mode is passed on and the SDK
    // does that step.
    m_Actor->addTorque(ToPx(torque), TorqueForceMode(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (!AcceptsForce(torque))
        return;
    // addTorque expects world space, so the local torque is first turned by the actor's rotation.
    m_Actor->addTorque(m_Actor->getGlobalPose().q.rotate(ToPx(torque)), TorqueForceMode(mode), true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    if (!m_Actor || !m_ActorInScene)
        return;
    // AddForceAtPosition checks just the computed closest point, so the explosion's own centre has
    // to be checked here, before the search uses it.
    REFUSE_NOT_FINITE(position);
    const Vector3f adjusted(position.x, position.y - upwardsModifier, position.z);
    Vector3f closest;
    float sqrDistance = 0;
    // Two points are in play. The strength comes from the distance to the real centre, while the
    // direction comes from the centre lowered by upwardsModifier, which tilts the push upwards.
    // The second search therefore replaces `closest` but throws its distance away.
    ClosestPointOnBounds(position, closest, sqrDistance);
    if (upwardsModifier != 0)
    {
        float unused = 0;
        ClosestPointOnBounds(adjusted, closest, unused);
    }
    // The strength falls linearly to zero at the radius: at distance 4 with radius 10 the falloff
    // is 0.6, so a force of 500 pushes with 300. A radius of about zero or less turns the falloff
    // off and gives full strength at every distance.
    const float falloff = radius > Vector3f::epsilon ? 1 - std::min(1.0f, std::sqrt(sqrDistance) / radius) : 1.0f;
    Vector3f v = closest - adjusted;
    Vector3f direction(0, 1, 0);
    // If the lowered centre coincides with the closest point, there is no direction between them.
    // The push then goes from that centre towards the centre of mass, and straight up if those two
    // coincide as well.
    if (Magnitude(v) > Vector3f::epsilon)
        direction = v / Magnitude(v);
    else
    {
        v = GetWorldCenterOfMass() - adjusted;
        if (Magnitude(v) > Vector3f::epsilon)
            direction = v / Magnitude(v);
    }
    // Beyond the radius the vector is zero and AcceptsForce drops it; kinematic bodies are turned
    // away there too.
    AddForceAtPosition(direction * (falloff * force), closest, mode);
}

// --- velocities ---------------------------------------------------------------------------------

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor ? FromPx(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    // Components on frozen axes are zeroed before the SDK sees them, so a caller cannot set a body
    // moving along a locked axis.
    if (m_Actor)
        m_Actor->setLinearVelocity(ToPx(ClearFrozen(velocity, m_Constraints, kFreezePositionX)), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor ? FromPx(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor)
        m_Actor->setAngularVelocity(ToPx(ClearFrozen(velocity, m_Constraints, kFreezeRotationX)), true);
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor ? FromPx(RigidBodyExt::getVelocityAtPos(*m_Actor, ToPx(worldPoint))) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& localPoint) const
{
    if (!m_Actor)
        return Vector3f(0, 0, 0);
    // The actor's pose holds a rotation and a translation but no scale, so `localPoint` is taken
    // in unscaled units.
    return FromPx(RigidBodyExt::getVelocityAtPos(*m_Actor, m_Actor->getGlobalPose().transform(ToPx(localPoint))));
}

// --- pose ---------------------------------------------------------------------------------------

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor ? FromPx(m_Actor->getGlobalPose().p) : Vector3f(0, 0, 0);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor ? FromPx(m_Actor->getGlobalPose().q) : Quaternionf::identity;
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (!m_Actor)
        return;
    PhysicsSDK::Transform pose = m_Actor->getGlobalPose();
    pose.p = ToPx(position);
    // A kinematic body gets its target moved along with its pose, so a target left by an earlier
    // MovePosition does not keep the old place. For any other body this is a teleport, and
    // interpolation is held off so the transform is not blended between the old and new places.
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTarget(pose.p);
        m_PoseFlags &= ~kPoseFromTransform;
    }
    else
        DisableInterpolationThisFrame();
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!CheckRotation(rotation) || !m_Actor)
        return;
    PhysicsSDK::Transform pose = m_Actor->getGlobalPose();
    // The rest of the pose is read back from the actor, so just the rotation changes.
    pose.q = ToPx(rotation).getNormalized();
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTarget(pose.q);
        m_PoseFlags &= ~kPoseFromTransform;
    }
    else
        DisableInterpolationThisFrame();
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (!m_Actor)
        return;
    // A kinematic body is not moved at once: the target is stored and the SDK carries the body
    // there during the next step, so it can push what it meets on the way.
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTarget(ToPx(position));
        m_PoseFlags &= ~kPoseFromTransform;
        return;
    }
    // Interpolation is not disabled here, which is the difference from SetPosition for a body that
    // is not kinematic.
    PhysicsSDK::Transform pose = m_Actor->getGlobalPose();
    pose.p = ToPx(position);
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!CheckRotation(rotation) || !m_Actor)
        return;
    // Normalised once, before the branch, because both the kinematic target and the direct pose
    // use it.
    const Quat q = ToPx(rotation).getNormalized();
    if (m_Actor->isKinematic())
    {
        UpdateKinematicTarget(q);
        m_PoseFlags &= ~kPoseFromTransform;
        return;
    }
    PhysicsSDK::Transform pose = m_Actor->getGlobalPose();
    pose.q = q;
    m_Actor->setGlobalPose(pose, true);
}

// Changes the position of the pending target and keeps its rotation. Starting from the pending
// target rather than the current pose lets MovePosition(p) and MoveRotation(q) in the same step
// combine into the target (p, q); otherwise the second call would undo the first. The SDK takes
// targets only for actors in a scene, hence the test.
void Rigidbody::UpdateKinematicTarget(const Vec3& position)
{
    if (!m_Actor || !m_ActorInScene)
        return;
    PhysicsSDK::Transform target;
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    target.p = position;
    m_Actor->setKinematicTarget(target);
}

// The counterpart for rotation: a position already pending stays in the target.
void Rigidbody::UpdateKinematicTarget(const Quat& rotation)
{
    if (!m_Actor || !m_ActorInScene)
        return;
    PhysicsSDK::Transform target;
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    target.q = rotation;
    m_Actor->setKinematicTarget(target);
}

// --- root motion --------------------------------------------------------------------------------

void Rigidbody::ApplyRootMotionBuiltin(RootMotionData* data)
{
    // `applied` is set at the end of both branches, so the same motion data moves the body once
    // even if this is called again.
    if (!m_Actor || !data || data->applied)
        return;
    if (m_Actor->isKinematic())
    {
        SetPosition(GetPosition() + data->deltaPosition);
        SetRotation(data->targetRotation);
    }
    else
    {
        const Quat q = m_Actor->getGlobalPose().q;
        const TimeManager* time = GetTimeManagerPtr();
        // Dividing by the time step turns the step's displacement into a velocity: 0.1 units in
        // 0.02 seconds is 5 units per second. With no time manager the desired velocity is zero.
        const float k = time ? time->GetInvDeltaTime() : 0.0f;
        const float g = data->gravityWeight;
        // Both velocities are brought into the body's own frame, so the blend below works on the
        // body's up axis rather than the world's.
        const Vec3 desired = q.rotateInv(ToPx(data->deltaPosition * k));
        const Vec3 current = q.rotateInv(m_Actor->getLinearVelocity());
        // Only the vertical part is blended: a weight of 1 keeps the body's current speed and 0
        // takes the animation's. With weight 0.25, current -4 and desired 2, the result is -1 +
        // 1.5 = 0.5.
        const Vec3 local(desired.x, g * current.y + (1 - g) * desired.y, desired.z);
        if ((m_Actor->getActorFlags() & ActorFlag::eDISABLE_GRAVITY) == 0)
            if (const PhysicsManager* manager = GetPhysicsManagerPtr())
                AddForce(-(1 - g) * manager->GetSettings().GetGravity(), 0);
        // The blend is turned back to world space, and SetVelocity still clears the frozen axes.
        SetVelocity(FromPx(q.rotate(local)));
        MoveRotation(data->targetRotation);
    }
    data->applied = true;
}

// --- sleeping -----------------------------------------------------------------------------------

bool Rigidbody::IsSleeping() const
{
    return m_Actor && m_Actor->isSleeping();
}

void Rigidbody::Sleep()
{
    // The SDK allows putToSleep only on an actor that is in a scene.
    if (m_Actor && m_Actor->getScene())
        m_Actor->putToSleep();
}

void Rigidbody::WakeUp()
{
    WakeupPxActorIfPossible(m_Actor);
}

// --- closest point ------------------------------------------------------------------------------

void Rigidbody::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const
{
    // Without shapes the centre of mass stands in for the bounds, so callers still get a point and
    // a distance.
    const uint32_t count = m_Actor ? m_Actor->getNbShapes() : 0;
    if (count == 0)
    {
        closest = GetWorldCenterOfMass();
        sqrDistance = SqrMagnitude(point - closest);
        return;
    }
    // Starting from infinity lets the first shape with a finite distance win; on a tie the earlier
    // shape is kept.
    sqrDistance = std::numeric_limits<float>::infinity();
    const PhysicsSDK::Transform actorPose = m_Actor->getGlobalPose();
    for (uint32_t i = 0; i < count; ++i)
    {
        Shape* shape = nullptr;
        m_Actor->getShapes(&shape, 1, i);
        // Each shape is measured by its own world-aligned box, so the result lies on or in a box
        // and not necessarily on the shape's surface. Triggers count too. The inflation of 1
        // leaves the box at its exact size.
        const Bounds3 b = GeometryQuery::getWorldBounds(shape->getGeometry().any(), actorPose * shape->getLocalPose(), 1.0f);
        Vector3f candidate;
        float d = 0;
        CalculateClosestPoint(point, AABB(FromPx(b.getCenter()), FromPx(b.getExtents())), candidate, d);
        if (d < sqrDistance)
        {
            closest = candidate;
            sqrDistance = d;
        }
    }
}
