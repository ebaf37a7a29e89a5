// Native bodies of the script classes SceneManagement.SceneManager and SceneManagement.Scene.
// Main thread only (script code). Scenes cross as their 32-bit handle (the script Scene's one
// field); handle 0 names no scene.

#include <cstdarg>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneBuildInfo.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Settings/BuildSettings.h"
#include "bindings/AsyncOperationBindings.h"

namespace
{
// Argument type for a game object; a body asks it for the native object with GetReference and has
// to deal with a null answer itself.
typedef ReadOnlyScriptingObjectOfType<Derud::GameObject> ICallGameObject;

// Zero is answered here without asking the manager. A nonzero handle can come back null as well,
// so each caller tests the result before using it.
DerudScene* SceneOf(int handle)
{
    return handle != 0 ? GetSceneManager().GetScene(handle) : nullptr;
}

// The way back from SceneOf: a lookup that found nothing reaches the script as 0, the handle that
// names no scene.
int HandleOf(const DerudScene* scene)
{
    return scene != nullptr ? scene->GetHandle() : 0;
}

// The base library's ArgumentOutOfRangeException with the text as its message.
void RaiseArgumentOutOfRange(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The format attribute sits on a separate declaration because GCC does not accept it after the
// declarator of a definition. It has the compiler check the arguments against the format text.
void RaiseArgumentOutOfRange(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The bodies below return explicitly after a raise, so none of them runs on with a bad
    // argument when this call comes back.
    Scripting::RaiseBaseLibraryExceptionImpl("System", "ArgumentOutOfRangeException", format, arguments);
    va_end(arguments);
}

// The length counts bytes, not characters: a two-byte UTF-8 letter adds 2.
ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str(), (unsigned)text.size());
}

// ---- SceneManager

int SceneManager_Get_Custom_PropSceneCount()
{
    return GetSceneManager().GetSceneCount();
}

int SceneManager_Get_Custom_PropSceneCountInBuildSettings()
{
    // The settings object may be absent; the count then reads 0.
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetSceneCount() : 0;
}

void SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene(int* value)
{
    *value = HandleOf(GetSceneManager().GetActiveScene());
}

// An unknown or unloaded scene raises an exception; past those checks the result is the manager's
// own answer.
bool SceneManager_CUSTOM_INTERNAL_CALL_SetActiveScene(const int* handle)
{
    DerudScene* scene = SceneOf(*handle);
    if (scene == nullptr)
    {
        Scripting::RaiseArgumentException("SceneManager.SetActiveScene failed; invalid scene");
        return false;
    }
    // Only kNotLoaded is refused, which is a looser test than the IsLoaded one MergeScenes uses.
    if (scene->GetLoadingState() == DerudScene::kNotLoaded)
    {
        Scripting::RaiseArgumentException("SceneManager.SetActiveScene failed; scene '%s' is not loaded and therefore cannot be set active",
                                          scene->GetName().c_str());
        return false;
    }
    return GetSceneManager().SetActiveScene(*scene);
}

void SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByPath(ICallString path, int* value)
{
    *value = path.IsNull() ? 0 : HandleOf(GetSceneManager().FindSceneByPath(path.AsUTF8()));
}

void SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByName(ICallString name, int* value)
{
    *value = name.IsNull() ? 0 : HandleOf(GetSceneManager().FindSceneByName(name.AsUTF8()));
}

void SceneManager_CUSTOM_INTERNAL_CALL_GetSceneAt(int index, int* value)
{
    RuntimeSceneManager& manager = GetSceneManager();
    // With 3 scenes, index 2 passes while 3 and -1 raise. The output is not written when the index
    // is refused.
    if (index < 0 || index >= manager.GetSceneCount())
    {
        RaiseArgumentOutOfRange("Scene index \"%d\" is out of range.", index);
        return;
    }
    *value = HandleOf(manager.GetSceneAt(index));
}

