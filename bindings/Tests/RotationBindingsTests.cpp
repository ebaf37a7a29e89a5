// Quaternion and matrix internal calls through script code, against the engine's own math
// routines (the bodies must add nothing but the documented guards), and the start-up check.

#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
// The order x, y, z, w is the one the quaternion probes take and return, so a result of this
// helper serves both as an expected value and as input, as in the "Q.eulerAngles" call.
std::vector<float> Q(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}

// A tolerance of 0 asks for equal floats, not merely close ones. A NaN on either side fails at any
// tolerance, because no comparison with NaN holds.
void ExpectNear(const std::vector<float>& expected, const std::vector<float>& actual, float tolerance, const char* what)
{
    // The size check keeps the loop from reading past the end of a short result. A failure here
    // leaves only this helper; the calling test goes on with its next line.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << what << " [" << i << "]";
}

// Degrees to radians, pi / 180 as a float. Some comparisons built on it have tolerance 0, so a
// change in its last digit can make them fail.
const float kDeg = 0.0174532924f;

TEST(ScriptQuaternion, EulerMatchesTheEngineInTheDefaultOrder)
{
    // In the z, x, y order the x angle is the middle one, and at 90 degrees the other two turn
    // about the same axis. The rows with x at 90 and 89.9 cover the reading back at and near that
    // point.
    const float angles[][3] = {{0, 90, 0}, {90, 0, 0}, {30, -45, 120}, {-170, 10, 5}, {89.9f, 0, 45}};
    for (const auto& a : angles)
    {
        // The engine routine takes radians while the script call below takes the same angles in
        // degrees.
        const Quaternionf engine = EulerToQuaternion(Vector3f(a[0] * kDeg, a[1] * kDeg, a[2] * kDeg), math::kRotationOrderZXY);
        ExpectNear(Q(engine), bindings_test::Run("Q.Euler", {a[0], a[1], a[2]}), 0, "Euler");
        // With tolerance 0 the steps are part of the expectation: normalise first, convert to
        // radians, then scale by 180 / pi.
        const Vector3f back = QuaternionToEuler(NormalizeSafe(engine), math::kRotationOrderZXY) * 57.2957802f;
        ExpectNear({back.x, back.y, back.z}, bindings_test::Run("Q.eulerAngles", Q(engine)), 0, "eulerAngles");
    }
}

TEST(ScriptQuaternion, EulerRotatesAndReadsBackAsDocumented)
{
    // The first three inputs are the angles and the last three the vector. A quarter turn about y
    // carries +z to +x, and one about x carries +z to -y, which pins the sign of both rotations.
    ExpectNear({1, 0, 0}, bindings_test::Run("Q.EulerRotate", {0, 90, 0, 0, 0, 1}), 1e-6f, "y 90");
    ExpectNear({0, -1, 0}, bindings_test::Run("Q.EulerRotate", {90, 0, 0, 0, 0, 1}), 1e-6f, "x 90");
    // Angles read back lie on the positive side of the circle: -90 becomes -90 + 360 = 270.
    ExpectNear({0, 270, 0}, bindings_test::Run("Q.EulerRoundTrip", {0, -90, 0}), 1e-3f, "y -90");
    // The radian members pass their value straight through.
    ExpectNear(Q(EulerToQuaternion(Vector3f(0.5f, 1, 2), math::kRotationOrderZXY)), bindings_test::Run("Q.EulerRotation", {0.5f, 1, 2}), 0,
               "EulerRotation");
}

