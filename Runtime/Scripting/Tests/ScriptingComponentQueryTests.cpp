// The native component search: search methods, the three directions, first-only, arrays and
// lists, and the fast path.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingComponentQueries.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;
using Derud::Component;
using Derud::GameObject;

namespace
{
// Native body that script code can call. It fills in the type alone and leaves the other search
// arguments at their defaults, so no game object is given. A null type passed in here reaches the
// search unchanged.
ScriptingObject* SearchNothing(ScriptingObject* type)
{
    ScriptingGetComponentsArgs args;
    args.systemType = type;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}

void RegisterQueryTestCalls()
{
    // The name is written without a parameter list, as "Namespace.Class::Method". The cast turns
    // the function into the untyped pointer the table takes, so nothing checks its signature
    // against the script declaration: the two must be kept in step by hand.
    scripting_add_internal_call("DerudTests.Queries.NativeQueries::SearchNothing", (const void*)&SearchNothing);
}
// Constructed during static initialization, which hands the registration function over before a
// test body runs.
InternalCallRegistration sQueryTestCalls(&RegisterQueryTestCalls);

// Takes the bare class name; the namespace is fixed to the one that holds the query test scripts.
ScriptingClass* QueryClass(const char* name)
{
    return TestClass(name, "DerudTests.Queries");
}

// The search takes a System.Type object, not a class pointer. This is the way from class to type;
// scripting_class_from_systemtypeinstance, used in the failure messages, is the way back.
ScriptingObject* TypeOf(ScriptingClass* klass)
{
    return scripting_class_get_object(klass);
}

// Reads assembly index 0, so it depends on the engine's assembly being first in the manager's
// list. A test that reorders that list has to restore it before this is used again.
ScriptingObject* EngineType(const char* name)
{
    return TypeOf(scripting_class_from_name(Manager().GetImageFromAssemblyIndex(0), "VuzerAroved", name));
}

// Calls a method of the script class Lists with just the arguments that were given: the object
// first, then a, then b. For example ("At", list, 2) passes two arguments, and ("Components",
// nullptr, 16, 5) passes 16 and 5. A null object or a negative number means "leave it out", so
// neither can be passed as a value.
ScriptingObject* CallLists(const char* method, ScriptingObject* first = nullptr, int a = -1, int b = -1)
{
    ScriptingInvocation call(QueryClass("Lists"), method);
    if (first != nullptr)
        call.arguments.AddObject(first);
    // Zero counts as given: ("Probes", nullptr, 0) passes one argument.
    if (a >= 0)
        call.arguments.AddInt(a);
    if (b >= 0)
        call.arguments.AddInt(b);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. After an exception the test is marked failed and goes on with
    // whatever result came back.
    EXPECT_EQ(nullptr, exception) << method;
    return result;
}

// A small scene:
//   root [Transform, ProbeScript p1, OtherScript o1]
//   +- childA [Transform, DerivedProbeScript p2]
//   |  +- grandchild [Transform, ProbeScript p3]
//   +- childB, inactive [Transform, ProbeScript p4]
//      +- hidden, inactive [Transform, OtherScript o2]
class ComponentQueryTest : public testing::Test
{
protected:
    // The order of the calls is part of the test data. Parents are made before their children,
    // childA is attached before childB, and p1 is added before o1; the expected vectors compare
    // exact order, so moving a line here changes them.
    void SetUp() override
    {
        root = &Make("root", nullptr);
        childA = &Make("childA", root);
        grandchild = &Make("grandchild", childA);
        childB = &Make("childB", root);
        hidden = &Make("hidden", childB);
        p1 = AddScript(*root, "ProbeScript");
        o1 = AddScript(*root, "OtherScript");
        p2 = AddScript(*childA, "DerivedProbeScript");
        p3 = AddScript(*grandchild, "ProbeScript");
        p4 = AddScript(*childB, "ProbeScript");
        o2 = AddScript(*hidden, "OtherScript");
        // Both objects are switched off in their own right. hidden is therefore inactive by itself
        // as well as through its parent.
        hidden->SetSelfActive(false);
        childB->SetSelfActive(false);
    }

