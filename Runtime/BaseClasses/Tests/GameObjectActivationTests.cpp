/*
 * Drives game objects through activation and deactivation and checks the order in which components
 * hear of it, the resulting flags, and membership in the active lists of the GameObjectManager.
 * Recorder components write their calls as text into the shared Log(), which tests clear after
 * setup and then compare with the expected lines. Messages of the engine itself are captured apart
 * from that, in m_Log. Hooks placed on a recorder run inside the walk or the wake-up, which lets a
 * test look at or disturb the state halfway through.
 */
#include <pthread.h>

#include "Runtime/BaseClasses/GameObjectActivationQueue.h"
#include "Runtime/BaseClasses/GameObjectManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

using namespace gotest;
using Derud::GameObject;

namespace
{
// Root (RecorderA, RecorderB)
// +- Child1 (RecorderA)
// |  +- Grandchild (RecorderA)
// +- Child2 (RecorderB)
struct NestedHierarchy
{
    // Plain pointers without ownership: the struct has no destructor, so letting it go out of
    // scope leaves the game objects alive.
    GameObject* root;
    GameObject* child1;
    GameObject* grandchild;
    GameObject* child2;

    NestedHierarchy()
    {
        root = &MakeGameObject("Root");
        AddRecorder(*root, CLASS_RecorderA);
        AddRecorder(*root, CLASS_RecorderB);
        child1 = &MakeGameObject("Child1", root);
        AddRecorder(*child1, CLASS_RecorderA);
        grandchild = &MakeGameObject("Grandchild", child1);
        AddRecorder(*grandchild, CLASS_RecorderA);
        child2 = &MakeGameObject("Child2", root);
        AddRecorder(*child2, CLASS_RecorderB);
        // Drops whatever the setup logged, so a test can compare the whole log with what its own
        // calls cause.
        Log().Clear();
    }
};

class GameObjectActivationTest : public GameObjectTest
{
};
}

TEST_F(GameObjectActivationTest, DeactivationReachesDeepestComponentsFirstAndPassesTheOperation)
{
    const Derud::DeactivateOperation operations[] = {Derud::kNormalDeactivate, Derud::kWillDestroyGameObjectDeactivate};
    for (Derud::DeactivateOperation operation : operations)
    {
        // Built anew for each operation, because the hierarchy of the previous round is already
        // inactive and would log nothing.
        NestedHierarchy h;
        h.root->Deactivate(operation);
        std::string op = std::to_string((int)operation);
        // Children come before their parent and siblings keep their order, so Grandchild precedes
        // Child1, then Child2, then Root. Within one game object the components follow the list
        // order, with the Transform first.
        std::vector<std::string> expected = {
            "Deactivate(Grandchild.Transform," + op + ")", "Deactivate(Grandchild.RecorderA," + op + ")",
            "Deactivate(Child1.Transform," + op + ")",     "Deactivate(Child1.RecorderA," + op + ")",
            "Deactivate(Child2.Transform," + op + ")",     "Deactivate(Child2.RecorderB," + op + ")",
            "Deactivate(Root.Transform," + op + ")",       "Deactivate(Root.RecorderA," + op + ")",
            "Deactivate(Root.RecorderB," + op + ")",
        };
        EXPECT_EQ(Log().events, expected) << "operation " << op;
        for (GameObject* go : {h.root, h.child1, h.grandchild, h.child2})
        {
            EXPECT_FALSE(go->IsActive());
            // An inactive game object must also have left its active list, not just have its flag
            // changed.
            EXPECT_FALSE(go->GetActiveListNode().IsInList());
        }
        EXPECT_TRUE(h.child1->IsSelfActive()) << "only the root's own flag changes";
    }
}

