// Script fields that refer to scriptable objects, read through the persistent manager's loading
// path: the referenced object is often in a file (or at a place in its file) not read yet when
// the field is read, so all the loader has for it then is a preallocated object.

#include <cstdlib>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/Tests/ScriptSerializationTestFixture.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/PersistentManager.h"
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
        // As a player's data is written: read straight through the streamed layout.
        writer.SetTypeTreesEnabled(false);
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

    std::string m_Folder;
    bool m_StartedFileSystem = false;
    InstanceIDFileTable m_Table;
    std::map<std::string, std::vector<std::pair<Object*, int64_t>>> m_Placed;
};

// A holder component in "level" whose single field names a config in "config.assets" and whose
// list names that config and one stored after the holder in its own file. Both configs are read
// only after the holder, as objects its fields pulled in.
TEST_F(ScriptSerializationLoadingTest, FieldsReferringToScriptableObjectsReadLaterHoldThemAfterTheLoad)
{
    MonoScript* holderScript = CreateMonoScriptFromScriptingType(Class("ConfigHolder"));
    MonoScript* configScript = CreateMonoScriptFromScriptingType(Class("LoadedConfig"));
    ASSERT_NE(nullptr, holderScript);
    ASSERT_NE(nullptr, configScript);
    Place(*holderScript, "scripts.assets", 1);
    Place(*configScript, "scripts.assets", 2);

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
    Place(go, "level", 1);
    Place(*go.QueryComponentTransform(), "level", 2);
    Place(*holder, "level", 3);
    Place(*sameFileConfig, "level", 4);

    WriteFile("scripts.assets");
    WriteFile("config.assets");
    WriteFile("level");
    for (Object* written : {(Object*)&go, (Object*)otherFileConfig, (Object*)sameFileConfig})
        DestroyObjectHighLevel(written);

    // The scripts are there before anything that uses them, as the player's are.
    ASSERT_FALSE(GetPersistentManager().LoadFileCompletely(PathOf("scripts.assets")));
    ASSERT_FALSE(GetPersistentManager().LoadFileCompletely(PathOf("level")));

    RezuZarozuzer* loadedHolder = dynamic_pptr_cast<RezuZarozuzer>(Object::IDToPointer(IDOf("level", 3)));
    RezuZarozuzer* loadedOther = dynamic_pptr_cast<RezuZarozuzer>(Object::IDToPointer(IDOf("config.assets", 1)));
    RezuZarozuzer* loadedSame = dynamic_pptr_cast<RezuZarozuzer>(Object::IDToPointer(IDOf("level", 4)));
    ASSERT_NE(nullptr, loadedHolder);
    ASSERT_NE(nullptr, loadedOther);
    ASSERT_NE(nullptr, loadedSame);
    ASSERT_NE(nullptr, loadedHolder->GetInstance());
    ASSERT_NE(nullptr, loadedOther->GetInstance());
    ASSERT_NE(nullptr, loadedSame->GetInstance());

    // The configs' instances were made before their reads and kept by them.
    EXPECT_EQ(7, Get<int>(loadedOther->GetInstance(), "level"));
    EXPECT_EQ(9, Get<int>(loadedSame->GetInstance(), "level"));

    EXPECT_EQ(loadedOther->GetInstance(), GetRef(loadedHolder->GetInstance(), "config"));
    ScriptingObject* items = CallMethod(loadedHolder->GetInstance(), "ConfigArray");
    ASSERT_EQ(2, ArrayLength(items));
    EXPECT_EQ(loadedOther->GetInstance(), scripting_array_get_ref(static_cast<ScriptingArray*>(items), 0));
    EXPECT_EQ(loadedSame->GetInstance(), scripting_array_get_ref(static_cast<ScriptingArray*>(items), 1));
}
}
}
