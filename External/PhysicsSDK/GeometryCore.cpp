/*
 * Finds the closest points and distance of shapes reduced to cores: a point, a segment, a box or a
 * hull, with any rounding kept apart as a radius. GeometryCore::Of makes the core, and
 * CoreDistance and CoreTriangleDistance pick a routine by its kind: direct formulas for points and
 * segments, a search for a segment against a box, and Bullet's GJK for two boxes, a box and a
 * triangle, or anything with a hull. The distances are between cores, so the radii are not
 * subtracted. In the results onA lies on the first argument and onB on the second.
 */
#include "External/PhysicsSDK/GeometryCore.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/CollisionMesh.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <utility>

namespace PhysicsSDK {

namespace {

float Clamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

Vec3 ClosestOnBox(const Vec3& p, const GeometryCore& box)
{
    // In the box's frame the nearest point is found by clamping each coordinate: with half extents
    // (1, 1, 1), (3, 0.5, -2) becomes (1, 0.5, -1). A point inside is not moved, so its distance
    // is 0 up to rounding.
    const Vec3 local = box.pose.transformInv(p);
    const Vec3 clamped(Clamp(local.x, -box.halfExtents.x, box.halfExtents.x),
                       Clamp(local.y, -box.halfExtents.y, box.halfExtents.y),
                       Clamp(local.z, -box.halfExtents.z, box.halfExtents.z));
    return box.pose.transform(clamped);
}

// Closest points of two segments (after the usual clamped parametric solution).
ClosestPoints SegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2)
{
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    // The squared lengths a and e also tell whether a segment is really a point; those at or below
    // 1e-20 are handled apart so that nothing is divided by them.
    const float a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    float s = 0, t = 0;
    if (a <= 1e-20f && e <= 1e-20f)
        s = t = 0;
    else if (a <= 1e-20f)
        t = Clamp(f / e, 0, 1);
    else
    {
        const float c = d1.dot(r);
        if (e <= 1e-20f)
            s = Clamp(-c / a, 0, 1);
        else
        {
            const float b = d1.dot(d2);
            const float denom = a * e - b * b;
            // Parallel segments have many closest pairs and a denominator of 0, so s is fixed at 0
            // and t follows from it.
            s = denom > 0 ? Clamp((b * f - c * e) / denom, 0, 1) : 0;
            // The best t for this s. When it falls outside 0 to 1 it is set to that end and s is
            // worked out again for it. For (0,0,0)-(2,0,0) and (3,1,0)-(3,3,0), s is 1.5 clamped
            // to 1 and t is -0.5, so t becomes 0, s stays 1, and the points are (2,0,0) and
            // (3,1,0).
            t = (b * s + f) / e;
            if (t < 0)
            {
                t = 0;
                s = Clamp(-c / a, 0, 1);
            }
            else if (t > 1)
            {
                t = 1;
                s = Clamp((b - c) / a, 0, 1);
            }
        }
    }
    ClosestPoints out;
    out.onA = p1 + d1 * s;
    out.onB = p2 + d2 * t;
    out.distance = (out.onA - out.onB).magnitude();
    return out;
}

// The distance from a segment to a box is convex along the segment: golden-section search.
ClosestPoints SegmentBox(const Vec3& a, const Vec3& b, const GeometryCore& box)
{
    if (a == b)
    {
        ClosestPoints out;
        out.onA = a;
        out.onB = ClosestOnBox(a, box);
        out.distance = (out.onA - out.onB).magnitude();
        return out;
    }
    auto at = [&](float t) { return a + (b - a) * t; };
    // Squared distances have their minimum at the same place as distances, and need no square
    // root.
    auto dist = [&](float t) { const Vec3 p = at(t); return (p - ClosestOnBox(p, box)).magnitudeSquared(); };
    float lo = 0, hi = 1;
    // With this ratio one of the two probes can be reused after each cut, so a step costs one new
    // distance. The first probes are at about 0.382 and 0.618.
    const float g = 0.6180339887f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = dist(x1), f2 = dist(x2);
    // The interval would fall below 1e-9 after about 44 steps; the cap ends the loop when float
    // rounding keeps it from closing that far.
    for (int i = 0; i < 80 && hi - lo > 1e-9f; ++i)
    {
        // On a tie the minimum lies between the probes, so either outer part may be dropped.
        if (f1 <= f2)
        {
            hi = x2; x2 = x1; f2 = f1; x1 = hi - g * (hi - lo); f1 = dist(x1);
        }
        else
        {
            lo = x1; x1 = x2; f1 = f2; x2 = lo + g * (hi - lo); f2 = dist(x2);
        }
    }
    // The search nears an end of the segment without ever probing it, so both ends are tried
    // exactly as well.
    float best = (lo + hi) * 0.5f;
    for (float t : {0.0f, 1.0f})
        if (dist(t) < dist(best))
            best = t;
    ClosestPoints out;
    out.onA = at(best);
    out.onB = ClosestOnBox(out.onA, box);
    out.distance = (out.onA - out.onB).magnitude();
    return out;
}

// Separating-axis test of two boxes (faces of each and the nine edge cross products).
bool BoxesOverlap(const GeometryCore& A, const GeometryCore& B)
{
    const Vec3 ax[3] = {A.pose.rotate({1, 0, 0}), A.pose.rotate({0, 1, 0}), A.pose.rotate({0, 0, 1})};
    const Vec3 bx[3] = {B.pose.rotate({1, 0, 0}), B.pose.rotate({0, 1, 0}), B.pose.rotate({0, 0, 1})};
    const Vec3 t = B.pose.p - A.pose.p;
    auto separated = [&](const Vec3& axis) {
        const float len2 = axis.magnitudeSquared();
        // Parallel edges have a cross product near zero, which gives no usable direction; it is
        // skipped, as the face axes cover that case.
        if (len2 < 1e-12f)
            return false;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i)
        {
            ra += A.halfExtents[i] * std::fabs(ax[i].dot(axis));
            rb += B.halfExtents[i] * std::fabs(bx[i].dot(axis));
        }
        // The axis need not be of unit length, since both sides grow with it alike. Touching
        // counts as overlap: two boxes of half extent 1 with centres 2 apart along x give 2 > 1 +
        // 1, which is false.
        return std::fabs(t.dot(axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(ax[i]) || separated(bx[i]))
            return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(ax[i].cross(bx[j])))
                return false;
    return true;
}

// Closest points of two separated convex shapes without margin by Bullet's GJK, onA on the first;
// false when GJK gives no answer. With a depth solver, shapes that meet answer distance 0.
bool ClosestByGjk(const btConvexShape& shapeA, const btTransform& poseA, const btConvexShape& shapeB,
                  const btTransform& poseB, ClosestPoints& out, btConvexPenetrationDepthSolver* depth = nullptr)
{
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(&shapeA, &shapeB, &simplex, depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = poseA;
    input.m_transformB = poseB;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    // On failure out is left as it was, so callers can set a fallback in it beforehand.
    if (!result.m_hasResult)
        return false;
    // Bullet gives a negative distance for penetration, which is answered as 0.
    out.distance = std::max(0.0f, float(result.m_distance));
    out.onB = FromBt(result.m_pointInWorld);
    // The normal points from the second shape towards the first, so onA is reached by going along
    // it from onB.
    out.onA = out.onB + FromBt(result.m_normalOnBInWorld) * out.distance;
    return true;
}

// Two separated boxes: Bullet's GJK on boxes without margin.
ClosestPoints BoxBox(const GeometryCore& A, const GeometryCore& B)
{
    ClosestPoints out;
    out.onA = out.onB = (A.pose.p + B.pose.p) * 0.5f;
    // Tested first because GJK runs here without a depth solver and so suits only boxes that are
    // apart. Boxes that meet answer the middle of their centres for both points.
    if (BoxesOverlap(A, B))
        return out;
    btBoxShape boxA(ToBt(A.halfExtents));
    btBoxShape boxB(ToBt(B.halfExtents));
    // btBoxShape keeps its half extents less the margin, so a margin of 0 restores the full size
    // with sharp corners.
    boxA.setMargin(0);
    boxB.setMargin(0);
    if (!ClosestByGjk(boxA, ToBt(A.pose), boxB, ToBt(B.pose), out))
        out.onA = out.onB = (A.pose.p + B.pose.p) * 0.5f;
    return out;
}

// Whether x, in the triangle's plane (normal n), lies within its edges.
bool WithinTriangle(const Vec3& x, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n)
{
    // n must be (b - a) x (c - a), so that inside is the same side for all three edges; a point on
    // an edge counts as within. A zero n would let every x pass, so both callers rule it out
    // first.
    return n.dot((b - a).cross(x - a)) >= 0 && n.dot((c - b).cross(x - b)) >= 0 && n.dot((a - c).cross(x - c)) >= 0;
}

Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b)
{
    const Vec3 ab = b - a;
    const float length2 = ab.magnitudeSquared();
    // A segment of length 0 answers its one point instead of dividing by 0.
    return length2 > 0 ? a + ab * Clamp((p - a).dot(ab) / length2, 0, 1) : a;
}

// The point of the triangle nearest p: its foot on the plane when that is within the edges, else
// the nearest point of the edges.
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c)
{
    const Vec3 n = (b - a).cross(c - a);
    const float area2 = n.magnitudeSquared();
    if (area2 > 0)
    {
        // n is not of unit length, and dividing by its squared length makes up for that. For the
        // triangle (0,0,0), (2,0,0), (0,2,0), n is (0,0,4); p = (0.5, 0.5, 3) gives 12 / 16 =
        // 0.75, and the foot is (0.5, 0.5, 0).
        const Vec3 foot = p - n * ((p - a).dot(n) / area2);
        if (WithinTriangle(foot, a, b, c, n))
            return foot;
    }
    // A triangle without area comes straight here and is treated as its edges.
    Vec3 best = ClosestOnSegment(p, a, b);
    for (const Vec3& candidate : {ClosestOnSegment(p, b, c), ClosestOnSegment(p, c, a)})
        if ((candidate - p).magnitudeSquared() < (best - p).magnitudeSquared())
            best = candidate;
    return best;
}

