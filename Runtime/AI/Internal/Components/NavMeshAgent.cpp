/*
 * Holds a game object's movement settings and mirrors them into an agent of the navigation crowd,
 * then turns script commands and queries into calls on that agent. The link between the two is
 * m_AgentHandle: it is -1 while the object is outside the crowd, and the lookups here start from
 * it. Setting changes go through CheckConsistency, then FillAgentParams, and only then to the
 * crowd, so clamped values are what it receives. The crowd tracks the point at the agent's feet,
 * while the transform sits m_BaseOffset above it, so positions are converted when they cross
 * between the two.
 */
#include "NavMeshAgent.h"

#include "OffMeshLink.h"

#include "Runtime/AI/NavMeshAreas.h"
#include "Runtime/AI/NavMeshManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <string>

IMPLEMENT_REGISTER_CLASS(NavMeshAgent, NavMeshAgent, &NavMeshAgent::InitializeClass, nullptr, &NavMeshAgent::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

namespace
{
// Floor for radius and height, used twice: on the stored settings in CheckConsistency and again in
// FillAgentParams after the world scale is applied, since a zero scale can flatten a valid
// setting.
const float kMinimumDimension = 1e-05f;

void OnTransformChangedHandler(void* receiver, int, MessageData& data)
{
    // A void pointer carries no type, so it is cast back to Component first and only then down to
    // the agent; casting straight to NavMeshAgent would skip any pointer adjustment between the
    // two classes.
    static_cast<NavMeshAgent*>(static_cast<Derud::Component*>(receiver))->OnTransformChanged(data.GetInt());
}

Vector3f ToVector(const float* v) { return Vector3f(v[0], v[1], v[2]); }

void Zero(OffMeshLinkData* data) { *data = OffMeshLinkData(); }

std::string OnlyOnAnActiveAgent(const char* operation)
{
    return std::string("\"") + operation + "\" can only be called on an active agent that has been placed on a NavMesh.";
}
} // namespace

// Most settings have no initialiser in the class, so Reset is what gives them their first values.
// A virtual call in a constructor runs this class's own version, even if a subclass overrides it.
NavMeshAgent::NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) { Reset(); }

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::InitializeClass()
{
    // Without this handler, moving, turning or scaling the object by other means would not reach
    // the crowd agent.
    Derud::GameObject::RegisterMessageHandler(CLASS_NavMeshAgent, kTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
}

// Restores the default settings but leaves m_AgentHandle and m_ManagerHandle alone, so a reset of
// a live agent doesn't lose its registrations. The crowd sees the new values at the next
// UpdateActiveAgentParameters.
void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    m_AvoidancePriority = 50;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    // All bits set: no area is excluded by default.
    m_WalkableMask = 0xFFFFFFFFu;
    m_ObstacleAvoidanceType = 4;
    // INFINITY stands for no usable cached heading. The same value is put back on joining the
    // crowd, when the rotation is changed from outside and when rotation updates are switched on.
    m_CachedHeading = INFINITY;
    m_UpdatePosition = true;
    m_UpdateRotation = true;
}

// Fits the shape to the object's local bounds instead of using fixed defaults. For a box centred
// on the pivot with extents (0.5, 1, 0.25) it gives radius 0.5, height 2 and base offset 1, which
// puts the feet at the bottom of the box.
void NavMeshAgent::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (CalculateGameObjectLocalBounds(&GetGameObject(), bounds))
    {
        const Vector3f& c = bounds.GetCenter();
        const Vector3f& e = bounds.GetExtent();
        m_Radius = std::max(c.x + e.x, c.z + e.z);
        m_Height = 2.0f * (c.y + e.y);
        m_BaseOffset = c.y + e.y;
    }
    else
    {
        // With no bounds to measure, these match the values set by Reset.
        m_Radius = 0.5f;
        m_Height = 2.0f;
        m_BaseOffset = 0.0f;
    }
}

