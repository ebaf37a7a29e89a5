// What the builder scripts made: their scenes' roots, assets and resources, with the script
// assets of their behaviours and the check that every reference reaches a written object.
#include "Tools/DataBuilder/DataBuildSteps.h"

#include "Tools/DataBuilder/AssetLibrary.h"
#include "Tools/DataBuilder/AudioClipBuilder.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataArchive.h"
#include "Tools/DataBuilder/ParsedShadersScope.h"
#include "Tools/DataBuilder/ScriptedContent.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipEditing.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Lighting/Flare.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"
#include "Runtime/Camera/Skybox/SkyboxGenerator.h"
#include "Runtime/Camera/Projector/Projector.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/DerudAds/DerudAdsSettings.h"
#include "Runtime/DerudConnect/DerudConnectSettings.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/GI/LightProbeBaker.h"
#include "Tools/DataBuilder/GIPrecompute.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingSerializationCommands.h"
#include "Runtime/Scripting/ScriptingSerializationTypes.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/DataBuilder/MixerBuilder.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Serialize/DependencyCollection.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Tools/DataBuilder/BundleArchives.h"
#include "Tools/DataBuilder/BundleDescription.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"


namespace DataBuildSteps
{
std::string ScriptKey(const MonoScript& script)
{
    const std::string nameSpace = script.GetNameSpace();
    const std::string className = script.GetScriptClassName().c_str();
    return std::string(script.GetAssemblyName()) + ":" + (nameSpace.empty() ? className : nameSpace + "." + className);
}

// The script asset of a behaviour or scriptable object the builder scripts made (AddComponent
// and CreateInstance give each class its run-time script): written once into the scripts'
// file, and so listed in the manager. Its assembly must be one of the build's.
bool AddScriptAssetOf(RezuZarozuzer& behaviour, const ScriptedContent& scripted, ScriptAssets& scripts, const std::string& where,
                      std::string& error)
{
    MonoScript* script = ScriptAssetOf(behaviour);
    if (script == nullptr)
    {
        error = where + ": a script object without a script class";
        return false;
    }
    const std::string assembly = script->GetAssemblyName();
    if (assembly != "VuzerAroved.dll" && std::find(scripted.assemblies.begin(), scripted.assemblies.end(), assembly) == scripted.assemblies.end())
    {
        error = where + ": class '" + ScriptKey(*script).substr(assembly.size() + 1) + "' is in " + assembly +
                ", which is not in the build's assembly list";
        return false;
    }
    const std::string key = ScriptKey(*script);
    if (scripts.byClass.emplace(key, script).second)
        scripts.file->objects.push_back({script, (int64_t)scripts.file->objects.size() + 1});
    return true;
}

// A component the player could not read back as it was written (its class writes another
// layout than it reads) would load with the fields after the difference shifted, or lose
// itself to what they then hold: the build refuses it by name instead. The component is written
// and read back into itself, which leaves it as it was whenever the two layouts agree.
bool ReadsBackWhole(Object& object, size_t& written, size_t& read)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToVector(object, &bytes);
    MemoryCacheReader source(bytes);
    StreamedBinaryRead<false> reader;
    reader.Init(kNoTransferInstructionFlags).InitRead(source, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    written = bytes.size();
    read = reader.GetCachedReader().End();
    return read == written;
}

// A root game object and everything under it, in the order the described scenes use: the
// object, its components, then each child's hierarchy.
bool CollectScriptedHierarchy(Derud::GameObject& gameObject, const std::string& where, const ScriptedContent& scripted, FileContents& file,
                              ScriptAssets& scripts, ScriptedWrite& write, std::string& error)
{
    file.objects.push_back({&gameObject, (int64_t)file.objects.size() + 1});
    write.written.push_back({&gameObject, where});
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Derud::Component* component = gameObject.GetComponentPtrAtIndex(i);
        file.objects.push_back({component, (int64_t)file.objects.size() + 1});
        write.written.push_back({component, where});
        RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(component);
        if (behaviour != nullptr && !AddScriptAssetOf(*behaviour, scripted, scripts, where + " '" + gameObject.GetName() + "'", error))
            return false;
        // A script's layout is its class's fields, checked against the assemblies at load.
        size_t written = 0, read = 0;
        if (behaviour == nullptr && !ReadsBackWhole(*component, written, read))
        {
            error = Format("%s '%s': its %s cannot be saved (%d bytes written, %d read back)", where.c_str(), gameObject.GetName(),
                           component->GetClassName(), (int)written, (int)read);
            return false;
        }
    }
    if (Transform* transform = gameObject.QueryComponent<Transform>())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (!CollectScriptedHierarchy(transform->GetChild(i).GetGameObject(), where, scripted, file, scripts, write, error))
                return false;
    return true;
}

