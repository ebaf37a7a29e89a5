/*
 * Exercises the two sorted containers, vector_map and sorted_vector, through both ways of filling
 * them. Single inserts keep the order and refuse a key that is present; bulk pushes ignore the
 * order until sort_clear_duplicates restores it. Iteration order and lookups are then checked,
 * also with a custom comparator and the engine's allocator.
 */
#include <gtest/gtest.h>

#include <string>
#include <strings.h>
#include <vector>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Containers/vector_map.h"

TEST(VectorMap, InsertOneKeepsOrderAndReportsExisting)
{
    vector_map<int, std::string> map;
    EXPECT_TRUE(map.insert_one({5, "five"}).second);
    EXPECT_TRUE(map.insert_one({1, "one"}).second);
    EXPECT_TRUE(map.insert_one({3, "three"}).second);

    auto again = map.insert_one({3, "drei"});
    EXPECT_FALSE(again.second);
    EXPECT_EQ("three", again.first->second); // the existing value stays

    std::vector<int> keys;
    for (const auto& kv : map)
        keys.push_back(kv.first);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), keys);
}

TEST(VectorMap, FindAndEraseOne)
{
    vector_map<int, int> map;
    // The keys arrive unsorted, and the failing lookups below cover a gap, the far end and the
    // front of the sorted range 2, 4, 6, 8.
    for (int k : {8, 2, 6, 4})
        map.insert(k, k * 10);
    ASSERT_NE(map.end(), map.find(6));
    EXPECT_EQ(60, map.find(6)->second);
    EXPECT_EQ(map.end(), map.find(5));  // between keys
    EXPECT_EQ(map.end(), map.find(9));  // past the last
    EXPECT_EQ(map.end(), map.find(1));  // before the first

    EXPECT_EQ(1u, map.erase_one(4));
    // Erasing a missing key reports 0 and leaves the size alone.
    EXPECT_EQ(0u, map.erase_one(4));
    EXPECT_EQ(3u, map.size());
    EXPECT_EQ(map.end(), map.find(4));
}

TEST(VectorMap, SubscriptInsertsValueInitialised)
{
    vector_map<std::string, int> map;
    map["b"] = 2;
    // Reading a missing key inserts it with the value 0, which is why the size is 2 afterwards and
    // "a" comes first.
    EXPECT_EQ(0, map["a"]);
    EXPECT_EQ(2, map["b"]);
    EXPECT_EQ(2u, map.size());
    EXPECT_EQ("a", map.begin()->first);
}

TEST(VectorMap, SortClearDuplicatesKeepsFirstOfEachRun)
{
    vector_map<int, char> map;
    map.push_unsorted(3, 'a');
    map.push_unsorted(1, 'b');
    map.push_unsorted(3, 'c');
    map.push_unsorted(2, 'd');
    map.push_unsorted(1, 'e');
    map.push_unsorted(3, 'f');
    // Key 3 was pushed with 'a', 'c' and 'f' and keeps 'a', the earliest. The sort therefore has
    // to preserve the push order among equal keys.
    map.sort_clear_duplicates();

    std::vector<std::pair<int, char>> contents(map.begin(), map.end());
    EXPECT_EQ((std::vector<std::pair<int, char>>{{1, 'b'}, {2, 'd'}, {3, 'a'}}), contents);
    EXPECT_EQ('d', map.find(2)->second);
}

TEST(VectorMap, CustomComparatorDecidesEquality)
{
    // Case-insensitive keys: "A" and "a" are the same key (neither orders before the other).
    struct NoCase
    {
        // The comparison must be strict: with <= each of two equal keys would order before the
        // other, and they would no longer count as the same key.
        bool operator()(const std::string& a, const std::string& b) const
        {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        }
    };
    vector_map<std::string, int, NoCase> map;
    map.insert("Alpha", 1);
    EXPECT_FALSE(map.insert("ALPHA", 2).second);
    ASSERT_NE(map.end(), map.find("alpha"));
    EXPECT_EQ(1, map.find("alpha")->second);
}

TEST(VectorMap, WorksWithEngineAllocator)
{
    vector_map<DerudStr, int, std::less<DerudStr>, stl_allocator<std::pair<DerudStr, int>, kMemString>> map;
    map.insert("m_Name", 1);
    map.insert("m_Enabled", 2);
    // 'E' sorts before 'N', so the key inserted second comes first.
    EXPECT_EQ("m_Enabled", map.begin()->first);
    EXPECT_EQ(1, map.find("m_Name")->second);
}

TEST(SortedVector, InsertFindEraseAndBulkFill)
{
    sorted_vector<int> set;
    EXPECT_TRUE(set.insert_one(4).second);
    EXPECT_TRUE(set.insert_one(2).second);
    EXPECT_FALSE(set.insert_one(4).second);
    EXPECT_EQ(2u, set.size());
    EXPECT_NE(set.end(), set.find(2));
    EXPECT_EQ(1u, set.erase_one(2));
    EXPECT_EQ(set.end(), set.find(2));

    // Bulk pushes may follow ordinary inserts: the 4 already held is sorted together with 9, 1, 9,
    // and the second 9 is dropped.
    set.push_unsorted(9);
    set.push_unsorted(1);
    set.push_unsorted(9);
    set.sort_clear_duplicates();
    EXPECT_EQ((std::vector<int>{1, 4, 9}), std::vector<int>(set.begin(), set.end()));
}
