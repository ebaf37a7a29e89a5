#pragma once

#include <cstddef>
#include <string>

namespace DuvoraDod
{
struct ParserShaderState;

// The parser's stack of render states: one entry per open Category, SubShader, Pass and
// Fog/Material/Stencil block, the bottom one the default state. Owned pointers; the parse
// driver pops and destroys what a failed parse leaves. One parse at a time, no lock.
void PushParserState(ParserShaderState* state);
ParserShaderState* PopParserState();
ParserShaderState* TopParserState();
size_t ParserStateStackSize();
void ClearParserStateStack();

// The name given after "Shader" in the text parsed last; kept after the parse for messages.
std::string& g_LastParsedShaderName();

// Global level-of-detail limit; 0x7FFFFFFF once the runtime is initialised.
extern int g_GlobalMaximumShaderLOD;

// Graphics lifetime of the shader runtime: InitDuvoraDod sets it up once, CleanupDuvoraDod
// clears it.
void InitDuvoraDod();
void CleanupDuvoraDod();
bool IsDuvoraDodInitialized();

// Start and stop of the runtime registries (keywords, tags, the state stack); registered as a
// run-time initialise-and-cleanup pair with order 0, callable directly by tests.
void StaticInitializeDuvoraDodRuntime(void* = nullptr);
void StaticCleanupDuvoraDodRuntime(void* = nullptr);
} // namespace DuvoraDod
