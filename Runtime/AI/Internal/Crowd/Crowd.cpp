/*
 * Manages the agents of a crowd: their slots, move requests, paths and off-mesh link crossings. An
 * agent's handle is its index into m_agents, m_animations and m_filters, which grow together, and
 * unused slots form a list through nextFree. A move request puts the index into m_moveRequests;
 * setAgentPath takes a finished polygon path and fits it to where the agent now stands. Changes to
 * filters mark paths stale and don't replan them here. Throughout, a remainingDistance of -1 means
 * that the distance isn't known.
 */
#include "Crowd.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
const int kCorridorPath = 32;
const int kGridItemsPerAgent = 8;
} // namespace

// Adds up the way from pos through the corners, but only if they reach the end of the path;
// otherwise the length is unknown and the result is INFINITY. From (0,0,0) with corners (3,0,0)
// and (3,0,4), the last one flagged as the end, it returns 3 + 4 = 7.
float CalculateKnownPathLength(const float* pos, int ncorners, const unsigned char* flags, const float* corners,
                               const dtPathCorridor& corridor)
{
    // Without corners, only a corridor of one polygon has a known length, the straight line to its
    // target.
    if (ncorners == 0)
        return corridor.getPathCount() == 1 ? dtVdist(pos, corridor.getTarget()) : INFINITY;
    if (!(flags[ncorners - 1] & DT_STRAIGHTPATH_END))
        return INFINITY;
    float length = dtVdist(pos, corners);
    for (int i = 1; i < ncorners; ++i)
        length += dtVdist(&corners[(i - 1) * 3], &corners[i * 3]);
    return length;
}

dtCrowd::dtCrowd(dtNavMeshQuery* query, HeightMeshQuery* heights, const float* placementExtents)
    : m_query(query), m_heights(heights)
{
    dtVcopy(m_placementExtents, placementExtents);
    for (float& cost : m_defaultCosts)
        cost = 1.0f;
}

// Grows the three parallel arrays to n slots and never shrinks them. Growth may move the arrays,
// so pointers and references to agents, filters or animations must not be kept across this call.
bool dtCrowd::ReserveAgents(int n)
{
    const int capacity = int(m_agents.size());
    if (n <= capacity)
        return true;
    // The grid is built in a local and moved in last, so a failed init leaves the crowd unchanged.
    // Ten agents and two obstacles ask for 12 * 8 = 96 items.
    dtProximityGrid grid;
    if (!grid.init((n + m_obstacleCount) * kGridItemsPerAgent))
        return false;
    m_agents.resize(size_t(n));
    m_animations.resize(size_t(n));
    m_filters.resize(size_t(n));
    // The new slots join the free list in index order, in front of what was free.
    for (int i = capacity; i < n; ++i)
        m_agents[size_t(i)].nextFree = i + 1 < n ? i + 1 : m_firstFree;
    // Growing from 2 to 4 slots with an empty list links 2 to 3 and 3 to -1, and slot 2 is handed
    // out first.
    m_firstFree = capacity;
    m_grid = std::move(grid);
    return true;
}

dtPolyRef dtCrowd::nearestPolygon(const float* pos, const dtQueryFilter& filter, float* nearest) const
{
    if (!m_query)
        return 0;
    return m_query->findNearestPoly(pos, m_placementExtents, &filter, nearest);
}

