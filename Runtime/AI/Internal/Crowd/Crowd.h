#pragma once

// The moving agents of navigation: a record per agent with its corridor, wall boundary,
// parameters, area-cost filter, move target and off-mesh state. What is here are the calls the
// agent component and the manager make; the per-frame update (serving requests through the path
// queue, steering, avoidance, integration, link traversal) is not part of this system, but the
// fields keep the meanings it would need.

#include "CrowdParts.h"
#include "PathCorridor.h"

#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"

#include <set>
#include <vector>

typedef int dtCrowdHandle;

struct dtCrowdAgentParams
{
    float radius = 0, height = 0, maxAcceleration = 0, maxSpeed = 0, stoppingDistance = 0;
    unsigned int includeFlags = 0xffffffffu;
    unsigned char avoidancePriority = 50; // 0-99, smaller moves first
    unsigned char updateFlags = 0;
    unsigned char obstacleAvoidanceType = 0; // 0-4
};

enum dtCrowdUpdateFlags
{
    DT_CROWD_OBSTACLE_AVOIDANCE = 0x1,
    DT_CROWD_AUTO_TRAVERSE_OFFMESH_LINK = 0x2,
    DT_CROWD_AUTO_BRAKING = 0x4,
    DT_CROWD_AUTO_REPATH = 0x8,
};

enum dtCrowdAgentState
{
    DT_CROWDAGENT_STATE_IDLE = 0,
    DT_CROWDAGENT_STATE_WALKING = 1,
    DT_CROWDAGENT_STATE_OFFMESH = 2,
};

enum dtCrowdTargetState
{
    DT_CROWDAGENT_TARGET_NONE = 0,
    DT_CROWDAGENT_TARGET_REQUESTING = 1,
    DT_CROWDAGENT_TARGET_WAITING_FOR_PATH = 2,
};

enum dtCrowdAgentFlags
{
    DT_CROWD_AGENT_ACTIVE = 0x1,
    DT_CROWD_AGENT_PATH_REQUEST_PENDING = 0x4,
    DT_CROWD_AGENT_STOPPED = 0x8,
    DT_CROWD_AGENT_DESTINATION_SET = 0x10,
    DT_CROWD_AGENT_KEPT_FOR_UPDATE = 0x20,
};

static const int DT_CROWDAGENT_MAX_CORNERS = 4;

struct dtCrowdAgent
{
    dtPathCorridor corridor;
    dtLocalBoundary boundary;
    dtCrowdAgentParams params;
    int nextFree = -1;

    float cornerVerts[DT_CROWDAGENT_MAX_CORNERS * 3] = {};
    unsigned char cornerFlags[DT_CROWDAGENT_MAX_CORNERS] = {};
    dtPolyRef cornerPolys[DT_CROWDAGENT_MAX_CORNERS] = {};
    int ncorners = 0;

    float position[3] = {0, 0, 0};
    float displacement[3] = {0, 0, 0}; // the per-frame update's
    float steering[3] = {0, 0, 0};     // the per-frame update's
    float requestedVelocity[3] = {0, 0, 0};
    float desiredVelocity[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};

    float remainingDistance = -1; // -1: not known
    float frameValues[2] = {0, 0}; // the per-frame update's

    float targetPosition[3] = {0, 0, 0}; // the last requested destination
    float moveTarget[3] = {0, 0, 0};     // what the path request was given
    dtPolyRef targetRef = 0;
    unsigned char targetState = DT_CROWDAGENT_TARGET_NONE;
    unsigned char state = DT_CROWDAGENT_STATE_IDLE;
    unsigned char flags = 0;

    bool active() const { return (flags & DT_CROWD_AGENT_ACTIVE) != 0; }
};

struct dtCrowdAgentAnimation
{
    float position[3] = {0, 0, 0}; // the per-frame update's
    float startPos[3] = {0, 0, 0};
    float endPos[3] = {0, 0, 0};
    dtPolyRef polyRef = 0;
    float t = 0, tmax = 0; // the per-frame update's
};

class dtCrowd
{
public:
    // The crowd works over the manager's mesh, query and height data; agents and targets are
    // placed on the nearest polygon within placementExtents.
    dtCrowd(dtNavMeshQuery* query, HeightMeshQuery* heights, const float* placementExtents);

