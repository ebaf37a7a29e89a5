/*
 * Checks at compile time that the allocator and the string types carry their memory label, and at
 * run time that aligned allocation, node containers, string conversion and dense_hash_map work.
 * Each test builds its own containers, so nothing passes from one to the next.
 */
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Containers/dense_hash_map.h"

TEST(STLAllocator, CarriesLabelAndAlignment)
{
    static_assert(stl_allocator<char, kMemString>::kLabel == kMemString);
    static_assert(DerudStr::allocator_type::kLabel == kMemString);
    static_assert(TempString::allocator_type::kLabel == kMemTempAlloc);
    static_assert(FileString::allocator_type::kLabel == kMemFile);
    // Rebinding keeps the label: node containers allocate their nodes under it.
    static_assert(std::allocator_traits<stl_allocator<int, kMemFile>>::rebind_alloc<double>::kLabel == kMemFile);

    // Size and alignment are both 32, so the three elements allocated below lie at offsets 0, 32
    // and 64, and checking the first address covers the others.
    struct alignas(32) Wide
    {
        char c[32];
    };
    static_assert(stl_allocator<Wide, kMemSTL>::kAlignment == 32);
    stl_allocator<Wide, kMemSTL> allocator;
    Wide* p = allocator.allocate(3);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 32);
    allocator.deallocate(p, 3);
}

TEST(STLAllocator, NodeContainersAndStrings)
{
    std::map<int, DerudStr, std::less<int>, stl_allocator<std::pair<const int, DerudStr>, kMemSTL>> map;
    map[2] = "two";
    map[1] = "a string long enough to need its own heap block";
    EXPECT_EQ("two", map[2]);
    std::list<int, stl_allocator<int, kMemSTL>> list{1, 2, 3};
    EXPECT_EQ(3u, list.size());

    DerudStr s("abc");
    TempString t = ConvertString<TempString>(s);
    EXPECT_EQ("abc", t);
}

TEST(DenseHashMap, WorksOverEngineAllocatorWithEmptyAndDeletedKeys)
{
    dense_hash_map<int, int> map;
    // Both marker keys must be set before use, the empty one before the first insertion and the
    // deleted one before the first erase. Neither may serve as a real key; the loop's keys run
    // from 0 to 99.
    map.set_empty_key(-1);
    map.set_deleted_key(-2);
    for (int i = 0; i < 100; ++i)
        map[i] = i * i;
    EXPECT_EQ(100u, map.size());
    EXPECT_EQ(49, map[7]);
    map.erase(7);
    EXPECT_EQ(map.end(), map.find(7));
    EXPECT_EQ(99u, map.size());

    dense_hash_map<DerudStr, int, DerudStringHash> names;
    names.set_empty_key(DerudStr());
    // No deleted key is set for this map, since nothing is erased from it.
    names["m_Name"] = 1;
    EXPECT_EQ(1, names["m_Name"]);
    EXPECT_EQ(1u, names.size());
}