    // Handing over the root is enough for the whole scene, since the other four objects were
    // parented at or below it in SetUp.
    void TearDown() override { DestroyObjectHighLevel(root); }

    // Makes a game object that has its Transform from the start, so the Transform is component 0
    // and scripts added later come after it. A null parent leaves the object a root.
    GameObject& Make(const char* name, GameObject* parent)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            TransformOf(go).SetParent(&TransformOf(*parent));
        return go;
    }

    // Dereferences the result unchecked, so the game object must have a Transform. Make gives one
    // to all objects of this scene.
    static Transform& TransformOf(GameObject& go) { return *static_cast<Transform*>(go.QueryComponentTransform()); }

    // Adds a script component of the named test class and checks that its script object exists
    // already, because the tests compare results by that object.
    Component* AddScript(GameObject& go, const char* className)
    {
        std::string error;
        Component* component = AddComponent(go, CLASS_RezuZarozuzer, QueryClass(className), &error);
        EXPECT_NE(nullptr, component) << error;
        // The conditional keeps a failed add from being dereferenced: a null component fails both
        // expectations and is returned as null.
        EXPECT_NE(nullptr, component != nullptr ? component->GetCachedScriptingObject() : nullptr) << className;
        return component;
    }

    // Expected results are written as wrappers and compared by pointer. A search passes when it
    // returns the very script object that belongs to the component, not an equal-looking other
    // one.
    static ScriptingObject* W(Object* object) { return Scripting::ScriptingWrapperFor(object); }

    // The wrappers of an array result, in order.
    static std::vector<ScriptingObject*> Elements(ScriptingObject* result)
    {
        // Copies the references out so that results can be compared with a plain vector.
        std::vector<ScriptingObject*> elements;
        ScriptingArray* array = scripting_cast_object_to_array(result);
        // Tells a result that is no array from an empty one. Both give an empty vector, but the
        // first fails here; the null check in the loop condition then keeps it from being read.
        EXPECT_NE(nullptr, array);
        for (uintptr_t i = 0; array != nullptr && i < scripting_array_length(array); ++i)
            elements.push_back(scripting_array_get_ref(array, i));
        return elements;
    }

    // Asks script code for the element type, so the check sees the array as a script would.
    static std::string ElementTypeOf(ScriptingObject* array)
    {
        return ToString(CallLists("ElementType", array));
    }

