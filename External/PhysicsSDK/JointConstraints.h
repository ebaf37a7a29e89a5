#pragma once
// The Bullet constraints joints stand on. The six-degree-of-freedom spring constraint carries
// locked, limited, free and driven axes; where it cannot express a joint's rule the layer adds a
// constraint of its own: the elliptical swing cone and the distance band. Internal to the layer.

#include "External/PhysicsSDK/DistanceJoint.h"
#include "External/PhysicsSDK/MathTypes.h"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace PhysicsSDK {

// Axes 0..2 linear x, y, z; 3..5 angular about x (twist), y and z (Bullet's x-y-z angles).
struct SixDofAxes
{
    SixDofAxes();
    void lock(int axis) { lower[axis] = upper[axis] = 0; }
    void free(int axis) { lower[axis] = 1; upper[axis] = -1; }   // lower above upper: free
    void limit(int axis, float lo, float hi) { lower[axis] = lo; upper[axis] = hi; }

    float lower[6], upper[6];
    float bounce[6];
    bool motor[6];
    float motorVelocity[6], motorForce[6];
    bool spring[6];
    float stiffness[6], damping[6], equilibrium[6];
};

std::unique_ptr<btGeneric6DofSpring2Constraint> MakeSixDof(btRigidBody& a, const Transform& frameA, btRigidBody& b,
                                                           const Transform& frameB, const SixDofAxes& axes);

// Bullet's x-y-z angles of a rotation, as its six-degree-of-freedom constraint measures them.
Vec3 EulerXYZ(const Quat& q);

// The constraints of the layer's own: each solves its rule in getInfo1 and getInfo2, and none
// has Bullet's tunable parameters (ERP and CFM per axis), so they read 0 and setting one does
// nothing.
class LayerConstraint : public btTypedConstraint
{
public:
    using btTypedConstraint::btTypedConstraint;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }
};

// Holds the twist axis of frame B inside the ellipse of swing angles (yAngle, zAngle) about
// frame A's y and z axes. Soft when stiffness or damping is above 0; a hard cone starts acting
// the contact distance before its edge, so a fast swing stops at the edge instead of past it.
class SwingConeConstraint : public LayerConstraint
{
public:
    SwingConeConstraint(btRigidBody& a, const Transform& frameA, btRigidBody& b, const Transform& frameB, float yAngle,
                        float zAngle, float stiffness, float damping, float contactDistance);
    void setFrames(const Transform& frameA, const Transform& frameB);
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;

private:
    // Angle past the cone along the current swing, and the world swing axis; false inside.
    bool violation(btScalar& excess, btVector3& axis) const;

    btTransform mFrameA, mFrameB;
    btScalar mY, mZ, mStiffness, mDamping, mContact;
};

// Keeps frame B's origin within `radius` of frame A's along frame A's limited linear axes (a mask
// of x 1, y 2, z 4): a sphere over all three, a circle over two, the segment ±radius over one.
// Soft when stiffness or damping is above 0; a hard limit starts acting the contact distance
// before its edge, as the cone does, and sends an arrival back at `restitution` times its speed.
class LinearLimitConstraint : public LayerConstraint
{
public:
    LinearLimitConstraint(btRigidBody& a, const Transform& frameA, btRigidBody& b, const Transform& frameB,
                          unsigned axes, float radius, float stiffness, float damping, float contactDistance,
                          float restitution);
    void setFrames(const Transform& frameA, const Transform& frameB);
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;

private:
    // The reach past the radius along the limited axes and its world direction; false well inside.
    bool violation(btScalar& excess, btVector3& direction, btVector3& anchorA, btVector3& anchorB) const;

    btTransform mFrameA, mFrameB;
    unsigned mAxes;
    btScalar mRadius, mStiffness, mDamping, mContact, mRestitution;
};

// Turns frame B towards `target` (its rotation in frame A) as one spring about the axis of the
// rotation still to go, never as separate angles, and damps the relative angular velocity towards
// `velocity` (in frame A); each world axis's torque at most the force limit.
class SlerpDriveConstraint : public LayerConstraint
{
public:
    SlerpDriveConstraint(btRigidBody& a, const Transform& frameA, btRigidBody& b, const Transform& frameB,
                         const Quat& target, const Vec3& velocity, float stiffness, float damping, float forceLimit);
    void setFrames(const Transform& frameA, const Transform& frameB);
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;

private:
    btTransform mFrameA, mFrameB;
    btQuaternion mTarget;
    btVector3 mVelocity;
    btScalar mStiffness, mDamping, mForceLimit;
};

// Keeps the distance of two anchors within [minimum - tolerance, maximum + tolerance]; with the
// spring flag the band's ends pull with the given stiffness and damping.
class DistanceBandConstraint : public LayerConstraint
{
public:
    typedef DistanceBand Band;
    DistanceBandConstraint(btRigidBody& a, const Vec3& pivotA, btRigidBody& b, const Vec3& pivotB, const Band& band);
    void setPivots(const Vec3& pivotA, const Vec3& pivotB);
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;

private:
    // +1 past the maximum, -1 short of the minimum, 0 inside; the distance and the unit direction.
    int state(btScalar& distance, btVector3& direction) const;

    btVector3 mPivotA, mPivotB;
    Band mBand;
};

} // namespace PhysicsSDK
