/*
 * Exercises CloneObject, InstantiateObject and AwakeAndActivateClonedObjects on small hierarchies,
 * components and assets, comparing each clone with its source. The fixture installs a pair of
 * callbacks: the first carries an object's fields through a memory cache writer into the clone,
 * the second redirects the clone's references through a remap table. Copying has to come before
 * remapping, because it puts the source's own ids into the clone. The tests then look at names,
 * parents, ids, object counts and the shared journal of awake and update calls. A global copy
 * counter, reset for each test, shows how many objects went through the first callback.
 */
#include "Runtime/GameCode/Tests/GameCodeTestSupport.h"

#include <cstring>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/BlockMemoryCacheWriter.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

typedef std::vector<std::string> Words;

namespace
{
// The test's stand-in for the serialized copy: the test classes' fields travel through the
// writer's blocks and back (as the streamed transfer would), the references through the remap
// functor. Hide flags travel too, so that the test sees them cleared by the awakening.
struct TestState
{
    // Written to the clone as it stands; a clone that ends with zero flags has therefore had them
    // cleared after the copy.
    int hideFlags;
    int value;
    // References are kept as instance ids, not pointers, so that they can pass through raw bytes
    // and be looked up in the remap table afterwards.
    int target;
    int other;
    uint8_t enabled;
    int order;
    // Room for 15 characters and the terminator; the copy cuts longer tags.
    char tag[16];
    char name[32];
};

// Spreads the raw bytes of the state over consecutive cache blocks, locking one at a time.
// TestState must stay trivially copyable: a std::string member would travel as a pointer, not as
// text. With 4-byte ints the state takes 72 bytes, so if a block offers 256, count is min(72, 256)
// = 72 and the loop ends after block 0.
void WriteState(BlockMemoryCacheWriter& writer, const TestState& state)
{
    static_assert(sizeof(TestState) <= 256 * 2, "two blocks hold the test state");
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&state);
    size_t written = 0;
    for (int block = 0; written < sizeof(state); ++block)
    {
        uint8_t* begin;
        uint8_t* end;
        writer.LockCacheBlock(block, &begin, &end);
        // The smaller of what is left and what the locked range holds; without the first bound the
        // last block would read past the end of the state.
        size_t count = std::min(sizeof(state) - written, (size_t)(end - begin));
        memcpy(begin, bytes + written, count);
        written += count;
        writer.UnlockCacheBlock(block);
    }
    // Comes after the last unlock and passes the real byte count, since the last block is usually
    // only partly filled.
    writer.CompleteWriting(sizeof(state));
}

// Mirror of WriteState: gathers the blocks in the same order into a fresh struct. It relies on the
// writer already holding a whole TestState, as it takes no size from the writer.
TestState ReadState(const BlockMemoryCacheWriter& writer)
{
    TestState state;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&state);
    size_t read = 0;
    // Two bounds: the state's size ends a normal read, the block count stops the index from
    // running past the writer's block array.
    for (size_t block = 0; read < sizeof(state) && block < writer.GetBlockCount(); ++block)
    {
        size_t count = std::min(sizeof(state) - read, (size_t)BlockMemoryCacheWriter::kBlockSize);
        memcpy(bytes + read, writer.GetBlocks()[block], count);
        read += count;
    }
    return state;
}

// Counts calls of TestCopyState. Being global, it outlives a test and has to be reset by the
// fixture.
int g_CopyCount = 0;

