#pragma once

// The crowd's small helpers: the wall-segment cache, the neighbour grid, the path queue and the
// per-agent path query buffers. What the crowd's calls need of them is here; the per-frame update
// that fills and reads them is not part of this system.

#include "Runtime/AI/Internal/NavMesh/NavMeshTypes.h"

#include <cfloat>
#include <cstdint>
#include <vector>

class dtLocalBoundary
{
public:
    void reset()
    {
        m_center[0] = m_center[1] = m_center[2] = FLT_MAX;
        m_segments.clear();
    }
    const float* getCenter() const { return m_center; }
    int getSegmentCount() const { return int(m_segments.size() / 6); }

private:
    float m_center[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    std::vector<float> m_segments; // 6 floats each
};

// The spatial hash neighbouring agents are found through.
class dtProximityGrid
{
public:
    // At most 65535 items; the bucket count is the pool size rounded up to a power of two.
    bool init(int poolSize);
    int getPoolSize() const { return m_poolSize; }
    int getBucketCount() const { return int(m_buckets.size()); }
    float getCellSize() const { return m_cellSize; }
    const int* getBounds() const { return m_bounds; }
    const std::vector<uint16_t>& getBuckets() const { return m_buckets; }

private:
    struct Item
    {
        uint16_t id, x, y, next;
    };
    float m_cellSize = 1.0f, m_invCellSize = 1.0f;
    std::vector<Item> m_pool;
    int m_poolSize = 0, m_poolHead = 0;
    std::vector<uint16_t> m_buckets;
    int m_bounds[4] = {0xffff, 0xffff, -0xffff, -0xffff}; // min x, min y, max x, max y
};

// Path requests served over frames; here only what the crowd's calls change.
class dtPathQueue
{
public:
    void clear()
    {
        m_requests.clear();
        m_inProgress = -1;
        m_inProgressStale = false;
    }
    void request(int agent) { m_requests.push_back(agent); }
    void startServing(int agent)
    {
        m_inProgress = agent;
        m_inProgressStale = false;
    }
    // Marks the request being served stale, when it is that agent's.
    void setStaleInProgress(int agent)
    {
        if (m_inProgress >= 0 && m_inProgress == agent)
            m_inProgressStale = true;
    }
    int getInProgress() const { return m_inProgress; }
    bool isInProgressStale() const { return m_inProgressStale; }
    int getRequestCount() const { return int(m_requests.size()); }

private:
    std::vector<int> m_requests;
    int m_inProgress = -1;
    bool m_inProgressStale = false;
};

struct dtPathQueryInfo
{
    int agent = -1;
    std::vector<dtPolyRef> path;
    void purge()
    {
        agent = -1;
        std::vector<dtPolyRef>().swap(path);
    }
};