// Brings loaded or script-set values into range. A priority of 150 becomes 99 and a negative speed
// becomes 0. UpdateActiveAgentParameters runs it before every push to the crowd, and
// FillAgentParams relies on the priority range.
void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = std::max(m_Radius, kMinimumDimension);
    m_Speed = std::clamp(m_Speed, 0.0f, 1e15f);
    m_Acceleration = std::max(m_Acceleration, 0.0f);
    m_AvoidancePriority = std::clamp(m_AvoidancePriority, 0, 99);
    m_AngularSpeed = std::max(m_AngularSpeed, 0.0f);
    m_StoppingDistance = std::max(m_StoppingDistance, 0.0f);
    m_Height = std::max(m_Height, kMinimumDimension);
}

// Loaded data may be out of range, so it is clamped here even when no agent exists yet; an agent
// already in the crowd also picks up the new settings.
void NavMeshAgent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterAgent(*this, m_ManagerHandle);
    // Joining the crowd may fail, for instance when there is no mesh, but the component stays
    // registered with the manager either way.
    AddToCrowdSystem();
}

void NavMeshAgent::RemoveFromManager()
{
    // The agent leaves the crowd before the component leaves the manager, the reverse of
    // AddToManager.
    RemoveFromCrowdSystem();
    if (NavMeshManager* manager = GetNavMeshManager(); manager && m_ManagerHandle != -1)
        manager->UnregisterAgent(m_ManagerHandle);
}

dtCrowd* NavMeshAgent::Crowd() const
{
    NavMeshManager* manager = GetNavMeshManager();
    return manager ? manager->GetCrowd() : nullptr;
}

// Null when the object is outside the crowd, when there is no manager or when the manager has no
// crowd. A non-null result therefore also proves that Crowd() and GetNavMeshManager() are
// non-null, which callers use without checking again.
const dtCrowdAgent* NavMeshAgent::CrowdAgent() const
{
    dtCrowd* crowd = InCrowdSystem() ? Crowd() : nullptr;
    return crowd ? crowd->getAgent(m_AgentHandle) : nullptr;
}

// Gate for operations that can't work without an agent: logs an error naming the operation and
// returns false. After true, the caller may dereference Crowd() and CrowdAgent() directly.
bool NavMeshAgent::RequireCrowd(const char* operation) const
{
    if (CrowdAgent())
        return true;
    ErrorString(OnlyOnAnActiveAgent(operation));
    return false;
}

void NavMeshAgent::AddToCrowdSystem()
{
    // Does nothing when already in the crowd, so a repeated call can't create a second agent and
    // lose the first one's handle.
    if (!IsWorldPlaying() || !GetEnabled() || InCrowdSystem())
        return;
    NavMeshManager* manager = GetNavMeshManager();
    dtCrowd* crowd = manager ? manager->GetCrowd() : nullptr;
    if (!manager || !manager->GetInternalNavMesh() || !crowd)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    const Transform* transform = QueryComponent<Transform>();
    // The crowd is given the feet, not the pivot. TransformPoint applies rotation and scale, so
    // with base offset 1 and a vertical scale of 2 the feet lie 2 units below the pivot.
    const Vector3f feet = transform ? transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0)) : Vector3f(0, 0, 0);
    dtCrowdAgentParams params;
    FillAgentParams(params);
    const float at[3] = {feet.x, feet.y, feet.z};
    if (!crowd->addAgent(m_AgentHandle, at, params))
    {
        // InCrowdSystem looks only at this handle, so a failed add must leave it at -1.
        m_AgentHandle = -1;
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh", GetInstanceID());
        return;
    }
    m_CachedHeading = INFINITY;
    // A new agent starts with the shared area costs; SetAreaCost can then change them for this
    // agent alone.
    if (const NavMeshAreas* areas = GetNavMeshAreasPtr())
    {
        float costs[NavMeshAreas::kAreaCount];
        for (int i = 0; i < NavMeshAreas::kAreaCount; ++i)
            costs[i] = areas->GetArea(i).cost;
        crowd->initializeAgentFilter(m_AgentHandle, costs, NavMeshAreas::kAreaCount);
    }
}

