/*
 * Pins down the order of immediate destruction and the cases in which it is refused. The tests
 * build small hierarchies of recorder components, destroy them and then read three records: the
 * event log for callbacks, the captured messages for refusals, and m_Batches for what was handed
 * over for deletion. The work is split in two: objects are announced and detached during the call,
 * while destructors run on the deletion thread. A test that counts destructors must therefore call
 * CleanupBatchDelete first, except in the last test, which has no thread.
 */
#include <thread>

#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

using namespace gotest;
using Derud::Component;
using Derud::GameObject;

namespace
{
// Capacity and count are kept apart because a batch can be committed part full: the last batch of
// the large hierarchy is (256,90).
struct CommittedBatch
{
    uint32_t capacity;
    uint32_t count;
    bool operator==(const CommittedBatch& other) const { return capacity == other.capacity && count == other.count; }
};

// Lets googletest print a batch when a comparison fails. It sits in the same namespace as the
// type, which is how the lookup from inside the library finds it.
std::ostream& operator<<(std::ostream& out, const CommittedBatch& batch)
{
    return out << "(" << batch.capacity << "," << batch.count << ")";
}

// Runs with the deletion thread (started and stopped around each test: stopping waits until
// every committed batch is deleted) and records what was committed.
class DestroyTest : public GameObjectTest
{
protected:
    DestroyTest()
    {
        InitializeBatchDelete();
        SetBatchDeleteCommitObserver(&Record, &m_Batches);
    }
    // The observer goes first because it holds a pointer to m_Batches, which dies with this
    // fixture. Some tests have already called CleanupBatchDelete themselves, so a repeated call
    // has to be harmless.
    ~DestroyTest() override
    {
        SetBatchDeleteCommitObserver(nullptr, nullptr);
        CleanupBatchDelete();
    }

    static void Record(uint32_t capacity, uint32_t count, void* userData)
    {
        static_cast<std::vector<CommittedBatch>*>(userData)->push_back(CommittedBatch{capacity, count});
    }

    // Logs "Gone(<name>)" when a game object leaves the id map (the destroy event).
    static void WatchGameObject(GameObject& go)
    {
        go.AddEvent([](void*, void* sender, int type) {
            if (type == 2)
                Log().Add(std::string("Gone(") + static_cast<GameObject*>(static_cast<Object*>(sender))->GetName() + ")");
        }, nullptr);
    }

    // Keeps component cleanups and game object removals in the order they happened, which two
    // separate Filter calls would lose. The lengths 8 and 5 are those of the two prefixes and must
    // follow any change to them.
    std::vector<std::string> DetachOrder() const
    {
        std::vector<std::string> order;
        for (const std::string& e : Log().events)
            if (e.compare(0, 8, "Cleanup(") == 0 || e.compare(0, 5, "Gone(") == 0)
                order.push_back(e);
        return order;
    }

    std::vector<CommittedBatch> m_Batches;
};
}

TEST_F(DestroyTest, HierarchyGoesChildrenFirstComponentsBeforeTheirGameObjectInOneBatch)
{
    GameObject& parent = MakeGameObject("P");
    AddRecorder(parent, CLASS_RecorderA);
    WatchGameObject(parent);
    for (const char* name : {"C0", "C1", "C2"})
        WatchGameObject(MakeGameObject(name, &parent));
    Log().Clear();

    DestroyObjectHighLevel(&parent);

    // Deactivation first (deepest first, operation 2), then the announcements in pre-order.
    EXPECT_EQ(Log().Filter("Deactivate"), (std::vector<std::string>{
                                              "Deactivate(C0.Transform,2)", "Deactivate(C1.Transform,2)", "Deactivate(C2.Transform,2)",
                                              "Deactivate(P.Transform,2)", "Deactivate(P.RecorderA,2)"}));
    EXPECT_EQ(Log().Filter("WillDestroy"), (std::vector<std::string>{"WillDestroy(P.Transform)", "WillDestroy(P.RecorderA)",
                                                                     "WillDestroy(C0.Transform)", "WillDestroy(C1.Transform)",
                                                                     "WillDestroy(C2.Transform)"}));
    // Detaching runs in the opposite sense to the announcements: a child and its components are
    // finished before the parent's own components, and each game object goes after its components.
    EXPECT_EQ(DetachOrder(), (std::vector<std::string>{"Cleanup(C0.Transform)", "Gone(C0)", "Cleanup(C1.Transform)", "Gone(C1)",
                                                       "Cleanup(C2.Transform)", "Gone(C2)", "Cleanup(P.Transform)",
                                                       "Cleanup(P.RecorderA)", "Gone(P)"}));
    // Four game objects, four transforms and one recorder make nine objects, all in a single
    // batch.
    EXPECT_EQ(m_Batches, std::vector<CommittedBatch>{(CommittedBatch{9, 9})});
    // Nothing has waited for the deletion thread yet, so the objects must have left the id map
    // during the call itself.
    EXPECT_EQ(Object::GetLoadedObjectCount(), 0);
    // Waits for the thread, so that the count below is final. Only the test components report
    // their destructors, hence five and not nine.
    CleanupBatchDelete();
    EXPECT_EQ(Log().Destructors().size(), 5u);
    EXPECT_TRUE(Log().NoDestructorRanOn(std::this_thread::get_id())) << "destructors belong to the deletion thread";
}

