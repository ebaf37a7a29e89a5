#include "Runtime/Geometry/SpriteMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <emmintrin.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Outline simplification: vertices are removed cheapest first, where the cost is the area a
// removal adds outside the solid region; removals that would make the outline cross itself are
// refused. Outer paths are then clipped to their bounds.

namespace
{
// A finite float's place in the order of all floats, both zeros at 0: the float bits are sign and
// magnitude, so a negative zero's bits would read as the lowest int, as far from 0 as can be.
std::int64_t FloatOrder(float f)
{
    std::int32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits < 0 ? -static_cast<std::int64_t>(bits & 0x7FFFFFFF) : static_cast<std::int64_t>(bits);
}

// The number of representable floats between two finite floats.
std::uint32_t UlpDistance(float a, float b)
{
    const std::int64_t d = FloatOrder(a) - FloatOrder(b);
    return static_cast<std::uint32_t>(d < 0 ? -d : d);
}

enum ClipSide
{
    kClipLeft = 1,    // keep x >= min x
    kClipRight = 2,   // keep x <= max x
    kClipTop = 4,     // keep y <= max y
    kClipBottom = 8,  // keep y >= min y
};
}

int SpriteMeshGenerator::path::inf(int index) const
{
    const Vector2f& p = at(index - 1).p;
    const Vector2f& a = at(index).p;
    const Vector2f& n = at(index + 1).p;
    const float dy = p.y - n.y, dx = n.x - p.x;
    const float h = a.x * dy + a.y * dx - p.x * dy - p.y * dx;
    if (h > 0.0f)
        return 1;
    if (h == 0.0f && (dy < 0.0f || (dy == 0.0f && dx < 0.0f)))
        return 1;
    return -1;
}

void SpriteMeshGenerator::path::cve_cost(int index)
{
    if (m_Path.size() < 3)
        return;
    const Vector2f& p = at(index - 1).p;
    const Vector2f& v = at(index).p;
    const Vector2f& n = at(index + 1).p;
    const float f = (n.x - p.x) * (v.y - p.y) - (p.y - n.y) * (p.x - v.x);
    vertex& self = at(index);
    self.cost = f >= 0.0f ? f : -1.0f;
    self.t = 0.0f;
}

void SpriteMeshGenerator::path::cvx_cost(int index)
{
    if (m_Path.size() < 5)
        return;
    vertex& self = at(index);
    const Vector2f P = at(index - 1).p, V = self.p, N = at(index + 1).p;
    const Vector2f Np = at(index - 1).n, Nn = at(index + 1).n;
    const Vector2f P2 = at(index - 2).p, N2 = at(index + 2).p;
    auto refuse = [&self]() { self.cost = -1.0f; self.t = 0.0f; };

    // Neighbour normals that face apart, or nearly along one line, give no usable move.
    const float d = Dot(Np, Nn);
    if (d < 0.0f || UlpDistance(d, 0.0f) <= 10 || UlpDistance(d, 1.0f) <= 10)
        return refuse();

    const float a = Np.y * Nn.x - Nn.y * Np.x;
    const float b = Np.y * (P.x - N.x) - Np.x * (P.y - N.y) + (Nn.x - Np.x) * (V.y - P.y) - (Nn.y - Np.y) * (V.x - P.x);
    const float c = (P.x - N.x) * (V.y - P.y) - (P.y - N.y) * (V.x - P.x);
    float t;
    if (std::fabs(a) < 0.00001f)
    {
        if (std::fabs(b) <= 0.00001f)
            return refuse();
        t = c / b;
    }
    else
    {
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f)
            return refuse();
        const float root = std::sqrt(disc);
        const float r1 = (0.5f / a) * (b + root);
        const float r2 = (0.5f / a) * (b - root);
        t = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    if (t < 0.0f || !std::isfinite(t))
        return refuse();

    const Vector2f A = P + Np * t, B = N + Nn * t;
    self.cost = Cross(A - P2, P - P2) + Cross(V - A, P - A) + Cross(B - V, N - V) + Cross(N2 - B, N - B);
    self.t = t;
}

