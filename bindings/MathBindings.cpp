/*
 * Does the vector, quaternion, matrix and scalar maths that script code reaches through internal
 * calls, and registers those functions with the scripting runtime. The bodies keep no state
 * between calls: arguments come in by value or reference, and results leave through a trailing
 * reference, the return value or, for the OrthoNormalize pair, the arguments themselves. The
 * clamped and unclamped interpolations share one routine and differ in whether t is first held to
 * 0..1. The axis-angle conversions and the decompositions go through small helpers that catch
 * degenerate input before dividing. A static object at the end hands the runtime a table of names
 * and functions.
 */
#include "bindings/MathBindings.h"

#include <cmath>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatToHalfConverter.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Terrain/PerlinNoise.h"

// Script values are passed by address with no conversion, so the native types need the script
// types' sizes: 3 floats are 12 bytes, 4 are 16 and 16 are 64. The asserts stop the build when a
// type gains padding or a member; they do not check the order of the fields.
static_assert(sizeof(Vector3f) == 12, "Vector3f must match the script Vector3");
static_assert(sizeof(Quaternionf) == 16, "Quaternionf must match the script Quaternion");
static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f must match the script Matrix4x4");

namespace
{
// t < 0 gives 0, otherwise the smaller of t and 1: a NaN t stays NaN (it is neither below 0
// nor above 1), which the interpolations then carry into their result.
inline float ClampInterpolation(float t)
{
    if (t < 0.0f)
        return 0.0f;
    return t > 1.0f ? 1.0f : t;
}

// The rotation of angle radians about an axis of any length; a (nearly) zero or NaN axis
// gives the identity.
Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float halfAngle)
{
    const float magnitude = Magnitude(axis);
    // Written as a negated greater-than so that a NaN length, for which the comparison is false,
    // also takes the identity branch. A plain less-than would let NaN through to the division.
    if (!(magnitude > 9.99999997e-07f))
        return Quaternionf::identity;
    // Dividing by the length normalises the axis and scales it by the sine in one step. For axis
    // (0, 0, 2) and a half angle of 0.7854 (a quarter turn), s is 0.7071 / 2 = 0.3536, which gives
    // z = 0.7071 and w = 0.7071.
    const float s = std::sin(halfAngle) / magnitude;
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

// Normalises before a decomposition; a quaternion shorter than 1e-5 counts as the identity.
Quaternionf NormalizeForDecomposition(const Quaternionf& q)
{
    const float magnitude = Magnitude(q);
    // Tested before the division, which would turn a zero quaternion into NaN. A quaternion such
    // as (0, 0, 0, 2) passes the test and comes back as (0, 0, 0, 1).
    if (magnitude < Vector3f::epsilon)
        return Quaternionf::identity;
    return q / magnitude;
}

// Component-wise blend along the shorter arc, then divided by its length (not guarded: two
// opposite inputs halfway give NaN, as the script API documents).
Quaternionf BlendAndNormalize(const Quaternionf& a, const Quaternionf& b, float t)
{
    // q and -q stand for the same rotation, so b is negated when the dot product is negative;
    // otherwise the blend would run the long way round. With a = (0, 0, 0, 1) and b = (0, 0, 0,
    // -1), end equals a and the blend stays at a.
    const Quaternionf end = Dot(a, b) < 0.0f ? -b : b;
    const Quaternionf r(a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t, a.z + (end.z - a.z) * t, a.w + (end.w - a.w) * t);
    return r / Magnitude(r);
}
}

// ---- Vector3 ------------------------------------------------------------------------------

void Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f& a, const Vector3f& b, float t, Vector3f& value)
{
    value = Slerp(a, b, ClampInterpolation(t));
}

void Vector3_CUSTOM_INTERNAL_CALL_SlerpUnclamped(const Vector3f& a, const Vector3f& b, float t, Vector3f& value)
{
    // t reaches Slerp as it came, values below 0 and above 1 included; this is the one difference
    // from the clamped form.
    value = Slerp(a, b, t);
}

void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2(Vector3f& a, Vector3f& b)
{
    // Both vectors are input and output: the results overwrite the caller's values, so no separate
    // result reference is passed.
    OrthoNormalize(&a, &b);
}

void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize3(Vector3f& a, Vector3f& b, Vector3f& c)
{
    OrthoNormalize(&a, &b, &c);
}

void Vector3_CUSTOM_INTERNAL_CALL_RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta,
    float maxMagnitudeDelta, Vector3f& value)
{
    value = RotateTowards(current, target, maxRadiansDelta, maxMagnitudeDelta);
}

