/*
 * Checks the quality levels: their defaults, clamping, the stored preference, what applying a
 * level pushes out, and the binary form. The fixture installs functions that record each pushed
 * value as text in gPushed, and starts a headless screen manager whose pending resolution request
 * reveals a display reset. Because both are shared state, tests clear them after their set-up and
 * before the call they examine. Quality makes a manager with the six default levels, while
 * ProduceBare gives one with an empty list, for reading a stream into or for the empty case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

using namespace settingstest;

namespace
{
typedef QualitySettings::QualitySetting Level;

// What applying a level pushed, in order.
std::vector<std::string> gPushed;
void RecordAniso(int value) { gPushed.push_back("aniso " + std::to_string(value)); }
void RecordTextureLimit(int value, bool reload) { gPushed.push_back("limit " + std::to_string(value) + (reload ? " reload" : "")); }
// std::to_string writes six decimals, so a test that expects a bias builds its string with the
// same call instead of typing 0.3.
void RecordLODBias(float value) { gPushed.push_back("bias " + std::to_string(value)); }
void RecordMaxLOD(int value) { gPushed.push_back("maxlod " + std::to_string(value)); }

class QualitySettingsTest : public SettingsTest
{
protected:
    // gPushed is global and still holds the pushes of the previous test, so it is emptied before
    // the recorders are installed.
    QualitySettingsTest()
    {
        gPushed.clear();
        QualitySettings::Targets targets;
        targets.setAnisoLimit = &RecordAniso;
        targets.setMasterTextureLimit = &RecordTextureLimit;
        targets.setLODBias = &RecordLODBias;
        targets.setMaximumLODLevel = &RecordMaxLOD;
        QualitySettings::SetTargets(&targets);
        // Without a platform factory: the headless screen of 1024 x 768 at 60 Hz.
        InitScreenManager();
    }
    // Undoes the set-up, so that a later test in the same process does not push into these
    // recorders.
    ~QualitySettingsTest() override
    {
        ReleaseScreenManager();
        QualitySettings::SetTargets(nullptr);
    }

    // Puts the manager into its context slot, which is where GetQualitySettingsPtr finds it.
    QualitySettings& Quality() { return MakeManager<QualitySettings>(ManagerContext::kQualitySettings); }

    // True when a display reset is pending (the screen manager holds a resolution request).
    static bool DisplayResetRequested() { return GetScreenManager().m_RequestedWidth != -1; }
    // Called without arguments, the request falls back to -1, the value that DisplayResetRequested
    // takes as none pending.
    static void ClearDisplayRequest() { GetScreenManager().SetRequestedResolution(); }
};
}

TEST_F(QualitySettingsTest, ResetBuildsTheSixDefaultLevels)
{
    QualitySettings& quality = Quality();
    ASSERT_EQ(6, quality.GetLevelCount());
    EXPECT_EQ((std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}),
              quality.GetQualitySettingsNames());
    EXPECT_EQ(5, quality.GetCurrentIndex());

    // Holds only the values listed per level; those that are the same in all six, such as the near
    // plane offset of 2, are compared as constants in the loop.
    struct Column
    {
        int pixelLights, shadows, shadowResolution, cascades;
        float distance;
        int blendWeights, textureQuality, aniso, aa;
        bool softParticles, softVegetation, probes, billboards;
        int vSync;
        float lodBias;
        int raycastBudget;
    };
    // One row per level, in the order of the names above: row 0 is Fastest and row 5 is Fantastic.
    // Other tests here rely on these numbers, for instance on anti-aliasing 2 in the last two rows
    // only.
    const Column expected[6] = {
        {0, 0, 0, 1, 15, 1, 1, 0, 0, false, false, false, false, 0, 0.3f, 4},
        {0, 0, 0, 1, 20, 2, 0, 0, 0, false, false, false, false, 0, 0.4f, 16},
        {1, 1, 0, 1, 20, 2, 0, 1, 0, false, false, false, false, 0, 0.7f, 64},
        {2, 2, 1, 2, 40, 2, 0, 1, 0, false, true, true, true, 1, 1.0f, 256},
        {3, 2, 2, 2, 70, 4, 0, 2, 2, true, true, true, true, 1, 1.5f, 1024},
        {4, 2, 2, 4, 150, 4, 0, 2, 2, true, true, true, true, 1, 2.0f, 4096},
    };
    for (int i = 0; i < 6; ++i)
    {
        // Adds the level's index to any failure message raised inside the loop.
        SCOPED_TRACE(i);
        const Level& level = quality.GetLevel(i);
        const Column& c = expected[i];
        EXPECT_EQ(c.pixelLights, level.pixelLightCount);
        EXPECT_EQ(c.shadows, level.shadows);
        EXPECT_EQ(c.shadowResolution, level.shadowResolution);
        EXPECT_EQ(1, level.shadowProjection);
        EXPECT_EQ(c.cascades, level.shadowCascades);
        EXPECT_EQ(c.distance, level.shadowDistance);
        EXPECT_EQ(2.0f, level.shadowNearPlaneOffset);
        EXPECT_EQ(1.0f / 3.0f, level.shadowCascade2Split);
        EXPECT_EQ(Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f), level.shadowCascade4Split);
        EXPECT_EQ(c.blendWeights, level.blendWeights);
        EXPECT_EQ(c.textureQuality, level.textureQuality);
        EXPECT_EQ(c.aniso, level.anisotropicTextures);
        EXPECT_EQ(c.aa, level.antiAliasing);
        EXPECT_EQ(c.softParticles, level.softParticles);
        EXPECT_EQ(c.softVegetation, level.softVegetation);
        EXPECT_EQ(c.probes, level.realtimeReflectionProbes);
        EXPECT_EQ(c.billboards, level.billboardsFaceCameraPosition);
        EXPECT_EQ(c.vSync, level.vSyncCount);
        EXPECT_EQ(c.lodBias, level.lodBias);
        EXPECT_EQ(0, level.maximumLODLevel);
        EXPECT_EQ(c.raycastBudget, level.particleRaycastBudget);
        EXPECT_EQ(2, level.asyncUploadTimeSlice);
        EXPECT_EQ(4, level.asyncUploadBufferSize);
    }
}

TEST_F(QualitySettingsTest, AnEmptyListBecomesTheSingleGoodLevel)
{
    QualitySettings& quality = ProduceBare<QualitySettings>();
    EXPECT_EQ(0, quality.GetLevelCount());
    EXPECT_EQ(nullptr, quality.GetCurrentPtr());
    quality.SetAntiAliasing(4);   // no level to edit: nothing happens
    // The check repairs an empty list by adding one level with the values of the default Good,
    // such as distance 40 and budget 256, so afterwards there is a current level again.
    quality.CheckConsistency();
    ASSERT_EQ(1, quality.GetLevelCount());
    EXPECT_EQ("Good", quality.GetLevel(0).name);
    EXPECT_EQ(40.0f, quality.GetLevel(0).shadowDistance);
    EXPECT_EQ(256, quality.GetLevel(0).particleRaycastBudget);
    EXPECT_EQ(0, quality.GetCurrentIndex());
}

TEST_F(QualitySettingsTest, CheckConsistencyClampsEveryLevel)
{
    struct Case
    {
        int cascades, blendWeights, aa, expectedCascades, expectedBlendWeights, expectedAA;
    };
    // Values between the allowed steps go down, not to the nearest: cascades and blend weights to
    // 1, 2 or 4, and anti-aliasing to 0, 2, 4 or 8. So 3 becomes 2, 6 samples become 4, and 1
    // sample becomes 0. Anything beyond the ends takes the nearest end.
    const Case cases[] = {
        {3, 3, 3, 2, 2, 2}, {0, 0, 6, 1, 1, 4}, {9, 9, 16, 4, 4, 8}, {2, 4, 1, 2, 4, 0}, {4, 1, -5, 4, 1, 0},
    };
    QualitySettings& quality = Quality();
    for (const Case& c : cases)
    {
        Level& level = quality.GetLevelsForEditing()[0];
        level.shadowCascades = c.cascades;
        level.blendWeights = c.blendWeights;
        level.antiAliasing = c.aa;
        quality.CheckConsistency();
        EXPECT_EQ(c.expectedCascades, level.shadowCascades);
        EXPECT_EQ(c.expectedBlendWeights, level.blendWeights);
        EXPECT_EQ(c.expectedAA, level.antiAliasing);
    }

    // The reference stays valid across the check because the list is not empty and keeps its six
    // levels.
    Level& level = quality.GetLevelsForEditing()[1];
    level.pixelLightCount = -3;
    level.shadows = 5;
    level.shadowResolution = -1;
    level.shadowProjection = 4;
    level.shadowDistance = -1.0f;
    level.shadowNearPlaneOffset = -2.0f;
    level.textureQuality = 11;
    level.anisotropicTextures = -1;
    level.vSyncCount = 3;
    level.lodBias = -0.5f;
    level.maximumLODLevel = 8;
    level.shadowCascade2Split = 7.0f;   // not touched by CheckConsistency
    // The raycast budget and the upload time slice are outside the check: -9 and 0 must come back
    // unchanged. For the time slice the limit is applied in its setter only.
    level.particleRaycastBudget = -9;
    level.asyncUploadTimeSlice = 0;
    quality.SetStrippedMaximumLODLevel(0);
    // NaN fails every comparison, so a plain test for less than zero would let it through; the
    // check has to turn it into 0 all the same.
    quality.GetLevelsForEditing()[2].lodBias = std::numeric_limits<float>::quiet_NaN();
    quality.CheckConsistency();
    EXPECT_EQ(0, level.pixelLightCount);
    EXPECT_EQ(2, level.shadows);
    EXPECT_EQ(0, level.shadowResolution);
    EXPECT_EQ(1, level.shadowProjection);
    EXPECT_EQ(0.0f, level.shadowDistance);
    EXPECT_EQ(0.0f, level.shadowNearPlaneOffset);
    EXPECT_EQ(10, level.textureQuality);
    EXPECT_EQ(0, level.anisotropicTextures);
    EXPECT_EQ(2, level.vSyncCount);
    EXPECT_EQ(0.0f, level.lodBias);
    EXPECT_EQ(7, level.maximumLODLevel);
    EXPECT_EQ(7.0f, level.shadowCascade2Split);
    EXPECT_EQ(-9, level.particleRaycastBudget);
    EXPECT_EQ(0, level.asyncUploadTimeSlice);
    EXPECT_EQ(0.0f, quality.GetLevel(2).lodBias);
}

TEST_F(QualitySettingsTest, TheCurrentIndexIsClampedIntoTheList)
{
    QualitySettings& quality = Quality();
    // The current index is still 5 from the defaults, past the end of a list of two, and has to
    // move to the last level, 1.
    quality.GetLevelsForEditing().resize(2);
    quality.CheckConsistency();
    EXPECT_EQ(1, quality.GetCurrentIndex());
}

TEST_F(QualitySettingsTest, AwakeTakesTheLevelFromThePreference)
{
    struct Case
    {
        const char* stored;
        int expected;
    };
    // Numbers are clamped into the six levels, 9 to 5 and -3 to 0. A missing value and text that
    // is not wholly a number leave the level at 5: "3x" must not be taken as 3. The last entry
    // does not fit 32 bits and must end at 5 too.
    const Case cases[] = {{"9", 5}, {"-3", 0}, {"2", 2}, {nullptr, 5}, {"two", 5}, {"3x", 5}, {"99999999999", 5}};
    QualitySettings& quality = Quality();
    for (const Case& c : cases)
    {
        m_Preferences.Clear();
        if (c.stored != nullptr)
            m_Preferences.SetString(QualitySettings::kPreferenceKey, c.stored);
        quality.SetCurrentIndex(5, false);
        // SetCurrentIndex has just stored its own index as the preference, so the value of the
        // case has to be put back before waking.
        m_Preferences.Clear();
        if (c.stored != nullptr)
            m_Preferences.SetString(QualitySettings::kPreferenceKey, c.stored);
        gPushed.clear();
        quality.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(c.expected, quality.GetCurrentIndex()) << (c.stored ? c.stored : "(none)");
        // Waking applies the level even when the index does not change: one push for each of the
        // four targets.
        EXPECT_EQ(4u, gPushed.size());
    }
}

TEST_F(QualitySettingsTest, AwakeTakesTheLevelAScriptStoredAsAnInteger)
{
    // A stored 0 is a real choice and selects level 0; it must not be mistaken for a missing
    // preference, which would leave 5.
    const std::pair<int, int> cases[] = {{3, 3}, {9, 5}, {-3, 0}, {0, 0}};
    QualitySettings& quality = Quality();
    for (const auto& [stored, expected] : cases)
    {
        // Has to come before the preference is written, because it stores 5 there itself.
        quality.SetCurrentIndex(5, false);
        m_Preferences.Clear();
        m_Preferences.SetInt("DerudGraphicsQuality", stored);
        quality.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(expected, quality.GetCurrentIndex()) << stored;
    }
}

TEST_F(QualitySettingsTest, SwitchingLevelsStoresThePreferenceAndApplies)
{
    QualitySettings& quality = Quality();
    quality.SetCurrentIndex(2, false);
    // Starts at a value no level has, so a lookup that leaves it alone cannot pass for a stored
    // index.
    int32_t stored = -1;
    EXPECT_TRUE(m_Preferences.TryGetInt("DerudGraphicsQuality", stored));
    EXPECT_EQ(2, stored);
    gPushed.clear();
    quality.SetCurrentIndex(0, false);
    EXPECT_TRUE(m_Preferences.TryGetInt("DerudGraphicsQuality", stored));
    EXPECT_EQ(0, stored);
    // The order of the pushes is fixed: anisotropy, texture limit, LOD bias, maximum LOD. The
    // values are those of Fastest, and the texture limit asks for a reload.
    EXPECT_EQ((std::vector<std::string>{"aniso 0", "limit 1 reload", "bias " + std::to_string(0.3f), "maxlod 0"}), gPushed);
    // Indices outside the list go to the nearest end, and the preference receives the clamped
    // index: after -4 it holds 0.
    quality.SetCurrentIndex(12, false);
    EXPECT_EQ(5, quality.GetCurrentIndex());
    quality.SetCurrentIndex(-4, false);
    EXPECT_EQ(0, quality.GetCurrentIndex());
    EXPECT_TRUE(m_Preferences.TryGetInt("DerudGraphicsQuality", stored));
    EXPECT_EQ(0, stored);
}

TEST_F(QualitySettingsTest, TheDisplayIsResetOnlyForAChangeOfAntiAliasingOrVSync)
{
    struct Case
    {
        int from, to;
        bool applyExpensive, expectReset;
    };
    // The first index is the level left behind and the second the one applied. A reset needs both
    // the flag and a difference in anti-aliasing or vertical sync between the two; the other
    // settings may differ freely, as from 0 to 1.
    const Case cases[] = {
        {5, 2, true, true},    // anti-aliasing 2 -> 0, vertical sync 1 -> 0
        {4, 5, true, false},   // both 2 and 1 in the two levels
        {5, 2, false, false},  // flag off: never
        {3, 4, true, true},    // anti-aliasing 0 -> 2
        {0, 1, true, false},
    };
    QualitySettings& quality = Quality();
    for (const Case& c : cases)
    {
        // Moves to the starting level with the flag off; whatever request is still pending is then
        // cleared, so that only the second switch can raise one.
        quality.SetCurrentIndex(c.from, false);
        ClearDisplayRequest();
        quality.SetCurrentIndex(c.to, c.applyExpensive);
        EXPECT_EQ(c.expectReset, DisplayResetRequested()) << c.from << " -> " << c.to;
    }
}

TEST_F(QualitySettingsTest, DisplayResetReissuesPendingRequestsAndOtherwiseTheCurrentMode)
{
    QualitySettings& quality = Quality();
    ScreenManager& screen = GetScreenManager();
    ClearDisplayRequest();
    // With nothing pending, the mode in use is requested again in full: 1024 x 768, fullscreen, 60
    // Hz.
    quality.ApplyExpensiveSettings();
    EXPECT_EQ(1024, screen.m_RequestedWidth);
    EXPECT_EQ(768, screen.m_RequestedHeight);
    EXPECT_EQ(1, screen.m_RequestedFullscreen);
    EXPECT_EQ(60, screen.m_RequestedRefreshRate);

    ClearDisplayRequest();
    // The -1 entries are left open. The reset keeps the pending width 640 and windowed mode, and
    // fills the height and refresh rate from the current mode, so a request made just before is
    // not lost.
    screen.RequestResolution(640, -1, 2, -1);   // 2 is windowed
    quality.ApplyExpensiveSettings();
    EXPECT_EQ(640, screen.m_RequestedWidth);
    EXPECT_EQ(768, screen.m_RequestedHeight);
    EXPECT_EQ(0, screen.m_RequestedFullscreen);
    EXPECT_EQ(60, screen.m_RequestedRefreshRate);
}

TEST_F(QualitySettingsTest, SettersClampWhatTheyStore)
{
    QualitySettings& quality = Quality();
    struct CascadeCase
    {
        int value, expected;
    };
    // The setter follows the same rule as CheckConsistency and steps down to 1, 2 or 4.
    for (const CascadeCase& c : {CascadeCase{3, 2}, CascadeCase{0, 1}, CascadeCase{7, 4}, CascadeCase{2, 2}})
    {
        quality.SetShadowCascades(c.value);
        EXPECT_EQ(c.expected, quality.GetCurrentPtr()->shadowCascades);
    }
    quality.SetShadowCascade2Split(1.5f);
    EXPECT_EQ(1.0f, quality.GetCurrentPtr()->shadowCascade2Split);
    quality.SetShadowCascade2Split(-0.1f);
    EXPECT_EQ(0.0f, quality.GetCurrentPtr()->shadowCascade2Split);
    // Each component is clamped to 0 to 1 on its own; the middle one is in range and stays 0.5.
    quality.SetShadowCascade4Split(Vector3f(-1.0f, 0.5f, 2.0f));
    EXPECT_EQ(Vector3f(0.0f, 0.5f, 1.0f), quality.GetCurrentPtr()->shadowCascade4Split);
    // The time slice is kept within 1 to 33 and the buffer size within 2 to 512.
    quality.SetAsyncUploadTimeSlice(0);
    EXPECT_EQ(1, quality.GetCurrentPtr()->asyncUploadTimeSlice);
    quality.SetAsyncUploadTimeSlice(40);
    EXPECT_EQ(33, quality.GetCurrentPtr()->asyncUploadTimeSlice);
    quality.SetAsyncUploadBufferSize(1000);
    EXPECT_EQ(512, quality.GetCurrentPtr()->asyncUploadBufferSize);
    quality.SetAsyncUploadBufferSize(1);
    EXPECT_EQ(2, quality.GetCurrentPtr()->asyncUploadBufferSize);
    quality.SetShadowDistance(-5.0f);
    EXPECT_EQ(0.0f, QualitySettings::GetShadowDistanceForRendering());
    // Rendering sees the temporary distance at once, in place of the 0 set before.
    quality.SetShadowDistanceTemporarily(33.0f);
    EXPECT_EQ(33.0f, QualitySettings::GetShadowDistanceForRendering());
    quality.SetShadowNearPlaneOffset(-1.0f);
    EXPECT_EQ(0.0f, quality.GetCurrentPtr()->shadowNearPlaneOffset);
    quality.SetShadowProjection(5);
    EXPECT_EQ(1, quality.GetCurrentPtr()->shadowProjection);
    quality.SetPixelLightCount(-2);   // stored unchanged
    EXPECT_EQ(-2, quality.GetCurrentPtr()->pixelLightCount);
    // The setters edit the current level only.
    EXPECT_EQ(15.0f, quality.GetLevel(0).shadowDistance);
}

TEST_F(QualitySettingsTest, CheckingSettersActOnlyOnAChange)
{
    QualitySettings& quality = Quality();
    ClearDisplayRequest();
    gPushed.clear();
    quality.SetLODBias(2.0f);                 // unchanged (Fantastic's bias)
    quality.SetAntiAliasing(2);               // unchanged
    EXPECT_TRUE(gPushed.empty());
    EXPECT_FALSE(DisplayResetRequested());

    // The current level is Fantastic with 4 blend weights, so 3 counts as a change. All four
    // targets are pushed again, but the display is left alone.
    quality.SetBlendWeights(3);               // stored, then clamped to 2, then applied
    EXPECT_EQ(2, quality.GetCurrentPtr()->blendWeights);
    EXPECT_EQ(4u, gPushed.size());
    EXPECT_FALSE(DisplayResetRequested());

    gPushed.clear();
    // The opposite of the blend weights: 6 is clamped to 4 and the display is reset, while nothing
    // is pushed to the targets.
    quality.SetAntiAliasing(6);
    EXPECT_EQ(4, quality.GetCurrentPtr()->antiAliasing);
    EXPECT_TRUE(gPushed.empty());
    EXPECT_TRUE(DisplayResetRequested());

    quality.SetMasterTextureLimit(3);
    // The texture limit is the second push of an apply, hence index 1. It holds because gPushed
    // was cleared and the anti-aliasing change added nothing.
    EXPECT_EQ("limit 3 reload", gPushed.at(1));
    quality.SetMaximumLODLevel(12);
    EXPECT_EQ(7, quality.GetCurrentPtr()->maximumLODLevel);
    EXPECT_EQ("maxlod 7", gPushed.back());
}

TEST_F(QualitySettingsTest, ThePlayingWorldRaisesTheMaximumLODToTheStrippedFloor)
{
    QualitySettings& quality = Quality();
    // Level 5 is the current one, so its own maximum LOD of 1 competes with the floor of 2 set
    // next.
    quality.GetLevelsForEditing()[5].maximumLODLevel = 1;
    quality.SetStrippedMaximumLODLevel(2);
    gPushed.clear();
    // The larger of the two values is pushed, 2 here and 1 once the floor is back at 0. Only the
    // pushed value is raised: the level keeps its 1, as the second apply shows.
    quality.ApplySettings(-1, false);
    ASSERT_TRUE(IsWorldPlaying());
    EXPECT_EQ("maxlod 2", gPushed.back());
    quality.SetStrippedMaximumLODLevel(0);
    quality.ApplySettings(-1, false);
    EXPECT_EQ("maxlod 1", gPushed.back());
}

TEST_F(QualitySettingsTest, AnUnknownPreviousLevelResetsTheDisplay)
{
    QualitySettings& quality = Quality();
    ClearDisplayRequest();
    // Index 17 names no level, so there is nothing to compare with, and the display is reset as if
    // the settings had changed.
    quality.ApplySettings(17, true);
    EXPECT_TRUE(DisplayResetRequested());
}

TEST_F(QualitySettingsTest, AHandWrittenStreamReadsBack)
{
    // m_CurrentQuality, one level, m_StrippedMaximumLODLevel: what the data builder writes.
    auto f = [](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return (uint64_t)bits;
    };
    // The stream carries no field names, so the order and width of these entries are the format:
    // one value too many or too few shifts everything after it.
    ByteBuilder data;
    data.LE(0, 4);                                         // m_CurrentQuality
    data.LE(1, 4);                                         // one level
    // The text follows its length. Four letters fill a whole word, so no padding is needed; a name
    // of three would take one more byte.
    data.LE(4, 4).Text("Kids");                            // name, already aligned
    data.LE(1, 4).LE(2, 4).LE(3, 4).LE(0, 4).LE(4, 4);     // lights, shadows, resolution, projection, cascades
    data.LE(f(25.0f), 4).LE(f(1.5f), 4).LE(f(0.25f), 4);   // distance, near offset, 2-split
    data.LE(f(0.1f), 4).LE(f(0.3f), 4).LE(f(0.6f), 4);     // 4-split
    data.LE(2, 4).LE(0, 4).LE(1, 4).LE(4, 4);              // blend weights, texture, aniso, AA
    // The booleans take one byte each, and four of them end on a four-byte boundary, so no padding
    // bytes follow.
    data.Raw({1, 0, 1, 0}).Zeros(0);                       // four booleans, aligned
    // Vertical sync count, LOD bias, maximum LOD level, raycast budget, upload time slice and
    // upload buffer size.
    data.LE(1, 4).LE(f(0.8f), 4).LE(2, 4).LE(128, 4).LE(3, 4).LE(16, 4);
    data.LE(3, 4);                                         // m_StrippedMaximumLODLevel

    QualitySettings& quality = ProduceBare<QualitySettings>();
    // The return value is the number of bytes consumed; equality with the whole size shows that
    // the reader stopped exactly at the end.
    EXPECT_EQ(data.Get().size(), sertest::ReadFromBytes(data.Get(), quality));
    quality.CheckConsistency();
    ASSERT_EQ(1, quality.GetLevelCount());
    const Level& level = quality.GetLevel(0);
    EXPECT_EQ("Kids", level.name);
    EXPECT_EQ(4, level.shadowCascades);
    EXPECT_EQ(25.0f, level.shadowDistance);
    EXPECT_EQ(Vector3f(0.1f, 0.3f, 0.6f), level.shadowCascade4Split);
    EXPECT_EQ(4, level.antiAliasing);
    EXPECT_TRUE(level.softParticles);
    EXPECT_FALSE(level.softVegetation);
    EXPECT_TRUE(level.realtimeReflectionProbes);
    EXPECT_EQ(1, level.vSyncCount);
    EXPECT_EQ(0.8f, level.lodBias);
    EXPECT_EQ(128, level.particleRaycastBudget);
    EXPECT_EQ(16, level.asyncUploadBufferSize);
    EXPECT_EQ(3, quality.GetStrippedMaximumLODLevel());
    EXPECT_EQ(0, m_Log.CorruptionReports());
}

TEST_F(QualitySettingsTest, TheDefaultLevelsRoundTripAndAlignAfterTheBooleans)
{
    QualitySettings& source = Quality();
    source.GetLevelsForEditing()[1].name = "Odd";   // 3 bytes: the string pads by one
    const Bytes bytes = sertest::WriteToBytes(source);
    // Per level: name (4 + padded text) + 21 four-byte values + 4 booleans; plus three counts.
    size_t expected = 3 * 4;
    for (int i = 0; i < 6; ++i)
    {
        const size_t nameLength = source.GetLevel(i).name.size();
        // The length is rounded up to a multiple of 4. Odd takes 4 + 4 + 84 + 4 = 96 bytes, the
        // same as Good, while Fastest with its 7 letters takes 100.
        expected += 4 + (nameLength + 3) / 4 * 4 + 21 * 4 + 4;
    }
    EXPECT_EQ(expected, bytes.size());

    QualitySettings& copy = ProduceBare<QualitySettings>();
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, copy));
    // Writing the copy again and comparing the bytes covers every stored field without naming each
    // one.
    EXPECT_EQ(bytes, sertest::WriteToBytes(copy));
    EXPECT_EQ("Odd", copy.GetLevel(1).name);
    EXPECT_EQ(5, copy.GetCurrentIndex());
}

TEST_F(QualitySettingsTest, AccessorsFollowTheContextSlot)
{
    // Before a manager exists the accessor gives null, and the static distance getter has to cope
    // with that and return 0.
    EXPECT_EQ(nullptr, GetQualitySettingsPtr());
    EXPECT_EQ(0.0f, QualitySettings::GetShadowDistanceForRendering());
    QualitySettings& quality = Quality();
    EXPECT_EQ(&quality, GetQualitySettingsPtr());
    // 150 is the shadow distance of Fantastic, the level current after a reset.
    EXPECT_EQ(150.0f, QualitySettings::GetShadowDistanceForRendering());
}