    // Puts the search arguments into one call. Search(*root, type, true, true, 0, false, true)
    // means the whole subtree, inactive objects included, downwards, all matches, in an array of
    // the requested type. The result is an array, or with onlyFirst one wrapper or null, or null
    // when a list is filled instead.
    static ScriptingObject* Search(GameObject& go, ScriptingObject* type, bool recursive, bool includeInactive, int upwards,
                                   bool onlyFirst = false, bool ofRequestedType = false, ScriptingObject* list = nullptr)
    {
        ScriptingGetComponentsArgs args;
        args.gameObject = &go;
        args.systemType = type;
        args.recursive = recursive;
        args.includeInactive = includeInactive;
        args.searchUpwards = upwards;
        args.onlyFirst = onlyFirst;
        args.arrayOfRequestedType = ofRequestedType;
        args.resultList = list;
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    GameObject* root = nullptr;
    GameObject* childA = nullptr;
    GameObject* grandchild = nullptr;
    GameObject* childB = nullptr;
    GameObject* hidden = nullptr;
    Component *p1 = nullptr, *o1 = nullptr, *p2 = nullptr, *p3 = nullptr, *p4 = nullptr, *o2 = nullptr;
};

// The per-class answers of "derives from" and "implements" are kept between queries: asked in
// turn and again, every type still finds exactly its components.
TEST_F(ComponentQueryTest, RepeatedQueriesOfManyTypesInTurnFindTheSameComponents)
{
    struct Case
    {
        ScriptingObject* type;
        std::vector<ScriptingObject*> found;
    };
    // Interfaces, script classes, a library interface and an engine type follow one another, so an
    // answer kept for one type would show up as a wrong result for the next. p2 is the telling
    // component: it must match IProbe, ProbeScript and DerivedProbeScript but not OtherScript.
    const std::vector<Case> cases = {
        {TypeOf(QueryClass("IProbe")), {W(p1), W(p2), W(p3), W(p4)}},
        {TypeOf(QueryClass("IUnused")), {}},
        {TypeOf(QueryClass("ProbeScript")), {W(p1), W(p2), W(p3), W(p4)}},
        {TypeOf(QueryClass("DerivedProbeScript")), {W(p2)}},
        {TypeOf(QueryClass("OtherScript")), {W(o1), W(o2)}},
        {TypeOf(CorlibClass("System", "IDisposable")), {}},
        {EngineType("Component"),
         {W(&root->GetComponentAtIndex(0)), W(p1), W(o1), W(&childA->GetComponentAtIndex(0)), W(p2),
          W(&grandchild->GetComponentAtIndex(0)), W(p3), W(&childB->GetComponentAtIndex(0)), W(p4),
          W(&hidden->GetComponentAtIndex(0)), W(o2)}},
    };
    // The first round asks for each type afresh; the second and third can be answered from what
    // was kept and must give the same vectors.
    for (int round = 0; round < 3; ++round)
    {
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.found, Elements(Search(*root, c.type, true, true, 0, false, true)))
                << "round " << round << ": " << scripting_class_get_name(scripting_class_from_systemtypeinstance(c.type));
        }
    }
}

TEST_F(ComponentQueryTest, SearchMethodFollowsTheRegistry)
{
    struct Case
    {
        ScriptingObject* type;
        CompareParameters::Method method;
        int classID;
    };
    // Engine types are compared by their native class id. A script class or interface has none,
    // shown by -1, and is matched through its script class. Int32 is no component but still gets a
    // class id, one outside the component hierarchy.
    const Case cases[] = {
        {EngineType("Transform"), CompareParameters::kByClassID, CLASS_Transform},
        {EngineType("Component"), CompareParameters::kByClassID, CLASS_Component},
        {EngineType("Behaviour"), CompareParameters::kByClassID, CLASS_Behaviour},
        {EngineType("RezuZarozuzer"), CompareParameters::kByClassID, CLASS_RezuZarozuzer},
        {TypeOf(CorlibClass("System", "Int32")), CompareParameters::kByClassID, kOutOfHierarchyInt32},
        {TypeOf(QueryClass("ProbeScript")), CompareParameters::kByScriptClass, -1},
        {TypeOf(QueryClass("IProbe")), CompareParameters::kByInterface, -1},
    };
    for (const Case& c : cases)
    {
        CompareParameters compare;
        DetermineSearchMethod(c.type, compare);
        EXPECT_EQ(c.method, compare.method) << scripting_class_get_name(scripting_class_from_systemtypeinstance(c.type));
        EXPECT_EQ(c.classID, compare.classID);
        // The script class is filled in for all three methods, also where the class id decides.
        EXPECT_EQ(scripting_class_from_systemtypeinstance(c.type), compare.scriptClass);
    }
}

TEST_F(ComponentQueryTest, ComponentFindsEveryComponentTransformFirstInAComponentArray)
{
    // Not recursive, so childA and childB contribute nothing although they have components too.
    ScriptingObject* result = Search(*root, EngineType("Component"), false, true, 0);
    EXPECT_EQ((std::vector<ScriptingObject*>{W(&TransformOf(*root)), W(p1), W(o1)}), Elements(result));
    EXPECT_EQ("VuzerAroved.Component", ElementTypeOf(result));
    // Behaviour and RezuZarozuzer find the script components by class id.
    EXPECT_EQ((std::vector<ScriptingObject*>{W(p1), W(o1)}), Elements(Search(*root, EngineType("Behaviour"), false, true, 0)));
    // The Transform drops out of these two results: it is a Component but not a Behaviour.
    EXPECT_EQ((std::vector<ScriptingObject*>{W(p1), W(o1)}), Elements(Search(*root, EngineType("RezuZarozuzer"), false, true, 0)));
}

