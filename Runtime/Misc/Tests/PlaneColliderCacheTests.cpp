/*
 * Checks a cache that stores a plane (normal, distance and two integers) per grid cell and main
 * direction of view. A position is floored to a cell, the cell is hashed, and the hash is xored
 * with a direction class from 0 to 5 to give the key. Replace and Find both take the position,
 * direction and cell size, so a lookup hits only when all three lead to the same key. The tests go
 * from the key's parts to whole entries, including the keys the hash map reserves for itself.
 */
#include "Runtime/Misc/PlaneColliderCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Utilities/MurmurHash2.h"

namespace
{
uint64_t CellHash(int32_t x, int32_t y, int32_t z)
{
    // The hash covers the raw bytes of three 32-bit integers in x, y, z order. Another order,
    // width or seed would give other keys than ComputeKey.
    const int32_t cell[3] = {x, y, z};
    return MurmurHash64A(cell, sizeof(cell), 0xDEADBEEF186726FEull);
}

TEST(PlaneColliderCacheTest, KeyIsTheHashOfTheCellXoredWithTheDirectionClass)
{
    // Cells are 2 wide and deep, 8 tall here.
    Vector3f position(5.0f, -3.0f, 17.9f);
    // With size 2, x is 5 / 2 = 2.5, floored to 2. The height is four times the size, so y is -3 /
    // 8 = -0.375, floored to -1. For z, 17.9 / 2 = 8.95 gives 8.
    uint64_t cell = CellHash(2, -1, 8);
    // The axis with the largest absolute component picks the pair 0/1, 2/3 or 4/5, and a positive
    // sign picks the even value. Here x = 1 beats y = 0.5 and is positive, so the class is 0.
    EXPECT_EQ(cell ^ 0, PlaneColliderCache_dense_hashmap::ComputeKey(position, Vector3f(1, 0.5f, 0), 2.0f));
    EXPECT_EQ(cell ^ 1, PlaneColliderCache_dense_hashmap::ComputeKey(position, Vector3f(-1, 0, 0), 2.0f));
    EXPECT_EQ(cell ^ 2, PlaneColliderCache_dense_hashmap::ComputeKey(position, Vector3f(0, 2, 1), 2.0f));
    EXPECT_EQ(cell ^ 3, PlaneColliderCache_dense_hashmap::ComputeKey(position, Vector3f(0, -2, 1), 2.0f));
    EXPECT_EQ(cell ^ 4, PlaneColliderCache_dense_hashmap::ComputeKey(position, Vector3f(0.1f, 0, 3), 2.0f));
    EXPECT_EQ(cell ^ 5, PlaneColliderCache_dense_hashmap::ComputeKey(position, Vector3f(0, 0.2f, -3), 2.0f));
}

TEST(PlaneColliderCacheTest, DirectionClassTable)
{
    struct Case
    {
        Vector3f direction;
        int expected;
    };
    // In the last case |y| = 0.9 just beats |z| = 0.89, and y is negative, hence 3. The vectors
    // need not have unit length.
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0},    // ties: x first
        {Vector3f(-1, 1, -1), 1},
        {Vector3f(0, 1, 1), 2},    // then y
        {Vector3f(0, -1, 1), 3},
        {Vector3f(0, 0, 1), 4},
        {Vector3f(0, 0, -1), 5},
        {Vector3f(0, 0, 0), 1},    // zero is not positive: the odd value
        {Vector3f(0.3f, -0.9f, 0.89f), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, PlaneColliderCache_dense_hashmap::DirectionClass(c.direction))
            << c.direction.x << "," << c.direction.y << "," << c.direction.z;
}

