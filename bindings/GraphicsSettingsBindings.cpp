// Native bodies of the script class Rendering.GraphicsSettings: the mode and custom shader of
// each built-in shader slot of the global graphics settings. Main thread only (script code).
//
// The type goes to the settings' own lookup unchecked: a number outside the three slots selects
// the deferred-shading slot, the same one the render loops use, so it can never reach past the
// slots. Without loaded settings (tools that start no player) reads answer a fresh slot (mode 1,
// no custom shader) and writes are dropped.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Assets/Shader.h"

namespace
{
// The slot of that type, or null while no settings are loaded.
BuiltinShaderSettings* SlotOf(int type)
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr ? &settings->GetBuiltinShaderSettings(type) : nullptr;
}

void GraphicsSettings_CUSTOM_SetShaderMode(int type, int mode)
{
    if (BuiltinShaderSettings* slot = SlotOf(type))
        slot->m_Mode = mode;
}

int GraphicsSettings_CUSTOM_GetShaderMode(int type)
{
    const BuiltinShaderSettings* slot = SlotOf(type);
    return slot != nullptr ? slot->m_Mode : BuiltinShaderSettings().m_Mode;
}

void GraphicsSettings_CUSTOM_SetCustomShader(int type, ReadOnlyScriptingObjectOfType<Shader> shader)
{
    BuiltinShaderSettings* slot = SlotOf(type);
    if (slot == nullptr)
        return;
    const Shader* target = shader.GetPtr();
    slot->m_Shader.SetInstanceID(target != nullptr ? target->GetInstanceID() : 0);
}

ScriptingObject* GraphicsSettings_CUSTOM_GetCustomShader(int type)
{
    const BuiltinShaderSettings* slot = SlotOf(type);
    return slot != nullptr ? Scripting::ScriptingWrapperFor(slot->m_Shader.Resolve()) : nullptr;
}

#define DERUD_GRAPHICS_SETTINGS_ICALL(name, function) \
    scripting_add_internal_call("VuzerAroved.Rendering.GraphicsSettings::" name, reinterpret_cast<const void*>(&function))

void RegisterGraphicsSettingsBindings()
{
    DERUD_GRAPHICS_SETTINGS_ICALL("SetShaderMode", GraphicsSettings_CUSTOM_SetShaderMode);
    DERUD_GRAPHICS_SETTINGS_ICALL("GetShaderMode", GraphicsSettings_CUSTOM_GetShaderMode);
    DERUD_GRAPHICS_SETTINGS_ICALL("SetCustomShader", GraphicsSettings_CUSTOM_SetCustomShader);
    DERUD_GRAPHICS_SETTINGS_ICALL("GetCustomShader", GraphicsSettings_CUSTOM_GetCustomShader);
}

#undef DERUD_GRAPHICS_SETTINGS_ICALL

InternalCallRegistration sGraphicsSettingsBindingsRegistration(&RegisterGraphicsSettingsBindings);
}
