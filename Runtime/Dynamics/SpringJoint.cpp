/*
 * Links two actors with an SDK distance joint whose limits act as a spring. The fields are the
 * source of the settings: each setter clamps into its field and forwards the result if the joint
 * exists, and Create writes the whole set to a new or existing joint. Values set before then
 * simply wait in the fields.
 */
#include "Runtime/Dynamics/SpringJoint.h"

#include "External/PhysicsSDK/DistanceJoint.h"
#include "Runtime/Dynamics/JointRules.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(Derud::SpringJoint, SpringJoint, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(Derud::SpringJoint)

using joint_rules::ClampPositive;

namespace
{
// The lower bound is above zero, so a tolerance of 0 is stored as 1e-20.
float ClampTolerance(float tolerance)
{
    return joint_rules::Clamp(tolerance, 1e-20f, joint_rules::kClampCeiling);
}
}

namespace Derud
{
SpringJoint::SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

SpringJoint::~SpringJoint() = default;

void SpringJoint::Reset()
{
    // Only the fields change here; a live joint receives them at the next Create.
    Super::Reset();
    m_MinDistance = 0;
    m_MaxDistance = 0;
    m_Spring = 10;
    m_Damper = 0.2f;
    m_Tolerance = 0.025f;
}

void SpringJoint::CheckConsistency()
{
    // Applies the same clamps as the setters, so values that reached the fields without a setter
    // obey the same limits.
    Super::CheckConsistency();
    m_Spring = ClampPositive(m_Spring);
    m_Damper = ClampPositive(m_Damper);
    m_MinDistance = ClampPositive(m_MinDistance);
    m_MaxDistance = ClampPositive(m_MaxDistance);
    m_Tolerance = ClampTolerance(m_Tolerance);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = ClampPositive(spring);
    // The cast holds because Create makes m_Joint a distance joint.
    if (m_Joint)
        static_cast<PhysicsSDK::DistanceJoint*>(m_Joint)->setStiffness(m_Spring);
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = ClampPositive(damper);
    if (m_Joint)
        static_cast<PhysicsSDK::DistanceJoint*>(m_Joint)->setDamping(m_Damper);
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = ClampPositive(distance);
    if (m_Joint)
        WriteDistanceBand();
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = ClampPositive(distance);
    if (m_Joint)
        WriteDistanceBand();
}

void SpringJoint::SetTolerance(float tolerance)
{
    m_Tolerance = ClampTolerance(tolerance);
    if (m_Joint)
        static_cast<PhysicsSDK::DistanceJoint*>(m_Joint)->setTolerance(m_Tolerance);
}

void SpringJoint::WriteDistanceBand()
{
    // The stored ends, always in their own places: whatever band the SDK held before, the
    // minimum goes to the minimum and the maximum to the maximum.
    auto* distance = static_cast<PhysicsSDK::DistanceJoint*>(m_Joint);
    distance->setMinDistance(m_MinDistance);
    distance->setMaxDistance(m_MaxDistance);
}

void SpringJoint::Create()
{
    // An existing joint is kept and just has its settings rewritten, so calling Create again does
    // not make a second one. If the actors are not available or the SDK returns null, it leaves
    // with no joint, and the setters go on storing values.
    if (!m_Joint)
    {
        PhysicsSDK::RigidActor *own, *connected;
        if (!JointActors(own, connected))
            return;
        m_Joint = PhysicsSDK::DistanceJointCreate(*GetDynamicsSDK(), own, PhysicsSDK::Transform(), connected,
                                                  PhysicsSDK::Transform());
        if (!m_Joint)
            return;
    }
    auto* distance = static_cast<PhysicsSDK::DistanceJoint*>(m_Joint);
    distance->setStiffness(m_Spring);
    distance->setDamping(m_Damper);
    distance->setTolerance(m_Tolerance);
    WriteDistanceBand();
    // The SDK ignores each limit until its flag is set, and without the spring flag the limits
    // would be rigid and the stiffness and damping unused. The current flags are read first so
    // that others already set survive.
    distance->setDistanceJointFlags(distance->getDistanceJointFlags() | PhysicsSDK::DistanceJointFlag::eMAX_DISTANCE_ENABLED |
                                    PhysicsSDK::DistanceJointFlag::eMIN_DISTANCE_ENABLED |
                                    PhysicsSDK::DistanceJointFlag::eSPRING_ENABLED);
    FinalizeCreate(false);
}
}
