/*
 * Keeps an actor's shapes, its Bullet compound and its Bullet object in step. Two lists describe
 * the shapes: one owns them in creation order, the other mirrors the compound's child order, and
 * each shape stores its index in the second. Poses cross between the actor's frame and the frame
 * Bullet simulates through bulletFrame(), which derived classes may override. Changes to shapes,
 * pose or existence first pass changeable(), and changes that move or reshape the actor end by
 * refreshing its bounds in the scene.
 */
#include "External/PhysicsSDK/RigidActor.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/Material.h"
#include "External/PhysicsSDK/Physics.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Scene.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <atomic>

namespace PhysicsSDK {

namespace {
// Atomic, so each actor gets its own serial even if actors are built on several threads; counting
// starts at 1.
std::atomic<uint64_t> gNextActorSerial{1};
}

// The Bullet object is still null here. A derived constructor has to hand one to setBulletObject()
// before any pose call, because those dereference it unchecked.
RigidActor::RigidActor(Physics& physics, ActorType::Enum type)
    : mCompound(std::make_unique<btCompoundShape>(true, 0)), mPhysics(&physics), mType(type),
      mSerial(gNextActorSerial++)
{
}

// Defaulted here because the header only forward-declares the Bullet types, and unique_ptr needs
// them complete to delete them.
RigidActor::~RigidActor() = default;

RigidStatic* RigidActor::isRigidStatic()
{
    return mType == ActorType::eRIGID_STATIC ? static_cast<RigidStatic*>(this) : nullptr;
}

RigidDynamic* RigidActor::isRigidDynamic()
{
    return mType == ActorType::eRIGID_DYNAMIC ? static_cast<RigidDynamic*>(this) : nullptr;
}

const RigidDynamic* RigidActor::isRigidDynamic() const
{
    return mType == ActorType::eRIGID_DYNAMIC ? static_cast<const RigidDynamic*>(this) : nullptr;
}

RigidBody* RigidActor::isRigidBody()
{
    return isRigidDynamic();
}

// Takes ownership. The user pointer leads from a Bullet object back to its actor, and the shared
// compound means shapes added later show up without setting the collision shape again.
void RigidActor::setBulletObject(std::unique_ptr<btCollisionObject> object)
{
    mObject = std::move(object);
    mObject->setUserPointer(this);
    mObject->setCollisionShape(mCompound.get());
    // Material combination and the bounce threshold are applied when a contact point is added.
    mObject->setCollisionFlags(mObject->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

bool RigidActor::changeable(const char* operation) const
{
    // An actor outside a scene can be changed at any time.
    if (!mScene || !mScene->isSimulating())
        return true;
    PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "%s: not allowed while the scene is simulating.", operation);
    return false;
}

void RigidActor::release()
{
    if (!changeable("RigidActor::release"))
        return;
    // The scene and then the physics object let go of the actor while it is still whole; the
    // pointer is dead once this returns.
    if (mScene)
        mScene->removeActor(*this, false);
    mPhysics->actorGoing(*this);
    delete this;
}

Transform RigidActor::getGlobalPose() const
{
    // Bullet holds actor pose * bulletFrame(), so the inverse undoes it. With an unrotated actor
    // at (5,0,0) and a centre of mass at (0,1,0), Bullet holds (5,1,0) and this gives back
    // (5,0,0).
    return FromBt(mObject->getWorldTransform()) * bulletFrame().getInverse();
}

void RigidActor::setGlobalPose(const Transform& pose, bool autowake)
{
    if (!changeable("RigidActor::setGlobalPose"))
        return;
    if (!pose.isSane())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "RigidActor::setGlobalPose: pose is not valid.");
        return;
    }
    const Transform normalized(pose.p, pose.q.getNormalized());
    const btTransform t = ToBt(normalized * bulletFrame());
    mObject->setWorldTransform(t);
    // The interpolation transform moves along, otherwise Bullet would still interpolate from the
    // old place.
    mObject->setInterpolationWorldTransform(t);
    poseTeleported();
    refreshBounds();
    if (autowake)
        if (RigidDynamic* body = isRigidDynamic())
            if (mScene && !body->isKinematic())
                body->wakeUp();
}

void RigidActor::setActorFlag(ActorFlag::Enum flag, bool value)
{
    mActorFlags = value ? (mActorFlags | flag) : (mActorFlags & ~flag);
}

void RigidActor::refreshBounds()
{
    if (mScene)
        mScene->refreshBounds(*this);
}

