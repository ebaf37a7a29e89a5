// Native bodies of the script classes AssetBundle, AssetBundleCreateRequest, AssetBundleRequest
// and AssetBundleManifest, over the asset-bundle module. Main thread only (script code).
//
// Bundle paths given to LoadFromFile are opened as files the caller names (that is the API's
// purpose); names given to the load calls are lookup keys into the bundle's own tables.

#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Hash128.h"
#include "bindings/AsyncOperationBindings.h"

namespace
{
// These handles turn a managed reference into a native one. The first two resolve a wrapper to its
// engine object; the next two read a native pointer held in a field of the script object. The
// bodies below go through GetReference() and test its result for null before they use it.
typedef ReadOnlyScriptingObjectOfType<AssetBundle> ICallBundle;
typedef ReadOnlyScriptingObjectOfType<AssetBundleManifest> ICallManifest;
// NewScriptAsyncOperation stores the pointer as a plain AsyncOperation, and these two types read
// it back as a derived operation. The script class and the operation type must therefore be paired
// correctly when the request is made: assetBundleCreateRequest with the load-from operations,
// assetBundleRequest with AssetBundleLoadAssetOperation.
typedef ScriptingObjectWithIntPtrField<AssetBundleLoadFromAsyncOperation> ICallCreateRequest;
typedef ScriptingObjectWithIntPtrField<AssetBundleLoadAssetOperation> ICallBundleRequest;

// The engine class a script type stands for (0, every object, for Object itself).
int ClassIDOfType(ScriptingObject* systemType)
{
    // A type with no script class gives 0 here and a null check from ScriptTypeCheckFor, so
    // neither filter narrows such a load.
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(systemType);
    return klass != nullptr ? Scripting::GetClassIDFromScriptingClass(klass) : 0;
}

// An Object[] of the objects' wrappers, taken by instance id: a wrapper made later may load
// objects and move the earlier ones.
ScriptingArray* ObjectArray(const std::vector<int>& instanceIDs)
{
    // One slot per id, filled in the order of the ids. An empty list gives an array of length 0,
    // not null.
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().object, sizeof(ScriptingObject*), instanceIDs.size());
    for (size_t i = 0; i < instanceIDs.size(); ++i)
        scripting_array_set_ref(array, i, Scripting::GetScriptingWrapperForInstanceID(instanceIDs[i]));
    return array;
}

// Serves both containers used below, std::vector and dynamic_array. It runs in two passes: the ids
// of all objects are read first, and wrappers are made only afterwards by ObjectArray, so no
// object pointer is used once wrapper creation has begun.
template<class Objects>
ScriptingArray* ObjectArrayOf(const Objects& objects)
{
    std::vector<int> ids;
    // Null entries are dropped rather than kept as empty slots, so the result can be shorter than
    // the input: {a, null, b} gives an array of two.
    for (Object* object : objects)
        if (object != nullptr)
            ids.push_back(object->GetInstanceID());
    return ObjectArray(ids);
}

// Creates the operation, starts it, and gives it to a new request object. The script gets the
// request back at once and reads the bundle later through get_assetBundle.
ScriptingObject* AssetBundle_CUSTOM_LoadFromFileAsync(ICallString path, uint32_t crc)
{
    // Requests collected on the finaliser thread only leave their operations in a queue; this
    // main-thread call is one of the points where they are really released.
    DrainPendingAsyncOperationReleases();
    auto* operation = new AssetBundleLoadFromFileAsyncOperation(path.AsUTF8());
    // Set before Execute, so that the expected value is in place when the operation starts.
    operation->m_ExpectedCrc = crc;
    operation->Execute();
    // The request takes over the reference that came with new, so there is no Release here. If the
    // request class is missing, the callee drops that reference and returns null.
    return NewScriptAsyncOperation(GetCoreScriptingClasses().assetBundleCreateRequest, operation);
}

ScriptingObject* AssetBundle_CUSTOM_LoadFromFile(ICallString path, uint32_t crc)
{
    DrainPendingAsyncOperationReleases();
    // The blocking form needs no operation and no request: the loader's result is turned into a
    // wrapper directly.
    return Scripting::ScriptingWrapperFor(LoadAssetBundleFromFile(path.AsUTF8(), crc));
}

