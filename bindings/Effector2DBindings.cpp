// Native bodies of the internal calls of the script effectors: one getter and setter per property,
// the setters through the effectors' own setters (clamps and follow-up work there); enumerations
// cross as ints and are stored in a byte unchecked. A null or destroyed effector raises
// NullReferenceException. Main thread only.

#include "Runtime/Physics2D/Effectors/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/Effectors/ForceEffectors2D.h"
#include "Runtime/Physics2D/Effectors/SurfaceEffectors2D.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace
{
// The pattern for the getters below: GetReference raises for a null or destroyed effector and
// gives null, and the fallback then only supplies a return value. False is also an ordinary
// answer, so the exception is what tells the two cases apart.
bool Effector2D_Get_Custom_PropUseColliderMask(ScriptingObjectOfType<Effector2D> self)
{
    // The getters hold the effector through a pointer to const, so only const members can be
    // called and a read cannot go through a setter by mistake.
    const Effector2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseColliderMask()) : false;
}

// A script boolean arrives as one byte, taken as unsigned char and compared with zero. 1 and 255
// both become true and 0 becomes false, whereas a C++ bool parameter holding 255 would not be a
// valid bool.
void Effector2D_Set_Custom_PropUseColliderMask(ScriptingObjectOfType<Effector2D> self, unsigned char value)
{
    // The pattern for the setters below: the effector is fetched once, and when that raises, the
    // native setter is not called, so a failed write changes nothing.
    if (Effector2D* native = self.GetReference())
        native->SetUseColliderMask(value != 0);
}

// The mask crosses as a signed int, so one with its top bit set shows up negative in script; -1
// has all 32 bits set. The fallback 0 is itself a possible mask.
int Effector2D_Get_Custom_PropColliderMask(ScriptingObjectOfType<Effector2D> self)
{
    const Effector2D* native = self.GetReference();
    return native != nullptr ? native->GetColliderMask() : 0;
}

// Takes a whole mask; there is no call to add or remove single bits. To add bit 3 to a mask of 5,
// a script reads 5, combines it with 8 and writes 13.
void Effector2D_Set_Custom_PropColliderMask(ScriptingObjectOfType<Effector2D> self, int value)
{
    if (Effector2D* native = self.GetReference())
        native->SetColliderMask(value);
}

// Read-only for scripts: no matching setter is registered. The same holds for the two queries that
// follow, which ask the effector a question instead of fetching a settable property.
bool Effector2D_Get_Custom_PropRequiresCollider(ScriptingObjectOfType<Effector2D> self)
{
    const Effector2D* native = self.GetReference();
    return native != nullptr ? (native->RequiresCollider()) : false;
}

// Asked separately from the non-trigger query below. Nothing here makes one the opposite of the
// other, so a caller should not derive one from the other.
bool Effector2D_Get_Custom_PropDesignedForTrigger(ScriptingObjectOfType<Effector2D> self)
{
    const Effector2D* native = self.GetReference();
    return native != nullptr ? (native->DesignedForTrigger()) : false;
}

// Has its own native call, so an effector is free to answer true to this and to the trigger query
// alike.
bool Effector2D_Get_Custom_PropDesignedForNonTrigger(ScriptingObjectOfType<Effector2D> self)
{
    const Effector2D* native = self.GetReference();
    return native != nullptr ? (native->DesignedForNonTrigger()) : false;
}

// Reads the effector's current value, not the last one a script wrote. Where the native setter
// adjusts its input, a script can read back a different number from the one it assigned.
float AreaEffector2D_Get_Custom_PropForceAngle(ScriptingObjectOfType<AreaEffector2D> self)
{
    const AreaEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetForceAngle() : 0.0f;
}

// The float is handed over exactly as the script gave it, including negative values, infinities
// and NaN. Any limit has to be applied by SetForceAngle, so a new rule belongs there, where native
// callers meet it too.
void AreaEffector2D_Set_Custom_PropForceAngle(ScriptingObjectOfType<AreaEffector2D> self, float value)
{
    if (AreaEffector2D* native = self.GetReference())
        native->SetForceAngle(value);
}

// Reports only the flag; the angle getter above does not consult it, so the number read there has
// to be interpreted together with this one.
bool AreaEffector2D_Get_Custom_PropUseGlobalAngle(ScriptingObjectOfType<AreaEffector2D> self)
{
    const AreaEffector2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseGlobalAngle()) : false;
}