TEST(ScriptQuaternion, AxisAngleNormalisesTheAxisAndFallsBackToIdentity)
{
    // A zero axis has no direction to normalise, so the 30 degrees are dropped and the result is
    // exactly the identity.
    ExpectNear({0, 0, 0, 1}, bindings_test::Run("Q.AngleAxis", {30, 0, 0, 0}), 0, "zero axis");
    // The NaN must not spread into the quaternion. A guard that rejects only lengths below a limit
    // would let it through, since that comparison is false for NaN.
    ExpectNear({0, 0, 0, 1}, bindings_test::Run("Q.AngleAxis", {30, NAN, 0, 0}), 0, "NaN axis");
    ExpectNear(bindings_test::Run("Q.AngleAxis", {90, 0, 1, 0}), bindings_test::Run("Q.AngleAxis", {90, 0, 2, 0}), 1e-7f, "axis length");
    // Half of 90 degrees is 45, and sin 45 = cos 45 = 0.7071, giving the y and w parts.
    ExpectNear({0, 0.707106769f, 0, 0.707106769f}, bindings_test::Run("Q.AngleAxis", {90, 0, 1, 0}), 1e-6f, "90 about y");
    // The two calls order their inputs differently: "Q.AngleAxis" takes degrees and then the axis,
    // "Q.AxisAngle" the axis and then radians.
    ExpectNear(bindings_test::Run("Q.AngleAxis", {90, 0, 1, 0}), bindings_test::Run("Q.AxisAngle", {0, 1, 0, 1.57079637f}), 1e-6f, "radians");

    // Back to axis and angle: degrees, and the x axis for no rotation.
    ExpectNear({90, 0, 1, 0}, bindings_test::Run("Q.ToAngleAxis", {0, 0.707106769f, 0, 0.707106769f}), 1e-4f, "ToAngleAxis");
    ExpectNear({0, 1, 0, 0}, bindings_test::Run("Q.ToAngleAxis", {0, 0, 0, 1}), 0, "identity");
    ExpectNear({0, 1, 0, 0}, bindings_test::Run("Q.ToAngleAxis", {0, 0, 0, 0}), 0, "zero quaternion");
    // A renormalised w a hair above 1 must not turn into NaN.
    ExpectNear({0, 1, 0, 0}, bindings_test::Run("Q.ToAxisAngle", {0, 0, 0, 3}), 0, "w above 1");
}

TEST(ScriptQuaternion, LookRotationFallsBackAndLogsForZero)
{
    // Messages logged by earlier tests would otherwise count towards the exact totals below.
    bindings_test::ResetLog();
    ExpectNear({0, 0, 0, 1}, bindings_test::Run("Q.LookRotation1", {0, 0, 0}), 0, "zero forward");
    EXPECT_EQ(1, bindings_test::LoggedCount("Look rotation viewing vector is zero"));

    // A forward vector parallel to up leaves no sideways axis, because their cross product is
    // zero. The expected value is then the direct rotation from z to the forward vector.
    Quaternionf engine = FromToQuaternionSafe(Vector3f::zAxis, Vector3f::yAxis);
    ExpectNear(Q(engine), bindings_test::Run("Q.LookRotation1", {0, 1, 0}), 1e-6f, "forward along up");
    // The total is still 1, so this second fallback logs nothing; only the zero vector does.
    EXPECT_EQ(1, bindings_test::LoggedCount("Look rotation viewing vector is zero"));

    Quaternionf look = Quaternionf::identity;
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 1), Vector3f(0, 1, 0), &look));
    ExpectNear(Q(look), bindings_test::Run("Q.LookRotation", {1, 0, 1, 0, 1, 0}), 0, "regular");
}

TEST(ScriptQuaternion, InterpolationClampsInTheNativeBody)
{
    const Quaternionf a = Quaternionf::identity;
    const Quaternionf b = EulerToQuaternion(Vector3f(0, 1.5f, 0), math::kRotationOrderZXY);
    const std::vector<float> ab = {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w};
    // Each call copies the eight quaternion floats before adding t, so ab stays unchanged between
    // cases.
    auto with = [&](float t) { std::vector<float> v = ab; v.push_back(t); return v; };
    ExpectNear(Q(Slerp(a, b, 0.25f)), bindings_test::Run("Q.Slerp", with(0.25f)), 0, "Slerp");
    // A t of 2 is clamped to 1 and gives b. The unclamped call below carries on past b, to 3
    // radians about y.
    ExpectNear(Q(b), bindings_test::Run("Q.Slerp", with(2)), 1e-6f, "Slerp clamped");
    ExpectNear(Q(Slerp(a, b, 2)), bindings_test::Run("Q.SlerpUnclamped", with(2)), 0, "SlerpUnclamped");
    ExpectNear(Q(Lerp(a, b, 0.5f)), bindings_test::Run("Q.Lerp", with(0.5f)), 1e-7f, "Lerp");
    // At the other end a t of -3 is clamped to 0 and gives a.
    ExpectNear(Q(a), bindings_test::Run("Q.Lerp", with(-3)), 1e-7f, "Lerp clamped");
    // Lerp takes the shorter arc: -b is the same rotation as b.
    ExpectNear(Q(Lerp(a, b, 0.5f)), bindings_test::Run("Q.Lerp", {0, 0, 0, 1, -b.x, -b.y, -b.z, -b.w, 0.5f}), 1e-6f, "shorter arc");
}

