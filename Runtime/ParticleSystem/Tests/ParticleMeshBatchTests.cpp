// Mesh particles: which mesh a particle draws and how the particles are cut into batches that
// 16-bit indices can address.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/ParticleSystem/ParticleMeshBatches.h"

namespace
{
// The selection value written out: the first output of the generator seeded with seed + BC524E5F.
float SelectionValue(uint32_t seed)
{
    // The sum wraps modulo 2^32, so the seed 0xFFFFFFFF tested below is as valid as 0.
    const uint32_t h = seed + 0xBC524E5Fu;
    const uint32_t w = h * 1790253981u + 1900727103u;
    const uint32_t t = h ^ (h << 11);
    // The mask keeps 23 bits and w >> 19 has at most 13, so the last xor cannot reach past them:
    // value stays in 0 to 8388607.
    const uint32_t value = ((w ^ t ^ (t >> 8)) & 0x7FFFFFu) ^ (w >> 19);
    // These bits are the float just above 2^-23, so the largest value, 8388607, rounds to exactly
    // 1.0 and the result can reach both 0 and 1. The memcpy reads the bits as a float without
    // breaking the aliasing rules.
    uint32_t bits = 0x34000001u;
    float scale;
    std::memcpy(&scale, &bits, sizeof(scale));
    return (float)value * scale;
}

std::vector<uint32_t> Seeds(size_t n)
{
    std::vector<uint32_t> seeds(n);
    // The multiplier is odd, so no two indices below 2^32 give the same seed after the cut to 32
    // bits. The first seed is 0.
    for (size_t i = 0; i < n; ++i)
        seeds[i] = (uint32_t)(i * 2654435761u);
    return seeds;
}
}

TEST(ParticleMeshBatches, ACubeMeshOf24VerticesSplitsTwoThousandParticlesAt1365)
{
    // 1365 cubes take 32760 vertices, within the 32767 of one batch; one more would make 32784.
    // The 49140 indices of that batch set no limit.
    const ParticleMeshSize cube{24, 36};
    const std::vector<uint32_t> seeds = Seeds(2000);
    ParticleMeshBatches batches;
    ScopedLogCapture log;
    EXPECT_TRUE(PlanParticleMeshBatches(seeds.data(), seeds.size(), &cube, 1, batches));
    EXPECT_EQ(0, log.Count(kMeshParticleTooManyVerticesWarning));
    ASSERT_EQ(2, batches.batchCount);
    EXPECT_EQ(1365u, batches.particleEnd[0]);
    EXPECT_EQ(32760u, batches.vertexEnd[0]);
    EXPECT_EQ(1365u * 36u, batches.indexEnd[0]);
    // The ends are running totals, not sizes: the second batch holds 2000 - 1365 = 635 particles,
    // but its vertex end is 2000 × 24 = 48000.
    EXPECT_EQ(2000u, batches.particleEnd[1]);
    EXPECT_EQ(48000u, batches.vertexEnd[1]);
    EXPECT_EQ(72000u, batches.indexEnd[1]);
}

TEST(ParticleMeshBatches, MoreThanEightBatchesWarnAndDropTheRest)
{
    // Six of these meshes take 30000 vertices and a seventh would make 35000, so eight batches
    // hold 48 of the 60 particles.
    const ParticleMeshSize big{5000, 9000};
    const std::vector<uint32_t> seeds = Seeds(60);
    ParticleMeshBatches batches;
    ScopedLogCapture log;
    EXPECT_FALSE(PlanParticleMeshBatches(seeds.data(), seeds.size(), &big, 1, batches));
    EXPECT_EQ(1, log.Count(kMeshParticleTooManyVerticesWarning));
    ASSERT_EQ(ParticleMeshBatches::kMaxBatches, batches.batchCount);
    for (int b = 0; b < batches.batchCount; ++b)
        EXPECT_EQ((uint32_t)(6 * (b + 1)), batches.particleEnd[b]) << b;
    EXPECT_EQ(48u, batches.particleEnd[7]);

    // No particles: one empty batch.
    EXPECT_TRUE(PlanParticleMeshBatches(nullptr, 0, &big, 1, batches));
    // The table still held eight batches from the call above, so a plan has to start over instead
    // of appending.
    EXPECT_EQ(1, batches.batchCount);
    EXPECT_EQ(0u, batches.vertexEnd[0]);
}

