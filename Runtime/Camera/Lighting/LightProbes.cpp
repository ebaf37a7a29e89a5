/*
 * Finds the lighting at a point by walking from cell to cell until one holds the point, then
 * blending its corner probes by barycentric weights. Inner cells get their weights from a stored
 * matrix; outer cells first solve a polynomial for how far their hull face must move along its
 * rays to reach the point. The walk indexes cells, probes and rays unchecked, so loaded data
 * passes ValidateTetrahedralization first. Realtime coefficients are attached by pointer and added
 * to the baked ones at blend time.
 */
#include "Runtime/Camera/Lighting/LightProbes.h"

#include <cmath>
#include <string>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(LightProbes, LightProbes, &LightProbes::InitializeClass, nullptr, &LightProbes::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

namespace
{
// Returns a real root of t^3 + c0 t^2 + c1 t + c2. Substituting t = y - a removes the squared term
// and leaves y^3 + 3qy + 2r = 0, whose discriminant picks the branch.
float SolveCubic(float c0, float c1, float c2)
{
    const double b = c0, c = c1, d = c2;
    const double a = b / 3.0;
    const double q = c / 3.0 - a * a;
    const double r = a * a * a - b * c / 6.0 + d / 2.0;
    const double disc = q * q * q + r * r;
    if (disc >= 0.0)
    {
        const double x = std::sqrt(disc) - r;
        // pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
        // first.
        const double s = x > 0.0 ? std::pow(x, 1.0 / 3.0) : -std::pow(-x, 1.0 / 3.0);
        return (float)(s - q / s - a);
    }
    // Three real roots: theta / 3 stays within 0 to 60 degrees, which selects the largest. For -6,
    // 11, -6 (roots 1, 2, 3), a = -2, q = -1/3 and r = 0, giving 1 + 2 = 3.
    const double theta = std::acos(-r / std::sqrt(-q * q * q));
    return (float)(2.0 * std::sqrt(-q) * std::cos(theta / 3.0) - a);
}

// Root of c0 t^2 + c1 t + c2 with the positive square root: 1, -3, 2 gives (3 + 1) / 2 = 2. A tiny
// c0 would blow up the division, so the equation is then treated as linear; 0 stands for no usable
// root.
float SolveQuadratic(float c0, float c1, float c2)
{
    const float kEpsilon = 0.00001f;
    if (std::fabs(c0) >= kEpsilon)
    {
        const float disc = c1 * c1 - 4.0f * c0 * c2;
        return disc < 0.0f ? 0.0f : (-c1 + std::sqrt(disc)) / (2.0f * c0);
    }
    return std::fabs(c1) > kEpsilon ? -c2 / c1 : 0.0f;
}

bool AllNonNegative(const Vector4f& w)
{
    return w.x >= 0.0f && w.y >= 0.0f && w.z >= 0.0f && w.w >= 0.0f;
}

// The comparisons are strict, so a tie goes to the later corner.
int SmallestCorner(const Vector4f& w)
{
    if (w.x < w.y && w.x < w.z && w.x < w.w)
        return 0;
    if (w.y < w.z && w.y < w.w)
        return 1;
    if (w.z < w.w)
        return 2;
    return 3;
}
} // namespace

Vector3f LightProbeUtils::BarycentricCoordinates3DTriangle(const Vector3f* t, const Vector3f& p)
{
    // The triangle is projected along the largest component of its normal, which keeps the divisor
    // as far from zero as possible. The divisor is twice the signed projected area, and its sign
    // matches the axis order used by area().
    const Vector3f m = Cross(t[1] - t[0], t[2] - t[0]);
    const float ax = std::fabs(m.x), ay = std::fabs(m.y), az = std::fabs(m.z);
    int i1, i2;
    float divisor;
    if (ax >= ay && ax >= az)
    {
        i1 = 1, i2 = 2, divisor = m.x;
    }
    else if (ay >= ax && ay >= az)
    {
        i1 = 0, i2 = 2, divisor = -m.y;
    }
    else
    {
        i1 = 0, i2 = 1, divisor = m.z;
    }
    auto area = [&](const Vector3f& P, const Vector3f& Q, const Vector3f& R) {
        return (P[i1] - Q[i1]) * (Q[i2] - R[i2]) - (Q[i1] - R[i1]) * (P[i2] - Q[i2]);
    };
    // Each weight is the area left when p replaces that corner, divided by the whole; the third is
    // the remainder, so the sum is 1.
    const float u = area(p, t[1], t[2]) / divisor;
    const float v = area(p, t[2], t[0]) / divisor;
    return Vector3f(u, v, 1.0f - u - v);
}

