/*
 * Builds Bullet's six-axis spring constraint from a table of per-axis settings, and solves the
 * layer's own joint rules as velocity rows: swing cone, linear limit, slerp drive and distance
 * band. In each step Bullet asks getInfo1 for the number of rows and then getInfo2 to fill them.
 * The cone, the linear limit and the band run the same test in both calls, so the row counted is
 * the row filled, and write it through WriteRow; the drive writes its three rows itself. The
 * objects keep only frames or pivots and settings between steps, and read body poses and
 * velocities afresh.
 */
#include "External/PhysicsSDK/JointConstraints.h"

#include "External/PhysicsSDK/BulletConvert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PhysicsSDK {

namespace {
// One one-sided row: the impulse only pushes the row's velocity up. A hard row drives the error
// out at the solver's own rate; a soft one (stiffness or damping above 0) applies the spring's
// impulse h (k x - c v) explicitly, v the row's velocity now, as Bullet's own springs do.
void WriteRow(btTypedConstraint::btConstraintInfo2& info, const btRigidBody& a, const btRigidBody& b,
              const btVector3& lin1, const btVector3& ang1, const btVector3& lin2, const btVector3& ang2,
              btScalar error, btScalar k, btScalar c)
{
    // Fills the first row of the arrays only, so a constraint with several rows cannot use this
    // function for the later ones.
    for (int i = 0; i < 3; ++i)
    {
        info.m_J1linearAxis[i] = lin1[i];
        info.m_J1angularAxis[i] = ang1[i];
        info.m_J2linearAxis[i] = lin2[i];
        info.m_J2angularAxis[i] = ang2[i];
    }
    info.m_lowerLimit[0] = 0;
    // With fps 60 and erp 0.2, a hard row at error -0.05 may still close at 3 units a second (60 *
    // -0.05), while at error 0.05 it is driven back at 0.6 (60 * 0.2 * 0.05).
    if (!(k > 0) && !(c > 0))
    {
        // Inside the limit (error below 0) the row only stops an approach that would pass it
        // within the step; past it, the error is driven out at the solver's rate.
        info.m_constraintError[0] = info.fps * (error < 0 ? error : info.erp * error);
        info.m_upperLimit[0] = SIMD_INFINITY;
        return;
    }
    const btScalar velocity = lin1.dot(a.getLinearVelocity()) + ang1.dot(a.getAngularVelocity()) +
                              lin2.dot(b.getLinearVelocity()) + ang2.dot(b.getAngularVelocity());
    // A velocity above 0 means the error is already shrinking, so damping weakens the push; below
    // 0 it strengthens it. With k 100, error 0.1, c 5 and velocity 1 the force is 10 - 5 = 5.
    const btScalar force = k * error - c * velocity;
    // A velocity the row never reaches, so the impulse is the spring's, capped by the bounds.
    info.m_constraintError[0] = btScalar(1e4);
    // Dividing by fps turns the force into one step's impulse: 5 at fps 60 gives about 0.083. A
    // negative force becomes 0, because the row's lower bound is 0 and it cannot pull.
    info.m_upperLimit[0] = force > 0 ? force / info.fps : 0;
}
}

// The default is a fully locked joint: equal limits of 0 on all six axes, with motors and springs
// off. A caller has to free or limit the axes that should move.
SixDofAxes::SixDofAxes()
{
    for (int i = 0; i < 6; ++i)
    {
        lower[i] = upper[i] = 0;
        bounce[i] = 0;
        motor[i] = spring[i] = false;
        motorVelocity[i] = motorForce[i] = 0;
        stiffness[i] = damping[i] = equilibrium[i] = 0;
    }
}

