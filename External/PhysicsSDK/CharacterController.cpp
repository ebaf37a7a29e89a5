/*
 * Moves upright capsules through a scene by sweeping them, not by simulating them. A controller's
 * own position is the truth: move() splits the displacement into an up, a sideways and a down
 * pass, and each pass sweeps the full-size capsule and advances that position. Only when the
 * passes are done is the kinematic actor placed there and the hits reported. Other controllers are
 * swept against separately, at their full size, because their actors may be scaled down. The
 * manager lists its controllers and releases those still alive when it is released itself.
 */
#include "External/PhysicsSDK/CharacterController.h"

#include "External/PhysicsSDK/GeometryQuery.h"
#include "External/PhysicsSDK/RigidBodyExt.h"

#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/Physics.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Scene.h"
#include "External/PhysicsSDK/Shape.h"

#include <algorithm>
#include <cmath>

namespace PhysicsSDK {

namespace {
// The capsule of the layer lies along x; a controller stands along y.
const Quat kAlongY = Quat::fromAxisAngle(Vec3(0, 0, 1), 1.5707964f);
// Bounds the slide, so a corner whose walls keep turning the motion back and forth cannot hold the
// loop.
constexpr int kSlideIterations = 4;
// Shorter distances count as no motion: they are not swept, and directions are not computed from
// them.
constexpr float kTiny = 1e-6f;

bool Finite(const ExtendedVec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Narrows to the float type the scene takes. The controller's position is kept in the extended
// type, and only copies of it are narrowed.
Vec3 ToVec3(const ExtendedVec3& p)
{
    return Vec3(float(p.x), float(p.y), float(p.z));
}

ExtendedVec3 Offset(const ExtendedVec3& p, const Vec3& d)
{
    return ExtendedVec3(p.x + d.x, p.y + d.y, p.z + d.z);
}

// The scene's query filter for a move: never the moving capsule, other controllers by the
// controller filter, everything else by the caller's pre-filter. Touches do not stop a capsule.
class MoveFilter : public QueryFilterCallback
{
public:
    MoveFilter(CapsuleController& self, const ControllerManager& manager, const ControllerFilters& filters)
        : mSelf(self), mManager(manager), mFilters(filters)
    {
    }
    QueryHitType::Enum preFilter(const FilterData&, const Shape* shape, const RigidActor* actor, HitFlags& flags) override
    {
        if (shape == mSelf.getShape())
            return QueryHitType::eNONE;
        // Other controllers are met at their whole size, not through their smaller actors.
        if (mManager.controllerOf(actor) != nullptr)
            return QueryHitType::eNONE;
        // The caller's pre-filter is asked only when it is given and its flag is set. Any answer
        // but eBLOCK, so eTOUCH too, lets the capsule pass.
        if (mFilters.filterCallback && (mFilters.filterFlags & QueryFlag::ePREFILTER))
        {
            const FilterData data = mFilters.filterData ? *mFilters.filterData : FilterData();
            const QueryHitType::Enum answer = mFilters.filterCallback->preFilter(data, shape, actor, flags);
            return answer == QueryHitType::eBLOCK ? QueryHitType::eBLOCK : QueryHitType::eNONE;
        }
        return QueryHitType::eBLOCK;
    }
    // Not reached from a move, whose query does not set the post-filter flag; the class only has
    // to implement it.
    QueryHitType::Enum postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::eBLOCK; }

private:
    CapsuleController& mSelf;
    const ControllerManager& mManager;
    const ControllerFilters& mFilters;
};
}

bool CapsuleControllerDesc::isValid() const
{
    // Comparisons are written so that NaN makes them false and the description fails. The step may
    // be as high as the whole capsule: radius 0.3 and height 1.4 allow up to 1.4 + 2 * 0.3 = 2.0.
    return radius > 0 && height > 0 && std::isfinite(radius) && std::isfinite(height) && contactOffset > 0 &&
           std::isfinite(contactOffset) && stepOffset >= 0 && stepOffset <= height + 2 * radius && slopeLimit >= 0 &&
           density >= 0 && scaleCoeff >= 0 && volumeGrowth >= 1 && material != nullptr && Finite(position) &&
           upDirection.isFinite() && upDirection.magnitude() > 0;
}

ControllerManager* CreateControllerManager(Scene& scene)
{
    return new ControllerManager(scene);
}

// Builds the controller's kinematic actor with a capsule scaled by scaleCoeff, adds it to the
// scene and lists the controller. Radius 0.3 and height 1.4 at a scale of 0.8 give an actor
// capsule of radius 0.24 and half height 0.56. Returns null if the description is invalid or the
// actor or shape cannot be made.
CapsuleController* ControllerManager::createController(const CapsuleControllerDesc& desc)
{
    if (!desc.isValid())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "ControllerManager::createController: the description is not valid.");
        return nullptr;
    }
    const Transform pose(ToVec3(desc.position));
    RigidDynamic* actor = mScene->getPhysics().createRigidDynamic(pose);
    if (!actor)
        return nullptr;
    actor->setRigidBodyFlag(RigidBodyFlag::eKINEMATIC, true);
    // A zero share still needs a body of some size to carry the shape.
    const float share = std::max(desc.scaleCoeff, 1e-4f);
    Shape* shape = actor->createShape(CapsuleGeometry(desc.radius * share, desc.height * 0.5f * share), *desc.material);
    if (!shape)
    {
        // The actor is not in the scene yet, so releasing it undoes everything done so far.
        actor->release();
        return nullptr;
    }
    // The turn sits in the shape's local pose, so the actor itself keeps an identity rotation and
    // placeActor() can set a position alone.
    shape->setLocalPose(Transform(Vec3(), kAlongY));
    shape->setContactOffset(desc.contactOffset);
    RigidBodyExt::updateMassAndInertia(*actor, desc.density);
    mScene->addActor(*actor);
    mControllers.push_back(new CapsuleController(*this, desc, *actor, *shape));
    return mControllers.back();
}