void NavMeshAgent::RemoveFromCrowdSystem()
{
    if (!InCrowdSystem())
        return;
    if (dtCrowd* crowd = Crowd())
        crowd->removeAgent(m_AgentHandle);
    // Cleared even when the crowd itself is gone, so no stale handle is used against a later
    // crowd.
    m_AgentHandle = -1;
}

// Carries outside changes of the transform into the crowd. Bit 1 of the flags moves the agent, bit
// 2 drops the cached heading and bit 8 recomputes the size; several bits may be set in one call.
// The first two are ignored while the matching update option is off.
void NavMeshAgent::OnTransformChanged(int changeFlags)
{
    dtCrowd* crowd = InCrowdSystem() ? Crowd() : nullptr;
    if (!crowd)
        return;
    if ((changeFlags & 1) && m_UpdatePosition)
    {
        if (const Transform* transform = QueryComponent<Transform>())
        {
            const Vector3f feet = transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0));
            const float at[3] = {feet.x, feet.y, feet.z};
            crowd->updateAgentPosition(m_AgentHandle, at);
        }
    }
    if ((changeFlags & 2) && m_UpdateRotation)
        m_CachedHeading = INFINITY;
    // The agent's radius and height depend on the world scale through CalculateDimensionScales, so
    // they must be computed again here.
    if (changeFlags & 8)
        UpdateActiveAgentParameters();
}

// Generates setters that differ only in member and type. Ending with UpdateActiveAgentParameters
// means the stored value is clamped at once, even with no agent in the crowd.
#define DEFINE_AGENT_SETTER(Name, Member, Type) \
    void NavMeshAgent::Set##Name(Type value)    \
    {                                           \
        Member = value;                         \
        UpdateActiveAgentParameters();          \
    }
DEFINE_AGENT_SETTER(Radius, m_Radius, float)
DEFINE_AGENT_SETTER(Height, m_Height, float)
DEFINE_AGENT_SETTER(Speed, m_Speed, float)
DEFINE_AGENT_SETTER(Acceleration, m_Acceleration, float)
DEFINE_AGENT_SETTER(AngularSpeed, m_AngularSpeed, float)
DEFINE_AGENT_SETTER(StoppingDistance, m_StoppingDistance, float)
DEFINE_AGENT_SETTER(AvoidancePriority, m_AvoidancePriority, int)
DEFINE_AGENT_SETTER(AreaMask, m_WalkableMask, unsigned int)
DEFINE_AGENT_SETTER(ObstacleAvoidanceType, m_ObstacleAvoidanceType, int)
DEFINE_AGENT_SETTER(AutoTraverseOffMeshLink, m_AutoTraverseOffMeshLink, bool)
DEFINE_AGENT_SETTER(AutoBraking, m_AutoBraking, bool)
DEFINE_AGENT_SETTER(AutoRepath, m_AutoRepath, bool)
#undef DEFINE_AGENT_SETTER

void NavMeshAgent::SetUpdateRotation(bool value)
{
    m_UpdateRotation = value;
    // A heading cached before updates were switched off may no longer match the transform.
    if (value)
        m_CachedHeading = INFINITY;
}

// The agent keeps its place on the mesh and the transform moves instead: with the agent at height
// 0, no rotation and unit scale, an offset of 0.5 puts the transform at height 0.5.
void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    if (m_UpdatePosition)
        PlaceTransformOnAgent();
}

void NavMeshAgent::PlaceTransformOnAgent()
{
    if (const dtCrowdAgent* agent = CrowdAgent())
        SetPositionWithLocalOffset(ToVector(agent->position), Vector3f(0, -m_BaseOffset, 0));
}

void NavMeshAgent::UpdateActiveAgentParameters()
{
    // Runs before the crowd check so that settings are clamped for objects outside the crowd too.
    CheckConsistency();
    dtCrowd* crowd = InCrowdSystem() ? Crowd() : nullptr;
    if (!crowd)
        return;
    dtCrowdAgentParams params;
    FillAgentParams(params);
    crowd->updateAgentParameters(m_AgentHandle, params);
}

