// ContactPoint's collider lookup by instance id ("VuzerAroved.ContactPoint::ColliderFromInstanceId");
// the script Collision itself is made by the physics module (Runtime/Dynamics/CollisionToScript).

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
ScriptingObject* ContactPoint_CUSTOM_ColliderFromInstanceId(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    if (!object || !object->IsDerivedFrom<Collider>())
        return nullptr;
    return Scripting::ScriptingWrapperFor(object);
}

void RegisterCollisionBindings()
{
    scripting_add_internal_call("VuzerAroved.ContactPoint::ColliderFromInstanceId",
                                reinterpret_cast<const void*>(&ContactPoint_CUSTOM_ColliderFromInstanceId));
}

InternalCallRegistration sCollisionBindingsRegistration(&RegisterCollisionBindings);
}

