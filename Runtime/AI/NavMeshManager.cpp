/*
 * Owns the loaded mesh with its query, height data and crowd, and keeps lists of the registered
 * agents, obstacles and links. LoadNavMesh builds the set and UnloadNavMesh takes it down, while
 * the registrations outlast both. Position queries share one route: NearestPolygon snaps the input
 * to a polygon, dtNavMeshQuery does the work and the result is copied into a hit or path. With no
 * mesh loaded they return 0 or false. Handles are positions in the lists and can change when
 * another entry is removed, so the component concerned is told its new one.
 */
#include "NavMeshManager.h"

#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>
#include <unordered_map>

namespace
{
NavMeshManager* gNavMeshManager = nullptr;

// Area i is bit i, so area 2 gives 4; an area of 32 or more has no bit and gives 0, as shifting
// that far is undefined.
uint32_t AreaFlags(unsigned char area) { return area < 32 ? 1u << area : 0u; }

bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

const char kAgentAndObstacle[] =
    "NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to errorneous behavior.";

bool HasRegisteredAgent(const Derud::GameObject& go)
{
    const NavMeshAgent* agent = go.QueryComponent<NavMeshAgent>();
    return agent && agent->GetManagerHandle() != -1;
}

bool HasRegisteredObstacle(const Derud::GameObject& go)
{
    const NavMeshObstacle* obstacle = go.QueryComponent<NavMeshObstacle>();
    return obstacle && obstacle->GetManagerHandle() != -1;
}

// Removes entry `handle` by moving the last one into its slot; the moved one learns its index.
template<class T, class SetHandle>
void RemoveMovingLast(std::vector<T>& entries, int& handle, SetHandle setHandle)
{
    if (handle < 0 || size_t(handle) >= entries.size())
    {
        handle = -1;
        return;
    }
    const size_t last = entries.size() - 1;
    if (size_t(handle) != last)
    {
        // Of A, B and C, removing handle 0 puts C in slot 0 and tells it so. Without that call C
        // would keep handle 2, now out of range. The order of entries is not preserved.
        entries[size_t(handle)] = entries[last];
        setHandle(entries[size_t(handle)], handle);
    }
    entries.pop_back();
    handle = -1;
}
} // namespace

NavMeshManager* GetNavMeshManager() { return gNavMeshManager; }
void SetNavMeshManager(NavMeshManager* manager) { gNavMeshManager = manager; }

// This box is the search range of Raycast, DistanceToEdge and CalculatePolygonPath, and it is
// handed to each new crowd.
NavMeshManager::NavMeshManager() : m_QueryExtents(2.0f, 4.0f, 2.0f) {}
NavMeshManager::~NavMeshManager() = default;

bool NavMeshManager::LoadNavMesh(std::unique_ptr<dtNavMesh> mesh, int maxQueryNodes, std::unique_ptr<HeightMeshQuery> heights)
{
    // The old mesh goes first, so a null mesh or a failed init leaves nothing loaded.
    UnloadNavMesh();
    if (!mesh)
        return false;
    std::unique_ptr<dtNavMeshQuery> query(new dtNavMeshQuery());
    // The query stays a local until init succeeds, so the members are not left with half a set.
    // Moving the owner does not move the mesh itself, so the pointer given to init stays valid.
    if (dtStatusFailed(query->init(mesh.get(), maxQueryNodes)))
        return false;
    m_NavMesh = std::move(mesh);
    m_Query = std::move(query);
    m_HeightMeshQuery = std::move(heights);
    const float extents[3] = {m_QueryExtents.x, m_QueryExtents.y, m_QueryExtents.z};
    m_Crowd.reset(new dtCrowd(m_Query.get(), m_HeightMeshQuery.get(), extents));
    // Both settings live in the manager, so values set with no crowd present, or for an earlier
    // one, reach the new crowd here.
    m_Crowd->setAvoidancePredictionTime(m_AvoidancePredictionTime);
    m_Crowd->setMaxPathIterations(m_PathfindingIterationsPerFrame);
    return true;
}