// The agent is an upright cylinder with a single radius, so the larger horizontal scale wins, and
// signs are dropped because mirrored objects have negative scales. A scale of (2, 1, -3) gives
// radius scale 3 and height scale 1, so a radius of 0.5 becomes 1.5.
void NavMeshAgent::CalculateDimensionScales(float& radiusScale, float& heightScale) const
{
    const Transform* transform = QueryComponent<Transform>();
    const Vector3f s = transform ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    radiusScale = std::max(std::fabs(s.x), std::fabs(s.z));
    heightScale = std::fabs(s.y);
}

void NavMeshAgent::FillAgentParams(dtCrowdAgentParams& params) const
{
    float sr, sh;
    CalculateDimensionScales(sr, sh);
    params.radius = m_Radius * sr;
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // ends up at the minimum.
    if (!(params.radius > kMinimumDimension))
        params.radius = kMinimumDimension;
    params.height = m_Height * sh;
    if (!(params.height > kMinimumDimension))
        params.height = kMinimumDimension;
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    params.stoppingDistance = m_StoppingDistance;
    params.includeFlags = m_WalkableMask;
    // The crowd receives the priority reversed: 0 becomes 99, 50 becomes 49 and 99 becomes 0. The
    // clamp to 0..99 keeps the result within a byte.
    params.avoidancePriority = (unsigned char)(99 - m_AvoidancePriority);
    params.obstacleAvoidanceType = (unsigned char)m_ObstacleAvoidanceType;
    // An avoidance type of 0 switches obstacle avoidance off altogether by leaving out its flag.
    params.updateFlags = (unsigned char)((m_ObstacleAvoidanceType != 0 ? DT_CROWD_OBSTACLE_AVOIDANCE : 0) |
                                         (m_AutoTraverseOffMeshLink ? DT_CROWD_AUTO_TRAVERSE_OFFMESH_LINK : 0) |
                                         (m_AutoBraking ? DT_CROWD_AUTO_BRAKING : 0) | (m_AutoRepath ? DT_CROWD_AUTO_REPATH : 0));
}

Vector3f NavMeshAgent::TransformPointWithLocalOffset(const Vector3f& point, const Vector3f& offset) const
{
    const Transform* transform = QueryComponent<Transform>();
    if (!transform)
        return point;
    // The difference in brackets is the offset in world space, with rotation and scale but no
    // translation. With offset (0, -1, 0), scale 2 and no rotation it is (0, -2, 0), so a feet
    // point at height 5 gives a pivot at height 7.
    return point - (transform->TransformPoint(offset) - transform->GetPosition());
}

void NavMeshAgent::SetPositionWithLocalOffset(const Vector3f& point, const Vector3f& offset)
{
    if (Transform* transform = QueryComponent<Transform>())
        transform->SetPosition(TransformPointWithLocalOffset(point, offset));
}

bool NavMeshAgent::SetDestination(const Vector3f& position)
{
    if (!RequireCrowd("SetDestination"))
        return false;
    const float at[3] = {position.x, position.y, position.z};
    return Crowd()->requestMoveTarget(m_AgentHandle, at);
}

Vector3f NavMeshAgent::GetDestination() const
{
    // Infinity marks the absence of a destination, since any finite point could be a real one. No
    // error is logged here.
    if (!CrowdAgent())
        return Vector3f(INFINITY, INFINITY, INFINITY);
    float out[3];
    Crowd()->getMoveTarget(m_AgentHandle, out);
    return ToVector(out);
}

Vector3f NavMeshAgent::GetEndPositionOfCurrentPath() const
{
    const dtCrowdAgent* agent = CrowdAgent();
    return agent ? ToVector(agent->corridor.getTarget()) : GetPosition();
}

