/*
 * Answers rays, overlaps, sweeps, point distances and world bounds for single geometries at given
 * poses, keeping no state between calls. Each query picks a route by geometry type: boxes and
 * spheres have closed-form ray tests, meshes and height fields go to their own query functions,
 * and the remaining pairs become two GeometryCores whose gap is measured or searched. Results
 * travel as a Contact plus a face index, and Fill turns them into the caller's hit. Fill resets
 * the face index, so the real one has to be written after it.
 */
#include "External/PhysicsSDK/GeometryQuery.h"

#include "External/PhysicsSDK/CollisionMesh.h"
#include "External/PhysicsSDK/GeometryCore.h"
#include "External/PhysicsSDK/HeightField.h"
#include "External/PhysicsSDK/HeightFieldQuery.h"
#include "External/PhysicsSDK/MeshQuery.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace PhysicsSDK {

namespace {

// The requested bits that Fill lets through to a hit; raycast adds eUV itself.
constexpr HitFlags kLocationFlags = HitFlag::ePOSITION | HitFlag::eNORMAL | HitFlag::eDISTANCE;

// Slabs in the box's frame. Inside: distance 0.
bool RayBox(const Vec3& origin, const Vec3& dir, const BoxGeometry& box, const Transform& pose, float maxDist, Contact& out)
{
    // The pose only rotates and moves, so lengths are kept and a distance found in the box's frame
    // is also the world distance.
    const Vec3 o = pose.transformInv(origin);
    const Vec3 d = pose.q.rotateInv(dir);
    const Vec3& h = box.halfExtents;
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // the slab, otherwise the axis sets no limit. Skipping it also avoids dividing by almost
        // zero.
        if (std::fabs(d[i]) < 1e-12f)
        {
            if (o[i] < -h[i] || o[i] > h[i])
                return false;
            continue;
        }
        float t0 = (-h[i] - o[i]) / d[i];
        float t1 = (h[i] - o[i]) / d[i];
        if (t0 > t1)
            std::swap(t0, t1);
        // The ray is inside the box only while it is inside all three slabs, so the latest entry
        // and the earliest exit count. With half extents of 1, an origin at x = -5 and a direction
        // of +x, x gives 4 and 6, the parallel axes add nothing, and the hit is at 4 on the -x
        // face.
        if (t0 > tNear)
        {
            tNear = t0;
            nearAxis = i;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar)
            return false;
    }
    // The whole box lies behind the origin.
    if (tFar < 0)
        return false;
    // The origin is inside or on the box. This return also covers a direction with no usable axis,
    // where nearAxis would still be -1, so it must come before nearAxis is used as an index.
    if (tNear <= 0)
    {
        out.distance = 0;
        out.position = origin;
        out.normal = -dir;
        return true;
    }
    if (tNear > maxDist)
        return false;
    Vec3 n;
    // The face entered looks back against the ray along the axis that was entered last.
    n[nearAxis] = d[nearAxis] > 0 ? -1.0f : 1.0f;
    out.distance = tNear;
    out.position = origin + dir * tNear;
    out.normal = pose.rotate(n);
    return true;
}

// Solves the quadratic for the ray's entry into the sphere, taking the leading coefficient as 1,
// so dir must be of unit length. With the centre 10 ahead and a radius of 2, b = -10, c = 96 and
// disc = 4, which gives t = 10 - 2 = 8.
bool RaySphere(const Vec3& origin, const Vec3& dir, const Vec3& center, float radius, float maxDist, Contact& out)
{
    const Vec3 m = origin - center;
    const float c = m.magnitudeSquared() - radius * radius;
    if (c <= 0)
    {
        out.distance = 0;
        out.position = origin;
        out.normal = -dir;
        return true;
    }
    const float b = m.dot(dir);
    // The origin is known to be outside here, so a ray heading away from the centre cannot hit.
    if (b > 0)
        return false;
    const float disc = b * b - c;
    if (disc < 0)
        return false;
    const float t = -b - std::sqrt(disc);
    if (t > maxDist)
        return false;
    out.distance = std::max(t, 0.0f);
    out.position = origin + dir * out.distance;
    out.normal = (out.position - center).getNormalized();
    return true;
}

// The distance between the surfaces: core distance less both radii. It is zero at a touch and
// negative when the rounded surfaces overlap, so callers test for <= 0.
float Gap(const GeometryCore& a, const GeometryCore& b)
{
    return CoreDistance(a, b).distance - (a.radius + b.radius);
}

