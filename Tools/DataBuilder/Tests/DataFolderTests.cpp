// The data folder as the builder writes it, read back by the player in child processes (the run
// time is process-wide, so every start-up and every build gets a process of its own). Folders
// that are wrong on purpose drive the player's refusals with real files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Host/Audio/AudioDevices.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/RendererProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"
#include "Runtime/Camera/Projector/Projector.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerFirstScene.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tools/DataBuilder/DataBuildSteps.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ScriptedContent.h"
#include "Tools/DataBuilder/GIPrecompute.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Tools/AppRoad/ShellProcess.h"
#include "Tools/DataBuilder/Tests/ContentAssemblies.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Utilities/Argv.h"
#include "Tools/Player/PlayerRunner.h"

namespace
{
bool ConsoleToStandardError(LogType, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return false;
}

// A check that prints what is wrong and counts it in `wrong`.
auto WrongCounter(int& wrong)
{
    return [&wrong](bool ok, const std::string& what) {
        if (!ok)
        {
            ++wrong;
            std::fprintf(stderr, "wrong: %s\n", what.c_str());
        }
    };
}

// One folder per test run, named by the parent process: the death-test children re-run the
// test body and find the same name in the environment.
std::string TestFolder(const char* name)
{
    const char* variable = "DATA_BUILDER_TEST_ROOT";
    if (std::getenv(variable) == nullptr)
    {
        const std::string root = (std::filesystem::temp_directory_path() / ("data-builder-tests-" + std::to_string(getpid()))).string();
        setenv(variable, root.c_str(), 1);
    }
    return std::string(std::getenv(variable)) + "/" + name;
}

// The project's content with its engine demo (Content/Scenes/EngineDemo.json, a little of every
// kind of object) as scene 0, so the level0 these tests read is that scene; the other scenes
// follow in their order.
bool LoadContentWithEngineDemoFirst(DataDescription& description, std::string& error)
{
    if (!LoadDataDescription(DERUD_CONTENT_DIR, description, error))
        return false;
    std::vector<SceneDescription>& scenes = description.scenes;
    const auto demo = std::find_if(scenes.begin(), scenes.end(),
                                   [](const SceneDescription& scene) { return scene.path == "Assets/Scenes/EngineDemo.derud"; });
    if (demo == scenes.end())
    {
        error = "the content has no scene Assets/Scenes/EngineDemo.derud";
        return false;
    }
    std::rotate(scenes.begin(), demo, demo + 1);
    return true;
}

void BuildAndExit(const std::string& folder, const DataBuildOptions& options, bool bakeCollisionMeshes = false)
{
    std::filesystem::remove_all(folder);
    CopyContentAssemblies(folder);
    DataDescription description;
    std::string error;
    if (!LoadContentWithEngineDemoFirst(description, error))
    {
        std::fprintf(stderr, "description: %s\n", error.c_str());
        std::_Exit(2);
    }
    description.bakeCollisionMeshes = bakeCollisionMeshes;
    bool built = false;
    {
        BuilderEngineScope engine;
        built = BuildDataFolder(description, folder, options, error);
    }
    if (!built)
        std::fprintf(stderr, "build: %s\n", error.c_str());
    std::_Exit(built ? 0 : 3);
}

// Starts the player on the folder, checks every global slot against the class registered for
// it, prints what it found, and exits 0 when all slots hold their class.
void StartAndCheckSlots(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    const bool started = PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics(false);
    int filled = 0;
    int wrong = 0;
    if (started)
    {
        const ManagerContext& context = GetManagerContext();
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        {
            const int classID = context.m_ManagerClassIDs[slot];
            Object* manager = GetManagerPtrFromContext(slot);
            if (classID < 0)
                continue;
            if (manager == nullptr || manager->GetClassID() != classID || !manager->IsPersistent())
            {
                std::fprintf(stderr, "slot %d does not hold its class %d\n", slot, classID);
                ++wrong;
            }
            else
                ++filled;
        }
        // The preload data the player asked for is the builder's, from the assets file.
        const int preloadID = GetPersistentManager().GetInstanceIDFromPathAndFileID(kGlobalGameManagersAssetPath, 1);
        if (dynamic_pptr_cast<PreloadData>(Object::IDToPointer(preloadID)) == nullptr)
            ++wrong;
        std::fprintf(stderr, "slots filled: %d, wrong: %d\n", filled, wrong);
    }
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(started && wrong == 0 && filled >= 9 ? 0 : 4);
}

void CollectCubeColors(const std::vector<GameObjectDescription>& objects, std::map<std::string, ColorRGBAf>& out)
{
    for (const GameObjectDescription& object : objects)
    {
        if (object.cube.present)
            out[object.name + " Material"] = ColorRGBAf(object.cube.color[0], object.cube.color[1], object.cube.color[2], object.cube.color[3]);
        CollectCubeColors(object.children, out);
    }
}

// Starts the engine on the folder, reads every material of the first scene's shared assets and
// compares each cube's stored "_Color" with its description; exits 0 when all match.
void CheckCubeMaterialsAndExit(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    DataDescription description;
    std::string error;
    std::map<std::string, ColorRGBAf> expected;
    if (LoadContentWithEngineDemoFirst(description, error))
        CollectCubeColors(description.scenes[0].roots, expected);
    int matched = 0, wrong = 0;
    if (PlayerInitEngineNoGraphics(folder, folder))
    {
        DuvoraDod::FastPropertyName color;
        color.Init("_Color");
        for (int64_t pathID = 1; pathID < 256; ++pathID)
        {
            const int id = GetPersistentManager().GetInstanceIDFromPathAndFileID("sharedassets0.assets", pathID);
            Derud::Material* material = dynamic_pptr_cast<Derud::Material>(PPtr<Object>(id).Resolve());
            if (material == nullptr || expected.count(material->GetName()) == 0)
                continue;
            const auto& colors = material->GetSavedProperties().m_Colors;
            const auto stored = colors.find(color);
            if (stored != colors.end() && stored->second == expected[material->GetName()])
                ++matched;
            else
            {
                std::fprintf(stderr, "%s: stored _Color %s\n", material->GetName(), stored != colors.end() ? "differs" : "missing");
                ++wrong;
            }
        }
    }
    std::fprintf(stderr, "cube materials: %d of %d match, wrong: %d\n", matched, (int)expected.size(), wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(matched == (int)expected.size() && matched > 0 && wrong == 0 ? 0 : 5);
}

// The first scene's shared-asset file names, in its preload data, what the scene reaches there:
// every entry in that file, in file order, the cube materials among them. Exits 0 when so.
void CheckScenePreloadDataAndExit(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    DataDescription description;
    std::string error;
    std::map<std::string, ColorRGBAf> cubes;
    if (LoadContentWithEngineDemoFirst(description, error))
        CollectCubeColors(description.scenes[0].roots, cubes);
    int assets = 0, cubesListed = 0, wrong = 0;
    if (PlayerInitEngineNoGraphics(folder, folder))
    {
        PersistentManager& manager = GetPersistentManager();
        const int preloadID = manager.GetInstanceIDFromPathAndFileID("sharedassets0.assets", 1);
        PreloadData* preload = dynamic_pptr_cast<PreloadData>(PPtr<Object>(preloadID).Resolve());
        int64_t previous = 1;
        for (size_t i = 0; preload != nullptr && i < preload->m_Assets.size(); ++i)
        {
            ++assets;
            SerializedObjectIdentifier at;
            const bool found = manager.InstanceIDToSerializedObjectIdentifier(preload->m_Assets[i].GetInstanceID(), at);
            const std::string path = found ? manager.PathIDToPathNameInternal(at.serializedFileIndex) : "";
            if (!found || path.find("sharedassets0.assets") == std::string::npos || at.localIdentifierInFile <= previous)
            {
                std::fprintf(stderr, "entry %d: %s at %lld\n", (int)i, path.c_str(), (long long)at.localIdentifierInFile);
                ++wrong;
                continue;
            }
            previous = at.localIdentifierInFile;
            Object* object = preload->m_Assets[i].Resolve();
            if (dynamic_pptr_cast<Derud::Material>(object) != nullptr && cubes.count(object->GetName()) != 0)
                ++cubesListed;
        }
        if (preload == nullptr)
            ++wrong;
    }
    std::fprintf(stderr, "preload data: %d assets, cube materials %d of %d, wrong %d\n", assets, cubesListed, (int)cubes.size(), wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(wrong == 0 && cubesListed == (int)cubes.size() && cubesListed > 0 ? 0 : 5);
}

// The content scene's LOD group, projector and light as the player reads them: the group's two
// levels drawn by its children's renderers, the projector's frustum and its tint material, the
// light's kind, colour and direction.
void CheckLODGroupAndProjectorAndExit(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    int groups = 0, projectors = 0, lights = 0, wrong = 0;
    const auto check = WrongCounter(wrong);
    if (PlayerInitEngineNoGraphics(folder, folder))
    {
        DuvoraDod::FastPropertyName color;
        color.Init("_Color");
        for (int64_t pathID = 1; pathID < 1024; ++pathID)
        {
            Object* object = PPtr<Object>(GetPersistentManager().GetInstanceIDFromPathAndFileID("level0", pathID)).Resolve();
            if (LODGroup* group = dynamic_pptr_cast<LODGroup>(object))
            {
                ++groups;
                check(std::string(group->GetGameObject().GetName()) == "Lookout", "the group's game object");
                check(group->GetLODCount() == 2, "two levels");
                const char* names[2] = {"Lookout Near", "Lookout Far"};
                for (int i = 0; i < std::min(group->GetLODCount(), 2); ++i)
                {
                    const LOD& lod = group->GetLODs()[(size_t)i];
                    Renderer* renderer = lod.renderers.size() == 1 ? &*lod.renderers[0].renderer : nullptr;
                    check(renderer != nullptr && std::string(renderer->GetGameObject().GetName()) == names[i], "a level's renderer");
                }
                check(group->GetLODCount() == 2 && group->GetLODs()[1].screenRelativeHeight == 0.02f, "the last height");
            }
            else if (Projector* projector = dynamic_pptr_cast<Projector>(object))
            {
                ++projectors;
                check(projector->GetFieldOfView() == 14.0f && projector->GetFarClipPlane() == 12.0f, "the projector's frustum");
                Derud::Material* material = &*projector->GetMaterial();
                const auto& colors = material != nullptr ? material->GetSavedProperties().m_Colors : decltype(material->GetSavedProperties().m_Colors)();
                const auto stored = colors.find(color);
                check(stored != colors.end() && stored->second == ColorRGBAf(0.2f, 0.45f, 1.0f, 0.6f), "the projector's tint");
            }
            else if (Light* light = dynamic_pptr_cast<Light>(object))
            {
                ++lights;
                check(light->GetType() == kLightDirectional, "a directional light");
                check(light->GetColor() == ColorRGBAf(1.0f, 0.96f, 0.9f, 1.0f), "the light's colour");
                const Transform* transform = light->GetGameObject().QueryComponent<Transform>();
                check(transform != nullptr && transform->GetLocalToWorldMatrix().GetAxisZ().y < -0.7f, "the light shines down");
            }
        }
    }
    std::fprintf(stderr, "LOD groups %d, projectors %d, lights %d, wrong %d\n", groups, projectors, lights, wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(groups == 1 && projectors == 1 && lights == 1 && wrong == 0 ? 0 : 5);
}

// Every scene file holds one render settings and one lightmap settings object: the engine demo's
// (level0 here) at the class defaults, level1 (Start.json) with its linear fog, flat ambient, its
// six-sided sky and its baked reflection probe.
void CheckSceneSettingsAndExit(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    int renderSettings = 0, lightmapSettings = 0, reflectionProbes = 0, wrong = 0;
    const auto check = WrongCounter(wrong);
    if (PlayerInitEngineNoGraphics(folder, folder))
    {
        for (const char* level : {"level0", "level1"})
        {
            const bool start = std::string(level) == "level1";
            for (int64_t pathID = 1; pathID < 4096; ++pathID)
            {
                Object* object = PPtr<Object>(GetPersistentManager().GetInstanceIDFromPathAndFileID(level, pathID)).Resolve();
                if (RenderSettings* settings = dynamic_pptr_cast<RenderSettings>(object))
                {
                    ++renderSettings;
                    check(settings->m_Fog == start, "fog only in Start");
                    if (start)
                    {
                        check(settings->m_FogMode == RenderSettings::kFogLinear, "linear fog");
                        check(settings->m_LinearFogStart == 9.0f && settings->m_LinearFogEnd == 30.0f, "the fog's range");
                        check(settings->m_FogColor == ColorRGBAf(0.13f, 0.17f, 0.22f, 1), "the fog's colour");
                        check(settings->m_AmbientMode == RenderSettings::kAmbientFlat, "flat ambient");
                        check(settings->m_AmbientSkyColor == ColorRGBAf(0.18f, 0.2f, 0.24f, 1), "the ambient colour");
                        // The sky comes back as the writer made it: its shader over six 64 x 64
                        // faces, the top face in the top colour, the bottom in the bottom's.
                        Derud::Material* sky = settings->GetSkyboxMaterial();
                        check(sky != nullptr, "the sky's material");
                        for (const char* face : {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"})
                        {
                            DuvoraDod::FastPropertyName name;
                            name.Init(face);
                            Texture2D* texture = sky != nullptr ? dynamic_pptr_cast<Texture2D>(sky->GetTexture(name)) : nullptr;
                            check(texture != nullptr && texture->GetDataWidth() == 64 && texture->GetDataHeight() == 64, face);
                            if (texture == nullptr || !texture->IsReadable())
                                continue;
                            const ColorRGBAf centre = texture->GetPixel(0, 32, 32);
                            if (std::string(face) == "_UpTex")
                                check(std::fabs(centre.b - 0.24f) < 0.02f && std::fabs(centre.r - 0.09f) < 0.02f, "the top colour");
                            if (std::string(face) == "_DownTex")
                                check(std::fabs(centre.b - 0.08f) < 0.02f && std::fabs(centre.r - 0.07f) < 0.02f, "the bottom colour");
                        }
                    }
                    else
                    {
                        check(settings->m_FogMode == RenderSettings::kFogExp2 && settings->m_FogDensity == 0.01f, "default fog");
                        check(settings->m_AmbientMode == RenderSettings::kAmbientSkybox, "default ambient");
                    }
                }
                else if (dynamic_pptr_cast<LightmapSettings>(object) != nullptr)
                    ++lightmapSettings;
                else if (ReflectionProbe* probe = dynamic_pptr_cast<ReflectionProbe>(object))
                {
                    ++reflectionProbes;
                    Cubemap* baked = dynamic_pptr_cast<Cubemap>(probe->m_BakedTexture.Resolve());
                    check(start && probe->m_Mode == ReflectionProbe::kModeBaked && baked != nullptr && baked->GetDataWidth() == 16 &&
                              probe->m_BoxSize == Vector3f(24, 12, 24),
                          "Start's baked reflection probe over its 16 x 16 cube map");
                }
            }
        }
    }
    std::fprintf(stderr, "render settings %d, lightmap settings %d, reflection probes %d, wrong %d\n", renderSettings, lightmapSettings,
                 reflectionProbes, wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(renderSettings == 2 && lightmapSettings == 2 && reflectionProbes == 1 && wrong == 0 ? 0 : 5);
}

// Loads every asset of the content's library through the resource manager, as Resources.Load
// does, on the player's headless device (a streamed texture uploads from its resource file), and
// checks what each holds; exits 0 when all checks pass.
void CheckLibraryAndExit(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    int checks = 0, wrong = 0;
    auto check = [&](bool ok, const std::string& what) {
        ++checks;
        if (!ok)
        {
            ++wrong;
            std::fprintf(stderr, "wrong: %s\n", what.c_str());
        }
    };
    if (PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics(false))
    {
        auto texture = [&](const char* path) { return dynamic_pptr_cast<Texture2D>(LoadResourceByPath(path, CLASS_Texture2D)); };
        Texture2D* checker = texture("textures/checker");
        check(checker != nullptr && checker->GetDataWidth() == 64 && checker->GetTextureFormat() == kTexFormatRGBA32 &&
                  checker->CountMipmaps() == 7 && checker->IsReadable() &&
                  checker->GetPixel(0, 0, 0).r > 0.9f && checker->GetPixel(0, 8, 0).b > 0.7f,
              "Checker: 64 x 64 RGBA32 with 7 mips, readable, its squares (the image's top row last)");
        Texture2D* rgb = texture("textures/checker rgb");
        check(rgb != nullptr && rgb->GetTextureFormat() == kTexFormatRGB24 && rgb->CountMipmaps() == 1 &&
                  rgb->GetFilterMode() == 0 && rgb->GetWrapMode() == 1,
              "Checker RGB: RGB24, point filtered, clamped");
        Texture2D* alpha = texture("textures/checker alpha");
        check(alpha != nullptr && alpha->GetTextureFormat() == kTexFormatAlpha8 && alpha->GetStoredColorSpace() == kTexColorSpaceLinear,
              "Checker Alpha: Alpha8, linear");
        Texture2D* streamed = texture("textures/checker streamed");
        check(streamed != nullptr && !streamed->IsReadable() && streamed->IsUploaded() && streamed->GetDataWidth() == 64 &&
                  streamed->GetStreamData().path == "resources.resource",
              "Checker Streamed: uploaded from resources.resource");
        // ASTC levels compressed by libastcenc read back through the software decoder close to
        // the RGBA32 texture of the same image, level by level; the RGB form is opaque.
        auto closeTo = [](Texture2D* a, Texture2D* b, int mip, int limit) {
            const int edge = std::max(64 >> mip, 1);
            std::vector<ColorRGBA32> pa(size_t(edge) * edge), pb(pa.size());
            if (a == nullptr || b == nullptr || !a->GetPixels32(mip, pa.data(), int(pa.size())) || !b->GetPixels32(mip, pb.data(), int(pb.size())))
                return false;
            long total = 0;
            for (size_t i = 0; i < pa.size(); ++i)
                for (int c = 0; c < 4; ++c)
                    total += std::abs(int(pa[i][c]) - int(pb[i][c]));
            return total / long(pa.size() * 4) <= limit;
        };
        Texture2D* checkerASTC = texture("textures/checker astc");
        check(checkerASTC != nullptr && checkerASTC->GetTextureFormat() == kTexFormatASTCRGBA4x4 && checkerASTC->CountMipmaps() == 7 &&
                  closeTo(checkerASTC, checker, 0, 3) && closeTo(checkerASTC, checker, 3, 6),
              "Checker ASTC: ASTC 4x4 with 7 mips, close to Checker at levels 0 and 3");
        Texture2D* badgeASTC = texture("textures/badge astc");
        std::vector<ColorRGBA32> badgePixels(64 * 64);
        const bool opaque = badgeASTC != nullptr && badgeASTC->GetTextureFormat() == kTexFormatASTCRGB6x6 &&
                            badgeASTC->GetPixels32(0, badgePixels.data(), int(badgePixels.size())) &&
                            std::all_of(badgePixels.begin(), badgePixels.end(), [](const ColorRGBA32& c) { return c.a == 255; });
        check(opaque, "Badge ASTC: ASTC RGB 6x6 over 64 x 64, opaque");
        Cubemap* sky = dynamic_pptr_cast<Cubemap>(LoadResourceByPath("cubemaps/sky", CLASS_Cubemap));
        check(sky != nullptr && sky->GetImageCount() == 6 && sky->GetDataWidth() == 16 && sky->HasMipMap(), "Sky: six 16 x 16 faces");
        Texture3D* fog = dynamic_pptr_cast<Texture3D>(LoadResourceByPath("volumes/fog", CLASS_Texture3D));
        check(fog != nullptr && fog->GetDataWidth() == 8, "Fog: an 8 x 8 x 8 volume");
        RenderTexture* snapshot = dynamic_pptr_cast<RenderTexture>(LoadResourceByPath("rendertextures/snapshot", CLASS_RenderTexture));
        check(snapshot != nullptr && snapshot->GetDataWidth() == 512 && snapshot->GetDataHeight() == 384, "Snapshot: 512 x 384");

        struct MeshCase
        {
            const char* path;
            uint32_t vertices;
            uint32_t indices;
            int compression;
            bool skinned;
        };
        const MeshCase meshes[] = {
            {"meshes/quad", 4, 6, 0, false},           {"meshes/cube", 24, 36, 0, false},
            {"meshes/sphere", 221, 1152, 0, false},    {"meshes/sphere low", 221, 1152, 1, false},
            {"meshes/sphere medium", 221, 1152, 2, false}, {"meshes/sphere high", 221, 1152, 3, false},
            {"meshes/strip", 18, 48, 0, true},         {"meshes/strip compressed", 18, 48, 2, true},
        };
        for (const MeshCase& m : meshes)
        {
            Mesh* mesh = dynamic_pptr_cast<Mesh>(LoadResourceByPath(m.path, CLASS_Mesh));
            const bool shape = mesh != nullptr && mesh->GetVertexCount() == m.vertices && mesh->GetSharedData().GetIndexCount() == m.indices &&
                               mesh->GetMeshCompression() == m.compression;
            const bool skin = mesh != nullptr && (!m.skinned || (mesh->GetBoneWeights().size() == m.vertices &&
                                                                 mesh->GetBindposes().size() == 3 &&
                                                                 mesh->GetBlendShapeData().channels.size() == 2 &&
                                                                 mesh->GetBlendShapeData().shapes.size() == 3));
            check(shape && skin, m.path);
        }
        Sprite* quad = dynamic_pptr_cast<Sprite>(LoadResourceByPath("sprites/checker quad", CLASS_Sprite));
        check(quad != nullptr && quad->GetRenderData().GetSharedData()->vertices.size() == 4 && quad->GetRenderData().texture.Resolve() == checker,
              "Checker Quad: four vertices over Checker");
        Sprite* tight = dynamic_pptr_cast<Sprite>(LoadResourceByPath("sprites/badge tight", CLASS_Sprite));
        check(tight != nullptr && tight->GetRenderData().GetSharedData()->vertices.size() > 4, "Badge Tight: a traced mesh");
        ProceduralMaterial* tiles = dynamic_pptr_cast<ProceduralMaterial>(LoadResourceByPath("proceduralmaterials/tiles", CLASS_ProceduralMaterial));
        bool baked = tiles != nullptr && tiles->GetLoadingBehavior() == kProceduralBakeAndDiscard && tiles->GetTextures().size() == 2 &&
                     (tiles->GetFlags() & kProceduralBroken) == 0;
        for (size_t i = 0; baked && i < 2; ++i)
        {
            ProceduralTexture* output = tiles->GetTextures()[i].Resolve();
            baked = output != nullptr && output->GetTextureData().uploadState == kProceduralBakedUploaded && output->GetDataWidth() == 32 &&
                    output->GetDataHeight() == 32 && output->GetOwner() == tiles;
        }
        check(baked, "Tiles: a baked procedural material whose two 32 x 32 textures uploaded their baked pixels");
        for (int size : {32, 16})
        {
            const std::string name = "fonts/liberation sans " + std::to_string(size);
            Texture2D* sheet = texture(name.c_str());
            TextAsset* table = dynamic_pptr_cast<TextAsset>(LoadResourceByPath(name + " table", CLASS_TextAsset));
            const std::string text = table != nullptr ? std::string(table->GetScript().begin(), table->GetScript().end()) : "";
            check(sheet != nullptr && sheet->GetTextureFormat() == kTexFormatRGBA32 && sheet->IsReadable() &&
                      text.rfind("size " + std::to_string(size) + "\nsheet " + std::to_string(sheet->GetDataWidth()) + " ", 0) == 0 &&
                      text.find("\nglyph 233 ") != std::string::npos && text.find("\nkerning 65 86 ") != std::string::npos,
                  name + ": a readable RGBA32 glyph sheet and its table with \u00e9 and the kerning of AV");
        }
        TextAsset* table = dynamic_pptr_cast<TextAsset>(LoadResourceByPath("localization", CLASS_TextAsset));
        const std::string tableText = table != nullptr ? std::string(table->GetScript().c_str(), table->GetScript().size()) : "";
        check(table != nullptr && table->GetName() == std::string("Localization") && tableText.rfind("KEY,English,French,German\n", 0) == 0 &&
                  tableText.find("\"Hello,\nlittle director!\"") != std::string::npos &&
                  tableText.find("Fran\xc3\xa7" "ais") != std::string::npos,
              "Localization: the table's bytes as the file holds them, by its bare name");
    }
    else
        check(false, "the player starts");
    std::fprintf(stderr, "library checks: %d, wrong: %d\n", checks, wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(wrong == 0 ? 0 : 6);
}

// Loads the library's solid meshes (plain and compressed) and sorts them by where their
// collision meshes came from: both made by the load from the file's streams, or none at load and
// both cooked from the mesh when asked for.
void CheckBakedCollisionMeshesAndExit(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    int loaded = 0, cooked = 0, wrong = 0;
    if (PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics(false))
    {
        for (const char* path : {"meshes/cube", "meshes/sphere", "meshes/sphere high"})
        {
            Mesh* mesh = dynamic_pptr_cast<Mesh>(LoadResourceByPath(path, CLASS_Mesh));
            const CollisionMeshData* data = mesh != nullptr ? &mesh->GetCollisionMeshData() : nullptr;
            if (data != nullptr && data->PeekShared(false) != nullptr && data->PeekShared(true) != nullptr)
                ++loaded;
            else if (data != nullptr && data->PeekShared(false) == nullptr && data->PeekShared(true) == nullptr &&
                     mesh->GetSharedPxMesh() != nullptr && mesh->GetSharedPxConvexMesh() != nullptr)
                ++cooked;
            else
            {
                ++wrong;
                std::fprintf(stderr, "wrong: %s (%s, physics %s)\n", path, mesh == nullptr ? "not loaded" : "no collision mesh",
                             GetIPhysics() != nullptr ? "on" : "off");
            }
        }
    }
    else
        ++wrong;
    std::fprintf(stderr, "baked meshes: %d loaded, %d cooked, wrong %d\n", loaded, cooked, wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(wrong == 0 ? 0 : 6);
}

// Reads the first scene's shared assets and level back: the content's mixer with its three
// groups and two snapshots, and the scene's audio source playing into its "Music" group.
void CheckMixerAndExit(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    int checks = 0, wrong = 0;
    auto check = [&](bool ok, const char* what) {
        ++checks;
        if (!ok)
        {
            ++wrong;
            std::fprintf(stderr, "wrong: %s\n", what);
        }
    };
    if (PlayerInitEngineNoGraphics(folder, folder))
    {
        AudioMixer* mixer = nullptr;
        for (int64_t pathID = 1; pathID < 256 && mixer == nullptr; ++pathID)
            mixer = dynamic_pptr_cast<AudioMixer>(
                PPtr<Object>(GetPersistentManager().GetInstanceIDFromPathAndFileID("sharedassets0.assets", pathID)).Resolve());
        check(mixer != nullptr && std::string(mixer->GetName()) == "Main", "the mixer Main is in sharedassets0.assets");
        const audio::mixer::AudioMixerConstant* constant = mixer != nullptr ? mixer->GetMixerConstant() : nullptr;
        check(constant != nullptr && constant->NumGroups() == 3 && constant->NumSnapshots() == 2, "its constant has 3 groups, 2 snapshots");
        AudioMixerGroup* master = mixer != nullptr ? mixer->m_MasterGroup.Resolve() : nullptr;
        check(master != nullptr && std::string(master->GetName()) == "Master" && master->m_Children.size() == 2, "Master has two children");
        check(mixer != nullptr && mixer->m_StartSnapshot.Resolve() != nullptr &&
                  std::string(mixer->m_StartSnapshot.Resolve()->GetName()) == "Quiet",
              "the mixer starts on Quiet");
        AudioSource* source = nullptr;
        for (int64_t pathID = 1; pathID < 256 && source == nullptr; ++pathID)
            source = dynamic_pptr_cast<AudioSource>(
                PPtr<Object>(GetPersistentManager().GetInstanceIDFromPathAndFileID("level0", pathID)).Resolve());
        AudioMixerGroup* output = source != nullptr ? source->GetOutputAudioMixerGroup().Resolve() : nullptr;
        check(output != nullptr && std::string(output->GetName()) == "Music" && output->GetAudioMixer() == mixer &&
                  constant != nullptr && output->m_GroupID == constant->groupGUIDs[1],
              "the scene's source plays into Main's Music");
    }
    std::fprintf(stderr, "mixer checks: %d, wrong: %d\n", checks, wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(checks == 5 && wrong == 0 ? 0 : 6);
}

// Reads back the described hall of the audio-components test: its reverb zone, its filters in
// component order with their values, and its source's Ogg clip.
void CheckAudioComponentsAndExit(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    int checks = 0, wrong = 0;
    auto check = [&](bool ok, const char* what) {
        ++checks;
        if (!ok)
        {
            ++wrong;
            std::fprintf(stderr, "wrong: %s\n", what);
        }
    };
    if (PlayerInitEngineNoGraphics(folder, folder))
    {
        Derud::GameObject* hall = nullptr;
        for (int64_t pathID = 1; pathID < 256 && hall == nullptr; ++pathID)
            if (auto* go = dynamic_pptr_cast<Derud::GameObject>(PPtr<Object>(GetPersistentManager().GetInstanceIDFromPathAndFileID("level0", pathID)).Resolve()))
                hall = std::string(go->GetName()) == "Hall" ? go : nullptr;
        check(hall != nullptr, "the hall is in level0");
        AudioReverbZone* zone = hall != nullptr ? hall->QueryComponent<AudioReverbZone>() : nullptr;
        check(zone != nullptr && zone->GetReverbPreset() == 8 && zone->GetMinDistance() == 2.0f && zone->GetMaxDistance() == 30.0f,
              "the zone has preset 8 from 2 to 30");
        std::vector<std::string> order;
        for (int i = 0; hall != nullptr && i < hall->GetComponentCount(); ++i)
            order.push_back(hall->GetComponentAtIndex(i).GetClassName());
        const std::vector<std::string> expected = {"Transform", "AudioSource", "AudioEchoFilter", "AudioLowPassFilter", "AudioReverbFilter", "AudioReverbZone"};
        if (order != expected)
            for (const std::string& name : order)
                std::fprintf(stderr, "component: %s\n", name.c_str());
        check(order == expected, "the source, then the filters in the described order, then the zone");
        AudioEchoFilter* echo = hall != nullptr ? hall->QueryComponent<AudioEchoFilter>() : nullptr;
        check(echo != nullptr && echo->m_Delay == 250u && echo->m_WetMix == 0.4f && echo->m_DryMix == 1.0f, "the echo keeps 250 ms and wet 0.4");
        AudioLowPassFilter* lowPass = hall != nullptr ? hall->QueryComponent<AudioLowPassFilter>() : nullptr;
        check(lowPass != nullptr && std::fabs(lowPass->GetCutoffFrequency() - 3000.0f) < 0.5f, "the low-pass cuts at 3000 Hz");
        AudioReverbFilter* reverb = hall != nullptr ? hall->QueryComponent<AudioReverbFilter>() : nullptr;
        check(reverb != nullptr && reverb->GetReverbPreset() == 4, "the reverb filter has preset 4");
        AudioSource* source = hall != nullptr ? hall->QueryComponent<AudioSource>() : nullptr;
        AudioClip* clip = source != nullptr ? source->GetAudioClip() : nullptr;
        check(clip != nullptr && clip->GetCompressionFormat() == 1 && clip->GetLoadType() == 2 && clip->GetChannelCount() == 2 &&
                  clip->GetFrequency() == 22050u && clip->GetSampleCount() == 11025u,
              "the source plays a streamed stereo Ogg clip of 0.5 s");
    }
    std::fprintf(stderr, "audio component checks: %d, wrong: %d\n", checks, wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(checks == 7 && wrong == 0 ? 0 : 8);
}

// Reads back the audio manager of the audio-settings test as the player set it up.
void CheckAudioSettingsAndExit(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    bool same = false;
    if (PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics(false))
    {
        const AudioManager& audio = GetAudioManager();
        const AudioConfigurationScripting configuration = audio.GetConfiguration();
        std::fprintf(stderr, "audio: volume %g, rolloff %g, doppler %g, speaker mode %d, rate %d, buffer %d, voices %d/%d\n",
                     audio.m_Volume, audio.m_RolloffScale, audio.m_DopplerFactor, configuration.speakerMode, configuration.sampleRate,
                     configuration.dspBufferSize, configuration.numRealVoices, configuration.numVirtualVoices);
        same = audio.m_Volume == 0.5f && audio.m_RolloffScale == 1.5f && audio.m_DopplerFactor == 2.0f && configuration.speakerMode == 1 &&
               configuration.sampleRate == 48000 && configuration.dspBufferSize == 512 && configuration.numRealVoices == 16 &&
               configuration.numVirtualVoices == 100;
    }
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(same ? 0 : 8);
}

// Starts the engine on the folder and prints the numbers the tag manager gives the tags
// "Snapshot", "Prop" and "Player"; exits 0 when they are 20000, 20001 and 6.
void CheckTagsAndExit(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    bool same = false;
    const TagManager* tags = PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics(false) ? GetTagManagerPtr() : nullptr;
    std::fprintf(stderr, "tag manager: %p\n", (const void*)tags);
    if (tags != nullptr)
    {
        const int snapshot = tags->StringToTag("Snapshot"), prop = tags->StringToTag("Prop"), player = tags->StringToTag("Player");
        std::fprintf(stderr, "tags: Snapshot %d, Prop %d, Player %d\n", snapshot, prop, player);
        same = snapshot == 20000 && prop == 20001 && player == 6;
    }
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(same ? 0 : 8);
}

// Starts the engine on the folder and prints the anisotropic mode of every quality level and
// the one the textures were given; exits 0 when all are `mode`.
void CheckAnisotropicModeAndExit(const std::string& folder, int mode)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    bool same = false;
    const QualitySettings* quality = PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics(false) ? GetQualitySettingsPtr() : nullptr;
    if (quality != nullptr)
    {
        std::string levels;
        same = quality->GetLevelCount() > 0;
        for (int i = 0; i < quality->GetLevelCount(); ++i)
        {
            levels += std::to_string(quality->GetLevel(i).anisotropicTextures);
            same = same && quality->GetLevel(i).anisotropicTextures == mode;
        }
        std::fprintf(stderr, "anisotropic: levels %s, textures %d\n", levels.c_str(), (int)Texture::GetAnisoLimit());
        same = same && Texture::GetAnisoLimit() == mode;
    }
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(same ? 0 : 8);
}

// Builds the given description; prints the builder's message and exits 7 when it refuses.
// Runs the first scene of the animation test's description for `frames` frames at 60 per second
// and compares what the player wrote with the described curves at the state's time: the slider
// slides x from -2 to 2 over its clip's second (slopes 4, so x is -2 + 4t exactly), its arm turns
// 90 degrees a second about y, and the cube's world position follows its local one. Exits 0
// when every value is where the curves put it and the slider moved.
void CheckDescribedAnimationAndExit(const std::string& folder, int frames)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    int wrong = 0;
    const auto check = WrongCounter(wrong);
    Transform* slider = nullptr;
    Transform* arm = nullptr;
    Animation* animation = nullptr;
    if (PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics(false))
    {
        PlayerLoadFirstScene();
        GetTimeManager().SetCaptureFramerate(60);
        for (int frame = 0; frame < frames; ++frame)
            PlayerLoopBatchMode();
        dynamic_array<int> gameObjects(kMemTempAlloc);
        CollectSceneGameObjects(gameObjects);
        for (int id : gameObjects)
        {
            Derud::GameObject* gameObject = dynamic_pptr_cast<Derud::GameObject>(Object::IDToPointer(id));
            if (gameObject == nullptr)
                continue;
            if (std::string(gameObject->GetName()) == "Slider")
            {
                slider = gameObject->QueryComponent<Transform>();
                animation = gameObject->QueryComponent<Animation>();
            }
            else if (std::string(gameObject->GetName()) == "Arm")
                arm = gameObject->QueryComponent<Transform>();
        }
    }
    AnimationState* state = animation != nullptr ? animation->GetState("slide") : nullptr;
    check(slider != nullptr && arm != nullptr && state != nullptr, "the slider, its arm and its playing state");
    if (wrong == 0)
    {
        const float t = state->GetWrappedTime();
        const Vector3f local = slider->GetLocalPosition();
        const Vector3f world = slider->GetPosition();
        const float armTurn = arm->GetLocalEulerAngles().y;
        std::fprintf(stderr, "slider: time %.4f, x %.4f (world %.4f), y %.4f, z %.4f, arm %.2f degrees\n", t, local.x, world.x,
                     local.y, local.z, armTurn);
        check(std::fabs(local.x - (-2.0f + 4.0f * t)) < 1e-3f, "x on its curve");
        check(std::fabs(local.y - 1.0f) < 1e-4f && std::fabs(local.z - 3.0f) < 1e-4f, "y and z on their constant curves");
        check(std::fabs(world.x - local.x) < 1e-4f, "the world position follows");
        check(std::fabs(armTurn - 90.0f * t) < 0.05f, "the arm's turn on its curve");
        check(std::fabs(local.x + 2.0f) > 1.0f, "the slider moved");
    }
    std::fprintf(stderr, "described animation: wrong %d\n", wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(wrong == 0 ? 0 : 5);
}

// The scene's light probes as the player loads them: the lightmap settings name them, their
// cells hold, the probe lookup of the cube that uses them interpolates what the build baked (at
// a probe, that probe's own lighting), and the cube that does not keeps the ambient.
void CheckLightProbesAndExit(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    int wrong = 0;
    const auto check = WrongCounter(wrong);
    int probeCount = 0, cellCount = 0;
    if (PlayerInitEngineNoGraphics(folder, folder))
    {
        PlayerLoadFirstScene();
        LightmapSettings* settings = GetLightmapSettingsPtr();
        LightProbes* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
        check(probes != nullptr, "the lightmap settings name the scene's light probes");
        BaseRenderer* lit = nullptr;
        BaseRenderer* unlit = nullptr;
        dynamic_array<int> gameObjects(kMemTempAlloc);
        CollectSceneGameObjects(gameObjects);
        for (int id : gameObjects)
            if (Derud::GameObject* gameObject = dynamic_pptr_cast<Derud::GameObject>(Object::IDToPointer(id)))
            {
                Renderer* renderer = gameObject->QueryComponent<Renderer>();
                if (std::string(gameObject->GetName()) == "Probed")
                    lit = renderer;
                else if (std::string(gameObject->GetName()) == "Plain")
                    unlit = renderer;
            }
        check(lit != nullptr && unlit != nullptr, "both cubes");
        if (probes != nullptr && lit != nullptr && unlit != nullptr)
        {
            probeCount = probes->m_Data.GetNumProbes();
            cellCount = (int)probes->m_Data.m_Tetrahedralization.m_Tetrahedra.size();
            check(probes->m_Data.FindFault() == nullptr, "cells that can be walked");
            check(probes->m_BakedCoefficients.size() == (size_t)probeCount, "one baked probe per position");
            const bool cells = cellCount > 0;
            check(IsUsingLightProbesForRendering(lit, cells, true), "the probed cube uses the probes");
            check(!IsUsingLightProbesForRendering(unlit, cells, true), "the plain cube does not");
            // At a probe the lookup gives that probe's baked lighting, lit by the sun from above.
            const Vector3f at = probes->m_Data.m_Positions[5];
            SphericalHarmonicsL2 sh;
            check(GetLightProbeCoefficients(lit, AABB(at, Vector3f(0.5f, 0.5f, 0.5f)), sh), "the lookup answers");
            check(lit->GetLightProbeIndex() >= 0 && lit->GetLightProbeIndex() < cellCount, "the cube keeps the cell it found");
            float largest = 0.0f;
            for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
                largest = std::max(largest, std::fabs(sh.sh[i] - probes->m_BakedCoefficients[5].sh.sh[i]));
            check(largest < 1e-4f, "at a probe, the probe's own lighting");
            // The y term has the sign of a light arriving from above.
            SphericalHarmonicsL2 fromAbove;
            fromAbove.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(1, 1, 1, 1));
            check(sh.GetCoefficient(0, 1) * fromAbove.GetCoefficient(0, 1) > 0.0f && std::fabs(sh.GetCoefficient(0, 2)) < 1e-4f,
                  "the sun's light arrives from above");
            check(sh.GetCoefficient(0, 0) > 0.2f, "the ambient and the sun");
        }
    }
    std::fprintf(stderr, "light probes: %d probes, %s cells, wrong %d\n", probeCount, cellCount > 0 ? "with" : "no", wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(wrong == 0 ? 0 : 5);
}

// The box room's realtime GI as the player gets it: the mapping and probe sets of its lightmap
// settings and light probes, the renderers placed in the realtime lightmap, and the GI folder the
// mapping names loading through the GI store (from the data folder, where the player runs) with
// no message.
void CheckBoxRoomGIAndExit(const std::string& folder, const std::string& levelFileName)
{
    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    int wrong = 0;
    const auto check = WrongCounter(wrong);
    size_t systems = 0, probeSets = 0, placed = 0;
    if (PlayerInitEngineNoGraphics(folder, folder))
    {
        PlayerLoadFirstScene();
        LightmapSettings* settings = GetLightmapSettingsPtr();
        check(settings != nullptr, "lightmap settings");
        if (settings != nullptr)
        {
            EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
            check(settings->GetGISettings().m_EnableRealtimeLightmaps, "realtime GI on");
            check(mapping.m_Systems.size() == 1 && mapping.m_SystemAtlases.size() == 1, "one system in one atlas");
            for (const EnlightenRendererInformation& info : mapping.m_Renderers)
            {
                // Placed: in realtime lightmap 0, found by its instance, its mesh carrying the
                // realtime lightmap UVs.
                Renderer* renderer = dynamic_pptr_cast<Renderer>(info.renderer);
                MeshFilter* filter = renderer != nullptr ? renderer->GetGameObject().QueryComponent<MeshFilter>() : nullptr;
                Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Resolve() : nullptr;
                if (renderer != nullptr && renderer->GetLightmapIndexInt(kDynamicLightmap) == 0 &&
                    mapping.GetRendererInformation(renderer->GetInstanceID()) == &info && mesh != nullptr &&
                    (mesh->GetAvailableChannels() & (1u << (kVertexChannelTexCoord0 + 2))) != 0)
                    ++placed;
            }
            LightProbes* probes = settings->GetLightProbes();
            check(probes != nullptr && probes->m_Data.m_ProbeSets.size() == 1 && mapping.m_Probesets.size() == 1 &&
                      probes->m_Data.m_ProbeSets[0].m_Hash.hash == mapping.m_Probesets[0].hash &&
                      probes->m_Data.m_ProbeSets[0].m_Size == probes->m_Data.GetNumProbes(),
                  "the light probes name the probe set of all their probes");

            RadiosityDataManager store;
            SortedHashArray<Hash128> wantedSystems, wantedProbeSets;
            dynamic_array<Hash128> hashes(kMemDynamicArray);
            mapping.GetRadiositySystemHashes(hashes);
            for (const Hash128& hash : hashes)
                wantedSystems.push_back(hash);
            if (probes != nullptr)
                for (const ProbeSetIndex& set : probes->m_Data.m_ProbeSets)
                    wantedProbeSets.push_back(set.m_Hash.hash);
            {
                ScopedLogCapture log;
                const std::string giFolder = GIFolderForScenePath(levelFileName);
                check(LoadSystemsData(store, giFolder, wantedSystems), "the systems load");
                check(LoadProbeSetsData(store, giFolder, wantedProbeSets), "the probe sets load");
                // The scene load's runtime starts its worker threads on its own command thread and
                // may say so while the capture runs: those lines are not the store's.
                bool quiet = true;
                for (const std::string& line : log.GetLines())
                    if (line.find("worker threads for Enlighten") == std::string::npos && line.find("Thread -> id") == std::string::npos)
                    {
                        quiet = false;
                        std::fprintf(stderr, "logged: %s\n", line.c_str());
                    }
                check(quiet, "the store logs nothing");
            }
            store.AppendPending();
            for (const Hash128& hash : hashes)
                systems += store.GetSystemData(hash) != nullptr && store.GetSystemData(hash)->systemCore != nullptr;
            for (const Hash128& hash : wantedProbeSets)
                probeSets += store.GetProbeSetData(hash) != nullptr;
            SortedHashArray<Hash128> none;
            store.PurgeSystems(none);
            store.PurgeProbeSets(none);
        }
    }
    std::fprintf(stderr, "box room GI: %zu systems, %zu probe sets loaded, %zu renderers placed, wrong %d\n", systems, probeSets, placed, wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(wrong == 0 ? 0 : 5);
}

void BuildDescriptionAndExit(const DataDescription& description, const std::string& folder)
{
    CopyContentAssemblies(folder);
    std::string error;
    bool built = false;
    {
        BuilderEngineScope engine;
        built = BuildDataFolder(description, folder, DataBuildOptions(), error);
    }
    std::fprintf(stderr, "build: %s\n", error.c_str());
    std::_Exit(built ? 0 : 7);
}

void RunAndExit(const std::string& folder, int frames, bool headlessGraphics = false)
{
    SetLogEntryHandler(&ConsoleToStandardError);
    PlayerRunOptions options;
    options.dataFolder = folder;
    options.frames = frames;
    options.headlessGraphics = headlessGraphics;
    PlayerRunReport report;
    const int result = RunPlayer(options, &report);
    std::fprintf(stderr, "report: managers %d, game objects %d, transforms %d, frames %d, fixed steps %d\n",
                 report.managersLoaded, report.sceneGameObjects, report.sceneTransforms, report.framesRun, report.fixedSteps);
    std::_Exit(result);
}

// A run for its sound: the content's scene on the frame clock with the
// non-real-time output writing its mix to `output` and `microphone` as the only microphone.
void RunRecorderAndExit(const std::string& folder, const std::string& microphone, const std::string& output, int frames)
{
    setenv("DERUD_AUDIO_OUTPUT", ("nrt:" + output).c_str(), 1);
    SetLogEntryHandler(&ConsoleToStandardError);
    PlayerRunOptions options;
    options.dataFolder = folder;
    options.frames = frames;
    options.microphoneWav = microphone;
    std::_Exit(RunPlayer(options));
}

// A mono 16-bit WAV file of a full-scale-halved sine.
void WriteToneWav(const std::string& path, double frequency, double seconds, int rate)
{
    const uint32_t frames = uint32_t(seconds * rate);
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = int16_t(std::lround(16383.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
    auto le32 = [](std::string& out, uint32_t v) { for (int b = 0; b < 4; ++b) out.push_back(char(v >> (8 * b))); };
    auto le16 = [](std::string& out, uint16_t v) { out.push_back(char(v)); out.push_back(char(v >> 8)); };
    std::string header = "RIFF";
    le32(header, 36 + frames * 2);
    header += "WAVEfmt ";
    le32(header, 16);
    le16(header, 1);
    le16(header, 1);
    le32(header, uint32_t(rate));
    le32(header, uint32_t(rate) * 2);
    le16(header, 2);
    le16(header, 16);
    header += "data";
    le32(header, frames * 2);
    std::ofstream file(path, std::ios::binary);
    file.write(header.data(), std::streamsize(header.size()));
    file.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
}

// The amplitude of `frequency` in the first channel between two times (Goertzel over the span).
double ToneLevel(const std::vector<float>& interleaved, int channels, int rate, double frequency, double from, double to)
{
    const size_t first = size_t(from * rate);
    const size_t last = std::min(size_t(to * rate), interleaved.size() / size_t(channels));
    if (last <= first)
        return 0.0;
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double previous = 0.0, beforePrevious = 0.0;
    for (size_t i = first; i < last; ++i)
    {
        const double current = interleaved[i * size_t(channels)] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / double(last - first);
}

// The project's description with its scenes replaced by one scene of script components, built
// into a folder whose "Managed" holds the engine assembly and the test scripts (the builder
// opens them from there, as the player does).
void BuildScriptSceneAndExit(const std::string& folder, const std::string& sceneJson)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/Managed");
    std::filesystem::copy_file(std::string(DERUD_MANAGED_DIR) + "/VuzerAroved.dll", folder + "/Managed/VuzerAroved.dll");
    for (const char* assembly : {"DataBuilderTestScripts.dll", "DataBuilderUnboundCall.dll"})
        std::filesystem::copy_file(std::string(DERUD_TEST_ASSEMBLY_DIR) + "/" + assembly, folder + "/Managed/" + assembly);
    DataDescription description;
    std::string error;
    SceneDescription scene;
    if (!LoadDataDescription(DERUD_CONTENT_DIR, description, error) || !ParseSceneDescription(sceneJson, "scripts.json", scene, error))
    {
        std::fprintf(stderr, "description: %s\n", error.c_str());
        std::_Exit(2);
    }
    description.scenes = {scene};
    bool built = false;
    {
        BuilderEngineScope engine;
        built = BuildDataFolder(description, folder, DataBuildOptions(), error);
    }
    if (!built)
        std::fprintf(stderr, "build: %s\n", error.c_str());
    // A refused build leaves no data file behind (the copied assemblies are the test's own).
    const bool leftFiles = std::filesystem::exists(folder + "/globalgamemanagers") || std::filesystem::exists(folder + "/level0");
    std::fprintf(stderr, "data files left: %s\n", leftFiles ? "yes" : "no");
    std::_Exit(built ? 0 : 3);
}

// A script scene built with a scriptable object beside it (made as builder scripts make one, so
// its script is stored with the build's as the script of a scene asset): the scene's probe looks
// the stored scripts up in the player.
void BuildLookupSceneAndExit(const std::string& folder)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/Managed");
    std::filesystem::copy_file(std::string(DERUD_MANAGED_DIR) + "/VuzerAroved.dll", folder + "/Managed/VuzerAroved.dll");
    std::filesystem::copy_file(std::string(DERUD_TEST_ASSEMBLY_DIR) + "/DataBuilderTestScripts.dll", folder + "/Managed/DataBuilderTestScripts.dll");
    DataDescription description;
    std::string error;
    SceneDescription scene;
    const char* sceneJson = R"({"path": "Assets/Scenes/Scripts.derud", "gameObjects": [
        {"name": "Probe", "scripts": [{"class": "DerudTests.Built.LookupProbe", "assembly": "DataBuilderTestScripts.dll"}]},
        {"name": "Other", "scripts": [{"class": "DerudTests.Built.AddedProbe", "assembly": "DataBuilderTestScripts.dll"}]}]})";
    if (!LoadDataDescription(DERUD_CONTENT_DIR, description, error) || !ParseSceneDescription(sceneJson, "lookup.json", scene, error))
    {
        std::fprintf(stderr, "description: %s\n", error.c_str());
        std::_Exit(2);
    }
    description.scenes = {scene};
    bool built = false;
    {
        BuilderEngineScope engine;
        ScriptedContent scripted;
        scripted.assemblies = {"DataBuilderTestScripts.dll"};
        scripted.manager = CreateObjectFromCode<MonoManager>();
        built = DataBuildSteps::PrepareScriptAssemblies(scripted.assemblies, folder + "/Managed", *scripted.manager, error);
        ScriptingClass* settings =
            built ? scripted.manager->GetScriptingClass("DataBuilderTestScripts.dll", "DerudTests.Built", "StoredSettings") : nullptr;
        ScriptingObject* made = settings != nullptr ? Scripting::CreateScriptableObjectWithType(scripting_class_get_object(settings), true) : nullptr;
        RezuZarozuzer* asset = made != nullptr ? static_cast<RezuZarozuzer*>(Scripting::GetCachedPtrFromScriptingWrapper(made)) : nullptr;
        if (asset == nullptr)
        {
            error = error.empty() ? "no StoredSettings asset" : error;
            built = false;
        }
        else
        {
            asset->SetName("Settings");
            scripted.sceneAssets.push_back({0, asset});
            built = BuildDataFolder(description, &scripted, folder, DataBuildOptions(), error);
        }
    }
    if (!built)
        std::fprintf(stderr, "build: %s\n", error.c_str());
    std::_Exit(built ? 0 : 3);
}

// One script scene's behaviours as a description writes them: one object with a field probe and
// a disabled second class, another with the probe's class defaults.
std::string ScriptScene(const std::string& probeFields)
{
    return R"({"path": "Assets/Scenes/Scripts.derud", "gameObjects": [
        {"name": "Probe", "position": [1, 2, 3], "scripts": [
            {"class": "DerudTests.Built.FieldProbe", "assembly": "DataBuilderTestScripts.dll", "fields": )" +
           probeFields + R"(},
            {"class": "DerudTests.Built.QuietProbe", "assembly": "DataBuilderTestScripts.dll", "enabled": false,
             "fields": {"level": 3}}]},
        {"name": "Defaults", "scripts": [{"class": "DerudTests.Built.FieldProbe", "assembly": "DataBuilderTestScripts.dll"}]}]})";
}

class DataFolderDeathTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    static void TearDownTestSuite()
    {
        if (const char* root = std::getenv("DATA_BUILDER_TEST_ROOT"))
            std::filesystem::remove_all(root);
    }

    // Builds the folder (wrongly when asked) in a child of its own.
    void Build(const std::string& folder, const DataBuildOptions& options = DataBuildOptions())
    {
        EXPECT_EXIT(BuildAndExit(folder, options), ::testing::ExitedWithCode(0), "");
    }
};
}

TEST_F(DataFolderDeathTest, EveryRegisteredGlobalSlotReadsBackWithItsClass)
{
    const std::string folder = TestFolder("complete");
    Build(folder);
    // Slots 0-2, 5-8, 10, 11 and 19 have classes in this build.
    EXPECT_EXIT(StartAndCheckSlots(folder), ::testing::ExitedWithCode(0), "slots filled: [0-9]+, wrong: 0");
}

// The builder's materials store the colour their description gives (they used to store nothing
// and load with the shader's white).
TEST_F(DataFolderDeathTest, CubeMaterialsStoreTheirDescribedColours)
{
    const std::string folder = TestFolder("materials");
    Build(folder);
    EXPECT_EXIT(CheckCubeMaterialsAndExit(folder), ::testing::ExitedWithCode(0), "cube materials: 6 of 6 match, wrong: 0");
}

// The player then loads only these of the file instead of all of it.
TEST_F(DataFolderDeathTest, TheFirstScenesSharedAssetsListWhatTheSceneReachesInFileOrder)
{
    const std::string folder = TestFolder("scene-preload");
    Build(folder);
    EXPECT_EXIT(CheckScenePreloadDataAndExit(folder), ::testing::ExitedWithCode(0),
                "preload data: [1-9][0-9]* assets, cube materials 6 of 6, wrong 0");
}

TEST_F(DataFolderDeathTest, TheContentLODGroupAndProjectorReadBack)
{
    const std::string folder = TestFolder("lod-projector");
    Build(folder);
    EXPECT_EXIT(CheckLODGroupAndProjectorAndExit(folder), ::testing::ExitedWithCode(0), "LOD groups 1, projectors 1, lights 1, wrong 0");
}

TEST_F(DataFolderDeathTest, EverySceneHoldsItsRenderAndLightmapSettings)
{
    const std::string folder = TestFolder("scene-settings");
    Build(folder);
    EXPECT_EXIT(CheckSceneSettingsAndExit(folder), ::testing::ExitedWithCode(0), "render settings 2, lightmap settings 2, reflection probes 1, wrong 0");
}

// The library's textures, cube map, volume, render texture, plain and compressed meshes and
// sprites and the translation table load by resource path in the player.
TEST_F(DataFolderDeathTest, TheContentLibraryLoadsByResourcePath)
{
    const std::string folder = TestFolder("library");
    Build(folder);
    EXPECT_EXIT(CheckLibraryAndExit(folder), ::testing::ExitedWithCode(0), "library checks: 23, wrong: 0");
}

// A build with the player settings' "bakeCollisionMeshes" writes each mesh's streams, and the
// load makes the collision meshes from them; a stream damaged in the file is refused by the
// layer, which says why, and the mesh is cooked instead.
TEST_F(DataFolderDeathTest, BakedCollisionStreamsLoadFromTheFileAndADamagedOneCooksFromTheMesh)
{
    const std::string folder = TestFolder("baked-collision");
    EXPECT_EXIT(BuildAndExit(folder, DataBuildOptions(), true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(CheckBakedCollisionMeshesAndExit(folder), ::testing::ExitedWithCode(0), "baked meshes: 3 loaded, 0 cooked, wrong 0");

    // The loose file is damaged; the archive, which the player would read first, goes.
    std::filesystem::remove(folder + "/data.zoriv3o");
    const std::string path = folder + "/resources.assets";
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int streams = 0;
    for (size_t at = bytes.find("DCMS"); at != std::string::npos; at = bytes.find("DCMS", at + 4), ++streams)
        bytes[at] = 'X';
    EXPECT_GE(streams, 6) << "a convex and a triangle stream for each solid mesh";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    EXPECT_EXIT(CheckBakedCollisionMeshesAndExit(folder), ::testing::ExitedWithCode(0),
                "the stream is not a cooked mesh.*baked meshes: 0 loaded, 3 cooked, wrong 0");
}

// A library entry the builder cannot make stops the build with the file, the entry and why.
TEST_F(DataFolderDeathTest, ABadLibraryEntryStopsTheBuildNamingIt)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"meshes": [{"name": "M", "primitive": "torus"}]})", "meshes\\[0\\]: \"primitive\" must be quad, cube, sphere or skinnedStrip"},
        {R"({"sprites": [{"name": "S", "texture": "Nowhere"}]})", "sprites\\[0\\]: \"texture\" must name a texture"},
        {R"({"textures": [{"name": "T", "image": "Textures/Missing.png"}]})", "textures\\[0\\]: .*Missing.png cannot be read"},
        {R"({"textures": [{"name": "T", "image": "Textures/Checker.png", "format": "DXT5"}]})", "\"format\" must be RGBA32, RGB24, Alpha8 or ASTC_RGB_/ASTC_RGBA_"},
        {R"({"textures": [{"name": "T", "image": "Textures/Checker.png", "format": "ASTC_RGBA_7x7"}]})", "\"format\" must be RGBA32"},
        {R"({"meshes": [{"name": "M", "primitive": "quad", "compression": 4}]})", "\"compression\" must be a number from 0"},
        {R"({"proceduralMaterials": [{"name": "P", "size": 512}]})", "proceduralMaterials\\[0\\]: \"size\" must be a number from 1"},
        {R"({"proceduralMaterials": [{"size": 16}]})", "proceduralMaterials\\[0\\]: \"name\" must name the material"},
        {R"({"texts": [{"name": "T"}]})", "texts\\[0\\]: a text needs a \"name\" and a \"file\""},
        {R"({"texts": [{"name": "T", "file": "Texts/Missing.csv"}]})", "texts\\[0\\]: .*Missing.csv cannot be read"},
    };
    const std::string libraries = TestFolder("libraries");
    std::filesystem::create_directories(libraries);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const std::string file = libraries + "/library" + std::to_string(i) + ".json";
        std::ofstream(file) << cases[i].json;
        DataDescription description;
        std::string error;
        ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
        description.libraryFile = std::filesystem::relative(file, DERUD_CONTENT_DIR).string();
        EXPECT_EXIT(BuildDescriptionAndExit(description, TestFolder("bad-library")), ::testing::ExitedWithCode(7), cases[i].message);
    }
}

