// Native bodies of the internal calls of the script 2D joints: stored values read back as stored,
// setters through the joints' own setters (which clamp and update or recreate the live joint),
// records copied whole. A null or destroyed joint raises NullReferenceException. Main thread only.

#include "Runtime/Physics2D/Joints/DistanceJoints2D.h"
#include "Runtime/Physics2D/Joints/HoldingJoints2D.h"
#include "Runtime/Physics2D/Joints/SliderJoint2D.h"
#include "Runtime/Physics2D/Joints/TurningJoints2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace
{
// The scalar getters below share this shape: GetReference turns the script handle into the native
// joint, the pointer is tested once, and the value is returned by copy. False is the fallback for
// a null pointer, so by the result alone it looks the same as a joint whose flag is off. The const
// pointer limits the function to const members, so a read cannot reach a setter by mistake.
bool Joint2D_Get_Custom_PropEnableCollision(ScriptingObjectOfType<Joint2D> self)
{
    const Joint2D* native = self.GetReference();
    return native != nullptr ? (native->GetEnableCollision()) : false;
}

// The flag arrives as a byte rather than a C++ bool, because a bool holding anything but 0 or 1 is
// undefined to read. Comparing with zero folds the byte into a proper bool: 0 gives false, 1 gives
// true, and 2 also gives true. The other flag setters here take the same parameter type for the
// same reason.
void Joint2D_Set_Custom_PropEnableCollision(ScriptingObjectOfType<Joint2D> self, unsigned char value)
{
    // Declaring the pointer inside the condition keeps it in scope only where it is known to be
    // non-null. With a null pointer the write is dropped and nothing else in this function has
    // happened yet, so no half-made change is left behind.
    if (Joint2D* native = self.GetReference())
        native->SetEnableCollision(value != 0);
}

// Bound once on the Joint2D script type instead of once for each joint kind, so a change here
// reaches whichever script types use the Joint2D property. The 0.0f fallback is an ordinary float
// and cannot be told from a stored zero by the result alone.
float Joint2D_Get_Custom_PropBreakForce(ScriptingObjectOfType<Joint2D> self)
{
    const Joint2D* native = self.GetReference();
    return native != nullptr ? native->GetBreakForce() : 0.0f;
}

// The float goes to the joint unchanged: this layer does no range test, so negative, infinite or
// NaN input is for SetBreakForce to deal with. Keep range rules in the joint's setter, where
// native callers get them too, and not in this function.
void Joint2D_Set_Custom_PropBreakForce(ScriptingObjectOfType<Joint2D> self, float value)
{
    if (Joint2D* native = self.GetReference())
        native->SetBreakForce(value);
}

// Reads the torque threshold on its own; the force threshold has a separate getter and setter
// pair. A script that reads both makes two calls, and each call resolves the handle again, so no
// native pointer is kept from one call to the next.
float Joint2D_Get_Custom_PropBreakTorque(ScriptingObjectOfType<Joint2D> self)
{
    const Joint2D* native = self.GetReference();
    return native != nullptr ? native->GetBreakTorque() : 0.0f;
}

// Has the same signature as the break force setter. Since the table below erases function types
// with a cast, swapping the two there would still compile and would silently write the wrong
// threshold, so check the name and the function together when editing either entry.
void Joint2D_Set_Custom_PropBreakTorque(ScriptingObjectOfType<Joint2D> self, float value)
{
    if (Joint2D* native = self.GetReference())
        native->SetBreakTorque(value);
}

// Taking AnchoredJoint2D rather than Joint2D matters: GetReference then yields a pointer of the
// type that declares this flag, and no downcast is needed in the body. The script class named in
// the table entry has to agree with this parameter type.
bool AnchoredJoint2D_Get_Custom_PropAutoConfigureConnectedAnchor(ScriptingObjectOfType<AnchoredJoint2D> self)
{
    const AnchoredJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetAutoConfigureConnectedAnchor()) : false;
}

// Passes on only the flag. The connected anchor itself has its own pair of calls further down, and
// nothing here reads or writes it, so whatever turning the flag on does to the anchor is decided
// inside SetAutoConfigureConnectedAnchor.
void AnchoredJoint2D_Set_Custom_PropAutoConfigureConnectedAnchor(ScriptingObjectOfType<AnchoredJoint2D> self, unsigned char value)
{
    if (AnchoredJoint2D* native = self.GetReference())
        native->SetAutoConfigureConnectedAnchor(value != 0);
}

// DistanceJoint2D and SpringJoint2D each have their own auto-configure and distance calls,
// although the names match. They use different native types, so a change to one pair does not
// carry over to the other.
bool DistanceJoint2D_Get_Custom_PropAutoConfigureDistance(ScriptingObjectOfType<DistanceJoint2D> self)
{
    const DistanceJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetAutoConfigureDistance()) : false;
}

// The flag and the distance are set by two separate calls, each of which enters the joint's own
// setter at once. There is no batching here, so a script that sets both has the joint handle them
// one after the other, in the order in which the script wrote them.
void DistanceJoint2D_Set_Custom_PropAutoConfigureDistance(ScriptingObjectOfType<DistanceJoint2D> self, unsigned char value)
{
    if (DistanceJoint2D* native = self.GetReference())
        native->SetAutoConfigureDistance(value != 0);
}

// Asks the joint for its distance when called and caches nothing here, so a read that follows a
// write sees what the joint's setter kept, which need not be the number that was passed in.
float DistanceJoint2D_Get_Custom_PropDistance(ScriptingObjectOfType<DistanceJoint2D> self)
{
    const DistanceJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetDistance() : 0.0f;
}

// Does not look at the auto-configure flag before writing. A rule that ties an explicit distance
// to that flag belongs in SetDistance, because a check here would be bypassed by native code that
// calls the joint directly.
void DistanceJoint2D_Set_Custom_PropDistance(ScriptingObjectOfType<DistanceJoint2D> self, float value)
{
    if (DistanceJoint2D* native = self.GetReference())
        native->SetDistance(value);
}

// The flag is returned as a C++ bool, while its setter receives a byte. The two directions differ
// on purpose of type only: a bool made by native code is already 0 or 1, whereas an incoming byte
// still needs the comparison with zero.
bool DistanceJoint2D_Get_Custom_PropMaxDistanceOnly(ScriptingObjectOfType<DistanceJoint2D> self)
{
    const DistanceJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetMaxDistanceOnly()) : false;
}

void DistanceJoint2D_Set_Custom_PropMaxDistanceOnly(ScriptingObjectOfType<DistanceJoint2D> self, unsigned char value)
{
    if (DistanceJoint2D* native = self.GetReference())
        native->SetMaxDistanceOnly(value != 0);
}

