#pragma once
// Actors: a pose and the shapes on it. A static actor is a Bullet collision object; a dynamic
// one a btRigidBody (RigidDynamic.h). Either carries its shapes as the children of one compound
// shape, so that collision and queries know which shape of the actor they touch.
//
// Threads: every call is made on the thread that owns the scene. While a step runs, calls that
// change an actor's shapes, pose, forces or existence are reported and refused.

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/MathTypes.h"
#include "External/PhysicsSDK/Shape.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionObject;
class btCompoundShape;

namespace PhysicsSDK {

class Material;
class Physics;
class RigidBody;
class RigidDynamic;
class RigidStatic;
class Scene;

namespace ActorType {
enum Enum : int
{
    eRIGID_STATIC = 0,
    eRIGID_DYNAMIC = 1,
};
}

// Selection of Scene::getActors.
namespace ActorTypeSelectionFlag {
enum Enum : uint16_t
{
    eRIGID_STATIC = 1 << 0,
    eRIGID_DYNAMIC = 1 << 1,
};
}
typedef uint16_t ActorTypeSelectionFlags;

namespace ActorFlag {
enum Enum : uint8_t
{
    eVISUALIZATION = 1 << 0,
    eDISABLE_GRAVITY = 1 << 1,
    eSEND_SLEEP_NOTIFIES = 1 << 2,
    eDISABLE_SIMULATION = 1 << 3,
};
}
typedef uint8_t ActorFlags;

class RigidActor
{
public:
    ActorType::Enum getType() const { return mType; }
    RigidStatic* isRigidStatic();
    RigidDynamic* isRigidDynamic();
    RigidBody* isRigidBody();
    const RigidDynamic* isRigidDynamic() const;

    Scene* getScene() const { return mScene; }
    Physics& getPhysics() const { return *mPhysics; }

    // Removes the actor from its scene and destroys it with its shapes.
    void release();

    Transform getGlobalPose() const;
    // Refuses a pose that is not finite or whose rotation is not unit length (reported).
    void setGlobalPose(const Transform& pose, bool autowake = true);

    virtual void setActorFlag(ActorFlag::Enum flag, bool value);
    ActorFlags getActorFlags() const { return mActorFlags; }

    // Null, reported, for a geometry this layer does not build or whose sizes are not valid.
    Shape* createShape(const Geometry& geometry, Material& material, ShapeFlags flags = kDefaultShapeFlags);
    // Destroys the shape; its touching pairs are reported lost, marked as removed.
    void detachShape(Shape& shape, bool wakeOnLostTouch = true);
    uint32_t getNbShapes() const { return uint32_t(mShapes.size()); }
    uint32_t getShapes(Shape** buffer, uint32_t size, uint32_t start = 0) const;

    void* userData = nullptr;

    // ---- layer internals ----
    virtual ~RigidActor();
    btCollisionObject& bulletObject() const { return *mObject; }
    btCompoundShape& compound() const { return *mCompound; }
    Shape* shapeOfChild(int index) const;
    void setScene(Scene* scene) { mScene = scene; }
    void replaceChildShape(Shape& shape, const class btCollisionShape& old);
    void childPoseChanged(Shape& shape);
    uint64_t serial() const { return mSerial; }
    // False, reported, while the actor's scene is stepping: Bullet's step reads what would change.
    bool changeable(const char* operation) const;

protected:
    RigidActor(Physics& physics, ActorType::Enum type);
    // The frame Bullet simulates, relative to the actor: the centre of mass of a body.
    virtual Transform bulletFrame() const { return Transform(); }
    void setBulletObject(std::unique_ptr<btCollisionObject> object);
    // Re-places every child after the Bullet frame moved relative to the actor.
    void bulletFrameChanged(const Transform& oldFrame);
    virtual void poseTeleported() {}
    void refreshBounds();

    std::unique_ptr<btCompoundShape> mCompound;

private:
    void removeChild(int index);

    Physics* mPhysics;
    ActorType::Enum mType;
    Scene* mScene = nullptr;
    ActorFlags mActorFlags = ActorFlag::eVISUALIZATION;
    std::unique_ptr<btCollisionObject> mObject;
    std::vector<std::unique_ptr<Shape>> mShapes;   // creation order
    std::vector<Shape*> mChildren;                 // the compound's child order
    uint64_t mSerial;
};

class RigidStatic : public RigidActor
{
public:
    // ---- layer internals ----
    RigidStatic(Physics& physics, const Transform& pose);
};

} // namespace PhysicsSDK