// Null when the scene is not in the build (the lookup logs why).
ScriptingObject* SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal(ICallString sceneName, int buildIndex, unsigned char additive,
                                                                     unsigned char mustCompleteNextFrame)
{
    // Runs before the new operation is made, so releases already pending are dealt with first.
    DrainPendingAsyncOperationReleases();
    // A null name becomes an empty string, so the lookup gets a proper string beside the index.
    const std::string name = sceneName.IsNull() ? std::string() : sceneName.AsUTF8();
    // Filled by the lookup. The load below takes its paths and build index from here, not from the
    // caller's arguments.
    SceneBuildInfo info;
    if (!GetSceneBuildInfo(name, buildIndex, info))
        return nullptr;
    // Set by LoadSceneAsync through its last argument; it is tested for null before the scene is
    // named.
    DerudScene* scene = nullptr;
    const RuntimeSceneManager::LoadingMode mode = additive ? RuntimeSceneManager::kLoadAdditive : RuntimeSceneManager::kLoadSingle;
    LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync(info.path, info.levelPath, info.assetPath, DerudGUID(), info.buildIndex, mode,
                                                                     mustCompleteNextFrame != 0, scene);
    // Tests the caller's index, not info.buildIndex: -1 means the load was asked for by name. The
    // scene then carries exactly that text, which is what the unload by name below searches for.
    if (buildIndex == -1 && scene != nullptr)
        scene->SetName(name);
    return NewScriptAsyncOperation(GetCoreScriptingClasses().asyncOperation, operation);
}

// The handle is written only on success; each refusal raises and leaves the output as it was.
void SceneManager_CUSTOM_INTERNAL_CALL_CreateScene(ICallString sceneName, int* value)
{
    if (sceneName.IsNull())
    {
        Scripting::RaiseArgumentNullException("The input scene name cannot be null");
        return;
    }
    const std::string name = sceneName.AsUTF8();
    if (name.empty())
    {
        Scripting::RaiseArgumentException("The input scene name cannot be empty");
        return;
    }
    RuntimeSceneManager& manager = GetSceneManager();
    // Checked before the scene is made, so a refused name leaves no unnamed scene behind in the
    // manager.
    if (manager.FindSceneByName(name) != nullptr)
    {
        Scripting::RaiseArgumentException("Scene with name \"%s\" already exists", name.c_str());
        return;
    }
    DerudScene* scene = manager.CreateScene();
    scene->SetName(name);
    *value = scene->GetHandle();
}

// An index of -1 selects the lookup by name; any other value selects by build index and ignores
// the name. ("Menu", -1) looks for "Menu", ("Menu", 2) for build index 2. A scene that is not
// found gives false, not an exception.
bool SceneManager_CUSTOM_UnloadSceneNameIndexInternal(ICallString sceneName, int buildIndex)
{
    RuntimeSceneManager& manager = GetSceneManager();
    DerudScene* scene = nullptr;
    if (buildIndex == -1)
        scene = sceneName.IsNull() ? nullptr : manager.FindSceneByName(sceneName.AsUTF8());
    else
        scene = manager.FindSceneByBuildIndex(buildIndex);
    return scene != nullptr && manager.UnloadAndRemoveScene(scene);
}

// The destination is checked completely before the source, so when both handles are bad the script
// hears about the destination.
void SceneManager_CUSTOM_INTERNAL_CALL_MergeScenes(const int* source, const int* destination)
{
    DerudScene* to = SceneOf(*destination);
    if (to == nullptr)
    {
        Scripting::RaiseArgumentException("DestinationScene is invalid");
        return;
    }
    if (!to->IsLoaded())
    {
        Scripting::RaiseArgumentException("Destination scene is not loaded");
        return;
    }
    DerudScene* from = SceneOf(*source);
    if (from == nullptr)
    {
        Scripting::RaiseArgumentException("Source scene is invalid");
        return;
    }
    if (!from->IsLoaded())
    {
        Scripting::RaiseArgumentException("Source scene is not loaded");
        return;
    }
    // Merging a scene into itself passes the checks above and then does nothing.
    if (from != to)
        GetSceneManager().MergeScenes(*from, *to);
}

// The scene checks come before the game object's.
void SceneManager_CUSTOM_INTERNAL_CALL_MoveGameObjectToScene(ICallGameObject gameObject, const int* destination)
{
    DerudScene* to = SceneOf(*destination);
    if (to == nullptr)
    {
        Scripting::RaiseArgumentException("Destination scene is not valid");
        return;
    }
    // Any state other than kNotLoaded is accepted, as in SetActiveScene.
    if (to->GetLoadingState() == DerudScene::kNotLoaded)
    {
        Scripting::RaiseArgumentException("Destination scene is not loaded");
        return;
    }
    // A null reference ends the call quietly, without an exception from this body.
    Derud::GameObject* object = gameObject.GetReference();
    if (object == nullptr)
        return;
    // Only an object without a parent can move, since a scene lists roots only. A child has to be
    // detached from its parent first.
    Transform* transform = object->QueryComponent<Transform>();
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        Scripting::RaiseArgumentException("Gameobject is not a root in a scene");
        return;
    }
    // The transform leaves its old root list before it joins the new one, so it is never listed as
    // a root twice. A move to the scene it is already in takes the same two steps.
    DerudScene::RemoveRootFromScene(*transform, true);
    DerudScene::AddRootToScene(*to, *transform);
}