// First callback. It picks the fields by the source's runtime type, sends them through the writer
// and applies them to the clone by the clone's type. References arrive still naming the source's
// targets; TestRemapReferences corrects them later.
void TestCopyState(Object& source, Object& clone, BlockMemoryCacheWriter& writer)
{
    ++g_CopyCount;
    // Zeroing gives fields that don't apply to this type a defined value, and also supplies the
    // terminators for the two strncpy calls below, which write at most size - 1 characters.
    TestState state = {};
    state.hideFlags = source.GetHideFlags();
    if (TestReferencer* r = dynamic_pptr_cast<TestReferencer>(&source))
    {
        state.value = r->m_Value;
        state.target = r->m_Target.GetInstanceID();
        state.other = r->m_Other.GetInstanceID();
    }
    if (TestBehaviour* b = dynamic_pptr_cast<TestBehaviour>(&source))
    {
        state.enabled = b->GetEnabled() ? 1 : 0;
        state.order = b->m_Order;
        strncpy(state.tag, b->m_Tag.c_str(), sizeof(state.tag) - 1);
    }
    if (dynamic_pptr_cast<TestNamedAsset>(&source) != nullptr)
    {
        state.value = static_cast<TestNamedAsset&>(source).m_Value;
        strncpy(state.name, source.GetName(), sizeof(state.name) - 1);
    }
    WriteState(writer, state);

    // From here on the clone is filled from what came back out of the blocks, not from the local
    // state, so bytes lost or misplaced in the writer show up as failed expectations.
    const TestState read = ReadState(writer);
    clone.SetHideFlags(read.hideFlags);
    if (TestReferencer* r = dynamic_pptr_cast<TestReferencer>(&clone))
    {
        r->m_Value = read.value;
        r->m_Target.SetInstanceID(read.target);
        r->m_Other.SetInstanceID(read.other);
    }
    if (TestBehaviour* b = dynamic_pptr_cast<TestBehaviour>(&clone))
    {
        b->SetCopiedState(read.enabled, read.order, read.tag);
    }
    if (TestNamedAsset* asset = dynamic_pptr_cast<TestNamedAsset>(&clone))
    {
        asset->m_Value = read.value;
        // Sets the source's plain name. The "(Clone)" suffix the tests expect must be added after
        // this call, or it would be overwritten here.
        asset->SetName(read.name);
    }
}

// Second callback, run on a clone whose references still hold source ids. An id found in the table
// becomes the id of the matching clone; one that isn't there comes back unchanged, which keeps
// links to assets and outside objects. With the pair (-12, -102), a target of -12 becomes -102
// while 0 stays 0.
void TestRemapReferences(Object& clone, RemapFunctorTempRemapTable& remap)
{
    if (TestReferencer* r = dynamic_pptr_cast<TestReferencer>(&clone))
    {
        r->m_Target.SetInstanceID(remap.GenerateInstanceID(r->m_Target.GetInstanceID()));
        r->m_Other.SetInstanceID(remap.GenerateInstanceID(r->m_Other.GetInstanceID()));
    }
}

// Copy first, remap second. The fixture hands out this object's address, so it needs static
// lifetime.
const CloneStateTransfer kTestTransfer = {&TestCopyState, &TestRemapReferences};
}

// Installs the callbacks for the length of one test and offers helpers for building source
// hierarchies. The installed transfer is global state, hence the matching reset in the destructor.
class CloneObjectTest : public GameCodeTest
{
protected:
    CloneObjectTest()
    {
        g_CopyCount = 0;
        SetCloneStateTransfer(&kTestTransfer);
    }
    // Leaves no callbacks behind for tests of other fixtures that run in the same process.
    ~CloneObjectTest() override { SetCloneStateTransfer(nullptr); }

    // Creates the component by class id and attaches it after its value is set. The static_cast is
    // unchecked, so the id and the type must be changed together.
    TestReferencer& AddReferencer(Derud::GameObject& go, int value)
    {
        TestReferencer* r = static_cast<TestReferencer*>(Object::Produce(CLASS_TestReferencer));
        r->m_Value = value;
        go.AddComponentInternal(r);
        return *r;
    }

    // Makes an object and hangs its transform under the parent's. The tests rely on children
    // keeping the order of these calls.
    Derud::GameObject& MakeChild(Derud::GameObject& parent, const char* name)
    {
        Derud::GameObject& child = MakeGameObject(name);
        TransformOf(child).SetParent(&TransformOf(parent));
        return child;
    }

    static Derud::GameObject& GameObjectOf(Transform& t) { return t.GetGameObject(); }
};