void NavMeshManager::UnloadNavMesh()
{
    // Handles and references into this mesh and crowd go with them: the next mesh's crowd slots
    // and connections would answer to them.
    for (NavMeshAgent* agent : m_Agents)
        agent->RemoveFromCrowdSystem();
    for (OffMeshLink* link : m_OffMeshLinks)
        link->RemoveConnection();
    for (NavMeshObstacleInfo& info : m_Obstacles)
    {
        if (info.crowdHandle != -1 && m_Crowd)
            m_Crowd->RemoveObstacle(info.crowdHandle);
        info.crowdHandle = -1;
    }
    // Users go before what they use: the crowd was given the query and height pointers, and the
    // query the mesh.
    m_Crowd.reset();
    m_Query.reset();
    m_HeightMeshQuery.reset();
    m_NavMesh.reset();
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& handle)
{
    handle = int(m_Agents.size());
    m_Agents.push_back(&agent);
    // Registration stands either way; the pair only causes a warning, raised by whichever
    // component comes second.
    if (HasRegisteredObstacle(agent.GetGameObject()))
        WarningStringObject(kAgentAndObstacle, agent.GetGameObject().GetInstanceID());
}

void NavMeshManager::UnregisterAgent(int& handle)
{
    RemoveMovingLast(m_Agents, handle, [](NavMeshAgent* agent, int index) { agent->SetManagerHandle(index); });
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& handle)
{
    handle = int(m_Obstacles.size());
    NavMeshObstacleInfo info;
    info.obstacle = &obstacle;
    m_Obstacles.push_back(info);
    if (HasRegisteredAgent(obstacle.GetGameObject()))
        WarningStringObject(kAgentAndObstacle, obstacle.GetGameObject().GetInstanceID());
}

void NavMeshManager::UnregisterObstacle(int& handle)
{
    if (handle >= 0 && size_t(handle) < m_Obstacles.size())
    {
        NavMeshObstacleInfo& info = m_Obstacles[size_t(handle)];
        // Both handles are released first, since the entry that holds them is about to be
        // overwritten or dropped.
        if (info.carveHandle != -1)
            m_Carving.RemoveObstacle(info.carveHandle);
        if (info.crowdHandle != -1 && m_Crowd)
            m_Crowd->RemoveObstacle(info.crowdHandle);
    }
    RemoveMovingLast(m_Obstacles, handle, [](NavMeshObstacleInfo& info, int index) { info.obstacle->SetManagerHandle(index); });
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& handle)
{
    handle = int(m_OffMeshLinks.size());
    m_OffMeshLinks.push_back(&link);
}

void NavMeshManager::UnregisterOffMeshLink(int& handle)
{
    RemoveMovingLast(m_OffMeshLinks, handle, [](OffMeshLink* link, int index) { link->SetManagerHandle(index); });
}

dtPolyRef NavMeshManager::AddOffMeshConnection(const Vector3f& start, const Vector3f& end, int userId, bool bidirectional,
                                               unsigned char area)
{
    if (!m_NavMesh)
        return 0;
    dtOffMeshConnectionParams params;
    params.startPos[0] = start.x, params.startPos[1] = start.y, params.startPos[2] = start.z;
    params.endPos[0] = end.x, params.endPos[1] = end.y, params.endPos[2] = end.z;
    params.radius = m_NavMesh->getOffMeshConnectionRadius();
    params.costOverride = -1.0f;
    params.bidirectional = bidirectional ? 1 : 0;
    params.flags = AreaFlags(area);
    params.area = area;
    params.linkType = 0;
    params.userId = uint32_t(userId);
    return m_NavMesh->addOffMeshConnection(&params);
}

void NavMeshManager::RemoveOffMeshConnection(dtPolyRef ref)
{
    if (m_NavMesh)
        m_NavMesh->removeOffMeshConnection(ref);
}

void NavMeshManager::SetOffMeshConnectionCostOverride(dtPolyRef ref, float costOverride)
{
    if (m_NavMesh)
        m_NavMesh->setOffMeshConnectionCostModifier(ref, costOverride);
}