    bool ReserveAgents(int n);
    int getAgentCapacity() const { return int(m_agents.size()); }
    bool addAgent(dtCrowdHandle& handle, const float* pos, const dtCrowdAgentParams& params);
    void removeAgent(dtCrowdHandle& handle);
    void updateAgentParameters(dtCrowdHandle handle, const dtCrowdAgentParams& params);
    void updateAgentPosition(dtCrowdHandle handle, const float* pos);
    void moveAgent(dtCrowdHandle handle, const float* pos);
    void updateAgentVelocity(dtCrowdHandle handle, const float* velocity);
    bool requestMoveTarget(int idx, const float* pos);
    bool requestMoveTarget(int idx, dtPolyRef ref, const float* pos);
    void resetAgentPath(dtCrowdHandle handle);
    void stopExplicit(dtCrowdHandle handle, bool stop);
    bool hasPath(int idx) const;
    void getMoveTarget(dtCrowdHandle handle, float* out) const;
    void getSteerTarget(dtCrowdHandle handle, float* out) const;
    void setAgentPath(dtCrowdHandle handle, const float* start, const float* target, const dtPolyRef* path, int count, bool partial);
    void completeOffMeshLink(int idx, bool moveToEnd);
    bool IsRefOccupied(dtPolyRef ref) const { return m_occupied.count(ref) != 0; }

    const dtQueryFilter* getAgentFilter(int idx) const;
    void initializeAgentFilter(dtCrowdHandle handle, const float* costs, int n);
    void updateAgentFilterCost(int idx, int area, float cost);
    void UpdateFilterCost(int area, float cost);
    void markPathStale(int idx);
    float CalculateRemainingPath(dtCrowdHandle handle);

    int AddObstacle();
    void RemoveObstacle(int& handle);
    int getObstacleCount() const { return m_obstacleCount; }

    // Records move when the crowd grows: keep handles, not these pointers, across addAgent.
    dtCrowdAgent* getAgent(dtCrowdHandle handle);
    const dtCrowdAgent* getAgent(dtCrowdHandle handle) const;
    dtCrowdAgentAnimation* getAgentAnimation(dtCrowdHandle handle);

    // Crowd settings the manager copies in.
    void setAvoidancePredictionTime(float seconds) { m_predictionTime = seconds; }
    float getAvoidancePredictionTime() const { return m_predictionTime; }
    void setMaxPathIterations(int iterations) { m_maxPathIterations = iterations; }
    int getMaxPathIterations() const { return m_maxPathIterations; }

    // The crowd's bookkeeping, read by the update and by tests.
    const std::vector<int>& getMoveRequests() const { return m_moveRequests; }
    dtPathQueue& getPathQueue() { return m_pathQueue; }
    const dtProximityGrid& getProximityGrid() const { return m_grid; }
    std::vector<dtPathQueryInfo>& getPathQueryInfos() { return m_pathQueryInfos; }
    void occupy(dtPolyRef ref) { m_occupied.insert(ref); }

private:
    bool valid(int idx) const { return idx >= 0 && size_t(idx) < m_agents.size() && m_agents[size_t(idx)].active(); }
    dtPolyRef nearestPolygon(const float* pos, const dtQueryFilter& filter, float* nearest) const;
    void refreshCorners(dtCrowdAgent& agent) const;
    void acceptPath(dtCrowdAgent& agent, const float* target);
    void rejectPath(dtCrowdAgent& agent, dtPolyRef cur);
    void dropMoveRequest(int idx);

    dtNavMeshQuery* m_query;
    HeightMeshQuery* m_heights;
    float m_placementExtents[3];
    float m_defaultCosts[DT_MAX_AREAS];
    std::vector<dtCrowdAgent> m_agents;
    std::vector<dtCrowdAgentAnimation> m_animations;
    std::vector<dtQueryFilter> m_filters;
    int m_firstFree = -1;
    dtPathQueue m_pathQueue;
    dtProximityGrid m_grid;
    std::set<dtPolyRef> m_occupied;
    std::vector<int> m_moveRequests;
    std::vector<uint8_t> m_obstacleUsed;
    std::vector<int> m_obstacleFree;
    int m_obstacleCount = 0;
    std::vector<dtPathQueryInfo> m_pathQueryInfos;
    float m_predictionTime = 2.0f;
    int m_maxPathIterations = 100;
};

// The length of the known path: to the target on a one-polygon corridor without corners, along
// the corners when the last of them ends the path, else unknown (+infinity).
float CalculateKnownPathLength(const float* pos, int ncorners, const unsigned char* flags, const float* corners,
                               const dtPathCorridor& corridor);
