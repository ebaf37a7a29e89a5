// The asset bundles of the build: their objects and scenes, each bundle's archive, the
// manifest bundle and the raw files beside them.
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
// The manifest bundle's name: the output folder's.
const char kManifestBundleName[] = "Raw";

// SpookyHash takes the two words as seeds and overwrites them with the result. They start at zero,
// so equal bytes give equal hashes from build to build. StartBundle derives archive names from
// this and WriteBundle the hash listed for a bundle.
Hash128 HashOfBytes(const void* data, size_t size)
{
    Hash128 hash;
    uint64_t h1 = 0, h2 = 0;
    SpookyHash::Hash128(data, size, &h1, &h2);
    hash.hashData.u64[0] = h1;
    hash.hashData.u64[1] = h2;
    return hash;
}

// Changes A to Z alone; bytes of other characters pass through and no locale plays a part, so
// 'Assets/Red.MAT' becomes 'assets/red.mat' on any machine. Material and prefab paths go through
// this both when stored and when looked up, which FindBundleAsset needs because it compares
// exactly.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

// Drops the folder and the last extension: 'Scenes/Level.One.unity' gives 'Level.One'. StartBundle
// builds file names from the result, so the scenes of one bundle need different stems;
// LoadBundleDescriptions refuses a clash by the same rule.
std::string SceneNameOf(const SceneDescription& scene)
{
    return std::filesystem::path(scene.path).stem().string();
}

// Every file of a bundle, the one with the bundle object first.
std::vector<const FileContents*> FilesOf(const MadeBundle& b)
{
    // The pointers lead into the bundle itself, so they hold only while its sceneFiles do not
    // grow. The order is also that of the archive's members and of the bytes WriteBundle hashes.
    std::vector<const FileContents*> files = {&b.file};
    for (const FileContents& file : b.sceneFiles)
        files.push_back(&file);
    return files;
}

// Appends a bundle with its AssetBundle object and names its files. Without scenes there is one
// file with the bundle object at id 1; with scenes, each scene gets a shared-assets file and a
// file of its own. The container is a deque, so the returned reference stays good while further
// bundles are appended. The description is left for the caller to set.
MadeBundle& StartBundle(std::deque<MadeBundle>& bundles, const std::string& fullName, const std::vector<SceneDescription>& scenes,
                        MadeObjects& made)
{
    bundles.emplace_back();
    MadeBundle& b = bundles.back();
    b.bundle = CreateObjectFromCode<AssetBundle>();
    made.Add(*b.bundle);
    b.bundle->m_AssetBundleName = fullName;
    if (scenes.empty())
    {
        // Hashing the name and not the content fixes the file's name before the bundle has any
        // assets, so it does not change when they do.
        b.cab = "CAB-" + Hash128ToString(HashOfBytes(fullName.data(), fullName.size()));
        b.file.name = "archive:/" + b.cab + "/" + b.cab;
        b.file.objects.push_back({b.bundle, 1});
        return b;
    }
    // Every member is found under the first scene's folder; each shared file starts with its
    // preload data, as the player's own do.
    b.cab = "BuildPlayer-" + SceneNameOf(scenes.front());
    const std::string folder = "archive:/" + b.cab + "/";
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const std::string member = folder + "BuildPlayer-" + SceneNameOf(scenes[i]);
        // The first scene's shared file is `b.file`, so for three scenes sceneFiles holds: scene
        // 0, shared 1, scene 1, shared 2, scene 2. Scene i is thus at 2 * i and its shared file,
        // from i = 1 on, at 2 * i - 1. CollectBundleScenes and FillBundleObjects count on these
        // positions.
        FileContents& shared = i == 0 ? b.file : b.sceneFiles.emplace_back();
        shared.name = member + ".sharedAssets";
        CollectPreloadData(made, shared);
        // Only the first shared file carries the bundle object, at id 2 behind the preload data.
        if (i == 0)
            shared.objects.push_back({b.bundle, 2});
        // `shared` may refer to an element of sceneFiles, so it must not be used once this line
        // has made the container grow.
        b.sceneFiles.emplace_back().name = member;
    }
    return b;
}

// Gives the first object stored under the key: the material itself or a prefab's root. The key
// must already be in lower case for those. Null means either that there is no such key or that the
// entry has no objects, as with scenes, so a scene's path does not count as taken here.
Object* FindBundleAsset(const MadeBundle& b, const std::string& key)
{
    for (const auto& entry : b.entries)
        if (entry.first == key)
            return entry.second.empty() ? nullptr : entry.second.front();
    return nullptr;
}

