/*
 * Pushes the bodies that touch an effector's colliders, either along one direction (area) or to
 * and from a source point (point). Each step both callbacks draw one magnitude, walk the contacts
 * recorded by the base class, and finish each body through the shared ApplyForce and ApplyDrag
 * helpers. The loops run per contact rather than per body, so a body that touches with several
 * fixtures receives force and drag once for each.
 */
#include "Runtime/Physics2D/Effectors/ForceEffectors2D.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(AreaEffector2D)
IMPLEMENT_OBJECT_SERIALIZE(AreaEffector2D)
IMPLEMENT_CLASS(PointEffector2D)
IMPLEMENT_OBJECT_SERIALIZE(PointEffector2D)

using effector2d::ClampAngle;
using effector2d::ClampPositive;
using effector2d::ClampSigned;

namespace effector2d
{
void ApplyForce(b2Body& body, const b2Vec2& force, const b2Vec2& point)
{
    // Kinematic bodies take no force, yet ApplyDrag below still slows them; only static bodies are
    // left out of both.
    if (body.GetType() != b2_dynamicBody)
        return;
    body.ApplyForce(force, point, true);
}

void ApplyDrag(b2Body& body, float drag, float angularDrag, float timeStep)
{
    if (body.GetType() == b2_staticBody)
        return;
    if (drag > 0.0f)
    {
        // Dividing by 1 + drag * timeStep slows the body without ever reversing it, however large
        // the drag. Drag 5 over a step of 0.02 divides by 1.1, so a speed of 11 becomes 10.
        const b2Vec2 velocity = (1.0f / (1.0f + drag * timeStep)) * body.GetLinearVelocity();
        body.SetLinearVelocity(velocity);
        if (velocity.LengthSquared() > 0.0f)
            Wake(body);
    }
    if (angularDrag > 0.0f && !body.IsFixedRotation())
    {
        const float velocity = body.GetAngularVelocity() * (1.0f / (1.0f + angularDrag * timeStep));
        body.SetAngularVelocity(velocity);
        if (velocity * velocity > 0.0f)
            Wake(body);
    }
}

// Centre of the child's world bounding box, which may differ from its centre of mass. The child
// index picks one part of shapes that have several, such as the edges of a chain.
b2Vec2 ChildCenter(const b2Fixture& fixture, int child)
{
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), child);
    return box.GetCenter();
}
}

namespace
{
float Draw(Rand& random, float magnitude, float variation)
{
    return magnitude + variation * random.GetFloat();
}
}

// --- area -----------------------------------------------------------------------------------------

AreaEffector2D::AreaEffector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

AreaEffector2D::~AreaEffector2D() = default;

void AreaEffector2D::InitializeClass()
{
    // Lets data stored under m_ForceDirection load into m_ForceAngle.
    RegisterAllowNameConversion("AreaEffector2D", "m_ForceDirection", "m_ForceAngle");
}

void AreaEffector2D::Reset()
{
    Super::Reset();
    m_UseGlobalAngle = false;
    m_ForceAngle = 0.0f;
    m_ForceMagnitude = 10.0f;
    m_ForceVariation = 0.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.0f;
    m_ForceTarget = kEffectorSelectRigidbody;
}

void AreaEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_ForceAngle = ClampAngle(m_ForceAngle);
    m_ForceMagnitude = ClampSigned(m_ForceMagnitude);
    m_ForceVariation = ClampSigned(m_ForceVariation);
    m_Drag = ClampPositive(m_Drag);
    m_AngularDrag = ClampPositive(m_AngularDrag);
    // Stored data can hold a number outside the two targets; it falls back to the rigidbody.
    if (m_ForceTarget >= 2)
        m_ForceTarget = kEffectorSelectRigidbody;
}

