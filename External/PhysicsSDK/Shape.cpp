/*
 * Turns geometry descriptions into Bullet collision shapes and keeps them in step with the owning
 * actor as a shape is edited. The constructor and setGeometry both go through rebuildBulletShape,
 * which also refreshes the offset that bulletChildPose adds to the local pose. Some Bullet shapes
 * read mesh or height data in place, so references are acquired before one is built and released
 * after it is gone. Setters check their input first and leave the shape as it was on refusal; the
 * actor or scene is told once the new state is stored.
 */
#include "External/PhysicsSDK/Shape.h"

#include "External/PhysicsSDK/CollisionMesh.h"
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/HeightField.h"
#include "External/PhysicsSDK/Material.h"
#include "External/PhysicsSDK/RigidActor.h"
#include "External/PhysicsSDK/Scene.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

#include <atomic>

namespace PhysicsSDK {

namespace {
// Atomic, so shapes created on different threads still get distinct serials; the first one gets 1.
std::atomic<uint64_t> gNextShapeSerial{1};

// Null for geometry without a CollisionMesh; a height field has its own type, which is why
// AcquireShared and ReleaseShared handle it separately.
CollisionMesh* MeshOf(const GeometryHolder& g)
{
    switch (g.getType())
    {
    case GeometryType::eCONVEXMESH: return g.convexMesh().convexMesh;
    case GeometryType::eTRIANGLEMESH: return g.triangleMesh().triangleMesh;
    default: return nullptr;
    }
}

// The shared objects a geometry points to hold one reference per shape using them.
void AcquireShared(const GeometryHolder& g)
{
    if (CollisionMesh* mesh = MeshOf(g))
        mesh->acquireReference();
    if (g.getType() == GeometryType::eHEIGHTFIELD)
        g.heightField().heightField->acquireReference();
}

// Must mirror AcquireShared type by type, and run only after the Bullet shape reading the data is
// destroyed.
void ReleaseShared(const GeometryHolder& g)
{
    if (CollisionMesh* mesh = MeshOf(g))
        mesh->releaseReference();
    if (g.getType() == GeometryType::eHEIGHTFIELD)
        g.heightField().heightField->releaseReference();
}

// Bullet's height field reads the shared heights in place and lies centred on its own origin
// across the full 16-bit range, so edits that grow the heights stay inside its bounds; `offset`
// puts that centre where the grid's corner origin needs it.
std::unique_ptr<btCollisionShape> MakeHeightFieldShape(const HeightFieldGeometry& g, Transform& offset)
{
    const HeightField& field = *g.heightField;
    // The full range of a 16-bit sample: a heightScale of 0.01 gives -327.68 to 327.67.
    const float lo = -32768.0f * g.heightScale, hi = 32767.0f * g.heightScale;
    // The 1 makes y the up axis, so rows run along x and columns along z.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(int(field.getNbRows()), int(field.getNbColumns()),
                                                             reinterpret_cast<const short*>(field.bulletHeights()),
                                                             g.heightScale, lo, hi, 1, true);
    // The y factor stays 1 because heightScale was already passed to the constructor.
    shape->setLocalScaling(btVector3(g.rowScale, 1.0f, g.columnScale));
    // Half the grid's extent: 5 rows at rowScale 2 span 8, so x moves by 4. The range is lopsided
    // by one step, so y moves by -0.5 * heightScale.
    offset = Transform(Vec3(0.5f * float(field.getNbRows() - 1) * g.rowScale, 0.5f * (lo + hi),
                            0.5f * float(field.getNbColumns() - 1) * g.columnScale));
    return shape;
}

std::unique_ptr<btCollisionShape> MakeBulletShape(const GeometryHolder& g, Transform& offset)
{
    // Identity for all but the height field, so an offset from an earlier build never lingers.
    offset = Transform();
    switch (g.getType())
    {
    case GeometryType::eBOX: {
        const Vec3& e = g.box().halfExtents;
        return std::make_unique<btBoxShape>(btVector3(e.x, e.y, e.z));
    }
    case GeometryType::eSPHERE: return std::make_unique<btSphereShape>(g.sphere().radius);
    case GeometryType::eCAPSULE:
        // Bullet takes the full distance between the cap centres: a halfHeight of 1 and radius 0.5
        // give height 2 and a total length of 3.
        return std::make_unique<btCapsuleShapeX>(g.capsule().radius, g.capsule().halfHeight * 2.0f);
    case GeometryType::eCONVEXMESH: {
        // The scale goes into the points: Bullet's local scaling knows no rotated scale axes.
        const ConvexMeshGeometry& c = g.convexMesh();
        auto hull = std::make_unique<btConvexHullShape>();
        for (uint32_t i = 0; i < c.convexMesh->getNbVertices(); ++i)
        {
            const Vec3 v = c.scale.apply(c.convexMesh->getVertices()[i]);
            // False postpones the bounds update, which would otherwise be redone for every point;
            // recalcLocalAabb then does it once.
            hull->addPoint(btVector3(v.x, v.y, v.z), false);
        }
        hull->recalcLocalAabb();
        // Without this Bullet would pad the hull by its default margin.
        hull->setMargin(0);
        return hull;
    }
    case GeometryType::eTRIANGLEMESH: {
        // Scaled along the mesh's own axes; every shape shares the mesh's tree.
        const TriangleMeshGeometry& t = g.triangleMesh();
        const Vec3& k = t.scale.scale;
        return std::make_unique<btScaledBvhTriangleMeshShape>(t.triangleMesh->bulletShape(), btVector3(k.x, k.y, k.z));
    }
    case GeometryType::eHEIGHTFIELD: return MakeHeightFieldShape(g.heightField(), offset);
    default: return nullptr;
    }
}
}

