// Loading objects through the persistent manager: on demand, in bulk and on a loading thread.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestSupport.h"

using namespace pmtest;

namespace
{
// Writes small files from nodes made in code, destroys those nodes, then loads them back and
// checks identity, ids, read counts and awakening. A load passes through two stages: objects are
// read into the manager's activation queue, where Object::IDToPointer does not find them yet, and
// integration then registers their ids and wakes them. Tests that call the Threaded functions
// observe the first stage and finish with ExtractAwakeFromLoadQueue or an integrate call.
// NodeStats and PMJournal are static state shared by the nodes, and the write helpers reset both,
// so counts start after the last write. The file loading functions return true on failure.
class PersistentManagerLoadingTest : public PersistentManagerTest
{
};

TEST_F(PersistentManagerLoadingTest, OneDereferenceLoadsAChainAcrossThreeFiles)
{
    WriteChain();
    PMNode* a = Load<PMNode>("a.assets", 1);
    ASSERT_NE(a, nullptr);
    // IDToPointer only looks up objects already in memory. A non-null result here shows that
    // loading a brought b in, not that this line loaded it.
    PMNode* b = dynamic_pptr_cast<PMNode>(Object::IDToPointer(IDOf("b.assets", 1)));
    PMNode* c = dynamic_pptr_cast<PMNode>(Object::IDToPointer(IDOf("c.assets", 1)));
    ASSERT_TRUE(b && c);
    EXPECT_EQ(a->m_Direct.GetPointer(), b);
    EXPECT_EQ(b->m_Direct.GetPointer(), c);
    EXPECT_EQ(a->m_Next.GetInstanceID(), b->GetInstanceID());
    EXPECT_EQ(b->m_Next.GetInstanceID(), c->GetInstanceID());
    EXPECT_EQ(a->m_Value, 1);
    EXPECT_EQ(b->m_Value, 2);
    EXPECT_EQ(c->m_Value, 3);
    // b and c are each named twice, by m_Next and by m_Direct, yet each node is read once.
    EXPECT_EQ(NodeStats::reads, 3);
    for (PMNode* node : {a, b, c})
    {
        EXPECT_TRUE(node->IsPersistent());
        EXPECT_EQ(node->m_ThreadedAwakeCount, 1);
        EXPECT_EQ(node->m_AwakeModes, std::vector<int>{kPersistentManagerAwakeFromLoadMode});
    }
    // b and c were integrated as one batch: each found the other registered when it woke.
    EXPECT_TRUE(b->m_DirectWasLoadedAtAwake);
    EXPECT_TRUE(b->m_NextWasLoadedAtAwake);
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
}

TEST_F(PersistentManagerLoadingTest, PlainReferencesLoadOneDereferenceAtATime)
{
    WriteChain(false);
    PMNode* a = Load<PMNode>("a.assets", 1);
    ASSERT_NE(a, nullptr);
    // The reference holds a usable id although nothing is registered under it. Only the Resolve
    // call below reads b.
    EXPECT_EQ(Object::IDToPointer(a->m_Next.GetInstanceID()), nullptr);
    PMNode* b = dynamic_pptr_cast<PMNode>(a->m_Next.Resolve());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_Value, 2);
    EXPECT_EQ(Object::IDToPointer(b->m_Next.GetInstanceID()), nullptr);
    PMNode* c = dynamic_pptr_cast<PMNode>(b->m_Next.Resolve());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_Value, 3);
    EXPECT_EQ(c->GetInstanceID(), IDOf("c.assets", 1));
    // One read for the load of a and one for each of the two Resolve calls.
    EXPECT_EQ(NodeStats::reads, 3);
}