// The index i means the same axis in the table and in Bullet's constraint, linear 0..2 and angular
// 3..5. Limits are passed on unchanged, so a lower above its upper reaches Bullet as a free axis.
// Motor and spring values count only where their flag is set.
std::unique_ptr<btGeneric6DofSpring2Constraint> MakeSixDof(btRigidBody& a, const Transform& frameA, btRigidBody& b,
                                                           const Transform& frameB, const SixDofAxes& axes)
{
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, ToBt(frameA), ToBt(frameB), RO_XYZ);
    for (int i = 0; i < 6; ++i)
    {
        c->setLimit(i, axes.lower[i], axes.upper[i]);
        c->setBounce(i, axes.bounce[i]);
        if (axes.motor[i])
        {
            c->enableMotor(i, true);
            c->setTargetVelocity(i, axes.motorVelocity[i]);
            c->setMaxMotorForce(i, axes.motorForce[i]);
        }
        if (axes.spring[i])
        {
            c->enableSpring(i, true);
            c->setStiffness(i, axes.stiffness[i]);
            c->setDamping(i, axes.damping[i]);
            c->setEquilibriumPoint(i, axes.equilibrium[i]);
        }
    }
    return c;
}

// Reads the angles from the matrix product X * Y * Z, whose first row ends in sin(y). A quarter
// turn about x has -1 at row 1, column 2 and 0 at row 2, column 2, so x is atan2(1, 0), or pi/2.
// With y at plus or minus 90 degrees the arguments of both atan2 calls vanish, and x and z can no
// longer be told apart.
Vec3 EulerXYZ(const Quat& q)
{
    const btMatrix3x3 m(ToBt(q));
    // Rounding can leave the element slightly beyond 1, where asin would answer NaN.
    const btScalar s = std::clamp(m.getRow(0)[2], btScalar(-1), btScalar(1));
    return Vec3(float(std::atan2(-m.getRow(1)[2], m.getRow(2)[2])), float(std::asin(s)),
                float(std::atan2(-m.getRow(0)[1], m.getRow(0)[0])));
}

// The contact distance is kept at 0 or more; a negative one would make a hard cone start acting
// only beyond its edge.
SwingConeConstraint::SwingConeConstraint(btRigidBody& a, const Transform& frameA, btRigidBody& b, const Transform& frameB,
                                         float yAngle, float zAngle, float stiffness, float damping, float contactDistance)
    : LayerConstraint(CONETWIST_CONSTRAINT_TYPE, a, b), mFrameA(ToBt(frameA)), mFrameB(ToBt(frameB)), mY(yAngle),
      mZ(zAngle), mStiffness(stiffness), mDamping(damping), mContact(std::max(contactDistance, 0.0f))
{
}

// Both frames are relative to their body's centre of mass, since violation() multiplies them onto
// the centre of mass transforms.
void SwingConeConstraint::setFrames(const Transform& frameA, const Transform& frameB)
{
    mFrameA = ToBt(frameA);
    mFrameB = ToBt(frameB);
}

bool SwingConeConstraint::violation(btScalar& excess, btVector3& axis) const
{
    const btTransform ta = m_rbA.getCenterOfMassTransform() * mFrameA;
    const btTransform tb = m_rbB.getCenterOfMassTransform() * mFrameB;
    // The twist axis of B as seen in frame A; without any swing it is (1, 0, 0).
    const btVector3 local = ta.getBasis().transpose() * tb.getBasis().getColumn(0);
    const btScalar r = std::sqrt(local.y() * local.y() + local.z() * local.z());
    // With the axes parallel or exactly opposite the swing has no direction to push along, and the
    // divisions by r below would fail.
    if (r < btScalar(1e-9))
        return false;
    // atan2 covers the whole range from 0 to pi, where an arcsine of r would fold swings beyond a
    // quarter turn back.
    const btScalar swing = std::atan2(r, local.x());
    // The swing turns about (0, -z, y) / r in frame A: its y part bends towards the y angle.
    const btScalar dy = -local.z() / r, dz = local.y() / r;
    // The limit is the ellipse's radius in the direction of this swing. With angles 0.5 and 1.0
    // and a direction of (0.6, 0.8), ey is 1.2 and ez is 0.8, giving 1 / sqrt(2.08), about 0.69.
    // The floor of 1e-6 keeps an angle of 0 from dividing by zero and leaves that direction
    // practically closed.
    const btScalar ey = dy / std::max(mY, btScalar(1e-6)), ez = dz / std::max(mZ, btScalar(1e-6));
    const btScalar limit = 1 / std::sqrt(ey * ey + ez * ez);
    // A hard cone acts from the contact distance before it on; a soft one only past it.
    const btScalar margin = mStiffness > 0 || mDamping > 0 ? 0 : mContact;
    if (swing <= limit - margin)
        return false;
    // Negative within the contact distance of a hard cone; WriteRow then only limits the speed of
    // approach.
    excess = swing - limit;
    axis = ta.getBasis() * btVector3(0, dy, dz);
    return true;
}

