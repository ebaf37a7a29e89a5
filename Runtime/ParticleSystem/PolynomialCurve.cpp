/*
 * Turns animation curves into cubic segments whose first or second integral over time can be
 * evaluated directly. A curve is built first, then Integrate or DoubleIntegrate rescales its
 * coefficients in place, and only the evaluator and range finder of that same kind give meaningful
 * results afterwards. The optimized form has two segments joined at a split time; the general form
 * searches a list of segments and adds cached integrals from the earlier ones. The root finders at
 * the end locate the extremes for the range functions.
 */
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Coefficients run from the cubic term in c[0] down to the constant in c[3].
float Horner(const float* c, float x)
{
    return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}

// The first integral of a raw segment over [0, d].
float RawIntegral(const float* c, float d)
{
    // Takes coefficients that are not yet rescaled, since it applies the divisors 4, 3 and 2
    // itself.
    return d * (((c[0] * 0.25f * d + c[1] / 3.0f) * d + c[2] * 0.5f) * d + c[3]);
}

// The integral is x * (c0/4 x^3 + c1/3 x^2 + c2/2 x + c3). The outer x is left to the evaluators,
// so four coefficients still suffice and c[3] stays as it is.
void ScaleIntegrate(float* c)
{
    c[0] *= 0.25f;
    c[1] /= 3.0f;
    c[2] *= 0.5f;
}

// Integrating twice gives x^2 * (c0/20 x^3 + c1/12 x^2 + c2/6 x + c3/2); the evaluators supply the
// x^2.
void ScaleDoubleIntegrate(float* c)
{
    c[0] /= 20.0f;
    c[1] /= 12.0f;
    c[2] /= 6.0f;
    c[3] *= 0.5f;
}

void SpanCoefficients(const AnimationCurve& curve, int lhs, float* out)
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, lhs, lhs + 1, 0.0f);
    for (int k = 0; k < 4; ++k)
        out[k] = cache.coeff[k];
}

// The roots of the integrated segment's derivative (4 c0, 3 c1, 2 c2, c3) inside [start, end)
// and the value at the end widen range.
template<class Curve>
void WidenByIntegratedSegment(Vector2f& range, const Curve& curve, const float* c, float start, float end)
{
    float roots[3];
    // The factors 4, 3 and 2 undo ScaleIntegrate, so these are the zeros of the curve before
    // integration, where its integral turns.
    const int n = CubicPolynomialRootsGeneric(roots, 4.0 * c[0], 3.0 * c[1], 2.0 * c[2], c[3]);
    for (int i = 0; i < n; ++i)
    {
        // Roots are measured from the segment's start, while the evaluator takes curve time.
        const float t = start + roots[i];
        if (t >= start && t < end)
            CalculateMinMax(range, curve.EvaluateIntegrated(t));
    }
    // A segment without a turning point has its extremes at its ends; its start is already covered
    // by the previous segment's end or by the initial 0.
    CalculateMinMax(range, curve.EvaluateIntegrated(end));
}

// Twenty samples at 0.05, 0.10, ... 1.00, from the integral's value 0 at t = 0.
template<class Curve>
Vector2f SampleDoubleIntegrated(const Curve& curve)
{
    Vector2f range(0.0f, 0.0f);
    for (int k = 1; k <= 20; ++k)
        CalculateMinMax(range, curve.EvaluateDoubleIntegrated((float)k * 0.05f));
    return range;
}
}

// ---- optimized form ----

OptimizedPolynomialCurve::OptimizedPolynomialCurve() : splitTime(1.0f), splitIntegral(0.0f)
{
    std::memset(segments, 0, sizeof(segments));
}

bool OptimizedPolynomialCurve::IsValidCurve(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n <= 1)
        return true;
    if (n > 3)
        return false;
    // Up to three keys make at most two spans. They must reach from 0 to 1, because this form has
    // no room for constant stretches before the first key or after the last.
    return std::fabs(curve.GetKey(0).time) <= 0.0001f && std::fabs(curve.GetKey(n - 1).time - 1.0f) <= 0.0001f;
}

bool OptimizedPolynomialCurve::BuildOptimizedCurve(const AnimationCurve& curve, float scale)
{
    if (!IsValidCurve(curve))
        return false;
    splitTime = 1.0f;
    std::memset(segments, 0, sizeof(segments));
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    if (n == 1)
    {
        segments[0].coeff[3] = segments[1].coeff[3] = curve.GetKey(0).value * scale;
        return true;
    }
    float segmentEnd[kSegmentCount] = {1.0f, 1.0f};
    for (int i = 0; i < kSegmentCount; ++i)
    {
        if (i + 1 < n)
        {
            SpanCoefficients(curve, i, segments[i].coeff);
            segmentEnd[i] = curve.GetKey(i + 1).time;
        }
        else
        {
            // With two keys there is one span. The copy contributes nothing up to the split time,
            // as x is 0 there.
            segments[i] = segments[0];
            segmentEnd[i] = 1.0f;
        }
    }
    for (Polynomial& s : segments)
        for (float& c : s.coeff)
            c *= scale;
    splitTime = segmentEnd[0];
    return true;
}