// Changes the flag alone. This binding does not convert the stored angle between frames, so a
// script that wants the same direction afterwards has to write the angle as well.
void AreaEffector2D_Set_Custom_PropUseGlobalAngle(ScriptingObjectOfType<AreaEffector2D> self, unsigned char value)
{
    if (AreaEffector2D* native = self.GetReference())
        native->SetUseGlobalAngle(value != 0);
}

// The point effector has a property of the same name with its own function. The wrapper type in
// the signature selects the native class, so the two cannot share a body without a template.
float AreaEffector2D_Get_Custom_PropForceMagnitude(ScriptingObjectOfType<AreaEffector2D> self)
{
    const AreaEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetForceMagnitude() : 0.0f;
}

// Magnitude and variation are written by separate calls. A script that changes both makes two
// native setter calls, and after the first the effector holds the new magnitude with the old
// variation.
void AreaEffector2D_Set_Custom_PropForceMagnitude(ScriptingObjectOfType<AreaEffector2D> self, float value)
{
    if (AreaEffector2D* native = self.GetReference())
        native->SetForceMagnitude(value);
}

// Returns the variation setting by itself; it is not added to the magnitude here, so the two
// getters give the separate inputs and not a resulting force.
float AreaEffector2D_Get_Custom_PropForceVariation(ScriptingObjectOfType<AreaEffector2D> self)
{
    const AreaEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetForceVariation() : 0.0f;
}

// No comparison with the magnitude is made here: a magnitude of 10 and a variation of 50 are both
// passed on.
void AreaEffector2D_Set_Custom_PropForceVariation(ScriptingObjectOfType<AreaEffector2D> self, float value)
{
    if (AreaEffector2D* native = self.GetReference())
        native->SetForceVariation(value);
}

// Scripts see this as drag, as on the point effector, while the buoyancy effector registers
// linearDrag. The name matters when a binding is copied from one class to another.
float AreaEffector2D_Get_Custom_PropDrag(ScriptingObjectOfType<AreaEffector2D> self)
{
    const AreaEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetDrag() : 0.0f;
}

// Separate from the angular setter below; writing one does not write the other.
void AreaEffector2D_Set_Custom_PropDrag(ScriptingObjectOfType<AreaEffector2D> self, float value)
{
    if (AreaEffector2D* native = self.GetReference())
        native->SetDrag(value);
}

// Area, point and buoyancy effectors each have an angularDrag of their own, so a change meant for
// all three has to be made in three pairs of functions.
float AreaEffector2D_Get_Custom_PropAngularDrag(ScriptingObjectOfType<AreaEffector2D> self)
{
    const AreaEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetAngularDrag() : 0.0f;
}

void AreaEffector2D_Set_Custom_PropAngularDrag(ScriptingObjectOfType<AreaEffector2D> self, float value)
{
    if (AreaEffector2D* native = self.GetReference())
        native->SetAngularDrag(value);
}

// The conditional has to produce an int, so the native getter must return an int or something that
// converts to one implicitly. A scoped enum there would need an explicit cast here.
int AreaEffector2D_Get_Custom_PropForceTarget(ScriptingObjectOfType<AreaEffector2D> self)
{
    const AreaEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetForceTarget() : 0;
}

// The int is not compared with the enumeration's members. Because it ends up in a byte, a value
// above 255 loses its high bits: 257 is kept as 1.
void AreaEffector2D_Set_Custom_PropForceTarget(ScriptingObjectOfType<AreaEffector2D> self, int value)
{
    if (AreaEffector2D* native = self.GetReference())
        native->SetForceTarget(value);
}

// Matches the area effector's getter in shape only; it reads a different native class and is
// registered under the PointEffector2D script name.
float PointEffector2D_Get_Custom_PropForceMagnitude(ScriptingObjectOfType<PointEffector2D> self)
{
    const PointEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetForceMagnitude() : 0.0f;
}

// The sign is kept on the way through, so a script can pass a negative magnitude to the native
// setter.
void PointEffector2D_Set_Custom_PropForceMagnitude(ScriptingObjectOfType<PointEffector2D> self, float value)
{
    if (PointEffector2D* native = self.GetReference())
        native->SetForceMagnitude(value);
}

// Like its counterpart on the area effector, the setting is reported apart from the magnitude.
float PointEffector2D_Get_Custom_PropForceVariation(ScriptingObjectOfType<PointEffector2D> self)
{
    const PointEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetForceVariation() : 0.0f;
}

void PointEffector2D_Set_Custom_PropForceVariation(ScriptingObjectOfType<PointEffector2D> self, float value)
{
    if (PointEffector2D* native = self.GetReference())
        native->SetForceVariation(value);
}

