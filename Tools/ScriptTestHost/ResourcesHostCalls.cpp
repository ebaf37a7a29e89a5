// Native bodies of DerudTesting.Engine's resource and scene services (Runner/EngineResources.cs):
// build settings with a scene list, resource-table entries, text assets made in code and the
// unused-asset sweep.
// Main thread.

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
// Replaces the build's scene list (made on first use).
void SetBuildScenes(ScriptingArray* paths)
{
    BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr)
    {
        settings = CreateObjectFromCode<BuildSettings>();
        SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
    }
    settings->scenes.clear();
    for (uintptr_t i = 0; i < scripting_array_length_safe(paths); ++i)
    {
        const std::string path = scripting_cpp_string_for((ScriptingString*)scripting_array_get_ref(paths, i));
        settings->scenes.push_back(DerudStr(path.c_str()));
    }
}

// Adds an entry to the resource table (made on first use) under the key as given (the table
// lower-cases it, as the build does).
void AddResource(ICallString path, ReadOnlyScriptingObjectOfType<Object> object)
{
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
    {
        manager = CreateObjectFromCode<ResourceManager>();
        SetManagerPtrInContext(ManagerContext::kResourceManager, manager);
    }
    Object* target = object.GetReference();
    if (target == nullptr)
        return;
    manager->AddAsset(ToLowerResourcePath(path.AsUTF8()), PPtr<Object>(target->GetInstanceID()));
}

void ClearResources()
{
    if (ResourceManager* manager = GetResourceManagerPtr())
        manager->ClearAll();
}

// A text asset holding exactly the bytes given (zero bytes included). Written again in the
// content builder's calls: the host does not link the builder's calls, and the engine's text
// asset has no call taking a script array.
ScriptingObject* CreateTextAsset(ICallString name, ScriptingArray* bytes)
{
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    asset->SetName(name.AsUTF8().c_str());
    const uintptr_t length = scripting_array_length_safe(bytes);
    const char* data = length != 0 ? (const char*)scripting_array_element_ptr(bytes, 0, 1) : "";
    asset->SetScriptDontDirty(TextAsset::ScriptString(data, (size_t)length));
    return Scripting::ScriptingWrapperFor(asset);
}

// The unused-asset sweep at once, as Resources.UnloadUnusedAssets runs it at the end of a frame;
// returns how many objects it deleted.
int UnloadUnusedAssetsNow(bool includeScriptObjects)
{
    return GarbageCollectSharedAssets(includeScriptObjects).objectsDeleted;
}

void RegisterResourcesHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UnloadUnusedAssetsNow", (const void*)&UnloadUnusedAssetsNow);
    scripting_add_internal_call("DerudTesting.Engine::SetBuildScenes", (const void*)&SetBuildScenes);
    scripting_add_internal_call("DerudTesting.Engine::AddResource", (const void*)&AddResource);
    scripting_add_internal_call("DerudTesting.Engine::ClearResources", (const void*)&ClearResources);
    scripting_add_internal_call("DerudTesting.Engine::CreateTextAsset", (const void*)&CreateTextAsset);
}
InternalCallRegistration sResourcesHostCalls(&RegisterResourcesHostCalls);
}