// Places an agent on the nearest polygon its filter accepts. Each check that can fail comes before
// the slot leaves the free list, so on failure the handle is -1 and no slot is lost.
bool dtCrowd::addAgent(dtCrowdHandle& handle, const float* pos, const dtCrowdAgentParams& params)
{
    handle = -1;
    // Built locally because the polygon search needs a filter before a slot is chosen.
    dtQueryFilter filter;
    for (int a = 0; a < DT_MAX_AREAS; ++a)
        filter.setAreaCost(a, m_defaultCosts[a]);
    filter.setIncludeFlags(params.includeFlags);
    float nearest[3];
    const dtPolyRef ref = nearestPolygon(pos, filter, nearest);
    if (!ref)
        return false;
    if (m_heights)
        m_heights->SetPositionHeight(nearest);
    // Capacity doubles when the list is empty: 0, 1, 2, 4 and so on. This must come before the
    // reference to the agent is taken below, since it may move the array.
    if (m_firstFree < 0 && !ReserveAgents(std::max(1, 2 * int(m_agents.size()))))
        return false;
    const dtNavMesh* mesh = m_query ? m_query->getAttachedNavMesh() : nullptr;
    if (!mesh)
        return false;
    const int idx = m_firstFree;
    dtCrowdAgent& agent = m_agents[size_t(idx)];
    if (!agent.corridor.init(mesh, kCorridorPath))
        return false;
    m_filters[size_t(idx)] = filter;
    m_firstFree = agent.nextFree;
    agent.nextFree = -1;
    handle = idx;

    agent.corridor.reset(ref, nearest);
    agent.boundary.reset();
    agent.params = params;
    agent.ncorners = 0;
    dtVcopy(agent.position, nearest);
    for (float* v : {agent.displacement, agent.steering, agent.requestedVelocity, agent.desiredVelocity, agent.velocity})
        v[0] = v[1] = v[2] = 0;
    agent.frameValues[0] = agent.frameValues[1] = 0;
    agent.remainingDistance = -1;
    agent.state = DT_CROWDAGENT_STATE_IDLE;
    agent.flags = DT_CROWD_AGENT_ACTIVE;
    agent.targetRef = 0;
    agent.targetState = DT_CROWDAGENT_TARGET_NONE;
    dtVcopy(agent.targetPosition, nearest);
    m_animations[size_t(idx)] = dtCrowdAgentAnimation();
    return true;
}

void dtCrowd::dropMoveRequest(int idx)
{
    auto found = std::find(m_moveRequests.begin(), m_moveRequests.end(), idx);
    if (found != m_moveRequests.end())
        m_moveRequests.erase(found);
}

