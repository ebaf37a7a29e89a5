/*
 * Serves two IPhysics requests and keeps no state: a game object's velocity, read from its
 * Rigidbody, and the script object made from a collision.
 */
#include "Runtime/Dynamics/PhysicsModuleInterface.h"

#include "Runtime/Dynamics/CollisionToScript.h"
#include "Runtime/Dynamics/Rigidbody.h"

bool PhysicsModuleInterface::GetRigidBodyVelocity(const Derud::GameObject& gameObject, Vector3f& velocity) const
{
    const Rigidbody* body = gameObject.QueryComponentExactType<Rigidbody>();
    if (!body)
        return false;
    velocity = body->GetVelocity();
    return true;
}

ScriptingObject* PhysicsModuleInterface::ConvertContactToMono(const Collision& collision) const
{
    return ::ConvertContactToMono(collision);
}