TEST_F(GameObjectActivationTest, ActivationAwakensTheWholeSubtreeAfterTheWalkInWalkOrder)
{
    NestedHierarchy h;
    // New game objects start active, so the subtree is switched off first to give Activate
    // something to do.
    h.root->Deactivate();
    Log().Clear();

    // When the first component wakes, every game object of the subtree must already be active.
    static GameObject* s_Probe[2];
    // The hook below captures nothing and reaches the hierarchy through this static array. Root's
    // components wake last and Child2's after those of Grandchild, so finding both active at the
    // very first wake shows that the walk had finished before any component woke.
    s_Probe[0] = h.root;
    s_Probe[1] = h.child2;
    // Index 0 is the Transform of the deepest object, the first component to wake. Its log line
    // comes before the probe line, so the hook runs after the call has been recorded.
    RecorderComponent& first = static_cast<RecorderComponent&>(h.grandchild->GetComponentAtIndex(0));
    first.onAwake = [](RecorderComponent&) {
        Log().Add(std::string("probe:") + (s_Probe[0]->IsActive() && s_Probe[1]->IsActive() ? "all active" : "not yet"));
    };

    h.root->Activate();
    std::vector<std::string> expected = {
        "Awake(Grandchild.Transform,8)", "probe:all active", "Awake(Grandchild.RecorderA,8)",
        "Awake(Child1.Transform,8)",     "Awake(Child1.RecorderA,8)",
        "Awake(Child2.Transform,8)",     "Awake(Child2.RecorderB,8)",
        "Awake(Root.Transform,8)",       "Awake(Root.RecorderA,8)",
        "Awake(Root.RecorderB,8)",
    };
    EXPECT_EQ(Log().events, expected);
    Derud::GameObjectManager& manager = Derud::GetGameObjectManager();
    // The four objects of the hierarchy, none of which has a tag.
    EXPECT_EQ(manager.m_UntaggedActiveList.size_slow(), 4u);
}

// Canvases wake before rigidbodies, rigidbodies before 2D colliders, those before plain
// components, each kind in the order of adding; small batches and ones larger than the queue
// keeps in place alike.
TEST_F(GameObjectActivationTest, ActivationQueueWakesKindByKindInTheOrderOfAdding)
{
    struct Kind
    {
        int classID;
        // Place in the waking order, 0 being first. Kinds of equal rank are not sorted among
        // themselves and keep the order of adding.
        int rank;
    };
    const Kind kinds[] = {{CLASS_RecorderA, 3}, {CLASS_BoxCollider2D, 2}, {CLASS_Canvas, 0},
                          {CLASS_Rigidbody, 1}, {CLASS_Rigidbody2D, 1},   {CLASS_RecorderB, 3}};
    for (int count : {1, 5, 16, 17, 40})
    {
        std::vector<std::pair<int, std::string>> added;
        Derud::GameObjectActivationQueue queue;
        for (int i = 0; i < count; ++i)
        {
            // 5 and 6 share no factor, so the index steps through all six kinds as 0, 5, 4, 3, 2,
            // 1 and the kinds arrive out of rank order. With a count of 5 the ranks added are 3,
            // 3, 1, 1, 0, and the objects must wake as 4, 2, 3, 0, 1.
            const Kind& kind = kinds[(i * 5) % 6];
            const std::string name = "G" + std::to_string(count) + "_" + std::to_string(i);
            GameObject& go = MakeGameObject(name.c_str(), nullptr, false);
            RecorderComponent& component = AddRecorder(go, kind.classID);
            queue.Add(component);
            added.emplace_back(kind.rank, "Awake(" + component.Label() + ",8)");
        }
        EXPECT_EQ(queue.GetItemCount(), count);
        std::vector<std::string> expected;
        // One pass over the additions per rank gives a stable sort: lower ranks first, and the
        // order of adding within a rank.
        for (int rank = 0; rank <= 3; ++rank)
            for (const auto& entry : added)
                if (entry.first == rank)
                    expected.push_back(entry.second);
        // Cleared after the expected list is built and right before the queue runs, so the setup
        // of this and earlier rounds does not count.
        Log().Clear();
        queue.AwakeFromLoad(kActivateAwakeFromLoad);
        EXPECT_EQ(Log().events, expected) << count << " objects";
    }
}