int SpriteMeshGenerator::path::min_cost() const
{
    // The first vertex of the smallest total (cost and accumulated cost; totals are never NaN:
    // both parts are at least 0). Four interleaved running minima, each keeping its first of
    // equals, then the smallest of the four with the lower index on a tie: the same vertex as
    // one running minimum, without a chain of dependent compares through every vertex.
    constexpr int kLanes = 4;
    struct Running
    {
        int best = -1;
        float total = 0.0f;
        void See(const vertex& x, int i)
        {
            const float t = x.cost + x.c_acc;
            const bool take = x.cost >= 0.0f && (best < 0 || t < total);
            best = take ? i : best;
            total = take ? t : total;
        }
    };
    Running r0, r1, r2, r3;
    const vertex* v = m_Path.data();
    const int n = static_cast<int>(m_Path.size());
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
    {
        r0.See(v[i], i);
        r1.See(v[i + 1], i + 1);
        r2.See(v[i + 2], i + 2);
        r3.See(v[i + 3], i + 3);
    }
    for (; i < n; ++i)
        r0.See(v[i], i);
    const int best[kLanes] = {r0.best, r1.best, r2.best, r3.best};
    const float bestTotal[kLanes] = {r0.total, r1.total, r2.total, r3.total};
    int result = -1;
    float resultTotal = 0.0f;
    for (int lane = 0; lane < kLanes; ++lane)
        if (best[lane] >= 0 &&
            (result < 0 || bestTotal[lane] < resultTotal || (bestTotal[lane] == resultTotal && best[lane] < result)))
        {
            result = best[lane];
            resultTotal = bestTotal[lane];
        }
    return result;
}

namespace
{
// Whether segment a-b crosses edge C-D. The parameters along both segments are ua / den and
// ub / den, each inside [0, 1]. For a finite den the quotients are compared without dividing: a
// correctly rounded quotient of doubles is at most 1 exactly when the numerator is at most the
// denominator (a larger numerator is at least one step of the denominator above it, which rounds
// past 1), and not below 0 exactly when the numerator has the denominator's sign or is zero.
bool EdgeCrosses(const Vector2f& a, const Vector2f& b, const Vector2f& C, const Vector2f& D)
{
    if (C == a || D == b || C == b || D == a)
        return false;
    const float abx = b.x - a.x, aby = b.y - a.y;
    const float cdx = D.x - C.x, cdy = D.y - C.y;
    const float den = cdy * abx - cdx * aby;
    if (std::fabs(den) < 0.00001f)
        return false;
    const double ua = double(cdx) * double(a.y - C.y) - double(cdy) * double(a.x - C.x);
    const double ub = double(abx) * double(a.y - C.y) - double(aby) * double(a.x - C.x);
    const double d = den;
    if (d > 0.0 && d <= double(std::numeric_limits<float>::max()))
        return ua >= 0.0 && ua <= d && ub >= 0.0 && ub <= d;
    if (d < 0.0 && d >= -double(std::numeric_limits<float>::max()))
        return ua <= 0.0 && ua >= d && ub <= 0.0 && ub >= d;
    const double qa = ua / d, qb = ub / d;
    return qa >= 0.0 && qa <= 1.0 && qb >= 0.0 && qb <= 1.0;
}

#if defined(__x86_64__)
bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

__attribute__((target("avx2"))) inline __m256 Equal8(__m256 u, __m256 v)
{
    return _mm256_cmp_ps(u, v, _CMP_EQ_OQ);
}

// EdgeCrosses for the eight edges (x[k], y[k]) - (x[k + 1], y[k + 1]), k = 0..7, the same
// operations lane by lane (no fused multiply-adds). Lanes of live clear are not asked. A block
// with a denominator that is not finite is left to the plain test (returns -1).
__attribute__((target("avx2"))) int CrossesAny8(const float* x, const float* y, const Vector2f& a, const Vector2f& b, int live)
{
    const __m256 ax = _mm256_set1_ps(a.x), ay = _mm256_set1_ps(a.y), bx = _mm256_set1_ps(b.x), by = _mm256_set1_ps(b.y);
    const __m256 abx = _mm256_set1_ps(b.x - a.x), aby = _mm256_set1_ps(b.y - a.y);
    const __m256 Cx = _mm256_loadu_ps(x), Cy = _mm256_loadu_ps(y);
    const __m256 Dx = _mm256_loadu_ps(x + 1), Dy = _mm256_loadu_ps(y + 1);
    const __m256 skip = _mm256_or_ps(_mm256_or_ps(_mm256_and_ps(Equal8(Cx, ax), Equal8(Cy, ay)), _mm256_and_ps(Equal8(Dx, bx), Equal8(Dy, by))),
                                     _mm256_or_ps(_mm256_and_ps(Equal8(Cx, bx), Equal8(Cy, by)), _mm256_and_ps(Equal8(Dx, ax), Equal8(Dy, ay))));
    const __m256 cdx = _mm256_sub_ps(Dx, Cx), cdy = _mm256_sub_ps(Dy, Cy);
    const __m256 den = _mm256_sub_ps(_mm256_mul_ps(cdy, abx), _mm256_mul_ps(cdx, aby));
    const __m256 absDen = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), den);
    // Not below the threshold (a NaN is not below it either).
    const __m256 tested = _mm256_andnot_ps(skip, _mm256_cmp_ps(absDen, _mm256_set1_ps(0.00001f), _CMP_NLT_UQ));
    int testedBits = _mm256_movemask_ps(tested) & live;
    if (testedBits == 0)
        return 0;
    const __m256 finite = _mm256_cmp_ps(absDen, _mm256_set1_ps(std::numeric_limits<float>::max()), _CMP_LE_OQ);
    if ((~_mm256_movemask_ps(finite)) & testedBits)
        return -1;
    const __m256 acy = _mm256_sub_ps(ay, Cy), acx = _mm256_sub_ps(ax, Cx);
    const __m256d abxd = _mm256_set1_pd(double(b.x - a.x)), abyd = _mm256_set1_pd(double(b.y - a.y));
    const __m256d zero = _mm256_setzero_pd(), signBit = _mm256_set1_pd(-0.0);
    int hits = 0;
    for (int half = 0; half < 2; ++half)
    {
        const __m256d cdxd = _mm256_cvtps_pd(half ? _mm256_extractf128_ps(cdx, 1) : _mm256_castps256_ps128(cdx));
        const __m256d cdyd = _mm256_cvtps_pd(half ? _mm256_extractf128_ps(cdy, 1) : _mm256_castps256_ps128(cdy));
        const __m256d acxd = _mm256_cvtps_pd(half ? _mm256_extractf128_ps(acx, 1) : _mm256_castps256_ps128(acx));
        const __m256d acyd = _mm256_cvtps_pd(half ? _mm256_extractf128_ps(acy, 1) : _mm256_castps256_ps128(acy));
        const __m256d d = _mm256_cvtps_pd(half ? _mm256_extractf128_ps(den, 1) : _mm256_castps256_ps128(den));
        // Both numerators take the denominator's sign off (an exact flip), so one test serves
        // either sign: 0 <= u <= |den| (a zero of either sign passes, as it does as a quotient).
        const __m256d dSign = _mm256_and_pd(d, signBit), dAbs = _mm256_andnot_pd(signBit, d);
        const __m256d ua = _mm256_xor_pd(_mm256_sub_pd(_mm256_mul_pd(cdxd, acyd), _mm256_mul_pd(cdyd, acxd)), dSign);
        const __m256d ub = _mm256_xor_pd(_mm256_sub_pd(_mm256_mul_pd(abxd, acyd), _mm256_mul_pd(abyd, acxd)), dSign);
        const __m256d hit =
            _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(ua, zero, _CMP_GE_OQ), _mm256_cmp_pd(ua, dAbs, _CMP_LE_OQ)),
                          _mm256_and_pd(_mm256_cmp_pd(ub, zero, _CMP_GE_OQ), _mm256_cmp_pd(ub, dAbs, _CMP_LE_OQ)));
        hits |= _mm256_movemask_pd(hit) << (half * 4);
    }
    return (hits & testedBits) != 0;
}
#endif
}  // namespace