ClosestPoints PointTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c)
{
    ClosestPoints out;
    out.onA = p;
    out.onB = ClosestOnTriangle(p, a, b, c);
    out.distance = (out.onA - out.onB).magnitude();
    return out;
}

// A segment that does not cross the triangle is nearest it at one of its ends or along one of
// the triangle's edges.
ClosestPoints SegmentTriangle(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b, const Vec3& c)
{
    if (p == q)
        return PointTriangle(p, a, b, c);
    const Vec3 n = (b - a).cross(c - a);
    // Heights of the two ends over the plane, both scaled by n's length. Different signs mean that
    // the segment crosses the plane.
    const float dp = n.dot(p - a), dq = n.dot(q - a);
    // A segment lying in the plane (dp == dq == 0) meets the triangle at an end or an edge.
    if (dp != dq && ((dp <= 0 && dq >= 0) || (dp >= 0 && dq <= 0)))
    {
        // The scale cancels in the ratio: heights 3 and -1 put the crossing at 3 / 4 of the way
        // from p to q. dp != dq keeps the divisor from being 0 and also means that n is not zero.
        const Vec3 x = p + (q - p) * (dp / (dp - dq));
        if (WithinTriangle(x, a, b, c, n))
        {
            ClosestPoints out;
            out.onA = out.onB = x;
            return out;
        }
    }
    ClosestPoints best = PointTriangle(p, a, b, c);
    const ClosestPoints atQ = PointTriangle(q, a, b, c);
    if (atQ.distance < best.distance)
        best = atQ;
    const Vec3* edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
    for (const auto& e : edges)
    {
        const ClosestPoints s = SegmentSegment(p, q, *e[0], *e[1]);
        if (s.distance < best.distance)
            best = s;
    }
    return best;
}