TEST_F(CloneObjectTest, RemapFunctorRedirectsOnlyIdsOfTheIsland)
{
    TempRemapTable remap;
    // Each pair is a source id followed by its clone's id.
    remap.push_unsorted(-20, -100);
    remap.push_unsorted(-12, -102);
    // The pushes promise no order, so the table is sorted before the functor uses it.
    remap.sort_clear_duplicates();
    RemapFunctorTempRemapTable functor(remap);
    EXPECT_EQ(-102, functor.GenerateInstanceID(-12));
    EXPECT_EQ(-100, functor.GenerateInstanceID(-20));
    // -14 lies between the two keys, so a lookup that settled for the nearest key instead of an
    // exact match would fail here. The next two cases cover the null reference and a positive id.
    EXPECT_EQ(-14, functor.GenerateInstanceID(-14));
    EXPECT_EQ(0, functor.GenerateInstanceID(0));
    EXPECT_EQ(42, functor.GenerateInstanceID(42));
}

TEST_F(CloneObjectTest, HierarchyWithTwoChildrenIsCopiedWhole)
{
    Derud::GameObject& root = MakeGameObject("root");
    Derud::GameObject& first = MakeChild(root, "first");
    Derud::GameObject& second = MakeChild(root, "second");
    AddReferencer(first, 1);
    TransformOf(first).SetLocalPosition(Vector3f(1, 2, 3));
    TransformOf(second).SetLocalScale(Vector3f(2, 2, 2));
    // Taken once the source is complete, so that the difference counts nothing but what cloning
    // makes.
    const int objectsBefore = Object::GetLoadedObjectCount();

    Derud::GameObject* clone = dynamic_pptr_cast<Derud::GameObject>(CloneObject(root));
    ASSERT_NE(nullptr, clone);
    ASSERT_NE(&root, clone);
    // Three game objects, three transforms, one referencer.
    EXPECT_EQ(objectsBefore + 7, Object::GetLoadedObjectCount());

    Transform& cloneRoot = TransformOf(*clone);
    EXPECT_EQ(nullptr, cloneRoot.GetParent());
    ASSERT_EQ(2, cloneRoot.GetChildrenCount());
    Transform& cloneFirst = cloneRoot.GetChild(0);
    Transform& cloneSecond = cloneRoot.GetChild(1);
    EXPECT_EQ(&cloneRoot, cloneFirst.GetParent());
    EXPECT_EQ(&cloneRoot, cloneSecond.GetParent());
    // Equal values alone would not prove a copy; the addresses show that the clone has a child of
    // its own.
    EXPECT_NE(&TransformOf(first), &cloneFirst);

    EXPECT_STREQ("root(Clone)", clone->GetName());
    EXPECT_STREQ("first", GameObjectOf(cloneFirst).GetName());
    EXPECT_STREQ("second", GameObjectOf(cloneSecond).GetName());
    EXPECT_EQ(Vector3f(1, 2, 3), cloneFirst.GetLocalPosition());
    EXPECT_EQ(Vector3f(2, 2, 2), cloneSecond.GetLocalScale());

    // Components in list order, pointing back at their own game object.
    Derud::GameObject& firstCloneGO = GameObjectOf(cloneFirst);
    // The transform sits at index 0 and the added referencer follows at index 1.
    ASSERT_EQ(2, firstCloneGO.GetComponentCount());
    EXPECT_EQ(CLASS_Transform, firstCloneGO.GetComponentClassIDAtIndex(0));
    EXPECT_EQ(CLASS_TestReferencer, firstCloneGO.GetComponentClassIDAtIndex(1));
    EXPECT_EQ(&firstCloneGO, firstCloneGO.GetComponentAtIndex(1).GetGameObjectPtr());
    EXPECT_EQ(1, static_cast<TestReferencer&>(firstCloneGO.GetComponentAtIndex(1)).m_Value);

    // The source hierarchy is untouched.
    EXPECT_EQ(2, TransformOf(root).GetChildrenCount());
    EXPECT_STREQ("root", root.GetName());
    // Game objects and transforms are never serialized: only the referencer went through the copy.
    EXPECT_EQ(1, g_CopyCount);
    EXPECT_TRUE(clone->IsActive());
    EXPECT_TRUE(firstCloneGO.IsActive());
}

