#include "Runtime/Math/Vector3.h"

// The literal 0.00001 thresholds below are part of each operation's contract (script code
// observes them); they equal Vector3f::epsilon but are kept separate on purpose.
namespace
{
    const float kOrthoNormalizeThreshold = 0.00001f;
    const float kMoveTowardsThreshold = 0.00001f;
    const float kRobustZeroThreshold = 0.00001f;
    // 1/sqrt(2) as a float: above it, z dominates and the result is built in the y-z plane.
    const float kOneOverSqrt2 = 0.70710677f;

    // Step 1 of both OrthoNormalize forms: a unit a, or the x axis for a (near) zero a.
    void NormalizeOrXAxis(Vector3f* a)
    {
        const float mag = Magnitude(*a);
        if (mag > kOrthoNormalizeThreshold)
            *a /= mag;
        else
            *a = Vector3f(1.0f, 0.0f, 0.0f);
    }
}

void OrthoNormalize(Vector3f* a, Vector3f* b)
{
    NormalizeOrXAxis(a);

    *b -= Dot(*a, *b) * *a;
    const float mag = Magnitude(*b);
    if (mag < kOrthoNormalizeThreshold)
        *b = OrthoNormalVectorFast(*a);
    else
        *b /= mag;
}

void OrthoNormalize(Vector3f* a, Vector3f* b, Vector3f* c)
{
    NormalizeOrXAxis(a);

    *b -= Dot(*a, *b) * *a;
    const float magB = Magnitude(*b);
    if (magB > kOrthoNormalizeThreshold)
        *b /= magB;
    else
        *b = OrthoNormalVectorFast(*a);

    // Both projections are taken from the incoming c (classic, not modified, Gram-Schmidt).
    const float dotAC = Dot(*a, *c);
    const float dotBC = Dot(*b, *c);
    *c -= dotAC * *a + dotBC * *b;
    const float magC = Magnitude(*c);
    if (magC > kOrthoNormalizeThreshold)
        *c /= magC;
    else
        *c = Cross(*a, *b);
}

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    if (std::fabs(n.z) > kOneOverSqrt2)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDelta)
{
    const Vector3f delta = target - current;
    const float sqrDelta = SqrMagnitude(delta);
    if (sqrDelta <= maxDelta * maxDelta)
        return target;
    const float mag = std::sqrt(sqrDelta);
    if (mag > kMoveTowardsThreshold)
        return current + delta / mag * maxDelta;
    return current;
}

Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength)
{
    // Step 1: components within the threshold count as zero, sign included.
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) <= kRobustZeroThreshold ? 0.0f : v[i];

    // Step 2: the pivot; ties go to the earlier component.
    int pivot = 0;
    if (std::fabs(c[1]) > std::fabs(c[pivot]))
        pivot = 1;
    if (std::fabs(c[2]) > std::fabs(c[pivot]))
        pivot = 2;

    // Step 3: every component counted as zero.
    const float p = std::fabs(c[pivot]);
    if (p == 0.0f)
    {
        inverseLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    // Step 4: divide by the pivot first, so neither tiny nor huge vectors over- or underflow.
    const int i1 = (pivot + 1) % 3;
    const int i2 = (pivot + 2) % 3;
    const float a = c[i1] / p;
    const float b = c[i2] / p;
    // The sum is a float; only the root and the division are widened.
    const float sumOfSquares = 1.0f + a * a + b * b;
    const float lengthInPivots = static_cast<float>(1.0 / std::sqrt(static_cast<double>(sumOfSquares)));

    Vector3f result;
    result[pivot] = c[pivot] < 0.0f ? -lengthInPivots : lengthInPivots;
    result[i1] = a * lengthInPivots;
    result[i2] = b * lengthInPivots;
    inverseLength = lengthInPivots / p;
    return result;
}

Vector3f NormalizeRobust(const Vector3f& v)
{
    float inverseLength;
    return NormalizeRobust(v, inverseLength);
}
