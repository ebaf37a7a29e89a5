/*
 * Builds small transform hierarchies and checks how they behave when links, poses, sibling order
 * or names change: the links on both sides, the world and local values, the messages sent and the
 * errors logged. Most tests follow one path: make the objects, settle them so that construction
 * leaves nothing in the message log, do one operation, then compare the whole log in order. The
 * log and the message hook are shared state, so a test that does several steps clears the log
 * between them. The later tests write father links and child lists by hand to imitate damaged
 * loaded data, and run the consistency repair on them. The last group resolves slash-separated
 * paths and names against one fixed tree.
 */
#include <climits>

#include "Runtime/Graphics/Tests/TransformTestSupport.h"

#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/Graphics/TransformUtility.h"

using namespace xformtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Contains;

namespace
{
// Tests that need the standard four-node tree call MakeTree themselves; the others build their own
// objects with Make, so nothing is created by default and the pointers below are null until
// MakeTree runs.
class TransformHierarchyTest : public TransformTest
{
protected:
    // root -> a -> a1, root -> b; every game object listens.
    void MakeTree()
    {
        // Parents have to exist before their children, and the order of creation fixes the sibling
        // order that later tests rely on: a at index 0 and b at index 1 below root.
        root = &Make("root", nullptr, true);
        a = &Make("a", root, true);
        a1 = &Make("a1", a, true);
        b = &Make("b", root, true);
        // Many tests expect an empty log straight after MakeTree, so the tree must be settled
        // last, once every object and listener is in place.
        Settle(*root);
    }

    // Each call to MakeTree overwrites these four pointers; a test that calls it in a loop works
    // on a new tree each time and loses its handle on the previous one.
    Transform* root = nullptr;
    Transform* a = nullptr;
    Transform* a1 = nullptr;
    Transform* b = nullptr;
};

// Gives the child list as names in list order, which lets one ElementsAre check membership, order
// and count together. It goes through the child by reference, so the list must hold no null
// entries; the test that may meet such lists reads them with GetChildPtr instead.
std::vector<std::string> ChildNames(Transform& t)
{
    std::vector<std::string> names;
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        names.push_back(t.GetChild(i).GetName());
    return names;
}

// --- SetParent --------------------------------------------------------------------------------

TEST_F(TransformHierarchyTest, SetParentToCurrentParentSucceedsAndSendsNothing)
{
    // Asking for the parent a transform already has counts as success but does no work: no message
    // is sent, and a is not moved to the end of the list, which would have given b, a.
    MakeTree();
    EXPECT_TRUE(a->SetParent(root));
    EXPECT_THAT(MessageLog(), IsEmpty());
    EXPECT_THAT(ChildNames(*root), ElementsAre("a", "b"));
}

// A transform placed below itself or one of its descendants would make every walk up the fathers
// endless. Such a request returns false, logs no error and leaves both the father and the child
// lists as they were.
TEST_F(TransformHierarchyTest, SetParentRefusesCyclesSilentlyAndChangesNothing)
{
    MakeTree();
    struct Case
    {
        const char* what;
        Transform* child;
        Transform* parent;
    };
    const Case cases[] = {{"itself", a, a}, {"its child", a, a1}, {"its grandchild", root, a1}};
    for (const Case& c : cases)
    {
        // Saved for each case because the expected father differs: a keeps root, while root has no
        // father and must still have none.
        Transform* before = c.child->GetParent();
        EXPECT_FALSE(c.child->SetParent(c.parent)) << c.what;
        EXPECT_EQ(c.child->GetParent(), before) << c.what;
    }
    EXPECT_THAT(MessageLog(), IsEmpty());
    EXPECT_THAT(m_Errors.Texts(), IsEmpty());
    EXPECT_THAT(ChildNames(*root), ElementsAre("a", "b"));
    EXPECT_THAT(ChildNames(*a), ElementsAre("a1"));
}

// Once destruction of a game object has begun, its transform can neither take a new child nor move
// to a new parent. Both directions are tried on b, and the refusal is silent.
TEST_F(TransformHierarchyTest, SetParentRefusesDyingGameObjectsOnEitherSide)
{
    MakeTree();
    b->GetGameObject().WillDestroyGameObject();
    EXPECT_FALSE(a->SetParent(b));
    EXPECT_FALSE(b->SetParent(a));
    EXPECT_EQ(a->GetParent(), root);
    EXPECT_EQ(b->GetParent(), root);
    EXPECT_THAT(m_Errors.Texts(), IsEmpty());
}

TEST_F(TransformHierarchyTest, ReparentingMovesTheLinkToTheEndOfTheNewParent)
{
    MakeTree();
    // A child already below b shows where the moved link lands: c stays at 0 and a is appended at
    // 1. With an empty list, first and last place would look the same.
    Transform& c = Make("c", b);
    EXPECT_TRUE(a->SetParent(b));
    EXPECT_EQ(a->GetParent(), b);
    EXPECT_THAT(ChildNames(*root), ElementsAre("b"));
    EXPECT_THAT(ChildNames(*b), ElementsAre("c", "a"));
    EXPECT_EQ(a->GetOrder(), 1);
    EXPECT_EQ(c.GetOrder(), 0);
    // A null parent is a valid request that detaches the transform; it must also vanish from the
    // list of its former parent.
    EXPECT_TRUE(a->SetParent(nullptr));
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_THAT(ChildNames(*b), ElementsAre("c"));
}

// The world position and rotation survive re-parenting under parents of every kind of pose (the
// world scale too where a scale vector can express it: no rotation below a non-uniform scale);
// without keeping the pose, the local values stay and the world pose follows the new parent.
TEST_F(TransformHierarchyTest, ReparentingKeepsWorldPoseOrLocalPose)
{
    struct Pose
    {
        const char* what;
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
        bool scaleExpressible;
    };
    // The flag is false for the last two rows because their scale differs between axes, and the
    // mirrored one counts too with its (-1, 1, 1). Combined with a rotation below, the result is a
    // skew that no three scale numbers can describe, so the scale check is skipped there.
    const Pose parents[] = {
        {"identity", Vector3f(0, 0, 0), Quaternionf::identity, Vector3f(1, 1, 1), true},
        {"translated", Vector3f(3, -2, 7), Quaternionf::identity, Vector3f(1, 1, 1), true},
        {"rotated", Vector3f(1, 2, 3), AxisAngle(Vector3f(1, 2, 3), 70), Vector3f(1, 1, 1), true},
        {"uniformly scaled", Vector3f(-4, 0, 1), AxisAngle(Vector3f(0, 1, 0), -30), Vector3f(2.5f, 2.5f, 2.5f), true},
        {"non-uniformly scaled", Vector3f(0, 5, 0), AxisAngle(Vector3f(1, 0, 0), 15), Vector3f(2, 0.5f, 3), false},
        {"mirrored", Vector3f(1, 1, 1), AxisAngle(Vector3f(0, 0, 1), 90), Vector3f(-1, 1, 1), false},
    };
    for (const Pose& p : parents)
    {
        for (bool keep : {true, false})
        {
            // Every pass makes a new pair, so the result of one parent pose or option cannot leak
            // into the next.
            Transform& parent = Make("parent");
            parent.SetLocalTRS(p.position, p.rotation, p.scale);
            Transform& child = Make("child");
            child.SetLocalTRS(Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 0, 1), 20), Vector3f(1, 1, 1));
            // Read while the child still has no parent, so these are the world values that the
            // move has to preserve.
            const Vector3f position = child.GetPosition();
            const Quaternionf rotation = child.GetRotation();

            ASSERT_TRUE(child.SetParent(&parent, keep ? Transform::kKeepWorldPose : Transform::kKeepLocalPose));
            if (keep)
            {
                EXPECT_TRUE(Near(child.GetPosition(), position)) << p.what;
                EXPECT_TRUE(SameRotation(child.GetRotation(), rotation)) << p.what;
                if (p.scaleExpressible)
                {
                    EXPECT_TRUE(Near(child.GetWorldScaleLossy(), Vector3f(1, 1, 1))) << p.what;
                }
            }
            else
            {
                // Compared exactly, since keeping the local pose must not recompute the stored
                // values. The world position is derived through the parent, so it only has to be
                // near.
                EXPECT_EQ(child.GetLocalPosition(), Vector3f(1, 2, 3)) << p.what;
                EXPECT_TRUE(Near(child.GetPosition(), parent.TransformPoint(Vector3f(1, 2, 3)))) << p.what;
            }
        }
    }
}