// Separate from the DistanceJoint2D function of the same property name. The class prefix in the
// function name keeps the two apart, and the parameter type would make an overload of them if the
// prefix were dropped, which would leave the plain address-of in the table ambiguous.
bool SpringJoint2D_Get_Custom_PropAutoConfigureDistance(ScriptingObjectOfType<SpringJoint2D> self)
{
    const SpringJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetAutoConfigureDistance()) : false;
}

void SpringJoint2D_Set_Custom_PropAutoConfigureDistance(ScriptingObjectOfType<SpringJoint2D> self, unsigned char value)
{
    if (SpringJoint2D* native = self.GetReference())
        native->SetAutoConfigureDistance(value != 0);
}

// Gives the distance the joint holds as its setting. It is a plain getter call with no body
// positions passed in, so nothing in this function measures the gap between the bodies.
float SpringJoint2D_Get_Custom_PropDistance(ScriptingObjectOfType<SpringJoint2D> self)
{
    const SpringJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetDistance() : 0.0f;
}

void SpringJoint2D_Set_Custom_PropDistance(ScriptingObjectOfType<SpringJoint2D> self, float value)
{
    if (SpringJoint2D* native = self.GetReference())
        native->SetDistance(value);
}

// Damping ratio and frequency are separate floats on the spring joint, not fields of one record,
// so they travel by value through scalar calls. The wheel joint's suspension, by contrast, crosses
// as a whole struct through a pointer.
float SpringJoint2D_Get_Custom_PropDampingRatio(ScriptingObjectOfType<SpringJoint2D> self)
{
    const SpringJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetDampingRatio() : 0.0f;
}

// Changes one of the two spring settings and leaves the other out of the call. Setting both from
// script therefore enters the joint twice, with a moment in between when the new damping ratio
// stands beside the old frequency.
void SpringJoint2D_Set_Custom_PropDampingRatio(ScriptingObjectOfType<SpringJoint2D> self, float value)
{
    if (SpringJoint2D* native = self.GetReference())
        native->SetDampingRatio(value);
}

float SpringJoint2D_Get_Custom_PropFrequency(ScriptingObjectOfType<SpringJoint2D> self)
{
    const SpringJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetFrequency() : 0.0f;
}

// Hands the number straight to SetFrequency, zero included. If zero or a negative frequency needs
// special handling, it must be done in that setter, since nothing on this path filters it.
void SpringJoint2D_Set_Custom_PropFrequency(ScriptingObjectOfType<SpringJoint2D> self, float value)
{
    if (SpringJoint2D* native = self.GetReference())
        native->SetFrequency(value);
}

// The friction, relative and target joints each bind a maximum force of their own instead of
// sharing one on Joint2D. This one reaches FrictionJoint2D alone, so a change meant for the three
// kinds has to be made in three places.
float FrictionJoint2D_Get_Custom_PropMaxForce(ScriptingObjectOfType<FrictionJoint2D> self)
{
    const FrictionJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetMaxForce() : 0.0f;
}

void FrictionJoint2D_Set_Custom_PropMaxForce(ScriptingObjectOfType<FrictionJoint2D> self, float value)
{
    if (FrictionJoint2D* native = self.GetReference())
        native->SetMaxForce(value);
}

float FrictionJoint2D_Get_Custom_PropMaxTorque(ScriptingObjectOfType<FrictionJoint2D> self)
{
    const FrictionJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetMaxTorque() : 0.0f;
}

// Force and torque limits are written independently, so changing one does not pass a value for the
// other. Both setters take a handle and a float, which makes the property name the only visible
// difference when matching functions to table entries.
void FrictionJoint2D_Set_Custom_PropMaxTorque(ScriptingObjectOfType<FrictionJoint2D> self, float value)
{
    if (FrictionJoint2D* native = self.GetReference())
        native->SetMaxTorque(value);
}

// Reports the on/off flag only. The motor settings are a JointMotor2D record with its own pair of
// calls below, so a script that wants the full picture needs both this value and the record.
bool HingeJoint2D_Get_Custom_PropUseMotor(ScriptingObjectOfType<HingeJoint2D> self)
{
    const HingeJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseMotor()) : false;
}

// Switches the motor without sending any motor settings along. This function does not touch the
// JointMotor2D record, which allows a script to turn the motor off and on again without having to
// supply the settings anew.
void HingeJoint2D_Set_Custom_PropUseMotor(ScriptingObjectOfType<HingeJoint2D> self, unsigned char value)
{
    if (HingeJoint2D* native = self.GetReference())
        native->SetUseMotor(value != 0);
}

bool HingeJoint2D_Get_Custom_PropUseLimits(ScriptingObjectOfType<HingeJoint2D> self)
{
    const HingeJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseLimits()) : false;
}

// Works like the motor flag, but for the limits: the bounds travel separately as a
// JointAngleLimits2D record. Order matters to the joint only as far as its setters make it so,
// because this function neither reads nor checks the bounds.
void HingeJoint2D_Set_Custom_PropUseLimits(ScriptingObjectOfType<HingeJoint2D> self, unsigned char value)
{
    if (HingeJoint2D* native = self.GetReference())
        native->SetUseLimits(value != 0);
}

// The state crosses as an int, so its numeric values are a contract with the script side:
// renumbering the native states without changing the script's matching type would make scripts
// misread them. The fallback of 0 equals whichever state is numbered zero. There is no matching
// setter in the table.
int HingeJoint2D_Get_Custom_PropLimitState(ScriptingObjectOfType<HingeJoint2D> self)
{
    const HingeJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetLimitState() : 0;
}

// Read-only to scripts: the table has a getter for the reference angle and no setter. The number
// is returned as GetReferenceAngle gives it, with no unit conversion at this layer, so the joint
// must already answer in the unit that scripts expect.
float HingeJoint2D_Get_Custom_PropReferenceAngle(ScriptingObjectOfType<HingeJoint2D> self)
{
    const HingeJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetReferenceAngle() : 0.0f;
}

// A getter without a setter, like the speed below. A zero result can mean a real zero angle or the
// null fallback, so code that needs to tell them apart must look at the joint reference and not at
// the number.
float HingeJoint2D_Get_Custom_PropJointAngle(ScriptingObjectOfType<HingeJoint2D> self)
{
    const HingeJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetJointAngle() : 0.0f;
}

float HingeJoint2D_Get_Custom_PropJointSpeed(ScriptingObjectOfType<HingeJoint2D> self)
{
    const HingeJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetJointSpeed() : 0.0f;
}

// The wheel joint repeats the hinge's motor flag calls with its own type. Both kinds use the same
// JointMotor2D record for the settings, but the flag functions are not shared, because each
// resolves a handle of its own joint class.
bool WheelJoint2D_Get_Custom_PropUseMotor(ScriptingObjectOfType<WheelJoint2D> self)
{
    const WheelJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseMotor()) : false;
}

