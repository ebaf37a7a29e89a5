/*
 * Checks the rules for adding components to a game object: which required components are attached
 * first, which combinations are refused, and the exact text of the refusals. A table drives the
 * basic cases, each on its own game object, and other tests call the collecting, lookup and
 * abstract-class checks directly. The rest covers replacing the transform, creation from a list of
 * names, primitives, hierarchy paths, the main camera and searches through children and ancestors.
 * Component lists are compared in order, so the order of attachment is part of the expected
 * result.
 */
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

using namespace gotest;
using Derud::Component;
using Derud::GameObject;

namespace
{
class ComponentRequirementTest : public GameObjectTest
{
};

// The loop reads result only for accepted rows and error only for refused ones, so each row fills
// one and leaves the other empty.
struct AddCase
{
    const char* what;
    std::vector<int> existing;        // added first (must succeed)
    int requested;
    bool accepted;
    std::vector<std::string> result;  // component list afterwards when accepted
    const char* error;                // exact refusal text when refused
};
}

TEST_F(ComponentRequirementTest, RequirementAndConflictTable)
{
    // A game object starts with a Transform, so each result begins with it. HingeJoint2D on a bare
    // object brings in Rigidbody2D ahead of itself, giving Transform, Rigidbody2D, HingeJoint2D.
    // In the last row that same requirement clashes with an existing Rigidbody, and the refusal
    // names the requested HingeJoint2D, not the Rigidbody2D it needs.
    const AddCase cases[] = {
        {"joint collects its required rigidbody first", {}, CLASS_HingeJoint2D, true, {"Transform", "Rigidbody2D", "HingeJoint2D"}, ""},
        {"text mesh collects its renderer first", {}, CLASS_TextMesh, true, {"Transform", "MeshRenderer", "TextMesh"}, ""},
        {"second rigidbody", {CLASS_Rigidbody}, CLASS_Rigidbody, false, {},
         "Can't add component 'Rigidbody' to G because such a component is already added to the game object!"},
        {"second box collider is allowed", {CLASS_BoxCollider}, CLASS_BoxCollider, true, {"Transform", "BoxCollider", "BoxCollider"}, ""},
        {"2D body beside a 3D collider", {CLASS_BoxCollider}, CLASS_Rigidbody2D, false, {},
         "Can't add component 'Rigidbody2D' to G because it conflicts with the existing 'BoxCollider' derived component!"},
        {"two effectors", {CLASS_PointEffector2D}, CLASS_AreaEffector2D, false, {},
         "Can't add component 'AreaEffector2D' to G because it conflicts with the existing 'PointEffector2D' derived component!"},
        {"text mesh beside a mesh filter", {CLASS_MeshFilter}, CLASS_TextMesh, false, {},
         "Can't add component 'TextMesh' to G because it conflicts with the existing 'MeshFilter' derived component!"},
        {"sprite renderer beside a mesh renderer", {CLASS_MeshRenderer}, CLASS_SpriteRenderer, false, {},
         "Can't add component 'SpriteRenderer' to G because it conflicts with the existing 'MeshRenderer' derived component!"},
        {"abstract class", {}, CLASS_Collider, false, {},
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead."},
        {"requirement on an abstract class", {}, CLASS_AudioLowPassFilter, false, {},
         "Adding component failed. Add required component of type 'AudioSource' to the game object 'G' first."},
        {"requirement already satisfied by a derived component", {CLASS_AudioSource}, CLASS_AudioLowPassFilter, true,
         {"Transform", "AudioSource", "AudioLowPassFilter"}, ""},
        {"not a component", {}, CLASS_TagManager, false, {}, "Can't add component because 'TagManager' is not derived from Component."},
        {"a requirement that conflicts with the game object", {CLASS_Rigidbody}, CLASS_HingeJoint2D, false, {},
         "Can't add component 'HingeJoint2D' to G because it conflicts with the existing 'Rigidbody' derived component!"},
    };
    for (const AddCase& c : cases)
    {
        // A separate object for each row keeps the components of one case from causing conflicts
        // in the next.
        GameObject& go = MakeGameObject("G");
        for (int classID : c.existing)
            AddRecorder(go, classID);
        // The text starts non-empty, so a refusal has to replace it: leaving it alone or appending
        // to it would fail the exact comparison below.
        std::string error = "previous text";
        Component* added = AddComponent(go, c.requested, nullptr, &error);
        if (c.accepted)
        {
            ASSERT_NE(added, nullptr) << c.what << ": " << error;
            EXPECT_EQ(added->GetClassID(), c.requested) << c.what << ": the requested component is returned";
            EXPECT_EQ(ComponentNames(go), c.result) << c.what;
        }
        else
        {
            EXPECT_EQ(added, nullptr) << c.what;
            EXPECT_EQ(error, c.error) << c.what;
            // The extra one is the Transform. With one existing Rigidbody the count must stay at
            // 2, so a refused request may not leave a required component behind.
            EXPECT_EQ(go.GetComponentCount(), (int)c.existing.size() + 1) << c.what << ": nothing attached";
        }
        DestroyObjectHighLevel(&go);
    }
}

TEST_F(ComponentRequirementTest, ConflictAmongComponentsOfOneRequest)
{
    // A 2D joint requires a 2D body; a collecting step whose pending list already holds a 3D
    // body must refuse the 2D one.
    GameObject& go = MakeGameObject("G");
    // The game object holds nothing but its Transform, so the conflict can come only from the
    // pending list.
    AddComponentDataList collected(kMemTempAlloc);
    AddComponentDataList pending(kMemTempAlloc);
    pending.push_back(AddComponentData{CLASS_Rigidbody, nullptr});
    std::string error;
    EXPECT_FALSE(CollectComponentsWithoutAdding(go, CLASS_Rigidbody2D, nullptr, collected, pending, &error));
    // The wording differs from the table's "conflicts with the existing" because the Rigidbody is
    // only pending here and not yet attached.
    EXPECT_EQ(error, "Can't add component 'Rigidbody2D' to G because it conflicts with the 'Rigidbody' derived component!");
}

TEST_F(ComponentRequirementTest, TablesAreInheritedByDerivedClasses)
{
    EXPECT_EQ(FindRequiredComponentsForComponent(CLASS_BoxCollider), (ComponentClassIDSet{CLASS_Transform}));
    EXPECT_EQ(FindRequiredComponentsForComponent(CLASS_HingeJoint2D), (ComponentClassIDSet{CLASS_Transform, CLASS_Rigidbody2D}));
    // Effector2D in this set is what makes two different effectors clash in the table above:
    // PointEffector2D matches through its base class.
    EXPECT_EQ(FindConflictingComponents(CLASS_AreaEffector2D), (ComponentClassIDSet{CLASS_Rigidbody, CLASS_Collider, CLASS_Effector2D}));
    // A class without requirements gives an empty set, without even Transform in it.
    EXPECT_TRUE(FindRequiredComponentsForComponent(CLASS_RecorderA).empty());
    struct MultipleCase
    {
        int classID;
        bool allowed;
    };
    // The answer for a base class does not settle it for a derived one: Collider is false while
    // BoxCollider is true.
    const MultipleCase multiple[] = {{CLASS_BoxCollider, true}, {CLASS_AudioSource, true}, {CLASS_RezuZarozuzer, true}, {CLASS_HingeJoint2D, true},
                                     {CLASS_Rigidbody, false}, {CLASS_Collider, false}, {CLASS_Camera, false}};
    for (const MultipleCase& c : multiple)
        EXPECT_EQ(DoesComponentAllowMultipleInclusion(c.classID), c.allowed) << c.classID;
}

TEST_F(ComponentRequirementTest, AbstractClassListsEveryConcreteSubclassInIdOrder)
{
    GameObject& go = MakeGameObject("G");
    std::string error;
    // The check returns false for an abstract class and true for one that can be added. This text
    // suits a class that another component requires; asking for Collider itself gives the "because
    // it is abstract" text in the table. The names follow class id, so MeshCollider comes before
    // BoxCollider although the alphabet would reverse them.
    EXPECT_FALSE(CheckForAbstractClass(go, CLASS_Collider, &error));
    EXPECT_EQ(error, "Adding component failed. Add required component of type 'MeshCollider' or 'BoxCollider' or 'SphereCollider' or "
                     "'CapsuleCollider' to the game object 'G' first.");
    EXPECT_TRUE(CheckForAbstractClass(go, CLASS_BoxCollider, &error));
}

TEST_F(ComponentRequirementTest, AddingByName)
{
    GameObject& go = MakeGameObject("G");
    std::string error;
    Component* body = AddComponent(go, "VuzerAroved.Rigidbody", &error);
    ASSERT_NE(body, nullptr) << error;
    EXPECT_EQ(body->GetClassID(), CLASS_Rigidbody);
    EXPECT_EQ(AddComponent(go, "NoSuchThing", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'NoSuchThing' doesn't exist!");
    // GameObject is a known class, so it passes the name lookup and fails on derivation instead,
    // unlike NoSuchThing. The refusal quotes the bare class name without the prefix used in the
    // request.
    EXPECT_EQ(AddComponent(go, "VuzerAroved.GameObject", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'GameObject' is not derived from Component.");
}

TEST_F(ComponentRequirementTest, BeingDestroyedIsRefusedBeforeAnyOtherCheck)
{
    GameObject& go = MakeGameObject("G");
    go.WillDestroyGameObject();
    std::string error;
    // Collider is abstract and would be refused on a live object too, so the text shows which
    // check ran first.
    EXPECT_EQ(AddComponent(go, CLASS_Collider, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component to object that is being destroyed.");
}

TEST_F(ComponentRequirementTest, RectTransformReplacesTheTransformAndTakesItsPlace)
{
    GameObject& parent = MakeGameObject("Parent");
    GameObject& go = MakeGameObject("G", &parent);
    GameObject& child = MakeGameObject("Child", &go);
    // A recognisable value, to show below that the new transform takes over the old one's data.
    TransformOf(go).position = 3.5f;
    AddRecorder(go, CLASS_RecorderA);
    Component* rect = AddComponent(go, CLASS_RectTransform, nullptr, nullptr);
    ASSERT_NE(rect, nullptr);
    // RectTransform is added last yet stands first, ahead of RecorderA, because it takes over the
    // slot of the Transform.
    EXPECT_EQ(ComponentNames(go), (std::vector<std::string>{"RectTransform", "RecorderA"}));
    TestTransformBase& kept = TransformOf(go);
    EXPECT_EQ(&kept, rect);
    EXPECT_EQ(kept.position, 3.5f);
    // The links have to be moved on both sides. The new transform needs its parent and children,
    // and the parent's child list and the child's parent pointer must name it too, or they would
    // still refer to the replaced transform.
    EXPECT_EQ(kept.parent, &TransformOf(parent));
    EXPECT_EQ(TransformOf(parent).children, std::vector<TestTransformBase*>{&kept});
    EXPECT_EQ(kept.children, std::vector<TestTransformBase*>{&TransformOf(child)});
    EXPECT_EQ(TransformOf(child).parent, &kept);
}

TEST_F(ComponentRequirementTest, ComponentsNamedAtCreationAwakenAtAttachAndAtTheEnd)
{
    Log().Clear();
    GameObject& go = CreateGameObject("Made", "RecorderA", nullptr);
    EXPECT_TRUE(go.IsActive());
    // The filter text stops before the second argument so that both awakenings match. Their order
    // is compared as well: 8 comes first, then 4.
    EXPECT_EQ(Log().Filter("Awake(Made.RecorderA"), (std::vector<std::string>{"Awake(Made.RecorderA,8)", "Awake(Made.RecorderA,4)"}));
    // Everyone, the new component included, hears that it was added.
    Log().Clear();
    AddComponent(go, CLASS_RecorderB, nullptr, nullptr);
    EXPECT_EQ(Log().Filter("Message"), (std::vector<std::string>{"Message(Made.RecorderA,OnDidAddComponent,RecorderB)",
                                                                 "Message(Made.RecorderB,OnDidAddComponent,RecorderB)"}));
}

TEST_F(ComponentRequirementTest, ComponentListRefusalsAreLoggedAndTheRestIsAdded)
{
    // The refused names stand in the middle, so BoxCollider at the end shows that the list is
    // still worked through after each refusal. The null pointer ends the argument list.
    GameObject& go = CreateGameObject("Made", "Rigidbody", "Nope", "Rigidbody", "BoxCollider", nullptr);
    EXPECT_EQ(ComponentNames(go), (std::vector<std::string>{"Transform", "Rigidbody", "BoxCollider"}));
    EXPECT_EQ(m_Log.Texts(), (std::vector<std::string>{
                                 "Can't add component because class 'Nope' doesn't exist!",
                                 "Can't add component 'Rigidbody' to Made because such a component is already added to the game object!"}));
}

TEST_F(ComponentRequirementTest, ScriptCreatedGameObjectAndPrimitives)
{
    GameObject* made = MonoCreateGameObject(nullptr);
    ASSERT_NE(made, nullptr);
    // Without a name from the caller, the object gets this default.
    EXPECT_STREQ(made->GetName(), "New Game Object");
    EXPECT_TRUE(made->IsActive());
    EXPECT_EQ(ComponentNames(*made), std::vector<std::string>{"Transform"});

    // The count is taken just before the refused calls, so an equal count afterwards shows that
    // they leave no half-built game object behind.
    int before = Object::GetLoadedObjectCount();
    EXPECT_EQ(CreatePrimitive(6), nullptr);
    EXPECT_EQ(CreatePrimitive(-1), nullptr);
    EXPECT_EQ(Object::GetLoadedObjectCount(), before);
    GameObject* cube = CreatePrimitive(kPrimitiveCube);
    ASSERT_NE(cube, nullptr);
    EXPECT_STREQ(cube->GetName(), "Cube");
    // The collider is expected between the filter and the renderer, not after both.
    EXPECT_EQ(ComponentNames(*cube), (std::vector<std::string>{"Transform", "MeshFilter", "BoxCollider", "MeshRenderer"}));
}

TEST_F(ComponentRequirementTest, HierarchyPathsAndDescriptions)
{
    GameObject& a = MakeGameObject("A");
    GameObject& b = MakeGameObject("B", &a);
    Component& camera = AddRecorder(b, CLASS_Camera);
    // A component is located by its game object, so the camera on B gives "A/B" with no component
    // name in the path.
    EXPECT_EQ(GetSceneHierarchyPath(&camera), "A/B");
    EXPECT_EQ(GetSceneHierarchyPath(&a), "A");
    EXPECT_EQ(GetSceneHierarchyPath(nullptr), "");
    EXPECT_EQ(GetSceneHierarchyPathDescriptive(&camera), "Scene hierarchy path \"A/B\"");
    // Null gives an empty string here, not the descriptive sentence around an empty path.
    EXPECT_EQ(GetSceneHierarchyPathDescriptive(nullptr), "");
    GameObject& main = MakeGameObject("Main");
    Component& mainCamera = AddRecorder(main, CLASS_Camera);
    EXPECT_EQ(DerudObjectToString(&mainCamera), "Main (VuzerAroved.Camera)");
    EXPECT_EQ(DerudObjectToString(nullptr), "null");
    // Two cameras exist by now, but neither counts as the main one until its game object has the
    // tag. Once Main is tagged, its camera is returned and the one on B is still passed over.
    EXPECT_EQ(FindMainCamera(), nullptr);
    main.SetTag(TagManager::kMainCameraTag);
    EXPECT_EQ(FindMainCamera(), &mainCamera);
}

TEST_F(ComponentRequirementTest, ComponentsInChildrenAndAncestors)
{
    GameObject& a = MakeGameObject("A");
    Component& boxA = AddRecorder(a, CLASS_BoxCollider);
    GameObject& b = MakeGameObject("B", &a);
    GameObject& c = MakeGameObject("C", &b);
    Component& sphereC = AddRecorder(c, CLASS_SphereCollider);
    // Only B is switched off, but C lies below it, so the search with false must also skip the
    // sphere on C.
    b.Deactivate();
    dynamic_array<Component*> found(kMemTempAlloc);
    GetComponentsInChildren(a, false, CLASS_Collider, found);
    EXPECT_EQ(std::vector<Component*>(found.begin(), found.end()), std::vector<Component*>{&boxA});
    // Emptied so that the second comparison holds only what the second search finds.
    found.clear();
    GetComponentsInChildren(a, true, CLASS_Collider, found);
    EXPECT_EQ(std::vector<Component*>(found.begin(), found.end()), (std::vector<Component*>{&boxA, &sphereC}));
    // The search climbs from C through the inactive B up to A. It matches the exact class only, so
    // Collider finds nothing although C has a SphereCollider and A a BoxCollider.
    EXPECT_EQ(FindAncestorComponentExactTypeImpl(c, CLASS_BoxCollider), &boxA);
    EXPECT_EQ(FindAncestorComponentExactTypeImpl(c, CLASS_Collider), nullptr);
}