TEST(PlaneColliderCacheTest, CellCoordinatesFloorAndStayInRange)
{
    EXPECT_EQ(0, PlaneColliderCache_dense_hashmap::CellCoordinate(0.99f, 1.0f));
    // Flooring matters below zero: cutting off the fraction would put -0.01 into cell 0 and make
    // that cell twice as wide as the others.
    EXPECT_EQ(-1, PlaneColliderCache_dense_hashmap::CellCoordinate(-0.01f, 1.0f));
    EXPECT_EQ(-3, PlaneColliderCache_dense_hashmap::CellCoordinate(-5.0f, 2.0f));
    // NaN and values beyond the 32-bit range have no valid conversion to an integer, so they need
    // results of their own: 0 for NaN, and the nearest limit for the rest.
    EXPECT_EQ(0, PlaneColliderCache_dense_hashmap::CellCoordinate(std::numeric_limits<float>::quiet_NaN(), 1.0f));
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), PlaneColliderCache_dense_hashmap::CellCoordinate(1e30f, 1.0f));
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), PlaneColliderCache_dense_hashmap::CellCoordinate(-1e30f, 1.0f));
    // Dividing by a cell size of zero gives infinity, which ends at the upper limit like any other
    // value that is too large.
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), PlaneColliderCache_dense_hashmap::CellCoordinate(1.0f, 0.0f));
}

TEST(PlaneColliderCacheTest, OppositeVerticalDirectionsInOneCellAreSeparateEntries)
{
    PlaneColliderCache_dense_hashmap cache;
    Vector3f a(0.2f, 0.5f, 0.3f);
    Vector3f b(0.7f, 3.9f, 0.6f); // same cell: the cell is 4 tall
    EXPECT_NE(PlaneColliderCache_dense_hashmap::ComputeKey(a, Vector3f(0, 1, 0), 1.0f),
              PlaneColliderCache_dense_hashmap::ComputeKey(b, Vector3f(0, -1, 0), 1.0f));
    // A slight tilt does not change the key: y = 1 still outweighs x = 0.1, so both directions are
    // class 2.
    EXPECT_EQ(PlaneColliderCache_dense_hashmap::ComputeKey(a, Vector3f(0, 1, 0), 1.0f),
              PlaneColliderCache_dense_hashmap::ComputeKey(b, Vector3f(0.1f, 1, 0), 1.0f));

    // Replace returns true when it adds an entry. Both calls do, since up is class 2 and down is
    // class 3 in the same cell.
    EXPECT_TRUE(cache.Replace(a, Vector3f(0, 1, 0), Vector3f(0, 1, 0), 1.0f, 10, 11, 1.0f));
    EXPECT_TRUE(cache.Replace(b, Vector3f(0, -1, 0), Vector3f(0, -1, 0), 2.0f, 20, 21, 1.0f));
    EXPECT_EQ(2u, cache.GetSize());

    Vector3f normal;
    float distance = 0;
    int32_t first = 0, second = 0;
    // The lookup uses b and a longer vector, yet returns what was stored at a: only the cell and
    // the direction class count.
    ASSERT_TRUE(cache.Find(b, Vector3f(0, 5, 0), normal, distance, first, second, 1.0f));
    EXPECT_EQ(Vector3f(0, 1, 0), normal);
    EXPECT_EQ(1.0f, distance);
    EXPECT_EQ(10, first);
    EXPECT_EQ(11, second);
    // Two misses: the first has the right cell but class 0, the second the right class but y =
    // 4.5, which is cell 1 of height 4.
    EXPECT_FALSE(cache.Find(a, Vector3f(1, 0, 0), normal, distance, first, second, 1.0f));
    EXPECT_FALSE(cache.Find(Vector3f(0.5f, 4.5f, 0.5f), Vector3f(0, 1, 0), normal, distance, first, second, 1.0f));
}

TEST(PlaneColliderCacheTest, SecondReplaceOverwritesAndReportsNoNewEntry)
{
    PlaneColliderCache_dense_hashmap cache;
    Vector3f p(10.0f, 10.0f, 10.0f);
    Vector3f d(0, 0, 1);
    EXPECT_TRUE(cache.Replace(p, d, Vector3f(1, 0, 0), 3.0f, 1, 2, 0.5f));
    EXPECT_FALSE(cache.Replace(p, d, Vector3f(0, 0, 1), 4.0f, 5, 6, 0.5f));
    EXPECT_EQ(1u, cache.GetSize());
    Vector3f normal;
    float distance = 0;
    int32_t first = 0, second = 0;
    ASSERT_TRUE(cache.Find(p, d, normal, distance, first, second, 0.5f));
    EXPECT_EQ(Vector3f(0, 0, 1), normal);
    EXPECT_EQ(4.0f, distance);
    EXPECT_EQ(5, first);
    EXPECT_EQ(6, second);
}

