// The shader-facing side of shadows: availability, soft shadows, the keyword choice, the cascade
// values of the collect pass; the per-camera shadow map cache; the caster sort keys, order,
// batch breaks, stack or heap sort buffer, viewports and bias values.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Camera/Culling/Tests/CullingTestSupport.h"
#include "Runtime/Camera/Shadows/ShadowCasterSort.h"
#include "Runtime/Camera/Shadows/ShadowMapCache.h"
#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// A baseline with shadow support. Tests copy it and change one capability at a time, so a failed
// check points to that capability.
GraphicsCaps ShadowCapableCaps()
{
    GraphicsCaps caps;
    caps.hasRenderToTexture = caps.hasRenderToCubemapDepth = true;
    caps.npotRT = 2;
    caps.isOpenGLES2 = false;
    return caps;
}

TEST(ShadowShaderState, Availability)
{
    GraphicsCaps caps = ShadowCapableCaps();
    EXPECT_TRUE(CheckPlatformSupportsShadows(caps));
    EXPECT_TRUE(ShouldUseShadows(caps, 2, 50.0f, true));
    // A distance of 0 refuses shadows only when the last argument asks for the distance check; the
    // next line passes false and gets shadows at the same distance.
    EXPECT_FALSE(ShouldUseShadows(caps, 2, 0.0f, true));  // no distance
    EXPECT_TRUE(ShouldUseShadows(caps, 2, 0.0f, false));
    EXPECT_FALSE(ShouldUseShadows(caps, 0, 50.0f, false));  // quality without shadows
    EXPECT_TRUE(GetSoftShadowsEnabled(caps, 2, 50.0f));
    EXPECT_FALSE(GetSoftShadowsEnabled(caps, 1, 50.0f));  // hard only
    EXPECT_FALSE(GetSoftShadowsEnabled(caps, 2, 0.0f));

    // The same caps object goes on as ES 2 from here, so order matters: both refusals must be
    // checked before hasShadowSamplers is set, which brings platform support back.
    caps.isOpenGLES2 = true;
    EXPECT_FALSE(GetSoftShadowsEnabled(caps, 2, 50.0f));
    EXPECT_FALSE(CheckPlatformSupportsShadows(caps));  // ES 2 without shadow samplers
    caps.hasShadowSamplers = true;
    EXPECT_TRUE(CheckPlatformSupportsShadows(caps));
    for (bool GraphicsCaps::*flag : {&GraphicsCaps::hasRenderToTexture, &GraphicsCaps::hasRenderToCubemap})
    {
        GraphicsCaps without = ShadowCapableCaps();
        without.*flag = false;
        EXPECT_FALSE(CheckPlatformSupportsShadows(without));
        // With quality 2 and the distance check off, the missing capability is the only thing left
        // that can refuse shadows.
        EXPECT_FALSE(ShouldUseShadows(without, 2, 50.0f, false));
    }
    GraphicsCaps noNPOT = ShadowCapableCaps();
    noNPOT.npotRT = 0;
    EXPECT_FALSE(CheckPlatformSupportsShadows(noNPOT));
}

