// content-builder <content folder> <output data folder> --tool <tool assembly> [--assembly <name>.dll]...
//                 [--graphics-apis CODE,CODE...]
//
// --graphics-apis replaces build.json's "graphicsAPIs" (the order the player selects its device
// by: 16 Metal, 11 OpenGL ES 3, 8 OpenGL ES 2).
// Builds the player's data folder from the described content (build.json and what it names)
// and from the builder scripts of the tool assembly: the engine and the managed runtime start
// over <output>/Managed, the assembly manager opens VuzerAroved.dll, each --assembly (the
// player's list, in dependency order) and the tool assembly last; DerudBuilding.ContentBuild.Run
// makes the scripted roots and resources (the content's shaders are built first, so scripts find
// them by name); then the data builder writes everything in one pass
// into a temporary folder, put in place when whole. Exit 0 built, 1 the build failed (nothing
// changed), 2 usage.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tools/ContentBuilder/ContentBuilderCalls.h"
#include "Tools/DataBuilder/BundleFiles.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ParsedShadersScope.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: content-builder <content folder> <output data folder> --tool <tool assembly> [--assembly <name>.dll]... "
                         "[--graphics-apis CODE,CODE...]\n");
    return 2;
}

// Opens the build's assemblies and the tool assembly in a manager of their own; false, naming
// the assembly, when one does not open.
MonoManager* OpenAssemblies(const std::vector<std::string>& assemblies, const std::string& tool, std::string& error)
{
    std::vector<std::string> names = {"VuzerAroved.dll"};
    names.insert(names.end(), assemblies.begin(), assemblies.end());
    names.push_back(tool);
    MonoManager* manager = CreateObjectFromCode<MonoManager>();
    manager->SetAssemblyNames(names);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (manager->GetImageFromAssemblyIndex((int)i) == nullptr)
        {
            error = names[i] + ": the assembly cannot be opened";
            return nullptr;
        }
    }
    return manager;
}

// The content's shaders, entered by declared name in a shader-name manager of the builder's
// own, so that builder scripts find them with Shader.Find as the player does.
bool BuildShadersForScripts(const DataDescription& description, std::vector<BuiltShader>& shaders, std::string& error)
{
    const bool metal = std::find(description.graphicsAPIs.begin(), description.graphicsAPIs.end(), 16) != description.graphicsAPIs.end();
    if (!BuildContentShaders(description.contentFolder, shaders, error, metal))
        return false;
    ScriptMapper* mapper = CreateObjectFromCode<ScriptMapper>();
    for (const BuiltShader& built : shaders)
        mapper->AddShader(built.shader, built.declaredName);
    SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
    return true;
}

// Runs the builder scripts; false with the script's message when one throws.
bool RunBuilderScripts(MonoManager& manager, std::string& error)
{
    ScriptingImage* tool = manager.GetImageFromAssemblyIndex((int)manager.GetAssemblyNames().size() - 1);
    ScriptingClass* entry = scripting_class_from_name(tool, "DerudBuilding", "ContentBuild");
    if (entry == nullptr)
    {
        error = "the tool assembly has no DerudBuilding.ContentBuild";
        return false;
    }
    ScriptingInvocation invocation(entry, "Run");
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
    {
        Scripting::LogException(exception, 0, "content-builder: a builder script threw: ");
        error = "a builder script failed (its exception is above)";
        return false;
    }
    return true;
}

int Build(const DataDescription& description, const std::string& output, const std::vector<std::string>& assemblies,
          const std::string& tool, int argc, char** argv)
{
    std::string error;
    BuilderEngineScope engine;
    const std::string managed = output + "/Managed";
    std::vector<const char*> runtimeArguments(argv, argv + argc);
    if (!InitializeScriptingRuntimeFromMain(managed.c_str(), managed.c_str(), argc, runtimeArguments.data()))
    {
        std::fprintf(stderr, "content-builder: the managed runtime did not start over %s\n", managed.c_str());
        return 1;
    }
    MonoManager* manager = OpenAssemblies(assemblies, tool, error);
    std::vector<BuiltShader> shaders;
    bool built = manager != nullptr && BuildShadersForScripts(description, shaders, error);
    if (built)
    {
        // Materials the scripts make take their textures and values from parsed shaders.
        ParsedShadersScope parsed(shaders);
        SetContentFolder(description.contentFolder);
        built = RunBuilderScripts(*manager, error);
    }
    if (built)
    {
        ScriptedContent& scripted = GetScriptedContent();
        scripted.assemblies = assemblies;
        scripted.manager = manager;
        scripted.shaders = &shaders;
        built = BuildDataFolderInPlace(description, &scripted, output, DataBuildOptions(), error);
    }
    if (!built)
    {
        std::fprintf(stderr, "content-builder: %s\n", error.c_str());
        return 1;
    }
    std::printf("content-builder: wrote %s (%d scene%s, %d scripted root%s, %d scripted resource%s)\n", output.c_str(),
                (int)description.scenes.size(), description.scenes.size() == 1 ? "" : "s", (int)GetScriptedContent().sceneRoots.size(),
                GetScriptedContent().sceneRoots.size() == 1 ? "" : "s", (int)GetScriptedContent().resources.size(),
                GetScriptedContent().resources.size() == 1 ? "" : "s");
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::string tool;
    std::vector<std::string> assemblies;
    std::vector<std::string> positional;
    std::vector<int> graphicsAPIs;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--tool") == 0 && i + 1 < argc)
            tool = argv[++i];
        else if (std::strcmp(argv[i], "--assembly") == 0 && i + 1 < argc)
            assemblies.push_back(argv[++i]);
        else if (std::strcmp(argv[i], "--graphics-apis") == 0 && i + 1 < argc)
        {
            if (!ParseGraphicsAPICodes(argv[++i], graphicsAPIs))
                return Usage();
        }
        else if (argv[i][0] != '-')
            positional.push_back(argv[i]);
        else
            return Usage();
    }
    if (positional.size() != 2 || tool.empty())
        return Usage();
    std::error_code ignored;
    tool = std::filesystem::absolute(tool, ignored).lexically_normal().string();

    DataDescription description;
    std::string error;
    if (!LoadDataDescription(positional[0], description, error))
    {
        std::fprintf(stderr, "content-builder: %s\n", error.c_str());
        return 1;
    }
    if (!graphicsAPIs.empty())
        description.graphicsAPIs = graphicsAPIs;
    const int status = Build(description, positional[1], assemblies, tool, argc, argv);
    if (status != 0)
        return status;
    if (!WriteBundleFiles(positional[0], positional[1], error))
    {
        std::fprintf(stderr, "content-builder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