// Searches the whole hierarchy and stops at the first hit, so a script on a deeply nested child
// counts as much as one on the root. The callers ask before they make any object from the scene or
// prefab concerned.
bool HasScriptsOrClips(const GameObjectDescription& object)
{
    if (!object.scripts.empty() || object.audioSource.present)
        return true;
    for (const GameObjectDescription& child : object.children)
        if (HasScriptsOrClips(child))
            return true;
    return false;
}

// Makes every described bundle's objects: the materials of all bundles first, so a prefab may
// use one of a dependency whatever the order of their files.
// A bundle's described materials, each of a shader the build has, under a path given once.
bool AddBundleMaterials(const BundleDescription& d, MadeBundle& b, const std::vector<BuiltShader>& shaders, MadeObjects& made,
                        std::string& error)
{
    for (const BundleMaterialDescription& m : d.materials)
    {
        const BuiltShader* built = FindBuiltShader(&shaders, m.shader);
        if (built == nullptr)
        {
            error = d.source + ": the material '" + m.path + "' names the shader '" + m.shader + "', which the build has not";
            return false;
        }
        // Paths that differ only in case are one path: 'Red.mat' and 'red.MAT' clash.
        const std::string key = LowerAscii(m.path);
        if (FindBundleAsset(b, key) != nullptr)
        {
            error = d.source + ": the path '" + m.path + "' is given twice";
            return false;
        }
        Derud::Material* material = MakeColorMaterial(*built->shader, std::filesystem::path(m.path).stem().string(), m.color, made);
        // The id is the position counted from 1. The bundle object holds 1, so the first material
        // gets 2 and the second 3.
        b.file.objects.push_back({material, (int64_t)b.file.objects.size() + 1});
        b.entries.push_back({key, {material}});
    }
    return true;
}

// A scene bundle's scenes: the first in the bundle's own file, each further one with shared
// assets of its own; no scripts, sounds or resource data.
bool CollectBundleScenes(const BundleDescription& d, MadeBundle& b, const SceneAssets& assets, MadeObjects& made, std::string& error)
{
    for (size_t i = 0; i < d.scenes.size(); ++i)
    {
        const SceneDescription& scene = d.scenes[i];
        for (const GameObjectDescription& root : scene.roots)
        {
            if (HasScriptsOrClips(root))
            {
                error = d.source + ": the scene '" + scene.path + "' has scripts or an audio source, which bundles do not carry";
                return false;
            }
        }
        // Each scene works on a copy, so the file its assets go to can differ from scene to scene
        // while the caller's `assets` keeps pointing at the bundle's first file.
        SceneAssets sceneAssets = assets;
        // These are the positions StartBundle laid out: scene 2 puts its shared assets at index 3
        // and its own objects at index 4.
        sceneAssets.file = i == 0 ? &b.file : &b.sceneFiles[2 * i - 1];
        CollectScene(scene, 0, made, b.sceneFiles[2 * i], sceneAssets);
        if (!sceneAssets.resource.empty())
        {
            error = d.source + ": bundles do not carry resource data";
            return false;
        }
        // Scene keys keep their case: the scene's name in them is how scripts load it.
        b.entries.push_back({scene.path, {}});
    }
    return true;
}

// The material a prefab's renderers share, from the bundle or one of its dependencies; null
// when the prefab names none.
bool FindPrefabMaterial(const BundleDescription& d, const MadeBundle& b, const std::deque<MadeBundle>& bundles,
                        const BundlePrefabDescription& prefab, Derud::Material*& shared, std::string& error)
{
    shared = nullptr;
    if (prefab.material.empty())
        return true;
    const std::string materialKey = LowerAscii(prefab.material);
    // A material of the bundle itself wins over a dependency's. The cast leaves null when the path
    // belongs to something else, such as a prefab, and the search then goes on.
    shared = dynamic_pptr_cast<Derud::Material>(FindBundleAsset(b, materialKey));
    // Only bundles named in the dependencies count, not what those depend on in turn. If several
    // hold the path, the first in build order is taken. CollectBundles has made the materials of
    // all bundles by now, so a dependency described later is found as well.
    for (size_t i = 0; shared == nullptr && i < bundles.size(); ++i)
    {
        const bool dependency =
            std::find(d.dependencies.begin(), d.dependencies.end(), bundles[i].bundle->m_AssetBundleName) != d.dependencies.end();
        if (dependency)
            shared = dynamic_pptr_cast<Derud::Material>(FindBundleAsset(bundles[i], materialKey));
    }
    if (shared == nullptr)
    {
        error = d.source + ": the prefab '" + prefab.path + "' uses the material '" + prefab.material +
                "', which neither the bundle nor its dependencies hold";
        return false;
    }
    return true;
}

