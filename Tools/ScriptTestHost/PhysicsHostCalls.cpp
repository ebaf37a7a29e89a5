// Native bodies of Runner/EnginePhysics.cs: the physics manager the physics suites query through,
// made once for the host's run (the SDK and scene come with its class). Main thread.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysXRaycast.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Made on first use; every call returns its settings to their defaults and puts the physics
// raycaster back into the slot (a camera suite's stand-in may hold it).
unsigned char ResetPhysics()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
    {
        manager = CreateObjectFromCode<PhysicsManager>();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
    }
    // Reset keeps what a project's settings keep over a reset; a test starts from a new manager's.
    manager->GetSettings() = PhysicsSettings();
    manager->GetSettings().ApplyToScene();
    PhysXRaycast::InitializeClass();
    return GetDynamicsScene() != nullptr;
}

void RegisterPhysicsHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::ResetPhysics", (const void*)&ResetPhysics);
}

InternalCallRegistration sPhysicsHostCalls(&RegisterPhysicsHostCalls);
}
