/*
 * Exercises the table of manager slots: which class each slot belongs to, and how a slot is
 * filled, read, refused and emptied, along with the defaults of managers and named objects. Three
 * small classes are registered through a callback that the fixture hands to its ScopedObjectModel,
 * so they can be created inside each test. The slots are reached through global functions and not
 * through the fixture. A test that fills a slot therefore empties it again, by storing null or by
 * destroying the manager in it.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"

// Registration and Object::Produce both work from these numbers, so each must stay distinct from
// the ids of the other registered classes.
constexpr ClassIDType CLASS_TestGlobalManager = 319;
constexpr ClassIDType CLASS_TestLevelManager = 318;
constexpr ClassIDType CLASS_TestNamedAsset = 317;

class TestGlobalManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TestGlobalManager, GlobalGameManager)

public:
    TestGlobalManager(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
};

class TestLevelManager : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(TestLevelManager, LevelGameManager)

public:
    TestLevelManager(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
};

class TestNamedAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(TestNamedAsset, NamedObject)

public:
    TestNamedAsset(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
};

// The accessor pair as a manager class declares it, over a slot no real manager of this test
// uses.
DECLARE_MANAGER_ACCESSORS(TestGlobalManager)
DEFINE_MANAGER_ACCESSORS(TestGlobalManager, ManagerContext::kTimeManager)

namespace
{
void RegisterManagerTestClasses()
{
    // The shared test classes go in first, then one callback for each class of this file. Each id
    // must be paired with the RegisterClass of the same class, because creation and derivation
    // checks start from the id.
    RegisterTestObjectClasses();
    RegisterInitializeClassCallback(CLASS_TestGlobalManager, &TestGlobalManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_TestLevelManager, &TestLevelManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_TestNamedAsset, &TestNamedAsset::RegisterClass, nullptr, nullptr, nullptr);
}

class GameManagerTest : public ::testing::Test
{
protected:
    // Static, because it runs in the initializer of m_ObjectModel, while the fixture is still
    // being constructed.
    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterManagerTestClasses;
        return options;
    }

    // Lives exactly as long as the fixture of one test. The tests destroy the objects they create
    // before their body ends, while the model still exists.
    ScopedObjectModel m_ObjectModel{Options()};
};

TEST_F(GameManagerTest, SlotClassIdsFollowTheRegisteredClasses)
{
    // The position in this array is the slot number: "PlayerSettings" is slot 0, "TimeManager"
    // slot 7 and "NavMeshSettings" slot 26. Reordering the slots means reordering this list.
    const char* const names[ManagerContext::kManagerCount] = {
        "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager",
        "GraphicsSettings", "TimeManager", "DelayedCallManager", "PhysicsManager", "BuildSettings",
        "QualitySettings", "ResourceManager", "NetworkManager", "MasterServerInterface", "NavMeshAreas",
        "Physics2DSettings", "DerudAdsSettings", "ClusterInputManager", "RuntimeInitializeOnLoadManager",
        "DirirIzoVovavoraManager", "DerudAnalyticsManager", "DerudConnectSettings", "SceneSettings",
        "RenderSettings", "LightmapSettings", "NavMeshSettings",
    };
    // Stops the test before the loop if the count has grown. The array takes its size from
    // kManagerCount, so entries without a name would be null pointers and would be passed on as
    // strings below.
    ASSERT_EQ(27, (int)ManagerContext::kManagerCount);
    const ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        SCOPED_TRACE(names[slot]);
        EXPECT_STREQ(names[slot], ManagerContext::GetSlotClassName(slot));
        EXPECT_EQ(Object::StringToClassID(names[slot]), context.m_ManagerClassIDs[slot]);
        int classID = context.m_ManagerClassIDs[slot];
        // A slot whose class is not registered holds -1, and there is no class whose base could be
        // checked.
        if (classID == -1)
            continue;
        // The slots are split in two runs: those below kGlobalManagerCount hold global managers,
        // the rest level managers.
        if (slot < ManagerContext::kGlobalManagerCount)
            EXPECT_TRUE(Object::IsDerivedFromClassID(classID, CLASS_GlobalGameManager));
        else
            EXPECT_TRUE(Object::IsDerivedFromClassID(classID, CLASS_LevelGameManager));
    }
    // Not classes of this build.
    EXPECT_EQ(-1, context.m_ManagerClassIDs[ManagerContext::kClusterInputManager]);
    EXPECT_EQ(-1, context.m_ManagerClassIDs[ManagerContext::kSceneSettings]);
    EXPECT_EQ(-1, context.m_ManagerClassIDs[ManagerContext::kNavMeshSettings]);
    // The literal numbers pin the slot positions themselves. A slot inserted before one of these
    // three would shift it and fail here.
    EXPECT_EQ(18, (int)ManagerContext::kClusterInputManager);
    EXPECT_EQ(23, (int)ManagerContext::kSceneSettings);
    EXPECT_EQ(26, (int)ManagerContext::kNavMeshSettings);
    // 27 is one past the last slot; the lookup answers with an empty string and does not index
    // beyond its names.
    EXPECT_STREQ("", ManagerContext::GetSlotClassName(27));
}

TEST_F(GameManagerTest, SlotsAreNullUntilFilledAndAccessorsFollowThem)
{
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        EXPECT_EQ(nullptr, GetManagerPtrFromContext(slot)) << slot;
        EXPECT_FALSE(IsManagerContextAvailable(slot)) << slot;
    }
    // The typed accessor was bound to kTimeManager by DEFINE_MANAGER_ACCESSORS, so it is null as
    // long as that slot is.
    EXPECT_EQ(nullptr, GetTestGlobalManagerPtr());

    TestGlobalManager* manager = CreateObjectFromCode<TestGlobalManager>();
    SetManagerPtrInContext(ManagerContext::kTimeManager, manager);
    // Every way of reading the slot, typed or untyped, by pointer or by reference, must lead to
    // the one object just stored.
    EXPECT_EQ(manager, GetTestGlobalManagerPtr());
    EXPECT_EQ(manager, &GetTestGlobalManager());
    EXPECT_EQ(manager, GetManagerFromContext(ManagerContext::kTimeManager));
    EXPECT_EQ(manager, GetGameManagerIfExists(ManagerContext::kTimeManager));
    EXPECT_TRUE(IsManagerContextAvailable(ManagerContext::kTimeManager));

    // A slot holding an object of another class gives null through the typed accessor.
    Object* level = CreateObjectFromCode<TestLevelManager>();
    // Storing over a filled slot replaces the pointer but leaves the earlier manager alive; the
    // test still destroys it at the end.
    SetManagerPtrInContext(ManagerContext::kTimeManager, level);
    EXPECT_EQ(nullptr, GetTestGlobalManagerPtr());

    // The slot is emptied by hand here, so both objects are in no slot when they are destroyed.
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    EXPECT_EQ(nullptr, GetTestGlobalManagerPtr());
    DestroySingleObject(manager);
    DestroySingleObject(level);
}

TEST_F(GameManagerTest, OutOfRangeSlotsAreRefused)
{
    ObjectTestLogCapture log;
    Object* manager = CreateObjectFromCode<TestGlobalManager>();
    SetManagerPtrInContext(27, manager);
    SetManagerPtrInContext(-1, manager);
    // Counted before the reads that follow, so the two messages belong to the two writes, one for
    // 27 and one for -1.
    EXPECT_EQ(2, log.Count("does not exist"));
    EXPECT_EQ(nullptr, GetManagerPtrFromContext(27));
    EXPECT_EQ(nullptr, GetManagerPtrFromContext(-1));
    EXPECT_FALSE(IsManagerContextAvailable(100));
    DestroySingleObject(manager);
}

TEST_F(GameManagerTest, DestroyingAManagerEmptiesExactlyItsSlots)
{
    Object* kept = CreateObjectFromCode<TestGlobalManager>();
    Object* destroyed = CreateObjectFromCode<TestGlobalManager>();
    Object* inNoSlot = CreateObjectFromCode<TestLevelManager>();
    // One manager sits in one slot, another in two, and the third in none, which covers the cases
    // destruction has to tell apart.
    SetManagerPtrInContext(ManagerContext::kTimeManager, kept);
    SetManagerPtrInContext(ManagerContext::kInputManager, destroyed);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, destroyed);

    // Both slots of this manager must become null, so the clean-up may not stop at the first
    // match, and it has to compare pointers because the kept manager has the same class.
    DestroySingleObject(destroyed);
    EXPECT_EQ(nullptr, GetManagerPtrFromContext(ManagerContext::kInputManager));
    EXPECT_EQ(nullptr, GetManagerPtrFromContext(ManagerContext::kRenderSettings));
    EXPECT_EQ(kept, GetManagerPtrFromContext(ManagerContext::kTimeManager));

    // Destroying a manager that is in no slot must leave the filled ones alone.
    DestroySingleObject(inNoSlot);
    EXPECT_EQ(kept, GetManagerPtrFromContext(ManagerContext::kTimeManager));
    DestroySingleObject(kept);
    EXPECT_EQ(nullptr, GetManagerPtrFromContext(ManagerContext::kTimeManager));
}

TEST_F(GameManagerTest, ManagerDefaultsAndNames)
{
    TestGlobalManager* global = CreateObjectFromCode<TestGlobalManager>();
    TestLevelManager* level = CreateObjectFromCode<TestLevelManager>();
    // Neither manager was given a name; GetName answers with the class name.
    EXPECT_STREQ("TestGlobalManager", global->GetName());
    EXPECT_STREQ("TestLevelManager", level->GetName());
    EXPECT_TRUE(global->ShouldWriteForBuild());
    // These two calls have no result to check; the test only requires that the defaults can be
    // called.
    global->NetworkUpdate();
    global->NetworkOnApplicationQuit();
    EXPECT_TRUE(IsWorldPlaying());
    DestroySingleObject(global);
    DestroySingleObject(level);

    // The three manager bases and NamedObject are abstract; EditorExtension is not.
    EXPECT_EQ(nullptr, Object::Produce(CLASS_GameManager));
    EXPECT_EQ(nullptr, Object::Produce(CLASS_GlobalGameManager));
    EXPECT_EQ(nullptr, Object::Produce(CLASS_LevelGameManager));
    EXPECT_EQ(nullptr, Object::Produce(CLASS_NamedObject));
    Object* extension = Object::Produce(CLASS_EditorExtension);
    // Ends the test on null, since the next line calls through the pointer.
    ASSERT_NE(nullptr, extension);
    EXPECT_STREQ("EditorExtension", extension->GetClassName());
    DestroySingleObject(extension);
}

TEST_F(GameManagerTest, SettingTheSameNameKeepsTheStoredName)
{
    TestNamedAsset* asset = static_cast<TestNamedAsset*>(Object::Produce(CLASS_TestNamedAsset, 0, kMemTexture));
    // Unlike the managers above, a named object without a name reports an empty string and not its
    // class name.
    EXPECT_STREQ("", asset->GetName());
    asset->SetName("A name that is not a common string");
    const char* stored = asset->GetName();
    EXPECT_STREQ("A name that is not a common string", stored);
    // The text of the name is allocated under the label the object was produced with, here
    // kMemTexture.
    EXPECT_EQ(kMemTexture, asset->GetNameString().get_label());

    asset->SetName("A name that is not a common string");
    // On two char pointers EXPECT_EQ compares addresses, not text, so this shows that the stored
    // string was left in place. The old pointer is used only up to here, as the next SetName may
    // replace the buffer.
    EXPECT_EQ(stored, asset->GetName());

    asset->SetName("Another");
    EXPECT_STREQ("Another", asset->GetName());
    // A null name is accepted and reads back as an empty string.
    asset->SetName(nullptr);
    EXPECT_STREQ("", asset->GetName());
    DestroySingleObject(asset);
}
}