// Frees the slot and sets the caller's handle to -1, also when it wasn't valid.
void dtCrowd::removeAgent(dtCrowdHandle& handle)
{
    if (!valid(handle))
    {
        handle = -1;
        return;
    }
    const int idx = handle;
    // Releases the link the agent may be crossing, which would otherwise stay in m_occupied; the
    // agent isn't moved to its end.
    completeOffMeshLink(idx, false);
    dtCrowdAgent& agent = m_agents[size_t(idx)];
    agent.flags &= uint8_t(~DT_CROWD_AGENT_ACTIVE);
    agent.corridor.freePath();
    agent.nextFree = m_firstFree;
    // The slot goes to the front of the list, so the next addAgent takes this index again.
    m_firstFree = idx;
    if (agent.targetState != DT_CROWDAGENT_TARGET_NONE)
    {
        // In this state the queue is working on this agent's path, so its work is dropped with the
        // agent.
        if (agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
            m_pathQueue.clear();
        dropMoveRequest(idx);
        agent.targetState = DT_CROWDAGENT_TARGET_NONE;
    }
    for (dtPathQueryInfo& info : m_pathQueryInfos)
        if (info.agent == idx)
        {
            info.purge();
            break;
        }
    handle = -1;
}

void dtCrowd::updateAgentParameters(dtCrowdHandle handle, const dtCrowdAgentParams& params)
{
    if (!valid(handle))
        return;
    m_agents[size_t(handle)].params = params;
    dtQueryFilter& filter = m_filters[size_t(handle)];
    // Only the include flags decide which polygons may be crossed, so other parameters change
    // without making the path stale.
    if (filter.getIncludeFlags() != params.includeFlags)
    {
        filter.setIncludeFlags(params.includeFlags);
        markPathStale(handle);
    }
}

// Sets the position from outside. An agent that isn't idle keeps its corridor untouched; an idle
// one has its corridor moved and cut down to the polygon reached, and then takes the corridor's
// position, which may differ from pos.
void dtCrowd::updateAgentPosition(dtCrowdHandle handle, const float* pos)
{
    if (!valid(handle))
        return;
    dtCrowdAgent& agent = m_agents[size_t(handle)];
    dtVcopy(agent.position, pos);
    agent.remainingDistance = -1;
    if (agent.state != DT_CROWDAGENT_STATE_IDLE)
        return;
    agent.corridor.movePosition(pos, m_query, &m_filters[size_t(handle)]);
    agent.corridor.reset(agent.corridor.getFirstPoly(), agent.corridor.getPos());
    dtVcopy(agent.position, agent.corridor.getPos());
    agent.ncorners = 0;
}

// Moves the corridor along with the agent whatever its state, and keeps the rest of the path. The
// height correction changes only the agent's position, not the corridor's.
void dtCrowd::moveAgent(dtCrowdHandle handle, const float* pos)
{
    if (!valid(handle))
        return;
    dtCrowdAgent& agent = m_agents[size_t(handle)];
    agent.corridor.movePosition(pos, m_query, &m_filters[size_t(handle)]);
    dtVcopy(agent.position, agent.corridor.getPos());
    if (m_heights)
        m_heights->SetPositionHeight(agent.position);
    agent.remainingDistance = -1;
}

void dtCrowd::updateAgentVelocity(dtCrowdHandle handle, const float* velocity)
{
    if (valid(handle))
        dtVcopy(m_agents[size_t(handle)].requestedVelocity, velocity);
}

bool dtCrowd::requestMoveTarget(int idx, const float* pos)
{
    if (!valid(idx))
        return false;
    dtCrowdAgent& agent = m_agents[size_t(idx)];
    // The wanted position and the flag are stored before the search, so they hold even when no
    // polygon is found and the call returns false.
    dtVcopy(agent.targetPosition, pos);
    agent.flags |= DT_CROWD_AGENT_DESTINATION_SET;
    float nearest[3];
    const dtPolyRef ref = nearestPolygon(pos, m_filters[size_t(idx)], nearest);
    if (!ref)
    {
        agent.targetRef = 0;
        return false;
    }
    requestMoveTarget(idx, ref, nearest);
    // An agent on an off-mesh link must finish or leave it first, so its state is kept.
    if (agent.state != DT_CROWDAGENT_STATE_OFFMESH)
        agent.state = DT_CROWDAGENT_STATE_WALKING;
    return true;
}

bool dtCrowd::requestMoveTarget(int idx, dtPolyRef ref, const float* pos)
{
    if (!valid(idx))
        return false;
    dtCrowdAgent& agent = m_agents[size_t(idx)];
    switch (agent.targetState)
    {
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
        if (agent.targetRef == ref)
            return false;
        // A new target makes the path in progress useless. The erase relies on the waiting agent's
        // request being at the front of m_moveRequests; the agent then queues again at the back.
        m_pathQueue.clear();
        if (!m_moveRequests.empty())
            m_moveRequests.erase(m_moveRequests.begin());
        break;
    case DT_CROWDAGENT_TARGET_REQUESTING:
        agent.targetRef = ref;
        return true;
    default:
        // If the corridor can take the new target as it is, no path search is queued.
        if (agent.corridor.updateTargetPosition(ref, pos))
            return true;
        break;
    }
    m_moveRequests.push_back(idx);
    agent.targetRef = ref;
    agent.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    agent.flags |= DT_CROWD_AGENT_PATH_REQUEST_PENDING;
    dtVcopy(agent.moveTarget, pos);
    return true;
}

void dtCrowd::resetAgentPath(dtCrowdHandle handle)
{
    if (!valid(handle))
        return;
    // Must run before the state is set below, because finishing a link sets the agent to walking
    // and the reset has to end in idle.
    completeOffMeshLink(handle, false);
    dtCrowdAgent& agent = m_agents[size_t(handle)];
    agent.ncorners = 0;
    agent.flags &= uint8_t(~DT_CROWD_AGENT_PATH_REQUEST_PENDING);
    agent.corridor.reset(agent.corridor.getFirstPoly(), agent.position);
    agent.state = DT_CROWDAGENT_STATE_IDLE;
    agent.remainingDistance = -1;
    agent.steering[0] = agent.steering[1] = agent.steering[2] = 0;
    // A reset also lifts an explicit stop.
    agent.flags &= uint8_t(~(DT_CROWD_AGENT_STOPPED | DT_CROWD_AGENT_DESTINATION_SET | DT_CROWD_AGENT_KEPT_FOR_UPDATE));
    agent.targetRef = 0;
    dtVcopy(agent.targetPosition, agent.position);
}

void dtCrowd::stopExplicit(dtCrowdHandle handle, bool stop)
{
    if (!valid(handle))
        return;
    dtCrowdAgent& agent = m_agents[size_t(handle)];
    if (stop)
        agent.flags |= DT_CROWD_AGENT_STOPPED;
    else
        agent.flags &= uint8_t(~DT_CROWD_AGENT_STOPPED);
}

// A corridor of one polygon without corners doesn't count as a path, but crossing an off-mesh link
// does.
bool dtCrowd::hasPath(int idx) const
{
    if (!valid(idx))
        return false;
    const dtCrowdAgent& agent = m_agents[size_t(idx)];
    return agent.ncorners > 0 || agent.corridor.getPathCount() > 1 || m_animations[size_t(idx)].polyRef != 0;
}

void dtCrowd::getMoveTarget(dtCrowdHandle handle, float* out) const
{
    if (!valid(handle))
        return;
    const dtCrowdAgent& agent = m_agents[size_t(handle)];
    // While a request is pending the corridor may still lead to the old target, so the requested
    // one is returned. An invalid handle leaves out unwritten.
    dtVcopy(out, (agent.flags & DT_CROWD_AGENT_PATH_REQUEST_PENDING) ? agent.moveTarget : agent.corridor.getTarget());
}

void dtCrowd::getSteerTarget(dtCrowdHandle handle, float* out) const
{
    if (!valid(handle))
        return;
    const dtCrowdAgent& agent = m_agents[size_t(handle)];
    // On a link the agent heads for its far end, ahead of any corner; the first corner comes next,
    // and the corridor's target is the fallback.
    if (agent.state == DT_CROWDAGENT_STATE_OFFMESH)
        dtVcopy(out, m_animations[size_t(handle)].endPos);
    else if (agent.ncorners > 0)
        dtVcopy(out, agent.cornerVerts);
    else
        dtVcopy(out, agent.corridor.getTarget());
}

void dtCrowd::refreshCorners(dtCrowdAgent& agent) const
{
    agent.corridor.findCorners(agent.cornerVerts, agent.cornerFlags, agent.cornerPolys, &agent.ncorners,
                               DT_CROWDAGENT_MAX_CORNERS, m_query);
}

void dtCrowd::acceptPath(dtCrowdAgent& agent, const float* target)
{
    refreshCorners(agent);
    agent.state = DT_CROWDAGENT_STATE_WALKING;
    agent.remainingDistance = -1;
    dtVcopy(agent.targetPosition, target);
    dtVcopy(agent.moveTarget, target);
}

// Leaves the agent idle on polygon cur with an invalid path. The caller passes cur because
// setCorridor may already have replaced the corridor's first polygon.
void dtCrowd::rejectPath(dtCrowdAgent& agent, dtPolyRef cur)
{
    agent.corridor.reset(cur, agent.position);
    agent.corridor.SetPathValid(false);
    agent.state = DT_CROWDAGENT_STATE_IDLE;
    agent.remainingDistance = -1;
}

// Installs a path that may have been computed while the agent moved on. If the agent's polygon is
// in the path, the part before it is cut off; otherwise the corridor is moved from start to the
// agent and must end on that polygon. A path that can't be joined to the agent is rejected.
void dtCrowd::setAgentPath(dtCrowdHandle handle, const float* start, const float* target, const dtPolyRef* path, int count,
                           bool partial)
{
    if (!valid(handle))
        return;
    dtCrowdAgent& agent = m_agents[size_t(handle)];
    const dtQueryFilter& filter = m_filters[size_t(handle)];
    dtCrowdAgentAnimation& anim = m_animations[size_t(handle)];
    // A new path ends a crossing halfway: the link is released and the corridor restarts at the
    // nearest polygon, or at the agent's own position if there is none. This precedes reading cur,
    // which must be the new first polygon.
    if (agent.state == DT_CROWDAGENT_STATE_OFFMESH)
    {
        m_occupied.erase(anim.polyRef);
        anim.polyRef = 0;
        float nearest[3];
        const dtPolyRef ref = nearestPolygon(agent.position, filter, nearest);
        agent.corridor.reset(ref, ref ? nearest : agent.position);
        agent.corridor.SetPathValid(false);
        agent.state = DT_CROWDAGENT_STATE_IDLE;
        agent.remainingDistance = -1;
    }
    agent.ncorners = 0;
    const dtPolyRef cur = agent.corridor.getFirstPoly();
    if (count <= 0)
    {
        rejectPath(agent, cur);
        return;
    }
    // With cur = 7 and a path of 3, 7, 9, found points at index 1 and the corridor gets the 3 - 1
    // = 2 polygons 7 and 9.
    const dtPolyRef* found = std::find(path, path + count, cur);
    if (found != path + count)
    {
        // The filter may have changed since the search, so one polygon that no longer passes
        // rejects the path.
        for (const dtPolyRef* p = found; p != path + count; ++p)
            if (!m_query->passFilter(*p, &filter))
            {
                rejectPath(agent, cur);
                return;
            }
        agent.corridor.setCorridor(target, m_query, found, int(path + count - found), partial);
        acceptPath(agent, target);
        return;
    }
    agent.corridor.setCorridor(target, m_query, path, count, partial);
    agent.corridor.setPos(start);
    agent.corridor.movePosition(agent.position, m_query, &filter);
    if (agent.corridor.getFirstPoly() == cur)
        acceptPath(agent, target);
    else
        rejectPath(agent, cur);
}

// Does nothing when no link is being crossed, so callers needn't check first. With moveToEnd only
// the position jumps to the link's end; the corridor isn't touched.
void dtCrowd::completeOffMeshLink(int idx, bool moveToEnd)
{
    if (idx < 0 || size_t(idx) >= m_agents.size())
        return;
    dtCrowdAgentAnimation& anim = m_animations[size_t(idx)];
    if (!anim.polyRef)
        return;
    m_occupied.erase(anim.polyRef);
    anim.polyRef = 0;
    dtCrowdAgent& agent = m_agents[size_t(idx)];
    agent.state = DT_CROWDAGENT_STATE_WALKING;
    agent.remainingDistance = -1;
    if (moveToEnd)
        dtVcopy(agent.position, anim.endPos);
}

const dtQueryFilter* dtCrowd::getAgentFilter(int idx) const
{
    return idx >= 0 && size_t(idx) < m_filters.size() ? &m_filters[size_t(idx)] : nullptr;
}

// Sets the first n area costs and leaves the others. Unlike updateAgentFilterCost, it doesn't mark
// the path stale.
void dtCrowd::initializeAgentFilter(dtCrowdHandle handle, const float* costs, int n)
{
    if (!valid(handle) || n < 1)
        return;
    dtQueryFilter& filter = m_filters[size_t(handle)];
    for (int a = 0; a < std::min(n, DT_MAX_AREAS); ++a)
        filter.setAreaCost(a, costs[a]);
}

void dtCrowd::updateAgentFilterCost(int idx, int area, float cost)
{
    if (!valid(idx) || area < 0 || area >= DT_MAX_AREAS)
        return;
    dtQueryFilter& filter = m_filters[size_t(idx)];
    // An equal cost returns early, so the path isn't marked stale for nothing.
    if (filter.getAreaCost(area) == cost)
        return;
    filter.setAreaCost(area, cost);
    markPathStale(idx);
}

// Stores the cost for agents added later and writes it to the active ones, replacing a cost an
// agent had of its own.
void dtCrowd::UpdateFilterCost(int area, float cost)
{
    if (area < 0 || area >= DT_MAX_AREAS)
        return;
    m_defaultCosts[area] = cost;
    for (int i = 0; i < int(m_agents.size()); ++i)
        if (m_agents[size_t(i)].active())
            updateAgentFilterCost(i, area, cost);
}

void dtCrowd::markPathStale(int idx)
{
    if (!valid(idx))
        return;
    dtCrowdAgent& agent = m_agents[size_t(idx)];
    // A partial path counts even with a single polygon, since a changed filter may open the way to
    // the target.
    if (agent.ncorners > 0 || agent.corridor.getPathCount() > 1 || agent.corridor.isPathPartial())
        agent.corridor.SetPathStale(true);
    // The search under way began with the old filter, so its result is marked as well.
    if (agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
        m_pathQueue.setStaleInProgress(idx);
}

float dtCrowd::CalculateRemainingPath(dtCrowdHandle handle)
{
    if (!valid(handle))
        return INFINITY;
    const dtCrowdAgent& agent = m_agents[size_t(handle)];
    if (agent.remainingDistance >= 0)
        return agent.remainingDistance;
    if (agent.state == DT_CROWDAGENT_STATE_OFFMESH)
        return INFINITY;
    // Local buffers keep the corners stored in the agent unchanged, and the result isn't cached.
    float corners[DT_CROWDAGENT_MAX_CORNERS * 3];
    unsigned char flags[DT_CROWDAGENT_MAX_CORNERS];
    dtPolyRef refs[DT_CROWDAGENT_MAX_CORNERS];
    int n = 0;
    agent.corridor.findCorners(corners, flags, refs, &n, DT_CROWDAGENT_MAX_CORNERS, m_query);
    return CalculateKnownPathLength(agent.position, n, flags, corners, agent.corridor);
}

int dtCrowd::AddObstacle()
{
    int handle;
    if (!m_obstacleFree.empty())
    {
        // The handle freed last is reused first: after 0 and then 2 are removed, the next call
        // returns 2.
        handle = m_obstacleFree.back();
        m_obstacleFree.pop_back();
    }
    else
    {
        handle = int(m_obstacleUsed.size());
        m_obstacleUsed.push_back(0);
    }
    m_obstacleUsed[size_t(handle)] = 1;
    ++m_obstacleCount;
    return handle;
}

void dtCrowd::RemoveObstacle(int& handle)
{
    // The used mark stops a second removal from listing a handle twice, which would give two
    // obstacles the same handle.
    if (handle >= 0 && size_t(handle) < m_obstacleUsed.size() && m_obstacleUsed[size_t(handle)])
    {
        m_obstacleUsed[size_t(handle)] = 0;
        m_obstacleFree.push_back(handle);
        --m_obstacleCount;
    }
    handle = -1;
}

// Checks only the range, so it also returns slots whose agent is inactive. The pointer holds until
// ReserveAgents grows the array.
dtCrowdAgent* dtCrowd::getAgent(dtCrowdHandle handle)
{
    return handle >= 0 && size_t(handle) < m_agents.size() ? &m_agents[size_t(handle)] : nullptr;
}

const dtCrowdAgent* dtCrowd::getAgent(dtCrowdHandle handle) const
{
    return handle >= 0 && size_t(handle) < m_agents.size() ? &m_agents[size_t(handle)] : nullptr;
}

dtCrowdAgentAnimation* dtCrowd::getAgentAnimation(dtCrowdHandle handle)
{
    return handle >= 0 && size_t(handle) < m_animations.size() ? &m_animations[size_t(handle)] : nullptr;
}
