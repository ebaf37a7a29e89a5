#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParserState.h"
#include "Runtime/Shaders/ShaderParser/ParserGlobals.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"

// Entry point of the shader text harness (Fuzz/ShaderTextFuzzer.cpp, `make fuzz`): the scanner
// and grammar over any bytes, also called by the corpus replay test. Null when what must hold
// after any parse held.
namespace shadertextfuzz
{
inline const char* FuzzShaderText(const uint8_t* data, size_t size)
{
    // The text in a buffer of exactly its size, so a read past its end is the sanitizer's to see.
    std::unique_ptr<char[]> text(new char[size == 0 ? 1 : size]);
    if (size != 0)
        std::memcpy(text.get(), data, size);
    DuvoraDod::GetParserDeviceCaps().shaderNames = {"gles3 "};
    ShaderErrors errors;
    DuvoraDod::ParserShader* shader = DuvoraDod::PreParseShader(text.get(), size, DuvoraDod::kRendererGLES3x, errors);
    const char* failure = nullptr;
    if (shader == nullptr && !errors.HasErrors())
        failure = "a failed parse reported no error";
    else if (DuvoraDod::ParserStateStackSize() != 0)
        failure = "the parse left render states on the stack";
    DuvoraDod::DestroyParsedShader(shader);
    return failure;
}
}