void SwingConeConstraint::getInfo1(btConstraintInfo1* info)
{
    btScalar excess;
    btVector3 axis;
    info->m_numConstraintRows = violation(excess, axis) ? 1 : 0;
    info->nub = info->m_numConstraintRows ? 0 : 6;
}

void SwingConeConstraint::getInfo2(btConstraintInfo2* info)
{
    btScalar excess;
    btVector3 axis;
    if (!violation(excess, axis))
        return;
    const btVector3 zero(0, 0, 0);
    // Pushing the relative angular velocity along the swing axis down turns the swing back.
    WriteRow(*info, m_rbA, m_rbB, zero, axis, zero, -axis, excess, mStiffness, mDamping);
}

LinearLimitConstraint::LinearLimitConstraint(btRigidBody& a, const Transform& frameA, btRigidBody& b,
                                             const Transform& frameB, unsigned axes, float radius, float stiffness,
                                             float damping, float contactDistance, float restitution)
    : LayerConstraint(POINT2POINT_CONSTRAINT_TYPE, a, b), mFrameA(ToBt(frameA)), mFrameB(ToBt(frameB)), mAxes(axes),
      mRadius(radius), mStiffness(stiffness), mDamping(damping), mContact(std::max(contactDistance, 0.0f)),
      mRestitution(restitution)
{
}

void LinearLimitConstraint::setFrames(const Transform& frameA, const Transform& frameB)
{
    mFrameA = ToBt(frameA);
    mFrameB = ToBt(frameB);
}

// Projects the anchors' offset onto the limited axes of frame A and measures what is left. With
// mask 3 an offset of (3, 4, 12) in that frame has a reach of 5; a radius of 4 gives an excess of
// 1 and the direction (0.6, 0.8, 0), turned into the world.
bool LinearLimitConstraint::violation(btScalar& excess, btVector3& direction, btVector3& anchorA,
                                      btVector3& anchorB) const
{
    const btTransform ta = m_rbA.getCenterOfMassTransform() * mFrameA;
    const btTransform tb = m_rbB.getCenterOfMassTransform() * mFrameB;
    anchorA = ta.getOrigin();
    anchorB = tb.getOrigin();
    const btVector3 offset = anchorB - anchorA;
    btVector3 along(0, 0, 0);
    for (int i = 0; i < 3; ++i)
        if (mAxes & (1u << i))
        {
            const btVector3 axis = ta.getBasis().getColumn(i);
            along += axis * axis.dot(offset);
        }
    const btScalar reach = along.length();
    const btScalar margin = mStiffness > 0 || mDamping > 0 ? 0 : mContact;
    // The second test matters when the contact distance exceeds the radius: the first bound is
    // then negative and lets a reach of 0 through to the division below.
    if (reach <= mRadius - margin || reach < btScalar(1e-9))
        return false;
    excess = reach - mRadius;
    direction = along / reach;
    return true;
}

void LinearLimitConstraint::getInfo1(btConstraintInfo1* info)
{
    btScalar excess;
    btVector3 n, pa, pb;
    info->m_numConstraintRows = violation(excess, n, pa, pb) ? 1 : 0;
    info->nub = info->m_numConstraintRows ? 0 : 6;
}

