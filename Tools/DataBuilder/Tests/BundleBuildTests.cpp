// The content's asset bundles as the builder writes them, loaded by the player in a child
// process (the run time is process-wide), and the bundle descriptions the builder refuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/SceneManager/SceneBuildInfo.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Tools/DataBuilder/BundleDescription.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/Tests/ContentAssemblies.h"

namespace
{
// Builds the content's bundles in one death-test child and loads them in the player in another,
// which reads the files the first left on disk. The loading child takes every bundle from its
// file, checks names, dependencies, sub-assets, scenes and the manifest, unloads them, and then
// loads three again asynchronously or from memory. Its checks add to two process-wide counters,
// whose printed tally and exit code are what the parent sees; this counter gathers log lines about
// references of the wrong class. The remaining tests give the builder or the description parser
// bad descriptions and compare the messages.
int g_MistypedReferences = 0;

// Passes the engine's log on to stderr and counts the lines that report a mistyped reference.
// Formatting works on a copy of the arguments, because vsnprintf uses up the list it is given.
bool ConsoleToStandardError(LogType, const char* format, va_list args)
{
    char line[2048];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(line, sizeof(line), format, copy);
    va_end(copy);
    // Objects of one file under the same id resolve to the wrong class.
    if (std::strstr(line, "it is treated as null") != nullptr)
        ++g_MistypedReferences;
    std::fputs(line, stderr);
    return false;
}

// One folder per run, named by the parent: the death-test children find it in the environment.
std::string BundleTestFolder()
{
    const char* variable = "BUNDLE_BUILD_TEST_ROOT";
    // The first call, in the parent, names the folder after its process id. A child has another id
    // but inherits the variable, and so finds the same folder.
    if (std::getenv(variable) == nullptr)
    {
        const std::string root = (std::filesystem::temp_directory_path() / ("bundle-build-tests-" + std::to_string(getpid()))).string();
        setenv(variable, root.c_str(), 1);
    }
    return std::string(std::getenv(variable)) + "/Data";
}

// Exits 3 both for a description that does not load and for a build that fails, with the message
// on stderr for the parent to match. The content folder can be replaced, which the refusal test
// uses to build a copy with one bad bundle added.
void BuildContentAndExit(const std::string& folder, const std::string& content = DERUD_CONTENT_DIR)
{
    std::filesystem::remove_all(folder);
    CopyContentAssemblies(folder);
    DataDescription description;
    std::string error;
    bool built = LoadDataDescription(content, description, error);
    if (built)
    {
        // The scope closes with this block, since std::_Exit below runs no destructors.
        BuilderEngineScope engine;
        built = BuildDataFolder(description, folder, DataBuildOptions(), error);
    }
    if (!built)
        std::fprintf(stderr, "build: %s\n", error.c_str());
    std::_Exit(built ? 0 : 3);
}

// A file that cannot be opened gives an empty string, in which the CRC lookup then finds nothing.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The number after `"crc": ` on the line naming the bundle in bundles.json.
uint32_t ListedCrc(const std::string& list, const std::string& name)
{
    // The quotes on both sides keep a name from matching as part of a longer one: "props" does not
    // match "props.hd". The CRC is searched from the name onwards, so it has to stand after it in
    // the entry.
    const size_t at = list.find("\"name\": \"" + name + "\"");
    const size_t crc = at == std::string::npos ? at : list.find("\"crc\": ", at);
    // The text `"crc": ` is 7 characters long, so the number starts at crc + 7. An entry that is
    // not found gives 0.
    return crc == std::string::npos ? 0 : (uint32_t)std::strtoul(list.c_str() + crc + 7, nullptr, 10);
}

int g_Wrong = 0;
int g_Checks = 0;

// Counts and goes on after a failure, so one run reports all that is wrong. It does not stop the
// caller, which therefore tests pointers itself before using them.
void Check(bool ok, const char* what)
{
    ++g_Checks;
    if (!ok)
    {
        ++g_Wrong;
        std::fprintf(stderr, "failed: %s\n", what);
    }
}

// Loads every built bundle in the player and checks what each holds; prints the tally.
void LoadBundlesAndExit(const std::string& folder)
{
    RuntimeInitialize();
    // Has to be in place before the loads, or mistyped references would go uncounted.
    SetLogEntryHandler(&ConsoleToStandardError);
    if (PlayerInitEngineNoGraphics(folder, folder))
    {
        const std::string raw = folder + "/Raw/";
        const std::string list = ReadFile(raw + "bundles.json");
        // Loaded before any object is taken out of props.hd, whose prefab refers to a material in
        // here.
        AssetBundle* materials = LoadAssetBundleFromFile(raw + "materials", ListedCrc(list, "materials"));
        AssetBundle* props = LoadAssetBundleFromFile(raw + "props.hd", ListedCrc(list, "props.hd"));
        AssetBundle* legacy = LoadAssetBundleFromFile(raw + "legacy", 0);
        AssetBundle* manifestBundle = LoadAssetBundleFromFile(raw + "Raw", ListedCrc(list, "Raw"));
        AssetBundle* levels = LoadAssetBundleFromFile(raw + "levels", ListedCrc(list, "levels"));
        Check(levels != nullptr, "the scene bundle loads");
        if (levels != nullptr)
        {
            std::vector<std::string> scenes;
            GetAllScenePathsFromAssetBundle(*levels, scenes);
            // The vectors are compared whole, so the order of the scenes counts as well as their
            // names.
            Check(scenes == std::vector<std::string>({"Assets/Scenes/Forest.derud", "Assets/Scenes/Meadow.derud"}),
                  "the scene bundle names its scenes");
            // The scene manager finds a bundle's scene by name when the build has none of it.
            const struct
            {
                const char* name;
                size_t roots;
            } expected[] = {{"Forest", 2}, {"Meadow", 1}};
            for (const auto& e : expected)
            {
                SceneBuildInfo info;
                const bool found = GetSceneBuildInfo(e.name, -1, info);
                // Both scenes lie in one archive named after the first: Meadow is expected at
                // "archive:/BuildPlayer-Forest/BuildPlayer-Meadow".
                Check(found && info.levelPath == std::string("archive:/BuildPlayer-Forest/BuildPlayer-") + e.name, e.name);
                // Loaded only when found, as the info is not filled in otherwise. Additive loading
                // keeps Forest while Meadow comes in.
                DerudScene* scene = found ? GetSceneManager().LoadScene(info.path, info.levelPath, info.assetPath, DerudGUID(), -1,
                                                                        RuntimeSceneManager::kLoadAdditive)
                                          : nullptr;
                Check(scene != nullptr && scene->GetRootCount() == e.roots, "the bundle's scene loads with its roots");
            }
        }
        // The listed CRC must not be 0, because 0 is also what the lookup gives when the entry is
        // missing.
        Check(ListedCrc(list, "materials") != 0 && materials != nullptr, "materials loads with its listed CRC");
        Check(props != nullptr, "the variant loads with its listed CRC");
        Check(legacy != nullptr, "the bundle without type trees loads");
        Check(manifestBundle != nullptr, "the manifest bundle loads");
        Check(LoadAssetBundleFromFile(raw + "materials", ListedCrc(list, "materials") + 1) == nullptr,
              "a wrong CRC is refused before the loaded copy is looked at");

        // Kept for the prefab's check below, which compares its renderer's material with this
        // object.
        Derud::Material* red = materials != nullptr
                                   ? dynamic_pptr_cast<Derud::Material>(LoadNamedObjectFromAssetBundle(*materials, "Red", CLASS_Material))
                                   : nullptr;
        Check(red != nullptr && std::string(red->GetName()) == "Red", "the material is found by its file name");
        if (props != nullptr)
        {
            // One prefab under five spellings: the full path, the path in lower case, the file
            // name, the bare name, and the bare name in capitals. The key itself is the text
            // printed on failure.
            for (const char* key : {"Assets/Prefabs/Cube.prefab", "assets/prefabs/cube.prefab", "cube.prefab", "cube", "CUBE"})
            {
                Derud::GameObject* cube = dynamic_pptr_cast<Derud::GameObject>(LoadNamedObjectFromAssetBundle(*props, key, CLASS_GameObject));
                Check(cube != nullptr && std::string(cube->GetName()) == "Cube", key);
            }
            Derud::GameObject* cube = dynamic_pptr_cast<Derud::GameObject>(LoadMainObjectFromAssetBundle(*props));
            Check(cube != nullptr && std::string(cube->GetName()) == "Cube", "the first prefab is the main asset");
            MeshRenderer* renderer = cube != nullptr ? cube->QueryComponent<MeshRenderer>() : nullptr;
            // Instance ids are compared, not names, so a copy of Red inside the prefab's own
            // bundle would fail.
            Check(renderer != nullptr && red != nullptr && renderer->GetMaterial(0).GetInstanceID() == red->GetInstanceID(),
                  "the prefab's cube uses the dependency's material");
            Transform* transform = cube != nullptr ? cube->QueryComponent<Transform>() : nullptr;
            Check(transform != nullptr && transform->GetChildrenCount() == 1, "the prefab keeps its child");
            std::vector<Object*> all;
            LoadAssetWithSubAssetFromAssetBundle(*props, "cube", CLASS_Object, all);
            int meshes = 0;
            for (Object* object : all)
                meshes += dynamic_pptr_cast<Mesh>(object) != nullptr ? 1 : 0;
            // Three objects with two meshes among them leave room for just one more, so the
            // prefab's child may not turn up as an entry of its own.
            Check(all.size() == 3 && meshes == 2, "the prefab's two meshes are its sub-assets");
            std::vector<Object*> star;
            LoadAssetWithSubAssetFromAssetBundle(*props, "star", CLASS_Object, star);
            Check(star.size() >= 3, "the sprite prefab carries its texture and sprite");
            std::vector<std::string> names;
            GetAllAssetNamesFromAssetBundle(*props, names);
            Check(names == std::vector<std::string>({"assets/prefabs/cube.prefab", "assets/prefabs/star.prefab"}), "the variant's names");
        }
        if (legacy != nullptr)
        {
            Derud::GameObject* old = dynamic_pptr_cast<Derud::GameObject>(LoadNamedObjectFromAssetBundle(*legacy, "old cube", CLASS_GameObject));
            // Resolve makes the reference yield the mesh itself; a reference that is set but leads
            // nowhere would fail here.
            Check(old != nullptr && old->QueryComponent<MeshFilter>() != nullptr && old->QueryComponent<MeshFilter>()->GetSharedMesh().Resolve() != nullptr,
                  "the prefab without type trees reads with its mesh");
        }
        AssetBundleManifest* manifest = manifestBundle != nullptr
                                            ? dynamic_pptr_cast<AssetBundleManifest>(
                                                  LoadNamedObjectFromAssetBundle(*manifestBundle, "AssetBundleManifest", CLASS_AssetBundleManifest))
                                            : nullptr;
        Check(manifest != nullptr, "the manifest is found");
        if (manifest != nullptr)
        {
            std::vector<std::string> names, variants, dependencies;
            manifest->GetAllAssetBundles(names);
            manifest->GetAllAssetBundlesWithVariant(variants);
            manifest->CollectDirectDependencies("props.hd", dependencies);
            // The manifest's own bundle, Raw, is not in the list, and the variant stands under its
            // full name props.hd.
            Check(names == std::vector<std::string>({"legacy", "levels", "materials", "props.hd"}), "the manifest names every bundle");
            Check(variants == std::vector<std::string>({"props.hd"}), "the manifest names the variant");
            Check(dependencies == std::vector<std::string>({"materials"}), "the manifest names the dependency");
            // The text `"hash": "` is 9 characters long, and a 128-bit hash is written as 32
            // hexadecimal digits: the slice starts 9 after the match and is 32 long.
            const std::string listed = list.substr(list.find("\"hash\": \"", list.find("\"materials\"")) + 9, 32);
            Check(Hash128ToString(manifest->GetAssetBundleHash("materials")) == listed, "the manifest's hash is the listed one");
        }
        // Asked after the checks above, as references are resolved while objects load and the
        // count would be too low earlier.
        Check(g_MistypedReferences == 0, "every reference resolves to its class");
        // The variant goes before the bundle it depends on. Passing true destroys the loaded
        // objects as well, so pointers such as `red` must be fetched again before their next use.
        for (AssetBundle* bundle : {levels, manifestBundle, legacy, props, materials})
            if (bundle != nullptr)
                UnloadAssetBundle(bundle, true);

        // Again, the dependency loaded asynchronously from its file, the others from memory.
        auto* loading = new AssetBundleLoadFromFileAsyncOperation(raw + "materials");
        loading->Execute();
        // This child has no frame loop, so the loop itself drives the preload manager until the
        // operation is done. 60000 rounds with a pause of 500 microseconds give it at least 30
        // seconds before the check below fails.
        for (int i = 0; i < 60000 && !loading->IsDone(); ++i)
        {
            if (GetPreloadManager() != nullptr)
                GetPreloadManager()->UpdatePreloading();
            usleep(500);
        }
        // The bundle is taken before Release, after which the operation is not touched again.
        materials = loading->IsDone() ? loading->GetLoadedBundle() : nullptr;
        loading->Release();
        Check(materials != nullptr, "the dependency loads asynchronously");
        // Both strings live to the end of this block, past the unloading of the bundles made from
        // them, so the bytes stay valid as long as the bundles do.
        const std::string propsBytes = ReadFile(raw + "props.hd");
        const std::string legacyBytes = ReadFile(raw + "legacy");
        props = LoadAssetBundleFromMemory(propsBytes.data(), propsBytes.size(), ListedCrc(list, "props.hd"));
        legacy = LoadAssetBundleFromMemory(legacyBytes.data(), legacyBytes.size(), 0);
        Check(props != nullptr && legacy != nullptr, "the variant and the LZMA web bundle load from memory");
        red = materials != nullptr ? dynamic_pptr_cast<Derud::Material>(LoadNamedObjectFromAssetBundle(*materials, "red", CLASS_Material))
                                   : nullptr;
        Derud::GameObject* cube = props != nullptr ? dynamic_pptr_cast<Derud::GameObject>(LoadNamedObjectFromAssetBundle(*props, "cube", CLASS_GameObject))
                                                   : nullptr;
        MeshRenderer* renderer = cube != nullptr ? cube->QueryComponent<MeshRenderer>() : nullptr;
        // The same comparison on freshly loaded objects: the bundle from memory has to find the
        // material of the bundle loaded from a file.
        Check(renderer != nullptr && red != nullptr && renderer->GetMaterial(0).GetInstanceID() == red->GetInstanceID(),
              "reloaded, the prefab finds the dependency's material again");
        Check(legacy != nullptr && LoadNamedObjectFromAssetBundle(*legacy, "old cube", CLASS_GameObject) != nullptr,
              "the prefab of the bundle loaded from memory");
        for (AssetBundle* bundle : {legacy, props, materials})
            if (bundle != nullptr)
                UnloadAssetBundle(bundle, true);
    }
    else
        ++g_Wrong;
    // If the player does not start, no check runs and the line reads "bundle checks: 0, wrong: 1";
    // the separate count of failures keeps that from passing as a clean run.
    std::fprintf(stderr, "bundle checks: %d, wrong: %d\n", g_Checks, g_Wrong);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(g_Wrong == 0 ? 0 : 5);
}

class BundleBuildDeathTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // Only the parent gets here, as the children leave through std::_Exit; removing the folder
    // earlier would take the built bundles from the loading child. With the variable unset there
    // is nothing to remove.
    static void TearDownTestSuite()
    {
        if (const char* root = std::getenv("BUNDLE_BUILD_TEST_ROOT"))
            std::filesystem::remove_all(root);
    }
};

