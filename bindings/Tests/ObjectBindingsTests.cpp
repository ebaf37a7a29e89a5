// The internal-call conventions as script code meets them (resolution by name, the second
// registration, null strings, destroyed objects) and the object bindings that need an engine
// object the script side cannot make (wrappers of one instance id, detached components).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "bindings/ObjectBindings.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
// Puts a few native bodies under script names during static initialisation, then has a script
// probe class call them and compares what comes back. Control goes from a test into a probe
// method, from there into the engine's bindings or one of the bodies here, and returns as a boxed
// value or as text. Probes report expected exceptions in that text, because an exception that
// escapes a probe fails the shared invoke helper. Engine objects a test makes are kept in the
// fixture's list and destroyed after it. The fixture also removes the process-wide keep-on-load
// function, so no test inherits it from an earlier one.
struct ProbeOnly
{
    int value;
};

// Reads the probe object's first field through its runtime offset, as every body would.
int TakesProbeTypeBody(ScriptingObject* probe, Vector3f& value)
{
    // The field is found at run time, since the native side has no layout for the script object. A
    // null address becomes -1, which gives a negative sum for a small x instead of a plausible
    // result.
    void** field = Scripting::GetFirstFieldAddress(probe);
    const int stored = field != nullptr ? *reinterpret_cast<int*>(field) : -1;
    // Both arguments are packed into one int, so a mistake in either shows: a stored 7 with an x
    // of 7 gives 7 * 1000 + 7 = 7007.
    return stored * 1000 + (int)value.x;
}

// The two bodies differ only in the number they return, so the result tells which registration the
// name resolved to.
int FirstRegistrationBody()
{
    return 1;
}

int SecondRegistrationBody()
{
    return 2;
}

// The brackets make empty text visible, and the word after them separates null from empty, which
// both read as "[]". "abc" comes back as "[abc]set:3".
ScriptingString* DescribeTextBody(ICallString text)
{
    const std::string description =
        "[" + text.AsUTF8() + "]" + (text.IsNull() ? "null" : "set") + ":" + std::to_string(text.Length());
    return scripting_string_new(description.c_str());
}

// Before the runtime starts, like every binding file; the bare names only, so the full
// signatures (with a parameter type nobody registers) must fall back to them.
void RegisterObjectProbeCalls()
{
    scripting_add_internal_call("DerudTests.ObjectProbe::TakesProbeType", (const void*)&TakesProbeTypeBody);
    scripting_add_internal_call("DerudTests.ObjectProbe::RegisteredTwice", (const void*)&FirstRegistrationBody);
    // Must stay after the line that registers the first body: the test expects 2, the later body's
    // result.
    scripting_add_internal_call("DerudTests.ObjectProbe::RegisteredTwice", (const void*)&SecondRegistrationBody);
    scripting_add_internal_call("DerudTests.ObjectProbe::DescribeText", (const void*)&DescribeTextBody);
}
// A namespace-scope object, so registration happens during static initialisation and no test has
// to ask for it.
InternalCallRegistration sObjectProbeCalls(&RegisterObjectProbeCalls);

// The lookup needs the argument count as well as the name. Expectations are used because a fatal
// assertion cannot stand in a function that returns a value; after a failed class lookup the null
// method is returned.
ScriptingMethod ProbeMethod(const char* name, int argumentCount)
{
    ScriptingClass* klass = scripting_class_from_fullname("ObjectBindingsTests", "DerudTests", "ObjectProbe");
    EXPECT_NE(nullptr, klass);
    ScriptingMethod method = klass != nullptr ? scripting_class_get_method_from_name(klass, name, argumentCount) : ScriptingMethod::Null;
    EXPECT_TRUE(method) << name;
    return method;
}

// An exception that leaves the probe is a test failure here. A probe that is meant to meet one has
// to catch it in script and return its type and message as text.
ScriptingObject* InvokeProbe(ScriptingInvocation& call)
{
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    return result;
}

// The "<null>" marker keeps a missing result apart from the word "null", which probes return as
// ordinary text. The cast is unchecked, so the probe must return a string.
std::string TextOf(ScriptingObject* result)
{
    return result != nullptr ? scripting_cpp_string_for(static_cast<ScriptingString*>(result)) : std::string("<null>");
}

// The bool arrives boxed and is read through its unboxed address; a null result counts as false.
bool BoolOf(ScriptingObject* result)
{
    return result != nullptr && *static_cast<bool*>(scripting_object_unbox(result));
}

// For probes that take one object and answer in text. The argument may be null, which is how a
// null reference is handed to script code.
std::string CallWithObject(const char* probe, ScriptingObject* argument)
{
    ScriptingInvocation call(ProbeMethod(probe, 1));
    call.arguments.AddObject(argument);
    return TextOf(InvokeProbe(call));
}