// With an agent, the answer comes from the crowd rather than the transform, so the two can differ
// while m_UpdatePosition is off.
Vector3f NavMeshAgent::GetPosition() const
{
    if (const dtCrowdAgent* agent = CrowdAgent())
        return TransformPointWithLocalOffset(ToVector(agent->position), Vector3f(0, -m_BaseOffset, 0));
    const Transform* transform = QueryComponent<Transform>();
    return transform ? transform->GetPosition() : Vector3f(0, 0, 0);
}

void NavMeshAgent::SetPosition(const Vector3f& position)
{
    if (!CrowdAgent())
        return;
    // The positive offset makes this the inverse of GetPosition: it subtracts the base offset to
    // go from the pivot down to the feet.
    const Vector3f feet = TransformPointWithLocalOffset(position, Vector3f(0, m_BaseOffset, 0));
    const float at[3] = {feet.x, feet.y, feet.z};
    Crowd()->moveAgent(m_AgentHandle, at);
    // moveAgent decides where the agent ends up, so the transform is placed from the agent's
    // resulting position rather than from the requested one.
    if (m_UpdatePosition)
        PlaceTransformOnAgent();
}

Vector3f NavMeshAgent::GetVelocity() const
{
    const dtCrowdAgent* agent = CrowdAgent();
    return agent ? ToVector(agent->velocity) : Vector3f(0, 0, 0);
}

Vector3f NavMeshAgent::GetDesiredVelocity() const
{
    const dtCrowdAgent* agent = CrowdAgent();
    return agent ? ToVector(agent->desiredVelocity) : Vector3f(0, 0, 0);
}

void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    if (!CrowdAgent())
        return;
    const float v[3] = {velocity.x, velocity.y, velocity.z};
    Crowd()->updateAgentVelocity(m_AgentHandle, v);
}

Vector3f NavMeshAgent::GetSteeringTarget() const
{
    if (!CrowdAgent())
    {
        const Transform* transform = QueryComponent<Transform>();
        return transform ? transform->GetPosition() : Vector3f(0, 0, 0);
    }
    float out[3];
    Crowd()->getSteerTarget(m_AgentHandle, out);
    return ToVector(out);
}

float NavMeshAgent::GetRemainingDistance()
{
    if (!RequireCrowd("GetRemainingDistance"))
        return INFINITY;
    return Crowd()->CalculateRemainingPath(m_AgentHandle);
}

// Plans from the agent's place in its corridor with the agent's own filter, so its area mask and
// costs apply. Returns 0 without an agent or when a target coordinate is infinite or NaN; the
// second case logs nothing.
int NavMeshAgent::CalculatePolygonPath(const Vector3f& target, NavMeshPath* path)
{
    if (!RequireCrowd("CalculatePolygonPath"))
        return 0;
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z))
        return 0;
    return GetNavMeshManager()->CalculatePolygonPath(path, ToVector(CrowdAgent()->corridor.getPos()), target,
                                                     *Crowd()->getAgentFilter(m_AgentHandle));
}

// Hands a precomputed path to the agent. A null, invalid or empty path clears the current one and
// returns false, so a failed call doesn't leave the agent on its old route.
bool NavMeshAgent::SetPath(const NavMeshPath* path)
{
    if (!RequireCrowd("SetPath"))
        return false;
    if (!path || path->status == kPathInvalid || path->polygons.empty())
    {
        ResetPath();
        return false;
    }
    const float start[3] = {path->sourcePosition.x, path->sourcePosition.y, path->sourcePosition.z};
    const float target[3] = {path->targetPosition.x, path->targetPosition.y, path->targetPosition.z};
    Crowd()->setAgentPath(m_AgentHandle, start, target, path->polygons.data(), int(path->polygons.size()), path->status == kPathPartial);
    // Success means the corridor really ends on the path's last polygon; polygons is known to be
    // non-empty here, which back() requires.
    return CrowdAgent()->corridor.getLastPoly() == path->polygons.back();
}

void NavMeshAgent::ResetPath()
{
    if (RequireCrowd("ResetPath"))
        Crowd()->resetAgentPath(m_AgentHandle);
}

