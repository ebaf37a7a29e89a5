/*
 * Tests the conversions between Euler angles, quaternions and matrices in six rotation orders. A
 * reference matrix built from single-axis rotations checks the forward conversion; the reverse is
 * then checked by converting back and comparing rotations, because different angle triples can
 * describe the same one. The order table drives most tests and says which angle is limited by the
 * arcsine, which is where gimbal lock occurs.
 */
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Tests/MathTestExpectations.h"

#include <gtest/gtest.h>

#include <vector>

using mathtest::AxisRotation;
using mathtest::MatrixNear;
using mathtest::SameRotation;

namespace
{
    // In each row of the table asinAxis equals axes[1], the rotation applied second. The gimbal
    // lock test relies on this to set all three angles, so a new row must keep it.
    struct OrderCase
    {
        math::RotationOrder order;
        const char* name;
        int axes[3];     // applied first, second, third
        int asinAxis;    // the angle taken by the arcsine
    };

    const OrderCase kOrders[] = {
        {math::kRotationOrderXYZ, "XYZ", {0, 1, 2}, 1},
        {math::kRotationOrderXZY, "XZY", {0, 2, 1}, 2},
        {math::kRotationOrderYZX, "YZX", {1, 2, 0}, 2},
        {math::kRotationOrderYXZ, "YXZ", {1, 0, 2}, 0},
        {math::kRotationOrderZXY, "ZXY", {2, 0, 1}, 0},
        {math::kRotationOrderZYX, "ZYX", {2, 1, 0}, 1},
    };

    // The rotation of Euler angles built from single-axis matrices in the order's sequence.
    Matrix3x3f ReferenceEulerMatrix(const Vector3f& euler, const OrderCase& c)
    {
        Matrix3x3f m;
        // Each new rotation is multiplied on the left, so for a column vector the first listed
        // axis acts first. The product starts from a default-constructed matrix, which therefore
        // has to be the identity.
        for (int axis : c.axes)
            m = AxisRotation(axis, euler[axis]) * m;
        return m;
    }

    Matrix3x3f ToMatrix(const Quaternionf& q)
    {
        Matrix3x3f m;
        QuaternionToMatrix(q, m);
        return m;
    }

    std::vector<Vector3f> AngleGrid()
    {
        std::vector<Vector3f> grid;
        // Six values per axis give 216 triples. They include both signs and angles beyond a
        // quarter turn, where the arcsine alone cannot return the input angle.
        const float values[] = {0.0f, 0.3f, -1.1f, 2.0f, 3.0f, -2.7f};
        for (float x : values)
            for (float y : values)
                for (float z : values)
                    grid.push_back(Vector3f(x, y, z));
        return grid;
    }
}

TEST(EulerToQuaternion, ComposesTheAxisRotationsInEachOrder)
{
    for (const OrderCase& c : kOrders)
        for (const Vector3f& e : AngleGrid())
            EXPECT_TRUE(MatrixNear(ReferenceEulerMatrix(e, c), ToMatrix(EulerToQuaternion(e, c.order)), 2e-6f))
                << c.name << " " << mathtest::Describe(e);
}

TEST(EulerToQuaternion, SingleAxisFactorsUseHalfAngles)
{
    // One radian about x must give sin 0.5 and cos 0.5. The tolerance is zero because the other
    // two angles are 0 and should add no rounding error.
    EXPECT_TRUE(SameRotation(Quaternionf(std::sin(0.5f), 0, 0, std::cos(0.5f)),
                             EulerToQuaternion(Vector3f(1, 0, 0), math::kRotationOrderXYZ), 0.0f));
}

TEST(EulerToMatrix, EqualsTheZXYQuaternion)
{
    for (const Vector3f& e : AngleGrid())
    {
        // EulerToMatrix takes no order argument; its fixed order is z, then x, then y.
        Matrix3x3f m;
        EulerToMatrix(e, m);
        EXPECT_TRUE(MatrixNear(ToMatrix(EulerToQuaternion(e, math::kRotationOrderZXY)), m, 2e-6f)) << mathtest::Describe(e);
    }
}

TEST(QuaternionToEuler, IdentityGivesZeroAnglesInEveryOrder)
{
    for (const OrderCase& c : kOrders)
        EXPECT_EQ(Vector3f(0, 0, 0), QuaternionToEuler(Quaternionf::identity, c.order)) << c.name;
}