// The fallback 0 is not the property's default, only a placeholder returned when there is no
// effector to read.
float PointEffector2D_Get_Custom_PropDistanceScale(ScriptingObjectOfType<PointEffector2D> self)
{
    const PointEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetDistanceScale() : 0.0f;
}

// Zero and negative scales are not turned away here; code that divides by the scale has to rely on
// what SetDistanceScale keeps, not on this function.
void PointEffector2D_Set_Custom_PropDistanceScale(ScriptingObjectOfType<PointEffector2D> self, float value)
{
    if (PointEffector2D* native = self.GetReference())
        native->SetDistanceScale(value);
}

float PointEffector2D_Get_Custom_PropDrag(ScriptingObjectOfType<PointEffector2D> self)
{
    const PointEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetDrag() : 0.0f;
}

// Shares its parameter types with the other float setters of this class, so calling the wrong
// native setter in a copied body would still compile.
void PointEffector2D_Set_Custom_PropDrag(ScriptingObjectOfType<PointEffector2D> self, float value)
{
    if (PointEffector2D* native = self.GetReference())
        native->SetDrag(value);
}

float PointEffector2D_Get_Custom_PropAngularDrag(ScriptingObjectOfType<PointEffector2D> self)
{
    const PointEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetAngularDrag() : 0.0f;
}

// Applies to the angular value only; a script that wants equal linear and angular drag has to
// write both properties.
void PointEffector2D_Set_Custom_PropAngularDrag(ScriptingObjectOfType<PointEffector2D> self, float value)
{
    if (PointEffector2D* native = self.GetReference())
        native->SetAngularDrag(value);
}

// Source, target and mode all cross as plain ints. The compiler therefore cannot notice one being
// used for another, and the pairing rests on the names in the body and in the registration.
int PointEffector2D_Get_Custom_PropForceSource(ScriptingObjectOfType<PointEffector2D> self)
{
    const PointEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetForceSource() : 0;
}

// Sets the source without touching the target, so the two can be changed in either order as far as
// this layer is concerned.
void PointEffector2D_Set_Custom_PropForceSource(ScriptingObjectOfType<PointEffector2D> self, int value)
{
    if (PointEffector2D* native = self.GetReference())
        native->SetForceSource(value);
}

// Has the same script name as the area effector's property, but reads the point effector's own
// setting.
int PointEffector2D_Get_Custom_PropForceTarget(ScriptingObjectOfType<PointEffector2D> self)
{
    const PointEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetForceTarget() : 0;
}

// Narrowing to a byte also affects negative input: -1 keeps only its low eight bits, all of them
// set.
void PointEffector2D_Set_Custom_PropForceTarget(ScriptingObjectOfType<PointEffector2D> self, int value)
{
    if (PointEffector2D* native = self.GetReference())
        native->SetForceTarget(value);
}

// The fallback 0 is a usable int for an enumeration and not an error code; a caller learns of a
// missing effector from the exception.
int PointEffector2D_Get_Custom_PropForceMode(ScriptingObjectOfType<PointEffector2D> self)
{
    const PointEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetForceMode() : 0;
}

// Last of the three enumeration setters of this class. A new mode needs no change here, since the
// int passes through without a switch or a table.
void PointEffector2D_Set_Custom_PropForceMode(ScriptingObjectOfType<PointEffector2D> self, int value)
{
    if (PointEffector2D* native = self.GetReference())
        native->SetForceMode(value);
}

// All buoyancy properties in this group are floats, so their getters share one shape and differ
// only in the native member they call.
float BuoyancyEffector2D_Get_Custom_PropSurfaceLevel(ScriptingObjectOfType<BuoyancyEffector2D> self)
{
    const BuoyancyEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetSurfaceLevel() : 0.0f;
}

// The level goes to the effector as a bare number with no coordinate conversion, so the script and
// the native side must mean the same space by it.
void BuoyancyEffector2D_Set_Custom_PropSurfaceLevel(ScriptingObjectOfType<BuoyancyEffector2D> self, float value)
{
    if (BuoyancyEffector2D* native = self.GetReference())
        native->SetSurfaceLevel(value);
}

float BuoyancyEffector2D_Get_Custom_PropDensity(ScriptingObjectOfType<BuoyancyEffector2D> self)
{
    const BuoyancyEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetDensity() : 0.0f;
}

