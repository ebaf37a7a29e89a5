#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemSorting.h"

namespace
{
// Particle i carries i in every channel, so after a sort each channel must agree on who it is.
void FillTagged(ParticleSystemParticles& p, const std::vector<float>& ages, const std::vector<float>& depths)
{
    p.SetUsesAxisOfRotation();
    p.SetUses3DRotation();
    p.SetUsesRotationalSpeed();
    p.SetUsesInitialVelocity();
    p.SetUsesEmitAccumulator(2);
    const size_t n = ages.size();
    p.array_resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        const float tag = (float)i;
        p.position[i] = Vector3f(tag, tag, -depths[i]);  // in front of a camera looking down -z
        p.velocity[i] = p.animatedVelocity[i] = p.initialVelocity[i] = p.axisOfRotation[i] = Vector3f(tag, 0, 0);
        p.rotation[i] = p.rotationX[i] = p.rotationY[i] = tag;
        p.angularVelocity[i] = p.angularVelocityX[i] = p.angularVelocityY[i] = tag;
        p.size[i] = tag;
        p.color[i] = ColorRGBA32((uint8_t)i, 0, 0, 255);
        p.randomSeed[i] = (uint32_t)i;
        p.ageInPercent[i] = ages[i];
        p.invStartLifetime[i] = tag;
        p.emitAccumulator[0][i] = p.emitAccumulator[1][i] = tag;
    }
}

// The original index of each stored particle, checked across every channel.
std::vector<uint32_t> StoredOrder(const ParticleSystemParticles& p)
{
    std::vector<uint32_t> order;
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        const uint32_t who = p.randomSeed[i];
        const float tag = (float)who;
        EXPECT_EQ(tag, p.position[i].x);
        EXPECT_EQ(tag, p.velocity[i].x);
        EXPECT_EQ(tag, p.animatedVelocity[i].x);
        EXPECT_EQ(tag, p.initialVelocity[i].x);
        EXPECT_EQ(tag, p.axisOfRotation[i].x);
        EXPECT_EQ(tag, p.rotation[i]);
        EXPECT_EQ(tag, p.rotationX[i]);
        EXPECT_EQ(tag, p.rotationY[i]);
        EXPECT_EQ(tag, p.angularVelocity[i]);
        EXPECT_EQ(tag, p.angularVelocityX[i]);
        EXPECT_EQ(tag, p.angularVelocityY[i]);
        EXPECT_EQ(tag, p.size[i]);
        EXPECT_EQ(who, p.color[i].r);
        EXPECT_EQ(tag, p.invStartLifetime[i]);
        EXPECT_EQ(tag, p.emitAccumulator[0][i]);
        EXPECT_EQ(tag, p.emitAccumulator[1][i]);
        order.push_back(who);
    }
    return order;
}
}

TEST(ParticleSorting, OrdersKeepEveryChannelWithItsParticle)
{
    const std::vector<float> ages = {10.0f, 90.0f, 50.0f};
    const std::vector<float> depths = {1.0f, 5.0f, 3.0f};
    const struct
    {
        int mode;
        std::vector<uint32_t> order;
    } cases[] = {
        {kSortNone, {0, 1, 2}},
        {kSortOldestInFront, {0, 2, 1}},    // ages 10, 50, 90: the oldest drawn last
        {kSortYoungestInFront, {1, 2, 0}},  // ages 90, 50, 10
        {kSortByDistance, {1, 2, 0}},       // depths 5, 3, 1: far first
        {4, {0, 1, 2}},                     // outside the modes: nothing moves
        {-7, {0, 1, 2}},
    };
    const Matrix4x4f identity;
    for (const auto& c : cases)
    {
        ParticleSystemParticles p;
        FillTagged(p, ages, depths);
        Sort(identity, identity, p, c.mode);
        EXPECT_EQ(c.order, StoredOrder(p)) << c.mode;
    }
}

TEST(ParticleSorting, LargeStoresUseTheHeapAndStillSort)
{
    const size_t n = 1000;
    std::vector<float> ages(n), depths(n);
    for (size_t i = 0; i < n; ++i)
    {
        ages[i] = (float)((i * 7919) % 1000) * 0.1f;
        depths[i] = 1.0f;
    }
    ParticleSystemParticles p;
    FillTagged(p, ages, depths);
    for (size_t i = 0; i < n; ++i)
        p.color[i] = ColorRGBA32(0, 0, 0, 255);  // the tag does not fit a byte here
    Sort(Matrix4x4f(), Matrix4x4f(), p, kSortYoungestInFront);
    for (size_t i = 1; i < n; ++i)
        ASSERT_GE(p.ageInPercent[i - 1], p.ageInPercent[i]) << i;
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ((float)p.randomSeed[i], p.size[i]);
}

TEST(ParticleSorting, DistanceKeysBehindTheCameraClampToOneValue)
{
    ParticleSystemParticles p;
    FillTagged(p, {1.0f, 2.0f}, {-1.0f, -4.0f});  // both behind the plane
    ParticleSort entries[2];
    GenerateSortIndices(entries, MakeSortPlane(Matrix4x4f(), Matrix4x4f()), p, kSortByDistance);
    EXPECT_EQ(0xB4000000u, entries[0].key);
    EXPECT_EQ(0xB4000000u, entries[1].key);

    // A mode without keys leaves the entries alone.
    ParticleSort untouched[2] = {{7, 7}, {9, 9}};
    GenerateSortIndices(untouched, MakeSortPlane(Matrix4x4f(), Matrix4x4f()), p, 9);
    EXPECT_EQ(7u, untouched[0].key);
    EXPECT_EQ(9u, untouched[1].index);

    EXPECT_EQ(kSortNone, SanitizeSortMode(4));
    EXPECT_EQ(kSortNone, SanitizeSortMode(-1));
    EXPECT_EQ(kSortYoungestInFront, SanitizeSortMode(3));

    ParticleSystemParticles empty;
    Sort(Matrix4x4f(), Matrix4x4f(), empty, kSortByDistance);
    EXPECT_EQ(0u, empty.array_size());
}