// The first distance along dir at which core a touches core b.
bool FirstContact(const GeometryCore& a, const Vec3& dir, float maxDist, const GeometryCore& b, Contact& out)
{
    if (Gap(a, b) <= 0)
    {
        out.distance = 0;
        out.position = a.center();
        out.normal = -dir;
        return true;
    }
    // Farther than this, the centres have passed each other by more than both bounding radii and
    // no touch is possible. With centres 10 apart along dir and radii of 1 and 2 the search ends
    // at 13. The search tolerance is a fraction of tMax, so cutting down a huge maxDist also keeps
    // the answer precise.
    const float reach = (b.center() - a.center()).dot(dir) + a.boundingRadius() + b.boundingRadius();
    const float tMax = std::min(maxDist, reach);
    // A touch at the start was answered above, so a target wholly behind, or a zero maxDist,
    // leaves nothing to find.
    if (!(tMax > 0))
        return false;
    auto gapAt = [&](float t) { return Gap(a.translated(dir * t), b); };
    float hi = 0, lo = 0;
    if (!FirstTouch(gapAt, tMax, hi, lo))
        return false;
    // The normal is taken at the last distance still apart. At the touch itself cores without a
    // radius may already meet, and their closest points would then give no direction.
    const ClosestPoints c = CoreDistance(a.translated(dir * lo), b);
    Vec3 n = c.onA - c.onB;
    n = n.magnitudeSquared() > 0 ? n.getNormalized() : -dir;
    out.distance = hi;
    out.normal = n;
    // From the closest point on b's core, out by b's radius, to b's surface.
    out.position = c.onB + n * b.radius;
    return true;
}

// Writes every value but flags position and normal only if they were requested; distance is
// flagged regardless. The face index is set to none, so callers assign theirs afterwards.
template <class Hit>
void Fill(Hit& hit, const Contact& c, HitFlags requested)
{
    hit.position = c.position;
    hit.normal = c.normal;
    hit.distance = c.distance;
    hit.flags = HitFlags(requested & kLocationFlags) | HitFlag::eDISTANCE;
    hit.faceIndex = 0xFFFFFFFFu;
}

bool IsHeightField(const Geometry& g)
{
    return g.getType() == GeometryType::eHEIGHTFIELD;
}

// Known only by their triangles: no core stands for them.
bool IsSurface(const Geometry& g)
{
    return g.getType() == GeometryType::eTRIANGLEMESH || g.getType() == GeometryType::eHEIGHTFIELD;
}

// A core swept against one geometry: a mesh's or height field's triangles under its way, or the
// other's core, made once however many cores are swept against it.
class SweepAgainst final : public CoreSweep
{
public:
    SweepAgainst(const Vec3& unitDir, const Geometry& target, const Transform& pose, HitFlags hitFlags)
        : mDir(unitDir), mTarget(target), mPose(pose), mFlags(hitFlags)
    {
        // Only targets that reach FirstContact in sweep need a core, so this condition has to
        // match the branches there.
        if (!IsSurface(target) && !IsMeshGeometry(target))
            mCore = GeometryCore::Of(target, pose);
    }

    bool sweep(const GeometryCore& core, float maxDist, Contact& out, uint32_t& face) const override
    {
        face = 0xFFFFFFFFu;
        if (IsMeshGeometry(mTarget))
            return SweepMesh(core, mDir, maxDist, mTarget, mPose, mFlags, out, face);
        if (IsHeightField(mTarget))
            return SweepHeightField(core, mDir, maxDist, static_cast<const HeightFieldGeometry&>(mTarget), mPose, out, face);
        return FirstContact(core, mDir, maxDist, mCore, out);
    }

private:
    Vec3 mDir;
    // Held by reference: the target must outlive this object.
    const Geometry& mTarget;
    Transform mPose;
    HitFlags mFlags;
    GeometryCore mCore;
};

} // namespace

uint32_t GeometryQuery::raycast(const Vec3& origin, const Vec3& unitDir, const Geometry& geometry, const Transform& pose,
                                float maxDist, HitFlags hitFlags, uint32_t maxHits, RaycastHit* rayHits, bool)
{
    // Written as a negated comparison so that a NaN distance is refused along with a negative one.
    if (maxHits == 0 || !rayHits || !(maxDist >= 0))
        return 0;
    Contact c;
    bool hit = false;
    uint32_t face = 0xFFFFFFFFu;
    float u = 0, v = 0;
    switch (geometry.getType())
    {
    case GeometryType::eCONVEXMESH:
    case GeometryType::eTRIANGLEMESH:
        hit = RaycastMesh(origin, unitDir, geometry, pose, maxDist, c, face, u, v);
        break;
    case GeometryType::eHEIGHTFIELD:
        hit = RayHeightField(origin, unitDir, static_cast<const HeightFieldGeometry&>(geometry), pose, maxDist, c, face);
        break;
    case GeometryType::eBOX:
        hit = RayBox(origin, unitDir, static_cast<const BoxGeometry&>(geometry), pose, maxDist, c);
        break;
    case GeometryType::eSPHERE:
        hit = RaySphere(origin, unitDir, pose.p, static_cast<const SphereGeometry&>(geometry).radius, maxDist, c);
        break;
    case GeometryType::eCAPSULE: {
        // The ray is treated as a sweep of a point with no radius against the capsule's core.
        GeometryCore point;
        point.a = point.b = origin;
        point.pose = Transform(origin);
        hit = FirstContact(point, unitDir, maxDist, GeometryCore::Of(geometry, pose), c);
        // A start inside reports the ray's origin, as the box and sphere tests do.
        if (hit && c.distance == 0)
            c.position = origin;
        break;
    }
    default: break;
    }
    if (!hit)
        return 0;
    RaycastHit& out = rayHits[0];
    Fill(out, c, hitFlags);
    out.faceIndex = face;
    out.u = u;
    out.v = v;
    // Fill's mask drops this bit, so it is put back here when requested.
    if (hitFlags & HitFlag::eUV)
        out.flags |= HitFlag::eUV;
    return 1;
}

