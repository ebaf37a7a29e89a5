/*
 * Checks the wind simulation on three levels: a single wind that eases towards its target and
 * fills a shader table, the manager that hands out global or per-tree winds, and the property
 * sheets that carry the results. Times passed to Advance and Update are absolute, and the step is
 * the difference from the previous call, so the tests first advance to a starting time. A tree
 * owns its oscillator times, while the wind supplies the strength and the curves. The last test
 * covers the hook into the player loop.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/SpeedTreeWind.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/Wind.h"

namespace
{
const AABB kNoBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

Vector4f Property(const ShaderPropertySheet& sheet, const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    const int offset = sheet.FindPropertyOffset(id, ShaderPropertySheet::kVector);
    EXPECT_GE(offset, 0) << name;
    // The lookup failure is already recorded, so the fallback merely avoids reading at a negative
    // offset; wind values here are never negative in all four components.
    return offset >= 0 ? sheet.GetVector(offset) : Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
}

float FloatProperty(const ShaderPropertySheet& sheet, const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    const int offset = sheet.FindPropertyOffset(id, ShaderPropertySheet::kFloat);
    // Unlike the vector lookup, this records no failure itself. The -1 fails the caller's
    // comparison with 0 or 1 instead.
    return offset >= 0 ? sheet.GetFloat(offset) : -1.0f;
}

class SpeedTreeWindTest : public TerrainDataTest
{
protected:
    void TearDown() override
    {
        // The manager is a singleton that outlives the test, so winds left in it would show up in
        // the next test's counts.
        SpeedTreeWindManager::GetInstance().Reset();
        TerrainDataTest::TearDown();
    }
    // A wind whose oscillator k has the frequency curve k, k + 1, ... (value i at point i).
    static SpeedTreeWind Counting()
    {
        SpeedTreeWind wind;
        for (int k = 0; k < SpeedTreeWind::kOscillatorCount; ++k)
            for (int i = 0; i < SpeedTreeWind::kCurveSize; ++i)
                wind.GetParams().oscillatorCurves[k][i] = (float)(i + k);
        return wind;
    }
};

TEST_F(SpeedTreeWindTest, StrengthEasesTowardsItsTargetAndSamplesTheCurves)
{
    SpeedTreeWind wind = Counting();
    // Sets the clock's starting point; the next call's step is measured from here.
    wind.Advance(true, 0.0);
    // From 0 to 1: 5 x 1 + 5 x 0.5 x 0 seconds, half way at 2.5 s.
    wind.SetDirectionAndStrength(Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(wind.InTransition());
    wind.Advance(true, 2.5);
    EXPECT_FLOAT_EQ(0.5f, wind.GetCurrentStrength());
    // Strength 0.5 samples point 4 with a = 0.5: 4.5 for oscillator 0, over 2.5 s.
    EXPECT_FLOAT_EQ(2.5f * 4.5f, wind.GetOscillatorSteps()[0]);
    wind.Advance(true, 5.0);
    // The transition ends exactly at 5 s, so both the full strength and the end of the easing are
    // visible in this call.
    EXPECT_FLOAT_EQ(1.0f, wind.GetCurrentStrength());
    EXPECT_FALSE(wind.InTransition());
    // Strength 1 samples the last point (9 + k).
    EXPECT_FLOAT_EQ(2.5f * 12.0f, wind.GetOscillatorSteps()[3]);
    // Oscillator times add up the steps: 11.25 from the first 2.5 s at half strength and 22.5 from
    // the next at full strength, 33.75 in all.
    EXPECT_FLOAT_EQ(2.5f * 4.5f + 2.5f * 9.0f, wind.GetOscillatorTimes()[0]);
    // The pointer is taken once and read again after later calls, so the table must stay in the
    // same place and be rewritten there.
    const Vector4f* table = wind.GetShaderTable();
    EXPECT_EQ(Vector4f(1.0f, 0.0f, 0.0f, 1.0f), table[SpeedTreeWind::kWindVector]);
    EXPECT_FLOAT_EQ(wind.GetOscillatorTimes()[0], table[SpeedTreeWind::kWindGlobal].x);
    EXPECT_FLOAT_EQ(1.0f / 50.0f, table[SpeedTreeWind::kWindGlobal].z);
    // sharp(C(oscillator 5)) = 1 / 14 x 20 x 10.
    EXPECT_FLOAT_EQ(200.0f / 14.0f, table[SpeedTreeWind::kWindLeaf1Twitch].y);
    EXPECT_FLOAT_EQ(10.0f, table[SpeedTreeWind::kWindFrondRipple].z);

    // Disabled: the neutral table, the anchor length kept.
    wind.GetParams().anchorScale = 2.0f;
    // Advancing to the same time adds no step but still rebuilds the table, which is how the
    // changed parameter gets into it.
    wind.Advance(true, 5.0);
    EXPECT_FLOAT_EQ(2.0f, table[SpeedTreeWind::kWindBranchAnchor].w);
    wind.Advance(false, 6.0);
    EXPECT_EQ(Vector4f(1.0f, 0.0f, 0.0f, 0.0f), table[SpeedTreeWind::kWindVector]);
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 1.0f, 1.0f), table[SpeedTreeWind::kWindGlobal]);
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 2.0f), table[SpeedTreeWind::kWindBranchAnchor]);
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 1.0f), table[SpeedTreeWind::kWindFrondRipple]);
}

TEST_F(SpeedTreeWindTest, AReversalPassesThroughTheMidpoint)
{
    SpeedTreeWind wind;
    wind.Advance(true, 0.0);
    // Opposite directions: the whole 2.5 s and a midpoint of zero length at e = 0.5.
    wind.SetDirectionAndStrength(Vector4f(-1.0f, 0.0f, 0.0f, 0.0f));
    // Half of the 2.5 s transition. Opposite directions cancel to a zero vector, which cannot be
    // normalised and must come out as plain zero, not NaN.
    wind.Advance(true, 1.25);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), wind.GetCurrentDirection());
    wind.Advance(true, 2.5);
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, 0.0f), wind.GetCurrentDirection());

    // A quarter turn: c = 0.5, 2.5 x 0.5 + 2.5 x 0.25 s, through the normalised midpoint.
    wind.SetDirectionAndStrength(Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    // The turn starts at 2.5 s and lasts 1.25 + 0.625 = 1.875 s, so this is its midpoint. The mean
    // of (-1, 0, 0) and (0, 0, 1), brought to unit length, gives 0.7071 on each axis.
    wind.Advance(true, 2.5 + 1.875 / 2.0);
    const Vector3f middle = wind.GetCurrentDirection();
    EXPECT_NEAR(-0.70710677f, middle.x, 1e-5f);
    EXPECT_NEAR(0.70710677f, middle.z, 1e-5f);
}

TEST_F(SpeedTreeWindTest, FrequentGustsStartAndStayInRange)
{
    SpeedTreeWind wind;
    wind.GetParams().gustFrequency = 100.0f;
    wind.SetGusting(true);
    wind.Advance(true, 0.0);
    bool gusted = false;
    // Covers 20 seconds in steps of 0.1. The test asks for at least one gust and for the range to
    // hold, not for a gust at a given moment.
    for (int step = 1; step <= 200; ++step)
    {
        wind.Advance(true, step * 0.1);
        EXPECT_GE(wind.GetGust(), 0.0f);
        EXPECT_LE(wind.GetGust(), 1.0f);
        gusted = gusted || wind.GetGust() > 0.0f;
    }
    EXPECT_TRUE(gusted);
    // The gust is part of the strength that shaders see, and the sum must not go past 1 either.
    EXPECT_LE(wind.GetShaderTable()[SpeedTreeWind::kWindVector].w, 1.0f);
}

TEST_F(SpeedTreeWindTest, LocalWindsTickOncePerUpdateAndSettleBack)
{
    Derud::GameObject& go = CreateGameObject("Gust", "Transform", "WindZone", nullptr);
    WindZone& zone = *go.QueryComponent<WindZone>();
    // A spherical zone acts by position, so each tree needs a local wind of its own rather than
    // the shared global one.
    zone.SetMode(WindZone::kSpherical);
    SpeedTreeWindManager& manager = SpeedTreeWindManager::GetInstance();
    SpeedTreeWindAsset asset = {Counting()};
    const AABB box(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));

    SpeedTreeLocalWind* first = nullptr;
    SpeedTreeLocalWind* second = nullptr;
    SpeedTreeWindTimes firstTimes, secondTimes;
    manager.Update(1.0f);
    // The local wind pointer is passed by reference and starts as null; the first tick creates the
    // wind and stores it there.
    ASSERT_NE(nullptr, manager.TickWind(firstTimes, first, box, &asset));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, manager.TickWind(secondTimes, second, box, &asset));
    EXPECT_EQ(2u, manager.GetLocalWindCount());
    manager.Update(2.0f);
    manager.TickWind(firstTimes, first, box, &asset);
    // The manager's time has not moved since the line before, so this call must add nothing.
    manager.TickWind(firstTimes, first, box, &asset);
    manager.TickWind(secondTimes, second, box, &asset);
    // Asking twice in one update advances once; both trees advance by the same step.
    EXPECT_FLOAT_EQ(2.0f, firstTimes[0]);
    EXPECT_GT(firstTimes[1], 0.0f);
    EXPECT_FLOAT_EQ(firstTimes[1], secondTimes[1]);
    // The second tree skips an update and keeps its own times.
    const float kept = secondTimes[1];
    // One tree ticks at 3 and the other at 4. Both must end above the value they shared at 2,
    // whatever the other one did in between.
    manager.Update(3.0f);
    manager.TickWind(firstTimes, first, box, &asset);
    manager.Update(4.0f);
    manager.TickWind(secondTimes, second, box, &asset);
    EXPECT_GT(firstTimes[1], kept);
    EXPECT_GT(secondTimes[1], kept);

    // Without the zone the local wind eases back to no wind and is released.
    zone.SetEnabled(false);
    // The loop ends when the tick sets the pointer to null on release. The bound of 40 keeps a
    // wind that never settles from looping for ever; the check below then fails.
    for (int update = 5; update < 40 && first != nullptr; ++update)
    {
        manager.Update((float)update);
        manager.TickWind(firstTimes, first, box, &asset);
    }
    EXPECT_EQ(nullptr, first);
    // Releasing the wind also clears the tree's times, so a later wind starts from zero.
    EXPECT_EQ(0.0f, firstTimes[1]);
    // The second wind has not been ticked since the zone went away, so it is still alive and is
    // released by hand.
    manager.DeleteLocalWind(second);
    EXPECT_EQ(0u, manager.GetLocalWindCount());
}

// The module's clean-up frees every local wind while trees may still hold theirs: a tree
// destroyed afterwards hands its pointer back, and the manager must not free it twice.
TEST_F(SpeedTreeWindTest, ALocalWindFreedByTheResetIsNotFreedAgain)
{
    Derud::GameObject& go = CreateGameObject("Gust", "Transform", "WindZone", nullptr);
    go.QueryComponent<WindZone>()->SetMode(WindZone::kSpherical);
    SpeedTreeWindManager& manager = SpeedTreeWindManager::GetInstance();
    SpeedTreeWindAsset asset = {Counting()};
    const AABB box(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    SpeedTreeLocalWind* held = nullptr;
    manager.Update(1.0f);
    ASSERT_NE(nullptr, manager.GetWind(box, held, &asset));
    ASSERT_NE(nullptr, held);
    ASSERT_EQ(1u, manager.GetLocalWindCount());

    manager.Reset();
    EXPECT_EQ(0u, manager.GetLocalWindCount());
    // The pointer still holds its old value after the reset. The manager no longer lists that
    // wind, so it must leave the address alone.
    manager.DeleteLocalWind(held);
    EXPECT_EQ(0u, manager.GetLocalWindCount());
}

TEST_F(SpeedTreeWindTest, PropertySheetsCarryTheTableAndTheTreesTimes)
{
    SpeedTreeWind wind = Counting();
    wind.Advance(true, 0.0);
    wind.SetDirectionAndStrength(Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    // Ten seconds is past the longest transition, so strength and direction have reached their
    // targets.
    wind.Advance(true, 10.0);
    SpeedTreeWindTimes times;
    // Values far from the wind's own oscillator times, so the checks can tell which of the two
    // reached the sheet.
    for (int i = 1; i <= 10; ++i)
        times[i] = 100.0f + (float)i;

    ShaderPropertySheet full(kMemTerrain), global(kMemTerrain);
    SpeedTreeWindManager::PrepareWindProperties(full, false);
    SpeedTreeWindManager::PrepareWindProperties(global, true);
    EXPECT_EQ(16, full.GetPropertyCount());
    EXPECT_EQ(4, global.GetPropertyCount());
    SpeedTreeWindManager::FillWindProperties(full, false, &wind, times);
    EXPECT_FLOAT_EQ(1.0f, FloatProperty(full, "_WindEnabled"));
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 1.0f, 1.0f), Property(full, "_ST_WindVector"));
    // Time components come from the tree: entry 1 feeds the global vector, entry 3 the branch
    // vector and entry 10 the frond ripple.
    EXPECT_FLOAT_EQ(101.0f, Property(full, "_ST_WindGlobal").x);
    EXPECT_FLOAT_EQ(103.0f, Property(full, "_ST_WindBranch").z);
    EXPECT_FLOAT_EQ(110.0f, Property(full, "_ST_WindFrondRipple").x);
    // Components that are not times come unchanged from the wind's table.
    EXPECT_FLOAT_EQ(wind.GetShaderTable()[SpeedTreeWind::kWindBranchTwitch].x, Property(full, "_ST_WindBranchTwitch").x);

    SpeedTreeWindManager::FillGlobalWindOnlyPropertiesFrom(global, full);
    EXPECT_FLOAT_EQ(1.0f, FloatProperty(global, "_WindEnabled"));
    // The tree's own time is left out and stays 0, while the shared z component is carried over.
    EXPECT_FLOAT_EQ(0.0f, Property(global, "_ST_WindGlobal").x);
    EXPECT_FLOAT_EQ(1.0f / 50.0f, Property(global, "_ST_WindGlobal").z);
    // Filling must not add properties to a sheet that was prepared with the short list.
    EXPECT_EQ(4, global.GetPropertyCount());

    // No wind: back to zeros, and an empty sheet stays as it is.
    SpeedTreeWindManager::FillWindProperties(full, false, nullptr, times);
    EXPECT_FLOAT_EQ(0.0f, FloatProperty(full, "_WindEnabled"));
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Property(full, "_ST_WindVector"));
    const uint32_t hash = full.GetHash();
    // Filling an already zeroed sheet again must leave its hash the same.
    SpeedTreeWindManager::FillWindProperties(full, false, nullptr, times);
    EXPECT_EQ(hash, full.GetHash());
}

TEST_F(SpeedTreeWindTest, NoZonesEaseARequestedGlobalWindToRest)
{
    SpeedTreeWindManager& manager = SpeedTreeWindManager::GetInstance();
    SpeedTreeWindAsset asset;
    asset.wind.Advance(true, 0.0);
    asset.wind.SetDirectionAndStrength(Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    // The wind is brought to full strength before the manager gets it, so there is something to
    // ease down.
    asset.wind.Advance(true, 10.0);
    manager.AddGlobalWind(&asset.wind);
    manager.Update(10.0f);
    SpeedTreeLocalWind* local = nullptr;
    // Still blowing: the global wind is requested and fed the zones' (0, 0, 0).
    EXPECT_EQ(&asset.wind, manager.GetWind(kNoBox, local, &asset));
    // The request made above lets this update feed the wind its new target. A zero vector has no
    // direction, so the strength goes to 0 and the old direction stays.
    manager.Update(11.0f);
    EXPECT_FLOAT_EQ(0.0f, asset.wind.GetTargetStrength());
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), asset.wind.GetTargetDirection());
    // The condition itself calls GetWind, which renews the request before each update; the wind
    // keeps easing until null is returned.
    for (int update = 12; update < 30 && manager.GetWind(kNoBox, local, &asset) != nullptr; ++update)
        manager.Update((float)update);
    // At rest and without zones the wind is no longer handed out.
    EXPECT_EQ(nullptr, manager.GetWind(kNoBox, local, &asset));
    EXPECT_FLOAT_EQ(0.0f, asset.wind.GetCurrentStrength());
    // With no local zones, no per-tree wind may be created along the way.
    EXPECT_EQ(nullptr, local);
}
}

namespace
{
// Clean-up has to empty the slot again, or the player loop would go on calling the wind step after
// the module's state is gone.
TEST(TerrainModuleTest, TheWindStepFillsThePlayerLoopsWindSlotUntilCleanUp)
{
    ModuleManager::Get().InvokeSetup();
    EXPECT_EQ(&WindUpdate, gPlayerLoopCallbacks.WindUpdate);
    ModuleManager::Get().InvokeCleanupAllModules();
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.WindUpdate);
}
}