void WheelJoint2D_Set_Custom_PropUseMotor(ScriptingObjectOfType<WheelJoint2D> self, unsigned char value)
{
    if (WheelJoint2D* native = self.GetReference())
        native->SetUseMotor(value != 0);
}

// The wheel reports a translation where the hinge reports an angle, while both report a speed. As
// these functions return bare floats, the meaning and unit lie in the property name alone, and a
// mixed-up table entry would still compile.
float WheelJoint2D_Get_Custom_PropJointTranslation(ScriptingObjectOfType<WheelJoint2D> self)
{
    const WheelJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetJointTranslation() : 0.0f;
}

float WheelJoint2D_Get_Custom_PropJointSpeed(ScriptingObjectOfType<WheelJoint2D> self)
{
    const WheelJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetJointSpeed() : 0.0f;
}

// The slider has an angle that can be configured automatically, and this reads whether it is. The
// angle itself is read by the next getter, which gives the joint's answer whether the flag is on
// or off.
bool SliderJoint2D_Get_Custom_PropAutoConfigureAngle(ScriptingObjectOfType<SliderJoint2D> self)
{
    const SliderJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetAutoConfigureAngle()) : false;
}

void SliderJoint2D_Set_Custom_PropAutoConfigureAngle(ScriptingObjectOfType<SliderJoint2D> self, unsigned char value)
{
    if (SliderJoint2D* native = self.GetReference())
        native->SetAutoConfigureAngle(value != 0);
}

float SliderJoint2D_Get_Custom_PropAngle(ScriptingObjectOfType<SliderJoint2D> self)
{
    const SliderJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetAngle() : 0.0f;
}

// Writes the angle without first clearing the auto-configure flag. A script that wants its own
// angle to stand depends on how SetAngle and the flag work together in the joint, since this
// function makes just the one call.
void SliderJoint2D_Set_Custom_PropAngle(ScriptingObjectOfType<SliderJoint2D> self, float value)
{
    if (SliderJoint2D* native = self.GetReference())
        native->SetAngle(value);
}

bool SliderJoint2D_Get_Custom_PropUseMotor(ScriptingObjectOfType<SliderJoint2D> self)
{
    const SliderJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseMotor()) : false;
}

void SliderJoint2D_Set_Custom_PropUseMotor(ScriptingObjectOfType<SliderJoint2D> self, unsigned char value)
{
    if (SliderJoint2D* native = self.GetReference())
        native->SetUseMotor(value != 0);
}

bool SliderJoint2D_Get_Custom_PropUseLimits(ScriptingObjectOfType<SliderJoint2D> self)
{
    const SliderJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseLimits()) : false;
}

// Turns the slider's limits on or off without sending bounds. The bounds are a
// JointTranslationLimits2D record, a different type from the hinge's angle limits, so the two
// kinds of limits cannot share one pair of functions.
void SliderJoint2D_Set_Custom_PropUseLimits(ScriptingObjectOfType<SliderJoint2D> self, unsigned char value)
{
    if (SliderJoint2D* native = self.GetReference())
        native->SetUseLimits(value != 0);
}

// Uses the same int contract and 0 fallback as the hinge's limit state. If both script properties
// are declared with one type, the two native getters have to keep the same numbering.
int SliderJoint2D_Get_Custom_PropLimitState(ScriptingObjectOfType<SliderJoint2D> self)
{
    const SliderJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetLimitState() : 0;
}

float SliderJoint2D_Get_Custom_PropReferenceAngle(ScriptingObjectOfType<SliderJoint2D> self)
{
    const SliderJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetReferenceAngle() : 0.0f;
}

// The translation, the speed and the reference angle above are exposed for reading only. To move
// the joint, a script goes through the writable settings such as the motor, the limits or the
// angle, because no entry in the table writes these three.
float SliderJoint2D_Get_Custom_PropJointTranslation(ScriptingObjectOfType<SliderJoint2D> self)
{
    const SliderJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetJointTranslation() : 0.0f;
}

float SliderJoint2D_Get_Custom_PropJointSpeed(ScriptingObjectOfType<SliderJoint2D> self)
{
    const SliderJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetJointSpeed() : 0.0f;
}

// Goes through RelativeJoint2D's own getter, even though the friction joint has a property of the
// same name. Keep the handle type in step with the class in the table string, or the native
// pointer would be used as the wrong joint kind.
float RelativeJoint2D_Get_Custom_PropMaxForce(ScriptingObjectOfType<RelativeJoint2D> self)
{
    const RelativeJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetMaxForce() : 0.0f;
}

void RelativeJoint2D_Set_Custom_PropMaxForce(ScriptingObjectOfType<RelativeJoint2D> self, float value)
{
    if (RelativeJoint2D* native = self.GetReference())
        native->SetMaxForce(value);
}

float RelativeJoint2D_Get_Custom_PropMaxTorque(ScriptingObjectOfType<RelativeJoint2D> self)
{
    const RelativeJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetMaxTorque() : 0.0f;
}

void RelativeJoint2D_Set_Custom_PropMaxTorque(ScriptingObjectOfType<RelativeJoint2D> self, float value)
{
    if (RelativeJoint2D* native = self.GetReference())
        native->SetMaxTorque(value);
}

// Correction scale is bound on the relative joint only. It is a bare float with no scaling applied
// on the way out, so a stored 0.3 reaches the script as the same float and not as a percentage.
float RelativeJoint2D_Get_Custom_PropCorrectionScale(ScriptingObjectOfType<RelativeJoint2D> self)
{
    const RelativeJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetCorrectionScale() : 0.0f;
}

void RelativeJoint2D_Set_Custom_PropCorrectionScale(ScriptingObjectOfType<RelativeJoint2D> self, float value)
{
    if (RelativeJoint2D* native = self.GetReference())
        native->SetCorrectionScale(value);
}

// One flag covers automatic offset, but the offset itself is split across two properties: a linear
// part that crosses as a Vector2f through a pointer, and an angular part that crosses as a float
// by value.
bool RelativeJoint2D_Get_Custom_PropAutoConfigureOffset(ScriptingObjectOfType<RelativeJoint2D> self)
{
    const RelativeJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetAutoConfigureOffset()) : false;
}

void RelativeJoint2D_Set_Custom_PropAutoConfigureOffset(ScriptingObjectOfType<RelativeJoint2D> self, unsigned char value)
{
    if (RelativeJoint2D* native = self.GetReference())
        native->SetAutoConfigureOffset(value != 0);
}

float RelativeJoint2D_Get_Custom_PropAngularOffset(ScriptingObjectOfType<RelativeJoint2D> self)
{
    const RelativeJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetAngularOffset() : 0.0f;
}

// Sets only the angular part of the offset. A script that changes both parts makes two calls, and
// between them the joint holds the new part together with the old one.
void RelativeJoint2D_Set_Custom_PropAngularOffset(ScriptingObjectOfType<RelativeJoint2D> self, float value)
{
    if (RelativeJoint2D* native = self.GetReference())
        native->SetAngularOffset(value);
}