// Zero and negative densities are passed on as well; a lower bound, if one is wanted, is the
// native setter's work.
void BuoyancyEffector2D_Set_Custom_PropDensity(ScriptingObjectOfType<BuoyancyEffector2D> self, float value)
{
    if (BuoyancyEffector2D* native = self.GetReference())
        native->SetDensity(value);
}

// The linear counterpart of the angular property below, named in full here, unlike the plain drag
// of the area and point effectors.
float BuoyancyEffector2D_Get_Custom_PropLinearDrag(ScriptingObjectOfType<BuoyancyEffector2D> self)
{
    const BuoyancyEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetLinearDrag() : 0.0f;
}

// Calls the setter of the buoyancy class; the area and point versions named drag are unrelated
// functions on other types.
void BuoyancyEffector2D_Set_Custom_PropLinearDrag(ScriptingObjectOfType<BuoyancyEffector2D> self, float value)
{
    if (BuoyancyEffector2D* native = self.GetReference())
        native->SetLinearDrag(value);
}

float BuoyancyEffector2D_Get_Custom_PropAngularDrag(ScriptingObjectOfType<BuoyancyEffector2D> self)
{
    const BuoyancyEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetAngularDrag() : 0.0f;
}

// Follows the other setters: one native call, with no write to the linear value.
void BuoyancyEffector2D_Set_Custom_PropAngularDrag(ScriptingObjectOfType<BuoyancyEffector2D> self, float value)
{
    if (BuoyancyEffector2D* native = self.GetReference())
        native->SetAngularDrag(value);
}

// Flow is described by three separate properties: angle, magnitude and variation. No binding
// returns them together, so a script reads them with three calls.
float BuoyancyEffector2D_Get_Custom_PropFlowAngle(ScriptingObjectOfType<BuoyancyEffector2D> self)
{
    const BuoyancyEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetFlowAngle() : 0.0f;
}

// Changing the whole flow takes three writes. Between them the effector holds a mixture, such as
// the new angle with the old magnitude, and any follow-up work in the native setters is triggered
// per write.
void BuoyancyEffector2D_Set_Custom_PropFlowAngle(ScriptingObjectOfType<BuoyancyEffector2D> self, float value)
{
    if (BuoyancyEffector2D* native = self.GetReference())
        native->SetFlowAngle(value);
}

float BuoyancyEffector2D_Get_Custom_PropFlowMagnitude(ScriptingObjectOfType<BuoyancyEffector2D> self)
{
    const BuoyancyEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetFlowMagnitude() : 0.0f;
}

// A flow magnitude of 0 is an ordinary value here and leaves the angle and variation as they were.
void BuoyancyEffector2D_Set_Custom_PropFlowMagnitude(ScriptingObjectOfType<BuoyancyEffector2D> self, float value)
{
    if (BuoyancyEffector2D* native = self.GetReference())
        native->SetFlowMagnitude(value);
}

float BuoyancyEffector2D_Get_Custom_PropFlowVariation(ScriptingObjectOfType<BuoyancyEffector2D> self)
{
    const BuoyancyEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetFlowVariation() : 0.0f;
}

// The variation is stored as its own setting, with no check against the flow magnitude.
void BuoyancyEffector2D_Set_Custom_PropFlowVariation(ScriptingObjectOfType<BuoyancyEffector2D> self, float value)
{
    if (BuoyancyEffector2D* native = self.GetReference())
        native->SetFlowVariation(value);
}

// The four platform flags that begin here are read and written one by one; there is no combined
// bit field that a script could set in a single call.
bool PlatformEffector2D_Get_Custom_PropUseOneWay(ScriptingObjectOfType<PlatformEffector2D> self)
{
    const PlatformEffector2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseOneWay()) : false;
}

// Turning one-way off does not clear the grouping flag here, so a script that turns it back on
// later need not set the grouping again on this layer's account.
void PlatformEffector2D_Set_Custom_PropUseOneWay(ScriptingObjectOfType<PlatformEffector2D> self, unsigned char value)
{
    if (PlatformEffector2D* native = self.GetReference())
        native->SetUseOneWay(value != 0);
}

// Returns the flag as the effector gives it, without looking at useOneWay: grouping can read true
// while one-way is off.
bool PlatformEffector2D_Get_Custom_PropUseOneWayGrouping(ScriptingObjectOfType<PlatformEffector2D> self)
{
    const PlatformEffector2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseOneWayGrouping()) : false;
}

