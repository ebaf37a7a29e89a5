#pragma once
// Shape geometries. Sizes are half sizes; a capsule lies along its local x axis (its half height
// is the half length of the segment between the two sphere centres).

#include "External/PhysicsSDK/MathTypes.h"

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
    // False for geometries this layer does not build.
    bool storeAny(const Geometry& geometry);

private:
    union
    {
        BoxGeometry mBox;
        SphereGeometry mSphere;
        CapsuleGeometry mCapsule;
    };
};

// Whether the geometry is of a type this layer builds and has valid sizes.
bool IsValidGeometry(const Geometry& geometry);

} // namespace PhysicsSDK
