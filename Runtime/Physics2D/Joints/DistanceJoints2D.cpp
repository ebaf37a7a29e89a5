/*
 * Drives Box2D's distance joint in two ways: as a rod or rope of a set length, and as a spring.
 * Setters and loading clamp into the member fields first, then push to m_Joint if it exists, so
 * the fields hold the settings until Create builds the library joint from them. Create has to
 * place the anchors before it can measure a distance between them, and the measured value replaces
 * the stored one.
 */
#include "Runtime/Physics2D/Joints/DistanceJoints2D.h"

#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(DistanceJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)
IMPLEMENT_CLASS(SpringJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

namespace
{
// Bit of the awake mode under which both joints push freshly written fields into a live joint.
constexpr int kAnimatedProperty = 0x10;
}

// --- distance -------------------------------------------------------------------------------------

DistanceJoint2D::DistanceJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

DistanceJoint2D::~DistanceJoint2D() = default;

void DistanceJoint2D::Reset()
{
    Super::Reset();
    // Set after the base reset, so this value stands whatever the base leaves in the inherited
    // field.
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureDistance = true;
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampDistance(m_Distance);
}

void DistanceJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading writes the field without going through the setter, so a live joint still has the old
    // length. Passing the field to its own setter clamps it and updates the joint.
    if ((mode & kAnimatedProperty) != 0)
        SetDistance(m_Distance);
}

void DistanceJoint2D::SetDistance(float distance)
{
    m_Distance = ClampDistance(distance);
    if (m_Joint == nullptr)
        return;
    b2DistanceJoint& joint = *static_cast<b2DistanceJoint*>(m_Joint);
    if (m_MaxDistanceOnly)
    {
        // The minimum is left alone here, which is what lets the anchors of a rope come closer
        // than its length.
        joint.SetLength(m_Distance);
        joint.SetMaxLength(m_Distance);
    }
    else
    {
        // Maximum first: 2.4.1 keeps the minimum at or below the maximum.
        joint.SetMaxLength(kMaximumValue);
        joint.SetLength(m_Distance);
        // Going from 1 to 5 with the maximum still at 1, this minimum would be cut to 1 and the
        // rod could slide between 1 and 5. With the maximum raised, both limits end at 5.
        joint.SetMinLength(m_Distance);
        joint.SetMaxLength(m_Distance);
    }
}

void DistanceJoint2D::SetMaxDistanceOnly(bool maxOnly)
{
    if (maxOnly == m_MaxDistanceOnly)
        return;
    // Stored before the rebuild because Create picks rope or rod by this flag.
    m_MaxDistanceOnly = maxOnly;
    if (m_Joint != nullptr)
        ReCreate(false);
}

void DistanceJoint2D::Create()
{
    if (!CanCreate() || !ConnectedBodyUsable())
        return;
    b2DistanceJointDef definition;
    // Fills both local anchors, which the distance measurement below takes as input.
    ConfigureAnchors(definition.localAnchorA, definition.localAnchorB);
    if (m_AutoConfigureDistance)
        m_Distance = ClampDistance(ConfigureDistance(definition.localAnchorA, definition.localAnchorB));
    // Also covers the path that measures nothing and uses the stored distance.
    m_Distance = ClampDistance(m_Distance);
    if (m_MaxDistanceOnly)
        box2d_adapter::MakeRope(definition, m_Distance);
    else
        box2d_adapter::MakeRigidDistance(definition, m_Distance);
    FinalizeCreateJoint(definition);
}

// --- spring ---------------------------------------------------------------------------------------

SpringJoint2D::SpringJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

SpringJoint2D::~SpringJoint2D() = default;

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureDistance = true;
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = DistanceJoint2D::ClampDistance(m_Distance);
    m_DampingRatio = joint2d::ClampRatio(m_DampingRatio);
    m_Frequency = joint2d::ClampPositive(m_Frequency);
}

void SpringJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAnimatedProperty) != 0)
    {
        // Clamps the three fields together so that a single push updates the joint, where the
        // setters would push three times.
        CheckConsistency();
        ApplySpring();
    }
}

// Distance, frequency and ratio go together because Box2D 2.4 stores stiffness and damping, and
// its damping figure depends on both frequency and ratio.
void SpringJoint2D::ApplySpring()
{
    if (m_Joint != nullptr)
        box2d_adapter::SetSpring(*static_cast<b2DistanceJoint*>(m_Joint), m_Distance, m_Frequency, m_DampingRatio);
}

// Recomputes stiffness and damping without passing the distance. They depend on the body masses
// too, so the same frequency needs new figures when a mass changes.
void SpringJoint2D::RefreshSpring()
{
    if (m_Joint != nullptr)
        box2d_adapter::RefreshJointStiffness(*m_Joint, m_Frequency, m_DampingRatio);
}

void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = DistanceJoint2D::ClampDistance(distance);
    ApplySpring();
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = joint2d::ClampRatio(ratio);
    ApplySpring();
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = joint2d::ClampPositive(frequency);
    ApplySpring();
}

void SpringJoint2D::Create()
{
    if (!CanCreate() || !ConnectedBodyUsable())
        return;
    b2DistanceJointDef definition;
    ConfigureAnchors(definition.localAnchorA, definition.localAnchorB);
    // The measured gap becomes the spring's rest length, so the spring starts without pulling
    // unless the clamp changed the value.
    if (m_AutoConfigureDistance)
        m_Distance = DistanceJoint2D::ClampDistance(ConfigureDistance(definition.localAnchorA, definition.localAnchorB));
    box2d_adapter::MakeSpring(definition, m_Distance, m_Frequency);
    FinalizeCreateJoint(definition);
}