TEST_F(ComponentQueryTest, ScriptClassesMatchTheirSubclassesAndInterfacesTheirImplementers)
{
    ScriptingObject* probes = Search(*root, TypeOf(QueryClass("ProbeScript")), true, true, 0, false, true);
    EXPECT_EQ((std::vector<ScriptingObject*>{W(p1), W(p2), W(p3), W(p4)}), Elements(probes));
    EXPECT_EQ("DerudTests.Queries.ProbeScript", ElementTypeOf(probes));
    // Matching runs from base to derived and not back: p1, p3 and p4 are plain ProbeScript and are
    // left out.
    EXPECT_EQ((std::vector<ScriptingObject*>{W(p2)}), Elements(Search(*root, TypeOf(QueryClass("DerivedProbeScript")), true, true, 0)));
    ScriptingObject* byInterface = Search(*root, TypeOf(QueryClass("IProbe")), true, true, 0, false, true);
    EXPECT_EQ((std::vector<ScriptingObject*>{W(p1), W(p2), W(p3), W(p4)}), Elements(byInterface));
    EXPECT_EQ("DerudTests.Queries.IProbe", ElementTypeOf(byInterface));
    // Nothing matches: an empty array, not null.
    ScriptingObject* none = Search(*root, TypeOf(QueryClass("IUnused")), true, true, 0, false, true);
    // Elements itself expects a real array, so this line fails on null as well as on a non-empty
    // result.
    EXPECT_TRUE(Elements(none).empty());
    // With onlyFirst the result is a single object, and "no match" is null instead of an empty
    // array.
    EXPECT_EQ(nullptr, Search(*root, TypeOf(QueryClass("IUnused")), true, true, 0, true));
}

TEST_F(ComponentQueryTest, DescendantsArePreOrderAndInactiveChildrenAreSkippedUnlessAsked)
{
    ScriptingObject* probe = TypeOf(QueryClass("ProbeScript"));
    // p4 is left out because childB is inactive and the search was not asked to include such
    // children.
    EXPECT_EQ((std::vector<ScriptingObject*>{W(p1), W(p2), W(p3)}), Elements(Search(*root, probe, true, false, 0)));
    // p3 before p4 is what shows pre-order: childA's whole subtree is finished before its sibling
    // childB. Going level by level would give p1, p2, p4, p3.
    EXPECT_EQ((std::vector<ScriptingObject*>{W(p1), W(p2), W(p3), W(p4)}), Elements(Search(*root, probe, true, true, 0)));
    // childB has no OtherScript itself; the search still goes through it to reach o2 on hidden.
    EXPECT_EQ((std::vector<ScriptingObject*>{W(o1), W(o2)}), Elements(Search(*root, TypeOf(QueryClass("OtherScript")), true, true, 0)));

    // Started on an inactive game object: its own component is found, its inactive child's not.
    EXPECT_EQ(W(p4), Search(*childB, probe, true, false, 0, true));
    EXPECT_EQ(nullptr, Search(*childB, TypeOf(QueryClass("OtherScript")), true, false, 0, true));
    EXPECT_EQ(W(o2), Search(*childB, TypeOf(QueryClass("OtherScript")), true, true, 0, true));
    // Not recursive: the object alone, active or not.
    EXPECT_EQ((std::vector<ScriptingObject*>{W(p4)}), Elements(Search(*childB, probe, false, false, 0)));
    // First only stops at the first match in visiting order.
    EXPECT_EQ(W(p2), Search(*childA, probe, true, false, 0, true));
}

