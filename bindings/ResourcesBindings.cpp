// Native bodies of the script classes Resources and TextAsset. Main thread only (script code).
//
// Resource paths are lookup keys into the resource manager's table, never file paths: nothing
// here opens a file by a script-given name.

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingComponentQueries.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "bindings/AsyncOperationBindings.h"
#include "bindings/ObjectBindings.h"

namespace
{
std::string ResourceKeyFromScript(ICallString path)
{
    // Short paths (nearly all) are converted on the stack: no temporary heap block per call.
    char buffer[1024];
    const int byteCount = scripting_string_to_utf8_buffer(path.GetScriptingString(), buffer, sizeof(buffer));
    std::string key = byteCount >= 0 ? std::string(buffer, (size_t)byteCount) : path.AsUTF8();
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

// A procedural material a load brought in starts generating at once: the load returns its
// textures finished, as a synchronous load promises.
void WaitForProceduralGeneration()
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->WaitFinished(static_cast<LoadProgress*>(nullptr));
}

// The entry's object when its script class is the requested one or derives from it; else, for a
// game object, its own first component of the requested type (children are not searched).
ScriptingObject* MatchResourceEntry(ResourceManager& manager, const PPtr<Object>& entry, ScriptingObject* systemType,
                                    ScriptingClass* requested)
{
    Object* object = entry.Resolve();
    if (object == nullptr)
        return nullptr;
    manager.PreloadDependencies(object->GetInstanceID());
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(object);
    if (wrapper == nullptr)
        return nullptr;
    if (scripting_object_is_instance_of(wrapper, requested))
        return wrapper;
    if (object->IsDerivedFrom(CLASS_GameObject))
        return ScriptingGetComponentsOfTypeFromGameObjectFastPath(static_cast<Derud::GameObject*>(object), systemType);
    return nullptr;
}

ScriptingObject* Resources_CUSTOM_Load(ICallString path, ScriptingObject* systemType)
{
    DrainPendingAsyncOperationReleases();
    if (Scripting::RaiseIfNull(systemType) == nullptr)
        return nullptr;
    ScriptingClass* requested = scripting_class_from_systemtypeinstance(systemType);
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr || requested == nullptr)
        return nullptr;
    // Copied: loading may run AwakeFromLoad code that changes the table. A path names one or a
    // few entries: those stay on the stack (this is the per-call cost script code pays).
    constexpr size_t kInline = 4;
    PPtr<Object> few[kInline];
    std::vector<PPtr<Object>> more;
    size_t count = 0;
    ResourceManager::range range = manager->GetPathRange(ResourceKeyFromScript(path));
    for (auto it = range.first; it != range.second; ++it, ++count)
    {
        if (count < kInline)
            few[count] = it->second;
        else
        {
            if (more.empty())
                more.assign(few, few + kInline);
            more.push_back(it->second);
        }
    }
    const PPtr<Object>* entries = more.empty() ? few : more.data();
    ScriptingObject* hit = nullptr;
    for (size_t i = 0; i < count && hit == nullptr; ++i)
        hit = MatchResourceEntry(*manager, entries[i], systemType, requested);
    WaitForProceduralGeneration();
    return hit;
}

ScriptingArray* Resources_CUSTOM_LoadAll(ICallString path, ScriptingObject* systemType)
{
    if (path.IsNull())
    {
        Scripting::RaiseArgumentException("Input path is null.");
        return nullptr;
    }
    if (Scripting::RaiseIfNull(systemType) == nullptr)
        return nullptr;
    ScriptingClass* requested = scripting_class_from_systemtypeinstance(systemType);
    ScriptingClass* objectClass = GetCoreScriptingClasses().object;
    std::vector<int> hits;
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager != nullptr && requested != nullptr)
    {
        const std::string key = ResourceKeyFromScript(path);
        std::vector<PPtr<Object>> entries;
        for (const auto& entry : manager->GetContainer())
        {
            if (ResourcePathStartsWith(entry.first, key))
                entries.push_back(entry.second);
        }
        for (const PPtr<Object>& entry : entries)
        {
            // Kept by instance id: a later load may move or drop the earlier wrappers' objects.
            if (ScriptingObject* hit = MatchResourceEntry(*manager, entry, systemType, requested))
                hits.push_back(Scripting::GetInstanceIDFromScriptingWrapper(hit));
        }
    }
    WaitForProceduralGeneration();
    ScriptingArray* result = scripting_array_new(objectClass, sizeof(ScriptingObject*), hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        scripting_array_set_ref(result, i, Scripting::GetScriptingWrapperForInstanceID(hits[i]));
    return result;
}

