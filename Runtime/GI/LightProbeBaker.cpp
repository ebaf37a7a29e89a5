#include "Runtime/GI/LightProbeBaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include "Runtime/Math/ColorSpace.h"

namespace
{
struct V3
{
    double x, y, z;
};
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(const V3& a) { return std::sqrt(Dot(a, a)); }
V3 ToV3(const Vector3f& v) { return {v.x, v.y, v.z}; }

// Six times the signed volume: positive when d lies on the side of abc that (b - a) x (c - a)
// points to.
double Orient(const V3& a, const V3& b, const V3& c, const V3& d) { return Dot(Cross(b - a, c - a), d - a); }

// The nudge of probe i along each axis, in [-1, 1]: a fixed hash, so every build makes the same
// cells.
double Nudge(uint32_t i, uint32_t axis)
{
    uint32_t h = i * 0x9E3779B1u ^ (axis + 1) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (double)h / 2147483647.5 - 1.0;
}

struct Cell
{
    std::array<int, 4> v;
    V3 center;
    double radius2;
    bool alive;
};

bool Circumsphere(const V3& a, const V3& b, const V3& c, const V3& d, V3& center, double& radius2)
{
    const V3 ba = b - a, ca = c - a, da = d - a;
    const double det = 2.0 * Dot(ba, Cross(ca, da));
    if (det == 0.0)
        return false;
    const V3 n = Cross(ca, da) * Dot(ba, ba) + Cross(da, ba) * Dot(ca, ca) + Cross(ba, ca) * Dot(da, da);
    const V3 offset = n * (1.0 / det);
    center = a + offset;
    radius2 = Dot(offset, offset);
    return true;
}

using Face = std::array<int, 3>;
Face SortedFace(int a, int b, int c)
{
    Face f{a, b, c};
    std::sort(f.begin(), f.end());
    return f;
}

// Bowyer-Watson over the points inside a tetrahedron far larger than them; the cells that keep
// a corner of that tetrahedron are dropped at the end. Corners are ordered with positive volume.
// Whether the positions, as given, lie in one plane (or on one line or spot): no four of them
// span a volume above a billionth of the extent's cube.
bool IsFlat(const dynamic_array<Vector3f>& positions, double extent)
{
    const V3 a = ToV3(positions[0]);
    auto farthest = [&](auto measure) {
        size_t best = 0;
        double most = -1.0;
        for (size_t i = 0; i < positions.size(); ++i)
        {
            const double m = measure(ToV3(positions[i]));
            if (m > most)
            {
                most = m;
                best = i;
            }
        }
        return std::make_pair(best, most);
    };
    const V3 b = ToV3(positions[farthest([&](const V3& p) { return Length(p - a); }).first]);
    const V3 c = ToV3(positions[farthest([&](const V3& p) { return Length(Cross(b - a, p - a)); }).first]);
    const double volume = farthest([&](const V3& p) { return std::fabs(Orient(a, b, c, p)); }).second;
    return !(volume > extent * extent * extent * 1e-9);
}

bool Delaunay(const std::vector<V3>& input, std::vector<std::array<int, 4>>& out)
{
    const int n = (int)input.size();
    V3 lo = input[0], hi = input[0];
    for (const V3& p : input)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const V3 mid = (lo + hi) * 0.5;
    const double size = std::max(Length(hi - lo), 1e-6) * 1000.0;
    std::vector<V3> points = input;
    points.push_back(mid + V3{0, 0, 3 * size});
    points.push_back(mid + V3{2.8 * size, 0, -size});
    points.push_back(mid + V3{-1.4 * size, 2.45 * size, -size});
    points.push_back(mid + V3{-1.4 * size, -2.45 * size, -size});
    std::vector<Cell> cells;
    auto add = [&](std::array<int, 4> v) {
        if (Orient(points[v[0]], points[v[1]], points[v[2]], points[v[3]]) < 0)
            std::swap(v[0], v[1]);
        Cell cell{v, {}, 0.0, true};
        if (!Circumsphere(points[v[0]], points[v[1]], points[v[2]], points[v[3]], cell.center, cell.radius2))
            return false;
        cells.push_back(cell);
        return true;
    };
    if (!add({n, n + 1, n + 2, n + 3}))
        return false;
    std::map<Face, int> boundary;
    std::vector<size_t> cavity;
    for (int i = 0; i < n; ++i)
    {
        const V3& p = points[i];
        cavity.clear();
        for (size_t c = 0; c < cells.size(); ++c)
        {
            const Cell& cell = cells[c];
            if (!cell.alive)
                continue;
            const V3 d = p - cell.center;
            if (Dot(d, d) < cell.radius2)
                cavity.push_back(c);
        }
        // The cavity's boundary: the faces that only one of its cells has.
        boundary.clear();
        for (size_t c : cavity)
        {
            cells[c].alive = false;
            const std::array<int, 4>& v = cells[c].v;
            for (int k = 0; k < 4; ++k)
            {
                const Face f = SortedFace(v[(k + 1) % 4], v[(k + 2) % 4], v[(k + 3) % 4]);
                auto found = boundary.find(f);
                if (found == boundary.end())
                    boundary.emplace(f, 1);
                else
                    ++found->second;
            }
        }
        for (const auto& [face, count] : boundary)
            if (count == 1 && !add({face[0], face[1], face[2], i}))
                return false;
        // Keep the list short: drop what the cavity removed.
        if (cells.size() > 64 && cavity.size() * 4 > cells.size() / 8)
            cells.erase(std::remove_if(cells.begin(), cells.end(), [](const Cell& c) { return !c.alive; }), cells.end());
    }
    out.clear();
    for (const Cell& cell : cells)
        if (cell.alive && *std::max_element(cell.v.begin(), cell.v.end()) < n)
            out.push_back(cell.v);
    return !out.empty();
}

void SetInnerMatrix(const std::vector<V3>& p, Tetrahedron& cell)
{
    const V3& c3 = p[cell.indices[3]];
    const V3 col[3] = {p[cell.indices[0]] - c3, p[cell.indices[1]] - c3, p[cell.indices[2]] - c3};
    // m(r, c) = component r of column c.
    auto m = [&](int r, int c) { return r == 0 ? col[c].x : r == 1 ? col[c].y : col[c].z; };
    const double det = Dot(col[0], Cross(col[1], col[2]));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // The inverse's (r, c) is the cofactor of (c, r) over the determinant.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            cell.matrix[3 * c + r] = (float)((m(r1, c1) * m(r2, c2) - m(r1, c2) * m(r2, c1)) / det);
        }
    for (int r = 0; r < 3; ++r)
        cell.matrix[9 + r] = 0.0f;
}

