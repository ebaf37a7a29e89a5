/*
 * Turns a build description, and optionally the objects builder scripts made, into a data folder
 * of serialized files, resource files, bundles and an optional archive. Objects are first
 * collected in memory into an ordered list of files; then one table of instance ids is filled from
 * that list and the files are written against it. Other structures keep pointers into the list
 * while it grows, so its capacity is reserved up front, and some later steps find files by
 * position. A step that fails returns false with the reason in the error string. The in-place
 * variant builds into a sibling folder and swaps it in by renames.
 */
#include "Tools/DataBuilder/DataBuilder.h"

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

using namespace DataBuildSteps;

namespace
{
const char kLibraryAssetsName[] = "resources.assets";
const char kLibraryResourceName[] = "resources.resource";
// The files every build writes before its scenes: the global managers (when written) and
// their assets; two more per scene (its level and shared assets).
const size_t kFilesBeforeScenes = 4;
const size_t kFilesPerScene = 2;

// A resource file beside the serialized ones: the bytes as they are.
bool WriteResourceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open, write or flush leaves the stream in a failed state, so this one test covers
    // all three.
    if (!out.flush())
    {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

// The library's assets file, its streamed pixels beside it and the resource paths in the
// resource manager of the global managers (when that file is written).
bool AddLibrary(const AssetLibrary& library, const std::string& outputFolder, std::vector<FileContents>& files, std::string& error)
{
    // Ids in the file follow the library's order and start at 1, because the size is read before
    // the new entry is appended: the third asset finds two entries and gets id 3.
    files.push_back({kLibraryAssetsName, {}, {}});
    for (const LibraryAsset& asset : library.assets)
        files.back().objects.push_back({asset.object, (int64_t)files.back().objects.size() + 1});
    // The resource manager is changed in memory here and serialized later with its own file, so
    // the paths have to be added before WriteDataFiles runs.
    for (const auto& entry : files.front().objects)
        if (ResourceManager* resources = dynamic_pptr_cast<ResourceManager>(entry.first))
            for (const LibraryAsset& asset : library.assets)
                resources->AddAsset(asset.resourcePath, PPtr<Object>(asset.object));
    // A library without streamed bytes gets no resource file; WriteArchive tests the same
    // condition before it lists one as a member.
    if (library.resource.empty())
        return true;
    return WriteResourceFile(outputFolder + "/" + kLibraryResourceName, library.resource, error);
}

bool MakeOutputFolder(const std::string& outputFolder, std::string& error)
{
    // The error code keeps create_directories from throwing. Its value is not looked at, because
    // the directory test below decides: a folder that was already there passes, a plain file of
    // that name does not.
    std::error_code ignored;
    std::filesystem::create_directories(outputFolder, ignored);
    if (!std::filesystem::is_directory(outputFolder))
    {
        error = outputFolder + ": cannot create the data folder";
        return false;
    }
    return true;
}

// What the host's builder scripts registered must fit build.json: their assemblies are the
// build's, their roots and assets name its scenes, their level references its scene names.
bool CheckScriptedContent(const DataDescription& description, const ScriptedContent& scripted,
                          const std::vector<std::string>& scriptAssemblies, std::string& error)
{
    // The host opened every assembly of the build; described scripts may only name those.
    for (const std::string& assembly : scriptAssemblies)
    {
        // This one assembly is accepted without being listed; WriteTimeState puts it at the head
        // of the written assembly list itself.
        if (assembly != "VuzerAroved.dll" &&
            std::find(scripted.assemblies.begin(), scripted.assemblies.end(), assembly) == scripted.assemblies.end())
        {
            error = assembly + ": a described script's assembly is not in the build's assembly list";
            return false;
        }
    }
    // WriteTimeState calls through this manager without testing it, so a null one has to stop the
    // build here.
    if (scripted.manager == nullptr)
    {
        error = "the builder scripts ran without an assembly manager";
        return false;
    }
    for (const ScriptedContent::SceneRoot& root : scripted.sceneRoots)
    {
        // Scene indexes count from zero: with two scenes in build.json, 0 and 1 pass, while -1 and
        // 2 are refused. The cast to int keeps the comparison signed, so a negative index is not
        // turned into a huge one.
        if (root.scene < 0 || root.scene >= (int)description.scenes.size())
        {
            error = Format("'%s' is registered as a root of scene %d, and build.json names %d scene%s", root.root->GetName(), root.scene,
                           (int)description.scenes.size(), description.scenes.size() == 1 ? "" : "s");
            return false;
        }
    }
    for (const std::string& level : scripted.levelReferences)
    {
        // A level reference is compared with the name SceneNameOf derives from each scene, and the
        // match has to be exact. Several references may name the same scene.
        bool named = false;
        for (const SceneDescription& scene : description.scenes)
            named = named || SceneNameOf(scene) == level;
        if (!named)
        {
            error = "level reference \"" + level + "\": build.json names no scene of that name";
            return false;
        }
    }
    // Assets follow the same index rule as roots, with a message of their own so that the faulty
    // registration can be told apart.
    for (const ScriptedContent::SceneAsset& asset : scripted.sceneAssets)
    {
        if (asset.scene < 0 || asset.scene >= (int)description.scenes.size())
        {
            error = Format("'%s' is registered as an asset of scene %d, and build.json names %d scene%s", asset.object->GetName(), asset.scene,
                           (int)description.scenes.size(), description.scenes.size() == 1 ? "" : "s");
            return false;
        }
    }
    return true;
}

// The assembly manager the scripts' assets go to: the host's (it opened the assemblies), or
// this build's own, with the described scripts' assemblies prepared in "Managed".
bool OpenScriptAssemblies(const DataDescription& description, const ScriptedContent* scripted, const std::string& outputFolder,
                          ScriptAssets& scripts, std::string& error)
{
    const std::vector<std::string> scriptAssemblies = ScriptAssemblyNames(description);
    // With builder scripts the host's manager is taken as it is and no assemblies are prepared
    // here. It is stored before the check, which refuses a null one.
    if (scripted != nullptr)
    {
        scripts.manager = scripted->manager;
        return CheckScriptedContent(description, *scripted, scriptAssemblies, error);
    }
    // No described scripts is a success that leaves the manager null. WriteTimeState takes that
    // null to mean there is no script list to replace.
    if (scriptAssemblies.empty())
        return true;
    scripts.manager = GetMonoManagerPtr();
    if (scripts.manager == nullptr)
    {
        error = "scripts need the assembly manager, which is not part of this build";
        return false;
    }
    return PrepareScriptAssemblies(scriptAssemblies, outputFolder + "/Managed", *scripts.manager, error);
}

// The first fault met while the scene was collected, or empty.
const std::string& SceneFault(const ScriptAssets& scripts, const SceneAssets& assets)
{
    // Script faults come first and GI faults last, so when several steps of a scene failed, one
    // message is reported. With no fault the result is the empty giError. It is a reference into
    // the arguments and must not outlive them.
    return !scripts.error.empty()               ? scripts.error
           : !assets.clipError.empty()          ? assets.clipError
           : !assets.animationError.empty()     ? assets.animationError
           : !assets.lightProbeError.empty()    ? assets.lightProbeError
                                                : assets.giError;
}

// Each scene's level and shared assets files, with the builder scripts' roots and assets of it.
bool CollectScenes(const DataDescription& description, const ScriptedContent* scripted, const DataBuildOptions& options,
                   const std::vector<BuiltShader>& shaders, MadeObjects& made, std::vector<FileContents>& files, ScriptAssets& scripts,
                   ScriptedWrite& scriptedWrite, std::vector<SceneAssets>& sceneAssets, std::string& error)
{
    for (size_t i = 0; i < description.scenes.size(); ++i)
    {
        files.push_back({Format("level%d", (int)i), {}, {}});
        // This reference stays valid across the next push_back because BuildDataFolder reserved
        // room for every file; a reallocation would leave it and the file pointers below dangling.
        FileContents& level = files.back();
        sceneAssets[i].levelFileName = level.name;
        files.push_back({Format("sharedassets%d.assets", (int)i), {}, {}});
        // The preload object goes into the shared file ahead of the scene's own assets. Its
        // contents can be filled in only later, by FillBuildScenesPreloadData, once every object
        // has its place in the id table.
        CollectPreloadData(made, files.back());
        sceneAssets[i].file = &files.back();
        sceneAssets[i].resourceName = Format("sharedassets%d.resource", (int)i);
        sceneAssets[i].shaders = &shaders;
        sceneAssets[i].scripts = &scripts;
        sceneAssets[i].mixers = &description.mixers;
        sceneAssets[i].contentFolder = description.contentFolder;
        // The extra objects go to the first scene alone; every other scene gets zero.
        CollectScene(description.scenes[i], i == 0 ? options.extraSceneObjects : 0, made, level, sceneAssets[i]);
        // CollectScene returns nothing, so its faults are picked up from the error fields it was
        // handed. The script error is shared by all scenes, and stopping at once attributes it to
        // the scene that met it.
        const std::string& sceneError = SceneFault(scripts, sceneAssets[i]);
        if (!sceneError.empty())
        {
            error = description.scenes[i].path + ": " + sceneError;
            return false;
        }
        if (scripted != nullptr && !CollectScriptedScene(*scripted, (int)i, level, *sceneAssets[i].file, scripts, scriptedWrite, error))
        {
            error = description.scenes[i].path + ": " + error;
            return false;
        }
    }
    return true;
}

// The scenes' GI folders and the resource files of their clips.
bool WriteSceneResources(const std::vector<SceneAssets>& sceneAssets, const std::string& outputFolder, std::string& error)
{
    for (const SceneAssets& assets : sceneAssets)
    {
        // A scene without GI files gets no folder, and one without clip data no resource file. The
        // first write that fails ends the loop, and files already written stay in the output
        // folder.
        if (!assets.giFiles.empty() && !WriteGIFolder(outputFolder, assets.giFolder, assets.giFiles, error))
            return false;
        if (assets.resource.empty())
            continue;
        if (!WriteResourceFile(outputFolder + "/" + assets.resourceName, assets.resource, error))
            return false;
    }
    return true;
}

// The asset library of build.json and what the builder scripts made outside their scenes: their
// sound resource and their resources (in the library's file, made here when there is none).
bool CollectLibraryAndResources(const DataDescription& description, const ScriptedContent* scripted, const DataBuildOptions& options,
                                const std::string& outputFolder, MadeObjects& made, std::vector<FileContents>& files,
                                ScriptAssets& scripts, ScriptedWrite& scriptedWrite, AssetLibrary& library, std::string& error)
{
    if (!description.libraryFile.empty())
    {
        // The result is held back until the assets are registered with the made objects, so those
        // of a library that failed halfway are registered too.
        const bool built = BuildAssetLibrary(description.contentFolder, description.libraryFile, kLibraryResourceName, library, error);
        for (const LibraryAsset& asset : library.assets)
            made.Add(*asset.object);
        if (!built || !AddLibrary(library, outputFolder, files, error))
            return false;
    }
    if (scripted != nullptr && !scripted->soundResource.empty() &&
        !WriteResourceFile(outputFolder + "/" + ScriptedContent::soundResourceName, scripted->soundResource, error))
        return false;
    if (scripted != nullptr && !scripted->resources.empty())
    {
        // The scripted resources go into the last file of the list. That is the library's file,
        // either appended by AddLibrary just above or appended here, so nothing else may be added
        // to the list in between.
        if (description.libraryFile.empty())
            files.push_back({kLibraryAssetsName, {}, {}});
        // Without the global managers' file there is no resource manager to enter the paths in,
        // and a null pointer tells the collector so.
        ResourceManager* resources = options.writeGlobalGameManagers ? FindResourceManager(files) : nullptr;
        if (!CollectScriptedResources(*scripted, files.back(), resources, scripts, scriptedWrite, error))
            return false;
    }
    return true;
}

// Collision meshes baked into every file that holds a mesh collider, the bundles' too.
bool BakeAllCollisionMeshes(const std::vector<FileContents>& files, const std::deque<MadeBundle>& bundles, std::string& error)
{
    // Pointers are gathered instead of copies, so neither container may grow until the baking
    // returns. One call covers the data files and the files of all bundles.
    std::vector<const FileContents*> baked;
    for (const FileContents& file : files)
        baked.push_back(&file);
    for (const MadeBundle& b : bundles)
        for (const FileContents* file : FilesOf(b))
            baked.push_back(file);
    return BakeCollisionMeshes(baked, error);
}

// One table for every file, so a reference across files is written as an external one.
void FillInstanceIDTable(const std::vector<FileContents>& files, InstanceIDFileTable& table)
{
    // Each object is entered under its file's internal name, not its disk name, together with its
    // id in that file. The bundles' objects are not entered here; WriteBundles receives the table
    // as a changeable reference.
    for (const FileContents& file : files)
    {
        for (const auto& [object, pathID] : file.objects)
            table.Add(object->GetInstanceID(), file.name, pathID);
    }
}

// Game objects saved with the flag their description gives, the player's assembly list and its
// script list while the files are written; everything set back before the clean-up walks them.
class WriteTimeState
{
public:
    // Keeps references to the script assets and the scripted write, so both must outlive this
    // object and their lists must stay unchanged until the destructor has walked them again.
    WriteTimeState(const ScriptedContent* scripted, const ScriptAssets& scripts, const ScriptedWrite& scriptedWrite)
        : m_Scripted(scripted), m_Scripts(scripts), m_ScriptedWrite(scriptedWrite)
    {
        // These flags are set before the root flags on purpose: a game object in both lists ends
        // up with the flag its root was registered with. For one that is a root saved as inactive,
        // true is set first and false replaces it.
        for (Derud::GameObject* gameObject : m_Scripts.madeInactive)
            gameObject->SetSelfActiveFlagInternal(true);
        for (const auto& [gameObject, active] : m_ScriptedWrite.rootFlags)
            gameObject->SetSelfActiveFlagInternal(active);
        // The player's list leaves out the host's own tool assembly, the last one opened.
        if (m_Scripted != nullptr)
        {
            m_OpenedAssemblies = m_Scripted->manager->GetAssemblyNames();
            std::vector<std::string> written = {"VuzerAroved.dll"};
            written.insert(written.end(), m_Scripted->assemblies.begin(), m_Scripted->assemblies.end());
            m_Scripted->manager->SetAssemblyNames(written);
        }
        // The manager's script set also holds what the builder made scripts for at run time
        // without writing them as the build's (a built-in resource's, a tool class's); the
        // player's list is the build's script assets alone.
        if (m_Scripts.manager != nullptr)
        {
            std::set<PPtr<MonoScript>>& listed = m_Scripts.manager->GetScripts();
            // The member set starts empty, so the swap saves the manager's full set and leaves the
            // manager an empty one to fill, without copying. Swapping again in the destructor
            // brings the full set back and drops the temporary list.
            m_RegisteredScripts.swap(listed);
            for (const auto& entry : m_Scripts.byClass)
                listed.insert(PPtr<MonoScript>(entry.second));
        }
    }
    ~WriteTimeState()
    {
        if (m_Scripts.manager != nullptr)
            m_Scripts.manager->GetScripts().swap(m_RegisteredScripts);
        // The host's own list of opened assemblies returns, including the tool assembly that the
        // written list left out.
        if (m_Scripted != nullptr)
            m_Scripted->manager->SetAssemblyNames(m_OpenedAssemblies);
        // All the game objects of both lists end inactive, whatever flag they were saved with, so
        // the later clean-up finds them in that state.
        for (Derud::GameObject* gameObject : m_Scripts.madeInactive)
            gameObject->SetSelfActiveFlagInternal(false);
        for (const auto& [gameObject, active] : m_ScriptedWrite.rootFlags)
            gameObject->SetSelfActiveFlagInternal(false);
    }

private:
    const ScriptedContent* m_Scripted;
    const ScriptAssets& m_Scripts;
    const ScriptedWrite& m_ScriptedWrite;
    std::vector<std::string> m_OpenedAssemblies;
    std::set<PPtr<MonoScript>> m_RegisteredScripts;
};

// Bundles first: a bundle without type trees puts its layouts into the build settings.
bool WriteDataFiles(const DataDescription& description, const std::vector<FileContents>& files, const DataBuildOptions& options,
                    std::deque<MadeBundle>& bundles, MadeObjects& made, InstanceIDFileTable& table,
                    const std::string& outputFolder, std::string& error)
{
    // Stays null when the global managers are not written, and WriteBundles is then called without
    // build settings. The front of the list is the managers' file only when that option is set,
    // hence the test before the search.
    BuildSettings* settings = nullptr;
    if (options.writeGlobalGameManagers)
        for (const auto& entry : files.front().objects)
            if (BuildSettings* found = dynamic_pptr_cast<BuildSettings>(entry.first))
                settings = found;
    bool written = WriteBundles(bundles, made, table, outputFolder, settings, error);
    if (written)
        written = WriteRawFiles(description, outputFolder, error);
    // After a failure the loop runs on without writing, since the flag is tested before WriteFile
    // is called. That way the first error text is not replaced by a later one.
    for (const FileContents& file : files)
    {
        if (written && !WriteFile(file, table, outputFolder, error))
            written = false;
    }
    return written;
}

// The archive holds every file written; an archive of an earlier build would hide them.
bool WriteArchive(const DataDescription& description, const std::vector<FileContents>& files,
                  const std::vector<SceneAssets>& sceneAssets, const AssetLibrary& library, const std::string& outputFolder,
                  std::string& error)
{
    // Done even when no new archive is wanted, because the folder may hold one from a build that
    // had the option set.
    RemovePlayerDataArchive(outputFolder);
    if (!description.dataArchive)
        return true;
    std::vector<std::string> members;
    // A file whose name on disk differs from its internal name, such as the built-in resources,
    // has to be listed by its disk name, since the archive writer opens members by path.
    for (const FileContents& file : files)
        members.push_back(file.diskName.empty() ? file.name : file.diskName);
    for (const SceneAssets& assets : sceneAssets)
    {
        // The same test as in WriteSceneResources, so a resource file is listed only if it was
        // written; a member that cannot be opened makes the whole archive fail.
        if (!assets.resource.empty())
            members.push_back(assets.resourceName);
    }
    if (!library.resource.empty())
        members.push_back(kLibraryResourceName);
    return WritePlayerDataArchive(outputFolder, members, error);
}

} // namespace

// The form for builds without builder scripts: the null content makes the build compile its own
// shaders and use its own assembly manager.
bool BuildDataFolder(const DataDescription& description, const std::string& outputFolder, const DataBuildOptions& options,
                     std::string& error)
{
    return BuildDataFolder(description, nullptr, outputFolder, options, error);
}

// Collects everything, then numbers it, then writes it. The order of the locals matters too: on
// any return they are destroyed in reverse, so the parsed-shader scope, if still active, ends
// before the made objects and the shader list it was built on.
bool BuildDataFolder(const DataDescription& description, const ScriptedContent* scripted, const std::string& outputFolder,
                     const DataBuildOptions& options, std::string& error)
{
    if (!MakeOutputFolder(outputFolder, error) || !CheckMixers(description, error))
        return false;
    MadeObjects made;
    std::vector<BuiltShader> ownShaders;
    const bool prebuilt = scripted != nullptr && scripted->shaders != nullptr;
    // A reference to the host's list or to the local one, so both cases share the code below. The
    // host's shaders are not built a second time, but they are registered with the made objects
    // just the same.
    std::vector<BuiltShader>& shaders = prebuilt ? *scripted->shaders : ownShaders;
    const bool metal = std::find(description.graphicsAPIs.begin(), description.graphicsAPIs.end(), 16) != description.graphicsAPIs.end();
    if (!prebuilt && !BuildContentShaders(description.contentFolder, shaders, error, metal))
        return false;
    for (const BuiltShader& shader : shaders)
        made.Add(*shader.shader);
    // Held in an optional so that it can be ended in the middle of the function. It has to span
    // every step that makes materials: global managers, scenes, built-in resources and bundles.
    std::optional<ParsedShadersScope> parsed(std::in_place, shaders);
    std::vector<FileContents> files;
    // The bound is the two global files, the library's file and the built-in resources, plus two
    // per scene: three scenes reserve 4 + 3 * 2 = 10. Another file added to the build must raise
    // the constant, or the pointers would dangle.
    files.reserve(kFilesBeforeScenes + kFilesPerScene * description.scenes.size());   // SceneAssets and ScriptAssets point into it
    files.push_back({kGlobalGameManagersPath, {}, {}});
    if (!CollectGlobalManagers(description, options, shaders, scripted, made, files.back(), error))
        return false;
    ScriptAssets scripts;
    if (!OpenScriptAssemblies(description, scripted, outputFolder, scripts, error))
        return false;
    // The managers are collected even when they are not written, and only their file entry is
    // dropped. This has to come before the next push_back and before any pointer into the list is
    // taken; pop_back leaves the reserved capacity alone.
    if (!options.writeGlobalGameManagers)
        files.pop_back();
    files.push_back({kGlobalGameManagersAssetPath, {}, {}});
    if (options.writePreloadData)
        CollectPreloadData(made, files.back());
    scripts.file = &files.back();
    ScriptedWrite scriptedWrite;
    // Sized once with an entry per scene and not resized afterwards, so CollectScenes can fill the
    // entries by index.
    std::vector<SceneAssets> sceneAssets(description.scenes.size());
    if (!CollectScenes(description, scripted, options, shaders, made, files, scripts, scriptedWrite, sceneAssets, error) ||
        !WriteSceneResources(sceneAssets, outputFolder, error))
        return false;
    AssetLibrary library;
    if (!CollectLibraryAndResources(description, scripted, options, outputFolder, made, files, scripts, scriptedWrite, library, error))
        return false;

    // The last file of the list, and the one with a separate disk name: references use the
    // resource path, while the archive lists the disk name.
    files.push_back({BuiltinResourceManager::kResourcePath, {}, kBuiltinResourcesFileName});
    if (!CollectBuiltinResources(shaders, made, files.back(), scripted, error))
        return false;
    // The bundles' materials take theirs the same way.
    std::vector<BundleDescription> bundleDescriptions;
    // A deque keeps its elements in place when it grows at the end, so references to earlier
    // bundles survive adding more.
    std::deque<MadeBundle> bundles;
    if (!LoadBundleDescriptions(description.contentFolder, bundleDescriptions, error) ||
        !CollectBundles(bundleDescriptions, description, shaders, made, bundles, error))
        return false;
    // The last materials have been made by now, so the scope ends before collision baking and
    // writing.
    parsed.reset();
    if (description.bakeCollisionMeshes && !BakeAllCollisionMeshes(files, bundles, error))
        return false;

    ChildListFault fault;
    // The index picks the first scene's level. With the global managers written, the list begins
    // with the managers, their assets and level0, so it is entry 2; without them everything moves
    // up by one and it is entry 1.
    if (!description.scenes.empty() &&
        !ApplyHierarchyFault(options.firstSceneHierarchyFault, files[options.writeGlobalGameManagers ? 2 : 1], fault, error))
        return false;
    // Filled once all files are complete, because an object added later would have no entry. The
    // reference check and the preload lists below both read it.
    InstanceIDFileTable table;
    FillInstanceIDTable(files, table);
    if (!CheckScriptedReferences(scriptedWrite, table, error))
        return false;
    FillBuildScenesPreloadData(files, description.scenes.size(), table);
    bool written;
    {
        // The inner block bounds the changed flags and lists: they are set back as soon as the
        // writing ends, whether it succeeded or not, and before the fault is undone.
        WriteTimeState writing(scripted, scripts, scriptedWrite);
        written = WriteDataFiles(description, files, options, bundles, made, table, outputFolder, error);
    }
    fault.Undo();
    // The archive comes last because it reads the loose files back from disk; it is not attempted
    // after a failed write.
    return written && WriteArchive(description, files, sceneAssets, library, outputFolder, error);
}

// Brings up the runtime first and then the engine without graphics. The destructor takes them down
// in the opposite order, so engine objects must not be used after the scope has ended.
BuilderEngineScope::BuilderEngineScope()
{
    RuntimeInitialize();
    InitializeEngineNoGraphics();
}

BuilderEngineScope::~BuilderEngineScope()
{
    PlayerCleanup(true);
    RuntimeCleanup();
}

namespace
{
std::filesystem::path FolderPath(const std::string& folder)
{
    // Drops a trailing slash, since the callers append suffixes to the result: "out/Data/" has no
    // file name and becomes "out/Data", whose sibling is "out/Data.building". With the slash kept,
    // the suffix would name an entry inside the folder.
    std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
    return path.has_filename() ? path : path.parent_path();
}
} // namespace

// The old folder stays untouched while the new one is built, and a failed build leaves it as it
// was. The swap works on siblings of the target, so the caller needs write access to the parent
// folder.
bool BuildDataFolderInPlace(const DataDescription& description, const ScriptedContent* scripted, const std::string& outputFolder,
                            const DataBuildOptions& options, std::string& error)
{
    namespace fs = std::filesystem;
    const fs::path target = FolderPath(outputFolder);
    const fs::path building = target.string() + ".building";
    const fs::path previous = target.string() + ".previous";
    std::error_code ignored;
    // Leftovers of an interrupted run are cleared first; stale files would otherwise mix with the
    // new build or block the rename to the previous name.
    fs::remove_all(building, ignored);
    fs::remove_all(previous, ignored);
    if (!BuildDataFolder(description, scripted, building.string(), options, error))
    {
        fs::remove_all(building, ignored);
        return false;
    }
    // Three renames on one file system; each failure puts back what the earlier ones moved.
    std::error_code failed;
    // The target's "Managed" folder is carried over into the new one, so it survives the old
    // folder's removal.
    const bool hadManaged = fs::is_directory(target / "Managed");
    if (hadManaged)
        fs::rename(target / "Managed", building / "Managed", failed);
    // Once the first rename has failed nothing further is moved. On a first build there is no
    // target, and the last rename is the only one that runs.
    const bool hadTarget = !failed && fs::exists(target);
    if (hadTarget)
        fs::rename(target, previous, failed);
    if (!failed)
        fs::rename(building, target, failed);
    if (failed)
    {
        error = target.string() + ": the built folder cannot be put in place: " + failed.message();
        // Undone in reverse, as "Managed" can return only after its parent is back. If the last
        // rename failed, the target is missing and comes back from the previous name; if the
        // second failed, the target is still there and just "Managed" moves.
        if (hadTarget && !fs::exists(target))
            fs::rename(previous, target, ignored);
        if (hadManaged && !fs::exists(target / "Managed"))
            fs::rename(building / "Managed", target / "Managed", ignored);
        // Must follow the step above, or "Managed" would be deleted along with the unfinished
        // folder.
        fs::remove_all(building, ignored);
        return false;
    }
    // The old folder is deleted only once the new one is in place. A failure here does not count
    // against the build, and the next run tries the removal again.
    fs::remove_all(previous, ignored);
    return true;
}