// Runs the comparison in script, so the script class's own equality decides and not a comparison
// of native pointers.
bool CallEqual(ScriptingObject* a, ScriptingObject* b)
{
    ScriptingInvocation call(ProbeMethod("Equal", 2));
    call.arguments.AddObject(a);
    call.arguments.AddObject(b);
    return BoolOf(InvokeProbe(call));
}

class ObjectBindingsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Objects go first, while the pointers in the list are still valid; whatever a test put
        // here must therefore still exist when it ends.
        for (Object* object : m_Made)
            DestroyObjectHighLevel(object);
        m_Made.clear();
        // The test without a scene manager depends on this reset: a function left installed would
        // take the object and nothing would be logged.
        SetDontDestroyOnLoadFunction(nullptr);
    }

    // Hands the object to the fixture for destruction. A test that destroys its object itself must
    // call CreateGameObject directly, or the object would be destroyed a second time in TearDown.
    Derud::GameObject& MakeGameObject(const char* name)
    {
        Derud::GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
        m_Made.push_back(&gameObject);
        return gameObject;
    }

    // Raw pointers to objects the fixture has to destroy. The element type is the base class, so a
    // component without a game object can be listed too.
    std::vector<Object*> m_Made;
};
}

TEST_F(ObjectBindingsTest, FullSignatureWithAnUnregisteredParameterTypeFindsTheBareName)
{
    // The script side declares a signature that includes a parameter type without a registration,
    // so reaching the body at all proves the fallback to the bare name.
    ScriptingInvocation call(ProbeMethod("CallTakesProbeType", 1));
    call.arguments.AddInt(7);
    ScriptingObject* result = InvokeProbe(call);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(7007, *static_cast<int*>(scripting_object_unbox(result)));
}

TEST_F(ObjectBindingsTest, TheSecondRegistrationOfANameWins)
{
    ScriptingInvocation call(ProbeMethod("CallRegisteredTwice", 0));
    ScriptingObject* result = InvokeProbe(call);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(2, *static_cast<int*>(scripting_object_unbox(result)));
}

// Which of two bodies a name keeps would hang on the order the binding files register in.
TEST_F(ObjectBindingsTest, EveryEngineNameHasOneBody)
{
    std::string engineNames;
    bool probeListed = false;
    for (const std::string& name : InternalCallsRegisteredTwice())
    {
        // Comparing rfind at position 0 with 0 is a test for a prefix: the names this assembly
        // registers for itself are left out, and the remaining ones are joined so that a failure
        // prints them all.
        if (name.rfind("DerudTests.", 0) != 0)
            engineNames += name + "\n";
        // Without this check the test would also pass if the list of duplicates were never filled.
        probeListed = probeListed || name == "DerudTests.ObjectProbe::RegisteredTwice";
    }
    EXPECT_EQ(engineNames, "");
    EXPECT_TRUE(probeListed) << "the probe's name registered twice on purpose is seen";
}

struct TextCase
{
    const char* text; // nullptr passes a null string
    const char* expected;
};

class ICallStringTest : public testing::TestWithParam<TextCase>
{
};

TEST_P(ICallStringTest, ReachesTheBodyAsUTF8)
{
    ScriptingInvocation call(ProbeMethod("CallDescribeText", 1));
    // A null string is passed as a null object argument, while "" goes through as a real string;
    // the first two cases depend on that difference.
    if (GetParam().text != nullptr)
        call.arguments.AddString(GetParam().text);
    else
        call.arguments.AddObject(nullptr);
    EXPECT_EQ(GetParam().expected, TextOf(InvokeProbe(call)));
}

// The length counts UTF-16 code units: one for "é", two for a character beyond the first plane.
INSTANTIATE_TEST_SUITE_P(ICallStrings, ICallStringTest,
    testing::Values(TextCase{nullptr, "[]null:0"}, TextCase{"", "[]set:0"}, TextCase{"abc", "[abc]set:3"},
                    TextCase{"\xC3\xA9", "[\xC3\xA9]set:1"}, TextCase{"\xF0\x9F\x98\x80", "[\xF0\x9F\x98\x80]set:2"}));

TEST_F(ObjectBindingsTest, AMemberOfADestroyedObjectRaisesAnEmptyNullReferenceNotGetRef)
{
    ScriptingInvocation call(ProbeMethod("NameOfDestroyedGameObject", 0));
    // The text is the type, a colon and then the message. It ends at the colon, so the message is
    // empty; "GetRef" would have followed it.
    EXPECT_EQ("System.NullReferenceException:", TextOf(InvokeProbe(call)));
}