ScriptingObject* AssetBundle_CUSTOM_LoadFromMemoryAsync(ScriptingArray* binary, uint32_t crc)
{
    DrainPendingAsyncOperationReleases();
    // Tested before the operation is allocated, so a null array returns a null request with
    // nothing to release. No exception is raised for it.
    if (binary == nullptr)
        return nullptr;
    auto* operation = new AssetBundleLoadFromMemoryAsyncOperation();
    operation->m_ExpectedCrc = crc;
    // The operation copies what it needs before this returns: the array may move afterwards.
    operation->Execute(scripting_array_element_ptr(binary, 0, 1), scripting_array_length(binary));
    return NewScriptAsyncOperation(GetCoreScriptingClasses().assetBundleCreateRequest, operation);
}

ScriptingObject* AssetBundle_CUSTOM_LoadFromMemory(ScriptingArray* binary, uint32_t crc)
{
    DrainPendingAsyncOperationReleases();
    if (binary == nullptr)
        return nullptr;
    // The element size of 1 makes the array length a byte count: an array of 4096 elements is
    // passed as 4096 bytes starting at element 0. The loader gets the address inside the managed
    // array; no copy is made here.
    return Scripting::ScriptingWrapperFor(LoadAssetBundleFromMemory(scripting_array_element_ptr(binary, 0, 1), scripting_array_length(binary), crc));
}

// Reading this property can load: the main object is requested from the bundle on each call and is
// not kept here.
ScriptingObject* AssetBundle_Get_Custom_PropMainAsset(ICallBundle self)
{
    AssetBundle* bundle = self.GetReference();
    return bundle != nullptr ? Scripting::ScriptingWrapperFor(LoadMainObjectFromAssetBundle(*bundle)) : nullptr;
}

// Answers from the bundle's path table alone, so asking does not load the asset.
bool AssetBundle_CUSTOM_Contains(ICallBundle self, ICallString name)
{
    AssetBundle* bundle = self.GetReference();
    if (bundle == nullptr)
        return false;
    // The table is searched by lookup key, not by the raw name, so the name must go through
    // ToBundleLookupKey first or entries stored under their key form would be missed.
    AssetBundle::range entries = bundle->GetPathRange(ToBundleLookupKey(name.AsUTF8()));
    // Equal ends mean an empty range. Several entries under one key still answer true, since only
    // emptiness is tested.
    return entries.first != entries.second;
}

// The old loads by name answer nothing: their loading rules are gone.
ScriptingObject* AssetBundle_CUSTOM_Load(ICallBundle, ICallString, ScriptingObject*)
{
    return nullptr;
}

// No operation is started, so the caller gets a null request, not one that finishes empty.
ScriptingObject* AssetBundle_CUSTOM_LoadAsync(ICallBundle, ICallString, ScriptingObject*)
{
    return nullptr;
}

ScriptingArray* AssetBundle_CUSTOM_LoadAll(ICallBundle, ScriptingObject*)
{
    return nullptr;
}

// A request's asset is taken when its script wrapper is of the requested type or derives from it.
bool WrapperIsOfScriptClass(Object& asset, void* scriptClass)
{
    // The test works on the wrapper, so an asset is given one even if it is then turned down. An
    // asset that gets no wrapper never matches.
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(&asset);
    // The void pointer is the ScriptingClass that the load call passed along beside the check, so
    // the two arguments must travel together.
    return wrapper != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), static_cast<ScriptingClass*>(scriptClass));
}

// The check that narrows a load to the requested script type; null for a type with no script class.
AssetTypeCheck ScriptTypeCheckFor(ScriptingClass* scriptClass)
{
    // The check is a plain function pointer and carries no state. Callers therefore pass the
    // script class next to it, and the loader hands that class back on each test.
    return scriptClass != nullptr ? &WrapperIsOfScriptClass : nullptr;
}

