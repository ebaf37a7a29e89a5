#pragma once

// The engine core's door to 2D physics. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
};

// The slot: null until the 2D physics module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* module);
