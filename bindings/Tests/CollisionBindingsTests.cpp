// The script Collision made from a native contact record, from each side's point of view, and
// ContactPoint's collider lookup.

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsCollision.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Dynamics/CollisionToScript.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

#include <cstring>

namespace
{
// Converts a native contact record into a script Collision and reads the script object's fields
// back from its memory. The fixture builds two game objects and one record with a single contact;
// the first test converts that record once from each side, and Field and Contact fetch what the
// script would see. The second test calls ContactPoint's own lookup, which turns an instance id
// into a collider wrapper. The record holds plain pointers to the fixture's components, so it is
// only usable while those objects live.
ScriptingClass* CollisionClass()
{
    return OptionalType(kEngineAssemblyName, "VuzerAroved", "Collision");
}

// Copies raw bytes from the field's offset, counted from the start of the object. Nothing checks
// the type, so T must have exactly the size and layout of the script field, for example
// ScriptingObject* for a reference.
template<class T>
T Field(ScriptingObject* object, const char* name)
{
    ScriptingField* field = scripting_class_get_field_from_name(CollisionClass(), name);
    EXPECT_NE(field, nullptr) << name;
    T value;
    std::memcpy(&value, reinterpret_cast<char*>(object) + scripting_field_get_offset(field), sizeof(T));
    return value;
}

// Copies one element out of the contact array. The index is not checked and must be below the
// number of contacts in the record, which is 1 here; ScriptingContactPoint must match the layout
// of the script struct.
ScriptingContactPoint Contact(ScriptingObject* collision, size_t index)
{
    ScriptingArray* contacts = Field<ScriptingArray*>(collision, "collisionContacts");
    EXPECT_NE(contacts, nullptr);
    ScriptingContactPoint point;
    std::memcpy(&point, scripting_array_element_ptr(contacts, index, sizeof(point)), sizeof(point));
    return point;
}

// A body with a box (side 0) against a static box (side 1).
class CollisionRecord : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Moving = &CreateGameObject("moving", "Transform", "Rigidbody", "BoxCollider", nullptr);
        m_Still = &CreateGameObject("still", "Transform", "BoxCollider", nullptr);
        // Only side 0 is given a rigid body. Side 1 has none, which lets the test check that a
        // static party reads as null.
        m_Record.rigidbody[0] = m_Moving->QueryComponent<Rigidbody>();
        m_Record.collider[0] = m_Moving->QueryComponent<BoxCollider>();
        m_Record.collider[1] = m_Still->QueryComponent<BoxCollider>();
        m_Record.impulse = Vector3f(0, 5, 0);
        m_Record.relativeVelocity = Vector3f(1, 2, 3);
        ContactPoint point;
        point.collider[0] = m_Record.collider[0];
        point.collider[1] = m_Record.collider[1];
        point.point = Vector3f(0, 0.5f, 0);
        point.normal = Vector3f(0, 1, 0);
        m_Record.contacts.push_back(point);
    }
    void TearDown() override
    {
        DestroyObjectHighLevel(m_Moving);
        DestroyObjectHighLevel(m_Still);
    }

    // GoogleTest builds a new fixture for each test, so a changed flipped flag or a destroyed
    // collider does not carry over.
    Derud::GameObject* m_Moving = nullptr;
    Derud::GameObject* m_Still = nullptr;
    Collision m_Record;
};

TEST_F(CollisionRecord, EachSideSeesTheOtherPartyAndItsOwnColliderFirst)
{
    struct Case
    {
        bool flipped;
        Vector3f relativeVelocity;
        float normalY;
    };
    // The two quantities flip on opposite sides. The stored velocity (1, 2, 3) is negated for side
    // 0 and passed as it is to side 1, while the stored normal (0, 1, 0) is kept for side 0 and
    // negated for side 1. The impulse is the same for both.
    const Case cases[] = {{false, Vector3f(-1, -2, -3), 1}, {true, Vector3f(1, 2, 3), -1}};
    for (const Case& c : cases)
    {
        m_Record.flipped = c.flipped;
        // The index of the viewing side, so 1 - self is the other party. Unflipped, self is 0: the
        // script sees collider 1 as the other collider and no rigid body.
        const int self = c.flipped ? 1 : 0;
        ScriptingObject* collision = ConvertContactToMono(m_Record);
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(Field<Vector3f>(collision, "collisionImpulse"), Vector3f(0, 5, 0)) << c.flipped;
        EXPECT_EQ(Field<Vector3f>(collision, "collisionRelativeVelocity"), c.relativeVelocity) << c.flipped;
        EXPECT_EQ(Field<ScriptingObject*>(collision, "collisionCollider"),
                  Scripting::ScriptingWrapperFor(m_Record.collider[1 - self]))
            << c.flipped;
        EXPECT_EQ(Field<ScriptingObject*>(collision, "collisionRigidbody"),
                  Scripting::ScriptingWrapperFor(m_Record.rigidbody[1 - self]))
            << "null stays null for the static side";
        const ScriptingContactPoint point = Contact(collision, 0);
        EXPECT_EQ(point.point, Vector3f(0, 0.5f, 0));
        EXPECT_EQ(point.normal.y, c.normalY) << "side 1 sees the normal negated";
        // The contact's own pair is swapped too: the viewer's collider comes first whichever slot
        // it has in the record.
        EXPECT_EQ(point.thisColliderId, m_Record.collider[self]->GetInstanceID());
        EXPECT_EQ(point.otherColliderId, m_Record.collider[1 - self]->GetInstanceID());
    }
}

TEST_F(CollisionRecord, ContactPointsFindLiveCollidersOnly)
{
    ScriptingClass* contactPoint = OptionalType(kEngineAssemblyName, "VuzerAroved", "ContactPoint");
    ASSERT_NE(contactPoint, nullptr);
    ScriptingMethod lookup = scripting_class_get_method_from_name(contactPoint, "ColliderFromInstanceId", 1);
    auto find = [&](int id) {
        ScriptingInvocation call(lookup);
        call.arguments.AddInt(id);
        return call.Invoke();
    };
    // The id is read while the collider exists, because the pointer must not be followed after the
    // destruction below.
    const int id = m_Record.collider[1]->GetInstanceID();
    // Compares object identity: the lookup has to return the collider's existing wrapper, not
    // another object for the same collider.
    EXPECT_EQ(find(id), Scripting::ScriptingWrapperFor(m_Record.collider[1]));
    EXPECT_EQ(find(m_Moving->GetInstanceID()), nullptr) << "a game object is no collider";
    EXPECT_EQ(find(0), nullptr);
    // Destroys the component alone. Its game object stays alive and is destroyed by TearDown.
    DestroyObjectHighLevel(m_Record.collider[1]);
    EXPECT_EQ(find(id), nullptr) << "a destroyed collider reads as null";
}
} // namespace