void ControllerManager::release()
{
    // Each release() takes the controller off the list through forget(), which is what ends the
    // loop. Iterating over the list here would break, since it shrinks under the iterator.
    while (!mControllers.empty())
        mControllers.back()->release();
    delete this;
}

void ControllerManager::forget(CapsuleController& controller)
{
    // Only drops the pointer; the controller deletes itself in its own release().
    mControllers.erase(std::remove(mControllers.begin(), mControllers.end(), &controller), mControllers.end());
}

// Searches the list in order and returns null for an actor that belongs to no controller.
// MoveFilter uses it to skip controllers' actors, and report() to choose the kind of report.
CapsuleController* ControllerManager::controllerOf(const RigidActor* actor) const
{
    for (CapsuleController* c : mControllers)
        if (c->getActor() == actor)
            return c;
    return nullptr;
}

CapsuleController::CapsuleController(ControllerManager& manager, const CapsuleControllerDesc& desc, RigidDynamic& actor,
                                     Shape& shape)
    : mManager(&manager), mDesc(desc), mActor(&actor), mShape(&shape), mPosition(desc.position)
{
    // The passes use dot products with this vector as lengths, which holds only for a unit vector.
    // isValid() has already refused a zero one.
    mDesc.upDirection = desc.upDirection.getNormalized();
}

CapsuleController::~CapsuleController() = default;

void CapsuleController::release()
{
    // The manager must forget the controller before it is deleted, or its list would keep a
    // dangling pointer.
    mManager->forget(*this);
    mActor->release();
    delete this;
}

// Places the controller directly, without sweeping the way there, and brings the actor along at
// once.
bool CapsuleController::setPosition(const ExtendedVec3& position)
{
    if (!Finite(position))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "CapsuleController::setPosition: position is not valid.");
        return false;
    }
    mPosition = position;
    placeActor();
    return true;
}

bool CapsuleController::setRadius(float radius)
{
    // Written as a negated comparison so that NaN is refused too. The size is left as it was on
    // failure.
    if (!(radius > 0) || !std::isfinite(radius))
        return false;
    mDesc.radius = radius;
    fitActorShape();
    return true;
}

bool CapsuleController::setHeight(float height)
{
    if (!(height > 0) || !std::isfinite(height))
        return false;
    // The position is the capsule's centre and stays put, so both ends move: going from 1.4 to 1.0
    // raises the foot by 0.2.
    mDesc.height = height;
    fitActorShape();
    return true;
}

void CapsuleController::fitActorShape()
{
    // Must scale as createController() does. Only the actor's shape is scaled; the controller's
    // sweeps read the full size from mDesc.
    const float share = std::max(mDesc.scaleCoeff, 1e-4f);
    mShape->setGeometry(CapsuleGeometry(mDesc.radius * share, mDesc.height * 0.5f * share));
}

// Sweeps this capsule against each other controller in turn and keeps the nearest hit; on equal
// distances the first in the list stays. Without a controller filter all the others block. hit is
// written only when true is returned.
bool CapsuleController::sweepControllers(const Vec3& direction, float distance, const ControllerFilters& filters,
                                         SweepHit& hit) const
{
    bool found = false;
    const CapsuleGeometry self(mDesc.radius, mDesc.height * 0.5f);
    for (uint32_t i = 0; i < mManager->getNbControllers(); ++i)
    {
        CapsuleController* other = mManager->getController(i);
        if (other == this || (filters.controllerFilter && !filters.controllerFilter->filter(*this, *other)))
            continue;
        SweepHit candidate;
        if (!GeometryQuery::sweep(direction, distance, self, capsulePose(mPosition),
                                  CapsuleGeometry(other->mDesc.radius, other->mDesc.height * 0.5f),
                                  other->capsulePose(other->mPosition), candidate))
            continue;
        if (!found || candidate.distance < hit.distance)
        {
            // The sweep knows only geometries and poses, so the actor and shape are filled in
            // here. report() finds the other controller through the actor.
            candidate.actor = other->mActor;
            candidate.shape = other->mShape;
            hit = candidate;
            found = true;
        }
    }
    return found;
}