// The prefab's objects from `start` on with the shared material on every renderer slot; the
// materials it replaced leave the file. Returns the prefab's sub-assets: what its objects use
// that is neither object nor component.
std::vector<Object*> ShareMaterialAndListSubAssets(MadeBundle& b, size_t start, Derud::Material* shared)
{
    std::vector<Object*> subAssets;
    std::vector<Object*> replaced;
    // All slots are switched before anything is erased, so `replaced` is complete when the second
    // loop tests against it. With a null `shared` it stays empty and the second loop only lists
    // sub-assets.
    for (size_t i = start; i < b.file.objects.size(); ++i)
    {
        Object* object = b.file.objects[i].first;
        if (MeshRenderer* renderer = dynamic_pptr_cast<MeshRenderer>(object); renderer != nullptr && shared != nullptr)
        {
            for (int m = 0; m < renderer->GetMaterialCount(); ++m)
            {
                // Noted before the slot is overwritten, because the renderer no longer gives the
                // old material afterwards.
                replaced.push_back(renderer->GetMaterial(m));
                renderer->SetMaterial(PPtr<Derud::Material>(shared), m);
            }
        }
    }
    // Erasing moves the next object to index i, so i advances only when the object stays: with A,
    // B, C and B replaced, C is met at the index B had. Objects before `start` belong to earlier
    // assets and are not dropped. The ids are not adjusted here, so a gap remains until
    // CollectBundles numbers the file again.
    for (size_t i = start; i < b.file.objects.size();)
    {
        Object* object = b.file.objects[i].first;
        if (std::find(replaced.begin(), replaced.end(), object) != replaced.end())
        {
            b.file.objects.erase(b.file.objects.begin() + (std::ptrdiff_t)i);
            continue;
        }
        if (dynamic_pptr_cast<Derud::GameObject>(object) == nullptr && dynamic_pptr_cast<Derud::Component>(object) == nullptr)
            subAssets.push_back(object);
        ++i;
    }
    return subAssets;
}

// One described prefab: its hierarchy in the bundle's file under a path given once, without
// scripts or sounds, its renderers on the named material.
bool AddBundlePrefab(const BundleDescription& d, MadeBundle& b, const std::deque<MadeBundle>& bundles,
                     const BundlePrefabDescription& prefab, SceneAssets& assets, MadeObjects& made, std::string& error)
{
    const std::string key = LowerAscii(prefab.path);
    if (FindBundleAsset(b, key) != nullptr)
    {
        error = d.source + ": the path '" + prefab.path + "' is given twice";
        return false;
    }
    if (HasScriptsOrClips(prefab.root))
    {
        error = d.source + ": the prefab '" + prefab.path + "' has scripts or an audio source, which bundles do not carry";
        return false;
    }
    // Looked up before any object is made, so a missing material fails while the bundle's file is
    // still unchanged.
    Derud::Material* shared = nullptr;
    if (!FindPrefabMaterial(d, b, bundles, prefab, shared, error))
        return false;
    // What MakeGameObject appends lies from this index on, which is how the prefab's objects are
    // told from those of earlier assets in the same file.
    const size_t start = b.file.objects.size();
    Derud::GameObject& root = MakeGameObject(prefab.root, nullptr, made, b.file, assets);
    // The root must come first: FindBundleAsset returns the front object, and FillBundleObjects
    // makes the first object of the first prefab the main asset.
    std::vector<Object*> assetsOfPrefab = {&root};
    const std::vector<Object*> subAssets = ShareMaterialAndListSubAssets(b, start, shared);
    assetsOfPrefab.insert(assetsOfPrefab.end(), subAssets.begin(), subAssets.end());
    b.entries.push_back({key, assetsOfPrefab});
    return true;
}

