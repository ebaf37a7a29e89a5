// The script Collision made from the native record of a contact pair, for the collision messages.

#include "Runtime/Dynamics/CollisionToScript.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsCollision.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"

#include <cstring>

namespace
{
// The script classes and the Collision fields' offsets, found once per loaded assembly set.
struct CollisionScriptingClasses
{
    ScriptingClass* collision = nullptr;
    ScriptingClass* contactPoint = nullptr;
    // -1 marks a field that was not found; a found one holds its byte offset from the start of the
    // object.
    int impulse = -1;
    int relativeVelocity = -1;
    int rigidbody = -1;
    int collider = -1;
    int contacts = -1;
};

// Null until the first Classes() call and again after a clear. Each refill deletes the old table,
// so a reference from Classes() must not be kept across one.
CollisionScriptingClasses* gClasses = nullptr;

// A missing class gives -1 just as a missing field does, so the table can be filled without
// checking each class first.
int FieldOffset(ScriptingClass* klass, const char* name)
{
    ScriptingField* field = klass ? scripting_class_get_field_from_name(klass, name) : nullptr;
    return field ? scripting_field_get_offset(field) : -1;
}

void FillCollisionScriptingClasses()
{
    CollisionScriptingClasses* table = new CollisionScriptingClasses();
    table->collision = OptionalType(kEngineAssemblyName, "VuzerAroved", "Collision");
    table->contactPoint = OptionalType(kEngineAssemblyName, "VuzerAroved", "ContactPoint");
    table->impulse = FieldOffset(table->collision, "collisionImpulse");
    table->relativeVelocity = FieldOffset(table->collision, "collisionRelativeVelocity");
    table->rigidbody = FieldOffset(table->collision, "collisionRigidbody");
    table->collider = FieldOffset(table->collision, "collisionCollider");
    table->contacts = FieldOffset(table->collision, "collisionContacts");
    delete gClasses;
    gClasses = table;
}

void ClearCollisionScriptingClasses()
{
    delete gClasses;
    gClasses = nullptr;
}

// The first fill is done directly and does not wait for a registered callback, so the dereference
// below has a table.
const CollisionScriptingClasses& Classes()
{
    if (!gClasses)
    {
        FillCollisionScriptingClasses();
        SetupModuleScriptingClasses(&FillCollisionScriptingClasses, &ClearCollisionScriptingClasses);
    }
    return *gClasses;
}

// One missing class or field rules out the whole conversion: an offset of -1 would make Slot point
// in front of the object.
bool Complete(const CollisionScriptingClasses& c)
{
    return c.collision && c.contactPoint && c.impulse >= 0 && c.relativeVelocity >= 0 && c.rigidbody >= 0 &&
           c.collider >= 0 && c.contacts >= 0;
}

void* Slot(ScriptingObject* object, int offset)
{
    return reinterpret_cast<char*>(object) + offset;
}

// 0 stands for no collider in the contact's id fields.
int InstanceIDOf(const Collider* collider)
{
    return collider ? collider->GetInstanceID() : 0;
}

}

ScriptingObject* ConvertContactToMono(const Collision& collision)
{
    const CollisionScriptingClasses& c = Classes();
    if (!Complete(c))
        return nullptr;
    // Side 1 receives: it sees side 0 as the other party, the stored velocity, negated normals.
    const int self = collision.flipped ? 1 : 0;
    // Unflipped, self is 0 and other is 1, so a stored velocity of (0, -3, 0) is handed over as
    // (0, 3, 0); flipped, it stays (0, -3, 0).
    const int other = 1 - self;
    const Vector3f relativeVelocity = collision.flipped ? collision.relativeVelocity : -collision.relativeVelocity;

    ScriptingObject* result = scripting_object_new(c.collision);
    std::memcpy(Slot(result, c.impulse), &collision.impulse, sizeof(Vector3f));
    std::memcpy(Slot(result, c.relativeVelocity), &relativeVelocity, sizeof(Vector3f));
    // References go through the write barrier so the garbage collector learns of them; the vectors
    // above are plain values and a memcpy is enough.
    scripting_gc_wbarrier_set_ref(Slot(result, c.rigidbody), Scripting::ScriptingWrapperFor(collision.rigidbody[other]));
    scripting_gc_wbarrier_set_ref(Slot(result, c.collider), Scripting::ScriptingWrapperFor(collision.collider[other]));

    const size_t count = collision.contacts.size();
    // With no recorded contacts this is an array of length zero, not a null field.
    ScriptingArray* contacts = scripting_array_new(c.contactPoint, sizeof(ScriptingContactPoint), count);
    for (size_t i = 0; i < count; ++i)
    {
        const ContactPoint& point = collision.contacts[i];
        ScriptingContactPoint value;
        value.point = point.point;
        value.normal = collision.flipped ? -point.normal : point.normal;
        value.thisColliderId = InstanceIDOf(point.collider[self]);
        value.otherColliderId = InstanceIDOf(point.collider[other]);
        // The element holds no references, so its 32 bytes are copied in whole without a barrier.
        std::memcpy(scripting_array_element_ptr(contacts, i, sizeof(ScriptingContactPoint)), &value, sizeof(value));
    }
    scripting_gc_wbarrier_set_ref(Slot(result, c.contacts), reinterpret_cast<ScriptingObject*>(contacts));
    return result;
}