float OptimizedPolynomialCurve::EvaluateIntegrated(float t) const
{
    // y stops at the split, so the first term becomes the whole first segment's integral, and x is
    // the time spent in the second. For a constant 2 split at 0.5, t = 0.75 gives 0.5 * 2 + 0.25 *
    // 2 = 1.5.
    const float y = std::min(t, splitTime);
    const float x = std::max(t - splitTime, 0.0f);
    return y * Horner(segments[0].coeff, y) + x * Horner(segments[1].coeff, x);
}

float OptimizedPolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const float y = std::min(t, splitTime);
    const float x = std::max(t - splitTime, 0.0f);
    // The last term carries the first integral reached at the split through the rest of the time.
    // For a constant 2 split at 0.5, t = 0.75 gives 0.25 + 0.0625 + 0.25 = 0.5625, which is t
    // squared.
    return y * y * Horner(segments[0].coeff, y) + x * x * Horner(segments[1].coeff, x) + x * splitIntegral;
}

void OptimizedPolynomialCurve::Integrate()
{
    for (Polynomial& s : segments)
        ScaleIntegrate(s.coeff);
}

void OptimizedPolynomialCurve::DoubleIntegrate()
{
    // Must come before the rescaling below, as RawIntegral needs the unscaled coefficients.
    splitIntegral = RawIntegral(segments[0].coeff, splitTime);
    for (Polynomial& s : segments)
        ScaleDoubleIntegrate(s.coeff);
}

Vector2f OptimizedPolynomialCurve::FindMinMaxIntegrated() const
{
    Vector2f range(0.0f, 0.0f);
    WidenByIntegratedSegment(range, *this, segments[0].coeff, 0.0f, splitTime);
    WidenByIntegratedSegment(range, *this, segments[1].coeff, splitTime, 1.0f);
    return range;
}

Vector2f OptimizedPolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegrated(*this);
}

// ---- general form ----

PolynomialCurve::PolynomialCurve() : segmentCount(1)
{
    std::memset(segments, 0, sizeof(segments));
    std::memset(integrationCache, 0, sizeof(integrationCache));
    std::memset(doubleIntegrationCache, 0, sizeof(doubleIntegrationCache));
    std::memset(segmentEndTime, 0, sizeof(segmentEndTime));
    segmentEndTime[0] = 1.01f;
}

bool PolynomialCurve::IsValidCurve(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n <= 1)
        return true;
    // Constant stretches before the first key and after the last take a segment each: eight keys
    // from 0.1 to 0.9 need 7 + 2 = 9 and are refused.
    int count = n - 1;
    if (curve.GetKey(0).time != 0.0f)
        ++count;
    if (curve.GetKey(n - 1).time != 1.0f)
        ++count;
    return count <= kMaxSegments;
}

bool PolynomialCurve::BuildCurve(const AnimationCurve& curve, float scale)
{
    *this = PolynomialCurve();
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    if (n == 1)
    {
        segments[0].coeff[3] = curve.GetKey(0).value * scale;
        return true;
    }
    // A curve beyond eight segments (callers test IsValidCurve first) keeps its first eight
    // rather than writing past the arrays.
    int count = 0;
    auto addConstant = [&](float value, float end) {
        if (count == kMaxSegments)
            return;
        // The other three coefficients are still 0 from the reset at the top.
        segments[count].coeff[3] = value;
        segmentEndTime[count++] = end;
    };
    if (curve.GetKey(0).time != 0.0f)
        addConstant(curve.GetKey(0).value, curve.GetKey(0).time);
    for (int i = 0; i + 1 < n && count < kMaxSegments; ++i)
    {
        SpanCoefficients(curve, i, segments[count].coeff);
        segmentEndTime[count++] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
        addConstant(curve.GetKey(n - 1).value, 1.0f);
    segmentCount = count;
    // The last end lies a little past 1 so that a lookup at t = 1, or just above it through
    // rounding, still finds a segment.
    segmentEndTime[count - 1] = 1.01f;
    for (int i = 0; i < count; ++i)
        for (float& c : segments[i].coeff)
            c *= scale;
    return true;
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
    {
        // Ends ascend, so the first one not below t belongs to the segment holding t. The cache
        // supplies the integral up to that segment's start.
        if (segmentEndTime[i] >= t)
        {
            const float x = t - SegmentStart(i);
            return integrationCache[i] + x * Horner(segments[i].coeff, x);
        }
    }
    return 1.0f;
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
    {
        if (segmentEndTime[i] >= t)
        {
            const float x = t - SegmentStart(i);
            // Value at the segment's start, plus the first integral there times the elapsed time,
            // plus the segment's own share.
            return doubleIntegrationCache[i] + integrationCache[i] * x + x * x * Horner(segments[i].coeff, x);
        }
    }
    return 1.0f;
}

// Needs unscaled coefficients, so both callers run it before rescaling. The last segment's end is
// not read, which keeps the 1.01 out of the cache.
void PolynomialCurve::GenerateIntegrationCache()
{
    integrationCache[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        const float d = segmentEndTime[i - 1] - SegmentStart(i - 1);
        integrationCache[i] = integrationCache[i - 1] + RawIntegral(segments[i - 1].coeff, d);
    }
}

// Unlike the first cache, this one reads coefficients already rescaled by ScaleDoubleIntegrate,
// and it needs integrationCache filled.
void PolynomialCurve::GenerateDoubleIntegrationCache()
{
    float sum = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        doubleIntegrationCache[i] = sum;
        const float d = std::max(0.0f, segmentEndTime[i] - SegmentStart(i));
        sum += integrationCache[i] * d + d * d * Horner(segments[i].coeff, d);
    }
}

