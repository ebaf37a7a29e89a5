#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestClasses.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace pmtest
{
// The object model with the test classes, a fresh global persistent manager, the asynchronous
// read thread and a temporary data folder registered as an allowed root for external paths.
//
// Files are written from objects made in code (Make), which are destroyed again before anything
// is loaded (ForgetWrittenObjects), so everything a test sees afterwards came from disk.
class PersistentManagerTest : public ::testing::Test
{
protected:
    PersistentManagerTest() : m_Model(PersistentManagerTestOptions())
    {
        char folder[] = "/tmp/pm-test-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            ADD_FAILURE() << "no temporary folder";
        m_Folder = folder;
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            m_StartedFileSystem = true;
        }
        AddExternalPathRoot(m_Folder + "/");
        InitializeAsyncReadManager();
        InitPathNamePersistentManager();
        PMJournal().clear();
        NodeStats::Reset();
    }

    ~PersistentManagerTest() override
    {
        ForgetWrittenObjects();
        CleanupPersistentManager();
        RemoveExternalPathRoot(m_Folder + "/");
        DeleteFileOrDirectory(m_Folder);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
        PMJournal().clear();
        NodeStats::Reset();
    }

    PersistentManager& Manager() { return GetPersistentManager(); }

    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

    // An object made in code, to be written.
    template<class T>
    T* Make()
    {
        T* object = CreateObjectFromCode<T>();
        m_Written.push_back(object->GetInstanceID());
        return object;
    }

    // Places an object at (file, path id) for the writers of every file of the test.
    void Place(Object& object, const std::string& file, int64_t pathID)
    {
        m_Table.Add(object.GetInstanceID(), PathOf(file), pathID);
        m_Placed[file].push_back(std::make_pair(&object, pathID));
    }

    // Writes every object placed in `file`.
    void WriteFile(const std::string& file)
    {
        SerializedFileWriter writer(PathOf(file));
        writer.SetInstanceIDTable(&m_Table);
        for (const std::pair<Object*, int64_t>& entry : m_Placed[file])
            ASSERT_TRUE(writer.AddObject(*entry.first, entry.second));
        ASSERT_TRUE(writer.WriteToFile(PathOf(file))) << writer.GetError();
    }

    void ForgetWrittenObjects()
    {
        for (int instanceID : m_Written)
        {
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        }
        m_Written.clear();
        m_Placed.clear();
        PMJournal().clear();
        NodeStats::Reset();
    }

    // A chain a -> b -> c of nodes (values 1, 2, 3), each in its own file, at path id 1, linked
    // by plain references and, when `direct`, by direct pointers as well.
    void WriteChain(bool direct = true)
    {
        PMNode* a = Make<PMNode>();
        PMNode* b = Make<PMNode>();
        PMNode* c = Make<PMNode>();
        a->m_Value = 1;
        b->m_Value = 2;
        c->m_Value = 3;
        a->m_Next = b;
        b->m_Next = c;
        if (direct)
        {
            a->m_Direct = b;
            b->m_Direct = c;
        }
        Place(*a, "a.assets", 1);
        Place(*b, "b.assets", 1);
        Place(*c, "c.assets", 1);
        WriteFile("a.assets");
        WriteFile("b.assets");
        WriteFile("c.assets");
        ForgetWrittenObjects();
    }

    // `count` nodes with values 100 + i at path ids 1 .. count in one file; node i references
    // node i + 1 when `linked`.
    void WriteNodes(const std::string& file, int count, bool linked = false, int64_t firstPathID = 1)
    {
        std::vector<PMNode*> nodes;
        for (int i = 0; i < count; ++i)
        {
            nodes.push_back(Make<PMNode>());
            nodes.back()->m_Value = 100 + i;
            Place(*nodes.back(), file, firstPathID + i);
        }
        for (int i = 0; linked && i + 1 < count; ++i)
            nodes[(size_t)i]->m_Next = nodes[(size_t)i + 1];
        WriteFile(file);
        ForgetWrittenObjects();
    }

    int IDOf(const std::string& file, int64_t pathID) { return Manager().GetInstanceIDFromPathAndFileID(PathOf(file), pathID); }

    template<class T>
    T* Load(const std::string& file, int64_t pathID)
    {
        return dynamic_pptr_cast<T>(PPtr<Object>(IDOf(file, pathID)).Resolve());
    }

    ScopedObjectModel m_Model;
    std::string m_Folder;
    bool m_StartedFileSystem = false;
    InstanceIDFileTable m_Table;
    std::map<std::string, std::vector<std::pair<Object*, int64_t>>> m_Placed;
    std::vector<int> m_Written;
};
}
