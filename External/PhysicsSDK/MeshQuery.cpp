#include "External/PhysicsSDK/MeshQuery.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/CollisionMesh.h"
#include "External/PhysicsSDK/TriangleSweep.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

namespace PhysicsSDK {

namespace {

// The mesh's triangles in the shape's frame, scaled, wound as their front faces after the scale.
class MeshTriangles
{
public:
    explicit MeshTriangles(const Geometry& g)
        : mConvex(g.getType() == GeometryType::eCONVEXMESH),
          mMesh(mConvex ? static_cast<const CollisionMesh&>(*static_cast<const ConvexMeshGeometry&>(g).convexMesh)
                        : *static_cast<const TriangleMeshGeometry&>(g).triangleMesh),
          mScale(mConvex ? static_cast<const ConvexMeshGeometry&>(g).scale : static_cast<const TriangleMeshGeometry&>(g).scale),
          mDoubleSided(!mConvex &&
                       (static_cast<const TriangleMeshGeometry&>(g).meshFlags & MeshGeometryFlag::eDOUBLE_SIDED) != 0),
          mTree(mConvex ? nullptr : static_cast<const TriangleMeshGeometry&>(g).triangleMesh->bulletShape())
    {
        mMirrored = mScale.scale.x * mScale.scale.y * mScale.scale.z < 0;
    }

    bool convex() const { return mConvex; }
    bool doubleSided() const { return mDoubleSided; }
    bool mirrored() const { return mMirrored; }

    void triangle(uint32_t index, Vec3 (&t)[3]) const
    {
        const uint16_t* i = mMesh.getTriangles() + 3 * index;
        t[0] = mScale.apply(mMesh.getVertices()[i[0]]);
        t[1] = mScale.apply(mMesh.getVertices()[i[1]]);
        t[2] = mScale.apply(mMesh.getVertices()[i[2]]);
        // A mirroring scale turns the winding over: swap to keep the front where it was.
        if (mMirrored)
            std::swap(t[1], t[2]);
    }

    // The face a hit reports: the triangle's in the cooked description; a hull's none.
    uint32_t face(uint32_t index) const { return mConvex ? 0xFFFFFFFFu : mMesh.getTrianglesRemap()[index]; }

    // Visits the triangles whose bounds meet the box (shape frame) as visit(triangle, index); a
    // visit answering false ends the walk.
    template <class Visit>
    void forTrianglesIn(const Bounds3& box, Visit&& visit) const
    {
        bool going = true;
        const auto offer = [&](uint32_t index) {
            Vec3 t[3];
            triangle(index, t);
            for (int a = 0; a < 3; ++a)
                if (std::max({t[0][a], t[1][a], t[2][a]}) < box.minimum[a] || std::min({t[0][a], t[1][a], t[2][a]}) > box.maximum[a])
                    return;
            going = visit(t, index);
        };
        if (!mTree)
        {
            for (uint32_t i = 0; i < mMesh.getNbTriangles() && going; ++i)
                offer(i);
            return;
        }
        struct Collect : btTriangleCallback
        {
            explicit Collect(const decltype(offer)& o, const bool& g) : take(o), on(g) {}
            void processTriangle(btVector3*, int, int triangleIndex) override
            {
                if (on)
                    take(uint32_t(triangleIndex));
            }
            const decltype(offer)& take;
            const bool& on;
        } collect(offer, going);
        const Bounds3 unscaled = unscaledBounds(box);
        mTree->processAllTriangles(&collect, ToBt(unscaled.minimum), ToBt(unscaled.maximum));
    }