// The content's mixer as the player loads it, and the demo source routed into its Music group.
TEST_F(DataFolderDeathTest, TheContentMixerAndTheSourcePlayingIntoMusicReadBack)
{
    const std::string folder = TestFolder("mixer");
    Build(folder);
    EXPECT_EXIT(CheckMixerAndExit(folder), ::testing::ExitedWithCode(0), "mixer checks: 5, wrong: 0");
}

// A source naming a group no described mixer has stops the build with the scene and object.
TEST_F(DataFolderDeathTest, ASourceNamingAnUndescribedGroupStopsTheBuild)
{
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "Assets/Scenes/Odd.derud", "gameObjects": [{"name": "Radio",
        "audioSource": {"clip": {"name": "c"}, "outputAudioMixerGroup": "Main/Voices"}}]})",
                                      "odd.json", description.scenes[0], error))
        << error;
    EXPECT_EXIT(BuildDescriptionAndExit(description, TestFolder("odd-group")), ::testing::ExitedWithCode(7),
        "Assets/Scenes/Odd.derud: 'Radio': \"outputAudioMixerGroup\" names no group of a described mixer: 'Main/Voices'");
}

// Filters, a reverb zone and an Ogg clip described in a scene read back as components.
TEST_F(DataFolderDeathTest, DescribedFiltersZonesAndOggClipsReadBack)
{
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "Assets/Scenes/Hall.derud", "gameObjects": [{"name": "Hall",
        "audioFilters": [{"type": "echo", "delay": 250, "wetMix": 0.4}, {"type": "lowPass", "cutoffFrequency": 3000},
                         {"type": "reverb", "preset": 4}],
        "audioReverbZone": {"minDistance": 2, "maxDistance": 30, "preset": 8},
        "audioSource": {"clip": {"name": "Hum", "tone": 110, "seconds": 0.5, "rate": 22050, "channels": 2, "format": "ogg", "loadType": 2}}}]})",
                                      "hall.json", description.scenes[0], error))
        << error;
    const std::string folder = TestFolder("audio-components");
    EXPECT_EXIT(BuildDescriptionAndExit(description, folder), ::testing::ExitedWithCode(0), "build: ");
    EXPECT_EXIT(CheckAudioComponentsAndExit(folder), ::testing::ExitedWithCode(0), "audio component checks: 7, wrong: 0");
}