TEST_F(PersistentManagerLoadingTest, DirectPointersPullAWholeGraphInOneRead)
{
    // holder (h.assets) -> ImmediatePtr -> node a (n.assets) -> PPtr -> node b (n.assets)
    PMHolder* holder = Make<PMHolder>();
    PMNode* a = Make<PMNode>();
    PMNode* b = Make<PMNode>();
    holder->m_Value = 7;
    holder->m_Direct = a;
    a->m_Value = 1;
    a->m_Next = b;
    b->m_Value = 2;
    // All three objects are placed before either file is written, because the writers find the
    // target of a reference in the shared table. Writing h.assets needs the entry of a, which
    // lives in n.assets.
    Place(*holder, "h.assets", 1);
    Place(*a, "n.assets", 1);
    Place(*b, "n.assets", 2);
    WriteFile("h.assets");
    WriteFile("n.assets");
    ForgetWrittenObjects();

    PMHolder* loaded = Load<PMHolder>("h.assets", 1);
    ASSERT_NE(loaded, nullptr);
    PMNode* direct = loaded->m_Direct;
    ASSERT_NE(direct, nullptr);
    // Preallocated while the holder was read, then read and integrated in the same request.
    EXPECT_EQ(Object::IDToPointer(IDOf("n.assets", 1)), direct);
    EXPECT_EQ(direct->m_Value, 1);
    EXPECT_EQ(direct->m_AwakeModes, std::vector<int>{kPersistentManagerAwakeFromLoadMode});
    // Only PMNode counts its reads, so the holder does not show up here. The single read is node
    // a; a count of 2 would mean that b was read as well.
    EXPECT_EQ(NodeStats::reads, 1);
    // Its plain reference was not followed.
    EXPECT_EQ(Object::IDToPointer(direct->m_Next.GetInstanceID()), nullptr);
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
}

TEST_F(PersistentManagerLoadingTest, AWholeFileIsRegisteredBeforeAnythingWakes)
{
    WriteNodes("linked.assets", 5, true);
    // False is the success result; the same call on a path without a file returns true.
    EXPECT_FALSE(Manager().LoadFileCompletely(PathOf("linked.assets")));
    for (int64_t pathID = 1; pathID <= 5; ++pathID)
    {
        PMNode* node = dynamic_pptr_cast<PMNode>(Object::IDToPointer(IDOf("linked.assets", pathID)));
        ASSERT_NE(node, nullptr) << pathID;
        EXPECT_EQ(node->m_Value, 99 + (int)pathID);
        // Node 100 wakes first and must already find node 101 registered. The last node has no
        // m_Next, which AwakeFromLoad records as loaded.
        EXPECT_TRUE(node->m_NextWasLoadedAtAwake) << pathID;
        EXPECT_EQ(node->m_AwakeModes.size(), 1u);
    }
    // Awakened by ascending instance id.
    EXPECT_EQ(PMJournal(), (std::vector<std::string>{"Awake:100", "Awake:101", "Awake:102", "Awake:103", "Awake:104"}));
}

// References inside a file loaded whole resolve through the load's own id table: every kind
// must get the id the remapper gives the same (file, path id).
TEST_F(PersistentManagerLoadingTest, ReferencesOfAWholeFileLoadGetTheRemappersIds)
{
    // The gaps matter: a load that took path ids for consecutive positions would be right for 10
    // and 11 but wrong for the step from 3 to 10 and from 11 to 500.
    const int64_t pathIDs[] = {3, 10, 11, 500, 501};
    std::vector<PMNode*> nodes;
    for (int64_t pathID : pathIDs)
    {
        nodes.push_back(Make<PMNode>());
        nodes.back()->m_Value = (int)pathID;
        Place(*nodes.back(), "sparse.assets", pathID);
    }
    PMNode* elsewhere = Make<PMNode>();
    Place(*elsewhere, "other.assets", 1);
    // An object named in the file's table but never written into it.
    PMNode* unwritten = Make<PMNode>();
    // Adds only the table entry and skips Place, so a reference to path id 7 can be written while
    // WriteFile never writes the object itself.
    m_Table.Add(unwritten->GetInstanceID(), PathOf("sparse.assets"), 7);
    nodes[0]->m_Next = nodes[3];   // forward, past a dense numbering's guess
    nodes[3]->m_Next = nodes[0];   // backward
    nodes[1]->m_Next = elsewhere;  // into another file
    nodes[2]->m_Next = unwritten;  // into its own file, to no object of it
    nodes[4]->m_Next = nodes[3];   // to an object loaded before the file
    WriteFile("sparse.assets");
    WriteFile("other.assets");
    ForgetWrittenObjects();

    // References here are plain, so this loads object 500 alone. The load of the whole file then
    // meets one object that is already alive.
    PMNode* early = Load<PMNode>("sparse.assets", 500);
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(Manager().LoadFileCompletely(PathOf("sparse.assets")));
    // Each pair is the path id of a node and the instance id its m_Next must hold. For example,
    // node 3 points at path id 500, and node 11 at path id 7, which has an id but no object.
    const std::pair<int64_t, int> expected[] = {{3, IDOf("sparse.assets", 500)},
                                                {10, IDOf("other.assets", 1)},
                                                {11, IDOf("sparse.assets", 7)},
                                                {500, IDOf("sparse.assets", 3)},
                                                {501, early->GetInstanceID()}};
    for (const std::pair<int64_t, int>& entry : expected)
    {
        PMNode* node = dynamic_pptr_cast<PMNode>(Object::IDToPointer(IDOf("sparse.assets", entry.first)));
        ASSERT_NE(node, nullptr) << entry.first;
        EXPECT_EQ(node->m_Value, (int)entry.first);
        // Without this check, a lookup and a reference that both came out as zero would pass as
        // equal.
        EXPECT_NE(entry.second, 0) << entry.first;
        EXPECT_EQ(node->m_Next.GetInstanceID(), entry.second) << entry.first;
    }
    // The load of the whole file kept the object that was alive instead of putting a second copy
    // under its id.
    EXPECT_EQ(Object::IDToPointer(IDOf("sparse.assets", 500)), early);
}

