// Native bodies of DerudTesting.Engine's shader loading (Runner/EngineShaderLoading.cs): shaders
// built by the shader build tool from a folder of the suite (shader text, GLSL and shaders.json,
// as Content/Shaders holds them), parsed for the running device and found by their declared
// names, by Engine.LoadedShader and by the script API's Shader.Find alike (as a player finds the
// shaders its build included). They live until the object model goes. Main thread, after
// Engine.StartGraphics.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/GraphicsHelper/GraphicsHelper.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Tools/ScriptTestHost/GraphicsHostCalls.h"
#include "bindings/GLBindings.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

namespace
{
std::map<std::string, PPtr<Shader>> gLoaded;

// The suite's folder: the one holding its Goldens folder.
std::string SuiteFolder()
{
    const std::string goldens = script_test_host::GoldenPath(".");
    const size_t goldensStart = goldens.rfind('/', goldens.size() > 2 ? goldens.size() - 3 : 0);
    return goldensStart == std::string::npos ? std::string(".") : goldens.substr(0, goldensStart);
}

// The shader-name manager Shader.Find asks; the host makes one when no content brought it.
ScriptMapper& SuiteScriptMapper()
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr)
    {
        mapper = CreateObjectFromCode<ScriptMapper>();
        SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
    }
    return *mapper;
}

// Builds the shaders of the folder whose text file `only` names (every one when empty), parses
// them and makes them found by name. "" on success, else the build tool's message.
std::string BuildShaderFolder(const std::string& path, const std::string& only)
{
    // Sub-programs are chosen by the running device's names ("gles3 ").
    ConfigureShaderParserForCurrentDevice();
    std::vector<ShaderSource> sources;
    std::string error;
    std::vector<BuiltShader> built;
    ShaderBuildOptions options;
    options.validateGlsl = false;
    if (!LoadShaderSources(path, sources, error))
        return error;
    if (!only.empty())
        sources.erase(std::remove_if(sources.begin(), sources.end(), [&](const ShaderSource& s) { return s.textFile != only; }),
                      sources.end());
    if (!BuildShaders(path, sources, options, built, error))
        return error;
    for (BuiltShader& shader : built)
    {
        if (!shader.shader->PrepareParseOfBuildBlock())
            return shader.declaredName + ": its program block does not decode";
        ParseShaderIfNeeded(shader.shader);
        gLoaded[shader.declaredName] = PPtr<Shader>(shader.shader);
        SuiteScriptMapper().AddShader(shader.shader, shader.declaredName);
    }
    return "";
}

// The folder is named relative to the suite's folder ("Shaders") or by an absolute path. "" on success,
// else the build tool's message.
ScriptingString* LoadShaders(ICallString folder)
{
    const std::string named = folder.AsUTF8();
    const std::string path = !named.empty() && named[0] == '/' ? named : SuiteFolder() + "/" + named;
    return scripting_string_new(BuildShaderFolder(path, "").c_str());
}

ScriptingObject* LoadedShader(ICallString name)
{
    auto found = gLoaded.find(name.AsUTF8());
    return found != gLoaded.end() ? Scripting::ScriptingWrapperFor(found->second.Resolve()) : nullptr;
}

ScriptingString* ContentShadersFolder()
{
    return scripting_string_new(DERUD_CONTENT_SHADERS_DIR);
}

// As before any Material.SetPass: no current pass.
void ForgetCurrentPass()
{
    SetCurrentPassChannels(nullptr);
}

}

namespace script_test_host
{
std::string UseContentClearShader()
{
    const std::string error = BuildShaderFolder(DERUD_CONTENT_SHADERS_DIR, "Internal-Clear.shader");
    if (error.empty())
        GraphicsHelper::SetClearShaderForTests(gLoaded["Hidden/InternalClear"].Resolve());
    return error;
}
}

namespace
{
void RegisterShaderLoadHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::ForgetCurrentPass", (const void*)&ForgetCurrentPass);
    scripting_add_internal_call("DerudTesting.Engine::LoadShaders", (const void*)&LoadShaders);
    scripting_add_internal_call("DerudTesting.Engine::LoadedShader", (const void*)&LoadedShader);
    scripting_add_internal_call("DerudTesting.Engine::ContentShadersFolder", (const void*)&ContentShadersFolder);
}

InternalCallRegistration sShaderLoadHostCallsRegistration(&RegisterShaderLoadHostCalls);
}