// build.json's "audio" settings are the AudioManager the player starts its sound with.
TEST_F(DataFolderDeathTest, DescribedAudioSettingsAreThePlayersAudioManager)
{
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
    description.audio.volume = 0.5f;
    description.audio.rolloffScale = 1.5f;
    description.audio.dopplerFactor = 2.0f;
    description.audio.speakerMode = 1;
    description.audio.sampleRate = 48000;
    description.audio.dspBufferSize = 512;
    description.audio.virtualVoices = 100;
    description.audio.realVoices = 16;
    const std::string folder = TestFolder("audio-settings");
    EXPECT_EXIT(BuildDescriptionAndExit(description, folder), ::testing::ExitedWithCode(0), "build: ");
    EXPECT_EXIT(CheckAudioSettingsAndExit(folder), ::testing::ExitedWithCode(0),
                "audio: volume 0.5, rolloff 1.5, doppler 2, speaker mode 1, rate 48000, buffer 512, voices 16/100");
}

// build.json's anisotropic mode is every quality level's, and the textures take it from the
// level the player starts on (the app's, per texture: forced filtering would change its pictures).
TEST_F(DataFolderDeathTest, TheDescribedAnisotropicModeIsEveryQualityLevels)
{
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
    EXPECT_EQ(1, description.anisotropicTextures);
    description.anisotropicTextures = 0;
    const std::string folder = TestFolder("anisotropic-mode");
    EXPECT_EXIT(BuildDescriptionAndExit(description, folder), ::testing::ExitedWithCode(0), "build: ");
    EXPECT_EXIT(CheckAnisotropicModeAndExit(folder, 0), ::testing::ExitedWithCode(0), "anisotropic: levels 000000, textures 0");
}

