/*
 * Checks the ways of building and converting rotations: axis and angle, one vector onto another,
 * matrix to quaternion, and look direction with an up vector, followed by the vector functions
 * RotateTowards and Slerp. Random cases test general properties such as orthonormality, and fixed
 * cases pin the branches for parallel, opposite, very short and zero vectors. Outputs are often
 * filled with 9 before a call, which shows whether a failing function wrote to them. Angles are in
 * radians throughout.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Tests/MathTestExpectations.h"

#include <gtest/gtest.h>

#include <random>

using mathtest::MatrixNear;
using mathtest::SameRotation;
using mathtest::VectorNear;

namespace
{
    Vector3f RandomUnit(std::mt19937& rng)
    {
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        for (;;)
        {
            const Vector3f v(dist(rng), dist(rng), dist(rng));
            // Draws again when the vector is no longer than 0.1, so that a tiny vector's rounding
            // is not blown up by the division in Normalize.
            if (SqrMagnitude(v) > 0.01f)
                return Normalize(v);
        }
    }

    // Both vectors must have unit length, which the callers below ensure.
    Matrix3x3f FromTo(const Vector3f& from, const Vector3f& to)
    {
        Matrix3x3f m;
        m.SetFromToRotation(from, to);
        return m;
    }

    bool IsRotation(const Matrix3x3f& m, float tolerance)
    {
        Matrix3x3f transposed = m;
        transposed.Transpose();
        // A matrix times its transpose is also the identity for a mirror, such as the negated
        // identity. Its determinant is -1, so the second test rules it out.
        return (m * transposed).IsIdentity(tolerance) && std::fabs(m.GetDeterminant() - 1.0f) <= tolerance;
    }
}

// --- Axis-angle ------------------------------------------------------------------------------

TEST(SetAxisAngle, PositiveAnglesTurnCounterClockwise)
{
    Matrix3x3f m;
    m.SetAxisAngle(Vector3f::zAxis, kHalfPI);
    EXPECT_TRUE(VectorNear(Vector3f::yAxis, m.MultiplyVector3(Vector3f::xAxis), 1e-6f));
    // A quarter turn about x takes y to z, and the second call has to replace everything the first
    // one set.
    m.SetAxisAngle(Vector3f::xAxis, kHalfPI);
    EXPECT_TRUE(VectorNear(Vector3f::zAxis, m.MultiplyVector3(Vector3f::yAxis), 1e-6f));
}

TEST(SetAxisAngle, AgreesWithTheQuaternionOfTheSameAxisAndAngle)
{
    std::mt19937 rng(31);
    for (int i = 0; i < 50; ++i)
    {
        const Vector3f axis = RandomUnit(rng);
        // Runs from -9 to 49 * 0.37 - 9 = 9.13, past a full turn in both directions. Matrices are
        // compared because the quaternion changes sign after a full turn while the matrix does
        // not.
        const float angle = static_cast<float>(i) * 0.37f - 9.0f;
        Matrix3x3f fromAxis, fromQuaternion;
        fromAxis.SetAxisAngle(axis, angle);
        QuaternionToMatrix(AxisAngleToQuaternion(axis, angle), fromQuaternion);
        EXPECT_TRUE(MatrixNear(fromQuaternion, fromAxis, 2e-6f));
    }
}

// --- From-to rotation ------------------------------------------------------------------------

TEST(SetFromToRotation, TurnsFromOntoTo)
{
    std::mt19937 rng(32);
    for (int i = 0; i < 100; ++i)
    {
        const Vector3f from = RandomUnit(rng), to = RandomUnit(rng);
        const Matrix3x3f m = FromTo(from, to);
        // Landing on the target is not enough, since many matrices do that. The two further checks
        // require a rotation whose axis is perpendicular to both vectors.
        EXPECT_TRUE(VectorNear(to, m.MultiplyVector3(from), 1e-5f));
        EXPECT_TRUE(IsRotation(m, 1e-5f));
        // The axis of the turn is from x to, which stays where it is.
        const Vector3f axis = Cross(from, to);
        EXPECT_TRUE(VectorNear(axis, m.MultiplyVector3(axis), 1e-5f));
    }
}

TEST(SetFromToRotation, ParallelVectorsGiveExactlyTheIdentity)
{
    const Vector3f v = Normalize(Vector3f(1, 2, 3));
    EXPECT_TRUE(MatrixNear(Matrix3x3f::identity, FromTo(v, v), 0.0f));
    // Within the 0.999999 band counts as parallel too.
    const Vector3f nearly = Normalize(Vector3f(1, 2, 3.001f));
    // A dot product of 0.999999 is an angle of about 0.0014, so turns smaller than that are
    // dropped altogether. Here the angle is about 0.00016.
    ASSERT_GT(Dot(v, nearly), 0.999999f);
    EXPECT_TRUE(MatrixNear(Matrix3x3f::identity, FromTo(v, nearly), 0.0f));
}

TEST(SetFromToRotation, OppositeVectorsGiveAHalfTurnAboutAPerpendicular)
{
    // A half turn about any perpendicular axis would be a valid answer, so these cases fix which
    // axis is picked. A change to that choice alters the results callers see.
    struct Case { Vector3f from; Matrix3x3f expected; };
    const Case cases[] = {
        // left = (0, z, -y) is zero, so it falls back to (-z, 0, x) = (0, 0, 1); up = (0, 1, 0).
        {Vector3f(1, 0, 0), Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1)},
        // left = (0, 1, 0); up = left x f = (1, 0, 0): a half turn about X.
        {Vector3f(0, 0, 1), Matrix3x3f(1, 0, 0, 0, -1, 0, 0, 0, -1)},
        // left = (0, 0, -1); up = (-1, 0, 0): a half turn about X as well.
        {Vector3f(0, 1, 0), Matrix3x3f(1, 0, 0, 0, -1, 0, 0, 0, -1)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(MatrixNear(c.expected, FromTo(c.from, -c.from), 0.0f)) << mathtest::Describe(c.from);

    std::mt19937 rng(33);
    for (int i = 0; i < 50; ++i)
    {
        const Vector3f from = RandomUnit(rng);
        // For arbitrary directions the axis is left open; the vector must be reversed by a proper
        // rotation, not by a mirror.
        const Matrix3x3f m = FromTo(from, -from);
        EXPECT_TRUE(VectorNear(-from, m.MultiplyVector3(from), 1e-5f));
        EXPECT_TRUE(IsRotation(m, 1e-5f));
    }
}

TEST(FromToQuaternionSafe, AcceptsAnyLengthAndDegenerateInput)
{
    // A zero or nearly zero vector has no usable direction, so the result is the identity. The
    // second call has a length of 0.000005, which already counts as too short.
    EXPECT_EQ(Quaternionf::identity, FromToQuaternionSafe(Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    EXPECT_EQ(Quaternionf::identity, FromToQuaternionSafe(Vector3f(1, 0, 0), Vector3f(0, 0.000005f, 0)));
    // Opposite vectors along x give a half turn about y, the axis also expected for
    // SetFromToRotation above.
    EXPECT_TRUE(SameRotation(Quaternionf(0, 1, 0, 0), FromToQuaternionSafe(Vector3f(1, 0, 0), Vector3f(-1, 0, 0)), 1e-6f));

    // The lengths 5 and 0.25 must not matter: y to z is a quarter turn about x.
    const Quaternionf q = FromToQuaternionSafe(Vector3f(0, 5, 0), Vector3f(0, 0, 0.25f));
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f::xAxis, kHalfPI), q, 1e-6f));
}

// --- Matrix to quaternion --------------------------------------------------------------------

TEST(MatrixToQuaternion, RoundTripsRandomRotations)
{
    std::mt19937 rng(34);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i)
    {
        const Quaternionf q = Normalize(Quaternionf(dist(rng), dist(rng), dist(rng), dist(rng)));
        Matrix3x3f m;
        QuaternionToMatrix(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        // q and -q produce the same matrix, so the sign cannot be recovered and the check is for
        // the same rotation, not for equal components.
        EXPECT_TRUE(SameRotation(q, back, 1e-5f));
    }
}

TEST(MatrixToQuaternion, HalfTurnsTakeTheLargestDiagonalBranch)
{
    struct Case { Vector3f axis; Quaternionf expected; };
    const Case cases[] = {
        {Vector3f::xAxis, Quaternionf(1, 0, 0, 0)},
        {Vector3f::yAxis, Quaternionf(0, 1, 0, 0)},
        {Vector3f::zAxis, Quaternionf(0, 0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        // A half turn has w = 0 and a trace of -1, so a formula that divides by w breaks down. The
        // conversion has to start from the largest diagonal element, which is x for a half turn
        // about x.
        m.SetAxisAngle(c.axis, kPI);
        Quaternionf q;
        MatrixToQuaternion(m, q);
        EXPECT_TRUE(SameRotation(c.expected, q, 1e-6f)) << mathtest::Describe(c.axis);
    }
    // Trace exactly -1: the exact half turn about X.
    Quaternionf q;
    MatrixToQuaternion(Matrix3x3f(1, 0, 0, 0, -1, 0, 0, 0, -1), q);
    // The sign is free, so x is checked by magnitude. The other components must be exactly zero.
    EXPECT_EQ(1.0f, std::fabs(q.x));
    EXPECT_EQ(0.0f, q.y);
    EXPECT_EQ(0.0f, q.z);
    EXPECT_EQ(0.0f, q.w);
}

TEST(MatrixToQuaternion, AlwaysNormalises)
{
    Matrix3x3f m;
    m.SetAxisAngle(Normalize(Vector3f(1, 1, 1)), 0.5f);
    // The scaled matrix would otherwise pass its error on to the quaternion's length.
    m *= 1.01f; // slightly off a rotation, as accumulated transforms get
    Quaternionf q;
    MatrixToQuaternion(m, q);
    EXPECT_NEAR(1.0f, Magnitude(q), 1e-6f);

    Matrix4x4f m4;
    // The translation (4, 5, 6) is there to show that the 4x4 overload reads just the rotation
    // part.
    m4.SetTRS(Vector3f(4, 5, 6), AxisAngleToQuaternion(Vector3f::yAxis, 2.0f), Vector3f::one);
    MatrixToQuaternion(m4, q);
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f::yAxis, 2.0f), q, 1e-6f));
}

// --- Look rotation ---------------------------------------------------------------------------

TEST(LookRotation, ForwardWithUpIsTheIdentity)
{
    // Deliberately not a rotation, so a call that returned true without writing would fail the
    // next check.
    Quaternionf q(9, 9, 9, 9);
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(0, 0, 1), Vector3f(0, 1, 0), &q));
    EXPECT_TRUE(SameRotation(Quaternionf::identity, q, 1e-7f));
}

TEST(LookRotation, BuildsAnOrthonormalBasisAlongView)
{
    std::mt19937 rng(35);
    for (int i = 0; i < 100; ++i)
    {
        // The view vector has length 3, as LookRotationToMatrix does not need it normalised.
        const Vector3f view = RandomUnit(rng) * 3.0f, up = RandomUnit(rng);
        // Skips pairs whose angle has a sine below 0.1, about 6 degrees from parallel, where the
        // cross product is short and rounding would dominate the side axis.
        if (Magnitude(Cross(Normalize(view), up)) < 0.1f)
            continue;
        Matrix3x3f m;
        ASSERT_TRUE(LookRotationToMatrix(view, up, &m));
        EXPECT_TRUE(IsRotation(m, 1e-5f));
        // Column 2 is the view direction, so the object's z axis points along view.
        EXPECT_TRUE(VectorNear(Normalize(view), m.GetColumn(2), 1e-6f));
        // y lies in the plane of view and up, on up's side.
        EXPECT_NEAR(0.0f, Dot(m.GetColumn(1), Cross(view, up)), 1e-5f);
        EXPECT_GT(Dot(m.GetColumn(1), up), 0.0f);
    }
}

TEST(LookRotation, DegenerateInputGivesIdentityMatrixButLeavesTheQuaternion)
{
    struct Case { Vector3f view; Vector3f up; };
    // The rows cover up parallel to view, up opposite to view, zero up, zero view and a view too
    // short to normalise.
    const Case cases[] = {
        {Vector3f(0, 1, 0), Vector3f(0, 1, 0)},
        {Vector3f(0, -3, 0), Vector3f(0, 1, 0)},
        {Vector3f(1, 2, 3), Vector3f(0, 0, 0)},
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(0.000001f, 0, 0), Vector3f(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        // The two functions differ on failure: the matrix is overwritten with the identity, while
        // the quaternion keeps its 9s. Callers that need a fallback rotation must check the return
        // value.
        Matrix3x3f m(9, 9, 9, 9, 9, 9, 9, 9, 9);
        EXPECT_FALSE(LookRotationToMatrix(c.view, c.up, &m)) << mathtest::Describe(c.view);
        EXPECT_TRUE(MatrixNear(Matrix3x3f::identity, m, 0.0f));

        Quaternionf q(9, 9, 9, 9);
        EXPECT_FALSE(LookRotationToQuaternion(c.view, c.up, &q));
        EXPECT_EQ(Quaternionf(9, 9, 9, 9), q);
    }
}

TEST(LookRotation, UpTooCloseToViewForPrecisionLeavesBothOutputsUnchanged)
{
    // up is view scaled: the exact cross product is zero, but rounding leaves a float one just
    // above the length threshold whose direction is noise, so y fails the unit-length check.
    const Vector3f view(0.3f, 0.7f, -1.3f);
    const Vector3f up(198.355713f, 462.829956f, -859.541321f);
    Matrix3x3f m(9, 9, 9, 9, 9, 9, 9, 9, 9);
    // False is returned here as well, but this time the matrix is not set to the identity. Its
    // content after a failure therefore depends on which check failed.
    EXPECT_FALSE(LookRotationToMatrix(view, up, &m));
    EXPECT_TRUE(MatrixNear(Matrix3x3f(9, 9, 9, 9, 9, 9, 9, 9, 9), m, 0.0f));

    Quaternionf q(9, 9, 9, 9);
    EXPECT_FALSE(LookRotationToQuaternion(view, up, &q));
    EXPECT_EQ(Quaternionf(9, 9, 9, 9), q);
}

// --- RotateTowards ---------------------------------------------------------------------------

TEST(RotateTowards, ZeroAngleKeepsTheDirectionAndBoundsTheGrowth)
{
    // The last two arguments limit the angle and the change in length separately. The length goes
    // from 2 towards 10 by at most 1.5, giving 3.5, and below it shrinks from 5 towards 1 by 1,
    // giving 4.
    const Vector3f result = RotateTowards(Vector3f(2, 0, 0), Vector3f(0, 10, 0), 0.0f, 1.5f);
    EXPECT_TRUE(VectorNear(Vector3f(3.5f, 0, 0), result, 1e-6f));
    const Vector3f shrink = RotateTowards(Vector3f(0, 0, 5), Vector3f(1, 0, 0), 0.0f, 1.0f);
    EXPECT_TRUE(VectorNear(Vector3f(0, 0, 4), shrink, 1e-6f));
}

TEST(RotateTowards, TurnsByAtMostMaxAngle)
{
    // The direction turns by 0.5 from x towards y, and the length grows from 1 towards 3 by 0.25,
    // giving 1.25.
    const Vector3f result = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 3, 0), 0.5f, 0.25f);
    EXPECT_TRUE(VectorNear(Vector3f(std::cos(0.5f), std::sin(0.5f), 0) * 1.25f, result, 1e-6f));
    // A large budget reaches the target.
    EXPECT_TRUE(VectorNear(Vector3f(0, 3, 0), RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 3, 0), 10.0f, 10.0f), 1e-5f));
}

TEST(RotateTowards, OppositeVectorsTurnByExactlyMaxAngleEvenBeyondPi)
{
    const Vector3f current(0, 0, 1);
    // Opposite vectors define no plane to turn in, so the expected axis comes from the same helper
    // with the same input. Another choice of perpendicular would change the path taken.
    const Vector3f axis = OrthoNormalVectorFast(current); // (0, -1, 0)
    // With 4.0 the turn goes past the target, which lies pi away. In the general case above, a
    // budget of 10 stops at the target instead.
    for (float maxAngle : {0.3f, 3.0f, 4.0f})
    {
        Matrix3x3f turn;
        turn.SetAxisAngle(axis, maxAngle);
        const Vector3f expected = turn.MultiplyVector3(current);
        EXPECT_TRUE(VectorNear(expected, RotateTowards(current, Vector3f(0, 0, -1), maxAngle, 0.0f), 1e-6f)) << maxAngle;
    }
}

TEST(RotateTowards, ShortOrParallelVectorsMoveInAStraightLine)
{
    // A zero vector has no direction to turn, so it moves straight towards the target by the
    // length limit: from 0 to 1 here, and from 1 to 2 in the next line.
    EXPECT_TRUE(VectorNear(Vector3f(1, 0, 0), RotateTowards(Vector3f(0, 0, 0), Vector3f(5, 0, 0), 1.0f, 1.0f), 1e-6f));
    EXPECT_TRUE(VectorNear(Vector3f(2, 0, 0), RotateTowards(Vector3f(1, 0, 0), Vector3f(5, 0, 0), 1.0f, 1.0f), 1e-6f));
}

// --- Vector Slerp ----------------------------------------------------------------------------

TEST(VectorSlerp, InterpolatesDirectionSphericallyAndLengthLinearly)
{
    // The lengths 1 and 2 blend to 1.5, and the direction ends halfway through the quarter turn,
    // at pi / 4.
    const Vector3f result = Slerp(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5f);
    EXPECT_NEAR(1.5f, Magnitude(result), 1e-6f);
    EXPECT_NEAR(0.25f * kPI, std::atan2(result.y, result.x), 1e-6f);
    // t is not clamped.
    const Vector3f beyond = Slerp(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 2.0f);
    // Twice the quarter turn from x to y ends at -x. Both lengths are 1, so extrapolating leaves
    // the length at 1.
    EXPECT_TRUE(VectorNear(Vector3f(-1, 0, 0), beyond, 1e-6f));
}

TEST(VectorSlerp, OppositeVectorsTurnAboutAPerpendicular)
{
    // Halfway through a half turn the vector is perpendicular to z, whichever axis was used, so
    // the test checks just z = 0 and the blended length (2 + 4) / 2 = 3.
    const Vector3f result = Slerp(Vector3f(0, 0, 2), Vector3f(0, 0, -4), 0.5f);
    EXPECT_NEAR(3.0f, Magnitude(result), 1e-6f);
    EXPECT_NEAR(0.0f, result.z, 1e-6f);
}

TEST(VectorSlerp, ShortOrParallelVectorsBlendLinearly)
{
    // A zero vector has no angle to interpolate and parallel vectors have none between them, so
    // plain blending applies: halfway from 0 to 2 is 1, and from 1 to 3 is 2.
    EXPECT_EQ(Vector3f(1, 0, 0), Slerp(Vector3f(0, 0, 0), Vector3f(2, 0, 0), 0.5f));
    EXPECT_EQ(Vector3f(2, 0, 0), Slerp(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f));
}
