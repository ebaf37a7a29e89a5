// Loading a file of 100,000 small objects through the persistent manager (objects per second):
// the whole player path, from the file on disk through FileCacherRead, production, the
// streamed reader, the activation queue, registration and awakening.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestClasses.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
// The file ids run from 1 to this count, and the two whole-file benchmarks derive their
// objects-per-second figure from it.
const int kObjectCount = 100000;

// The object model, the manager and a file of kObjectCount linked nodes, for one benchmark run.
class LoadSetup
{
public:
    // Brings the pieces up in dependency order: folder, file system, path root, read manager,
    // persistent manager, and the file last. After a failure the object still exists and its
    // destructor cleans up as usual, so a benchmark must check IsOk before loading.
    LoadSetup() : m_Model(PersistentManagerTestOptions())
    {
        // This is state shared with other users of the test classes, so the destructor sets it
        // back to true.
        pmtest::NodeStats::recordAwake = false;
        char folder[] = "/tmp/pm-bench-XXXXXX";
        // mkdtemp replaces the X characters in place, so the template must be a writable array and
        // m_Folder may copy it only after the call.
        m_Ok = mkdtemp(folder) != nullptr;
        m_Folder = folder;
        m_Path = m_Folder + "/bench.assets";
        // A file system that is already running is used as it is; only one started here is shut
        // down by the destructor.
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            m_StartedFileSystem = true;
        }
        AddExternalPathRoot(m_Folder + "/");
        InitializeAsyncReadManager();
        InitPathNamePersistentManager();
        // The short circuit skips writing when no folder could be created.
        m_Ok = m_Ok && WriteFile();
    }
    ~LoadSetup()
    {
        pmtest::NodeStats::recordAwake = true;
        // The manager goes first, while the file, the path root and the file system it loads
        // through still exist.
        CleanupPersistentManager();
        RemoveExternalPathRoot(m_Folder + "/");
        DeleteFileOrDirectory(m_Folder);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    bool IsOk() const { return m_Ok; }
    const std::string& GetPath() const { return m_Path; }

    // Forgets the loaded objects (their file entries stay) and closes the stream, so the next
    // load starts from the file again.
    void Unload()
    {
        std::set<int> ids;
        // The ids are copied into a local set first, so unloading objects cannot disturb the
        // container being walked.
        GetPersistentManager().GetLoadedInstanceIDsAtPath(m_Path, ids);
        for (int instanceID : ids)
            UnloadObject(Object::IDToPointer(instanceID));
        GetPersistentManager().UnloadStream(m_Path, true);
    }

private:
    // Creates the nodes, writes them under file ids 1 to kObjectCount and destroys them again, so
    // that a later load has to build them from the file. Returns whether the write succeeded.
    bool WriteFile()
    {
        InstanceIDFileTable table;
        std::vector<PMNode*> nodes;
        nodes.reserve(kObjectCount);
        SerializedFileWriter writer(m_Path);
        writer.SetInstanceIDTable(&table);
        for (int i = 0; i < kObjectCount; ++i)
        {
            PMNode* node = CreateObjectFromCode<PMNode>();
            node->m_Value = i;
            // Each node links to the one created before it: node 5 to node 4, while node 0 links
            // to nothing. The target is thus in the id table before the node that refers to it is
            // added to the writer.
            if (!nodes.empty())
                node->m_Next = nodes.back();
            nodes.push_back(node);
            table.Add(node->GetInstanceID(), m_Path, i + 1);
            writer.AddObject(*node, i + 1);
        }
        // The result is kept in a variable so that the nodes are destroyed after a failed write
        // too.
        const bool written = writer.WriteToFile(m_Path);
        for (PMNode* node : nodes)
            DestroySingleObject(node);
        return written;
    }

    // Declared first, so it is constructed before the other members and destroyed after them; the
    // destructor body still runs with the object model alive.
    ScopedObjectModel m_Model;
    std::string m_Folder;
    bool m_StartedFileSystem = false;
    std::string m_Path;
    bool m_Ok = false;
};

void BM_LoadFileCompletely(benchmark::State& state)
{
    // Built outside the timed loop. The library may call this function several times with
    // different iteration counts, and each call then writes its own file.
    LoadSetup setup;
    if (!setup.IsOk())
    {
        state.SkipWithError("could not write the file");
        return;
    }
    for (auto _ : state)
    {
        const bool failed = GetPersistentManager().LoadFileCompletely(setup.GetPath());
        benchmark::DoNotOptimize(failed);
        state.PauseTiming();
        setup.Unload();
        state.ResumeTiming();
    }
    // One iteration counts as kObjectCount items, so 3 iterations report 300,000 objects.
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_LoadFileCompletely)->Unit(benchmark::kMillisecond);

// The loading thread's half alone: reading into the activation queue, without integration.
void BM_LoadFileCompletelyThreadedReadOnly(benchmark::State& state)
{
    LoadSetup setup;
    if (!setup.IsOk())
    {
        state.SkipWithError("could not write the file");
        return;
    }
    for (auto _ : state)
    {
        // The load is called directly on the benchmark's own thread; no loading thread is started
        // here. Each iteration gets a new progress object.
        LoadProgress progress;
        const bool failed =
            GetPersistentManager().LoadFileCompletelyThreaded(setup.GetPath(), nullptr, nullptr, -1, false, progress);
        benchmark::DoNotOptimize(failed);
        state.PauseTiming();
        // Runs with the timer paused, and before Unload, which turns each loaded id into an object
        // pointer.
        GetPersistentManager().IntegrateAllThreadedObjects();
        setup.Unload();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_LoadFileCompletelyThreadedReadOnly)->Unit(benchmark::kMillisecond);

// On-demand loading of single objects by dereference (one ReadObject each).
void BM_ReadObjectOnDemand(benchmark::State& state)
{
    LoadSetup setup;
    if (!setup.IsOk())
    {
        state.SkipWithError("could not write the file");
        return;
    }
    const int count = 10000;
    std::vector<int> ids;
    // The ids are looked up once, before timing. They serve all iterations because Unload leaves
    // the file entries in place.
    for (int i = 0; i < count; ++i)
        ids.push_back(GetPersistentManager().GetInstanceIDFromPathAndFileID(setup.GetPath(), i + 1));
    for (auto _ : state)
    {
        // Ids are resolved in ascending file id order, so the node that each one links to has been
        // resolved just before it.
        for (int instanceID : ids)
            benchmark::DoNotOptimize(PPtr<Object>(instanceID).Resolve());
        state.PauseTiming();
        setup.Unload();
        state.ResumeTiming();
    }
    // Uses the 10,000 objects resolved per iteration, not the 100,000 in the file.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadObjectOnDemand)->Unit(benchmark::kMillisecond);
}
