#pragma once

#include <string>
#include <vector>

class Shader;

// Builds Shader assets from authored sources: DuvoraDod text plus one GLSL ES 3.00 source per
// pass (`#ifdef VERTEX` / `#ifdef FRAGMENT` blocks, the device's attribute names, engine property
// names as uniforms). Described by "shaders.json" in the shader folder:
//
//   {"shaders": [{"text": "Internal-BlitCopy.shader",          DuvoraDod text file
//                 "resource": "Internal-BlitCopy.shader",      built-in resource name (optional:
//                                                              without it the shader is found by
//                                                              its declared name only)
//                 "passes": [{"glsl": "Textured.glsl",         one per "@PROGRAMS@" marker of the
//                             "keywords": [[], ["A", "B"]],     text, in order; keyword sets
//                             "defines": ["X"]}],             (default [[]]) and extra defines
//                 "values": {"KEY": "text"}}]}           optional: every "@KEY@" of the text
//                                                        becomes "text", so one text serves a
//                                                        family of named variants
//
// Each pass and keyword set becomes one compiled-program record of type 4 (GLSL ES 3.00): the
// keywords, and the code with "#define" lines for the defines and keywords after its
// "#version 300 es" line. The marker becomes `Program "vp"` with one "gles3 " sub-program per
// keyword set naming its record, and `Program "fp"` whose sub-programs name an empty record of
// the same keywords (the vertex record holds both stages). The records go into one block
// compressed as an LZ4 HC block; Fallback, UsePass and Dependency names resolve among the built
// shaders into the dependency list (a name that none declares fails the build), and the shader is
// baked. Finally every shader is parsed by the engine on the null device from its decoded block,
// as the player will parse it: any shader warning fails the build. Where `glslangValidator` is
// installed each stage of each record is checked by it as well.
//
// Main thread, with the engine's run time and classes up (the data builder's engine scope).

struct ShaderPassSource
{
    std::string glslFile;
    std::vector<std::vector<std::string>> keywordSets;
    std::vector<std::string> defines;
};

struct ShaderSource
{
    std::string textFile;
    std::string resourceName;
    std::vector<std::pair<std::string, std::string>> values;   // "@KEY@" -> text, in file order
    std::vector<ShaderPassSource> passes;
};

// Reads "<shaderFolder>/shaders.json". False with a message naming the file and the fault.
bool LoadShaderSources(const std::string& shaderFolder, std::vector<ShaderSource>& out, std::string& error);

struct BuiltShader
{
    Shader* shader = nullptr;   // made with CreateObjectFromCode; the caller destroys it
    std::string resourceName;   // empty for shaders found by name only
    std::string declaredName;
    int recordCount = 0;
};

struct ShaderBuildOptions
{
    // Check each GLSL stage with glslangValidator when it is on the PATH.
    bool validateGlsl = true;
    // Also the Metal device's programs, where a pass's source has a Metal form (a build whose
    // graphics API order lists Metal).
    bool metalPrograms = false;
};

// Builds every described shader. On failure the shaders made so far are destroyed, `out` is
// empty and `error` names the shader and the fault.
bool BuildShaders(const std::string& shaderFolder, const std::vector<ShaderSource>& sources, const ShaderBuildOptions& options,
                  std::vector<BuiltShader>& out, std::string& error);

// A GLSL file of the shader folder with each line `#include "name"` replaced by the file of
// that name in the same folder (one level). False with a message when a file cannot be read.
bool ReadGlslSource(const std::string& folder, const std::string& file, std::string& source, std::string& error);

// The GLSL code of one record: `source` with a "#define" line per name after its first line,
// which must be "#version 300 es". False with a message otherwise.
bool InsertGlslDefines(const std::string& source, const std::vector<std::string>& names, std::string& code, std::string& error);

// --- the data builder's part ----------------------------------------------------------------------

class Object;

// The built-in resources file as the player finds it: written to this name in the data folder and
// referred to by the engine's built-in resource path (BuiltinResourceManager::kResourcePath).
constexpr const char* kBuiltinResourcesFileName = "derud default resources";

// The shaders of "<contentFolder>/Shaders"; none (and true) when it has no shaders.json.
bool BuildContentShaders(const std::string& contentFolder, std::vector<BuiltShader>& out, std::string& error, bool metalPrograms = false);
// The local file id of shader `index` in the built-in resources file: the engine table's row for
// a built-in resource, an id above every table row for a shader found by name only.
int64_t GetBuiltinResourcesFileID(const std::vector<BuiltShader>& shaders, size_t index);
// What a global manager holds of the built shaders: the ScriptMapper maps every one by declared
// name (stored, preload set), the graphics settings list every one as always included. Other
// managers are left alone.
void AddShadersToManager(Object& manager, const std::vector<BuiltShader>& shaders);
