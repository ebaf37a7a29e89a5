/*
 * Binds four engine services to the internal-call names test scripts use: each function forwards
 * to the engine and returns a plain value or a script wrapper, and the static object at the end
 * hands the binding function to the registration.
 */
#include "Tools/ScriptTestHost/ScriptTestHostCalls.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Threads/Thread.h"

namespace script_test_host
{
bool IsMainThread()
{
    return Thread::CurrentThreadIsMainThread();
}

ScriptingObject* CreateGameObject(ICallString name)
{
    // The leading :: is needed: inside this namespace the plain name would find the one-argument
    // function being defined here.
    Derud::GameObject& gameObject = ::CreateGameObject(name.AsUTF8(), "Transform", nullptr);
    return Scripting::ScriptingWrapperFor(&gameObject);
}

bool DestroyImmediate(int instanceID)
{
    // An id that resolves to no object gives false, and nothing is destroyed.
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        return false;
    DestroyObjectHighLevel(object);
    return true;
}

int LiveObjectCount()
{
    return Object::GetLoadedObjectCount();
}
}

namespace
{
void RegisterHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::IsMainThread", (const void*)&script_test_host::IsMainThread);
    scripting_add_internal_call("DerudTesting.Engine::CreateGameObject", (const void*)&script_test_host::CreateGameObject);
    scripting_add_internal_call("DerudTesting.Engine::DestroyImmediate", (const void*)&script_test_host::DestroyImmediate);
    scripting_add_internal_call("DerudTesting.Engine::LiveObjectCount", (const void*)&script_test_host::LiveObjectCount);
}
InternalCallRegistration sHostCalls(&RegisterHostCalls);
}
