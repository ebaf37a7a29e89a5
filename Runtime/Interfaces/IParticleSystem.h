#pragma once

// The engine core's door to particle systems; core code only tests the slot and skips the
// feature while it is null.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
    // Waits for the particle update jobs and finishes them; before render code reads particles.
    virtual void SyncJobs() {}
};

// The slot: null until the particle-system module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* module);