// The load is narrowed twice: by engine class id, from ClassIDOfType, and by script class, through
// the check. The second is needed when the engine class alone does not say whether the wrapper has
// the requested script type.
ScriptingObject* AssetBundle_CUSTOM_LoadAsset_Internal(ICallBundle self, ICallString name, ScriptingObject* type)
{
    AssetBundle* bundle = self.GetReference();
    if (bundle == nullptr)
        return nullptr;
    ScriptingClass* scriptClass = scripting_class_from_systemtypeinstance(type);
    return Scripting::ScriptingWrapperFor(LoadNamedObjectFromAssetBundle(*bundle, name.AsUTF8(), ClassIDOfType(type),
                                                                         ScriptTypeCheckFor(scriptClass), scriptClass));
}

// Common body of the two asynchronous asset loads, which differ only in withSubAssets. It returns
// a request whose result is read through get_asset or get_allAssets.
ScriptingObject* StartAssetLoad(ICallBundle self, ICallString name, ScriptingObject* type, bool withSubAssets)
{
    DrainPendingAsyncOperationReleases();
    AssetBundle* bundle = self.GetReference();
    // The queue has been drained by now, but no operation exists yet, so a missing bundle returns
    // null with nothing to clean up.
    if (bundle == nullptr)
        return nullptr;
    AssetBundleLoadAssetOperation* operation = AssetBundleLoadAssetOperation::LoadAsset(*bundle, name.AsUTF8(), ClassIDOfType(type), withSubAssets);
    ScriptingClass* scriptClass = scripting_class_from_systemtypeinstance(type);
    // Attached before the request is returned, so script code cannot ask for the result while the
    // type check is still missing.
    operation->SetRequestedTypeCheck(ScriptTypeCheckFor(scriptClass), scriptClass);
    // Hands the operation's reference to the request; the request's finaliser drops it.
    return NewScriptAsyncOperation(GetCoreScriptingClasses().assetBundleRequest, operation);
}

ScriptingObject* AssetBundle_CUSTOM_LoadAssetAsync_Internal(ICallBundle self, ICallString name, ScriptingObject* type)
{
    return StartAssetLoad(self, name, type, false);
}

ScriptingObject* AssetBundle_CUSTOM_LoadAssetWithSubAssetsAsync_Internal(ICallBundle self, ICallString name, ScriptingObject* type)
{
    return StartAssetLoad(self, name, type, true);
}

ScriptingArray* AssetBundle_CUSTOM_LoadAssetWithSubAssets_Internal(ICallBundle self, ICallString name, ScriptingObject* type)
{
    AssetBundle* bundle = self.GetReference();
    // A missing bundle gives null, while a load that finds nothing gives an array of length 0,
    // because ObjectArrayOf still makes an array.
    if (bundle == nullptr)
        return nullptr;
    std::vector<Object*> found;
    ScriptingClass* scriptClass = scripting_class_from_systemtypeinstance(type);
    LoadAssetWithSubAssetFromAssetBundle(*bundle, name.AsUTF8(), ClassIDOfType(type), found,
                                         ScriptTypeCheckFor(scriptClass), scriptClass);
    // The raw pointers in found are turned into ids before the first wrapper is made; using them
    // after that point would not be sound.
    return ObjectArrayOf(found);
}

void AssetBundle_CUSTOM_Unload(ICallBundle self, unsigned char unloadAllLoadedObjects)
{
    // Script booleans arrive as a byte, so any non-zero value counts as true.
    if (AssetBundle* bundle = self.GetReference())
        UnloadAssetBundle(bundle, unloadAllLoadedObjects != 0);
}

ScriptingArray* AssetBundle_CUSTOM_GetAllAssetNames(ICallBundle self)
{
    AssetBundle* bundle = self.GetReference();
    std::vector<std::string> names;
    if (bundle != nullptr)
        GetAllAssetNamesFromAssetBundle(*bundle, names);
    // With no bundle the empty list is still converted, so this call does not take the early null
    // return that the asset loads above use.
    return StringVectorToScripting(names);
}

ScriptingArray* AssetBundle_CUSTOM_GetAllScenePaths(ICallBundle self)
{
    AssetBundle* bundle = self.GetReference();
    std::vector<std::string> paths;
    if (bundle != nullptr)
        GetAllScenePathsFromAssetBundle(*bundle, paths);
    return StringVectorToScripting(paths);
}