int NavMeshAgent::CopyPath(NavMeshPath* path) const
{
    const dtCrowdAgent* agent = CrowdAgent();
    if (!agent)
    {
        // Only the polygons and status are cleared; the positions and time stamp in path keep
        // their earlier values.
        path->polygons.clear();
        path->status = kPathInvalid;
        return 0;
    }
    const dtPathCorridor& corridor = agent->corridor;
    path->polygons.assign(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
    path->sourcePosition = ToVector(corridor.getPos());
    path->targetPosition = ToVector(corridor.getTarget());
    path->timeStamp = corridor.getTimeStamp();
    path->status = GetPathStatus();
    return corridor.getPathCount();
}

int NavMeshAgent::GetPathStatus() const
{
    const dtCrowdAgent* agent = CrowdAgent();
    if (!agent || !agent->corridor.isPathValid())
        return kPathInvalid;
    return agent->corridor.isPathPartial() ? kPathPartial : kPathComplete;
}

bool NavMeshAgent::PathPending() const
{
    const dtCrowdAgent* agent = CrowdAgent();
    return agent && (agent->flags & DT_CROWD_AGENT_PATH_REQUEST_PENDING);
}

bool NavMeshAgent::HasPath() const { return CrowdAgent() && Crowd()->hasPath(m_AgentHandle); }

bool NavMeshAgent::IsPathStale() const
{
    const dtCrowdAgent* agent = CrowdAgent();
    return agent && agent->corridor.isPathStale();
}

// Measures from the corridor position, which lies on the mesh, with the agent's own filter.
bool NavMeshAgent::DistanceToEdge(NavMeshHit* hit) const
{
    if (!RequireCrowd("DistanceToEdge"))
        return false;
    return GetNavMeshManager()->DistanceToEdge(hit, ToVector(CrowdAgent()->corridor.getPos()), *Crowd()->getAgentFilter(m_AgentHandle));
}

bool NavMeshAgent::Raycast(const Vector3f& target, NavMeshHit* hit) const
{
    if (!RequireCrowd("Raycast"))
        return false;
    return GetNavMeshManager()->Raycast(hit, ToVector(CrowdAgent()->corridor.getPos()), target, *Crowd()->getAgentFilter(m_AgentHandle));
}

// Looks ahead along the agent's upcoming corners, up to maxDistance, for the first place that
// areaMask or the agent's own mask blocks. Returns true when blocked, with hit describing where.
bool NavMeshAgent::SamplePathPosition(int areaMask, float maxDistance, NavMeshHit* hit) const
{
    if (!RequireCrowd("SamplePathPosition"))
        return false;
    const dtCrowdAgent* agent = CrowdAgent();
    const Vector3f corridorPos = ToVector(agent->corridor.getPos());
    // Nothing to walk: no corners, or a distance that is zero, negative or NaN. The agent's own
    // position is reported as an unblocked result.
    if (!(maxDistance > 0) || agent->ncorners == 0)
    {
        *hit = NavMeshHit();
        hit->position = ToVector(agent->position);
        hit->normal = Vector3f(0, 0, 0);
        hit->distance = 0;
        hit->mask = int(GetCurrentPolygonMask());
        hit->hit = false;
        return false;
    }
    // Works on a copy, so narrowing the mask doesn't change the agent's own filter. Masks combine
    // by AND: agent bits 0111 with areaMask 0101 leave 0101, and an areaMask of -1 keeps the
    // agent's mask as it is.
    dtQueryFilter filter = *Crowd()->getAgentFilter(m_AgentHandle);
    filter.setIncludeFlags(filter.getIncludeFlags() & unsigned(areaMask));
    NavMeshManager* manager = GetNavMeshManager();
    // The polygon under the agent may itself be excluded by the narrowed mask; that counts as
    // blocked at distance 0, before any ray is cast.
    if (!filter.passFilter(manager->GetInternalNavMesh()->getPolyFlags(agent->corridor.getFirstPoly())))
    {
        *hit = NavMeshHit();
        hit->position = corridorPos;
        hit->normal = Vector3f(0, 0, 0);
        hit->distance = 0;
        hit->mask = int(GetCurrentPolygonMask());
        hit->hit = true;
        return true;
    }
    Vector3f from = corridorPos;
    float travelled = 0;
    for (int i = 0; i < agent->ncorners; ++i)
    {
        const Vector3f corner = ToVector(&agent->cornerVerts[i * 3]);
        const float remaining = maxDistance - travelled;
        const float length = Magnitude(corner - from);
        // The leg that reaches the distance limit is cut short. With maxDistance 5 and legs of 3
        // and 4, the first is cast whole, then 2 remain and the second ends at 2/4 of its length.
        const bool last = length >= remaining;
        const Vector3f end = last ? from + (corner - from) * (remaining / length) : corner;
        if (manager->Raycast(hit, from, end, filter))
        {
            // The ray measures from the start of its own leg; adding the earlier legs gives the
            // distance along the path. In the example above, a hit 1 unit into the second leg
            // reports 4.
            hit->distance += travelled;
            return true;
        }
        if (last)
        {
            hit->distance = maxDistance;
            return false;
        }
        travelled += length;
        from = corner;
    }
    return false;
}

// The offset is added to the crowd's position, not the transform's, so it also works while
// m_UpdatePosition is off.
void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!RequireCrowd("Move"))
        return;
    const Vector3f to = ToVector(CrowdAgent()->position) + offset;
    const float at[3] = {to.x, to.y, to.z};
    Crowd()->moveAgent(m_AgentHandle, at);
    if (m_UpdatePosition)
        PlaceTransformOnAgent();
}