// The references are taken before the Bullet shape is built on the shared data. Attaching the
// shape to the actor's Bullet body is not done here.
Shape::Shape(RigidActor& actor, const Geometry& geometry, Material& material, ShapeFlags flags)
    : mActor(&actor), mGeometry(geometry), mFlags(flags), mSerial(gNextShapeSerial++)
{
    material.acquireReference();
    mMaterials.push_back(&material);
    AcquireShared(mGeometry);
    rebuildBulletShape();
}

Shape::~Shape()
{
    // Reset by hand, since as a member it would otherwise be destroyed only after this body, when
    // the mesh or heights may already be released.
    mBullet.reset();
    ReleaseShared(mGeometry);
    for (Material* m : mMaterials)
        m->releaseReference();
}

// Expects mGeometry to hold a type MakeBulletShape knows, as the result is used unchecked. The
// user pointer leads from a Bullet shape back to its Shape and has to be set again on each new
// one.
void Shape::rebuildBulletShape()
{
    mBullet = MakeBulletShape(mGeometry, mBulletOffset);
    mBullet->setUserPointer(this);
}

// On a type mismatch `out` is left untouched; the getters below keep the same contract.
bool Shape::getBoxGeometry(BoxGeometry& out) const
{
    if (getGeometryType() != GeometryType::eBOX)
        return false;
    out = mGeometry.box();
    return true;
}

bool Shape::getSphereGeometry(SphereGeometry& out) const
{
    if (getGeometryType() != GeometryType::eSPHERE)
        return false;
    out = mGeometry.sphere();
    return true;
}

// The copy carries the mesh pointer, but no reference is taken for the caller here.
bool Shape::getConvexMeshGeometry(ConvexMeshGeometry& out) const
{
    if (getGeometryType() != GeometryType::eCONVEXMESH)
        return false;
    out = mGeometry.convexMesh();
    return true;
}

bool Shape::getTriangleMeshGeometry(TriangleMeshGeometry& out) const
{
    if (getGeometryType() != GeometryType::eTRIANGLEMESH)
        return false;
    out = mGeometry.triangleMesh();
    return true;
}

bool Shape::getHeightFieldGeometry(HeightFieldGeometry& out) const
{
    if (getGeometryType() != GeometryType::eHEIGHTFIELD)
        return false;
    out = mGeometry.heightField();
    return true;
}

bool Shape::getCapsuleGeometry(CapsuleGeometry& out) const
{
    if (getGeometryType() != GeometryType::eCAPSULE)
        return false;
    out = mGeometry.capsule();
    return true;
}

