/*
 * Checks that the connect settings hand out their groups, reset only the analytics switches and
 * keep both groups through serialization. Fill gives a manager non-default values, RoundTrip
 * compares a written and reread copy in either byte order, and PurchasingOnly produces data that
 * has no analytics group. The last test also reads shortened data.
 */
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/DerudConnect/DerudConnectSettings.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <gtest/gtest.h>

namespace
{
// The stored form of older managers files: the purchasing group only.
struct PurchasingOnly
{
    // A null owner is enough here, because the group stores and returns the pointer but does not
    // follow it.
    DerudPurchasingSettings purchasing{nullptr};
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The name must equal the one DerudConnectSettings::Transfer uses, since the tolerant read
        // has to match this group to the manager's own.
        transfer.Transfer(purchasing, "DerudPurchasingSettings");
    }
};

class DerudConnectSettingsTest : public ::testing::Test
{
protected:
    // Registers the object in the context slot too; without that the two free group getters would
    // not find it.
    DerudConnectSettings& Make()
    {
        DerudConnectSettings* settings = CreateObjectFromCode<DerudConnectSettings>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kDerudConnectSettings, settings);
        return *settings;
    }
    // Creates a read target without replacing the manager that Make registered.
    DerudConnectSettings& ProduceBare() { return *static_cast<DerudConnectSettings*>(Object::Produce(CLASS_DerudConnectSettings)); }

    ScopedObjectModel m_ObjectModel;
};

// Gives all seven serialized values of the two groups something other than their default, so that
// a value lost in a read or cleared by a reset can be told apart.
void Fill(DerudConnectSettings& settings)
{
    settings.GetPurchasingSettings().SetEnabled(true);
    settings.GetPurchasingSettings().SetTestMode(true);
    DerudAnalyticsSettings& analytics = settings.GetAnalyticsSettings();
    analytics.SetEnabled(true);
    analytics.SetInitializeOnStartup(false);
    analytics.SetTestMode(true);
    // The two URLs have 13 and 15 characters, so both need padding to reach a multiple of four.
    analytics.SetTestEventUrl("http://events");
    analytics.SetTestConfigUrl("http://config/x");
}

// Reads the source's bytes into the copy, then writes the copy and expects the same bytes; the
// getter checks after that show each value in its own field.
template<bool kSwap>
void RoundTrip(DerudConnectSettings& source, DerudConnectSettings& copy)
{
    const sertest::Bytes bytes = sertest::WriteToBytes<kSwap>(source);
    EXPECT_EQ(bytes.size() % 4, 0u);
    // The count read must equal the count written, or the reading and writing sides of Transfer
    // have drifted apart.
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes<kSwap>(bytes, copy));
    EXPECT_EQ(bytes, sertest::WriteToBytes<kSwap>(copy));
    EXPECT_TRUE(copy.GetPurchasingSettings().GetEnabled());
    EXPECT_TRUE(copy.GetPurchasingSettings().GetTestMode());
    EXPECT_TRUE(copy.GetAnalyticsSettings().GetEnabled());
    EXPECT_FALSE(copy.GetAnalyticsSettings().GetInitializeOnStartup());
    EXPECT_TRUE(copy.GetAnalyticsSettings().GetTestMode());
    EXPECT_EQ("http://events", copy.GetAnalyticsSettings().GetTestEventUrl());
    EXPECT_EQ("http://config/x", copy.GetAnalyticsSettings().GetTestConfigUrl());
}

TEST_F(DerudConnectSettingsTest, DefaultsGroupsAndResetOfTheAnalyticsSwitchesOnly)
{
    DerudConnectSettings& settings = Make();
    // Compares addresses: the getters must return the groups inside the registered manager, not
    // copies.
    EXPECT_EQ(&settings.GetPurchasingSettings(), GetDerudPurchasingSettings());
    EXPECT_EQ(&settings.GetAnalyticsSettings(), GetDerudAnalyticsSettings());
    // Each group must point back to the manager that contains it.
    EXPECT_EQ(&settings, settings.GetAnalyticsSettings().GetOwner());
    EXPECT_EQ(&settings, settings.GetPurchasingSettings().GetOwner());
    EXPECT_FALSE(settings.GetAnalyticsSettings().GetEnabled());
    EXPECT_TRUE(settings.GetAnalyticsSettings().GetInitializeOnStartup());
    Fill(settings);
    settings.Reset();
    EXPECT_FALSE(settings.GetAnalyticsSettings().GetEnabled());
    EXPECT_TRUE(settings.GetAnalyticsSettings().GetInitializeOnStartup());
    EXPECT_FALSE(settings.GetAnalyticsSettings().GetTestMode());
    // The URL and the purchasing switch still hold what Fill stored, which shows how far the reset
    // reaches.
    EXPECT_EQ("http://events", settings.GetAnalyticsSettings().GetTestEventUrl());
    EXPECT_TRUE(settings.GetPurchasingSettings().GetEnabled());
}

TEST_F(DerudConnectSettingsTest, BothGroupsRoundTripInBothByteOrders)
{
    DerudConnectSettings& source = Make();
    Fill(source);
    RoundTrip<false>(source, ProduceBare());
    RoundTrip<true>(source, ProduceBare());
}

TEST_F(DerudConnectSettingsTest, AFileWithoutTheAnalyticsGroupKeepsItsDefaults)
{
    PurchasingOnly older;
    older.purchasing.SetEnabled(true);
    sertest::Stored stored;
    // The tree is built from the smaller type but under the manager's name, and the bytes are
    // written from the same object, so layout and data agree with each other.
    sertest::StoreTree(older, "DerudConnectSettings", stored);
    stored.bytes = sertest::WriteToBytes(older);
    DerudConnectSettings& copy = ProduceBare();
    sertest::ReadSafe(stored.tree, stored.bytes, copy, "DerudConnectSettings");
    EXPECT_TRUE(copy.GetPurchasingSettings().GetEnabled());
    // The tree has no analytics entry, so these values are still the ones the bare object was
    // constructed with.
    EXPECT_FALSE(copy.GetAnalyticsSettings().GetEnabled());
    EXPECT_TRUE(copy.GetAnalyticsSettings().GetInitializeOnStartup());
    EXPECT_FALSE(copy.GetAnalyticsSettings().GetTestMode());
    EXPECT_TRUE(copy.GetAnalyticsSettings().GetTestEventUrl().empty());

    // Every cut of a whole manager's bytes reads without a crash.
    DerudConnectSettings& source = Make();
    Fill(source);
    sertest::Stored whole = sertest::StoreNative(source, "DerudConnectSettings");
    // Sizes run from 0 to one byte short of the whole, so cuts fall inside switches, padding and
    // strings alike. Each pass reads into a new object, so nothing carries over from the previous
    // cut.
    for (size_t size = 0; size < whole.bytes.size(); ++size)
    {
        sertest::Bytes cut(whole.bytes.begin(), whole.bytes.begin() + size);
        sertest::ReadSafe(whole.tree, cut, ProduceBare(), "DerudConnectSettings");
    }
}
} // namespace
