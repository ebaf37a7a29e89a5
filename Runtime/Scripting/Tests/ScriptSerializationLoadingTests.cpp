// Script fields that refer to scriptable objects, read through the persistent manager's loading
// path: the referenced object is often in a file (or at a place in its file) not read yet when
// the field is read, so all the loader has for it then is a preallocated object.

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Tests/ScriptSerializationTestFixture.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace script_serialization_test
{
namespace
{
class ScriptSerializationLoadingTest : public ScriptSerializationTest
{
protected:
    void SetUp() override
    {
        ScriptSerializationTest::SetUp();
        char folder[] = "/tmp/script-load-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Folder = folder;
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            m_StartedFileSystem = true;
        }
        AddExternalPathRoot(m_Folder + "/");
        InitializeAsyncReadManager();
        InitPathNamePersistentManager();
    }

    void TearDown() override
    {
        // Every object goes while the manager that knows their files is still there.
        ScriptSerializationTest::TearDown();
        CleanupPersistentManager();
        RemoveExternalPathRoot(m_Folder + "/");
        DeleteFileOrDirectory(m_Folder);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    std::string PathOf(const char* name) const { return m_Folder + "/" + name; }

    void Place(Object& object, const char* file, int64_t pathID)
    {
        m_Table.Add(object.GetInstanceID(), PathOf(file), pathID);
        m_Placed[file].push_back(std::make_pair(&object, pathID));
    }

    void WriteFile(const char* file)
    {
        SerializedFileWriter writer(PathOf(file));
        writer.SetInstanceIDTable(&m_Table);
        // As a player's data is written (read straight through the streamed layout), unless a
        // test writes the layouts too.
        writer.SetTypeTreesEnabled(m_TypeTrees);
        for (const std::pair<Object*, int64_t>& entry : m_Placed[file])
        {
            RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(entry.first);
            const int script = behaviour != nullptr ? behaviour->GetScript().GetInstanceID() : 0;
            ASSERT_TRUE(writer.AddObject(*entry.first, entry.second, script));
        }
        ASSERT_TRUE(writer.WriteToFile(PathOf(file))) << writer.GetError();
    }

    static RezuZarozuzer* MakeConfig(int level)
    {
        RezuZarozuzer* config = static_cast<RezuZarozuzer*>(Object::Produce(CLASS_RezuZarozuzer));
        config->SetClass(Class("LoadedConfig"));
        EXPECT_NE(nullptr, config->GetInstance());
        Set<int>(config->GetInstance(), "level", level);
        return config;
    }

    int IDOf(const char* file, int64_t pathID)
    {
        return GetPersistentManager().GetInstanceIDFromPathAndFileID(PathOf(file), pathID);
    }

    // The level's own objects, counted from the first after anything stored before them.
    int LevelIDOf(int64_t index) { return IDOf("level", m_LevelBase + index); }

    // A holder component in "level" whose single field names a config in "config.assets" and
    // whose list names that config and one stored after the holder in its own file. Both configs
    // are read only after the holder, as objects its fields pulled in. The scripts are in
    // "scripts.assets", loaded before anything that uses them, as a player's are.
    // Without loadScripts the scripts are left to be read with the rest (gone from memory).
    // With scriptFile "level" the scripts are stored first in the level itself.
    void WriteHolderFiles(bool loadScripts = true, const char* scriptFile = "scripts.assets")
    {
        if (std::string(scriptFile) == "level")
            m_LevelBase = 2;
        MonoScript* holderScript = CreateMonoScriptFromScriptingType(Class("ConfigHolder"));
        MonoScript* configScript = CreateMonoScriptFromScriptingType(Class("LoadedConfig"));
        ASSERT_NE(nullptr, holderScript);
        ASSERT_NE(nullptr, configScript);
        Place(*holderScript, scriptFile, 1);
        Place(*configScript, scriptFile, 2);

        RezuZarozuzer* otherFileConfig = MakeConfig(7);
        RezuZarozuzer* sameFileConfig = MakeConfig(9);
        Place(*otherFileConfig, "config.assets", 1);

        Derud::GameObject& go = MakeGameObject("holder");
        RezuZarozuzer* holder = AddScript(go, "ConfigHolder");
        ASSERT_NE(nullptr, holder);
        ScriptingObject* instance = holder->GetInstance();
        SetRef(instance, "config", Scripting::ScriptingWrapperFor(otherFileConfig));
        for (RezuZarozuzer* element : {otherFileConfig, sameFileConfig})
        {
            ScriptingInvocation add(instance, "AddConfig");
            ASSERT_TRUE(add.method);
            add.arguments.AddObject(Scripting::ScriptingWrapperFor(element));
            ScriptingException* exception = nullptr;
            add.Invoke(&exception, false);
            ASSERT_EQ(nullptr, exception);
        }
        Place(go, "level", m_LevelBase + 1);
        Place(*go.QueryComponentTransform(), "level", m_LevelBase + 2);
        Place(*holder, "level", m_LevelBase + 3);
        Place(*sameFileConfig, "level", m_LevelBase + 4);

        if (m_Placed.count("scripts.assets") != 0)
            WriteFile("scripts.assets");
        WriteFile("config.assets");
        WriteFile("level");
        for (Object* written : {(Object*)&go, (Object*)otherFileConfig, (Object*)sameFileConfig})
            DestroyObjectHighLevel(written);
        if (loadScripts)
            ASSERT_FALSE(GetPersistentManager().LoadFileCompletely(PathOf("scripts.assets")));
        else
        {
            DestroySingleObject(holderScript);
            DestroySingleObject(configScript);
        }
    }

    void ExpectTheHolderHoldsTheLoadedConfigs()
    {
        RezuZarozuzer* holder = dynamic_pptr_cast<RezuZarozuzer>(Object::IDToPointer(LevelIDOf(3)));
        RezuZarozuzer* other = dynamic_pptr_cast<RezuZarozuzer>(Object::IDToPointer(IDOf("config.assets", 1)));
        RezuZarozuzer* same = dynamic_pptr_cast<RezuZarozuzer>(Object::IDToPointer(LevelIDOf(4)));
        ASSERT_NE(nullptr, holder);
        ASSERT_NE(nullptr, other);
        ASSERT_NE(nullptr, same);
        ASSERT_NE(nullptr, holder->GetInstance());
        ASSERT_NE(nullptr, other->GetInstance());
        ASSERT_NE(nullptr, same->GetInstance());

        // The configs' instances were made before their reads and kept by them.
        EXPECT_EQ(7, Get<int>(other->GetInstance(), "level"));
        EXPECT_EQ(9, Get<int>(same->GetInstance(), "level"));

        EXPECT_EQ(other->GetInstance(), GetRef(holder->GetInstance(), "config"));
        ScriptingObject* items = CallMethod(holder->GetInstance(), "ConfigArray");
        ASSERT_EQ(2, ArrayLength(items));
        EXPECT_EQ(other->GetInstance(), scripting_array_get_ref(static_cast<ScriptingArray*>(items), 0));
        EXPECT_EQ(same->GetInstance(), scripting_array_get_ref(static_cast<ScriptingArray*>(items), 1));
    }

    std::string m_Folder;
    bool m_StartedFileSystem = false;
    bool m_TypeTrees = false;
    int64_t m_LevelBase = 0;
    InstanceIDFileTable m_Table;
    std::map<std::string, std::vector<std::pair<Object*, int64_t>>> m_Placed;
};
}

TEST_F(ScriptSerializationLoadingTest, FieldsReferringToScriptableObjectsReadLaterHoldThemAfterAMainThreadLoad)
{
    WriteHolderFiles();
    ASSERT_FALSE(GetPersistentManager().LoadFileCompletely(PathOf("level")));
    ExpectTheHolderHoldsTheLoadedConfigs();
}

// The scripts in the same load batch as the behaviours: a field refers to a behaviour whose
// script was read in this batch and is still queued (not integrated); the behaviour's instance
// comes from that queued script.
TEST_F(ScriptSerializationLoadingTest, FieldsReferringToBehavioursWhoseScriptIsQueuedInTheSameLoadHoldThem)
{
    WriteHolderFiles(false);
    ScriptingDomain* domain = scripting_domain_get();
    bool failed = true;
    std::thread loader([&] {
        AttachScriptingThread(domain);
        LoadProgress progress;
        failed = GetPersistentManager().LoadFileCompletelyThreaded(PathOf("scripts.assets"), nullptr, nullptr, -1, false, progress) ||
                 GetPersistentManager().LoadFileCompletelyThreaded(PathOf("level"), nullptr, nullptr, -1, false, progress);
        DetachScriptingThread();
    });
    loader.join();
    ASSERT_FALSE(failed);
    GetPersistentManager().IntegrateAllThreadedObjects();
    ExpectTheHolderHoldsTheLoadedConfigs();
}

// One file read on the main thread holding the scripts and the behaviours: the behaviour a field
// pulls in takes its script as queued, and the script is awakened with the rest of the batch
// (everything read and in the id map by then), not alone in the middle of the holder's read.
TEST_F(ScriptSerializationLoadingTest, ScriptsQueuedInAMainThreadLoadAreAwakenedWithTheirBatch)
{
    WriteHolderFiles(false, "level");
    struct Seen
    {
        std::vector<int> scripts;
        std::vector<int> behaviours;
        int scriptAwakes = 0;
        int awakesBeforeBehavioursRead = 0;
    } seen;
    seen.scripts = {IDOf("level", 1), IDOf("level", 2)};
    seen.behaviours = {LevelIDOf(3), LevelIDOf(4)};
    AwakeFromLoadQueue::SetAwakeObserver(
        [](int, Object& object, void* data) {
            Seen& seen = *static_cast<Seen*>(data);
            if (std::find(seen.scripts.begin(), seen.scripts.end(), object.GetInstanceID()) == seen.scripts.end())
                return;
            ++seen.scriptAwakes;
            for (int behaviour : seen.behaviours)
                if (Object::IDToPointer(behaviour) == nullptr)
                {
                    ++seen.awakesBeforeBehavioursRead;
                    break;
                }
        },
        &seen);
    const bool failed = GetPersistentManager().LoadFileCompletely(PathOf("level"));
    AwakeFromLoadQueue::SetAwakeObserver(nullptr, nullptr);
    ASSERT_FALSE(failed);
    EXPECT_EQ(2, seen.scriptAwakes);
    EXPECT_EQ(0, seen.awakesBeforeBehavioursRead);
    ExpectTheHolderHoldsTheLoadedConfigs();
}

// Read on a loading thread, integrated and awoken on the main thread afterwards.
TEST_F(ScriptSerializationLoadingTest, FieldsReferringToScriptableObjectsReadLaterHoldThemAfterALoadingThreadLoad)
{
    WriteHolderFiles();
    ScriptingDomain* domain = scripting_domain_get();
    bool failed = true;
    std::thread loader([&] {
        AttachScriptingThread(domain);
        LoadProgress progress;
        failed = GetPersistentManager().LoadFileCompletelyThreaded(PathOf("level"), nullptr, nullptr, -1, false, progress);
        DetachScriptingThread();
    });
    loader.join();
    ASSERT_FALSE(failed);
    GetPersistentManager().IntegrateAllThreadedObjects();
    ExpectTheHolderHoldsTheLoadedConfigs();
}

// With the layouts stored: script objects whose stored layout is their script class's read
// straight through, with no tolerant reader and no error.
TEST_F(ScriptSerializationLoadingTest, FieldsOfScriptObjectsStoredWithTheirLayoutReadBackWithoutTheTolerantReader)
{
    SerializedFileTypeTreeReadFunction* previous = GetSerializedFileTypeTreeReadFunction();
    SetSerializedFileTypeTreeReadFunction(nullptr);
    m_TypeTrees = true;
    WriteHolderFiles();
    {
        scripting_test::LogCapture log;
        EXPECT_FALSE(GetPersistentManager().LoadFileCompletely(PathOf("level")));
        EXPECT_EQ(0, log.Count("another layout"));
        EXPECT_EQ(0, log.Count("different serialization layout"));
    }
    SetSerializedFileTypeTreeReadFunction(previous);
    ExpectTheHolderHoldsTheLoadedConfigs();
}

TEST_F(ScriptSerializationLoadingTest, FieldsOfScriptObjectsStoredWithTheirLayoutReadBackOnALoadingThread)
{
    SerializedFileTypeTreeReadFunction* previous = GetSerializedFileTypeTreeReadFunction();
    SetSerializedFileTypeTreeReadFunction(nullptr);
    m_TypeTrees = true;
    WriteHolderFiles();
    ScriptingDomain* domain = scripting_domain_get();
    bool failed = true;
    {
        scripting_test::LogCapture log;
        std::thread loader([&] {
            AttachScriptingThread(domain);
            LoadProgress progress;
            failed = GetPersistentManager().LoadFileCompletelyThreaded(PathOf("level"), nullptr, nullptr, -1, false, progress);
            DetachScriptingThread();
        });
        loader.join();
        GetPersistentManager().IntegrateAllThreadedObjects();
        EXPECT_EQ(0, log.Count("another layout"));
    }
    SetSerializedFileTypeTreeReadFunction(previous);
    ASSERT_FALSE(failed);
    ExpectTheHolderHoldsTheLoadedConfigs();
}

// A config stored by a script that has since changed (its file's script now names a class with a
// field before the stored one): the stored layout is not the current one, so its bytes are never
// read as the new layout. The tolerant reader finds the stored field by name and leaves the new
// one at its default; without that reader the config is left at its defaults, with an error.
class ScriptObjectInAnotherLayoutTest : public ScriptSerializationLoadingTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ScriptObjectInAnotherLayoutTest, IsNeverReadAsTheCurrentLayout)
{
    const bool tolerantReader = GetParam();
    SerializedFileTypeTreeReadFunction* previous = GetSerializedFileTypeTreeReadFunction();
    SetSerializedFileTypeTreeReadFunction(tolerantReader ? &ReadObjectWithTypeTree : nullptr);
    m_TypeTrees = true;
    MonoScript* configScript = CreateMonoScriptFromScriptingType(Class("LoadedConfig"));
    ASSERT_NE(nullptr, configScript);
    RezuZarozuzer* config = MakeConfig(7);
    m_Table.Add(configScript->GetInstanceID(), PathOf("scripts.assets"), 1);
    Place(*config, "config.assets", 1);
    WriteFile("config.assets");
    DestroyObjectHighLevel(config);