// Accepted whether or not one-way is enabled, so a script may set the two flags in either order.
void PlatformEffector2D_Set_Custom_PropUseOneWayGrouping(ScriptingObjectOfType<PlatformEffector2D> self, unsigned char value)
{
    if (PlatformEffector2D* native = self.GetReference())
        native->SetUseOneWayGrouping(value != 0);
}

// Side friction and side bounce are separate flags, and neither getter takes the other into
// account.
bool PlatformEffector2D_Get_Custom_PropUseSideFriction(ScriptingObjectOfType<PlatformEffector2D> self)
{
    const PlatformEffector2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseSideFriction()) : false;
}

// Named for the sides, unlike the useFriction flag of the surface effector, which is a different
// property on a different class.
void PlatformEffector2D_Set_Custom_PropUseSideFriction(ScriptingObjectOfType<PlatformEffector2D> self, unsigned char value)
{
    if (PlatformEffector2D* native = self.GetReference())
        native->SetUseSideFriction(value != 0);
}

bool PlatformEffector2D_Get_Custom_PropUseSideBounce(ScriptingObjectOfType<PlatformEffector2D> self)
{
    const PlatformEffector2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseSideBounce()) : false;
}

// As with the other boolean setters, the byte is reduced to true or false before the native call,
// so the effector receives a proper bool.
void PlatformEffector2D_Set_Custom_PropUseSideBounce(ScriptingObjectOfType<PlatformEffector2D> self, unsigned char value)
{
    if (PlatformEffector2D* native = self.GetReference())
        native->SetUseSideBounce(value != 0);
}

// The surface arc and the side arc are held as two values; this getter does not subtract the one
// from the other.
float PlatformEffector2D_Get_Custom_PropSurfaceArc(ScriptingObjectOfType<PlatformEffector2D> self)
{
    const PlatformEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetSurfaceArc() : 0.0f;
}

// The two arcs are not compared here. A pair that overlaps passes through, and a rule that ties
// them together would have to live in the effector, which can see both.
void PlatformEffector2D_Set_Custom_PropSurfaceArc(ScriptingObjectOfType<PlatformEffector2D> self, float value)
{
    if (PlatformEffector2D* native = self.GetReference())
        native->SetSurfaceArc(value);
}

float PlatformEffector2D_Get_Custom_PropSideArc(ScriptingObjectOfType<PlatformEffector2D> self)
{
    const PlatformEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetSideArc() : 0.0f;
}

// Does not change the surface arc, so widening one arc leaves the other at its present size.
void PlatformEffector2D_Set_Custom_PropSideArc(ScriptingObjectOfType<PlatformEffector2D> self, float value)
{
    if (PlatformEffector2D* native = self.GetReference())
        native->SetSideArc(value);
}

// Gives the configured speed, without the variation that the next property holds.
float SurfaceEffector2D_Get_Custom_PropSpeed(ScriptingObjectOfType<SurfaceEffector2D> self)
{
    const SurfaceEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetSpeed() : 0.0f;
}

// A negative speed is passed on with its sign, and 0 is an ordinary value too.
void SurfaceEffector2D_Set_Custom_PropSpeed(ScriptingObjectOfType<SurfaceEffector2D> self, float value)
{
    if (SurfaceEffector2D* native = self.GetReference())
        native->SetSpeed(value);
}

float SurfaceEffector2D_Get_Custom_PropSpeedVariation(ScriptingObjectOfType<SurfaceEffector2D> self)
{
    const SurfaceEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetSpeedVariation() : 0.0f;
}

// Written independently of the speed, so setting the speed to 0 does not reset a variation
// assigned earlier.
void SurfaceEffector2D_Set_Custom_PropSpeedVariation(ScriptingObjectOfType<SurfaceEffector2D> self, float value)
{
    if (SurfaceEffector2D* native = self.GetReference())
        native->SetSpeedVariation(value);
}

float SurfaceEffector2D_Get_Custom_PropForceScale(ScriptingObjectOfType<SurfaceEffector2D> self)
{
    const SurfaceEffector2D* native = self.GetReference();
    return native != nullptr ? native->GetForceScale() : 0.0f;
}

// No range is enforced at this point; a scale of 2 is handed on just as 0.5 is, and what the
// effector keeps can be read back through the getter.
void SurfaceEffector2D_Set_Custom_PropForceScale(ScriptingObjectOfType<SurfaceEffector2D> self, float value)
{
    if (SurfaceEffector2D* native = self.GetReference())
        native->SetForceScale(value);
}

// The first of three surface flags, each with a getter and setter of its own, so reading the full
// state takes three calls.
bool SurfaceEffector2D_Get_Custom_PropUseContactForce(ScriptingObjectOfType<SurfaceEffector2D> self)
{
    const SurfaceEffector2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseContactForce()) : false;
}

