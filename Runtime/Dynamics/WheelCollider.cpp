/*
 * Turns each wheel component into one numbered slot of the SDK vehicle owned by its rigidbody.
 * Creation finds the body, then fills a disabled slot or rebuilds the vehicle with one slot more;
 * cleanup disables the slot and frees the vehicle once no slot is enabled. Settings live in the
 * component, and the setters also push them into the slot when there is one, while torque and
 * steering are held by the vehicle alone. Slot access goes through GetVehicle, whose null result
 * means there is no usable wheel. The body holds the vehicle, its index and the query results that
 * all its wheels share, so these three are replaced together.
 */
#include "Runtime/Dynamics/WheelCollider.h"

#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Shape.h"
#include "External/PhysicsSDK/Vehicle.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelVehicleRegistry.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_CLASS_HAS_INIT(WheelCollider)
IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

using namespace PhysicsSDK;

namespace
{
constexpr float kMinWheelSize = 0.00001f;
constexpr float kMinDampingRate = 0.001f;
constexpr float kPi = 3.14159265358979f;

// Field order is extremum slip, extremum value, asymptote slip, asymptote value, stiffness. Here
// grip peaks at slip 0.4 with coefficient 1 and settles to 0.5 from slip 0.8 on.
const WheelFrictionCurve kForwardFrictionDefault{0.4f, 1, 0.8f, 0.5f, 1};
const WheelFrictionCurve kSidewaysFrictionDefault{0.2f, 1, 0.5f, 0.75f, 1};

void OnLayerChangedHandler(void* receiver, int, MessageData&)
{
    // The void pointer is taken as a Component first and only then cast down, so the handler
    // relies on receivers being passed as Component pointers.
    static_cast<WheelCollider*>(static_cast<Derud::Component*>(receiver))->SetupWheelLayer();
}

float SignOf(float value)
{
    // Zero counts as positive, so the result is never 0 and can be used as a plain factor.
    return value < 0 ? -1.0f : 1.0f;
}
}

// --- tire forces --------------------------------------------------------------------------------

float EvaluateWheelFrictionCurve(const WheelFrictionCurve& c, float slip)
{
    if (!std::isfinite(c.asymptoteValue) || !std::isfinite(c.extremumValue))
        return 0;
    // Written as a negated comparison so that a NaN extremum slip also ends here, before it is
    // used as a divisor.
    if (!(c.extremumSlip > 0))
        return c.asymptoteValue;
    if (slip < c.extremumSlip)
    {
        const float u = slip / c.extremumSlip;
        // The cubic is 0 at u = 0 and 1 at u = 1, where its slope is 0, so the curve meets the
        // extremum without a kink. With the forward defaults, slip 0.2 gives u = 0.5 and 0.5 +
        // 0.25 - 0.125 = 0.625.
        return c.extremumValue * (u + u * u - u * u * u);
    }
    // Equal slips (or an asymptote before the extremum): no easing span, straight to the asymptote.
    if (!(c.asymptoteSlip > c.extremumSlip))
        return c.asymptoteValue;
    if (slip < c.asymptoteSlip)
    {
        const float w = (slip - c.extremumSlip) / (c.asymptoteSlip - c.extremumSlip);
        // A smoothstep blend with zero slope at both ends. With the forward defaults, slip 0.6
        // gives w = 0.5, so the result is halfway between 1 and 0.5, which is 0.75.
        return c.extremumValue + (c.asymptoteValue - c.extremumValue) * (3 * w * w - 2 * w * w * w);
    }
    return c.asymptoteValue;
}

