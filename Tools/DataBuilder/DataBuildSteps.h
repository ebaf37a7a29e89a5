#pragma once

// The data builder's steps, shared by the files that build each part of the data folder:
// SceneBuilder.cpp (scenes and global managers), ScriptedContentWriter.cpp (the builder
// scripts' objects), BundleBuilder.cpp (asset bundles); DataBuilder.cpp puts them in order.

#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/DataDescription.h"
#include "Tools/DataBuilder/FileContents.h"
#include "Tools/DataBuilder/GIPrecompute.h"
#include "Tools/DataBuilder/MadeObjects.h"
#include "Tools/DataBuilder/BundleDescription.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Graphics/Transform.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class AssetBundle;
class AudioMixer;
class AudioMixerGroup;
class MeshRenderer;
class Mesh;
class MonoManager;
class MonoScript;
class Object;
class ResourceManager;
class BuildSettings;
class Shader;
class InstanceIDFileTable;
namespace Derud { class GameObject; class Material; }

namespace DataBuildSteps
{
// holds the encoded data of the scene's clips.
// The build's script assets: one per class, in "globalgamemanagers.assets" (loaded whole at
// start-up, after the assembly manager opened the assemblies) and, while the files are written,
// the manager's "m_Scripts" (byClass's scripts, none other). Null manager: the build has no
// scripts.
struct ScriptAssets
{
    MonoManager* manager = nullptr;
    FileContents* file = nullptr;
    std::map<std::string, MonoScript*> byClass;   // "Assembly.dll:Namespace.Class"
    // Game objects made inactive while their scripts were added, so no script code ran in the
    // builder; their own flag is set again while the files are written.
    std::vector<Derud::GameObject*> madeInactive;
    std::string error;   // the first script that could not be made
};

// A described mixer made for one scene: the mixer and its groups in constant order.
struct MadeMixer
{
    AudioMixer* mixer = nullptr;
    std::vector<AudioMixerGroup*> groups;
};

struct SceneAssets
{
    ScriptAssets* scripts = nullptr;
    FileContents* file = nullptr;
    const std::vector<BuiltShader>* shaders = nullptr;
    std::string resourceName;
    std::vector<uint8_t> resource;
    const std::vector<MixerDescription>* mixers = nullptr;
    // The mixers this scene's sources use, by name, made on first use.
    std::map<std::string, MadeMixer> madeMixers;
    // Where clips' sound files are read from, and the first clip that could not be made.
    std::string contentFolder;
    std::string clipError;
    // The first animation curve that names no component class.
    std::string animationError;
    // Why the scene's light probes could not be made.
    std::string lightProbeError;
    // The static cubes whose light bounces in the scene's realtime GI, with their colours, and
    // what its precompute made: the GI folder's files (written with the data) or why it failed.
    std::vector<std::pair<MeshRenderer*, Mesh*>> giSurfaces;
    std::vector<ColorRGBAf> giAlbedo;
    // The player opens a scene of the build by its level file name ("level<i>"), and the GI
    // runtime derives the scene's GI folder from that name ("GI/level<i>" in the data folder).
    std::string levelFileName;
    std::string giFolder;
    std::vector<GIPrecomputeFile> giFiles;
    std::string giError;
};

// Links `extra` into the child list of `owner` behind the hierarchy's back, so that the file
// holds the fault; the returned undo takes it out again before the builder's own clean-up
// walks the hierarchy.
struct ChildListFault
{
    Transform* owner = nullptr;