TEST_F(PersistentManagerLoadingTest, AMissingFileGivesNullWithoutAMessage)
{
    sftest::LogRecorder log;
    EXPECT_EQ(Load<PMNode>("absent.assets", 1), nullptr);
    EXPECT_EQ(PPtr<PMNode>(IDOf("absent.assets", 2)).Resolve(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    // A missing object of an existing file too.
    WriteNodes("present.assets", 1);
    // The file holds path id 1 only, so the file is found and the object is not.
    EXPECT_EQ(Load<PMNode>("present.assets", 42), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PersistentManagerLoadingTest, UnloadedObjectsLoadAgainUnderTheSameId)
{
    WriteChain();
    PMNode* a = Load<PMNode>("a.assets", 1);
    ASSERT_NE(a, nullptr);
    const int id = a->GetInstanceID();
    // Changes the object in memory only. Reading 1 again after the unload proves that the value
    // came from disk.
    a->m_Value = 1000;
    UnloadObject(a);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);

    PMNode* again = dynamic_pptr_cast<PMNode>(PPtr<Object>(id).Resolve());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), id);
    EXPECT_EQ(again->m_Value, 1);

    // Destroyed for good: not loaded again.
    DestroySingleObject(again);
    // Unloading kept the link between id and file, so the id could load again. Destroying the
    // object ends that, both for the old id and for a lookup by file and path id.
    EXPECT_EQ(PPtr<Object>(id).Resolve(), nullptr);
    EXPECT_EQ(Load<PMNode>("a.assets", 1), nullptr);
}

TEST_F(PersistentManagerLoadingTest, ACompletedQueueEntryIsIntegratedWithoutReadingAgain)
{
    WriteNodes("q.assets", 2);
    const int ids[] = {IDOf("q.assets", 1)};
    LoadProgress progress;
    // Reads the object but does not integrate it: it can be fetched from the queue while
    // IDToPointer still gives null.
    Manager().LoadObjectsThreaded(ids, 1, progress);
    EXPECT_EQ(NodeStats::reads, 1);
    Object* queued = Manager().GetPartiallyLoadedObject(ids[0]);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(Object::IDToPointer(ids[0]), nullptr);

    Object* read = Manager().ReadObject(ids[0]);
    EXPECT_EQ(read, queued);
    EXPECT_EQ(Object::IDToPointer(ids[0]), queued);
    // Still the one read from LoadObjectsThreaded. ReadObject took the queued object, registered
    // it and woke it.
    EXPECT_EQ(NodeStats::reads, 1);
    EXPECT_EQ(static_cast<PMNode*>(read)->m_AwakeModes, std::vector<int>{kPersistentManagerAwakeFromLoadMode});
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
}