// The last batch keeps its capacity of 256 although only 90 slots are filled: 256 + 256 + 90 =
// 602.
TEST_F(DestroyTest, LargeHierarchyIsDeletedInConsecutiveBatchesOf256)
{
    GameObject& parent = MakeGameObject("P");
    for (int i = 0; i < 300; ++i)
        MakeGameObject("C", &parent);
    DestroyObjectHighLevel(&parent);
    // 300 children with a transform each, then the parent and its transform: 602 objects.
    EXPECT_EQ(m_Batches, (std::vector<CommittedBatch>{{256, 256}, {256, 256}, {256, 90}}));
    EXPECT_EQ(Object::GetLoadedObjectCount(), 0);
}

// Ids without an object still take a slot: 590 real ones and 10 unknown ones make 600, committed
// as 256, 256 and 88. The 590 destructors show that the empty slots are passed over. Here the last
// capacity is cut to the remainder, unlike in the hierarchy case.
TEST_F(DestroyTest, BatchDeleteOfInstanceIdsLeavesNullSlotsForUnloadedIds)
{
    std::vector<int> ids;
    for (int i = 0; i < 590; ++i)
        ids.push_back(Object::Produce(CLASS_RecorderC)->GetInstanceID());
    for (int i = 0; i < 10; ++i)
        ids.push_back(-2000000 - 2 * i); // never handed out
    BatchDeleteObjectInternal(ids.data(), (int)ids.size());
    EXPECT_EQ(m_Batches, (std::vector<CommittedBatch>{{256, 256}, {256, 256}, {88, 88}}));
    EXPECT_EQ(Object::GetLoadedObjectCount(), 0);
    CleanupBatchDelete();
    EXPECT_EQ(Log().Destructors().size(), 590u);
}

// Only the component that was active gets Deactivate, while WillDestroy goes to both. The
// operation is 1 when a component is destroyed by itself; the hierarchy test sees 2 when the whole
// game object goes.
TEST_F(DestroyTest, ComponentOnInactiveGameObjectSkipsDeactivate)
{
    GameObject& active = MakeGameObject("On");
    AddRecorder(active, CLASS_RecorderA);
    GameObject& inactive = MakeGameObject("Off", nullptr, false);
    AddRecorder(inactive, CLASS_RecorderA);
    Log().Clear();
    DestroyObjectHighLevel(&active.GetComponentAtIndex(1));
    DestroyObjectHighLevel(&inactive.GetComponentAtIndex(1));
    EXPECT_EQ(Log().Filter("Deactivate"), std::vector<std::string>{"Deactivate(On.RecorderA,1)"});
    EXPECT_EQ(Log().Filter("WillDestroy"), (std::vector<std::string>{"WillDestroy(On.RecorderA)", "WillDestroy(Off.RecorderA)"}));
    EXPECT_EQ(active.GetComponentCount(), 1);
    EXPECT_EQ(inactive.GetComponentCount(), 1);
}

TEST_F(DestroyTest, RefusalTable)
{
    struct Case
    {
        const char* what;
        std::vector<int> components; // after the transform
        int target;                  // index in the component list, -1: the game object
        bool skipDependencyCheck;
        const char* message;         // null: destroyed
        bool messageOnTarget;
    };
    const Case cases[] = {
        {"transform", {}, 0, false,
         "Can't destroy Transform component of 'G'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
         true},
        {"rigidbody a joint depends on", {CLASS_Rigidbody, CLASS_HingeJoint}, 1, false, "Can't remove Rigidbody because HingeJoint depends on it", true},
        {"rigidbody with a second one beside it", {CLASS_Rigidbody, CLASS_HingeJoint}, 1, false, nullptr, false},
        {"rigidbody with the skip flag", {CLASS_Rigidbody, CLASS_HingeJoint}, 1, true, nullptr, false},
        {"asset bundle", {}, -2, false, "Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.", true},
    };
    for (const Case& c : cases)
    {
        GameObject& go = MakeGameObject("G");
        for (int classID : c.components)
            AddRecorder(go, classID);
        // The row is picked by its text, so rewording its name in the table would leave out the
        // second rigidbody, and the destruction would then be refused.
        if (std::string(c.what) == "rigidbody with a second one beside it")
        {
            // Multiple rigidbodies are refused by AddComponent; attach the second one directly.
            Component* extra = static_cast<Component*>(Object::Produce(CLASS_Rigidbody));
            go.AddComponentInternal(extra);
        }
        Object* target = c.target >= 0 ? static_cast<Object*>(&go.GetComponentAtIndex(c.target)) : Object::Produce(CLASS_AssetBundle);
        // Read before the call: in the rows that succeed the target is gone afterwards, and only
        // its id may be used to look for it.
        int targetID = target->GetInstanceID();
        m_Log.Clear();
        DestroyObjectHighLevel(target, c.skipDependencyCheck);
        if (c.message == nullptr)
        {
            EXPECT_EQ(Object::IDToPointer(targetID), nullptr) << c.what;
            EXPECT_TRUE(m_Log.Messages().empty()) << c.what;
        }
        else
        {
            EXPECT_EQ(Object::IDToPointer(targetID), target) << c.what;
            // Guards the index 0 below. A failure here leaves the whole test, so the later rows do
            // not run.
            ASSERT_EQ(m_Log.Messages().size(), 1u) << c.what;
            EXPECT_EQ(m_Log.Messages()[0].text, c.message) << c.what;
            EXPECT_EQ(m_Log.Messages()[0].mode, kLogModeError) << c.what;
            EXPECT_EQ(m_Log.Messages()[0].instanceID, targetID) << c.what;
        }
    }
}

