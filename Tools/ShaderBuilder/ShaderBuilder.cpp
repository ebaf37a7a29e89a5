#include "Tools/ShaderBuilder/ShaderBuilder.h"

#include <lz4hc.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/GpuProgramBlob.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Tools/ShaderBuilder/MetalFromGlsl.h"

namespace
{
const char kProgramMarker[] = "@PROGRAMS@";
const char kDescriptionFile[] = "shaders.json";
// GLSL ES 3.00 records, run by the OpenGL ES 3 device ("gles3 " sub-programs).
constexpr int kGlslEs3ProgramType = 4;

// Sources are host files read before any engine file system is up (the tool runs without one).
bool ReadStringFromFile(std::string* text, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ReadStrings(const rapidjson::Value& array, std::vector<std::string>& out)
{
    if (!array.IsArray())
        return false;
    for (const rapidjson::Value& item : array.GetArray())
    {
        if (!item.IsString())
            return false;
        out.emplace_back(item.GetString(), item.GetStringLength());
    }
    return true;
}

bool ReadPass(const rapidjson::Value& value, ShaderPassSource& pass)
{
    if (!value.IsObject() || !value.HasMember("glsl") || !value["glsl"].IsString())
        return false;
    pass.glslFile = value["glsl"].GetString();
    if (value.HasMember("keywords"))
    {
        const rapidjson::Value& sets = value["keywords"];
        if (!sets.IsArray() || sets.Empty())
            return false;
        for (const rapidjson::Value& set : sets.GetArray())
        {
            pass.keywordSets.emplace_back();
            if (!ReadStrings(set, pass.keywordSets.back()))
                return false;
        }
    }
    else
        pass.keywordSets.emplace_back();
    return !value.HasMember("defines") || ReadStrings(value["defines"], pass.defines);
}

std::string KeywordsText(const std::vector<std::string>& keywords)
{
    std::string text = "Keywords {";
    for (const std::string& keyword : keywords)
        text += " \"" + keyword + "\"";
    return text + " }";
}

// One shader on its way: its records, the text with the markers replaced, the parsed model's
// names.
struct ShaderWork
{
    const ShaderSource* source = nullptr;
    std::vector<std::vector<uint8_t>> records;
    std::string text;
    std::string declaredName;
    std::vector<std::string> referencedNames; // fallback, UsePass and Dependency shaders, in order
};

int AddRecord(ShaderWork& work, std::vector<uint8_t> record)
{
    for (size_t i = 0; i < work.records.size(); ++i)
        if (work.records[i] == record)
            return (int)i;
    work.records.push_back(std::move(record));
    return (int)work.records.size() - 1;
}

// Each "@KEY@" of the text becomes its value; a key the text never names is a fault, so a
// misspelt key does not silently build an unchanged variant.
bool ReplaceValues(const ShaderSource& source, std::string& text, std::string& error)
{
    for (const auto& [key, value] : source.values)
    {
        const std::string marker = "@" + key + "@";
        size_t at = text.find(marker);
        if (at == std::string::npos)
        {
            error = source.textFile + ": the text has no " + marker;
            return false;
        }
        for (; at != std::string::npos; at = text.find(marker, at + value.size()))
            text.replace(at, marker.size(), value);
    }
    return true;
}

// The Metal device's pair of records for one GLSL record, and their sub-program lines; nothing
// (and the reason printed) when the source has no Metal form.
void AddMetalPrograms(ShaderWork& work, const std::vector<std::string>& keywords, const std::string& code, std::string& vertex,
                      std::string& fragment)
{
    MetalStageProgram stages[2];
    std::string why;
    if (!MakeMetalPrograms(code, stages[0], stages[1], why))
    {
        std::printf("shader-builder: %s: no Metal programs for {%s}: %s\n", work.source->textFile.c_str(),
                    KeywordsText(keywords).c_str(), why.c_str());
        return;
    }
    int indices[2];
    for (int s = 0; s < 2; ++s)
    {
        GpuProgramRecordBindings bindings;
        for (size_t a = 0; a < stages[s].attributeChannels.size(); ++a)
            bindings.channels.push_back({stages[s].attributeChannels[a], kVertexCompAttrib0 + (int)a});
        if (stages[s].constantBytes > 0)
        {
            bindings.constantBuffer = s == 0 ? "VertexGlobals" : "FragmentGlobals";
            bindings.constantBufferSize = stages[s].constantBytes;
            for (const MetalStageValue& v : stages[s].values)
                bindings.values.push_back({v.name, kShaderParamFloat, v.columns, v.matrix, v.offset});
        }
        for (const MetalStageTexture& t : stages[s].textures)
            bindings.textures.push_back({t.name, t.slot, t.cube ? (int)kTexDimCUBE : (int)kTexDim2D, t.slot});
        indices[s] = AddRecord(work, WriteGpuProgramRecord(s == 0 ? kShaderGpuProgramMetalVS : kShaderGpuProgramMetalFS, keywords,
                                                           stages[s].code, bindings));
    }
    vertex += Format(" SubProgram \"metal \" { %s GpuProgramIndex %d }", KeywordsText(keywords).c_str(), indices[0]);
    fragment += Format(" SubProgram \"metal \" { %s GpuProgramIndex %d }", KeywordsText(keywords).c_str(), indices[1]);
}

bool ExpandPrograms(const std::string& folder, ShaderWork& work, bool metalPrograms, std::vector<std::string>& glslCodes,
                    std::string& error)
{
    const ShaderSource& source = *work.source;
    std::string text;
    if (!ReadStringFromFile(&text, folder + "/" + source.textFile))
    {
        error = source.textFile + ": cannot read the shader text";
        return false;
    }
    if (!ReplaceValues(source, text, error))
        return false;
    size_t markers = 0;
    for (size_t at = text.find(kProgramMarker); at != std::string::npos; at = text.find(kProgramMarker, at + 1))
        ++markers;
    if (markers != source.passes.size())
    {
        error = Format("%s: %d program markers but %d passes described", source.textFile.c_str(), (int)markers, (int)source.passes.size());
        return false;
    }
    std::string expanded;
    size_t from = 0;
    for (const ShaderPassSource& pass : source.passes)
    {
        const size_t at = text.find(kProgramMarker, from);
        expanded += text.substr(from, at - from);
        from = at + sizeof(kProgramMarker) - 1;
        std::string glsl;
        if (!ReadGlslSource(folder, pass.glslFile, glsl, error))
        {
            error = source.textFile + ": " + error;
            return false;
        }
        std::string vertex = "Program \"vp\" {", fragment = "Program \"fp\" {";
        for (const std::vector<std::string>& keywords : pass.keywordSets)
        {
            std::vector<std::string> names = pass.defines;
            names.insert(names.end(), keywords.begin(), keywords.end());
            std::string code;
            if (!InsertGlslDefines(glsl, names, code, error))
            {
                error = pass.glslFile + ": " + error;
                return false;
            }
            glslCodes.push_back(code);
            const int vertexIndex = AddRecord(work, WriteGpuProgramRecord(kGlslEs3ProgramType, keywords, code));
            const int fragmentIndex = AddRecord(work, WriteGpuProgramRecord(kGlslEs3ProgramType, keywords, ""));
            vertex += Format(" SubProgram \"gles3 \" { %s GpuProgramIndex %d }", KeywordsText(keywords).c_str(), vertexIndex);
            fragment += Format(" SubProgram \"gles3 \" { %s GpuProgramIndex %d }", KeywordsText(keywords).c_str(), fragmentIndex);
            if (metalPrograms)
                AddMetalPrograms(work, keywords, code, vertex, fragment);
        }
        expanded += vertex + " } " + fragment + " }";
    }
    expanded += text.substr(from);
    work.text = expanded;
    return true;
}

bool ReadNames(ShaderWork& work, std::string& error)
{
    ShaderErrors errors;
    DuvoraDod::ParserShader* parsed = DuvoraDod::PreParseShader(work.text.data(), work.text.size(), DuvoraDod::kRendererNull, errors);
    if (parsed == nullptr || errors.HasErrors())
    {
        error = work.source->textFile + ": the text does not parse:";
        for (const ShaderErrors::ShaderError& e : errors.GetErrors())
            error += Format("\n  line %d: %s", e.line, e.message.c_str());
        DuvoraDod::DestroyParsedShader(parsed);
        return false;
    }
    work.declaredName = parsed->m_Name;
    auto reference = [&](const std::string& name) {
        if (!name.empty() && std::find(work.referencedNames.begin(), work.referencedNames.end(), name) == work.referencedNames.end())
            work.referencedNames.push_back(name);
    };
    if (!parsed->m_FallbackOff)
        reference(parsed->m_FallbackName);
    for (const DuvoraDod::ParserSubShader* sub : parsed->m_SubShaders)
        for (const DuvoraDod::ParserBasePass* pass : sub->m_Passes)
            if (pass->m_Type == DuvoraDod::ParserBasePass::kUse)
            {
                const std::string& name = static_cast<const DuvoraDod::ParserUsePass*>(pass)->m_Name;
                const size_t slash = name.rfind('/');
                if (slash != std::string::npos && slash > 0)
                    reference(name.substr(0, slash));
            }
    for (const auto& dependency : parsed->m_Dependencies)
        reference(dependency.second);
    DuvoraDod::DestroyParsedShader(parsed);
    return true;
}

bool CompressBlock(const std::vector<uint8_t>& block, std::vector<uint8_t>& out)
{
    out.resize((size_t)LZ4_compressBound((int)block.size()));
    const int written = LZ4_compress_HC((const char*)block.data(), (char*)out.data(), (int)block.size(), (int)out.size(), LZ4HC_CLEVEL_MAX);
    out.resize(written > 0 ? (size_t)written : 0);
    return written > 0;
}

std::string FindGlslValidator()
{
    const char* path = std::getenv("PATH");
    std::string paths = path != nullptr ? path : "";
    size_t from = 0;
    while (from <= paths.size())
    {
        size_t end = paths.find(':', from);
        if (end == std::string::npos)
            end = paths.size();
        const std::string candidate = paths.substr(from, end - from) + "/glslangValidator";
        if (end > from && std::filesystem::exists(candidate))
            return candidate;
        from = end + 1;
    }
    return std::string();
}

// Checks each stage of every record's code the way the device splits it (the stage's define
// after the version line), all in one run of the validator: it takes many files at once.
bool ValidateGlsl(const std::string& validator, const std::vector<std::pair<std::string, std::string>>& codes, std::string& error)
{
    static const struct
    {
        const char* define;
        const char* extension;
    } kStages[] = {{"VERTEX", "vert"}, {"FRAGMENT", "frag"}};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / Format("derud-shader-builder-%d", (int)getpid());
    std::filesystem::create_directories(folder);
    std::string command = "'" + validator + "'";
    std::map<std::string, std::string> sourceOfFile;
    for (size_t i = 0; i < codes.size(); ++i)
    {
        for (const auto& stage : kStages)
        {
            std::string source;
            if (!InsertGlslDefines(codes[i].second, {stage.define}, source, error))
                return false;
            const std::string name = Format("%d.%s", (int)i, stage.extension);
            std::ofstream((folder / name).string(), std::ios::binary) << source;
            command += " '" + (folder / name).string() + "'";
            sourceOfFile[name] = codes[i].first + " (" + stage.extension + " stage)";
        }
    }
    command += " 2>&1";
    std::string output;
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
            output += buffer;
        status = pclose(pipe);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (status == 0)
        return true;
    // Name the sources of the files the validator complained about.
    error = "GLSL that does not compile:";
    for (const auto& [name, what] : sourceOfFile)
        if (output.find(folder.string() + "/" + name) != std::string::npos && output.find("ERROR", output.find(folder.string() + "/" + name)) != std::string::npos)
            error += " " + what;
    error += "\n" + output;
    return false;
}

void DestroyBuilt(std::vector<BuiltShader>& built)
{
    for (BuiltShader& b : built)
        DestroySingleObject(b.shader);
    built.clear();
}
} // namespace

bool ReadGlslSource(const std::string& folder, const std::string& file, std::string& source, std::string& error)
{
    std::string text;
    if (!ReadStringFromFile(&text, folder + "/" + file))
    {
        error = "cannot read " + file;
        return false;
    }
    source.clear();
    static const std::string kInclude = "#include \"";
    size_t from = 0;
    while (from < text.size())
    {
        size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(from, end - from);
        from = end;
        if (line.compare(0, kInclude.size(), kInclude) != 0)
        {
            source += line;
            continue;
        }
        const size_t close = line.find('"', kInclude.size());
        const std::string name = close == std::string::npos ? std::string() : line.substr(kInclude.size(), close - kInclude.size());
        std::string included;
        // One level: an included file is pasted as it stands.
        if (name.empty() || !ReadStringFromFile(&included, folder + "/" + name))
        {
            error = file + ": cannot include " + (name.empty() ? line : name);
            return false;
        }
        source += included;
        if (!included.empty() && included.back() != '\n')
            source += '\n';
    }
    return true;
}

bool InsertGlslDefines(const std::string& source, const std::vector<std::string>& names, std::string& code, std::string& error)
{
    const size_t lineEnd = source.find('\n');
    const std::string first = source.substr(0, lineEnd);
    if (first.compare(0, 15, "#version 300 es") != 0)
    {
        error = "the first line must be \"#version 300 es\"";
        return false;
    }
    code = first + "\n";
    for (const std::string& name : names)
        code += "#define " + name + "\n";
    if (lineEnd != std::string::npos)
        code += source.substr(lineEnd + 1);
    return true;
}

bool LoadShaderSources(const std::string& shaderFolder, std::vector<ShaderSource>& out, std::string& error)
{
    out.clear();
    const std::string path = shaderFolder + "/" + kDescriptionFile;
    std::string json;
    if (!ReadStringFromFile(&json, path))
    {
        error = path + ": cannot read the file";
        return false;
    }
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    if (document.HasParseError())
    {
        error = Format("%s: %s (offset %d)", path.c_str(), rapidjson::GetParseError_En(document.GetParseError()), (int)document.GetErrorOffset());
        return false;
    }
    if (!document.IsObject() || !document.HasMember("shaders") || !document["shaders"].IsArray())
    {
        error = path + ": expected an object with a \"shaders\" array";
        return false;
    }
    for (const rapidjson::Value& entry : document["shaders"].GetArray())
    {
        ShaderSource source;
        bool ok = entry.IsObject() && entry.HasMember("text") && entry["text"].IsString();
        if (ok)
            source.textFile = entry["text"].GetString();
        if (ok && entry.HasMember("resource"))
        {
            ok = entry["resource"].IsString();
            if (ok)
                source.resourceName = entry["resource"].GetString();
        }
        if (ok && entry.HasMember("values"))
        {
            ok = entry["values"].IsObject();
            for (auto it = ok ? entry["values"].MemberBegin() : entry["values"].MemberEnd(); ok && it != entry["values"].MemberEnd(); ++it)
            {
                ok = it->value.IsString() && it->name.GetStringLength() > 0;
                if (ok)
                    source.values.emplace_back(it->name.GetString(), it->value.GetString());
            }
        }
        if (ok && entry.HasMember("passes"))
        {
            ok = entry["passes"].IsArray();
            for (rapidjson::SizeType i = 0; ok && i < entry["passes"].Size(); ++i)
            {
                source.passes.emplace_back();
                ok = ReadPass(entry["passes"][i], source.passes.back());
            }
        }
        if (!ok)
        {
            error = Format("%s: shader %d: expected {\"text\": string, \"resource\": string, \"passes\": [{\"glsl\": string, "
                           "\"keywords\": [[string]], \"defines\": [string]}], \"values\": {string: string}}",
                           path.c_str(), (int)out.size());
            out.clear();
            return false;
        }
        out.push_back(std::move(source));
    }
    return true;
}

bool BuildShaders(const std::string& shaderFolder, const std::vector<ShaderSource>& sources, const ShaderBuildOptions& options,
                  std::vector<BuiltShader>& out, std::string& error)
{
    out.clear();
    const std::string validator = options.validateGlsl ? FindGlslValidator() : std::string();
    std::vector<ShaderWork> works(sources.size());
    std::map<std::string, size_t> byName;
    std::vector<std::pair<std::string, std::string>> allCodes; // (text file, record code)
    for (size_t i = 0; i < sources.size(); ++i)
    {
        ShaderWork& work = works[i];
        work.source = &sources[i];
        std::vector<std::string> codes;
        if (!ExpandPrograms(shaderFolder, work, options.metalPrograms, codes, error) || !ReadNames(work, error))
            return false;
        if (!byName.insert({work.declaredName, i}).second)
        {
            error = sources[i].textFile + ": a second shader named '" + work.declaredName + "'";
            return false;
        }
        for (const std::string& code : codes)
            allCodes.push_back({sources[i].textFile, code});
    }
    if (!validator.empty() && !allCodes.empty() && !ValidateGlsl(validator, allCodes, error))
        return false;

    for (size_t i = 0; i < works.size(); ++i)
    {
        BuiltShader built;
        // Made without being awakened: the shader is parsed once, below, from its built block.
        built.shader = dynamic_pptr_cast<Shader>(Object::Produce(CLASS_Shader));
        built.resourceName = sources[i].resourceName;
        built.declaredName = works[i].declaredName;
        built.recordCount = (int)works[i].records.size();
        built.shader->SetName(works[i].declaredName.c_str());
        built.shader->SetScriptDontDirty(TextAsset::ScriptString(works[i].text.c_str(), works[i].text.size()));
        out.push_back(built);
    }
    for (size_t i = 0; i < works.size(); ++i)
    {
        Shader& shader = *out[i].shader;
        for (const std::string& name : works[i].referencedNames)
        {
            auto found = byName.find(name);
            if (found == byName.end())
            {
                error = sources[i].textFile + ": shader '" + name + "' is not among the built shaders";
                DestroyBuilt(out);
                return false;
            }
            shader.GetDependencies().push_back(PPtr<Shader>(out[found->second].shader));
        }
        shader.SetBaked(true);
        std::vector<uint8_t> compressed;
        const std::vector<uint8_t> block = ShaderProgramBlock::Build(works[i].records);
        if (!CompressBlock(block, compressed))
        {
            error = sources[i].textFile + ": the program block does not compress";
            DestroyBuilt(out);
            return false;
        }
        shader.SetBuildProgramBlock(std::move(compressed), (uint32_t)block.size());
    }

    // The check parse, on the null device as the tool has no other.
    NullGfxDevice nullDevice;
    GfxDevice* previous = GetUncheckedGfxDevice();
    if (previous == nullptr)
        SetGfxDevice(&nullDevice);
    bool checked = true;
    {
        ScopedLogCapture log;
        for (BuiltShader& built : out)
            checked = checked && built.shader->PrepareParseOfBuildBlock();
        for (BuiltShader& built : out)
            ParseShaderIfNeeded(built.shader);
        for (size_t i = 0; checked && i < out.size(); ++i)
        {
            if (!out[i].shader->IsSupported())
            {
                error = sources[i].textFile + ": the engine does not accept the built shader";
                checked = false;
            }
        }
        if (checked && (log.Contains("WARNING: Shader") || log.Contains("binary shader data") || log.Contains("not found") ||
                        log.Contains("Creation of internal variant")))
        {
            error = "the built shaders parse with warnings:\n" + log.Text();
            checked = false;
        }
    }
    // The runtime forms made for the check hold programs of the null device: release them now.
    for (BuiltShader& built : out)
        built.shader->MainThreadCleanup();
    if (previous == nullptr)
        SetGfxDevice(nullptr);
    if (!checked)
        DestroyBuilt(out);
    return checked;
}

// --- the data builder's part ----------------------------------------------------------------------

bool BuildContentShaders(const std::string& contentFolder, std::vector<BuiltShader>& out, std::string& error, bool metalPrograms)
{
    out.clear();
    const std::string folder = contentFolder + "/Shaders";
    if (!std::filesystem::exists(folder + "/" + kDescriptionFile))
        return true;
    std::vector<ShaderSource> sources;
    ShaderBuildOptions options;
    options.metalPrograms = metalPrograms;
    return LoadShaderSources(folder, sources, error) && BuildShaders(folder, sources, options, out, error);
}

int64_t GetBuiltinResourcesFileID(const std::vector<BuiltShader>& shaders, size_t index)
{
    // Above the table's highest id (12001), clear of rows added later.
    constexpr int64_t kFirstNameOnlyFileID = 20000;
    const BuiltShader& shader = shaders[index];
    if (!shader.resourceName.empty())
        return BuiltinResourceManager::GetTableFileID(CLASS_Shader, shader.resourceName.c_str());
    return kFirstNameOnlyFileID + (int64_t)index;
}

void AddShadersToManager(Object& manager, const std::vector<BuiltShader>& shaders)
{
    if (ScriptMapper* mapper = dynamic_pptr_cast<ScriptMapper>(&manager))
    {
        mapper->m_PreloadShaders = true;
        for (const BuiltShader& shader : shaders)
            mapper->AddShader(shader.shader, shader.declaredName);
    }
    else if (GraphicsSettings* settings = dynamic_pptr_cast<GraphicsSettings>(&manager))
    {
        for (const BuiltShader& shader : shaders)
        {
            settings->m_AlwaysIncludedShaders.push_back(ShaderReference(shader.shader->GetInstanceID()));
            // The deferred paths' shaders by their declared names.
            if (shader.declaredName == "Hidden/Internal-DeferredShading")
                settings->m_Deferred.m_Shader = ShaderReference(shader.shader->GetInstanceID());
            else if (shader.declaredName == "Hidden/Internal-DeferredReflections")
                settings->m_DeferredReflections.m_Shader = ShaderReference(shader.shader->GetInstanceID());
            else if (shader.declaredName == "Hidden/Internal-PrePassLighting")
                settings->m_LegacyDeferred.m_Shader = ShaderReference(shader.shader->GetInstanceID());
        }
    }
}
