/*
 * Drives the shader builder through GoogleTest, from a folder of shader text and GLSL to shader
 * objects, a serialized file in memory and back. A global environment brings the engine up around
 * the whole run, and a fixture owns the built shaders and the temporary folder, so a test may stop
 * at a failed assertion without cleaning up. Tests of the shipped content load and build the real
 * shader folder, while the others write a few small files and build those. In both, the sources
 * are loaded first and then built, and a single error string carries the first failure out. The
 * last tests call the GLSL helpers directly, without building a shader.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderParser/GpuProgramBlob.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

namespace
{
// DERUD_CONTENT_DIR has to come from the build as a string. Wrapping it in std::string lets the
// folder name be appended whether it is a literal or a char pointer.
const std::string kShaderFolder = std::string(DERUD_CONTENT_DIR) + "/Shaders";

// GoogleTest calls SetUp before the first test and TearDown after the last, so the engine is
// initialized once per process and not once per test. Fixtures are constructed between the two,
// which is why they can create engine objects.
class ShaderBuilderEnvironment : public testing::Environment
{
public:
    void SetUp() override { ExecuteInitializations(); }
    void TearDown() override { ExecuteCleanup(); }
};
// The pointer itself is not read again. The variable exists so that its initializer registers the
// environment during static initialization, before the tests start. GoogleTest takes ownership of
// the object, so it must not be deleted here.
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new ShaderBuilderEnvironment);

class ShaderBuilderTest : public ::testing::Test
{
protected:
    // The destructor body runs before the members are destroyed, so the shaders go away while
    // m_Model still exists. It also runs after a failed ASSERT, which only returns from the test
    // body. The check on m_Folder keeps tests that use just the shipped content from touching the
    // disk.
    ~ShaderBuilderTest() override
    {
        for (BuiltShader& built : m_Built)
            DestroySingleObject(built.shader);
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder);
    }

    // Loads and then builds the shipped shaders into m_Built. The && stops at the first failing
    // step, so error holds that step's message and a failed load never reaches BuildShaders.
    bool BuildContent(std::string& error)
    {
        std::vector<ShaderSource> sources;
        return LoadShaderSources(kShaderFolder, sources, error) && BuildShaders(kShaderFolder, sources, ShaderBuildOptions(), m_Built, error);
    }

    // A folder of its own with the given files, for shaders that must not build.
    std::string Folder(const std::map<std::string, std::string>& files)
    {
        // The process ID keeps test processes running at the same time apart. Within one process
        // the path is always the same, so a second call replaces the folder of the first.
        m_Folder = (std::filesystem::temp_directory_path() / ("shader-builder-" + std::to_string(getpid()))).string();
        // One test may call this many times, and a file left from an earlier call could satisfy a
        // lookup that is meant to fail. Removing a path that does not exist is not an error.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        // Each stream is a temporary that closes at the end of its statement, so the text is on
        // disk before anything loads it. Binary mode keeps the newlines exactly as given. Names
        // must be plain file names, since no subfolders are created.
        for (const auto& [name, text] : files)
            std::ofstream(m_Folder + "/" + name, std::ios::binary) << text;
        return m_Folder;
    }

    // Same two steps as BuildContent, but on files made up by the test. The map needs a
    // "shaders.json" entry, as that is where the tests describe the shaders to build.
    bool BuildFolder(const std::map<std::string, std::string>& files, std::string& error)
    {
        const std::string folder = Folder(files);
        std::vector<ShaderSource> sources;
        return LoadShaderSources(folder, sources, error) && BuildShaders(folder, sources, ShaderBuildOptions(), m_Built, error);
    }

    // Declared first so that it is destroyed last, after the list of built shaders.
    ScopedObjectModel m_Model;
    // The fixture owns these shader objects. A test may read them but must not destroy them,
    // because the destructor does so for each element.
    std::vector<BuiltShader> m_Built;
    // Empty until Folder is called, which the destructor takes to mean there is nothing to remove.
    std::string m_Folder;
};

// One source holds both stages, each with its own main, and VERTEX or FRAGMENT selects which one
// is seen. It is valid GLSL, so a failing case that uses it fails for the reason the case names.
const char kGlsl[] = "#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                     "#ifdef FRAGMENT\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";

// Describes one shader with one pass, so its text needs exactly one @PROGRAMS@ marker.
// OneShader("a.shader") gives {"shaders": [{"text": "a.shader", "passes": [{"glsl": "a.glsl"}]}]}.
// The arguments are pasted in unescaped and so must not contain quotes or backslashes.
std::string OneShader(const std::string& text, const std::string& glsl = "a.glsl")
{
    return "{\"shaders\": [{\"text\": \"" + text + "\", \"passes\": [{\"glsl\": \"" + glsl + "\"}]}]}";
}

TEST_F(ShaderBuilderTest, EveryBuiltInShaderBuildsAtItsTableFileID)
{
    std::string error;
    ASSERT_TRUE(BuildContent(error)) << error;
    // Maps resource name to declared name. Whole maps are compared later, so a missing, additional
    // or renamed shader fails the test, while the order of the rows here does not matter.
    const std::map<std::string, std::string> expected = {
        {"Internal-ErrorShader.shader", "Hidden/InternalErrorShader"},
        {"Internal-BlitCopy.shader", "Hidden/BlitCopy"},
        {"Internal-Clear.shader", "Hidden/InternalClear"},
        {"Internal-Colored.shader", "Hidden/Internal-Colored"},
        {"Internal-Flare.shader", "Hidden/Internal-Flare"},
        {"Internal-Halo.shader", "Hidden/Internal-Halo"},
        {"Internal-SplashShadowCaster.shader", "Hidden/Internal-SplashShadowCaster"},
        {"Internal-SplashShadowBlur.shader", "Hidden/Internal-SplashShadowBlur"},
        {"Internal-SplashShadowReceiver.shader", "Hidden/Internal-SplashShadowReceiver"},
        {"Internal-SplashShadowReceiverSimple.shader", "Hidden/Internal-SplashShadowReceiverSimple"},
        {"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows"},
        {"Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip"},
        {"Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText"},
        {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture"},
        {"Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit"},
        {"Font.shader", "GUI/Text Shader"},
        {"Sprites-Default.shader", "Sprites/Default"},
        {"Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture"},
        {"Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals"},
    };
    std::map<std::string, std::string> found;
    std::vector<std::string> byNameOnly;
    for (size_t i = 0; i < m_Built.size(); ++i)
    {
        const BuiltShader& built = m_Built[i];
        EXPECT_TRUE(built.shader->IsBaked()) << built.declaredName;
        EXPECT_EQ(built.declaredName, built.shader->GetName());
        // A shader without a resource name has no name to look up in the built-in table. It is
        // checked by its declared name and by a file ID that starts from 20000.
        if (built.resourceName.empty())
        {
            byNameOnly.push_back(built.declaredName);
            EXPECT_GE(GetBuiltinResourcesFileID(m_Built, i), 20000);
            continue;
        }
        found[built.resourceName] = built.declaredName;
        // The ID is obtained in two independent ways, by name from the runtime's table and by
        // index from the builder. They must agree, or the runtime would look for a built-in shader
        // under an ID the file does not use for it.
        EXPECT_EQ(BuiltinResourceManager::GetTableFileID(CLASS_Shader, built.resourceName.c_str()), GetBuiltinResourcesFileID(m_Built, i));
    }
    EXPECT_EQ(expected, found);
    // The skeletal animation's default set: one text, 2 z-tests x 2 types x 7 blend modes.
    std::vector<std::string> skeletonSet, expectedSet;
    // The blend index changes fastest: the names run Z0T0B0, Z0T0B1 and so on to Z1T1B6, 28 in
    // all. The nesting must match the build order, because the vectors are compared element by
    // element.
    for (int z = 0; z < 2; ++z)
        for (int t = 0; t < 2; ++t)
            for (int b = 0; b < 7; ++b)
                expectedSet.push_back("MovieClip/Default/Z" + std::to_string(z) + "T" + std::to_string(t) + "B" + std::to_string(b));
    for (auto it = byNameOnly.begin(); it != byNameOnly.end();)
    {
        // rfind with position 0 can only match at the start, so this tests for a prefix. "Movie
        // Adjust" does not match and stays in the general list.
        if (it->rfind("MovieClip/", 0) == 0)
        {
            skeletonSet.push_back(*it);
            // erase returns the iterator to the following element, so this branch must not advance
            // it as well, or the next name would be skipped. The names left behind keep their
            // relative order.
            it = byNameOnly.erase(it);
        }
        else
            ++it;
    }
    EXPECT_EQ(expectedSet, skeletonSet);
    // The order here is the order in which the shaders were built, with the MovieClip set taken
    // out. A new shader without a resource name has to be added at its own position, not just
    // anywhere in the list.
    EXPECT_EQ((std::vector<std::string>{"Unlit/Color", "Widget Colored", "Hidden/Widget Colored 1", "Hidden/Widget Colored 2",
                                        "Hidden/Widget Colored 3", "Hidden/Widget Colored 4", "Widget Colored (SoftClip)", "Widget Texture",
                                        "Hidden/Widget Texture 1", "Hidden/Widget Texture 2", "Hidden/Widget Texture 3",
                                        "Hidden/Widget Texture 4", "Widget Premultiplied Colored",
                                        "Hidden/Widget Premultiplied Colored 1", "Hidden/Widget Premultiplied Colored 2",
                                        "Hidden/Widget Premultiplied Colored 3", "Hidden/Widget Premultiplied Colored 4",
                                        "Widget Packed Font", "Hidden/Widget Packed Font 1", "Hidden/Widget Packed Font 2",
                                        "Hidden/Widget Packed Font 3", "Hidden/Widget Packed Font 4", "Widget Text",
                                        "Hidden/Widget Text 1", "Hidden/Widget Text 2", "Hidden/Widget Text 3", "Hidden/Widget Text 4",
                                        "UI/Default", "UI/Default Font",
                                        "Standard", "Nature/Terrain/Standard",
                                        "Hidden/TerrainEngine/Splatmap/Standard-AddPass", "Nature/Terrain/Diffuse",
                                        "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-Base",
                                        "Nature/Terrain/Specular", "Hidden/TerrainEngine/Splatmap/Specular-AddPass",
                                        "Hidden/TerrainEngine/Splatmap/Specular-Base",
                                        "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                        "Hidden/TerrainEngine/Details/WavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
                                        "Unlit/ColorIgnoreProjector",
                                        "Projector/Tint", "Hidden/TerrainEngine/BillboardTree", "Nature/Tree Soft Occlusion",
                                        "Hidden/Nature/Tree Soft Occlusion Rendertex", "Legacy Shaders/Diffuse", "Skybox/6 Sided", "Skybox/Cubemap", "Legacy Shaders/VertexLit", "Hidden/Internal-DeferredShading",
                                        "Hidden/Internal-PrePassLighting", "Hidden/Internal-DeferredReflections",
                                        "Movie Adjust", "Hidden/Movie Adjust 1", "Movie Filter Neutral", "Hidden/Movie Filter Neutral 1",
                                        "Movie Filter Sepia", "Hidden/Movie Filter Sepia 1", "Movie Filter Moonlight", "Hidden/Movie Filter Moonlight 1",
                                        "Movie Filter Old Film", "Hidden/Movie Filter Old Film 1", "Movie Filter Sunset", "Hidden/Movie Filter Sunset 1",
                                        "Movie Filter Dream", "Hidden/Movie Filter Dream 1", "Particles/Alpha Blended",
                                        "MultiSprite/Default",
                                        "Hidden/CubeBlend", "Hidden/CubeCopy", "Hidden/CubeBlur",
                                        "Hidden/GIDebug/TextureUV", "Hidden/GIDebug/UV1sAsPositions"}),
              byNameOnly);
    // The clear shader's eight passes (one per clear-flag combination) share one vertex record and
    // one empty fragment record.
    for (const BuiltShader& built : m_Built)
    {
        if (built.declaredName != "Hidden/InternalClear")
            continue;
        EXPECT_EQ(2, built.recordCount);
        const std::string text(built.shader->GetScript().c_str());
        size_t passes = 0;
        // Each search resumes one character past the last match, so the loop counts occurrences of
        // program index 0 in the script. Eight hits mean the passes refer to the same record; a
        // pass pointing at another index would lower the count.
        for (size_t at = text.find("GpuProgramIndex 0"); at != std::string::npos; at = text.find("GpuProgramIndex 0", at + 1))
            ++passes;
        EXPECT_EQ(8u, passes);
    }
}

TEST_F(ShaderBuilderTest, TheGraphicsSettingsNameTheDeferredPathsShaders)
{
    std::string error;
    ASSERT_TRUE(BuildContent(error)) << error;
    GraphicsSettings* settings = CreateObjectFromCode<GraphicsSettings>();
    AddShadersToManager(*settings, m_Built);
    EXPECT_EQ(m_Built.size(), settings->m_AlwaysIncludedShaders.size());
    // Finds the built shader behind a setting by comparing instance IDs. It returns an empty
    // string when none matches, so an unassigned setting shows up as a name mismatch.
    auto nameOf = [this](const BuiltinShaderSettings& setting) {
        for (const BuiltShader& built : m_Built)
            if (built.shader->GetInstanceID() == setting.m_Shader.GetInstanceID())
                return built.declaredName;
        return std::string();
    };
    EXPECT_EQ("Hidden/Internal-DeferredShading", nameOf(settings->m_Deferred));
    EXPECT_EQ("Hidden/Internal-DeferredReflections", nameOf(settings->m_DeferredReflections));
    EXPECT_EQ("Hidden/Internal-PrePassLighting", nameOf(settings->m_LegacyDeferred));
}

TEST_F(ShaderBuilderTest, ABuiltShaderRoundTripsThroughTheFileWriter)
{
    std::string error;
    ASSERT_TRUE(BuildContent(error)) << error;
    // The UI font shader uses a pass of "UI/Default": its dependency list names it.
    size_t font = 0, ui = 0;
    for (size_t i = 0; i < m_Built.size(); ++i)
    {
        if (m_Built[i].declaredName == "UI/Default Font")
            font = i;
        if (m_Built[i].declaredName == "UI/Default")
            ui = i;
    }
    // This has to be an ASSERT, because the next line reads element 0.
    ASSERT_EQ(1u, m_Built[font].shader->GetDependencies().size());
    EXPECT_EQ(m_Built[ui].shader->GetInstanceID(), m_Built[font].shader->GetDependencies()[0].GetInstanceID());

    // Ties each shader's instance ID to the file ID it is stored under, so that references between
    // shaders can be written. All shaders are added before the first one is written, since a
    // dependency may point to any position in the list.
    InstanceIDFileTable table;
    for (size_t i = 0; i < m_Built.size(); ++i)
        table.Add(m_Built[i].shader->GetInstanceID(), "builtin", GetBuiltinResourcesFileID(m_Built, i));
    SerializedFileWriter writer("builtin");
    writer.SetInstanceIDTable(&table);
    for (size_t i = 0; i < m_Built.size(); ++i)
        ASSERT_TRUE(writer.AddObject(*m_Built[i].shader, GetBuiltinResourcesFileID(m_Built, i)));
    dynamic_array<uint8_t> written(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToMemory(written)) << writer.GetError();
    // Starts at a value other than the expected 0, so the check below passes only if opening
    // really reported success.
    int result = -1;
    sftest::FilePtr file = sftest::OpenBytes(sftest::ToVector(written), result);
    ASSERT_EQ(0, result);
    sftest::ScopedReferenceTable references;
    std::vector<Shader*> read;
    // All target objects are created and registered before any is read. That way a reference
    // resolves to one of them even if the shader it names comes later in the list, and reading
    // then fills the existing objects in place.
    for (size_t i = 0; i < m_Built.size(); ++i)
    {
        read.push_back(dynamic_pptr_cast<Shader>(Object::Produce(CLASS_Shader, 0, kMemShader, kObjectCreateAndRegister)));
        references.Add(0, GetBuiltinResourcesFileID(m_Built, i), read.back()->GetInstanceID());
    }
    for (size_t i = 0; i < m_Built.size(); ++i)
    {
        ASSERT_TRUE(file->ReadObject(GetBuiltinResourcesFileID(m_Built, i), kObjectCreateAndRegister, true, nullptr, nullptr, *read[i]));
        Shader& original = *m_Built[i].shader;
        EXPECT_EQ(original.GetScript(), read[i]->GetScript()) << m_Built[i].declaredName;
        EXPECT_TRUE(read[i]->IsBaked());
        ASSERT_EQ(original.GetDependencies().size(), read[i]->GetDependencies().size());
        // Has to succeed before the program block is taken from the original, as the entry count
        // and the records compared below depend on it.
        ASSERT_TRUE(original.PrepareParseOfBuildBlock());
        const dynamic_array<uint8_t>& block = original.GetProgramBlock();
        const unsigned count = ShaderProgramBlock::GetEntryCount(block.data(), block.size());
        EXPECT_EQ((unsigned)m_Built[i].recordCount, count);
        for (unsigned entry = 0; entry < count; ++entry)
        {
            const unsigned char *a = nullptr, *b = nullptr;
            unsigned sizeA = 0, sizeB = 0;
            ASSERT_TRUE(original.GetBlobData(entry, a, sizeA));
            ASSERT_TRUE(read[i]->GetBlobData(entry, b, sizeB));
            // The sizes are compared first, so memcmp runs only on equal lengths and never reads
            // past the shorter record.
            EXPECT_TRUE(sizeA == sizeB && std::memcmp(a, b, sizeA) == 0) << m_Built[i].declaredName << " entry " << entry;
            EXPECT_EQ(4, GetGpuProgramTypeFromData(b, b + sizeB));
        }
    }
    // The originals are still alive at this point, so this shows that the dependency went through
    // the file: it must name the newly read "UI/Default", not the one that was built.
    EXPECT_EQ(read[ui]->GetInstanceID(), read[font]->GetDependencies()[0].GetInstanceID());
    // These copies are not in m_Built, so the fixture does not know of them and the test destroys
    // them itself.
    for (Shader* shader : read)
        DestroySingleObject(shader);
}

TEST_F(ShaderBuilderTest, ShadersThatCannotBuildNameTheirFault)
{
    // Holds one marker, to match the single pass that OneShader describes. Cases that need another
    // count or a broken state write out their own text.
    const std::string pass = "SubShader { Pass { @PROGRAMS@ } }";
    // The message is searched for as a substring, so a row may give only the part of the error
    // that matters. The text in what merely labels a failed check.
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> files;
        const char* message;
    };
    // Each row breaks one thing and leaves the rest valid. In the row on disagreeing markers, for
    // example, the text has a pass but no @PROGRAMS@ while the JSON describes one pass, hence "0
    // program markers but 1 passes described".
    const Case cases[] = {
        {"a missing fallback", {{"shaders.json", OneShader("a.shader")}, {"a.glsl", kGlsl},
                                {"a.shader", "Shader \"T/A\" { " + pass + " Fallback \"T/Nowhere\" }"}},
         "a.shader: shader 'T/Nowhere' is not among the built shaders"},
        {"a missing used pass", {{"shaders.json", OneShader("a.shader")}, {"a.glsl", kGlsl},
                                 {"a.shader", "Shader \"T/A\" { " + pass + " SubShader { UsePass \"T/Gone/BASE\" } }"}},
         "shader 'T/Gone' is not among the built shaders"},
        {"markers and passes disagree", {{"shaders.json", OneShader("a.shader")}, {"a.glsl", kGlsl},
                                         {"a.shader", "Shader \"T/A\" { SubShader { Pass { } } }"}},
         "a.shader: 0 program markers but 1 passes described"},
        {"GLSL without its version line", {{"shaders.json", OneShader("a.shader")}, {"a.glsl", "void main() {}\n"},
                                           {"a.shader", "Shader \"T/A\" { " + pass + " }"}},
         "a.glsl: the first line must be \"#version 300 es\""},
        {"a missing GLSL file", {{"shaders.json", OneShader("a.shader", "gone.glsl")}, {"a.shader", "Shader \"T/A\" { " + pass + " }"}},
         "a.shader: cannot read gone.glsl"},
        {"a missing included file", {{"shaders.json", OneShader("a.shader")}, {"a.glsl", "#version 300 es\n#include \"gone.glsl\"\n"},
                                     {"a.shader", "Shader \"T/A\" { " + pass + " }"}},
         "a.shader: a.glsl: cannot include gone.glsl"},
        {"text that does not parse", {{"shaders.json", OneShader("a.shader")}, {"a.glsl", kGlsl},
                                      {"a.shader", "Shader \"T/A\" { SubShader { Pass { ZTest Sideways @PROGRAMS@ } } }"}},
         "a.shader: the text does not parse"},
        {"a malformed description", {{"shaders.json", "{\"shaders\": [{\"passes\": 3}]}"}}, "shader 0: expected"},
        {"a value the text never names", {{"shaders.json", "{\"shaders\": [{\"text\": \"a.shader\", \"values\": {\"NMAE\": \"A\"}, "
                                                           "\"passes\": [{\"glsl\": \"a.glsl\"}]}]}"},
                                          {"a.glsl", kGlsl}, {"a.shader", "Shader \"T/@NAME@\" { " + pass + " }"}},
         "a.shader: the text has no @NMAE@"},
        {"broken JSON", {{"shaders.json", "{\"shaders\": ["}}, "shaders.json: "},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(BuildFolder(c.files, error)) << c.what;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.what << ": " << error;
        // A failed build must leave no shaders behind, even if it got past some of them. It also
        // means the next row starts from an empty list.
        EXPECT_TRUE(m_Built.empty()) << c.what;
    }
}

// One text, several named variants: each entry's values replace the text's markers.
TEST_F(ShaderBuilderTest, ValuesMakeNamedVariantsOfOneText)
{
    // The values become the text's @NAME@ and @BLEND@. entry("T/A", "One One", "A") turns the
    // shared text into a shader called T/A with "Blend One One", whose GLSL is built with the
    // define A.
    auto entry = [](const std::string& name, const std::string& blend, const std::string& define) {
        return "{\"text\": \"a.shader\", \"values\": {\"NAME\": \"" + name + "\", \"BLEND\": \"" + blend +
               "\"}, \"passes\": [{\"glsl\": \"a.glsl\", \"defines\": [\"" + define + "\"]}]}";
    };
    const std::string json = "{\"shaders\": [" + entry("T/A", "One One", "A") + ", " + entry("T/B", "SrcAlpha OneMinusSrcAlpha", "B") + "]}";
    std::string error;
    ASSERT_TRUE(BuildFolder({{"shaders.json", json}, {"a.glsl", kGlsl},
                             {"a.shader", "Shader \"@NAME@\" { SubShader { Pass { Blend @BLEND@ @PROGRAMS@ } } }"}},
                            error))
        << error;
    ASSERT_EQ(2u, m_Built.size());
    // Built shaders follow the order of the JSON entries, and the declared name is the one after
    // replacement, not "@NAME@".
    EXPECT_EQ("T/A", m_Built[0].declaredName);
    EXPECT_EQ("T/B", m_Built[1].declaredName);
}

TEST_F(ShaderBuilderTest, GlslThatDoesNotCompileFailsWhenTheValidatorIsInstalled)
{
    // The expected failure is tied to this external tool, so without it the test is skipped
    // instead of reporting a false failure.
    if (!std::filesystem::exists("/usr/bin/glslangValidator"))
        GTEST_SKIP() << "glslangValidator is not installed";
    // The undefined name sits only in the VERTEX part and the fragment part is valid, so the error
    // must point to the vert stage.
    const std::string broken = "#version 300 es\n#ifdef VERTEX\nvoid main() { gl_Position = undefinedThing; }\n#endif\n"
                               "#ifdef FRAGMENT\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    std::string error;
    EXPECT_FALSE(BuildFolder({{"shaders.json", OneShader("a.shader")}, {"a.glsl", broken},
                              {"a.shader", "Shader \"T/A\" { SubShader { Pass { @PROGRAMS@ } } }"}},
                             error));
    EXPECT_NE(std::string::npos, error.find("GLSL that does not compile: a.shader (vert stage)")) << error;
}

// Shared GLSL (the receivers' shadows) is pasted where a line includes it; other lines that
// merely mention an include stay as they are.
TEST_F(ShaderBuilderTest, IncludedGlslIsPastedAtItsLine)
{
    // part.glsl ends without a newline, yet "two" and "after" must land on separate lines. There
    // is no file called x, so treating the commented mention as an include would make the read
    // fail.
    const std::string folder = Folder({{"a.glsl", "#version 300 es\nbefore\n#include \"part.glsl\"\nafter // #include \"x\"\n"},
                                       {"part.glsl", "one\ntwo"}});
    std::string source, error;
    ASSERT_TRUE(ReadGlslSource(folder, "a.glsl", source, error)) << error;
    EXPECT_EQ("#version 300 es\nbefore\none\ntwo\nafter // #include \"x\"\n", source);
    EXPECT_FALSE(ReadGlslSource(folder, "gone.glsl", source, error));
    // Only the file name appears here. In a full build the same message is expected behind the
    // shader's name, as in "a.shader: cannot read gone.glsl".
    EXPECT_EQ("cannot read gone.glsl", error);
}

// Works on strings alone, so it needs no fixture.
TEST(GlslDefines, DefinesFollowTheVersionLine)
{
    struct Case
    {
        const char* source;
        std::vector<std::string> names;
        bool ok;
        const char* code;
    };
    // Defines must come after the version line, since GLSL allows only comments and white space
    // before it. They keep the order given: A and B become two lines ahead of body. In the third
    // row the version line has no newline, so one must be added before "#define A". Another
    // version, or an empty source, is refused even when there is nothing to insert.
    const Case cases[] = {
        {"#version 300 es\nbody\n", {}, true, "#version 300 es\nbody\n"},
        {"#version 300 es\nbody\n", {"A", "B"}, true, "#version 300 es\n#define A\n#define B\nbody\n"},
        {"#version 300 es", {"A"}, true, "#version 300 es\n#define A\n"},
        {"#version 100\nbody\n", {}, false, ""},
        {"", {}, false, ""},
    };
    for (const Case& c : cases)
    {
        std::string code, error;
        EXPECT_EQ(c.ok, InsertGlslDefines(c.source, c.names, code, error)) << c.source;
        // The output is compared only on success; the code column of a refused row is just a
        // filler.
        if (c.ok)
        {
            EXPECT_EQ(c.code, code);
        }
    }
}
} // namespace