// ---- Scene

bool Scene_CUSTOM_IsValidInternal(int handle)
{
    // True as soon as the handle resolves; it does not say that the scene is loaded.
    return SceneOf(handle) != nullptr;
}

// A handle that resolves to no scene gives a null string, which keeps it apart from a scene whose
// path is empty.
ScriptingString* Scene_CUSTOM_GetPathInternal(int handle)
{
    const DerudScene* scene = SceneOf(handle);
    return scene != nullptr ? NewString(scene->GetPath()) : nullptr;
}

ScriptingString* Scene_CUSTOM_GetNameInternal(int handle)
{
    const DerudScene* scene = SceneOf(handle);
    return scene != nullptr ? NewString(scene->GetName()) : nullptr;
}

bool Scene_CUSTOM_GetIsLoadedInternal(int handle)
{
    const DerudScene* scene = SceneOf(handle);
    return scene != nullptr && scene->IsLoaded();
}

// The handle is not looked at, so an invalid one reads false too.
bool Scene_CUSTOM_GetIsDirtyInternal(int)
{
    return false;
}

// For an unknown scene the answer is -1, the same value the load and unload bodies take as "no
// index given".
int Scene_CUSTOM_GetBuildIndexInternal(int handle)
{
    const DerudScene* scene = SceneOf(handle);
    return scene != nullptr ? scene->GetBuildIndex() : -1;
}

// A snapshot: the number can be out of date by the time GetRootGameObjectsInternal fills the list.
int Scene_CUSTOM_GetRootCountInternal(int handle)
{
    DerudScene* scene = SceneOf(handle);
    return scene != nullptr ? (int)scene->GetRootCount() : 0;
}

// Writes the roots' wrappers into the list's own array. The script side grew the list to the
// root count it read, but that count may be stale by now (a root made or destroyed meanwhile by
// code the wrappers' creation ran): a short array is replaced by one of the right size rather
// than written past its end.
void Scene_CUSTOM_GetRootGameObjectsInternal(int handle, ScriptingObject* list)
{
    DerudScene* scene = SceneOf(handle);
    if (scene == nullptr || list == nullptr)
        return;
    // The three fields are looked up on the list's own class and must all be found before anything
    // is written, so the list is never left half updated.
    ScriptingClass* listClass = scripting_object_get_class(list);
    ScriptingField* itemsField = Scripting::BackingArrayFieldForListOfT(listClass);
    ScriptingField* sizeField = Scripting::SizeFieldForListOfT(listClass);
    ScriptingField* versionField = Scripting::VersionFieldForListOfT(listClass);
    if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr)
        return;
    // Instance IDs are gathered before any wrapper is made. Making one can run code that adds or
    // destroys roots, which would upset a walk over the live list or leave a kept pointer
    // dangling; an ID can simply be looked up again.
    std::vector<int> roots;
    for (ListNode<Transform>& node : scene->GetRoots())
    {
        if (Derud::GameObject* gameObject = node->GetGameObjectPtr())
            roots.push_back(gameObject->GetInstanceID());
    }
    ScriptingArray* items = scripting_cast_object_to_array(scripting_object_get_ref_field(list, itemsField));
    // For 5 roots an array of 4 is replaced by one of 5, while an array of 8 is kept and its slots
    // past the stored ones are not touched.
    if (items == nullptr || scripting_array_length(items) < roots.size())
    {
        items = scripting_array_new(Scripting::ElementClassForListOfT(listClass), sizeof(ScriptingObject*), roots.size());
        // Put into the list before the wrappers are made, so the new array is reachable from the
        // list during that time.
        scripting_object_set_ref_field(list, itemsField, (ScriptingObject*)items);
    }
    // Counts the wrappers actually stored. If one of 5 IDs yields none, slots 0 to 3 are filled
    // without a gap and the size becomes 4.
    int stored = 0;
    for (int instanceID : roots)
    {
        if (ScriptingObject* wrapper = Scripting::GetScriptingWrapperForInstanceID(instanceID))
            scripting_array_set_ref(items, (uintptr_t)stored++, wrapper);
    }
    // Written after the elements, and from the stored count rather than the root count, so the
    // size covers filled slots only.
    scripting_field_set_value(list, sizeField, &stored);
    // List enumerators compare this number at each step. Raising it makes a foreach already
    // running over the list fail, as it does after an ordinary change to the list.
    int version = 0;
    scripting_field_get_value(list, versionField, &version);
    ++version;
    scripting_field_set_value(list, versionField, &version);
}