void GetBarycentricCoordinatesForOuterCell(const Vector3f** h, const dynamic_array<Vector3f>& rays, const Vector3f& p,
                                           const Tetrahedron& cell, Vector4f& weights, float& t)
{
    // The normal is not normalised, so s is a scaled distance and only its sign matters here.
    const Vector3f n = Cross(*h[2] - *h[0], *h[1] - *h[0]);
    const float s = Dot(p - *h[0], n);
    t = s;
    if (s < 0.0f)
    {
        // Behind the hull face: -1 in the fourth weight makes SmallestCorner return 3, sending the
        // walk through neighbors[3].
        weights = Vector4f(0, 0, 0, -1);
        return;
    }
    float c[3];
    for (int r = 0; r < 3; ++r)
        c[r] = cell.Get(r, 0) * p.x + cell.Get(r, 1) * p.y + cell.Get(r, 2) * p.z + cell.Get(r, 3);
    t = cell.indices[3] == -1 ? SolveCubic(c[0], c[1], c[2]) : SolveQuadratic(c[0], c[1], c[2]);
    Vector3f moved[3];
    // Hull rays are indexed by probe, like the positions. The weights are then taken in the moved
    // triangle, with the fourth fixed at 0 so that only the three sides can push the walk on.
    for (int k = 0; k < 3; ++k)
        moved[k] = *h[k] + rays[(size_t)cell.indices[k]] * t;
    const Vector3f b = LightProbeUtils::BarycentricCoordinates3DTriangle(moved, p);
    weights = Vector4f(b.x, b.y, b.z, 0.0f);
}

void LightProbes::LightProbeData::GetLightProbeInterpolationWeights(const Vector3f& p, int& cell, Vector4f& weights, float& t,
                                                                    int& moves) const
{
    const dynamic_array<Tetrahedron>& cells = m_Tetrahedralization.m_Tetrahedra;
    const int count = (int)cells.size();
    // Any unusable start, such as -1 for no previous cell, begins at cell 0.
    if (cell < 0 || cell >= count)
        cell = 0;
    moves = 0;
    if (count == 0)
        return;
    int previous = -1, beforePrevious = -1;
    for (;;)
    {
        const Tetrahedron& c = cells[(size_t)cell];
        if (c.indices[3] >= 0)
        {
            // Inner matrices work relative to the fourth corner and yield three weights; the
            // fourth is what remains to 1. These cells leave t untouched.
            const Vector3f d = p - m_Positions[(size_t)c.indices[3]];
            float w[3];
            for (int r = 0; r < 3; ++r)
                w[r] = c.Get(r, 0) * d.x + c.Get(r, 1) * d.y + c.Get(r, 2) * d.z;
            weights = Vector4f(w[0], w[1], w[2], 1.0f - w[0] - w[1] - w[2]);
        }
        else
        {
            const Vector3f* face[3] = {&m_Positions[(size_t)c.indices[0]], &m_Positions[(size_t)c.indices[1]],
                                       &m_Positions[(size_t)c.indices[2]]};
            GetBarycentricCoordinatesForOuterCell(face, m_Tetrahedralization.m_HullRays, p, c, weights, t);
        }
        // Rounding near a shared face can bounce the walk A, B, A; the second visit to A ends it,
        // so the weights returned may be slightly negative.
        if (AllNonNegative(weights) || cell == beforePrevious)
            return;
        beforePrevious = previous;
        previous = cell;
        // A negative weight puts p beyond the face opposite that corner, and neighbors[i] is the
        // cell across it.
        cell = c.neighbors[SmallestCorner(weights)];
        // Bounds longer cycles: with 5 cells the walk makes at most 5 moves.
        if (++moves >= count)
            return;
    }
}

const char* LightProbes::LightProbeData::FindFault() const
{
    const long long probes = (long long)m_Positions.size();
    const long long cells = (long long)m_Tetrahedralization.m_Tetrahedra.size();
    const long long rays = (long long)m_Tetrahedralization.m_HullRays.size();
    for (const Tetrahedron& c : m_Tetrahedralization.m_Tetrahedra)
    {
        // The fourth index of an outer cell is a marker, not a probe, so only three corners are
        // checked; all four neighbours must exist in either kind.
        const bool outer = c.indices[3] < 0;
        for (int i = 0; i < (outer ? 3 : 4); ++i)
        {
            if (c.indices[i] < 0 || c.indices[i] >= probes)
                return "a cell corner names a probe that does not exist";
            if (outer && c.indices[i] >= rays)
                return "a hull probe has no hull ray";
        }
        for (int i = 0; i < 4; ++i)
            if (c.neighbors[i] < 0 || c.neighbors[i] >= cells)
                return "a cell neighbour names a cell that does not exist";
    }
    return nullptr;
}