    void Apply(Transform& listOwner, Transform& extra)
    {
        owner = &listOwner;
        owner->GetChildrenInternal().push_back(ImmediatePtr<Transform>(&extra));
    }
    void Undo()
    {
        if (owner != nullptr)
            owner->GetChildrenInternal().pop_back();
        owner = nullptr;
    }
};

// What the build writes of the builder scripts' objects, beside the file lists: the flags the
// roots are saved with and every object written, for the reference check.
struct ScriptedWrite
{
    std::vector<std::pair<Derud::GameObject*, bool>> rootFlags;
    std::vector<std::pair<Object*, std::string>> written;   // the object and where it was registered
    std::set<int> roots;   // instance ids of the registered roots and assets
};

// One asset bundle being put together: its serialized file "archive:/<cab>/<cab>" with the
// bundle object at local id 1, and the container's entries (key, then the main object first).
struct MadeBundle
{
    const BundleDescription* description = nullptr;
    std::string cab;
    FileContents file;
    // A scene bundle's other files: the first scene's level, then each further scene's shared
    // assets and level ("BuildPlayer-<scene>.sharedAssets", "BuildPlayer-<scene>").
    std::deque<FileContents> sceneFiles;
    AssetBundle* bundle = nullptr;
    std::vector<std::pair<std::string, std::vector<Object*>>> entries;
};

// SceneBuilder.cpp
const BuiltShader* FindBuiltShader(const std::vector<BuiltShader>* shaders, const std::string& name);
Derud::Material* MakeColorMaterial(Shader& shader, const std::string& name, const float rgba[4], MadeObjects& made);
std::vector<std::string> ScriptAssemblyNames(const DataDescription& description);
bool PrepareScriptAssemblies(const std::vector<std::string>& scriptAssemblies, const std::string& managedFolder, MonoManager& manager,
                             std::string& error);
bool CollectGlobalManagers(const DataDescription& description, const DataBuildOptions& options, const std::vector<BuiltShader>& shaders,
                           const ScriptedContent* scripted, MadeObjects& made, FileContents& file, std::string& error);
Derud::GameObject& MakeGameObject(const GameObjectDescription& description, Transform* parent, MadeObjects& made,
                                  FileContents& file, SceneAssets& assets);
bool CheckMixers(const DataDescription& description, std::string& error);
void CollectScene(const SceneDescription& scene, int extraObjects, MadeObjects& made, FileContents& file, SceneAssets& assets);
void CollectPreloadData(MadeObjects& made, FileContents& file);
void FillScenePreloadData(const FileContents& level, const FileContents& shared, const std::set<std::string>& listedFiles,
                          const std::vector<std::string>& dependencies, const InstanceIDFileTable& table);
void FillBuildScenesPreloadData(const std::vector<FileContents>& files, size_t sceneCount, const InstanceIDFileTable& table);
bool ApplyHierarchyFault(DataBuildOptions::HierarchyFault fault, const FileContents& scene, ChildListFault& applied,
                         std::string& error);
bool BakeCollisionMeshes(const std::vector<const FileContents*>& files, std::string& error);
bool WriteFile(const FileContents& file, const InstanceIDFileTable& table, const std::string& folder, std::string& error);

// ScriptedContentWriter.cpp
bool CollectScriptedScene(const ScriptedContent& scripted, int index, FileContents& level, FileContents& shared, ScriptAssets& scripts,
                          ScriptedWrite& write, std::string& error);
ResourceManager* FindResourceManager(std::vector<FileContents>& files);
bool CollectScriptedResources(const ScriptedContent& scripted, FileContents& file, ResourceManager* resources, ScriptAssets& scripts,
                              ScriptedWrite& write, std::string& error);
bool CheckScriptedReferences(const ScriptedWrite& write, const InstanceIDFileTable& table, std::string& error);

// BundleBuilder.cpp
std::string SceneNameOf(const SceneDescription& scene);
std::vector<const FileContents*> FilesOf(const MadeBundle& b);
bool CollectBundles(const std::vector<BundleDescription>& descriptions, const DataDescription& description,
                    const std::vector<BuiltShader>& shaders, MadeObjects& made, std::deque<MadeBundle>& bundles, std::string& error);
bool WriteBundles(std::deque<MadeBundle>& bundles, MadeObjects& made, InstanceIDFileTable& table, const std::string& outputFolder,
                  BuildSettings* settings, std::string& error);
bool WriteRawFiles(const DataDescription& description, const std::string& outputFolder, std::string& error);

} // namespace DataBuildSteps