void AreaEffector2D::ContactUpdateCallback(float timeStep)
{
    // Drawn before the loop, so every contact in this step feels the same strength. The draw
    // happens even with no contacts and advances the random sequence.
    const float magnitude = Draw(m_Random, m_ForceMagnitude, m_ForceVariation);
    float angle = m_ForceAngle * effector2d::kDegreesToRadians;
    if (!m_UseGlobalAngle && GetGameObjectPtr() != nullptr)
    {
        Quaternionf rotation = GetGameObject().QueryComponent<::Transform>()->GetRotation();
        // A quaternion and its negative are the same rotation. Making w non-negative keeps the
        // angle below within half a turn either way.
        if (rotation.w < 0.0f)
        {
            rotation.z = -rotation.z;
            rotation.w = -rotation.w;
        }
        // Rotation about z only: a quarter turn has z = w = 0.7071, atan2 gives 45 degrees in
        // radians, and doubling gives 90.
        angle += 2.0f * std::atan2(rotation.z, rotation.w);
    }
    const b2Vec2 force(magnitude * std::cos(angle), magnitude * std::sin(angle));
    for (const EffectorContact& contact : m_Contacts)
    {
        b2Body& body = *contact.otherBody;
        // A force at the shape's centre also turns the body when that point is off its centre of
        // mass; a force at the world centre only moves it.
        if (m_ForceTarget == kEffectorSelectCollider)
            effector2d::ApplyForce(body, force, effector2d::ChildCenter(*contact.otherFixture, contact.otherChildIndex));
        else
            effector2d::ApplyForce(body, force, body.GetWorldCenter());
        effector2d::ApplyDrag(body, m_Drag, m_AngularDrag, timeStep);
    }
}

// --- point ----------------------------------------------------------------------------------------

PointEffector2D::PointEffector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

PointEffector2D::~PointEffector2D() = default;

void PointEffector2D::Reset()
{
    Super::Reset();
    m_ForceMagnitude = -10.0f;
    m_ForceVariation = 0.0f;
    m_DistanceScale = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.0f;
    m_ForceSource = kEffectorSelectRigidbody;
    m_ForceTarget = kEffectorSelectRigidbody;
    m_ForceMode = kEffectorForceConstant;
}

void PointEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_ForceMagnitude = ClampSigned(m_ForceMagnitude);
    m_ForceVariation = ClampSigned(m_ForceVariation);
    SetDistanceScale(m_DistanceScale);
    m_Drag = ClampPositive(m_Drag);
    m_AngularDrag = ClampPositive(m_AngularDrag);
    if (m_ForceSource >= 2)
        m_ForceSource = kEffectorSelectRigidbody;
    if (m_ForceTarget >= 2)
        m_ForceTarget = kEffectorSelectRigidbody;
    // An unknown mode becomes inverse squared, not the constant mode that Reset chooses.
    if (m_ForceMode >= 3)
        m_ForceMode = kEffectorForceInverseSquared;
}

void PointEffector2D::ContactUpdateCallback(float timeStep)
{
    const float magnitude = Draw(m_Random, m_ForceMagnitude, m_ForceVariation);
    for (const EffectorContact& contact : m_Contacts)
    {
        b2Body& body = *contact.otherBody;
        const b2Body* source = contact.effectorBody;
        b2Vec2 from;
        // The source is the touching shape's centre, the position of a moving effector body, or
        // the game object's own position when the body is static or absent.
        if (m_ForceSource == kEffectorSelectCollider)
            from = effector2d::ChildCenter(*contact.effectorFixture, contact.effectorChildIndex);
        else if (source != nullptr && source->GetType() != b2_staticBody)
            from = source->GetPosition();
        else
        {
            const Vector3f position = contact.effectorCollider->GetGameObject().QueryComponent<::Transform>()->GetPosition();
            from = b2Vec2(position.x, position.y);
        }
        const b2Vec2 to = m_ForceTarget == kEffectorSelectCollider ? effector2d::ChildCenter(*contact.otherFixture, contact.otherChildIndex)
                                                                   : body.GetWorldCenter();
        // Points from the source to the target, so a positive magnitude repels and a negative one,
        // like the default of -10, attracts.
        b2Vec2 direction = to - from;
        float distance = direction.Length();
        // Points that nearly coincide have no usable direction. The tiny vector is left unscaled,
        // which avoids dividing by zero and yields almost no force.
        if (distance < b2_epsilon)
            distance = 0.0f;
        else
            direction *= 1.0f / distance;
        float scaled = distance * m_DistanceScale;
        // The floor of 1 stops the inverse modes from exceeding the plain magnitude near the
        // source, and also catches NaN. Magnitude -10 at distance 4 with scale 0.5 gives scaled =
        // 2, so -5 in linear mode and -2.5 in squared mode; at distance 1 both give -10.
        if (!(scaled > 1.0f))
            scaled = 1.0f;
        b2Vec2 force = magnitude * direction;
        if (m_ForceMode == kEffectorForceInverseLinear)
            force *= 1.0f / scaled;
        else if (m_ForceMode == kEffectorForceInverseSquared)
            force *= 1.0f / (scaled * scaled);
        effector2d::ApplyForce(body, force, to);
        // Box2D only accumulates the force until the world steps, so drag scales the velocity the
        // body already has and not this step's push.
        effector2d::ApplyDrag(body, m_Drag, m_AngularDrag, timeStep);
    }
}