    MonoScript* changedScript = CreateMonoScriptFromScriptingType(Class("LoadedConfigWithNote"));
    ASSERT_NE(nullptr, changedScript);
    Place(*changedScript, "scripts.assets", 1);
    WriteFile("scripts.assets");
    ASSERT_FALSE(GetPersistentManager().LoadFileCompletely(PathOf("scripts.assets")));
    {
        scripting_test::LogCapture log;
        GetPersistentManager().LoadFileCompletely(PathOf("config.assets"));
        EXPECT_EQ(tolerantReader ? 0 : 1, log.Count("another layout"));
        EXPECT_EQ(0, log.Count("different serialization layout"));
    }
    SetSerializedFileTypeTreeReadFunction(previous);

    RezuZarozuzer* loaded = dynamic_pptr_cast<RezuZarozuzer>(Object::IDToPointer(IDOf("config.assets", 1)));
    ASSERT_NE(nullptr, loaded);
    ASSERT_NE(nullptr, loaded->GetInstance());
    EXPECT_STREQ("LoadedConfigWithNote", scripting_class_get_name(loaded->GetClass()));
    EXPECT_EQ(tolerantReader ? 7 : 0, Get<int>(loaded->GetInstance(), "level"));
    EXPECT_EQ("unset", GetString(loaded->GetInstance(), "note"));
}

