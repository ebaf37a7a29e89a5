// Wrappers of engine objects: finding, creating and tying them, what destruction writes into
// them, and the map from script classes to engine class ids.

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;

namespace
{
// Exercises the two-way tie between an engine object and its script wrapper: the object holds the
// wrapper through a GC handle, and the wrapper carries the object's instance ID and native
// pointer. The tests make, replace, look up and cut that tie through the Scripting functions, then
// check both ends and the number of live handles. Probe classes in the test assembly report how
// script code sees the same wrapper. The rest covers the mapping between script classes and engine
// class IDs, in both directions. Runtime and object model are shared by the whole program, so
// tests destroy the engine objects they make.
ScriptingClass* EngineClass(const char* name)
{
    ScriptingClass* klass = scripting_class_from_name(Manager().GetImageFromAssemblyIndex(0), "VuzerAroved", name);
    EXPECT_NE(nullptr, klass) << name;
    return klass;
}

ScriptingClass* RegistryClass(const char* name)
{
    return TestClass(name, "DerudTests.Registry");
}

// Hands the wrapper to a WrapperProbe method as an argument, so null tests run with the script
// side's own rules. The exception is taken into a local and not examined: a caller sees only the
// returned bool.
bool ProbeSays(const char* method, ScriptingObject* wrapper)
{
    ScriptingInvocation call(RegistryClass("WrapperProbe"), method);
    call.arguments.AddObject(wrapper);
    ScriptingException* exception = nullptr;
    return call.Invoke<bool>(&exception);
}

// The runtime copies the raw field value into the local, so the field must be a static 32-bit
// integer.
int StaticInt(ScriptingClass* klass, const char* field)
{
    int value = 0;
    scripting_field_static_get_value(scripting_class_get_field_from_name(klass, field), &value);
    return value;
}

TEST(ScriptingWrapper, DestroyedObjectsWrapperReportsNoObject)
{
    // Other handles may already exist in the shared runtime, so only the difference counts: one
    // more while the wrapper is tied, back to this number after the destruction.
    const int handlesBefore = scripting_gchandle_count();
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    const int instanceID = asset->GetInstanceID();
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(asset);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(wrapper, asset->GetCachedScriptingObject());
    // Zero means that the object holds no handle.
    ASSERT_NE(0u, asset->GetScriptingGCHandle());
    EXPECT_EQ(wrapper, scripting_gchandle_get_target(asset->GetScriptingGCHandle()));
    EXPECT_EQ(handlesBefore + 1, scripting_gchandle_count());
    EXPECT_EQ(instanceID, Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    EXPECT_EQ(asset, Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_TRUE(ProbeSays("IsAlive", wrapper));

    // Destruction clears the ID and the pointer in the wrapper and frees the handle, but the
    // wrapper itself can still be read, as script code that kept a reference would do.
    DestroySingleObject(asset);
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_EQ(handlesBefore, scripting_gchandle_count());
    // The script side sees the destroyed object as null.
    EXPECT_FALSE(ProbeSays("IsAlive", wrapper));
    // Expecting true here rules out a probe call that merely comes back false, which the IsAlive
    // check alone would accept.
    EXPECT_TRUE(ProbeSays("EqualsNull", wrapper));
}

TEST(ScriptingWrapper, ReplacingTheWrapperReleasesTheOldHandle)
{
    const int handlesBefore = scripting_gchandle_count();
    // Both are bare script objects, not yet tied to an engine object and holding no handle.
    ScriptingObject* first = scripting_object_new(EngineClass("TextAsset"));
    ScriptingObject* second = scripting_object_new(EngineClass("TextAsset"));
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    asset->SetCachedScriptingObject(first);
    // With n handles at the start, the first call makes n + 1 and this one must stay at n + 1: the
    // old handle is released as the new one is taken. Setting null below returns to n.
    asset->SetCachedScriptingObject(second);
    EXPECT_EQ(handlesBefore + 1, scripting_gchandle_count());
    EXPECT_EQ(second, scripting_gchandle_get_target(asset->GetScriptingGCHandle()));
    asset->SetCachedScriptingObject(nullptr);
    EXPECT_EQ(0u, asset->GetScriptingGCHandle());
    EXPECT_EQ(nullptr, asset->GetCachedScriptingObject());
    EXPECT_EQ(handlesBefore, scripting_gchandle_count());
    DestroySingleObject(asset);
}

TEST(ScriptingWrapper, OneWrapperPerObjectOfItsOwnOrNearestScriptClass)
{
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(asset);
    EXPECT_EQ(EngineClass("TextAsset"), scripting_object_get_class(wrapper));
    // Asking again must give the same object, or script code comparing two references to one asset
    // would see two.
    EXPECT_EQ(wrapper, Scripting::ScriptingWrapperFor(asset));

    // MonoManager has no script class of its own, nor have its engine bases up to Object.
    ScriptingObject* managerWrapper = Scripting::ScriptingWrapperFor(&Manager());
    EXPECT_EQ(EngineClass("Object"), scripting_object_get_class(managerWrapper));
    // The wrapper's class is only Object, yet its instance ID still leads to the manager itself.
    EXPECT_EQ(Manager().GetInstanceID(), Scripting::GetInstanceIDFromScriptingWrapper(managerWrapper));
    // Only the asset is destroyed. The manager belongs to the whole program and later tests need
    // it.
    DestroySingleObject(asset);
    EXPECT_EQ(nullptr, Scripting::ScriptingWrapperFor(nullptr));
}

// A TextAsset gets a wrapper made on the first request; a script component without its script
// object must get null instead.
TEST(ScriptingWrapper, ScriptComponentWithoutScriptObjectHasNoWrapper)
{
    Derud::GameObject& go = CreateGameObject("holder", "Transform", nullptr);
    std::string error;
    Derud::Component* script = AddComponent(go, "RezuZarozuzer", &error);
    ASSERT_NE(nullptr, script) << error;
    // Checks the starting state, without which the null result below would prove nothing.
    ASSERT_EQ(nullptr, script->GetCachedScriptingObject());
    EXPECT_EQ(nullptr, Scripting::ScriptingWrapperFor(script));
    // The request must not have left a wrapper behind as a side effect.
    EXPECT_EQ(nullptr, script->GetCachedScriptingObject());
    DestroyObjectHighLevel(&go);
}

// Connecting returns the wrapper that is tied in the end, which need not be the one passed in:
// offering second gives back first. A caller has to go on with the returned object.
TEST(ScriptingWrapper, ConnectKeepsTheFirstWrapper)
{
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    ScriptingObject* first = scripting_object_new(EngineClass("TextAsset"));
    ScriptingObject* second = scripting_object_new(EngineClass("TextAsset"));
    EXPECT_EQ(first, Scripting::ConnectScriptingWrapperToObject(first, asset));
    EXPECT_EQ(first, Scripting::ConnectScriptingWrapperToObject(second, asset));
    // The loser is left as it was made.
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(second));
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(second));
    EXPECT_EQ(asset, Scripting::GetCachedPtrFromScriptingWrapper(first));
    // Null on either side gives null.
    EXPECT_EQ(nullptr, Scripting::ConnectScriptingWrapperToObject(nullptr, asset));
    EXPECT_EQ(nullptr, Scripting::ConnectScriptingWrapperToObject(first, nullptr));
    DestroySingleObject(asset);
}

TEST(ScriptingWrapper, WrapperForInstanceID)
{
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    // Read now because the asset must not be touched once destroyed, while the last check still
    // needs its ID.
    const int instanceID = asset->GetInstanceID();
    // The asset has no wrapper yet, so the lookup by ID has to make one; the request through the
    // object below must then find that same wrapper.
    ScriptingObject* wrapper = Scripting::GetScriptingWrapperForInstanceID(instanceID);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(wrapper, Scripting::ScriptingWrapperFor(asset));
    EXPECT_EQ(nullptr, Scripting::GetScriptingWrapperForInstanceID(0));
    DestroySingleObject(asset);
    // The ID of a destroyed object gives null, just as ID 0 does.
    EXPECT_EQ(nullptr, Scripting::GetScriptingWrapperForInstanceID(instanceID));
}

TEST(ScriptingWrapper, InstantiateWalksUpToTheNearestScriptClass)
{
    ScriptingObject* wrapper = Scripting::InstantiateScriptingWrapperForClassID(CLASS_MonoManager);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(EngineClass("Object"), scripting_object_get_class(wrapper));
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(wrapper)); // no constructor, no object
    // Transform has a script class of its own, so no step up is taken.
    EXPECT_EQ(EngineClass("Transform"), scripting_object_get_class(Scripting::InstantiateScriptingWrapperForClassID(CLASS_Transform)));
    // An ID that names no class gives null, not a wrapper of the base class.
    EXPECT_EQ(nullptr, Scripting::InstantiateScriptingWrapperForClassID(-5));
}

