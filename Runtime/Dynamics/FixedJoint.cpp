/*
 * Creates the SDK joint that welds two bodies, once, and leaves the remaining setup to the base
 * class.
 */
#include "Runtime/Dynamics/FixedJoint.h"

#include "External/PhysicsSDK/FixedJoint.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(Derud::FixedJoint, FixedJoint, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(Derud::FixedJoint)

namespace Derud
{
FixedJoint::FixedJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

FixedJoint::~FixedJoint() = default;

void FixedJoint::Reset()
{
    Super::Reset();
    m_Anchor = Vector3f(0, 0, 0);
}

void FixedJoint::Create()
{
    PhysicsSDK::RigidActor *own, *connected;
    if (!m_Joint)
    {
        // Without usable actors nothing is created and the finalization is skipped too.
        if (!JointActors(own, connected))
            return;
        m_Joint = PhysicsSDK::FixedJointCreate(*GetDynamicsSDK(), own, PhysicsSDK::Transform(), connected,
                                               PhysicsSDK::Transform());
    }
    // Also runs when the joint already existed, so a repeated Create finalizes it again without
    // building a second one.
    FinalizeCreate(false);
}
}
