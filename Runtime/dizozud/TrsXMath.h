#pragma once

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"

// Transforms: X ∘ Y applies Y in X's frame (translation X.t + X.q·(X.s·Y.t), rotation X.q·Y.q,
// scale X.s·Y.s).
namespace math
{
inline trsX trsIdentity()
{
    return trsX();
}

inline trsX mul(const trsX& x, const trsX& y)
{
    trsX r;
    r.t = x.t + quatMulVec(x.q, x.s * y.t);
    r.q = quatMul(x.q, y.q);
    r.s = x.s * y.s;
    return r;
}

inline float4 reciprocalScale(const float4& s)
{
    return float4(s.x != 0.0f ? 1.0f / s.x : 0.0f, s.y != 0.0f ? 1.0f / s.y : 0.0f, s.z != 0.0f ? 1.0f / s.z : 0.0f, 1.0f);
}

// X⁻¹, so that X⁻¹ ∘ X is the identity (a zero scale component inverts to 0).
inline trsX inverse(const trsX& x)
{
    trsX r;
    r.q = quatConj(x.q);
    r.s = reciprocalScale(x.s);
    r.t = -(r.s * quatMulVec(r.q, x.t));
    r.t.w = 0.0f;
    return r;
}

// X⁻¹ ∘ Y: Y relative to X.
inline trsX invMul(const trsX& x, const trsX& y)
{
    return mul(inverse(x), y);
}

// The n-fold composition of x with itself (scale 1); the identity for n <= 0. Composed by
// squaring, so a huge cycle count costs about 31 steps instead of n.
inline trsX xformPow(const trsX& x, int n)
{
    trsX result;
    if (n <= 0)
        return result;
    trsX base = x;
    base.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
    unsigned remaining = (unsigned)n;
    while (remaining != 0)
    {
        if (remaining & 1u)
            result = mul(result, base);
        remaining >>= 1;
        if (remaining != 0)
            base = mul(base, base);
    }
    result.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
    return result;
}
}
