/*
 * Keeps an agent's polygon path usable while the agent walks and its target shifts. init has to
 * come first, since it sizes the buffer and stores the mesh; reset or setCorridor then fills the
 * path. movePosition trims or extends the start of the path through the merge function, and
 * findCorners derives steering points from it without changing it. Freshness is a stored stamp
 * compared with the mesh's change counter, and is separate from the valid and partial bits.
 */
#include "PathCorridor.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Corners this close to the position (squared, x-z) are where the agent already stands.
const float kCornerReachedSqr = 0.0001f;
const int kMaxVisited = 16;
} // namespace

// With path A B C D and visited A B C, the furthest shared polygon is C, and the result is C D.
// With path A B C and visited A X, a step off the path, it is X A B C.
int dtMergeCorridorStartMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int furthestPath = -1, furthestVisited = -1;
    for (int i = npath - 1; i >= 0; --i)
    {
        bool found = false;
        for (int j = nvisited - 1; j >= 0; --j)
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
                found = true;
            }
        if (found)
            break;
    }
    if (furthestPath == -1 || furthestVisited == -1)
        return npath;

    const int req = std::min(nvisited - furthestVisited, maxPath);
    const int orig = std::min(furthestPath + 1, npath);
    int size = std::max(0, npath - orig);
    // When both parts do not fit, the far end of the path is cut, so the last polygon may then no
    // longer be the one under the target.
    if (req + size > maxPath)
        size = maxPath - req;
    if (size > 0)
        std::memmove(path + req, path + orig, size_t(size) * sizeof(dtPolyRef));
    // The visited list runs from the old start to the new one, so it is copied in reverse to put
    // the new start first.
    for (int i = 0; i < req; ++i)
        path[i] = visited[(nvisited - 1) - i];
    return req + size;
}

bool dtPathCorridor::init(const dtNavMesh* nav, int maxPath)
{
    if (!nav || maxPath <= 0)
        return false;
    try
    {
        m_path.assign(size_t(maxPath), 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_nav = nav;
    m_maxPath = m_growth = maxPath;
    m_npath = 0;
    m_state = kPathValid;
    m_timeStamp = nav->getChangeCounter();
    return true;
}

void dtPathCorridor::reset(dtPolyRef ref, const float* pos)
{
    if (m_path.empty())
        return;
    m_path[0] = ref;
    m_npath = 1;
    dtVcopy(m_pos, pos);
    dtVcopy(m_target, pos);
    m_state = ref ? kPathValid : 0;
    m_timeStamp = m_nav ? m_nav->getChangeCounter() : 0;
}

void dtPathCorridor::setCorridor(const float* target, const dtNavMeshQuery* query, const dtPolyRef* path, int npath, bool partial)
{
    if (npath > m_maxPath && m_growth > 0)
    {
        // Rounds up to a multiple of the growth step: a step of 256 and 300 polygons give 512.
        const int capacity = (npath + m_growth - 1) / m_growth * m_growth;
        m_path.resize(size_t(capacity), 0);
        m_maxPath = capacity;
    }
    npath = std::max(0, std::min(npath, m_maxPath));
    dtVcopy(m_target, target);
    std::copy(path, path + npath, m_path.begin());
    m_npath = npath;
    // Both bits are replaced, while the position and the stamp stay as they were.
    m_state = uint8_t((npath > 0 ? kPathValid : 0) | (partial ? kPathPartial : 0));
    float h;
    if (npath > 0 && query && dtStatusSucceed(query->getPolyHeight(m_path[size_t(npath - 1)], m_target, &h)))
        m_target[1] = h;
}

bool dtPathCorridor::updateTargetPosition(dtPolyRef ref, const float* pos)
{
    if (m_npath == 0 || ref != m_path[size_t(m_npath - 1)] || isPathStale())
        return false;
    dtVcopy(m_target, pos);
    return true;
}

void dtPathCorridor::movePosition(const float* npos, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    // A purely vertical move is ignored, because only x and z are compared.
    if (dtVdist2DSqr(m_pos, npos) == 0.0f || m_npath == 0 || !query)
        return;
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    const dtStatus status = query->moveAlongSurface(m_path[0], m_pos, npos, filter, result, visited, &nvisited, kMaxVisited);
    if (dtStatusFailed(status))
    {
        // A failed move keeps the position and the polygons but marks the path invalid.
        m_state &= uint8_t(~kPathValid);
        return;
    }
    // The merge precedes the height lookup, which needs the first polygon to be the one under the
    // result.
    m_npath = dtMergeCorridorStartMoved(m_path.data(), m_npath, m_maxPath, visited, nvisited);
    // The old height remains if the lookup gives none.
    float h = m_pos[1];
    query->getPolyHeight(m_path[0], result, &h);
    result[1] = h;
    dtVcopy(m_pos, result);
}

dtStatus dtPathCorridor::findCorners(float* verts, unsigned char* flags, dtPolyRef* refs, int* count, int maxCorners,
                                     const dtNavMeshQuery* query) const
{
    int n = 0;
    dtStatus status = DT_FAILURE;
    if (query && m_npath > 0 && maxCorners > 0)
        status = query->findStraightPath(m_pos, m_target, m_path.data(), m_npath, verts, flags, refs, &n, maxCorners);
    if (dtStatusFailed(status))
        n = 0;
    // Drop the corners at the position itself.
    int skip = 0;
    // An off-mesh corner is kept even at the agent's feet, since it marks the start of a link.
    while (skip < n && !(flags[skip] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) && dtVdist2DSqr(&verts[skip * 3], m_pos) <= kCornerReachedSqr)
        ++skip;
    if (skip > 0)
    {
        n -= skip;
        std::memmove(verts, verts + skip * 3, size_t(n) * 3 * sizeof(float));
        std::memmove(flags, flags + skip, size_t(n));
        std::memmove(refs, refs + skip, size_t(n) * sizeof(dtPolyRef));
    }
    // Stop at the first off-mesh corner: what lies beyond is reached through the link.
    for (int i = 0; i < n; ++i)
        if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)
        {
            n = i + 1;
            break;
        }
    *count = n;
    // Success is returned even when no corner was found, so callers must check the count.
    return DT_SUCCESS | (status & DT_PARTIAL_RESULT);
}

// A stamp of 0 means stale whatever the counter says.
bool dtPathCorridor::isPathStale() const { return m_timeStamp == 0 || !m_nav || m_timeStamp != m_nav->getChangeCounter(); }

void dtPathCorridor::SetPathStale(bool stale) { m_timeStamp = stale || !m_nav ? 0 : m_nav->getChangeCounter(); }

void dtPathCorridor::SetPathValid(bool valid)
{
    if (valid)
        m_state |= kPathValid;
    else
        m_state &= uint8_t(~kPathValid);
}

void dtPathCorridor::freePath()
{
    // Swapping with an empty vector releases the memory, which clear would not. The growth step
    // survives, so setCorridor can allocate again, whereas reset does nothing until then.
    std::vector<dtPolyRef>().swap(m_path);
    m_npath = 0;
    m_maxPath = 0;
}

void dtPathCorridor::setPos(const float* pos) { dtVcopy(m_pos, pos); }