INSTANTIATE_TEST_SUITE_P(TolerantReader, ScriptObjectInAnotherLayoutTest, ::testing::Values(true, false));

// A script object whose read ends past its stored bytes is reported with the script it was
// probably stored by, whether that script was loaded before or is read in the same load just
// ahead of it. The cached readers never move past an object's bytes, so the overrun comes from a
// tolerant reader that says it read four bytes more than it did.
size_t OverrunningTypeTreeRead(Object& object, const TypeTree& storedType, CacheReaderBase& source, size_t byteStart,
                               size_t byteSize, TransferInstructionFlags flags, MemLabelIdentifier label,
                               const ResourceImageGroup& resourceImages)
{
    return ReadObjectWithTypeTree(object, storedType, source, byteStart, byteSize, flags, label, resourceImages) + 4;
}

class ScriptObjectReadPastItsBytesTest : public ScriptSerializationLoadingTest,
                                         public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ScriptObjectReadPastItsBytesTest, IsReportedWithItsScriptsFullName)
{
    const char* scriptFile = GetParam();
    const bool sameFile = std::string(scriptFile) == "config.assets";
    m_TypeTrees = true;
    MonoScript* configScript = CreateMonoScriptFromScriptingType(Class("LoadedConfig"));
    ASSERT_NE(nullptr, configScript);
    RezuZarozuzer* config = MakeConfig(7);
    Place(*configScript, scriptFile, 1);
    Place(*config, "config.assets", 2);
    if (!sameFile)
        WriteFile(scriptFile);
    WriteFile("config.assets");
    DestroyObjectHighLevel(config);
    DestroySingleObject(configScript);
    if (!sameFile)
        ASSERT_FALSE(GetPersistentManager().LoadFileCompletely(PathOf(scriptFile)));

    SerializedFileTypeTreeReadFunction* previous = GetSerializedFileTypeTreeReadFunction();
    SetSerializedFileTypeTreeReadFunction(&OverrunningTypeTreeRead);
    {
        scripting_test::LogCapture log;
        GetPersistentManager().LoadFileCompletely(PathOf("config.assets"));
        EXPECT_EQ(1, log.Count("A script behaviour (probably DerudTests.Serialization.LoadedConfig?) has a different "
                               "serialization layout when loading. (Read "));
        EXPECT_EQ(0, log.Count("script unknown or not yet loaded"));
    }
    SetSerializedFileTypeTreeReadFunction(previous);
    RezuZarozuzer* loaded = dynamic_pptr_cast<RezuZarozuzer>(Object::IDToPointer(IDOf("config.assets", 2)));
    ASSERT_NE(nullptr, loaded);
    ASSERT_NE(nullptr, loaded->GetInstance());
    EXPECT_EQ(7, Get<int>(loaded->GetInstance(), "level"));
}

