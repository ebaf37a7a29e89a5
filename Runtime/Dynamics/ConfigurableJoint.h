/*
 * Holds the full settings of a six-axis joint and defines how they are loaded and saved. The
 * fields are private: getters hand out copies, and setters are a caller's way in. Transfer runs
 * one sequence for reading and writing: the base class, the leading fields shared with other
 * joints, the settings of this class, then the shared trailing fields. Data of version 1 takes a
 * side path that reads the old limit records into locals and converts them into the same members,
 * so both layouts end in the same fields.
 */
#pragma once

#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointRecords.h"

namespace PhysicsSDK
{
// A forward declaration is enough for the pointer returned below and keeps the SDK's joint header
// out of everything that includes this one.
class D6Joint;
}

namespace Derud
{
// The configurable joint (class 153): the SDK's D6 joint almost directly. Per axis of the joint
// frame (x = m_Axis, y = m_SecondaryAxis made perpendicular, z their cross product) a motion
// (0 locked, 1 limited, 2 free), one linear limit, the twist pair about x, swing limits about y
// and z, springs on the limits, drives towards targets, projection, and two frame options: the
// axes given in world space, the bodies swapped. Every SetupD6 rewrites the whole SDK
// configuration in place; setters never re-create the SDK joint.
class ConfigurableJoint : public Joint
{
    // These macros also supply the Super alias and the declaration of Transfer, whose template
    // body stands below the class.
    REGISTER_DERIVED_CLASS(ConfigurableJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()

public:
    // Raise this when the serialized layout changes, and give the older layout its own reading
    // branch in Transfer, as is done for version 1.
    static constexpr int kSerializeVersion = 2;

    ConfigurableJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void Create() override;
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    bool SwapsBodies() const override { return m_SwapBodies; }
    virtual void SetSecondaryAxis(const Vector3f& axis);

    Vector3f GetSecondaryAxis() const { return m_SecondaryAxis; }
    int GetXMotion() const { return m_XMotion; }
    void SetXMotion(int motion);
    int GetYMotion() const { return m_YMotion; }
    void SetYMotion(int motion);
    int GetZMotion() const { return m_ZMotion; }
    void SetZMotion(int motion);
    int GetAngularXMotion() const { return m_AngularXMotion; }
    void SetAngularXMotion(int motion);
    int GetAngularYMotion() const { return m_AngularYMotion; }
    void SetAngularYMotion(int motion);
    int GetAngularZMotion() const { return m_AngularZMotion; }
    void SetAngularZMotion(int motion);

    // The limit, spring and drive getters return by value. Changing one field therefore takes
    // three steps: get the record, edit the copy, pass it back to the setter. Editing the returned
    // copy alone leaves the joint as it was.
    SoftJointLimit GetLinearLimit() const { return m_LinearLimit; }
    void SetLinearLimit(const SoftJointLimit& limit);
    SoftJointLimit GetLowAngularXLimit() const { return m_LowAngularXLimit; }
    void SetLowAngularXLimit(const SoftJointLimit& limit);
    SoftJointLimit GetHighAngularXLimit() const { return m_HighAngularXLimit; }
    void SetHighAngularXLimit(const SoftJointLimit& limit);
    SoftJointLimit GetAngularYLimit() const { return m_AngularYLimit; }
    void SetAngularYLimit(const SoftJointLimit& limit);
    SoftJointLimit GetAngularZLimit() const { return m_AngularZLimit; }
    void SetAngularZLimit(const SoftJointLimit& limit);
    SoftJointLimitSpring GetLinearLimitSpring() const { return m_LinearLimitSpring; }
    void SetLinearLimitSpring(const SoftJointLimitSpring& spring);
    SoftJointLimitSpring GetAngularXLimitSpring() const { return m_AngularXLimitSpring; }
    void SetAngularXLimitSpring(const SoftJointLimitSpring& spring);
    SoftJointLimitSpring GetAngularYZLimitSpring() const { return m_AngularYZLimitSpring; }
    void SetAngularYZLimitSpring(const SoftJointLimitSpring& spring);

    JointDrive GetXDrive() const { return m_XDrive; }
    void SetXDrive(const JointDrive& drive);
    JointDrive GetYDrive() const { return m_YDrive; }
    void SetYDrive(const JointDrive& drive);
    JointDrive GetZDrive() const { return m_ZDrive; }
    void SetZDrive(const JointDrive& drive);
    JointDrive GetAngularXDrive() const { return m_AngularXDrive; }
    void SetAngularXDrive(const JointDrive& drive);
    JointDrive GetAngularYZDrive() const { return m_AngularYZDrive; }
    void SetAngularYZDrive(const JointDrive& drive);
    JointDrive GetSlerpDrive() const { return m_SlerpDrive; }
    void SetSlerpDrive(const JointDrive& drive);
    int GetRotationDriveMode() const { return m_RotationDriveMode; }
    void SetRotationDriveMode(int mode);
    int GetProjectionMode() const { return m_ProjectionMode; }
    void SetProjectionMode(int mode);
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    void SetProjectionDistance(float distance);
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    void SetProjectionAngle(float angle);

    Vector3f GetTargetPosition() const { return m_TargetPosition; }
    void SetTargetPosition(const Vector3f& position);
    Quaternionf GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetRotation(const Quaternionf& rotation);
    Vector3f GetTargetVelocity() const { return m_TargetVelocity; }
    void SetTargetVelocity(const Vector3f& velocity);
    Vector3f GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);

    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    void SetConfiguredInWorldSpace(bool value);
    bool GetSwapBodies() const { return m_SwapBodies; }
    void SetSwapBodies(bool value);

protected:
    // Protected, so outside code can neither delete a joint directly nor place one on the stack.
    ~ConfigurableJoint() override;

private:
    PhysicsSDK::D6Joint* D6() const;
    void SetupD6();
    void SetupIfCreated();