void SpriteMeshGenerator::path::cross_rows() const
{
    // The positions as two rows, the first point repeated at the end (it closes the outline) and
    // seven more copies so that the last block of eight edges reads inside the rows.
    const std::size_t n = m_Path.size();
    m_CrossX.resize(n + 8);
    m_CrossY.resize(n + 8);
    for (std::size_t k = 0; k < n; ++k)
    {
        m_CrossX[k] = m_Path[k].p.x;
        m_CrossY[k] = m_Path[k].p.y;
    }
    for (std::size_t k = n; k < n + 8; ++k)
    {
        m_CrossX[k] = n ? m_Path[0].p.x : 0.0f;
        m_CrossY[k] = n ? m_Path[0].p.y : 0.0f;
    }
}

bool SpriteMeshGenerator::path::self_intersect(const Vector2f& a, const Vector2f& b) const
{
    cross_rows();
    return crosses(a, b);
}

bool SpriteMeshGenerator::path::crosses(const Vector2f& a, const Vector2f& b) const
{
    const int n = static_cast<int>(m_Path.size());
    int i = 1;
#if defined(__x86_64__)
    // Eight edges at a time; any crossing answers, so the order of the edges is free.
    if (HasAvx2())
    {
        // The last block asks only for the edges left (the rows run on past them).
        for (; i <= n; i += 8)
        {
            const int count = std::min(8, n - i + 1);
            const int r = CrossesAny8(m_CrossX.data() + i - 1, m_CrossY.data() + i - 1, a, b, (1 << count) - 1);
            if (r > 0)
                return true;
            if (r < 0)
                for (int k = i; k < i + count; ++k)
                    if (EdgeCrosses(a, b, m_Path[k - 1].p, m_Path[k == n ? 0 : k].p))
                        return true;
        }
    }
#endif
    for (; i <= n; ++i)
        if (EdgeCrosses(a, b, m_Path[i - 1].p, m_Path[i == n ? 0 : i].p))
            return true;
    return false;
}

