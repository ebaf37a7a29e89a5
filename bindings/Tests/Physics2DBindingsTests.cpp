// The internal calls of the 2D joints and effectors, called from script code through their script
// classes (Tests/Assemblies/Physics2DBindingsTests).

#include <string>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Physics2D/Effectors/ForceEffectors2D.h"
#include "Runtime/Physics2D/Effectors/SurfaceEffectors2D.h"
#include "Runtime/Physics2D/Joints/TurningJoints2D.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
// Builds 2D joints and effectors on fresh game objects, hands their script wrappers to probe
// methods and compares the text the probes return. Each probe reads or writes several members and
// joins the answers with bars, so one string checks a whole group of internal calls. Expected
// exceptions are caught in script and come back as text. The fixture owns the game objects, not
// the components, so a test may destroy a component early.
ScriptingMethod ProbeMethod(const char* name, int argumentCount)
{
    ScriptingClass* klass = scripting_class_from_fullname("Physics2DBindingsTests", "DerudTests", "Physics2DProbe");
    EXPECT_NE(nullptr, klass);
    ScriptingMethod method = klass != nullptr ? scripting_class_get_method_from_name(klass, name, argumentCount) : ScriptingMethod::Null;
    EXPECT_TRUE(method) << name;
    return method;
}

// The flag two sets the number of arguments apart from second, so that a null second object can
// still be passed as an argument instead of selecting the one-argument overload.
std::string Call(const char* probe, Object* first, Object* second = nullptr, bool two = false)
{
    ScriptingInvocation call(ProbeMethod(probe, two ? 2 : 1));
    call.arguments.AddObject(first != nullptr ? Scripting::ScriptingWrapperFor(first) : nullptr);
    if (two)
        call.arguments.AddObject(second != nullptr ? Scripting::ScriptingWrapperFor(second) : nullptr);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    return result != nullptr ? scripting_cpp_string_for(static_cast<ScriptingString*>(result)) : std::string("<null>");
}

class Physics2DBindingsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Goes through the game objects, which still exist even where a test has destroyed the
        // component on one of them.
        for (Derud::GameObject* go : m_Made)
            DestroyObjectHighLevel(go);
    }
    // T and className must name the same class: the cast from the added component is unchecked. If
    // the component cannot be added, the error text explains the failed expectation.
    template<class T>
    T& Add(const char* name, const char* className)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", nullptr);
        m_Made.push_back(&go);
        std::string error;
        T* component = static_cast<T*>(AddComponent(go, className, &error));
        EXPECT_NE(nullptr, component) << error;
        return *component;
    }
    std::vector<Derud::GameObject*> m_Made;
};
}

TEST_F(Physics2DBindingsTest, JointMembersReadTheStoredRecords)
{
    HingeJoint2D& hinge = Add<HingeJoint2D>("Hinge", "HingeJoint2D");
    EXPECT_EQ("inf|0", Call("BreakForce", &hinge)) << "a new joint's break force, then -1 stored as 0";
    hinge.SetEnabled(false);
    EXPECT_EQ("0|45|7|True", Call("HingeWithoutJoint", &hinge)) << "no live angle; the motor record and its switch stay";

    HingeJoint2D& other = Add<HingeJoint2D>("Other", "HingeJoint2D");
    // Only the hinge was asked for by name, so this body has to arrive with the joint. It belongs
    // to another game object, as a connected body should.
    Rigidbody2D* body = other.GetGameObject().QueryComponent<Rigidbody2D>();
    EXPECT_EQ("same|cleared", Call("ConnectedBody", &hinge, body, true)) << "a null body clears the connection";
}

TEST_F(Physics2DBindingsTest, EffectorMembersStoreAsTheNativeSettersDo)
{
    PointEffector2D& point = Add<PointEffector2D>("Point", "PointEffector2D");
    PlatformEffector2D& platform = Add<PlatformEffector2D>("Platform", "PlatformEffector2D");
    EXPECT_EQ("5|0|True|False", Call("Effectors", &point, &platform, true)) << "an enumeration is stored unchecked";
}

TEST_F(Physics2DBindingsTest, ADestroyedComponentRaisesNullReference)
{
    HingeJoint2D& hinge = Add<HingeJoint2D>("Gone", "HingeJoint2D");
    // The wrapper is fetched while the joint lives, because it is looked up through the engine
    // object. It remains usable as an argument after the destruction.
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(&hinge);
    DestroyObjectHighLevel(&hinge);
    ScriptingInvocation call(ProbeMethod("BreakForce", 1));
    call.arguments.AddObject(wrapper);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    EXPECT_EQ("System.NullReferenceException", scripting_cpp_string_for(static_cast<ScriptingString*>(result)));

    // A null reference must give the same exception as a wrapper whose engine object is gone.
    ScriptingInvocation none(ProbeMethod("BreakForce", 1));
    none.arguments.AddObject(nullptr);
    result = none.Invoke(&exception);
    EXPECT_EQ("System.NullReferenceException", scripting_cpp_string_for(static_cast<ScriptingString*>(result)));
}