// ---- Quaternion ---------------------------------------------------------------------------

void Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angleDegrees, const Vector3f& axis, Quaternionf& value)
{
    // Degrees to radians in this exact order, so the result matches the script API's figures.
    const float radians = ((angleDegrees / 360.0f) * 2.0f) * 3.14159274f;
    value = AxisAngleToQuaternionSafe(axis, radians * 0.5f);
}

void Quaternion_CUSTOM_INTERNAL_CALL_AxisAngle(const Vector3f& axis, float angleRadians, Quaternionf& value)
{
    // The helper takes half the angle because a quaternion stores the sine and cosine of the half
    // angle. AngleAxis ends in the same call after converting from degrees.
    value = AxisAngleToQuaternionSafe(axis, angleRadians * 0.5f);
}

void Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation(const Vector3f& from, const Vector3f& to, Quaternionf& value)
{
    value = FromToQuaternionSafe(from, to);
}

void Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(const Vector3f& forward, const Vector3f& up, Quaternionf& value)
{
    Quaternionf result = Quaternionf::identity;
    if (!LookRotationToQuaternion(forward, up, &result))
    {
        // Second attempt for when forward and up gave no rotation. If forward has a usable length,
        // the turn that takes the z axis onto it is used and up is ignored; forward is divided by
        // its length first because a direction is wanted. A forward of (nearly) zero length is
        // logged.
        const float magnitude = Magnitude(forward);
        if (magnitude > Vector3f::epsilon)
        {
            Matrix3x3f m;
            m.SetFromToRotation(Vector3f::zAxis, forward / magnitude);
            MatrixToQuaternion(m, result);
        }
        else
        {
            DebugStringToFile("Look rotation viewing vector is zero", 0, "", 82, kLogModeLog);
        }
    }
    value = result;
}

void Quaternion_CUSTOM_INTERNAL_CALL_Slerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& value)
{
    value = Slerp(a, b, ClampInterpolation(t));
}

void Quaternion_CUSTOM_INTERNAL_CALL_SlerpUnclamped(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& value)
{
    value = Slerp(a, b, t);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Lerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& value)
{
    value = BlendAndNormalize(a, b, ClampInterpolation(t));
}