// Leaves the friction and bounce flags alone; a script that wants the three to change together has
// to write each one.
void SurfaceEffector2D_Set_Custom_PropUseContactForce(ScriptingObjectOfType<SurfaceEffector2D> self, unsigned char value)
{
    if (SurfaceEffector2D* native = self.GetReference())
        native->SetUseContactForce(value != 0);
}

bool SurfaceEffector2D_Get_Custom_PropUseFriction(ScriptingObjectOfType<SurfaceEffector2D> self)
{
    const SurfaceEffector2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseFriction()) : false;
}

// Acts on the surface effector as a whole class property, with no counterpart call for the side
// flags of the platform effector.
void SurfaceEffector2D_Set_Custom_PropUseFriction(ScriptingObjectOfType<SurfaceEffector2D> self, unsigned char value)
{
    if (SurfaceEffector2D* native = self.GetReference())
        native->SetUseFriction(value != 0);
}

bool SurfaceEffector2D_Get_Custom_PropUseBounce(ScriptingObjectOfType<SurfaceEffector2D> self)
{
    const SurfaceEffector2D* native = self.GetReference();
    return native != nullptr ? (native->GetUseBounce()) : false;
}

// The last of the property bodies. A property added after it also needs its line in the
// registration below, or scripts will find no native body under its name.
void SurfaceEffector2D_Set_Custom_PropUseBounce(ScriptingObjectOfType<SurfaceEffector2D> self, unsigned char value)
{
    if (SurfaceEffector2D* native = self.GetReference())
        native->SetUseBounce(value != 0);
}


// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterEffector2DBindings()
{
    // Each line ties a script name to a body by hand. The cast to a plain pointer drops the
    // signature, so a name paired with the wrong function, or a parameter list that differs from
    // the script declaration, still compiles. get_ and set_ are the accessor names the C# compiler
    // gives to a property.
    scripting_add_internal_call("VuzerAroved.Effector2D::get_useColliderMask", reinterpret_cast<const void*>(&Effector2D_Get_Custom_PropUseColliderMask));
    scripting_add_internal_call("VuzerAroved.Effector2D::set_useColliderMask", reinterpret_cast<const void*>(&Effector2D_Set_Custom_PropUseColliderMask));
    scripting_add_internal_call("VuzerAroved.Effector2D::get_colliderMask", reinterpret_cast<const void*>(&Effector2D_Get_Custom_PropColliderMask));
    scripting_add_internal_call("VuzerAroved.Effector2D::set_colliderMask", reinterpret_cast<const void*>(&Effector2D_Set_Custom_PropColliderMask));
    // This line and the next two have no set_ partner, which is what keeps these properties
    // read-only on the native side.
    scripting_add_internal_call("VuzerAroved.Effector2D::get_requiresCollider", reinterpret_cast<const void*>(&Effector2D_Get_Custom_PropRequiresCollider));
    scripting_add_internal_call("VuzerAroved.Effector2D::get_designedForTrigger", reinterpret_cast<const void*>(&Effector2D_Get_Custom_PropDesignedForTrigger));
    scripting_add_internal_call("VuzerAroved.Effector2D::get_designedForNonTrigger", reinterpret_cast<const void*>(&Effector2D_Get_Custom_PropDesignedForNonTrigger));
    // The area effector's seven properties, a getter followed by its setter. The order has no
    // meaning for the lookup by name, but keeping the pairs together makes a missing half easy to
    // spot.
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::get_forceAngle", reinterpret_cast<const void*>(&AreaEffector2D_Get_Custom_PropForceAngle));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::set_forceAngle", reinterpret_cast<const void*>(&AreaEffector2D_Set_Custom_PropForceAngle));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::get_useGlobalAngle", reinterpret_cast<const void*>(&AreaEffector2D_Get_Custom_PropUseGlobalAngle));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::set_useGlobalAngle", reinterpret_cast<const void*>(&AreaEffector2D_Set_Custom_PropUseGlobalAngle));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::get_forceMagnitude", reinterpret_cast<const void*>(&AreaEffector2D_Get_Custom_PropForceMagnitude));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::set_forceMagnitude", reinterpret_cast<const void*>(&AreaEffector2D_Set_Custom_PropForceMagnitude));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::get_forceVariation", reinterpret_cast<const void*>(&AreaEffector2D_Get_Custom_PropForceVariation));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::set_forceVariation", reinterpret_cast<const void*>(&AreaEffector2D_Set_Custom_PropForceVariation));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::get_drag", reinterpret_cast<const void*>(&AreaEffector2D_Get_Custom_PropDrag));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::set_drag", reinterpret_cast<const void*>(&AreaEffector2D_Set_Custom_PropDrag));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::get_angularDrag", reinterpret_cast<const void*>(&AreaEffector2D_Get_Custom_PropAngularDrag));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::set_angularDrag", reinterpret_cast<const void*>(&AreaEffector2D_Set_Custom_PropAngularDrag));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::get_forceTarget", reinterpret_cast<const void*>(&AreaEffector2D_Get_Custom_PropForceTarget));
    scripting_add_internal_call("VuzerAroved.AreaEffector2D::set_forceTarget", reinterpret_cast<const void*>(&AreaEffector2D_Set_Custom_PropForceTarget));
    // Several property names from the area group return here under another class. The class part
    // before the double colon keeps the entries distinct, so it has to change along with the
    // function when a line is copied.
    scripting_add_internal_call("VuzerAroved.PointEffector2D::get_forceMagnitude", reinterpret_cast<const void*>(&PointEffector2D_Get_Custom_PropForceMagnitude));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::set_forceMagnitude", reinterpret_cast<const void*>(&PointEffector2D_Set_Custom_PropForceMagnitude));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::get_forceVariation", reinterpret_cast<const void*>(&PointEffector2D_Get_Custom_PropForceVariation));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::set_forceVariation", reinterpret_cast<const void*>(&PointEffector2D_Set_Custom_PropForceVariation));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::get_distanceScale", reinterpret_cast<const void*>(&PointEffector2D_Get_Custom_PropDistanceScale));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::set_distanceScale", reinterpret_cast<const void*>(&PointEffector2D_Set_Custom_PropDistanceScale));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::get_drag", reinterpret_cast<const void*>(&PointEffector2D_Get_Custom_PropDrag));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::set_drag", reinterpret_cast<const void*>(&PointEffector2D_Set_Custom_PropDrag));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::get_angularDrag", reinterpret_cast<const void*>(&PointEffector2D_Get_Custom_PropAngularDrag));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::set_angularDrag", reinterpret_cast<const void*>(&PointEffector2D_Set_Custom_PropAngularDrag));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::get_forceSource", reinterpret_cast<const void*>(&PointEffector2D_Get_Custom_PropForceSource));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::set_forceSource", reinterpret_cast<const void*>(&PointEffector2D_Set_Custom_PropForceSource));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::get_forceTarget", reinterpret_cast<const void*>(&PointEffector2D_Get_Custom_PropForceTarget));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::set_forceTarget", reinterpret_cast<const void*>(&PointEffector2D_Set_Custom_PropForceTarget));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::get_forceMode", reinterpret_cast<const void*>(&PointEffector2D_Get_Custom_PropForceMode));
    scripting_add_internal_call("VuzerAroved.PointEffector2D::set_forceMode", reinterpret_cast<const void*>(&PointEffector2D_Set_Custom_PropForceMode));
    // Seven buoyancy pairs. The drag entry is spelled linearDrag here, and the string has to match
    // the script's property exactly.
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::get_surfaceLevel", reinterpret_cast<const void*>(&BuoyancyEffector2D_Get_Custom_PropSurfaceLevel));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::set_surfaceLevel", reinterpret_cast<const void*>(&BuoyancyEffector2D_Set_Custom_PropSurfaceLevel));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::get_density", reinterpret_cast<const void*>(&BuoyancyEffector2D_Get_Custom_PropDensity));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::set_density", reinterpret_cast<const void*>(&BuoyancyEffector2D_Set_Custom_PropDensity));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::get_linearDrag", reinterpret_cast<const void*>(&BuoyancyEffector2D_Get_Custom_PropLinearDrag));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::set_linearDrag", reinterpret_cast<const void*>(&BuoyancyEffector2D_Set_Custom_PropLinearDrag));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::get_angularDrag", reinterpret_cast<const void*>(&BuoyancyEffector2D_Get_Custom_PropAngularDrag));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::set_angularDrag", reinterpret_cast<const void*>(&BuoyancyEffector2D_Set_Custom_PropAngularDrag));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::get_flowAngle", reinterpret_cast<const void*>(&BuoyancyEffector2D_Get_Custom_PropFlowAngle));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::set_flowAngle", reinterpret_cast<const void*>(&BuoyancyEffector2D_Set_Custom_PropFlowAngle));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::get_flowMagnitude", reinterpret_cast<const void*>(&BuoyancyEffector2D_Get_Custom_PropFlowMagnitude));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::set_flowMagnitude", reinterpret_cast<const void*>(&BuoyancyEffector2D_Set_Custom_PropFlowMagnitude));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::get_flowVariation", reinterpret_cast<const void*>(&BuoyancyEffector2D_Get_Custom_PropFlowVariation));
    scripting_add_internal_call("VuzerAroved.BuoyancyEffector2D::set_flowVariation", reinterpret_cast<const void*>(&BuoyancyEffector2D_Set_Custom_PropFlowVariation));
    // Six platform pairs: four flags, then two arcs. The flag setters take an unsigned char and
    // the arc setters a float, a difference that the cast hides from the compiler.
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::get_useOneWay", reinterpret_cast<const void*>(&PlatformEffector2D_Get_Custom_PropUseOneWay));
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::set_useOneWay", reinterpret_cast<const void*>(&PlatformEffector2D_Set_Custom_PropUseOneWay));
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::get_useOneWayGrouping", reinterpret_cast<const void*>(&PlatformEffector2D_Get_Custom_PropUseOneWayGrouping));
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::set_useOneWayGrouping", reinterpret_cast<const void*>(&PlatformEffector2D_Set_Custom_PropUseOneWayGrouping));
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::get_useSideFriction", reinterpret_cast<const void*>(&PlatformEffector2D_Get_Custom_PropUseSideFriction));
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::set_useSideFriction", reinterpret_cast<const void*>(&PlatformEffector2D_Set_Custom_PropUseSideFriction));
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::get_useSideBounce", reinterpret_cast<const void*>(&PlatformEffector2D_Get_Custom_PropUseSideBounce));
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::set_useSideBounce", reinterpret_cast<const void*>(&PlatformEffector2D_Set_Custom_PropUseSideBounce));
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::get_surfaceArc", reinterpret_cast<const void*>(&PlatformEffector2D_Get_Custom_PropSurfaceArc));
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::set_surfaceArc", reinterpret_cast<const void*>(&PlatformEffector2D_Set_Custom_PropSurfaceArc));
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::get_sideArc", reinterpret_cast<const void*>(&PlatformEffector2D_Get_Custom_PropSideArc));
    scripting_add_internal_call("VuzerAroved.PlatformEffector2D::set_sideArc", reinterpret_cast<const void*>(&PlatformEffector2D_Set_Custom_PropSideArc));
    // Six surface pairs, which complete the 75 entries: 7 for the base class, 14 area, 16 point,
    // 14 buoyancy, 12 platform and 12 surface.
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::get_speed", reinterpret_cast<const void*>(&SurfaceEffector2D_Get_Custom_PropSpeed));
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::set_speed", reinterpret_cast<const void*>(&SurfaceEffector2D_Set_Custom_PropSpeed));
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::get_speedVariation", reinterpret_cast<const void*>(&SurfaceEffector2D_Get_Custom_PropSpeedVariation));
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::set_speedVariation", reinterpret_cast<const void*>(&SurfaceEffector2D_Set_Custom_PropSpeedVariation));
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::get_forceScale", reinterpret_cast<const void*>(&SurfaceEffector2D_Get_Custom_PropForceScale));
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::set_forceScale", reinterpret_cast<const void*>(&SurfaceEffector2D_Set_Custom_PropForceScale));
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::get_useContactForce", reinterpret_cast<const void*>(&SurfaceEffector2D_Get_Custom_PropUseContactForce));
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::set_useContactForce", reinterpret_cast<const void*>(&SurfaceEffector2D_Set_Custom_PropUseContactForce));
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::get_useFriction", reinterpret_cast<const void*>(&SurfaceEffector2D_Get_Custom_PropUseFriction));
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::set_useFriction", reinterpret_cast<const void*>(&SurfaceEffector2D_Set_Custom_PropUseFriction));
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::get_useBounce", reinterpret_cast<const void*>(&SurfaceEffector2D_Get_Custom_PropUseBounce));
    scripting_add_internal_call("VuzerAroved.SurfaceEffector2D::set_useBounce", reinterpret_cast<const void*>(&SurfaceEffector2D_Set_Custom_PropUseBounce));
}

// The bodies and the register function have internal linkage, so other source files cannot name
// them. They reach the scripting runtime through this object and the addresses registered above.
InternalCallRegistration sEffector2DBindingsRegistration(&RegisterEffector2DBindings);
}