    // All six motions start free, so a newly constructed joint holds nothing until some motion is
    // set to 0 or 1.
    int m_XMotion = 2, m_YMotion = 2, m_ZMotion = 2;
    int m_AngularXMotion = 2, m_AngularYMotion = 2, m_AngularZMotion = 2;
    SoftJointLimitSpring m_LinearLimitSpring;
    SoftJointLimit m_LinearLimit;
    // One spring serves both ends of the twist range, although the low and high limits are
    // separate records.
    SoftJointLimitSpring m_AngularXLimitSpring;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    // Shared by the y and z swing limits, so the two cannot have different springs.
    SoftJointLimitSpring m_AngularYZLimitSpring;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    JointDrive m_AngularYZDrive, m_AngularXDrive, m_SlerpDrive;
    int m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 180;
    int m_RotationDriveMode = 0;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;
    Vector3f m_TargetPosition = Vector3f(0, 0, 0);
    Quaternionf m_TargetRotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_TargetVelocity = Vector3f(0, 0, 0);
    Vector3f m_TargetAngularVelocity = Vector3f(0, 0, 0);
    Vector3f m_SecondaryAxis = Vector3f(0, 1, 0);
};

// Version 1 kept a spring per limit and no limit springs: one limit keeps its spring as the
// limit spring; limit and bounciness stay, contact distance 0.
void ConvertDerud4Limit(const SoftJointLimit_Derud4& old, SoftJointLimitSpring& spring, SoftJointLimit& limit);

// The order of the calls is the order of the fields in the serialized data, and the strings are
// their stored names. Moving, renaming or inserting a call changes the format, so it needs a new
// version.
template<class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Has to come before the version query below, which compares the version of the data being
    // read with the current one.
    transfer.SetVersion(kSerializeVersion);
    TransferLeadingWithAxis(transfer);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    transfer.Transfer(m_XMotion, "m_XMotion");
    transfer.Transfer(m_YMotion, "m_YMotion");
    transfer.Transfer(m_ZMotion, "m_ZMotion");
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
    // Only reading can enter this branch. Writing goes to the else branch, so data loaded as
    // version 1 is saved in the current layout the next time it is written.
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1))
    {
        // The old records have a different shape but the same field names as the current ones, so
        // they are read into locals of the old type and not into the members.
        SoftJointLimit_Derud4 linear, lowX, highX, y, z;
        transfer.Transfer(linear, "m_LinearLimit");
        transfer.Transfer(lowX, "m_LowAngularXLimit");
        transfer.Transfer(highX, "m_HighAngularXLimit");
        transfer.Transfer(y, "m_AngularYLimit");
        transfer.Transfer(z, "m_AngularZLimit");
        // The linear limit has a limit spring to itself, so it is converted alone.
        ConvertDerud4Limit(linear, m_LinearLimitSpring, m_LinearLimit);
        // The low and high limits each brought a spring, but one is kept for the two, so both old
        // records must have been read before this call. The y and z limits below follow the same
        // pattern.
        ConvertDerud4LimitPair(lowX, highX, m_AngularXLimitSpring, m_LowAngularXLimit, m_HighAngularXLimit);
        ConvertDerud4LimitPair(y, z, m_AngularYZLimitSpring, m_AngularYLimit, m_AngularZLimit);
    }
    else
    {
        // Each spring precedes the limits it belongs to. Version 1 data has no such spring fields,
        // which is why the two branches cannot share these calls.
        transfer.Transfer(m_LinearLimitSpring, "m_LinearLimitSpring");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_AngularXLimitSpring, "m_AngularXLimitSpring");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYZLimitSpring, "m_AngularYZLimitSpring");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    }
    // From here on both versions share one layout. The sequence differs from the member
    // declarations: the angular x drive comes before the yz drive, for example, and the linear
    // drives stand between the linear and the angular targets. Follow this sequence, not the
    // declarations.
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    // The two bools above are packed together, and this pads the data so that the next field
    // starts aligned. Another bool belongs before this call.
    transfer.Align();
    TransferTrailing(transfer);
}
}