void Quaternion_CUSTOM_INTERNAL_CALL_LerpUnclamped(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& value)
{
    value = BlendAndNormalize(a, b, t);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Inverse(const Quaternionf& rotation, Quaternionf& value)
{
    // The conjugate: script code relies on no division by the squared length.
    value = Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf& rotation, Vector3f& value)
{
    // The rotation order must stay the same as in Internal_FromEulerRad below, or angles read from
    // a quaternion would not rebuild the same rotation. Normalising first lets script pass a
    // quaternion that is not of unit length.
    value = QuaternionToEuler(NormalizeForDecomposition(rotation), math::kRotationOrderZXY);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f& euler, Quaternionf& value)
{
    value = EulerToQuaternion(euler, math::kRotationOrderZXY);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToAxisAngleRad(const Quaternionf& q, Vector3f& axis, float& angle)
{
    const Quaternionf n = NormalizeForDecomposition(q);
    // Rounding in the normalisation can leave |w| a hair above 1, where acos is NaN; clamping
    // keeps a rotation by (nearly) nothing on the fall-back axis instead of NaN.
    const float w = n.w > 1.0f ? 1.0f : (n.w < -1.0f ? -1.0f : n.w);
    // w is the cosine of half the angle, and the length of (x, y, z) is its sine, sqrt(1 - w * w),
    // so dividing by that gives a unit axis. For (0, 0, 0.7071, 0.7071) the angle is 2 * 0.7854 =
    // 1.5708 and the axis is (0, 0, 1).
    angle = 2.0f * std::acos(w);
    if (angle <= 9.99999997e-07f)
        axis = Vector3f::xAxis;
    else
        axis = Vector3f(n.x, n.y, n.z) * (1.0f / std::sqrt(1.0f - w * w));
}

// ---- Matrix4x4 ----------------------------------------------------------------------------

void Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(const Matrix4x4f& m, Matrix4x4f& value)
{
    // The success flag is dropped: a singular matrix gives the zero matrix.
    Matrix4x4f source = m;
    Matrix4x4f result;
    InvertMatrix4x4_Full(source.GetPtr(), result.GetPtr());
    value = result;
}

bool Matrix4x4_CUSTOM_INTERNAL_CALL_Invert(const Matrix4x4f& m, Matrix4x4f& value)
{
    // The inversion writes straight into value, so it reads from a copy; m and value may then be
    // the same matrix. Unlike Inverse above, the success flag goes back to the caller.
    Matrix4x4f source = m;
    return InvertMatrix4x4_Full(source.GetPtr(), value.GetPtr());
}

void Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose(const Matrix4x4f& m, Matrix4x4f& value)
{
    // Transpose works in place, so it runs on a copy: m stays unchanged, and value may refer to
    // the same matrix.
    Matrix4x4f copy = m;
    copy.Transpose();
    value = copy;
}

bool Matrix4x4_Get_Custom_PropIsIdentity(const Matrix4x4f& self)
{
    // Compared with a tolerance, so a matrix that is off by a little rounding still counts as the
    // identity.
    return self.IsIdentity(Vector3f::epsilon);
}

float Matrix4x4_CUSTOM_INTERNAL_CALL_Determinant(const Matrix4x4f& m)
{
    return m.GetDeterminant();
}

void Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
    Matrix4x4f& value)
{
    Matrix4x4f result;
    result.SetTRS(position, rotation, scale);
    value = result;
}

void Matrix4x4_CUSTOM_INTERNAL_CALL_Ortho(float left, float right, float bottom, float top, float zNear, float zFar,
    Matrix4x4f& value)
{
    Matrix4x4f result;
    result.SetOrtho(left, right, bottom, top, zNear, zFar);
    value = result;
}

void Matrix4x4_CUSTOM_INTERNAL_CALL_Perspective(float fov, float aspect, float zNear, float zFar, Matrix4x4f& value)
{
    Matrix4x4f result;
    result.SetPerspective(fov, aspect, zNear, zFar);
    value = result;
}

// ---- Mathf --------------------------------------------------------------------------------
// The integer helpers work on the 32 bits as unsigned, as script code passes them.

int Mathf_CUSTOM_NextPowerOfTwo(int value)
{
    // Subtracting 1 first makes an exact power map to itself. The shifts then copy the highest set
    // bit into all lower ones, and adding 1 carries into the next power: 5 becomes 4 (100), then 7
    // (111), then 8, while 8 becomes 7 and then 8 again. For 0 the subtraction wraps to all ones
    // and the result is 0.
    std::uint32_t v = static_cast<std::uint32_t>(value) - 1u;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return static_cast<int>(v + 1u);
}

int Mathf_CUSTOM_ClosestPowerOfTwo(int value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    const std::uint32_t next = static_cast<std::uint32_t>(Mathf_CUSTOM_NextPowerOfTwo(value));
    const std::uint32_t previous = next >> 1;
    // Compares the distances to the powers on either side. For 5 they are 1 (to 4) and 3 (to 8),
    // so 4 is returned; for 6 both are 2 and the strict comparison picks the larger, 8. An exact
    // power is its own next, at distance 0.
    if (v - previous < next - v)
        return static_cast<int>(previous);
    return static_cast<int>(next);
}

bool Mathf_CUSTOM_IsPowerOfTwo(int value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    // v - 1 flips the lowest set bit and the zeros below it, so the AND is zero when no other bit
    // is set: 8 & 7 is 0, 6 & 5 is 4. An input of 0 also gives true.
    return (v & (v - 1u)) == 0;
}

float Mathf_CUSTOM_GammaToLinearSpace(float value)
{
    return GammaToLinearSpace(value);
}

float Mathf_CUSTOM_LinearToGammaSpace(float value)
{
    return LinearToGammaSpace(value);
}

float Mathf_CUSTOM_PerlinNoise(float x, float y)
{
    // Shifts and scales the noise so that -0.69 maps to 0 and 0.793 to 1; a noise value of 0 gives
    // about 0.465. The result is not clamped, so noise outside that span lands outside 0..1.
    return (PerlinNoise::Noise(x, y) + 0.69f) / 1.483f;
}

std::uint16_t Mathf_CUSTOM_FloatToHalf(float value)
{
    std::uint16_t half;
    g_FloatToHalf.Convert(value, half);
    return half;
}

float Mathf_CUSTOM_HalfToFloat(std::uint16_t value)
{
    return HalfToFloat(value);
}

// ---- Registration -------------------------------------------------------------------------

namespace
{
// Joins the pieces into one string literal at compile time: Vector3 with "INTERNAL_CALL_Slerp"
// gives "VuzerAroved.Vector3::INTERNAL_CALL_Slerp". The cast drops the function's type, so the
// compiler cannot notice a signature that differs from the script declaration.
#define DERUD_MATH_ICALL(klass, member, body) {"VuzerAroved." #klass "::" member, reinterpret_cast<const void*>(&body)}

struct MathInternalCall
{
    const char* name;
    const void* function;
};

const MathInternalCall kMathInternalCalls[] = {
    DERUD_MATH_ICALL(Vector3, "INTERNAL_CALL_Slerp", Vector3_CUSTOM_INTERNAL_CALL_Slerp),
    DERUD_MATH_ICALL(Vector3, "INTERNAL_CALL_SlerpUnclamped", Vector3_CUSTOM_INTERNAL_CALL_SlerpUnclamped),
    DERUD_MATH_ICALL(Vector3, "INTERNAL_CALL_Internal_OrthoNormalize2", Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2),
    DERUD_MATH_ICALL(Vector3, "INTERNAL_CALL_Internal_OrthoNormalize3", Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize3),
    DERUD_MATH_ICALL(Vector3, "INTERNAL_CALL_RotateTowards", Vector3_CUSTOM_INTERNAL_CALL_RotateTowards),

    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_AngleAxis", Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis),
    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_FromToRotation", Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation),
    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_LookRotation", Quaternion_CUSTOM_INTERNAL_CALL_LookRotation),
    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_Slerp", Quaternion_CUSTOM_INTERNAL_CALL_Slerp),
    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_SlerpUnclamped", Quaternion_CUSTOM_INTERNAL_CALL_SlerpUnclamped),
    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_Lerp", Quaternion_CUSTOM_INTERNAL_CALL_Lerp),
    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_LerpUnclamped", Quaternion_CUSTOM_INTERNAL_CALL_LerpUnclamped),
    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_Inverse", Quaternion_CUSTOM_INTERNAL_CALL_Inverse),
    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_Internal_ToEulerRad", Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad),
    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_Internal_FromEulerRad", Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad),
    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_Internal_ToAxisAngleRad", Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToAxisAngleRad),
    DERUD_MATH_ICALL(Quaternion, "INTERNAL_CALL_AxisAngle", Quaternion_CUSTOM_INTERNAL_CALL_AxisAngle),

    DERUD_MATH_ICALL(Matrix4x4, "INTERNAL_CALL_Inverse", Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse),
    DERUD_MATH_ICALL(Matrix4x4, "INTERNAL_CALL_Transpose", Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose),
    DERUD_MATH_ICALL(Matrix4x4, "INTERNAL_CALL_Invert", Matrix4x4_CUSTOM_INTERNAL_CALL_Invert),
    DERUD_MATH_ICALL(Matrix4x4, "get_isIdentity", Matrix4x4_Get_Custom_PropIsIdentity),
    DERUD_MATH_ICALL(Matrix4x4, "INTERNAL_CALL_Determinant", Matrix4x4_CUSTOM_INTERNAL_CALL_Determinant),
    DERUD_MATH_ICALL(Matrix4x4, "INTERNAL_CALL_TRS", Matrix4x4_CUSTOM_INTERNAL_CALL_TRS),
    DERUD_MATH_ICALL(Matrix4x4, "INTERNAL_CALL_Ortho", Matrix4x4_CUSTOM_INTERNAL_CALL_Ortho),
    DERUD_MATH_ICALL(Matrix4x4, "INTERNAL_CALL_Perspective", Matrix4x4_CUSTOM_INTERNAL_CALL_Perspective),

    DERUD_MATH_ICALL(Mathf, "ClosestPowerOfTwo", Mathf_CUSTOM_ClosestPowerOfTwo),
    DERUD_MATH_ICALL(Mathf, "GammaToLinearSpace", Mathf_CUSTOM_GammaToLinearSpace),
    DERUD_MATH_ICALL(Mathf, "LinearToGammaSpace", Mathf_CUSTOM_LinearToGammaSpace),
    DERUD_MATH_ICALL(Mathf, "IsPowerOfTwo", Mathf_CUSTOM_IsPowerOfTwo),
    DERUD_MATH_ICALL(Mathf, "NextPowerOfTwo", Mathf_CUSTOM_NextPowerOfTwo),
    DERUD_MATH_ICALL(Mathf, "PerlinNoise", Mathf_CUSTOM_PerlinNoise),
    DERUD_MATH_ICALL(Mathf, "FloatToHalf", Mathf_CUSTOM_FloatToHalf),
    DERUD_MATH_ICALL(Mathf, "HalfToFloat", Mathf_CUSTOM_HalfToFloat),
};

#undef DERUD_MATH_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterMathBindings()
{
    for (const MathInternalCall& call : kMathInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructed during static initialisation with the registering function. Nothing else here refers
// to that function, so without this object the table would not reach the runtime.
InternalCallRegistration sMathBindingsRegistration(&RegisterMathBindings);
}
