/*
 * Each fixed step applies the two stored forces and the torque to the Rigidbody2D on the same game
 * object, and does nothing if there is none.
 */
#include "Runtime/Physics2D/ConstantForce2D.h"

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DPose.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>

IMPLEMENT_CLASS(ConstantForce2D)
IMPLEMENT_OBJECT_SERIALIZE(ConstantForce2D)

ConstantForce2D::ConstantForce2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

ConstantForce2D::~ConstantForce2D() = default;

void ConstantForce2D::Reset()
{
    Super::Reset();
    m_Force = Vector2f(0.0f, 0.0f);
    m_RelativeForce = Vector2f(0.0f, 0.0f);
    m_Torque = 0.0f;
}

void ConstantForce2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Force = FiniteOrZero(m_Force);
    m_RelativeForce = FiniteOrZero(m_RelativeForce);
    // A NaN or infinite torque becomes 0; finite values pass unchanged.
    if (!std::isfinite(m_Torque))
        m_Torque = 0.0f;
}

void ConstantForce2D::FixedUpdate()
{
    // Looked up anew each step, so no pointer to a removed body is kept.
    Rigidbody2D* body = GetGameObject().QueryComponentExactType<Rigidbody2D>();
    if (body == nullptr)
        return;
    body->AddForce(m_Force, Rigidbody2D::kForce);
    body->AddRelativeForce(m_RelativeForce, Rigidbody2D::kForce);
    // The stored torque is in degrees and is converted here: 90 becomes about 1.571.
    body->AddTorque(m_Torque * physics2d_pose::kDegreesToRadians, Rigidbody2D::kForce);
}
