/*
 * Checks that geometry sizes are usable and copies geometries into the holder's union. Both jobs
 * switch on the stored type tag and cast, since Geometry has no virtual methods; the casts are
 * right only while each class's constructor sets its own tag.
 */
#include "External/PhysicsSDK/Geometry.h"

#include <cmath>

namespace PhysicsSDK {

namespace {
bool PositiveFinite(float v)
{
    // Infinity passes the comparison with 0, so the finite test is needed too; NaN fails both.
    return std::isfinite(v) && v > 0.0f;
}
}

bool BoxGeometry::isValid() const
{
    return PositiveFinite(halfExtents.x) && PositiveFinite(halfExtents.y) && PositiveFinite(halfExtents.z);
}

bool SphereGeometry::isValid() const
{
    return PositiveFinite(radius);
}

bool CapsuleGeometry::isValid() const
{
    // A half height of 0 is accepted: the capsule is then a sphere.
    return PositiveFinite(radius) && std::isfinite(halfHeight) && halfHeight >= 0.0f;
}

bool MeshScale::isValid() const
{
    // Negative axes pass, as they mirror the mesh; an axis of 0 would flatten it.
    return scale.isFinite() && scale.x != 0 && scale.y != 0 && scale.z != 0 && std::isfinite(rotation.w)
           && std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z);
}

bool ConvexMeshGeometry::isValid() const
{
    // A null mesh is not valid; the mesh's own contents are not looked at here.
    return convexMesh && scale.isValid();
}

bool TriangleMeshGeometry::isValid() const
{
    return triangleMesh && scale.isValid();
}

bool HeightFieldGeometry::isValid() const
{
    return heightField && PositiveFinite(heightScale) && std::isfinite(rowScale) && rowScale != 0
           && std::isfinite(columnScale) && columnScale != 0;
}

bool GeometryHolder::storeAny(const Geometry& geometry)
{
    // The copy brings its type tag along, which getType then reads back. A type without a case,
    // such as a plane, answers false and leaves the holder's contents as they were.
    switch (geometry.getType())
    {
    case GeometryType::eBOX: mBox = static_cast<const BoxGeometry&>(geometry); return true;
    case GeometryType::eSPHERE: mSphere = static_cast<const SphereGeometry&>(geometry); return true;
    case GeometryType::eCAPSULE: mCapsule = static_cast<const CapsuleGeometry&>(geometry); return true;
    case GeometryType::eCONVEXMESH: mConvex = static_cast<const ConvexMeshGeometry&>(geometry); return true;
    case GeometryType::eTRIANGLEMESH: mTriangles = static_cast<const TriangleMeshGeometry&>(geometry); return true;
    case GeometryType::eHEIGHTFIELD: mHeightField = static_cast<const HeightFieldGeometry&>(geometry); return true;
    default: return false;
    }
}

bool IsValidGeometry(const Geometry& geometry)
{
    switch (geometry.getType())
    {
    case GeometryType::eBOX: return static_cast<const BoxGeometry&>(geometry).isValid();
    case GeometryType::eSPHERE: return static_cast<const SphereGeometry&>(geometry).isValid();
    case GeometryType::eCAPSULE: return static_cast<const CapsuleGeometry&>(geometry).isValid();
    case GeometryType::eCONVEXMESH: return static_cast<const ConvexMeshGeometry&>(geometry).isValid();
    case GeometryType::eTRIANGLEMESH: return static_cast<const TriangleMeshGeometry&>(geometry).isValid();
    case GeometryType::eHEIGHTFIELD: return static_cast<const HeightFieldGeometry&>(geometry).isValid();
    default: return false;
    }
}

} // namespace PhysicsSDK
