#pragma once

#include "Runtime/Physics2D/Effectors/Effector2D.h"

// Turns its (trigger) colliders into a fluid below a horizontal surface (class 253): every step,
// each touching shape gets an upward buoyancy proportional to its submerged area at the centre
// of that area, an optional flow force, and linear and angular drag.
class BuoyancyEffector2D : public Effector2D
{
    REGISTER_DERIVED_CLASS(BuoyancyEffector2D, Effector2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    BuoyancyEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    // A contact-update effector for triggers, as its class declares it: each effector registers
    // directly under Effector2D (the stored class tree), so no C++ class between them holds these.
    // The same set: AreaEffector2D, PointEffector2D.
    void BeginContactCallback(EffectorContact&) override {}
    void PreSolveContactCallback(EffectorContact&) override {}
    void ContactUpdateCallback(float timeStep) override;
    bool UseContactUpdate() const override { return true; }
    bool DesignedForTrigger() const override { return true; }
    bool DesignedForNonTrigger() const override { return false; }

    float GetSurfaceLevel() const { return m_SurfaceLevel; }
    void SetSurfaceLevel(float level) { m_SurfaceLevel = effector2d::ClampSigned(level); }
    float GetDensity() const { return m_Density; }
    // Wakes every body in contact, so that floating sleepers feel the change at once.
    void SetDensity(float density);
    float GetLinearDrag() const { return m_LinearDrag; }
    void SetLinearDrag(float drag) { m_LinearDrag = effector2d::ClampPositive(drag); }
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag) { m_AngularDrag = effector2d::ClampPositive(drag); }
    float GetFlowAngle() const { return m_FlowAngle; }
    void SetFlowAngle(float degrees) { m_FlowAngle = effector2d::ClampAngle(degrees); }
    float GetFlowMagnitude() const { return m_FlowMagnitude; }
    void SetFlowMagnitude(float magnitude) { m_FlowMagnitude = effector2d::ClampSigned(magnitude); }
    float GetFlowVariation() const { return m_FlowVariation; }
    void SetFlowVariation(float variation) { m_FlowVariation = effector2d::ClampSigned(variation); }

    // The area of the fixture's polygon below y = surfaceY in the transform, and the world
    // centroid of that part.
    static float CalculatePolygonSubmergedArea(const b2Transform& transform, const b2Fixture& fixture, float surfaceY, b2Vec2& centroid);
    // The same for a circle; 0 when it lies above the surface.
    static float CalculateCircleSubmergedArea(const b2Transform& transform, const b2CircleShape& circle, float surfaceY, b2Vec2& centroid);

protected:
    ~BuoyancyEffector2D() override;

private:
    float m_SurfaceLevel = 0.0f;
    float m_Density = 2.0f;
    float m_LinearDrag = 5.0f;
    float m_AngularDrag = 5.0f;
    float m_FlowAngle = 0.0f;
    float m_FlowMagnitude = 0.0f;
    float m_FlowVariation = 0.0f;
};

template<class TransferFunction>
void BuoyancyEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SurfaceLevel, "m_SurfaceLevel");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_FlowAngle, "m_FlowAngle");
    transfer.Transfer(m_FlowMagnitude, "m_FlowMagnitude");
    transfer.Transfer(m_FlowVariation, "m_FlowVariation");
}