// Progress callback that collects the ids of the objects it is called for. userData must point to
// a vector that outlives the load.
void CountCallback(Object* object, void* userData)
{
    static_cast<std::vector<int>*>(userData)->push_back(object->GetInstanceID());
}

TEST_F(PersistentManagerLoadingTest, LoadingListedObjectsSkipsAliveAndQueuedOnesButCountsEveryPosition)
{
    WriteNodes("list.assets", 4);
    PMNode* alive = Load<PMNode>("list.assets", 1);
    ASSERT_NE(alive, nullptr);
    const int queuedID = IDOf("list.assets", 2);
    const int first[] = {queuedID};
    LoadProgress setup;
    Manager().LoadObjectsThreaded(first, 1, setup);
    // Drops the two reads made by the setup, so the next count covers only the list under test.
    NodeStats::reads = 0;

    float value = -1.0f;
    // Five positions are expected and value should reach 0.5 when all are done. It starts at -1 so
    // that an untouched value cannot pass.
    LoadProgress progress(&value, 0.5f, 5.0f);
    std::vector<int> called;
    progress.AddCallback(&CountCallback, &called);
    // One position for each case: alive, already queued, zero, loadable, and in a file that does
    // not exist. Only the fourth causes a read and a callback, but all five advance the progress,
    // which gives currentItem 5 and value 0.5.
    const int ids[] = {alive->GetInstanceID(), queuedID, 0, IDOf("list.assets", 3), IDOf("absent.assets", 1)};
    Manager().LoadObjectsThreaded(ids, 5, progress);

    EXPECT_EQ(NodeStats::reads, 1);
    EXPECT_EQ(called, std::vector<int>{ids[3]});
    EXPECT_FLOAT_EQ(progress.currentItem, 5.0f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    // The caller's list is not changed.
    EXPECT_EQ(ids[0], alive->GetInstanceID());

    AwakeFromLoadQueue queue(kMemTempAlloc);
    Manager().ExtractAwakeFromLoadQueue(queue);
    // The object queued during setup and the one just read. The other three positions added
    // nothing.
    EXPECT_EQ(queue.GetItemCount(), 2u);
    // Ids are registered before anything wakes, so that an awakening object can find the others of
    // its batch.
    queue.RegisterObjectInstanceIDs();
    queue.PersistentManagerAwakeFromLoad();
    EXPECT_NE(Object::IDToPointer(ids[3]), nullptr);
}

TEST_F(PersistentManagerLoadingTest, ProgressOfAnEmptyLoadIsComplete)
{
    float value = 0.0f;
    LoadProgress progress(&value, 1.0f, 0.0f);
    // With a total of zero there is no fraction to compute. The call must put value at its end,
    // 1.0, and leave currentItem at 0.
    progress.ItemProcessed();
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(progress.currentItem, 0.0f);
}

TEST_F(PersistentManagerLoadingTest, CheckInstanceIDsLoadedClearsQueuedAndAliveIds)
{
    WriteNodes("c.assets", 3);
    PMNode* alive = Load<PMNode>("c.assets", 1);
    const int queued[] = {IDOf("c.assets", 2)};
    LoadProgress progress;
    Manager().LoadObjectsThreaded(queued, 1, progress);
    int ids[] = {alive->GetInstanceID(), queued[0], IDOf("c.assets", 3), -12};
    // Works in place: ids that are alive or queued become 0, and those left unchanged are not
    // loaded. An id that belongs to no object, such as -12, stays as it is.
    Manager().CheckInstanceIDsLoaded(ids, 4);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], IDOf("c.assets", 3));
    EXPECT_EQ(ids[3], -12);
    Manager().IntegrateAllThreadedObjects();
}