// One row of the class ID table. With engineAssembly set, the class is looked up by EngineClass,
// which fixes the namespace itself, so nameSpace then only appears in the failure text. A classID
// of -1 means that the script class maps to no engine class.
struct ClassIDCase
{
    const char* nameSpace;
    const char* name;
    bool engineAssembly;
    int classID;
};

// Empty, but TEST_P needs a fixture type that carries the parameter.
class ClassIDOfScriptClass : public testing::TestWithParam<ClassIDCase>
{
};

TEST_P(ClassIDOfScriptClass, FollowsTheNameAndTheScriptComponentLine)
{
    const ClassIDCase& c = GetParam();
    ScriptingClass* klass = c.engineAssembly ? EngineClass(c.name) : TestClass(c.name, c.nameSpace);
    ASSERT_NE(nullptr, klass);
    EXPECT_EQ(c.classID, Scripting::GetClassIDFromScriptingClass(klass)) << c.nameSpace << "." << c.name;
}

// Name and ancestry both decide. The two Transform rows show it: the engine's class gives
// CLASS_Transform, while the one in DerudTests.Registry gives CLASS_RezuZarozuzer. The flag tells
// which assembly holds the class, not which namespace: RegistryAudioProbe sits in an engine-like
// namespace but is loaded from the test assembly, hence false.
INSTANTIATE_TEST_SUITE_P(
    Registry, ClassIDOfScriptClass,
    testing::Values(ClassIDCase{"VuzerAroved", "Object", true, CLASS_Object},
                    ClassIDCase{"VuzerAroved", "Component", true, CLASS_Component},
                    ClassIDCase{"VuzerAroved", "GameObject", true, CLASS_GameObject},
                    ClassIDCase{"VuzerAroved", "Transform", true, CLASS_Transform},
                    ClassIDCase{"VuzerAroved", "RectTransform", true, CLASS_RectTransform},
                    ClassIDCase{"VuzerAroved", "TextAsset", true, CLASS_TextAsset},
                    ClassIDCase{"VuzerAroved", "RezuZarozuzer", true, CLASS_RezuZarozuzer},
                    // No engine class of that name: the nearest base with one.
                    ClassIDCase{"VuzerAroved.Audio", "RegistryAudioProbe", false, CLASS_Object},
                    ClassIDCase{"VuzerAroved", "ScriptableObject", true, CLASS_RezuZarozuzer},
                    ClassIDCase{"VuzerAroved", "StateMachineBehaviour", true, CLASS_RezuZarozuzer},
                    ClassIDCase{"DerudTests.Registry", "PlainScript", false, CLASS_RezuZarozuzer},
                    ClassIDCase{"DerudTests.Registry", "Settings", false, CLASS_RezuZarozuzer},
                    // A script component named like an engine class is still a script component.
                    ClassIDCase{"DerudTests.Registry", "Transform", false, CLASS_RezuZarozuzer},
                    ClassIDCase{"DerudTests.Registry", "NotAnObject", false, -1},
                    // Named after an engine class but outside VuzerAroved.Object's tree.
                    ClassIDCase{"VuzerAroved", "EditorExtension", false, -1}));

