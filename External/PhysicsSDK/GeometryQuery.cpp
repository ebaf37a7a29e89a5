#include "External/PhysicsSDK/GeometryQuery.h"

#include "External/PhysicsSDK/GeometryCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PhysicsSDK {

namespace {

constexpr HitFlags kLocationFlags = HitFlag::ePOSITION | HitFlag::eNORMAL | HitFlag::eDISTANCE;

struct Contact
{
    float distance = 0;
    Vec3 position;
    Vec3 normal;
};

// Slabs in the box's frame. Inside: distance 0.
bool RayBox(const Vec3& origin, const Vec3& dir, const BoxGeometry& box, const Transform& pose, float maxDist, Contact& out)
{
    const Vec3 o = pose.transformInv(origin);
    const Vec3 d = pose.q.rotateInv(dir);
    const Vec3& h = box.halfExtents;
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    for (int i = 0; i < 3; ++i)
    {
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
        if (t0 > tNear)
        {
            tNear = t0;
            nearAxis = i;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar)
            return false;
    }
    if (tFar < 0)
        return false;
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
    n[nearAxis] = d[nearAxis] > 0 ? -1.0f : 1.0f;
    out.distance = tNear;
    out.position = origin + dir * tNear;
    out.normal = pose.rotate(n);
    return true;
}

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

float Gap(const GeometryCore& a, const GeometryCore& b)
{
    return CoreDistance(a, b).distance - (a.radius + b.radius);
}

// A distance in [0, tMax] where the gap is at its least, by golden section over the gap, which is
// convex in the distance travelled. The search stops at the first distance found where the cores
// touch: the gap is zero all along an overlap, and a search that went on would close in on the
// overlap's edge, where the gap rounds to just above zero and the contact would be lost.
template <class GapAt>
float DistanceOfLeastGap(const GapAt& gapAt, float tMax)
{
    float lo = 0, hi = tMax;
    const float g = 0.6180339887f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = gapAt(x1), f2 = gapAt(x2);
    for (int i = 0; i < 100 && hi - lo > tMax * 1e-7f; ++i)
    {
        if (f1 <= 0)
            return x1;
        if (f2 <= 0)
            return x2;
        if (f1 <= f2)
        {
            hi = x2; x2 = x1; f2 = f1; x1 = hi - g * (hi - lo); f1 = gapAt(x1);
        }
        else
        {
            lo = x1; x1 = x2; f1 = f2; x2 = lo + g * (hi - lo); f2 = gapAt(x2);
        }
    }
    if (f1 <= 0)
        return x1;
    if (f2 <= 0)
        return x2;
    const float tMin = (lo + hi) * 0.5f;
    return gapAt(tMax) < gapAt(tMin) ? tMax : tMin;
}

// The first distance along dir at which core a touches core b: the least gap found, then the
// first root before it by bisection.
bool FirstContact(const GeometryCore& a, const Vec3& dir, float maxDist, const GeometryCore& b, Contact& out)
{
    if (Gap(a, b) <= 0)
    {
        out.distance = 0;
        out.position = a.center();
        out.normal = -dir;
        return true;
    }
    const float reach = (b.center() - a.center()).dot(dir) + a.boundingRadius() + b.boundingRadius();
    const float tMax = std::min(maxDist, reach);
    if (!(tMax > 0))
        return false;
    auto gapAt = [&](float t) { return Gap(a.translated(dir * t), b); };
    const float tMin = DistanceOfLeastGap(gapAt, tMax);
    if (gapAt(tMin) > 0)
        return false;
    float lo = 0;
    float hi = tMin;
    for (int i = 0; i < 64 && hi - lo > tMax * 1e-7f; ++i)
    {
        const float mid = (lo + hi) * 0.5f;
        (gapAt(mid) > 0 ? lo : hi) = mid;
    }
    const ClosestPoints c = CoreDistance(a.translated(dir * lo), b);
    Vec3 n = c.onA - c.onB;
    n = n.magnitudeSquared() > 0 ? n.getNormalized() : -dir;
    out.distance = hi;
    out.normal = n;
    out.position = c.onB + n * b.radius;
    return true;
}

template <class Hit>
void Fill(Hit& hit, const Contact& c, HitFlags requested)
{
    hit.position = c.position;
    hit.normal = c.normal;
    hit.distance = c.distance;
    hit.flags = HitFlags(requested & kLocationFlags) | HitFlag::eDISTANCE;
    hit.faceIndex = 0xFFFFFFFFu;
}

} // namespace

uint32_t GeometryQuery::raycast(const Vec3& origin, const Vec3& unitDir, const Geometry& geometry, const Transform& pose,
                                float maxDist, HitFlags hitFlags, uint32_t maxHits, RaycastHit* rayHits, bool)
{
    if (maxHits == 0 || !rayHits || !(maxDist >= 0))
        return 0;
    Contact c;
    bool hit = false;
    switch (geometry.getType())
    {
    case GeometryType::eBOX:
        hit = RayBox(origin, unitDir, static_cast<const BoxGeometry&>(geometry), pose, maxDist, c);
        break;
    case GeometryType::eSPHERE:
        hit = RaySphere(origin, unitDir, pose.p, static_cast<const SphereGeometry&>(geometry).radius, maxDist, c);
        break;
    case GeometryType::eCAPSULE: {
        GeometryCore point;
        point.a = point.b = origin;
        point.pose = Transform(origin);
        hit = FirstContact(point, unitDir, maxDist, GeometryCore::Of(geometry, pose), c);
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
    out.u = out.v = 0;
    return 1;
}

bool GeometryQuery::overlap(const Geometry& geometry0, const Transform& pose0, const Geometry& geometry1,
                            const Transform& pose1)
{
    return Gap(GeometryCore::Of(geometry0, pose0), GeometryCore::Of(geometry1, pose1)) <= 0;
}

bool GeometryQuery::sweep(const Vec3& unitDir, float maxDist, const Geometry& geometry0, const Transform& pose0,
                          const Geometry& geometry1, const Transform& pose1, SweepHit& sweepHit, HitFlags hitFlags,
                          float inflation)
{
    if (!(maxDist >= 0))
        return false;
    Contact c;
    if (!FirstContact(GeometryCore::Of(geometry0, pose0, inflation), unitDir, maxDist, GeometryCore::Of(geometry1, pose1), c))
        return false;
    Fill(sweepHit, c, hitFlags);
    return true;
}

float GeometryQuery::pointDistance(const Vec3& point, const Geometry& geometry, const Transform& pose, Vec3* closestPoint)
{
    GeometryCore p;
    p.a = p.b = point;
    p.pose = Transform(point);
    const GeometryCore g = GeometryCore::Of(geometry, pose);
    const ClosestPoints c = CoreDistance(p, g);
    const float d = c.distance - g.radius;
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
        extents = pose.rotate({g.halfHeight, 0, 0}).abs() + Vec3(g.radius, g.radius, g.radius);
        break;
    }
    default: break;
    }
    extents = extents * inflation;
    return Bounds3{pose.p - extents, pose.p + extents};
}

} // namespace PhysicsSDK