// The local scale is divided by the parent's, axis by axis: 3/2 = 1.5, 3/4 = 0.75 and 3/0.5 = 6.
// The child began with a uniform scale and ends with a non-uniform one, so its transform type has
// to be updated along with the scale. SetParent is called without an option here, which shows that
// keeping the world pose is the default.
TEST_F(TransformHierarchyTest, ReparentingUnderScaledParentKeepsTheWorldScale)
{
    Transform& parent = Make("parent");
    parent.SetLocalScale(Vector3f(2, 4, 0.5f));
    Transform& child = Make("child");
    child.SetLocalScale(Vector3f(3, 3, 3));
    ASSERT_TRUE(child.SetParent(&parent));
    EXPECT_TRUE(Near(child.GetLocalScale(), Vector3f(1.5f, 0.75f, 6)));
    EXPECT_TRUE(Near(child.GetWorldScaleLossy(), Vector3f(3, 3, 3)));
    EXPECT_EQ(child.GetLocalTransformType(), kTransformNonUniformScale);
}

// A parent flattened to zero scale (a panel that pops in from nothing) has no inverse: the
// re-parented child keeps its local scale instead of being flattened for good.
TEST_F(TransformHierarchyTest, ReparentingUnderZeroScaledParentKeepsTheLocalScale)
{
    Transform& parent = Make("parent");
    parent.SetLocalScale(Vector3f(0, 0, 0));
    Transform& child = Make("child");
    child.SetLocalScale(Vector3f(2, 2, 2));
    ASSERT_TRUE(child.SetParent(&parent));
    EXPECT_EQ(child.GetLocalScale(), Vector3f(2, 2, 2));
    // Bringing the parent back to scale 1 shows that nothing was lost: the child's local 2 gives a
    // world scale of 2 again. Had the move stored zero, the child would stay flat whatever the
    // parent did.
    parent.SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(Near(child.GetWorldScaleLossy(), Vector3f(2, 2, 2)));
}

// Pins down the order of the messages. The whole subtree hears the "before" message first; then
// each transform in turn gets its change message followed by its parent message; last come the old
// parent and the new parent. Handlers may depend on any of these positions, so a reordering is a
// change of behaviour.
TEST_F(TransformHierarchyTest, ReparentingSendsTheMessageSequenceWithChangeBits)
{
    struct Case
    {
        Transform::SetParentOption option;
        const char* movedBits;
        const char* childBits;
    };
    // Keeping the local pose changes the world pose, so a reports 0x20 for the new parent together
    // with the pose bits 0xb, giving 0x2b. Keeping the world pose leaves just 0x20. The descendant
    // a1 gets 0x100 on top in both cases, the mark of a change inherited from above.
    const Case cases[] = {{Transform::kKeepLocalPose, "0x2b", "0x12b"}, {Transform::kKeepWorldPose, "0x20", "0x121"}};
    for (const Case& c : cases)
    {
        MakeTree();
        ASSERT_TRUE(a->SetParent(b, c.option));
        EXPECT_THAT(MessageLog(),
                    ElementsAre("a:OnBeforeTransformParentChanged", "a1:OnBeforeTransformParentChanged",
                                std::string("a:OnTransformChanged:") + c.movedBits, "a:OnTransformParentChanged",
                                std::string("a1:OnTransformChanged:") + c.childBits, "a1:OnTransformParentChanged",
                                "root:OnTransformChildrenChanged", "b:OnTransformChildrenChanged"))
            << c.movedBits;
        // The next pass builds objects with the same names, so leftovers here could not be told
        // apart from its own messages.
        MessageLog().clear();
    }
}

// The game object the handler below switches off when "a" is told its parent changed.
Derud::GameObject* gSwitchOffOnParentChange = nullptr;

// Every listening object reports through the same hook, so the handler filters on both the message
// and the name; without the name test it would also fire for a1. The target comes from the global
// above, and a null target makes the handler do nothing.
void SwitchOffWhenAMoves(Derud::Component& self, const std::string& message)
{
    if (message == "OnTransformParentChanged" && std::string(self.GetName()) == "a" && gSwitchOffOnParentChange != nullptr)
        gSwitchOffOnParentChange->Deactivate();
}

// A moved subtree whose states all stay as they were takes one activation walk, not one per
// transform; a handler that runs between the walks (here one that switches a child off) brings
// the per-transform walks back. Either way every cached state ends as a fresh computation says.
TEST_F(TransformHierarchyTest, ReparentingLeavesEveryCachedActiveStateAsAFreshComputationSays)
{
    MakeTree();
    Transform& off = Make("off", nullptr, true);
    off.GetGameObject().Deactivate();
    Transform* const all[] = {root, a, a1, b, &off};
    // Compares the cached state of every object, not just the moved ones, with a state computed
    // anew. The bool is turned into 1 or 0 so that it can be compared with the cache, and the step
    // name tells which move left a stale value.
    auto expectSettled = [&](const char* step) {
        for (Transform* t : all)
        {
            Derud::GameObject& go = t->GetGameObject();
            EXPECT_EQ(go.IsActiveIgnoreImplicitPrefab() ? 1 : 0, go.GetActiveStateCache()) << step << ": " << go.GetName();
        }
    };

    ASSERT_TRUE(a->SetParent(&off, Transform::kKeepWorldPose));
    expectSettled("under an inactive parent");
    // a1 was not itself switched off: it is inactive purely because off, two levels up, is. This
    // shows that the move reached below the moved transform.
    EXPECT_FALSE(a1->GetGameObject().IsActive());

    ASSERT_TRUE(a->SetParent(b, Transform::kKeepWorldPose));
    expectSettled("back under an active one");
    EXPECT_TRUE(a1->GetGameObject().IsActive());

    // The target must be set before the move, because the handler runs inside SetParent. It
    // switches a1 off after a has heard of its new parent, while the move is still being
    // processed.
    gSwitchOffOnParentChange = &a1->GetGameObject();
    MessageAction() = &SwitchOffWhenAMoves;
    ASSERT_TRUE(a->SetParent(root, Transform::kKeepWorldPose));
    // The hook and its target are cleared before anything else moves, or the later SetParent would
    // switch a1 off a second time.
    MessageAction() = nullptr;
    gSwitchOffOnParentChange = nullptr;
    expectSettled("a child switched off by a handler");
    // The handler switched off a1 alone, so a must come out active below the active root; the
    // interruption may affect neither a nor its siblings.
    EXPECT_TRUE(a->GetGameObject().IsActive());
    EXPECT_FALSE(a1->GetGameObject().IsActive());

    // Undoes what the handler did, so that in the last move the only reason for a1 to be inactive
    // is the parent named off.
    a1->GetGameObject().Activate();
    ASSERT_TRUE(a->SetParent(&off, Transform::kKeepLocalPose));
    expectSettled("moved again");
    EXPECT_TRUE(m_Errors.Entries().empty());
}

