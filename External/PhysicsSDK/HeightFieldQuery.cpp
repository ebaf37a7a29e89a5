#include "External/PhysicsSDK/HeightFieldQuery.h"

#include "External/PhysicsSDK/CollisionMesh.h"
#include "External/PhysicsSDK/HeightField.h"
#include "External/PhysicsSDK/TriangleSweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PhysicsSDK {

namespace {

// Möller-Trumbore from either side; the distance along the ray or a negative value.
float RayTriangle(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c)
{
    const Vec3 e1 = b - a, e2 = c - a, pv = d.cross(e2);
    const float det = e1.dot(pv);
    if (det == 0)
        return -1;
    const float inv = 1.0f / det;
    const Vec3 tv = o - a;
    const float u = tv.dot(pv) * inv;
    if (u < 0 || u > 1)
        return -1;
    const Vec3 qv = tv.cross(e1);
    const float v = d.dot(qv) * inv;
    if (v < 0 || u + v > 1)
        return -1;
    return e2.dot(qv) * inv;
}

// The grid in the shape's frame, scaled: sample (r, c) at (r × rowScale, height × heightScale,
// c × columnScale).
class FieldGrid
{
public:
    explicit FieldGrid(const HeightFieldGeometry& g)
        : mField(*g.heightField), mScale(g.rowScale, g.heightScale, g.columnScale), mRows(int(mField.getNbRows())),
          mColumns(int(mField.getNbColumns()))
    {
    }

    Vec3 vertex(int r, int c) const
    {
        return Vec3(float(r) * mScale.x, mField.getHeight(r, c) * mScale.y, float(c) * mScale.z);
    }

    // The cell's triangles, numbered as the rays number them.
    void triangles(int r, int c, Vec3 (&t)[2][3]) const
    {
        const Vec3 p00 = vertex(r, c), p10 = vertex(r + 1, c), p01 = vertex(r, c + 1), p11 = vertex(r + 1, c + 1);
        t[0][0] = p00; t[0][1] = p11; t[0][2] = p10;
        t[1][0] = p00; t[1][1] = p01; t[1][2] = p11;
    }
    uint32_t face(int r, int c, int k) const
    {
        return 2u * (uint32_t(r) * uint32_t(mColumns - 1) + uint32_t(c)) + uint32_t(k);
    }

    // The cells whose span along an axis (0 the rows' x, 2 the columns' z) meets [lo, hi]; false
    // when the range misses the grid.
    bool cellSpan(int axis, float lo, float hi, int& first, int& last) const
    {
        const int count = axis == 0 ? mRows : mColumns;
        float u0 = lo / mScale[axis], u1 = hi / mScale[axis];
        if (u0 > u1)
            std::swap(u0, u1);
        if (!(u1 >= 0 && u0 <= float(count - 1)))
            return false;
        first = std::clamp(int(std::floor(std::max(u0, 0.0f))), 0, count - 2);
        last = std::clamp(int(std::floor(std::min(u1, float(count - 1)))), 0, count - 2);
        return true;
    }

    void heightRange(int r, int c, float& lo, float& hi) const
    {
        const float h[4] = {mField.getHeight(r, c), mField.getHeight(r + 1, c), mField.getHeight(r, c + 1),
                            mField.getHeight(r + 1, c + 1)};
        lo = std::min({h[0], h[1], h[2], h[3]}) * mScale.y;
        hi = std::max({h[0], h[1], h[2], h[3]}) * mScale.y;
    }

    // The footprint of cell (r, c) in x and z.
    void cellRect(int r, int c, float& x0, float& x1, float& z0, float& z1) const
    {
        x0 = float(r) * mScale.x; x1 = float(r + 1) * mScale.x;
        z0 = float(c) * mScale.z; z1 = float(c + 1) * mScale.z;
        if (x0 > x1)
            std::swap(x0, x1);
        if (z0 > z1)
            std::swap(z0, z1);
    }

