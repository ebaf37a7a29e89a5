/*
 * Checks how objects get their instance ids and how an id leads back to its object, covering the
 * run-time counter, ids given by the caller, duplicates, the creation modes and allocation from
 * several threads. Id 0 asks for the next run-time id, and any other id is used as given. Objects
 * recorded in m_Created are destroyed when the test ends. Further tests cover the packed flags,
 * search by type, clearing of loaded ids, creation from code and the id hash. Many expected
 * numbers rely on the counter standing at -10 when a test begins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"

namespace
{
class InstanceIDTest : public ObjectModelTest
{
protected:
    // gtest also runs this after a failed ASSERT. An object the test destroys itself must stay out
    // of m_Created, or it would be destroyed twice.
    void TearDown() override
    {
        for (Object* object : m_Created)
            DestroySingleObject(object);
    }

    // Null results are returned but not recorded, since several tests expect a refusal.
    Object* Make(int classID = CLASS_TestDerivedA, int instanceID = 0, ObjectCreationMode mode = kObjectCreateAndRegister)
    {
        Object* object = Object::Produce(classID, instanceID, kMemBaseObject, mode);
        if (object != nullptr)
            m_Created.push_back(object);
        return object;
    }

    std::vector<Object*> m_Created;
};

TEST_F(InstanceIDTest, RunTimeIdsCountDownInStepsOfTwo)
{
    // The counter holds the last id used and is lowered before an id is handed out, so -10 makes
    // -12 the first one.
    EXPECT_EQ(-10, Object::GetLowestInstanceID());
    const int expected[] = {-12, -14, -16, -18};
    for (int id : expected)
        EXPECT_EQ(id, Make()->GetInstanceID());
}

TEST_F(InstanceIDTest, DoneLoadingManagersMovesTheCounterBelowTheManagersRange)
{
    EXPECT_EQ(-12, Make()->GetInstanceID());
    // The counter is at -12 and is moved to -10000, so the next id is -10000 - 2 = -10002.
    Object::DoneLoadingManagers();
    EXPECT_EQ(-10002, Make()->GetInstanceID());
    // Already below -10000: unchanged.
    Object::DoneLoadingManagers();
    EXPECT_EQ(-10004, Make()->GetInstanceID());
}

TEST_F(InstanceIDTest, DoneLoadingManagersAtTheBoundary)
{
    struct Case
    {
        int counter;   // the counter before the call (the last id handed out)
        int nextID;    // the id the next object gets
    };
    // From -9998 the counter is moved to -10000, and at -10000 it already stands there, so both
    // give -10002. From -10002 it stays put and gives -10004.
    const Case cases[] = {{-9998, -10002}, {-10000, -10002}, {-10002, -10004}};
    for (const Case& c : cases)
    {
        Object::ResetLowestInstanceIDForTests();
        // Each allocation lowers the counter by 2, so the loop lands exactly on the even target.
        while (Object::GetLowestInstanceID() > c.counter)
            AllocateNextLowestInstanceID();
        Object::DoneLoadingManagers();
        EXPECT_EQ(c.nextID, AllocateNextLowestInstanceID()) << c.counter;
    }
}

// Threads creating objects at once get unique ids; together they take exactly the next ids of
// the sequence, and every object is in the map.
TEST_F(InstanceIDTest, ConcurrentCreationGivesUniqueIdsOfTheSequence)
{
    const int kThreads = 8;
    const int kPerThread = 500;
    std::vector<std::vector<Object*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // Each thread appends only to its own inner vector, and the outer one already has its full
        // size, so the test needs no lock of its own. The index is captured by value because the
        // loop goes on changing it.
        threads.emplace_back([&made, t]() {
            for (int i = 0; i < kPerThread; ++i)
            {
                // Alternating the locking and the loading-thread modes, which both allocate
                // under the lock.
                ObjectCreationMode mode = (i & 1) ? kObjectCreateFromLoadingThread : kObjectCreateAndRegister;
                made[t].push_back(Object::Produce(CLASS_TestDerivedA, 0, kMemBaseObject, mode));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::set<int> ids;
    for (const std::vector<Object*>& objects : made)
    {
        for (Object* object : objects)
        {
            ASSERT_NE(nullptr, object);
            m_Created.push_back(object);
            ids.insert(object->GetInstanceID());
            EXPECT_EQ(object, Object::IDToPointer(object->GetInstanceID()));
        }
    }
    // The set drops duplicates, so 8 * 500 = 4000 entries prove that the ids are unique. The
    // highest is -12 and the lowest -12 - 2 * 3999 = -8010. That range holds exactly 4000 even
    // numbers, so none was skipped.
    ASSERT_EQ((size_t)kThreads * kPerThread, ids.size());
    EXPECT_EQ(-12, *ids.rbegin());
    EXPECT_EQ(-12 - 2 * (kThreads * kPerThread - 1), *ids.begin());
    for (int id : ids)
        EXPECT_EQ(0, id % 2);
    EXPECT_EQ(kThreads * kPerThread, Object::GetLoadedObjectCount());
}

// The no-lock allocation path (callers of mode 2 on different threads) still never hands out an
// id twice.
TEST_F(InstanceIDTest, ConcurrentAllocationWithoutTheLockGivesUniqueIds)
{
    const int kThreads = 8;
    const int kPerThread = 20000;
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&ids, t]() {
            // Reserving first keeps vector growth out of the loop, so the threads mostly compete
            // for the counter.
            ids[t].reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i)
                ids[t].push_back(AllocateNextLowestInstanceID());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<int> all;
    for (const std::vector<int>& part : ids)
        all.insert(all.end(), part.begin(), part.end());
    // Sorting puts equal ids side by side, which is what adjacent_find needs to detect a repeat.
    // With 160000 ids the lowest is -12 - 2 * 159999 = -320010.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.end(), std::adjacent_find(all.begin(), all.end()));
    EXPECT_EQ(-12 - 2 * (kThreads * kPerThread - 1), all.front());
    EXPECT_EQ(-12, all.back());
}

TEST_F(InstanceIDTest, ProduceModesForFileIds)
{
    Object* registered = Make(CLASS_TestDerivedA, 100, kObjectCreateAndRegister);
    ASSERT_NE(nullptr, registered);
    EXPECT_EQ(100, registered->GetInstanceID());
    EXPECT_EQ(registered, Object::IDToPointer(100));
    EXPECT_EQ(CLASS_TestDerivedA, registered->GetClassID());

    Object* noLock = nullptr;
    {
        // The no-lock mode leaves locking to its caller, so the mutex is held around the creation
        // and released before the lookup.
        Mutex::AutoLock lock(gCreateObjectMutex);
        noLock = Make(CLASS_TestDerivedB, 102, kObjectCreateAndRegisterNoLock);
    }
    EXPECT_EQ(noLock, Object::IDToPointer(102));

    Object* loading = Make(CLASS_TestLeaf, 104, kObjectCreateFromLoadingThread);
    ASSERT_NE(nullptr, loading);
    EXPECT_EQ(104, loading->GetInstanceID());
    EXPECT_EQ(CLASS_TestLeaf, loading->GetClassID());
    // With an id given by the caller, this mode leaves the object out of the map until
    // RegisterInstanceID is called.
    EXPECT_EQ(nullptr, Object::IDToPointer(104));
    EXPECT_TRUE(Object::RegisterInstanceID(loading));
    EXPECT_EQ(loading, Object::IDToPointer(104));
    // Registering the same object again is harmless.
    EXPECT_TRUE(Object::RegisterInstanceID(loading));
}

TEST_F(InstanceIDTest, LoadingThreadModeWithoutAFileIdStillRegisters)
{
    Object* object = Make(CLASS_TestDerivedA, 0, kObjectCreateFromLoadingThread);
    ASSERT_NE(nullptr, object);
    // A run-time id is entered in the map at once, unlike id 104 above, which had to be registered
    // by a separate call.
    EXPECT_EQ(-12, object->GetInstanceID());
    EXPECT_EQ(object, Object::IDToPointer(-12));
}

TEST_F(InstanceIDTest, AbstractAndUnknownClassesAreNotProduced)
{
    EXPECT_EQ(nullptr, Make(CLASS_TestBaseObject));
    EXPECT_EQ(nullptr, Make(CLASS_GameManager));
    EXPECT_EQ(nullptr, Make(CLASS_Object));
    EXPECT_EQ(nullptr, Make(326));
    // An explicit id changes nothing: the abstract class is still refused.
    EXPECT_EQ(nullptr, Make(CLASS_TestBaseObject, 200));
    // Nothing consumed an id.
    EXPECT_EQ(-10, Object::GetLowestInstanceID());
}

// An id already held by another object is refused, and the holder keeps its entry.
TEST_F(InstanceIDTest, DuplicateInstanceIdIsReportedAndRejected)
{
    ObjectTestLogCapture log;
    Object* first = Make(CLASS_TestDerivedA, 300);
    ASSERT_NE(nullptr, first);

    EXPECT_EQ(nullptr, Make(CLASS_TestDerivedB, 300));
    EXPECT_EQ(1, log.Count("Instance id 300 is already used by an object of class TestDerivedA"));
    EXPECT_EQ(first, Object::IDToPointer(300));

    // The same through registration of an object read on the loading thread.
    Object* second = Object::Produce(CLASS_TestDerivedB, 300, kMemBaseObject, kObjectCreateFromLoadingThread);
    // In this mode production succeeds although the id is taken, and the clash shows only at
    // registration. The object is kept out of m_Created because the test destroys it below.
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(Object::RegisterInstanceID(second));
    // The count is cumulative: one report from Make and one from RegisterInstanceID.
    EXPECT_EQ(2, log.Count("Instance id 300 is already used"));
    EXPECT_EQ(first, Object::IDToPointer(300));

    // Destroying the refused object leaves the holder's entry alone.
    DestroySingleObject(second);
    EXPECT_EQ(first, Object::IDToPointer(300));
    EXPECT_EQ(1, Object::GetLoadedObjectCount());
}

TEST_F(InstanceIDTest, FlagsWordKeepsItsFieldsApart)
{
    Object* object = Object::Produce(CLASS_TestLeaf, 0, kMemTexture);
    ASSERT_NE(nullptr, object);
    m_Created.push_back(object);
    EXPECT_EQ(kMemTexture, object->GetMemoryLabel());
    EXPECT_EQ(CLASS_TestLeaf, object->GetClassID());
    EXPECT_EQ(0, object->GetHideFlags());
    EXPECT_FALSE(object->IsPersistent());

    // More bits than the field holds: only the low six may be kept, giving 0x3F. Without masking,
    // the rest could spill into the neighbouring fields, which are read back below.
    object->SetHideFlags(0xFFF);
    object->SetTemporaryFlags(2);
    object->SetIsPersistent(true);
    EXPECT_EQ(0x3F, object->GetHideFlags());
    EXPECT_EQ(2, object->GetTemporaryFlags());
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(kMemTexture, object->GetMemoryLabel());
    EXPECT_EQ(CLASS_TestLeaf, object->GetClassID());
    object->SetIsPersistent(false);
    // Setting 5 over 0x3F shows that the old bits are cleared and not merged, while the temporary
    // flags stay at 2.
    object->SetHideFlags(5);
    EXPECT_EQ(5, object->GetHideFlags());
    EXPECT_EQ(2, object->GetTemporaryFlags());
}

TEST_F(InstanceIDTest, FindObjectsOfTypeFollowsDerivationAndSortsById)
{
    // The ids are 40 for fileLeaf, then -12, -14 and -16 for a, b and leaf, and -18 for the asset.
    // Sorted upwards, the search for TestDerivedA gives -16, -12, 40, because TestLeaf derives
    // from it.
    Object* fileLeaf = Make(CLASS_TestLeaf, 40);
    Object* a = Make(CLASS_TestDerivedA);
    Object* b = Make(CLASS_TestDerivedB);
    Object* leaf = Make(CLASS_TestLeaf);
    Make(CLASS_TestAsset);

    dynamic_array<Object*> found;
    Object::FindObjectsOfType(CLASS_TestDerivedA, found, true);
    EXPECT_EQ((std::vector<Object*>{leaf, a, fileLeaf}), std::vector<Object*>(found.begin(), found.end()));

    dynamic_array<int> ids;
    Object::FindInstanceIDsOfType(CLASS_TestBaseObject, ids, true);
    EXPECT_EQ((std::vector<int>{leaf->GetInstanceID(), b->GetInstanceID(), a->GetInstanceID(), 40}),
              std::vector<int>(ids.begin(), ids.end()));

    dynamic_array<int> unsorted;
    Object::FindInstanceIDsOfType(CLASS_Object, unsorted, false);
    // Without sorting no order is expected, so only the number is compared; searching for Object
    // also takes in the asset.
    EXPECT_EQ(5u, unsorted.size());
}

TEST_F(InstanceIDTest, CheckInstanceIDsLoadedClearsTheLoadedOnes)
{
    Object* a = Make();
    // Only the first id belongs to a loaded object and is set to 0. The unloaded 500 and -9000
    // stay, so the non-zero entries left are those not loaded.
    int ids[] = {a->GetInstanceID(), 500, 0, -9000};
    CheckInstanceIDsLoaded(ids, 4);
    EXPECT_EQ(0, ids[0]);
    EXPECT_EQ(500, ids[1]);
    EXPECT_EQ(0, ids[2]);
    EXPECT_EQ(-9000, ids[3]);
}

TEST_F(InstanceIDTest, CreateObjectFromCodeResetsThenAwakens)
{
    TestLeaf* leaf = CreateObjectFromCode<TestLeaf>();
    ASSERT_NE(nullptr, leaf);
    m_Created.push_back(leaf);
    // The recorded string fixes the order as well: Reset comes before Awake, and each runs once.
    EXPECT_EQ("Reset;Awake(4);", leaf->m_Calls);
    EXPECT_EQ(7, leaf->m_Value);
    EXPECT_EQ(-12, leaf->GetInstanceID());
    EXPECT_EQ(leaf, Object::IDToPointer(-12));
    EXPECT_EQ(CLASS_TestLeaf, leaf->GetClassID());

    TestAsset* asset = CreateObjectFromCode<TestAsset>(kDefaultAwakeFromLoad, kMemResource);
    m_Created.push_back(asset);
    EXPECT_EQ(kMemResource, asset->GetMemoryLabel());
}

TEST_F(InstanceIDTest, HashSpreadsConsecutiveEvenIds)
{
    // Consecutive run-time ids must not share low bits in the hash.
    InstanceIDHashFunctor hash;
    std::set<size_t> buckets;
    // The mask picks one of 64 buckets. These ids are all even, so a hash that returned the id
    // unchanged would reach only 32 of them; more than 32 means the low bit varies too.
    for (int i = 0; i < 64; ++i)
        buckets.insert(hash(-12 - 2 * i) & 63);
    EXPECT_GT(buckets.size(), 32u);
}
}
