#pragma once

#include "NavMesh.h"

// Area costs and the flags a polygon must share to be walked on.
class dtQueryFilter
{
public:
    dtQueryFilter();
    bool passFilter(unsigned int flags) const { return (flags & m_includeFlags) != 0; }
    float getAreaCost(int area) const { return m_areaCost[area & (DT_MAX_AREAS - 1)]; }
    void setAreaCost(int area, float cost) { m_areaCost[area & (DT_MAX_AREAS - 1)] = cost; }
    unsigned int getIncludeFlags() const { return m_includeFlags; }
    void setIncludeFlags(unsigned int flags) { m_includeFlags = flags; }

private:
    float m_areaCost[DT_MAX_AREAS];
    unsigned int m_includeFlags;
};

static const uint32_t DT_NODE_OPEN = 1u << 30;
static const uint32_t DT_NODE_CLOSED = 1u << 31;
static const uint32_t DT_NODE_PARENT_MASK = (1u << 30) - 1;
static const uint16_t DT_NULL_IDX = 0xffff;

struct dtNode
{
    float pos[3];
    float cost;
    float total;
    uint32_t pidx_flags; // parent index + 1 in bits 0-29, open and closed state above
    dtPolyRef id;

    uint32_t parent() const { return pidx_flags & DT_NODE_PARENT_MASK; }
    void setParent(uint32_t p) { pidx_flags = (pidx_flags & ~DT_NODE_PARENT_MASK) | (p & DT_NODE_PARENT_MASK); }
    bool isOpen() const { return (pidx_flags & DT_NODE_OPEN) != 0; }
    bool isClosed() const { return (pidx_flags & DT_NODE_CLOSED) != 0; }
};

class dtNodePool
{
public:
    dtNodePool(int maxNodes, int hashSize);
    ~dtNodePool();
    dtNodePool(const dtNodePool&) = delete;
    dtNodePool& operator=(const dtNodePool&) = delete;

    void clear();
    dtNode* getNode(dtPolyRef id);
    dtNode* findNode(dtPolyRef id);
    uint32_t getNodeIdx(const dtNode* node) const { return node ? uint32_t(node - m_nodes) + 1 : 0; }
    dtNode* getNodeAtIdx(uint32_t idx) { return idx ? &m_nodes[idx - 1] : nullptr; }
    int getMaxNodes() const { return m_maxNodes; }
    int getNodeCount() const { return m_nodeCount; }

private:
    dtNode* m_nodes;
    uint16_t* m_first;
    uint16_t* m_next;
    int m_maxNodes;
    int m_hashSize;
    int m_nodeCount;
};

class dtNodeQueue
{
public:
    explicit dtNodeQueue(int capacity);
    ~dtNodeQueue();
    dtNodeQueue(const dtNodeQueue&) = delete;
    dtNodeQueue& operator=(const dtNodeQueue&) = delete;

    void clear() { m_size = 0; }
    bool empty() const { return m_size == 0; }
    dtNode* top() const { return m_heap[0]; }
    dtNode* pop();
    void push(dtNode* node);
    void modify(dtNode* node);

private:
    void bubbleUp(int i, dtNode* node);
    void trickleDown(int i, dtNode* node);

    dtNode** m_heap;
    int m_capacity;
    int m_size;
};

uint32_t dtHashRef(dtPolyRef a);

struct dtRaycastResult
{
    float t = 0;
    float hitNormal[2] = {0, 0}; // x and z
    float pathCost = 0;
    dtPolyRef lastPolygon = 0;
    dtPolyRef hitPolygon = 0;
};

static const uint8_t DT_STRAIGHTPATH_START = 0x1;
static const uint8_t DT_STRAIGHTPATH_END = 0x2;
static const uint8_t DT_STRAIGHTPATH_OFFMESH_CONNECTION = 0x4;

class dtNavMeshQuery
{
public:
    dtNavMeshQuery();
    ~dtNavMeshQuery();
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    // Node indices are 16-bit, so a pool holds at most 65535 nodes.
    dtStatus init(const dtNavMesh* nav, int maxNodes);
    const dtNavMesh* getAttachedNavMesh() const { return m_nav; }

    dtPolyRef findNearestPoly(const float* center, const float* extents, const dtQueryFilter* filter, float* nearestPt) const;
    dtStatus closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest) const;
    dtStatus closestPointOnPolyBoundary(dtPolyRef ref, const float* pos, float* closest) const;
    dtStatus getPolyHeight(dtPolyRef ref, const float* pos, float* height) const;
    dtStatus getPortalPoints(dtPolyRef from, dtPolyRef to, float* left, float* right) const;

    dtStatus initSlicedFindPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                const dtQueryFilter* filter);
    dtStatus updateSlicedFindPath(int maxIter, int* doneIters);
    dtStatus finalizeSlicedFindPath(int* pathCount);
    dtStatus getPath(dtPolyRef* path, int* pathCount, int maxPath);

    dtStatus findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                              float* straightPath, unsigned char* straightPathFlags, dtPolyRef* straightPathRefs,
                              int* straightPathCount, int maxStraightPath) const;
    dtStatus raycast(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                     dtRaycastResult* result, dtPolyRef* path, int* pathCount, int maxPath) const;

    // Slides from startPos towards endPos over the surface, stopping at walls: resultPos is endPos
    // when a polygon reached within the search circle holds it, else the nearest point on a wall
    // edge found; visited lists the polygons from the start to that point.
    dtStatus moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                              float* resultPos, dtPolyRef* visited, int* visitedCount, int maxVisited) const;
    // The nearest wall edge to centerPos, flooding outwards until no polygon can hold a nearer one;
    // hitFlags (may be null) gets the flags of the polygon whose edge it is.
    dtStatus findDistanceToWall(dtPolyRef startRef, const float* centerPos, const dtQueryFilter* filter, float* hitDist,
                                float* hitPos, float* hitNormal, unsigned int* hitFlags) const;

    // The movement cost of a polygon or connection under `filter`.
    float getCost(dtPolyRef ref, const dtQueryFilter* filter) const;
    bool passFilter(dtPolyRef ref, const dtQueryFilter* filter) const;

private:
    void closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, dtPolyRef ref, const float* pos, float* closest) const;
    void updateNeighbourLink(const dtLink* link, dtPolyRef parentRef, dtPolyRef bestRef, dtNode* bestNode);
    void clearQuery();

    const dtNavMesh* m_nav = nullptr;
    struct QueryData
    {
        dtStatus status = 0;
        dtNode* lastBestNode = nullptr;
        dtNode* pathHead = nullptr;
        float lastBestNodeCost = 0;
        dtPolyRef startRef = 0, endRef = 0;
        float startPos[3] = {0, 0, 0}, endPos[3] = {0, 0, 0};
        const dtQueryFilter* filter = nullptr;
    } m_query;
    dtNodePool* m_tinyNodePool = nullptr;
    dtNodePool* m_nodePool = nullptr;
    dtNodeQueue* m_openList = nullptr;
};