// The cheapest removable vertex of a path being simplified, found in a row of keys kept beside
// the vertices: the total (cost and accumulated cost) of a removable vertex, NaN for one that
// cannot be removed. The smallest key, then the first vertex holding it, is the vertex min_cost
// finds: totals are never NaN (both parts are at least 0 where the cost counts) and a NaN key
// neither lowers the minimum nor equals it.
struct SpriteMeshGenerator::path::tracking
{
    std::vector<float> keys;

    static float Key(const vertex& v)
    {
        return v.cost >= 0.0f ? v.cost + v.c_acc : std::numeric_limits<float>::quiet_NaN();
    }
    void Build(const std::vector<vertex>& path)
    {
        keys.resize(path.size());
        for (std::size_t i = 0; i < path.size(); ++i)
            keys[i] = Key(path[i]);
    }
    void Refresh(const std::vector<vertex>& path, int index) { keys[index] = Key(path[index]); }
    void Erase(int index) { keys.erase(keys.begin() + index); }
    int Cheapest() const
    {
        const float* k = keys.data();
        const int n = static_cast<int>(keys.size());
        // minps gives its second operand when either is NaN: NaN keys leave the running minimum.
        __m128 low = _mm_set1_ps(std::numeric_limits<float>::infinity());
        int i = 0;
        for (; i + 4 <= n; i += 4)
            low = _mm_min_ps(_mm_loadu_ps(k + i), low);
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, low);
        float smallest = std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
        for (; i < n; ++i)
            if (k[i] < smallest)
                smallest = k[i];
        const __m128 wanted = _mm_set1_ps(smallest);
        for (i = 0; i + 4 <= n; i += 4)
            if (const int equal = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(k + i), wanted)))
                return i + __builtin_ctz(static_cast<unsigned>(equal));
        for (; i < n; ++i)
            if (k[i] == smallest)
                return i;
        return -1;  // nothing removable (every key NaN)
    }
};

bool SpriteMeshGenerator::path::select()
{
    return select(nullptr);
}

bool SpriteMeshGenerator::path::select(tracking* tracked)
{
    if (m_Path.size() < 5)
        return false;
    // The outline does not change while removals are refused: its rows serve every attempt (and
    // simplify keeps them up to date itself).
    if (!tracked)
        cross_rows();
    for (;;)
    {
        const int d = tracked ? tracked->Cheapest() : min_cost();
        if (d < 0)
            return false;
        vertex& v = m_Path[d];
        const int prevIndex = wrap(d - 1), nextIndex = wrap(d + 1);
        vertex& prev = m_Path[prevIndex];
        vertex& next = m_Path[nextIndex];
        if (v.s == 1)
        {
            if (crosses(prev.p, next.p))
            {
                v.cost = -1.0f;
                if (tracked)
                    tracked->Refresh(m_Path, d);
                continue;
            }
            prev.c_acc += v.cost;
            next.c_acc += v.cost;
            m_Queue.push_back(prevIndex);
            m_Queue.push_back(nextIndex);
        }
        else
        {
            const Vector2f A = prev.p + prev.n * v.t;
            const Vector2f B = next.p + next.n * v.t;
            const Vector2f P2 = at(d - 2).p, N2 = at(d + 2).p;
            if (crosses(P2, A) || crosses(A, B) || crosses(B, N2))
            {
                v.cost = -1.0f;
                if (tracked)
                    tracked->Refresh(m_Path, d);
                continue;
            }
            prev.p = A;
            next.p = B;
            prev.c_acc += v.cost;
            next.c_acc += v.cost;
            m_Queue.push_back(wrap(d - 2));
            m_Queue.push_back(prevIndex);
            m_Queue.push_back(nextIndex);
            m_Queue.push_back(wrap(d + 2));
            if (tracked)
            {
                m_CrossX[prevIndex] = A.x;
                m_CrossY[prevIndex] = A.y;
                m_CrossX[nextIndex] = B.x;
                m_CrossY[nextIndex] = B.y;
            }
        }
        m_Path.erase(m_Path.begin() + d);
        for (int& q : m_Queue)
            if (q > d)
                --q;
        if (tracked)
        {
            // The neighbours' totals change with their accumulated costs; simplify refreshes them
            // with their new costs (both are queued) before the next removal.
            tracked->Erase(d);
            m_CrossX.erase(m_CrossX.begin() + d);
            m_CrossY.erase(m_CrossY.begin() + d);
            // The copies of the first point that close the rows.
            const std::size_t n = m_Path.size();
            for (std::size_t k = n; k < n + 8; ++k)
            {
                m_CrossX[k] = m_Path[0].p.x;
                m_CrossY[k] = m_Path[0].p.y;
            }
        }
        return true;
    }
}

