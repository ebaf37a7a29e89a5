#pragma once
// The limit records of joints. Angles are radians; a limit is soft when its stiffness is above 0
// (the damping then applies too), hard otherwise. The contact distance is stored and answered
// back: Bullet's solver acts on a limit only once it is reached.

namespace PhysicsSDK {

struct JointLimitParameters
{
    float restitution = 0.0f;
    float bounceThreshold = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float contactDistance = 0.0f;

    bool isSoft() const { return stiffness > 0.0f; }
};

// How far the anchors may part along the limited linear axes of a D6 joint.
struct JointLinearLimit : JointLimitParameters
{
    float value = 3.4028235e38f;

    JointLinearLimit() = default;
    JointLinearLimit(float extent, float contact) : value(extent) { contactDistance = contact; }
};

// The twist of a D6 joint or the angle of a revolute one: lower <= upper.
struct JointAngularLimitPair : JointLimitParameters
{
    float upper = 1.5707964f;
    float lower = -1.5707964f;

    JointAngularLimitPair() = default;
    JointAngularLimitPair(float lowerLimit, float upperLimit, float contact) : upper(upperLimit), lower(lowerLimit)
    {
        contactDistance = contact;
    }
};

// The elliptical cone the twist axis of a D6 joint swings in: yAngle about the frame's y axis,
// zAngle about its z axis.
struct JointLimitCone : JointLimitParameters
{
    float yAngle = 1.5707964f;
    float zAngle = 1.5707964f;

    JointLimitCone() = default;
    JointLimitCone(float y, float z, float contact) : yAngle(y), zAngle(z) { contactDistance = contact; }
};

} // namespace PhysicsSDK