void Shape::setGeometry(const Geometry& geometry)
{
    if (!mActor->changeable("Shape::setGeometry"))
        return;
    if (geometry.getType() != getGeometryType())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Shape::setGeometry: the geometry type cannot change.");
        return;
    }
    if (!IsValidGeometry(geometry))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Shape::setGeometry: invalid geometry.");
        return;
    }
    // Keeps the old mesh or height field pointer, which is needed for the release at the end.
    const GeometryHolder oldGeometry = mGeometry;
    mGeometry.storeAny(geometry);
    // Acquired before the old one is released, so setting the same mesh with a new scale never
    // drops its count to zero in between.
    AcquireShared(mGeometry);
    // The old Bullet shape must outlive the swap, because the actor still refers to it until
    // replaceChildShape has run.
    std::unique_ptr<btCollisionShape> old = std::move(mBullet);
    rebuildBulletShape();
    mActor->replaceChildShape(*this, *old);
    old.reset();
    ReleaseShared(oldGeometry);
}

void Shape::setLocalPose(const Transform& pose)
{
    if (!mActor->changeable("Shape::setLocalPose"))
        return;
    if (!pose.isSane())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Shape::setLocalPose: pose is not valid.");
        return;
    }
    // Normalized so that rounding error in the caller's quaternion does not build up in composed
    // poses.
    mLocalPose = Transform(pose.p, pose.q.getNormalized());
    mActor->childPoseChanged(*this);
}

Transform Shape::getWorldPose() const
{
    // The local pose is applied first: with the actor at (5, 0, 0) turned 90 degrees about z, a
    // local (0, 1, 0) ends up at (4, 0, 0).
    return mActor->getGlobalPose() * mLocalPose;
}

void Shape::setFlags(ShapeFlags flags)
{
    if (!mActor->changeable("Shape::setFlags"))
        return;
    if ((flags & ShapeFlag::eTRIGGER_SHAPE) && (flags & ShapeFlag::eSIMULATION_SHAPE))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER,
                          "Shape::setFlags: a trigger shape cannot be a simulation shape.");
        return;
    }
    // Only these two bits decide which pairs exist. Dropping the scene query flag leaves them
    // equal and the scene undisturbed; turning simulation into trigger does not.
    const ShapeFlags pairBits = ShapeFlag::eSIMULATION_SHAPE | ShapeFlag::eTRIGGER_SHAPE;
    const bool pairsChange = (flags & pairBits) != (mFlags & pairBits);
    mFlags = flags;
    if (pairsChange)
        if (Scene* scene = mActor->getScene())
            scene->shapePairsChanged(*this);
}

void Shape::setMaterials(Material* const* materials, uint16_t count)
{
    if (count == 0 || !materials)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Shape::setMaterials: at least one material is needed.");
        return;
    }
    // New references come first, so a material in both lists survives the exchange. A material
    // listed twice holds two references, matching the release per entry; entries must not be null.
    for (uint16_t i = 0; i < count; ++i)
        materials[i]->acquireReference();
    for (Material* m : mMaterials)
        m->releaseReference();
    mMaterials.assign(materials, materials + count);
}

// Copies at most `size` entries and returns the number written, without adding references.
uint16_t Shape::getMaterials(Material** buffer, uint16_t size) const
{
    uint16_t n = 0;
    for (; n < size && n < mMaterials.size(); ++n)
        buffer[n] = mMaterials[n];
    return n;
}

void Shape::setContactOffset(float offset)
{
    // Written as a negated comparison so that NaN is refused too. To raise both offsets, set this
    // one first: from 0.02 and 0, a rest offset of 0.05 is refused until the contact offset
    // exceeds it.
    if (!(offset > 0.0f) || !std::isfinite(offset) || offset <= mRestOffset)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER,
                          "Shape::setContactOffset: must be positive and greater than the rest offset.");
        return;
    }
    mContactOffset = offset;
}

void Shape::setRestOffset(float offset)
{
    // A negative rest offset is allowed, unlike a negative contact offset.
    if (!std::isfinite(offset) || offset >= mContactOffset)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER,
                          "Shape::setRestOffset: must be less than the contact offset.");
        return;
    }
    mRestOffset = offset;
}

} // namespace PhysicsSDK
