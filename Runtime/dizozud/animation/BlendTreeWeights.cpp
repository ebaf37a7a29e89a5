/*
 * Computes how a blend node's parameter point is shared among its children. GetWeights picks the
 * method from the node's blend type: linear interpolation between thresholds, a triangle formed by
 * the two nearest directions and the centre, or one of two freeform methods. The freeform methods
 * first store each child's offset from the point in the scratch buffer, then let NeighborWeights
 * cut the weights down with the precomputed pair data, and finally call Normalize. Weights and
 * scratch belong to the caller and need room for the child count in the blend data.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/dizozud/Float4Trig.h"
#include "Runtime/dizozud/animation/BlendTree.h"

namespace dizozud
{
namespace animation
{
namespace
{
using math::float2;

constexpr float kInversePi = 0.31830987f;
constexpr float kHalfPi = 1.57079633f;

float Dot(const float2& a, const float2& b)
{
    return a.x * b.x + a.y * b.y;
}

float Length(const float2& a)
{
    return std::sqrt(Dot(a, a));
}

bool IsZero(const float2& a)
{
    return a.x == 0.0f && a.y == 0.0f;
}

// Uses acos x = pi/2 - asin x with the polynomial arcsine, so the angles are approximate. The
// input must lie in -1 to 1.
float AcosPoly(float x)
{
    return kHalfPi - math::asinPoly(x);
}

// Every weight 1/n when they sum to nothing, else each divided by their sum.
void Normalize(float* weights, uint32_t count)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        sum += weights[i];
    for (uint32_t i = 0; i < count; ++i)
        weights[i] = sum <= 0.0f ? 1.0f / (float)count : weights[i] / sum;
}

const MotionNeighborList* NeighborsOf(const Blend2dDataConstant& data, uint32_t i)
{
    return !data.m_ChildNeighborListArray.IsNull() && i < data.m_ChildNeighborListCount ? &data.m_ChildNeighborListArray[i] : nullptr;
}

// The pair entry n·j + i, when the builder stored the whole table.
bool PairEntry(const Blend2dDataConstant& data, uint32_t i, uint32_t j, float2& vector, float& avgMagInv)
{
    const uint64_t n = data.m_ChildCount;
    // Computed in 64 bits because n * j passes the 32-bit range for large tables, such as n =
    // 70000 with j = 69999. For n = 3 the pair (1, 2) is entry 7.
    const uint64_t at = n * j + i;
    // Testing i and j separately matters: an i beyond n would otherwise land in the next row and
    // return another pair's data.
    if (i >= n || j >= n || at >= data.m_ChildPairVectorCount || at >= data.m_ChildPairAvgMagInvCount)
        return false;
    vector = data.m_ChildPairVectorArray[at];
    avgMagInv = data.m_ChildPairAvgMagInvArray[at];
    return true;
}

// The neighbour pass both freeform types share: the smallest pair factor per child, 0 as soon as
// one is not above the limit.
template<class PairFactor>
void NeighborWeights(const Blend2dDataConstant& data, float* weights, PairFactor factor, bool zeroAtLimit)
{
    for (uint32_t i = 0; i < data.m_ChildCount; ++i)
    {
        // A child without a neighbour list keeps its starting weight.
        const MotionNeighborList* neighbors = NeighborsOf(data, i);
        for (uint32_t k = 0; neighbors != nullptr && k < neighbors->m_Count; ++k)
        {
            const uint32_t j = neighbors->m_NeighborArray[k];
            if (j == i || j >= data.m_ChildCount)
                continue;
            const float h = factor(i, j);
            // Once a neighbour pushes the weight to 0 no other can raise it, so the loop stops.
            // With zeroAtLimit false, a factor of exactly 0 goes through the minimum below, which
            // gives 0 as well.
            if (zeroAtLimit ? h <= 0.0f : h < 0.0f)
            {
                weights[i] = 0.0f;
                break;
            }
            weights[i] = std::min(weights[i], h);
        }
    }
}
}

// The height at x of a tent that peaks at this threshold and falls to 0 at its neighbours. With
// thresholds 0, 1 and 3 and x = 1.5, index 1 gets (1.5 - 3) / (1 - 3) = 0.75, index 2 gets 0.5 / 2
// = 0.25 and index 0 gets 0. Thresholds must ascend and index must be below count.
float WeightForIndex(const float* thresholds, uint32_t count, uint32_t index, float x)
{
    const float t = thresholds[index];
    if (t <= x)
    {
        if (index + 1 == count)
            return 1.0f;
        const float next = thresholds[index + 1];
        if (next < x)
            return 0.0f;
        // Equal thresholds would divide 0 by 0 here; each of the two gets 1 instead.
        return t == next ? 1.0f : (x - next) / (t - next);
    }
    if (index == 0)
        return 1.0f;
    const float previous = thresholds[index - 1];
    if (x < previous)
        return 0.0f;
    return t == previous ? 1.0f : (x - previous) / (t - previous);
}

void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t n = data.m_ChildThresholdArray.IsNull() ? 0 : data.m_ChildCount;
    if (n == 0)
        return;
    const float* t = data.m_ChildThresholdArray.Get();
    // Outside the range the nearest end child takes everything: x = -2 over thresholds 0, 1 and 3
    // becomes 0, and child 0 gets weight 1.
    x = std::min(std::max(x, t[0]), t[n - 1]);
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = WeightForIndex(t, n, i, x);
}

void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildPositionArray.IsNull() ? 0 : data.m_ChildCount;
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 0.0f;
    if (n < 2)
    {
        if (n == 1)
            weights[0] = 1.0f;
        return;
    }
    const float2* p = data.m_ChildPositionArray.Get();
    const float2 b(x, y);
    // The origin has no direction to compare, so it is settled here: a child at the origin takes
    // all, otherwise all children share equally.
    if (IsZero(b))
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsZero(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / (float)n;
        return;
    }
    int centre = -1, sideA = -1, sideB = -1;
    float bestA = -100000.0f, bestB = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        // A child at the origin is kept apart as the centre; dividing by its length of 0 below
        // would fail.
        if (IsZero(p[i]))
        {
            if (centre != -1)
                return;   // two centres: all weights 0
            centre = (int)i;
            continue;
        }
        const float length = Length(p[i]);
        const float2 d(p[i].x / length, p[i].y / length);
        // The projection of the point onto the child's direction. The point's length is common to
        // all children, so the largest value belongs to the smallest angle.
        const float s = Dot(b, d);
        const float c = b.y * d.x - b.x * d.y;
        // The sign of the cross product tells on which side of the point the child lies, and the
        // references select that side's running best. A child exactly in line gives 0 and counts
        // for side B.
        float& best = c > 0.0f ? bestA : bestB;
        int& winner = c > 0.0f ? sideA : sideB;
        if (s > best)
        {
            best = s;
            winner = (int)i;
        }
    }
    // Stays 1 unless both sides have a winner; the whole weight then goes to the centre or,
    // without one, to all children equally.
    float centreWeight = 1.0f;
    if (sideA != -1 && sideB != -1)
    {
        const float2 pa = p[sideA], pg = p[sideB];
        const float det = pg.y * pa.x - pg.x * pa.y;
        float wa = 0.0f, wg = 0.0f;
        if (det != 0.0f)
        {
            // Solves b = wa * pa + wg * pg by Cramer's rule. For pa = (1, 0), pg = (0, 1) and b =
            // (0.25, 0.5) this gives wa = 0.25 and wg = 0.5, leaving 0.25 for the centre.
            wa = (b.x * pg.y - b.y * pg.x) / det;
            wg = (b.y * pa.x - b.x * pa.y) / det;
        }
        else
        {
            // The two winners point opposite ways along one line (stored data may place them
            // so): the point blends with the centre along that line, by its projection onto the
            // winner it leans towards.
            const float along = Dot(b, pa) / Dot(pa, pa);
            // With pa = (2, 0), pg = (-2, 0) and b = (1, 1), along is 2 / 4 = 0.5 and back is
            // -0.5, so wa is 0.5, wg is 0 and the centre gets 0.5.
            wa = along > 0.0f ? std::min(along, 1.0f) : 0.0f;
            const float back = Dot(b, pg) / Dot(pg, pg);
            wg = back > 0.0f ? std::min(back, 1.0f) : 0.0f;
        }
        const float rest = 1.0f - wa - wg;
        // Above a sum of 1 the point lies beyond the line between the winners. Scaling the two
        // back to 1 drops the centre and keeps their ratio.
        if (rest < 0.0f)
        {
            const float sum = wa + wg;
            wa /= sum;
            wg /= sum;
            centreWeight = 0.0f;
        }
        else if (rest > 1.0f)
        {
            wa = wg = 0.0f;
            centreWeight = 1.0f;
        }
        else
        {
            centreWeight = rest;
        }
        weights[sideA] = wa;
        weights[sideB] = wg;
    }
    // Without a centre child its share is spread over all children, winners included, which keeps
    // the total unchanged.
    if (centre != -1)
        weights[centre] = centreWeight;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += centreWeight / (float)n;
}

// One minus how far the point has moved from child i towards child j, measured along the pair in
// angle and scaled magnitude. With pair (0, 1), k = 1 and a magnitude offset of 0.5 the result is
// 0.5. GetWeightsFreeformDirectional must have filled scratch first.
float GetWeightFreeformDirectional(const Blend2dDataConstant& data, const float2* scratch, int i, int j, const float2& blendPoint)
{
    float2 pair;
    float k = 0.0f;
    // 1 restricts nothing, because the starting weights are at most 1 and the caller takes the
    // minimum.
    if (!PairEntry(data, (uint32_t)i, (uint32_t)j, pair, k))
        return 1.0f;
    const float2* p = data.m_ChildPositionArray.Get();
    float X, A;
    // A child at the origin has no angle, so the pair's stored angle is replaced by the angle
    // between the blend point and the other child.
    if (IsZero(p[i]))
    {
        X = scratch[j].x;
        A = scratch[i].x;
    }
    else if (IsZero(p[j]))
    {
        X = scratch[i].x;
        A = scratch[i].x;
    }
    else
    {
        X = pair.x;
        // At the origin the point has no direction either; using the pair's own angle replaces the
        // 0 that scratch holds in that case.
        A = IsZero(blendPoint) ? pair.x : scratch[i].x;
    }
    return 1.0f - (pair.y * scratch[i].y * k + X * A) / (pair.y * pair.y + X * X);
}

void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, float2* scratch, float x, float y)
{
    const uint32_t n = data.m_ChildPositionArray.IsNull() ? 0 : data.m_ChildCount;
    if (n == 0)
        return;
    const float2* p = data.m_ChildPositionArray.Get();
    const float2 b(x, y);
    const float lengthB = Length(b);
    for (uint32_t i = 0; i < n; ++i)
    {
        const float magnitude = i < data.m_ChildMagnitudeCount && !data.m_ChildMagnitudeArray.IsNull() ? data.m_ChildMagnitudeArray[i] : 0.0f;
        float angle = 0.0f;
        if (!IsZero(b) && !IsZero(p[i]))
        {
            const float cosine = Dot(p[i], b) / (Length(p[i]) * lengthB);
            // Rounding can push the cosine slightly past 1 or -1, outside the arccosine's domain.
            angle = AcosPoly(std::min(std::max(cosine, -1.0f), 1.0f));
            if (p[i].x * b.y - p[i].y * b.x < 0.0f)
                angle = -angle;
        }
        // x is the signed angle from the child to the point, y how much further out the point lies
        // than the child.
        scratch[i] = float2(angle, lengthB - magnitude);
    }
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 1.0f - std::fabs(scratch[i].x) * kInversePi;
    NeighborWeights(data, weights, [&](uint32_t i, uint32_t j) { return GetWeightFreeformDirectional(data, scratch, (int)i, (int)j, b); },
                    true);
    Normalize(weights, n);
}

void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, float2* scratch, float x, float y)
{
    const uint32_t n = data.m_ChildPositionArray.IsNull() ? 0 : data.m_ChildCount;
    if (n == 0)
        return;
    const float2* p = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
    {
        scratch[i] = float2(x - p[i].x, y - p[i].y);
        weights[i] = 1.0f;
    }
    NeighborWeights(data, weights, [&](uint32_t i, uint32_t j) {
        float2 pair;
        float k = 0.0f;
        // Falls as the point moves from child i along the pair vector: offset (1, 0), pair (2, 0)
        // and k = 0.25 give 1 - 2 * 0.25 = 0.5.
        return PairEntry(data, i, j, pair, k) ? 1.0f - Dot(scratch[i], pair) * k : 1.0f;
    }, false);
    Normalize(weights, n);
}

// Writes nothing for an unknown type or missing data, so weights must be cleared beforehand, as
// ChildWeights does.
void GetWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y)
{
    switch (node.m_BlendType)
    {
        case kSimple1D:
            if (!node.m_Blend1dData.IsNull())
                GetWeights1d(*node.m_Blend1dData, weights, x);
            break;
        case kSimpleDirectional2D:
            if (!node.m_Blend2dData.IsNull())
                GetWeightsSimpleDirectional(*node.m_Blend2dData, weights, x, y);
            break;
        case kFreeformDirectional2D:
            if (!node.m_Blend2dData.IsNull())
                GetWeightsFreeformDirectional(*node.m_Blend2dData, weights, workspace.m_Scratch, x, y);
            break;
        case kFreeformCartesian2D:
            if (!node.m_Blend2dData.IsNull())
                GetWeightsFreeformCartesian(*node.m_Blend2dData, weights, workspace.m_Scratch, x, y);
            break;
        case kDirect:
            for (uint32_t i = 0; i < node.m_ChildCount; ++i)
                weights[i] = 0.0f;
            break;
        default:
            break;
    }
}
}
}