bool RegisterScriptedRoot(Object& object, const std::string& where, ScriptedWrite& write, std::string& error)
{
    if (!write.roots.insert(object.GetInstanceID()).second)
    {
        error = where + ": '" + object.GetName() + "' is registered twice";
        return false;
    }
    return true;
}

// The roots the builder scripts gave scene `index`, after the described ones, and their assets
// into the scene's shared-assets file.
bool CollectScriptedScene(const ScriptedContent& scripted, int index, FileContents& level, FileContents& shared, ScriptAssets& scripts,
                          ScriptedWrite& write, std::string& error)
{
    for (const ScriptedContent::SceneAsset& asset : scripted.sceneAssets)
    {
        if (asset.scene != index)
            continue;
        const std::string where = Format("scene %d", index);
        if (!RegisterScriptedRoot(*asset.object, where, write, error))
            return false;
        shared.objects.push_back({asset.object, (int64_t)shared.objects.size() + 1});
        write.written.push_back({asset.object, where});
        if (RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(asset.object))
            if (!AddScriptAssetOf(*behaviour, scripted, scripts, where, error))
                return false;
    }
    for (const ScriptedContent::SceneRoot& root : scripted.sceneRoots)
    {
        if (root.scene != index)
            continue;
        const std::string where = Format("scene %d", index);
        if (!RegisterScriptedRoot(*root.root, where, write, error) ||
            !CollectScriptedHierarchy(*root.root, where, scripted, level, scripts, write, error))
            return false;
        write.rootFlags.push_back({root.root, root.active});
    }
    return true;
}

ResourceManager* FindResourceManager(std::vector<FileContents>& files)
{
    for (const auto& entry : files.front().objects)
        if (ResourceManager* resources = dynamic_pptr_cast<ResourceManager>(entry.first))
            return resources;
    return nullptr;
}

// The builder scripts' resources into the resource file, each entered into the resource
// manager at its path.
bool CollectScriptedResources(const ScriptedContent& scripted, FileContents& file, ResourceManager* resources, ScriptAssets& scripts,
                              ScriptedWrite& write, std::string& error)
{
    std::set<std::string> paths;
    for (const ScriptedContent::Resource& resource : scripted.resources)
    {
        const std::string where = "resource \"" + resource.path + "\"";
        if (resource.path.empty() || !paths.insert(ToLowerResourcePath(resource.path)).second)
        {
            error = where + ": the path is registered twice";
            return false;
        }
        if (!RegisterScriptedRoot(*resource.object, where, write, error))
            return false;
        if (Derud::GameObject* root = dynamic_pptr_cast<Derud::GameObject>(resource.object))
        {
            if (!CollectScriptedHierarchy(*root, where, scripted, file, scripts, write, error))
                return false;
            write.rootFlags.push_back({root, resource.active});
        }
        else
        {
            file.objects.push_back({resource.object, (int64_t)file.objects.size() + 1});
            write.written.push_back({resource.object, where});
            if (RezuZarozuzer* asset = dynamic_pptr_cast<RezuZarozuzer>(resource.object))
                if (!AddScriptAssetOf(*asset, scripted, scripts, where, error))
                    return false;
        }
        if (resources != nullptr)
            resources->AddAsset(ToLowerResourcePath(resource.path), PPtr<Object>(resource.object));   // keys are stored lower-case
    }
    return true;
}

// Lists every reference an object holds, weak ones too (a clip of a source): each must be
// written, or the player would read it as null.
class ReferenceLister : public GenerateIDFunctor
{
public:
    std::vector<int> ids;
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags) override
    {
        if (oldInstanceID != 0)
            ids.push_back(oldInstanceID);
        return oldInstanceID;
    }
};

// Every object the builder scripts' objects refer to is written too; else the build names the
// first that is not.
bool CheckScriptedReferences(const ScriptedWrite& write, const InstanceIDFileTable& table, std::string& error)
{
    for (const auto& [object, where] : write.written)
    {
        ReferenceLister lister;
        RemapPPtrTransfer transfer(kNoTransferInstructionFlags, false);
        transfer.SetGenerateIDFunctor(&lister);
        object->VirtualRedirectTransfer(transfer);
        for (int id : lister.ids)
        {
            if (table.Find(id) != nullptr)
                continue;
            Object* target = Object::IDToPointer(id);
            error = where + ": '" + object->GetName() + "' (" + object->GetClassName() + ") refers to " +
                    (target != nullptr ? "'" + std::string(target->GetName()) + "' (" + target->GetClassName() + ")" : Format("object %d", id)) +
                    ", which the build does not write";
            return false;
        }
    }
    return true;
}
} // namespace DataBuildSteps