// Four references cover the cases: a component and a game object inside the copied hierarchy,
// which must point at their clones, and an asset and a scene object outside it, which must keep
// their ids.
TEST_F(CloneObjectTest, ReferencesIntoTheIslandAreRemappedOthersKept)
{
    TestNamedAsset* asset = CreateObjectFromCode<TestNamedAsset>();
    Derud::GameObject& outside = MakeGameObject("outside");
    Derud::GameObject& root = MakeGameObject("root");
    Derud::GameObject& child = MakeChild(root, "child");
    TestReferencer& onRoot = AddReferencer(root, 1);
    TestReferencer& onChild = AddReferencer(child, 2);
    onRoot.m_Target = &onChild;       // inside
    onRoot.m_Other = asset;           // an asset
    onChild.m_Target = &child;        // a game object inside
    onChild.m_Other = &outside;       // elsewhere in the scene

    Derud::GameObject* clone = dynamic_pptr_cast<Derud::GameObject>(CloneObject(root));
    ASSERT_NE(nullptr, clone);
    TestReferencer* cloneRoot = clone->QueryComponent<TestReferencer>();
    Derud::GameObject& cloneChildGO = TransformOf(*clone).GetChild(0).GetGameObject();
    TestReferencer* cloneChild = cloneChildGO.QueryComponent<TestReferencer>();
    ASSERT_NE(nullptr, cloneRoot);
    ASSERT_NE(nullptr, cloneChild);

    EXPECT_EQ(cloneChild->GetInstanceID(), cloneRoot->m_Target.GetInstanceID());
    EXPECT_EQ(asset->GetInstanceID(), cloneRoot->m_Other.GetInstanceID());
    EXPECT_EQ(cloneChildGO.GetInstanceID(), cloneChild->m_Target.GetInstanceID());
    EXPECT_EQ(outside.GetInstanceID(), cloneChild->m_Other.GetInstanceID());
    // The sources keep their references.
    EXPECT_EQ(onChild.GetInstanceID(), onRoot.m_Target.GetInstanceID());
}

// Cloning starts from a component in the middle of a hierarchy, with a parent above and a child
// below, to show how far the copy reaches in each direction.
TEST_F(CloneObjectTest, ComponentCopiesItsWholeGameObjectAndReturnsItsOwnClone)
{
    Derud::GameObject& root = MakeGameObject("root");
    Derud::GameObject& child = MakeChild(root, "child");
    TestReferencer& r = AddReferencer(child, 5);
    MakeChild(child, "grandchild");

    Object* clone = CloneObject(r);
    TestReferencer* cloneR = dynamic_pptr_cast<TestReferencer>(clone);
    ASSERT_NE(nullptr, cloneR);
    EXPECT_NE(&r, cloneR);
    EXPECT_EQ(5, cloneR->m_Value);
    Derud::GameObject* cloneGO = cloneR->GetGameObjectPtr();
    ASSERT_NE(nullptr, cloneGO);
    EXPECT_NE(&child, cloneGO);
    // The component's game object and everything below it; nothing above it.
    EXPECT_EQ(nullptr, TransformOf(*cloneGO).GetParent());
    ASSERT_EQ(1, TransformOf(*cloneGO).GetChildrenCount());
    EXPECT_STREQ("grandchild", TransformOf(*cloneGO).GetChild(0).GetGameObject().GetName());
    // The suffix goes to the returned object: a component's name is its game object's.
    EXPECT_STREQ("child(Clone)", cloneGO->GetName());
    // The clone was not added beside its source: the original parent still has one child.
    EXPECT_EQ(1, TransformOf(root).GetChildrenCount());
}