void VehicleComputeTireForce(const void* shaderData, float, float longSlip, float latSlip, float, float,
                             float wheelRadius, float tireLoad, float, float& wheelTorque, float& tireLongForceMag,
                             float& tireLatForceMag, float& tireAlignMoment)
{
    // All four outputs are written before any return, so missing shader data means no force. The
    // align moment is not touched again and stays 0.
    wheelTorque = tireLongForceMag = tireLatForceMag = tireAlignMoment = 0;
    if (!shaderData)
        return;
    // The two curves must lie next to each other in memory, forward first, as they do in
    // m_Friction.
    const WheelFrictionCurve& forward = static_cast<const WheelFrictionCurve*>(shaderData)[0];
    const WheelFrictionCurve& sideways = static_cast<const WheelFrictionCurve*>(shaderData)[1];
    // A curve without an extremum value has no grip to share: it gives no force, and it takes no
    // part in the combined limit (whose terms divide by it).
    float longCoefficient = forward.extremumValue != 0 ? SignOf(longSlip) * EvaluateWheelFrictionCurve(forward, std::fabs(longSlip)) : 0.0f;
    // The sign is opposite to the longitudinal one: the lateral coefficient acts against the
    // lateral slip, while the longitudinal one follows the sign of its slip.
    float latCoefficient = sideways.extremumValue != 0 ? -SignOf(latSlip) * EvaluateWheelFrictionCurve(sideways, std::fabs(latSlip)) : 0.0f;
    const float a = forward.extremumValue != 0 ? longCoefficient / forward.extremumValue : 0.0f;
    const float b = sideways.extremumValue != 0 ? latCoefficient / sideways.extremumValue : 0.0f;
    // Each share is the coefficient relative to its own curve's peak, so curves of different
    // heights can be compared. n is the squared length of the pair, and 1 is the edge of the
    // friction ellipse.
    const float n = a * a + b * b;
    if (n > 1)
    {
        // Brings the pair back onto the ellipse and keeps its direction. With both directions at
        // their peak, n = 2 and each coefficient is multiplied by about 0.707.
        const float scale = 1.0f / std::sqrt(n);
        longCoefficient *= scale;
        latCoefficient *= scale;
    }
    // Stiffness is applied after the combined limit, so it scales the final force and does not
    // change how grip is shared between the directions.
    const float longForce = longCoefficient * tireLoad * forward.stiffness;
    const float latForce = latCoefficient * tireLoad * sideways.stiffness;
    // An infinite or NaN load or stiffness ends as zero force instead of entering the simulation.
    tireLongForceMag = std::isfinite(longForce) ? longForce : 0.0f;
    tireLatForceMag = std::isfinite(latForce) ? latForce : 0.0f;
    // The ground pushes back on the wheel: a force of 1000 at radius 0.5 gives a torque of -500.
    wheelTorque = -tireLongForceMag * wheelRadius;
    if (!std::isfinite(wheelTorque))
        wheelTorque = 0;
}

// --- life ---------------------------------------------------------------------------------------

WheelCollider::WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    // The curve type starts with all zeros, which would mean no grip, so a new wheel takes the
    // default curves here.
    m_Friction[0] = kForwardFrictionDefault;
    m_Friction[1] = kSidewaysFrictionDefault;
}

// Releases no slot. That has to happen earlier, through Cleanup, because the vehicle holds raw
// pointers to this component and its curves.
WheelCollider::~WheelCollider() = default;

void WheelCollider::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_WheelCollider, kLayerChanged, &OnLayerChangedHandler,
                                              kMessageParameterNone);
}

// Writes the fields only and leaves an existing slot alone; SmartReset sets the same values
// through the setters, which reach the slot as well. Both lists have to be kept equal.
void WheelCollider::SetDefaults()
{
    m_Center = Vector3f(0, 0, 0);
    m_Radius = 0.5f;
    m_SuspensionSpring.spring = 35000;
    m_SuspensionSpring.damper = 4500;
    m_SuspensionSpring.targetPosition = 0.5f;
    m_SuspensionDistance = 0.3f;
    m_ForceAppPointDistance = 0;
    m_Mass = 20;
    m_WheelDampingRate = 0.25f;
    m_Friction[0] = kForwardFrictionDefault;
    m_Friction[1] = kSidewaysFrictionDefault;
}

void WheelCollider::Reset()
{
    Super::Reset();
    SetDefaults();
}

void WheelCollider::SmartReset()
{
    Super::SmartReset();
    SetCenter(Vector3f(0, 0, 0));
    SetRadius(0.5f);
    JointSpring spring;
    spring.spring = 35000;
    spring.damper = 4500;
    spring.targetPosition = 0.5f;
    SetSuspensionSpring(spring);
    SetSuspensionDistance(0.3f);
    SetForceAppPointDistance(0);
    SetMass(20);
    SetWheelDampingRate(0.25f);
    SetForwardFriction(kForwardFrictionDefault);
    SetSidewaysFriction(kSidewaysFrictionDefault);
}

void WheelCollider::CheckConsistency()
{
    Super::CheckConsistency();
    // The position is a fraction of the travel. Within 0 to 1, neither the compression nor the
    // droop derived from it in ApplySuspension is negative.
    m_SuspensionSpring.targetPosition = std::clamp(m_SuspensionSpring.targetPosition, 0.0f, 1.0f);
    // std::clamp returns NaN unchanged because its comparisons are false, hence the separate test.
    if (std::isnan(m_SuspensionSpring.targetPosition))
        m_SuspensionSpring.targetPosition = 0;
}

void WheelCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Loading writes the fields directly, so an existing slot still has the old values. Passing
    // each field to its own setter works because the setters update the slot even when the value
    // is unchanged. Without a wheel nothing is needed, since creation reads the fields.
    if (HasWheel())
    {
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionSpring(m_SuspensionSpring);
        SetSuspensionDistance(m_SuspensionDistance);
        SetForceAppPointDistance(m_ForceAppPointDistance);
        SetMass(m_Mass);
        SetWheelDampingRate(m_WheelDampingRate);
        SetForwardFriction(m_Friction[0]);
        SetSidewaysFriction(m_Friction[1]);
    }
    Super::AwakeFromLoad(mode);
}

void WheelCollider::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

void WheelCollider::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void WheelCollider::CreatePhysXObjIfNeeded()
{
    CreateWheelIfNeeded();
}