// build.json's tags follow the built-in ones in the player's tag manager; a built-in name
// stops the build.
TEST_F(DataFolderDeathTest, DescribedTagsAreThePlayersUserTags)
{
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
    description.tags = {"Snapshot", "Prop"};
    const std::string folder = TestFolder("tags");
    EXPECT_EXIT(BuildDescriptionAndExit(description, folder), ::testing::ExitedWithCode(0), "build: ");
    EXPECT_EXIT(CheckTagsAndExit(folder), ::testing::ExitedWithCode(0), "tags: Snapshot 20000, Prop 20001, Player 6");
    description.tags = {"Prop", "Player"};
    EXPECT_EXIT(BuildDescriptionAndExit(description, TestFolder("built-in-tag")), ::testing::ExitedWithCode(7),
                "build: build.json: the tag \"Player\" is built in");
}

// A scene description's animation: its clips are made through the clip editing calls and play in
// the player, each curve driving the property it names, at the path below the object it names.
TEST_F(DataFolderDeathTest, DescribedAnimationsPlayTheirCurvesInThePlayer)
{
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "Assets/Scenes/Slide.derud", "gameObjects": [{"name": "Slider",
        "position": [0, 1, 3], "cube": {"color": [1, 0, 0, 1]},
        "animation": {"clips": [{"name": "slide", "wrapMode": "loop", "curves": [
            {"property": "localPosition.x", "keys": [[0, -2, 4, 4], [1, 2, 4, 4]]},
            {"property": "localPosition.y", "keys": [[0, 1], [1, 1]]},
            {"property": "localPosition.z", "keys": [[0, 3], [1, 3]]},
            {"path": "Arm", "property": "localEulerAngles.x", "keys": [[0, 0], [1, 0]]},
            {"path": "Arm", "property": "localEulerAngles.y", "keys": [[0, 0, 90, 90], [1, 90, 90, 90]]},
            {"path": "Arm", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 0]]}]}]},
        "children": [{"name": "Arm", "position": [0.5, 0, 0]}]}]})",
                                      "slide.json", description.scenes[0], error))
        << error;
    const std::string folder = TestFolder("described-animation");
    EXPECT_EXIT(BuildDescriptionAndExit(description, folder), ::testing::ExitedWithCode(0), "build: ");
    for (int frames : {20, 45})
        EXPECT_EXIT(CheckDescribedAnimationAndExit(folder, frames), ::testing::ExitedWithCode(0), "described animation: wrong 0")
            << frames << " frames";

    ASSERT_TRUE(ParseSceneDescription(R"({"path": "Assets/Scenes/Odd.derud", "gameObjects": [{"name": "Odd",
        "animation": {"clips": [{"name": "c", "curves": [{"type": "Spinner", "property": "speed", "keys": [[0, 1]]}]}]}}]})",
                                      "odd.json", description.scenes[0], error))
        << error;
    EXPECT_EXIT(BuildDescriptionAndExit(description, TestFolder("odd-animation")), ::testing::ExitedWithCode(7),
                "Assets/Scenes/Odd.derud: 'Odd', clip 'c': \"Spinner\" is no component class");
}

