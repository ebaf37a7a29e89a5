#pragma once

#include "Runtime/Physics2D/Effectors/Effector2D.h"

class Box2DDisabledContacts;

// One-way platforms for solid colliders (class 251): when a contact begins, its normal decides
// whether it is solid or passed through (disabled until the colliders separate), and whether it
// is a side contact that loses its friction or bounce. It records no contacts, so a change of its
// settings re-runs the filter and wakes bodies, and touching contacts keep the state they began
// with.
class PlatformEffector2D : public Effector2D
{
    REGISTER_DERIVED_CLASS(PlatformEffector2D, Effector2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    PlatformEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;

    void BeginContactCallback(EffectorContact& contact) override;
    void PreSolveContactCallback(EffectorContact&) override {}
    void ContactUpdateCallback(float) override {}
    bool UseContactUpdate() const override { return false; }
    bool DesignedForTrigger() const override { return false; }
    bool DesignedForNonTrigger() const override { return true; }

    bool GetUseOneWay() const { return m_UseOneWay; }
    void SetUseOneWay(bool use);
    bool GetUseOneWayGrouping() const { return m_UseOneWayGrouping; }
    void SetUseOneWayGrouping(bool use);
    bool GetUseSideFriction() const { return m_UseSideFriction; }
    void SetUseSideFriction(bool use);
    bool GetUseSideBounce() const { return m_UseSideBounce; }
    void SetUseSideBounce(bool use);
    float GetSurfaceArc() const { return m_SurfaceArc; }
    void SetSurfaceArc(float degrees);
    float GetSideArc() const { return m_SideArc; }
    void SetSideArc(float degrees);

protected:
    ~PlatformEffector2D() override;

private:
    void CalculateContactState(EffectorContact& contact);
    void GroupOneWayContact(EffectorContact& contact, Box2DDisabledContacts& disabled);

    bool m_UseOneWay = true;
    bool m_UseOneWayGrouping = false;
    float m_SurfaceArc = 180.0f;
    bool m_UseSideFriction = false;
    bool m_UseSideBounce = false;
    float m_SideArc = 1.0f;
};

// Conveyor surfaces for solid colliders (class 252): every step the velocity of each touching
// body is driven towards a speed along the surface; friction and bounce may be switched off.
class SurfaceEffector2D : public Effector2D
{
    REGISTER_DERIVED_CLASS(SurfaceEffector2D, Effector2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    SurfaceEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    void BeginContactCallback(EffectorContact& contact) override;
    void PreSolveContactCallback(EffectorContact&) override {}
    void ContactUpdateCallback(float timeStep) override;
    bool UseContactUpdate() const override { return true; }
    bool DesignedForTrigger() const override { return false; }
    bool DesignedForNonTrigger() const override { return true; }

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = effector2d::ClampSigned(speed); }
    float GetSpeedVariation() const { return m_SpeedVariation; }
    void SetSpeedVariation(float variation) { m_SpeedVariation = effector2d::ClampSigned(variation); }
    float GetForceScale() const { return m_ForceScale; }
    void SetForceScale(float scale) { m_ForceScale = effector2d::ClampRange(scale, 0.0f, 1.0f); }
    bool GetUseContactForce() const { return m_UseContactForce; }
    void SetUseContactForce(bool use) { m_UseContactForce = use; }
    bool GetUseFriction() const { return m_UseFriction; }
    void SetUseFriction(bool use);
    bool GetUseBounce() const { return m_UseBounce; }
    void SetUseBounce(bool use);
    // The held contacts' friction and restitution by the two switches.
    void UpdateFrictionBounceContacts();

protected:
    ~SurfaceEffector2D() override;

private:
    float m_Speed = 1.0f;
    float m_SpeedVariation = 0.0f;
    float m_ForceScale = 0.1f;
    bool m_UseContactForce = false;
    bool m_UseFriction = true;
    bool m_UseBounce = true;
};

template<class TransferFunction>
void PlatformEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseOneWay, "m_UseOneWay");
    transfer.Transfer(m_UseOneWayGrouping, "m_UseOneWayGrouping");
    transfer.Align();
    transfer.Transfer(m_SurfaceArc, "m_SurfaceArc");
    transfer.Transfer(m_UseSideFriction, "m_UseSideFriction");
    transfer.Transfer(m_UseSideBounce, "m_UseSideBounce");
    transfer.Align();
    transfer.Transfer(m_SideArc, "m_SideArc");
}

template<class TransferFunction>
void SurfaceEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_SpeedVariation, "m_SpeedVariation");
    transfer.Transfer(m_ForceScale, "m_ForceScale");
    transfer.Transfer(m_UseContactForce, "m_UseContactForce");
    transfer.Transfer(m_UseFriction, "m_UseFriction");
    transfer.Transfer(m_UseBounce, "m_UseBounce");
    transfer.Align();
}
