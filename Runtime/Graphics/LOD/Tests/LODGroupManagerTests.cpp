// Level selection on hand-filled selection records (distances, fades, markers, forcing) and the
// per-renderer fade, then the per-camera data: the millisecond reuse and garbage collection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Input/TimeSinceStartup.h"

namespace
{
// Levels switching at distances 10, 20, 40 (a group of size 1 at heights 0.1, 0.05, 0.025).
LODSelectionData ThreeLevels()
{
    LODSelectionData entry;
    // Zeroing comes first, so the fade settings, the forced mask and the last-level flag are all
    // off until a test sets them.
    std::memset((void*)&entry, 0, sizeof(entry));
    entry.worldSpaceSize = 1.0f;
    entry.lodCount = 3;
    entry.lodDistances[0] = 10.0f;
    entry.lodDistances[1] = 20.0f;
    entry.lodDistances[2] = 40.0f;
    entry.maxDistance = 40.0f;
    return entry;
}

struct MaskResult
{
    uint8_t mask;
    float fade;
};

// Runs one selection step. The previous mask and fade matter to animated fades, which continue
// from the last result; the other tests leave them at zero.
MaskResult Select(const LODSelectionData& entry, float distance, int maximumLevel = 0, float step = 0.0f,
                  uint8_t previousMask = 0, float previousFade = 0.0f)
{
    // The walk starts at the bit of the maximum level: level 1 gives 2, level 3 gives 8. Level 9
    // would shift the bit out of the byte and leave 0, so levels above 7 are held at the top bit.
    const uint8_t start = maximumLevel > 7 ? 0x80 : (uint8_t)(1u << maximumLevel);
    // The result doubles as input: the call reads the previous mask and fade from it and
    // overwrites them.
    MaskResult result{previousMask, previousFade};
    LODGroupManager::CalculateLODMask(entry, distance, maximumLevel, start, step, &result.mask, &result.fade);
    return result;
}

TEST(LODSelection, PlainDistances)
{
    const LODSelectionData entry = ThreeLevels();
    struct Case
    {
        const char* what;
        float distance;
        int maximumLevel;
        uint8_t mask;
    } cases[] = {
        {"nearest level", 5.0f, 0, 1},
        {"exactly at the first switch takes the coarser level", 10.0f, 0, 2},
        {"second level", 15.0f, 0, 2},
        {"third level", 39.0f, 0, 4},
        {"exactly at the last switch: culled, the walk stops at the count", 40.0f, 0, 0},
        {"past the last switch: culled", 41.0f, 0, 0},
        {"maximum level 1 starts at the second level", 5.0f, 1, 2},
        {"maximum level equal to the count culls", 5.0f, 3, 0},
        {"maximum level past the count culls", 5.0f, 9, 0},
    };
    for (const Case& c : cases)
    {
        // With no time step and no fade settings, each distance must give one level or none, and
        // the fade must be reported as disabled, not as 0.
        const MaskResult r = Select(entry, c.distance, c.maximumLevel);
        EXPECT_EQ(c.mask, r.mask) << c.what;
        EXPECT_EQ(kLODFadeDisabled, r.fade) << c.what;
    }
}

TEST(LODSelection, CrossFadeBandsPercentageAndForcing)
{
    LODSelectionData entry = ThreeLevels();
    // The band ends at the switch, so a width of 4 before 10 covers 6 to 10. At 7 the finer
    // level's weight is (10 - 7) / 4 = 0.75, and 5 lies before the band.
    entry.fadeDistances[0].width = 4.0f;
    MaskResult r = Select(entry, 7.0f);
    EXPECT_EQ(3, r.mask) << "inside the band: both levels";
    EXPECT_FLOAT_EQ(0.75f, r.fade);
    r = Select(entry, 5.0f);
    EXPECT_EQ(1, r.mask) << "before the band";
    EXPECT_EQ(kLODFadeDisabled, r.fade);

    // A percentage fade reports the position within a level's range without adding a second level:
    // 15 is halfway from 10 to 20, and the mask keeps one bit.
    entry.fadeDistances[1].bits = kLODFadePercentage;
    r = Select(entry, 15.0f);
    EXPECT_EQ(2, r.mask);
    EXPECT_FLOAT_EQ(0.5f, r.fade) << "halfway between the switches";

    // Distance 1 alone would choose level 0, so mask 4 can only come from forcing.
    entry.forcedLODMask = 4;
    r = Select(entry, 1.0f);
    EXPECT_EQ(4, r.mask) << "forced";
    EXPECT_EQ(kLODFadeDisabled, r.fade);
}

TEST(LODSelection, AnimatedCrossFades)
{
    LODSelectionData entry = ThreeLevels();
    entry.fadeDistances[0].bits = kLODFadeAnimatedFirst;
    entry.fadeDistances[1].bits = kLODFadeAnimatedChained;
    entry.fadeDistances[2].bits = kLODFadeAnimatedChained;

    MaskResult r = Select(entry, 15.0f, 0, 0.0f, 1, 0.0f);
    EXPECT_EQ(2, r.mask) << "paused (no time step): switches at once";
    EXPECT_EQ(0.0f, r.fade);

    // The fade value is the finer level's weight. Moving from level 0 to level 1 therefore starts
    // at 1 with both bits set, and each step subtracts its length.
    r = Select(entry, 15.0f, 0, 0.25f, 1, 0.0f);
    EXPECT_EQ(3, r.mask) << "from the finer level: a fade starts";
    EXPECT_EQ(1.0f, r.fade);
    // The last mask and fade are fed back in, as a caller does from frame to frame: 1 - 0.25 =
    // 0.75, and the next step of 0.8 uses up the rest.
    r = Select(entry, 15.0f, 0, 0.25f, r.mask, r.fade);
    EXPECT_EQ(0.75f, r.fade);
    r = Select(entry, 15.0f, 0, 0.8f, r.mask, r.fade);
    EXPECT_EQ(2, r.mask) << "the fade ends";
    EXPECT_EQ(0.0f, r.fade);

    // In the other direction the finer level is the one appearing, so its weight starts at 0.
    r = Select(entry, 5.0f, 0, 0.25f, 2, 0.0f);
    EXPECT_EQ(3, r.mask) << "from the coarser level";
    EXPECT_EQ(0.0f, r.fade);

    // Levels 0 and 2 are not neighbours, so there is no pair to fade between.
    r = Select(entry, 30.0f, 0, 0.25f, 1, 0.0f);
    EXPECT_EQ(4, r.mask) << "a jump of two levels switches at once";
    EXPECT_EQ(kLODFadeDisabled, r.fade);

    // With three levels, bit 3 stands for culled. Fading out pairs it with the last level: 4 | 8 =
    // 12.
    r = Select(entry, 50.0f, 0, 0.25f, 4, 0.0f);
    EXPECT_EQ(12, r.mask) << "past the last level: fading out";
    EXPECT_EQ(1.0f, r.fade);
    // Two steps are needed: 1 - 0.6 leaves 0.4, which the second step uses up.
    r = Select(entry, 50.0f, 0, 0.6f, r.mask, r.fade);
    r = Select(entry, 50.0f, 0, 0.6f, r.mask, r.fade);
    EXPECT_EQ(8, r.mask) << "faded out: only the culled bit";
    EXPECT_EQ(0.0f, r.fade);
    r = Select(entry, 50.0f, 0, 0.0f, 4, 0.0f);
    EXPECT_EQ(8, r.mask) << "paused: culled at once";

    // Through a manager's selection loop, which reads the animated last level from the entry's
    // flag: the same fade-out.
    LODGroupManager manager(kMemRenderer);
    // The flag is still zero in the entry, so the 1 read back shows that adding the record derives
    // it from the last level's fade bits.
    const int index = manager.AddSelectionData(entry);
    EXPECT_EQ(1u, manager.GetSelectionData(index).lastLevelAnimated);
    CullingParameters params;
    params.lodFieldOfView = 90.0f;  // distances are twice the ranges
    // The record's position is the zeroed origin, 25 units away; doubled, that is 50, past the
    // last switch at 40.
    params.lodPosition = Vector3f(0, 0, -25.0f);
    std::vector<uint8_t> masks(manager.GetSelectionCount(), 0);
    std::vector<float> fades(manager.GetSelectionCount(), 0.0f);
    // The arrays are indexed by selection entry and carry the previous frame's result in, here
    // level 2 shown alone.
    masks[(size_t)index] = 4;
    manager.CalculateLODMasks(params, 0.25f, masks.data(), fades.data());
    EXPECT_EQ(12, masks[(size_t)index]) << "past the last level: fading out";
    EXPECT_EQ(1.0f, fades[(size_t)index]);
    LODSelectionData plain = ThreeLevels();
    const int other = manager.AddSelectionData(plain);
    EXPECT_EQ(0u, manager.GetSelectionData(other).lastLevelAnimated);
}

TEST(LODSelection, RendererFades)
{
    // Both arrays are indexed by group, entry 0 being the placeholder. Group 2 has mask 3 and fade
    // 0.3, so a renderer in its finer level gets 0.3 and one in its coarser level 1 - 0.3 = 0.7.
    const uint8_t masks[] = {0, 1, 3, 3, 7, 0};
    const float fades[] = {0, 0.25f, 0.3f, 0.5f, 0.5f, 0};
    struct Case
    {
        const char* what;
        uint32_t group, rendererMask;
        float fade;
    } cases[] = {
        {"in no group", 1, 0, kLODFadeDisabled},
        {"one level with a percentage fade comes out negative", 1, 1, -0.25f},
        {"finer level of a cross-fade keeps its weight", 2, 1, 0.3f},
        {"coarser level takes the rest", 2, 2, 0.7f},
        {"in both levels: no fade", 2, 3, kLODFadeDisabled},
        {"a half is moved off 0.5", 3, 1, 0.4999f},
        {"three bits: no fade", 4, 1, kLODFadeDisabled},
        {"no bit: no fade", 5, 1, kLODFadeDisabled},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.fade, LODGroupManager::CalculateLODFade(c.group, c.rendererMask, masks, fades)) << c.what;
    // Negating this value as in the percentage case would give +0.5, which reads as a cross-fade
    // weight; the result is 0 instead.
    const float negative[] = {0, -0.5f};
    const uint8_t one[] = {0, 1};
    EXPECT_EQ(0.0f, LODGroupManager::CalculateLODFade(1, 1, one, negative)) << "a negative fade on one level is none";
}

// The clock source is installed as a plain function, which can carry no state, so the time sits in
// a global that tests set directly.
double gNow = 0.0;
double ManualClock() { return gNow; }

// Replaces the process-wide startup clock for one test and puts the old one back, so later tests
// see real time again.
class ManualClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetTimeSinceStartupSource();
        SetTimeSinceStartupSource(&ManualClock);
        gNow = 10.0;
    }
    void TearDown() override { SetTimeSinceStartupSource(m_Previous); }
    StartupClockSource* m_Previous = nullptr;
};

