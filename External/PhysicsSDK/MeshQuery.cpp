#include "External/PhysicsSDK/MeshQuery.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/CollisionMesh.h"
#include "External/PhysicsSDK/TriangleSweep.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cfloat>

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
    // The tree holds the mesh unscaled: the box's corners taken back through the scale, with a
    // little room for rounding.
    Bounds3 unscaledBounds(const Bounds3& box) const
    {
        Bounds3 out{Vec3(FLT_MAX, FLT_MAX, FLT_MAX), Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX)};
        const Vec3 inverse(1.0f / mScale.scale.x, 1.0f / mScale.scale.y, 1.0f / mScale.scale.z);
        for (int i = 0; i < 8; ++i)
        {
            const Vec3 corner((i & 1) ? box.maximum.x : box.minimum.x, (i & 2) ? box.maximum.y : box.minimum.y,
                              (i & 4) ? box.maximum.z : box.minimum.z);
            const Vec3 v = mScale.rotation.rotate(mScale.rotation.rotateInv(corner).multiply(inverse));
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
    const btBvhTriangleMeshShape* mTree;
};

Vec3 FrontOf(const Vec3 (&t)[3])
{
    return (t[1] - t[0]).cross(t[2] - t[0]);
}

} // namespace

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

} // namespace PhysicsSDK