Shape* RigidActor::createShape(const Geometry& geometry, Material& material, ShapeFlags flags)
{
    if (!changeable("RigidActor::createShape"))
        return nullptr;
    if (!IsValidGeometry(geometry))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "RigidActor::createShape: invalid geometry.");
        return nullptr;
    }
    if ((flags & ShapeFlag::eTRIGGER_SHAPE) && (flags & ShapeFlag::eSIMULATION_SHAPE))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER,
                          "RigidActor::createShape: a trigger shape cannot be a simulation shape.");
        return nullptr;
    }
    // From here on nothing is refused. The compound appends its new child, so the size of
    // mChildren before the push is that child's index.
    mShapes.push_back(std::make_unique<Shape>(*this, geometry, material, flags));
    Shape& shape = *mShapes.back();
    mCompound->addChildShape(ToBt(bulletFrame().getInverse() * shape.bulletChildPose()), shape.bulletShape());
    shape.setChildIndex(int(mChildren.size()));
    mChildren.push_back(&shape);
    refreshBounds();
    return &shape;
}

// Removing index 1 from A, B, C, D leaves A, D, C, and D's stored index becomes 1. Removing the
// last child just assigns it to itself before the pop.
void RigidActor::removeChild(int index)
{
    mCompound->removeChildShapeByIndex(index);
    // Bullet fills the hole with the last child; mirror it.
    mChildren[index] = mChildren.back();
    mChildren[index]->setChildIndex(index);
    mChildren.pop_back();
}

void RigidActor::detachShape(Shape& shape, bool wakeOnLostTouch)
{
    if (!changeable("RigidActor::detachShape"))
        return;
    auto it = std::find_if(mShapes.begin(), mShapes.end(), [&](const auto& s) { return s.get() == &shape; });
    if (it == mShapes.end())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "RigidActor::detachShape: shape is not on this actor.");
        return;
    }
    // The scene hears of the removal while the shape still exists; the erase below destroys it,
    // and the caller's reference dangles afterwards.
    if (mScene)
        mScene->shapeRemoved(shape, wakeOnLostTouch);
    removeChild(shape.childIndex());
    mShapes.erase(it);
    refreshBounds();
}

uint32_t RigidActor::getShapes(Shape** buffer, uint32_t size, uint32_t start) const
{
    uint32_t n = 0;
    // Fills at most size entries from start on and returns how many were written, 0 when start is
    // past the end.
    for (uint32_t i = start; i < mShapes.size() && n < size; ++i)
        buffer[n++] = mShapes[i].get();
    return n;
}

Shape* RigidActor::shapeOfChild(int index) const
{
    return index >= 0 && index < int(mChildren.size()) ? mChildren[index] : nullptr;
}

void RigidActor::replaceChildShape(Shape& shape, const btCollisionShape&)
{
    // Removal goes by the stored index, so the old Bullet shape is not needed. The shape returns
    // as the last child: replacing A in A, B, C gives C, B, A, while the creation order in mShapes
    // stays the same.
    removeChild(shape.childIndex());
    mCompound->addChildShape(ToBt(bulletFrame().getInverse() * shape.bulletChildPose()), shape.bulletShape());
    shape.setChildIndex(int(mChildren.size()));
    mChildren.push_back(&shape);
    refreshBounds();
}

void RigidActor::childPoseChanged(Shape& shape)
{
    mCompound->updateChildTransform(shape.childIndex(), ToBt(bulletFrame().getInverse() * shape.bulletChildPose()), true);
    refreshBounds();
}

void RigidActor::bulletFrameChanged(const Transform& oldFrame)
{
    // bulletFrame() already answers with the new frame, so the actor's pose can be recovered only
    // through the old one. Callers store the new frame first and pass the previous one.
    const Transform actorPose = FromBt(mObject->getWorldTransform()) * oldFrame.getInverse();
    const Transform frame = bulletFrame();
    // Passing false puts off the bounds until the single recalculation after the loop, instead of
    // one per child.
    for (Shape* s : mChildren)
        mCompound->updateChildTransform(s->childIndex(), ToBt(frame.getInverse() * s->bulletChildPose()), false);
    mCompound->recalculateLocalAabb();
    const btTransform t = ToBt(actorPose * frame);
    mObject->setWorldTransform(t);
    mObject->setInterpolationWorldTransform(t);
    refreshBounds();
}

RigidStatic::RigidStatic(Physics& physics, const Transform& pose) : RigidActor(physics, ActorType::eRIGID_STATIC)
{
    // A static actor keeps the identity bulletFrame(), so its pose goes to Bullet unchanged.
    auto object = std::make_unique<btCollisionObject>();
    object->setWorldTransform(ToBt(pose));
    object->setInterpolationWorldTransform(ToBt(pose));
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    setBulletObject(std::move(object));
}

} // namespace PhysicsSDK
