#pragma once

#include "Runtime/Physics2D/Joints/Joint2D.h"
#include "Runtime/Physics2D/Joints/JointRecords2D.h"

// The joints that hold bodies by limited forces, or weld them.

// Resists relative linear and angular motion up to a maximum force and torque (class 256).
class FrictionJoint2D : public AnchoredJoint2D
{
    REGISTER_DERIVED_CLASS(FrictionJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    FrictionJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;

    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetMaxTorque() const { return m_MaxTorque; }
    void SetMaxTorque(float torque);

protected:
    ~FrictionJoint2D() override;

private:
    float m_MaxForce = 1.0f;
    float m_MaxTorque = 1.0f;
};

// Drives the connected body to a linear offset (in the own body's frame) and an angular offset
// (degrees) from the own body with limited force and torque (class 254). With automatic
// configuration the offsets are the bodies' relative pose at creation.
class RelativeJoint2D : public Joint2D
{
    REGISTER_DERIVED_CLASS(RelativeJoint2D, Joint2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    RelativeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    // The object-model hooks this class overrides, declared on each class because each gives them
    // its own body (the base only declares them virtual). The same run: FixedJoint2D below.
    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;

    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetMaxTorque() const { return m_MaxTorque; }
    void SetMaxTorque(float torque);
    float GetCorrectionScale() const { return m_CorrectionScale; }
    void SetCorrectionScale(float scale);
    bool GetAutoConfigureOffset() const { return m_AutoConfigureOffset; }
    void SetAutoConfigureOffset(bool configure) { m_AutoConfigureOffset = configure; }
    // The live joint's offsets while one exists, else the stored ones.
    Vector2f GetLinearOffset() const;
    void SetLinearOffset(const Vector2f& offset);
    float GetAngularOffset() const;
    void SetAngularOffset(float degrees);
    // Where the own body's origin is being held; (0, 0) without a joint.
    Vector2f GetTarget() const;

protected:
    ~RelativeJoint2D() override;

private:
    float m_MaxForce = 10000.0f;
    float m_MaxTorque = 10000.0f;
    float m_CorrectionScale = 0.3f;
    bool m_AutoConfigureOffset = true;
    Vector2f m_LinearOffset = Vector2f(0.0f, 0.0f);
    float m_AngularOffset = 0.0f;
};

// Welds the anchors and the relative angle together (class 255), softly with a frequency.
class FixedJoint2D : public AnchoredJoint2D
{
    REGISTER_DERIVED_CLASS(FixedJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    FixedJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    // The object-model hooks this class overrides, declared on each class because each gives them
    // its own body (the base only declares them virtual). The same run: RelativeJoint2D above.
    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;
    void Cleanup(bool forgetReference) override;
    void RefreshSpring() override;

    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);
    // Degrees, 0 without a joint.
    float GetReferenceAngle() const;

protected:
    ~FixedJoint2D() override;

private:
    float m_DampingRatio = 0.0f;
    float m_Frequency = 0.0f;
    JointReferenceAngle2D m_Reference;
};

// Pulls a point of its own body towards a world target with a spring of limited force
// (class 257). It has no connected body: the ground body is the library's body A.
class TargetJoint2D : public Joint2D
{
    REGISTER_DERIVED_CLASS(TargetJoint2D, Joint2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    TargetJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void SmartReset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;
    bool SwapBodies() const override { return true; }
    bool UseConnectedBody() const override { return false; }
    void RefreshSpring() override;

protected:
    b2Joint* CreateLibraryJoint(b2World& world, b2JointDef& definition) override;

public:
    const Vector2f& GetAnchor() const { return m_Anchor; }
    // A live joint is recreated.
    void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetTarget() const { return m_Target; }
    void SetTarget(const Vector2f& target);
    bool GetAutoConfigureTarget() const { return m_AutoConfigureTarget; }
    void SetAutoConfigureTarget(bool configure) { m_AutoConfigureTarget = configure; }
    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);

    // The target becomes the transform's world position.
    void AutoConfigureTarget();

protected:
    ~TargetJoint2D() override;

private:
    Vector2f m_Anchor = Vector2f(0.0f, 0.0f);
    Vector2f m_Target = Vector2f(0.0f, 0.0f);
    bool m_AutoConfigureTarget = true;
    float m_MaxForce = 10000.0f;
    float m_DampingRatio = 1.0f;
    float m_Frequency = 5.0f;
};

template<class TransferFunction>
void FrictionJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_MaxTorque, "m_MaxTorque");
}

template<class TransferFunction>
void RelativeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_MaxTorque, "m_MaxTorque");
    transfer.Transfer(m_CorrectionScale, "m_CorrectionScale");
    transfer.Transfer(m_AutoConfigureOffset, "m_AutoConfigureOffset");
    transfer.Align();
    transfer.Transfer(m_LinearOffset, "m_LinearOffset", (TransferMetaFlags)0x200000);
    transfer.Transfer(m_AngularOffset, "m_AngularOffset");
}

template<class TransferFunction>
void FixedJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

template<class TransferFunction>
void TargetJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Anchor, "m_Anchor", (TransferMetaFlags)0x200000);
    transfer.Transfer(m_Target, "m_Target", (TransferMetaFlags)0x200000);
    transfer.Transfer(m_AutoConfigureTarget, "m_AutoConfigureTarget");
    transfer.Align();
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}