// A scene's light probes: baked and decomposed by the build, looked up by the player.
TEST_F(DataFolderDeathTest, DescribedLightProbesLightTheCubeThatUsesThem)
{
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "Assets/Scenes/Probes.derud",
        "renderSettings": {"ambient": {"mode": "flat", "sky": [0.2, 0.2, 0.25, 1]}},
        "lightProbes": [[-2, 0, -2], [2, 0, -2], [-2, 0, 2], [2, 0, 2], [-2, 3, -2], [2, 3, -2], [-2, 3, 2], [2, 3, 2], [0, 1.5, 0]],
        "gameObjects": [
            {"name": "Sun", "light": {"type": "directional", "intensity": 1, "rotation": [90, 0, 0]}},
            {"name": "Probed", "position": [0.5, 1, 0], "cube": {"shader": "Legacy Shaders/Diffuse", "useLightProbes": true}},
            {"name": "Plain", "position": [-0.5, 1, 0], "cube": {"shader": "Legacy Shaders/Diffuse", "useLightProbes": false}}]})",
                                      "probes.json", description.scenes[0], error))
        << error;
    const std::string folder = TestFolder("light-probes");
    EXPECT_EXIT(BuildDescriptionAndExit(description, folder), ::testing::ExitedWithCode(0), "build: ");
    EXPECT_EXIT(CheckLightProbesAndExit(folder), ::testing::ExitedWithCode(0), "light probes: 9 probes, with cells, wrong 0");

    // Probes in one plane give no cells: the build stops naming the scene.
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "Assets/Scenes/Flat.derud",
        "lightProbes": [[0, 0, 0], [1, 0, 0], [0, 0, 1], [1, 0, 1], [2, 0, 2]]})",
                                      "flat.json", description.scenes[0], error))
        << error;
    EXPECT_EXIT(BuildDescriptionAndExit(description, TestFolder("flat-light-probes")), ::testing::ExitedWithCode(7),
                "Assets/Scenes/Flat.derud: light probes all lie in one plane");
}