    // Visits the triangles near the segment from + dir × [0, length] (shape frame) as
    // visit(triangle, index), all of a hull's.
    template <class Visit>
    void forTrianglesAlong(const Vec3& from, const Vec3& dir, float length, Visit&& visit) const
    {
        Vec3 t[3];
        if (!mTree)
        {
            for (uint32_t i = 0; i < mMesh.getNbTriangles(); ++i)
            {
                triangle(i, t);
                visit(t, i);
            }
            return;
        }
        // The tree holds the mesh unscaled, where the segment is still a segment: cut it to the
        // mesh's box there (a ray may be as long as the largest float) and cast a small box along
        // it, which finds every triangle the segment reaches.
        const Vec3 o = unscale(from), d = unscale(dir);
        const Vec3 room = (mMesh.getMax() - mMesh.getMin()) * 1e-5f + Vec3(1e-5f, 1e-5f, 1e-5f);
        const Vec3 lo = mMesh.getMin() - room, hi = mMesh.getMax() + room;
        float t0 = 0, t1 = length;
        for (int a = 0; a < 3; ++a)
        {
            if (d[a] == 0)
            {
                if (o[a] < lo[a] || o[a] > hi[a])
                    return;
                continue;
            }
            float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (!(t0 <= t1))
                return;
        }
        struct Collect : btTriangleCallback
        {
            Collect(const MeshTriangles& m, Visit& v) : mesh(m), visit(v) {}
            void processTriangle(btVector3*, int, int triangleIndex) override
            {
                Vec3 t[3];
                mesh.triangle(uint32_t(triangleIndex), t);
                visit(t, uint32_t(triangleIndex));
            }
            const MeshTriangles& mesh;
            Visit& visit;
        } collect(*this, visit);
        mTree->performConvexcast(&collect, ToBt(o + d * t0), ToBt(o + d * t1), ToBt(-room), ToBt(room));
    }

    // Whether a hull holds the point: behind every face's plane.
    bool holds(const Vec3& p) const
    {
        Vec3 t[3];
        for (uint32_t i = 0; i < mMesh.getNbTriangles(); ++i)
        {
            triangle(i, t);
            if ((t[1] - t[0]).cross(t[2] - t[0]).dot(p - t[0]) > 0)
                return false;
        }
        return mMesh.getNbTriangles() > 0;
    }

private:
    // A point or direction of the shape's frame taken back through the scale.
    Vec3 unscale(const Vec3& v) const
    {
        const Vec3 inverse(1.0f / mScale.scale.x, 1.0f / mScale.scale.y, 1.0f / mScale.scale.z);
        return mScale.rotation.rotate(mScale.rotation.rotateInv(v).multiply(inverse));
    }

    // The tree holds the mesh unscaled: the box's corners taken back through the scale, with a
    // little room for rounding.
    Bounds3 unscaledBounds(const Bounds3& box) const
    {
        Bounds3 out{Vec3(FLT_MAX, FLT_MAX, FLT_MAX), Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX)};
        for (int i = 0; i < 8; ++i)
        {
            const Vec3 corner((i & 1) ? box.maximum.x : box.minimum.x, (i & 2) ? box.maximum.y : box.minimum.y,
                              (i & 4) ? box.maximum.z : box.minimum.z);
            const Vec3 v = unscale(corner);
            for (int a = 0; a < 3; ++a)
            {
                out.minimum[a] = std::min(out.minimum[a], v[a]);
                out.maximum[a] = std::max(out.maximum[a], v[a]);
            }
        }
        const Vec3 room = (out.maximum - out.minimum) * 1e-5f + Vec3(1e-5f, 1e-5f, 1e-5f);
        out.minimum -= room;
        out.maximum += room;
        return out;
    }

    bool mConvex;
    const CollisionMesh& mMesh;
    MeshScale mScale;
    bool mDoubleSided;
    bool mMirrored = false;
    // Bullet's casts are not const, though they only read the tree.
    btBvhTriangleMeshShape* mTree;
};

Vec3 FrontOf(const Vec3 (&t)[3])
{
    return (t[1] - t[0]).cross(t[2] - t[0]);
}

// One triangle of a swept mesh as a flat hull core, remade in place for each triangle: a sweep
// over many triangles makes its hull once.
class TriangleHull : public ConvexMesh
{
public:
    TriangleHull() : ConvexMesh(std::vector<Vec3>(3), {}, {}), mShape(std::make_shared<btConvexHullShape>())
    {
        for (int i = 0; i < 3; ++i)
            mShape->addPoint(btVector3(0, 0, 0), false);
        mShape->setMargin(0);
    }