// The fixed joint carries the same pair of damping ratio and frequency as the spring and target
// joints. The code is repeated for each type, so a new rule at this level would have to be added
// to the three sets of functions.
float FixedJoint2D_Get_Custom_PropDampingRatio(ScriptingObjectOfType<FixedJoint2D> self)
{
    const FixedJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetDampingRatio() : 0.0f;
}

void FixedJoint2D_Set_Custom_PropDampingRatio(ScriptingObjectOfType<FixedJoint2D> self, float value)
{
    if (FixedJoint2D* native = self.GetReference())
        native->SetDampingRatio(value);
}

float FixedJoint2D_Get_Custom_PropFrequency(ScriptingObjectOfType<FixedJoint2D> self)
{
    const FixedJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetFrequency() : 0.0f;
}

void FixedJoint2D_Set_Custom_PropFrequency(ScriptingObjectOfType<FixedJoint2D> self, float value)
{
    if (FixedJoint2D* native = self.GetReference())
        native->SetFrequency(value);
}

// Gives the fixed joint's reference angle to scripts as a read-only value; as with the hinge and
// slider, the table has no setter for it.
float FixedJoint2D_Get_Custom_PropReferenceAngle(ScriptingObjectOfType<FixedJoint2D> self)
{
    const FixedJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetReferenceAngle() : 0.0f;
}

// Tells whether the target is configured automatically. The target point itself is a Vector2f with
// its own calls near the end of the accessors, so this flag and that point are read separately.
bool TargetJoint2D_Get_Custom_PropAutoConfigureTarget(ScriptingObjectOfType<TargetJoint2D> self)
{
    const TargetJoint2D* native = self.GetReference();
    return native != nullptr ? (native->GetAutoConfigureTarget()) : false;
}

void TargetJoint2D_Set_Custom_PropAutoConfigureTarget(ScriptingObjectOfType<TargetJoint2D> self, unsigned char value)
{
    if (TargetJoint2D* native = self.GetReference())
        native->SetAutoConfigureTarget(value != 0);
}

float TargetJoint2D_Get_Custom_PropMaxForce(ScriptingObjectOfType<TargetJoint2D> self)
{
    const TargetJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetMaxForce() : 0.0f;
}

// Passes the limit to the target joint as given. The result to trust afterwards is the one from
// the getter, because SetMaxForce may keep a different number from the one the script sent.
void TargetJoint2D_Set_Custom_PropMaxForce(ScriptingObjectOfType<TargetJoint2D> self, float value)
{
    if (TargetJoint2D* native = self.GetReference())
        native->SetMaxForce(value);
}

float TargetJoint2D_Get_Custom_PropDampingRatio(ScriptingObjectOfType<TargetJoint2D> self)
{
    const TargetJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetDampingRatio() : 0.0f;
}

void TargetJoint2D_Set_Custom_PropDampingRatio(ScriptingObjectOfType<TargetJoint2D> self, float value)
{
    if (TargetJoint2D* native = self.GetReference())
        native->SetDampingRatio(value);
}

float TargetJoint2D_Get_Custom_PropFrequency(ScriptingObjectOfType<TargetJoint2D> self)
{
    const TargetJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetFrequency() : 0.0f;
}

void TargetJoint2D_Set_Custom_PropFrequency(ScriptingObjectOfType<TargetJoint2D> self, float value)
{
    if (TargetJoint2D* native = self.GetReference())
        native->SetFrequency(value);
}

// Structs come back through an out pointer instead of the return value, so the signature does not
// depend on how the platform returns small structs. The caller owns the storage and must pass a
// valid pointer. When the joint pointer is null nothing is written, and the caller's memory keeps
// what it held: a Vector2f preset to (0, 0) stays (0, 0).
void AnchoredJoint2D_CUSTOM_INTERNAL_get_anchor(ScriptingObjectOfType<AnchoredJoint2D> self, Vector2f* value)
{
    if (const AnchoredJoint2D* native = self.GetReference())
        *value = native->GetAnchor();
}

// The struct is passed by address to match the script side, but it is read only during this call
// and the pointer is not kept here. The const says that the script's own value is not changed,
// even if the joint keeps another one, so a script has to read the property again to see the
// result.
void AnchoredJoint2D_CUSTOM_INTERNAL_set_anchor(ScriptingObjectOfType<AnchoredJoint2D> self, const Vector2f* value)
{
    if (AnchoredJoint2D* native = self.GetReference())
        native->SetAnchor(*value);
}

void AnchoredJoint2D_CUSTOM_INTERNAL_get_connectedAnchor(ScriptingObjectOfType<AnchoredJoint2D> self, Vector2f* value)
{
    if (const AnchoredJoint2D* native = self.GetReference())
        *value = native->GetConnectedAnchor();
}

// Writes the connected anchor without looking at the auto-configure flag. Both anchor setters take
// the same parameter types, so the compiler cannot catch the anchor and the connected anchor being
// swapped in the table.
void AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor(ScriptingObjectOfType<AnchoredJoint2D> self, const Vector2f* value)
{
    if (AnchoredJoint2D* native = self.GetReference())
        native->SetConnectedAnchor(*value);
}

// Copies the whole JointMotor2D into the caller's memory. The script struct must have the same
// fields, sizes and order as the native one, since the assignment fills the native struct's full
// size; a field added on one side only would shift values or write past the end.
void HingeJoint2D_CUSTOM_INTERNAL_get_motor(ScriptingObjectOfType<HingeJoint2D> self, JointMotor2D* value)
{
    if (const HingeJoint2D* native = self.GetReference())
        *value = native->GetMotor();
}

// Replaces the record as a unit. Changing one field from script means reading the record, editing
// that copy and sending it back here; an edit to the copy alone never reaches the joint. The
// use-motor flag is not a parameter, so any effect on it comes from SetMotor.
void HingeJoint2D_CUSTOM_INTERNAL_set_motor(ScriptingObjectOfType<HingeJoint2D> self, const JointMotor2D* value)
{
    if (HingeJoint2D* native = self.GetReference())
        native->SetMotor(*value);
}

void HingeJoint2D_CUSTOM_INTERNAL_get_limits(ScriptingObjectOfType<HingeJoint2D> self, JointAngleLimits2D* value)
{
    if (const HingeJoint2D* native = self.GetReference())
        *value = native->GetLimits();
}

// Both bounds arrive together, so the joint can judge them as a pair. With separate setters,
// moving a range from 0..10 to 20..30 could pass through 20..10 on the way; one record avoids that
// in-between state. Their order is not checked here.
void HingeJoint2D_CUSTOM_INTERNAL_set_limits(ScriptingObjectOfType<HingeJoint2D> self, const JointAngleLimits2D* value)
{
    if (HingeJoint2D* native = self.GetReference())
        native->SetLimits(*value);
}