bool GeometryQuery::overlap(const Geometry& geometry0, const Transform& pose0, const Geometry& geometry1,
                            const Transform& pose1)
{
    // Answered as a core (a box, sphere, capsule or hull) against the other geometry: a surface
    // (triangle mesh, height field) is only ever the other one, and two surfaces are not answered.
    const bool swap = IsSurface(geometry0);
    const Geometry& core = swap ? geometry1 : geometry0;
    const Transform& corePose = swap ? pose1 : pose0;
    const Geometry& other = swap ? geometry0 : geometry1;
    const Transform& otherPose = swap ? pose0 : pose1;
    // After the swap this is a surface only if both geometries are.
    if (IsSurface(core))
        return false;
    if (IsHeightField(other))
        return OverlapHeightField(GeometryCore::Of(core, corePose), static_cast<const HeightFieldGeometry&>(other), otherPose);
    // Two hulls are answered here too, with geometry0 as the core.
    if (IsMeshGeometry(other))
        return OverlapMesh(GeometryCore::Of(core, corePose), other, otherPose);
    // A hull against a box, sphere or capsule: the hull's faces against the other's core.
    if (IsMeshGeometry(core))
        return OverlapMesh(GeometryCore::Of(other, otherPose), core, corePose);
    // Only boxes, spheres and capsules are left on both sides. Touching gives a gap of 0 and
    // counts.
    return Gap(GeometryCore::Of(core, corePose), GeometryCore::Of(other, otherPose)) <= 0;
}

bool GeometryQuery::sweep(const Vec3& unitDir, float maxDist, const Geometry& geometry0, const Transform& pose0,
                          const Geometry& geometry1, const Transform& pose1, SweepHit& sweepHit, HitFlags hitFlags,
                          float inflation)
{
    // A height field stays where it is: it is only ever swept against.
    if (!(maxDist >= 0) || IsHeightField(geometry0))
        return false;
    const SweepAgainst against(unitDir, geometry1, pose1, hitFlags);
    Contact c;
    uint32_t face = 0xFFFFFFFFu;
    if (geometry0.getType() == GeometryType::eTRIANGLEMESH)
    {
        // Past the point where the two bounds have passed each other nothing more is met: a
        // cast as long as the largest float ends there.
        const Bounds3 swept = getWorldBounds(geometry0, pose0, 1.0f), target = getWorldBounds(geometry1, pose1, 1.0f);
        const float reach = (target.getCenter() - swept.getCenter()).dot(unitDir) + swept.getExtents().magnitude() +
                            target.getExtents().magnitude() + inflation;
        // A negative reach means the bounds are already past each other along the direction; the
        // negated test refuses NaN as well.
        if (!(reach >= 0) ||
            !SweepTriangleMesh(geometry0, pose0, unitDir, std::min(maxDist, reach), inflation, hitFlags, target, against, c, face))
            return false;
    }
    else if (!against.sweep(GeometryCore::Of(geometry0, pose0, inflation), maxDist, c, face))
        return false;
    // Reached only on a hit, so a miss leaves the caller's sweepHit untouched.
    Fill(sweepHit, c, hitFlags);
    sweepHit.faceIndex = face;
    return true;
}

float GeometryQuery::pointDistance(const Vec3& point, const Geometry& geometry, const Transform& pose, Vec3* closestPoint)
{
    if (IsHeightField(geometry))
    {
        Vec3 closest;
        const float d = PointDistanceHeightField(point, static_cast<const HeightFieldGeometry&>(geometry), pose, closest);
        if (closestPoint)
            *closestPoint = closest;
        return d;
    }
    GeometryCore p;
    p.a = p.b = point;
    p.pose = Transform(point);
    const GeometryCore g = GeometryCore::Of(geometry, pose);
    const ClosestPoints c = CoreDistance(p, g);
    const float d = c.distance - g.radius;
    // A point inside is its own closest point. Outside, the core's closest point is moved towards
    // the query point by the radius: for a sphere of radius 2 and a point 5 from its centre, d is
    // 3 and the answer lies 2 from the centre. Testing d first also avoids normalising a zero
    // vector when the point lies on the core.
    if (closestPoint)
        *closestPoint = d <= 0 ? point : c.onB + (point - c.onB).getNormalized() * g.radius;
    return std::max(d, 0.0f);
}