void NavMeshManager::SetOffMeshConnectionActive(dtPolyRef ref, bool active)
{
    if (!m_NavMesh)
        return;
    unsigned int flags = 0;
    unsigned char area = 0;
    m_NavMesh->getPolyFlagsAndArea(ref, &flags, &area);
    // Activity is read from the flags, and the area survives a switch-off: a link of area 2 goes
    // from flags 4 to 0 and back to 4. An unchanged state writes nothing.
    if ((flags != 0) == active)
        return;
    m_NavMesh->setOffMeshConnectionFlags(ref, active ? AreaFlags(area) : 0u);
}

bool NavMeshManager::GetOffMeshConnection(dtPolyRef ref, Vector3f* start, Vector3f* end, float* radius) const
{
    // The ends are given as stored in pos, not as the snapped positions; on false the outputs stay
    // untouched.
    const dtOffMeshConnection* con = m_NavMesh ? m_NavMesh->getOffMeshConnection(ref) : nullptr;
    if (!con)
        return false;
    *start = Vector3f(con->ends[0].pos[0], con->ends[0].pos[1], con->ends[0].pos[2]);
    *end = Vector3f(con->ends[1].pos[0], con->ends[1].pos[1], con->ends[1].pos[2]);
    *radius = con->radius;
    return true;
}

bool NavMeshManager::IsOffMeshConnectionOccupied(dtPolyRef ref) const { return m_Crowd && m_Crowd->IsRefOccupied(ref); }

void NavMeshManager::SetAvoidancePredictionTime(float seconds)
{
    m_AvoidancePredictionTime = seconds < 0 ? 0 : seconds;
    if (m_Crowd)
        m_Crowd->setAvoidancePredictionTime(m_AvoidancePredictionTime);
}

void NavMeshManager::SetPathfindingIterationsPerFrame(int iterations)
{
    m_PathfindingIterationsPerFrame = iterations < 0 ? 0 : iterations;
    if (m_Crowd)
        m_Crowd->setMaxPathIterations(m_PathfindingIterationsPerFrame);
}

void NavMeshManager::UpdateAllNavMeshAgentCosts(int area, float cost)
{
    if (m_Crowd)
        m_Crowd->UpdateFilterCost(area, cost);
}

dtPolyRef NavMeshManager::NearestPolygon(const Vector3f& position, const Vector3f& extents, const dtQueryFilter& filter,
                                         float* nearest) const
{
    // A result other than 0 therefore proves that a mesh is loaded, and the callers use m_Query
    // and m_NavMesh after it without asking again.
    if (!m_Query)
        return 0;
    const float center[3] = {position.x, position.y, position.z};
    const float box[3] = {extents.x, extents.y, extents.z};
    return m_Query->findNearestPoly(center, box, &filter, nearest);
}

void NavMeshManager::AdjustHeight(float* position) const
{
    if (m_HeightMeshQuery)
        m_HeightMeshQuery->SetPositionHeight(position);
}

bool NavMeshManager::Raycast(NavMeshHit* hit, const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter) const
{
    *hit = NavMeshHit::NotFound();
    float start[3];
    const dtPolyRef startRef = NearestPolygon(source, m_QueryExtents, filter, start);
    if (!startRef)
        return false;
    const float end[3] = {target.x, target.y, target.z};
    dtRaycastResult result;
    if (dtStatusFailed(m_Query->raycast(startRef, start, end, &filter, &result, nullptr, nullptr, 0)))
        return false;
    float position[3];
    // t is the covered fraction of the segment: 0.25 of a ray from x 0 to x 8 ends at x 2. The y
    // on that line is provisional; the polygon's height replaces it if there is one, and then the
    // height data, if loaded, adjusts it.
    dtVlerp(position, start, end, result.t);
    float h;
    if (dtStatusSucceed(m_Query->getPolyHeight(result.lastPolygon, position, &h)))
        position[1] = h;
    AdjustHeight(position);
    hit->position = Vector3f(position[0], position[1], position[2]);
    hit->normal = Vector3f(result.hitNormal[0], 0, result.hitNormal[1]);
    // Measured from the caller's source, not from the snapped start, and with the corrected
    // height.
    hit->distance = Magnitude(hit->position - source);
    // The mask tells the cases apart: 0 at a wall, the refused polygon's flags at a filter, the
    // end polygon's flags when nothing was hit.
    hit->mask = result.hitPolygon ? int(m_NavMesh->getPolyFlags(result.hitPolygon)) : 0;
    hit->hit = result.t < 1.0f;
    // False also covers a clear ray, whose hit is filled in all the same; only the returns above
    // leave it as NotFound.
    return hit->hit;
}