// Jumps by leaving the crowd and joining again at the new place. Leaving first matters:
// OnTransformChanged then finds no agent and won't drag the old one along. The new agent starts
// from the shared area costs when these are available, replacing those set through SetAreaCost. On
// false the transform has still moved, but the object is out of the crowd.
bool NavMeshAgent::Warp(const Vector3f& position)
{
    RemoveFromCrowdSystem();
    if (Transform* transform = QueryComponent<Transform>())
        transform->SetPosition(position);
    AddToCrowdSystem();
    return InCrowdSystem();
}

void NavMeshAgent::Stop()
{
    if (RequireCrowd("Stop"))
        Crowd()->stopExplicit(m_AgentHandle, true);
}

void NavMeshAgent::Resume()
{
    if (RequireCrowd("Resume"))
        Crowd()->stopExplicit(m_AgentHandle, false);
}

void NavMeshAgent::CompleteOffMeshLink()
{
    if (RequireCrowd("CompleteOffMeshLink"))
        Crowd()->completeOffMeshLink(m_AgentHandle, true);
}

void NavMeshAgent::SetAreaCost(int area, float cost)
{
    if (!RequireCrowd("SetAreaCost"))
        return;
    // The script passes a signed int: a negative area is out of bounds as much as 32 is.
    if (area < 0 || area >= NavMeshAreas::kAreaCount)
    {
        ErrorString("Area index out of bounds");
        return;
    }
    Crowd()->updateAgentFilterCost(m_AgentHandle, area, cost);
}

// Returns 0 both without an agent and for an area out of bounds; the logged error tells the two
// apart.
float NavMeshAgent::GetAreaCost(int area) const
{
    if (!RequireCrowd("GetAreaCost"))
        return 0;
    if (area < 0 || area >= NavMeshAreas::kAreaCount)
    {
        ErrorString("Area index out of bounds");
        return 0;
    }
    return Crowd()->getAgentFilter(m_AgentHandle)->getAreaCost(area);
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    const dtCrowdAgent* agent = CrowdAgent();
    return agent && agent->state == DT_CROWDAGENT_STATE_OFFMESH;
}

unsigned int NavMeshAgent::GetCurrentPolygonMask() const
{
    const dtCrowdAgent* agent = CrowdAgent();
    if (!agent)
        return 0;
    const dtNavMesh* mesh = GetNavMeshManager()->GetInternalNavMesh();
    if (!mesh)
        return 0;
    // While crossing a link, the agent's polygon is the link itself, which the crossing animation
    // holds; otherwise it is the first polygon of the corridor.
    if (IsOnOffMeshLink())
        return mesh->getPolyFlags(Crowd()->getAgentAnimation(m_AgentHandle)->polyRef);
    return mesh->getPolyFlags(agent->corridor.getFirstPoly());
}