TEST_F(PersistentManagerLoadingTest, SceneModeTakesIdsFromOneRangeAndLeavesTheMapAlone)
{
    WriteNodes("other.assets", 1);
    const int before = IDOf("other.assets", 1);   // 2
    // Path ids 3, 5 and 9.
    {
        PMNode* n3 = Make<PMNode>();
        PMNode* n5 = Make<PMNode>();
        PMNode* n9 = Make<PMNode>();
        n3->m_Value = 3;
        n5->m_Value = 5;
        n9->m_Value = 9;
        n3->m_Next = n9;
        Place(*n3, "level0", 3);
        Place(*n5, "level0", 5);
        Place(*n9, "level0", 9);
        WriteFile("level0");
        ForgetWrittenObjects();
    }

    LoadProgress progress;
    // The argument true selects scene mode. Each object then gets the id first + 2 * path id
    // instead of one from the map.
    ASSERT_FALSE(Manager().LoadFileCompletelyThreaded(PathOf("level0"), nullptr, nullptr, -1, true, progress));
    // Ids advance in steps of two. With before at 2, first is 4, so path ids 3, 5 and 9 become 10,
    // 14 and 22.
    const int first = before + 2;
    for (int64_t local : {3, 5, 9})
    {
        Object* queued = Manager().GetPartiallyLoadedObject(first + 2 * (int)local);
        ASSERT_NE(queued, nullptr) << local;
        EXPECT_FALSE(queued->IsPersistent());
    }
    // References inside the scene follow the same formula: the node with id 10 points at path id
    // 9, which is 4 + 18 = 22.
    EXPECT_EQ(static_cast<PMNode*>(Manager().GetPartiallyLoadedObject(first + 6))->m_Next.GetInstanceID(), first + 18);
    EXPECT_FLOAT_EQ(progress.totalItems, 3.0f);
    EXPECT_EQ(Manager().GetRemapper().GetLastInstanceID(), first + 18);
    EXPECT_FALSE(Manager().GetRemapper().HasPreallocatedIDs());
    // The map continues after the highest scene id, with 24 following 22, so later ids cannot
    // collide with the scene's.
    EXPECT_EQ(IDOf("another.assets", 1), first + 20);
    // The scene's ids were never entered in the map.
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(first + 6, identifier));

    Manager().IntegrateAllThreadedObjects();
    EXPECT_NE(Object::IDToPointer(first + 10), nullptr);
}

TEST_F(PersistentManagerLoadingTest, SceneModeRefusesLocalIdentifiersThatWouldOverflowInstanceIds)
{
    // Path id 2^40: twice that added to a 32-bit id cannot be represented.
    PMNode* node = Make<PMNode>();
    Place(*node, "huge-level", int64_t(1) << 40);
    WriteFile("huge-level");
    ForgetWrittenObjects();

    sftest::LogRecorder log;
    LoadProgress progress;
    // Taken before the attempt, because a refused load must not leave a range of ids reserved.
    const int lastBefore = Manager().GetRemapper().GetLastInstanceID();
    EXPECT_TRUE(Manager().LoadFileCompletelyThreaded(PathOf("huge-level"), nullptr, nullptr, -1, true, progress));
    EXPECT_EQ(log.Count("cannot be loaded as a scene"), 1);
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
    EXPECT_EQ(Manager().GetRemapper().GetLastInstanceID(), lastBefore);
    EXPECT_FALSE(Manager().GetRemapper().HasPreallocatedIDs());
    // Without scene mode the same file loads through the map.
    EXPECT_FALSE(Manager().LoadFileCompletely(PathOf("huge-level")));
    EXPECT_NE(Object::IDToPointer(IDOf("huge-level", int64_t(1) << 40)), nullptr);
}

TEST_F(PersistentManagerLoadingTest, LoadingAnUnknownPathFailsAndChangesNothing)
{
    EXPECT_TRUE(Manager().LoadFileCompletely(PathOf("nothing.assets")));
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
    EXPECT_FALSE(Manager().IsStreamLoaded(PathOf("nothing.assets")));
    // PathOf only builds a string, so an entry found here could only come from the failed load.
    EXPECT_EQ(Manager().GetRemapper().GetEntryCount(), 0u);
}