TEST_F(BundleBuildDeathTest, BuiltBundlesLoadInThePlayerWithTheirDependencyVariantAndManifest)
{
    const std::string folder = BundleTestFolder();
    // Must stay the first stage: the file checks and the loading child below work on what it
    // writes.
    EXPECT_EXIT(BuildContentAndExit(folder), ::testing::ExitedWithCode(0), "");
    // The bundles, the manifest and its table, and build.json's two raw files.
    for (const char* name : {"materials", "props.hd", "legacy", "levels", "Raw", "bundles.json", "probe.png", "tone.wav"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/Raw/" + name)) << name;
    // Nothing of the writing is left beside them.
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder + "/Raw"))
        files += item.is_regular_file() ? 1 : 0;
    // The eight names above all exist, so a count of eight means there is no ninth file.
    EXPECT_EQ(files, 8);
    EXPECT_EXIT(LoadBundlesAndExit(folder), ::testing::ExitedWithCode(0), "bundle checks: [0-9]+, wrong: 0");
}

// Bundles the builder cannot make stop the build, naming the file and the asset.
TEST_F(BundleBuildDeathTest, BundlesTheBuilderCannotMakeStopTheBuild)
{
    // Gives "<root>/Data-refused", inside the suite's own root, so the clean-up at the end of the
    // suite covers it too if the test stops early.
    const std::string root = BundleTestFolder() + "-refused";
    // The messages are used as patterns searched for in the child's stderr: the text before them
    // does not matter, and a dot matches any character.
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"name": "bad", "prefabs": [{"path": "Assets/P.prefab", "material": "Assets/Materials/Red.mat",
             "gameObjects": [{"name": "P", "cube": {}}]}]})",
         "bad.json: the prefab 'Assets/P.prefab' uses the material 'Assets/Materials/Red.mat', which neither the bundle nor "
         "its dependencies hold"},
        {R"({"name": "bad", "materials": [{"path": "Assets/M.mat", "shader": "Nope"}]})",
         "bad.json: the material 'Assets/M.mat' names the shader 'Nope', which the build has not"},
        {R"({"name": "bad", "prefabs": [{"path": "Assets/S.prefab", "gameObjects": [{"name": "S", "children": [{"name": "C",
             "scripts": [{"class": "Probe", "assembly": "ContentScripts.dll"}]}]}]}]})",
         "bad.json: the prefab 'Assets/S.prefab' has scripts or an audio source, which bundles do not carry"},
        {R"({"name": "bad", "materials": [{"path": "Assets/M.mat"}], "prefabs": [{"path": "assets/m.MAT",
             "gameObjects": [{"name": "X"}]}]})",
         "bad.json: the path 'assets/m.MAT' is given twice"},
    };
    for (const auto& c : cases)
    {
        const std::string content = root + "/Content";
        // Each case starts from a fresh copy of the real content, so bad.json is the only
        // difference. The threadsafe child runs these lines again on its way to its own case, so
        // they have to give the same result when repeated.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        std::filesystem::copy(DERUD_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the build reads it.
        std::ofstream(content + "/Bundles/bad.json") << c.json;
        EXPECT_EXIT(BuildContentAndExit(root + "/Data", content), ::testing::ExitedWithCode(3), c.message) << c.json;
    }
    std::filesystem::remove_all(root);
}

