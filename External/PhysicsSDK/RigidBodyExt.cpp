/*
 * Works out a body's mass, centre of mass and principal inertia from its shapes, and offers force,
 * velocity and sweep helpers on top of RigidBody and Scene. For mass, each chosen shape becomes a
 * part with volume, unit-density inertia and pose; the parts are then summed about one centre and
 * the tensor is diagonalised into the form Bullet wants. Force and velocity helpers measure lever
 * arms from the world-space centre of mass. Sweeps cast the shapes one by one and merge the
 * results, reporting the index of the shape behind each hit.
 */
#include "External/PhysicsSDK/RigidBodyExt.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/CollisionMesh.h"
#include "External/PhysicsSDK/QueryScratch.h"
#include "External/PhysicsSDK/Scene.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <utility>
#include <vector>

namespace PhysicsSDK {

namespace {

constexpr float kPi = 3.14159265358979f;

// Unit density lets one part serve both a given mass and a given density. A part with volume 0
// adds nothing to any of the sums.
struct MassPart
{
    float volume = 0;
    Vec3 inertia;   // per unit density, about the part's centre in its own frame
    Transform pose; // in the actor's frame
};

MassPart PartOf(const Shape& shape)
{
    // Geometry without a case below keeps volume 0, so it carries no mass.
    MassPart p;
    p.pose = shape.getLocalPose();
    const GeometryHolder& g = shape.getGeometry();
    switch (g.getType())
    {
    case GeometryType::eBOX: {
        const Vec3 h = g.box().halfExtents;
        p.volume = 8 * h.x * h.y * h.z;
        // Half extents 1, 2, 3 give volume 48 and inertia (13, 10, 5) * 16 = (208, 160, 80), the
        // usual m/12 formula rewritten for half sizes.
        p.inertia = Vec3(h.y * h.y + h.z * h.z, h.x * h.x + h.z * h.z, h.x * h.x + h.y * h.y) * (p.volume / 3);
        break;
    }
    case GeometryType::eSPHERE: {
        const float r = g.sphere().radius;
        p.volume = 4.0f / 3.0f * kPi * r * r * r;
        // A solid sphere has 2/5 m r² about every axis through its centre.
        const float i = 0.4f * p.volume * r * r;
        p.inertia = Vec3(i, i, i);
        break;
    }
    case GeometryType::eCAPSULE: {
        // The capsule lies along its x axis, and halfHeight covers the cylinder without the caps.
        const float r = g.capsule().radius, h = g.capsule().halfHeight;
        const float cylinder = kPi * r * r * 2 * h;
        const float caps = 4.0f / 3.0f * kPi * r * r * r;
        p.volume = cylinder + caps;
        const float axial = cylinder * r * r * 0.5f + caps * 0.4f * r * r;
        // Each half-sphere sits off the middle, which adds h² + 3/4 h r per unit of cap mass. With
        // h = 0 the cylinder vanishes and both values become the sphere's 0.4 m r².
        const float across = cylinder * (3 * r * r + 4 * h * h) / 12 + caps * (0.4f * r * r + h * h + 0.75f * h * r);
        p.inertia = Vec3(axial, across, across);
        break;
    }
    case GeometryType::eCONVEXMESH: {
        // Signed tetrahedra from the origin to each hull face: volume, centroid and the second
        // moments about the centroid (the axes' products are left out, as for the primitives).
        const ConvexMeshGeometry& c = g.convexMesh();
        const CollisionMesh& mesh = *c.convexMesh;
        double volume = 0, centroid[3] = {0, 0, 0}, second[3] = {0, 0, 0};
        for (uint32_t t = 0; t < mesh.getNbTriangles(); ++t)
        {
            const uint16_t* i = mesh.getTriangles() + 3 * t;
            const Vec3 a = c.scale.apply(mesh.getVertices()[i[0]]), b = c.scale.apply(mesh.getVertices()[i[1]]),
                       d = c.scale.apply(mesh.getVertices()[i[2]]);
            // Tetrahedra on faces turned towards the origin count negative, so the sum is right
            // even when the origin lies outside the hull.
            const double v = a.dot(b.cross(d)) / 6.0;
            volume += v;
            for (int k = 0; k < 3; ++k)
            {
                // The fourth corner is the origin, so the mean of the corners is (a + b + d) / 4;
                // each tetrahedron adds its volume times that.
                centroid[k] += v * (a[k] + b[k] + d[k]) / 4.0;
                second[k] += v / 10.0 * (a[k] * a[k] + b[k] * b[k] + d[k] * d[k] + a[k] * b[k] + a[k] * d[k] + b[k] * d[k]);
            }
        }
        volume = std::fabs(volume);
        // A hull without volume leaves the part empty and avoids the divisions below.
        if (volume <= 0)
            break;
        // A mirroring scale flips the sign of every sum. A raw volume of -8 with a raw centroid
        // sum of -4 becomes 8 and, through sign, a centre of 0.5; fabs() on the volume alone would
        // give -0.5. This relies on faces wound so that an unmirrored hull sums to a positive
        // volume.
        const double sign = (c.scale.scale.x * c.scale.scale.y * c.scale.scale.z < 0) ? -1 : 1;
        Vec3 centre, moment;
        for (int k = 0; k < 3; ++k)
        {
            centre[k] = float(sign * centroid[k] / volume);
            // Moves the second moment from the origin to the centroid by taking off volume *
            // centre².
            moment[k] = float(sign * second[k] - volume * centre[k] * centre[k]);
        }
        p.volume = float(volume);
        // Inertia about an axis is the sum of the other two moments. A cube of half size 1 has
        // moments of 8/3, hence 16/3 per axis, the same as the box case.
        p.inertia = Vec3(moment.y + moment.z, moment.x + moment.z, moment.x + moment.y);
        // The part's pose moves to the centroid, which ApplyMass() takes as the centre of its
        // mass.
        p.pose = p.pose * Transform(centre);
        break;
    }
    default: break;
    }
    return p;
}

void ApplyMass(RigidBody& body, const std::vector<MassPart>& parts, float massOrDensity, bool isDensity,
               const Vec3* massLocalPose)
{
    float volume = 0;
    Vec3 weighted;
    for (const MassPart& p : parts)
    {
        volume += p.volume;
        weighted += p.pose.p * p.volume;
    }
    const float mass = isDensity ? massOrDensity * volume : massOrDensity;
    // Without volume there is nothing to spread the mass over: the body gets a centre at its
    // origin and unit inertia, and massLocalPose is ignored. A density then yields mass 0.
    if (!(volume > 0))
    {
        body.setMass(mass);
        body.setCMassLocalPose(Transform());
        body.setMassSpaceInertiaTensor(Vec3(1, 1, 1));
        return;
    }
    // Mass is shared out by volume. Volumes 1 and 3 with mass 8 give density 2 and part masses 2
    // and 6; if they sit at x = 0 and x = 4, the centre comes out at 12 / 4 = 3.
    const float density = mass / volume;
    const Vec3 com = massLocalPose ? *massLocalPose : weighted * (1.0f / volume);
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const MassPart& p : parts)
    {
        const btMatrix3x3 r(ToBt(p.pose.q));
        // Turns the part's diagonal inertia into the actor's axes, so that parts with different
        // rotations can be added.
        btMatrix3x3 local = r.scaled(ToBt(p.inertia * density)) * r.transpose();
        // Parallel axes: m (|d|² E − d dᵀ).
        const Vec3 d = p.pose.p - com;
        const float m = p.volume * density;
        const float d2 = d.magnitudeSquared();
        // In the example above the first part has m = 2 and d = (-3,0,0): it adds 18 to the y and
        // z diagonal and nothing to x.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                local[i][j] += m * ((i == j ? d2 : 0.0f) - d[i] * d[j]);
        tensor = btMatrix3x3(tensor[0][0] + local[0][0], tensor[0][1] + local[0][1], tensor[0][2] + local[0][2],
                             tensor[1][0] + local[1][0], tensor[1][1] + local[1][1], tensor[1][2] + local[1][2],
                             tensor[2][0] + local[2][0], tensor[2][1] + local[2][1], tensor[2][2] + local[2][2]);
    }
    btMatrix3x3 axes;
    axes.setIdentity();
    // Afterwards the diagonal holds the principal moments and axes the rotation from the principal
    // frame to the actor's.
    tensor.diagonalize(axes, btScalar(1e-5), 32);
    btQuaternion q;
    axes.getRotation(q);
    body.setMass(mass);
    // The centre-of-mass frame has to carry the principal rotation, because the body stores three
    // inertia components only and the off-diagonal terms would otherwise be lost.
    body.setCMassLocalPose(Transform(com, FromBt(q).getNormalized()));
    body.setMassSpaceInertiaTensor(Vec3(float(tensor[0][0]), float(tensor[1][1]), float(tensor[2][2])));
}

std::vector<MassPart> PartsOf(const RigidBody& body, bool includeNonSimShapes)
{
    std::vector<MassPart> parts;
    for (uint32_t i = 0, n = body.getNbShapes(); i < n; ++i)
    {
        Shape* s = nullptr;
        // Fetches one shape at a time by its creation index, which needs no buffer for the whole
        // list.
        body.getShapes(&s, 1, i);
        if (includeNonSimShapes || (s->getFlags() & ShapeFlag::eSIMULATION_SHAPE))
            parts.push_back(PartOf(*s));
    }
    return parts;
}

Vec3 CenterOfMassWorld(const RigidBody& body)
{
    return body.getGlobalPose().transform(body.getCMassLocalPose().p);
}

// A body sweep given no filter data sweeps each shape with the shape's own query filter data, so
// the filter callback knows which shape asks (its ignored pairs, its layer).
QueryFilterData ShapeFilterData(const QueryFilterData& given, const Shape& shape)
{
    if (!given.data.isZero())
        return given;
    // The caller's flags are kept in both cases; only the data comes from the shape.
    return QueryFilterData(shape.getQueryFilterData(), given.flags);
}

} // namespace