TEST(PlaneColliderCacheTest, CellsWhoseKeyIsReservedAreStoredAndFound)
{
    // The cell (0, 0, 0) seen along +x hashes to the deleted key, and the far corner cell along
    // +x to the empty key: both must still work as ordinary cells.
    EXPECT_EQ(CellHash(0, 0, 0), PlaneColliderCache_dense_hashmap::DeletedKey());
    EXPECT_EQ(CellHash(2147483647, 2147483647, 2147483647), PlaneColliderCache_dense_hashmap::EmptyKey());

    PlaneColliderCache_dense_hashmap cache;
    // The second position is clamped to 2147483647 on each axis, which makes it the far corner
    // cell.
    const Vector3f positions[] = {Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1e30f, 1e30f, 1e30f)};
    for (const Vector3f& position : positions)
    {
        uint64_t key = PlaneColliderCache_dense_hashmap::ComputeKey(position, Vector3f(1, 0, 0), 1.0f);
        // Direction +x is class 0, and xor with 0 leaves the hash as it is. ComputeKey therefore
        // has to swap a reserved value for another key, or the map would take the entry for a free
        // or deleted slot.
        EXPECT_NE(PlaneColliderCache_dense_hashmap::EmptyKey(), key);
        EXPECT_NE(PlaneColliderCache_dense_hashmap::DeletedKey(), key);
        EXPECT_TRUE(cache.Replace(position, Vector3f(1, 0, 0), Vector3f(1, 0, 0), 7.0f, 1, 1, 1.0f));
        // The replacement key must be the same on each call, otherwise this would add a second
        // entry instead of overwriting the first.
        EXPECT_FALSE(cache.Replace(position, Vector3f(1, 0, 0), Vector3f(1, 0, 0), 8.0f, 2, 2, 1.0f));
        Vector3f normal;
        float distance = 0;
        int32_t first = 0, second = 0;
        ASSERT_TRUE(cache.Find(position, Vector3f(1, 0, 0), normal, distance, first, second, 1.0f));
        EXPECT_EQ(8.0f, distance);
    }
    EXPECT_EQ(2u, cache.GetSize());
}

TEST(PlaneColliderCacheTest, ManyCellsStayDistinct)
{
    PlaneColliderCache_dense_hashmap cache;
    // Counts the true results of Replace, so one collision between two cells would leave the sum
    // below 2400.
    int added = 0;
    for (int x = -10; x < 10; ++x)
        for (int y = -3; y < 3; ++y)
            for (int z = -10; z < 10; ++z)
                added += cache.Replace(Vector3f(x + 0.5f, y * 4.0f + 1.0f, z + 0.5f), Vector3f(0, 0, -1),
                                       Vector3f(0, 0, 1), (float)x, x, z, 1.0f);
    EXPECT_EQ(20 * 6 * 20, added);
    Vector3f normal;
    float distance = 0;
    int32_t first = 0, second = 0;
    // The position lies in cell (-7, -2, 3): -6.9 floors to -7, -7.5 / 4 = -1.875 floors to -2,
    // and 3.1 to 3. The loop stored x and z as the two integers, so -7 and 3 come back.
    ASSERT_TRUE(cache.Find(Vector3f(-6.9f, -7.5f, 3.1f), Vector3f(0, 0, -1), normal, distance, first, second, 1.0f));
    EXPECT_EQ(-7, first);
    EXPECT_EQ(3, second);
    cache.Clear();
    EXPECT_FALSE(cache.Find(Vector3f(-6.9f, -7.5f, 3.1f), Vector3f(0, 0, -1), normal, distance, first, second, 1.0f));
}
}
