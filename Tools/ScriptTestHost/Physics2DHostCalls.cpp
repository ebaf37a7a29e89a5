// Native bodies of Runner/EnginePhysics2D.cs: the 2D physics manager and settings the player's
// module set-up and settings load would provide. Main thread.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Static storage: the host never runs the module clean-up that would free an allocated one.
Physics2DManager gPhysics2DManager;

void EnsurePhysics2D()
{
    if (GetPhysicsManager2D() == nullptr)
        SetPhysicsManager2D(&gPhysics2DManager);
    SetIPhysics2D(GetPhysicsManager2D());
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (settings == nullptr)
    {
        settings = CreateObjectFromCode<Physics2DSettings>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, settings);
    }
    settings->Reset();
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
}

int Physics2DGroundFixtureCount()
{
    const b2Body* ground = GetPhysicsGroundBody2D();
    int count = 0;
    for (const b2Fixture* fixture = ground != nullptr ? ground->GetFixtureList() : nullptr; fixture != nullptr; fixture = fixture->GetNext())
        ++count;
    return count;
}

// Fixed steps of the 2D world as the player loop runs them (the time manager is the host's).
void StepPhysics2D(int steps)
{
    Physics2DManager* manager = GetPhysicsManager2D();
    for (int i = 0; manager != nullptr && i < steps; ++i)
        manager->FixedUpdate();
}

void RegisterPhysics2DHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::StepPhysics2D", (const void*)&StepPhysics2D);
    scripting_add_internal_call("DerudTesting.Engine::EnsurePhysics2D", (const void*)&EnsurePhysics2D);
    scripting_add_internal_call("DerudTesting.Engine::Physics2DGroundFixtureCount", (const void*)&Physics2DGroundFixtureCount);
}

InternalCallRegistration sPhysics2DHostCalls(&RegisterPhysics2DHostCalls);
}