TEST_F(DestroyTest, RectTransformIsRefusedAfterTheDependencyCheck)
{
    GameObject& go = MakeGameObject("G");
    AddComponent(go, CLASS_RectTransform, nullptr, nullptr);
    Component& rect = go.GetComponentAtIndex(0);
    m_Log.Clear();
    DestroyObjectHighLevel(&rect);
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0].text,
              "Can't destroy RectTransform component of 'G'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the RectTransform component is not allowed.");
    // A canvas depends on the rect transform: the dependency message comes first.
    AddRecorder(go, CLASS_Canvas);
    m_Log.Clear();
    DestroyObjectHighLevel(&rect);
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0].text, "Can't remove RectTransform because Canvas depends on it");
}

TEST_F(DestroyTest, DestroyingAgainFromOnDestroyIsRefused)
{
    GameObject& go = MakeGameObject("G");
    RecorderComponent& recorder = AddRecorder(go, CLASS_RecorderA);
    // The callback is a plain function pointer, so its lambda cannot capture; a static variable
    // hands it the target.
    static GameObject* s_Target;
    s_Target = &go;
    recorder.onWillDestroy = [](RecorderComponent&) { DestroyObjectHighLevel(s_Target); };
    m_Log.Clear();
    DestroyObjectHighLevel(&go);
    // The nested call is turned away with one message that names no object, and the outer
    // destruction still runs to its end.
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0].text, "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.");
    EXPECT_EQ(m_Log.Messages()[0].instanceID, 0);
    EXPECT_EQ(Object::GetLoadedObjectCount(), 0);
}

TEST_F(DestroyTest, DestroyingFromOnDisableIsRefusedWhileTheWalkRuns)
{
    GameObject& go = MakeGameObject("G");
    RecorderComponent& recorder = AddRecorder(go, CLASS_RecorderA);
    static GameObject* s_Target;
    s_Target = &go;
    // Called in the middle of the outer destruction, so both nested calls must be refused without
    // stopping it: the loaded count still ends at 0.
    recorder.onDeactivate = [](RecorderComponent& self) {
        DestroyObjectHighLevel(s_Target);
        DestroyObjectHighLevel(&self);
    };
    m_Log.Clear();
    DestroyObjectHighLevel(&go);
    EXPECT_EQ(m_Log.Texts(), (std::vector<std::string>{"Cannot destroy GameObject while it is being activated or deactivated.",
                                                       "Cannot destroy Component while GameObject is being activated or deactivated."}));
    EXPECT_EQ(Object::GetLoadedObjectCount(), 0);
}

TEST_F(DestroyTest, ImmediateDestructionCanBeDisabled)
{
    GameObject& go = MakeGameObject("G");
    AddRecorder(go, CLASS_RecorderA);
    SetDisableImmediateDestruction(true);
    m_Log.Clear();
    DestroyObjectHighLevel(&go.GetComponentAtIndex(1));
    DestroyObjectHighLevel(&go);
    // Switched back before the checks, so that the setting reaches neither the teardown nor a
    // later test.
    SetDisableImmediateDestruction(false);
    EXPECT_EQ(m_Log.Texts(), (std::vector<std::string>{
                                 "Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                                 "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead."}));
    EXPECT_EQ(go.GetComponentCount(), 2);
}

// Uses the scope without the DestroyTest fixture, so nothing here starts the deletion thread and
// the batch is deleted during the call. That is why the destructors can be counted without calling
// CleanupBatchDelete first.
TEST(BatchDeleteWithoutThread, DeletesAtCommitOnTheCallingThread)
{
    GameObjectScope scope;
    ASSERT_FALSE(IsBatchDeleteThreadRunning());
    GameObject& go = MakeGameObject("G");
    AddRecorder(go, CLASS_RecorderA);
    DestroyObjectHighLevel(&go);
    EXPECT_EQ(Object::GetLoadedObjectCount(), 0);
    EXPECT_EQ(Log().Destructors().size(), 2u);
    // This would also hold if no destructor had run; the count of 2 above gives it its meaning.
    EXPECT_TRUE(Log().DestructorsRanOn(std::this_thread::get_id()));
}
