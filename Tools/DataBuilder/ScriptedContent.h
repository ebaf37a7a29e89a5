#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MonoManager;
class Object;
struct BuiltShader;
namespace Derud
{
class GameObject;
}

// What builder scripts made in the engine for one build (Tools/ContentBuilder): roots of
// scenes, resources at their paths, and the build's assembly list. BuildDataFolder writes them
// in the same pass as the described content, so every file has one writer.
//
// Roots are inactive while the builder runs (no Awake, no singleton registration); each carries
// the flag it is saved with. The objects are owned by the engine's object model, not by this
// record; they must outlive the build. Main thread.
struct ScriptedContent
{
    struct SceneRoot
    {
        int scene = 0;   // index into build.json's "scenes"
        Derud::GameObject* root = nullptr;
        bool active = true;
    };
    struct Resource
    {
        std::string path;   // resource path ("Managers/PoolManager"), unique ignoring case
        Object* object = nullptr;   // a root game object (its hierarchy is written) or an asset
        bool active = true;   // the saved flag of a game object
    };
    // An asset a scene's objects refer to, written into that scene's shared-assets file: the
    // scene load reads that file completely before the scene, so a script field holding the
    // asset finds it loaded (a reference into a file not yet read reads as null there).
    struct SceneAsset
    {
        int scene = 0;   // index into build.json's "scenes"
        Object* object = nullptr;   // an asset, never a game object or a component
    };
    // An asset the engine finds among its built-in resources, at the row of its table with this
    // name and the asset's class (a script object's script at the row of its class name).
    struct BuiltinResource
    {
        std::string tableName;   // "GameSkin/GameSkin.guiskin"
        Object* object = nullptr;   // an asset, never a game object or a component
    };
    std::vector<SceneRoot> sceneRoots;
    std::vector<Resource> resources;
    std::vector<SceneAsset> sceneAssets;
    std::vector<BuiltinResource> builtinResources;
    // The scene names level references were made for: each must name a scene of build.json.
    std::vector<std::string> levelReferences;
    // The player's assemblies after "VuzerAroved.dll", in dependency order. Every script class of
    // the build lives in one of them; described scripts' assemblies must be among them too.
    std::vector<std::string> assemblies;
    // The assembly manager the host opened over the engine assembly, `assemblies` and its own
    // tool assembly (last, so it is dropped from the written list without moving an index).
    MonoManager* manager = nullptr;
    // The content's shaders, built before the scripts ran so that scripts find them by name
    // (Shader.Find) and their materials refer to them; the build writes these and builds none
    // anew. Null: the build builds them itself.
    std::vector<BuiltShader>* shaders = nullptr;
    // The sounds of clips the scripts synthesised (ContentBuild.MakeClip), one after the other:
    // each clip's resource slice points into these bytes, written beside the data as
    // `soundResourceName`.
    std::vector<uint8_t> soundResource;
    static constexpr const char* soundResourceName = "sounds.resource";
};
