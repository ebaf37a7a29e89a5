/*
 * Carries simulated poses from Box2D bodies to their transforms and smooths them between steps.
 * PrepareInterpolation runs before the world step and WriteBack after it, while Interpolate may
 * run many times before the next step. The depth lists decide the order of writing, and
 * m_Interpolation is derived from them whenever m_RebuildInterpolation is set. Each movement state
 * holds two poses that must not be mixed up: current follows any write made here, lastWritten only
 * the one after a step.
 */
#include "Runtime/Physics2D/Physics2DBodyUpdates.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Physics2DPose.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

namespace
{
int TransformDepth(const ::Transform& transform)
{
    int depth = 0;
    // Counts ancestors and stops at 63: a root gives 0, its grandchild 2, and an object with 80
    // ancestors 63, the last list.
    for (const ::Transform* parent = transform.GetParent(); parent != nullptr && depth < Physics2DBodyUpdates::kDepthCount - 1;
         parent = parent->GetParent())
        ++depth;
    return depth;
}

bool Simulated(const Rigidbody2D& body)
{
    return body.GetBody() != nullptr && body.GetBody()->IsEnabled();
}

bool Finite(const b2Body& body)
{
    return std::isfinite(body.GetPosition().x) && std::isfinite(body.GetPosition().y) && std::isfinite(body.GetAngle());
}

void WritePose(Rigidbody2D& body, const Vector3f& position, const Quaternionf& rotation)
{
    RigidbodyMovementState2D& state = body.GetMovementState();
    // The flag is up for the transform write and the update of current, so code that runs in
    // between can tell that the pose comes from here.
    state.beingWritten = true;
    body.GetGameObject().QueryComponent<::Transform>()->SetPositionAndRotationSafe(position, rotation);
    state.current.position = position;
    state.current.rotation = rotation;
    state.beingWritten = false;
}
}

void Physics2DBodyUpdates::Add(Rigidbody2D& body)
{
    // Removing first keeps a body in one list only, so Add can also be called again to refile a
    // body whose depth has changed.
    Remove(body);
    const ::Transform* transform = body.GetGameObjectPtr() != nullptr ? body.GetGameObject().QueryComponent<::Transform>() : nullptr;
    m_Depths[transform != nullptr ? TransformDepth(*transform) : 0].push_back(&body);
    m_RebuildInterpolation = true;
}

void Physics2DBodyUpdates::Remove(Rigidbody2D& body)
{
    // All lists are searched because the body may have changed depth since it was added.
    for (std::vector<Rigidbody2D*>& list : m_Depths)
        list.erase(std::remove(list.begin(), list.end(), &body), list.end());
    // Dropped at once, without waiting for the rebuild: Interpolate can run before the next
    // WriteBack and would follow this pointer.
    m_Interpolation.erase(std::remove(m_Interpolation.begin(), m_Interpolation.end(), &body.GetMovementState()), m_Interpolation.end());
    m_RebuildInterpolation = true;
}

int Physics2DBodyUpdates::GetDepthListIndex(const Rigidbody2D& body) const
{
    for (int depth = 0; depth < kDepthCount; ++depth)
        if (std::find(m_Depths[depth].begin(), m_Depths[depth].end(), &body) != m_Depths[depth].end())
            return depth;
    return -1;
}

void Physics2DBodyUpdates::PrepareInterpolation()
{
    for (RigidbodyMovementState2D* state : m_Interpolation)
    {
        if (!Simulated(*state->owner))
            continue;
        if (state->owner->GetInterpolation() != Rigidbody2D::kNoInterpolation)
            state->SetInterpolationState();
        else
            state->ResetInterpolationState(false);
    }
}

void Physics2DBodyUpdates::WriteBack()
{
    if (m_RebuildInterpolation)
        m_Interpolation.clear();
    // Moving a parent's transform carries its children along, so the children are written later
    // and end at their own simulated poses.
    for (std::vector<Rigidbody2D*>& list : m_Depths)
    {
        for (Rigidbody2D* body : list)
        {
            if (!Simulated(*body))
                continue;
            body->ResetLinearMoveState();
            body->ResetAngularMoveState();
            // Sleeping bodies are listed too, since the list is not rebuilt when one wakes up.
            if (m_RebuildInterpolation && body->GetInterpolation() != Rigidbody2D::kNoInterpolation)
                m_Interpolation.push_back(&body->GetMovementState());
            if (body->GetBody()->IsAwake())
                WriteBody(*body);
        }
    }
    m_RebuildInterpolation = false;
}

void Physics2DBodyUpdates::WriteBody(Rigidbody2D& body)
{
    // A NaN or infinite pose must not reach the transform, so the body is corrected before its
    // pose is read.
    if (!Finite(*body.GetBody()))
        body.CorrectBodyState();
    const b2Body& b = *body.GetBody();
    const ::Transform& transform = *body.GetGameObject().QueryComponent<::Transform>();
    // The simulation knows no depth, so z stays as the transform has it.
    Vector3f position = transform.GetPosition();
    position.x = b.GetPosition().x;
    position.y = b.GetPosition().y;
    const Quaternionf rotation = physics2d_pose::WithZAngle(transform.GetRotation(), b.GetAngle());
    WritePose(body, position, rotation);
    body.GetMovementState().lastWritten = body.GetMovementState().current;
}

void Physics2DBodyUpdates::Interpolate(float sinceFixedStep, float fixedStep)
{
    const float f = physics2d_pose::InterpolationFactor(sinceFixedStep, fixedStep);
    for (RigidbodyMovementState2D* state : m_Interpolation)
    {
        Rigidbody2D& body = *state->owner;
        if (!Simulated(body) || body.GetInterpolation() == Rigidbody2D::kNoInterpolation || !state->interpolationValid ||
            !body.GetBody()->IsAwake())
            continue;
        const float z = body.GetGameObject().QueryComponent<::Transform>()->GetPosition().z;
        const RigidbodyMovementState2D::Pose& from = state->interpolationSource;
        const RigidbodyMovementState2D::Pose& to = state->lastWritten;
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolation() == Rigidbody2D::kInterpolate)
        {
            // With f = 0.25, a source x of 2 and a target x of 6 give 0.25 * 6 + 0.75 * 2 = 3. The
            // shown pose thus trails the simulated one.
            position = Vector3f(f * to.position.x + (1.0f - f) * from.position.x, f * to.position.y + (1.0f - f) * from.position.y, z);
            rotation = Slerp(from.rotation, to.rotation, f);
        }
        else
        {
            // Extrapolation runs ahead of the last step instead: x = 6 at a velocity of 5 is shown
            // at 6.05 after 0.01 seconds.
            const Vector2f v = body.GetVelocity();
            position = Vector3f(to.position.x + v.x * sinceFixedStep, to.position.y + v.y * sinceFixedStep, z);
            const float w = body.GetAngularVelocity();
            rotation = std::fabs(w) > 1e-6f ? physics2d_pose::ZRotation(w * sinceFixedStep * physics2d_pose::kDegreesToRadians) * to.rotation
                                             : to.rotation;
        }
        WritePose(body, position, rotation);
    }
}