// Distances of a perspective camera scale with tan(fov / 2) and the bias; an orthographic one
// gives every group 2 x size / bias wherever it stands.
TEST_F(ManualClockTest, CameraMasksReuseWithinAMillisecondAndCollect)
{
    LODGroupManager manager(kMemRenderer);
    CullingParameters params;
    params.lodFieldOfView = 90.0f;  // f = 2 tan(45) = 2
    params.lodPosition = Vector3f(0, 0, 0);
    // No camera exists at these addresses; they serve only as distinct keys for the per-camera
    // data.
    const Camera* first = reinterpret_cast<const Camera*>(0x10);
    const Camera* second = reinterpret_cast<const Camera*>(0x20);

    // A last-used time of 0 would look less than a millisecond old here, so the recorded 0.0002
    // shows that the new camera's data was really computed.
    gNow = 0.0002;  // a cull in the first millisecond of the process still computes
    LODDataArray a = manager.CalculateLODDataArray(params, first, 0.016f);
    EXPECT_EQ(1u, a.count) << "the placeholder only";
    EXPECT_EQ(0.0002, manager.GetCameraData(first)->m_LastUsedTime);
    gNow = 10.0;
    EXPECT_EQ(1u, manager.GetCameraDataCount());
    manager.CalculateLODDataArray(params, second, 0.016f);
    EXPECT_EQ(2u, manager.GetCameraDataCount());

    gNow = 10.0005;
    manager.CalculateLODDataArray(params, first, 0.016f);
    gNow = 10.4;
    manager.CalculateLODDataArray(params, first, 0.016f);
    gNow = 10.6;
    manager.CalculateLODDataArray(params, first, 0.016f);
    // At 10.6 the first camera has just been used while the second was last used at 10.0, so only
    // the second is dropped.
    manager.GarbageCollectCameraLODData();
    EXPECT_EQ(1u, manager.GetCameraDataCount()) << "the second camera was not recomputed for 0.6 s";
    // Removal on request does not wait for the data to grow old: the first camera was used at this
    // very time.
    manager.DestroyCameraLODData(first);
    EXPECT_EQ(0u, manager.GetCameraDataCount());
}
}