TEST(QuaternionToEuler, NegativeAnglesAreWrappedIntoZeroToTwoPi)
{
    // A quarter turn backwards about y has the angle -1.570796, and adding a full turn gives the
    // expected 4.712389.
    const Quaternionf q = AxisAngleToQuaternion(Vector3f::yAxis, -kHalfPI);
    const Vector3f e = QuaternionToEuler(q, math::kRotationOrderZXY);
    EXPECT_NEAR(4.712389f, e.y, 1e-6f);
    EXPECT_NEAR(0.0f, e.x, 1e-6f);
    EXPECT_NEAR(0.0f, e.z, 1e-6f);
}

TEST(QuaternionToEuler, RoundTripsInEveryOrder)
{
    for (const OrderCase& c : kOrders)
    {
        for (const Vector3f& e : AngleGrid())
        {
            const Quaternionf q = EulerToQuaternion(e, c.order);
            const Vector3f back = QuaternionToEuler(q, c.order);
            for (int i = 0; i < 3; ++i)
            {
                // The lower bound leaves a little room below zero, so a tiny negative angle caused
                // by rounding need not be wrapped to almost a full turn.
                EXPECT_GE(back[i], -0.0001f) << c.name;
                EXPECT_LE(back[i], 6.2831855f) << c.name;
            }
            // The angles themselves may differ from the input, for example when the second angle
            // was 2.0 and lies outside the arcsine's range, so only the rotations are compared.
            EXPECT_TRUE(SameRotation(q, EulerToQuaternion(back, c.order), 2e-6f))
                << c.name << " " << mathtest::Describe(e) << " -> " << mathtest::Describe(back);
        }
    }
}

TEST(QuaternionToEuler, AnglesAlreadyInRangeComeBackUnchanged)
{
    // Away from gimbal lock and with the arcsine angle within (-pi/2, pi/2) the decomposition is
    // unique, so the angles themselves round-trip.
    const Vector3f e(0.4f, 1.0f, 2.2f);
    for (const OrderCase& c : kOrders)
    {
        Vector3f input = e;
        // Replaces the second angle, whichever axis that is, with 0.7, well below a quarter turn.
        // For ZXY the input becomes (0.7, 1.0, 2.2).
        input[c.asinAxis] = 0.7f;
        const Vector3f back = QuaternionToEuler(EulerToQuaternion(input, c.order), c.order);
        EXPECT_TRUE(mathtest::VectorNear(input, back, 2e-6f)) << c.name;
    }
}

TEST(QuaternionToEuler, GimbalLockZeroesTheFirstAngleAndKeepsTheRotation)
{
    // At the lock, 2t lands a few float ulps below 1, and asin(1 - d) = pi/2 - sqrt(2d): one ulp
    // (6e-8) costs 3.5e-4 radians of the arcsine angle, two cost 7e-4. That is the precision of
    // the method, not of this implementation.
    const float kLockTolerance = 1e-3f;
    const float lockAngles[] = {kHalfPI, -kHalfPI};
    const float others[] = {0.0f, 0.5f, -1.3f, 2.9f};
    for (const OrderCase& c : kOrders)
    {
        for (float lock : lockAngles)
        {
            for (float a : others)
            {
                for (float b : others)
                {
                    // With the second angle at a quarter turn, the first and third rotations act
                    // about the same line and only their combined angle is defined. The first is
                    // therefore expected to be exactly 0, with the third carrying the whole turn.
                    Vector3f e;
                    e[c.asinAxis] = lock;
                    e[c.axes[0]] = a;
                    e[c.axes[2]] = b;
                    const Quaternionf q = EulerToQuaternion(e, c.order);
                    const Vector3f back = QuaternionToEuler(q, c.order);
                    EXPECT_EQ(0.0f, back[c.axes[0]]) << c.name;
                    // Results are given from zero to a full turn, so a lock at -1.570796 is
                    // expected back as 4.712389.
                    const float wrappedLock = lock < 0.0f ? lock + 6.2831855f : lock;
                    EXPECT_NEAR(wrappedLock, back[c.asinAxis], kLockTolerance) << c.name;
                    EXPECT_TRUE(SameRotation(q, EulerToQuaternion(back, c.order), kLockTolerance))
                        << c.name << " " << mathtest::Describe(e) << " -> " << mathtest::Describe(back);
                }
            }
        }
    }
}

TEST(QuaternionToEuler, OrderOutsideTheEnumGivesZeroAndIdentity)
{
    // The value 9 matches none of the six orders in the table. Both directions must then fall back
    // to a neutral result, whatever the input rotation or angles.
    const math::RotationOrder bad = static_cast<math::RotationOrder>(9);
    EXPECT_EQ(Vector3f(0, 0, 0), QuaternionToEuler(AxisAngleToQuaternion(Vector3f::xAxis, 1.0f), bad));
    EXPECT_EQ(Quaternionf::identity, EulerToQuaternion(Vector3f(1, 2, 3), bad));
}