// Returns -1 when creation was not allowed or failed, for example with no rigidbody or with the
// vehicle at its slot limit.
int WheelCollider::CreateWheelIfNeeded()
{
    if (!HasWheel() && IsActive() && GetEnabled())
        Create(nullptr);
    return m_WheelIndex;
}

// --- creation -----------------------------------------------------------------------------------

void WheelCollider::Create(const Rigidbody* ignore)
{
    // The old slot is given up first, so a wheel never holds two. If the body stays the same and
    // its vehicle survives, the slot just freed can be picked again below.
    if (HasWheel())
        Cleanup();
    if (!GetDynamicsSDK() || !GetDynamicsScene())
        return;
    Rigidbody* body = FindNewAttachedRigidbody(ignore);
    if (!body)
    {
        WarningStringObject("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    if (!FinalizeWheelCreate(*body))
        return;
    // The first disabled slot is reused, which avoids a rebuild. With slots 0 and 2 enabled and 1
    // disabled, the wheel takes slot 1.
    if (VehicleNoDrive* vehicle = body->GetVehicle())
        for (uint32_t slot = 0; slot < vehicle->getNbWheels(); ++slot)
            if (vehicle->mWheelsSimData.getIsWheelDisabled(slot))
            {
                AddWheelToExistingVehicle(*body, *vehicle, int(slot));
                InvalidateVehicle(body->GetVehicleIndex());
                return;
            }
    // Reached when the body has no vehicle or when all its slots are enabled.
    AddWheelToRecreatedVehicle(*body);
}

bool WheelCollider::FinalizeWheelCreate(Rigidbody& body)
{
    body.Create(true);
    // Set before the slot is filled because ApplySuspension reads the body's mass through it. If
    // creation fails later, m_WheelIndex is still -1 and GetVehicle keeps returning null.
    m_AttachedRigidbody = &body;
    if (!body.GetActor())
    {
        ErrorStringObject(kCouldNotCreateActorMessage, GetInstanceID());
        return false;
    }
    return true;
}

void WheelCollider::AddWheelToRecreatedVehicle(Rigidbody& body)
{
    // The old vehicle, results and index are read now because SetVehicle below replaces all three
    // on the body.
    VehicleNoDrive* old = body.GetVehicle();
    WheelQueryResult* oldResults = body.GetWheelQueryResults();
    const int oldIndex = body.GetVehicleIndex();
    if (old && old->getNbWheels() >= uint32_t(kMaxWheelsPerVehicle))
    {
        ErrorStringObject("Could not create wheel collider.  Maximum number of wheels per actor is 20.", GetInstanceID());
        return;
    }
    // The slot count is fixed at allocation, so growing means a new vehicle with one more slot.
    // The first wheel gives n = 1, and a vehicle of 4 becomes one of 5.
    const uint32_t n = old ? old->getNbWheels() + 1 : 1;
    VehicleNoDrive* vehicle = VehicleNoDrive::allocate(n);
    if (!vehicle)
        return;
    WheelQueryResult* results = new WheelQueryResult[n];
    for (uint32_t i = 0; old && i + 1 < n; ++i)
        results[i] = oldResults[i];
    const int index = AddVehicle(vehicle, n, results);
    // Must come before AddWheelToExistingVehicle, which reads the new vehicle index from the body
    // to tag the slot.
    body.SetVehicle(vehicle, results, index);

    VehicleWheelsSimData& sim = vehicle->mWheelsSimData;
    sim.setMinLongSlipDenominator(4);
    if (old)
        sim.setTireLoadFilterData(old->mWheelsSimData.getTireLoadFilterData());
    for (uint32_t i = 0; old && i + 1 < n; ++i)
    {
        // Slots keep their numbers in the copy, so the m_WheelIndex stored in the other wheels
        // stays valid.
        sim.copy(old->mWheelsSimData, i, i);
        // Needed before the new slot is added: the sprung mass update finds the other wheels
        // through this pointer to recompute their geometry.
        vehicle->mWheelsDynData.setUserData(i, old->mWheelsDynData.getUserData(i));
        FilterData data = old->mWheelsSimData.getSceneQueryFilterData(i);
        // Only the vehicle tag changes, as the copied wheels now belong to another index. The tag
        // holds the index plus one, so index 0 still gives a nonzero tag; the other bits of the
        // word are kept.
        data.word2 = (data.word2 & ~kVehicleTagMask) | (uint32_t(index + 1) << kVehicleTagShift);
        sim.setSceneQueryFilterData(i, data);
    }
    AddWheelToExistingVehicle(body, *vehicle, int(n - 1));
    vehicle->setup(GetDynamicsSDK(), body.GetActor(), sim);
    // Carries over the spin of the wheels, so those already rolling do not restart from rest when
    // another wheel joins.
    for (uint32_t i = 0; old && i + 1 < n; ++i)
    {
        vehicle->mWheelsDynData.setWheelRotationSpeed(i, old->mWheelsDynData.getWheelRotationSpeed(i));
        vehicle->mWheelsDynData.setWheelRotationAngle(i, old->mWheelsDynData.getWheelRotationAngle(i));
        vehicle->mWheelsDynData.setTireForceShaderData(i, old->mWheelsDynData.getTireForceShaderData(i));
    }
    vehicle->mWheelsDynData.setTireForceShaderData(n - 1, m_Friction);
    vehicle->mWheelsDynData.setTireForceShaderFunction(&VehicleComputeTireForce);
    if (old)
    {
        // The old vehicle and its results are released last, since the copies above read from
        // them. The vehicle leaves the registry before its memory is freed.
        RemoveVehicle(old, oldIndex);
        old->free();
        delete[] oldResults;
    }
}

void WheelCollider::AddWheelToExistingVehicle(Rigidbody& body, VehicleNoDrive& vehicle, int slot)
{
    VehicleWheelsSimData& sim = vehicle.mWheelsSimData;
    const float r = GetGlobalRadius();
    // Enabled first because the sprung mass update further down skips disabled slots.
    sim.enableWheel(uint32_t(slot));
    // This applies to the whole vehicle, so adding a wheel also sets the sub-steps for the wheels
    // already there.
    sim.setSubStepCount(5.0f, 5, 1);
    // The Apply and Compute helpers take the slot from this field, so it has to be set before the
    // first of them is called.
    m_WheelIndex = slot;

    ApplySuspension(vehicle);
    VehicleWheelData wheel;
    wheel.radius = r;
    wheel.width = 0.1f;
    // With the floor as first argument, std::max also returns the floor for a NaN mass. The check
    // is needed here because a loaded mass may not have passed through SetMass.
    wheel.mass = std::max(kMinWheelSize, m_Mass);
    // Moment of inertia of a solid cylinder: mass 20 and radius 0.5 give 2.5.
    wheel.moi = 0.5f * wheel.mass * r * r;
    // The stored rate, not a fixed one: a setter that finds the value unchanged would never
    // bring it to the wheel.
    wheel.dampingRate = std::max(kMinDampingRate, m_WheelDampingRate);
    wheel.maxBrakeTorque = 1500;
    wheel.maxHandBrakeTorque = 0;
    wheel.maxSteer = 0;
    wheel.toeAngle = 0;
    sim.setWheelData(uint32_t(slot), wheel);
    sim.setTireData(uint32_t(slot), VehicleTireData());
    // Straight down in the body's frame. It has to be stored before the centre offset is computed,
    // which reads it back.
    sim.setSuspTravelDirection(uint32_t(slot), Vec3(0, -1, 0));
    ComputeWheelCentreOfMassOffset(body, vehicle);

    vehicle.mWheelsDynData.setUserData(uint32_t(slot), this);
    // -1 maps the wheel to no actor shape.
    sim.setWheelShapeMapping(uint32_t(slot), -1);
    uint32_t low = 0, high = 0;
    // The component's address is split over words 1 and 3 of the filter data. Word 0 holds the
    // layer and word 2 the vehicle tag.
    SelfPointerToWords(this, low, high);
    sim.setSceneQueryFilterData(uint32_t(slot), FilterData(GetGameObject().GetLayer() & kFilterLayerMask, low,
                                                           uint32_t(body.GetVehicleIndex() + 1) << kVehicleTagShift, high));
    // A new wheel changes how the body's weight is shared, so the masses of all enabled slots are
    // fitted again. This also replaces the provisional mass from ApplySuspension.
    UpdateVehicleSpringCMOffsetsAndMasses(body, vehicle, body.GetMass());
    // The slot keeps the address of the member array, not a copy, so the component must stay in
    // place for as long as it holds the slot.
    vehicle.mWheelsDynData.setTireForceShaderData(uint32_t(slot), m_Friction);
}

// --- geometry -----------------------------------------------------------------------------------

float WheelCollider::GetGlobalRadius() const
{
    // Only the y scale counts, and its sign is dropped: radius 0.5 under a y scale of -2 gives 1.
    // The floor keeps the radius above zero.
    const float s = GetGameObject().QueryComponent<::Transform>()->GetWorldScaleLossy().y;
    return std::max(kMinWheelSize, std::fabs(m_Radius * s));
}

float WheelCollider::GetGlobalSuspensionDistance() const
{
    const float s = GetGameObject().QueryComponent<::Transform>()->GetWorldScaleLossy().y;
    return std::max(kMinWheelSize, std::fabs(m_SuspensionDistance * s));
}

float WheelCollider::GetGlobalForceAppPointDistance() const
{
    const float s = GetGameObject().QueryComponent<::Transform>()->GetWorldScaleLossy().y;
    // Unlike the radius and the suspension distance, this has no floor and keeps the sign of the
    // stored value, so 0 and negative distances pass through.
    return m_ForceAppPointDistance * std::fabs(s);
}

void WheelCollider::ComputeWheelCentreOfMassOffset(Rigidbody& body, VehicleNoDrive& vehicle) const
{
    const uint32_t slot = uint32_t(m_WheelIndex);
    VehicleWheelsSimData& sim = vehicle.mWheelsSimData;
    const ::Transform& bodyTransform = *body.GetGameObject().QueryComponent<::Transform>();
    // Built from position and rotation only, so offsets in this frame stay in world units whatever
    // the body's scale.
    const PhysicsSDK::Transform bodyPose(ToPx(bodyTransform.GetPosition()), ToPx(bodyTransform.GetRotation()));
    const Vec3 wheelCentre = ToPx(GetGameObject().QueryComponent<::Transform>()->TransformPoint(m_Center));
    const Vec3 massCentre = bodyPose.transform(ToPx(body.GetCenterOfMass()));
    const Vec3 dir = sim.getSuspTravelDirection(slot);
    const float d = GetGlobalSuspensionDistance();
    const float t = m_SuspensionSpring.targetPosition;
    // m_Center marks the wheel at full compression, and the offset is its resting place, lower by
    // the compression travel. With distance 0.3 and target 0.5 the wheel rests 0.15 below the
    // centre point. The result is relative to the centre of mass, in the body's axes.
    const Vec3 offset = bodyPose.q.rotateInv(wheelCentre - massCentre) + dir * (d * (1 - t));
    sim.setWheelCentreOffset(slot, offset);
    // The force points are derived from the centre offset just written, so they have to follow it.
    ApplyForcePoints(vehicle);
}

void WheelCollider::ApplyForcePoints(VehicleNoDrive& vehicle) const
{
    const uint32_t slot = uint32_t(m_WheelIndex);
    VehicleWheelsSimData& sim = vehicle.mWheelsSimData;
    // At distance 0 the point lies one radius below the resting wheel centre, at the bottom of the
    // tire. Larger values raise it: radius 0.5 with distance 0.5 puts it at the wheel centre.
    const Vec3 point = sim.getWheelCentreOffset(slot) +
                       sim.getSuspTravelDirection(slot) * (GetGlobalRadius() - GetGlobalForceAppPointDistance());
    sim.setTireForceAppPointOffset(slot, point);
    sim.setSuspForceAppPointOffset(slot, point);
}

void WheelCollider::ApplySuspension(VehicleNoDrive& vehicle) const
{
    const uint32_t slot = uint32_t(m_WheelIndex);
    const float d = GetGlobalSuspensionDistance();
    const float t = m_SuspensionSpring.targetPosition;
    // Starts from the slot's current data so that the fitted sprung mass survives a change of
    // spring or distance.
    VehicleSuspensionData s = vehicle.mWheelsSimData.getSuspensionData(slot);
    s.springStrength = m_SuspensionSpring.spring;
    s.springDamperRate = m_SuspensionSpring.damper;
    // Compression and droop together make up the whole travel: distance 0.3 with target 0.25 gives
    // 0.225 up and 0.075 down.
    s.maxCompression = d * (1 - t);
    s.maxDroop = d * t;
    if (m_AttachedRigidbody && s.sprungMass == 0)
        s.sprungMass = m_AttachedRigidbody->GetMass();   // replaced by the fit of all wheels
    s.camberAtRest = s.camberAtMaxCompression = s.camberAtMaxDroop = 0;
    vehicle.mWheelsSimData.setSuspensionData(slot, s);
}

void WheelCollider::ApplyWheelSize(VehicleNoDrive& vehicle) const
{
    const uint32_t slot = uint32_t(m_WheelIndex);
    VehicleWheelData w = vehicle.mWheelsSimData.getWheelData(slot);
    w.radius = GetGlobalRadius();
    // The inertia depends on the radius and has to change with it.
    w.moi = 0.5f * w.mass * w.radius * w.radius;
    vehicle.mWheelsSimData.setWheelData(slot, w);
}

void WheelCollider::UpdateVehicleSpringCMOffsetsAndMasses(Rigidbody& body, VehicleNoDrive& vehicle, float mass)
{
    std::vector<Vec3> offsets;
    // Maps the packed list back to slot numbers, because disabled slots are left out. With slots 0
    // and 2 enabled, masses[1] belongs to slot 2.
    std::vector<uint32_t> slots;
    for (uint32_t i = 0; i < vehicle.getNbWheels(); ++i)
    {
        if (vehicle.mWheelsSimData.getIsWheelDisabled(i))
            continue;
        // Each wheel refreshes its own slot, so the offset read below is current. A slot without a
        // component keeps its stored offset.
        if (auto* wheel = static_cast<WheelCollider*>(vehicle.mWheelsDynData.getUserData(i)))
            wheel->ComputeWheelCentreOfMassOffset(body, vehicle);
        offsets.push_back(vehicle.mWheelsSimData.getWheelCentreOffset(i));
        slots.push_back(i);
    }
    if (offsets.empty())
        return;
    std::vector<float> masses(offsets.size());
    // Offsets are measured from the centre of mass, so that point is the origin here. Axis 1
    // selects y as the gravity direction.
    VehicleComputeSprungMasses(uint32_t(offsets.size()), offsets.data(), Vec3(0, 0, 0), mass, 1, masses.data());
    // A negative share can come out when the centre of mass lies outside the area spanned by the
    // wheels. All shares are then made equal: 1200 over 4 wheels gives 300 each.
    if (std::any_of(masses.begin(), masses.end(), [](float m) { return m < 0; }))
        std::fill(masses.begin(), masses.end(), mass / float(masses.size()));
    for (size_t k = 0; k < slots.size(); ++k)
    {
        VehicleSuspensionData s = vehicle.mWheelsSimData.getSuspensionData(slots[k]);
        // Besides keeping the mass positive, the floor means ApplySuspension will not take the
        // slot for one without a fitted mass.
        s.sprungMass = std::max(kMinWheelSize, masses[k]);
        vehicle.mWheelsSimData.setSuspensionData(slots[k], s);
    }
}

// --- the wheel's vehicle ------------------------------------------------------------------------

VehicleNoDrive* WheelCollider::GetVehicle() const
{
    // A non-null result also guarantees that m_AttachedRigidbody is set and that the index lies
    // within the vehicle; callers depend on both without checking again.
    if (m_WheelIndex == -1 || !m_AttachedRigidbody || !m_AttachedRigidbody->GetActor())
        return nullptr;
    VehicleNoDrive* vehicle = m_AttachedRigidbody->GetVehicle();
    return vehicle && uint32_t(m_WheelIndex) < vehicle->getNbWheels() ? vehicle : nullptr;
}

const WheelQueryResult* WheelCollider::GetQueryResult() const
{
    // Points into an array owned through the body, which is replaced when the vehicle grows and
    // deleted with the last wheel, so the pointer should not be kept.
    return GetVehicle() ? m_AttachedRigidbody->GetWheelQueryResults() + m_WheelIndex : nullptr;
}

void WheelCollider::WakeVehicle() const
{
    if (GetVehicle())
        Rigidbody::WakeupPxActorIfPossible(m_AttachedRigidbody->GetActor());
}

void WheelCollider::Cleanup()
{
    VehicleNoDrive* vehicle = GetDynamicsSDK() ? GetVehicle() : nullptr;
    if (vehicle)
    {
        const uint32_t slot = uint32_t(m_WheelIndex);
        // Clears the slot's way back to this component, so later updates of the vehicle's other
        // wheels do not call into it.
        vehicle->mWheelsDynData.setUserData(slot, nullptr);
        vehicle->mWheelsSimData.disableWheel(slot);
        vehicle->mWheelsSimData.setSceneQueryFilterData(slot, FilterData());
        bool anyEnabled = false;
        for (uint32_t i = 0; i < vehicle->getNbWheels(); ++i)
            anyEnabled |= !vehicle->mWheelsSimData.getIsWheelDisabled(i);
        if (!anyEnabled)
        {
            RemoveVehicle(vehicle, m_AttachedRigidbody->GetVehicleIndex());
            vehicle->free();
            // The results are fetched from the body and deleted before SetVehicle clears the
            // body's pointer to them.
            delete[] m_AttachedRigidbody->GetWheelQueryResults();
            m_AttachedRigidbody->SetVehicle(nullptr, nullptr, -1);
        }
    }
    // Runs even without a vehicle. After it GetVehicle returns null, so a second Cleanup has
    // nothing left to release.
    m_AttachedRigidbody = nullptr;
    m_WheelIndex = -1;
}

void WheelCollider::ForgetVehicle()
{
    // Drops the references without touching the vehicle or the body, for use when the vehicle is
    // already gone.
    m_AttachedRigidbody = nullptr;
    m_WheelIndex = -1;
}

void WheelCollider::TransformChanged(int mask)
{
    if (mask & ::Transform::kParentChanged)
    {
        // Moving within the same body's hierarchy keeps the slot; only a change of body causes a
        // new wheel. Position and scale are not handled on this path.
        if (FindNewAttachedRigidbody(nullptr) != m_AttachedRigidbody)
            RecreateCollider(nullptr);
        return;
    }
    VehicleNoDrive* vehicle = GetVehicle();
    if (!vehicle)
        return;
    // One wheel's new offset changes the weight on all the others, so the whole vehicle is fitted
    // again.
    UpdateVehicleSpringCMOffsetsAndMasses(*m_AttachedRigidbody, *vehicle, m_AttachedRigidbody->GetMass());
    if (mask & ::Transform::kScaleChanged)
    {
        // Radius and travel are multiplied by the world scale, so they only need refreshing when
        // that changes.
        ApplyWheelSize(*vehicle);
        ApplySuspension(*vehicle);
    }
    WakeVehicle();
}

void WheelCollider::SetupWheelLayer()
{
    if (VehicleNoDrive* vehicle = GetVehicle())
    {
        // Read, changed and written back so that the component address and vehicle tag in the
        // other words are kept.
        FilterData data = vehicle->mWheelsSimData.getSceneQueryFilterData(uint32_t(m_WheelIndex));
        data.word0 = GetGameObject().GetLayer() & kFilterLayerMask;
        vehicle->mWheelsSimData.setSceneQueryFilterData(uint32_t(m_WheelIndex), data);
    }
}

// --- settings -----------------------------------------------------------------------------------

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (!(center == m_Center))
        m_Center = center;
    if (GetVehicle())
    {
        // Reuses the path for a moved transform, since a new centre shifts the wheel's offset and
        // with it the sprung masses of all wheels.
        TransformChanged(::Transform::kPositionChanged | ::Transform::kRotationChanged);
        WakeVehicle();
    }
}

void WheelCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (VehicleNoDrive* vehicle = GetVehicle())
    {
        // The force points sit a radius below the wheel centre, so they move when the radius does.
        ApplyForcePoints(*vehicle);
        ApplyWheelSize(*vehicle);
        WakeVehicle();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    if (VehicleNoDrive* vehicle = GetVehicle())
    {
        // The target position sets where the wheel rests, so the centre offset changes along with
        // the spring.
        ComputeWheelCentreOfMassOffset(*m_AttachedRigidbody, *vehicle);
        ApplySuspension(*vehicle);
        WakeVehicle();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance != m_SuspensionDistance)
        m_SuspensionDistance = distance;
    if (VehicleNoDrive* vehicle = GetVehicle())
    {
        ComputeWheelCentreOfMassOffset(*m_AttachedRigidbody, *vehicle);
        ApplySuspension(*vehicle);
        WakeVehicle();
    }
}

void WheelCollider::SetForceAppPointDistance(float distance)
{
    if (distance != m_ForceAppPointDistance)
        m_ForceAppPointDistance = distance;
    if (VehicleNoDrive* vehicle = GetVehicle())
    {
        ApplyForcePoints(*vehicle);
        WakeVehicle();
    }
}

void WheelCollider::SetMass(float mass)
{
    m_Mass = std::max(mass, kMinWheelSize);
    // With the value as first argument, std::max hands NaN through, so it is replaced separately.
    if (std::isnan(mass))
        m_Mass = kMinWheelSize;
    if (VehicleNoDrive* vehicle = GetVehicle())
    {
        VehicleWheelData w = vehicle->mWheelsSimData.getWheelData(uint32_t(m_WheelIndex));
        w.mass = m_Mass;
        // Uses the radius stored in the slot, which already includes the world scale.
        w.moi = 0.5f * m_Mass * w.radius * w.radius;
        vehicle->mWheelsSimData.setWheelData(uint32_t(m_WheelIndex), w);
        WakeVehicle();
    }
}

void WheelCollider::SetWheelDampingRate(float rate)
{
    m_WheelDampingRate = std::max(rate, kMinDampingRate);
    if (std::isnan(rate))
        m_WheelDampingRate = kMinDampingRate;
    if (VehicleNoDrive* vehicle = GetVehicle())
    {
        VehicleWheelData w = vehicle->mWheelsSimData.getWheelData(uint32_t(m_WheelIndex));
        w.dampingRate = m_WheelDampingRate;
        vehicle->mWheelsSimData.setWheelData(uint32_t(m_WheelIndex), w);
        WakeVehicle();
    }
}

// The tire callback reads the curves from the component: a new curve only needs the body awake.
void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_Friction[0]))
        m_Friction[0] = curve;
    WakeVehicle();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_Friction[1]))
        m_Friction[1] = curve;
    WakeVehicle();
}

