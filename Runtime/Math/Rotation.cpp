// Rotation constructions: axis-angle, from-to, Euler, look rotation, matrix to quaternion, and
// the vector operations that rotate through them. All are pure functions.

#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>

namespace
{
    // Dot products beyond these (in double precision) count as parallel / opposite.
    const double kFromToParallel = 0.999999;
    // Squared length below which the first perpendicular candidate in fromToRotation is too short
    // to normalise.
    const double kFromToMinLeftSqr = 0.000001;

    // | |y|^2 - 1 | beyond this means x lost too much precision (up nearly parallel to view).
    const float kLookRotationOrthonormalTolerance = 0.000001f;

    const float kRotateTowardsMinLength = 0.00001f;
    // A cosine of 0.99999 is an angle of about 0.26 degrees; closer than that, a cross product
    // gives no dependable axis.
    const float kRotateTowardsParallel = 0.99999f;
    const float kSlerpMinLength = 0.00001f;
    const float kSlerpParallel = 0.99999f;

    Vector3f RotateByAxisAngle(const Vector3f& axis, float angle, const Vector3f& v)
    {
        Matrix3x3f m;
        m.SetAxisAngle(axis, angle);
        return m.MultiplyVector3(v);
    }
}

// Rodrigues' rotation formula. inVec must already be unit length, since it is not normalised here.
// Example: the Z axis with pi/2 gives columns (0, 1, 0), (-1, 0, 0), (0, 0, 1), which turns X into
// Y.
void GetRotMatrixNormVec(float* out, const float* inVec, float radians)
{
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    const float t = 1.0f - c;
    const float x = inVec[0], y = inVec[1], z = inVec[2];

    // Column-major: out[r + 3c].
    out[0] = c + t * x * x;
    out[1] = t * x * y + s * z;
    out[2] = t * x * z - s * y;
    out[3] = t * x * y - s * z;
    out[4] = c + t * y * y;
    out[5] = t * y * z + s * x;
    out[6] = t * x * z + s * y;
    out[7] = t * y * z - s * x;
    out[8] = c + t * z * z;
}

// Builds the matrix that turns from onto to, for column vectors, with mtx indexed [row][column].
// Both inputs must be unit length, because e is used directly as the cosine of the angle between
// them.
void fromToRotation(const float from[3], const float to[3], float mtx[3][3])
{
    const Vector3f f(from);
    const Vector3f t(to);
    const Vector3f v = Cross(f, t);
    const float e = Dot(f, t);

    // Step 2: the same direction.
    if (static_cast<double>(e) > kFromToParallel)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mtx[r][c] = r == c ? 1.0f : 0.0f;
        return;
    }

    // Step 3: opposite directions; a half turn about an axis perpendicular to f.
    if (static_cast<double>(e) < -kFromToParallel)
    {
        // This candidate is perpendicular to f but vanishes when f lies along X, hence the second
        // one. For f = (1, 0, 0) left becomes (0, 0, 1), up is (0, 1, 0) and the matrix is
        // diag(-1, 1, -1): up is kept while f and left are reversed.
        Vector3f left(0.0f, f.z, -f.y);
        if (static_cast<double>(Dot(left, left)) < kFromToMinLeftSqr)
            left = Vector3f(-f.z, 0.0f, f.x);
        left = Normalize(left);
        const Vector3f up = Cross(left, f);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                mtx[i][j] = up[i] * up[j] - f[i] * f[j] - left[i] * left[j];
        return;
    }

    // Step 4: the general case.
    const float h = (1.0f - e) / Dot(v, v);
    const float hvx = h * v.x;
    const float hvz = h * v.z;
    const float hvxy = hvx * v.y;
    const float hvxz = hvx * v.z;
    const float hvyz = h * v.y * v.z;
    mtx[0][0] = e + hvx * v.x;
    mtx[0][1] = hvxy - v.z;
    mtx[0][2] = hvxz + v.y;
    mtx[1][0] = hvxy + v.z;
    mtx[1][1] = e + h * v.y * v.y;
    mtx[1][2] = hvyz - v.x;
    mtx[2][0] = hvxz - v.y;
    mtx[2][1] = hvyz + v.x;
    mtx[2][2] = e + hvz * v.z;
}

Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    // A vector this short has no direction, so the result is no rotation; the test also protects
    // the two divisions below.
    if (fromLength < Vector3f::epsilon || toLength < Vector3f::epsilon)
        return Quaternionf::identity;

    Matrix3x3f m;
    m.SetFromToRotation(from / fromLength, to / toLength);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

// The product Ry * Rx * Rz written out: Z acts first, then X, then Y, as in EulerToQuaternion with
// its default order. A change of that default would have to be made here too.
void EulerToMatrix(const Vector3f& euler, Matrix3x3f& matrix)
{
    const float cx = std::cos(euler.x), sx = std::sin(euler.x);
    const float cy = std::cos(euler.y), sy = std::sin(euler.y);
    const float cz = std::cos(euler.z), sz = std::sin(euler.z);

    matrix.Get(0, 0) = cy * cz + sx * sy * sz;
    matrix.Get(0, 1) = sx * sy * cz - cy * sz;
    matrix.Get(0, 2) = cx * sy;
    matrix.Get(1, 0) = cx * sz;
    matrix.Get(1, 1) = cx * cz;
    matrix.Get(1, 2) = -sx;
    matrix.Get(2, 0) = sx * cy * sz - sy * cz;
    matrix.Get(2, 1) = sx * cy * cz + sy * sz;
    matrix.Get(2, 2) = cx * cy;
}