Transform CapsuleController::capsulePose(const ExtendedVec3& at) const
{
    return Transform(ToVec3(at), kAlongY);
}

void CapsuleController::placeActor()
{
    // Called by move() after the last pass, so the scene sees the final position and not the steps
    // between.
    mActor->setGlobalPose(Transform(ToVec3(mPosition)), false);
}

// Sweeps one straight stretch, moves the position as far as it is free and returns whether
// something blocks. The sweep reaches a contact offset beyond the distance, so true can also come
// with the full distance travelled. A distance of kTiny or less, or NaN, moves nothing and leaves
// hit alone.
bool CapsuleController::sweepAndMove(const Vec3& direction, float distance, const ControllerFilters& filters, SweepHit& hit)
{
    if (!(distance > kTiny))
        return false;
    MoveFilter filter(*this, *mManager, filters);
    HitBuffer<SweepHit> hits;
    // From the caller's flags only the static and dynamic choice is kept. The pre-filter flag is
    // always added, since MoveFilter has to keep the capsule from hitting itself.
    const QueryFilterData data(FilterData(), QueryFlags((filters.filterFlags & (QueryFlag::eSTATIC | QueryFlag::eDYNAMIC)) |
                                                        QueryFlag::ePREFILTER));
    mManager->getScene().sweep(CapsuleGeometry(mDesc.radius, mDesc.height * 0.5f), capsulePose(mPosition), direction,
                               distance + mDesc.contactOffset, hits, HitFlag::eDEFAULT, data, &filter);
    SweepHit controllerHit;
    if (sweepControllers(direction, distance + mDesc.contactOffset, filters, controllerHit) &&
        (!hits.hasBlock || controllerHit.distance < hits.block.distance))
    {
        hits.block = controllerHit;
        hits.hasBlock = true;
    }
    // Stop the contact offset short of what blocks; a start already that close does not move.
    const float travel = hits.hasBlock ? std::clamp(hits.block.distance - mDesc.contactOffset, 0.0f, distance) : distance;
    mPosition = Offset(mPosition, direction * travel);
    if (hits.hasBlock)
        hit = hits.block;
    return hits.hasBlock;
}

// Sends a hit to onControllerHit or onShapeHit, depending on whether its actor belongs to a
// controller. length is the distance the pass asked for, not the distance travelled.
void CapsuleController::report(const SweepHit& hit, const Vec3& direction, float length)
{
    if (!mDesc.reportCallback)
        return;
    if (CapsuleController* other = mManager->controllerOf(hit.actor))
    {
        ControllersHit h;
        h.controller = this;
        h.other = other;
        h.worldPos = ExtendedVec3(hit.position.x, hit.position.y, hit.position.z);
        h.worldNormal = hit.normal;
        h.dir = direction;
        h.length = length;
        mDesc.reportCallback->onControllerHit(h);
        return;
    }
    ControllerShapeHit h;
    h.controller = this;
    h.shape = hit.shape;
    h.actor = hit.actor;
    h.worldPos = ExtendedVec3(hit.position.x, hit.position.y, hit.position.z);
    h.worldNormal = hit.normal;
    h.dir = direction;
    h.length = length;
    mDesc.reportCallback->onShapeHit(h);
}

ControllerCollisionFlags CapsuleController::move(const Vec3& displacement, float minDistance, float,
                                                 const ControllerFilters& filters)
{
    if (!displacement.isFinite())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "CapsuleController::move: displacement is not valid.");
        return 0;
    }
    // A displacement this short is dropped, not saved up for the next call.
    if (displacement.magnitude() < minDistance)
        return 0;
    const ExtendedVec3 start = mPosition;
    bool steepLanding = false;
    ControllerCollisionFlags flags = passes(displacement, filters, true, steepLanding);
    // A step that lands on a slope too steep to stand on is not taken: without the rule every
    // step would climb a little further up such a slope.
    if (steepLanding)
    {
        // The second try must start from the same place, and the hits of the abandoned one must
        // not be reported.
        mPosition = start;
        mPending.clear();
        flags = passes(displacement, filters, false, steepLanding);
    }
    placeActor();
    std::vector<SweepHitReport> pending;
    // Reports run from a local list, so a callback that calls move() again can fill mPending
    // without disturbing this loop. By now the actor stands at its new position.
    pending.swap(mPending);
    for (const SweepHitReport& r : pending)
        report(r.hit, r.direction, r.length);
    return flags;
}