TEST_F(CloneObjectTest, AssetIsCopiedAloneWithTheSuffix)
{
    TestNamedAsset* asset = CreateObjectFromCode<TestNamedAsset>();
    asset->SetName("material");
    asset->m_Value = 9;
    // Counted after setup; an asset has no hierarchy, so exactly one new object is expected.
    const int before = Object::GetLoadedObjectCount();
    TestNamedAsset* clone = dynamic_pptr_cast<TestNamedAsset>(CloneObject(*asset));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(before + 1, Object::GetLoadedObjectCount());
    EXPECT_STREQ("material(Clone)", clone->GetName());
    EXPECT_STREQ("material", asset->GetName());
    EXPECT_EQ(9, clone->m_Value);
    // One awakening per clone, not one for the copy and another for the activation.
    EXPECT_EQ(1, clone->m_AwakeCount);

    // A clone of a clone carries the suffix twice.
    TestNamedAsset* second = dynamic_pptr_cast<TestNamedAsset>(CloneObject(*clone));
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("material(Clone)(Clone)", second->GetName());
}

TEST_F(CloneObjectTest, ClonesNeverInheritHideFlags)
{
    TestNamedAsset* asset = CreateObjectFromCode<TestNamedAsset>();
    // The value needs to be nonzero: the copy callback passes it to the clone, so reading 0 at the
    // end proves the clearing.
    asset->SetHideFlags(61);
    Derud::GameObject& go = MakeGameObject("go");
    TestReferencer& r = AddReferencer(go, 1);
    r.SetHideFlags(3);

    Object* assetClone = CloneObject(*asset);
    ASSERT_NE(nullptr, assetClone);
    EXPECT_EQ(0, assetClone->GetHideFlags());
    TestReferencer* rClone = dynamic_pptr_cast<TestReferencer>(CloneObject(r));
    ASSERT_NE(nullptr, rClone);
    EXPECT_EQ(0, rClone->GetHideFlags());
    EXPECT_EQ(3, r.GetHideFlags());
}

TEST_F(CloneObjectTest, ClonesAwakeTogetherAfterEverythingIsCopied)
{
    Derud::GameObject& root = MakeGameObject("root");
    AddReferencer(root, 1);
    AddReferencer(MakeChild(root, "child"), 2);
    // Drops entries made while building the source, leaving the journal to the clones.
    TestJournal().clear();

    // Filled by the call below with the source and clone pairs. The same table must then go to
    // AwakeAndActivateClonedObjects, which finds the clones through it.
    TempRemapTable remap;
    Object* clone = InstantiateObject(root, Vector3f(0, 0, 0), Quaternionf::identity, remap);
    ASSERT_NE(nullptr, clone);
    // The four-argument form leaves the awakening to the caller.
    EXPECT_TRUE(Journal("Awake:").empty());
    AwakeAndActivateClonedObjects(remap);
    // One queue over the pairs in ascending source id: run-time ids count down, so the child's
    // referencer (made later) awakes first.
    EXPECT_EQ((Words{"2", "1"}), Journal("Awake:"));
    TestReferencer* r = static_cast<Derud::GameObject*>(clone)->QueryComponent<TestReferencer>();
    ASSERT_NE(nullptr, r);
    // Comparing the whole list checks two things at once: the awake mode, and that the clone awoke
    // a single time.
    EXPECT_EQ(std::vector<int>{kInstantiateOrCreateFromCodeAwakeFromLoad}, r->m_AwakeModes);
}

// Enabled and disabled behaviours are cloned side by side: the enabled state must be copied before
// awakening for each clone to end up in or out of the update list correctly.
TEST_F(CloneObjectTest, ClonedBehavioursJoinTheirListsWhenAwakened)
{
    Derud::GameObject& root = MakeGameObject("root");
    AddBehaviour(root, "on", 0, true);
    AddBehaviour(root, "off", 0, false);
    Derud::GameObject* clone = dynamic_pptr_cast<Derud::GameObject>(CloneObject(root));
    ASSERT_NE(nullptr, clone);
    ASSERT_EQ(3, clone->GetComponentCount());
    TestBehaviour& on = static_cast<TestBehaviour&>(clone->GetComponentAtIndex(1));
    TestBehaviour& off = static_cast<TestBehaviour&>(clone->GetComponentAtIndex(2));
    EXPECT_TRUE(on.IsInUpdateList());
    EXPECT_FALSE(off.IsInUpdateList());
    EXPECT_FALSE(off.GetEnabled());
    // Awakening and activation together must register the behaviour once, or it would be updated
    // twice per frame.
    EXPECT_EQ(1, on.m_AddCount);

    TestJournal().clear();
    GetBehaviourManager().Update();
    // Source first (it joined first), then the clone.
    EXPECT_EQ((Words{"on", "on"}), Journal("U:"));
}