void SpriteMeshGenerator::path::simplify(float level)
{
    m_Path = m_Saved;
    m_Queue.clear();
    const int n = static_cast<int>(m_Path.size());
    if (!(level > 0.0f))
        level = 0.0f;   // negative, or not a number
    level = std::min(level, 1.0f);
    const int target = std::max(static_cast<int>(static_cast<float>(n) * (1.0f - level)), 5);

    if (n >= 5)
    {
        tracking tracked;
        for (int i = 0; i < n; ++i)
            m_Queue.push_back(i);
        for (bool first = true;; first = false)
        {
            const int m = static_cast<int>(m_Path.size());
            for (int q : m_Queue)
            {
                m_Path[q].n = dec(q);
                m_Path[q].s = inf(q);
            }
            for (int q : m_Queue)
            {
                if (m_Path[q].s == 1)
                    cve_cost(q);
                else
                    cvx_cost(q);
            }
            if (first)
            {
                tracked.Build(m_Path);
                cross_rows();
            }
            else
                for (int q : m_Queue)
                    tracked.Refresh(m_Path, q);
            m_Queue.clear();
            const bool removed = select(&tracked);
            if (m <= target || !removed)
                break;
        }
        m_Queue.clear();
    }
    if (m_Sign == '+')
        clip();
}

// ---------------------------------------------------------------- clipping

bool SpriteMeshGenerator::path::clip_inside(const Vector2f& p, int side) const
{
    switch (side)
    {
        case kClipLeft: return p.x >= m_Min.x;
        case kClipRight: return p.x <= m_Max.x;
        case kClipBottom: return p.y >= m_Min.y;
        case kClipTop: return p.y <= m_Max.y;
        default: return true;
    }
}

Vector2f SpriteMeshGenerator::path::clip_isec(const Vector2f& inside, const Vector2f& outside, int side) const
{
    const float m = (outside.y - inside.y) / (outside.x - inside.x);
    const double b = double(inside.y) - double(inside.x) * double(m);
    switch (side)
    {
        case kClipLeft:
        case kClipRight:
        {
            const float x = side == kClipLeft ? m_Min.x : m_Max.x;
            return Vector2f(x, static_cast<float>(double(x) * m + b));
        }
        case kClipBottom:
        case kClipTop:
        {
            const float y = side == kClipBottom ? m_Min.y : m_Max.y;
            if (!std::isfinite(m))
                return Vector2f(inside.x, y);
            return Vector2f(static_cast<float>((double(y) - b) / m), y);
        }
        default:
            return Vector2f(0.0f, 0.0f);
    }
}

void SpriteMeshGenerator::path::clip_edge(int side)
{
    const std::size_t n = m_Path.size();
    std::vector<vertex> out;
    out.reserve(n + 4);
    for (std::size_t k = 0; k < n; ++k)
    {
        const vertex& s = m_Path[k];
        const vertex& e = m_Path[(k + 1) % n];
        const bool sIn = clip_inside(s.p, side), eIn = clip_inside(e.p, side);
        if (sIn && eIn)
            out.push_back(e);
        else if (!sIn && eIn)
        {
            out.push_back(vertex(clip_isec(e.p, s.p, side)));
            out.push_back(e);
        }
        else if (sIn && !eIn)
            out.push_back(vertex(clip_isec(s.p, e.p, side)));
    }
    m_Path.swap(out);
}

void SpriteMeshGenerator::path::clip()
{
    for (int side : {kClipLeft, kClipRight, kClipBottom, kClipTop})
        if (!m_Path.empty())
            clip_edge(side);
}