// One row of the registration table: the full script name and the address of its body.
struct SceneInternalCall
{
    const char* name;
    // Untyped because the signatures differ. The compiler cannot compare a body with its script
    // declaration, so parameters must be kept in step by hand.
    const void* function;
};

// Adjacent literals are joined, so "get_sceneCount" becomes
// "VuzerAroved.SceneManagement.SceneManager::get_sceneCount". The member must therefore be a
// string literal.
#define DERUD_SCENE_MANAGER_ICALL(member, body) \
    {"VuzerAroved.SceneManagement.SceneManager::" member, reinterpret_cast<const void*>(&body)}
#define DERUD_SCENE_ICALL(member, body) {"VuzerAroved.SceneManagement.Scene::" member, reinterpret_cast<const void*>(&body)}

// A new body needs a row here to be registered; the loop below takes its length from the table.
const SceneInternalCall kSceneInternalCalls[] = {
    DERUD_SCENE_MANAGER_ICALL("get_sceneCount", SceneManager_Get_Custom_PropSceneCount),
    DERUD_SCENE_MANAGER_ICALL("get_sceneCountInBuildSettings", SceneManager_Get_Custom_PropSceneCountInBuildSettings),
    DERUD_SCENE_MANAGER_ICALL("INTERNAL_CALL_GetActiveScene", SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene),
    DERUD_SCENE_MANAGER_ICALL("INTERNAL_CALL_SetActiveScene", SceneManager_CUSTOM_INTERNAL_CALL_SetActiveScene),
    DERUD_SCENE_MANAGER_ICALL("INTERNAL_CALL_GetSceneByPath", SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByPath),
    DERUD_SCENE_MANAGER_ICALL("INTERNAL_CALL_GetSceneByName", SceneManager_CUSTOM_INTERNAL_CALL_GetSceneByName),
    DERUD_SCENE_MANAGER_ICALL("INTERNAL_CALL_GetSceneAt", SceneManager_CUSTOM_INTERNAL_CALL_GetSceneAt),
    DERUD_SCENE_MANAGER_ICALL("LoadSceneAsyncNameIndexInternal", SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal),
    DERUD_SCENE_MANAGER_ICALL("INTERNAL_CALL_CreateScene", SceneManager_CUSTOM_INTERNAL_CALL_CreateScene),
    DERUD_SCENE_MANAGER_ICALL("UnloadSceneNameIndexInternal", SceneManager_CUSTOM_UnloadSceneNameIndexInternal),
    DERUD_SCENE_MANAGER_ICALL("INTERNAL_CALL_MergeScenes", SceneManager_CUSTOM_INTERNAL_CALL_MergeScenes),
    DERUD_SCENE_MANAGER_ICALL("INTERNAL_CALL_MoveGameObjectToScene", SceneManager_CUSTOM_INTERNAL_CALL_MoveGameObjectToScene),
    DERUD_SCENE_ICALL("IsValidInternal", Scene_CUSTOM_IsValidInternal),
    DERUD_SCENE_ICALL("GetPathInternal", Scene_CUSTOM_GetPathInternal),
    DERUD_SCENE_ICALL("GetNameInternal", Scene_CUSTOM_GetNameInternal),
    DERUD_SCENE_ICALL("GetIsLoadedInternal", Scene_CUSTOM_GetIsLoadedInternal),
    DERUD_SCENE_ICALL("GetIsDirtyInternal", Scene_CUSTOM_GetIsDirtyInternal),
    DERUD_SCENE_ICALL("GetBuildIndexInternal", Scene_CUSTOM_GetBuildIndexInternal),
    DERUD_SCENE_ICALL("GetRootCountInternal", Scene_CUSTOM_GetRootCountInternal),
    DERUD_SCENE_ICALL("GetRootGameObjectsInternal", Scene_CUSTOM_GetRootGameObjectsInternal),
};

#undef DERUD_SCENE_MANAGER_ICALL
#undef DERUD_SCENE_ICALL

void RegisterSceneBindings()
{
    for (const SceneInternalCall& call : kSceneInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// The constructor of this static object receives the function during static initialisation, since
// the unnamed namespace keeps other files from calling it by name.
InternalCallRegistration sSceneBindingsRegistration(&RegisterSceneBindings);
}