// Separating axes of a box and a triangle: the box's faces, the triangle's plane and the nine
// crosses of their edges.
bool BoxTriangleOverlap(const GeometryCore& box, const Vec3& a, const Vec3& b, const Vec3& c)
{
    // With the corners in the box's frame the box is centred on the origin and its axes are the
    // unit vectors, which keeps the projections below simple.
    const Vec3 v[3] = {box.pose.transformInv(a), box.pose.transformInv(b), box.pose.transformInv(c)};
    const Vec3& h = box.halfExtents;
    auto separated = [&](const Vec3& axis) {
        if (axis.magnitudeSquared() < 1e-12f)
            return false;
        const float r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
        const float p0 = v[0].dot(axis), p1 = v[1].dot(axis), p2 = v[2].dot(axis);
        // The box covers -r to r on the axis, so the triangle is apart only when all its corners
        // lie beyond one end; touching counts as overlap.
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    const Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    const Vec3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    for (const Vec3& axis : axes)
        if (separated(axis))
            return false;
    if (separated(edges[0].cross(edges[1])))
        return false;
    for (const Vec3& axis : axes)
        for (const Vec3& edge : edges)
            if (separated(axis.cross(edge)))
                return false;
    return true;
}

ClosestPoints BoxTriangle(const GeometryCore& box, const Vec3& a, const Vec3& b, const Vec3& c)
{
    ClosestPoints out;
    // Set before the tests as the answer for shapes that meet or for GJK finding nothing: the
    // triangle's point nearest the box's centre.
    out.onB = ClosestOnTriangle(box.pose.p, a, b, c);
    out.onA = out.onB;
    if (BoxTriangleOverlap(box, a, b, c))
        return out;
    btBoxShape shape(ToBt(box.halfExtents));
    shape.setMargin(0);
    btTriangleShape triangle(ToBt(a), ToBt(b), ToBt(c));
    triangle.setMargin(0);
    // The triangle's corners are already in the same frame as the box's pose, so it needs no pose
    // of its own.
    btTransform identity;
    identity.setIdentity();
    if (!ClosestByGjk(shape, ToBt(box.pose), triangle, identity, out))
        out.onA = out.onB;
    return out;
}

// A core as a Bullet shape without margin, and its pose: the hull's own shape, a box, or a
// point's or segment's ends in the world.
class BulletCore
{
public:
    explicit BulletCore(const GeometryCore& core)
    {
        mPose.setIdentity();
        if (core.kind == GeometryCore::kHull)
        {
            // Borrowed, not copied: the core must outlive this object.
            mShape = core.hullShape.get();
            mPose = ToBt(core.pose);
            return;
        }
        if (core.kind == GeometryCore::kBox)
        {
            mOwned = std::make_unique<btBoxShape>(ToBt(core.halfExtents));
            mPose = ToBt(core.pose);
        }
        else
        {
            // The ends are already placed in the world, so the pose stays identity. The radius is
            // left out, as everywhere in the distance routines.
            auto ends = std::make_unique<btConvexHullShape>();
            // False puts off the bounds update, which is done once after the last point.
            ends->addPoint(ToBt(core.a), false);
            if (core.kind == GeometryCore::kSegment)
                ends->addPoint(ToBt(core.b), false);
            ends->recalcLocalAabb();
            mOwned = std::move(ends);
        }
        mOwned->setMargin(0);
        mShape = mOwned.get();
    }
    const btConvexShape& shape() const { return *mShape; }
    const btTransform& pose() const { return mPose; }

private:
    // Empty for a hull, whose shape belongs to the core; mShape points at whichever shape is in
    // use.
    std::unique_ptr<btConvexShape> mOwned;
    const btConvexShape* mShape = nullptr;
    btTransform mPose;
};

// Where GJK and EPA find no answer the shapes are taken to meet, at the first one's centre.
ClosestPoints ClosestWithHull(const btConvexShape& shapeA, const btTransform& poseA, const btConvexShape& shapeB,
                              const btTransform& poseB, const Vec3& centreA)
{
    // Hulls get no overlap test beforehand, so the EPA solver is passed to GJK to answer for
    // shapes that penetrate.
    btGjkEpaPenetrationDepthSolver depth;
    ClosestPoints out;
    if (!ClosestByGjk(shapeA, poseA, shapeB, poseB, out, &depth))
    {
        out.distance = 0;
        out.onA = out.onB = centreA;
    }
    return out;
}

ClosestPoints HullCore(const GeometryCore& A, const GeometryCore& B)
{
    const BulletCore a(A), b(B);
    return ClosestWithHull(a.shape(), a.pose(), b.shape(), b.pose(), A.center());
}

ClosestPoints HullTriangle(const GeometryCore& hull, const Vec3& p0, const Vec3& p1, const Vec3& p2)
{
    const BulletCore a(hull);
    btTriangleShape triangle(ToBt(p0), ToBt(p1), ToBt(p2));
    triangle.setMargin(0);
    btTransform identity;
    identity.setIdentity();
    return ClosestWithHull(a.shape(), a.pose(), triangle, identity, hull.center());
}

ClosestPoints Swap(ClosestPoints c)
{
    std::swap(c.onA, c.onB);
    return c;
}

} // namespace

