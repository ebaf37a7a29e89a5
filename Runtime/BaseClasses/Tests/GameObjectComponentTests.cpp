/*
 * Covers the component list of a game object: lookups, removal, messages to components, supported
 * message bits, hide flags, copying and field transfer. Component calls are read back from the
 * shared Log() and engine messages from m_Log. GameObject::Transfer accepts any type with the
 * right methods, so RecordingTransfer is passed to it to list the fields and to feed in values as
 * if they came from a file.
 */
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

using namespace gotest;
using Derud::Component;
using Derud::GameObject;

namespace
{
class GameObjectComponentTest : public GameObjectTest
{
};

// A minimal transfer function: records the field names in order and, when reading, stores the
// values of a few fields given by name.
struct RecordingTransfer
{
    bool reading = false;
    int flags = 0;
    int version = 0;
    unsigned int layerToRead = 0;
    // When reading: swaps the stored class ids of the first two component entries.
    bool swapComponentClassIDs = false;
    std::vector<std::string> fields;

    bool IsReading() const { return reading; }
    int GetFlags() const { return flags; }
    void SetVersion(int v) { version = v; }
    // False for whatever v is, so code that asks never takes a path for older data.
    bool IsVersionSmallerOrEqual(int v) const { return false && v == 0; }
    template<class T>
    void Transfer(T& value, const char* name, int = 0)
    {
        // Noted for every field and in both directions, so the list shows exactly what was
        // transferred and in which order.
        fields.push_back(name);
        // Has to be decided at compile time, since the assignment would not compile for every
        // field type. The name check then leaves other unsigned int fields untouched.
        if constexpr (std::is_same_v<T, unsigned int>)
        {
            if (reading && std::strcmp(name, "m_Layer") == 0)
                value = layerToRead;
        }
        if constexpr (std::is_same_v<T, GameObject::Container>)
        {
            // Only the ids are exchanged and the component references stay, so both entries end up
            // with the id of the other's class. With fewer than two components there is nothing to
            // swap.
            if (reading && swapComponentClassIDs && value.size() >= 2)
                std::swap(value[0].first, value[1].first);
        }
    }
};
}

TEST_F(GameObjectComponentTest, QueriesFollowListOrderAndDerivation)
{
    GameObject& go = MakeGameObject("Go");
    Component& box = AddRecorder(go, CLASS_BoxCollider);
    Component& sphere = AddRecorder(go, CLASS_SphereCollider);
    // Box and sphere both derive from Collider; the one added first wins.
    EXPECT_EQ(go.QueryComponentImplementation(CLASS_Collider), &box);
    EXPECT_EQ(go.QueryComponentExactTypeImplementation(CLASS_SphereCollider), &sphere);
    // The exact lookup does not accept derived classes, and no component is a plain Collider.
    EXPECT_EQ(go.QueryComponentExactTypeImplementation(CLASS_Collider), nullptr);
    EXPECT_EQ(go.CountDerivedComponents(CLASS_Collider), 2);
    // The Transform counts as well: Transform, box and sphere make 3.
    EXPECT_EQ(go.CountDerivedComponents(CLASS_Component), 3);
    EXPECT_EQ(go.QueryComponentTransform(), &go.GetComponentAtIndex(0));
    EXPECT_EQ(go.GetComponentIndex(&sphere), 2);
    // A query made on a component searches its whole game object from the front, so asking for the
    // base class finds the Transform and not the sphere itself.
    EXPECT_EQ(sphere.QueryComponent<Component>(), go.QueryComponentTransform());
    EXPECT_STREQ(sphere.GetName(), "Go");
}

TEST_F(GameObjectComponentTest, RemovedComponentIsDetachedAndOnlyTheOthersHearIt)
{
    GameObject& go = MakeGameObject("Go");
    RecorderComponent& a = AddRecorder(go, CLASS_RecorderA);
    RecorderComponent& b = AddRecorder(go, CLASS_RecorderB);
    Log().Clear();
    go.RemoveComponentAtIndex(go.GetComponentIndex(&b));
    EXPECT_EQ(Log().Filter("Message"), std::vector<std::string>{"Message(Go.RecorderA,OnDidRemoveComponent,RecorderB)"});
    // -1 is the answer for a component that is not in the list.
    EXPECT_EQ(go.GetComponentIndex(&b), -1);
    EXPECT_EQ(b.GetGameObjectPtr(), nullptr);
    EXPECT_STREQ(b.GetName(), "RecorderB") << "a detached component is named after its class";
    EXPECT_EQ(a.GetGameObjectPtr(), &go);
    // Removal only detaches; the component is still alive and has to be destroyed by the test.
    DestroySingleObject(&b);
}

