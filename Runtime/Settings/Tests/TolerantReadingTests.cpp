/*
 * Writes records in superseded stored layouts, reads them through the tolerant reader into the
 * current settings managers and checks which values were renamed, converted or defaulted. A
 * record's single Transfer method fixes the field names, order and versions of its layout, and its
 * member initialisers are the values the tests look for afterwards. Store turns such a record into
 * a type tree and bytes, and ReadTolerant matches that pair against the manager's present fields.
 * The last test fills the pair from a live manager instead, as the case where both layouts agree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

using namespace settingstest;

// Older stored layouts, read by the tolerant reader against their own type trees: records
// shaped as older data builders wrote them, typed with the manager's class name.
namespace
{
// The order of the Transfer calls is the stored layout. The names differ from today's members on
// purpose: 777 goes out as defaultWebScreenWidth and must come back in defaultScreenWidthWeb.
struct OldPlayerSettings
{
    DerudStr iPhoneBundleIdentifier = "com.old.name";
    int defaultWebScreenWidth = 777;
    bool enableHWStatistics = false;
    int defaultWebScreenHeight = 555;
    DerudStr iPhoneBundleVersion = "0.9";

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
        transfer.Transfer(defaultWebScreenWidth, "defaultWebScreenWidth");
        transfer.Transfer(enableHWStatistics, "enableHWStatistics");
        // Pads after the one-byte bool, so that the next int starts on an aligned offset.
        transfer.Align();
        transfer.Transfer(defaultWebScreenHeight, "defaultWebScreenHeight");
        transfer.Transfer(iPhoneBundleVersion, "iPhoneBundleVersion");
    }
};

// A level as version 1 stored it: an on/off vertical sync after the other fields.
struct OldLevel
{
    DerudStr name = "Old";
    int pixelLightCount = 3;
    bool syncToVBL = true;

    // Gives the array element the type name "QualitySetting"; the outer record gets its name from
    // the argument to Store.
    static const char* GetTypeString() { return "QualitySetting"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "name");
        transfer.Transfer(pixelLightCount, "pixelLightCount");
        transfer.Transfer(syncToVBL, "syncToVBL");
    }
};

struct OldQualitySettings
{
    int m_CurrentQuality = 0;
    // The count matters: six levels are renamed on reading, while the two levels left by the later
    // resize keep "Old".
    std::vector<OldLevel> m_QualitySettings = std::vector<OldLevel>(6);
    int m_DefaultMobileQuality = 1;
    int m_EditorQuality = 4;
    // When false, Transfer skips the field altogether, which imitates a record that never had it;
    // the member's value 1 then plays no part.
    bool writeMobileDefault = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
        transfer.Transfer(m_QualitySettings, "m_QualitySettings");
        if (writeMobileDefault)
            transfer.Transfer(m_DefaultMobileQuality, "m_DefaultMobileQuality");
        transfer.Transfer(m_EditorQuality, "m_EditorQuality");
    }
};

class TolerantReadingTest : public SettingsTest
{
};
}

TEST_F(TolerantReadingTest, OldPlayerSettingsFieldNamesAreConverted)
{
    OldPlayerSettings old;
    const Stored stored = Store(old, "PlayerSettings");
    PlayerSettings& settings = MakeManager<PlayerSettings>(ManagerContext::kPlayerSettings);
    ReadTolerant(stored, settings);
    EXPECT_EQ("com.old.name", settings.bundleIdentifier);
    EXPECT_EQ(777, settings.defaultScreenWidthWeb);
    // Read from enableHWStatistics, which the record stores as false.
    EXPECT_FALSE(settings.submitAnalytics);
    EXPECT_EQ(555, settings.defaultScreenHeightWeb);
    EXPECT_EQ("0.9", settings.bundleVersion);
    EXPECT_EQ(1024, settings.defaultScreenWidth);   // missing: keeps the value of Reset
}

TEST_F(TolerantReadingTest, QualityVersionFourTakesTheMobileDefaultAndRenamesSixLevels)
{
    OldQualitySettings old;
    QualitySettings& quality = MakeManager<QualitySettings>(ManagerContext::kQualitySettings);
    ReadTolerant(Store(old, "QualitySettings"), quality);
    // The record stores 0 as its current level and 1 as its mobile default, so 1 here shows that
    // the mobile default won.
    EXPECT_EQ(1, quality.GetCurrentIndex());
    ASSERT_EQ(6, quality.GetLevelCount());
    EXPECT_EQ((std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}),
              quality.GetQualitySettingsNames());
    EXPECT_EQ(3, quality.GetLevel(0).pixelLightCount);
    EXPECT_EQ(1, quality.GetLevel(0).vSyncCount);   // from syncToVBL

    old.writeMobileDefault = false;
    old.m_QualitySettings.resize(2);
    // A separate object, so that nothing from the first read can pass for a result of the second.
    QualitySettings& second = ProduceBare<QualitySettings>();
    ReadTolerant(Store(old, "QualitySettings"), second);
    // Neither the stored current level 0 nor the unwritten member value 1 can produce this 2.
    EXPECT_EQ(2, second.GetCurrentIndex());          // the mobile default when absent
    EXPECT_EQ("Old", second.GetLevel(1).name);       // not six levels: names kept
}

TEST_F(TolerantReadingTest, TheCurrentTypeTreeReadsTheCurrentStream)
{
    QualitySettings& quality = MakeManager<QualitySettings>(ManagerContext::kQualitySettings);
    // The current type tree reads the current stream back unchanged.
    Stored stored;
    GenerateTypeTree(quality, stored.tree, kNoTransferInstructionFlags);
    stored.bytes = sertest::WriteToBytes(quality);
    QualitySettings& copy = ProduceBare<QualitySettings>();
    ReadTolerant(stored, copy);
    // Comparing the rewritten bytes covers whatever the manager writes, without naming its fields
    // here.
    EXPECT_EQ(stored.bytes, sertest::WriteToBytes(copy));
    EXPECT_EQ(0, m_Log.CorruptionReports());
}
