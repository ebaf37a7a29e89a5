/*
 * Keeps a material's friction and bounciness in range whichever way they arrive, and picks the
 * pair of values a collider uses. Reset gives the defaults, while setters and the consistency
 * check share one clamp.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(PhysicsMaterial2D)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

namespace
{
// NaN compares false with everything, so "not at least 0" also catches it.
float ClampMaterialValue(float value)
{
    if (!(value >= 0.0f))
        return 0.0f;
    // Infinity ends up at the maximum as well.
    return value > PhysicsMaterial2D::kMaximumValue ? PhysicsMaterial2D::kMaximumValue : value;
}
}

PhysicsMaterial2D::PhysicsMaterial2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

PhysicsMaterial2D::~PhysicsMaterial2D() = default;

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    m_Friction = kDefaultFriction;
    m_Bounciness = kDefaultBounciness;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Transfer writes the fields directly, past the setters, so loaded values get clamped here.
    m_Friction = ClampMaterialValue(m_Friction);
    m_Bounciness = ClampMaterialValue(m_Bounciness);
}

void PhysicsMaterial2D::SetFriction(float friction)
{
    m_Friction = ClampMaterialValue(friction);
}

void PhysicsMaterial2D::SetBounciness(float bounciness)
{
    m_Bounciness = ClampMaterialValue(bounciness);
}

PhysicsMaterial2DValues ChoosePhysicsMaterial2D(const PhysicsMaterial2D* colliderMaterial, const PhysicsMaterial2D* defaultMaterial)
{
    // A collider's own material replaces the default whole; the two are never mixed value by
    // value.
    const PhysicsMaterial2D* chosen = colliderMaterial != nullptr ? colliderMaterial : defaultMaterial;
    PhysicsMaterial2DValues values;
    if (chosen != nullptr)
    {
        values.friction = chosen->GetFriction();
        values.bounciness = chosen->GetBounciness();
    }
    return values;
}