TEST_F(GameObjectComponentTest, HandlerRemovingTheHandledComponentMakesTheWalkSkipTheMovedEntry)
{
    GameObject& go = MakeGameObject("Go");
    RecorderComponent& remover = AddRecorder(go, CLASS_RecorderC);
    AddRecorder(go, CLASS_RecorderA).userData = (void*)"moves into the freed place";
    AddRecorder(go, CLASS_RecorderB);
    remover.userData = &remover;
    Log().Clear();
    // The list is Transform, RecorderC, RecorderA, RecorderB. At index 1 RecorderC hears the
    // message and is removed, which shifts RecorderA to 1 and RecorderB to 2. The walk goes on
    // with index 2, so RecorderB is reached and RecorderA is passed over.
    go.SetLayer(3);
    // RecorderA moved into the freed place and is not visited; the removal itself is announced.
    EXPECT_EQ(Log().Filter("Message"), (std::vector<std::string>{"Message(Go.RecorderC,OnLayersChanged)",
                                                                 "Message(Go.RecorderA,OnDidRemoveComponent,RecorderC)",
                                                                 "Message(Go.RecorderB,OnDidRemoveComponent,RecorderC)",
                                                                 "Message(Go.RecorderB,OnLayersChanged)"}));
    EXPECT_EQ(ComponentNames(go), (std::vector<std::string>{"Transform", "RecorderA", "RecorderB"}));
    DestroySingleObject(&remover);
}

TEST_F(GameObjectComponentTest, SupportedMessageBitsAreTheUnionAndChangesAreAnnounced)
{
    GameObject& go = MakeGameObject("Go");
    RecorderComponent& a = AddRecorder(go, CLASS_RecorderA);
    // Changing the field alone does not tell the game object; its cached bits are only recomputed
    // by SetSupportedMessagesDirty.
    a.supportedMessages = 8;
    Log().Clear();
    go.SetSupportedMessagesDirty();
    EXPECT_EQ(go.GetSupportedMessages(), 8u);
    // The two are the Transform and RecorderA, so the component that caused the change is told as
    // well.
    EXPECT_EQ(Log().Filter("BitsChanged").size(), 2u) << "every component hears the new bits";
    Log().Clear();
    go.SetSupportedMessagesDirty();
    EXPECT_TRUE(Log().Filter("BitsChanged").empty()) << "unchanged bits are not announced";
    // The component still reports 8 after this, so the 0 below comes from the destruction state
    // and not from the union.
    go.WillDestroyGameObject();
    go.SetSupportedMessagesDirty();
    EXPECT_EQ(go.GetSupportedMessages(), 0u) << "bits stay 0 once destruction began";
}

TEST_F(GameObjectComponentTest, HideFlagsReachEveryComponentAndNewOnes)
{
    GameObject& go = MakeGameObject("Go");
    Component& a = AddRecorder(go, CLASS_RecorderA);
    go.SetHideFlags(5);
    EXPECT_EQ(a.GetHideFlags(), 5);
    EXPECT_EQ(go.QueryComponentTransform()->GetHideFlags(), 5);
    // Added after the flags were set, so it has to take the 5 from the game object.
    Component& b = AddRecorder(go, CLASS_RecorderB);
    EXPECT_EQ(b.GetHideFlags(), 5);
}

TEST_F(GameObjectComponentTest, CopyPropertiesResetsTheActiveCache)
{
    GameObject& source = MakeGameObject("Source");
    source.SetLayer(7);
    source.SetTag(3);
    GameObject& destination = MakeGameObject("Destination", nullptr, false);
    // Besides checking the state, this call makes the destination cache that it is inactive.
    // Without a cached value the reset below would not show.
    EXPECT_FALSE(destination.IsActive());
    source.CopyProperties(destination);
    EXPECT_STREQ(destination.GetName(), "Source");
    EXPECT_EQ(destination.GetLayer(), 7u);
    EXPECT_EQ(destination.GetTag(), 3u);
    // Has to be read before IsActive is called, which works out the state and fills the cache
    // again.
    EXPECT_EQ(destination.GetActiveStateCache(), GameObject::kActiveStateUnknown);
    // The copied own flag of the active source now counts; a stale cache would still say inactive.
    EXPECT_TRUE(destination.IsActive());
}