void LinearLimitConstraint::getInfo2(btConstraintInfo2* info)
{
    btScalar excess;
    btVector3 n, pa, pb;
    if (!violation(excess, n, pa, pb))
        return;
    // The anchors' arms from each centre of mass in world axes. Their cross products with n let
    // the row measure the velocity of the anchors, spin included, instead of that of the centres.
    const btVector3 ra = pa - m_rbA.getCenterOfMassPosition();
    const btVector3 rb = pb - m_rbB.getCenterOfMassPosition();
    // Pushing the anchors' relative velocity along the reach down brings B back inside.
    const btVector3 ang1 = ra.cross(n), ang2 = -rb.cross(n);
    WriteRow(*info, m_rbA, m_rbB, n, ang1, -n, ang2, excess, mStiffness, mDamping);
    if (mStiffness > 0 || mDamping > 0 || !(mRestitution > 0))
        return;
    // An arrival (the row's velocity below 0) that reaches the edge within the step leaves at the
    // restitution's share of its speed.
    const btScalar velocity = n.dot(m_rbA.getLinearVelocity()) + ang1.dot(m_rbA.getAngularVelocity()) -
                              n.dot(m_rbB.getLinearVelocity()) + ang2.dot(m_rbB.getAngularVelocity());
    // Take excess -0.05, velocity -6, fps 60 and restitution 0.5: the step would end 0.05 past the
    // edge, so the row's target rises from -3 to 3. The maximum keeps the correction of a deep
    // violation when that is already faster than the bounce.
    if (velocity < 0 && excess - velocity / info->fps >= 0)
        info->m_constraintError[0] = std::max(info->m_constraintError[0], -mRestitution * velocity);
}

// The force limit is raised to at least 0 because getInfo2 clamps between its negative and itself,
// and std::clamp needs its lower bound not above the upper.
SlerpDriveConstraint::SlerpDriveConstraint(btRigidBody& a, const Transform& frameA, btRigidBody& b,
                                           const Transform& frameB, const Quat& target, const Vec3& velocity,
                                           float stiffness, float damping, float forceLimit)
    : LayerConstraint(POINT2POINT_CONSTRAINT_TYPE, a, b), mFrameA(ToBt(frameA)), mFrameB(ToBt(frameB)),
      mTarget(ToBt(target)), mVelocity(ToBt(velocity)), mStiffness(stiffness), mDamping(damping),
      mForceLimit(std::max(forceLimit, 0.0f))
{
}

void SlerpDriveConstraint::setFrames(const Transform& frameA, const Transform& frameB)
{
    mFrameA = ToBt(frameA);
    mFrameB = ToBt(frameB);
}

// The three rows are claimed whatever the state; an axis without torque gets a row with both
// bounds 0, which applies nothing.
void SlerpDriveConstraint::getInfo1(btConstraintInfo1* info)
{
    info->m_numConstraintRows = 3;
    info->nub = 0;
}

void SlerpDriveConstraint::getInfo2(btConstraintInfo2* info)
{
    const btTransform ta = m_rbA.getCenterOfMassTransform() * mFrameA;
    const btTransform tb = m_rbB.getCenterOfMassTransform() * mFrameB;
    // The turn still to go, in frame A, the short way round.
    btQuaternion rest = mTarget * (ta.getRotation().inverse() * tb.getRotation()).inverse();
    // A quaternion and its negative are the same rotation, but a negative w stands for more than
    // half a turn. A rest of 270 degrees about z becomes -90 degrees here.
    if (rest.getW() < 0)
        rest = -rest;
    const btScalar s = btVector3(rest.getX(), rest.getY(), rest.getZ()).length();
    // The vector part scaled to a rotation vector, whose length is the angle in radians. Close to
    // the target s vanishes, so the turn is set to 0 instead of dividing by it.
    const btVector3 turnA = s > btScalar(1e-9) ? btVector3(rest.getX(), rest.getY(), rest.getZ()) *
                                                     (2 * std::atan2(s, rest.getW()) / s)
                                               : btVector3(0, 0, 0);
    const btVector3 turn = ta.getBasis() * turnA;
    const btVector3 wanted = ta.getBasis() * mVelocity;
    const btVector3 relative = m_rbB.getAngularVelocity() - m_rbA.getAngularVelocity();
    for (int i = 0; i < 3; ++i)
    {
        btVector3 e(0, 0, 0);
        e[i] = 1;
        btScalar torque = mStiffness * turn[i] - mDamping * (relative[i] - wanted[i]);
        // The limit holds for each world axis separately, so the combined torque can be up to
        // sqrt(3) times as large.
        torque = std::clamp(torque, -mForceLimit, mForceLimit);
        // One row per world axis, turned to push the way the spring does: rows only push up.
        const btVector3 axis = torque < 0 ? -e : e;
        // Bullet lays the rows out rowskip scalars apart, and the error and bound arrays use the
        // same stride.
        const int row = i * info->rowskip;
        for (int k = 0; k < 3; ++k)
        {
            info->m_J1linearAxis[row + k] = 0;
            info->m_J1angularAxis[row + k] = -axis[k];
            info->m_J2linearAxis[row + k] = 0;
            info->m_J2angularAxis[row + k] = axis[k];
        }
        // As in WriteRow, the target is out of reach, so the upper bound decides the impulse: a
        // torque of 3 at fps 60 gives 0.05.
        info->m_constraintError[row] = btScalar(1e4);
        info->m_lowerLimit[row] = 0;
        info->m_upperLimit[row] = std::fabs(torque) / info->fps;
    }
}