bool NavMeshManager::DistanceToEdge(NavMeshHit* hit, const Vector3f& position, const dtQueryFilter& filter) const
{
    *hit = NavMeshHit::NotFound();
    float start[3];
    const dtPolyRef startRef = NearestPolygon(position, m_QueryExtents, filter, start);
    if (!startRef)
        return false;
    float distance = 0, at[3], normal[3];
    unsigned int flags = 0;
    if (dtStatusFailed(m_Query->findDistanceToWall(startRef, start, &filter, &distance, at, normal, &flags)))
        return false;
    hit->position = Vector3f(at[0], at[1], at[2]);
    hit->normal = Vector3f(normal[0], normal[1], normal[2]);
    hit->distance = distance;
    hit->mask = int(flags);
    hit->hit = true;
    return true;
}

bool NavMeshManager::SamplePosition(NavMeshHit* hit, const Vector3f& position, const dtQueryFilter& filter, float maxDistance) const
{
    *hit = NavMeshHit::NotFound();
    float nearest[3];
    const dtPolyRef ref = NearestPolygon(position, Vector3f(maxDistance, maxDistance, maxDistance), filter, nearest);
    if (!ref)
        return false;
    const Vector3f point(nearest[0], nearest[1], nearest[2]);
    const float distance = Magnitude(point - position);
    // The box reaches past maxDistance at its corners, so this test makes the range a sphere: with
    // maxDistance 1 an offset of (0.9, 0, 0.9) is 1.27 away and refused. Being negated, it also
    // refuses a distance that is not a number.
    if (!(distance <= maxDistance))
        return false;
    // Done after the test, so the height correction changes neither the choice nor the reported
    // distance.
    AdjustHeight(nearest);
    hit->position = Vector3f(nearest[0], nearest[1], nearest[2]);
    hit->normal = Vector3f(0, 0, 0);
    hit->distance = distance;
    hit->mask = int(m_NavMesh->getPolyFlags(ref));
    hit->hit = true;
    return true;
}

int NavMeshManager::CalculatePolygonPath(NavMeshPath* path, const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter)
{
    // This return and the two below leave the path as it was; once the search has run, the path is
    // overwritten even on failure.
    if (!m_Query || !Finite(source) || !Finite(target))
        return 0;
    float endPoint[3], startPoint[3];
    const dtPolyRef endRef = NearestPolygon(target, m_QueryExtents, filter, endPoint);
    if (!endRef)
        return 0;
    const dtPolyRef startRef = NearestPolygon(source, m_QueryExtents, filter, startPoint);
    if (!startRef)
        return 0;

    int count = 0;
    dtStatus status = m_Query->initSlicedFindPath(startRef, endRef, startPoint, endPoint, &filter);
    // The sliced search is run within this one call, with 65535 as its iteration limit, and each
    // stage runs only if the one before did not fail. The last stage's status is the one tested
    // for a partial result.
    if (!dtStatusFailed(status))
        status = m_Query->updateSlicedFindPath(65535, nullptr);
    if (!dtStatusFailed(status))
        status = m_Query->finalizeSlicedFindPath(&count);
    std::vector<dtPolyRef> polygons;
    if (dtStatusFailed(status))
        count = 0;
    else
    {
        polygons.resize(size_t(count));
        int got = 0;
        const dtStatus read = count > 0 ? m_Query->getPath(polygons.data(), &got, count) : DT_SUCCESS;
        if (dtStatusFailed(read))
        {
            status = read;
            got = 0;
        }
        polygons.resize(size_t(got));
        count = got;
    }

    path->timeStamp = m_NavMesh->getChangeCounter();
    path->polygons.clear();
    path->ReservePolygons(polygons.size());
    path->polygons.assign(polygons.begin(), polygons.end());
    path->sourcePosition = Vector3f(startPoint[0], startPoint[1], startPoint[2]);
    path->targetPosition = Vector3f(endPoint[0], endPoint[1], endPoint[2]);
    if (dtStatusFailed(status) || count == 0)
    {
        path->status = kPathInvalid;
        return 0;
    }
    // The corridor stops short of the target, so the path's target becomes the point of its last
    // polygon nearest the wanted one, and CalculatePathCorners then ends there.
    if (status & DT_PARTIAL_RESULT)
    {
        path->status = kPathPartial;
        float closest[3];
        if (dtStatusFailed(m_Query->closestPointOnPoly(path->polygons.back(), endPoint, closest)))
        {
            path->status = kPathInvalid;
            return 0;
        }
        path->targetPosition = Vector3f(closest[0], closest[1], closest[2]);
        if (status & DT_OUT_OF_NODES)
            path->timeStamp = 0;
    }
    else
        path->status = kPathComplete;
    return count;
}