// Runs two passes over the same bundles and stops at the first error, leaving what was made so far
// in `bundles` and `made`. Each bundle keeps a pointer to its description, so that vector must
// stay alive and unmoved until WriteBundles is done. Ids are final when this returns, with gaps
// closed (1, 2, 4 become 1, 2, 3), and only then may they enter the table.
bool CollectBundles(const std::vector<BundleDescription>& descriptions, const DataDescription& description,
                    const std::vector<BuiltShader>& shaders, MadeObjects& made, std::deque<MadeBundle>& bundles, std::string& error)
{
    for (const BundleDescription& d : descriptions)
    {
        MadeBundle& b = StartBundle(bundles, d.FullName(), d.scenes, made);
        b.description = &d;
        if (!AddBundleMaterials(d, b, shaders, made, error))
            return false;
    }
    for (MadeBundle& b : bundles)
    {
        const BundleDescription& d = *b.description;
        // One set serves all prefabs of the bundle and points at its single file. Resource data
        // that a prefab adds therefore shows up in the check after the loop; the scenes work on
        // copies and are checked on their own.
        SceneAssets assets;
        assets.file = &b.file;
        assets.shaders = &shaders;
        assets.mixers = &description.mixers;
        assets.contentFolder = description.contentFolder;
        if (!CollectBundleScenes(d, b, assets, made, error))
            return false;
        for (const BundlePrefabDescription& prefab : d.prefabs)
        {
            if (!AddBundlePrefab(d, b, bundles, prefab, assets, made, error))
                return false;
        }
        if (!assets.resource.empty())
        {
            error = d.source + ": bundles do not carry resource data";
            return false;
        }
        // The replaced materials left gaps, and objects made since took the ids after the gaps'
        // start: number them again (the bundle object stays at 1).
        if (d.scenes.empty())
            for (size_t i = 0; i < b.file.objects.size(); ++i)
                b.file.objects[i].second = (int64_t)i + 1;
    }
    return true;
}

// Fills each bundle object once every file's objects are placed: preload slices from what each
// asset reaches in the bundle or its dependencies, the first prefab's root as the main asset.
void FillBundleObjects(std::deque<MadeBundle>& bundles, const InstanceIDFileTable& table)
{
    // Each bundle here needs its description, which the manifest bundle is not given, so
    // WriteBundles calls this before it starts that one.
    for (MadeBundle& b : bundles)
    {
        // The files this bundle's assets may preload from: its own and those of its direct
        // dependencies. The player's files are not among them, so a built-in shader does not enter
        // the preload table even though the build's table knows it.
        std::set<std::string> reachable;
        for (const FileContents* file : FilesOf(b))
            reachable.insert(file->name);
        for (const std::string& dependency : b.description->dependencies)
            for (const MadeBundle& other : bundles)
                if (other.bundle->m_AssetBundleName == dependency)
                    for (const FileContents* file : FilesOf(other))
                        reachable.insert(file->name);
        for (size_t i = 0; i < b.description->scenes.size(); ++i)
        {
            const FileContents& shared = i == 0 ? b.file : b.sceneFiles[2 * i - 1];
            // A scene may list objects of its own shared file and of the dependencies only. In a
            // bundle of two scenes, which has four files, scene 1 keeps sceneFiles[1], while the
            // other shared file and both scene files are taken out.
            std::set<std::string> listed = reachable;
            for (const FileContents* own : FilesOf(b))
                if (own != &shared)
                    listed.erase(own->name);
            FillScenePreloadData(b.sceneFiles[2 * i], shared, listed, b.description->dependencies, table);
        }
        AssetBundle& bundle = *b.bundle;
        bundle.m_PreloadTable.clear();
        bundle.m_Container.clear();
        bundle.m_Dependencies.assign(b.description->dependencies.begin(), b.description->dependencies.end());
        bundle.m_RuntimeCompatibility = 1;
        bundle.m_MainAsset = AssetBundle::AssetInfo();
        bundle.m_IsStreamedSceneAssetBundle = !b.description->scenes.empty();
        for (const auto& [key, objects] : b.entries)
        {
            // Scenes are recognised by their empty object list. They get a container entry without
            // an asset, and the loop below does nothing for them.
            if (objects.empty())
                bundle.m_Container.insert({key, AssetBundle::AssetInfo()});   // a scene
            for (Object* object : objects)
            {
                AssetBundle::AssetInfo info;
                // The slice starts where the table ends now, and its size is how much the table
                // grows. With 4 entries present and 3 references that pass the test, the index is
                // 4 and the size 3, and the next object starts at 7. The set drops repeats within
                // one object, but two objects that share a reference each list it.
                info.preloadIndex = (int)bundle.m_PreloadTable.size();
                std::set<int> ids;
                CollectPPtrs(*object, ids);
                for (int id : ids)
                {
                    const InstanceIDFileTable::Location* at = table.Find(id);
                    if (at != nullptr && reachable.count(table.GetFiles()[at->fileIndex].pathName) != 0)
                        bundle.m_PreloadTable.push_back(PPtr<Object>(id));
                }
                info.preloadSize = (int)bundle.m_PreloadTable.size() - info.preloadIndex;
                info.asset = PPtr<Object>(object);
                bundle.m_Container.insert({key, info});
                // The instance id test lets only the first object under the key through, which is
                // the root; the sub-assets after it find the main asset already set. A bundle
                // without prefabs keeps the empty one.
                if (!b.description->prefabs.empty() && key == LowerAscii(b.description->prefabs.front().path) &&
                    bundle.m_MainAsset.asset.GetInstanceID() == 0)
                    bundle.m_MainAsset = info;
            }
        }
    }
}