TEST_F(GameObjectActivationTest, ActivateUnderInactiveParentOnlySetsTheFlag)
{
    GameObject& parent = MakeGameObject("Parent", nullptr, false);
    GameObject& child = MakeGameObject("Child", &parent, false);
    AddRecorder(child, CLASS_RecorderA);
    Log().Clear();

    child.Activate();
    // The object's own flag is set, but being active also takes an active parent, so nothing wakes
    // and the object joins no list.
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_TRUE(Log().Filter("Awake").empty());
    EXPECT_FALSE(child.GetActiveListNode().IsInList());

    // The walk down from the parent now finds the child's flag set. The child wakes at this point,
    // and exactly once.
    parent.Activate();
    EXPECT_TRUE(child.IsActive());
    EXPECT_EQ(Log().Filter("Awake(Child.RecorderA").size(), 1u);
}

TEST_F(GameObjectActivationTest, DeactivateWhenAlreadyInactiveOnlyClearsTheFlag)
{
    GameObject& parent = MakeGameObject("Parent", nullptr, false);
    GameObject& child = MakeGameObject("Child", &parent, false);
    // Sets the flag alone. Under the inactive parent the child is then marked active without being
    // active, which is the state this test needs.
    child.SetSelfActive(true);
    AddRecorder(child, CLASS_RecorderA);
    Log().Clear();

    child.Deactivate();
    EXPECT_FALSE(child.IsSelfActive());
    // The components were not active, so there is nothing to tell them.
    EXPECT_TRUE(Log().Filter("Deactivate").empty());
}

TEST_F(GameObjectActivationTest, NestedActivationRequestFromDeactivateIsRefusedWithTheObjectAttached)
{
    NestedHierarchy h;
    static GameObject* s_Root;
    s_Root = h.root;
    // Index 0 is the Transform, so 1 is the RecorderA of Child1. Its hook runs while the root is
    // still in the middle of its own deactivation.
    RecorderComponent& recorder = static_cast<RecorderComponent&>(h.child1->GetComponentAtIndex(1));
    recorder.onDeactivate = [](RecorderComponent&) { s_Root->ActivateAwakeRecursively(); };

    h.root->Deactivate();
    // Must hold before the first message is read below; more than one would mean the request was
    // reported repeatedly.
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0].text, "GameObject is already being activated or deactivated.");
    EXPECT_EQ(m_Log.Messages()[0].mode, kLogModeError);
    // The message names the root, on which the refused call was made, and not Child1, whose
    // component made it.
    EXPECT_EQ(m_Log.Messages()[0].instanceID, h.root->GetInstanceID());
    EXPECT_FALSE(h.root->IsActive());
    // The mark that blocks nested requests must be gone once the walk ends, or the root could not
    // be activated again.
    EXPECT_FALSE(h.root->IsActivating());
}

TEST_F(GameObjectActivationTest, ComponentAwakenedFromTheQueueMayChangeActivationFreely)
{
    GameObject& go = MakeGameObject("Go", nullptr, false);
    RecorderComponent& recorder = AddRecorder(go, CLASS_RecorderA);
    // Waking happens after the walk, so at this point the game object no longer counts as being
    // activated and Deactivate is carried out. The hook removes itself first and so acts only
    // once.
    recorder.onAwake = [](RecorderComponent& self) {
        self.onAwake = nullptr;
        self.GetGameObject().Deactivate();
    };
    m_Log.Clear();
    go.Activate();
    EXPECT_TRUE(m_Log.Messages().empty());
    EXPECT_FALSE(go.IsActive());
}

TEST_F(GameObjectActivationTest, PersistentGameObjectIsNeverActive)
{
    GameObject& go = MakeGameObject("Asset", nullptr, false);
    go.SetIsPersistent(true);
    // The object's own flag can be set on a persistent object, yet IsActive stays false:
    // persistence outweighs the flag.
    go.SetSelfActive(true);
    EXPECT_TRUE(go.IsSelfActive());
    EXPECT_FALSE(go.IsActive());
    go.SetIsPersistent(false);
}

