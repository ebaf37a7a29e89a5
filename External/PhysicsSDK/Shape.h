#pragma once
// A shape: geometry, local pose on its actor, materials, flags and the two filter records.
// A mesh geometry's shape holds a reference to its mesh until it lets go of the geometry.
// Created by RigidActor::createShape and owned by that actor alone; detachShape or the actor's
// release destroys it.
//
// Changing the filter data does not re-run the scene's filter shader for pairs it already
// filtered: call Scene::resetFiltering on the actor. Changing the simulation or trigger flag does.

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/MathTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;

namespace PhysicsSDK {

class Material;
class RigidActor;

namespace ShapeFlag {
enum Enum : uint8_t
{
    eSIMULATION_SHAPE = 1 << 0,
    eSCENE_QUERY_SHAPE = 1 << 1,
    eTRIGGER_SHAPE = 1 << 2,
    eVISUALIZATION = 1 << 3,
};
}
typedef uint8_t ShapeFlags;
constexpr ShapeFlags kDefaultShapeFlags =
    ShapeFlag::eSIMULATION_SHAPE | ShapeFlag::eSCENE_QUERY_SHAPE | ShapeFlag::eVISUALIZATION;

class Shape
{
public:
    GeometryType::Enum getGeometryType() const { return mGeometry.getType(); }
    const GeometryHolder& getGeometry() const { return mGeometry; }
    bool getBoxGeometry(BoxGeometry& out) const;
    bool getSphereGeometry(SphereGeometry& out) const;
    bool getCapsuleGeometry(CapsuleGeometry& out) const;
    bool getConvexMeshGeometry(ConvexMeshGeometry& out) const;
    bool getTriangleMeshGeometry(TriangleMeshGeometry& out) const;
    bool getHeightFieldGeometry(HeightFieldGeometry& out) const;
    // The type must stay; invalid sizes are reported and change nothing.
    void setGeometry(const Geometry& geometry);

    void setLocalPose(const Transform& pose);
    Transform getLocalPose() const { return mLocalPose; }
    // Actor pose × local pose.
    Transform getWorldPose() const;

    void setSimulationFilterData(const FilterData& data) { mSimulationFilter = data; }
    FilterData getSimulationFilterData() const { return mSimulationFilter; }
    void setQueryFilterData(const FilterData& data) { mQueryFilter = data; }
    FilterData getQueryFilterData() const { return mQueryFilter; }

    // A trigger never simulates: trigger and simulation together are reported and refused.
    void setFlags(ShapeFlags flags);
    void setFlag(ShapeFlag::Enum flag, bool value) { setFlags(value ? (mFlags | flag) : (mFlags & ~flag)); }
    ShapeFlags getFlags() const { return mFlags; }

    void setMaterials(Material* const* materials, uint16_t count);
    uint16_t getNbMaterials() const { return uint16_t(mMaterials.size()); }
    uint16_t getMaterials(Material** buffer, uint16_t size) const;
    Material* getMaterial() const { return mMaterials.empty() ? nullptr : mMaterials[0]; }

    // Contact offset above 0 and above the rest offset; otherwise reported and refused.
    void setContactOffset(float offset);
    float getContactOffset() const { return mContactOffset; }
    void setRestOffset(float offset);
    float getRestOffset() const { return mRestOffset; }

    RigidActor* getActor() const { return mActor; }

    void* userData = nullptr;

    // ---- layer internals ----
    Shape(RigidActor& actor, const Geometry& geometry, Material& material, ShapeFlags flags);
    ~Shape();
    btCollisionShape* bulletShape() const { return mBullet.get(); }
    // Where the Bullet shape sits on the actor: the local pose, then the Bullet shape's own offset
    // (a height field's centre).
    Transform bulletChildPose() const { return mLocalPose * mBulletOffset; }
    uint64_t serial() const { return mSerial; }
    int childIndex() const { return mChildIndex; }
    void setChildIndex(int index) { mChildIndex = index; }
    bool isTrigger() const { return (mFlags & ShapeFlag::eTRIGGER_SHAPE) != 0; }
    bool takesPartInSimulation() const { return (mFlags & (ShapeFlag::eSIMULATION_SHAPE | ShapeFlag::eTRIGGER_SHAPE)) != 0; }

private:
    void rebuildBulletShape();

    RigidActor* mActor;
    GeometryHolder mGeometry;
    std::unique_ptr<btCollisionShape> mBullet;
    Transform mLocalPose;
    Transform mBulletOffset;
    FilterData mSimulationFilter;
    FilterData mQueryFilter;
    ShapeFlags mFlags;
    std::vector<Material*> mMaterials;
    float mContactOffset = 0.02f;
    float mRestOffset = 0.0f;
    uint64_t mSerial;
    int mChildIndex = -1;
};

} // namespace PhysicsSDK
