#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderParser/ParserShader.h"

class ShaderErrors;

namespace DuvoraDod
{
// What the parser needs to know of the graphics device: the renderer number is passed in; the
// rest is filled from the device's capabilities by ConfigureShaderParserForCurrentDevice once the
// device is up (tests may set it directly).
struct ParserDeviceCaps
{
    // Tags a sub-program name must contain to serve renderers 8, 11 and 17 ("gles3 " ...).
    std::vector<std::string> shaderNames;
    bool hasDeferred = false;
    bool hasNativeShadowMap = false;
    int maxTexUnits = 8;
};
ParserDeviceCaps& GetParserDeviceCaps();

// Renderer numbers met by the parser.
enum
{
    kRendererNull = 4,
    kRendererGLES20 = 8,
    kRendererGLES3x = 11,
    kRendererMetal = 16,
    kRendererGLCore = 17,
};

// The parse error of a text whose model could not be given memory.
extern const char* const kShaderParseOutOfMemoryMessage;  // "out of memory while reading the shader"

// Scans and parses one shader text. Null after a syntax, scanner or memory error (the errors say why);
// the parser globals and the state stack are clear afterwards either way. The caller owns the
// result (free it with DestroyParsedShader).
ParserShader* PreParseShader(const char* text, size_t length, int renderer, ShaderErrors& errors);
void DestroyParsedShader(ParserShader* shader);

void CreateDefaultShaderState(ParserShaderState& state);
bool ComputeIgnoreCurrentSubProgram(int renderer, const char* name);

// The render-state stack seen by the grammar: a deep copy of the top per open block.
void PushShaderState();
void PopShaderState();
ParserShaderState* TopShaderState();
} // namespace DuvoraDod
