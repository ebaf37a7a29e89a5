// Native bodies of DerudTesting.Engine's rigid-body services (Runner/EngineBodies.cs): the physics
// manager in its slot and fixed steps as the player loop runs them.

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace
{
void EnsurePhysicsManager()
{
    if (GetPhysicsManagerPtr() == nullptr)
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, CreateObjectFromCode<PhysicsManager>());
}

// Each step: the behaviours' FixedUpdate (scripts and constant forces), then the physics step with
// its write-back and messages.
void StepPhysics(int count, float deltaTime)
{
    EnsurePhysicsManager();
    for (int i = 0; i < count; ++i)
    {
        GetFixedBehaviourManager().Update();
        PhysicsFixedUpdateWithTime(deltaTime);
    }
}

// An engine component by class name (colliders have no script class of their own here); its
// wrapper, or null when the engine refused it.
ScriptingObject* AddEngineComponent(ReadOnlyScriptingObjectOfType<Derud::GameObject> gameObject, ICallString className)
{
    Derud::GameObject* go = gameObject.GetReference();
    return go ? MonoAddComponent(*go, className.AsUTF8().c_str()) : nullptr;
}

void SetColliderIsTrigger(ReadOnlyScriptingObjectOfType<Collider> collider, unsigned char trigger)
{
    if (Collider* c = collider.GetReference())
        c->SetIsTrigger(trigger != 0);
}

void RegisterBodiesHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::AddEngineComponent", (const void*)&AddEngineComponent);
    scripting_add_internal_call("DerudTesting.Engine::SetColliderIsTrigger", (const void*)&SetColliderIsTrigger);
    scripting_add_internal_call("DerudTesting.Engine::EnsurePhysicsManager", (const void*)&EnsurePhysicsManager);
    scripting_add_internal_call("DerudTesting.Engine::StepPhysics", (const void*)&StepPhysics);
}
InternalCallRegistration sBodiesHostCalls(&RegisterBodiesHostCalls);
}