TEST(ScriptQuaternion, ScriptSideProductsComparisonsAndAngle)
{
    // Inverse only negates x, y and z and doesn't divide by the squared length: w stays 2, where a
    // true inverse would have 0.5. It undoes a rotation only for unit quaternions.
    ExpectNear({0, 0, 0, 2}, bindings_test::Run("Q.Inverse", {0, 0, 0, 2}), 0, "conjugate");
    ExpectNear({1, 2, 3}, bindings_test::Run("Q.*V", {0, 0, 0, 1, 1, 2, 3}), 0, "identity * v");
    const Quaternionf p = EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f), math::kRotationOrderZXY);
    const Quaternionf q = EulerToQuaternion(Vector3f(-1, 0.5f, 2), math::kRotationOrderZXY);
    ExpectNear(Q(p * q), bindings_test::Run("Q.*Q", {p.x, p.y, p.z, p.w, q.x, q.y, q.z, q.w}), 1e-7f, "product");
    const Vector3f r = RotateVectorByQuat(p, Vector3f(1, 2, 3));
    ExpectNear({r.x, r.y, r.z}, bindings_test::Run("Q.*V", {p.x, p.y, p.z, p.w, 1, 2, 3}), 1e-6f, "rotation");
    // q and -q: unequal under ==, 0 degrees apart.
    ExpectNear({0, 1, 0}, bindings_test::Run("Q.==", {0, 0, 0, 1, 0, 0, 0, -1}), 0, "== of q and -q");
    ExpectNear({0}, bindings_test::Run("Q.Angle", {0, 0, 0, 1, 0, 0, 0, -1}), 0, "Angle of q and -q");
    // The dot product is 0.7071, whose arc cosine is 45 degrees; the angle between the rotations
    // is twice that.
    ExpectNear({90}, bindings_test::Run("Q.Angle", {0, 0, 0, 1, 0, 0.707106769f, 0, 0.707106769f}), 1e-3f, "Angle 90");
    // RotateTowards: the target itself for no angle, SlerpUnclamped(from, to, 1) past it.
    ExpectNear({0, 0, 0, 1}, bindings_test::Run("Q.RotateTowards", {0, 0, 0, 1, 0, 0, 0, 1, 10}), 0, "same");
    // The step of 720 degrees exceeds any angle between two rotations, so the interpolation stops
    // at 1. The expected value goes through Slerp rather than being q itself, as its rounding or
    // sign may differ from q at tolerance 0.
    ExpectNear(Q(Slerp(p, q, 1)), bindings_test::Run("Q.RotateTowards", {p.x, p.y, p.z, p.w, q.x, q.y, q.z, q.w, 720}), 0, "past");
}