// --- driving ------------------------------------------------------------------------------------

void WheelCollider::SetMotorTorque(float torque)
{
    if (VehicleNoDrive* vehicle = GetVehicle())
    {
        // The torque is stored only in the vehicle: without a wheel the call has no effect, and
        // the getter then gives 0.
        vehicle->setDriveTorque(uint32_t(m_WheelIndex), torque);
        WakeVehicle();
    }
}

float WheelCollider::GetMotorTorque() const
{
    const VehicleNoDrive* vehicle = GetVehicle();
    return vehicle ? vehicle->getDriveTorque(uint32_t(m_WheelIndex)) : 0.0f;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (VehicleNoDrive* vehicle = GetVehicle())
    {
        vehicle->setBrakeTorque(uint32_t(m_WheelIndex), torque);
        WakeVehicle();
    }
}

float WheelCollider::GetBrakeTorque() const
{
    const VehicleNoDrive* vehicle = GetVehicle();
    return vehicle ? vehicle->getBrakeTorque(uint32_t(m_WheelIndex)) : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    VehicleNoDrive* vehicle = GetVehicle();
    if (!vehicle)
        return;
    // NaN and infinity have to be caught before the clamp, which would let NaN through and turn
    // infinity into a full 360.
    float angle = std::isfinite(degrees) ? std::clamp(degrees, -360.0f, 360.0f) : 0.0f;
    if (std::fabs(angle) < 0.00001f)
        angle = 0;
    // The vehicle works in radians, so 90 degrees is passed as about 1.571; GetSteerAngle converts
    // back.
    vehicle->setSteerAngle(uint32_t(m_WheelIndex), angle * kPi / 180.0f);
    WakeVehicle();
}