LightProbes::LightProbes(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

LightProbes::~LightProbes() = default;

bool LightProbes::ValidateTetrahedralization()
{
    const char* fault = m_Data.FindFault();
    if (fault == nullptr)
        return true;
    ErrorStringObject(std::string("The light probes \"") + GetName() + "\" hold cells that cannot be used (" + fault +
                          "); they are dropped and the probes light nothing.",
                      GetInstanceID());
    // With no cells left, interpolation takes its empty path and returns zero lighting; positions
    // and baked coefficients stay.
    m_Data.m_Tetrahedralization.m_Tetrahedra.clear();
    m_Data.m_Tetrahedralization.m_HullRays.clear();
    return false;
}

bool LightProbes::GetCombinedProbe(unsigned int index, float realtimeWeight, SphericalHarmonicsL2& out) const
{
    if (index < m_BakedCoefficients.size())
        out = m_BakedCoefficients[index].sh;
    else
        out.SetZero();
    // Realtime lighting is added on top of the baked value, or of zero when the index has no baked
    // entry.
    if (m_AttachedRealtimeCoefficients != nullptr && index < m_AttachedRealtimeCoefficients->size())
        out.AddWeighted((*m_AttachedRealtimeCoefficients)[index], realtimeWeight);
    return true;
}

// Adds to out without clearing it, so the caller zeroes it first.
void LightProbes::InterpolateLightProbeCoefficients(int cell, const Vector4f& weights, float realtimeWeight, SphericalHarmonicsL2& out) const
{
    const Tetrahedron& c = m_Data.m_Tetrahedralization.m_Tetrahedra[(size_t)cell];
    const int corners = c.indices[3] >= 0 ? 4 : 3;
    const float w[4] = {weights.x, weights.y, weights.z, weights.w};
    for (int i = 0; i < corners; ++i)
    {
        SphericalHarmonicsL2 probe;
        GetCombinedProbe((unsigned)c.indices[i], realtimeWeight, probe);
        out.AddWeighted(probe, w[i]);
    }
}

// On entry cell is the hint where the walk starts; on return it is where the walk ended, or -1
// with zero weights when there is nothing to interpolate.
void LightProbes::GetInterpolatedLightProbe(const Vector3f& p, float realtimeWeight, int& cell, Vector4f& weights, float& t,
                                            SphericalHarmonicsL2& out) const
{
    out.SetZero();
    const int cells = (int)m_Data.m_Tetrahedralization.m_Tetrahedra.size();
    if (cells == 0 || m_Data.GetNumProbes() == 0)
    {
        cell = -1;
        weights = Vector4f(0, 0, 0, 0);
        return;
    }
    int moves = 0;
    m_Data.GetLightProbeInterpolationWeights(p, cell, weights, t, moves);
    if (cell >= 0 && cell < cells)
        InterpolateLightProbeCoefficients(cell, weights, realtimeWeight, out);
}

void LightProbes::SetBakedCoefficients(const SphericalHarmonicsL2* coefficients, int count)
{
    m_BakedCoefficients.clear();
    for (int i = 0; i < count; ++i)
        m_BakedCoefficients.push_back(BakedProbe{coefficients[i]});
}

void LightProbes::SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL1>* coefficients)
{
    // Only the pointer is kept, so the array must outlive the attachment. An array whose size
    // differs from the probe count is ignored and the previous one stays attached.
    if (coefficients == nullptr)
        m_AttachedRealtimeCoefficients = nullptr;
    else if ((int)coefficients->size() == m_Data.GetNumProbes())
        m_AttachedRealtimeCoefficients = coefficients;
}

std::pair<int, int> LightProbes::GetNonTetrahedralizedProbeSetIndexOffsetAndSize(const Hash128& hash) const
{
    auto it = m_Data.m_NonTetrahedralizedProbeSetIndexMap.find(StoredHash128(hash));
    // The stored map value is an index into m_ProbeSets; an unknown hash or an index out of range
    // both yield offset -1 and size 0.
    if (it == m_Data.m_NonTetrahedralizedProbeSetIndexMap.end() || it->second < 0 ||
        (size_t)it->second >= m_Data.m_ProbeSets.size())
        return {-1, 0};
    const ProbeSetIndex& set = m_Data.m_ProbeSets[(size_t)it->second];
    return {set.m_Offset, set.m_Size};
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& p, const BaseRenderer* renderer, SphericalHarmonicsL2& out) const
{
    int cell = renderer != nullptr ? renderer->GetLightProbeIndex() : -1;
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    // Without lightmap settings, the scale of a default-constructed GISettings applies.
    const float realtimeWeight = settings != nullptr ? settings->GetGISettings().m_IndirectOutputScale : GISettings().m_IndirectOutputScale;
    Vector4f weights;
    float t = 0.0f;
    GetInterpolatedLightProbe(p, realtimeWeight, cell, weights, t, out);
}

void LightProbes::ApplyFromSceneLoad()
{
    SetPendingData(m_Data.m_ProbeSets);
}

void LightProbes::SetPendingData(const dynamic_array<ProbeSetIndex>& sets)
{
    m_PendingProbeSets.clear();
    for (const ProbeSetIndex& set : sets)
        m_PendingProbeSets.push_unsorted(set.m_Hash.hash, set);
    // Entries went in unsorted, so this single sort must come before any look-up by hash.
    m_PendingProbeSets.sort_keep_duplicates();
}

int LightProbes::GetPendingCoefficientsOffset(const PendingProbeSets& map, const Hash128& hash)
{
    auto found = map.find(hash);
    return found != map.end() ? found->second.m_Offset : -1;
}