TEST_F(GameObjectActivationTest, SetActiveRecursivelyMarksEveryDescendant)
{
    NestedHierarchy h;
    // Gives one descendant a different flag, so the calls below have to write the same value at
    // every level whatever was there.
    h.grandchild->SetSelfActive(false);
    h.root->SetActiveRecursivelyDeprecated(false);
    for (GameObject* go : {h.root, h.child1, h.grandchild, h.child2})
        EXPECT_FALSE(go->IsSelfActive());
    h.root->SetActiveRecursivelyDeprecated(true);
    // Grandchild was off before the first call and is on now: the earlier flags of the descendants
    // are overwritten, not restored.
    for (GameObject* go : {h.root, h.child1, h.grandchild, h.child2})
        EXPECT_TRUE(go->IsActive());
}

TEST_F(GameObjectActivationTest, TagChangesMoveTheObjectBetweenActiveListsAndToTheEnd)
{
    GameObject& a = MakeGameObject("A");
    GameObject& b = MakeGameObject("B");
    Derud::GameObjectManager& manager = Derud::GetGameObjectManager();
    a.SetTag(5);
    b.SetTag(5);
    // Both objects moved to the tagged list in the order their tags were set, so a is in front and
    // is the one the search returns.
    EXPECT_EQ(manager.m_TaggedActiveList.front().GetData(), &a);
    EXPECT_EQ(FindGameObjectWithTag(5), &a);

    AddRecorder(a, CLASS_RecorderA);
    Log().Clear();
    a.SetTag(5); // same tag: still a layer message, and a moves behind b
    EXPECT_EQ(manager.m_TaggedActiveList.front().GetData(), &b);
    EXPECT_EQ(Log().events, std::vector<std::string>{"Message(A.RecorderA,OnLayersChanged)"});

    // Tag 0 means untagged, so b changes lists. The search for tag 5 then gets to a again,
    // although a had moved behind b.
    b.SetTag(0);
    EXPECT_FALSE(manager.m_TaggedActiveList.contains(b.GetActiveListNode()));
    EXPECT_TRUE(manager.m_UntaggedActiveList.contains(b.GetActiveListNode()));
    EXPECT_EQ(FindGameObjectWithTag(5), &a);
    a.Deactivate();
    EXPECT_EQ(FindGameObjectWithTag(5), nullptr) << "only active game objects are found";
}

TEST_F(GameObjectActivationTest, SetLayerRangeTable)
{
    GameObject& go = MakeGameObject("Go");
    AddRecorder(go, CLASS_RecorderA);
    struct Case
    {
        int layer;
        bool accepted;
    };
    // Both ends of the range and the values just outside it. The final 31 follows three refused
    // values, so the layer is still 31 from the second case; this is the case where a message must
    // go out without a change.
    const Case cases[] = {{0, true}, {31, true}, {32, false}, {-1, false}, {1000, false}, {31, true}};
    for (const Case& c : cases)
    {
        Log().Clear();
        m_Log.Clear();
        // Read before the call, because a refused layer must leave the earlier value in place.
        unsigned int before = go.GetLayer();
        go.SetLayer(c.layer);
        if (c.accepted)
        {
            EXPECT_EQ(go.GetLayer(), (unsigned int)c.layer);
            EXPECT_EQ(Log().Filter("Message").size(), 1u) << "sent even when the layer did not change";
            EXPECT_TRUE(m_Log.Messages().empty());
        }
        else
        {
            EXPECT_EQ(go.GetLayer(), before);
            EXPECT_TRUE(Log().Filter("Message").empty());
            ASSERT_EQ(m_Log.Messages().size(), 1u);
            EXPECT_EQ(m_Log.Messages()[0].text, "A game object can only be in one layer. The layer needs to be in the range [0...31]");
            // Id 0 means that the message is not tied to a game object, unlike the one for refused
            // activation.
            EXPECT_EQ(m_Log.Messages()[0].instanceID, 0);
        }
    }
}