TEST_F(PersistentManagerLoadingTest, DereferencingWhileReadingIsRefused)
{
    WriteChain(false);
    // Has to follow WriteChain, which resets NodeStats when it forgets the written objects.
    NodeStats::dereferenceWhileReading = true;
    // A marker that is never dereferenced. It differs from null, so finding null later proves that
    // the read did try to follow the reference and got nothing.
    NodeStats::dereferenceResult = reinterpret_cast<Object*>(1);
    sftest::LogRecorder log;
    PMNode* a = Load<PMNode>("a.assets", 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(NodeStats::dereferenceResult, nullptr);
    EXPECT_EQ(log.Count("Recursive Serialization is not supported."), 1);
    // Must be off before the Resolve below. That call reads b, which would otherwise follow its
    // own reference during the read.
    NodeStats::dereferenceWhileReading = false;
    // The reference itself was read and still resolves afterwards.
    EXPECT_NE(a->m_Next.Resolve(), nullptr);
}

TEST_F(PersistentManagerLoadingTest, ReloadingFromDiskRestoresTheStoredState)
{
    WriteChain();
    PMNode* a = Load<PMNode>("a.assets", 1);
    ASSERT_NE(a, nullptr);
    a->m_Value = 77;
    EXPECT_TRUE(Manager().ReloadFromDisk(*a));
    EXPECT_EQ(a->m_Value, 1);
    // The reload fills the existing object and runs both awakening steps on it again, so the
    // counts rise to 2 while the pointer a stays valid.
    EXPECT_EQ(a->m_ThreadedAwakeCount, 2);
    EXPECT_EQ(a->m_AwakeModes.size(), 2u);

    sftest::LogRecorder log;
    PMNode* runtime = CreateObjectFromCode<PMNode>();
    EXPECT_FALSE(Manager().ReloadFromDisk(*runtime));
    EXPECT_EQ(log.Count("Trying to reload asset from disk that is not stored on disk"), 1);
    DestroySingleObject(runtime);

    Manager().MakeObjectUnpersistent(a->GetInstanceID(), kDestroyFromFile);
    // With the persistent flag set again, the refusal below has to come from the missing file
    // entry and not from the flag.
    a->SetIsPersistent(true);
    // Its file entry is gone with its id binding: not stored on disk any more.
    EXPECT_FALSE(Manager().ReloadFromDisk(*a));
    EXPECT_EQ(log.Count("Trying to reload asset from disk that is not stored on disk"), 2);
}

TEST_F(PersistentManagerLoadingTest, ReloadingAnObjectThatLeftItsFileIsReported)
{
    WriteNodes("gone.assets", 2);
    PMNode* node = Load<PMNode>("gone.assets", 2);
    ASSERT_NE(node, nullptr);
    // A new version of the file without that object.
    WriteNodes("gone.assets", 1);
    // Drops the manager's hold on the earlier file, so that the reload looks in the newly written
    // one.
    Manager().UnloadStream(PathOf("gone.assets"), true);
    sftest::LogRecorder log;
    EXPECT_FALSE(Manager().ReloadFromDisk(*node));
    EXPECT_EQ(log.Count("Trying to reload asset but can't find object on disk"), 1);
}

// --- the loading thread ------------------------------------------------------------------------

// Holds the loading thread inside its first progress callback until the main thread lets go.
struct LoaderGate
{
    // Guards both flags. The two sides also share one condition variable, which is why they use
    // notify_all and wait with a predicate.
    std::mutex mutex;
    std::condition_variable changed;
    bool paused = false;
    bool release = false;

    static void Callback(Object*, void* userData)
    {
        LoaderGate& gate = *static_cast<LoaderGate*>(userData);
        std::unique_lock<std::mutex> lock(gate.mutex);
        // paused is never cleared, so only the first object stops the loader and later callbacks
        // return at once.
        if (gate.paused)
            return;
        gate.paused = true;
        gate.changed.notify_all();
        // The wait gives up the mutex while it sleeps, which lets WaitPaused and Release take it.
        // If release is already set, the predicate lets the loader pass without sleeping.
        gate.changed.wait(lock, [&] { return gate.release; });
    }
    void WaitPaused()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return paused; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        changed.notify_all();
    }
};