// Writes one bundle's serialized file through the shared table, then its archive into `raw`.
bool WriteBundle(const std::vector<const FileContents*>& files, const std::string& name, const BundleArchiveLayout& layout,
                 bool typeTrees, const InstanceIDFileTable& table, const std::string& raw, BuildSettings* settings,
                 BuiltBundleEntry& entry, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> members;
    std::string all;
    for (const FileContents* file : files)
    {
        // Takes the part after the last slash: 'archive:/CAB-1/CAB-1' gives 'CAB-1'. The writer
        // gets the full name, the archive member the short one.
        const std::string node = file->name.substr(file->name.rfind('/') + 1);
        // The writer works on a file, which is read back into memory and removed before the
        // archive is written beside it.
        const std::string scratch = raw + "/" + node + ".serialized";
        SerializedFileWriter writer(file->name);
        // The shared table is what lets a reference to an object in another file be placed, so it
        // must hold the objects of all described bundles before the first one is written.
        writer.SetInstanceIDTable(&table);
        writer.SetTypeTreesEnabled(typeTrees);
        for (const auto& [object, pathID] : file->objects)
            writer.AddObject(*object, pathID);
        if (!writer.WriteToFile(scratch))
        {
            error = raw + "/" + name + ": " + writer.GetError();
            return false;
        }
        // The count is known only after writing, so the file already exists and is removed before
        // the build fails.
        if (writer.GetUnresolvedReferenceCount() != 0)
        {
            std::filesystem::remove(scratch);
            error = Format("%s/%s: %d references to objects outside the data", raw.c_str(), name.c_str(), writer.GetUnresolvedReferenceCount());
            return false;
        }
        // A file without trees is read as laid out now only when the build settings know its layouts.
        if (!typeTrees && settings != nullptr)
            for (const auto& [key, hash] : writer.GetTypeHashes())
                if (key >= 0)
                    settings->runtimeClassHashes.Set(key, hash);
        std::ifstream in(scratch, std::ios::binary);
        members.emplace_back(node, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        // Closed before the removal because Windows refuses to delete a file that is held open
        // this way.
        in.close();
        std::filesystem::remove(scratch);
        all += members.back().second;
    }
    entry.name = name;
    // The hash covers the serialized bytes of all files in order and not the archive, so a change
    // of compression or block layout alone leaves it as it was.
    entry.hash = Hash128ToString(HashOfBytes(all.data(), all.size()));
    return WriteBundleArchive(raw + "/" + name, members, layout, entry.crc, error);
}

// The described raw files into "<outputFolder>/Raw" beside the bundles (after them: writing the
// bundles starts the folder afresh): content files copied, sounds generated.
bool WriteRawFiles(const DataDescription& description, const std::string& outputFolder, std::string& error)
{
    if (description.rawFiles.empty())
        return true;
    const std::string raw = outputFolder + "/" + kManifestBundleName;
    std::error_code ignored;
    // WriteBundles leaves no folder behind when there are no bundles, so it is made here too. A
    // failure is not reported at once; it shows when the first file cannot be written.
    std::filesystem::create_directories(raw, ignored);
    for (const RawFileDescription& file : description.rawFiles)
    {
        std::string bytes;
        if (!file.file.empty())
        {
            std::ifstream in(description.contentFolder + "/" + file.file, std::ios::binary);
            if (in.is_open())
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // An empty file is valid and gives an empty copy; only a failed open or a read error
            // counts.
            if (!in.is_open() || in.bad())
            {
                error = "raw file " + file.name + ": cannot read " + file.file;
                return false;
            }
        }
        else
        {
            BuiltSound sound;
            if (!BuildClipSound(file.sound.clip, description.contentFolder, sound, error))
                return false;
            bytes.assign(sound.bytes.begin(), sound.bytes.end());
        }
        std::ofstream out(raw + "/" + file.name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.close();
        // Tested after the close, which flushes what is still buffered, so a full disk is noticed
        // even for small files. A failed open ends here as well.
        if (!out)
        {
            error = "raw file " + file.name + ": cannot write " + raw + "/" + file.name;
            return false;
        }
    }
    return true;
}

// The bundles into "<outputFolder>/Raw", the manifest bundle last, and "bundles.json". The
// build's table gains the bundles' objects: what they use of the player's files (the built-in
// shaders) is written as references into those.
bool WriteBundles(std::deque<MadeBundle>& bundles, MadeObjects& made, InstanceIDFileTable& table, const std::string& outputFolder,
                  BuildSettings* settings, std::string& error)
{
    const std::string raw = outputFolder + "/" + kManifestBundleName;
    std::error_code ignored;
    // Done even when there are no bundles, so those of an earlier build do not linger in the
    // output.
    std::filesystem::remove_all(raw, ignored);
    if (bundles.empty())
        return true;
    std::filesystem::create_directories(raw, ignored);

    // All bundles enter the table before any is filled or written: FillBundleObjects looks objects
    // up in it, and a bundle may refer to one that is written later.
    for (const MadeBundle& b : bundles)
        for (const FileContents* file : FilesOf(b))
            for (const auto& [object, pathID] : file->objects)
                table.Add(object->GetInstanceID(), file->name, pathID);
    FillBundleObjects(bundles, table);

    const size_t described = bundles.size();
    AssetBundleManifest* manifest = CreateObjectFromCode<AssetBundleManifest>();
    made.Add(*manifest);
    manifest->SetName("AssetBundleManifest");
    std::vector<BuiltBundleEntry> written;
    for (size_t i = 0; i < described; ++i)
    {
        MadeBundle& b = bundles[i];
        BundleArchiveLayout layout;
        layout.compression = b.description->compression;
        layout.streamed = b.description->streamed;
        layout.blocksInfoFirst = b.description->blocksInfoFirst;
        layout.web = b.description->web;
        written.emplace_back();
        if (!WriteBundle(FilesOf(b), b.bundle->m_AssetBundleName, layout, b.description->typeTrees, table, raw, settings,
                         written.back(), error))
            return false;
        manifest->m_AssetBundleNames[(int)i] = b.bundle->m_AssetBundleName;
        if (!b.description->variant.empty())
            manifest->m_AssetBundlesWithVariant.insert((int)i);
        AssetBundleManifest::AssetBundleInfo& info = manifest->m_AssetBundleInfos[(int)i];
        // The hash exists only once the bundle is written, so the manifest is filled along the way
        // and can be written only after the last described bundle.
        info.AssetBundleHash = StringToHash128(written.back().hash);
        // Names become positions in `bundles`, the same numbers that index the names and infos. If
        // bundle 2 depends on the bundles at 0 and 1, its info holds 0 and 1. Only direct
        // dependencies are listed.
        for (const std::string& dependency : b.description->dependencies)
            for (size_t j = 0; j < described; ++j)
                if (bundles[j].bundle->m_AssetBundleName == dependency)
                    info.AssetBundleDependencies.insert((int)j);
    }

    // With no scenes the bundle object gets id 1, so the manifest takes 2. FillBundleObjects has
    // already run, so the container entry and the compatibility number are set by hand, and both
    // objects must enter the table before the write.
    MadeBundle& m = StartBundle(bundles, kManifestBundleName, {}, made);
    m.file.objects.push_back({manifest, 2});
    AssetBundle::AssetInfo info;
    info.asset = PPtr<Object>(manifest);
    // In lower case, like the keys of materials and prefabs.
    m.bundle->m_Container.insert({"assetbundlemanifest", info});
    m.bundle->m_RuntimeCompatibility = 1;
    for (const auto& [object, pathID] : m.file.objects)
        table.Add(object->GetInstanceID(), m.file.name, pathID);
    written.emplace_back();
    // This bundle carries type trees, so there are no type hashes to record and no settings are
    // passed.
    if (!WriteBundle(FilesOf(m), kManifestBundleName, BundleArchiveLayout(), true, table, raw, nullptr, written.back(), error))
        return false;
    // The list includes the manifest bundle as its last entry.
    return WriteBundleList(raw + "/bundles.json", written, error);
}
} // namespace DataBuildSteps