TEST_F(GameObjectComponentTest, FieldListOrderAndInMemoryCopyOption)
{
    GameObject& go = MakeGameObject("Go");
    RecordingTransfer write;
    go.Transfer(write);
    EXPECT_EQ(write.version, 4);
    EXPECT_EQ(write.fields, (std::vector<std::string>{"m_Component", "m_Layer", "m_Name", "m_Tag", "m_IsActive"}));
    RecordingTransfer copy;
    // With this flag set the game object leaves out m_Component and keeps its other fields, while
    // a component transfers no field at all.
    copy.flags = 0x4000;
    go.Transfer(copy);
    EXPECT_EQ(copy.fields, (std::vector<std::string>{"m_Layer", "m_Name", "m_Tag", "m_IsActive"}));
    RecordingTransfer componentCopy;
    componentCopy.flags = 0x4000;
    go.GetComponentAtIndex(0).Transfer(componentCopy);
    EXPECT_TRUE(componentCopy.fields.empty());
}

// A file's class id beside a component is only a copy: read wrong, it handed a collider to the
// transform lookups, which cast it (found by the scene-load fuzz harness).
TEST_F(GameObjectComponentTest, ComponentClassIDsReadFromAFileAreTakenFromTheComponents)
{
    GameObject& go = MakeGameObject("Go");
    Component& box = AddRecorder(go, CLASS_BoxCollider);
    Component& transform = go.GetComponentAtIndex(0);
    RecordingTransfer read;
    read.reading = true;
    // After the swap, entry 0 pairs the Transform with the id of BoxCollider and entry 1 pairs the
    // box with the id of Transform. Transfer has to put both right from the components themselves.
    read.swapComponentClassIDs = true;
    go.Transfer(read);
    EXPECT_EQ(go.QueryComponentTransform(), &transform);
    EXPECT_EQ(go.QueryComponentImplementation(CLASS_Collider), &box);
    EXPECT_EQ(go.GetComponentClassIDAtIndex(1), CLASS_BoxCollider);
}

TEST_F(GameObjectComponentTest, LayerReadFromAFileIsRangeChecked)
{
    struct Case
    {
        unsigned int stored;
        unsigned int expected;
        bool reported;
    };
    // 31 is the last valid layer and 32 the first invalid one. 0xFFFFFFFF would be -1 as a signed
    // number and so pass a plain signed comparison with 31, which is why it is tried too.
    const Case cases[] = {{0, 0, false}, {31, 31, false}, {32, 0, true}, {0xFFFFFFFFu, 0, true}};
    for (const Case& c : cases)
    {
        GameObject& go = MakeGameObject("Loaded");
        RecordingTransfer read;
        read.reading = true;
        read.layerToRead = c.stored;
        m_Log.Clear();
        go.Transfer(read);
        // Runs after reading, when the layer is already corrected, and so must not add a second
        // message.
        go.CheckConsistency();
        EXPECT_EQ(go.GetLayer(), c.expected) << c.stored;
        // Layer 31 gives the mask 0x80000000. A stored 32 must have become 0 by now, as shifting a
        // 32-bit value by 32 is undefined.
        EXPECT_EQ(go.GetLayerMask(), 1u << c.expected);
        if (c.reported)
        {
            ASSERT_EQ(m_Log.Messages().size(), 1u) << "reported once, at reading";
            // The text shows the value as it was stored, unsigned, so the last case reads
            // 4294967295 and not -1.
            EXPECT_EQ(m_Log.Messages()[0].text, "GameObject 'Loaded' has layer " + std::to_string(c.stored) +
                                                    ", outside the range [0...31]. Moving it to layer 0.");
            EXPECT_EQ(m_Log.Messages()[0].instanceID, go.GetInstanceID());
        }
        else
        {
            EXPECT_TRUE(m_Log.Messages().empty());
        }
    }
}