TEST_F(PersistentManagerLoadingTest, TheLoadingThreadReadsAndTheMainThreadIntegratesBetweenReads)
{
    WriteNodes("bulk.assets", 4, true);
    // Both ids are fetched before the loader starts, so the checks made while it is paused need no
    // id lookup by path.
    const int firstID = IDOf("bulk.assets", 1);
    const int lastID = IDOf("bulk.assets", 4);

    LoaderGate gate;
    LoadProgress progress;
    progress.AddCallback(&LoaderGate::Callback, &gate);
    // Starts as true, so the check after the join passes only if the loader really stored a
    // success.
    std::atomic<bool> failed{true};
    std::thread::id loaderThread;
    std::thread loader([&] {
        loaderThread = std::this_thread::get_id();
        failed = Manager().LoadFileCompletelyThreaded(PathOf("bulk.assets"), nullptr, nullptr, -1, false, progress);
    });
    gate.WaitPaused();

    // The loader holds the main lock and sits between reads: the queue is reachable through the
    // integration lock alone, and what was read stays out of the map.
    Object* first = Manager().GetPartiallyLoadedObject(firstID);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Object::IDToPointer(firstID), nullptr);
    // The loader stopped after its first object, so the last one has not reached the queue.
    // CheckInstanceIDsLoaded agrees: it clears firstID and leaves lastID.
    EXPECT_EQ(Manager().GetFromActivationQueue(lastID), nullptr);
    int check[] = {firstID, lastID};
    Manager().CheckInstanceIDsLoaded(check, 2);
    EXPECT_EQ(check[0], 0);
    EXPECT_EQ(check[1], lastID);

    // Integrating now moves only what is complete.
    AwakeFromLoadQueue early(kMemTempAlloc);
    Manager().ExtractAwakeFromLoadQueue(early);
    EXPECT_EQ(early.GetItemCount(), 1u);
    early.RegisterObjectInstanceIDs();
    early.PersistentManagerAwakeFromLoad();
    EXPECT_EQ(Object::IDToPointer(firstID), first);

    // Has to come before the join, since the loader stays in its callback until release is set.
    gate.Release();
    loader.join();
    EXPECT_FALSE(failed);

    AwakeFromLoadQueue rest(kMemTempAlloc);
    Manager().ExtractAwakeFromLoadQueue(rest);
    // Four objects in the file less the one integrated while the loader was paused.
    EXPECT_EQ(rest.GetItemCount(), 3u);
    rest.RegisterObjectInstanceIDs();
    rest.PersistentManagerAwakeFromLoad();

    const std::thread::id mainThread = std::this_thread::get_id();
    for (int64_t pathID = 1; pathID <= 4; ++pathID)
    {
        PMNode* node = dynamic_pptr_cast<PMNode>(Object::IDToPointer(IDOf("bulk.assets", pathID)));
        ASSERT_NE(node, nullptr);
        // loaderThread is a plain variable written by the loader. Reading it here is ordered by
        // the join.
        EXPECT_EQ(node->m_ThreadedAwakeThread, loaderThread);
        EXPECT_EQ(node->m_AwakeThread, mainThread);
        // Integration took place in two batches, yet each node woke exactly once.
        EXPECT_EQ(node->m_AwakeModes.size(), 1u);
    }
}

TEST_F(PersistentManagerLoadingTest, AReadDuringALoadWaitsForItAndFindsItsObjectRead)
{
    WriteNodes("wait.assets", 3, true);
    const int secondID = IDOf("wait.assets", 2);

    LoaderGate gate;
    LoadProgress progress;
    progress.AddCallback(&LoaderGate::Callback, &gate);
    std::thread loader([&] {
        Manager().LoadFileCompletelyThreaded(PathOf("wait.assets"), nullptr, nullptr, -1, false, progress);
    });
    gate.WaitPaused();

    // The read blocks on the main lock until the load is over; it then finds its object read
    // and integrates the whole batch.
    std::atomic<Object*> read{nullptr};
    std::atomic<bool> done{false};
    // Nothing forces this thread to reach the lock before Release is called. The checks below
    // therefore use only results that do not depend on which comes first.
    std::thread reader([&] {
        read = Manager().ReadObjectThreaded(secondID);
        done = true;
    });
    gate.Release();
    loader.join();
    reader.join();
    ASSERT_TRUE(done);
    ASSERT_NE(read.load(), nullptr);
    // Three nodes, three reads: the reader was given the object the loader had read and did not
    // read it a second time.
    EXPECT_EQ(NodeStats::reads, 3);

    // Integrates whatever is still queued, after which the id must lead to the same object the
    // reader received.
    Manager().LoadAndIntegrateAllPreallocatedObjects();
    EXPECT_EQ(Object::IDToPointer(secondID), read.load());
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
}
}