// Gives each test its own ShaderPassContext, and reads the result back as the list of shadow
// keywords that are on.
class ShadowKeywordsTest : public ::testing::Test
{
protected:
    ShadowKeywordsTest()
    {
        // The keyword registry is global while the fixture is constructed once per test, so a
        // later test must not initialize it again.
        if (!keywords::IsInitialized())
            keywords::Initialize();
        CommonPropertyNames::StaticInitialize();
    }
    // Names come out in the order of the list below, not in the order they were enabled, so
    // expected lists must follow that order. Keywords outside the list, such as SPOT, are not
    // reported.
    std::vector<std::string> On() const
    {
        std::vector<std::string> on;
        for (const char* name : {"SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
                                 "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "SHADOWS_SINGLE_CASCADE"})
            if (m_Context.keywords.IsEnabled(keywords::Create(name)))
                on.push_back(name);
        return on;
    }
    ShaderPassContext m_Context;
};

using Names = std::vector<std::string>;

TEST_F(ShadowKeywordsTest, KeywordTable)
{
    // Three settings drive the table: stableNative has projection 1 and a native shadow map,
    // collect adds screen-space shadows to it, and closeDepth has projection 0.
    // SHADOWS_SPLIT_SPHERES is expected only for directional lights with projection 1.
    ShadowKeywordSettings stableNative;
    stableNative.shadowProjection = 1;
    stableNative.hasNativeShadowMap = true;
    ShadowKeywordSettings collect = stableNative;
    collect.useScreenSpaceShadows = true;
    ShadowKeywordSettings closeDepth;
    closeDepth.shadowProjection = 0;
    // SHADOWS_SOFT needs both a kShadowSoft light and soft set to true: row 2 fails the second
    // condition, row 3 the first. SHADOWS_NATIVE disappears when screen is true and the settings
    // use screen-space shadows (rows 1 and 2), but stays when only one of the two holds (rows 3
    // and 4).
    const struct
    {
        int light, shadow;
        bool screen, soft;
        const ShadowKeywordSettings& settings;
        Names expected;
    } cases[] = {
        {kLightDirectional, kShadowSoft, true, true, collect, {"SHADOWS_SCREEN", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES"}},
        {kLightDirectional, kShadowSoft, true, false, collect, {"SHADOWS_SCREEN", "SHADOWS_SPLIT_SPHERES"}},
        {kLightDirectional, kShadowHard, true, true, stableNative, {"SHADOWS_SCREEN", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"}},
        {kLightDirectional, kShadowHard, false, true, collect, {"SHADOWS_DEPTH", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"}},
        {kLightDirectional, kShadowHard, false, true, closeDepth, {"SHADOWS_DEPTH"}},
        {kLightSpot, kShadowSoft, false, true, stableNative, {"SHADOWS_DEPTH", "SHADOWS_SOFT", "SHADOWS_NATIVE"}},
        {kLightPoint, kShadowSoft, false, true, stableNative, {"SHADOWS_CUBE", "SHADOWS_SOFT"}},  // never native
    };
    for (const auto& c : cases)
    {
        // Reset keeps one row's keywords out of the next. Turning SHADOWS_OFF on first makes every
        // row also prove that SetShadowsKeywords turns it off.
        m_Context.keywords.Reset();
        m_Context.keywords.Enable(keywords::Create("SHADOWS_OFF"));
        SetShadowsKeywords(m_Context, c.light, c.shadow, c.screen, c.soft, c.settings);
        EXPECT_EQ(c.expected, On()) << "light " << c.light << " shadow " << c.shadow << " screen " << c.screen;
    }
    // The single-cascade keyword belongs to the cascade values: left as it was.
    m_Context.keywords.Enable(keywords::Create("SHADOWS_SINGLE_CASCADE"));
    // There is no reset before this call, so SHADOWS_CUBE and SHADOWS_SOFT are still on from the
    // point light row. The expected list shows that the call clears them itself.
    SetShadowsKeywords(m_Context, kLightSpot, kShadowHard, false, false, closeDepth);
    EXPECT_EQ((Names{"SHADOWS_DEPTH", "SHADOWS_SINGLE_CASCADE"}), On());
    // Unlike SetShadowsKeywords, this call does clear SHADOWS_SINGLE_CASCADE, leaving SHADOWS_OFF
    // alone.
    SetNoShadowsKeywords(m_Context);
    EXPECT_EQ(Names{"SHADOWS_OFF"}, On());
    // The light keywords stay.
    m_Context.keywords.Enable(keywords::Create("SPOT"));
    SetNoShadowsKeywords(m_Context);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(keywords::Create("SPOT")));
}

// Reads a vector back from the context's property sheet by name. A missing name fails the test and
// yields a zero vector, so GetVector never gets a negative offset. EXPECT is used because gtest's
// ASSERT macros cannot be used in a function that returns a value.
Vector4f VectorValue(const ShaderPassContext& context, const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    const int offset = context.properties.FindPropertyOffset(id, ShaderPropertySheet::kVector);
    EXPECT_GE(offset, 0) << name;
    return offset >= 0 ? context.properties.GetVector(offset) : Vector4f(0, 0, 0, 0);
}

TEST_F(ShadowKeywordsTest, CascadeValues)
{
    // The x scales are 1, 1/2, 1/4 and 1/8. Cascade scales are relative to cascade 0, so the
    // values expected below are the inverse ratios 1, 2, 4 and 8.
    Matrix4x4f m[4];
    for (int k = 0; k < 4; ++k)
        m[k].SetScale(Vector3f(1.0f / (float)(1 << k), 1, 1));
    // Four cascades need five edges: cascade k runs from splits[k] to splits[k + 1]. The near
    // vector therefore takes entries 0 to 3 and the far vector entries 1 to 4.
    const float splits[5] = {0.3f, 5, 10, 20, 40};
    // The w component already holds the squared radius (9 for radius 3, 225 for radius 15), and it
    // reaches the shader without being squared again.
    const Vector4f spheres[4] = {Vector4f(0, 0, -3, 9), Vector4f(0, 0, -8, 25), Vector4f(0, 0, -15, 64),
                                 Vector4f(0, 0, -30, 225)};
    SetCascadedShadowShaderParams(m, 4, splits, spheres, Vector2f(2048, 2048), m_Context);
    EXPECT_EQ(Vector4f(0.3f, 5, 10, 20), VectorValue(m_Context, "_LightSplitsNear"));
    EXPECT_EQ(Vector4f(5, 10, 20, 40), VectorValue(m_Context, "_LightSplitsFar"));
    EXPECT_EQ(Vector4f(9, 25, 64, 225), VectorValue(m_Context, "derud_ShadowSplitSqRadii"));
    EXPECT_EQ(spheres[2], VectorValue(m_Context, "derud_ShadowSplitSpheres2"));
    const Vector4f scales = VectorValue(m_Context, "derud_ShadowCascadeScales");
    EXPECT_FLOAT_EQ(1.0f, scales.x);
    EXPECT_NEAR(2.0f, scales.y, 1e-4f);
    EXPECT_NEAR(4.0f, scales.z, 1e-4f);
    EXPECT_NEAR(8.0f, scales.w, 1e-3f);
    // Four cascades must leave the single-cascade keyword off; the call with one cascade further
    // down turns it on in this same context.
    EXPECT_TRUE(On().empty());

    // Two cascades: slots 2 and 3 repeat slot 0, so their scales are exactly 1.
    m[2] = m[3] = m[0];
    SetCascadedShadowShaderParams(m, 2, splits, spheres, Vector2f(2048, 1024), m_Context);
    const Vector4f two = VectorValue(m_Context, "derud_ShadowCascadeScales");
    EXPECT_EQ(1.0f, two.z);
    EXPECT_EQ(1.0f, two.w);
    SetCascadedShadowShaderParams(m, 1, splits, spheres, Vector2f(2048, 2048), m_Context);
    EXPECT_EQ(Names{"SHADOWS_SINGLE_CASCADE"}, On());

    Vector4f offsets[4];
    // Offsets are half a texel on each axis, so a map that is not square gets different x and y
    // steps: 0.5/1024 and 0.5/512. Entries 0 and 3 are opposite corners.
    CalculateShadowOffsets(1024, 512, offsets);
    EXPECT_EQ(Vector4f(-0.5f / 1024, -0.5f / 512, 0, 0), offsets[0]);
    EXPECT_EQ(Vector4f(0.5f / 1024, 0.5f / 512, 0, 0), offsets[3]);
}

// ---- the cache ----

std::vector<RenderTexture*> s_Released;
// Takes the place of the cache's release callback and logs textures in call order. The log is
// shared, so a test clears it before the part it wants to observe.
void RecordRelease(RenderTexture* texture)
{
    s_Released.push_back(texture);
}
// Makes distinct non-null pointers, such as address 16 for n = 1, that serve only for comparison.
// No texture lies behind them, so they must never be dereferenced or really released.
RenderTexture* FakeTexture(uintptr_t n)
{
    return reinterpret_cast<RenderTexture*>(n * 16);
}

TEST(ShadowMapCache, StoreFindAndClear)
{
    s_Released.clear();
    ShadowMapCache* cache = CreateShadowMapCache();
    // Must be set before anything is cleared, because the default release would be handed fake
    // pointers.
    cache->releaseTexture = &RecordRelease;
    EXPECT_EQ(nullptr, FindShadowMapInCache(cache, 5));

    ShadowCachingData first;
    first.shadowMap = FakeTexture(1);
    first.cascadeCount = 4;
    first.splitDistances[4] = 40.0f;
    StoreShadowMapInCache(cache, first, 30);
    ShadowCachingData second = first;
    second.shadowMap = FakeTexture(2);
    second.cascadeCount = 2;
    // The dropped record's texture 2 is never passed to the release callback, so the cache does
    // not take charge of a texture whose store it ignored.
    StoreShadowMapInCache(cache, second, 30);  // the same light again: the first record stays
    ShadowCachingData other;
    other.shadowMap = FakeTexture(3);
    // Keys may be negative. This one sorts before 30, which is why texture 3 is released ahead of
    // texture 1.
    StoreShadowMapInCache(cache, other, -7);
    ShadowCachingData empty;
    // A record without a texture is accepted under key 12, but clearing makes no release call for
    // it.
    StoreShadowMapInCache(cache, empty, 12);

    const ShadowCachingData* found = FindShadowMapInCache(cache, 30);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(FakeTexture(1), found->shadowMap);
    EXPECT_EQ(4, found->cascadeCount);
    EXPECT_EQ(40.0f, found->splitDistances[4]);

    ClearShadowMapCache(cache);
    // In key order, only textures that exist, never the dropped second record's.
    EXPECT_EQ((std::vector<RenderTexture*>{FakeTexture(3), FakeTexture(1)}), s_Released);
    EXPECT_EQ(nullptr, FindShadowMapInCache(cache, 30));
    EXPECT_TRUE(cache->records.empty());

    // A cleared cache can be filled again. Emptying the log afterwards means that whatever it
    // holds later can only come from the destroy call.
    StoreShadowMapInCache(cache, first, 1);
    s_Released.clear();
    DestroyShadowMapCache(cache);  // releases nothing
    EXPECT_TRUE(s_Released.empty());
    // Destroy, clear and find all have to accept a null cache.
    DestroyShadowMapCache(nullptr);
    ClearShadowMapCache(nullptr);
    EXPECT_EQ(nullptr, FindShadowMapInCache(nullptr, 1));
}

// ---- caster sort ----

TEST(ShadowCasterSort, KeysAndOrder)
{
    // Three casters along -z under a culling projection (near 1, far 11); caster 1 two-sided.
    Matrix4x4f proj;
    proj.SetPerspective(60.0f, 1.0f, 1.0f, 11.0f);
    const AABB boxes[4] = {AABB(Vector3f(0, 0, -9), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, -2), Vector3f(1, 1, 1)),
                           AABB(Vector3f(0, 0, -3), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, -0.5f), Vector3f(1, 1, 1))};
    ShadowCasterData casters[4];
    // Each node gives a mesh key and the two-sided flag. Casters 0, 1 and 3 share mesh key 7, so
    // depth has to separate 0 from 3 and the flag has to separate 1.
    const ShadowCasterNodeKeys nodes[4] = {{7, false}, {7, true}, {9, false}, {7, false}};
    const ShadowCasterPartKeys parts[5] = {{0x80000005u}, {5}, {5}, {3}, {5}};
    // Half-open part ranges: caster 2 owns parts 2 and 3, so four casters yield five entries.
    const int ranges[4][2] = {{0, 1}, {1, 2}, {2, 4}, {4, 5}};
    for (int c = 0; c < 4; ++c)
    {
        casters[c].worldBounds = &boxes[c];
        casters[c].nodeIndex = c;
        casters[c].partsBegin = ranges[c][0];
        casters[c].partsEnd = ranges[c][1];
        // One bit per cascade. Caster 2 has mask 3 and is in cascades 0 and 1; the others are in
        // cascade 0 only. Building with mask 1 thus gives five entries, mask 2 gives caster 2's
        // two parts, and mask 4 gives none.
        casters[c].visibleCascades = c == 2 ? 3u : 1u;
    }
    CompactCasterSortData entries[5];
    ASSERT_EQ(5, BuildCasterSortEntries(casters, 4, 1, parts, nodes, proj, entries));
    // Bit 31 of the hash is dropped; the two-sided caster sets it.
    EXPECT_EQ(5u, entries[0].materialKey);
    EXPECT_EQ(0x80000005u, entries[1].materialKey);
    EXPECT_EQ(7u, entries[0].meshDepthKey >> 16);
    EXPECT_EQ(0u, entries[4].meshDepthKey & 0x3FFFu);  // straddles the near plane: depth clamps to 0
    // The low half of the key holds a 14-bit depth, so its top two bits stay clear beneath the
    // mesh key in the upper 16 bits.
    EXPECT_EQ(0u, entries[0].meshDepthKey & 0xC000u);
    EXPECT_EQ(0, BuildCasterSortEntries(casters, 4, 4, parts, nodes, proj, entries));
    ASSERT_EQ(2, BuildCasterSortEntries(casters, 4, 2, parts, nodes, proj, entries));
    EXPECT_EQ(2, entries[0].casterIndex);

    // The build with mask 2 overwrote the start of the array, so all five entries are made again
    // before sorting.
    BuildCasterSortEntries(casters, 4, 1, parts, nodes, proj, entries);
    SortCasterEntries(entries, 5);
    // Material 3 first; then material 5 by mesh and front to back; the two-sided caster last.
    std::vector<int> order;
    for (const CompactCasterSortData& e : entries)
        order.push_back(e.partIndex);
    // Part 3 has material 3. Parts 4, 0 and 2 share material 5: 4 and 0 have mesh 7 with 4 nearer,
    // and 2 has mesh 9. Part 1 has bit 31 set and comes last.
    EXPECT_EQ((std::vector<int>{3, 4, 0, 2, 1}), order);

    const AABB beyond(Vector3f(0, 0, -50), Vector3f(1, 1, 1));
    // Depth past the far plane clamps to 16383, the largest 14-bit value, instead of spilling into
    // the bits above.
    EXPECT_EQ(16383u, CalculateCasterDepthKey(beyond, proj));
}

TEST(ShadowCasterSort, ParallelSortMatchesASerialSort)
{
    // Runs without workers and with three. The generator is seeded afresh inside the loop, so both
    // runs sort the same 5000 entries.
    for (int workers : {0, 3})
    {
        cullingtest::JobQueueScope queue(workers);
        std::mt19937 random(3);
        std::vector<CompactCasterSortData> entries(5000);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = {(uint32_t)(random() & 0xFFFFu), (uint32_t)(random() % 40u), (int)i, (int)i};
        std::vector<CompactCasterSortData> expected = entries;
        std::stable_sort(expected.begin(), expected.end(), CompactShadowCasterKeySorter());
        SortCasterEntries(entries.data(), (int)entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            // Only the keys are compared: entries with equal keys may end up in another order than
            // std::stable_sort gives them, so their indices can differ.
            ASSERT_EQ(expected[i].materialKey, entries[i].materialKey) << i;
            ASSERT_EQ(expected[i].meshDepthKey, entries[i].meshDepthKey) << i;
        }
    }
}

TEST(ShadowCasterSort, SortBufferOnTheStackUpTo124Parts)
{
    ShadowCasterSortBuffer small(124);
    EXPECT_FALSE(small.OnHeap());
    ShadowCasterSortBuffer big(125);
    EXPECT_TRUE(big.OnHeap());
    big.data()[124].casterIndex = 1;  // the whole block is usable
    EXPECT_EQ(1, big.data()[124].casterIndex);
}

TEST(ShadowCasterSort, LODFadeClasses)
{
    // Zero is a class of its own, so 0 to 0.01 breaks the batch. Positive fades are grouped in
    // steps: 0.1 and 0.12 share one, 0.13 is in the next. Negative fades must match exactly, and a
    // change of sign breaks too.
    const struct
    {
        float a, b;
        bool breaks;
    } cases[] = {
        {0.0f, 0.0f, false},   {0.0f, 0.01f, true},    {0.1f, 0.12f, false},  {0.1f, 0.13f, true},
        {-0.5f, -0.5f, false}, {-0.5f, -0.50001f, true}, {-0.1f, 0.1f, true},  {0.99f, 0.999f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.breaks, LODFadeStartsNewBatch(c.a, c.b)) << c.a << " -> " << c.b;
}

TEST(ShadowCasterSort, ViewportsAndBias)
{
    // A single cascade keeps a one-texel border, so 2048 becomes 2046 starting at 1. With two or
    // four cascades the tile is used whole and its position is the tile index times its size: 1 x
    // 1024 = 1024.
    EXPECT_EQ(RectInt(1, 1, 2046, 2046), CalculateShadowCasterViewport(1, 0, 0, 2048, 2048));
    EXPECT_EQ(RectInt(1024, 0, 1024, 1024), CalculateShadowCasterViewport(2, 1, 0, 1024, 1024));
    EXPECT_EQ(RectInt(1024, 1024, 1024, 1024), CalculateShadowCasterViewport(4, 1, 1, 1024, 1024));

    // x is 0.05 x 0.1 = 0.005, positive although the second argument is negative. z is 0.4 x 0.03
    // = 0.012, and the final flag multiplies it by 2.5, giving 0.03.
    const Vector4f hard = CalculateDirectionalShadowBias(0.05f, -0.1f, 0.4f, 0.02f, 0.03f, false);
    EXPECT_FLOAT_EQ(0.005f, hard.x);
    EXPECT_FLOAT_EQ(1.0f, hard.y);
    EXPECT_FLOAT_EQ(0.4f * 0.03f, hard.z);
    EXPECT_FLOAT_EQ(0.4f * 2.5f * 0.03f, CalculateDirectionalShadowBias(0.05f, -0.1f, 0.4f, 0.02f, 0.03f, true).z);
    // For local lights the flag doubles the bias, 0.05 to 0.1, and the other components stay zero.
    EXPECT_EQ(Vector4f(0.1f, 0, 0, 0), CalculateLocalShadowBias(0.05f, true));
    EXPECT_EQ(Vector4f(0.05f, 0, 0, 0), CalculateLocalShadowBias(0.05f, false));
}
}