TEST_F(ComponentQueryTest, AncestorsSkipInactiveOnesButGoOnToTheRoot)
{
    ScriptingObject* probe = TypeOf(QueryClass("IProbe"));
    // Upwards the order is nearest first, beginning with the start object itself: p3, then p2,
    // then p1.
    EXPECT_EQ((std::vector<ScriptingObject*>{W(p3), W(p2), W(p1)}), Elements(Search(*grandchild, probe, true, false, 1)));
    // The start object gets no exemption in this direction. Downwards, an inactive start object
    // still yields its own component, as p4 does for childB; upwards, grandchild's p3 is dropped
    // once its parent is off.
    childA->SetSelfActive(false);
    // childA and, below it, grandchild are inactive in the hierarchy; the root still counts.
    EXPECT_EQ((std::vector<ScriptingObject*>{W(p1)}), Elements(Search(*grandchild, probe, true, false, 1)));
    EXPECT_EQ((std::vector<ScriptingObject*>{W(p3), W(p2), W(p1)}), Elements(Search(*grandchild, probe, true, true, 1)));
    // First-only has to pass two inactive objects before it finds p1, so an inactive object is
    // stepped over and does not end the climb.
    EXPECT_EQ(W(p1), Search(*grandchild, probe, true, false, 1, true));
    childA->SetSelfActive(true);
}

TEST_F(ComponentQueryTest, FastPathAnswersEngineTypesAndLeavesTheRestToTheSearch)
{
    ScriptingObject* transform = ScriptingGetComponentsOfTypeFromGameObjectFastPath(root, EngineType("Transform"));
    EXPECT_EQ(W(&TransformOf(*root)), transform);
    // Follows the wrapper back to the native object, which must be the same Transform the wrapper
    // was obtained for.
    EXPECT_EQ(&TransformOf(*root), Scripting::GetCachedPtrFromScriptingWrapper(transform));
    // The Transform is component 0, so it is also the first match for Component.
    EXPECT_EQ(transform, ScriptingGetComponentsOfTypeFromGameObjectFastPath(root, EngineType("Component")));
    EXPECT_EQ(W(p1), ScriptingGetComponentsOfTypeFromGameObjectFastPath(root, EngineType("RezuZarozuzer")));
    EXPECT_EQ(W(p1), ScriptingGetComponentsOfTypeFromGameObjectFastPath(root, TypeOf(QueryClass("IProbe"))));
    EXPECT_EQ(W(o1), ScriptingGetComponentsOfTypeFromGameObjectFastPath(root, TypeOf(QueryClass("OtherScript"))));
    // root has an OtherScript but childA has not: the parent is not consulted.
    EXPECT_EQ(nullptr, ScriptingGetComponentsOfTypeFromGameObjectFastPath(childA, TypeOf(QueryClass("OtherScript"))));
    // A plain Transform does not satisfy a request for the more specific RectTransform.
    EXPECT_EQ(nullptr, ScriptingGetComponentsOfTypeFromGameObjectFastPath(root, EngineType("RectTransform")));
}

TEST_F(ComponentQueryTest, ANullTypeRaisesIntoTheCallingScript)
{
    ScriptingInvocation call(QueryClass("NativeQueries"), "MessageForNullType");
    ScriptingException* exception = nullptr;
    // The exception comes back as the string result, class name and message together, so the
    // comparison shows what script code could catch.
    EXPECT_EQ("System.ArgumentException: Type cannot be null.", ToString(call.Invoke(&exception)));
}

