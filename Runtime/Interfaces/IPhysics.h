#pragma once

// The engine core's door to 3D physics. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
class IPhysics
{
public:
    virtual ~IPhysics() = default;
};

// The slot: null until the physics module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* module);
