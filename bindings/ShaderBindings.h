#pragma once

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Shaders/FastPropertyName.h"

// Native bodies of Shader (ShaderBindings.cpp). Property names reach the engine as the ids
// Shader.PropertyToID made, or as strings converted on each call; these two helpers are the one
// conversion every material, property block and shader body uses. Main thread.
DuvoraDod::FastPropertyName ScriptPropertyName(int nameID);
DuvoraDod::FastPropertyName ScriptPropertyName(ICallString name);
