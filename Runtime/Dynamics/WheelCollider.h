#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/JointRecords.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace PhysicsSDK
{
class VehicleNoDrive;
struct WheelQueryResult;
}

// A tire's friction along one direction, as a curve of force coefficient over slip: rising to
// the extremum, then easing to the asymptote, flat beyond it; scaled by the stiffness.
struct WheelFrictionCurve
{
    float extremumSlip = 0;
    float extremumValue = 0;
    float asymptoteSlip = 0;
    float asymptoteValue = 0;
    float stiffness = 0;

    bool operator==(const WheelFrictionCurve& o) const
    {
        return extremumSlip == o.extremumSlip && extremumValue == o.extremumValue && asymptoteSlip == o.asymptoteSlip &&
               asymptoteValue == o.asymptoteValue && stiffness == o.stiffness;
    }
    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The ground contact of a wheel, in world space.
struct WheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0;
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

// The coefficient a friction curve gives a slip magnitude. A curve whose extremum slip is not
// above 0 is flat at the asymptote; one whose asymptote slip is not beyond the extremum slip
// steps from the extremum straight to the asymptote value. Always finite for finite inputs.
float EvaluateWheelFrictionCurve(const WheelFrictionCurve& curve, float slip);

// The SDK's tire callback: the shader data is a wheel's forward curve followed by its sideways
// curve. Longitudinal and lateral coefficients from the curves, scaled down together when their
// normalised sum passes 1 (no scaling against a zero extremum value), times the load and the
// curves' stiffness; the wheel gets the longitudinal force's reaction.
void VehicleComputeTireForce(const void* shaderData, float tireFriction, float longSlip, float latSlip, float camber,
                             float wheelOmega, float wheelRadius, float tireLoad, float gravity, float& wheelTorque,
                             float& tireLongForceMag, float& tireLatForceMag, float& tireAlignMoment);

// A wheel of a ground vehicle (class 146): a suspension ray along its travel, a tire of its own
// force model, motor and brake torque and steering. It has no shape: every wheel collider whose
// attached body is the same is one slot of that body's SDK no-drive vehicle, which the physics
// manager raycasts and advances in each fixed step before the scene simulates. Slots are reused
// lowest first; the vehicle grows one slot at a time up to 20, and goes with its last wheel.
//
// Threads: main thread, between steps (the tire callback runs inside the manager's vehicle update).
class WheelCollider : public Collider
{
    REGISTER_DERIVED_CLASS(WheelCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 1;
    static constexpr int kMaxWheelsPerVehicle = 20;

    WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    // The object-model hooks this class overrides, declared on each class because each gives them
    // its own body (the base only declares them virtual). Runs like it: Camera, SphereCollider.
    static void InitializeClass();
    static void CleanupClass() {}

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    void Deactivate(Derud::DeactivateOperation operation) override;
    bool SupportsMaterial() const override { return false; }
    bool SupportsTrigger() const override { return false; }
    Rigidbody* GetRigidbody() const override { return m_AttachedRigidbody; }
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override {}
    void Cleanup() override;
    void CreatePhysXObjIfNeeded() override;
    void TransformChanged(int mask) override;

    // Creates only without a wheel, with the game object active and the collider enabled; the
    // wheel index (-1 without a wheel).
    int CreateWheelIfNeeded();
    bool HasWheel() const { return m_WheelIndex != -1; }
    int GetWheelIndex() const { return m_WheelIndex; }

    Vector3f GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    JointSpring GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const JointSpring& spring);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    float GetForceAppPointDistance() const { return m_ForceAppPointDistance; }
    void SetForceAppPointDistance(float distance);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetWheelDampingRate() const { return m_WheelDampingRate; }
    void SetWheelDampingRate(float rate);
    WheelFrictionCurve GetForwardFriction() const { return m_Friction[0]; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    WheelFrictionCurve GetSidewaysFriction() const { return m_Friction[1]; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    void SetMotorTorque(float torque);
    float GetMotorTorque() const;
    void SetBrakeTorque(float torque);
    float GetBrakeTorque() const;
    // Degrees, limited to [-360, 360]; not finite or below 0.00001 in magnitude steers 0.
    void SetSteerAngle(float degrees);
    float GetSteerAngle() const;
    bool IsGrounded() const;
    // False, `hit` unchanged, without a wheel touching a shape.
    bool GetGroundHit(WheelHit& hit) const;
    float GetRpm() const;
    float GetSprungMass() const;
    // In the body's frame; without a wheel both outputs stay unchanged.
    void GetLocalPose(Vector3f& position, Quaternionf& rotation) const;
    void GetWorldPose(Vector3f& position, Quaternionf& rotation) const;
    // The whole vehicle's sub-steps; "Invalid configuration of vehicle substeps." for a threshold
    // that is not positive or a count below 1.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);

    float GetGlobalRadius() const;
    float GetGlobalSuspensionDistance() const;
    float GetGlobalForceAppPointDistance() const;

    // Every enabled slot's geometry again, then the sprung masses from their centre offsets
    // (equal shares when the fit gives any negative one).
    static void UpdateVehicleSpringCMOffsetsAndMasses(Rigidbody& body, PhysicsSDK::VehicleNoDrive& vehicle, float mass);
    // The vehicle went with the scene: the wheel has no slot any more.
    void ForgetVehicle();

    // The forward curve, then the sideways one: the tire callback's shader data.
    const WheelFrictionCurve* GetFrictionCurves() const { return m_Friction; }

protected:
    ~WheelCollider() override;

private:
    // With a wheel: the attached body's vehicle, else null.
    PhysicsSDK::VehicleNoDrive* GetVehicle() const;
    const PhysicsSDK::WheelQueryResult* GetQueryResult() const;
    void WakeVehicle() const;
    bool FinalizeWheelCreate(Rigidbody& body);
    void AddWheelToRecreatedVehicle(Rigidbody& body);
    void AddWheelToExistingVehicle(Rigidbody& body, PhysicsSDK::VehicleNoDrive& vehicle, int slot);
    void ComputeWheelCentreOfMassOffset(Rigidbody& body, PhysicsSDK::VehicleNoDrive& vehicle) const;
    void ApplySuspension(PhysicsSDK::VehicleNoDrive& vehicle) const;
    void ApplyWheelSize(PhysicsSDK::VehicleNoDrive& vehicle) const;
    void ApplyForcePoints(PhysicsSDK::VehicleNoDrive& vehicle) const;
public:
    // The game object's layer into word 0 of the slot's ray record.
    void SetupWheelLayer();

private:
    void SetDefaults();

    Vector3f m_Center = Vector3f(0, 0, 0);
    float m_Radius = 0.5f;
    JointSpring m_SuspensionSpring;
    float m_SuspensionDistance = 0.3f;
    float m_ForceAppPointDistance = 0;
    float m_Mass = 20;
    float m_WheelDampingRate = 0.25f;
    // Forward, then sideways: the tire callback reads both from one address.
    WheelFrictionCurve m_Friction[2];
    Rigidbody* m_AttachedRigidbody = nullptr;
    int m_WheelIndex = -1;
};

template<class TransferFunction>
void WheelFrictionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(extremumSlip, "m_ExtremumSlip");
    transfer.Transfer(extremumValue, "m_ExtremumValue");
    transfer.Transfer(asymptoteSlip, "m_AsymptoteSlip");
    transfer.Transfer(asymptoteValue, "m_AsymptoteValue");
    transfer.Transfer(stiffness, "m_Stiffness");
}

// The wheel writes its own list, not the collider's: no material and no trigger setting.
template<class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    Derud::Component::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring");
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance");
    transfer.Transfer(m_ForceAppPointDistance, "m_ForceAppPointDistance");
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_WheelDampingRate, "m_WheelDampingRate");
    transfer.Transfer(m_Friction[0], "m_ForwardFriction");
    transfer.Transfer(m_Friction[1], "m_SidewaysFriction");
    transfer.Transfer(EnabledField(), "m_Enabled", (TransferMetaFlags)0x101);
    transfer.Align();
}
