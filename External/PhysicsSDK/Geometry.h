#pragma once
// Shape geometries. Sizes are half sizes; a capsule lies along its local x axis (its half height
// is the half length of the segment between the two sphere centres).

#include "External/PhysicsSDK/MathTypes.h"

#include <cstdint>

namespace PhysicsSDK {

namespace GeometryType {
enum Enum : int
{
    eSPHERE = 0,
    ePLANE = 1,
    eCAPSULE = 2,
    eBOX = 3,
    eCONVEXMESH = 4,
    eTRIANGLEMESH = 5,
    eHEIGHTFIELD = 6,
    eINVALID = -1,
};
}

class Geometry
{
public:
    GeometryType::Enum getType() const { return mType; }

protected:
    explicit Geometry(GeometryType::Enum type) : mType(type) {}
    GeometryType::Enum mType;
};

class BoxGeometry : public Geometry
{
public:
    BoxGeometry() : Geometry(GeometryType::eBOX) {}
    explicit BoxGeometry(const Vec3& halfExtents_) : Geometry(GeometryType::eBOX), halfExtents(halfExtents_) {}
    // Every half extent finite and above 0.
    bool isValid() const;

    Vec3 halfExtents;
};

class SphereGeometry : public Geometry
{
public:
    SphereGeometry() : Geometry(GeometryType::eSPHERE) {}
    explicit SphereGeometry(float radius_) : Geometry(GeometryType::eSPHERE), radius(radius_) {}
    bool isValid() const;

    float radius = 0;
};

class CapsuleGeometry : public Geometry
{
public:
    CapsuleGeometry() : Geometry(GeometryType::eCAPSULE) {}
    CapsuleGeometry(float radius_, float halfHeight_)
        : Geometry(GeometryType::eCAPSULE), radius(radius_), halfHeight(halfHeight_) {}
    // Radius above 0, half height at least 0, both finite.
    bool isValid() const;

    float radius = 0;
    float halfHeight = 0;
};

class ConvexMesh;
class HeightField;
class TriangleMesh;

// A mesh's scale: along the axes of `rotation`, in the mesh's frame.
struct MeshScale
{
    MeshScale() = default;
    explicit MeshScale(const Vec3& scale_, const Quat& rotation_ = Quat()) : scale(scale_), rotation(rotation_) {}
    bool isIdentity() const { return scale == Vec3(1, 1, 1); }
    // Every axis finite and not zero.
    bool isValid() const;
    Vec3 apply(const Vec3& v) const { return rotation.rotate(rotation.rotateInv(v).multiply(scale)); }

    Vec3 scale{1, 1, 1};
    Quat rotation;
};

class ConvexMeshGeometry : public Geometry
{
public:
    ConvexMeshGeometry() : Geometry(GeometryType::eCONVEXMESH) {}
    explicit ConvexMeshGeometry(ConvexMesh* mesh, const MeshScale& scale_ = MeshScale())
        : Geometry(GeometryType::eCONVEXMESH), scale(scale_), convexMesh(mesh) {}
    bool isValid() const;

    MeshScale scale;
    ConvexMesh* convexMesh = nullptr;
};

namespace MeshGeometryFlag {
enum Enum : uint8_t
{
    eDOUBLE_SIDED = 1 << 1,
};
}

class TriangleMeshGeometry : public Geometry
{
public:
    TriangleMeshGeometry() : Geometry(GeometryType::eTRIANGLEMESH) {}
    explicit TriangleMeshGeometry(TriangleMesh* mesh, const MeshScale& scale_ = MeshScale(), uint8_t flags = 0)
        : Geometry(GeometryType::eTRIANGLEMESH), scale(scale_), meshFlags(flags), triangleMesh(mesh) {}
    bool isValid() const;

    MeshScale scale;
    uint8_t meshFlags = 0;
    TriangleMesh* triangleMesh = nullptr;
};

// A height field's samples scaled into the shape's frame (see HeightField.h). The height scale must
// be above 0; the row and column scales may be negative (mirroring the grid), never 0.
class HeightFieldGeometry : public Geometry
{
public:
    HeightFieldGeometry() : Geometry(GeometryType::eHEIGHTFIELD) {}
    HeightFieldGeometry(HeightField* field, uint8_t flags, float heightScale_, float rowScale_, float columnScale_)
        : Geometry(GeometryType::eHEIGHTFIELD), heightField(field), heightScale(heightScale_), rowScale(rowScale_),
          columnScale(columnScale_), heightFieldFlags(flags) {}
    bool isValid() const;

    HeightField* heightField = nullptr;
    float heightScale = 1;
    float rowScale = 1;
    float columnScale = 1;
    uint8_t heightFieldFlags = 0;
};

// Holds any geometry by value.
class GeometryHolder
{
public:
    GeometryHolder() : mBox() {}
    explicit GeometryHolder(const Geometry& geometry) { storeAny(geometry); }

    GeometryType::Enum getType() const { return any().getType(); }
    const Geometry& any() const { return mBox; }
    const BoxGeometry& box() const { return mBox; }
    const SphereGeometry& sphere() const { return mSphere; }
    const CapsuleGeometry& capsule() const { return mCapsule; }
    const ConvexMeshGeometry& convexMesh() const { return mConvex; }
    const TriangleMeshGeometry& triangleMesh() const { return mTriangles; }
    const HeightFieldGeometry& heightField() const { return mHeightField; }
    // False for geometries this layer does not build.
    bool storeAny(const Geometry& geometry);

private:
    union
    {
        BoxGeometry mBox;
        SphereGeometry mSphere;
        CapsuleGeometry mCapsule;
        ConvexMeshGeometry mConvex;
        TriangleMeshGeometry mTriangles;
        HeightFieldGeometry mHeightField;
    };
};

// Whether the geometry is of a type this layer builds and has valid sizes.
bool IsValidGeometry(const Geometry& geometry);

} // namespace PhysicsSDK