TEST_F(CloneObjectTest, InactiveSourceGivesAnInactiveCloneWhoseBehavioursStayOut)
{
    Derud::GameObject& root = MakeGameObject("root");
    AddBehaviour(root, "b");
    // Deactivated before cloning, so the clone has to take over the inactive state rather than
    // start active.
    root.Deactivate();
    Derud::GameObject* clone = dynamic_pptr_cast<Derud::GameObject>(CloneObject(root));
    ASSERT_NE(nullptr, clone);
    EXPECT_FALSE(clone->IsActive());
    EXPECT_FALSE(static_cast<TestBehaviour&>(clone->GetComponentAtIndex(1)).IsInUpdateList());
}

TEST_F(CloneObjectTest, InstantiatePlacesTheCloneInTheWorld)
{
    Derud::GameObject& root = MakeGameObject("root");
    Derud::GameObject& child = MakeChild(root, "child");
    TransformOf(root).SetLocalPosition(Vector3f(5, 0, 0));
    TransformOf(child).SetLocalPosition(Vector3f(0, 1, 0));

    // The angle is in radians: a quarter turn about z.
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f);
    // The position replaces the source root's own (5, 0, 0) and is not added to it.
    Derud::GameObject* clone = dynamic_pptr_cast<Derud::GameObject>(InstantiateObject(root, Vector3f(10, 20, 30), rotation));
    ASSERT_NE(nullptr, clone);
    Transform& t = TransformOf(*clone);
    EXPECT_NEAR(10.0f, t.GetPosition().x, 1e-5f);
    EXPECT_NEAR(20.0f, t.GetPosition().y, 1e-5f);
    EXPECT_NEAR(30.0f, t.GetPosition().z, 1e-5f);
    // The child keeps its local offset, turned with its new parent: (0, 1, 0) -> (-1, 0, 0).
    Vector3f childPosition = t.GetChild(0).GetPosition();
    // Parent (10, 20, 30) plus the turned offset (-1, 0, 0) gives x = 9 and y = 20. If the
    // rotation were ignored, the child would sit at x = 10 and y = 21.
    EXPECT_NEAR(9.0f, childPosition.x, 1e-5f);
    EXPECT_NEAR(20.0f, childPosition.y, 1e-5f);
    EXPECT_STREQ("root(Clone)", clone->GetName());
    // The source stays where it was.
    EXPECT_NEAR(5.0f, TransformOf(root).GetPosition().x, 1e-6f);
}

// The argument is a component, which has no position itself, so the placement must go to the
// transform of the cloned game object.
TEST_F(CloneObjectTest, InstantiatingAComponentPlacesItsGameObject)
{
    Derud::GameObject& go = MakeGameObject("go");
    TestReferencer& r = AddReferencer(go, 1);
    TestReferencer* clone = dynamic_pptr_cast<TestReferencer>(InstantiateObject(r, Vector3f(1, 2, 3), Quaternionf::identity));
    ASSERT_NE(nullptr, clone);
    EXPECT_NEAR(2.0f, TransformOf(clone->GetGameObject()).GetPosition().y, 1e-6f);
}

// With no game object there is no hierarchy to follow and no transform to place: one object is
// added, and the position argument has no effect.
TEST_F(CloneObjectTest, DetachedComponentIsCopiedAloneAndPlacedNowhere)
{
    TestReferencer* r = CreateObjectFromCode<TestReferencer>();
    r->m_Value = 4;
    const int before = Object::GetLoadedObjectCount();
    TestReferencer* clone = dynamic_pptr_cast<TestReferencer>(InstantiateObject(*r, Vector3f(1, 1, 1), Quaternionf::identity));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(before + 1, Object::GetLoadedObjectCount());
    EXPECT_EQ(nullptr, clone->GetGameObjectPtr());
    EXPECT_EQ(4, clone->m_Value);
}