// The request keeps the caller's own path string and type; the type is not checked here, since
// asset loads it later with Resources.Load.
ScriptingObject* Resources_CUSTOM_LoadAsync(ICallString path, ScriptingObject* systemType)
{
    DrainPendingAsyncOperationReleases();
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingObject* request = NewScriptAsyncOperation(core.resourceRequest, LoadResourceAsync(ResourceKeyFromScript(path)));
    if (request == nullptr)
        return nullptr;
    ScriptingClass* klass = scripting_object_get_class(request);
    if (ScriptingField* pathField = scripting_class_get_field_from_name(klass, "m_Path"))
        scripting_object_set_ref_field(request, pathField, path.GetScriptingString());
    if (ScriptingField* typeField = scripting_class_get_field_from_name(klass, "m_Type"))
        scripting_object_set_ref_field(request, typeField, systemType);
    return request;
}

ScriptingArray* Resources_CUSTOM_FindObjectsOfTypeAll(ScriptingObject* systemType)
{
    return Scripting::FindObjectsOfType(systemType, Scripting::kFindAll);
}

ScriptingObject* Resources_CUSTOM_GetBuiltinResource(ScriptingObject* systemType, ICallString path)
{
    if (Scripting::RaiseIfNull(systemType) == nullptr)
        return nullptr;
    const std::string name = path.IsNull() ? std::string() : path.AsUTF8();
    if (name.empty())
    {
        Scripting::RaiseArgumentException("Invalid path");
        return nullptr;
    }
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(systemType);
    const int classID = Scripting::GetClassIDFromScriptingClass(klass);
    Object* resource = GetBuiltinResourceManager().GetResource((ClassIDType)classID, name.c_str());
    // The native class stands for every script class over it: only a wrapper of the requested
    // class (or one derived from it) answers.
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(resource);
    if (wrapper == nullptr || klass == nullptr || !scripting_object_is_instance_of(wrapper, klass))
        return nullptr;
    return wrapper;
}

// A null or destroyed wrapper does nothing and raises nothing.
void Resources_CUSTOM_UnloadAsset(ICallObject asset)
{
    if (Object* object = asset.GetPtr())
        Scripting::UnloadAssetFromScripting(object);
}

ScriptingObject* Resources_CUSTOM_UnloadUnusedAssets()
{
    DrainPendingAsyncOperationReleases();
    return NewScriptAsyncOperation(GetCoreScriptingClasses().asyncOperation, CreateUnloadUnusedAssetsOperation(true));
}

// ---- TextAsset

typedef ReadOnlyScriptingObjectOfType<TextAsset> ICallTextAsset;

// The stored bytes up to the first zero byte, never past the stored length (the content need
// not be zero-terminated).
ScriptingString* TextAsset_Get_Custom_PropText(ICallTextAsset self)
{
    TextAsset* asset = self.GetReference();
    if (asset == nullptr)
        return nullptr;
    const TextAsset::ScriptString& script = asset->GetScript();
    const char* data = script.c_str();
    const size_t length = std::find(data, data + script.size(), '\0') - data;
    return scripting_string_new(data, (unsigned)length);
}

ScriptingArray* TextAsset_Get_Custom_PropBytes(ICallTextAsset self)
{
    TextAsset* asset = self.GetReference();
    if (asset == nullptr)
        return nullptr;
    const TextAsset::ScriptString& script = asset->GetScript();
    ScriptingArray* bytes = scripting_array_new(GetMonoManager().GetCommonClasses().byte, 1, script.size());
    if (script.size() != 0)
        std::copy(script.c_str(), script.c_str() + script.size(), (char*)scripting_array_element_ptr(bytes, 0, 1));
    return bytes;
}

void RegisterResourcesBindings()
{
    scripting_add_internal_call("VuzerAroved.Resources::Load", (const void*)&Resources_CUSTOM_Load);
    scripting_add_internal_call("VuzerAroved.Resources::LoadAll", (const void*)&Resources_CUSTOM_LoadAll);
    scripting_add_internal_call("VuzerAroved.Resources::LoadAsync", (const void*)&Resources_CUSTOM_LoadAsync);
    scripting_add_internal_call("VuzerAroved.Resources::FindObjectsOfTypeAll", (const void*)&Resources_CUSTOM_FindObjectsOfTypeAll);
    scripting_add_internal_call("VuzerAroved.Resources::GetBuiltinResource", (const void*)&Resources_CUSTOM_GetBuiltinResource);
    scripting_add_internal_call("VuzerAroved.Resources::UnloadAsset", (const void*)&Resources_CUSTOM_UnloadAsset);
    scripting_add_internal_call("VuzerAroved.Resources::UnloadUnusedAssets", (const void*)&Resources_CUSTOM_UnloadUnusedAssets);
    scripting_add_internal_call("VuzerAroved.TextAsset::get_text", (const void*)&TextAsset_Get_Custom_PropText);
    scripting_add_internal_call("VuzerAroved.TextAsset::get_bytes", (const void*)&TextAsset_Get_Custom_PropBytes);
}

InternalCallRegistration sResourcesBindingsRegistration(&RegisterResourcesBindings);
}