// Does not ask whether the operation is done: the script gets a wrapper for whatever
// GetLoadedBundle returns at that moment.
ScriptingObject* AssetBundleCreateRequest_Get_Custom_PropAssetBundle(ICallCreateRequest self)
{
    AssetBundleLoadFromAsyncOperation* operation = self.GetReference();
    return operation != nullptr ? Scripting::ScriptingWrapperFor(operation->GetLoadedBundle()) : nullptr;
}

// By the time a script can call this, Execute has already run, because the request is returned
// after it. These bindings offer no call that turns the checks on again.
void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(ICallCreateRequest self)
{
    if (AssetBundleLoadFromAsyncOperation* operation = self.GetReference())
        operation->m_PerformCompatibilityChecks = false;
}

ScriptingObject* AssetBundleRequest_Get_Custom_PropAsset(ICallBundleRequest self)
{
    AssetBundleLoadAssetOperation* operation = self.GetReference();
    return operation != nullptr ? Scripting::ScriptingWrapperFor(operation->GetLoadedAsset()) : nullptr;
}

ScriptingArray* AssetBundleRequest_Get_Custom_PropAllAssets(ICallBundleRequest self)
{
    AssetBundleLoadAssetOperation* operation = self.GetReference();
    // A request with no operation gives null; one whose operation holds no assets gives an empty
    // array.
    if (operation == nullptr)
        return nullptr;
    dynamic_array<Object*> found;
    operation->GetAllLoadedAssets(found);
    return ObjectArrayOf(found);
}

ScriptingArray* AssetBundleManifest_CUSTOM_GetAllAssetBundles(ICallManifest self)
{
    std::vector<std::string> names;
    // The manifest fills the local list. Without a manifest the list stays empty and is converted
    // all the same, a pattern shared by the four list calls of this class.
    if (AssetBundleManifest* manifest = self.GetReference())
        manifest->GetAllAssetBundles(names);
    return StringVectorToScripting(names);
}

ScriptingArray* AssetBundleManifest_CUSTOM_GetAllAssetBundlesWithVariant(ICallManifest self)
{
    std::vector<std::string> names;
    if (AssetBundleManifest* manifest = self.GetReference())
        manifest->GetAllAssetBundlesWithVariant(names);
    return StringVectorToScripting(names);
}

// The hash is returned through a pointer to the caller's value. If the manifest or the pointer is
// null nothing is written, so the caller's value keeps what it held before.
void AssetBundleManifest_CUSTOM_INTERNAL_CALL_GetAssetBundleHash(ICallManifest self, ICallString name, Hash128* value)
{
    AssetBundleManifest* manifest = self.GetReference();
    if (manifest != nullptr && value != nullptr)
        *value = manifest->GetAssetBundleHash(name.AsUTF8());
}

ScriptingArray* AssetBundleManifest_CUSTOM_GetDirectDependencies(ICallManifest self, ICallString name)
{
    std::vector<std::string> names;
    // Only the bundles that the named one depends on directly; GetAllDependencies below asks the
    // manifest for the complete set.
    if (AssetBundleManifest* manifest = self.GetReference())
        manifest->CollectDirectDependencies(name.AsUTF8(), names);
    return StringVectorToScripting(names);
}

ScriptingArray* AssetBundleManifest_CUSTOM_GetAllDependencies(ICallManifest self, ICallString name)
{
    std::vector<std::string> names;
    if (AssetBundleManifest* manifest = self.GetReference())
        manifest->CollectAllDependencies(name.AsUTF8(), names);
    return StringVectorToScripting(names);
}