// Switches the link under the agent off or on again. Switching off remembers the link's polygon
// and component, switching on uses that memory and then clears it. Does nothing unless the agent
// is on a link at the time of the call.
void NavMeshAgent::ActivateCurrentOffMeshLink(bool activated)
{
    if (!IsOnOffMeshLink())
        return;
    NavMeshManager* manager = GetNavMeshManager();
    if (!activated)
    {
        m_RememberedLinkRef = Crowd()->getAgentAnimation(m_AgentHandle)->polyRef;
        unsigned int userId = 0;
        manager->GetInternalNavMesh()->getOffMeshConnectionUserId(m_RememberedLinkRef, &userId);
        m_RememberedLinkInstanceID = int(userId);
    }
    // A link owned by an OffMeshLink component is switched through that component; when the ID
    // gives no such object, the connection in the mesh is switched directly by its polygon
    // reference.
    if (OffMeshLink* link = dynamic_pptr_cast<OffMeshLink>(Object::IDToPointer(m_RememberedLinkInstanceID)))
        link->SetActivated(activated);
    else
        manager->SetOffMeshConnectionActive(m_RememberedLinkRef, activated);
    if (activated)
    {
        m_RememberedLinkRef = 0;
        m_RememberedLinkInstanceID = 0;
    }
}

// Fills all but the end points, which each caller gets from its own source. Returns false without
// touching data when ref is not an off-mesh connection.
bool NavMeshAgent::FillLinkData(dtPolyRef ref, OffMeshLinkData* data) const
{
    const dtOffMeshConnection* con = GetNavMeshManager()->GetInternalNavMesh()->getOffMeshConnection(ref);
    if (!con)
        return false;
    data->valid = 1;
    data->activated = con->flags != 0 ? 1 : 0;
    data->instanceID = int(con->userId);
    data->linkType = con->linkType;
    return true;
}

bool NavMeshAgent::GetCurrentOffMeshLinkData(OffMeshLinkData* data) const
{
    Zero(data);
    if (!IsOnOffMeshLink())
        return false;
    const dtCrowdAgentAnimation* anim = Crowd()->getAgentAnimation(m_AgentHandle);
    if (!FillLinkData(anim->polyRef, data))
    {
        Zero(data);
        return false;
    }
    // The end points come from the crossing in progress, so they are the ones this agent is
    // actually using.
    data->startPos = ToVector(anim->startPos);
    data->endPos = ToVector(anim->endPos);
    return true;
}

bool NavMeshAgent::GetNextOffMeshLinkData(OffMeshLinkData* data) const
{
    Zero(data);
    const dtCrowdAgent* agent = CrowdAgent();
    if (!agent || !agent->corridor.isPathValid() || agent->corridor.getPathCount() <= 1)
        return false;
    const dtPolyRef* path = agent->corridor.getPath();
    // Starts at 1 because polygon 0 is where the agent is now, and because the end points are
    // looked up from the polygon before the link, path[i - 1].
    for (int i = 1; i < agent->corridor.getPathCount(); ++i)
    {
        if (dtDecodePolyIdType(path[i]) != DT_POLYTYPE_OFFMESH_CONNECTION)
            continue;
        if (!FillLinkData(path[i], data))
            break;
        float start[3], end[3];
        if (GetNavMeshManager()->GetInternalNavMesh()->getOffMeshConnectionEndPoints(path[i - 1], path[i], start, end) != DT_SUCCESS)
            break;
        data->startPos = ToVector(start);
        data->endPos = ToVector(end);
        return true;
    }
    // FillLinkData may already have marked data as valid before the end point lookup failed, so it
    // is emptied again; a false result comes with empty data.
    Zero(data);
    return false;
}
