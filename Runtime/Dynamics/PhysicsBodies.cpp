/*
 * Carries poses from the simulation's actors to the scene's transforms around each fixed step.
 * StorePreviousPoses runs before the step and WriteBack after it; Interpolate then places
 * transforms between steps for a frame, and ResetInterpolatedPoses puts them back before the next
 * steps. Interpolation reads the actors and changes transforms only, so the simulated pose can be
 * read again at any point. The lists hold plain pointers: a body has to take itself and its record
 * out before either is destroyed.
 */
#include "Runtime/Dynamics/PhysicsBodies.h"

#include "External/PhysicsSDK/RigidDynamic.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/InterpolatedPose.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
// Linear search that keeps the order of the rest. An item added twice would need two removals.
template<class T>
void EraseFirst(dynamic_array<T*>& list, const T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

::Transform& TransformOf(const Rigidbody& body)
{
    return *body.GetGameObject().QueryComponent<::Transform>();
}

// The body must have an actor; callers check GetActor() or Awake() first.
BodyPose ActorPose(const Rigidbody& body)
{
    const PhysicsSDK::Transform pose = body.GetActor()->getGlobalPose();
    return BodyPose{FromPx(pose.p), FromPx(pose.q)};
}

// False without an actor as well, so a true result also allows ActorPose.
bool Awake(const Rigidbody& body)
{
    return body.GetActor() && !body.GetActor()->isSleeping();
}

// While the manager moves transforms itself, change handling is off and back on after; the
// interpolation pass switches the bodies' own handling off as well.
class TransformMessagesOff
{
public:
    // The destructor switches handling on whatever the state was before, so these scopes must not
    // be nested: the inner one's end would switch it on for the rest of the outer one.
    TransformMessagesOff(PhysicsBodies& bodies, bool bodiesToo) : m_Bodies(bodies)
    {
        bodies.SetTransformMessageEnabled(false);
        SetBodiesHandleTransformChanges(!bodiesToo);
    }
    ~TransformMessagesOff()
    {
        m_Bodies.SetTransformMessageEnabled(true);
        SetBodiesHandleTransformChanges(true);
    }

private:
    static void SetBodiesHandleTransformChanges(bool enabled)
    {
        if (MessageHandler* handler = Derud::GameObject::GetMessageHandlerPtr())
            handler->SetMessageCallbackEnabled(CLASS_Rigidbody, kTransformChanged.messageID, enabled);
    }

    PhysicsBodies& m_Bodies;
};

// Every collider class, concrete or not: their handling of transform changes is switched as one.
// Class ids are fixed by registration, so the list is taken once, at the first write-back.
const dynamic_array<ClassIDType>& ColliderClasses()
{
    static dynamic_array<ClassIDType> classes = [] {
        dynamic_array<ClassIDType> ids(kMemPermanent);
        Object::FindAllDerivedClasses(CLASS_Collider, ids, false);
        return ids;
    }();
    return classes;
}
}

void PhysicsBodies::SetTransformMessageEnabled(bool enabled)
{
    // Set before the handler is looked up, so the flag is right for those who ask
    // IsTransformMessageEnabled even when there is no message table to change.
    m_TransformMessageEnabled = enabled;
    MessageHandler* handler = Derud::GameObject::GetMessageHandlerPtr();
    if (!handler)
        return;
    for (ClassIDType classID : ColliderClasses())
        handler->SetMessageCallbackEnabled(classID, kTransformChanged.messageID, enabled);
}

void PhysicsBodies::AddBody(int depth, Rigidbody& body)
{
    // Depth 62 still has a list to itself. 63 and deeper share the last one, where bodies stay in
    // the order they were added, so a child may be written before its parent there.
    if (depth >= kDepthLists - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthLists - 1;
    }
    m_ByDepth[size_t(std::max(depth, 0))].push_back(&body);
}

void PhysicsBodies::RemoveBody(Rigidbody& body)
{
    // The caller gives no depth, so all the lists are searched.
    for (dynamic_array<Rigidbody*>& list : m_ByDepth)
        EraseFirst(list, &body);
}

void PhysicsBodies::AddInterpolation(RigidbodyInterpolationInfo* info)
{
    if (info)
        m_Interpolated.push_back(info);
}