// Binds each script method name to its native body. The cast to const void* removes the signature,
// so the compiler cannot compare a body with its script declaration: when parameters change, both
// sides must be changed together.
void RegisterAssetBundleBindings()
{
    // The table lives only for this call, but its names are string literals and so stay valid
    // after it returns.
    struct
    {
        const char* name;
        const void* body;
    } const calls[] = {
        {"VuzerAroved.AssetBundle::LoadFromFileAsync", (const void*)&AssetBundle_CUSTOM_LoadFromFileAsync},
        {"VuzerAroved.AssetBundle::LoadFromFile", (const void*)&AssetBundle_CUSTOM_LoadFromFile},
        {"VuzerAroved.AssetBundle::LoadFromMemoryAsync", (const void*)&AssetBundle_CUSTOM_LoadFromMemoryAsync},
        {"VuzerAroved.AssetBundle::LoadFromMemory", (const void*)&AssetBundle_CUSTOM_LoadFromMemory},
        {"VuzerAroved.AssetBundle::get_mainAsset", (const void*)&AssetBundle_Get_Custom_PropMainAsset},
        {"VuzerAroved.AssetBundle::Contains", (const void*)&AssetBundle_CUSTOM_Contains},
        {"VuzerAroved.AssetBundle::Load", (const void*)&AssetBundle_CUSTOM_Load},
        {"VuzerAroved.AssetBundle::LoadAsync", (const void*)&AssetBundle_CUSTOM_LoadAsync},
        {"VuzerAroved.AssetBundle::LoadAll", (const void*)&AssetBundle_CUSTOM_LoadAll},
        {"VuzerAroved.AssetBundle::LoadAsset_Internal", (const void*)&AssetBundle_CUSTOM_LoadAsset_Internal},
        {"VuzerAroved.AssetBundle::LoadAssetAsync_Internal", (const void*)&AssetBundle_CUSTOM_LoadAssetAsync_Internal},
        {"VuzerAroved.AssetBundle::LoadAssetWithSubAssets_Internal", (const void*)&AssetBundle_CUSTOM_LoadAssetWithSubAssets_Internal},
        {"VuzerAroved.AssetBundle::LoadAssetWithSubAssetsAsync_Internal",
         (const void*)&AssetBundle_CUSTOM_LoadAssetWithSubAssetsAsync_Internal},
        {"VuzerAroved.AssetBundle::Unload", (const void*)&AssetBundle_CUSTOM_Unload},
        {"VuzerAroved.AssetBundle::GetAllAssetNames", (const void*)&AssetBundle_CUSTOM_GetAllAssetNames},
        {"VuzerAroved.AssetBundle::GetAllScenePaths", (const void*)&AssetBundle_CUSTOM_GetAllScenePaths},
        {"VuzerAroved.AssetBundleCreateRequest::get_assetBundle", (const void*)&AssetBundleCreateRequest_Get_Custom_PropAssetBundle},
        {"VuzerAroved.AssetBundleCreateRequest::DisableCompatibilityChecks",
         (const void*)&AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks},
        {"VuzerAroved.AssetBundleRequest::get_asset", (const void*)&AssetBundleRequest_Get_Custom_PropAsset},
        {"VuzerAroved.AssetBundleRequest::get_allAssets", (const void*)&AssetBundleRequest_Get_Custom_PropAllAssets},
        {"VuzerAroved.AssetBundleManifest::GetAllAssetBundles", (const void*)&AssetBundleManifest_CUSTOM_GetAllAssetBundles},
        {"VuzerAroved.AssetBundleManifest::GetAllAssetBundlesWithVariant",
         (const void*)&AssetBundleManifest_CUSTOM_GetAllAssetBundlesWithVariant},
        {"VuzerAroved.AssetBundleManifest::INTERNAL_CALL_GetAssetBundleHash",
         (const void*)&AssetBundleManifest_CUSTOM_INTERNAL_CALL_GetAssetBundleHash},
        {"VuzerAroved.AssetBundleManifest::GetDirectDependencies", (const void*)&AssetBundleManifest_CUSTOM_GetDirectDependencies},
        {"VuzerAroved.AssetBundleManifest::GetAllDependencies", (const void*)&AssetBundleManifest_CUSTOM_GetAllDependencies},
    };
    for (const auto& call : calls)
        scripting_add_internal_call(call.name, call.body);
}

// The constructor of this static object passes on the register function during static
// initialisation. Nothing else in this source calls RegisterAssetBundleBindings, so removing the
// object would leave these script methods without bodies.
InternalCallRegistration sAssetBundleBindingsRegistration(&RegisterAssetBundleBindings);
} // namespace
