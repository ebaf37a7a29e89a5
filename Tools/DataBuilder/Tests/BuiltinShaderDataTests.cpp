// The built-in shaders as the data builder writes them ("derud default resources", the
// ScriptMapper), read back by the player in a child process (the run time is process-wide).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/Tests/ContentAssemblies.h"

namespace
{
// Builds the content into a data folder and then starts the player on it, each stage in a
// death-test child that leaves through std::_Exit. The build has to come first, since both loading
// stages read the folder it leaves on disk, and the folder's root reaches the children through an
// environment variable. The loading stages look resources up by class and name, count what is
// wrong, print the tally to stderr and turn it into the exit code the parent expects. Engine log
// lines gather in one string per process, which the shader stage searches after its lookups.
std::string g_Log;

// Keeps each line for the later search and passes it on to stderr, where a failing death test
// shows it. Lines longer than 2047 characters are cut by vsnprintf.
bool CollectLog(LogType, const char* format, va_list args)
{
    char line[2048];
    std::vsnprintf(line, sizeof(line), format, args);
    g_Log += line;
    std::fputs(line, stderr);
    return false;
}

// "<root>/Data", as the player expects its data folder inside the application's folder.
std::string DataFolder()
{
    const char* variable = "BUILTIN_SHADER_DATA_ROOT";
    // Set only when absent: a child of the threadsafe style is a new process with another id, and
    // would otherwise work out a folder of its own and miss the one the parent named.
    if (std::getenv(variable) == nullptr)
        setenv(variable, (std::filesystem::temp_directory_path() / ("builtin-shader-data-" + std::to_string(getpid()))).c_str(), 1);
    return std::string(std::getenv(variable)) + "/Data";
}

// Exits 2 when the description does not load, 3 when the build fails or leaves no resource file,
// and 0 otherwise. The old folder goes first, so a resource file from an earlier run cannot
// satisfy the check at the end.
void BuildAndExit(const std::string& folder)
{
    std::filesystem::remove_all(folder);
    // Has to follow the removal above, which would take the assemblies away again.
    CopyContentAssemblies(folder);
    DataDescription description;
    std::string error;
    if (!LoadDataDescription(DERUD_CONTENT_DIR, description, error))
        std::_Exit(2);
    bool built = false;
    {
        // The inner block ends the engine's scope before std::_Exit, which runs no destructors.
        BuilderEngineScope engine;
        built = BuildDataFolder(description, folder, DataBuildOptions(), error);
    }
    if (!built)
        std::fprintf(stderr, "build: %s\n", error.c_str());
    std::_Exit(built && std::filesystem::exists(folder + "/derud default resources") ? 0 : 3);
}

// Starts the engine on the folder and looks the shaders up as the engine's users do; exits 0
// when everything is found, parsed and quiet.
void LoadAndCheckShaders(const std::string& folder)
{
    RuntimeInitialize();
    // Installed before the player starts, so that the messages of the start are collected too.
    SetLogEntryHandler(&CollectLog);
    // The second argument is the folder above Data. Graphics is started only when the first step
    // succeeded.
    const bool started = PlayerInitEngineNoGraphics(folder, std::filesystem::path(folder).parent_path().string()) &&
                         PlayerInitEngineGraphics(false);
    // A failed start counts as one fault, so the exit code is 4 even if the lookups below find
    // everything.
    int faults = started ? 0 : 1;
    Shader* error = Shader::GetDefault();
    // The one shader here that has to be unsupported: it must be loaded and parsed, yet
    // IsSupported has to be false, the reverse of what the two lists below ask.
    if (error == nullptr || error->IsSupported() || error->GetShaderLabShader() == nullptr)
    {
        std::fprintf(stderr, "the error shader is missing or supported\n");
        ++faults;
    }
    const char* builtins[] = {"Internal-BlitCopy.shader", "Internal-Clear.shader", "Internal-Colored.shader",
                              "Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader", "Internal-GUITexture.shader",
                              "Internal-GUITextureBlit.shader", "Font.shader", "Sprites-Default.shader",
                              "Internal-SplashShadowCaster.shader", "Internal-SplashShadowBlur.shader",
                              "Internal-SplashShadowReceiver.shader", "Internal-SplashShadowReceiverSimple.shader"};
    for (const char* name : builtins)
    {
        Shader* shader = dynamic_pptr_cast<Shader>(GetBuiltinResourceManager().GetResource(CLASS_Shader, name));
        if (shader == nullptr || !shader->IsSupported())
        {
            std::fprintf(stderr, "built-in %s: %s\n", name, shader == nullptr ? "missing" : "unsupported");
            ++faults;
        }
    }
    ScriptMapper* mapper = GetScriptMapperPtr();
    const char* named[] = {"Standard", "UI/Default", "UI/Default Font", "Hidden/BlitCopy", "Sprites/Default", "GUI/Text Shader"};
    for (const char* name : named)
    {
        // Without a mapper each of the six names counts as missing. Comparing the name as well
        // catches a lookup that answers with some other shader.
        Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
        if (shader == nullptr || !shader->IsSupported() || shader->GetName() != std::string(name))
        {
            std::fprintf(stderr, "by name %s: %s\n", name, shader == nullptr ? "missing" : "wrong");
            ++faults;
        }
    }
    // The splash screen's images and the quad it shows them on.
    auto* cube = dynamic_pptr_cast<Texture2D>(GetBuiltinResourceManager().GetResource(CLASS_Texture2D, "DerudSplash-cube.png"));
    auto* text = dynamic_pptr_cast<Texture2D>(GetBuiltinResourceManager().GetResource(CLASS_Texture2D, "DerudSplash-text.png"));
    auto* quad = dynamic_pptr_cast<Mesh>(GetBuiltinResourceManager().GetResource(CLASS_Mesh, "Quad.fbx"));
    // The null tests stand before the size tests of the same object, so a missing one is never
    // dereferenced. Whatever is wrong among the three adds one fault.
    if (cube == nullptr || cube->GetDataWidth() != 256 || cube->GetDataHeight() != 256 || text == nullptr ||
        text->GetDataWidth() != 512 || text->GetDataHeight() != 108 || quad == nullptr || quad->GetVertexCount() != 4)
    {
        std::fprintf(stderr, "the splash images or the quad are missing\n");
        ++faults;
    }
    // The text material of elements left without one: the text shader over the built-in font's
    // texture, as the font's own material is.
    auto* fontMat = dynamic_pptr_cast<Derud::Material>(GetBuiltinResourceManager().GetResource(CLASS_Material, "Font.mat"));
    auto* fontShader = dynamic_pptr_cast<Shader>(GetBuiltinResourceManager().GetResource(CLASS_Shader, "Font.shader"));
    auto* fontTexture = dynamic_pptr_cast<Texture2D>(GetBuiltinResourceManager().GetResource(CLASS_Texture2D, "Arial.ttf"));
    DuvoraDod::FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    // Shader and texture are compared by address: the material has to point at the very objects
    // the lookups by name return, not at equal copies.
    if (fontMat == nullptr || fontShader == nullptr || fontMat->GetShader() != fontShader || fontTexture == nullptr ||
        fontMat->GetTexture(mainTex) != fontTexture)
    {
        std::fprintf(stderr, "Font.mat: %s\n", fontMat == nullptr ? "missing" : "not the text shader over the font's texture");
        ++faults;
    }
    // A wrong pass count prints no line of its own and shows only in the tally.
    if (Shader* clear = Shader::GetScreenClearShader(); clear == nullptr || clear->GetShaderLabShader()->GetSubShader(0).GetPassCount() != 8)
        ++faults;
    // Searched after the lookups, because a shader loaded by one of them may log its warning only
    // then. Any number of such lines adds one fault.
    if (g_Log.find("WARNING: Shader") != std::string::npos || g_Log.find("could not be loaded") != std::string::npos)
        ++faults;
    std::fprintf(stderr, "shader faults: %d\n", faults);
    // Taken down in the reverse order of the start: the player first, then the run time under it.
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(faults == 0 ? 0 : 4);
}

// Starts the engine on the folder and looks up by name, as Resources.GetBuiltinResource does, the
// splash ground, the notices' images and the engine's scripts; exits 0 when all are there.
void LoadAndCheckNamedResources(const std::string& folder)
{
    RuntimeInitialize();
    SetLogEntryHandler(&CollectLog);
    const bool started = PlayerInitEngineNoGraphics(folder, std::filesystem::path(folder).parent_path().string()) &&
                         PlayerInitEngineGraphics(false);
    int faults = started ? 0 : 1;
    // The expected size of a picture and the colour at one probe point (x, y), which tells the
    // made picture from a blank one of the same size.
    struct Image
    {
        const char* name;
        int width, height;
        int x, y;
        ColorRGBA32 pixel;
    };
    const Image images[] = {
        {"DerudSplashBack.png", 32, 32, 16, 16, ColorRGBA32(34, 34, 34, 255)},
        {"EscToExit_back.png", 256, 64, 128, 32, ColorRGBA32(0, 0, 0, 160)},
        {"EscToExit_text.png", 256, 64, 0, 0, ColorRGBA32(255, 255, 255, 0)},
        {"WarningSign.psd", 64, 64, 32, 8, ColorRGBA32(255, 204, 0, 255)},
    };
    for (const Image& image : images)
    {
        auto* texture = dynamic_pptr_cast<Texture2D>(GetBuiltinResourceManager().GetResource(CLASS_Texture2D, image.name));
        const ColorRGBA32 at = texture != nullptr ? ColorRGBA32(texture->GetPixel(0, image.x, image.y)) : ColorRGBA32(0, 0, 0, 0);
        if (texture == nullptr || texture->GetDataWidth() != image.width || texture->GetDataHeight() != image.height ||
            at.r != image.pixel.r || at.g != image.pixel.g || at.b != image.pixel.b || at.a != image.pixel.a)
        {
            std::fprintf(stderr, "built-in %s: %s\n", image.name, texture == nullptr ? "missing" : "not the picture made");
            ++faults;
        }
    }
    // The primitives under their older names: the same shapes as the ones primitives are made
    // with today, found by name and at their rows of the resource file.
    const std::pair<const char*, const char*> primitives[] = {
        {"Sphere.fbx", "New-Sphere.fbx"}, {"Cylinder.fbx", "New-Cylinder.fbx"},
        {"Plane.fbx", "New-Plane.fbx"}, {"Capsule.fbx", "New-Capsule.fbx"}};
    for (const auto& [older, current] : primitives)
    {
        auto* mesh = dynamic_pptr_cast<Mesh>(GetBuiltinResourceManager().GetResource(CLASS_Mesh, older));
        auto* same = dynamic_pptr_cast<Mesh>(GetBuiltinResourceManager().GetResource(CLASS_Mesh, current));
        // The id reached through the file's path and the table's row, without the lookup by name;
        // the check below wants both ways to end at the same object.
        const int atRow = GetPersistentManager().GetInstanceIDFromPathAndFileID(
            BuiltinResourceManager::kResourcePath, BuiltinResourceManager::GetTableFileID(CLASS_Mesh, older));
        // The older name has to be an object of its own, so mesh == same is a fault. Sameness of
        // shape is judged by vertex count, primitive count and the extent of the bounds, not
        // vertex by vertex.
        if (mesh == nullptr || same == nullptr || mesh == same || mesh->GetInstanceID() != atRow ||
            GetBuiltinResourceManager().GetResourceInstanceID(CLASS_Mesh, older) != atRow ||
            mesh->GetVertexCount() != same->GetVertexCount() || mesh->GetPrimitiveCount() != same->GetPrimitiveCount() ||
            !(mesh->GetBounds().GetExtent() == same->GetBounds().GetExtent()) || std::string(mesh->GetName()) != older)
        {
            std::fprintf(stderr, "built-in %s: %s\n", older, mesh == nullptr ? "missing" : "not the primitive at its row");
            ++faults;
        }
    }
    for (const char* name : {"DeveloperConsole", "UserAuthorizationDialog", "GUISkin"})
    {
        auto* script = dynamic_pptr_cast<MonoScript>(GetBuiltinResourceManager().GetResource(CLASS_MonoScript, name));
        // The class name is compared too, so a script stored under the right resource name but for
        // another class is a fault.
        if (script == nullptr || std::string(script->GetScriptClassName().c_str()) != name)
        {
            std::fprintf(stderr, "built-in script %s: %s\n", name, script == nullptr ? "missing" : "another class");
            ++faults;
        }
    }
    std::fprintf(stderr, "named resource faults: %d\n", faults);
    PlayerCleanup(true);
    RuntimeCleanup();
    std::_Exit(faults == 0 ? 0 : 4);
}

class BuiltinShaderDataDeathTest : public ::testing::Test
{
protected:
    // The threadsafe style runs the test program anew for each child instead of continuing a fork
    // of the parent, so no engine state passes from one stage to the next.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // Runs in the parent once the suite is done. The children leave through std::_Exit before they
    // get here, so the folder survives from one stage to the next.
    static void TearDownTestSuite()
    {
        if (const char* root = std::getenv("BUILTIN_SHADER_DATA_ROOT"))
            std::filesystem::remove_all(root);
    }
};

TEST_F(BuiltinShaderDataDeathTest, ThePlayerFindsEveryBuiltInShaderByResourceAndByName)
{
    const std::string folder = DataFolder();
    EXPECT_EXIT(BuildAndExit(folder), ::testing::ExitedWithCode(0), "");
    // Both the exit code and the printed tally have to fit. Ten faults would print "shader faults:
    // 10", which does not contain the expected text.
    EXPECT_EXIT(LoadAndCheckShaders(folder), ::testing::ExitedWithCode(0), "shader faults: 0");
    EXPECT_EXIT(LoadAndCheckNamedResources(folder), ::testing::ExitedWithCode(0), "named resource faults: 0");
}
} // namespace