// The outer cell's matrix. Every hull probe's ray leads away from the probes' centre c (r_k =
// h_k - c), so the hull face moved along its rays by t is the face grown about c by 1 + t, and
// (p - P0(t)) . ((P1(t) - P0(t)) x (P2(t) - P0(t))) = (1 + t)^2 ((p - h0) - t r0) . n for the
// face's normal n = (h1 - h0) x (h2 - h0). Its root above -1 solves the linear factor: the
// quadratic form with c0 = 0, c1 = -r0 . n and c2 = (p - h0) . n, scaled by 1 / |n| so that c1 is
// the face's distance from c (positive, c lies inside the hull). The weights are then those of
// p seen from c on the face: adjacent outer cells meet without gaps.
void SetOuterMatrix(const V3 h[3], const V3 r[3], Tetrahedron& cell)
{
    const V3 n = Cross(h[1] - h[0], h[2] - h[0]);
    const double scale = 1.0 / std::max(Length(n), 1e-30);
    cell.indices[3] = -2;
    const V3 linear[3] = {V3{0, 0, 0}, V3{0, 0, 0}, n * scale};
    const double constant[3] = {0.0, -Dot(r[0], n) * scale, -Dot(h[0], n) * scale};
    for (int row = 0; row < 3; ++row)
    {
        cell.matrix[row] = (float)linear[row].x;
        cell.matrix[3 + row] = (float)linear[row].y;
        cell.matrix[6 + row] = (float)linear[row].z;
        cell.matrix[9 + row] = (float)constant[row];
    }
}

// Fewer probes enclose no volume.
constexpr int kMinProbeCount = 4;
// How far probes are nudged apart, as a share of the extent of their bounds.
constexpr double kNudgeShare = 1e-6;
constexpr int kNoNeighbor = -1;

// Corner i of a cell's face k: 0 is the corner opposite the face, 1 to 3 the face's own.
int FaceCorner(const std::array<int, 4>& t, int k, int i) { return t[(k + i) % 4]; }