// Suppressing the messages also switches off the pose correction: although the world pose is asked
// for, a keeps its local (1, 1, 1). Its world position therefore changes with the new parent.
TEST_F(TransformHierarchyTest, NoParentMessagesOptionSendsNothingAndKeepsLocalValues)
{
    MakeTree();
    b->SetLocalPosition(Vector3f(10, 0, 0));
    a->SetLocalPosition(Vector3f(1, 1, 1));
    // Fills the cache of a1 on purpose. Without a valid cache before the move, finding it invalid
    // afterwards would prove nothing.
    a1->GetLocalToWorldMatrix();
    MessageLog().clear();
    // Combining two enumerators gives an integer, which C++ does not convert back to the enum by
    // itself, hence the cast.
    ASSERT_TRUE(a->SetParent(b, (Transform::SetParentOption)(Transform::kKeepWorldPose | Transform::kNoParentMessages)));
    EXPECT_THAT(MessageLog(), IsEmpty());
    EXPECT_EQ(a->GetLocalPosition(), Vector3f(1, 1, 1));
    EXPECT_EQ(a->GetParent(), b);
    // The caches of the moved subtree are invalid all the same.
    EXPECT_FALSE(a1->IsCachedLocalToWorldValid());
    // Nothing on the chain is rotated or scaled, so the positions simply add up: b at (10, 0, 0)
    // plus a at (1, 1, 1), with a1 at its origin, gives (11, 1, 1).
    EXPECT_TRUE(Near(a1->GetLocalToWorldMatrix().GetPosition(), Vector3f(11, 1, 1)));
}

// A change made without notification stays pending and is merged into the next message. Here a1
// would get 0x121 from the move; with its own rotation bit 0x2 pending it gets 0x23 instead, that
// is 0x21 plus 0x2 and without the inherited mark 0x100. Sending also empties the pending bits.
TEST_F(TransformHierarchyTest, ChildWithOwnPendingChangesReportsThemAsItsOwn)
{
    MakeTree();
    a1->SetLocalRotationOnCompareWithoutNotification(AxisAngle(Vector3f(0, 1, 0), 30));
    EXPECT_EQ(a1->GetPendingChangeBits(), Transform::kRotationChanged);
    ASSERT_TRUE(a->SetParent(b, Transform::kKeepWorldPose));
    EXPECT_THAT(MessagesOf("a1:OnTransformChanged"), ElementsAre("a1:OnTransformChanged:0x23"));
    EXPECT_EQ(a1->GetPendingChangeBits(), 0);
}

// Built the way loading builds objects (produced, linked, not yet awakened): the first
// notification also carries the bits the constructor left pending.
TEST_F(TransformHierarchyTest, FirstNotificationCarriesTheConstructionBits)
{
    Derud::GameObject& go = *static_cast<Derud::GameObject*>(Object::Produce(CLASS_GameObject));
    go.Reset();
    go.SetName("fresh");
    Transform& t = *static_cast<Transform*>(Object::Produce(CLASS_Transform));
    t.Reset();
    Derud::Component& listener = *static_cast<Derud::Component*>(Object::Produce(CLASS_TransformListener));
    Derud::GameObject::AddComponentInternal(go, t);
    Derud::GameObject::AddComponentInternal(go, listener);
    // The components were linked with the internal call, so the set of supported messages is
    // marked dirty by hand before the transform is asked whether anyone wants its change message.
    go.SetSupportedMessagesDirty();
    ASSERT_TRUE(t.GetWantsChangeMessage());
    // The value is the position, rotation and scale bits together: 0x1 + 0x2 + 0x8 = 0xb.
    EXPECT_EQ(t.GetPendingChangeBits(), 0xb);

    t.SendTransformChanged(Transform::kNoChanges);
    EXPECT_THAT(MessageLog(), ElementsAre("fresh:OnTransformChanged:0xb"));
    MessageLog().clear();
    // A call that names no changes still sends a message. The first one above carried what was
    // pending and used it up, so the second reports 0x0.
    t.SendTransformChanged(Transform::kNoChanges);
    EXPECT_THAT(MessageLog(), ElementsAre("fresh:OnTransformChanged:0x0"));
}

// Reading links checks the class of what an id names: a father id that names a game object (or
// any other non-transform) leaves the link null instead of treating the object as a transform.
TEST_F(TransformHierarchyTest, LinksToObjectsOfAnotherClassStayNull)
{
    Transform& t = Make("t");
    ImmediatePtr<Transform> father;
    EXPECT_EQ(father.SetObjectChecked(&t.GetGameObject()), nullptr);
    EXPECT_EQ(father.GetPointer(), nullptr);
    EXPECT_FALSE(m_Errors.Texts().empty());
    EXPECT_EQ(father.SetObjectChecked(&t), &t);
    UI::RectTransform& rect = MakeRect("rect");
    // The check accepts derived classes as well: a RectTransform is a Transform, so it may be a
    // father. A test for the exact class would break such links.
    EXPECT_EQ(father.SetObjectChecked(&rect), &rect);
}

// kTransformChanged goes only where a component asked for it; the parent-change messages still
// reach every game object of the moved subtree that handles them.
TEST_F(TransformHierarchyTest, ChangeMessageGoesOnlyToRegisteredHandlers)
{
    Transform& parent = Make("parent", nullptr, true);
    Transform& watched = Make("watched", &parent);
    // Makes the parent messages of this object show up in the log while it still does not ask for
    // change messages, as the checks below confirm.
    Watch(watched);
    Transform& plain = Make("plain", &watched);
    Transform& listening = Make("listening", &plain, true);
    Transform& other = Make("other", nullptr, true);
    Settle(parent);
    Settle(other);

    EXPECT_TRUE(parent.GetWantsChangeMessage());
    EXPECT_FALSE(watched.GetWantsChangeMessage());
    EXPECT_FALSE(plain.GetWantsChangeMessage());
    EXPECT_TRUE(listening.GetWantsChangeMessage());

    parent.SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_THAT(MessageLog(), ElementsAre("parent:OnTransformChanged:0x1", "listening:OnTransformChanged:0x101"));
    // No message was sent to plain, yet its cached matrix must be dropped; invalidation does not
    // depend on anyone listening.
    EXPECT_FALSE(plain.IsCachedLocalToWorldValid());
    MessageLog().clear();

    // The moved transform gets its two parent messages but no change message. The inherited 0x121
    // goes to listening, the same value that a descendant gets in the message sequence test when
    // the world pose is kept.
    ASSERT_TRUE(watched.SetParent(&other));
    EXPECT_THAT(MessageLog(),
                ElementsAre("watched:OnBeforeTransformParentChanged", "listening:OnBeforeTransformParentChanged",
                            "watched:OnTransformParentChanged", "listening:OnTransformChanged:0x121",
                            "listening:OnTransformParentChanged", "parent:OnTransformChildrenChanged",
                            "other:OnTransformChildrenChanged"));
}

