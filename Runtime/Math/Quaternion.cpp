/*
 * Interpolates rotations and converts between Euler angles and quaternions for six axis orders.
 * EulerToQuaternion makes one quaternion per axis and multiplies them through
 * CreateQuaternionFromAxisQuaternions. QuaternionToEuler goes the other way: each order has an
 * ordinary branch and a gimbal-lock branch, and the angles are wrapped at the end. The two must
 * agree on what each order means, so a change to a case in one needs the matching change in the
 * other. No state is kept between calls.
 */
#include "Runtime/Math/Quaternion.h"

namespace
{
    // Below this dot product the rotations are far enough apart for the spherical formula;
    // above it sin(theta) is too small to divide by and the normalised linear blend is used.
    const float kSlerpLinearThreshold = 0.95f;

    // |t| at or above this is gimbal lock: the arcsine angle is (within float precision) +-90
    // degrees and the first and third rotations turn about the same axis.
    const float kGimbalLockThreshold = 0.49999899f;

    const float kTwoPIAsFloat = 6.2831855f;
    const float kAngleLowerBound = -0.0001f;
    const float kAngleUpperBound = 6.2830853f;

    // asin(clamp(2t, -1, 1)) in double precision, rounded to float.
    float ArcSineOfTwice(float t)
    {
        // Rounding can push 2t just past 1, where asin gives NaN: t = 0.50000006 doubles to
        // 1.0000001 and is clamped to 1, giving pi/2.
        const float arg = clamp(2.0f * t, -1.0f, 1.0f);
        return static_cast<float>(std::asin(static_cast<double>(arg)));
    }

    bool IsGimbalLock(float t)
    {
        // Written as a negated "less than" so that a NaN t also counts as lock. At the threshold
        // 2t is about 0.999998, an arcsine of about 89.9 degrees.
        return !(std::fabs(t) < kGimbalLockThreshold);
    }

    float WrapAngle(float a)
    {
        // Values from -0.0001 up to 0 stay as they are, so rounding noise around zero doesn't jump
        // to almost a full turn. A real negative angle is moved up: -1.5707964 becomes 4.712389.
        if (a < kAngleLowerBound)
            return a + kTwoPIAsFloat;
        if (a > kAngleUpperBound)
            return a - kTwoPIAsFloat;
        return a;
    }
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    // Step 1: take the shorter arc.
    float d = Dot(a, b);
    Quaternionf end = b;
    // b and -b are the same rotation, but a negative dot product means b lies on the far side.
    // With d = -0.8 the blend runs to -b and d becomes 0.8. This must come before the threshold
    // test, which relies on d >= 0.
    if (d < 0.0f)
    {
        end = -b;
        d = -d;
    }

    // Step 2: the spherical formula.
    if (d < kSlerpLinearThreshold)
    {
        // d is in [0, 0.95) here, so theta is between about 0.318 and pi/2 and its sine is at
        // least 0.31. Example: d = 0.5 and t = 0.5 give theta = 1.047, both sines 0.5 and final
        // weights of 0.577 each.
        const float theta = std::acos(d);
        const float sinThetaInv = 1.0f / std::sin(theta);
        const float wa = std::sin((1.0f - t) * theta);
        const float wb = std::sin(t * theta);
        return (a * wa + end * wb) * sinThetaInv;
    }

    // Step 3: nearly equal rotations; the sum is never near zero here because d >= 0.95.
    const Quaternionf blend = a + (end - a) * t;
    // The straight blend cuts inside the unit sphere: at d = 0.95 and t = 0.5 its length is about
    // 0.987, so it is scaled back to 1.
    return blend / Magnitude(blend);
}

Quaternionf CreateQuaternionFromAxisQuaternions(const Quaternionf& q1, const Quaternionf& q2, const Quaternionf& q3,
    Quaternionf& result)
{
    // The product is finished in temporaries before the assignment, so result may be the same
    // object as one of the inputs.
    result = (q1 * q2) * q3;
    return result;
}

