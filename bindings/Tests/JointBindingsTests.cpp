// The internal calls of the 3D joints, the character controller and a collider's stored
// references, called from script code through their script classes
// (Tests/Assemblies/JointBindingsTests).

#include <string>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
// Native code builds game objects with physics components, passes their script wrappers to probe
// methods and compares the single string a probe returns. Invoke finds its method in JointProbe
// through ProbeMethod, while the controller and collider tests look in probe classes of their own.
// Several tests then read the native component as well, so a value has to have crossed into the
// engine and not just into script. The fixture collects the created game objects and destroys them
// after the test. The last test also swaps in a readObject callback, through which a material
// enters memory when a reference to it is read.
ScriptingMethod ProbeMethod(const char* name, int argumentCount)
{
    ScriptingClass* klass = scripting_class_from_fullname("JointBindingsTests", "DerudTests", "JointProbe");
    EXPECT_NE(nullptr, klass);
    // EXPECT_NE does not stop the test, so a missing class skips the lookup and yields the null
    // method, which the next check reports by probe name.
    ScriptingMethod method = klass != nullptr ? scripting_class_get_method_from_name(klass, name, argumentCount) : ScriptingMethod::Null;
    EXPECT_TRUE(method) << name;
    return method;
}

// The count picks the script method by its number of parameters and also decides how many
// arguments are added, so it must fit the probe; with 1, second is ignored.
std::string Invoke(const char* probe, ScriptingObject* first, ScriptingObject* second, int count)
{
    ScriptingInvocation call(ProbeMethod(probe, count));
    call.arguments.AddObject(first);
    if (count == 2)
        call.arguments.AddObject(second);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    // A probe hands an expected exception back as text, such as "System.NullReferenceException";
    // one that escapes the probe fails here.
    EXPECT_EQ(nullptr, exception);
    return result != nullptr ? scripting_cpp_string_for(static_cast<ScriptingString*>(result)) : std::string("<null>");
}

ScriptingObject* Wrap(Object* object)
{
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

class JointBindingsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (Derud::GameObject* go : m_Made)
            DestroyObjectHighLevel(go);
    }
    // className must name the component type T: the component is created by name but found again
    // by type, and returned by reference.
    template<class T>
    T& Add(const char* name, const char* className)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "Rigidbody", className, nullptr);
        m_Made.push_back(&go);
        T* component = go.QueryComponent<T>();
        EXPECT_NE(nullptr, component);
        return *component;
    }
    // A test that creates a game object without Add has to append it here itself, or TearDown will
    // not destroy it.
    std::vector<Derud::GameObject*> m_Made;
};
}

TEST_F(JointBindingsTest, BaseMembersStoreThroughTheJoint)
{
    Derud::HingeJoint& hinge = Add<Derud::HingeJoint>("Hinge", "HingeJoint");
    EXPECT_EQ("inf|12.5|0,0,0|False", Invoke("BaseMembers", Wrap(&hinge), nullptr, 1))
        << "a zero axis is stored as given";
    // Read natively, so the 12.5 in the probe's text cannot come from a value kept on the script
    // side.
    EXPECT_EQ(hinge.GetBreakForce(), 12.5f);

    Derud::HingeJoint& other = Add<Derud::HingeJoint>("Other", "HingeJoint");
    // The body comes from a second game object, so the hinge is connected to something other than
    // its own Rigidbody.
    Rigidbody* body = other.GetGameObject().QueryComponent<Rigidbody>();
    EXPECT_EQ("same|cleared", Invoke("ConnectedBody", Wrap(&hinge), Wrap(body), 2));
}

TEST_F(JointBindingsTest, RecordsCrossWholeAndComeBackAsTheSettersStoredThem)
{
    Derud::HingeJoint& hinge = Add<Derud::HingeJoint>("Hinge", "HingeJoint");
    EXPECT_EQ("-200|30|0|2|4|True|0", Invoke("HingeLimits", Wrap(&hinge), nullptr, 1));
    EXPECT_TRUE(hinge.GetUseSpring());

    Derud::ConfigurableJoint& joint = Add<Derud::ConfigurableJoint>("Config", "ConfigurableJoint");
    EXPECT_EQ("7|0,0,0,1|0,3,9", Invoke("Configurable", Wrap(&joint), nullptr, 1))
        << "motions pass unchecked, a NaN rotation is the identity, drives are clamped";
}