TEST_F(GameObjectActivationTest, MainThreadCleanupUnlinksAnActiveGameObject)
{
    GameObject& go = MakeGameObject("Go");
    Derud::GameObjectManager& manager = Derud::GetGameObjectManager();
    ASSERT_TRUE(manager.m_UntaggedActiveList.contains(go.GetActiveListNode()));
    Derud::Component* transform = go.QueryComponentTransform();
    // Detaches the Transform and destroys it separately, so that the game object goes away while
    // still active, still linked in the list and without components.
    go.RemoveComponentAtIndex(0);
    DestroySingleObject(transform);
    DestroySingleObject(&go);
    // Expects the whole list to be empty, so the test may not leave any other untagged object
    // active.
    EXPECT_TRUE(manager.m_UntaggedActiveList.empty()) << "a destroyed game object must not stay in the active list";
}

// A loaded file decides how deep a hierarchy is, so the walks may not spend the machine's stack
// per level: run on a thread with a small stack, a chain that one recursive call per level could
// not walk must still (de)activate and mark every level.
TEST_F(GameObjectActivationTest, WalksOfAChainDeeperThanTheStackReachTheBottom)
{
    // With the 256 KiB stack set below, 20000 levels leave about 13 bytes per level, less than one
    // recursive call takes. Lowering the depth or raising the stack size weakens the test.
    static constexpr size_t kDepth = 20000;
    GameObject* root = &MakeGameObject("Level0");
    GameObject* bottom = root;
    // Starts at 1 because Level0 is already there, which makes exactly kDepth levels. Each new
    // object becomes the parent of the next.
    for (size_t i = 1; i < kDepth; ++i)
        bottom = &MakeGameObject("Level", bottom);
    ASSERT_TRUE(bottom->IsActive());

    struct Walk
    {
        GameObject* root;
        GameObject* bottom;
        // The thread only notes its outcomes, and the test checks them after the join, so no
        // locking is needed. The initializer sets all to false, so a step that was not reached
        // counts as failed.
        bool results[5];
        static void* Run(void* data)
        {
            Walk& walk = *static_cast<Walk*>(data);
            // The steps build on each other: each one starts from the state the previous one left,
            // so their order matters.
            walk.root->Deactivate();
            walk.results[0] = !walk.bottom->IsActive() && !walk.bottom->GetActiveListNode().IsInList();
            walk.root->Activate();
            walk.results[1] = walk.bottom->IsActive() && walk.bottom->GetActiveListNode().IsInList();
            walk.root->SetActiveRecursivelyDeprecated(false);
            walk.results[2] = !walk.bottom->IsSelfActive();
            walk.root->SetActiveRecursivelyDeprecated(true);
            walk.results[3] = walk.bottom->IsActive();
            dynamic_array<Derud::Component*> transforms(kMemTempAlloc);
            GetComponentsInChildren(*walk.root, true, CLASS_Transform, transforms);
            // The root's own Transform is counted too, hence kDepth and not one less. In a chain
            // the deepest object comes last in hierarchy order.
            walk.results[4] = transforms.size() == kDepth && transforms.back() == walk.bottom->QueryComponentTransform();
            return nullptr;
        }
    } walk{root, bottom, {}};

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, &Walk::Run, &walk), 0);
    // walk lives on the stack of this test, so the thread has to finish before the results are
    // read and the function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_TRUE(walk.results[0]) << "deactivated to the bottom";
    EXPECT_TRUE(walk.results[1]) << "activated to the bottom";
    EXPECT_TRUE(walk.results[2]) << "marked inactive to the bottom";
    EXPECT_TRUE(walk.results[3]) << "marked active to the bottom";
    EXPECT_TRUE(walk.results[4]) << "components in children found to the bottom, in hierarchy order";
}
