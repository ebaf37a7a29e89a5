// Native bodies of the object services of DerudTesting.Engine (Runner/EngineObjects.cs).
// Registered statically, so the runtime gets them before it opens any assembly. Main thread,
// except the log recorder, which the log may call from any thread (hence the lock).
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "bindings/ObjectBindings.h"

using Derud::GameObject;

namespace
{
typedef ReadOnlyScriptingObjectOfType<GameObject> HostGameObject;

std::vector<int> gDontDestroyOnLoadRequests;
std::mutex gLogMutex;
std::vector<std::string> gLogged;
bool gLogRegistered = false;

// Recorded for the tests; handed on to the runtime scene manager, as the player does, only
// while a test routes them there (most suites make objects in no scene and keep them kept).
bool gDontDestroyOnLoadToScenes = false;

bool RecordDontDestroyOnLoad(Object& object)
{
    gDontDestroyOnLoadRequests.push_back(object.GetInstanceID());
    return gDontDestroyOnLoadToScenes ? GetSceneManager().DontDestroyOnLoad(object) : true;
}

void RouteDontDestroyOnLoadToScenes(unsigned char route)
{
    gDontDestroyOnLoadToScenes = route != 0;
}

void RecordLog(const DerudStr& message, const DerudStr&, int, bool)
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLogged.push_back(message.c_str());
}

Transform* TransformOf(HostGameObject gameObject)
{
    GameObject* go = gameObject.GetPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}

void DefineTag(int number, ICallString name)
{
    TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr)
    {
        tags = CreateObjectFromCode<TagManager>();
        tags->RegisterDefaultTagsAndLayerMasks();
        SetManagerPtrInContext(ManagerContext::kTagManager, tags);
    }
    const std::string text = name.AsUTF8();
    // Suites define their tags per test; a second definition would be reported as a clash.
    if (tags->StringToTag(text) != number)
        tags->RegisterTag((unsigned int)number, text);
}

void SetTagNumber(HostGameObject gameObject, int number)
{
    if (GameObject* go = gameObject.GetPtr())
        go->SetTag((unsigned int)number);
}

void RunDueDelayedCalls()
{
    DelayedCallManager* calls = static_cast<DelayedCallManager*>(GetManagerPtrFromContext(ManagerContext::kDelayedCallManager));
    if (calls == nullptr)
        return;
    calls->Update(DelayedCallManager::kRunDynamicFrameRate);
}

void SetParentOfGameObject(HostGameObject child, HostGameObject parent)
{
    if (Transform* transform = TransformOf(child))
        transform->SetParent(TransformOf(parent), Transform::kKeepWorldPose);
}

void GetWorldPosition(HostGameObject gameObject, Vector3f& position)
{
    Transform* transform = TransformOf(gameObject);
    position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

ScriptingObject* ParentOfGameObject(HostGameObject gameObject)
{
    Transform* transform = TransformOf(gameObject);
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? Scripting::ScriptingWrapperFor(parent->GetGameObjectPtr()) : nullptr;
}

ScriptingArray* TakeDontDestroyOnLoadRequests()
{
    ScriptingClass* int32 = scripting_class_from_name(scripting_get_corlib(), "System", "Int32");
    ScriptingArray* array = scripting_array_new(int32, sizeof(int), gDontDestroyOnLoadRequests.size());
    for (size_t i = 0; i < gDontDestroyOnLoadRequests.size(); ++i)
        *static_cast<int*>(scripting_array_element_ptr(array, i, sizeof(int))) = gDontDestroyOnLoadRequests[i];
    gDontDestroyOnLoadRequests.clear();
    return array;
}

void BeginObjectTest()
{
    // Registered once for the rest of the run: the host ends with the process.
    if (!gLogRegistered)
        gLogRegistered = GlobalCallbacks::Get().logCallbacks.Register(&RecordLog);
    // A delayed-call manager for Destroy; made once, destroyed with the object model.
    if (GetManagerPtrFromContext(ManagerContext::kDelayedCallManager) == nullptr)
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, CreateObjectFromCode<DelayedCallManager>());
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLogged.clear();
}

int ObjectLogCount(ICallString fragment)
{
    const std::string text = fragment.AsUTF8();
    std::lock_guard<std::mutex> lock(gLogMutex);
    int count = 0;
    for (const std::string& message : gLogged)
        count += message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

void RegisterObjectHostCalls()
{
    // DontDestroyOnLoad requests are recorded for the tests (and routed on when asked).
    SetDontDestroyOnLoadFunction(&RecordDontDestroyOnLoad);
    scripting_add_internal_call("DerudTesting.Engine::DefineTag", (const void*)&DefineTag);
    scripting_add_internal_call("DerudTesting.Engine::SetTagNumber", (const void*)&SetTagNumber);
    scripting_add_internal_call("DerudTesting.Engine::RunDueDelayedCalls", (const void*)&RunDueDelayedCalls);
    scripting_add_internal_call("DerudTesting.Engine::SetParentOfGameObject", (const void*)&SetParentOfGameObject);
    scripting_add_internal_call("DerudTesting.Engine::GetWorldPosition", (const void*)&GetWorldPosition);
    scripting_add_internal_call("DerudTesting.Engine::ParentOfGameObject", (const void*)&ParentOfGameObject);
    scripting_add_internal_call("DerudTesting.Engine::TakeDontDestroyOnLoadRequests", (const void*)&TakeDontDestroyOnLoadRequests);
    scripting_add_internal_call("DerudTesting.Engine::RouteDontDestroyOnLoadToScenes", (const void*)&RouteDontDestroyOnLoadToScenes);
    scripting_add_internal_call("DerudTesting.Engine::BeginObjectTest", (const void*)&BeginObjectTest);
    scripting_add_internal_call("DerudTesting.Engine::ObjectLogCount", (const void*)&ObjectLogCount);
}
InternalCallRegistration sObjectHostCalls(&RegisterObjectHostCalls);
}
