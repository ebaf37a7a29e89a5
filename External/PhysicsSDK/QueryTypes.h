#pragma once
// Scene query records, filters and hit callbacks.
//
// Filtering of a candidate shape: the query's static and dynamic flags select by actor type; a
// shape without the scene-query flag is never a candidate; with the pre-filter flag the filter
// callback's preFilter decides the hit type (eNONE skips the shape), otherwise the query filter
// data decides (all-zero data accepts every shape; else some word of the query and of the shape's
// query filter data must share a bit) and the hit type is eBLOCK. With the post-filter flag the
// callback's postFilter then sees the hit and may change its type. eNO_BLOCK turns blocks into
// touches; eANY_HIT stops at the first accepted hit and answers it as the block.
//
// Results: the closest block; every touch closer than it (all touches when there is none), in
// the order the candidates were visited. Touches go into the callback's buffer; when it is full
// and more follow, processTouches is called with it and the buffer is refilled from the start,
// until processTouches answers false. The last batch stays in the buffer (nbTouches).

#include "External/PhysicsSDK/MathTypes.h"

#include <cstdint>

namespace PhysicsSDK {

class RigidActor;
class Shape;

namespace HitFlag {
enum Enum : uint16_t
{
    ePOSITION = 1 << 0,
    eNORMAL = 1 << 1,
    eDISTANCE = 1 << 2,
    eUV = 1 << 3,
    eASSUME_NO_INITIAL_OVERLAP = 1 << 4,
    eMESH_MULTIPLE = 1 << 5,
    eMESH_ANY = 1 << 6,
    eMESH_BOTH_SIDES = 1 << 7,
    ePRECISE_SWEEP = 1 << 8,
    eMTD = 1 << 9,
    eDEFAULT = ePOSITION | eNORMAL | eDISTANCE,
};
}
typedef uint16_t HitFlags;

namespace QueryFlag {
enum Enum : uint16_t
{
    eSTATIC = 1 << 0,
    eDYNAMIC = 1 << 1,
    ePREFILTER = 1 << 2,
    ePOSTFILTER = 1 << 3,
    eANY_HIT = 1 << 4,
    eNO_BLOCK = 1 << 5,
};
}
typedef uint16_t QueryFlags;

namespace QueryHitType {
enum Enum : int
{
    eNONE = 0,
    eTOUCH = 1,
    eBLOCK = 2,
};
}

struct QueryHit
{
    RigidActor* actor = nullptr;
    Shape* shape = nullptr;
    // Mesh shapes only; 0xFFFFFFFF for primitives.
    uint32_t faceIndex = 0xFFFFFFFFu;
};

struct LocationHit : QueryHit
{
    HitFlags flags = 0;
    Vec3 position;
    Vec3 normal;
    float distance = 0;
};

// An origin inside the shape is a hit at distance 0 with the origin as position and the reversed
// ray direction as normal.
struct RaycastHit : LocationHit
{
    float u = 0, v = 0;
};

// A start overlapping the shape is a hit at distance 0 with the reversed direction as normal.
struct SweepHit : LocationHit
{
};

struct OverlapHit : QueryHit
{
};

struct QueryFilterData
{
    FilterData data;
    QueryFlags flags = QueryFlag::eSTATIC | QueryFlag::eDYNAMIC;

    QueryFilterData() = default;
    explicit QueryFilterData(QueryFlags flags_) : flags(flags_) {}
    QueryFilterData(const FilterData& data_, QueryFlags flags_) : data(data_), flags(flags_) {}
};

class QueryFilterCallback
{
public:
    virtual ~QueryFilterCallback() = default;
    virtual QueryHitType::Enum preFilter(const FilterData& filterData, const Shape* shape, const RigidActor* actor,
                                         HitFlags& queryFlags) = 0;
    virtual QueryHitType::Enum postFilter(const FilterData& filterData, const QueryHit& hit) = 0;
};

template <class HitType>
struct HitCallback
{
    HitCallback(HitType* touchBuffer, uint32_t touchCapacity) : touches(touchBuffer), maxNbTouches(touchCapacity) {}
    virtual ~HitCallback() = default;

    // Called with a full buffer when more touches follow; answer true to go on.
    virtual bool processTouches(const HitType* buffer, uint32_t count) { (void)buffer; (void)count; return false; }
    virtual void finalizeQuery() {}

    bool hasAnyHits() const { return hasBlock || nbTouches > 0; }

    HitType block;
    bool hasBlock = false;
    HitType* touches;
    uint32_t maxNbTouches;
    uint32_t nbTouches = 0;
};

template <class HitType, uint32_t N = 0>
struct HitBuffer : HitCallback<HitType>
{
    HitBuffer() : HitCallback<HitType>(N > 0 ? buffer : nullptr, N) {}
    HitType buffer[N > 0 ? N : 1];
};

typedef HitCallback<RaycastHit> RaycastCallback;
typedef HitCallback<SweepHit> SweepCallback;
typedef HitCallback<OverlapHit> OverlapCallback;

} // namespace PhysicsSDK
