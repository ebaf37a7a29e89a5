#pragma once

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Shaders/FastPropertyName.h"

// Native bodies of Shader (ShaderBindings.cpp). Property names reach the engine as the ids
// Shader.PropertyToID made, or as strings converted on each call; these two helpers are the one
// conversion every material, property block and shader body uses. Main thread.
DuvoraDod::FastPropertyName ScriptPropertyName(int nameID);
// A script string as a property: null gives the id -1 without touching the name registry;
// any other text is converted to UTF-8 and registered.
DuvoraDod::FastPropertyName ScriptingStringToProperty(ICallString name);