    // The surface's height over (x, z); false outside the grid.
    bool surfaceAt(float x, float z, float& y) const
    {
        const float u = x / mScale.x, v = z / mScale.z;
        if (!(u >= 0 && u <= float(mRows - 1) && v >= 0 && v <= float(mColumns - 1)))
            return false;
        const int r = std::min(int(u), mRows - 2), c = std::min(int(v), mColumns - 2);
        const float fu = u - float(r), fv = v - float(c);
        const float h00 = mField.getHeight(r, c), h11 = mField.getHeight(r + 1, c + 1);
        // The triangle (00, 11, 10) where fu >= fv, else (00, 01, 11).
        const float h = fu >= fv ? h00 + fu * (mField.getHeight(r + 1, c) - h00) + fv * (h11 - mField.getHeight(r + 1, c))
                                 : h00 + fv * (mField.getHeight(r, c + 1) - h00) + fu * (h11 - mField.getHeight(r, c + 1));
        y = h * mScale.y;
        return true;
    }
    bool below(const Vec3& p) const
    {
        float y = 0;
        return surfaceAt(p.x, p.z, y) && p.y < y;
    }
    // The point moved across x and z onto the grid's footprint.
    Vec3 ontoFootprint(const Vec3& p) const
    {
        const float x1 = float(mRows - 1) * mScale.x, z1 = float(mColumns - 1) * mScale.z;
        return Vec3(std::clamp(p.x, std::min(0.0f, x1), std::max(0.0f, x1)), p.y,
                    std::clamp(p.z, std::min(0.0f, z1), std::max(0.0f, z1)));
    }

    // Visits the triangles of the cells under the box whose heights reach into it, as
    // visit(triangle, face); a visit answering false stops the walk.
    template <class Visit>
    void forTrianglesIn(const Bounds3& box, Visit&& visit) const
    {
        int r0, r1, c0, c1;
        if (!cellSpan(0, box.minimum.x, box.maximum.x, r0, r1) || !cellSpan(2, box.minimum.z, box.maximum.z, c0, c1))
            return;
        Vec3 t[2][3];
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
            {
                float lo, hi;
                heightRange(r, c, lo, hi);
                if (hi < box.minimum.y || lo > box.maximum.y)
                    continue;
                triangles(r, c, t);
                for (int k = 0; k < 2; ++k)
                    if (!visit(t[k], face(r, c, k)))
                        return;
            }
    }

    int rows() const { return mRows; }
    int columns() const { return mColumns; }
    float smallestSpacing() const { return std::min(std::fabs(mScale.x), std::fabs(mScale.z)); }
    // The cell holding a point of the footprint.
    void cellOf(const Vec3& p, int& r, int& c) const
    {
        r = std::clamp(int(std::floor(p.x / mScale.x)), 0, mRows - 2);
        c = std::clamp(int(std::floor(p.z / mScale.z)), 0, mColumns - 2);
    }

private:
    const HeightField& mField;
    Vec3 mScale;
    int mRows, mColumns;
};

// Whether some of the core lies under the surface. A core that touches no triangle is wholly
// above or wholly below over the grid, so one point of it over the grid tells: its ends and
// centre, a box's corners or a hull's vertices, and its point nearest the footprint for a core
// reaching in from the side.
bool Buried(const FieldGrid& grid, const GeometryCore& core)
{
    const Vec3 centre = core.center();
    if (grid.below(centre))
        return true;
    const Vec3 toward = grid.ontoFootprint(centre);
    if (core.kind == GeometryCore::kBox)
    {
        const Vec3& h = core.halfExtents;
        for (int i = 0; i < 8; ++i)
            if (grid.below(core.pose.transform(Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z))))
                return true;
        const Vec3 local = core.pose.transformInv(toward);
        return grid.below(core.pose.transform(Vec3(std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y),
                                                   std::clamp(local.z, -h.z, h.z))));
    }
    if (core.kind == GeometryCore::kHull)
    {
        for (uint32_t i = 0; i < core.hull->getNbVertices(); ++i)
            if (grid.below(core.pose.transform(core.hullScale.apply(core.hull->getVertices()[i]))))
                return true;
        GeometryCore point;
        point.a = point.b = toward;
        return grid.below(CoreDistance(point, core).onB);
    }
    if (grid.below(core.a) || grid.below(core.b))
        return true;
    const Vec3 axis = core.b - core.a;
    const float length2 = axis.magnitudeSquared();
    const float s = length2 > 0 ? std::clamp((toward - core.a).dot(axis) / length2, 0.0f, 1.0f) : 0.0f;
    return grid.below(core.a + axis * s);
}