// Runs the up, sideways and down passes from the current position and collects their hits in
// mPending. steepLanding tells move() that a climbed step came down on ground too steep to stand
// on.
ControllerCollisionFlags CapsuleController::passes(const Vec3& displacement, const ControllerFilters& filters,
                                                   bool allowStep, bool& steepLanding)
{
    const Vec3 up = mDesc.upDirection;
    // With up along y, (0.05, -0.02, 0.03) splits into a rise of -0.02 and a sideways part of
    // (0.05, 0, 0.03).
    const float rise = displacement.dot(up);
    const Vec3 side = displacement - up * rise;
    // Without sideways motion there is nothing to step onto, so a capsule that stands or falls is
    // not lifted.
    const float stepUp = allowStep && side.magnitude() > kTiny ? mDesc.stepOffset : 0.0f;
    ControllerCollisionFlags flags = 0;
    SweepHit hit;
    steepLanding = false;

    // Up: the motion's rise and the step the sideways motion may climb.
    const ExtendedVec3 start = mPosition;
    const float upDistance = std::max(0.0f, rise) + stepUp;
    if (sweepAndMove(up, upDistance, filters, hit))
    {
        mPending.push_back({hit, up, upDistance});
        // Only a normal that points downwards is a ceiling.
        if (hit.normal.dot(up) < 0)
            flags |= ControllerCollisionFlag::eCOLLISION_UP;
    }
    const float lifted = float((mPosition.x - start.x) * up.x + (mPosition.y - start.y) * up.y + (mPosition.z - start.z) * up.z);
    // Counts only the lift actually gained beyond the motion's own rise, so the down pass gives
    // back no more than that. With a rise of 0.1, a step of 0.3 and a ceiling that stops the lift
    // at 0.25, it is 0.15.
    const float stepTaken = std::max(0.0f, lifted - std::max(0.0f, rise));

    // Sideways: slide along what blocks, climbing walkable slopes along their plane.
    Vec3 remaining = side;
    for (int i = 0; i < kSlideIterations && remaining.magnitude() > kTiny; ++i)
    {
        const float length = remaining.magnitude();
        const Vec3 direction = remaining * (1.0f / length);
        const ExtendedVec3 before = mPosition;
        if (!sweepAndMove(direction, length, filters, hit))
            break;
        mPending.push_back({hit, direction, length});
        const float moved = float(std::sqrt((mPosition.x - before.x) * (mPosition.x - before.x) +
                                            (mPosition.y - before.y) * (mPosition.y - before.y) +
                                            (mPosition.z - before.z) * (mPosition.z - before.z)));
        // What was not travelled is carried into the next round, turned along the surface below.
        remaining = direction * std::max(0.0f, length - moved);
        Vec3 n = hit.normal;
        const float upward = n.dot(up);
        // slopeLimit is compared with the cosine of the angle between normal and up. The test for
        // upward > 0 matters when the limit is 0, since a vertical wall would otherwise count as
        // walkable.
        if (!(upward > 0 && upward >= mDesc.slopeLimit))
        {
            flags |= ControllerCollisionFlag::eCOLLISION_SIDES;
            n = n - up * upward;   // a wall or a steep slope is slid along the horizontal only
            // A purely vertical normal leaves no horizontal direction to slide along, and it could
            // not be normalized.
            if (n.magnitude() < kTiny)
                break;
            n = n.getNormalized();
        }
        // Removes the part that runs into the surface. On a walkable slope with normal (-0.6, 0.8,
        // 0), a remaining (0.1, 0, 0) has into = -0.06 and becomes (0.064, 0.048, 0), which climbs
        // along the slope.
        const float into = remaining.dot(n);
        if (into < 0)
            remaining = remaining - n * into;
    }

    // Down: the motion's fall and the step climbed, landing on what is below.
    const float downDistance = std::max(0.0f, -rise) + stepTaken;
    if (sweepAndMove(-up, downDistance, filters, hit))
    {
        mPending.push_back({hit, -up, downDistance});
        const float upward = hit.normal.dot(up);
        if (upward >= mDesc.slopeLimit && upward > 0)
            flags |= ControllerCollisionFlag::eCOLLISION_DOWN;
        else
        {
            flags |= ControllerCollisionFlag::eCOLLISION_SIDES;
            // Set only if a step was really climbed. Otherwise a second try without the step would
            // give the same landing.
            steepLanding = stepTaken > 0;
        }
    }
    return flags;
}

} // namespace PhysicsSDK
