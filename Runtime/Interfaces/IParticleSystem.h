#pragma once

// The engine core's door to particle systems. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
};

// The slot: null until the particle-system module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* module);