float WheelCollider::GetSteerAngle() const
{
    const VehicleNoDrive* vehicle = GetVehicle();
    return vehicle ? vehicle->getSteerAngle(uint32_t(m_WheelIndex)) * 180.0f / kPi : 0.0f;
}

bool WheelCollider::IsGrounded() const
{
    const WheelQueryResult* r = GetQueryResult();
    return r && !r->isInAir;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    const WheelQueryResult* r = GetQueryResult();
    // Tests the contact shape, whereas IsGrounded tests the in-air flag.
    if (!r || !r->tireContactShape)
        return false;
    hit.point = FromPx(r->tireContactPoint);
    hit.normal = FromPx(r->tireContactNormal);
    hit.forwardDir = FromPx(r->tireLongitudinalDir);
    hit.sidewaysDir = FromPx(r->tireLateralDir);
    hit.force = r->suspSpringForce;
    hit.forwardSlip = r->longitudinalSlip;
    hit.sidewaysSlip = r->lateralSlip;
    // Relies on the shape's userData holding a Collider pointer.
    hit.collider = static_cast<Collider*>(r->tireContactShape->userData);
    return true;
}

float WheelCollider::GetRpm() const
{
    const VehicleNoDrive* vehicle = GetVehicle();
    if (!vehicle)
        return 0;
    const double speed = vehicle->mWheelsDynData.getWheelRotationSpeed(uint32_t(m_WheelIndex));
    // Radians per second to turns per minute: a speed of 10 gives about 95.5.
    return float(speed / (2.0 * 3.14159265358979323846) * 60.0);
}