DistanceBandConstraint::DistanceBandConstraint(btRigidBody& a, const Vec3& pivotA, btRigidBody& b, const Vec3& pivotB,
                                               const Band& band)
    : LayerConstraint(POINT2POINT_CONSTRAINT_TYPE, a, b), mPivotA(ToBt(pivotA)), mPivotB(ToBt(pivotB)), mBand(band)
{
}

void DistanceBandConstraint::setPivots(const Vec3& pivotA, const Vec3& pivotB)
{
    mPivotA = ToBt(pivotA);
    mPivotB = ToBt(pivotB);
}

int DistanceBandConstraint::state(btScalar& distance, btVector3& direction) const
{
    const btVector3 pa = m_rbA.getCenterOfMassTransform() * mPivotA;
    const btVector3 pb = m_rbB.getCenterOfMassTransform() * mPivotB;
    const btVector3 d = pb - pa;
    distance = d.length();
    // Coinciding anchors have no direction, so world x stands in and a minimum distance can still
    // push them apart.
    direction = distance > btScalar(1e-6) ? d / distance : btVector3(1, 0, 0);
    // Without this return, zero stiffness and damping would reach WriteRow and be taken there for
    // a hard limit.
    if ((mBand.flags & DistanceJointFlag::eSPRING_ENABLED) && !(mBand.stiffness > 0) && !(mBand.damping > 0))
        return 0;   // a spring of nothing holds nothing
    if ((mBand.flags & DistanceJointFlag::eMAX_DISTANCE_ENABLED) && distance > mBand.maximum + mBand.tolerance)
        return 1;
    if ((mBand.flags & DistanceJointFlag::eMIN_DISTANCE_ENABLED) && distance < mBand.minimum - mBand.tolerance)
        return -1;
    return 0;
}

void DistanceBandConstraint::getInfo1(btConstraintInfo1* info)
{
    btScalar distance;
    btVector3 direction;
    info->m_numConstraintRows = state(distance, direction) != 0 ? 1 : 0;
    info->nub = info->m_numConstraintRows ? 0 : 6;
}

void DistanceBandConstraint::getInfo2(btConstraintInfo2* info)
{
    btScalar distance;
    btVector3 n;
    const int side = state(distance, n);
    if (side == 0)
        return;
    const btVector3 ra = m_rbA.getCenterOfMassTransform().getBasis() * mPivotA;
    const btVector3 rb = m_rbB.getCenterOfMassTransform().getBasis() * mPivotB;
    const bool spring = (mBand.flags & DistanceJointFlag::eSPRING_ENABLED) != 0;
    // Without the spring flag both stay 0, which selects WriteRow's hard row, whatever stiffness
    // and damping the band holds.
    const btScalar k = spring ? mBand.stiffness : 0, c = spring ? mBand.damping : 0;
    // The row's velocity is -d' past the maximum (the impulse shortens) and d' short of the minimum.
    const btVector3 s = n * btScalar(side);
    // The tolerance decides when the row appears, but the error counts from the bare limit. With
    // maximum 2 and tolerance 0.1, a distance of 2.05 gets no row and 2.15 gets an error of 0.15.
    const btScalar error = side > 0 ? distance - mBand.maximum : mBand.minimum - distance;
    WriteRow(*info, m_rbA, m_rbB, s, ra.cross(s), -s, -rb.cross(s), error, k, c);
}

} // namespace PhysicsSDK