// The core in the shape's frame.
bool OverlapsLocal(const FieldGrid& grid, const GeometryCore& core)
{
    bool touching = false;
    grid.forTrianglesIn(core.bounds(), [&](const Vec3 (&t)[3], uint32_t) {
        touching = CoreTouchesTriangle(core, t);
        return !touching;
    });
    return touching || Buried(grid, core);
}

// Not normalised: the sweep does that when it takes it.
Vec3 UpperNormal(const Vec3 (&t)[3])
{
    const Vec3 n = (t[1] - t[0]).cross(t[2] - t[0]);
    return n.y < 0 ? -n : n;
}

} // namespace

// Walks the cells under the ray in grid order (rows along x, columns along z, in sample units,
// where the ray's distances are the same as in the world), testing each cell's two triangles;
// the first hit from above is the answer. Every cell is visited at most once.
bool RayHeightField(const Vec3& origin, const Vec3& dir, const HeightFieldGeometry& g, const Transform& pose,
                    float maxDist, Contact& out, uint32_t& face)
{
    const HeightField& field = *g.heightField;
    const int rows = int(field.getNbRows()), columns = int(field.getNbColumns());
    const Vec3 scale(g.rowScale, g.heightScale, g.columnScale);
    const Vec3 lo = pose.transformInv(origin), ld = pose.q.rotateInv(dir);
    const Vec3 o(lo.x / scale.x, lo.y / scale.y, lo.z / scale.z), d(ld.x / scale.x, ld.y / scale.y, ld.z / scale.z);
    // The grid's box in sample units, a unit higher and lower so that a flat field's plane is
    // inside it despite rounding.
    const Vec3 boxMin(0, float(field.getMinHeight()) - 1.0f, 0);
    const Vec3 boxMax(float(rows - 1), float(field.getMaxHeight()) + 1.0f, float(columns - 1));
    float t0 = 0, t1 = maxDist;
    for (int a = 0; a < 3; ++a)
    {
        if (d[a] == 0)
        {
            if (o[a] < boxMin[a] || o[a] > boxMax[a])
                return false;
            continue;
        }
        float ta = (boxMin[a] - o[a]) / d[a], tb = (boxMax[a] - o[a]) / d[a];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    const Vec3 start = o + d * t0;
    int cell[2] = {std::clamp(int(std::floor(start.x)), 0, rows - 2), std::clamp(int(std::floor(start.z)), 0, columns - 2)};
    const float along[2] = {d.x, d.z}, from[2] = {start.x, start.z};
    int step[2];
    float tNext[2], tDelta[2];
    for (int a = 0; a < 2; ++a)
    {
        step[a] = along[a] > 0 ? 1 : (along[a] < 0 ? -1 : 0);
        tDelta[a] = step[a] != 0 ? 1.0f / std::fabs(along[a]) : std::numeric_limits<float>::infinity();
        const float boundary = float(cell[a] + (step[a] > 0 ? 1 : 0));
        tNext[a] = step[a] != 0 ? t0 + (boundary - from[a]) / along[a] : std::numeric_limits<float>::infinity();
    }
    const auto vertex = [&](int r, int c) { return Vec3(float(r), field.getHeight(r, c), float(c)); };
    const int limit = rows + columns;
    for (int visited = 0; visited < limit; ++visited)
    {
        const int r = cell[0], c = cell[1];
        const Vec3 p00 = vertex(r, c), p10 = vertex(r + 1, c), p01 = vertex(r, c + 1), p11 = vertex(r + 1, c + 1);
        const Vec3* triangles[2][3] = {{&p00, &p11, &p10}, {&p00, &p01, &p11}};
        float best = -1;
        int bestTriangle = 0;
        for (int k = 0; k < 2; ++k)
        {
            const float t = RayTriangle(o, d, *triangles[k][0], *triangles[k][1], *triangles[k][2]);
            if (t >= 0 && t <= maxDist && (best < 0 || t < best))
            {
                // The side the ray comes from, in the shape's frame: only the upper side is solid.
                const Vec3 a = triangles[k][0]->multiply(scale), b = triangles[k][1]->multiply(scale),
                           e = triangles[k][2]->multiply(scale);
                Vec3 n = (b - a).cross(e - a);
                if (n.y < 0)
                    n = -n;
                if (n.dot(ld) >= 0)
                    continue;
                best = t;
                bestTriangle = k;
                out.normal = pose.rotate(n.getNormalized());
            }
        }
        if (best >= 0)
        {
            out.distance = best;
            out.position = origin + dir * best;
            // Two triangles a cell, in 32 bits: the largest grid has 2^31 of them.
            face = 2u * (uint32_t(r) * uint32_t(columns - 1) + uint32_t(c)) + uint32_t(bestTriangle);
            return true;
        }
        const int a = tNext[0] < tNext[1] ? 0 : 1;
        if (tNext[a] > t1)
            return false;
        cell[a] += step[a];
        if (cell[a] < 0 || cell[a] > (a == 0 ? rows : columns) - 2)
            return false;
        tNext[a] += tDelta[a];
    }
    return false;
}


bool OverlapHeightField(const GeometryCore& core, const HeightFieldGeometry& g, const Transform& pose)
{
    return OverlapsLocal(FieldGrid(g), core.inFrame(pose));
}

bool SweepHeightField(const GeometryCore& world, const Vec3& unitDir, float maxDist, const HeightFieldGeometry& g,
                      const Transform& pose, Contact& out, uint32_t& face)
{
    const FieldGrid grid(g);
    const GeometryCore core = world.inFrame(pose);
    if (OverlapsLocal(grid, core))
    {
        out.distance = 0;
        out.position = world.center();
        out.normal = -unitDir;
        face = 0xFFFFFFFFu;
        return true;
    }
    if (!(maxDist > 0))
        return false;
    TriangleSweep sweep(core, pose.q.rotateInv(unitDir), maxDist);
    grid.forTrianglesIn(sweep.sweptBounds(), [&](const Vec3 (&t)[3], uint32_t f) {
        sweep.offer(t, f, UpperNormal(t));
        return true;
    });
    return sweep.answer(pose, out, face);
}

float PointDistanceHeightField(const Vec3& point, const HeightFieldGeometry& g, const Transform& pose, Vec3& closest)
{
    const FieldGrid grid(g);
    const Vec3 p = pose.transformInv(point);
    if (grid.below(p))
    {
        closest = point;
        return 0;
    }
    // The surface under the point's place on the footprint bounds the answer; rings of cells
    // around that place are searched outward while a ring can still be nearer. A ring k cells out
    // is at least k - 1 cells away across the ground, and at least a cell's height range away
    // vertically.
    const Vec3 q = grid.ontoFootprint(p);
    float y = 0;
    grid.surfaceAt(q.x, q.z, y);
    Vec3 bestPoint(q.x, y, q.z);
    float best = (p - bestPoint).magnitude();
    int r0, c0;
    grid.cellOf(q, r0, c0);
    GeometryCore core;
    core.a = core.b = p;
    const float spacing = grid.smallestSpacing();
    const int rings = std::max(grid.rows(), grid.columns());
    Vec3 t[2][3];
    const auto visitCell = [&](int r, int c) {
        if (r < 0 || c < 0 || r > grid.rows() - 2 || c > grid.columns() - 2)
            return;
        float x0, x1, z0, z1, lo, hi;
        grid.cellRect(r, c, x0, x1, z0, z1);
        grid.heightRange(r, c, lo, hi);
        const float dx = std::max({x0 - p.x, 0.0f, p.x - x1}), dz = std::max({z0 - p.z, 0.0f, p.z - z1});
        const float dy = std::max({lo - p.y, 0.0f, p.y - hi});
        if (dx * dx + dy * dy + dz * dz >= best * best)
            return;
        grid.triangles(r, c, t);
        for (const auto& triangle : t)
        {
            const ClosestPoints cp = CoreTriangleDistance(core, triangle[0], triangle[1], triangle[2]);
            if (cp.distance < best)
            {
                best = cp.distance;
                bestPoint = cp.onB;
            }
        }
    };
    for (int k = 0; k <= rings && float(std::max(0, k - 1)) * spacing < best; ++k)
        for (int r = r0 - k; r <= r0 + k; ++r)
        {
            if (r == r0 - k || r == r0 + k)
                for (int c = c0 - k; c <= c0 + k; ++c)
                    visitCell(r, c);
            else
            {
                visitCell(r, c0 - k);
                visitCell(r, c0 + k);
            }
        }
    closest = pose.transform(bestPoint);
    return best;
}

} // namespace PhysicsSDK