float WheelCollider::GetSprungMass() const
{
    const VehicleNoDrive* vehicle = GetVehicle();
    return vehicle ? vehicle->mWheelsSimData.getSuspensionData(uint32_t(m_WheelIndex)).sprungMass : 0.0f;
}

void WheelCollider::GetLocalPose(Vector3f& position, Quaternionf& rotation) const
{
    const VehicleNoDrive* vehicle = GetVehicle();
    const WheelQueryResult* r = GetQueryResult();
    if (!vehicle || !r)
        return;
    const uint32_t slot = uint32_t(m_WheelIndex);
    // Starts at the resting centre, moves against the travel direction by the current compression,
    // then shifts from the centre of mass to the body's origin. For y values of offset -0.5,
    // jounce 0.1 and mass centre 0.2, the result is -0.5 + 0.1 + 0.2 = -0.2.
    const Vec3 local = vehicle->mWheelsSimData.getWheelCentreOffset(slot) -
                       vehicle->mWheelsSimData.getSuspTravelDirection(slot) * r->suspJounce +
                       ToPx(m_AttachedRigidbody->GetCenterOfMass());
    // The spin about x acts first and the steering about y turns the result, so the axle itself
    // follows the steering. The order of the factors matters.
    const Quat turn = Quat::fromAxisAngle(Vec3(0, 1, 0), r->steerAngle) *
                      Quat::fromAxisAngle(Vec3(1, 0, 0), vehicle->mWheelsDynData.getWheelRotationAngle(slot));
    position = FromPx(local);
    rotation = FromPx(turn);
}

