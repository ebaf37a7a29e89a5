// The engine's preferences interface over the host's preferences file: what the engine stores
// through it is in the file, and what the file holds is what the engine reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Host/UserDefaults/Tests/TempFolder.h"
#include "Host/UserDefaults/UserDefaults.h"
#include "PlatformDependent/iPhonePlayer/UserDefaultsPreferencesStore.h"
#include "Runtime/Utilities/GlobalPreferences.h"

namespace
{
// Gives each test a folder of its own and a path inside it. Nothing here creates the subfolder or
// the file, so a test starts without stored preferences and the first Sync has to create what is
// missing.
class UserDefaultsPreferencesStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = MakeTempFolder("derud-engine-prefs-");
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with an
        // empty m_Path.
        ASSERT_FALSE(m_Folder.empty());
        m_Path = m_Folder + "/zoriv3o/prefs";
    }
    void TearDown() override
    {
        // The adapter a test installed is a local of its body and is already destroyed here, so
        // the global store must stop pointing at it.
        SetGlobalPreferencesStore(nullptr);
        RemoveFolder(m_Folder);
    }

    std::string m_Folder;
    std::string m_Path;
};

TEST_F(UserDefaultsPreferencesStoreTest, EngineCallsReachTheFile)
{
    UserDefaultsPreferencesStore adapter(m_Path);
    SetGlobalPreferencesStore(&adapter);
    GlobalPreferencesStore& engine = GetGlobalPreferencesStore();
    engine.SetInt("int", -42);
    engine.SetFloat("float", 0.25f);
    engine.SetString("string", "value");
    engine.SetInt("gone", 1);
    SetGlobalBoolPreference("setting", true);
    // Set and then deleted before the Sync, so the file must end up with four entries: int, float,
    // string and setting.
    engine.DeleteKey("gone");
    ASSERT_TRUE(engine.Sync());
    EXPECT_FALSE(adapter.GetHostStore().IsChanged());

    // A second store loads the file afresh, so the checks below see what was written and not the
    // adapter's memory.
    const UserDefaultsStore file(m_Path);
    const UserDefaultsEntries& entries = file.GetEntries();
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ(UserDefaultsValue::kInt, entries.at("int").kind);
    EXPECT_EQ(-42, entries.at("int").intValue);
    EXPECT_EQ(UserDefaultsValue::kFloat, entries.at("float").kind);
    EXPECT_EQ(0.25f, entries.at("float").floatValue);
    EXPECT_EQ("value", entries.at("string").stringValue);
    // A bool preference has no kind of its own: it is kept as a string, "yes" for true.
    EXPECT_EQ("yes", entries.at("setting").stringValue);

    engine.DeleteAll();
    ASSERT_TRUE(engine.Sync());
    // Loaded once more, because `file` above still holds the entries it read before the deletion.
    EXPECT_TRUE(UserDefaultsStore(m_Path).GetEntries().empty());
}

TEST_F(UserDefaultsPreferencesStoreTest, TheFileIsWhatTheEngineReads)
{
    {
        UserDefaultsStore file(m_Path);
        file.SetInt("int", 7);
        file.SetFloat("float", 1.5f);
        file.SetString("setting", "no");
        ASSERT_TRUE(file.Sync());
    }
    UserDefaultsPreferencesStore adapter(m_Path);
    SetGlobalPreferencesStore(&adapter);
    GlobalPreferencesStore& engine = GetGlobalPreferencesStore();
    int32_t i = 0;
    float f = 0.0f;
    // A marker value: the refused read below must leave it untouched.
    std::string s = "kept";
    EXPECT_TRUE(engine.TryGetInt("int", i));
    EXPECT_EQ(7, i);
    EXPECT_TRUE(engine.TryGetFloat("float", f));
    EXPECT_EQ(1.5f, f);
    EXPECT_FALSE(engine.TryGetString("int", s)) << "a typed read of another kind answers as absent";
    EXPECT_EQ("kept", s);
    EXPECT_TRUE(engine.HasKey("float"));
    EXPECT_FALSE(engine.HasKey("missing"));
    // The default passed is true, so false can only come from the stored "no".
    EXPECT_FALSE(GetGlobalBoolPreference("setting", true));
    EXPECT_TRUE(engine.Sync()) << "nothing changed, nothing to write";
}
}

// Keys that differ only by "@" against "_" name one preference, written under the "_" form.
TEST_F(UserDefaultsPreferencesStoreTest, AnAtSignInAKeyNamesTheSamePreferenceAsAnUnderscore)
{
    UserDefaultsPreferencesStore adapter(m_Path);
    SetGlobalPreferencesStore(&adapter);
    GlobalPreferencesStore& engine = GetGlobalPreferencesStore();
    engine.SetInt("player@one", 12);
    int32_t value = 0;
    EXPECT_TRUE(engine.TryGetInt("player_one", value));
    EXPECT_EQ(12, value);
    EXPECT_TRUE(engine.HasKey("player@one"));

    // Each "@" is replaced one for one and runs are not merged: "best_@score" and "best@_score"
    // both become "best__score".
    engine.SetString("best_@score", "high");
    std::string text;
    EXPECT_TRUE(engine.TryGetString("best@_score", text));
    EXPECT_EQ("high", text);
    engine.SetFloat("x@@y", 0.5f);
    float f = 0.0f;
    EXPECT_TRUE(engine.TryGetFloat("x__y", f));
    EXPECT_EQ(0.5f, f);

    // Deleting by one spelling must remove the value that was set by the other.
    engine.DeleteKey("player_one");
    EXPECT_FALSE(engine.HasKey("player@one"));
    ASSERT_TRUE(engine.Sync());
    const UserDefaultsStore file(m_Path);
    const UserDefaultsEntries& entries = file.GetEntries();
    EXPECT_EQ(1u, entries.count("best__score"));
    EXPECT_EQ(1u, entries.count("x__y"));
    for (const auto& entry : entries)
        EXPECT_EQ(std::string::npos, entry.first.find('@')) << entry.first;
}