TEST_F(ObjectBindingsTest, TwoWrappersOfOneInstanceIDAreEqualWhateverTheirLiveness)
{
    Derud::GameObject& gameObject = MakeGameObject("twice");
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(&gameObject);
    ASSERT_NE(nullptr, wrapper);
    // A second wrapper with the same id that no engine object holds: its pointer stays null,
    // so it counts as destroyed, yet equality looks at the ids only.
    ScriptingObject* second = scripting_object_new(scripting_object_get_class(wrapper));
    // The id is the only thing the two wrappers share. Equality is thus not transitive: the first
    // equals the second and the second equals null, yet the first does not equal null.
    Scripting::SetInstanceIDOnScriptingWrapper(second, gameObject.GetInstanceID());
    EXPECT_TRUE(CallEqual(wrapper, second));
    EXPECT_TRUE(CallEqual(second, nullptr)) << "a wrapper without pointer equals null";
    EXPECT_FALSE(CallEqual(wrapper, nullptr));

    ScriptingInvocation isTrue(ProbeMethod("IsTrue", 1));
    isTrue.arguments.AddObject(second);
    EXPECT_FALSE(BoolOf(InvokeProbe(isTrue)));
}

TEST_F(ObjectBindingsTest, DeletingTheEngineObjectClearsItsWrapper)
{
    // Created without the fixture's helper because the test destroys it itself.
    Derud::GameObject& gameObject = CreateGameObject("short lived", "Transform", nullptr);
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(&gameObject);
    ASSERT_NE(nullptr, wrapper);
    DestroyObjectHighLevel(&gameObject);
    // The script object outlives the engine object, so its pointer has to be null by now; the
    // script comparison with null relies on that.
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_TRUE(CallEqual(wrapper, nullptr));
}

TEST_F(ObjectBindingsTest, ADetachedComponentHasNoGameObjectAndNoTransform)
{
    // Made on its own and never added to a game object, the state in which the two getters differ:
    // one returns null, the other raises an exception.
    Transform* detached = CreateObjectFromCode<Transform>();
    m_Made.push_back(detached);
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(detached);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ("null", CallWithObject("GameObjectOf", wrapper));
    EXPECT_EQ("VuzerAroved.DerudException:The component is not attached to any game object!", CallWithObject("TransformOf", wrapper));
}

TEST_F(ObjectBindingsTest, ComponentTransformIsTheFirstComponent)
{
    Derud::GameObject& gameObject = MakeGameObject("owner");
    // "Transform" is the one component the helper asks for, so it sits at index 0. Both probes
    // answer with the owner's name.
    ScriptingObject* transform = Scripting::ScriptingWrapperFor(gameObject.GetComponentPtrAtIndex(0));
    EXPECT_EQ("owner", CallWithObject("TransformOf", transform));
    EXPECT_EQ("owner", CallWithObject("GameObjectOf", transform));
}

TEST_F(ObjectBindingsTest, DontDestroyOnLoadWithoutASceneManagerLogsAndKeepsTheObject)
{
    Derud::GameObject& gameObject = MakeGameObject("kept");
    // Clears earlier messages, so the count of 1 belongs to this call alone. The "ok" shows that
    // the missing scene manager is logged and not raised as an exception.
    bindings_test::ResetLog();
    EXPECT_EQ("ok", CallWithObject("KeepOnLoad", Scripting::ScriptingWrapperFor(&gameObject)));
    EXPECT_EQ(1, bindings_test::LoggedCount("DontDestroyOnLoad: no scene manager is running"));
}

namespace
{
// At namespace scope because the installed hook is a plain function pointer and cannot carry a
// reference to the test.
std::vector<int> gKept;
bool RecordKept(Object& object)
{
    gKept.push_back(object.GetInstanceID());
    return true;
}
}

TEST_F(ObjectBindingsTest, DontDestroyOnLoadGoesToTheInstalledFunctionForLiveObjectsOnly)
{
    // The list lives as long as the process, so a repeated run of the test would otherwise count
    // old ids.
    gKept.clear();
    SetDontDestroyOnLoadFunction(&RecordKept);
    Derud::GameObject& gameObject = MakeGameObject("kept");
    Transform* transform = gameObject.QueryComponent<Transform>();
    EXPECT_EQ("ok", CallWithObject("KeepOnLoad", Scripting::ScriptingWrapperFor(transform)));
    // A null reference raises nothing and never reaches the installed function, so one id remains
    // after two calls.
    EXPECT_EQ("ok", CallWithObject("KeepOnLoad", nullptr));
    ASSERT_EQ(1u, gKept.size());
    EXPECT_EQ(transform->GetInstanceID(), gKept[0]) << "the component itself is handed over; the scene manager finds its game object";
}

TEST_F(ObjectBindingsTest, NewGameObjectGetsItsEngineObjectAndName)
{
    ScriptingInvocation call(ProbeMethod("NewGameObjectName", 1));
    call.arguments.AddString("made by script");
    // The part before the bar is the name, the part after it the object's text form: the name
    // followed by the script class in parentheses.
    EXPECT_EQ("made by script|made by script (VuzerAroved.GameObject)", TextOf(InvokeProbe(call)));
}