void WheelCollider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    // Without this check the outputs would be built from locals that GetLocalPose had left unset.
    if (!GetVehicle())
        return;
    Vector3f localPosition;
    Quaternionf localRotation;
    GetLocalPose(localPosition, localRotation);
    const ::Transform& body = *m_AttachedRigidbody->GetGameObject().QueryComponent<::Transform>();
    // Scale is left out because the local position is already in world units.
    const PhysicsSDK::Transform pose(ToPx(body.GetPosition()), ToPx(body.GetRotation()));
    position = FromPx(pose.transform(ToPx(localPosition)));
    rotation = FromPx(pose.q * ToPx(localRotation));
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold)
{
    VehicleNoDrive* vehicle = GetVehicle();
    if (!vehicle)
        return;
    // The counts are checked while still signed, as -1 cast to uint32_t would become 4294967295. A
    // NaN threshold fails the comparison and is reported as well.
    if (speedThreshold > 0 && stepsBelowThreshold >= 1 && stepsAboveThreshold >= 1)
    {
        vehicle->mWheelsSimData.setSubStepCount(speedThreshold, uint32_t(stepsBelowThreshold), uint32_t(stepsAboveThreshold));
        WakeVehicle();
    }
    else
        ErrorStringObject("Invalid configuration of vehicle substeps.", GetInstanceID());
}