INSTANTIATE_TEST_SUITE_P(ScriptFile, ScriptObjectReadPastItsBytesTest, ::testing::Values("scripts.assets", "config.assets"));
}

namespace script_serialization_test
{
namespace
{
// One load batch holding two scripts, a behaviour and, before it, a behaviour referring to it: the
// referred behaviour is only produced when the field is read, and is given an instance of its
// stored script's class then, from the script read in this same batch, on the main thread's load
// and on a loading thread's alike.
class BehaviourReferredToInItsBatchTest : public ScriptSerializationLoadingTest,
                                          public ::testing::WithParamInterface<bool>
{
};

TEST_P(BehaviourReferredToInItsBatchTest, TakesItsScriptsClassAndIsHeldByTheField)
{
    const bool loadingThread = GetParam();
    MonoScript* holderScript = CreateMonoScriptFromScriptingType(Class("FileHolder"));
    MonoScript* pointedScript = CreateMonoScriptFromScriptingType(Class("OnlyInts"));
    ASSERT_NE(nullptr, holderScript);
    ASSERT_NE(nullptr, pointedScript);
    Derud::GameObject& go = MakeGameObject("pair");
    RezuZarozuzer* holder = AddScript(go, "FileHolder");
    RezuZarozuzer* pointed = AddScript(go, "OnlyInts");
    ASSERT_TRUE(holder != nullptr && pointed != nullptr);
    SetRef(holder->GetInstance(), "other", pointed->GetInstance());
    Set<int32_t>(pointed->GetInstance(), "b", 42);
    Place(*holderScript, "level", 1);
    Place(*pointedScript, "level", 2);
    Place(go, "level", 3);
    Place(*go.QueryComponentTransform(), "level", 4);
    Place(*holder, "level", 5);
    Place(*pointed, "level", 6);
    WriteFile("level");
    DestroyObjectHighLevel(&go);
    DestroySingleObject(holderScript);
    DestroySingleObject(pointedScript);

    if (loadingThread)
    {
        ScriptingDomain* domain = scripting_domain_get();
        bool failed = true;
        std::thread loader([&] {
            AttachScriptingThread(domain);
            LoadProgress progress;
            failed = GetPersistentManager().LoadFileCompletelyThreaded(PathOf("level"), nullptr, nullptr, -1, false, progress);
            DetachScriptingThread();
        });
        loader.join();
        ASSERT_FALSE(failed);
        GetPersistentManager().IntegrateAllThreadedObjects();
    }
    else
    {
        ASSERT_FALSE(GetPersistentManager().LoadFileCompletely(PathOf("level")));
    }

    RezuZarozuzer* readHolder = dynamic_pptr_cast<RezuZarozuzer>(Object::IDToPointer(IDOf("level", 5)));
    RezuZarozuzer* readPointed = dynamic_pptr_cast<RezuZarozuzer>(Object::IDToPointer(IDOf("level", 6)));
    ASSERT_TRUE(readHolder != nullptr && readPointed != nullptr);
    ASSERT_NE(nullptr, readHolder->GetInstance());
    ASSERT_NE(nullptr, readPointed->GetInstance());
    EXPECT_EQ(IDOf("level", 2), readPointed->GetScript().GetInstanceID());
    EXPECT_EQ(Class("OnlyInts"), scripting_object_get_class(readPointed->GetInstance()));
    EXPECT_EQ(42, Get<int32_t>(readPointed->GetInstance(), "b"));
    EXPECT_NE(nullptr, GetRef(readHolder->GetInstance(), "other"));
    EXPECT_EQ(readPointed->GetInstance(), GetRef(readHolder->GetInstance(), "other"));
}

INSTANTIATE_TEST_SUITE_P(Load, BehaviourReferredToInItsBatchTest, ::testing::Values(false, true));
}
}