void PhysicsBodies::RemoveInterpolation(RigidbodyInterpolationInfo* info)
{
    if (info)
        EraseFirst(m_Interpolated, info);
}

size_t PhysicsBodies::GetBodyCount() const
{
    size_t count = 0;
    for (const dynamic_array<Rigidbody*>& list : m_ByDepth)
        count += list.size();
    return count;
}

void PhysicsBodies::StorePreviousPoses()
{
    for (RigidbodyInterpolationInfo* info : m_Interpolated)
    {
        info->disabled = 0;
        // Only mode 1 blends from a previous pose; extrapolation (mode 2) starts at the current
        // one and needs nothing stored.
        if (info->body->GetInterpolation() == 1 && info->body->GetActor())
        {
            const BodyPose pose = ActorPose(*info->body);
            info->position = pose.position;
            info->rotation = pose.rotation;
        }
    }
}

void PhysicsBodies::WriteBack()
{
    TransformMessagesOff off(*this, false);
    // Moving a parent transform carries its children along. Writing a child later, in world space,
    // puts it back at its own simulated pose.
    for (dynamic_array<Rigidbody*>& list : m_ByDepth)
    {
        // By index: a message handler may take a body out of the list.
        for (size_t i = 0; i < list.size(); ++i)
        {
            Rigidbody& body = *list[i];
            if (!Awake(body))
                continue;
            // Constraints come before the pose is read, so that what they change on the actor
            // reaches the transform in this same pass.
            if (body.GetConstraints() != 0)
                body.ApplyConstraints();
            if ((body.GetPoseFlags() & kPoseFromTransform) == 0)
            {
                const BodyPose pose = ActorPose(body);
                TransformOf(body).SetPositionAndRotationSafe(pose.position, pose.rotation);
            }
            if (body.GetGameObject().GetSupportedMessages() & kSupportsVelocityChange)
            {
                // The message carries a pointer to this local, valid only during the send; a
                // receiver must copy the value to keep it.
                Vector3f velocity = body.GetVelocity();
                MessageData data;
                data.SetPointer(&velocity, kMessageParameterVelocityChange);
                body.GetGameObject().SendMessageAny(kDidVelocityChange, data);
            }
        }
    }
}

void PhysicsBodies::Interpolate(double frameTime, double fixedTime, float fixedDeltaTime)
{
    TransformMessagesOff off(*this, true);
    // Time past the last fixed step: a frame at 2.015 with the step at 2.0 extrapolates by 0.015
    // s.
    const float t = float(frameTime) - float(fixedTime);
    const float fraction = InterpolationFraction(frameTime, fixedTime, fixedDeltaTime);
    for (size_t i = 0; i < m_Interpolated.size(); ++i)
    {
        const RigidbodyInterpolationInfo& info = *m_Interpolated[i];
        const Rigidbody& body = *info.body;
        // A disabled record leaves its transform alone until StorePreviousPoses enables it again
        // before the next step.
        if (info.disabled != 0 || !Awake(body))
            continue;
        BodyPose pose;
        if (body.GetInterpolation() == 2)
            pose = ExtrapolatePose(ActorPose(body), body.GetVelocity(), body.GetAngularVelocity(), t);
        else if (body.GetInterpolation() == 1)
            pose = InterpolatePose(BodyPose{info.position, info.rotation}, ActorPose(body), fraction);
        else
            continue;
        TransformOf(body).SetPositionAndRotationSafe(pose.position, pose.rotation);
    }
}

void PhysicsBodies::ResetInterpolatedPoses()
{
    for (RigidbodyInterpolationInfo* info : m_Interpolated)
    {
        if (!Awake(*info->body))
            continue;
        const BodyPose pose = ActorPose(*info->body);
        TransformOf(*info->body).SetPositionAndRotationSafeWithoutNotification(pose.position, pose.rotation);
    }
}

void PhysicsBodies::WakeUpAll()
{
    // Sleeping bodies are the point here: a change such as new gravity would not move them until
    // something woke them.
    for (dynamic_array<Rigidbody*>& list : m_ByDepth)
        for (Rigidbody* body : list)
            if (body->GetActor())
                body->GetActor()->wakeUp();
}