TEST(ScriptingWrapper, ClassIDOfClassesOutsideTheTree)
{
    EXPECT_EQ(-1, Scripting::GetClassIDFromScriptingClass(CorlibClass("System", "String")));
    EXPECT_EQ(-1, Scripting::GetClassIDFromScriptingClass(nullptr));
    EXPECT_EQ(EngineClass("Transform"), Scripting::ClassIDToScriptingType(CLASS_Transform));
    // The -1 returned for a class outside the tree leads back to no script class.
    EXPECT_EQ(nullptr, Scripting::ClassIDToScriptingType(-1));
}

TEST(ScriptingWrapper, CallVoidInstanceMethodPassesTheWrapper)
{
    ScriptingClass* probe = RegistryClass("WrapperProbe");
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    // The asset has no wrapper at this point, so the call has to make one before it can pass it
    // on.
    Scripting::CallVoidInstanceMethod(scripting_class_get_method_from_name(probe, "Receive", 1), asset);
    // Receive leaves the ID it saw in a static field, which shows that the script got the wrapper
    // of this very asset.
    EXPECT_EQ(asset->GetInstanceID(), StaticInt(probe, "LastInstanceID"));
    EXPECT_EQ(Scripting::ScriptingWrapperFor(asset), asset->GetCachedScriptingObject());

    // What the script throws is logged against the object and goes no further.
    LogCapture log;
    Scripting::CallVoidInstanceMethod(scripting_class_get_method_from_name(probe, "Throw", 1), asset);
    // The instance ID in the searched text ties the entry to this asset, and a count of 1 means it
    // was logged exactly once.
    EXPECT_EQ(1, log.Count("probe threw for " + std::to_string(asset->GetInstanceID())));
    DestroySingleObject(asset);
}
}
