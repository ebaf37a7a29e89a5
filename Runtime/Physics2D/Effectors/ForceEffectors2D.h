#pragma once

#include "Runtime/Physics2D/Effectors/Effector2D.h"

// Where a force acts or starts: the rigid body (its centre of mass, or as a source its origin) or
// the collider (the centre of the touching shape's bounding box).
enum EffectorSelection2D : uint8_t
{
    kEffectorSelectRigidbody = 0,
    kEffectorSelectCollider = 1,
};

// How a point effector's force falls off with distance.
enum EffectorForceMode2D : uint8_t
{
    kEffectorForceConstant = 0,
    kEffectorForceInverseLinear = 1,
    kEffectorForceInverseSquared = 2,
};

// Pushes every body touching its (trigger) colliders with one force of a direction and size, like
// wind in a zone, and damps their velocities (class 249). The direction follows the effector's
// rotation unless the angle is global.
class AreaEffector2D : public Effector2D
{
    REGISTER_DERIVED_CLASS(AreaEffector2D, Effector2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    AreaEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;

    // A contact-update effector for triggers, as its class declares it: each effector registers
    // directly under Effector2D (the stored class tree), so no C++ class between them holds these.
    // The same set: PointEffector2D, BuoyancyEffector2D.
    void BeginContactCallback(EffectorContact&) override {}
    void PreSolveContactCallback(EffectorContact&) override {}
    void ContactUpdateCallback(float timeStep) override;
    bool UseContactUpdate() const override { return true; }
    bool DesignedForTrigger() const override { return true; }
    bool DesignedForNonTrigger() const override { return false; }

    bool GetUseGlobalAngle() const { return m_UseGlobalAngle; }
    void SetUseGlobalAngle(bool global) { m_UseGlobalAngle = global; }
    float GetForceAngle() const { return m_ForceAngle; }
    void SetForceAngle(float degrees) { m_ForceAngle = effector2d::ClampAngle(degrees); }
    float GetForceMagnitude() const { return m_ForceMagnitude; }
    void SetForceMagnitude(float magnitude) { m_ForceMagnitude = effector2d::ClampSigned(magnitude); }
    float GetForceVariation() const { return m_ForceVariation; }
    void SetForceVariation(float variation) { m_ForceVariation = effector2d::ClampSigned(variation); }
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag) { m_Drag = effector2d::ClampPositive(drag); }
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag) { m_AngularDrag = effector2d::ClampPositive(drag); }
    int GetForceTarget() const { return m_ForceTarget; }
    void SetForceTarget(int target) { m_ForceTarget = uint8_t(target); }

protected:
    ~AreaEffector2D() override;

private:
    bool m_UseGlobalAngle = false;
    float m_ForceAngle = 0.0f;
    float m_ForceMagnitude = 10.0f;
    float m_ForceVariation = 0.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.0f;
    uint8_t m_ForceTarget = kEffectorSelectRigidbody;
};

// Pushes every touching body away from a source point (a negative magnitude pulls), with a size
// that is constant or falls off with the scaled distance, and damps their velocities (class 250).
class PointEffector2D : public Effector2D
{
    REGISTER_DERIVED_CLASS(PointEffector2D, Effector2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    PointEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    // A contact-update effector for triggers, as its class declares it: each effector registers
    // directly under Effector2D (the stored class tree), so no C++ class between them holds these.
    // The same set: AreaEffector2D, BuoyancyEffector2D.
    void BeginContactCallback(EffectorContact&) override {}
    void PreSolveContactCallback(EffectorContact&) override {}
    void ContactUpdateCallback(float timeStep) override;
    bool UseContactUpdate() const override { return true; }
    bool DesignedForTrigger() const override { return true; }
    bool DesignedForNonTrigger() const override { return false; }

    float GetForceMagnitude() const { return m_ForceMagnitude; }
    void SetForceMagnitude(float magnitude) { m_ForceMagnitude = effector2d::ClampSigned(magnitude); }
    float GetForceVariation() const { return m_ForceVariation; }
    void SetForceVariation(float variation) { m_ForceVariation = effector2d::ClampSigned(variation); }
    float GetDistanceScale() const { return m_DistanceScale; }
    void SetDistanceScale(float scale) { m_DistanceScale = effector2d::ClampRange(scale, 0.0001f, effector2d::kMaximumValue); }
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag) { m_Drag = effector2d::ClampPositive(drag); }
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag) { m_AngularDrag = effector2d::ClampPositive(drag); }
    int GetForceSource() const { return m_ForceSource; }
    void SetForceSource(int source) { m_ForceSource = uint8_t(source); }
    int GetForceTarget() const { return m_ForceTarget; }
    void SetForceTarget(int target) { m_ForceTarget = uint8_t(target); }
    int GetForceMode() const { return m_ForceMode; }
    void SetForceMode(int mode) { m_ForceMode = uint8_t(mode); }

protected:
    ~PointEffector2D() override;

private:
    float m_ForceMagnitude = -10.0f;
    float m_ForceVariation = 0.0f;
    float m_DistanceScale = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.0f;
    uint8_t m_ForceSource = kEffectorSelectRigidbody;
    uint8_t m_ForceTarget = kEffectorSelectRigidbody;
    uint8_t m_ForceMode = kEffectorForceConstant;
};

namespace effector2d
{
// The force at a point (dynamic bodies only; wakes the body).
void ApplyForce(b2Body& body, const b2Vec2& force, const b2Vec2& point);
// Linear and angular drag over a step (kinematic bodies are damped too).
void ApplyDrag(b2Body& body, float drag, float angularDrag, float timeStep);
// The centre of a fixture child's bounding box in its body's present transform.
b2Vec2 ChildCenter(const b2Fixture& fixture, int child);
}

template<class TransferFunction>
void AreaEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_UseGlobalAngle, "m_UseGlobalAngle");
    transfer.Align();
    transfer.Transfer(m_ForceAngle, "m_ForceAngle");
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Align();
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1))
        m_UseGlobalAngle = true;
}

template<class TransferFunction>
void PointEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_DistanceScale, "m_DistanceScale");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceSource, "m_ForceSource");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_ForceMode, "m_ForceMode");
    transfer.Align();
}
