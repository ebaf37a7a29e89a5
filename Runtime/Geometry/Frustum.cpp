/*
 * Turns a clip-to-world matrix into eight world-space corners, cuts depth slices out of such
 * corners and fits spheres around them. Corner i and corner i + 4 are the near and far ends of one
 * edge, which the slicing relies on. The sphere fit tries two cheap diameter spheres first and
 * falls back to a determinant solution through four points, which in turn falls back to a sphere
 * around their mean.
 */
#include "Runtime/Geometry/Frustum.h"

#include <cmath>

#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Below this |w| the division would give huge or infinite coordinates, so the corner becomes zero
// instead.
constexpr float kMinFrustumW = 1e-7f;

const float kClipCorners[8][3] = {
    { -1.0f, -1.0f, -1.0f }, { 1.0f, -1.0f, -1.0f }, { 1.0f, 1.0f, -1.0f }, { -1.0f, 1.0f, -1.0f },
    { -1.0f, -1.0f, 1.0f }, { 1.0f, -1.0f, 1.0f }, { 1.0f, 1.0f, 1.0f }, { -1.0f, 1.0f, 1.0f },
};
}

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f outCorners[8])
{
    for (int i = 0; i < 8; ++i)
    {
        const Vector4f p = clipToWorld.MultiplyVector4(Vector4f(kClipCorners[i][0], kClipCorners[i][1], kClipCorners[i][2], 1.0f));
        if (std::fabs(p.w) > kMinFrustumW)
            outCorners[i] = Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
        else
            outCorners[i] = Vector3f::zero;
    }
}

void GetFrustumPortion(const Vector3f corners[8], float a, float b, Vector3f outCorners[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // Both ends are copied before anything is written, which is what lets the output be the
        // input array. With near z = 1, far z = 11 and a = 0.5, the new near z is 6.
        const Vector3f nearCorner = corners[i];
        const Vector3f farCorner = corners[i + 4];
        outCorners[i] = nearCorner * (1.0f - a) + farCorner * a;
        outCorners[i + 4] = nearCorner * (1.0f - b) + farCorner * b;
    }
}

namespace
{
// The sphere with the segment a-b as diameter, if it holds both p and q.
bool TryDiameterSphere(const Vector3f& a, const Vector3f& b, const Vector3f& p, const Vector3f& q,
    Vector3f& outCenter, float& outRadius)
{
    const Vector3f center = (a + b) * 0.5f;
    const float sqrRadius = SqrMagnitude(a - center);
    // The outputs are written after this check, so a failed attempt leaves them as they were.
    if (SqrMagnitude(p - center) > sqrRadius || SqrMagnitude(q - center) > sqrRadius)
        return false;
    outCenter = center;
    outRadius = std::sqrt(sqrRadius);
    return true;
}
}

void CalculateBoundingSphereFromFrustumPoints(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    const Vector3f& p0 = corners[0];
    const Vector3f& p3 = corners[3];
    const Vector3f& p5 = corners[5];
    const Vector3f& p7 = corners[7];
    if (TryDiameterSphere(p5, p7, p0, p3, outCenter, outRadius))
        return;
    if (TryDiameterSphere(p0, p3, p5, p7, outCenter, outRadius))
        return;
    const Vector3f points[4] = { p0, p3, p5, p7 };
    // The result can be ignored: for coplanar corners the call still delivers a sphere that holds
    // these four.
    CalculateSphereFrom4Points(points, outCenter, outRadius);
}

namespace
{
// The determinant of the 4x4 matrix whose row i is rows[i].
float RowDeterminant(const Vector4f rows[4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        m.SetRow(r, rows[r]);
    return m.GetDeterminant();
}

void EnclosingSphereOfMean(const Vector3f points[4], Vector3f& outCenter, float& outRadius)
{
    const Vector3f center = (points[0] + points[1] + points[2] + points[3]) * 0.25f;
    float sqrRadius = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const float d = SqrMagnitude(points[i] - center);
        if (d > sqrRadius)
            sqrRadius = d;
    }
    outCenter = center;
    outRadius = std::sqrt(sqrRadius);
}
}

bool CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius)
{
    // Cramer's rule on 2 cx x + 2 cy y + 2 cz z + k = x² + y² + z², with k = r² - |c|². x, y and z
    // are the matrix a with one coordinate column replaced by the squared lengths.
    Vector4f a[4], x[4], y[4], z[4], s[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& p = points[i];
        const float sq = p.x * p.x + p.y * p.y + p.z * p.z;
        a[i] = Vector4f(p.x, p.y, p.z, 1.0f);
        x[i] = Vector4f(sq, p.y, p.z, 1.0f);
        y[i] = Vector4f(p.x, sq, p.z, 1.0f);
        z[i] = Vector4f(p.x, p.y, sq, 1.0f);
        s[i] = Vector4f(sq, p.x, p.y, p.z);
    }
    const float d1 = RowDeterminant(a);
    // d1 is six times the signed volume of the tetrahedron, hence zero for coplanar points and
    // unusable as a divisor.
    if (d1 == 0.0f || !std::isfinite(d1))
    {
        EnclosingSphereOfMean(points, outCenter, outRadius);
        return false;
    }
    const float dx = RowDeterminant(x);
    const float dy = RowDeterminant(y);
    const float dz = RowDeterminant(z);
    const float d5 = RowDeterminant(s);
    outCenter = Vector3f(0.5f * dx / d1, 0.5f * dy / d1, 0.5f * dz / d1);
    // d5 / d1 equals |c|² - r². For (1,0,0), (-1,0,0), (0,1,0), (0,0,1) the centre is 0, d1 = 2
    // and d5 = -2, so the radius is sqrt(0 + 1) = 1.
    outRadius = std::sqrt(SqrMagnitude(outCenter) - d5 / d1);
    return true;
}