// Works on the text alone: b.json is just the name to be put in the messages, and no such file is
// written. The name "a.b" is refused although it has no slash, since a dot is what joins name and
// variant in a full name such as "b.v".
TEST(BundleDescriptionTest, RefusalsNameTheFileAndWhatIsWrong)
{
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"name": "a.b"})", "b.json: \"name\" and \"variant\" must be plain names"},
        {R"({"name": "a", "variant": "x/y"})", "\"variant\" must be plain names"},
        {R"({"name": "Raw"})", "\"Raw\" is the manifest bundle's name"},
        {R"({"name": "a", "compression": "zip"})", "\"compression\" must be one of \"none\", \"lz4\", \"lz4hc\", \"lzma\""},
        {R"({"name": "a", "blocksInfo": "middle"})", "\"blocksInfo\" must be one of \"first\", \"last\""},
        {R"({"name": "a", "prefabs": [{"path": "P.prefab", "gameObjects": []}]})", "(P.prefab) needs \"gameObjects\" with exactly one root"},
        {R"({"name": "a", "prefabs": [{"gameObjects": [{"name": "x"}]}]})", "a prefab: needs a \"path\""},
        {R"({"name": "a", "materials": [{"path": "M.mat", "color": [1, 2]}]})", "a material"},
        {R"({"name": "a", "dependencies": "b"})", "\"dependencies\" must be an array of strings"},
        {R"({"name": "a", "scenes": ["S.json"], "materials": [{"path": "M.mat"}]})", "a bundle holds scenes or assets, not both"},
    };
    for (const auto& c : cases)
    {
        BundleDescription out;
        std::string error;
        EXPECT_FALSE(ParseBundleDescription(c.json, "b.json", out, error)) << c.json;
        // Looks for the message anywhere in the error, so a case may give just the part that
        // matters to it.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    }
}