void RigidBodyExt::setMassAndUpdateInertia(RigidBody& body, float mass, const Vec3* massLocalPose, bool includeNonSimShapes)
{
    ApplyMass(body, PartsOf(body, includeNonSimShapes), mass, false, massLocalPose);
}

void RigidBodyExt::updateMassAndInertia(RigidBody& body, float density, const Vec3* massLocalPose, bool includeNonSimShapes)
{
    // The same path as above, except that the number is a density and the mass follows from the
    // total volume.
    ApplyMass(body, PartsOf(body, includeNonSimShapes), density, true, massLocalPose);
}

void RigidBodyExt::addForceAtPos(RigidBody& body, const Vec3& force, const Vec3& position, ForceMode::Enum mode,
                                 bool wakeup)
{
    // A force (0,10,0) applied 2 units along x from the centre of mass gives a torque of (0,0,20).
    // Force and torque go in with the same mode.
    const Vec3 torque = (position - CenterOfMassWorld(body)).cross(force);
    body.addForce(force, mode, wakeup);
    body.addTorque(torque, mode, wakeup);
}

void RigidBodyExt::addLocalForceAtLocalPos(RigidBody& body, const Vec3& force, const Vec3& position,
                                           ForceMode::Enum mode, bool wakeup)
{
    const Transform pose = body.getGlobalPose();
    // The local position is measured from the actor's origin, not its centre of mass;
    // addForceAtPos() takes care of that offset.
    addForceAtPos(body, pose.rotate(force), pose.transform(position), mode, wakeup);
}