TEST(ScriptMatrix, InternalCallsMatchTheEngineAndKeepTheirGuards)
{
    Matrix4x4f trs;
    const Quaternionf rotation = EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f), math::kRotationOrderZXY);
    trs.SetTRS(Vector3f(1, 2, 3), rotation, Vector3f(2, 2, 2));
    const std::vector<float> m(trs.m_Data, trs.m_Data + 16);
    ExpectNear(m, bindings_test::Run("M.TRS", {1, 2, 3, rotation.x, rotation.y, rotation.z, rotation.w, 2, 2, 2}), 0, "TRS");

    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4_Full(trs.m_Data, inverse.m_Data));
    ExpectNear(std::vector<float>(inverse.m_Data, inverse.m_Data + 16), bindings_test::Run("M.Inverse", m), 0, "Inverse");
    EXPECT_NEAR(trs.GetDeterminant(), bindings_test::Run("M.Determinant", m)[0], 0);

    std::vector<float> singular(m);
    // Storage runs column by column, so fields 4 to 7 are column 1 and the determinant becomes 0.
    singular[4] = singular[5] = singular[6] = singular[7] = 0; // a zero column
    ExpectNear(std::vector<float>(16, 0.0f), bindings_test::Run("M.Inverse", singular), 0, "singular Inverse");
    // "M.Invert" returns 17 floats, the success flag before the 16 fields, while "M.Inverse" above
    // returns the matrix alone and shows failure as all zeros.
    std::vector<float> invert = bindings_test::Run("M.Invert", singular);
    ASSERT_EQ(17u, invert.size());
    EXPECT_EQ(0, invert[0]);

    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(1, bindings_test::Run("M.isIdentity", identity)[0]);
    std::vector<float> nearly(identity);
    // Field 13 is row 1 of column 3, since 1 + 4 * 3 = 13. An offset of 2e-5 there is already too
    // far from 0 to pass as identity.
    nearly[13] = 2e-5f;
    EXPECT_EQ(0, bindings_test::Run("M.isIdentity", nearly)[0]);
    // A check that rejects only differences above a limit would accept NaN, so this case holds the
    // comparison to the form that fails for it.
    nearly[13] = NAN;
    EXPECT_EQ(0, bindings_test::Run("M.isIdentity", nearly)[0]);

    std::vector<float> transposed = bindings_test::Run("M.Transpose", m);
    // Field 3 is row 3 of column 0 and must come from row 0 of column 3, field 12. Likewise field
    // 4 takes field 1.
    EXPECT_EQ(m[12], transposed[3]);
    EXPECT_EQ(m[1], transposed[4]);

    Matrix4x4f perspective;
    perspective.SetPerspective(60, 1.5f, 0.3f, 1000);
    ExpectNear(std::vector<float>(perspective.m_Data, perspective.m_Data + 16), bindings_test::Run("M.Perspective", {60, 1.5f, 0.3f, 1000}), 0,
               "Perspective");
    Matrix4x4f ortho;
    ortho.SetOrtho(-1, 3, -2, 4, 0.1f, 50);
    ExpectNear(std::vector<float>(ortho.m_Data, ortho.m_Data + 16), bindings_test::Run("M.Ortho", {-1, 3, -2, 4, 0.1f, 50}), 0, "Ortho");

    // A point on the camera plane divides by zero.
    std::vector<float> onPlane(perspective.m_Data, perspective.m_Data + 16);
    // With z at 0 the projected w is 0. The x of 1 keeps the numerator nonzero, so the division
    // gives infinity; 0 / 0 would give NaN and fail the check.
    onPlane.insert(onPlane.end(), {1, 1, 0});
    std::vector<float> projected = bindings_test::Run("M.MultiplyPoint", onPlane);
    EXPECT_TRUE(std::isinf(projected[0]));
}

TEST(ScriptMatrix, ScriptSideIndexingAndProducts)
{
    // Each field holds its own index, so a returned value tells directly which field was read.
    std::vector<float> fields(16);
    for (int i = 0; i < 16; ++i)
        fields[i] = static_cast<float>(i);
    // The two-number indexer checks only r + 4c: row 4 of column 0 is field 4.
    std::vector<float> args(fields);
    args.insert(args.end(), {4, 0});
    EXPECT_EQ(4, bindings_test::Run("M.Get2", args)[0]);
    // Places 16 and 17 hold the row and column after the 16 fields: 3 + 4 * 3 = 15, the last
    // field.
    args[16] = 3;
    args[17] = 3;
    EXPECT_EQ(15, bindings_test::Run("M.Get2", args)[0]);
    std::vector<float> row(fields);
    row.push_back(1);
    // Row 1 takes every fourth field starting at 1.
    ExpectNear({1, 5, 9, 13}, bindings_test::Run("M.GetRow", row), 0, "GetRow");

    Matrix4x4f a(fields.data());
    Matrix4x4f b;
    b.SetTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1, 2, 3));
    Matrix4x4f product;
    MultiplyMatrices4x4(&a, &b, &product);
    std::vector<float> both(fields);
    both.insert(both.end(), b.m_Data, b.m_Data + 16);
    ExpectNear(std::vector<float>(product.m_Data, product.m_Data + 16), bindings_test::Run("M.*M", both), 0, "product");
}

TEST(MathBindingsRegistration, EveryInternalCallOfTheEngineAssemblyHasABody)
{
    EXPECT_TRUE(IsInternalCallRegistered("VuzerAroved.Quaternion::INTERNAL_CALL_LookRotation"));
    EXPECT_TRUE(IsInternalCallRegistered("VuzerAroved.Matrix4x4::get_isIdentity"));
    // The scan covers the whole engine image, so a new internal call declared in script without a
    // registered body fails here. An empty list alone would not show that the scan visited
    // anything, which the two lookups by name can't settle either; they only prove those two
    // entries.
    EXPECT_TRUE(FindInternalCallsWithoutNativeBody({bindings_test::EngineImage()}).empty());
}
}