Quaternionf EulerToQuaternion(const Vector3f& euler, math::RotationOrder order)
{
    // A quaternion holds the sine and cosine of half the angle: 90 degrees about X gives qX =
    // (0.7071, 0, 0, 0.7071).
    const float hx = euler.x * 0.5f;
    const float hy = euler.y * 0.5f;
    const float hz = euler.z * 0.5f;
    const Quaternionf qX(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternionf qY(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const Quaternionf qZ(0.0f, 0.0f, std::sin(hz), std::cos(hz));

    // The rotation applied first is the rightmost factor.
    Quaternionf result = Quaternionf::identity;
    // Each name reads in reverse of its arguments: ZXY passes qY, qX, qZ, so Z acts first and Y
    // last.
    switch (order)
    {
        case math::kRotationOrderXYZ: CreateQuaternionFromAxisQuaternions(qZ, qY, qX, result); break;
        case math::kRotationOrderXZY: CreateQuaternionFromAxisQuaternions(qY, qZ, qX, result); break;
        case math::kRotationOrderYZX: CreateQuaternionFromAxisQuaternions(qX, qZ, qY, result); break;
        case math::kRotationOrderYXZ: CreateQuaternionFromAxisQuaternions(qZ, qX, qY, result); break;
        case math::kRotationOrderZXY: CreateQuaternionFromAxisQuaternions(qY, qX, qZ, result); break;
        case math::kRotationOrderZYX: CreateQuaternionFromAxisQuaternions(qX, qY, qZ, result); break;
        default: break; // outside the contract: the identity
    }
    return result;
}

// One case a rotation order, kept whole: the six cases are the same three formulas with the
// axes permuted, and side by side a wrong sign or axis shows against its neighbours.
Vector3f QuaternionToEuler(const Quaternionf& q, math::RotationOrder order)
{
    // In each case 2t is, up to sign, the sine of the middle angle, taken from one element of the
    // rotation matrix. The other two angles are atan2 of element pairs that share the cosine of
    // the middle angle as a factor, which cancels. A scale on q cancels in atan2 too, but not in
    // t, so q has to be unit length.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Vector3f e(0.0f, 0.0f, 0.0f);

    switch (order)
    {
        case math::kRotationOrderXYZ:
        {
            // The middle angle is negated for XYZ, YZX and ZXY and taken as it is for the other
            // three orders; t changes its inner sign to match.
            const float t = x * z - y * w;
            e.y = -ArcSineOfTwice(t);
            if (!IsGimbalLock(t))
            {
                e.x = std::atan2(2.0f * (y * z + x * w), w * w - x * x - y * y + z * z);
                e.z = std::atan2(2.0f * (x * y + z * w), w * w + x * x - y * y - z * z);
            }
            else
            {
                // In lock both arguments of each ordinary atan2 shrink to zero, so the formulas
                // above can't be used. Only the combined turn of the first and third axes is
                // defined; the first is set to 0 and the third takes all of it. The products with
                // t keep the formula valid at both +90 and -90 degrees.
                e.x = 0.0f;
                e.z = std::atan2((x * z - y * w) * (x * w - y * z) + (y * z + x * w) * (x * z + y * w),
                                 (y * z + x * w) * (x * w - y * z) - (x * z - y * w) * (x * z + y * w));
            }
            break;
        }
        case math::kRotationOrderXZY:
        {
            const float t = x * y + z * w;
            e.z = ArcSineOfTwice(t);
            if (!IsGimbalLock(t))
            {
                e.x = std::atan2(2.0f * (x * w - y * z), w * w - x * x + y * y - z * z);
                e.y = std::atan2(2.0f * (y * w - x * z), w * w + x * x - y * y - z * z);
            }
            else
            {
                e.x = 0.0f;
                e.y = std::atan2((x * y + z * w) * (y * z + x * w) + (x * w - y * z) * (x * y - z * w),
                                 (x * w - y * z) * (y * z + x * w) - (x * y + z * w) * (x * y - z * w));
            }
            break;
        }
        case math::kRotationOrderYZX:
        {
            const float t = x * y - z * w;
            e.z = -ArcSineOfTwice(t);
            if (!IsGimbalLock(t))
            {
                e.x = std::atan2(2.0f * (y * z + x * w), w * w - x * x + y * y - z * z);
                e.y = std::atan2(2.0f * (x * z + y * w), w * w + x * x - y * y - z * z);
            }
            else
            {
                e.y = 0.0f;
                e.x = std::atan2((x * y - z * w) * (y * w - x * z) + (x * z + y * w) * (x * y + z * w),
                                 (x * z + y * w) * (y * w - x * z) - (x * y - z * w) * (x * y + z * w));
            }
            break;
        }
        case math::kRotationOrderYXZ:
        {
            const float t = y * z + x * w;
            e.x = ArcSineOfTwice(t);
            if (!IsGimbalLock(t))
            {
                e.y = std::atan2(2.0f * (y * w - x * z), w * w - x * x - y * y + z * z);
                e.z = std::atan2(2.0f * (z * w - x * y), w * w - x * x + y * y - z * z);
            }
            else
            {
                e.y = 0.0f;
                e.z = std::atan2((y * z + x * w) * (x * z + y * w) + (y * w - x * z) * (y * z - x * w),
                                 (y * w - x * z) * (x * z + y * w) - (y * z + x * w) * (y * z - x * w));
            }
            break;
        }
        case math::kRotationOrderZXY:
        {
            // Example: q = (0.7071, 0, 0, 0.7071) gives t = -0.5 and e.x = pi/2, which is lock;
            // e.z is 0 and e.y = atan2(0, 0.25) = 0.
            const float t = y * z - x * w;
            e.x = -ArcSineOfTwice(t);
            if (!IsGimbalLock(t))
            {
                e.y = std::atan2(2.0f * (x * z + y * w), w * w - x * x - y * y + z * z);
                e.z = std::atan2(2.0f * (x * y + z * w), w * w - x * x + y * y - z * z);
            }
            else
            {
                e.z = 0.0f;
                e.y = std::atan2((x * y + z * w) * (y * z + x * w) + (x * w - y * z) * (x * y - z * w),
                                 (x * w - y * z) * (y * z + x * w) - (x * y + z * w) * (x * y - z * w));
            }
            break;
        }
        case math::kRotationOrderZYX:
        {
            const float t = x * z + y * w;
            e.y = ArcSineOfTwice(t);
            if (!IsGimbalLock(t))
            {
                e.x = std::atan2(2.0f * (x * w - y * z), w * w - x * x - y * y + z * z);
                e.z = std::atan2(2.0f * (z * w - x * y), w * w + x * x - y * y - z * z);
            }
            else
            {
                e.z = 0.0f;
                e.x = std::atan2((x * z + y * w) * (x * y + z * w) + (z * w - x * y) * (x * z - y * w),
                                 (z * w - x * y) * (x * y + z * w) - (x * z + y * w) * (x * z - y * w));
            }
            break;
        }
        default:
            return e; // outside the contract: zero angles
    }

    // The middle angle is wrapped as well, so a turn of -30 degrees comes back as 330.
    return Vector3f(WrapAngle(e.x), WrapAngle(e.y), WrapAngle(e.z));
}
