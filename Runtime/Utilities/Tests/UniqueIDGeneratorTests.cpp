/*
 * Exercises a generator of 32-bit ids that carry a table index in the low 24 bits and a generation
 * in the top 8. Destroying an id puts its index on a free list, and the next creation takes it
 * from there with a higher generation, which is how old ids stop being valid. The tests follow
 * that cycle through reuse, wrap-around, wrong destroys, bulk release and a full table. Many
 * expected values are exact ids, so they depend on the order of the calls before them.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/Utilities/UniqueIDGenerator.h"

namespace
{
// The index half of an id: 0x02000001 gives 1.
uint32_t IndexOf(UniqueSmallID id)
{
    return id & UniqueIDGenerator::kIndexMask;
}

// The generation half: 0x02000001 gives 2. The id is unsigned, so the shift brings in zeros.
uint32_t GenerationOf(UniqueSmallID id)
{
    return id >> UniqueIDGenerator::kGenerationShift;
}

TEST(UniqueIDGenerator, FirstIdsAreIndexOneUpwardsInGenerationOne)
{
    UniqueIDGenerator generator(kMemDefault);
    EXPECT_EQ(0x01000001u, generator.CreateID());
    EXPECT_EQ(0x01000002u, generator.CreateID());
    EXPECT_EQ(0x01000003u, generator.CreateID());
    EXPECT_FALSE(generator.Exists(0));
}

TEST(UniqueIDGenerator, DestroyedIndexComesBackWithTheNextGeneration)
{
    UniqueIDGenerator generator(kMemDefault);
    const UniqueSmallID first = generator.CreateID();
    ASSERT_EQ(0x01000001u, first);
    generator.DestroyID(first);
    EXPECT_FALSE(generator.Exists(first));

    const UniqueSmallID second = generator.CreateID();
    // Same index 1, generation raised from 1 to 2. That difference alone makes the old id fail in
    // Exists below.
    EXPECT_EQ(0x02000001u, second);
    EXPECT_TRUE(generator.Exists(second));
    EXPECT_FALSE(generator.Exists(first));
}

TEST(UniqueIDGenerator, FreedIndicesAreReusedLastFreedFirst)
{
    UniqueIDGenerator generator(kMemDefault);
    std::vector<UniqueSmallID> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(generator.CreateID());
    generator.DestroyID(ids[1]);
    generator.DestroyID(ids[3]);
    // Indices 2 and 4 were freed in that order, so 4 returns first, then 2. With the free list
    // empty, the third call extends the table to index 6.
    EXPECT_EQ(4u, IndexOf(generator.CreateID()));
    EXPECT_EQ(2u, IndexOf(generator.CreateID()));
    EXPECT_EQ(6u, IndexOf(generator.CreateID()));
}

TEST(UniqueIDGenerator, GenerationWrapsAfter256Cycles)
{
    UniqueIDGenerator generator(kMemDefault);
    const UniqueSmallID start = generator.CreateID();
    UniqueSmallID id = start;
    std::set<uint32_t> generations;
    // With one index in use, each pass destroys and recreates it. The generation runs from 1 to
    // 255, then through 0, and is back at 1 after 256 passes, so the very first id becomes valid
    // again.
    for (int cycle = 0; cycle < 256; ++cycle)
    {
        generations.insert(GenerationOf(id));
        generator.DestroyID(id);
        id = generator.CreateID();
        ASSERT_EQ(1u, IndexOf(id));
    }
    EXPECT_EQ(start, id);
    EXPECT_EQ(256u, generations.size());
}

TEST(UniqueIDGenerator, StaleAndUnknownIdsAreNotDestroyedTwice)
{
    UniqueIDGenerator generator(kMemDefault);
    const UniqueSmallID a = generator.CreateID();
    const UniqueSmallID b = generator.CreateID();
    generator.DestroyID(a);
    // A second destroy of a, and ids never handed out, must not corrupt the free list...
    generator.DestroyID(a);
    generator.DestroyID(0x01000050u);
    generator.DestroyID(0);
    generator.DestroyPureIndex(0);
    generator.DestroyPureIndex(IndexOf(a));
    generator.DestroyPureIndex(1000);

    // ...so the next two ids are distinct and b is untouched.
    const UniqueSmallID c = generator.CreateID();
    const UniqueSmallID d = generator.CreateID();
    // Index 1 was freed once in effect, so c takes it and d gets the new index 3. Had the repeated
    // destroys linked it twice, d would have received index 1 as well.
    EXPECT_EQ(IndexOf(a), IndexOf(c));
    EXPECT_EQ(3u, IndexOf(d));
    EXPECT_TRUE(generator.Exists(b));
    EXPECT_TRUE(generator.Exists(c));
    EXPECT_TRUE(generator.Exists(d));
}

TEST(UniqueIDGenerator, PureIndicesShareTheFreeList)
{
    UniqueIDGenerator generator(kMemResource);
    EXPECT_EQ(1u, generator.CreatePureIndex());
    EXPECT_EQ(2u, generator.CreatePureIndex());
    generator.DestroyPureIndex(1);
    EXPECT_EQ(1u, generator.CreatePureIndex());
    // Index 1 was freed once, so its id now carries generation 2.
    EXPECT_TRUE(generator.Exists(0x02000001u)); // the generation still advanced
}

TEST(UniqueIDGenerator, DestroyAllIndicesFreesEveryLiveId)
{
    UniqueIDGenerator generator(kMemDefault);
    std::vector<UniqueSmallID> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(generator.CreateID());
    // One id is freed beforehand so that the bulk release meets an entry already on the free list
    // and must not link it again.
    generator.DestroyID(ids[4]);
    generator.DestroyAllIndices();
    for (UniqueSmallID id : ids)
        EXPECT_FALSE(generator.Exists(id));

    // All ten indices come back (in some order) before the table grows.
    std::set<uint32_t> indices;
    for (int i = 0; i < 10; ++i)
        indices.insert(IndexOf(generator.CreateID()));
    // Ten distinct values between 1 and 10 mean that no index was lost or handed out twice.
    EXPECT_EQ(10u, indices.size());
    EXPECT_EQ(1u, *indices.begin());
    EXPECT_EQ(10u, *indices.rbegin());
    EXPECT_EQ(11u, IndexOf(generator.CreateID()));
}

TEST(UniqueIDGenerator, CleanupReleasesTheTableAndAllowsAFreshStart)
{
    UniqueIDGenerator generator(kMemDefault);
    const UniqueSmallID id = generator.CreateID();
    generator.Cleanup();
    EXPECT_FALSE(generator.Exists(id));
    generator.DestroyID(id); // reported, harmless
    // The generation starts over as well, so this equals the id from before Cleanup. Ids kept
    // across a Cleanup can therefore not be told from new ones.
    EXPECT_EQ(0x01000001u, generator.CreateID());
}

TEST(UniqueIDGenerator, ExhaustionNeverHandsOutTheReservedIndex)
{
    // Every index from 1 to 0xFFFFFE is handed out once (64 MiB of table); the next request
    // fails instead of wrapping the index round to the reserved entry 0.
    UniqueIDGenerator generator(kMemDefault);
    UniqueSmallID last = 0;
    for (uint32_t i = 1; i < UniqueIDGenerator::kMaxIndexCount; ++i)
        last = generator.CreateID();
    // Index 0xFFFFFE in generation 1, the highest index handed out.
    EXPECT_EQ(0x01FFFFFEu, last);
    EXPECT_EQ(UniqueIDGenerator::kInvalidID, generator.CreateID());
    // Asked twice to show that a failed request leaves the generator in the same full state.
    EXPECT_EQ(UniqueIDGenerator::kInvalidID, generator.CreateID());

    // Freeing one makes exactly that one available again.
    generator.DestroyID(0x01000007u);
    // The free list still serves a full table: index 7 returns in generation 2, and the request
    // after it fails again.
    EXPECT_EQ(0x02000007u, generator.CreateID());
    EXPECT_EQ(UniqueIDGenerator::kInvalidID, generator.CreateID());
}
}