// The content's box room: built with its realtime GI precomputed, its data read back by the player
// and its GI folder loaded through the store. A scene asking for realtime GI without a static
// surface stops the build, naming the scene, and leaves no GI folder.
TEST_F(DataFolderDeathTest, TheBoxRoomsRealtimeGIDataLoadsThroughTheStore)
{
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
    const auto room = std::find_if(description.scenes.begin(), description.scenes.end(),
                                   [](const SceneDescription& scene) { return scene.path == "Assets/Scenes/BoxRoom.derud"; });
    ASSERT_NE(room, description.scenes.end());
    ASSERT_TRUE(room->realtimeGI);
    description.scenes = {*room};
    const std::string folder = TestFolder("box-room");
    EXPECT_EXIT(BuildDescriptionAndExit(description, folder), ::testing::ExitedWithCode(0), "build: ");
    // The room is the build's only scene: the player opens it as "level0".
    EXPECT_EXIT(CheckBoxRoomGIAndExit(folder, "level0"), ::testing::ExitedWithCode(0),
                "box room GI: 1 systems, 1 probe sets loaded, 5 renderers placed, wrong 0");

    ASSERT_TRUE(ParseSceneDescription(R"({"path": "Assets/Scenes/Bare.derud", "realtimeGI": true,
        "gameObjects": [{"name": "Moving", "cube": {"shader": "Legacy Shaders/Diffuse"}}]})",
                                      "bare.json", description.scenes[0], error))
        << error;
    const std::string bare = TestFolder("bare-gi");
    EXPECT_EXIT(BuildDescriptionAndExit(description, bare), ::testing::ExitedWithCode(7),
                "Assets/Scenes/Bare.derud: realtimeGI: realtime GI asks for static surfaces, and the scene has none");
    EXPECT_FALSE(std::filesystem::exists(bare + "/GI"));
}