TEST_F(ComponentQueryTest, ListsGetABackingArrayOfTheirOwnElementType)
{
    // GetComponents<T>(List<T>) asks for Component arrays; the list still gets a T[].
    ScriptingObject* list = CallLists("Probes", nullptr, 0);
    // With a list the matches go into it and the return value is null. The requested-type flag is
    // off here, yet the list's array must still be a ProbeScript array.
    EXPECT_EQ(nullptr, Search(*root, TypeOf(QueryClass("ProbeScript")), true, true, 0, false, false, list));
    EXPECT_EQ(4, UnboxInt(CallLists("Count", list)));
    EXPECT_EQ("DerudTests.Queries.ProbeScript", ToString(CallLists("BackingArrayType", list)));
    EXPECT_EQ(4, UnboxInt(CallLists("BackingArrayLength", list)));
    // The matches are p1, p2, p3, p4 in visiting order, so index 2 is p3.
    EXPECT_EQ(W(p3), CallLists("At", list, 2));

    ScriptingObject* interfaces = CallLists("ProbeInterfaces", nullptr, 1);
    // This search climbs from grandchild and stores p3, p2, p1. The last of the three, at index 2,
    // is therefore the root's p1.
    Search(*grandchild, TypeOf(QueryClass("IProbe")), true, false, 1, false, true, interfaces);
    EXPECT_EQ(3, UnboxInt(CallLists("Count", interfaces)));
    EXPECT_EQ("DerudTests.Queries.IProbe", ToString(CallLists("BackingArrayType", interfaces)));
    EXPECT_EQ(W(p1), CallLists("At", interfaces, 2));
}

TEST_F(ComponentQueryTest, ALongerBackingArrayStaysWithItsTailNulled)
{
    ScriptingObject* list = CallLists("Components", nullptr, 16, 5);
    // Has to be taken before the fill: it serves below to show that the fill counts as a change to
    // the list.
    ScriptingObject* enumerator = CallLists("StartEnumerating", list);
    ScriptingField* items = Scripting::BackingArrayFieldForListOfT(scripting_object_get_class(list));
    ASSERT_NE(nullptr, items);
    // Kept to compare identity later. Three matches fit into sixteen slots, so the same array must
    // still be in place after the search.
    ScriptingObject* before = scripting_object_get_ref_field(list, items);

    Search(*root, EngineType("Component"), false, true, 0, false, false, list);
    EXPECT_EQ(3, UnboxInt(CallLists("Count", list)));
    EXPECT_EQ(before, scripting_object_get_ref_field(list, items));
    EXPECT_EQ(W(o1), CallLists("At", list, 2));
    ScriptingArray* array = scripting_cast_object_to_array(before);
    ASSERT_EQ(16u, scripting_array_length(array));
    // Slots 3 to 15 lie beyond the new count. Clearing them keeps the list from holding on to
    // objects it no longer contains.
    for (uintptr_t i = 3; i < 16; ++i)
        EXPECT_EQ(nullptr, scripting_array_get_ref(array, i)) << i;
    // The version moved on: an enumerator taken before the fill notices.
    ScriptingInvocation notices(QueryClass("Lists"), "EnumeratorNoticesChange");
    notices.arguments.AddObject(enumerator);
    ScriptingException* exception = nullptr;
    EXPECT_TRUE(notices.Invoke<bool>(&exception));

    // Emptied by a search that finds nothing.
    Search(*root, TypeOf(QueryClass("IUnused")), false, true, 0, false, false, list);
    EXPECT_EQ(0, UnboxInt(CallLists("Count", list)));
    // Slot 0 held the root's Transform after the previous fill, so null here shows that clearing
    // starts at the new count, which is 0.
    EXPECT_EQ(nullptr, scripting_array_get_ref(array, 0));
}

TEST_F(ComponentQueryTest, AShorterBackingArrayIsReplacedByOneOfExactlyTheMatches)
{
    // Starts with a backing array too short for the eleven matches, so the fill cannot reuse it.
    ScriptingObject* list = CallLists("Components", nullptr, 1, 1);
    Search(*root, EngineType("Component"), true, true, 0, false, false, list);
    // root: 3, childA: 2, grandchild: 2, childB: 2, hidden: 2.
    EXPECT_EQ(11, UnboxInt(CallLists("Count", list)));
    // The new array has exactly eleven slots, with no room to spare for later additions.
    EXPECT_EQ(11, UnboxInt(CallLists("BackingArrayLength", list)));
    EXPECT_EQ("VuzerAroved.Component", ToString(CallLists("BackingArrayType", list)));
}
}
