/*
 * Drives the player's start-up loaders against objects made in code and checks their results as
 * strings: an empty string means success, other text is the exact error. The test environment from
 * PlayerTest answers each lookup by path and local file id and records it in m_Asked, so a test
 * can check both what was loaded and in which order. Loaded managers land in the manager context,
 * where the tests read them back by slot. Calls on the file seam that load assets show up in the
 * journal instead.
 */
#include <gtest/gtest.h>

#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"

using namespace playertest;

namespace
{
// One expected settings manager. The array order below is the expected loading order, which is not
// the numeric order of the slots.
struct SettingsSlot
{
    int slot;
    int classID;
    const char* className;
};

// Loading order of the settings managers.
const SettingsSlot kSettingsSlots[] = {
    {0, CLASS_PlayerSettings, "PlayerSettings"},
    {1, CLASS_InputManager, "InputManager"},
    {10, CLASS_BuildSettings, "BuildSettings"},
    {6, CLASS_GraphicsSettings, "GraphicsSettings"},
    {11, CLASS_QualitySettings, "QualitySettings"},
    {19, CLASS_RuntimeInitializeOnLoadManager, "RuntimeInitializeOnLoadManager"},
};

// Builds the expected error text, compared character for character, line breaks included. The
// number is the slot: ("BuildSettings", 10) gives "internal index #10", although that manager is
// served under file id 11.
std::string LoadFailure(const char* className, int slot)
{
    return std::string("Failed to load ") + className + " (internal index #" + std::to_string(slot) +
           ").\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support versions.";
}

class StartupChecksTest : public PlayerTest
{
protected:
    // Every settings manager served from "globalgamemanagers" under local file id slot + 1.
    void ServeSettings()
    {
        for (const SettingsSlot& entry : kSettingsSlots)
        {
            Object* manager = entry.classID == CLASS_InputManager ? (Object*)CreateObjectFromCode<InputManager>()
                                                                  : Object::Produce(entry.classID);
            // Serve overwrites an earlier entry for the same path and id, so calling this helper
            // again repairs a slot that a test has spoiled.
            m_Environment.Serve(kGlobalGameManagersPath, entry.slot + 1, manager);
        }
    }
};
}

TEST_F(StartupChecksTest, SettingsManagersLoadInTheirOrderIntoTheirSlots)
{
    ServeSettings();
    EXPECT_EQ("", PlayerLoadSettingsAndInput(kGlobalGameManagersPath));
    // File ids are slot + 1, so slots 0, 1, 10, 6, 11, 19 are asked for as 1, 2, 11, 7, 12, 20.
    EXPECT_EQ((std::vector<std::string>{"globalgamemanagers#1", "globalgamemanagers#2", "globalgamemanagers#11",
                                        "globalgamemanagers#7", "globalgamemanagers#12", "globalgamemanagers#20"}),
              m_Environment.m_Asked);
    for (const SettingsSlot& entry : kSettingsSlots)
    {
        Object* manager = GetManagerPtrFromContext(entry.slot);
        ASSERT_NE(nullptr, manager) << entry.className;
        EXPECT_EQ(entry.classID, manager->GetClassID());
    }
}

TEST_F(StartupChecksTest, AMissingOrWrongSettingsManagerNamesItsClassAndSlot)
{
    for (const SettingsSlot& entry : kSettingsSlots)
    {
        for (bool wrongClass : {false, true})
        {
            // Served afresh on each pass: otherwise the slot spoiled by the pass before would fail
            // first and hide the one under test.
            ServeSettings();
            // A manager of another class where this slot's is expected.
            Object* wrong = Object::Produce(CLASS_ProbeGlobalManager);
            // A null object is stored as instance id 0, the same answer the environment gives for
            // an id it has no entry for.
            m_Environment.Serve(kGlobalGameManagersPath, entry.slot + 1, wrongClass ? wrong : nullptr);
            m_Environment.m_Asked.clear();

            EXPECT_EQ(LoadFailure(entry.className, entry.slot), PlayerLoadSettingsAndInput(kGlobalGameManagersPath))
                << entry.className << (wrongClass ? " of the wrong class" : " missing");
            // For BuildSettings the lookups are #1, #2, #11 and then none, so the last one
            // recorded is the failing slot's.
            EXPECT_EQ("globalgamemanagers#" + std::to_string(entry.slot + 1), m_Environment.m_Asked.back())
                << "loading stops at the failing slot";
        }
    }
}

TEST_F(StartupChecksTest, BuildSettingsSlotFailureNamesTheSlotNumberNotTheFileID)
{
    ServeSettings();
    // File id 11 belongs to slot 10, while slot 11 is QualitySettings. Serving that class here
    // makes a mix-up of id and slot visible in the message.
    m_Environment.Serve(kGlobalGameManagersPath, 11, Object::Produce(CLASS_QualitySettings));
    EXPECT_EQ("Failed to load BuildSettings (internal index #10).\r\nMost likely data file is corrupted, or built "
              "with mismatching\r\neditor and platform support versions.",
              PlayerLoadSettingsAndInput(kGlobalGameManagersPath));
}