GeometryCore GeometryCore::Of(const Geometry& geometry, const Transform& pose, float inflation)
{
    GeometryCore c;
    c.pose = pose;
    // A point at the pose's position, which is all a sphere needs besides its radius; the other
    // cases replace what differs.
    c.a = c.b = pose.p;
    switch (geometry.getType())
    {
    case GeometryType::eSPHERE: c.radius = static_cast<const SphereGeometry&>(geometry).radius; break;
    case GeometryType::eCAPSULE: {
        const CapsuleGeometry& g = static_cast<const CapsuleGeometry&>(geometry);
        c.kind = kSegment;
        c.radius = g.radius;
        // The capsule's axis is the local x axis: a half height of 2 puts the ends at x = -2 and x
        // = 2 before the pose is applied.
        c.a = pose.transform(Vec3(-g.halfHeight, 0, 0));
        c.b = pose.transform(Vec3(g.halfHeight, 0, 0));
        break;
    }
    case GeometryType::eBOX:
        c.kind = kBox;
        c.halfExtents = static_cast<const BoxGeometry&>(geometry).halfExtents;
        break;
    case GeometryType::eCONVEXMESH: {
        const ConvexMeshGeometry& g = static_cast<const ConvexMeshGeometry&>(geometry);
        c.kind = kHull;
        c.hull = g.convexMesh;
        c.hullScale = g.scale;
        c.a = c.b = c.center();
        // Made once: a sweep measures the hull at many places along its way.
        auto shape = std::make_shared<btConvexHullShape>();
        // The mesh scale goes into the points themselves, because a Bullet pose holds only
        // rotation and position. The core's pose is left out, so moved copies can share this
        // shape.
        for (uint32_t i = 0; i < g.convexMesh->getNbVertices(); ++i)
            shape->addPoint(ToBt(g.scale.apply(g.convexMesh->getVertices()[i])), false);
        shape->recalcLocalAabb();
        shape->setMargin(0);
        c.hullShape = std::move(shape);
        break;
    }
    default: break;
    }
    // Only the rounding grows; the core keeps its size, so an inflated box has rounded edges.
    c.radius += inflation;
    return c;
}