TEST_F(CloneObjectTest, SiblingOrderAndDeepHierarchiesAreKept)
{
    Derud::GameObject& root = MakeGameObject("root");
    Derud::GameObject& a = MakeChild(root, "a");
    MakeChild(root, "b");
    MakeChild(root, "c");
    // Added after b and c, so the order of creation differs from a depth-first walk of the tree.
    // The copy must follow the child lists to get both sibling order and nesting right.
    Derud::GameObject& a1 = MakeChild(a, "a1");
    MakeChild(a1, "a1x");
    Derud::GameObject* clone = dynamic_pptr_cast<Derud::GameObject>(CloneObject(root));
    ASSERT_NE(nullptr, clone);
    Transform& t = TransformOf(*clone);
    ASSERT_EQ(3, t.GetChildrenCount());
    EXPECT_STREQ("a", t.GetChild(0).GetGameObject().GetName());
    EXPECT_STREQ("b", t.GetChild(1).GetGameObject().GetName());
    EXPECT_STREQ("c", t.GetChild(2).GetGameObject().GetName());
    Transform& cloneA1 = t.GetChild(0).GetChild(0);
    EXPECT_STREQ("a1", cloneA1.GetGameObject().GetName());
    // Parent links are compared by address, so a cloned child still attached to a source transform
    // would be caught.
    EXPECT_EQ(&t.GetChild(0), cloneA1.GetParent());
    ASSERT_EQ(1, cloneA1.GetChildrenCount());
    EXPECT_EQ(&cloneA1, cloneA1.GetChild(0).GetParent());
}

// TestCopyState has no field for a script, so the reference has to reach the clone by another
// route in the cloning code.
TEST_F(CloneObjectTest, ScriptComponentCloneKeepsTheSourcesScript)
{
    MonoScript* script = CreateObjectFromCode<MonoScript>();
    script->Initialize("Mover", "Game", "Assembly-CSharp.dll", false);
    script->SetExecutionOrder(25);
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* behaviour = static_cast<RezuZarozuzer*>(Object::Produce(CLASS_RezuZarozuzer));
    behaviour->SetScript(PPtr<MonoScript>(script));
    go.AddComponentInternal(behaviour);

    RezuZarozuzer* clone = dynamic_pptr_cast<RezuZarozuzer>(CloneObject(*behaviour));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(script->GetInstanceID(), clone->GetScript().GetInstanceID());
    // Namespace and class name joined by a dot. This and the order of 25 were set on the script,
    // not on the behaviour, so both show that the clone resolves its script.
    EXPECT_EQ("Game.Mover", clone->GetScriptFullClassName());
    EXPECT_EQ(25, clone->GetScriptExecutionOrder());
}

TEST_F(CloneObjectTest, WithoutAStateTransferClonesAreMadeAndTheGapIsReported)
{
    // Undoes the constructor's installation for this test; the destructor's second reset changes
    // nothing.
    SetCloneStateTransfer(nullptr);
    Derud::GameObject& go = MakeGameObject("go");
    AddReferencer(go, 8);
    Derud::GameObject* clone = dynamic_pptr_cast<Derud::GameObject>(CloneObject(go));
    ASSERT_NE(nullptr, clone);
    // The structure is still built in full: a transform and the referencer. The latter keeps its
    // initial 0 instead of the source's 8.
    ASSERT_EQ(2, clone->GetComponentCount());
    // Step 1 and 3 ran; the referencer's state was not copied.
    EXPECT_EQ(0, static_cast<TestReferencer&>(clone->GetComponentAtIndex(1)).m_Value);
    EXPECT_STREQ("go(Clone)", clone->GetName());
    EXPECT_EQ(0, g_CopyCount);
}
