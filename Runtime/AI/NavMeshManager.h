#pragma once

// The process-wide owner of the run-time navigation objects and the engine-level queries over
// them. The system has no loader: nothing creates the manager in the player, so every query
// there finds nothing. A manager without a mesh answers as a manager with an empty one.

#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"
#include "Runtime/AI/NavMeshPath.h"
#include "Runtime/Math/Vector3.h"

#include <memory>
#include <vector>

class NavMeshAgent;
class NavMeshObstacle;
class OffMeshLink;

class NavMeshManager
{
public:
    struct NavMeshObstacleInfo
    {
        NavMeshObstacle* obstacle = nullptr;
        int carveHandle = -1;
        int crowdHandle = -1;
    };

    struct Triangulation
    {
        std::vector<int> areas;
        std::vector<int> indices;
        std::vector<Vector3f> vertices;
    };

    NavMeshManager();
    ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // Takes over a prepared mesh with its query and height data and makes the crowd over them
    // (agents placed within the query extents); false (nothing kept) when the query cannot be
    // set up over it.
    bool LoadNavMesh(std::unique_ptr<dtNavMesh> mesh, int maxQueryNodes, std::unique_ptr<HeightMeshQuery> heights);
    // Drops the mesh, query and crowd; the registered agents leave the crowd, the links' and
    // obstacles' records in the mesh and crowd are removed first.
    void UnloadNavMesh();
    dtNavMesh* GetInternalNavMesh() const { return m_NavMesh.get(); }
    dtNavMeshQuery* GetInternalQuery() const { return m_Query.get(); }
    HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightMeshQuery.get(); }
    dtCrowd* GetCrowd() const { return m_Crowd.get(); }

    // Half-extents of the box searched for the nearest polygon by the raycast, the nearest edge
    // and the path search.
    const Vector3f& GetQueryExtents() const { return m_QueryExtents; }
    void SetQueryExtents(const Vector3f& extents) { m_QueryExtents = extents; }

    // Components register whatever the mesh; a component stores its index as its handle, and
    // removal moves the last entry into the freed slot.
    void RegisterAgent(NavMeshAgent& agent, int& handle);
    void UnregisterAgent(int& handle);
    void RegisterObstacle(NavMeshObstacle& obstacle, int& handle);
    void UnregisterObstacle(int& handle);
    void RegisterOffMeshLink(OffMeshLink& link, int& handle);
    void UnregisterOffMeshLink(int& handle);
    const std::vector<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    std::vector<NavMeshObstacleInfo>& GetObstacles() { return m_Obstacles; }
    const std::vector<OffMeshLink*>& GetOffMeshLinks() const { return m_OffMeshLinks; }
    NavMeshCarving& GetCarving() { return m_Carving; }

    // Off-mesh connections; without a mesh they do nothing and answer 0 or false.
    dtPolyRef AddOffMeshConnection(const Vector3f& start, const Vector3f& end, int userId, bool bidirectional, unsigned char area);
    void RemoveOffMeshConnection(dtPolyRef ref);
    void SetOffMeshConnectionCostOverride(dtPolyRef ref, float costOverride);
    void SetOffMeshConnectionActive(dtPolyRef ref, bool active);
    bool GetOffMeshConnection(dtPolyRef ref, Vector3f* start, Vector3f* end, float* radius) const;
    // Whether an agent is crossing it (false without a crowd).
    bool IsOffMeshConnectionOccupied(dtPolyRef ref) const;

    float GetAvoidancePredictionTime() const { return m_AvoidancePredictionTime; }
    void SetAvoidancePredictionTime(float seconds);
    int GetPathfindingIterationsPerFrame() const { return m_PathfindingIterationsPerFrame; }
    void SetPathfindingIterationsPerFrame(int iterations);
    // An area's new cost for every agent's filter.
    void UpdateAllNavMeshAgentCosts(int area, float cost);

    bool Raycast(NavMeshHit* hit, const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter) const;
    bool DistanceToEdge(NavMeshHit* hit, const Vector3f& position, const dtQueryFilter& filter) const;
    bool SamplePosition(NavMeshHit* hit, const Vector3f& position, const dtQueryFilter& filter, float maxDistance) const;
    // The polygon count found (0: none, the path left as it was when an end has no polygon).
    int CalculatePolygonPath(NavMeshPath* path, const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter);
    int CalculatePathCorners(Vector3f* corners, int maxCorners, const NavMeshPath& path) const;
    void Triangulate(Triangulation& out) const;

private:
    // The nearest polygon to `position` within `extents` and the nearest point on it; 0 when none.
    dtPolyRef NearestPolygon(const Vector3f& position, const Vector3f& extents, const dtQueryFilter& filter, float* nearest) const;
    void AdjustHeight(float* position) const;

    Vector3f m_QueryExtents;
    float m_AvoidancePredictionTime = 2.0f;
    int m_PathfindingIterationsPerFrame = 100;
    std::unique_ptr<dtNavMesh> m_NavMesh;
    std::unique_ptr<dtNavMeshQuery> m_Query;
    std::unique_ptr<HeightMeshQuery> m_HeightMeshQuery;
    std::unique_ptr<dtCrowd> m_Crowd;
    NavMeshCarving m_Carving;
    std::vector<NavMeshAgent*> m_Agents;
    std::vector<NavMeshObstacleInfo> m_Obstacles;
    std::vector<OffMeshLink*> m_OffMeshLinks;
};

// The single manager; nothing in the player sets it.
NavMeshManager* GetNavMeshManager();
void SetNavMeshManager(NavMeshManager* manager);
