/*
 * Checks the ads settings' defaults, their platform rules and their stored form. Each test runs in
 * its own object model with a log capture; Make supplies the registered manager and ProduceBare
 * supplies further objects to read into. The serialization tests fill a source through its
 * setters, write it out, read the bytes into a bare object and compare the two through the
 * getters.
 */
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/DerudAds/DerudAdsSettings.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <gtest/gtest.h>

namespace
{
class DerudAdsSettingsTest : public ::testing::Test
{
protected:
    // Puts the new object into the context slot as well, which is what lets GetDerudAdsSettingsPtr
    // find it.
    DerudAdsSettings& Make()
    {
        DerudAdsSettings* settings = CreateObjectFromCode<DerudAdsSettings>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kDerudAdsSettings, settings);
        return *settings;
    }
    // Leaves the context slot alone, so the object from Make stays the registered manager while
    // this one serves as a read target.
    DerudAdsSettings& ProduceBare() { return *static_cast<DerudAdsSettings*>(Object::Produce(CLASS_DerudAdsSettings)); }

    // Declared before the log capture, so it is constructed first and destroyed last.
    ScopedObjectModel m_ObjectModel;
    sertest::LogCapture m_Log;
};

TEST_F(DerudAdsSettingsTest, FreshSettingsEnableEveryPlatformButNotAds)
{
    DerudAdsSettings& settings = Make();
    EXPECT_EQ(&settings, GetDerudAdsSettingsPtr());
    EXPECT_FALSE(settings.IsEnabled());
    EXPECT_TRUE(settings.GetInitializeOnStartup());
    EXPECT_FALSE(settings.GetTestMode());
    for (int platform = 0; platform < 32; ++platform)
        EXPECT_TRUE(settings.IsPlatformEnabled(platform)) << platform;
    // 32 and -1 are the nearest values outside the mask's bits 0 to 31.
    EXPECT_FALSE(settings.IsPlatformEnabled(32));
    EXPECT_FALSE(settings.IsPlatformEnabled(-1));
}

TEST_F(DerudAdsSettingsTest, OnlyTheIOSAndAndroidPlayersSwitchAndCarryGameIds)
{
    DerudAdsSettings& settings = Make();
    settings.SetPlatformEnabled(8, false);
    // Clearing bit 8 leaves 0xFFFFFEFF.
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 8), settings.GetEnabledPlatforms());
    // Neither call may change the mask: 5 has a bit but no game id, and 40 lies outside the 32
    // bits.
    settings.SetPlatformEnabled(5, false);
    settings.SetPlatformEnabled(40, false);
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 8), settings.GetEnabledPlatforms());
    settings.SetPlatformEnabled(11, false);
    settings.SetPlatformEnabled(8, true);
    // Bit 8 is back and bit 11 is gone, which gives 0xFFFFF7FF and shows that each switch touches
    // its own bit only.
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 11), settings.GetEnabledPlatforms());
    // The ignored platforms 5 and 40 must not have logged a game id error either.
    EXPECT_EQ(0, m_Log.Count("gameId"));

    settings.SetGameId(8, "ios-1");
    settings.SetGameId(11, "android-1");
    EXPECT_EQ("ios-1", settings.GetGameId(8));
    EXPECT_EQ("android-1", settings.GetGameId(11));
    for (int platform : {0, 2, 7, 9, 31, 99})
    {
        SCOPED_TRACE(platform);
        // Cleared for each platform, so that the counts of one below belong to this pass alone.
        m_Log.Clear();
        EXPECT_EQ("Invalid Game Id", settings.GetGameId(platform));
        EXPECT_EQ(1, m_Log.Count("Error: Trying to get gameId on unsupported platform"));
        settings.SetGameId(platform, "other");
        EXPECT_EQ(1, m_Log.Count("Error: Trying to set gameId on unsupported platform"));
    }
    // The rejected "other" must have reached neither stored id.
    EXPECT_EQ("ios-1", settings.GetGameId(8));
    EXPECT_EQ("android-1", settings.GetGameId(11));
    settings.Reset();
    EXPECT_EQ("", settings.GetGameId(8));
    EXPECT_EQ(0xFFFFFFFFu, settings.GetEnabledPlatforms());
}

// Writes the source, reads it into the copy and writes the copy again. Comparing the two byte runs
// covers whatever is serialized, while the getter checks show that the values landed in the right
// fields.
template<bool kSwap>
void RoundTrip(DerudAdsSettings& source, DerudAdsSettings& copy)
{
    const sertest::Bytes bytes = sertest::WriteToBytes<kSwap>(source);
    EXPECT_EQ(bytes.size() % 4, 0u);
    // The reader must consume exactly what the writer produced, so a Transfer that reads and
    // writes different amounts fails here.
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes<kSwap>(bytes, copy));
    EXPECT_EQ(bytes, sertest::WriteToBytes<kSwap>(copy));
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_FALSE(copy.GetInitializeOnStartup());
    EXPECT_TRUE(copy.GetTestMode());
    EXPECT_EQ(source.GetEnabledPlatforms(), copy.GetEnabledPlatforms());
    EXPECT_EQ("i", copy.GetGameId(8));
    EXPECT_EQ("droid", copy.GetGameId(11));
}

TEST_F(DerudAdsSettingsTest, AllSixFieldsRoundTripInBothByteOrdersPaddedToFourBytes)
{
    // Each value set here differs from its default, so a field that the read skipped would show up
    // in the copy. The ids have 1 and 5 characters, which makes the padding after each string
    // matter.
    DerudAdsSettings& source = Make();
    source.SetEnabled(true);
    source.SetInitializeOnStartup(false);
    source.SetTestMode(true);
    source.SetPlatformEnabled(11, false);
    source.SetGameId(8, "i");
    source.SetGameId(11, "droid");
    RoundTrip<false>(source, ProduceBare());
    RoundTrip<true>(source, ProduceBare());
    // The platform bits cross in the file's byte order.
    const sertest::Bytes little = sertest::WriteToBytes<false>(source);
    // With bit 11 cleared the mask is 0xFFFFF7FF, whose bytes differ when reversed; the default
    // 0xFFFFFFFF would look the same in both orders.
    const sertest::Bytes big = sertest::WriteToBytes<true>(source);
    ASSERT_EQ(little.size(), big.size());
    EXPECT_NE(little, big);
}

TEST_F(DerudAdsSettingsTest, TolerantReadKeepsDefaultsForMissingFieldsAndSurvivesTruncation)
{
    DerudAdsSettings& source = Make();
    source.SetEnabled(true);
    source.SetGameId(8, "ios");
    // The stored tree describes the layout that ReadSafe follows when it reads the bytes.
    sertest::Stored stored = sertest::StoreNative(source, "DerudAdsSettings");
    DerudAdsSettings& copy = ProduceBare();
    sertest::ReadSafe(stored.tree, stored.bytes, copy, "DerudAdsSettings");
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_EQ("ios", copy.GetGameId(8));
    // Every cut of the stored bytes reads without a crash and keeps the defaults it cannot read.
    for (size_t size = 0; size < stored.bytes.size(); ++size)
    {
        // The tree still describes the whole layout while the data stops after size bytes, from
        // none at all up to one byte short.
        sertest::Bytes cut(stored.bytes.begin(), stored.bytes.begin() + size);
        DerudAdsSettings& partial = ProduceBare();
        sertest::ReadSafe(stored.tree, cut, partial, "DerudAdsSettings");
        EXPECT_TRUE(partial.GetGameId(11).empty()) << size;
    }
}
} // namespace
