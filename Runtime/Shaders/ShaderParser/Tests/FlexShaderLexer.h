#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Shaders/ShaderParser/ParserGlobals.h"

class ShaderErrors;

// The earlier, flex-generated scanner (FlexShaderLexer.l), run over a whole text as
// DuvoraDod::ScanShaderText runs the engine's: the tests compare the two.
std::vector<DuvoraDod::ScannedToken> ScanShaderTextWithFlex(const char* text, size_t length, ShaderErrors& errors);