TEST_F(JointBindingsTest, ANullOrDestroyedJointRaisesNullReference)
{
    Derud::HingeJoint& hinge = Add<Derud::HingeJoint>("Gone", "HingeJoint");
    // The wrapper is taken while the joint is alive; script then holds a reference whose native
    // object is gone.
    ScriptingObject* wrapper = Wrap(&hinge);
    // Just the joint is destroyed here; its game object stays in m_Made for TearDown.
    DestroyObjectHighLevel(&hinge);
    EXPECT_EQ("System.NullReferenceException", Invoke("BaseMembers", wrapper, nullptr, 1));
    EXPECT_EQ("System.NullReferenceException", Invoke("HingeLimits", nullptr, nullptr, 1));
}

TEST_F(JointBindingsTest, ControllerMembersGoThroughTheController)
{
    // Add would also attach a Rigidbody, so this object is built and registered by hand.
    Derud::GameObject& go = CreateGameObject("Walker", "Transform", "CharacterController", nullptr);
    m_Made.push_back(&go);
    CharacterController* controller = go.QueryComponent<CharacterController>();
    ScriptingClass* klass = scripting_class_from_fullname("JointBindingsTests", "DerudTests", "ControllerProbe");
    ASSERT_NE(klass, nullptr);
    ScriptingInvocation call(scripting_class_get_method_from_name(klass, "Members", 1));
    call.arguments.AddObject(Wrap(controller));
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    // The step offset is cut to the height, a non-finite move refused (no flags).
    EXPECT_EQ("2|0.5|0|False", scripting_cpp_string_for(static_cast<ScriptingString*>(result)));
}

namespace
{
// A material that lives in a file and is not in memory until a reference to it is read.
constexpr int kStoredMaterialID = 424242;

// Plays the part of the file reader: it answers for one ID, and gives null for any other.
Object* ReadStoredMaterial(int instanceID)
{
    if (instanceID != kStoredMaterialID)
        return nullptr;
    // A repeated read returns the object already in memory instead of producing a second one under
    // the same ID.
    if (Object* loaded = Object::IDToPointer(instanceID))
        return loaded;
    PhysicMaterial* material = static_cast<PhysicMaterial*>(Object::Produce(CLASS_PhysicMaterial, instanceID));
    material->Reset();
    material->SetName("Stored");
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    return material;
}

std::string InvokeColliderProbe(const char* probe, ScriptingObject* collider)
{
    ScriptingClass* klass = scripting_class_from_fullname("JointBindingsTests", "DerudTests", "ColliderProbe");
    EXPECT_NE(nullptr, klass);
    // Gives an empty string, distinct from the "<null>" of a probe that returned nothing.
    if (klass == nullptr)
        return std::string();
    ScriptingInvocation call(scripting_class_get_method_from_name(klass, probe, 1));
    call.arguments.AddObject(collider);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    return result != nullptr ? scripting_cpp_string_for(static_cast<ScriptingString*>(result)) : std::string("<null>");
}
}

TEST_F(JointBindingsTest, AColliderLoadsTheStoredMaterialItNamesWhenScriptReadsIt)
{
    const PersistentObjectCallbacks* previous = GetPersistentObjectCallbacks();
    // Starts from the installed table, if there is one, so that readObject is the one callback
    // that changes.
    PersistentObjectCallbacks callbacks = previous ? *previous : PersistentObjectCallbacks{};
    callbacks.readObject = &ReadStoredMaterial;
    SetPersistentObjectCallbacks(&callbacks);

    BoxCollider& box = Add<BoxCollider>("Box", "BoxCollider");
    // Without a shape nothing reads the reference natively: only the script's read loads it.
    box.SetEnabled(false);
    box.SetMaterial(PPtr<PhysicMaterial>(kStoredMaterialID));
    // The material must not be in memory yet, otherwise the "Stored" read below would not show
    // that script's access loaded it.
    ASSERT_EQ(nullptr, Object::IDToPointer(kStoredMaterialID));
    EXPECT_EQ("Stored", InvokeColliderProbe("SharedMaterial", Wrap(&box)));
    // Comes after the shared read, because from here on the collider refers to its own copy.
    EXPECT_EQ("Stored (Instance)", InvokeColliderProbe("OwnMaterial", Wrap(&box)))
        << "the collider's own copy is made from the stored material";

    // The ID check leaves the stored material alone; it is destroyed separately below.
    if (PhysicMaterial* own = box.GetMaterial().Resolve(); own && own->GetInstanceID() != kStoredMaterialID)
        DestroySingleObject(own);
    // callbacks is a local, so the previous table goes back before the test returns.
    SetPersistentObjectCallbacks(previous);
    if (Object* stored = Object::IDToPointer(kStoredMaterialID))
        DestroySingleObject(stored);
}