// A clip whose file the player could not decode stops the build with the scene, clip and file.
TEST_F(DataFolderDeathTest, AClipFileThePlayerCannotDecodeStopsTheBuild)
{
    DataDescription description;
    std::string error;
    ASSERT_TRUE(LoadDataDescription(DERUD_CONTENT_DIR, description, error)) << error;
    ASSERT_TRUE(ParseSceneDescription(R"({"path": "Assets/Scenes/Odd.derud", "gameObjects": [{"name": "Radio",
        "audioSource": {"clip": {"name": "Song", "file": "build.json"}}}]})",
                                      "odd.json", description.scenes[0], error))
        << error;
    EXPECT_EXIT(BuildDescriptionAndExit(description, TestFolder("odd-clip")), ::testing::ExitedWithCode(7),
                "Assets/Scenes/Odd.derud: clip 'Song', file 'build.json': not a WAV or Ogg Vorbis sound the player can decode");
}

TEST_F(DataFolderDeathTest, PlayerRunsTheFirstSceneFramesAndFixedSteps)
{
    const std::string folder = TestFolder("run");
    Build(folder);
    // Content/Scenes/EngineDemo.json holds eighteen game objects; 120 frames at 60 per second are
    // two seconds of game time, 100 fixed steps of 0.02 s (give or take the first).
    EXPECT_EXIT(RunAndExit(folder, 120), ::testing::ExitedWithCode(0),
                "scene 'Assets/Scenes/EngineDemo.derud' from level0: 18 game objects, 18 transforms.*"
                "report: managers [0-9]+, game objects 18, transforms 18, frames 120, fixed steps (99|100|101)");
}

// Presenting a frame clears the frame statistics: the fixed steps still count.
TEST_F(DataFolderDeathTest, APlayerThatPresentsItsFramesCountsTheSameFixedSteps)
{
    const std::string folder = TestFolder("run-rendering");
    Build(folder);
    EXPECT_EXIT(RunAndExit(folder, 120, true), ::testing::ExitedWithCode(0),
                "report: managers [0-9]+, game objects 18, transforms 18, frames 120, fixed steps (99|100|101)");
}

// The content's recorder: one second recorded from the WAV microphone (880 Hz) from the first
// frame, rebuilt as a clip and scheduled half a second after the recording ended, so the mix
// holds the tone from 1.5 s to 2.5 s and nowhere before, beside the scene's 440 Hz music.
TEST_F(DataFolderDeathTest, TheContentRecorderPlaysTheMicrophoneBackAfterItsDelay)
{
    const std::string folder = TestFolder("recorder");
    Build(folder);
    const std::string microphone = folder + "/microphone.wav";
    const std::string output = folder + "/mix.wav";
    // Longer than the recording: the file plays on the run's clock, and the microphone hears it
    // from the frame the recording starts in.
    WriteToneWav(microphone, 880.0, 2.0, 44100);
    EXPECT_EXIT(RunRecorderAndExit(folder, microphone, output, 180), ::testing::ExitedWithCode(0),
                "recording 1 s from \"WAV File Microphone\".*44100 samples recorded");
    std::vector<float> mix;
    int channels = 0, rate = 0;
    ASSERT_TRUE(HostAudio::ReadWavFile(output, mix, channels, rate));
    ASSERT_GT(channels, 0);
    EXPECT_GE(mix.size() / size_t(channels), size_t(rate) * 3);
    EXPECT_LT(ToneLevel(mix, channels, rate, 880.0, 0.0, 1.45), 0.01);
    EXPECT_GT(ToneLevel(mix, channels, rate, 880.0, 1.55, 2.45), 0.1);
    EXPECT_LT(ToneLevel(mix, channels, rate, 880.0, 2.6, 3.0), 0.02);
    EXPECT_GT(ToneLevel(mix, channels, rate, 440.0, 0.0, 3.0), 0.05);
}

TEST_F(DataFolderDeathTest, MissingGlobalGameManagersStopsThePlayer)
{
    const std::string folder = TestFolder("no-managers");
    DataBuildOptions options;
    options.writeGlobalGameManagers = false;
    Build(folder, options);
    EXPECT_EXIT(RunAndExit(folder, 1), ::testing::ExitedWithCode(1), "No GlobalGameManagers file was found, quitting player!");
}

TEST_F(DataFolderDeathTest, WrongClassInASettingsSlotNamesTheSlotNumber)
{
    const std::string folder = TestFolder("wrong-build-settings");
    DataBuildOptions options;
    options.wrongClassSlot = ManagerContext::kBuildSettings;   // local file id 11 holds a TagManager
    Build(folder, options);
    EXPECT_EXIT(RunAndExit(folder, 1), ::testing::ExitedWithCode(1),
                "PlayerInitEngineNoGraphics settings: Failed to load BuildSettings \\(internal index #10\\)\\.\r\n"
                "Most likely data file is corrupted, or built with mismatching\r\neditor and platform support versions\\.");
}

TEST_F(DataFolderDeathTest, WrongClassInTheTimeManagerSlotStopsStartUpBeforeAFrame)
{
    const std::string folder = TestFolder("wrong-time-manager");
    DataBuildOptions options;
    options.wrongClassSlot = ManagerContext::kTimeManager;
    Build(folder, options);
    EXPECT_EXIT(RunAndExit(folder, 1), ::testing::ExitedWithCode(1),
                "PlayerInitEngineGraphics: TimeManager is missing \\(internal index #7\\)");
}

// The shell over data whose settings load but whose frame managers do not: the engine starts
// without graphics, the graphics device is made, and the graphics start-up fails with the
// shell's one line and status 1 (the player's own reason goes to the log before it).
TEST_F(DataFolderDeathTest, TheShellOverDataWithoutItsFrameManagersStopsAtTheGraphicsStart)
{
    const std::string bundle = TestFolder("shell-wrong-time-manager");
    DataBuildOptions options;
    options.wrongClassSlot = ManagerContext::kTimeManager;
    Build(bundle + "/Data", options);
    const approad::ProgramRun run =
        approad::RunToEnd({DERUD_SHELL_BINARY, "-headless", "-bundle", bundle, "-frames", "1"}, {}, bundle + "/log.txt", 10 * 60);
    const std::string& output = run.output;
    EXPECT_EQ(1, run.status) << output;
    EXPECT_NE(std::string::npos, output.find("PlayerInitEngineGraphics: TimeManager is missing (internal index #7)")) << output;
    EXPECT_NE(std::string::npos, output.find("   gfx intialization failed\n")) << output;
    EXPECT_EQ(std::string::npos, output.find("gfx device intialization failed")) << output;
}

TEST_F(DataFolderDeathTest, MissingPreloadDataStopsThePlayer)
{
    const std::string folder = TestFolder("no-preload");
    DataBuildOptions options;
    options.writePreloadData = false;
    Build(folder, options);
    EXPECT_EXIT(RunAndExit(folder, 1), ::testing::ExitedWithCode(1),
                "PlayerInitEngineGraphics: PreloadData is missing\\. It should always be there\\.");
}

// A corrupt level0 whose hierarchy links loop or repeat: the player repairs the hierarchy when
// the scene loads, runs its frames, unloads the scene at clean-up and exits 0. Before the
// repair, destroying such a scene recursed without end or used a root already destroyed.
TEST_F(DataFolderDeathTest, PlayerRepairsLoadedHierarchiesAndRunsItsFrames)
{
    struct Case
    {
        const char* folder;
        DataBuildOptions::HierarchyFault fault;
    };
    const Case cases[] = {
        {"child-cycle", DataBuildOptions::HierarchyFault::kChildListsItsParent},
        {"root-listed-twice", DataBuildOptions::HierarchyFault::kRootListedUnderAnotherRoot},
    };
    for (const Case& c : cases)
    {
        const std::string folder = TestFolder(c.folder);
        DataBuildOptions options;
        options.firstSceneHierarchyFault = c.fault;
        Build(folder, options);
        EXPECT_EXIT(RunAndExit(folder, 10), ::testing::ExitedWithCode(0),
                    "CheckConsistency: Transform child has another parent.*"
                    "report: managers [0-9]+, game objects 18, transforms 18, frames 10, fixed steps [0-9]+")
            << c.folder;
    }
}

// The fixed step as a corrupt globalgamemanagers may hold it: the frame never ended while the
// fixed clock could not advance. The stored value passes the setter's clamp on load.
TEST_F(DataFolderDeathTest, PlayerClampsAStoredFixedStepThatCannotAdvanceTheClock)
{
    const std::string built = TestFolder("fixed-step-source");
    Build(built);
    std::vector<char> bytes;
    {
        std::ifstream in(built + "/globalgamemanagers", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The builder writes the description's 0.02 s; it is the only such float in the file.
    const float written = 0.02f;
    std::vector<size_t> found;
    for (size_t i = 0; i + sizeof(float) <= bytes.size(); ++i)
    {
        if (std::memcmp(&bytes[i], &written, sizeof(float)) == 0)
            found.push_back(i);
    }
    ASSERT_EQ(found.size(), 1u);

    const struct
    {
        const char* folder;
        float stored;
    } cases[] = {
        {"fixed-step-zero", 0.0f},
        {"fixed-step-denormal", 1e-40f},
        {"fixed-step-negative", -0.02f},
    };
    for (const auto& c : cases)
    {
        const std::string folder = TestFolder(c.folder);
        std::filesystem::remove_all(folder);
        std::filesystem::copy(built, folder, std::filesystem::copy_options::recursive);
        // The patched loose file must be what the player reads: no archive over it.
        std::filesystem::remove(folder + "/data.zoriv3o");
        std::vector<char> patched = bytes;
        std::memcpy(&patched[found[0]], &c.stored, sizeof(float));
        std::ofstream(folder + "/globalgamemanagers", std::ios::binary).write(patched.data(), (std::streamsize)patched.size());
        // Clamped silently to 0.0001: the two frames end and the fixed clock advances.
        EXPECT_EXIT(RunAndExit(folder, 2), ::testing::ExitedWithCode(0),
                    "report: managers [0-9]+, game objects 18, transforms 18, frames 2, fixed steps [1-9][0-9]*")
            << c.folder;
    }
}

// With "dataArchive" in build.json the folder also holds "data.zoriv3o", which the player lays
// over the loose files: with the loose copies gone it runs the same from the archive alone.
TEST_F(DataFolderDeathTest, PlayerRunsFromTheDataArchiveAlone)
{
    const std::string folder = TestFolder("archive-only") + "/Data";
    Build(folder);
    ASSERT_TRUE(std::filesystem::exists(folder + "/data.zoriv3o"));
    int removed = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder))
    {
        const std::string name = item.path().filename().string();
        if (name == "globalgamemanagers" || name == "globalgamemanagers.assets" || name == "derud default resources" ||
            name.rfind("level", 0) == 0 || name.rfind("sharedassets", 0) == 0)
        {
            std::filesystem::remove(item.path());
            ++removed;
        }
    }
    EXPECT_GE(removed, 5);
    EXPECT_EXIT(RunAndExit(folder, 120), ::testing::ExitedWithCode(0),
                "scene 'Assets/Scenes/EngineDemo.derud' from level0: [0-9]+ game objects.*"
                "report: managers [0-9]+, game objects [1-9][0-9]*, transforms [1-9][0-9]*, frames 120, fixed steps (99|100|101)");
}