// Makes z follow view exactly and turns y as near to up as that allows. The first two failures
// write the identity, but the step 3 failure leaves *m unwritten, so the return value has to be
// checked before m is used.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* m)
{
    // Step 1.
    const float viewLength = Magnitude(view);
    if (viewLength < Vector3f::epsilon)
    {
        m->SetIdentity();
        return false;
    }

    // Step 2.
    const Vector3f z = view / viewLength;
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    // The cross product is tiny when up is parallel to view, and also when up itself is near zero.
    // up need not be unit length, as x is normalised afterwards.
    if (xLength < Vector3f::epsilon)
    {
        m->SetIdentity();
        return false;
    }

    // Step 3.
    x /= xLength;
    const Vector3f y = Cross(z, x);
    if (std::fabs(SqrMagnitude(y) - 1.0f) > kLookRotationOrthonormalTolerance)
        return false;

    // Step 4.
    m->SetBasis(x, y, z);
    return true;
}

// On failure *q keeps its old value, whichever step of LookRotationToMatrix failed.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, &m))
        return false;
    MatrixToQuaternion(m, *q);
    return true;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    // Step 1.
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);

    // For a rotation matrix the trace is 4w^2 - 1, so a positive trace means |w| > 0.5 and root is
    // above 1, a good divisor. Example: 90 degrees about Z has trace 1, root 1.4142, w = 0.7071, r
    // = 0.35355 and z = 2 * 0.35355 = 0.7071.
    if (trace > 0.0f)
    {
        // Step 2: w is the largest component.
        const float root = std::sqrt(trace + 1.0f);
        q.w = 0.5f * root;
        const float r = 0.5f / root;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * r;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * r;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * r;
    }
    else
    {
        // Step 3: start from the largest diagonal element.
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        // Compares with the winner so far, so i ends on the largest of the three.
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // i, j, k stay in cyclic order, which gives the difference used for w its correct sign.
        const int j = kNext[i];
        const int k = kNext[j];

        // This is four times the square of component i. With w^2 at most 0.25 the largest of x, y,
        // z has a square of at least 0.25, so root is at least 1. A half turn about Y gives i = 1,
        // root = 2, y = 1 and w = 0.
        const float root = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float* xyz[3] = {&q.x, &q.y, &q.z};
        *xyz[i] = 0.5f * root;
        const float r = 0.5f / root;
        q.w = (m.Get(k, j) - m.Get(j, k)) * r;
        *xyz[j] = (m.Get(j, i) + m.Get(i, j)) * r;
        *xyz[k] = (m.Get(k, i) + m.Get(i, k)) * r;
    }

    // Step 4.
    q = Normalize(q);
}

void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& q)
{
    MatrixToQuaternion(Matrix3x3f(m), q);
}

// Changes direction and length separately: at most maxAngle radians of turn and at most
// maxMagnitude of length. A negative maxAngle turns away from the target in the general case.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxAngle, float maxMagnitude)
{
    // Step 1.
    const float currentLength = Magnitude(current);
    const float targetLength = Magnitude(target);
    if (currentLength <= kRotateTowardsMinLength || targetLength <= kRotateTowardsMinLength)
        return MoveTowards(current, target, maxMagnitude);

    // Steps 2 and 3.
    const Vector3f currentDir = current / currentLength;
    const Vector3f targetDir = target / targetLength;
    const float d = Dot(currentDir, targetDir);
    if (d > kRotateTowardsParallel)
        return MoveTowards(current, target, maxMagnitude);

    // Steps 4 and 5.
    Vector3f axis;
    float angle;
    if (d < -kRotateTowardsParallel)
    {
        // Opposite directions leave the plane of rotation open and their cross product near zero,
        // so the axis is derived from currentDir alone.
        axis = OrthoNormalVectorFast(currentDir);
        angle = maxAngle;
    }
    else
    {
        axis = Normalize(Cross(currentDir, targetDir));
        // The minimum stops the turn at the target instead of passing it; d is strictly inside
        // acos's range after the two tests.
        angle = std::min(std::acos(d), maxAngle);
    }

    // Step 6.
    const Vector3f rotated = RotateByAxisAngle(axis, angle, currentDir);

    // Step 7.
    float length;
    // Example: from length 2 towards 5 with maxMagnitude 1 gives 3; from 5 towards 2 gives 4.
    if (targetLength - currentLength > 0.0f)
        length = currentLength + std::min(targetLength - currentLength, maxMagnitude);
    else
        length = currentLength - std::min(currentLength - targetLength, maxMagnitude);

    // Step 8.
    return rotated * length;
}

// Turns the direction along the arc while the length changes linearly; t is not clamped. Example:
// (1, 0, 0) to (0, 3, 0) at t = 0.5 gives length 2 at 45 degrees, about (1.414, 1.414, 0).
Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    // Step 1.
    const float la = Magnitude(a);
    const float lb = Magnitude(b);
    // Tested before the division by la * lb, which a zero vector would make 0 / 0.
    if (la < kSlerpMinLength || lb < kSlerpMinLength)
        return a * (1.0f - t) + b * t;

    // Step 2.
    const float d = Dot(a, b) / (la * lb);
    if (d > kSlerpParallel)
        return a * (1.0f - t) + b * t;

    // Step 3.
    const float length = la * (1.0f - t) + lb * t;

    // Steps 4 and 5.
    const Vector3f aDir = a / la;
    // Opposite vectors define no axis through their cross product, so the half turn goes about a
    // substitute axis, with t = 0.5 a quarter turn from a.
    if (d < -kSlerpParallel)
        return length * RotateByAxisAngle(OrthoNormalVectorFast(aDir), kPI * t, aDir);
    const Vector3f axis = Normalize(Cross(a, b));
    return length * RotateByAxisAngle(axis, std::acos(d) * t, aDir);
}