// The wish for change messages has to follow the component list both ways. Taking the listener out
// must clear it, so that moving the transform afterwards sends nothing.
TEST_F(TransformHierarchyTest, RemovingTheListenerStopsTheChangeMessage)
{
    Transform& t = Make("t", nullptr, true);
    Settle(t);
    Derud::GameObject& go = t.GetGameObject();
    go.RemoveComponentAtIndex(go.GetComponentIndex(go.QueryComponentImplementation(CLASS_TransformListener)));
    EXPECT_FALSE(t.GetWantsChangeMessage());
    t.SetLocalPosition(Vector3f(0, 1, 0));
    EXPECT_THAT(MessageLog(), IsEmpty());
}

// --- sibling order and removal --------------------------------------------------------------------

TEST_F(TransformHierarchyTest, SiblingIndexMovesWithinTheParentsList)
{
    struct Case
    {
        const char* what;
        int index;
        std::vector<std::string> order;
        bool notified;
    };
    const std::vector<Case> cases = {
        {"first", 0, {"c1", "c0", "c2", "c3"}, true},
        {"negative means last", -1, {"c0", "c2", "c3", "c1"}, true},
        {"largest int means last", INT_MAX, {"c0", "c2", "c3", "c1"}, true},
        {"middle", 2, {"c0", "c2", "c1", "c3"}, true},
        {"its own index", 1, {"c0", "c1", "c2", "c3"}, false},
    };
    for (const Case& c : cases)
    {
        Transform& parent = Make("parent");
        Make("c0", &parent);
        // Only the moved child listens, so the expected log holds just its own two messages, with
        // 0x80 as the bit for a changed sibling order.
        Transform& moved = Make("c1", &parent, true);
        Make("c2", &parent);
        Make("c3", &parent);
        Settle(parent);
        moved.SetSiblingIndexInternal(c.index, true);
        EXPECT_EQ(ChildNames(parent), c.order) << c.what;
        if (c.notified)
        {
            EXPECT_THAT(MessageLog(), ElementsAre("c1:OnTransformChanged:0x80", "c1:OnTransformParentChanged")) << c.what;
        }
        else
        {
            EXPECT_THAT(MessageLog(), IsEmpty()) << c.what;
        }
        MessageLog().clear();
    }
}

// Unlike a real change of parent, a change of sibling order is announced only if the transform
// wants change messages. The moved child is watched, so a parent message would appear in the log,
// yet none is sent.
TEST_F(TransformHierarchyTest, SiblingOrderChangeOfATransformNobodyListensToSendsNothing)
{
    Transform& parent = Make("parent");
    Make("c0", &parent);
    Transform& moved = Make("c1", &parent);
    Watch(moved);
    Settle(parent);
    moved.SetSiblingIndexInternal(0, true);
    EXPECT_THAT(ChildNames(parent), ElementsAre("c1", "c0"));
    EXPECT_THAT(MessageLog(), IsEmpty());
}

// Taking a transform off its parent's list is one half of unlinking; the father link is left for
// the caller to deal with. With the argument true, the subtree and the parent are told in the same
// order as for a move, but no new parent follows. With false the list changes silently.
TEST_F(TransformHierarchyTest, RemoveFromParentLeavesTheListButKeepsTheFather)
{
    MakeTree();
    a->RemoveFromParent(true);
    EXPECT_THAT(ChildNames(*root), ElementsAre("b"));
    EXPECT_EQ(a->GetParent(), root);
    EXPECT_EQ(a->GetOrder(), 1); // not listed: the parent's child count
    EXPECT_THAT(MessageLog(), ElementsAre("a:OnBeforeTransformParentChanged", "a1:OnBeforeTransformParentChanged",
                                          "a:OnTransformChanged:0x20", "a:OnTransformParentChanged",
                                          "a1:OnTransformChanged:0x121", "a1:OnTransformParentChanged",
                                          "root:OnTransformChildrenChanged"));
    MessageLog().clear();
    b->RemoveFromParent(false);
    EXPECT_EQ(root->GetChildrenCount(), 0);
    EXPECT_THAT(MessageLog(), IsEmpty());
}

// The edge cases matter most here: a root is its own root, has depth 0 and order 0, and a
// transform counts as its own child in IsChildOrSameTransform. Find looks at direct children
// alone, so the grandchild a1 gives end().
TEST_F(TransformHierarchyTest, QueriesOverTheTree)
{
    MakeTree();
    EXPECT_EQ(&a1->GetRoot(), root);
    EXPECT_EQ(&root->GetRoot(), root);
    EXPECT_EQ(GetTransformDepth(*a1), 2);
    EXPECT_EQ(GetTransformDepth(*root), 0);
    EXPECT_TRUE(IsChildOrSameTransform(*a1, *root));
    EXPECT_TRUE(IsChildOrSameTransform(*a1, *a1));
    EXPECT_FALSE(IsChildOrSameTransform(*a1, *b));
    EXPECT_FALSE(IsChildOrSameTransform(*root, *a));
    EXPECT_EQ(root->Find(b), root->begin() + 1);
    EXPECT_EQ(root->Find(a1), root->end());
    EXPECT_EQ(b->GetOrder(), 1);
    EXPECT_EQ(root->GetOrder(), 0);
    root->ClearChild(a);
    EXPECT_THAT(ChildNames(*root), ElementsAre("b"));
}

// --- notification helpers -----------------------------------------------------------------------

TEST_F(TransformHierarchyTest, ModifiedTransformsAreFlushedOncePerSubtree)
{
    MakeTree();
    a->SetLocalPositionOnCompareWithoutNotification(Vector3f(1, 0, 0));
    a1->SetLocalScaleOnCompareWithoutNotification(Vector3f(2, 2, 2));
    b->SetLocalRotationOnCompareWithoutNotification(AxisAngle(Vector3f(1, 0, 0), 10));
    EXPECT_THAT(MessageLog(), IsEmpty());
    root->SendTransformChangedToModifiedTransforms();
    // a covers its subtree: a1 hears the inherited change with its own scale bit merged in.
    EXPECT_THAT(MessageLog(), ElementsAre("a:OnTransformChanged:0x1", "a1:OnTransformChanged:0x9", "b:OnTransformChanged:0x2"));
    EXPECT_EQ(a->GetPendingChangeBits(), 0);
    EXPECT_EQ(a1->GetPendingChangeBits(), 0);
    MessageLog().clear();
    // The first call used up the pending bits, so calling it again finds nothing to send.
    root->SendTransformChangedToModifiedTransforms();
    EXPECT_THAT(MessageLog(), IsEmpty());
}

TEST_F(TransformHierarchyTest, SetCacheDirtyMarksTheSubtreeAndSendsNothing)
{
    MakeTree();
    // All four caches are made valid first, so that the checks below can tell the marked subtree
    // from the untouched root and b.
    for (Transform* t : {root, a, a1, b})
        t->GetLocalToWorldMatrix();
    // Cleared beforehand so that the true value at the end can only come from SetCacheDirty, which
    // sets the flag although it sends no message.
    a->SetHasChanged(false);
    a->SetCacheDirty();
    EXPECT_THAT(MessageLog(), IsEmpty());
    EXPECT_TRUE(root->IsCachedLocalToWorldValid());
    EXPECT_FALSE(a->IsCachedLocalToWorldValid());
    EXPECT_FALSE(a1->IsCachedLocalToWorldValid());
    EXPECT_TRUE(b->IsCachedLocalToWorldValid());
    EXPECT_TRUE(a->GetHasChanged());
}