GeometryCore GeometryCore::inFrame(const Transform& frame) const
{
    GeometryCore c = *this;
    // The ends and the pose are stored separately and must move together. The hull shape stays as
    // it is, since its points are relative to the pose.
    c.a = frame.transformInv(a);
    c.b = frame.transformInv(b);
    c.pose = frame.getInverse() * pose;
    return c;
}

Bounds3 GeometryCore::bounds() const
{
    Vec3 extents(radius, radius, radius);
    Vec3 lo, hi;
    if (kind == kBox)
    {
        const Vec3& h = halfExtents;
        // The reach of a turned box along each world axis is the sum of its three half axes'
        // absolute parts there. Half extents of 1 turned 45 degrees about z reach 0.707 + 0.707 =
        // 1.414 along x and y, and 1 along z.
        extents += pose.rotate({h.x, 0, 0}).abs() + pose.rotate({0, h.y, 0}).abs() + pose.rotate({0, 0, h.z}).abs();
        lo = hi = pose.p;
    }
    else if (kind == kHull)
    {
        // Starts inside out, so that the first vertex sets both ends.
        lo = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
        hi = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (uint32_t i = 0; i < hull->getNbVertices(); ++i)
        {
            const Vec3 w = pose.transform(hullScale.apply(hull->getVertices()[i]));
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], w[k]);
                hi[k] = std::max(hi[k], w[k]);
            }
        }
    }
    else
    {
        lo = Vec3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
        hi = Vec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    }
    return Bounds3{lo - extents, hi + extents};
}

