#pragma once

#include "NavMeshTypes.h"

#include <cstring>
#include <vector>

// A pool of records chained through their `next` field. Growing doubles the capacity; a grown
// record gets its initial state from `initNew` so connection slots start with salt 1.
template<class T>
struct dtFreeList
{
    int firstFree = -1;
    uint32_t capacity = 0;
    T* records = nullptr;

    ~dtFreeList() { dtFree(records); }

    bool grow(uint32_t n)
    {
        if (n <= capacity)
            return true;
        void* grown = dtRealloc(records, int(n * sizeof(T)));
        if (!grown)
            return false;
        records = static_cast<T*>(grown);
        // Chain the new records in index order in front of whatever is still free.
        for (uint32_t i = n; i-- > capacity;)
        {
            std::memset(&records[i], 0, sizeof(T));
            initNew(records[i]);
            records[i].next = (i + 1 < n) ? decltype(records[i].next)(i + 1) : decltype(records[i].next)(firstFree);
        }
        firstFree = int(capacity);
        capacity = n;
        return true;
    }

    int alloc()
    {
        if (firstFree < 0 && !grow(capacity ? capacity * 2 : 4))
            return -1;
        if (firstFree < 0)
            return -1;
        int index = firstFree;
        firstFree = int(records[index].next);
        return index;
    }

    void release(int index)
    {
        records[index].next = decltype(records[index].next)(firstFree);
        firstFree = index;
    }

private:
    static void initNew(dtLink&) {}
    static void initNew(dtOffMeshConnection& c) { c.salt = 1; }
};

// The polygons and detail geometry of a tile: what a tile handed in brings and a loaded tile
// keeps, moved over whole by `dtNavMesh::addTile`.
struct dtMeshTileGeometry
{
    std::vector<dtPoly> polys;
    std::vector<float> verts;
    std::vector<dtPolyDetail> detailMeshes;
    std::vector<float> detailVerts;
    std::vector<uint16_t> detailTris;
    std::vector<dtBVNode> bvTree;
};

// One tile slot. The geometry is what a loaded tile provides; `header` is null for a free slot.
struct dtMeshTile : dtMeshTileGeometry
{
    uint32_t salt = 1;
    dtMeshHeader* header = nullptr;
    std::vector<int32_t> firstLink;
    dtMeshHeader headerData;
    int next = -1;
};

// A tile handed to `dtNavMesh::addTile`.
struct dtMeshTileContents : dtMeshTileGeometry
{
    dtMeshHeader header;
};

struct dtQueryCallback
{
    virtual ~dtQueryCallback() {}
    virtual void processPolygons(const dtMeshTile* tile, const dtPolyRef* refs, const dtPoly* const* polys, int count) = 0;
};

// After 0xFFFFFFFF the counter steps to 1: zero is what a path records before it has seen a mesh.
inline uint32_t dtNextChangeCounter(uint32_t counter)
{
    ++counter;
    return counter ? counter : 1;
}

class dtNavMesh
{
public:
    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    // Tile slots and the attach tolerances of off-mesh connections.
    bool init(int maxTiles, float tileSize, float offMeshRadius, float offMeshHeightTolerance);

    // Places prepared tile contents in a free slot; links between polygons are added with
    // `connectPolygons`. Returns the tile's base reference, 0 when no slot is free.
    dtPolyRef addTile(dtMeshTileContents&& contents);
    dtStatus connectPolygons(dtPolyRef from, dtPolyRef to, uint8_t edge, uint8_t side = DT_INTERNAL_EDGE_SIDE,
                             uint8_t bmin = 0, uint8_t bmax = 255);

    int getMaxTiles() const { return m_maxTiles; }
    int getTileCount() const { return m_tileCount; }
    float getTileSize() const { return m_tileSize; }
    const dtMeshTile* getTile(int i) const;
    int getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const;
    dtPolyRef getPolyRefBase(const dtMeshTile* tile) const;

    dtStatus getTileAndPolyByRef(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    bool isValidPolyRef(dtPolyRef ref) const;
    unsigned int getPolyFlags(dtPolyRef ref) const;
    unsigned char getPolyArea(dtPolyRef ref) const;
    void getPolyFlagsAndArea(dtPolyRef ref, unsigned int* flags, unsigned char* area) const;
    const dtLink* getFirstLink(dtPolyRef ref) const;
    const dtLink* getLink(uint32_t index) const { return index < m_links.capacity ? &m_links.records[index] : nullptr; }
    const dtLink* getNextLink(const dtLink* link) const { return link->next == DT_NULL_LINK ? nullptr : &m_links.records[link->next]; }
    int getPolyGeometry(dtPolyRef ref, float* verts, dtPolyRef* neighbours, int maxNeighboursPerEdge) const;

    dtStatus queryPolygons(const float* center, const float* extents, dtQueryCallback* callback) const;
    void queryPolygonsInTile(const dtMeshTile* tile, const float* center, const float* extents, dtQueryCallback* callback) const;
    dtPolyRef findNearestPoly(const float* center, const float* extents, float* nearest) const;
    void closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const;

    dtPolyRef addOffMeshConnection(const dtOffMeshConnectionParams* params);
    dtStatus removeOffMeshConnection(dtPolyRef ref);
    const dtOffMeshConnection* getOffMeshConnection(dtPolyRef ref) const;
    dtStatus getOffMeshConnectionEndPoints(dtPolyRef prevRef, dtPolyRef ref, float* start, float* end) const;
    dtStatus setOffMeshConnectionCostModifier(dtPolyRef ref, float costOverride);
    dtStatus setOffMeshConnectionFlags(dtPolyRef ref, unsigned int flags);
    dtStatus getOffMeshConnectionUserId(dtPolyRef ref, unsigned int* userId) const;

    uint32_t getChangeCounter() const { return m_changeCounter; }
    float getOffMeshConnectionRadius() const { return m_offMeshRadius; }

    // Fills the triangle's three vertices for detail triangle `t` of polygon `poly`.
    static void getDetailTriangle(const dtMeshTile* tile, const dtPoly* poly, int t, const float* v[3]);

private:
    int32_t* firstLinkSlot(dtPolyRef ref);
    int32_t firstLinkIndex(dtPolyRef ref) const;
    int liveConnectionIndex(dtPolyRef ref) const;
    dtPolyRef connectionRef(int index) const;
    void connectOffMeshConnection(int index);
    void unconnectOffMeshConnection(int index);
    void removeLinkBetween(dtPolyRef from, dtPolyRef to);
    bool prependLink(int32_t* first, dtPolyRef to, uint8_t edge, uint8_t side, uint8_t bmin, uint8_t bmax);
    void bumpChangeCounter() { m_changeCounter = dtNextChangeCounter(m_changeCounter); }

    std::vector<int> m_posLookup;
    int m_tileLutMask = 0;
    int m_maxTiles = 0;
    std::vector<dtMeshTile> m_tiles;
    int m_tileCount = 0;
    dtFreeList<dtLink> m_links;
    dtFreeList<dtOffMeshConnection> m_offMesh;
    int m_firstOffMesh = -1;
    // Starts at 1: a time stamp of 0 marks a path stale, so a fresh mesh must not answer 0.
    uint32_t m_changeCounter = 1;
    int m_tileMinX = 0, m_tileMinZ = 0, m_tileMaxX = -1, m_tileMaxZ = -1;
    float m_tileSize = 1.0f;
    float m_offMeshRadius = 0;
    float m_offMeshHeightTolerance = 0;
};
