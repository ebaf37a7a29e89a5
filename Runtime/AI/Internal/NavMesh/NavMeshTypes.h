/*
 * Packs results and mesh addresses into plain integers and lays out the records of a tile. A
 * status holds its state in the top bits and any details below, so it is tested with the helpers
 * and not by equality. A polygon reference carries salt, tile, type and index in 64 bits, and
 * links and connections store it in place of a pointer. The header and parameter structs start
 * with defaults, while the stored records are left uninitialised.
 */
#pragma once

#include <cstdint>

// The navigation mesh's shared vocabulary: status words, polygon references and the records a
// loaded tile is made of. Record layouts are kept at their stored sizes so tile data stays
// addressable as flat arrays.

typedef uint32_t dtStatus;
typedef uint64_t dtPolyRef;

static const dtStatus DT_FAILURE = 0x80000000u;
static const dtStatus DT_SUCCESS = 0x40000000u;
static const dtStatus DT_IN_PROGRESS = 0x20000000u;
// Details fill the low 24 bits, clear of the three states: DT_SUCCESS | DT_PARTIAL_RESULT is
// 0x40000040, which both dtStatusSucceed and dtStatusDetail recognise.
static const dtStatus DT_STATUS_DETAIL_MASK = 0x0ffffffu;
static const dtStatus DT_WRONG_MAGIC = 0x1;
static const dtStatus DT_WRONG_VERSION = 0x2;
static const dtStatus DT_OUT_OF_MEMORY = 0x4;
static const dtStatus DT_INVALID_PARAM = 0x8;
static const dtStatus DT_BUFFER_TOO_SMALL = 0x10;
static const dtStatus DT_OUT_OF_NODES = 0x20;
static const dtStatus DT_PARTIAL_RESULT = 0x40;

inline bool dtStatusSucceed(dtStatus s) { return (s & DT_SUCCESS) != 0; }
inline bool dtStatusFailed(dtStatus s) { return (s & DT_FAILURE) != 0; }
inline bool dtStatusInProgress(dtStatus s) { return (s & DT_IN_PROGRESS) != 0; }
inline bool dtStatusDetail(dtStatus s, dtStatus detail) { return (s & detail) != 0; }

static const int DT_VERTS_PER_POLYGON = 6;
static const int DT_MAX_AREAS = 32;
static const uint32_t DT_NULL_LINK = 0xffffffffu;
static const uint8_t DT_INTERNAL_EDGE_SIDE = 0xff;

enum dtPolyRefType
{
    DT_POLYTYPE_GROUND = 0,
    DT_POLYTYPE_OFFMESH_CONNECTION = 1,
};

// Reference layout: polygon (or connection) index in bits 0-15, type in 16-19, tile index in
// 20-47, salt in 48-63. Zero names nothing.
inline dtPolyRef dtEncodePolyRef(uint32_t salt, uint32_t tileIndex, uint32_t type, uint32_t index)
{
    // Fields that are too large are cut to their width, so index 65536 becomes 0. Salt 1, tile 2,
    // type 1 and index 3 give 0x0001000000210003.
    return (dtPolyRef(salt & 0xffff) << 48) | (dtPolyRef(tileIndex & 0x0fffffff) << 20) |
           (dtPolyRef(type & 0xf) << 16) | dtPolyRef(index & 0xffff);
}
inline uint32_t dtDecodePolyIdSalt(dtPolyRef ref) { return uint32_t(ref >> 48) & 0xffff; }
inline uint32_t dtDecodePolyIdTile(dtPolyRef ref) { return uint32_t(ref >> 20) & 0x0fffffff; }
inline uint32_t dtDecodePolyIdType(dtPolyRef ref) { return uint32_t(ref >> 16) & 0xf; }
inline uint32_t dtDecodePolyIdPoly(dtPolyRef ref) { return uint32_t(ref) & 0xffff; }

struct dtPoly
{
    // Indices into the tile's vertex array, three floats per vertex; only the first vertCount are
    // read when triangulating.
    uint16_t verts[DT_VERTS_PER_POLYGON];
    uint16_t neis[DT_VERTS_PER_POLYGON];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t area;
    uint8_t reserved[2];
};
static_assert(sizeof(dtPoly) == 32, "tile polygon records are 32 bytes");

struct dtPolyDetail
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};
static_assert(sizeof(dtPolyDetail) == 12, "detail records are 12 bytes");

struct dtBVNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t i; // >= 0: polygon index of a leaf; < 0: negated escape offset
};
static_assert(sizeof(dtBVNode) == 16, "bounding-volume nodes are 16 bytes");

// A connection across one edge. raycast accepts it for the whole edge when side is
// DT_INTERNAL_EDGE_SIDE or bmin and bmax are 0 and 255, else only between bmin / 255 and bmax /
// 255 of the edge's length.
struct dtLink
{
    dtPolyRef ref;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t bmin;
    uint8_t bmax;
};

struct dtMeshHeader
{
    int x = 0;
    int y = 0;
    int polyCount = 0;
    int bvNodeCount = 0;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    float bvQuantFactor = 0;
};

struct dtOffMeshConnectionEnd
{
    float pos[3];
    float snappedPos[3];
    dtPolyRef polyRef;
};

struct dtOffMeshConnection
{
    dtOffMeshConnectionEnd ends[2];
    float radius;
    float costOverride;
    uint8_t bidirectional;
    uint32_t flags;
    uint8_t area;
    uint16_t linkType;
    uint32_t userId;
    int32_t firstLink;
    uint32_t salt;
    int32_t next;
};

struct dtOffMeshConnectionParams
{
    float startPos[3] = {0, 0, 0};
    float endPos[3] = {0, 0, 0};
    float radius = 0;
    // Negative by default, the same value the manager passes when it adds a connection.
    float costOverride = -1.0f;
    uint8_t bidirectional = 0;
    uint32_t flags = 0;
    uint8_t area = 0;
    uint16_t linkType = 0;
    uint32_t userId = 0;
};

// Allocation hooks. The module may install its own; without them the C heap serves.
typedef void* (*dtAllocFunc)(int size);
typedef void* (*dtReallocFunc)(void* ptr, int size);
typedef void (*dtFreeFunc)(void* ptr);
void dtAllocSetCustom(dtAllocFunc allocFunc, dtReallocFunc reallocFunc, dtFreeFunc freeFunc);
void* dtAlloc(int size);
void* dtRealloc(void* ptr, int size);
void dtFree(void* ptr);