int NavMeshManager::CalculatePathCorners(Vector3f* corners, int maxCorners, const NavMeshPath& path) const
{
    // A straight path needs room for two points, its start and its end.
    if (maxCorners <= 1 || !corners || !m_Query || path.polygons.empty())
        return 0;
    const float start[3] = {path.sourcePosition.x, path.sourcePosition.y, path.sourcePosition.z};
    const float end[3] = {path.targetPosition.x, path.targetPosition.y, path.targetPosition.z};
    std::vector<float> points(size_t(maxCorners) * 3);
    int count = 0;
    // A full buffer is not a failure: a path with more corners than maxCorners returns the first
    // maxCorners of them.
    if (dtStatusFailed(m_Query->findStraightPath(start, end, path.polygons.data(), int(path.polygons.size()), points.data(), nullptr,
                                                 nullptr, &count, maxCorners)))
        return 0;
    for (int i = 0; i < count; ++i)
        corners[i] = Vector3f(points[size_t(i) * 3], points[size_t(i) * 3 + 1], points[size_t(i) * 3 + 2]);
    return count;
}

void NavMeshManager::Triangulate(Triangulation& out) const
{
    // Cleared before the mesh check, so without a mesh the caller gets empty lists and not old
    // contents.
    out.areas.clear();
    out.indices.clear();
    out.vertices.clear();
    if (!m_NavMesh)
        return;
    // Every slot, not only the first "tile count" of them: a removed tile leaves a gap, and the
    // tiles after it would be missed.
    for (int t = 0; t < m_NavMesh->getMaxTiles(); ++t)
    {
        const dtMeshTile* tile = m_NavMesh->getTile(t);
        if (!tile || !tile->header)
            continue;
        const dtPolyRef base = m_NavMesh->getPolyRefBase(tile);
        for (size_t p = 0; p < tile->polys.size(); ++p)
        {
            const dtPoly& poly = tile->polys[p];
            if (poly.vertCount <= 2)
                continue;
            // The index sits in the low 16 bits of a reference and ground has type 0, so adding p
            // to the tile's base names the polygon.
            const dtPolyRef ref = base | dtPolyRef(p);
            // The map lives for one polygon: its own triangles share vertices, but neighbours get
            // separate copies, because the height is taken from this polygon.
            std::unordered_map<uint16_t, int> emitted;
            int first = -1, previous = -1;
            for (int k = 0; k < poly.vertCount; ++k)
            {
                const uint16_t vertex = poly.verts[k];
                auto found = emitted.find(vertex);
                int index;
                if (found != emitted.end())
                    index = found->second;
                else
                {
                    float v[3];
                    dtVcopy(v, &tile->verts[size_t(vertex) * 3]);
                    float h;
                    if (dtStatusSucceed(m_Query->getPolyHeight(ref, v, &h)))
                        v[1] = h;
                    index = int(out.vertices.size());
                    out.vertices.push_back(Vector3f(v[0], v[1], v[2]));
                    emitted.emplace(vertex, index);
                }
                if (k == 0)
                    first = index;
                else if (k >= 2)
                {
                    // A fan around the first vertex: corners a, b, c, d give the triangles a b c
                    // and a c d, so n vertices make n - 2 triangles, each with one entry in areas.
                    out.indices.push_back(first);
                    out.indices.push_back(previous);
                    out.indices.push_back(index);
                    out.areas.push_back(poly.area);
                }
                previous = index;
            }
        }
    }
}
