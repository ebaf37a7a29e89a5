#pragma once

#include "Runtime/Math/Vector3.h"

namespace Derud
{
class GameObject;
}
struct Collision;
struct ScriptingObject;

// The engine core's door to 3D physics. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
class IPhysics
{
public:
    virtual ~IPhysics() = default;

    // The world velocity of the game object's own rigid body (exactly class 54, not a parent's):
    // the Doppler of audio sources and listeners on a body. False, velocity untouched, without
    // one; the default knows no bodies.
    virtual bool GetRigidBodyVelocity(const Derud::GameObject& gameObject, Vector3f& velocity) const
    {
        (void)gameObject, (void)velocity;
        return false;
    }
    // The script Collision a collision message hands script code: the recorded contact pair seen
    // from the side it is being delivered to. The default makes none.
    virtual ScriptingObject* ConvertContactToMono(const Collision& collision) const
    {
        (void)collision;
        return nullptr;
    }
};

// The slot: null until the physics module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* module);