// Pre-order means that a parent comes before its children and a whole branch before the next
// sibling, so a1 is reached before b.
TEST_F(TransformHierarchyTest, BroadcastReachesTheSubtreeInPreOrder)
{
    MakeTree();
    MessageData data;
    root->BroadcastMessageAny(kOnRectTransformRemoved, data);
    EXPECT_THAT(MessageLog(), ElementsAre("root:OnRectTransformRemoved", "a:OnRectTransformRemoved", "a1:OnRectTransformRemoved",
                                          "b:OnRectTransformRemoved"));
}

TEST_F(TransformHierarchyTest, ResetAndPlainAwakeNotify)
{
    Transform& t = Make("t", nullptr, true);
    Settle(t);
    // Moves the transform away from the origin, so that the position read after Reset shows a real
    // change.
    t.SetLocalPosition(Vector3f(5, 5, 5));
    MessageLog().clear();
    t.Reset();
    EXPECT_EQ(t.GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_THAT(MessageLog(), ElementsAre("t:OnTransformChanged:0xb"));
    MessageLog().clear();
    // Awakening reports the full pose as Reset does and adds the bit 0x40, which gives 0x4b.
    // Nothing has changed in between, so the message does not depend on a difference in values.
    t.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_THAT(MessageLog(), ElementsAre("t:OnTransformChanged:0x4b"));
}

// --- activation guard ----------------------------------------------------------------------------

// A component that tries to re-parent a transform while its own game object is being
// deactivated: the hierarchy must not change under a running activation walk.
constexpr ClassIDType CLASS_ReparentOnDeactivate = (ClassIDType)317;
// The component below is created by the object model, so the test passes its arguments and gets
// the result through these globals. The result starts as true: only a call that really ran and was
// refused can turn it to false.
Transform* gReparentTarget = nullptr;
Transform* gReparentNewParent = nullptr;
bool gReparentResult = true;

class ReparentOnDeactivate : public Derud::Component
{
    REGISTER_DERIVED_CLASS(ReparentOnDeactivate, Derud::Component)

public:
    ReparentOnDeactivate(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
    // Runs in the middle of the deactivation of its own game object, which is the moment the guard
    // has to cover. Without a target it does nothing, so other deactivations leave the recorded
    // result alone.
    void Deactivate(Derud::DeactivateOperation) override
    {
        if (gReparentTarget != nullptr)
            gReparentResult = gReparentTarget->SetParent(gReparentNewParent);
    }

protected:
    ~ReparentOnDeactivate() override {}
};

// Takes the place of the registration callback in the options, so it has to register the usual
// test classes itself before adding its own.
void RegisterReparentClasses()
{
    RegisterTestClasses();
    RegisterInitializeClassCallback(CLASS_ReparentOnDeactivate, &ReparentOnDeactivate::RegisterClass, nullptr, nullptr, nullptr);
}

// Stands apart from the other fixtures because its object model must be set up with an additional
// class. Options is static since it is called while the members are still being constructed, and
// the message handlers are initialised in the constructor body, after the model exists.
class TransformActivationGuardTest : public ::testing::Test
{
protected:
    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options = TransformModelOptions();
        options.registerTestClasses = &RegisterReparentClasses;
        return options;
    }
    TransformActivationGuardTest() : m_Model(Options()) { Derud::GameObject::InitializeMessageHandlers(); }

    ScopedObjectModel m_Model;
    ErrorCapture m_Errors;
};

TEST_F(TransformActivationGuardTest, SetParentIsRefusedWhileTheParentIsBeingDeactivated)
{
    Derud::GameObject& parentGO = CreateGameObject("parent", "Transform", nullptr);
    Derud::GameObject& childGO = CreateGameObject("child", "Transform", nullptr);
    Transform* parent = static_cast<Transform*>(parentGO.QueryComponentTransform());
    Transform* child = static_cast<Transform*>(childGO.QueryComponentTransform());
    ASSERT_TRUE(child->SetParent(parent));
    std::string error;
    // The component goes on the parent and not on the child: the child's hierarchy is then changed
    // from inside the walk that deactivates the parent.
    ASSERT_NE(AddComponent(parentGO, CLASS_ReparentOnDeactivate, nullptr, &error), nullptr) << error;

    gReparentTarget = child;
    gReparentNewParent = nullptr;
    parentGO.Deactivate();
    // Cleared at once, so that a later deactivation cannot attempt the move again and overwrite
    // the result.
    gReparentTarget = nullptr;

    EXPECT_FALSE(gReparentResult);
    EXPECT_EQ(child->GetParent(), parent);
    // The refusal is reported once and names the child, the object whose move was asked for,
    // although the parent is the one being deactivated. Cycles and dying objects are refused
    // silently; this case is not.
    ASSERT_EQ(m_Errors.Entries().size(), 1u);
    EXPECT_EQ(m_Errors.Entries()[0].text, "Cannot change GameObject hierarchy while activating or deactivating the parent.");
    EXPECT_EQ(m_Errors.Entries()[0].mode & kLogModeError, kLogModeError);
    EXPECT_EQ(m_Errors.Entries()[0].instanceID, child->GetInstanceID());
}

// --- scene roots -------------------------------------------------------------------------------

TEST_F(TransformHierarchyTest, RootsJoinAndLeaveTheActiveScene)
{
    DerudScene scene;
    GetSceneManager().SetActiveScene(&scene);
    Transform& parent = Make("parent");
    Transform& child = Make("child");
    EXPECT_TRUE(parent.IsSceneRoot());
    EXPECT_TRUE(child.IsSceneRoot());
    EXPECT_EQ(scene.GetRootCount(), 2u);

    ASSERT_TRUE(child.SetParent(&parent));
    EXPECT_FALSE(child.IsSceneRoot());
    EXPECT_EQ(scene.GetRootCount(), 1u);
    EXPECT_EQ(child.GetScene(), &scene);

    ASSERT_TRUE(child.SetParent(nullptr));
    EXPECT_TRUE(child.IsSceneRoot());
    EXPECT_EQ(scene.GetRootCount(), 2u);
}

// The tree is made before the scene becomes active, so neither object is on its root list.
// Detaching would normally add the child, but a persistent one stays out and the count remains 0.
TEST_F(TransformHierarchyTest, UnparentedPersistentTransformJoinsNoScene)
{
    Transform& parent = Make("parent");
    Transform& child = Make("child", &parent);
    DerudScene scene;
    GetSceneManager().SetActiveScene(&scene);
    child.SetIsPersistent(true);
    ASSERT_TRUE(child.SetParent(nullptr));
    EXPECT_FALSE(child.IsSceneRoot());
    EXPECT_EQ(scene.GetRootCount(), 0u);
    child.SetIsPersistent(false);
}

// A scene that is being loaded takes precedence over the active one, so a new root goes to the
// loading scene and the active one stays empty.
TEST_F(TransformHierarchyTest, LoadedRootsJoinTheSceneBeingLoaded)
{
    DerudScene active;
    DerudScene loading;
    GetSceneManager().SetActiveScene(&active);
    GetSceneManager().AddLoadedScene(&loading);
    Transform& t = Make("t");
    EXPECT_EQ(t.GetScene(), &loading);
    EXPECT_EQ(loading.GetRootCount(), 1u);
    EXPECT_EQ(active.GetRootCount(), 0u);
    // Cleanup leaves the scene's list.
    DestroyObjectHighLevel(&t.GetGameObject());
    EXPECT_EQ(loading.GetRootCount(), 0u);
}

// --- consistency after loading ------------------------------------------------------------------

TEST_F(TransformHierarchyTest, ConsistencyZeroesNonFiniteValuesAndNormalisesTheRotation)
{
    struct Case
    {
        const char* what;
        Quaternionf rotation;
        Vector3f position;
        Vector3f scale;
        Quaternionf expectedRotation;
        Vector3f expectedPosition;
        Vector3f expectedScale;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"NaN rotation", Quaternionf(nan, nan, nan, nan), Vector3f(1, 2, 3), Vector3f(1, 1, 1), Quaternionf::identity,
         Vector3f(1, 2, 3), Vector3f(1, 1, 1)},
        {"NaN position component", Quaternionf::identity, Vector3f(1, nan, 3), Vector3f(1, 1, 1), Quaternionf::identity,
         Vector3f(1, 0, 3), Vector3f(1, 1, 1)},
        {"infinite scale component", Quaternionf::identity, Vector3f(0, 0, 0), Vector3f(2, -inf, 2), Quaternionf::identity,
         Vector3f(0, 0, 0), Vector3f(2, 0, 2)},
        {"unnormalised rotation", Quaternionf(0, 0, 2, 2), Vector3f(0, 0, 0), Vector3f(1, 1, 1),
         Quaternionf(0, 0, 0.70710677f, 0.70710677f), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
        {"one infinite rotation component", Quaternionf(inf, 0, 0, 1), Vector3f(0, 0, 0), Vector3f(1, 1, 1), Quaternionf::identity,
         Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    };
    for (const Case& c : cases)
    {
        Transform& t = Make("t");
        // The values are stored without notification, so that bad numbers reach the transform just
        // as they are and no message handling is involved.
        t.SetLocalRotationWithoutNotification(c.rotation);
        t.SetLocalPositionWithoutNotification(c.position);
        t.SetLocalScaleOnCompareWithoutNotification(c.scale);
        t.CheckConsistency();
        EXPECT_TRUE(SameRotation(t.GetLocalRotation(), c.expectedRotation, 1e-6f)) << c.what;
        // Exact comparison also proves that no NaN survived, because a NaN is not equal to
        // anything.
        EXPECT_EQ(t.GetLocalPosition(), c.expectedPosition) << c.what;
        EXPECT_EQ(t.GetLocalScale(), c.expectedScale) << c.what;
    }
    EXPECT_THAT(m_Errors.Texts(), IsEmpty());
}

// Loaded links come from a file: a child that failed to load, a child claiming another parent,
// a child listed twice, and a parent that does not list its child.
TEST_F(TransformHierarchyTest, ConsistencyRepairsLoadedChildLinks)
{
    Transform& parent = Make("parent");
    Transform& other = Make("other");
    Transform& kept = Make("kept", &parent);
    Transform& foreign = Make("foreign", &other);
    Transform& unlisted = Make("unlisted");
    // Sets the father link alone; the parent's list does not learn of it, which is the one-sided
    // link the child's own repair has to complete.
    unlisted.SetParentInternal(&parent);

    Transform::TransformComList& children = parent.GetChildrenInternal();
    children.clear();
    children.push_back(ImmediatePtr<Transform>(nullptr));
    children.push_back(ImmediatePtr<Transform>(&kept));
    children.push_back(ImmediatePtr<Transform>(&foreign));
    children.push_back(ImmediatePtr<Transform>(&kept));
    children.push_back(ImmediatePtr<Transform>(&kept));

    // The child repairs its own side by appending itself to its father's list, without cleaning
    // the other entries: five entries become six. Those are left for the parent's check.
    unlisted.CheckConsistency();
    EXPECT_EQ(parent.GetChildrenCount(), 6);
    EXPECT_EQ(parent.GetChildPtr(5), &unlisted);

    // Anything logged by the child's repair is dropped, so the count below covers the parent's
    // repair alone.
    m_Errors.Clear();
    parent.CheckConsistency();
    EXPECT_THAT(ChildNames(parent), ElementsAre("kept", "unlisted"));
    // Errors follow the order of the entries. The two extra copies of kept give a single error,
    // and it comes before the one for foreign because the first kept stands earlier in the list.
    ASSERT_EQ(m_Errors.Entries().size(), 3u);
    EXPECT_EQ(m_Errors.Entries()[0].text, "CheckConsistency: Transform child can't be loaded");
    EXPECT_EQ(m_Errors.Entries()[0].instanceID, parent.GetInstanceID());
    EXPECT_EQ(m_Errors.Entries()[1].text,
              "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent");
    EXPECT_EQ(m_Errors.Entries()[1].instanceID, kept.GetInstanceID());
    EXPECT_EQ(m_Errors.Entries()[2].text, "CheckConsistency: Transform child has another parent");
    EXPECT_EQ(m_Errors.Entries()[2].instanceID, foreign.GetInstanceID());
    for (const ErrorCapture::Entry& e : m_Errors.Entries())
        EXPECT_EQ(e.mode & kLogModeError, kLogModeError);
    // Dropping the foreign entry must not touch the child's real family: its own parent still
    // lists it.
    EXPECT_THAT(ChildNames(other), ElementsAre("foreign"));
}

// Child lists of every mix (missing entries, children of another parent, children listed many
// times, anywhere in the list) are repaired exactly as an entry-by-entry repair does it: the
// same children kept in the same order and the same errors in the same order.
TEST_F(TransformHierarchyTest, ConsistencyRepairOfMixedChildListsMatchesTheEntryByEntryRepair)
{
    Transform& parent = Make("parent");
    Transform& other = Make("other");
    std::vector<Transform*> pool = {nullptr, &Make("k0", &parent), &Make("k1", &parent), &Make("k2", &parent),
                                    &Make("k3", &parent), &Make("f0", &other), &Make("f1", &other)};
    // Positions 1 to 4 of the pool, which are k0 to k3. The null before them and the two foreign
    // children after them can enter the list only through the random inserts.
    const std::vector<Transform*> listed(pool.begin() + 1, pool.begin() + 5);
    // A fixed seed makes every run build the same lists, so a failing round number can be
    // reproduced. The unsigned arithmetic wraps around by definition, which the generator relies
    // on.
    uint32_t seed = 12345;
    for (int round = 0; round < 40; ++round)
    {
        std::vector<Transform*> entries;
        // Every child of the parent listed at least once, so no repair adds one at the end.
        for (Transform* t : listed)
            entries.push_back(t);
        // Runs from 0 to 12 additional entries, so rounds 0, 13, 26 and 39 check that an intact
        // list passes unchanged and without errors.
        const int extra = round % 13;
        for (int i = 0; i < extra; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            // Place and entry are taken from different bits of the seed. The modulus size + 1
            // allows an insert at the very end as well.
            entries.insert(entries.begin() + (seed >> 8) % (entries.size() + 1), pool[(seed >> 20) % pool.size()]);
        }

        // The entry-by-entry repair: at each entry in turn, drop it with its error when missing
        // or naming another father, else drop the later entries of it (one error when any).
        std::vector<Transform*> expected = entries;
        std::vector<std::pair<std::string, int>> expectedErrors;
        // The index advances only past an entry that is kept; after an erase the next entry has
        // moved into the same place. For k0, f0, k0, f0 the result is k0 alone, with one error for
        // the repeated k0 and then one for each f0.
        for (size_t i = 0; i < expected.size();)
        {
            Transform* child = expected[i];
            if (child == nullptr)
            {
                expectedErrors.emplace_back("CheckConsistency: Transform child can't be loaded", parent.GetInstanceID());
                expected.erase(expected.begin() + i);
                continue;
            }
            if (child->GetParent() != &parent)
            {
                expectedErrors.emplace_back("CheckConsistency: Transform child has another parent", child->GetInstanceID());
                expected.erase(expected.begin() + i);
                continue;
            }
            // Copies of a good child are removed ahead of the index, so they are gone before the
            // loop gets to them, and the flag reduces any number of them to one error.
            bool removed = false;
            for (size_t j = i + 1; j < expected.size();)
            {
                if (expected[j] == child)
                {
                    expected.erase(expected.begin() + j);
                    removed = true;
                }
                else
                    ++j;
            }
            if (removed)
                expectedErrors.emplace_back(
                    "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                    child->GetInstanceID());
            ++i;
        }

        Transform::TransformComList& children = parent.GetChildrenInternal();
        children.clear();
        // Only the list is rewritten. The father links stay as Make set them, and they decide
        // which entries belong here.
        for (Transform* t : entries)
            children.push_back(ImmediatePtr<Transform>(t));
        m_Errors.Clear();
        parent.CheckConsistency();
        std::vector<Transform*> got;
        for (int i = 0; i < parent.GetChildrenCount(); ++i)
            got.push_back(parent.GetChildPtr(i));
        EXPECT_EQ(expected, got) << "round " << round;
        std::vector<std::pair<std::string, int>> errors;
        for (const ErrorCapture::Entry& e : m_Errors.Entries())
            errors.emplace_back(e.text, e.instanceID);
        EXPECT_EQ(expectedErrors, errors) << "round " << round;
    }
    EXPECT_THAT(ChildNames(other), ElementsAre("f0", "f1"));
}

// A file whose parent links loop (a -> b -> c -> a, with d hanging below a): the repair cuts the
// loop where the chain from d enters it, reports it once, and every walk up ends afterwards.
TEST_F(TransformHierarchyTest, ConsistencyBreaksAHandMadeParentCycle)
{
    Transform& ta = Make("a");
    Transform& tb = Make("b", &ta);
    Transform& tc = Make("c", &tb);
    Transform& td = Make("d", &ta);
    // Closes the loop in both directions: c becomes the father of a, and c lists a as its child.
    // The repair must undo both halves, or the list of c would still lead back to a.
    ta.SetParentInternal(&tc);
    tc.GetChildrenInternal().push_back(ImmediatePtr<Transform>(&ta));

    // The check starts outside the loop. Going up from d the chain is a, c, b and then a again, so
    // a is the first transform met twice and loses its father. It becomes the root, with b and c
    // still hanging below it, which is why c ends at depth 2.
    td.CheckConsistency();
    EXPECT_EQ(ta.GetParent(), nullptr);
    EXPECT_THAT(ChildNames(tc), IsEmpty());
    EXPECT_EQ(&td.GetRoot(), &ta);
    EXPECT_EQ(&tc.GetRoot(), &ta);
    EXPECT_EQ(GetTransformDepth(tc), 2);
    ASSERT_EQ(m_Errors.Entries().size(), 1u);
    EXPECT_EQ(m_Errors.Entries()[0].instanceID, ta.GetInstanceID());
    EXPECT_NE(m_Errors.Entries()[0].text.find("loops back"), std::string::npos);

    // Once repaired there is nothing left to report; the activation state is computable again.
    m_Errors.Clear();
    for (Transform* t : {&ta, &tb, &tc, &td})
        t->CheckConsistency();
    EXPECT_THAT(m_Errors.Texts(), IsEmpty());
    EXPECT_TRUE(td.GetGameObject().IsActive());
}

// The smallest possible loop. BreakParentCycle returns the transform whose father link it cut, or
// null when the chain ends normally, so the second call shows that the repair is complete.
TEST_F(TransformHierarchyTest, ConsistencyBreaksATransformThatIsItsOwnParent)
{
    Transform& t = Make("t");
    t.SetParentInternal(&t);
    t.GetChildrenInternal().push_back(ImmediatePtr<Transform>(&t));
    EXPECT_EQ(t.BreakParentCycle(), &t);
    EXPECT_EQ(t.GetParent(), nullptr);
    EXPECT_EQ(t.GetChildrenCount(), 0);
    EXPECT_EQ(t.BreakParentCycle(), nullptr);
}

// A loaded transform its game object does not list is attached and awakened by the component
// repair, and the awakening walks its children: a child that lists its parent back as its own
// child made that walk endless (a stack overflow while loading). The links below are repaired
// before the awakening.
TEST_F(TransformHierarchyTest, ConsistencyRepairsTheLinksBelowBeforeTheComponentRepairAwakens)
{
    Transform& parent = Make("parent");
    Transform& child = Make("child", &parent);
    // The child now lists its own parent as a child, while the parent's father link stays null.
    // That mismatch is what marks the entry as wrong and leads to the "another parent" error
    // expected below.
    child.GetChildrenInternal().push_back(ImmediatePtr<Transform>(&parent));
    Derud::GameObject& go = parent.GetGameObject();
    Derud::GameObject::Container& components = go.GetComponentContainerInternal();
    // Takes the transform out of the game object's component list while the transform itself lives
    // on. This forces the component repair to attach and awaken it again.
    components.erase(components.begin() + go.GetComponentIndex(&parent));

    parent.CheckConsistency();
    EXPECT_THAT(ChildNames(child), IsEmpty());
    EXPECT_THAT(ChildNames(parent), ElementsAre("child"));
    EXPECT_NE(go.GetComponentIndex(&parent), -1);
    EXPECT_THAT(m_Errors.Texts(), Contains("CheckConsistency: Transform child has another parent"));
}

// The object model's own consistency pass reaches the same repair through the hierarchy hooks.
TEST_F(TransformHierarchyTest, GameObjectConsistencyBreaksTheCycleThroughTheHooks)
{
    Transform& ta = Make("a");
    Transform& tb = Make("b", &ta);
    ta.SetParentInternal(&tb);
    tb.GetChildrenInternal().push_back(ImmediatePtr<Transform>(&ta));
    tb.GetGameObject().CheckConsistency();
    EXPECT_EQ(Derud::HasTransformParentCycle(tb), false);
    // Either link of a two-node loop may be the one that is cut, so the test asks only that one of
    // them is gone.
    EXPECT_TRUE(ta.GetParent() == nullptr || tb.GetParent() == nullptr);
    EXPECT_FALSE(m_Errors.Texts().empty());
}

// The destination takes over the exact place of the source between its siblings, its children and
// its local values. The source is left with neither parent nor children, so that destroying it
// cannot take the moved subtree along.
TEST_F(TransformHierarchyTest, MergeMovesPlaceChildrenAndPendingValues)
{
    Transform& parent = Make("parent");
    Make("before", &parent);
    Transform& source = Make("source", &parent);
    Make("after", &parent);
    Transform& child = Make("child", &source);
    Transform& destination = Make("destination");
    source.SetLocalTRS(Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 1, 0), 40), Vector3f(2, 2, 2));
    // Sends off the bits left pending by construction, so that those found at the end must come
    // from the merge. The merge leaves them pending instead of sending them itself.
    destination.SendTransformChanged(Transform::kNoChanges);

    MergeTransformComponents(source, destination, true);
    EXPECT_THAT(ChildNames(parent), ElementsAre("before", "destination", "after"));
    EXPECT_EQ(destination.GetParent(), &parent);
    EXPECT_EQ(source.GetParent(), nullptr);
    EXPECT_EQ(child.GetParent(), &destination);
    EXPECT_EQ(source.GetChildrenCount(), 0);
    EXPECT_EQ(destination.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(destination.GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(destination.GetLocalTransformType(), kTransformUniformScale);
    EXPECT_EQ(destination.GetPendingChangeBits(), Transform::kPositionRotationScaleChanged);
}

// --- path lookup ----------------------------------------------------------------------------------

class TransformPathTest : public TransformTest
{
protected:
    // root: a (first, no child b), a (second) -> b -> c, x -> "dot.name", "../weird"
    void SetUp() override
    {
        root = &Make("root");
        firstA = &Make("a", root);
        secondA = &Make("a", root);
        b = &Make("b", secondA);
        c = &Make("c", b);
        x = &Make("x", root);
        // This name begins with two dots and the next is a single dot. Both are ordinary names to
        // the lookup; only a component that is exactly two dots goes up to the parent.
        dotted = &Make("..z", x);
        dot = &Make(".", x);
    }

    Transform* root = nullptr;
    Transform* firstA = nullptr;
    Transform* secondA = nullptr;
    Transform* b = nullptr;
    Transform* c = nullptr;
    Transform* x = nullptr;
    Transform* dotted = nullptr;
    Transform* dot = nullptr;
};

// An empty path gives the start itself, a trailing slash is ignored, and letter case matters. For
// "a/b" the lookup tries the first a, finds no b there and goes on to the second, so a dead end
// must not end the search.
TEST_F(TransformPathTest, RelativePaths)
{
    const std::vector<std::pair<const char*, Transform*>> cases = {
        {"", root},
        {"a", firstA},
        {"a/b", b},
        {"a/b/c", c},
        {"a/b/c/", c},
        {"a/b/", b},
        {"a/c", nullptr},
        {"b", nullptr},
        {"x/..z", dotted},
        {"x/.", dot},
        {"a/b/../b/c", c},
        {"a/b/c/../../b", b},
        {"A", nullptr},
        {"a/b/c/d", nullptr},
    };
    // Inside this loop c is the table row and hides the fixture member of the same name, which the
    // table above has already used.
    for (const auto& c : cases)
        EXPECT_EQ(FindRelativeTransformWithPath(*root, c.first, false), c.second) << "'" << c.first << "'";
}

// Going above the top gives null at once, even when more of the path follows. From c, three steps
// up pass b and the second a to reach root, where x is found.
TEST_F(TransformPathTest, ParentSteps)
{
    EXPECT_EQ(FindRelativeTransformWithPath(*root, "..", false), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(*root, "../a", false), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(*c, "..", false), b);
    EXPECT_EQ(FindRelativeTransformWithPath(*c, "../..", false), secondA);
    EXPECT_EQ(FindRelativeTransformWithPath(*c, "../../../x", false), x);
}

TEST_F(TransformPathTest, ActiveOnlyAppliesToTheFirstComponent)
{
    // With the second a inactive, only the first is left to match, and it has no b.
    secondA->GetGameObject().Deactivate();
    EXPECT_EQ(FindRelativeTransformWithPath(*root, "a/b", true), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(*root, "a/b", false), b);
    secondA->GetGameObject().Activate();
    b->GetGameObject().Deactivate();
    // Here b itself is inactive but is still found, because the flag is tested for the first
    // component and not for those after it.
    EXPECT_EQ(FindRelativeTransformWithPath(*root, "a/b", true), b);
}

TEST_F(TransformPathTest, NestingBeyondTheLimitGivesNull)
{
    // Each "a/b/.." step nests the lookup two levels deeper; 1000 of them exceed the limit.
    std::string shortPath = "a";
    std::string longPath = "a";
    for (int i = 0; i < 10; ++i)
        shortPath += "/b/..";
    for (int i = 0; i < 1000; ++i)
        longPath += "/b/..";
    // The short path stays within the limit and returns to the second a after every step. The long
    // path would end at the same place, so its null can come only from the limit.
    EXPECT_EQ(FindRelativeTransformWithPath(*root, shortPath.c_str(), false), secondA);
    EXPECT_EQ(FindRelativeTransformWithPath(*root, longPath.c_str(), false), nullptr);
    // The depth counter came back down: a normal lookup still works.
    EXPECT_EQ(FindRelativeTransformWithPath(*root, "a/b/c", false), c);
}

// A leading slash demands that the first name be a root, and without it any active object of that
// name can start the path. An absolute path given to the relative lookup ignores the start
// transform, as the search from c for "/root/a" shows. Names must match in full, so "rootx" does
// not find root.
TEST_F(TransformPathTest, AbsolutePathsSearchTheActiveGameObjects)
{
    EXPECT_EQ(FindActiveTransformWithPath("root/a/b/c"), c);
    EXPECT_EQ(FindActiveTransformWithPath("/root/x"), x);
    EXPECT_EQ(FindActiveTransformWithPath("/b"), nullptr); // not a root
    EXPECT_EQ(FindActiveTransformWithPath("b/c"), c);       // any active game object named b
    EXPECT_EQ(FindActiveTransformWithPath(""), nullptr);
    EXPECT_EQ(FindActiveTransformWithPath("/"), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(*c, "/root/a", false), firstA);
    EXPECT_EQ(FindActiveTransformWithPath("rootx"), nullptr);
}

TEST_F(TransformPathTest, TaggedGameObjectsAreSearchedFirst)
{
    // Both twins are roots with the same name, and the one made first wins while neither has a
    // tag. Giving the second a tag is enough to reverse this, with or without the leading slash.
    Transform& untagged = Make("twin");
    Transform& tagged = Make("twin");
    EXPECT_EQ(FindActiveTransformWithPath("twin"), &untagged);
    tagged.GetGameObject().SetTag(5);
    EXPECT_EQ(FindActiveTransformWithPath("twin"), &tagged);
    EXPECT_EQ(FindActiveTransformWithPath("/twin"), &tagged);
}

// The name search includes the start transform and its whole subtree, and accepts a null start. A
// calculated path leaves out the name of the ancestor it is relative to, so a transform relative
// to itself gives an empty path.
TEST_F(TransformPathTest, NamesAndPaths)
{
    EXPECT_EQ(FindTransformWithName(root, "c"), c);
    EXPECT_EQ(FindTransformWithName(root, "a"), firstA);
    EXPECT_EQ(FindTransformWithName(root, "root"), root);
    EXPECT_EQ(FindTransformWithName(root, "missing"), nullptr);
    EXPECT_EQ(FindTransformWithName(nullptr, "a"), nullptr);

    EXPECT_EQ(CalculateTransformPath(*c, secondA), "b/c");
    EXPECT_EQ(CalculateTransformPath(*c, nullptr), "root/a/b/c");
    EXPECT_EQ(CalculateTransformPath(*c, c), "");
    EXPECT_EQ(CalculateTransformPath(*c, x), "root/a/b/c"); // not an ancestor: up to the top
    // Round trip: the path is "a/b/c", and although it does not say which a is meant, the lookup
    // gets back to c because the first a is a dead end.
    EXPECT_EQ(FindRelativeTransformWithPath(*root, CalculateTransformPath(*c, root).c_str(), false), c);

    DerudStr path;
    // The separator is added only between names; appending to an empty path must not start it with
    // a slash, since that would turn it into an absolute one.
    AppendTransformPath(path, "a");
    AppendTransformPath(path, "b");
    EXPECT_EQ(path, "a/b");
}
}
