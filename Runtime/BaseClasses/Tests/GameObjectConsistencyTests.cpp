/*
 * Builds damaged game objects by hand and pins down what the repairs make of them. The helpers
 * write the two halves of the component link separately, the owner a component names and the list
 * a game object holds, so a test can make them disagree in one chosen way. A test then runs a
 * consistency check or one of the load's repairs and compares the captured messages, the remaining
 * list and the owners. Where a repair is expected to destroy an object, its instance id is saved
 * first and looked up afterwards.
 */
#include "Runtime/BaseClasses/LoadedObjectRepair.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

using namespace gotest;
using Derud::Component;
using Derud::GameObject;

namespace
{
class GameObjectConsistencyTest : public GameObjectTest
{
protected:
    // A game object as a load leaves it: no awakening, the list filled directly.
    GameObject& MakeLoaded(const char* name)
    {
        // Unlike MakeGameObject this adds no transform and does not activate, so the list starts
        // empty and the test decides what goes into it.
        GameObject& go = *static_cast<GameObject*>(GameObject::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        Object::AllocateAndAssignInstanceID(&go);
        go.Reset();
        go.SetName(name);
        return go;
    }

    // Sets only the component's side of the link. The owner may be null, and the game object's
    // list does not know the component until List is called.
    Component& MakeComponent(int classID, GameObject* owner)
    {
        Component& component = *static_cast<Component*>(Object::Produce(classID));
        component.SetGameObjectInternal(owner);
        return component;
    }

    // Sets only the game object's side of the link. The recorded class id is given separately, so
    // an entry can disagree with its component, and a null component makes an entry that resolves
    // to nothing.
    static void List(GameObject& go, int recordedClassID, Component* component)
    {
        go.GetComponentContainerInternal().push_back(GameObject::ComponentPair((ClassIDType)recordedClassID, ImmediatePtr<Component>(component)));
    }

    // Compares the whole log in order, so a surplus message fails as much as a missing one. One
    // instance id must fit every message, so use it only for repairs that report against a single
    // object.
    void ExpectErrors(const std::vector<std::string>& texts, int instanceID)
    {
        EXPECT_EQ(m_Log.Texts(), texts);
        for (const LoggedMessage& message : m_Log.Messages())
        {
            EXPECT_EQ(message.mode, kLogModeError) << message.text;
            EXPECT_EQ(message.instanceID, instanceID) << message.text;
        }
    }
};
}

// Eight entries go in and four come out. The repeated RecorderA, both null entries and the foreign
// component are removed, the ownerless component is claimed, the wrong class id is corrected and
// the transform moves to the front. Those last two corrections log nothing, so five messages cover
// seven damaged entries.
TEST_F(GameObjectConsistencyTest, ComponentListRepairs)
{
    GameObject& go = MakeLoaded("Loaded");
    GameObject& other = MakeLoaded("Other");
    Component& a = MakeComponent(CLASS_RecorderA, &go);
    Component& broken = MakeComponent(CLASS_RecorderB, nullptr);
    Component& foreign = MakeComponent(CLASS_RecorderC, &other);
    Component& mislabelled = MakeComponent(CLASS_RecorderA, &go);
    Component& transform = MakeComponent(CLASS_Transform, &go);
    List(go, CLASS_RecorderA, &a);
    List(go, CLASS_RecorderA, &a);            // listed twice
    List(go, CLASS_RecorderB, nullptr);       // failed to load
    List(go, 17, nullptr);                    // a second null entry: a duplicate of the first
    List(go, CLASS_RecorderB, &broken);       // no back-reference
    List(go, CLASS_RecorderC, &foreign);      // owned by another game object
    List(go, CLASS_RecorderB, &mislabelled);  // recorded under another class
    List(go, CLASS_Transform, &transform);    // not first

    go.CheckConsistency();

    // The second message names RecorderB although the repeated null entry was recorded as 17: the
    // two null entries count as the same component, and the expected name is that of the first.
    ExpectErrors({"Object GameObject (named 'Loaded') has multiple entries of the same RecorderA component. Removing it!",
                  "Object GameObject (named 'Loaded') has multiple entries of the same RecorderB component. Removing it!",
                  "Component RecorderB could not be loaded when loading game object. Cleaning up!",
                  "Component (RecorderB) has a broken GameObject reference. Fixing!",
                  "Failed to load component (RecorderC)! Removing it!"},
                 go.GetInstanceID());
    EXPECT_EQ(ComponentNames(go), (std::vector<std::string>{"Transform", "RecorderA", "RecorderB", "RecorderA"}));
    EXPECT_EQ(go.GetComponentClassIDAtIndex(3), CLASS_RecorderA) << "recorded class ids follow the components";
    EXPECT_EQ(broken.GetGameObjectPtr(), &go);
    EXPECT_EQ(foreign.GetHideFlags(), 61);
    EXPECT_EQ(foreign.GetGameObjectPtr(), &other);
    // The component still names a game object that does not list it. Cutting the link keeps that
    // one-sided reference out of the teardown, where a recorder's cleanup reads its owner's name
    // through it.
    foreign.SetGameObjectInternal(nullptr);
}

// Unlike CheckConsistency, this repair folds the removals into one message with a count. Three of
// six entries go: the null one, the second listing of the same component and the one owned by the
// other game object. Claiming the ownerless component is not counted.
TEST_F(GameObjectConsistencyTest, TheLoadsRepairOfAComponentListLogsOneErrorNamingTheFileAndTheObject)
{
    GameObject& go = MakeLoaded("Loaded");
    GameObject& other = MakeLoaded("Other");
    Component& transform = MakeComponent(CLASS_Transform, &go);
    Component& a = MakeComponent(CLASS_RecorderA, &go);
    Component& unclaimed = MakeComponent(CLASS_RecorderB, nullptr);
    Component& foreign = MakeComponent(CLASS_RecorderC, &other);
    List(go, CLASS_Transform, &transform);
    List(go, CLASS_RecorderA, nullptr);     // resolves to nothing
    List(go, CLASS_RecorderA, &a);
    List(go, CLASS_RecorderA, &a);          // listed twice
    List(go, CLASS_RecorderC, &foreign);    // another game object's
    List(go, CLASS_RecorderB, &unclaimed);  // names no game object: claimed

    EXPECT_TRUE(Derud::RepairLoadedComponentList(go, "level0"));

    ExpectErrors({"GameObject 'Loaded' in 'level0': 3 of its component entries resolve to nothing, repeat an entry or belong to "
                  "another game object. Removing them."},
                 go.GetInstanceID());
    EXPECT_EQ(ComponentNames(go), (std::vector<std::string>{"Transform", "RecorderA", "RecorderB"}));
    EXPECT_EQ(unclaimed.GetGameObjectPtr(), &go);
    EXPECT_EQ(foreign.GetGameObjectPtr(), &other);
    m_Log.Clear();
    EXPECT_TRUE(Derud::RepairLoadedComponentList(go, "level0"));
    EXPECT_TRUE(m_Log.Texts().empty()) << "a second pass finds nothing";
    foreign.SetGameObjectInternal(nullptr);
}

// The load's pass repairs only the lists its check finds unsound: a listed component that names
// no game object (a transform whose damaged type tree lost its owner field) must be found, or
// the scene's unload, which reaches a root's game object through the transform, misses it.
TEST_F(GameObjectConsistencyTest, AListedComponentThatNamesNoGameObjectIsFoundAndClaimed)
{
    GameObject& go = MakeLoaded("Loaded");
    // The missing owner is the only damage here: no entry is null, repeated or foreign, so the
    // check must look at back-references to find it.
    Component& transform = MakeComponent(CLASS_Transform, nullptr);
    Component& a = MakeComponent(CLASS_RecorderA, &go);
    List(go, CLASS_Transform, &transform);
    List(go, CLASS_RecorderA, &a);

    EXPECT_FALSE(Derud::IsLoadedComponentListSound(go));
    EXPECT_TRUE(Derud::RepairLoadedComponentList(go, "level4"));
    EXPECT_EQ(transform.GetGameObjectPtr(), &go);
    EXPECT_TRUE(Derud::IsLoadedComponentListSound(go));
    EXPECT_EQ(ComponentNames(go), (std::vector<std::string>{"Transform", "RecorderA"}));
}

// Covers the opposite damage: a component names a game object whose list lacks it. Two orphans are
// attached to the bare object. The third would be a second transform, so the repair returns false
// and destroys it.
TEST_F(GameObjectConsistencyTest, TheLoadsRepairOfOrphansAttachesThemUnlessTheyWouldBeASecondTransform)
{
    GameObject& bare = MakeLoaded("Bare");
    GameObject& whole = MakeLoaded("Whole");
    Component& wholeTransform = MakeComponent(CLASS_Transform, &whole);
    List(whole, CLASS_Transform, &wholeTransform);
    Component& stray = MakeComponent(CLASS_RecorderA, &bare);
    Component& strayTransform = MakeComponent(CLASS_Transform, &bare);
    Component& secondTransform = MakeComponent(CLASS_Transform, &whole);
    Component& free = MakeComponent(CLASS_RecorderB, nullptr);
    // Read now, because the repair destroys this component and the reference is dead afterwards.
    const int secondID = secondTransform.GetInstanceID();

    EXPECT_FALSE(Derud::IsOrphanedFromItsGameObject(free)) << "naming no game object, it is nobody's orphan";
    EXPECT_FALSE(Derud::IsOrphanedFromItsGameObject(wholeTransform));
    for (Component* orphan : {&stray, &strayTransform, &secondTransform})
        ASSERT_TRUE(Derud::IsOrphanedFromItsGameObject(*orphan));
    // The recorder is repaired before the transform, so the transform has to be put in front of an
    // entry that is already there.
    EXPECT_TRUE(Derud::RepairLoadedOrphanComponent(stray, ""));
    EXPECT_TRUE(Derud::RepairLoadedOrphanComponent(strayTransform, ""));
    EXPECT_FALSE(Derud::RepairLoadedOrphanComponent(secondTransform, "level0"));

    EXPECT_EQ(m_Log.Texts(), (std::vector<std::string>{
                                 "Component RecorderA names GameObject 'Bare', which does not list it. Adding it to the game object.",
                                 "Component Transform names GameObject 'Bare', which does not list it. Adding it to the game object.",
                                 "Component Transform names GameObject 'Whole' in 'level0', which does not list it and has a "
                                 "Transform already. Removing it."}));
    EXPECT_EQ(ComponentNames(bare), (std::vector<std::string>{"Transform", "RecorderA"})) << "the transform goes first";
    EXPECT_EQ(ComponentNames(whole), std::vector<std::string>{"Transform"});
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
    DestroySingleObject(&free);
}

// A false result with an empty log means that the list is undamaged but holds no transform. The
// refusal is a separate call, and it destroys the components along with the game object.
TEST_F(GameObjectConsistencyTest, TheLoadRefusesAGameObjectWithoutTransformWithItsComponents)
{
    GameObject& go = MakeLoaded("Ghost");
    Component& a = MakeComponent(CLASS_RecorderA, &go);
    List(go, CLASS_RecorderA, &a);
    // Copied first because neither reference may be used after the refusal. Index 0 is the game
    // object, the context of the expected message.
    const std::vector<int> ids = {go.GetInstanceID(), a.GetInstanceID()};
    EXPECT_FALSE(Derud::RepairLoadedComponentList(go, "level0"));
    EXPECT_TRUE(m_Log.Texts().empty()) << "the list itself is sound";

    Derud::RefuseLoadedGameObjectWithoutTransform(go, "level0");

    ExpectErrors({"GameObject 'Ghost' in 'level0' has no Transform. It is not loaded, nor are its 1 components."}, ids[0]);
    for (int id : ids)
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

// A null entry recorded as class 17 is dropped without a message when it is the only null entry.
// In ComponentListRepairs such an entry follows another null one and is reported as a duplicate.
TEST_F(GameObjectConsistencyTest, UnloadableEntryOfClass17IsReleasedSilently)
{
    GameObject& go = MakeLoaded("Loaded");
    List(go, CLASS_Transform, &MakeComponent(CLASS_Transform, &go));
    List(go, 17, nullptr);
    go.CheckConsistency();
    EXPECT_TRUE(m_Log.Messages().empty());
    EXPECT_EQ(ComponentNames(go), std::vector<std::string>{"Transform"});
}

// CheckConsistency mends a missing transform by adding one, whereas RepairLoadedComponentList
// returns false for a list without one.
TEST_F(GameObjectConsistencyTest, EmptyListGetsATransform)
{
    GameObject& go = MakeLoaded("Empty");
    go.CheckConsistency();
    EXPECT_EQ(ComponentNames(go), std::vector<std::string>{"Transform"});
    ExpectErrors({"Transform component could not be found on game object. Adding one!"}, go.GetInstanceID());
}

TEST_F(GameObjectConsistencyTest, TwoTransformsAreMergedIntoTheFirstWithoutCopyingValues)
{
    GameObject& go = MakeLoaded("Twice");
    GameObject& child = MakeGameObject("Child");
    TestTransformBase& first = *AsTestTransform(MakeComponent(CLASS_Transform, &go));
    TestTransformBase& second = *AsTestTransform(MakeComponent(CLASS_Transform, &go));
    // The second transform carries a value and a child to show that the merge treats them
    // differently: the child moves to the first transform, while the 9 is dropped and the first
    // keeps its 0.
    second.position = 9.0f;
    TransformOf(child).SetParent(&second);
    List(go, CLASS_Transform, &first);
    List(go, CLASS_Transform, &second);
    Log().Clear();
    go.CheckConsistency();
    ExpectErrors({"GameObject has multiple Transform components! Merged into single one."}, go.GetInstanceID());
    EXPECT_EQ(Log().Filter("Merge"), std::vector<std::string>{"Merge(Transform->Transform,nocopy)"});
    EXPECT_EQ(ComponentNames(go), std::vector<std::string>{"Transform"});
    EXPECT_EQ(first.position, 0.0f);
    EXPECT_EQ(first.children, std::vector<TestTransformBase*>{&TransformOf(child)});
}

// Persistence turns the merge into a mere report: an error is logged and both transforms stay
// listed.
TEST_F(GameObjectConsistencyTest, TwoTransformsOnAPersistentGameObjectAreLeftAlone)
{
    GameObject& go = MakeLoaded("Prefab");
    go.SetIsPersistent(true);
    List(go, CLASS_Transform, &MakeComponent(CLASS_Transform, &go));
    List(go, CLASS_Transform, &MakeComponent(CLASS_Transform, &go));
    go.CheckConsistency();
    ExpectErrors({"Prefab has multiple Transform components! Removing them automatically would not be safe."}, go.GetInstanceID());
    EXPECT_EQ(go.GetComponentCount(), 2);
    go.SetIsPersistent(false);
}

TEST_F(GameObjectConsistencyTest, MixedTransformsKeepTheRectTransformInEitherOrder)
{
    // The rect transform must win whichever entry comes first. It starts at 5 or 7 and the plain
    // transform at 2, so ending at 2 in both rounds shows that the plain values were copied.
    for (bool rectFirst : {false, true})
    {
        GameObject& go = MakeLoaded("Mixed");
        TestTransformBase& plain = *AsTestTransform(MakeComponent(CLASS_Transform, &go));
        TestTransformBase& rect = *AsTestTransform(MakeComponent(CLASS_RectTransform, &go));
        plain.position = 2.0f;
        rect.position = rectFirst ? 5.0f : 7.0f;
        if (rectFirst)
        {
            List(go, CLASS_RectTransform, &rect);
            List(go, CLASS_Transform, &plain);
        }
        else
        {
            List(go, CLASS_Transform, &plain);
            List(go, CLASS_RectTransform, &rect);
        }
        EXPECT_FALSE(go.EnsureUniqueTransform(false, false));
        EXPECT_EQ(ComponentNames(go), std::vector<std::string>{"RectTransform"}) << rectFirst;
        EXPECT_EQ(rect.position, 2.0f) << "the rect transform takes the transform's values";
    }
}

// The same mismatch as an orphan after a load, but found by the component's own CheckConsistency.
// The message is reported against the game object, and the component lands at index 1 behind the
// transform.
TEST_F(GameObjectConsistencyTest, ComponentNotListedByItsGameObjectIsAttached)
{
    GameObject& go = MakeGameObject("Go");
    Component& stray = MakeComponent(CLASS_RecorderA, &go);
    m_Log.Clear();
    stray.CheckConsistency();
    ExpectErrors({"CheckConsistency: GameObject does not reference component RecorderA. Fixing."}, go.GetInstanceID());
    EXPECT_EQ(go.GetComponentIndex(&stray), 1);
}

TEST_F(GameObjectConsistencyTest, LoopingParentChainEndsAsInactiveAndIsBrokenByTheRepair)
{
    // A file linked A under B and B under A (and C under A): IsActive used to recurse forever.
    GameObject& a = MakeGameObject("A", nullptr, false);
    GameObject& b = MakeGameObject("B", nullptr, false);
    GameObject& c = MakeGameObject("C", nullptr, false);
    TransformOf(a).SetParent(&TransformOf(b));
    TransformOf(b).SetParent(&TransformOf(a));
    TransformOf(c).SetParent(&TransformOf(a));
    // The flags are set directly, without activating. The false results below therefore come from
    // the looping chain and not from an object that is itself switched off.
    for (GameObject* go : {&a, &b, &c})
        go->SetSelfActiveFlagInternal(true);

    // C hangs below the loop without being part of it, so the search must notice A and B repeating
    // and not merely wait to meet C again.
    EXPECT_TRUE(Derud::HasTransformParentCycle(TransformOf(c)));
    EXPECT_FALSE(c.IsActive());
    EXPECT_FALSE(c.IsActiveIgnoreImplicitPrefab());

    m_Log.Clear();
    // From C the chain runs C, A, B and then A again. B holds the link that closes the loop, so B
    // is detached and becomes the root, with A below it and C below A. The message carries C's id
    // because the check started there.
    c.CheckConsistency();
    ExpectErrors({"GameObject 'C' has a transform parent chain that loops back onto itself. Detaching 'B' from its parent."}, c.GetInstanceID());
    for (GameObject* go : {&a, &b, &c})
        EXPECT_FALSE(Derud::HasTransformParentCycle(*go->QueryComponentTransform()));
    EXPECT_EQ(TransformOf(b).parent, nullptr);
    EXPECT_EQ(TransformOf(a).parent, &TransformOf(b));
    EXPECT_TRUE(c.IsActiveIgnoreImplicitPrefab());
    b.ActivateAwakeRecursively();
    EXPECT_TRUE(c.IsActive());
    EXPECT_TRUE(b.IsActive());

    m_Log.Clear();
    a.CheckConsistency();
    EXPECT_TRUE(m_Log.Messages().empty()) << "a sound hierarchy is not touched";
}