// Script components read back by the player: each behaviour's instance holds the field values
// the description gave (the class defaults where it gave none), Awake and Start run in the
// player and not in the builder, and a disabled behaviour never starts.
TEST_F(DataFolderDeathTest, ScriptComponentsStartInThePlayerWithTheirBuiltFieldValues)
{
    const std::string folder = TestFolder("scripts");
    EXPECT_EXIT(BuildScriptSceneAndExit(folder, ScriptScene(R"({"count": 7, "speed": 1.5, "loud": true, "title": "Built here", "ratio": 0.25})")),
                ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("FieldProbe")));
    EXPECT_EXIT(RunAndExit(folder, 3), ::testing::ExitedWithCode(0),
                ::testing::AllOf(::testing::ContainsRegex("FieldProbe awake on Probe.*"
                                                          "FieldProbe start: count 7, speed 1.5, loud True, title 'Built here', "
                                                          "ratio 0.25, enabled True"),
                                 ::testing::ContainsRegex("FieldProbe awake on Defaults"),
                                 ::testing::HasSubstr("FieldProbe start: count -1, speed -1, loud False, title 'unset', ratio 0, "
                                                      "enabled True"),
                                 ::testing::Not(::testing::HasSubstr("QuietProbe start")),
                                 ::testing::ContainsRegex("report: managers [0-9]+, game objects 2, transforms 2, frames 3")));
}

// The build's stored scripts are the ones script code finds in the player: a component by its
// class name (its class is in a namespace), a stored scriptable object's script by name and by
// type, and a component class added at run time, which gets its stored script rather than a
// second one made for it.
TEST_F(DataFolderDeathTest, ScriptCodeFindsTheBuildsStoredScriptsByNameAndByClass)
{
    const std::string folder = TestFolder("stored-scripts");
    EXPECT_EXIT(BuildLookupSceneAndExit(folder), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunAndExit(folder, 2), ::testing::ExitedWithCode(0),
                ::testing::AllOf(::testing::HasSubstr("LookupProbe: by name True, by full name True, stored by name StoredSettings, "
                                                      "not scriptable null, stored by type StoredSettings, added True, "
                                                      "run-time scripts 0"),
                                 ::testing::HasSubstr("Instance of LookupProbe couldn't be created. The the script class needs to "
                                                      "derive from ScriptableObject."),
                                 ::testing::Not(::testing::HasSubstr("there is no script with that name"))));
}

// The scripts of a player started with a command line read it, program name first.
TEST_F(DataFolderDeathTest, ScriptsReadThePlayersCommandLine)
{
    const std::string folder = TestFolder("command-line");
    EXPECT_EXIT(BuildScriptSceneAndExit(folder, R"({"path": "Assets/Scenes/Scripts.derud", "gameObjects": [
                    {"name": "Probe", "scripts": [{"class": "DerudTests.Built.CommandLineProbe", "assembly": "DataBuilderTestScripts.dll"}]}]})"),
                ::testing::ExitedWithCode(0), "");
    static const char* const argv[] = {"derud-player", "-batchmode", "--level", "Kitchen table"};
    EXPECT_EXIT(
        {
            SetupArgv(4, argv);
            RunAndExit(folder, 2);
        },
        ::testing::ExitedWithCode(0), ::testing::HasSubstr("CommandLineProbe: [derud-player|-batchmode|--level|Kitchen table]"));
}

// The player names each extern method of the build's assemblies that has no native body once
// they are open, before the first scene's scripts start; the fully bound ones give no such line.
TEST_F(DataFolderDeathTest, TheStartUpNamesEveryExternMethodWithoutANativeBody)
{
    const std::string folder = TestFolder("unbound-call");
    EXPECT_EXIT(BuildScriptSceneAndExit(folder, R"({"path": "Assets/Scenes/Scripts.derud", "gameObjects": [
                    {"name": "Probe", "scripts": [{"class": "DerudTests.Unbound.UnboundCallProbe", "assembly": "DataBuilderUnboundCall.dll"},
                                                  {"class": "DerudTests.Built.CommandLineProbe", "assembly": "DataBuilderTestScripts.dll"}]}]})"),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunAndExit(folder, 2), ::testing::ExitedWithCode(0),
                ::testing::AllOf(::testing::ContainsRegex("Internal call without native body: DerudTests\\.Unbound\\.UnboundCallProbe::NeverBound\\(int\\) "
                                                          "in DataBuilderUnboundCall.*UnboundCallProbe start"),
                                 ::testing::Not(::testing::ContainsRegex("without native body: [^\n]* in (VuzerAroved|DataBuilderTestScripts)"))));
}

// Script code the audio engine runs on its own threads, in a player whose engine mixes on its
// mixer thread (the WAV writer is the silent timer output writing what it mixed): a listener's
// script filter (the mixer thread) and the reader of a streamed script clip (the stream
// thread). Each writes a sine, and the file holds it.
TEST_F(DataFolderDeathTest, ScriptCodeOnTheAudioEnginesThreadsIsHeard)
{
    const struct
    {
        const char* script;
        const char* fields;
        double frequency;
        double level;   // in each output channel
    } cases[] = {
        // The filter writes the stereo mix itself.
        {"ToneFilterProbe", R"({"frequency": 660, "callsWanted": 40})", 660.0, 0.5},
        // A mono source panned to the centre: equal power in each channel.
        {"StreamedToneProbe", R"({"frequency": 440, "callsWanted": 12})", 440.0, 0.5 * std::sqrt(0.5)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        const std::string folder = TestFolder(c.script);
        EXPECT_EXIT(BuildScriptSceneAndExit(folder, std::string(R"({"path": "Assets/Scenes/Scripts.derud", "gameObjects": [
                        {"name": "Ear", "audioListener": true,
                         "scripts": [{"class": "DerudTests.Built.)") + c.script + R"(", "assembly": "DataBuilderTestScripts.dll", "fields": )" +
                                                              c.fields + "}]}]}"),
                    ::testing::ExitedWithCode(0), "");
        const std::string output = folder + "/mix.wav";
        // The script quits once the engine called it often enough (or at its own deadline): the
        // frames only bound the run.
        EXPECT_EXIT(
            {
                setenv("DERUD_AUDIO_OUTPUT", ("wav:" + output).c_str(), 1);
                RunAndExit(folder, 100000000);
            },
            ::testing::ExitedWithCode(0), ::testing::HasSubstr(std::string(c.script) + ": engine called it"));
        std::vector<float> mix;
        int channels = 0, rate = 0;
        ASSERT_TRUE(HostAudio::ReadWavFile(output, mix, channels, rate));
        ASSERT_GT(channels, 0);
        ASSERT_GT(rate, 0);
        // The loudest tenth of a second: the sine at the script's amplitude (as it reaches the
        // channel), nothing at another pitch.
        const double seconds = double(mix.size() / size_t(channels)) / rate;
        const double other = c.frequency * 1.5;
        double best = 0.0, otherLevel = 0.0;
        for (double from = 0.0; from + 0.1 <= seconds; from += 0.05)
        {
            const double level = ToneLevel(mix, channels, rate, c.frequency, from, from + 0.1);
            if (level > best)
            {
                best = level;
                otherLevel = ToneLevel(mix, channels, rate, other, from, from + 0.1);
            }
        }
        EXPECT_NEAR(best, c.level, 0.05);
        EXPECT_LT(otherLevel, 0.05);
    }
}

// Every primitive script code makes in the player gets its built-in mesh, of the shape's size,
// with normals and texture coordinates.
TEST_F(DataFolderDeathTest, ScriptMadePrimitivesGetTheirBuiltinMeshes)
{
    // Named "Data", as the player finds the built-in resources there.
    const std::string folder = TestFolder("primitives") + "/Data";
    EXPECT_EXIT(BuildScriptSceneAndExit(folder, R"({"path": "Assets/Scenes/Scripts.derud", "gameObjects": [
                    {"name": "Probe", "scripts": [{"class": "DerudTests.Built.PrimitiveProbe", "assembly": "DataBuilderTestScripts.dll"}]}]})"),
                ::testing::ExitedWithCode(0), "");
    using ::testing::HasSubstr;
    const char* const centred = "centre 0.000 0.000 0.000, size ";
    EXPECT_EXIT(RunAndExit(folder, 2), ::testing::ExitedWithCode(0),
                ::testing::AllOf(HasSubstr(std::string("PrimitiveProbe Sphere: mesh New-Sphere.fbx, ") + centred + "1.000 1.000 1.000, normals True, uvs True"),
                                 HasSubstr(std::string("PrimitiveProbe Capsule: mesh New-Capsule.fbx, ") + centred + "1.000 2.000 1.000, normals True, uvs True"),
                                 HasSubstr(std::string("PrimitiveProbe Cylinder: mesh New-Cylinder.fbx, ") + centred + "1.000 2.000 1.000, normals True, uvs True"),
                                 HasSubstr(std::string("PrimitiveProbe Cube: mesh Cube.fbx, ") + centred + "1.000 1.000 1.000, normals True, uvs True"),
                                 HasSubstr(std::string("PrimitiveProbe Plane: mesh New-Plane.fbx, ") + centred + "10.000 0.000 10.000, normals True, uvs True"),
                                 HasSubstr(std::string("PrimitiveProbe Quad: mesh Quad.fbx, ") + centred + "1.000 1.000 0.000, normals True, uvs True"),
                                 ::testing::Not(HasSubstr("no mesh"))));
}

// Scripts the build cannot make stop it with the object, the script and the fault, before any
// data file is written.
TEST_F(DataFolderDeathTest, ScriptsTheBuildCannotMakeAreRefusedByName)
{
    auto probe = [](const std::string& script) {
        return R"({"path": "Assets/Scenes/Scripts.derud", "gameObjects": [{"name": "P", "scripts": [)" + script + "]}]}";
    };
    auto fields = [&](const std::string& values) {
        return probe(R"({"class": "DerudTests.Built.FieldProbe", "assembly": "DataBuilderTestScripts.dll", "fields": )" + values + "}");
    };
    const std::string where = "build: Assets/Scenes/Scripts.derud: 'P' script 'DerudTests.Built.FieldProbe'";
    const struct
    {
        std::string scene;
        std::string message;
    } cases[] = {
        {probe(R"({"class": "DerudTests.Built.Missing", "assembly": "DataBuilderTestScripts.dll"})"),
         "'P' script 'DerudTests.Built.Missing': no such class in DataBuilderTestScripts.dll"},
        {probe(R"({"class": "DerudTests.Built.PlainClass", "assembly": "DataBuilderTestScripts.dll"})"),
         "'P' script 'DerudTests.Built.PlainClass': the class is not a script component"},
        {probe(R"({"class": "DerudTests.Built.FieldProbe", "assembly": "VuzerAroved.dll"})"),
         "'P' script 'DerudTests.Built.FieldProbe': no such class in VuzerAroved.dll"},
        {probe(R"({"class": "N.C", "assembly": "Missing.dll"})"), "Managed/Missing.dll: the assembly cannot be opened"},
        {fields(R"({"nothing": 1})"), where + ": the class has no stored field \"nothing\""},
        {fields(R"({"transient": 1})"), where + ": the class has no stored field \"transient\""},
        {fields(R"({"shared": 1})"), where + ": the class has no stored field \"shared\""},
        {fields(R"({"count": "7"})"), where + ": field \"count\" is an int"},
        {fields(R"({"count": 1.5})"), where + ": field \"count\" is an int"},
        {fields(R"({"count": 3000000000})"), where + ": field \"count\" is an int: it needs a whole number from -2147483648"},
        {fields(R"({"speed": true})"), where + ": field \"speed\" is a float"},
        {fields(R"({"speed": 1e300})"), where + ": field \"speed\" is a float: the number is out of its range"},
        {fields(R"({"ratio": "x"})"), where + ": field \"ratio\" is a double"},
        {fields(R"({"loud": 1})"), where + ": field \"loud\" is a bool"},
        {fields(R"({"title": 3})"), where + ": field \"title\" is a string"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const std::string folder = TestFolder(("script-refusal-" + std::to_string(i)).c_str());
        EXPECT_EXIT(BuildScriptSceneAndExit(folder, cases[i].scene), ::testing::ExitedWithCode(3),
                    ::testing::AllOf(::testing::HasSubstr(cases[i].message), ::testing::HasSubstr("data files left: no")))
            << cases[i].scene;
    }
}