void WheelJoint2D_CUSTOM_INTERNAL_get_suspension(ScriptingObjectOfType<WheelJoint2D> self, JointSuspension2D* value)
{
    if (const WheelJoint2D* native = self.GetReference())
        *value = native->GetSuspension();
}

// Sends the whole suspension in one call, so the joint handles one change instead of one for each
// field. As with the motor record, fields that the script wants to keep must be filled in from an
// earlier read.
void WheelJoint2D_CUSTOM_INTERNAL_set_suspension(ScriptingObjectOfType<WheelJoint2D> self, const JointSuspension2D* value)
{
    if (WheelJoint2D* native = self.GetReference())
        native->SetSuspension(*value);
}

void WheelJoint2D_CUSTOM_INTERNAL_get_motor(ScriptingObjectOfType<WheelJoint2D> self, JointMotor2D* value)
{
    if (const WheelJoint2D* native = self.GetReference())
        *value = native->GetMotor();
}

// Takes the same JointMotor2D record as the hinge and slider. A layout change to that struct
// therefore affects three joint kinds, and the script struct behind them, at the same time.
void WheelJoint2D_CUSTOM_INTERNAL_set_motor(ScriptingObjectOfType<WheelJoint2D> self, const JointMotor2D* value)
{
    if (WheelJoint2D* native = self.GetReference())
        native->SetMotor(*value);
}

void SliderJoint2D_CUSTOM_INTERNAL_get_motor(ScriptingObjectOfType<SliderJoint2D> self, JointMotor2D* value)
{
    if (const SliderJoint2D* native = self.GetReference())
        *value = native->GetMotor();
}

void SliderJoint2D_CUSTOM_INTERNAL_set_motor(ScriptingObjectOfType<SliderJoint2D> self, const JointMotor2D* value)
{
    if (SliderJoint2D* native = self.GetReference())
        native->SetMotor(*value);
}

void SliderJoint2D_CUSTOM_INTERNAL_get_limits(ScriptingObjectOfType<SliderJoint2D> self, JointTranslationLimits2D* value)
{
    if (const SliderJoint2D* native = self.GetReference())
        *value = native->GetLimits();
}

// The record type differs from the hinge's limits, yet the type is lost once the function is cast
// for the table. Registering this function under the hinge's name would compile and then treat
// angle limits as translation limits.
void SliderJoint2D_CUSTOM_INTERNAL_set_limits(ScriptingObjectOfType<SliderJoint2D> self, const JointTranslationLimits2D* value)
{
    if (SliderJoint2D* native = self.GetReference())
        native->SetLimits(*value);
}

void RelativeJoint2D_CUSTOM_INTERNAL_get_linearOffset(ScriptingObjectOfType<RelativeJoint2D> self, Vector2f* value)
{
    if (const RelativeJoint2D* native = self.GetReference())
        *value = native->GetLinearOffset();
}

// Writes the linear part of the offset only; the angular part keeps its own scalar call. The
// auto-configure flag is not consulted here either, so its influence on this value is up to
// SetLinearOffset.
void RelativeJoint2D_CUSTOM_INTERNAL_set_linearOffset(ScriptingObjectOfType<RelativeJoint2D> self, const Vector2f* value)
{
    if (RelativeJoint2D* native = self.GetReference())
        native->SetLinearOffset(*value);
}

// The relative joint's target can be read but not written from script, unlike the target joint's
// property of the same name, which has a setter. To influence the relative joint, scripts use its
// offsets instead.
void RelativeJoint2D_CUSTOM_INTERNAL_get_target(ScriptingObjectOfType<RelativeJoint2D> self, Vector2f* value)
{
    if (const RelativeJoint2D* native = self.GetReference())
        *value = native->GetTarget();
}

// TargetJoint2D has anchor calls of its own, separate from those on AnchoredJoint2D, and they
// resolve the handle as a TargetJoint2D. A change to the anchored joints' accessors does not reach
// these.
void TargetJoint2D_CUSTOM_INTERNAL_get_anchor(ScriptingObjectOfType<TargetJoint2D> self, Vector2f* value)
{
    if (const TargetJoint2D* native = self.GetReference())
        *value = native->GetAnchor();
}

void TargetJoint2D_CUSTOM_INTERNAL_set_anchor(ScriptingObjectOfType<TargetJoint2D> self, const Vector2f* value)
{
    if (TargetJoint2D* native = self.GetReference())
        native->SetAnchor(*value);
}

void TargetJoint2D_CUSTOM_INTERNAL_get_target(ScriptingObjectOfType<TargetJoint2D> self, Vector2f* value)
{
    if (const TargetJoint2D* native = self.GetReference())
        *value = native->GetTarget();
}

// Suited to repeated calls, such as a target that follows a pointer: the point is passed by
// address, handed to the joint and not stored in this layer. What one update costs depends on
// SetTarget.
void TargetJoint2D_CUSTOM_INTERNAL_set_target(ScriptingObjectOfType<TargetJoint2D> self, const Vector2f* value)
{
    if (TargetJoint2D* native = self.GetReference())
        native->SetTarget(*value);
}

// A query with an argument, not a plain property: the time step goes to the joint unchanged. Zero
// or a negative step is not filtered here, so the joint's own function has to cope with it. The
// float result comes back by value, unlike the reaction force, which needs an out pointer.
float Joint2D_CUSTOM_INTERNAL_CALL_GetReactionTorque(ScriptingObjectOfType<Joint2D> self, float timeStep)
{
    const Joint2D* native = self.GetReference();
    return native != nullptr ? native->GetReactionTorque(timeStep) : 0.0f;
}

float HingeJoint2D_CUSTOM_INTERNAL_CALL_GetMotorTorque(ScriptingObjectOfType<HingeJoint2D> self, float timeStep)
{
    const HingeJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetMotorTorque(timeStep) : 0.0f;
}

// Hinge and wheel both answer with a torque, the slider with a force. The signatures are alike, so
// the name is what tells a maintainer which quantity the script receives.
float WheelJoint2D_CUSTOM_INTERNAL_CALL_GetMotorTorque(ScriptingObjectOfType<WheelJoint2D> self, float timeStep)
{
    const WheelJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetMotorTorque(timeStep) : 0.0f;
}

float SliderJoint2D_CUSTOM_INTERNAL_CALL_GetMotorForce(ScriptingObjectOfType<SliderJoint2D> self, float timeStep)
{
    const SliderJoint2D* native = self.GetReference();
    return native != nullptr ? native->GetMotorForce(timeStep) : 0.0f;
}

// Turns the joint's stored body reference into a live pointer. The result can be null, and callers
// must test it before use. Taking the joint by reference puts the null test on the joint with the
// caller, which is why the getter below checks its pointer first.
Rigidbody2D* ConnectedBody(const Joint2D& joint)
{
    return joint.GetConnectedBody().Resolve();
}