    // The triangle (in the frame of `pose`) as a core in the world.
    GeometryCore core(const Vec3 (&t)[3], const Transform& pose, float radius)
    {
        for (int i = 0; i < 3; ++i)
        {
            mVertices[size_t(i)] = t[i];
            mShape->getUnscaledPoints()[i] = ToBt(t[i]);
        }
        for (int a = 0; a < 3; ++a)
        {
            mMin[a] = std::min({t[0][a], t[1][a], t[2][a]});
            mMax[a] = std::max({t[0][a], t[1][a], t[2][a]});
        }
        mShape->recalcLocalAabb();
        GeometryCore c;
        c.kind = GeometryCore::kHull;
        c.hull = this;
        c.pose = pose;
        c.hullShape = mShape;
        c.radius = radius;
        c.a = c.b = c.center();
        return c;
    }

private:
    std::shared_ptr<btConvexHullShape> mShape;
};

} // namespace

bool RaycastMesh(const Vec3& origin, const Vec3& dir, const Geometry& g, const Transform& pose, float maxDist,
                 Contact& out, uint32_t& face, float& hitU, float& hitV)
{
    const MeshTriangles mesh(g);
    const Vec3 o = pose.transformInv(origin), d = pose.q.rotateInv(dir);
    if (mesh.convex() && mesh.holds(o))
    {
        out.distance = 0;
        out.position = origin;
        out.normal = -dir;
        face = 0xFFFFFFFFu;
        hitU = hitV = 0;
        return true;
    }
    bool hit = false;
    float best = maxDist;
    uint32_t bestIndex = 0;
    mesh.forTrianglesAlong(o, d, maxDist, [&](const Vec3 (&t)[3], uint32_t index) {
        const Vec3 e1 = t[1] - t[0], e2 = t[2] - t[0], n = e1.cross(e2);
        const float facing = n.dot(d);
        if (facing == 0 || (facing > 0 && !mesh.doubleSided()))
            return;
        const Vec3 pv = d.cross(e2);
        const float inv = 1.0f / e1.dot(pv);
        const Vec3 tv = o - t[0];
        const float u = tv.dot(pv) * inv;
        if (u < 0 || u > 1)
            return;
        const Vec3 qv = tv.cross(e1);
        const float v = d.dot(qv) * inv;
        if (v < 0 || u + v > 1)
            return;
        const float dist = e2.dot(qv) * inv;
        // Of triangles met at the same distance the last in the mesh's order answers, whatever
        // order the tree offers them in.
        if (dist < 0 || dist > best || (hit && dist == best && index < bestIndex))
            return;
        best = dist;
        bestIndex = index;
        hit = true;
        face = mesh.face(index);
        // A mirroring scale swapped the second and third vertex: swap the weights back.
        hitU = mesh.mirrored() ? v : u;
        hitV = mesh.mirrored() ? u : v;
        out.distance = dist;
        out.position = origin + dir * dist;
        out.normal = pose.rotate((facing > 0 ? -n : n).getNormalized());
    });
    return hit;
}

bool IsMeshGeometry(const Geometry& geometry)
{
    return geometry.getType() == GeometryType::eCONVEXMESH || geometry.getType() == GeometryType::eTRIANGLEMESH;
}

bool OverlapMesh(const GeometryCore& world, const Geometry& g, const Transform& pose)
{
    const MeshTriangles mesh(g);
    const GeometryCore core = world.inFrame(pose);
    bool touching = false;
    mesh.forTrianglesIn(core.bounds(), [&](const Vec3 (&t)[3], uint32_t) {
        touching = CoreTouchesTriangle(core, t);
        return !touching;
    });
    // A core that touches no face of a hull is wholly inside it or wholly outside: its centre tells.
    return touching || (mesh.convex() && mesh.holds(core.center()));
}

