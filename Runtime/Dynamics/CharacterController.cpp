/*
 * Moves a capsule through the physics scene by explicit calls instead of forces, and writes the
 * resulting position back to the transform. One controller manager, made on first need, owns the
 * SDK controllers; a generation counter tells components when their controller went with it. Move
 * is the centre: it sweeps the capsule with filters, collects hits in a shared report, sends them
 * out as messages, then records velocity and ground contact. SimpleMove and root motion add
 * gravity and go through Move. Size, step and skin setters update a live controller in place,
 * while slope limit and centre build it anew.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include "External/PhysicsSDK/CharacterController.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/RootMotionData.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <string>

IMPLEMENT_CLASS_HAS_INIT(CharacterController)
IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

using namespace PhysicsSDK;

namespace
{
// Made by GetControllerManager and released by CleanupControllerManager; null in between and while
// there is no scene.
ControllerManager* gControllerManager = nullptr;
// Bumped whenever the manager goes with its controllers: a component made under an older one
// holds a controller that no longer exists.
unsigned gControllerGeneration = 1;
// Receives the hits of each move; while it is null, Move still empties the report but sends
// nothing.
ControllerHitMessageFunction gHitMessage = nullptr;

// The hits of the move in progress; a move empties it before the messages go out, so a move
// from inside a handler records into an empty list.
class ControllerHitReport : public UserControllerHitReport
{
public:
    void onShapeHit(const ControllerShapeHit& hit) override
    {
        Record(hit, hit.shape ? static_cast<Collider*>(hit.shape->userData) : nullptr);
    }
    void onControllerHit(const ControllersHit& hit) override
    {
        Record(hit, hit.other ? static_cast<CharacterController*>(hit.other->getUserData()) : nullptr);
    }
    std::vector<RecordedControllerColliderHit> Take()
    {
        std::vector<RecordedControllerColliderHit> out;
        out.swap(m_Hits);
        return out;
    }

private:
    // Turns an SDK hit into a stored record. Nothing is kept when either side has no component
    // behind it or when the moving object has no handler for the hit message, which spares the
    // copying.
    void Record(const ControllerHit& hit, Collider* collider)
    {
        auto* self = static_cast<CharacterController*>(hit.controller->getUserData());
        if (!self || !collider || !self->GetGameObject().WillHandleMessage(kControllerColliderHit))
            return;
        RecordedControllerColliderHit r;
        r.collider = collider;
        // Controller positions are doubles in the SDK and are narrowed to float for the message.
        r.point = Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
        r.normal = FromPx(hit.worldNormal);
        r.moveDirection = FromPx(hit.dir);
        r.moveLength = hit.length;
        m_Hits.push_back(r);
    }
    std::vector<RecordedControllerColliderHit> m_Hits;
};
ControllerHitReport gControllerHitReport;

// The physics manager's layer and ignore rules over two shapes' query filter data: the layers
// in the first byte of each first word, then the two colliders.
bool Ignores(const FilterData& a, const FilterData& b)
{
    // Without a physics manager there are no rules to ask, so nothing is ignored.
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!manager)
        return false;
    return manager->GetIgnoreCollision(int(a.word0 & 0xFF), int(b.word0 & 0xFF)) || manager->GetIgnoreCollision(a, b);
}

// Climbs from the hit collider to the root and looks for the controller's own transform. It
// therefore matches colliders on the same object or below it, but not those on its parents.
bool InOwnHierarchy(const CharacterController& self, const Collider& hit)
{
    const ::Transform* own = self.GetGameObject().QueryComponent<::Transform>();
    for (const ::Transform* t = hit.GetGameObject().QueryComponent<::Transform>(); t; t = t->GetParent())
        if (t == own)
            return true;
    return false;
}

// Decides what a controller's sweep may run into. It holds a reference to the component, so it
// must not outlive it; Move builds one on the stack for each call.
class ControllerContactFilter : public QueryFilterCallback
{
public:
    explicit ControllerContactFilter(const CharacterController& self) : m_Self(self) {}
    QueryHitType::Enum preFilter(const FilterData& data, const Shape* shape, const RigidActor*, HitFlags&) override
    {
        if (!shape)
            return QueryHitType::eBLOCK;
        // The controller's own capsule is a shape in the scene too and would otherwise stop its
        // own sweep.
        if (shape == m_Self.GetShape())
            return QueryHitType::eNONE;
        if (Ignores(data, shape->getQueryFilterData()))
            return QueryHitType::eNONE;
        // Colliders on child objects travel with the character, so blocking on them would hinder
        // every step.
        if (const auto* collider = static_cast<const Collider*>(shape->userData); collider && InOwnHierarchy(m_Self, *collider))
            return QueryHitType::eNONE;
        return QueryHitType::eBLOCK;
    }
    // Move sets the prefilter flag alone, so the decision is taken in preFilter.
    QueryHitType::Enum postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::eBLOCK; }

private:
    const CharacterController& m_Self;
};

class ControllerFilter : public ControllerFilterCallback
{
public:
    bool filter(const CapsuleController& a, const CapsuleController& b) override
    {
        // Two controllers meet only where the layer collision matrix has a bit for their game
        // objects' layers.
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        const auto* first = static_cast<const CharacterController*>(a.getUserData());
        const auto* second = static_cast<const CharacterController*>(b.getUserData());
        if (manager && first && second &&
            manager->GetIgnoreCollision(first->GetGameObject().GetLayer(), second->GetGameObject().GetLayer()))
            return false;
        // True lets the two controllers collide, hence the negation; the shapes' filter data can
        // still rule out a pair that the layers allow.
        return !Ignores(a.getShape()->getQueryFilterData(), b.getShape()->getQueryFilterData());
    }
};
ControllerFilter gControllerFilterCallback;

void OnAnimatorMoveBuiltinHandler(void* receiver, int, MessageData& data)
{
    // The receiver arrives as a Component pointer behind void, so the cast goes through that type
    // before going down to the controller.
    auto& self = *static_cast<CharacterController*>(static_cast<Derud::Component*>(receiver));
    self.ApplyRootMotionBuiltin(data.GetPointer<RootMotionData>());
}
}

void SetControllerHitMessageFunction(ControllerHitMessageFunction function)
{
    gHitMessage = function;
}

ControllerManager* GetControllerManager()
{
    // Tried again on each call while there is none, so a call made before the scene exists returns
    // null and a later one can succeed.
    if (!gControllerManager && GetDynamicsScene())
        gControllerManager = PhysicsSDK::CreateControllerManager(*GetDynamicsScene());
    return gControllerManager;
}

void CreateControllerManager()
{
    // Drops the old manager first, so that the new one belongs to the present scene and components
    // see a new generation.
    CleanupControllerManager();
    GetControllerManager();
}

void CleanupControllerManager()
{
    if (!gControllerManager)
        return;
    gControllerManager->release();
    gControllerManager = nullptr;
    // Counted up only when a manager was really released; this is what makes GetController drop
    // pointers into it.
    ++gControllerGeneration;
}

CharacterController::CharacterController(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

CharacterController::~CharacterController() = default;

void CharacterController::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_CharacterController, kAnimatorMoveBuiltin, &OnAnimatorMoveBuiltinHandler,
                                              kMessageParameterAnimatorMove);
}

void CharacterController::ApplyRootMotionBuiltin(RootMotionData* motion)
{
    // The applied flag keeps one motion from being used twice, and a disabled controller leaves it
    // unset for another receiver.
    if (!motion || motion->applied || !GetEnabled())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    const float g = manager ? manager->GetSettings().GetGravity().y : -9.81f;
    // Gravity builds up whatever the weight is, so raising the weight in mid-air continues with
    // the speed gathered so far.
    m_VerticalSpeed += g * dt;
    const float w = std::clamp(motion->gravityWeight, 0.0f, 1.0f);
    Vector3f delta = motion->deltaPosition;
    // Blends the fall with the animation's own height change. With weight 1, gravity -9.81 and a
    // step of 0.02 from rest, the speed is -0.1962 and the move about -0.0039; with weight 0 the
    // animation's value stays.
    delta.y = w * m_VerticalSpeed * dt + (1 - w) * delta.y;
    Move(delta);
    GetGameObject().QueryComponent<::Transform>()->SetRotation(motion->targetRotation);
    motion->applied = true;
}

void CharacterController::Reset()
{
    // Only fields are written here; a live controller keeps its old capsule until a setter or
    // Create runs.
    Super::Reset();
    m_MinMoveDistance = 0.001f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45;
    m_StepOffset = 0.3f;
    m_Height = 2;
    m_Radius = 0.3f;
    m_Center = Vector3f(0, 0, 0);
}

void CharacterController::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (CalculateGameObjectLocalBounds(GetGameObjectPtr(), bounds))
    {
        const Vector3f c = bounds.GetCenter(), e = bounds.GetExtent();
        // Measured from the local origin to the far side of the bounds: a centre at y 1 with half
        // height 1 gives a height of 4. The setters are used so that a live controller follows.
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight(2 * (c.y + e.y));
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2);
    }
}

void CharacterController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The capsule is built anew from the fields just read: a reload of a live controller's slope
    // limit or centre reaches the controller only this way.
    if (IsActive() && GetEnabled())
        Create(nullptr);
    Super::AwakeFromLoad(mode);
}

CapsuleController* CharacterController::GetController() const
{
    // A stale pointer is only forgotten, not released, because its controller was already freed
    // together with the manager. Other methods go through here rather than reading the field for
    // that reason.
    if (m_Controller && m_ControllerGeneration != gControllerGeneration)
        m_Controller = nullptr;   // went with the manager
    return m_Controller;
}

// Yields the scaled radius and the cylinder part of the height, without the caps. Radius 0.3 and
// height 2 give 0.3 and 1.4 at scale 1; an x scale of 2 gives 0.6 and 0.8. Both results have a
// small positive floor, so a zero scale or a radius larger than half the height still yields a
// positive size.
void CharacterController::GetGlobalExtents(float& radius, float& height) const
{
    const ::Transform* t = GetGameObjectPtr() ? GetGameObject().QueryComponent<::Transform>() : nullptr;
    const Vector3f s = t ? t->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    const float radius0 = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const float scaledHeight = std::max(0.00001f, std::fabs(m_Height * s.y));
    radius = std::max(0.00001f, radius0);
    height = std::max(0.00001f, scaledHeight - 2 * radius0);
}

Vector3f CharacterController::WorldCenter() const
{
    return GetGameObject().QueryComponent<::Transform>()->TransformPoint(m_Center);
}

// Logs each reason it finds for a refused capsule. Create calls it after a failure, to explain it.
bool CharacterController::ArePropertiesValidExplainErrors() const
{
    bool valid = true;
    if (m_SlopeLimit > 90)
    {
        ErrorStringObject("Slope Limit must be smaller than 90 degrees.", GetInstanceID());
        valid = false;
    }
    if (m_SlopeLimit < 0)
        WarningStringObject("Slope Limit should be positive or zero, clamping to zero.", GetInstanceID());
    // Written as a negated comparison so that NaN is reported as well.
    if (!(m_SkinWidth > 0))
    {
        ErrorStringObject("Skin Width must be positive.", GetInstanceID());
        valid = false;
    }
    if (!(m_StepOffset > 0))
    {
        ErrorStringObject("Step Offset must be positive.", GetInstanceID());
        valid = false;
    }
    float radius, height;
    GetGlobalExtents(radius, height);
    // The cylinder plus both caps is the full scaled height, 1.4 + 2 * 0.3 = 2 for the default
    // sizes.
    if (m_StepOffset > height + 2 * radius)
    {
        ErrorStringObject("Step Offset must be less or equal to " + std::to_string(height) + " + " +
                              std::to_string(radius) + " * 2",
                          GetInstanceID());
        return false;
    }
    return valid;
}

void CharacterController::Create(const Rigidbody*)
{
    ControllerManager* manager = GetControllerManager();
    const PhysicsManager* physics = GetPhysicsManagerPtr();
    CapsuleControllerDesc desc;
    const Vector3f center = WorldCenter();
    desc.position = ExtendedVec3(center.x, center.y, center.z);
    desc.upDirection = Vec3(0, 1, 0);
    // The SDK takes the cosine of the steepest walkable angle: 45 degrees becomes about 0.707.
    // Angles beyond 90 would give a negative cosine and are held at 0.
    desc.slopeLimit = std::max(0.0f, std::cos(m_SlopeLimit * 3.14159265f / 180.0f));
    desc.contactOffset = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.density = 10.0f;
    desc.scaleCoeff = 0.8f;
    desc.volumeGrowth = 1.5f;
    desc.nonWalkableMode = 0;
    desc.registerDeletionListener = true;
    desc.climbingMode = 1;
    desc.reportCallback = &gControllerHitReport;
    desc.material = GetDefaultPxMaterial();
    desc.userData = this;
    GetGlobalExtents(desc.radius, desc.height);
    (void)physics;

    // The old controller goes before the checks, so a refused description leaves the component
    // with neither controller nor shape.
    Cleanup();
    // A NaN or infinity in one coordinate carries through the sum, so a single test covers all
    // three.
    if (!manager || !desc.isValid() || !std::isfinite(center.x + center.y + center.z))
    {
        // The generic message appears only when no field explains the refusal; a missing manager
        // fails silently.
        if (manager && ArePropertiesValidExplainErrors())
            ErrorStringObject("Uncaught error", GetInstanceID());
        return;
    }
    m_Controller = manager->createController(desc);
    // Stored together with the pointer, since GetController trusts the pointer only while the two
    // generations agree.
    m_ControllerGeneration = gControllerGeneration;
    if (!m_Controller)
        return;
    Shape* shape = m_Controller->getShape();
    // Queries and hit reports find the component through this pointer, so it is set before the
    // shape is put to use.
    shape->userData = this;
    SetShape(shape);
    SetupLayer();
    if (!m_DetectCollisions)
        SetDisableCollision(true);
}

void CharacterController::Cleanup()
{
    // GetController filters out a controller that went with its manager, which would otherwise be
    // released twice. The shape belongs to the controller, so it is just let go below.
    if (CapsuleController* controller = GetController(); controller && GetDynamicsSDK())
        controller->release();
    m_Controller = nullptr;
    SetShape(nullptr);
}

void CharacterController::ApplyScaledSize()
{
    CapsuleController* controller = GetController();
    if (!controller)
        return;
    float radius, height;
    GetGlobalExtents(radius, height);
    controller->setRadius(radius);
    controller->setHeight(height);
}

void CharacterController::ScaleChanged()
{
    ApplyScaledSize();
}

void CharacterController::TransformChanged(int mask)
{
    CapsuleController* controller = GetController();
    // Move's own write-back also arrives here; without the flag it would count as a teleport and
    // wipe out the falling speed.
    if (!controller || m_WritingTransform)
        return;
    if (mask & ::Transform::kScaleChanged)
        ApplyScaledSize();
    if (mask & ::Transform::kPositionChanged)
    {
        const Vector3f c = WorldCenter();
        // A position set from outside places the capsule directly, with no sweep, and any fall
        // starts again from zero.
        controller->setPosition(ExtendedVec3(c.x, c.y, c.z));
        m_VerticalSpeed = 0;
    }
}

AABB CharacterController::GetBounds() const
{
    if (!GetShape())
        return Super::GetBounds();
    float radius, height;
    GetGlobalExtents(radius, height);
    // The capsule stays upright whatever the object's rotation, so the half height is one radius
    // plus half the cylinder: 0.3 + 0.7 = 1 for the default sizes.
    return AABB(WorldCenter(), Vector3f(radius, radius + height * 0.5f, radius));
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    // Stores false whatever was asked for, so a true request ends in the logged error alone.
    Super::SetIsTrigger(false);
}

// Sweeps the capsule by the given displacement, not a speed, and returns the collision flags;
// without a controller it returns 0 and changes nothing.
int CharacterController::Move(const Vector3f& motion)
{
    CapsuleController* controller = GetController();
    if (!controller)
        return 0;
    const ExtendedVec3 before = controller->getPosition();
    controller->invalidateCache();
    const FilterData data = GetShape()->getQueryFilterData();
    ControllerContactFilter contactFilter(*this);
    ControllerFilters filters;
    // The filters hold plain pointers to these locals, which therefore have to live until the
    // sweep returns.
    filters.filterData = &data;
    filters.filterCallback = &contactFilter;
    filters.filterFlags = QueryFlag::eSTATIC | QueryFlag::eDYNAMIC | QueryFlag::ePREFILTER;
    filters.controllerFilter = &gControllerFilterCallback;

    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const double now = manager ? manager->GetSimulatedTime() : 0;
    // Time since the previous move on the simulation clock; the first move passes 0, and so does a
    // second move within the same step.
    const float elapsed = m_LastMoveTime > 0 ? float(now - m_LastMoveTime) : 0.0f;
    m_LastMoveTime = now;
    const int flags = controller->move(ToPx(motion), m_MinMoveDistance, elapsed, filters);

    // Kept before the messages go out, because the component itself may be gone when it is looked
    // up again.
    const int id = GetInstanceID();
    const std::vector<RecordedControllerColliderHit> hits = gControllerHitReport.Take();
    if (!hits.empty() && gHitMessage)
    {
        // Handlers run script code that may destroy objects while this loop still uses them. The
        // earlier setting is restored on both ways out, so a move nested in a handler does not
        // lift the outer one's hold.
        const bool previous = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        for (const RecordedControllerColliderHit& hit : hits)
        {
            gHitMessage(*this, hit);
            // The component is looked up by its id before a member is touched. If it or its
            // controller is gone, the move ends here, and flags, velocity and transform are not
            // written.
            if (!PPtr<CharacterController>(id).Resolve() || !GetController())
            {
                SetDisableImmediateDestruction(previous);
                return flags;
            }
        }
        SetDisableImmediateDestruction(previous);
    }
    m_CollisionFlags = uint8_t(flags);
    // Landing ends the fall; otherwise gravity would keep adding up while the character stands.
    if ((flags & kCollidedBelow) && m_VerticalSpeed < 0)
        m_VerticalSpeed = 0;
    const ExtendedVec3 after = controller->getPosition();
    const TimeManager* time = GetTimeManagerPtr();
    const float inverseDelta = time ? time->GetInvDeltaTime() : 0.0f;
    // Uses the distance really covered, not the one asked for: 0.1 units in a 0.02 second frame
    // give a speed of 5, and a blocked move gives 0.
    m_Velocity = Vector3f(float(after.x - before.x), float(after.y - before.y), float(after.z - before.z)) * inverseDelta;
    m_WritingTransform = true;
    // The controller's position is the capsule's centre, so the transform is placed where its
    // local centre falls on that point, the reverse of WorldCenter.
    GetGameObject().QueryComponent<::Transform>()->SetPositionWithLocalOffset(Vector3f(float(after.x), float(after.y), float(after.z)), m_Center);
    m_WritingTransform = false;
    return flags;
}

// Takes a speed in units per second, ignores its y and adds gravity itself. The result tells
// whether this move ended on the ground.
bool CharacterController::SimpleMove(const Vector3f& speed)
{
    const TimeManager* time = GetTimeManagerPtr();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    const float g = manager ? manager->GetSettings().GetGravity().y : -9.81f;
    m_VerticalSpeed += g * dt;
    // The horizontal speed is renewed only if the last move touched ground, so a character in the
    // air keeps the speed it left with and cannot be steered.
    if (m_CollisionFlags & kCollidedBelow)
        m_GroundSpeed = Vector3f(speed.x, m_VerticalSpeed, speed.z);
    const Vector3f velocity(m_GroundSpeed.x, m_VerticalSpeed, m_GroundSpeed.z);
    return (Move(velocity * dt) & kCollidedBelow) != 0;
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    // The limit is handed over only in the creation description, so a live controller is replaced.
    if (GetController())
        Create(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    if (offset < 0)
    {
        ErrorStringObject("Step offset can't be negative", GetInstanceID());
        offset = 0;
    }
    // Compared with the unscaled height: an offset of 3 at height 2 is logged and stored as 2.
    if (offset > m_Height)
    {
        ErrorStringObject("Step offset can't be greater than the height of the character controller", GetInstanceID());
        offset = m_Height;
    }
    m_StepOffset = offset;
    if (CapsuleController* controller = GetController())
        controller->setStepOffset(offset);
}

void CharacterController::SetSkinWidth(float width)
{
    if (width < 0)
    {
        ErrorStringObject("Skin width can't be negative", GetInstanceID());
        width = 0;
    }
    m_SkinWidth = width;
    if (CapsuleController* controller = GetController())
        controller->setContactOffset(width);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // Create computes the world centre again, which puts the new capsule where the new offset
    // asks.
    if (GetController())
        Create(nullptr);
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    // Also recomputes the cylinder, which shrinks as the caps grow while the full height stays.
    ApplyScaledSize();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ApplyScaledSize();
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    // Without a controller the wish is only stored, and Create applies it to the next shape.
    if (GetController() && GetShape())
        SetDisableCollision(!detect);
}