Vec3 RigidBodyExt::getVelocityAtPos(const RigidBody& body, const Vec3& position)
{
    // Spinning at 2 about z, a point 1 unit along x from the centre of mass gains a velocity of
    // (0,2,0).
    return body.getLinearVelocity() + body.getAngularVelocity().cross(position - CenterOfMassWorld(body));
}

bool RigidBodyExt::linearSweepSingle(RigidBody& body, const Scene& scene, const Vec3& unitDir, float distance,
                                     HitFlags outputFlags, SweepHit& closestHit, uint32_t& shapeIndex,
                                     const QueryFilterData& filterData, QueryFilterCallback* filterCall, float inflation)
{
    bool found = false;
    const Transform pose = body.getGlobalPose();
    for (uint32_t i = 0, n = body.getNbShapes(); i < n; ++i)
    {
        Shape* s = nullptr;
        body.getShapes(&s, 1, i);
        HitBuffer<SweepHit> hit;
        if (!scene.sweep(s->getGeometry().any(), pose * s->getLocalPose(), unitDir, distance, hit, outputFlags,
                         ShapeFilterData(filterData, *s), filterCall, inflation) ||
            !hit.hasBlock)
            continue;
        // The strict comparison keeps the earlier shape on a tie. Without a blocking hit,
        // closestHit and shapeIndex are left untouched.
        if (!found || hit.block.distance < closestHit.distance)
        {
            closestHit = hit.block;
            shapeIndex = i;
            found = true;
        }
    }
    return found;
}

