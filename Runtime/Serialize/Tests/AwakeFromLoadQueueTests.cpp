/*
 * Checks in which order AwakeFromLoadQueue wakes objects of different kinds, and what becomes of
 * entries whose objects are destroyed or refused on the way. Two records supply the evidence: the
 * awake observer fills gAwakenings with queue index and instance id, and the tagged test classes
 * write "Check:" and "Awake:" lines to PMJournal. The fixture empties both before a test, as both
 * outlive it. A typical test makes objects, adds them in an order unlike the expected one, runs an
 * awakening and compares the whole record, so that a lost, extra or misplaced awakening fails it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestClasses.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

using pmtest::PMJournal;

namespace
{
// (queue index, instance id) of every awakening, in order.
std::vector<std::pair<int, int>> gAwakenings;

// Keeps the id, not the object's address, so an entry can still be compared after its object is
// gone.
void RecordAwakening(int queueIndex, Object& object, void*)
{
    gAwakenings.push_back(std::make_pair(queueIndex, object.GetInstanceID()));
}

class AwakeFromLoadQueueTest : public ::testing::Test
{
protected:
    // The body runs after m_Model and m_Log are constructed, so anything journaled while the
    // object model is set up is dropped here too.
    AwakeFromLoadQueueTest() : m_Model(PersistentManagerTestOptions())
    {
        PMJournal().clear();
        gAwakenings.clear();
        AwakeFromLoadQueue::SetAwakeObserver(&RecordAwakening, nullptr);
    }
    ~AwakeFromLoadQueueTest() override
    {
        // The observer is set on the class, not on one queue; left in place it would go on
        // recording for queues made after this test. The destructor body runs before m_Model is
        // destroyed.
        AwakeFromLoadQueue::SetAwakeObserver(nullptr, nullptr);
        PMJournal().clear();
    }

    // The cast is unchecked: T::GetClassIDStatic() has to name a class whose product really is a
    // T.
    template<class T>
    T* Make()
    {
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    }

    // The recording test classes, with the tag their journal lines carry.
    template<class T>
    T* MakeTagged(const std::string& tag)
    {
        T* object = Make<T>();
        object->m_Tag = tag;
        return object;
    }

    RezuZarozuzer* MakeBehaviour(int executionOrder)
    {
        // Each behaviour gets a script of its own, so its execution order can be chosen freely;
        // two behaviours tie only when both calls pass the same number.
        MonoScript* script = Make<MonoScript>();
        script->SetExecutionOrder(executionOrder);
        RezuZarozuzer* behaviour = Make<RezuZarozuzer>();
        behaviour->SetScript(PPtr<MonoScript>(script));
        return behaviour;
    }

    std::vector<int> AwakenedIDs() const
    {
        // Leaves out the queue index, for tests where just the sequence matters.
        std::vector<int> ids;
        for (const std::pair<int, int>& entry : gAwakenings)
            ids.push_back(entry.second);
        return ids;
    }

    // Declared before m_Log, so it is constructed first and destroyed last.
    ScopedObjectModel m_Model;
    // Keeps the native script component's missing-script warnings off the console.
    sftest::LogRecorder m_Log;
};
}

TEST_F(AwakeFromLoadQueueTest, QueueOfEachKind)
{
    struct Case
    {
        int classID;
        int queue;
    };
    // Pairs of class id and expected queue. The lookup needs no object, only the id. Related
    // classes can land apart: CLASS_RectTransform gives 4 while CLASS_Transform gives 7, and
    // CLASS_RezuZarozuzer gives 9 while CLASS_Behaviour gives 7.
    const Case cases[] = {
        {CLASS_Animator, 8},     {CLASS_RezuZarozuzer, 9}, {CLASS_TerrainData, 1}, {CLASS_Rigidbody2D, 5},
        {CLASS_Rigidbody, 5},    {CLASS_GameObject, 7},    {CLASS_Canvas, 3},      {CLASS_RectTransform, 4},
        {CLASS_Transform, 7},    {CLASS_PMComponent, 7},   {CLASS_Behaviour, 7},   {CLASS_PMManager, 0},
        {CLASS_GameManager, 0},  {CLASS_PMAsset, 2},       {CLASS_MonoScript, 2},  {CLASS_PMNode, 2},
        {CLASS_Texture, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AwakeFromLoadQueue::DetermineQueueIndex(c.classID), c.queue) << "class " << c.classID;
}

TEST_F(AwakeFromLoadQueueTest, KindsWakeInFixedOrderWhateverTheOrderOfAdding)
{
    PMManager* manager = MakeTagged<PMManager>("manager");
    PMAsset* texture = MakeTagged<PMAsset>("texture");
    Derud::GameObject* gameObject = Make<Derud::GameObject>();
    Transform* transform = Make<Transform>();
    RezuZarozuzer* behaviour = MakeBehaviour(0);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    // Apart from the game object and the transform, the order of adding is the reverse of the
    // expected one. Those two share queue 7; the game object was added first and also has the
    // higher id, so either rule puts it first.
    queue.Add(*behaviour);
    queue.Add(*gameObject);
    queue.Add(*transform);
    queue.Add(*texture);
    queue.Add(*manager);
    // The count is a sum over the queues: five objects, spread over queues 0, 2, 7 and 9.
    EXPECT_EQ(queue.GetItemCount(), 5u);
    queue.AwakeFromLoad(kDefaultAwakeFromLoad);

    const std::vector<std::pair<int, int>> expected = {
        {0, manager->GetInstanceID()},   {2, texture->GetInstanceID()},   {7, gameObject->GetInstanceID()},
        {7, transform->GetInstanceID()}, {9, behaviour->GetInstanceID()},
    };
    EXPECT_EQ(gAwakenings, expected);
}

TEST_F(AwakeFromLoadQueueTest, ScriptBehavioursWakeByExecutionOrderThenHigherIDFirst)
{
    RezuZarozuzer* late = MakeBehaviour(0);
    RezuZarozuzer* early = MakeBehaviour(-100);
    RezuZarozuzer* tieOlder = MakeBehaviour(50);
    RezuZarozuzer* tieNewer = MakeBehaviour(50);   // run-time ids go down: this id is lower

    AwakeFromLoadQueue queue(kMemTempAlloc);
    // The newer of the two tied behaviours goes in first, so keeping the order of adding would
    // give the wrong result for the tie at 50. Expected by order: -100, 0, 50 with the higher id,
    // 50 with the lower id.
    queue.Add(*late);
    queue.Add(*tieNewer);
    queue.Add(*early);
    queue.Add(*tieOlder);
    queue.AwakeFromLoad(kDefaultAwakeFromLoad);

    // Secures the premise of the expected list: the tie is decided by id, so the older object must
    // really have the higher one.
    ASSERT_GT(tieOlder->GetInstanceID(), tieNewer->GetInstanceID());
    const std::vector<int> expected = {early->GetInstanceID(), late->GetInstanceID(), tieOlder->GetInstanceID(),
                                       tieNewer->GetInstanceID()};
    EXPECT_EQ(AwakenedIDs(), expected);
}

TEST_F(AwakeFromLoadQueueTest, ConsistencyChecksOfAQueueRunBeforeItsFirstAwakening)
{
    PMComponent* componentA = MakeTagged<PMComponent>("cA");
    PMAsset* assetA = MakeTagged<PMAsset>("aA");
    PMComponent* componentB = MakeTagged<PMComponent>("cB");
    PMAsset* assetB = MakeTagged<PMAsset>("aB");
    PMManager* manager = MakeTagged<PMManager>("m");

    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (Object* object : std::vector<Object*>{componentA, assetA, componentB, assetB, manager})
        queue.Add(*object);
    // Drops whatever was journaled while the objects were made and added; the comparison below
    // covers the awakening alone.
    PMJournal().clear();
    queue.AwakeFromLoad(kDefaultAwakeFromLoad, true);

    // Checks and awakenings alternate queue by queue, not once for the whole load. Both assets are
    // checked before either wakes, but the manager of queue 0 is already awake when the first
    // asset is checked.
    const std::vector<std::string> expected = {"Check:m",  "Awake:m",  "Check:aA", "Check:aB", "Awake:aA",
                                               "Awake:aB", "Check:cA", "Check:cB", "Awake:cA", "Awake:cB"};
    EXPECT_EQ(PMJournal(), expected);
}

TEST_F(AwakeFromLoadQueueTest, WithoutConsistencyChecksOnlyAwakeningsRun)
{
    PMAsset* asset = MakeTagged<PMAsset>("a");
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*asset);
    PMJournal().clear();
    // Without the second argument no checks run. The mode given here must reach the object
    // unchanged, which m_AwakeModes shows.
    queue.AwakeFromLoad(kActivateAwakeFromLoad);
    EXPECT_EQ(PMJournal(), std::vector<std::string>{"Awake:a"});
    EXPECT_EQ(asset->m_AwakeModes, std::vector<int>{kActivateAwakeFromLoad});
}

TEST_F(AwakeFromLoadQueueTest, ObjectsDestroyedBeforeOrDuringAwakeningAreSkipped)
{
    PMManager* manager = MakeTagged<PMManager>("m");
    PMAsset* destroyedBefore = MakeTagged<PMAsset>("before");
    PMAsset* destroyedByManager = MakeTagged<PMAsset>("during");
    PMAsset* survivor = MakeTagged<PMAsset>("survivor");
    // The manager sits in queue 0 and the asset in queue 2, so the asset is destroyed in the
    // middle of the awakening, before its own queue has its turn.
    manager->m_DestroyOnAwake = destroyedByManager;

    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*survivor);
    queue.Add(*destroyedByManager);
    queue.Add(*destroyedBefore);
    queue.Add(*manager);
    // Destroyed after it was added, with no call that tells the queue; the entry has to be passed
    // over by both the check and the awakening.
    DestroySingleObject(destroyedBefore);
    PMJournal().clear();
    queue.AwakeFromLoad(kDefaultAwakeFromLoad, true);

    // The manager's queue runs first, so the asset it destroys is gone before the asset queue's
    // checks and awakenings.
    const std::vector<std::string> expected = {"Check:m", "Awake:m", "Check:survivor", "Awake:survivor"};
    EXPECT_EQ(PMJournal(), expected);
}

TEST_F(AwakeFromLoadQueueTest, PersistentManagerOrderSortsEveryQueueByInstanceIDAndUsesTheLoadMode)
{
    PMAsset* first = MakeTagged<PMAsset>("1");
    PMAsset* second = MakeTagged<PMAsset>("2");
    PMAsset* third = MakeTagged<PMAsset>("3");
    RezuZarozuzer* behaviourLate = MakeBehaviour(100);
    RezuZarozuzer* behaviourEarly = MakeBehaviour(-100);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    // Added as second, first, third, which is neither ascending nor descending by id, so the order
    // of adding cannot pass for a sort.
    queue.Add(*second);
    queue.Add(*first);
    queue.Add(*third);
    queue.Add(*behaviourEarly);
    queue.Add(*behaviourLate);
    queue.PersistentManagerAwakeFromLoad();

    // Run-time ids go down, so ascending ids are the reverse of creation; execution order plays
    // no part here.
    const std::vector<int> expected = {third->GetInstanceID(), second->GetInstanceID(), first->GetInstanceID(),
                                       behaviourEarly->GetInstanceID(), behaviourLate->GetInstanceID()};
    EXPECT_EQ(AwakenedIDs(), expected);
    // The call takes no mode; the objects receive kPersistentManagerAwakeFromLoadMode from it.
    EXPECT_EQ(first->m_AwakeModes, std::vector<int>{kPersistentManagerAwakeFromLoadMode});
}

TEST_F(AwakeFromLoadQueueTest, RegisteringMakesLoadingThreadObjectsVisibleAndDropsRefusedOnes)
{
    PMAsset* holder = MakeTagged<PMAsset>("holder");
    // Created the way a loading thread does: the object has its id, 1000, but looking that id up
    // finds nothing until it is registered.
    PMAsset* loaded = static_cast<PMAsset*>(Object::Produce(CLASS_PMAsset, 1000, kMemBaseObject, kObjectCreateFromLoadingThread));
    // Takes the id the holder already has. Creation still succeeds, so the clash comes to light
    // only at registration.
    PMAsset* duplicate = static_cast<PMAsset*>(
        Object::Produce(CLASS_PMAsset, holder->GetInstanceID(), kMemBaseObject, kObjectCreateFromLoadingThread));
    ASSERT_TRUE(loaded && duplicate);
    loaded->m_Tag = "loaded";
    duplicate->m_Tag = "duplicate";
    EXPECT_EQ(Object::IDToPointer(1000), nullptr);

    m_Log.Clear();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.Add(*duplicate);
    queue.RegisterObjectInstanceIDs();
    EXPECT_EQ(Object::IDToPointer(1000), loaded);
    // The object registered first keeps the id; the latecomer is dropped from the queue and
    // reported once.
    EXPECT_EQ(Object::IDToPointer(holder->GetInstanceID()), holder);
    EXPECT_EQ(queue.GetItemCount(), 1u);
    EXPECT_EQ(m_Log.Count("is already used by an object"), 1);

    PMJournal().clear();
    queue.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(PMJournal(), std::vector<std::string>{"Awake:loaded"});
    // The holder was never added. As the refused object had the same id, a leftover entry resolved
    // by that id would have woken the holder instead.
    EXPECT_TRUE(holder->m_AwakeModes.empty());
}

TEST_F(AwakeFromLoadQueueTest, ClearEmptiesEveryQueue)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*Make<PMAsset>());
    queue.Add(*Make<PMManager>());
    queue.Add(*MakeBehaviour(0));
    // Reserving room after objects were added must leave the count at 3.
    queue.Reserve(100);
    EXPECT_EQ(queue.GetItemCount(), 3u);
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    // The objects still exist, so an entry that survived Clear would show up in gAwakenings.
    queue.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(gAwakenings.empty());
}

// What the consistency pass destroys (a game object without a transform, with its component)
// leaves the queue with it: the load walks the queue again after the awakening, and would meet
// freed objects there.
TEST_F(AwakeFromLoadQueueTest, ObjectsTheConsistencyPassDestroysLeaveTheQueue)
{
    // Links both directions: the component points to its owner, and the owner's container lists
    // the component under its class id. The repair can only connect the two through these links.
    auto list = [](Derud::GameObject& owner, Derud::Component& component) {
        component.SetGameObjectInternal(&owner);
        owner.GetComponentContainerInternal().push_back(
            Derud::GameObject::ComponentPair(component.GetClassID(), ImmediatePtr<Derud::Component>(&component)));
    };
    Derud::GameObject* kept = Make<Derud::GameObject>();
    Transform* transform = Make<Transform>();
    list(*kept, *transform);
    Derud::GameObject* ghost = Make<Derud::GameObject>();
    RezuZarozuzer* behaviour = MakeBehaviour(0);
    list(*ghost, *behaviour);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (Object* object : std::vector<Object*>{kept, ghost, transform, behaviour})
        queue.Add(*object);
    // Read before the repair, because it frees the ghost and its behaviour; their pointers must
    // not be used after it.
    const int keptID = kept->GetInstanceID(), transformID = transform->GetInstanceID(), ghostID = ghost->GetInstanceID(),
              behaviourID = behaviour->GetInstanceID();
    queue.RepairLoadedHierarchy();
    // One report, for the ghost. The game object listed with its transform causes none.
    EXPECT_EQ(m_Log.Count("has no Transform"), 1) << m_Log.Text();
    for (int id : {ghostID, behaviourID})
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << id;

    std::vector<int> queued;
    for (int q = 0; q < AwakeFromLoadQueue::kMaxQueues; ++q)
        for (const AwakeFromLoadQueue::Item& item : queue.GetQueue(q))
            queued.push_back(item.instanceID);
    // Only membership is compared, so both lists are sorted; the queue and position of a survivor
    // do not matter here.
    std::sort(queued.begin(), queued.end());
    std::vector<int> expected = {keptID, transformID};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(queued, expected);
    EXPECT_EQ(queue.GetItemCount(), 2u);
}
