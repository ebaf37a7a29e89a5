/*
 * The null checks short-circuit, so without a module or object velocity stays untouched.
 */
#include "Runtime/Audio/AudioBodyVelocity.h"

#include "Runtime/Interfaces/IPhysics.h"

bool GetAudioRigidbodyVelocity(const Derud::GameObject* gameObject, Vector3f& velocity)
{
    const IPhysics* physics = GetIPhysics();
    return physics != nullptr && gameObject != nullptr && physics->GetRigidBodyVelocity(*gameObject, velocity);
}
