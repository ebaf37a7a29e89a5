/*
 * Remembers collision planes in a hash table keyed by a 64-bit number made from a grid cell and
 * the dominant axis of a direction. Find and Replace both go through ComputeKey, so a plane is
 * found again only with the same cell size it was stored with. Positions are not kept in the
 * entry; a hit rests on the key alone.
 */
#include "Runtime/Misc/PlaneColliderCache.h"

#include <cmath>
#include <limits>

#include "Runtime/Utilities/MurmurHash2.h"

namespace
{
uint64_t HashCell(int32_t x, int32_t y, int32_t z)
{
    const int32_t cell[3] = {x, y, z};
    return MurmurHash64A(cell, sizeof(cell), PlaneColliderCache_dense_hashmap::kSeed);
}
}

uint64_t PlaneColliderCache_dense_hashmap::EmptyKey()
{
    static const uint64_t key = HashCell(2147483647, 2147483647, 2147483647);
    return key;
}

uint64_t PlaneColliderCache_dense_hashmap::DeletedKey()
{
    static const uint64_t key = HashCell(0, 0, 0);
    return key;
}

PlaneColliderCache_dense_hashmap::PlaneColliderCache_dense_hashmap()
{
    // Both reserved keys are set before the table is first used, since it marks free and erased
    // buckets with them.
    m_Map.set_empty_key(EmptyKey());
    m_Map.set_deleted_key(DeletedKey());
}

int32_t PlaneColliderCache_dense_hashmap::CellCoordinate(float value, float size)
{
    // floor, not truncation: -0.5 falls in cell -1 and 0.5 in cell 0, where a plain cast would
    // merge the two.
    float cell = std::floor(value / size);
    // NaN would fail both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(cell))
        return 0;
    // 2147483648.0f is the first float above the int range; -2147483648.0f is exactly INT_MIN.
    if (cell >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (cell <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return (int32_t)cell;
}

int PlaneColliderCache_dense_hashmap::DirectionClass(const Vector3f& direction)
{
    float ax = std::fabs(direction.x);
    float ay = std::fabs(direction.y);
    float az = std::fabs(direction.z);
    // The direction (1, 1, 0) gives 0 through the tie rule. A zero vector also stops here and
    // gives 1, because 0 is not greater than 0.
    if (ax >= ay && ax >= az)
        return direction.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return direction.y > 0.0f ? 2 : 3;
    return direction.z > 0.0f ? 4 : 5;
}

bool PlaneColliderCache_dense_hashmap::IsReservedKey(uint64_t key)
{
    return key == EmptyKey() || key == DeletedKey();
}

uint64_t PlaneColliderCache_dense_hashmap::ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize)
{
    // With cell size 2, the position (5, 5, -1) gives the cell (2, 0, -1): y is divided by 8.
    uint64_t key = HashCell(CellCoordinate(position.x, cellSize),
                            CellCoordinate(position.y, 4.0f * cellSize),
                            CellCoordinate(position.z, cellSize));
    key ^= (uint64_t)DirectionClass(direction);
    // A 64-bit collision with another cell after the move is as unlikely as any other. Two
    // different bits: one flip may land on the other reserved key, a second one cannot.
    if (IsReservedKey(key))
        key ^= 0x8000000000000000ull;
    if (IsReservedKey(key))
        key ^= 0x4000000000000000ull;
    return key;
}

bool PlaneColliderCache_dense_hashmap::Find(const Vector3f& position, const Vector3f& direction, Vector3f& outNormal,
                                            float& outDistance, int32_t& outFirstValue, int32_t& outSecondValue,
                                            float cellSize) const
{
    // On a miss the out parameters keep the caller's values.
    Map::const_iterator it = m_Map.find(ComputeKey(position, direction, cellSize));
    if (it == m_Map.end())
        return false;
    outNormal = it->second.normal;
    outDistance = it->second.distance;
    outFirstValue = it->second.firstValue;
    outSecondValue = it->second.secondValue;
    return true;
}

bool PlaneColliderCache_dense_hashmap::Replace(const Vector3f& position, const Vector3f& direction, const Vector3f& normal,
                                               float distance, int32_t firstValue, int32_t secondValue, float cellSize)
{
    PlaneColliderCacheEntry entry{normal, distance, firstValue, secondValue};
    std::pair<Map::iterator, bool> result = m_Map.insert(std::make_pair(ComputeKey(position, direction, cellSize), entry));
    // insert leaves an existing entry as it was and returns its position, so the new plane has to
    // be assigned over it.
    if (!result.second)
        result.first->second = entry;
    return result.second;
}