GeometryCore GeometryCore::translated(const Vec3& offset) const
{
    GeometryCore c = *this;
    c.a += offset;
    c.b += offset;
    // Boxes and hulls are placed by the pose, points and segments by a and b, so all three take
    // the offset.
    c.pose.p += offset;
    return c;
}

Vec3 GeometryCore::center() const
{
    // The middle of the mesh's own bounds, scaled and posed; it need not be the mean of the
    // vertices. boundingRadius measures from the same point.
    if (kind == kHull)
        return pose.transform(hullScale.apply((hull->getMin() + hull->getMax()) * 0.5f));
    return kind == kBox ? pose.p : (a + b) * 0.5f;
}

float GeometryCore::boundingRadius() const
{
    if (kind == kHull)
    {
        // About the centre, in the hull's frame, where the distances are the world's.
        const Vec3 centre = hullScale.apply((hull->getMin() + hull->getMax()) * 0.5f);
        float farthest = 0;
        for (uint32_t i = 0; i < hull->getNbVertices(); ++i)
            farthest = std::max(farthest, (hullScale.apply(hull->getVertices()[i]) - centre).magnitude());
        return farthest + radius;
    }
    // A box reaches as far as its corner: half extents (3, 4, 12) give 13 before the radius is
    // added.
    return kind == kBox ? halfExtents.magnitude() + radius : (b - a).magnitude() * 0.5f + radius;
}

ClosestPoints CoreDistance(const GeometryCore& A, const GeometryCore& B)
{
    // Hulls are taken first, since the routines below read only the ends or the half extents and
    // would ignore the hull's vertices.
    if (A.kind == GeometryCore::kHull || B.kind == GeometryCore::kHull)
        return HullCore(A, B);
    if (A.kind == GeometryCore::kBox && B.kind == GeometryCore::kBox)
        return BoxBox(A, B);
    if (B.kind == GeometryCore::kBox)
        return SegmentBox(A.a, A.b, B);   // a point is a segment of length 0
    // SegmentBox wants the segment first, so the points are swapped back to keep onA on A.
    if (A.kind == GeometryCore::kBox)
        return Swap(SegmentBox(B.a, B.b, A));
    return SegmentSegment(A.a, A.b, B.a, B.b);
}

ClosestPoints CoreTriangleDistance(const GeometryCore& core, const Vec3& p0, const Vec3& p1, const Vec3& p2)
{
    if (core.kind == GeometryCore::kBox)
        return BoxTriangle(core, p0, p1, p2);
    if (core.kind == GeometryCore::kHull)
        return HullTriangle(core, p0, p1, p2);
    // Points come here too, with both ends equal, which SegmentTriangle hands on to PointTriangle.
    // The triangle must be given in the core's frame.
    return SegmentTriangle(core.a, core.b, p0, p1, p2);
}

} // namespace PhysicsSDK