bool SweepMesh(const GeometryCore& world, const Vec3& unitDir, float maxDist, const Geometry& g, const Transform& pose,
               HitFlags hitFlags, Contact& out, uint32_t& face)
{
    const MeshTriangles mesh(g);
    const GeometryCore core = world.inFrame(pose);
    const Vec3 d = pose.q.rotateInv(unitDir);
    const bool bothSides = mesh.convex() || mesh.doubleSided() || (hitFlags & HitFlag::eMESH_BOTH_SIDES) != 0;
    const auto met = [&](const Vec3 (&t)[3]) { return bothSides || FrontOf(t).dot(d) <= 0; };

    bool overlapping = false;
    uint32_t overlapped = 0xFFFFFFFFu;
    mesh.forTrianglesIn(core.bounds(), [&](const Vec3 (&t)[3], uint32_t index) {
        if (met(t) && CoreTouchesTriangle(core, t))
        {
            overlapping = true;
            overlapped = mesh.face(index);
        }
        return !overlapping;
    });
    if (overlapping || (mesh.convex() && mesh.holds(core.center())))
    {
        out.distance = 0;
        out.position = world.center();
        out.normal = -unitDir;
        face = overlapped;
        return true;
    }
    if (!(maxDist > 0))
        return false;
    TriangleSweep sweep(core, d, maxDist);
    const Vec3 start = core.center();
    mesh.forTrianglesIn(sweep.sweptBounds(), [&](const Vec3 (&t)[3], uint32_t index) {
        if (met(t))
        {
            // Without closest points to tell, the normal is the triangle's on the side the core
            // comes from.
            const Vec3 n = FrontOf(t);
            sweep.offer(t, mesh.face(index), n.dot(start - t[0]) >= 0 ? n : -n);
        }
        return true;
    });
    return sweep.answer(pose, out, face);
}

bool SweepTriangleMesh(const Geometry& g, const Transform& pose, const Vec3& unitDir, float maxDist, float inflation,
                       HitFlags hitFlags, const Bounds3& target, const CoreSweep& against, Contact& out, uint32_t& face)
{
    if (!(maxDist >= 0))
        return false;
    const MeshTriangles mesh(g);
    const Vec3 d = pose.q.rotateInv(unitDir);
    const bool bothSides = mesh.doubleSided() || (hitFlags & HitFlag::eMESH_BOTH_SIDES) != 0;
    // Only triangles within the target's box, or within it moved back along the way, can reach it:
    // that region seen from the mesh's frame.
    const Vec3 grow(inflation, inflation, inflation);
    const Vec3 back = unitDir * -maxDist;
    Bounds3 region{target.minimum - grow, target.maximum + grow};
    for (int a = 0; a < 3; ++a)
    {
        region.minimum[a] = std::min(region.minimum[a], region.minimum[a] + back[a]);
        region.maximum[a] = std::max(region.maximum[a], region.maximum[a] + back[a]);
    }
    Bounds3 local{Vec3(FLT_MAX, FLT_MAX, FLT_MAX), Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX)};
    for (int i = 0; i < 8; ++i)
    {
        const Vec3 corner((i & 1) ? region.maximum.x : region.minimum.x, (i & 2) ? region.maximum.y : region.minimum.y,
                          (i & 4) ? region.maximum.z : region.minimum.z);
        const Vec3 v = pose.transformInv(corner);
        for (int a = 0; a < 3; ++a)
        {
            local.minimum[a] = std::min(local.minimum[a], v[a]);
            local.maximum[a] = std::max(local.maximum[a], v[a]);
        }
    }
    TriangleHull hull;
    bool found = false;
    uint32_t bestIndex = 0;
    mesh.forTrianglesIn(local, [&](const Vec3 (&t)[3], uint32_t index) {
        if (!bothSides && FrontOf(t).dot(d) < 0)
            return true;
        Contact c;
        uint32_t met = 0xFFFFFFFFu;
        if (!against.sweep(hull.core(t, pose, inflation), found ? out.distance : maxDist, c, met))
            return true;
        if (found && (c.distance > out.distance || (c.distance == out.distance && index > bestIndex)))
            return true;
        out = c;
        face = met;
        bestIndex = index;
        found = true;
        return true;
    });
    return found;
}

} // namespace PhysicsSDK
