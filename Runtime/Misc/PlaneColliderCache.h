#pragma once

#include <cstdint>

#include "Runtime/Containers/dense_hash_map.h"
#include "Runtime/Math/Vector3.h"

// The plane a particle collision found in a spatial cell, with the two values the collision
// passes along (the collider's identification).
struct PlaneColliderCacheEntry
{
    Vector3f normal;
    float distance;
    int32_t firstValue;
    int32_t secondValue;
};

// Spatial hash in which particle collision remembers one plane per cell and direction class.
// Cells are s wide and deep and 4 s tall; the key is the MurmurHash64A of the three cell
// coordinates, its low 32 bits xor-ed with the direction class (0/1 for +x/-x, 2/3 for y, 4/5
// for z: the axis of the largest absolute component, x winning ties over y over z).
//
// Not thread-safe: one thread at a time.
class PlaneColliderCache_dense_hashmap
{
public:
    static constexpr uint64_t kSeed = 0xDEADBEEF186726FEull;

    PlaneColliderCache_dense_hashmap();

    // True and the stored values when the cell of `position` holds a plane for the direction
    // class of `direction`.
    bool Find(const Vector3f& position, const Vector3f& direction, Vector3f& outNormal, float& outDistance,
              int32_t& outFirstValue, int32_t& outSecondValue, float cellSize) const;

    // Stores the entry or overwrites the existing one; true when a new entry was added.
    bool Replace(const Vector3f& position, const Vector3f& direction, const Vector3f& normal, float distance,
                 int32_t firstValue, int32_t secondValue, float cellSize);

    void Clear() { m_Map.clear(); }
    size_t GetSize() const { return m_Map.size(); }

    // The key of a position and direction. A key that would equal the table's reserved empty or
    // deleted key (the cell (0, 0, 0) with direction +x hashes exactly to the deleted key) is
    // moved off it, since the table could neither store nor find it.
    static uint64_t ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize);
    static int DirectionClass(const Vector3f& direction);
    // floor(value / size) as an int: NaN gives 0, values beyond the int range are clamped.
    static int32_t CellCoordinate(float value, float size);
    static uint64_t EmptyKey();
    static uint64_t DeletedKey();
    static bool IsReservedKey(uint64_t key);

private:
    struct KeyHash
    {
        // The keys are hashes already.
        size_t operator()(uint64_t key) const { return (size_t)key; }
    };

    typedef dense_hash_map<uint64_t, PlaneColliderCacheEntry, KeyHash> Map;
    Map m_Map;
};