// The steps build on one another: each adds a file to the same folder and loads all of it again,
// so their order cannot be changed.
TEST(BundleDescriptionTest, NamesRepeatedOrDependenciesMissingAreRefused)
{
    const std::string content = (std::filesystem::temp_directory_path() / ("bundle-descriptions-" + std::to_string(getpid()))).string();
    const auto write = [&](const std::string& name, const std::string& json) {
        std::filesystem::create_directories(content + "/Bundles");
        std::ofstream(content + "/Bundles/" + name) << json;
    };
    std::vector<BundleDescription> out;
    std::string error;
    EXPECT_TRUE(LoadBundleDescriptions(content, out, error)) << error;   // no folder: no bundles
    EXPECT_TRUE(out.empty());

    // The dependency is written as the full name, variant included, and is missing until b.json
    // arrives.
    write("a.json", R"({"name": "a", "dependencies": ["b.v"]})");
    EXPECT_FALSE(LoadBundleDescriptions(content, out, error));
    EXPECT_NE(error.find("a.json: the dependency 'b.v' is no other bundle of the content"), std::string::npos) << error;
    write("b.json", R"({"name": "b", "variant": "v"})");
    EXPECT_TRUE(LoadBundleDescriptions(content, out, error)) << error;
    // The vector is reused from the calls before; a size of 2 also shows that their results do not
    // pile up in it.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].FullName(), "b.v");
    write("c.json", R"({"name": "b", "variant": "v"})");
    EXPECT_FALSE(LoadBundleDescriptions(content, out, error));
    // The message blames c.json and not b.json, which needs the files to be taken in the order of
    // their names.
    EXPECT_NE(error.find("c.json: another bundle is already named 'b.v'"), std::string::npos) << error;
    std::filesystem::remove_all(content);
}
}
