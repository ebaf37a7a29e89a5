// Native bodies of DerudTesting.Engine's particle services: one frame of the particle hooks in
// two halves, so a test can act while the update jobs are still outstanding. Main thread.
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
void BeginParticleFrame()
{
    ParticleSystem::BeginUpdateAll();
}

void EndParticleFrame()
{
    ParticleSystem::EndUpdateAll();
}

bool ParticleJobsOutstanding()
{
    return ParticleSystem::HasUnsyncedJobs();
}

void RegisterParticlesHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::BeginParticleFrame", (const void*)&BeginParticleFrame);
    scripting_add_internal_call("DerudTesting.Engine::EndParticleFrame", (const void*)&EndParticleFrame);
    scripting_add_internal_call("DerudTesting.Engine::ParticleJobsOutstanding", (const void*)&ParticleJobsOutstanding);
}
InternalCallRegistration sParticlesHostCalls(&RegisterParticlesHostCalls);
}