// The length of the probes' bounds' diagonal; false (with the error) when a position is not a
// finite number.
bool ProbeExtent(const dynamic_array<Vector3f>& positions, double& extent, std::string& error)
{
    const int n = (int)positions.size();
    V3 lo{0, 0, 0}, hi{0, 0, 0};
    for (int i = 0; i < n; ++i)
    {
        const Vector3f& p = positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        {
            error = "light probe " + std::to_string(i) + " has a position that is not a finite number";
            return false;
        }
        const V3 v = ToV3(p);
        lo = i == 0 ? v : V3{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = i == 0 ? v : V3{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    extent = Length(hi - lo);
    return true;
}

// Each position moved by its fixed nudge, out of the exact ties regular layouts put into the
// cells; the moved positions are the cells' corners.
std::vector<V3> NudgeProbesApart(dynamic_array<Vector3f>& positions, double extent)
{
    const double nudge = extent * kNudgeShare;
    std::vector<V3> points(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        Vector3f& p = positions[i];
        p = Vector3f((float)(p.x + Nudge(i, 0) * nudge), (float)(p.y + Nudge(i, 1) * nudge), (float)(p.z + Nudge(i, 2) * nudge));
        points[i] = ToV3(p);
    }
    return points;
}

// The inner cells, each with its matrix and the cells across its four faces.
void AddInnerCells(const std::vector<V3>& points, const std::vector<std::array<int, 4>>& tets, ProbeSetTetrahedralization& out)
{
    const int inner = (int)tets.size();
    std::map<Face, std::pair<int, int>> faces;  // face -> (cell, corner opposite), first seen
    out.m_Tetrahedra.resize_initialized(inner);
    for (int c = 0; c < inner; ++c)
    {
        Tetrahedron& cell = out.m_Tetrahedra[c];
        for (int k = 0; k < 4; ++k)
        {
            cell.indices[k] = tets[c][k];
            cell.neighbors[k] = kNoNeighbor;
        }
        SetInnerMatrix(points, cell);
        for (int k = 0; k < 4; ++k)
        {
            const Face f = SortedFace(FaceCorner(tets[c], k, 1), FaceCorner(tets[c], k, 2), FaceCorner(tets[c], k, 3));
            auto found = faces.find(f);
            if (found == faces.end())
                faces.emplace(f, std::make_pair(c, k));
            else
            {
                cell.neighbors[k] = found->second.first;
                out.m_Tetrahedra[found->second.first].neighbors[found->second.second] = c;
            }
        }
    }
}

// A face only one inner cell has: that cell, the corner opposite, and the face's corners.
struct HullFace
{
    int cell, corner;
    std::array<int, 3> v;
};

// The hull: the faces only one cell has, turned so that (h2 - h0) x (h1 - h0) points out. Each
// hull probe's ray (from the probes' centre through it) goes into out.m_HullRays.
std::vector<HullFace> FindHull(const std::vector<V3>& points, const std::vector<std::array<int, 4>>& tets,
                               ProbeSetTetrahedralization& out, std::vector<V3>& rays)
{
    const int n = (int)points.size();
    std::vector<HullFace> hull;
    V3 centre{0, 0, 0};
    for (const V3& p : points)
        centre = centre + p * (1.0 / n);
    rays.assign((size_t)n, V3{0, 0, 0});
    for (int c = 0; c < (int)tets.size(); ++c)
        for (int k = 0; k < 4; ++k)
        {
            if (out.m_Tetrahedra[c].neighbors[k] != kNoNeighbor)
                continue;
            const std::array<int, 4>& t = tets[c];
            std::array<int, 3> v{FaceCorner(t, k, 1), FaceCorner(t, k, 2), FaceCorner(t, k, 3)};
            if (Orient(points[v[0]], points[v[1]], points[v[2]], points[t[k]]) < 0)
                std::swap(v[1], v[2]);
            for (int corner : v)
                rays[corner] = points[corner] - centre;
            hull.push_back(HullFace{c, k, v});
        }
    out.m_HullRays.resize_initialized(n);
    for (int i = 0; i < n; ++i)
        out.m_HullRays[i] = Vector3f((float)rays[i].x, (float)rays[i].y, (float)rays[i].z);
    return hull;
}

// Outer cells follow the inner ones; each neighbours its inner cell and the outer cells across
// its three hull edges.
void AddOuterCells(const std::vector<V3>& points, const std::vector<V3>& rays, const std::vector<HullFace>& hull, int inner,
                   ProbeSetTetrahedralization& out)
{
    std::map<std::pair<int, int>, std::pair<int, int>> edges;  // hull edge -> (outer cell, corner opposite)
    out.m_Tetrahedra.resize_initialized(inner + hull.size());
    for (size_t f = 0; f < hull.size(); ++f)
    {
        const int index = inner + (int)f;
        Tetrahedron& cell = out.m_Tetrahedra[index];
        const HullFace& face = hull[f];
        V3 h[3], r[3];
        for (int k = 0; k < 3; ++k)
        {
            cell.indices[k] = face.v[k];
            h[k] = points[face.v[k]];
            r[k] = rays[face.v[k]];
        }
        SetOuterMatrix(h, r, cell);
        cell.neighbors[3] = face.cell;
        out.m_Tetrahedra[face.cell].neighbors[face.corner] = index;
        for (int k = 0; k < 3; ++k)
        {
            cell.neighbors[k] = kNoNeighbor;
            const int a = face.v[(k + 1) % 3], b = face.v[(k + 2) % 3];
            const std::pair<int, int> edge(std::min(a, b), std::max(a, b));
            auto found = edges.find(edge);
            if (found == edges.end())
                edges.emplace(edge, std::make_pair(index, k));
            else
            {
                cell.neighbors[k] = found->second.first;
                out.m_Tetrahedra[found->second.first].neighbors[found->second.second] = index;
            }
        }
    }
}

bool EveryCellHasItsNeighbors(const ProbeSetTetrahedralization& out)
{
    for (const Tetrahedron& cell : out.m_Tetrahedra)
        for (int neighbor : cell.neighbors)
            if (neighbor < 0)
                return false;
    return true;
}
}

bool TetrahedralizeLightProbes(dynamic_array<Vector3f>& positions, ProbeSetTetrahedralization& out, std::string& error)
{
    out.m_Tetrahedra.clear();
    out.m_HullRays.clear();
    const int n = (int)positions.size();
    if (n < kMinProbeCount)
    {
        error = "light probes need at least four positions to interpolate between, got " + std::to_string(n);
        return false;
    }
    double extent = 0.0;
    if (!ProbeExtent(positions, extent, error))
        return false;
    if (extent <= 0.0 || IsFlat(positions, extent))
    {
        error = "light probes all lie in one plane: they enclose no volume to interpolate in";
        return false;
    }
    const std::vector<V3> points = NudgeProbesApart(positions, extent);
    std::vector<std::array<int, 4>> tets;
    if (!Delaunay(points, tets))
    {
        error = "light probes give no cells: nudged apart they still meet in a plane";
        return false;
    }
    AddInnerCells(points, tets, out);
    std::vector<V3> rays;
    const std::vector<HullFace> hull = FindHull(points, tets, out, rays);
    AddOuterCells(points, rays, hull, (int)tets.size(), out);
    if (!EveryCellHasItsNeighbors(out))
    {
        out.m_Tetrahedra.clear();
        out.m_HullRays.clear();
        error = "the light probes' hull is not closed";
        return false;
    }
    return true;
}

void BakeLightProbeCoefficients(const dynamic_array<Vector3f>& positions, const SphericalHarmonicsL2& ambient,
                                const std::vector<LightProbeBakeLight>& lights, dynamic_array<BakedProbe>& out)
{
    out.resize_initialized(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        SphericalHarmonicsL2& sh = out[i].sh;
        sh = ambient;
        const Vector3f& p = positions[i];
        for (const LightProbeBakeLight& light : lights)
        {
            const ColorRGBAf linear = GammaToLinearSpace(light.color);
            ColorRGBAf color(linear.r * light.intensity, linear.g * light.intensity, linear.b * light.intensity, 1.0f);
            if (light.type == 1)
            {
                const float length = Magnitude(light.forward);
                if (length > 0.0f)
                    sh.AddDirectionalLight(-light.forward / length, color);
                continue;
            }
            if (light.type != 0 && light.type != 2)
                continue;
            const Vector3f toLight = light.position - p;
            const float distSqr = SqrMagnitude(toLight);
            const float rangeSqr = light.range * light.range;
            if (!(rangeSqr > 0.0f) || distSqr >= rangeSqr)
                continue;
            const float distance = std::sqrt(distSqr);
            if (distance <= 0.0f)
            {
                sh.AddAmbientLight(color);
                continue;
            }
            const Vector3f direction = toLight / distance;
            if (light.type == 0)
            {
                const float length = Magnitude(light.forward);
                const float cosine = length > 0.0f ? Dot(-direction, light.forward / length) : -1.0f;
                if (cosine < std::cos(light.spotAngle * 0.5f * 3.14159265f / 180.0f))
                    continue;
            }
            const float attenuation = 1.0f / (1.0f + 25.0f * distSqr / rangeSqr);
            color.r *= attenuation;
            color.g *= attenuation;
            color.b *= attenuation;
            sh.AddDirectionalLight(direction, color);
        }
    }
}
