/*
 * Checks the keyword table against known CRC32 values, against its own names and under concurrent
 * first use. Stored ids depend on the exact spelling of a name, so the tests pin names as well as
 * numbers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/KeywordTable.h"

using namespace dizozud;

TEST(KeywordTableTest, IdsAreTheStandardCrc32OfTheNames)
{
    crc32_table_t<79764919u>::init_table();
    EXPECT_TRUE(crc32_table_t<79764919u>::is_initialized());
    struct Case
    {
        eString index;
        const char* name;
        uint32_t id;
    };
    const Case cases[] = {
        {eT, "T", 0xBE047A60u},
        {eGravityWeight, "GravityWeight", 0x7D7FBE84u},
        {eDynamicCurve, "DynamicCurve", 0xC233C3B4u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.id, CRCKey(c.index)) << c.name;
        EXPECT_STREQ(c.name, ReserveKeywordTable()[c.index].name);
    }
    // A result for a fixed input outside the table pins the CRC variant itself, independently of
    // the keywords.
    EXPECT_EQ(0xCBF43926u, CRC32("123456789"));
    EXPECT_EQ(0u, CRC32(""));
}

TEST(KeywordTableTest, EveryEntryNamesItsOwnIdAndTheDottedNameKeepsItsDot)
{
    const ReflectionEntry* table = ReserveKeywordTable();
    EXPECT_EQ(103, eLastString);
    std::set<uint32_t> ids;
    for (int i = 0; i < eLastString; ++i)
    {
        EXPECT_EQ(CRC32(table[i].name), table[i].id) << i;
        ids.insert(table[i].id);
    }
    // As many distinct ids as entries means that no two keywords collide, so an id identifies one
    // keyword.
    EXPECT_EQ(103u, ids.size());
    EXPECT_STREQ("LeftFoot.WeightT", table[eLeftFootWeightT].name);
    EXPECT_STREQ("PositionX", table[ePositionX].name);
    EXPECT_STREQ("ScaleZ", table[eScaleZ].name);
}

TEST(KeywordTableTest, ConcurrentFirstCallersShareOneTable)
{
    std::vector<const ReflectionEntry*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The vector is sized beforehand and each thread writes its own slot, so no lock is needed.
    // The index is captured by value because the loop goes on changing it.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = ReserveKeywordTable(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const ReflectionEntry* table : seen)
        EXPECT_EQ(ReserveKeywordTable(), table);
}