Bounds3 GeometryQuery::getWorldBounds(const Geometry& geometry, const Transform& pose, float inflation)
{
    Vec3 extents;
    switch (geometry.getType())
    {
    case GeometryType::eBOX: {
        const Vec3& h = static_cast<const BoxGeometry&>(geometry).halfExtents;
        // Each half axis is turned into the world and its absolute parts are summed, which gives
        // the tightest world box. A unit half-extent square turned by 45 degrees reaches 0.707 +
        // 0.707 = 1.414.
        extents = pose.rotate({h.x, 0, 0}).abs() + pose.rotate({0, h.y, 0}).abs() + pose.rotate({0, 0, h.z}).abs();
        break;
    }
    case GeometryType::eSPHERE: {
        const float r = static_cast<const SphereGeometry&>(geometry).radius;
        extents = Vec3(r, r, r);
        break;
    }
    case GeometryType::eCAPSULE: {
        const CapsuleGeometry& g = static_cast<const CapsuleGeometry&>(geometry);
        // The segment runs along the local x axis; the radius reaches equally far in every
        // direction, so rotation does not affect it.
        extents = pose.rotate({g.halfHeight, 0, 0}).abs() + Vec3(g.radius, g.radius, g.radius);
        break;
    }
    case GeometryType::eCONVEXMESH:
    case GeometryType::eTRIANGLEMESH: {
        // The scaled vertices' bounds, turned into the world: their centre need not be the pose's.
        const bool convex = geometry.getType() == GeometryType::eCONVEXMESH;
        const CollisionMesh& mesh = convex ? static_cast<const CollisionMesh&>(*static_cast<const ConvexMeshGeometry&>(geometry).convexMesh)
                                           : *static_cast<const TriangleMeshGeometry&>(geometry).triangleMesh;
        const MeshScale& scale = convex ? static_cast<const ConvexMeshGeometry&>(geometry).scale
                                        : static_cast<const TriangleMeshGeometry&>(geometry).scale;
        // Starts inside out so that the first vertex sets both ends. Each call walks all the
        // vertices, so the cost grows with the mesh.
        Bounds3 b{Vec3(FLT_MAX, FLT_MAX, FLT_MAX), Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX)};
        for (uint32_t i = 0; i < mesh.getNbVertices(); ++i)
        {
            const Vec3 w = pose.transform(scale.apply(mesh.getVertices()[i]));
            for (int a = 0; a < 3; ++a)
            {
                b.minimum[a] = std::min(b.minimum[a], w[a]);
                b.maximum[a] = std::max(b.maximum[a], w[a]);
            }
        }
        // Scales about the box's own centre: a span of 0 to 10 with an inflation of 1.01 has
        // centre 5 and half size 5.05, giving -0.05 to 10.05.
        const Vec3 c = (b.minimum + b.maximum) * 0.5f, e = (b.maximum - b.minimum) * (0.5f * inflation);
        return Bounds3{c - e, c + e};
    }
    case GeometryType::eHEIGHTFIELD: {
        const HeightFieldGeometry& g = static_cast<const HeightFieldGeometry&>(geometry);
        const HeightField& field = *g.heightField;
        // n samples span n - 1 cells: 3 rows at a rowScale of 2 reach x = 4.
        const Vec3 far(float(field.getNbRows() - 1) * g.rowScale, float(field.getMaxHeight()) * g.heightScale,
                       float(field.getNbColumns() - 1) * g.columnScale);
        const Vec3 near(0, float(field.getMinHeight()) * g.heightScale, 0);
        // The absolute value keeps the half size positive when a negative scale puts far below
        // near.
        const Vec3 localCentre = (near + far) * 0.5f, half = ((far - near) * 0.5f).abs();
        extents = pose.rotate({half.x, 0, 0}).abs() + pose.rotate({0, half.y, 0}).abs() + pose.rotate({0, 0, half.z}).abs();
        extents = extents * inflation;
        // The pose sits at the corner sample (0, 0), so the centre of the grid has to be carried
        // into the world separately.
        const Vec3 c = pose.transform(localCentre);
        return Bounds3{c - extents, c + extents};
    }
    default: break;
    }
    // Box, sphere and capsule are centred on their pose, so the extents are laid around pose.p.
    extents = extents * inflation;
    return Bounds3{pose.p - extents, pose.p + extents};
}

} // namespace PhysicsSDK