// Call once per built curve: a second call would rescale the coefficients again.
void PolynomialCurve::Integrate()
{
    GenerateIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
        ScaleIntegrate(segments[i].coeff);
}

void PolynomialCurve::DoubleIntegrate()
{
    GenerateIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
        ScaleDoubleIntegrate(segments[i].coeff);
    GenerateDoubleIntegrationCache();
}

Vector2f PolynomialCurve::FindMinMaxIntegrated() const
{
    Vector2f range(0.0f, 0.0f);
    for (int i = 0; i < segmentCount; ++i)
        WidenByIntegratedSegment(range, *this, segments[i].coeff, SegmentStart(i), segmentEndTime[i]);
    return range;
}

Vector2f PolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegrated(*this);
}

// ---- roots and ranges ----

int QuadraticPolynomialRootsGeneric(float p, float q, float s, float& r0, float& r1)
{
    // A vanishing leading term is solved as a line, which avoids dividing by nearly 0. The return
    // value tells how many of r0 and r1 were written.
    if (std::fabs(p) < 0.00001f)
    {
        if (std::fabs(q) > 0.00001f)
        {
            r0 = -s / q;
            return 1;
        }
        return 0;
    }
    const float delta = q * q - 4.0f * p * s;
    if (delta < 0.0f)
        return 0;
    const float root = std::sqrt(delta);
    // For p = 1, q = -3, s = 2 the roots are 2 and 1. A double root is returned twice.
    r0 = (root - q) * 0.5f / p;
    r1 = (-root - q) * 0.5f / p;
    return 2;
}

int CubicPolynomialRootsGeneric(float roots[3], double a, double b, double c, double d)
{
    if (std::fabs(a) < 0.0001)
        return QuadraticPolynomialRootsGeneric((float)b, (float)c, (float)d, roots[0], roots[1]);
    const double B = b / a, C = c / a, D = d / a;
    // Substituting x = y - A removes the square term and leaves y^3 + 3Qy + 2R = 0.
    const double A = B / 3.0;
    const double Q = C / 3.0 - A * A;
    const double R = D / 2.0 + A * A * A - A * C / 2.0;
    const double discriminant = Q * Q * Q + R * R;
    double x0;
    if (discriminant < 0.0)
    {
        // Three distinct real roots; Q is negative here, so the square root is real. x^3 - x = 0
        // has Q = -1/3 and R = 0, phi is a right angle, and x0 comes out as 1.
        const double r = std::sqrt(-Q * Q * Q);
        const double phi = std::acos(-R / r);
        const double m = std::cbrt(r);
        x0 = (m - Q / m) * std::cos(phi / 3.0) - A;
    }
    else
    {
        // Either of -R +- s gives the root; the one of larger size keeps m away from 0, where
        // Q / m would be 0 / 0 (x^3 + 1 = 0, for one) or swamped by cancellation.
        const double s = std::sqrt(discriminant);
        const double u = R > 0.0 ? -s - R : s - R;
        const double m = std::cbrt(u);
        // m is 0 only when Q and R both vanish, which is the triple root at -A.
        x0 = m != 0.0 ? m - Q / m - A : -A;
    }
    roots[0] = (float)x0;
    const double r = roots[0];
    // Dividing out the found root leaves a quadratic for the others. For x^3 - x and root 1 that
    // is x^2 + x, giving 0 and -1.
    return 1 + QuadraticPolynomialRootsGeneric((float)a, (float)(r * a + b), (float)(r * r * a + r * b + c), roots[1],
                                               roots[2]);
}

// Only widens, so the caller must start from a meaningful range; a NaN value leaves it unchanged.
void CalculateMinMax(Vector2f& range, float value)
{
    range.x = std::min(range.x, value);
    range.y = std::max(range.y, value);
}

void CalculateCurveRangesValue(Vector2f& range, const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    CalculateMinMax(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < n; ++i)
    {
        float c[4];
        SpanCoefficients(curve, i, c);
        const float length = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        float r[2];
        // The derivative's roots are the turning points, in time from the left key, hence the
        // comparison with the span's length. Key 0 and each span's end cover the rest.
        const int count = QuadraticPolynomialRootsGeneric(3.0f * c[0], 2.0f * c[1], c[2], r[0], r[1]);
        for (int k = 0; k < count; ++k)
            if (r[k] >= 0.0f && r[k] < length)
                CalculateMinMax(range, Horner(c, r[k]));
        CalculateMinMax(range, Horner(c, length));
    }
}
