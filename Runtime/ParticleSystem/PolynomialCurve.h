#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector2.h"

// The closed forms of particle curves over normalized time [0, 1]. A segment is a cubic
// ((c0 x + c1) x + c2) x + c3 in the time since its start, coefficients in the order the
// animation curve's Hermite cache delivers them.

struct Polynomial
{
    float coeff[4];
};

// Two segments split at splitTime: the fast form that per-particle evaluation uses.
struct OptimizedPolynomialCurve
{
    enum { kSegmentCount = 2 };

    Polynomial segments[kSegmentCount];
    float splitTime;
    float splitIntegral;    // first integral of segment 0 over [0, splitTime]; set by DoubleIntegrate

    OptimizedPolynomialCurve();

    // False (curve untouched) when the curve has more than three keys or its ends are not at 0
    // and 1.
    bool BuildOptimizedCurve(const AnimationCurve& curve, float scale);
    static bool IsValidCurve(const AnimationCurve& curve);

    float Evaluate(float t) const
    {
        const bool first = t <= splitTime;
        const float x = first ? t : t - splitTime;
        const float* c = segments[first ? 0 : 1].coeff;
        return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
    }
    float EvaluateIntegrated(float t) const;        // after Integrate
    float EvaluateDoubleIntegrated(float t) const;  // after DoubleIntegrate

    void Integrate();
    void DoubleIntegrate();
    Vector2f FindMinMaxIntegrated() const;          // on an integrated curve
    Vector2f FindMinMaxDoubleIntegrated() const;    // on a double-integrated curve
};

// Up to eight segments; built on demand (procedural mode, bounds, capacity), never per particle.
struct PolynomialCurve
{
    enum { kMaxSegments = 8 };

    Polynomial segments[kMaxSegments];
    float integrationCache[kMaxSegments];       // first integral from 0 to each segment's start
    float doubleIntegrationCache[kMaxSegments]; // double integral from 0 to each segment's start
    float segmentEndTime[kMaxSegments];         // the last used entry is 1.01, so t = 1 falls inside
    int segmentCount;

    PolynomialCurve();

    static bool IsValidCurve(const AnimationCurve& curve);
    bool BuildCurve(const AnimationCurve& curve, float scale);

    float SegmentStart(int i) const { return i == 0 ? 0.0f : segmentEndTime[i - 1]; }
    // 1 when t lies beyond every segment (or there is none).
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;

    void Integrate();
    void DoubleIntegrate();
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;

private:
    void GenerateIntegrationCache();
    void GenerateDoubleIntegrationCache();
};

// Real roots of a x^3 + b x^2 + c x + d (computed in double precision); the count, 0 to 3.
int CubicPolynomialRootsGeneric(float roots[3], double a, double b, double c, double d);
// Real roots of p x^2 + q x + s, in single precision; the count, 0 to 2.
int QuadraticPolynomialRootsGeneric(float p, float q, float s, float& r0, float& r1);

void CalculateMinMax(Vector2f& range, float value);
// Widens range by the curve's values at its keys, its derivative's roots and its spans' ends.
void CalculateCurveRangesValue(Vector2f& range, const AnimationCurve& curve);