TEST_F(StartupChecksTest, GlobalManagersNeedThePreloadDataEvenWithoutSlots)
{
    EXPECT_EQ("PreloadData is missing. It should always be there.",
              PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, 0));
    // With no slot bits set, no manager is looked up; the preload data is still required.
    EXPECT_EQ((std::vector<std::string>{"globalgamemanagers.assets#1"}), m_Environment.m_Asked);

    m_Environment.Serve(kGlobalGameManagersAssetPath, 1, Object::Produce(CLASS_ProbeAsset));
    EXPECT_EQ("PreloadData is missing. It should always be there.",
              PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, 0))
        << "an object of another class is no preload data";
    // The file seam notes its asset loading calls in the journal, so an empty journal shows that
    // both failures returned before any of them.
    EXPECT_TRUE(Journal().empty()) << "nothing else is loaded";
}

TEST_F(StartupChecksTest, GlobalManagersLoadTheAssetsOfThePreloadData)
{
    m_Environment.Serve(kGlobalGameManagersAssetPath, 1, Object::Produce(CLASS_PreloadData));
    // The ids need not name real objects: the environment hands them over and notes only how many
    // arrive, here 3.
    m_Environment.m_PreloadIDs = {12, 14, 16};
    EXPECT_EQ("", PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, 0));
    EXPECT_EQ((std::vector<std::string>{"LoadObjectsThreaded:3", "LoadFileCompletely:globalgamemanagers.assets",
                                        "DoneLoadingManagers"}),
              Journal());

    Journal().clear();
    m_Environment.m_LoadFileSucceeds = false;
    EXPECT_EQ("PlayerInitEngineGraphics: Loading game manager assets failed",
              PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, 0));
    // DoneLoadingManagers would be the last entry had the loader carried on after the failed file.
    EXPECT_EQ("LoadFileCompletely:globalgamemanagers.assets", Journal().back());
}

TEST_F(StartupChecksTest, GlobalManagersFillTheSlotsOfTheGivenBitsWhoseClassIsInTheBuild)
{
    m_Environment.Serve(kGlobalGameManagersAssetPath, 1, Object::Produce(CLASS_PreloadData));
    TimeManager* time = CreateObjectFromCode<TimeManager>();
    // File id 8 is slot 7, the time manager's.
    m_Environment.Serve(kGlobalGameManagersPath, 8, time);
    // A class id of -1 takes the slot out of the build: its bit is set below, yet no lookup is
    // made for it.
    GetManagerContext().m_ManagerClassIDs[ManagerContext::kAudioManager] = -1;

    const uint32_t bits = (1u << ManagerContext::kTimeManager) | (1u << ManagerContext::kAudioManager) |
                          (1u << ManagerContext::kDelayedCallManager);
    EXPECT_EQ("", PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, bits));
    // The delayed-call manager is asked for as #9 but not served. That is no error here: the slot
    // stays null, and CheckFrameManagersLoaded is what reports such a gap.
    EXPECT_EQ((std::vector<std::string>{"globalgamemanagers#8", "globalgamemanagers#9", "globalgamemanagers.assets#1"}),
              m_Environment.m_Asked);
    EXPECT_EQ(time, GetTimeManagerPtr());
    EXPECT_EQ(nullptr, GetManagerPtrFromContext(ManagerContext::kDelayedCallManager)) << "absent from the file";
}

TEST_F(StartupChecksTest, FrameManagersMustAllBeLoadedAndOfTheirClass)
{
    MakeFrameManagers();
    // The probes have class ids of their own but derive from the real managers, so the check has
    // to accept derived classes.
    EXPECT_EQ("", CheckFrameManagersLoaded());

    DestroySingleObject(m_Time);
    EXPECT_EQ("TimeManager is missing (internal index #7). The global game managers must contain it; the player cannot "
              "run a frame without it.",
              CheckFrameManagersLoaded());

    // Slot 7 is filled again so that the check gets past it to slot 8. There the manager is
    // present but of an unrelated class, which is reported as missing too.
    SetManagerPtrInContext(ManagerContext::kTimeManager, CreateObjectFromCode<TimeManager>());
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, Object::Produce(CLASS_ProbeGlobalManager));
    EXPECT_EQ("DelayedCallManager is missing (internal index #8). The global game managers must contain it; the "
              "player cannot run a frame without it.",
              CheckFrameManagersLoaded());
}

TEST_F(StartupChecksTest, BuiltinResourcePathsAreRemappedBelowTheApplicationContents)
{
    AddPathRemapsForBuiltinResources("/app");
    // Only the first target takes the given prefix; the second stays relative and differs from its
    // source in the case of one letter. Both the pairs and their order are compared.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"library/derud default resources", "/app/Data/derud default resources"},
                  {"resources/derud_builtin_extra", "Resources/derud_builtin_extra"}}),
              m_Environment.m_Remaps);
}

TEST(SystemInfo, PlatformConstants)
{
    EXPECT_EQ(8, systeminfo::GetRuntimePlatform());
    // The range runs past both ends of 3 to 5, so the neighbours 2 and 6 and the negative value
    // must all give false.
    for (int platform = -1; platform <= 40; ++platform)
        EXPECT_EQ(platform >= 3 && platform <= 5, systeminfo::IsPlatformWebPlayer(platform)) << platform;
    EXPECT_TRUE(systeminfo::SupportsAccelerometer());
    EXPECT_TRUE(systeminfo::SupportsLocationService());
}