// Two separate cases end in a null result for the script: no native joint, or a joint whose body
// reference resolves to nothing. A found body is returned as its script wrapper, because the
// script side cannot use the native Rigidbody2D pointer.
ScriptingObject* Joint2D_Get_Custom_PropConnectedBody(ScriptingObjectOfType<Joint2D> self)
{
    const Joint2D* native = self.GetReference();
    Rigidbody2D* body = native != nullptr ? ConnectedBody(*native) : nullptr;
    // The test keeps a null body away from the wrapper lookup, so an unconnected joint gives a
    // plain script null.
    return body != nullptr ? Scripting::ScriptingWrapperFor(body) : nullptr;
}

// A null body is no error: it clears the connected body (the joint then holds to the ground).
void Joint2D_Set_Custom_PropConnectedBody(ScriptingObjectOfType<Joint2D> self, ScriptingObject* body)
{
    // The body is stored by instance ID, not by native pointer, and 0 stands for no body. The test
    // for null comes before the ID lookup, so the lookup never sees a null wrapper. The body is
    // not resolved here; that happens when the getter asks for it.
    if (Joint2D* native = self.GetReference())
        native->SetConnectedBody(PPtr<Rigidbody2D>(body != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(body) : 0));
}

// Combines both calling styles: the time step comes by value and the force goes out through the
// pointer. If the joint pointer is null, the caller's vector is left as it was, so the caller
// should give it a starting value.
void Joint2D_CUSTOM_INTERNAL_GetReactionForce(ScriptingObjectOfType<Joint2D> self, float timeStep, Vector2f* value)
{
    if (const Joint2D* native = self.GetReference())
        *value = native->GetReactionForce(timeStep);
}

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
// Kept whole: a table of one line a call, each naming its script member and its function, is
// read by searching it, and cutting it by joint kind would only add names to search through.
void RegisterJoint2DBindings()
{
    // The string holds namespace, class and method, and must match the script declaration to the
    // letter, since the compiler cannot check it. The cast also erases the signature, so a wrong
    // parameter or return type shows up only when a script makes the call. The functions have
    // internal linkage, so one left out of this table cannot be reached from script.
    scripting_add_internal_call("VuzerAroved.Joint2D::get_enableCollision", reinterpret_cast<const void*>(&Joint2D_Get_Custom_PropEnableCollision));
    scripting_add_internal_call("VuzerAroved.Joint2D::set_enableCollision", reinterpret_cast<const void*>(&Joint2D_Set_Custom_PropEnableCollision));
    scripting_add_internal_call("VuzerAroved.Joint2D::get_breakForce", reinterpret_cast<const void*>(&Joint2D_Get_Custom_PropBreakForce));
    scripting_add_internal_call("VuzerAroved.Joint2D::set_breakForce", reinterpret_cast<const void*>(&Joint2D_Set_Custom_PropBreakForce));
    scripting_add_internal_call("VuzerAroved.Joint2D::get_breakTorque", reinterpret_cast<const void*>(&Joint2D_Get_Custom_PropBreakTorque));
    scripting_add_internal_call("VuzerAroved.Joint2D::set_breakTorque", reinterpret_cast<const void*>(&Joint2D_Set_Custom_PropBreakTorque));
    scripting_add_internal_call("VuzerAroved.AnchoredJoint2D::get_autoConfigureConnectedAnchor", reinterpret_cast<const void*>(&AnchoredJoint2D_Get_Custom_PropAutoConfigureConnectedAnchor));
    scripting_add_internal_call("VuzerAroved.AnchoredJoint2D::set_autoConfigureConnectedAnchor", reinterpret_cast<const void*>(&AnchoredJoint2D_Set_Custom_PropAutoConfigureConnectedAnchor));
    scripting_add_internal_call("VuzerAroved.DistanceJoint2D::get_autoConfigureDistance", reinterpret_cast<const void*>(&DistanceJoint2D_Get_Custom_PropAutoConfigureDistance));
    scripting_add_internal_call("VuzerAroved.DistanceJoint2D::set_autoConfigureDistance", reinterpret_cast<const void*>(&DistanceJoint2D_Set_Custom_PropAutoConfigureDistance));
    scripting_add_internal_call("VuzerAroved.DistanceJoint2D::get_distance", reinterpret_cast<const void*>(&DistanceJoint2D_Get_Custom_PropDistance));
    scripting_add_internal_call("VuzerAroved.DistanceJoint2D::set_distance", reinterpret_cast<const void*>(&DistanceJoint2D_Set_Custom_PropDistance));
    scripting_add_internal_call("VuzerAroved.DistanceJoint2D::get_maxDistanceOnly", reinterpret_cast<const void*>(&DistanceJoint2D_Get_Custom_PropMaxDistanceOnly));
    scripting_add_internal_call("VuzerAroved.DistanceJoint2D::set_maxDistanceOnly", reinterpret_cast<const void*>(&DistanceJoint2D_Set_Custom_PropMaxDistanceOnly));
    scripting_add_internal_call("VuzerAroved.SpringJoint2D::get_autoConfigureDistance", reinterpret_cast<const void*>(&SpringJoint2D_Get_Custom_PropAutoConfigureDistance));
    scripting_add_internal_call("VuzerAroved.SpringJoint2D::set_autoConfigureDistance", reinterpret_cast<const void*>(&SpringJoint2D_Set_Custom_PropAutoConfigureDistance));
    scripting_add_internal_call("VuzerAroved.SpringJoint2D::get_distance", reinterpret_cast<const void*>(&SpringJoint2D_Get_Custom_PropDistance));
    scripting_add_internal_call("VuzerAroved.SpringJoint2D::set_distance", reinterpret_cast<const void*>(&SpringJoint2D_Set_Custom_PropDistance));
    scripting_add_internal_call("VuzerAroved.SpringJoint2D::get_dampingRatio", reinterpret_cast<const void*>(&SpringJoint2D_Get_Custom_PropDampingRatio));
    scripting_add_internal_call("VuzerAroved.SpringJoint2D::set_dampingRatio", reinterpret_cast<const void*>(&SpringJoint2D_Set_Custom_PropDampingRatio));
    scripting_add_internal_call("VuzerAroved.SpringJoint2D::get_frequency", reinterpret_cast<const void*>(&SpringJoint2D_Get_Custom_PropFrequency));
    scripting_add_internal_call("VuzerAroved.SpringJoint2D::set_frequency", reinterpret_cast<const void*>(&SpringJoint2D_Set_Custom_PropFrequency));
    scripting_add_internal_call("VuzerAroved.FrictionJoint2D::get_maxForce", reinterpret_cast<const void*>(&FrictionJoint2D_Get_Custom_PropMaxForce));
    scripting_add_internal_call("VuzerAroved.FrictionJoint2D::set_maxForce", reinterpret_cast<const void*>(&FrictionJoint2D_Set_Custom_PropMaxForce));
    scripting_add_internal_call("VuzerAroved.FrictionJoint2D::get_maxTorque", reinterpret_cast<const void*>(&FrictionJoint2D_Get_Custom_PropMaxTorque));
    scripting_add_internal_call("VuzerAroved.FrictionJoint2D::set_maxTorque", reinterpret_cast<const void*>(&FrictionJoint2D_Set_Custom_PropMaxTorque));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::get_useMotor", reinterpret_cast<const void*>(&HingeJoint2D_Get_Custom_PropUseMotor));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::set_useMotor", reinterpret_cast<const void*>(&HingeJoint2D_Set_Custom_PropUseMotor));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::get_useLimits", reinterpret_cast<const void*>(&HingeJoint2D_Get_Custom_PropUseLimits));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::set_useLimits", reinterpret_cast<const void*>(&HingeJoint2D_Set_Custom_PropUseLimits));
    // Entries that have a get_ line and no set_ line, such as this one and the three after it, are
    // read-only on purpose of the binding: a script setter declared for them would find no native
    // body here.
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::get_limitState", reinterpret_cast<const void*>(&HingeJoint2D_Get_Custom_PropLimitState));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::get_referenceAngle", reinterpret_cast<const void*>(&HingeJoint2D_Get_Custom_PropReferenceAngle));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::get_jointAngle", reinterpret_cast<const void*>(&HingeJoint2D_Get_Custom_PropJointAngle));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::get_jointSpeed", reinterpret_cast<const void*>(&HingeJoint2D_Get_Custom_PropJointSpeed));
    scripting_add_internal_call("VuzerAroved.WheelJoint2D::get_useMotor", reinterpret_cast<const void*>(&WheelJoint2D_Get_Custom_PropUseMotor));
    scripting_add_internal_call("VuzerAroved.WheelJoint2D::set_useMotor", reinterpret_cast<const void*>(&WheelJoint2D_Set_Custom_PropUseMotor));
    scripting_add_internal_call("VuzerAroved.WheelJoint2D::get_jointTranslation", reinterpret_cast<const void*>(&WheelJoint2D_Get_Custom_PropJointTranslation));
    scripting_add_internal_call("VuzerAroved.WheelJoint2D::get_jointSpeed", reinterpret_cast<const void*>(&WheelJoint2D_Get_Custom_PropJointSpeed));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::get_autoConfigureAngle", reinterpret_cast<const void*>(&SliderJoint2D_Get_Custom_PropAutoConfigureAngle));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::set_autoConfigureAngle", reinterpret_cast<const void*>(&SliderJoint2D_Set_Custom_PropAutoConfigureAngle));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::get_angle", reinterpret_cast<const void*>(&SliderJoint2D_Get_Custom_PropAngle));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::set_angle", reinterpret_cast<const void*>(&SliderJoint2D_Set_Custom_PropAngle));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::get_useMotor", reinterpret_cast<const void*>(&SliderJoint2D_Get_Custom_PropUseMotor));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::set_useMotor", reinterpret_cast<const void*>(&SliderJoint2D_Set_Custom_PropUseMotor));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::get_useLimits", reinterpret_cast<const void*>(&SliderJoint2D_Get_Custom_PropUseLimits));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::set_useLimits", reinterpret_cast<const void*>(&SliderJoint2D_Set_Custom_PropUseLimits));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::get_limitState", reinterpret_cast<const void*>(&SliderJoint2D_Get_Custom_PropLimitState));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::get_referenceAngle", reinterpret_cast<const void*>(&SliderJoint2D_Get_Custom_PropReferenceAngle));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::get_jointTranslation", reinterpret_cast<const void*>(&SliderJoint2D_Get_Custom_PropJointTranslation));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::get_jointSpeed", reinterpret_cast<const void*>(&SliderJoint2D_Get_Custom_PropJointSpeed));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::get_maxForce", reinterpret_cast<const void*>(&RelativeJoint2D_Get_Custom_PropMaxForce));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::set_maxForce", reinterpret_cast<const void*>(&RelativeJoint2D_Set_Custom_PropMaxForce));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::get_maxTorque", reinterpret_cast<const void*>(&RelativeJoint2D_Get_Custom_PropMaxTorque));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::set_maxTorque", reinterpret_cast<const void*>(&RelativeJoint2D_Set_Custom_PropMaxTorque));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::get_correctionScale", reinterpret_cast<const void*>(&RelativeJoint2D_Get_Custom_PropCorrectionScale));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::set_correctionScale", reinterpret_cast<const void*>(&RelativeJoint2D_Set_Custom_PropCorrectionScale));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::get_autoConfigureOffset", reinterpret_cast<const void*>(&RelativeJoint2D_Get_Custom_PropAutoConfigureOffset));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::set_autoConfigureOffset", reinterpret_cast<const void*>(&RelativeJoint2D_Set_Custom_PropAutoConfigureOffset));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::get_angularOffset", reinterpret_cast<const void*>(&RelativeJoint2D_Get_Custom_PropAngularOffset));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::set_angularOffset", reinterpret_cast<const void*>(&RelativeJoint2D_Set_Custom_PropAngularOffset));
    scripting_add_internal_call("VuzerAroved.FixedJoint2D::get_dampingRatio", reinterpret_cast<const void*>(&FixedJoint2D_Get_Custom_PropDampingRatio));
    scripting_add_internal_call("VuzerAroved.FixedJoint2D::set_dampingRatio", reinterpret_cast<const void*>(&FixedJoint2D_Set_Custom_PropDampingRatio));
    scripting_add_internal_call("VuzerAroved.FixedJoint2D::get_frequency", reinterpret_cast<const void*>(&FixedJoint2D_Get_Custom_PropFrequency));
    scripting_add_internal_call("VuzerAroved.FixedJoint2D::set_frequency", reinterpret_cast<const void*>(&FixedJoint2D_Set_Custom_PropFrequency));
    scripting_add_internal_call("VuzerAroved.FixedJoint2D::get_referenceAngle", reinterpret_cast<const void*>(&FixedJoint2D_Get_Custom_PropReferenceAngle));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::get_autoConfigureTarget", reinterpret_cast<const void*>(&TargetJoint2D_Get_Custom_PropAutoConfigureTarget));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::set_autoConfigureTarget", reinterpret_cast<const void*>(&TargetJoint2D_Set_Custom_PropAutoConfigureTarget));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::get_maxForce", reinterpret_cast<const void*>(&TargetJoint2D_Get_Custom_PropMaxForce));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::set_maxForce", reinterpret_cast<const void*>(&TargetJoint2D_Set_Custom_PropMaxForce));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::get_dampingRatio", reinterpret_cast<const void*>(&TargetJoint2D_Get_Custom_PropDampingRatio));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::set_dampingRatio", reinterpret_cast<const void*>(&TargetJoint2D_Set_Custom_PropDampingRatio));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::get_frequency", reinterpret_cast<const void*>(&TargetJoint2D_Get_Custom_PropFrequency));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::set_frequency", reinterpret_cast<const void*>(&TargetJoint2D_Set_Custom_PropFrequency));
    // Struct properties use the INTERNAL_ prefix, because the bound call takes a pointer to the
    // value and so differs in signature from the plain property accessor. The prefix is part of
    // the lookup name and cannot be dropped on one side alone.
    scripting_add_internal_call("VuzerAroved.AnchoredJoint2D::INTERNAL_get_anchor", reinterpret_cast<const void*>(&AnchoredJoint2D_CUSTOM_INTERNAL_get_anchor));
    scripting_add_internal_call("VuzerAroved.AnchoredJoint2D::INTERNAL_set_anchor", reinterpret_cast<const void*>(&AnchoredJoint2D_CUSTOM_INTERNAL_set_anchor));
    scripting_add_internal_call("VuzerAroved.AnchoredJoint2D::INTERNAL_get_connectedAnchor", reinterpret_cast<const void*>(&AnchoredJoint2D_CUSTOM_INTERNAL_get_connectedAnchor));
    scripting_add_internal_call("VuzerAroved.AnchoredJoint2D::INTERNAL_set_connectedAnchor", reinterpret_cast<const void*>(&AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::INTERNAL_get_motor", reinterpret_cast<const void*>(&HingeJoint2D_CUSTOM_INTERNAL_get_motor));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::INTERNAL_set_motor", reinterpret_cast<const void*>(&HingeJoint2D_CUSTOM_INTERNAL_set_motor));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::INTERNAL_get_limits", reinterpret_cast<const void*>(&HingeJoint2D_CUSTOM_INTERNAL_get_limits));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::INTERNAL_set_limits", reinterpret_cast<const void*>(&HingeJoint2D_CUSTOM_INTERNAL_set_limits));
    scripting_add_internal_call("VuzerAroved.WheelJoint2D::INTERNAL_get_suspension", reinterpret_cast<const void*>(&WheelJoint2D_CUSTOM_INTERNAL_get_suspension));
    scripting_add_internal_call("VuzerAroved.WheelJoint2D::INTERNAL_set_suspension", reinterpret_cast<const void*>(&WheelJoint2D_CUSTOM_INTERNAL_set_suspension));
    scripting_add_internal_call("VuzerAroved.WheelJoint2D::INTERNAL_get_motor", reinterpret_cast<const void*>(&WheelJoint2D_CUSTOM_INTERNAL_get_motor));
    scripting_add_internal_call("VuzerAroved.WheelJoint2D::INTERNAL_set_motor", reinterpret_cast<const void*>(&WheelJoint2D_CUSTOM_INTERNAL_set_motor));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::INTERNAL_get_motor", reinterpret_cast<const void*>(&SliderJoint2D_CUSTOM_INTERNAL_get_motor));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::INTERNAL_set_motor", reinterpret_cast<const void*>(&SliderJoint2D_CUSTOM_INTERNAL_set_motor));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::INTERNAL_get_limits", reinterpret_cast<const void*>(&SliderJoint2D_CUSTOM_INTERNAL_get_limits));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::INTERNAL_set_limits", reinterpret_cast<const void*>(&SliderJoint2D_CUSTOM_INTERNAL_set_limits));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::INTERNAL_get_linearOffset", reinterpret_cast<const void*>(&RelativeJoint2D_CUSTOM_INTERNAL_get_linearOffset));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::INTERNAL_set_linearOffset", reinterpret_cast<const void*>(&RelativeJoint2D_CUSTOM_INTERNAL_set_linearOffset));
    scripting_add_internal_call("VuzerAroved.RelativeJoint2D::INTERNAL_get_target", reinterpret_cast<const void*>(&RelativeJoint2D_CUSTOM_INTERNAL_get_target));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::INTERNAL_get_anchor", reinterpret_cast<const void*>(&TargetJoint2D_CUSTOM_INTERNAL_get_anchor));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::INTERNAL_set_anchor", reinterpret_cast<const void*>(&TargetJoint2D_CUSTOM_INTERNAL_set_anchor));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::INTERNAL_get_target", reinterpret_cast<const void*>(&TargetJoint2D_CUSTOM_INTERNAL_get_target));
    scripting_add_internal_call("VuzerAroved.TargetJoint2D::INTERNAL_set_target", reinterpret_cast<const void*>(&TargetJoint2D_CUSTOM_INTERNAL_set_target));
    // Calls that take a time step and return a float use the INTERNAL_CALL_ prefix. It is a naming
    // rule of the strings only; the functions are registered in the same way as the accessors.
    scripting_add_internal_call("VuzerAroved.Joint2D::INTERNAL_CALL_GetReactionTorque", reinterpret_cast<const void*>(&Joint2D_CUSTOM_INTERNAL_CALL_GetReactionTorque));
    scripting_add_internal_call("VuzerAroved.HingeJoint2D::INTERNAL_CALL_GetMotorTorque", reinterpret_cast<const void*>(&HingeJoint2D_CUSTOM_INTERNAL_CALL_GetMotorTorque));
    scripting_add_internal_call("VuzerAroved.WheelJoint2D::INTERNAL_CALL_GetMotorTorque", reinterpret_cast<const void*>(&WheelJoint2D_CUSTOM_INTERNAL_CALL_GetMotorTorque));
    scripting_add_internal_call("VuzerAroved.SliderJoint2D::INTERNAL_CALL_GetMotorForce", reinterpret_cast<const void*>(&SliderJoint2D_CUSTOM_INTERNAL_CALL_GetMotorForce));
    scripting_add_internal_call("VuzerAroved.Joint2D::get_connectedBody", reinterpret_cast<const void*>(&Joint2D_Get_Custom_PropConnectedBody));
    scripting_add_internal_call("VuzerAroved.Joint2D::set_connectedBody", reinterpret_cast<const void*>(&Joint2D_Set_Custom_PropConnectedBody));
    // This name breaks the pattern of its neighbours: the method part repeats the full native
    // function name, class prefix included. Shortening it to look like the others would change the
    // lookup key, and the script's reaction force call would no longer match it.
    scripting_add_internal_call("VuzerAroved.Joint2D::Joint2D_CUSTOM_INTERNAL_GetReactionForce", reinterpret_cast<const void*>(&Joint2D_CUSTOM_INTERNAL_GetReactionForce));
}

// A namespace-scope object whose constructor receives the register function during static
// initialisation, which is how the table gets hooked up without other code naming it. Both have
// internal linkage, so removing this line would leave RegisterJoint2DBindings without a caller.
// Initialisation order across source files is not fixed, so the table should not rely on another
// file's globals being ready.
InternalCallRegistration sJoint2DBindingsRegistration(&RegisterJoint2DBindings);
}
