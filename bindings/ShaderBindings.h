#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Shaders/FastPropertyName.h"

class ComputeBuffer;

// Native bodies of Shader (ShaderBindings.cpp). Property names reach the engine as the ids
// Shader.PropertyToID made, or as strings converted on each call; these two helpers are the one
// conversion every material, property block and shader body uses. Main thread.
DuvoraDod::FastPropertyName ScriptPropertyName(int nameID);
// A script string as a property: null gives the id -1 without touching the name registry;
// any other text is converted to UTF-8 and registered.
DuvoraDod::FastPropertyName ScriptingStringToProperty(ICallString name);
// The device buffer of a script compute buffer argument: the empty id for null or a released one,
// which property lookups pass over.
ComputeBufferID ScriptComputeBufferID(ScriptingObjectWithIntPtrField<ComputeBuffer> buffer);