TEST(ParticleMeshBatches, SeedsPickEveryMeshAboutEquallyAndAlwaysTheSame)
{
    for (uint32_t seed : {0u, 1u, 4920u, 0xFFFFFFFFu, 123456789u})
    {
        const float x = SelectionValue(seed);
        int expected = 0;
        // Finds the first quarter whose upper edge is not below x, with the edge belonging to the
        // lower mesh: 0.25 gives 0 and 0.3 gives 1. The bound of 3 keeps x = 1.0 on the last mesh.
        while (expected < 3 && !(x <= 0.25f * (float)(expected + 1)))
            ++expected;
        EXPECT_EQ(expected, SelectParticleMesh(seed, 4)) << seed;
    }
    int counts[4] = {};
    const std::vector<uint32_t> seeds = Seeds(40000);
    for (uint32_t seed : seeds)
    {
        const int mesh = SelectParticleMesh(seed, 4);
        ASSERT_GE(mesh, 0);
        ASSERT_LT(mesh, 4);
        ++counts[mesh];
        EXPECT_EQ(mesh, SelectParticleMesh(seed, 4));
    }
    for (int m = 0; m < 4; ++m)
    {
        // An even split of 40000 seeds is 10000 a mesh; the limits allow a tenth either way.
        EXPECT_GT(counts[m], 9000) << m;
        EXPECT_LT(counts[m], 11000) << m;
    }
    EXPECT_EQ(0, SelectParticleMesh(77u, 1));

    // Two meshes of different sizes: every particle counts the one its seed picks.
    const ParticleMeshSize meshes[2] = {{10, 12}, {100, 300}};
    const std::vector<uint32_t> some = Seeds(50);
    uint32_t vertices = 0, indices = 0;
    for (uint32_t seed : some)
    {
        // Even if all 50 seeds picked the larger mesh, 5000 vertices would fit in one batch, so
        // the first batch's ends are the totals.
        vertices += meshes[SelectParticleMesh(seed, 2)].vertexCount;
        indices += meshes[SelectParticleMesh(seed, 2)].indexCount;
    }
    ParticleMeshBatches batches;
    EXPECT_TRUE(PlanParticleMeshBatches(some.data(), some.size(), meshes, 2, batches));
    ASSERT_EQ(1, batches.batchCount);
    EXPECT_EQ(vertices, batches.vertexEnd[0]);
    EXPECT_EQ(indices, batches.indexEnd[0]);
}

// The room asked for before the job sorts covers the batches of any order, and never more than
// eight batches hold.
TEST(ParticleMeshBatches, TheRoomCoversEveryOrderUpToWhatEightBatchesHold)
{
    const ParticleMeshSize meshes[2] = {{4, 6}, {5000, 30000}};
    struct Case
    {
        size_t particles;
        int meshCount;
    };
    // The 400 and 5000 particle cases go past what eight batches hold: some 200 large meshes alone
    // need about 1000000 vertices, against 8 × 32767 = 262136.
    for (const Case& c : {Case{0, 2}, Case{50, 1}, Case{50, 2}, Case{400, 2}, Case{5000, 2}})
    {
        const std::vector<uint32_t> seeds = Seeds(c.particles);
        uint64_t vertices = 0, indices = 0;
        for (uint32_t seed : seeds)
        {
            const ParticleMeshSize& mesh = meshes[c.meshCount == 1 ? 0 : SelectParticleMesh(seed, c.meshCount)];
            vertices += mesh.vertexCount;
            indices += mesh.indexCount;
        }
        const ParticleMeshRoom room = CalculateParticleMeshRoom(seeds.data(), seeds.size(), meshes, c.meshCount);
        EXPECT_EQ(std::min<uint64_t>(vertices, 8u * 32767u), room.vertices) << c.particles;
        EXPECT_LE(room.indices, indices) << c.particles;
        // Cut in storage order and reversed: both fit.
        std::vector<uint32_t> reversed(seeds.rbegin(), seeds.rend());
        // The cast gives both pointers the same type, which the braced list needs because only
        // seeds is const.
        for (const std::vector<uint32_t>* order : {&seeds, (const std::vector<uint32_t>*)&reversed})
        {
            ParticleMeshBatches batches;
            CutParticleMeshBatches(order->data(), order->size(), meshes, c.meshCount, batches);
            // The last end is the total of all batches. With no particles the cut must still leave
            // one batch, or the index would be -1.
            EXPECT_LE(batches.vertexEnd[batches.batchCount - 1], room.vertices) << c.particles;
            EXPECT_LE(batches.indexEnd[batches.batchCount - 1], room.indices) << c.particles;
        }
    }
}