uint32_t RigidBodyExt::linearSweepMultiple(RigidBody& body, const Scene& scene, const Vec3& unitDir, float distance,
                                           HitFlags outputFlags, SweepHit* touchHits, uint32_t* touchHitShapeIndices,
                                           uint32_t touchHitsSize, SweepHit& block, int32_t& blockingShapeIndex,
                                           bool& overflow, const QueryFilterData& filterData,
                                           QueryFilterCallback* filterCall, float inflation)
{
    // Collects every batch of a shape's touches, not only the last, into the lists of the sweep.
    struct Lists
    {
        std::vector<std::pair<SweepHit, uint32_t>> touches;
        void clear() { touches.clear(); }
    };
    // Labels touches with the index of the shape being swept, which a plain hit buffer does not
    // know. Returning true lets the sweep go on.
    struct Collect : HitBuffer<SweepHit, 128>
    {
        Collect(Lists& l, uint32_t s) : lists(l), shape(s) {}
        bool processTouches(const SweepHit* buffer, uint32_t count) override
        {
            for (uint32_t i = 0; i < count; ++i)
                lists.touches.emplace_back(buffer[i], shape);
            return true;
        }
        Lists& lists;
        uint32_t shape;
    };
    const QueryScratch<Lists> scratch;
    const std::vector<std::pair<SweepHit, uint32_t>>& touches = scratch->touches;
    overflow = false;
    // A value of -1 means that no shape was blocked; block is then not written.
    blockingShapeIndex = -1;
    const Transform pose = body.getGlobalPose();
    for (uint32_t i = 0, n = body.getNbShapes(); i < n; ++i)
    {
        Shape* s = nullptr;
        body.getShapes(&s, 1, i);
        Collect hits(*scratch, i);
        scene.sweep(s->getGeometry().any(), pose * s->getLocalPose(), unitDir, distance, hits, outputFlags,
                    ShapeFilterData(filterData, *s), filterCall, inflation);
        // Hands on the touches still sitting in the buffer when the sweep returns.
        hits.processTouches(hits.touches, hits.nbTouches);
        if (hits.hasBlock && (blockingShapeIndex < 0 || hits.block.distance < block.distance))
        {
            block = hits.block;
            blockingShapeIndex = int32_t(i);
        }
    }
    uint32_t written = 0;
    // Filtering waits until all shapes are swept, since a later shape may bring the block closer.
    // If shape 0 touches at 2 and 6 and shape 1 is blocked at 5, only the touch at 2 is written; a
    // touch exactly at 5 would be dropped too. Results run in shape order, not by distance.
    for (const auto& [hit, index] : touches)
    {
        if (blockingShapeIndex >= 0 && hit.distance >= block.distance)
            continue;
        // Reached only with another valid touch in hand, so a buffer that is filled exactly does
        // not count as overflow.
        if (written == touchHitsSize)
        {
            overflow = true;
            break;
        }
        touchHits[written] = hit;
        if (touchHitShapeIndices)
            touchHitShapeIndices[written] = index;
        ++written;
    }
    return written;
}

} // namespace PhysicsSDK
