// Native bodies of the script class Material over the engine's Derud::Material. Main thread.
#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Compute/ComputeBuffer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Word.h"
#include "bindings/GLBindings.h"
#include "bindings/ShaderBindings.h"

using Derud::Material;

namespace
{
typedef ReadOnlyScriptingObjectOfType<Material> ScriptMaterial;

// The new material becomes the calling wrapper's engine object.
void Connect(ScriptingObject* wrapper, Material* material)
{
    Scripting::ConnectScriptingWrapperToObject(wrapper, material);
    material->ApplyMaterialPropertyDrawers();
}

// The runtime sheet, built from the shader first when it is not yet.
ShaderPropertySheet& BuiltProperties(Material& material)
{
    if (!material.GetSharedMaterialData().built)
        material.BuildProperties();
    return material.GetSharedMaterialData().properties;
}

// Writes one half of a texture's scale and offset, keeping the other: `write` gets the current
// scale and offset (x, y scale; z, w offset) and sets the property's pair.
template<class Write>
void EditTextureScaleAndOffset(ScriptMaterial self, ICallString name, Write write)
{
    Material* material = self.GetReference();
    if (material == nullptr)
        return;
    const DuvoraDod::FastPropertyName property = ScriptingStringToProperty(name);
    if (!property.IsValid())
        return;  // a null name names no property
    write(*material, property, material->GetTextureScaleAndOffset(property));
}
}

// ---- creation -------------------------------------------------------------------------------

void Material_CUSTOM_Internal_CreateWithString(ScriptingObject* wrapper, ICallString contents)
{
    Connect(wrapper, Material::CreateMaterialFromString(contents.AsUTF8().c_str(), 0));
}

void Material_CUSTOM_Internal_CreateWithShader(ScriptingObject* wrapper, ReadOnlyScriptingObjectOfType<Shader> shader)
{
    Shader* engineShader = shader.GetReference();
    if (engineShader == nullptr)
        return;
    Connect(wrapper, Material::CreateMaterial(*engineShader, 0));
}

void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObject* wrapper, ScriptMaterial source)
{
    Material* engineSource = source.GetReference();
    if (engineSource == nullptr)
        return;
    Connect(wrapper, Material::CreateMaterial(*engineSource, 0));
}

// ---- shader, queue, keywords ----------------------------------------------------------------

namespace
{
// The shader's wrapper when the material lives and its shader is loaded and wrapped already;
// null for everything else (a destroyed material, no shader, one still on disk, no wrapper yet,
// another thread). Nothing is locked, loaded, allocated, logged or raised.
ScriptingObject* LoadedShaderWrapper(ScriptMaterial self)
{
    Material* material = self.GetPtr();
    if (material == nullptr || !Thread::CurrentThreadIsMainThread())
        return nullptr;
    Object* shader = Object::IDToPointer(material->GetShaderPPtr().GetInstanceID());
    if (shader == nullptr || !shader->IsDerivedFrom(CLASS_Shader))
        return nullptr;
    return shader->GetCachedScriptingObject();
}
}

// Called without the runtime's GC-safe switch, which was half the getter's cost: the widget
// toolkit reads a material's shader at every refill of a widget. A loaded, wrapped shader is
// handed out at once; anything else takes the full getter (it loads, falls back to the default
// shader, wraps and raises for a destroyed material) in a GC-safe region of its own.
ScriptingObject* Material_Get_Custom_PropShader(ScriptMaterial self)
{
    if (ScriptingObject* loaded = LoadedShaderWrapper(self))
        return loaded;
    ScriptingGCSafeRegion safe;
    Material* material = self.GetReference();
    return material != nullptr ? Scripting::ScriptingWrapperFor(material->GetShader()) : nullptr;
}

void Material_Set_Custom_PropShader(ScriptMaterial self, ReadOnlyScriptingObjectOfType<Shader> shader)
{
    if (Material* material = self.GetReference())
        material->SetShader(shader.GetPtr());
}

int Material_Get_Custom_PropPassCount(ScriptMaterial self)
{
    Material* material = self.GetReference();
    return material != nullptr ? material->GetPassCount() : 0;
}

int Material_Get_Custom_PropRenderQueue(ScriptMaterial self)
{
    Material* material = self.GetReference();
    return material != nullptr ? material->GetActualRenderQueue() : 0;
}

void Material_Set_Custom_PropRenderQueue(ScriptMaterial self, int queue)
{
    if (Material* material = self.GetReference())
        material->SetCustomRenderQueue(queue);
}

ScriptingArray* Material_Get_Custom_PropShaderKeywords(ScriptMaterial self)
{
    Material* material = self.GetReference();
    if (material == nullptr)
        return nullptr;
    std::vector<std::string> names;
    material->GetShaderKeywordNames(names);
    ScriptingArray* array = scripting_array_new(GetMonoManager().GetCommonClasses().string, sizeof(void*), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        Scripting::SetScriptingArrayStringElementImpl(array, int(i), scripting_string_new(names[i].c_str()));
    return array;
}

void Material_Set_Custom_PropShaderKeywords(ScriptMaterial self, ScriptingArray* keywords)
{
    Material* material = self.GetReference();
    if (material == nullptr)
        return;
    std::vector<std::string> names;
    const uintptr_t count = keywords != nullptr ? scripting_array_length(keywords) : 0;
    for (uintptr_t i = 0; i < count; ++i)
    {
        ScriptingString* name = Scripting::GetScriptingArrayStringElementNoRefImpl(keywords, int(i));
        names.push_back(ICallString{name}.AsUTF8());
    }
    material->SetShaderKeywordNames(names);
}

int Material_Get_Custom_PropGlobalIlluminationFlags(ScriptMaterial self)
{
    Material* material = self.GetReference();
    return material != nullptr ? int(material->GetGlobalIlluminationFlags()) : 0;
}

void Material_Set_Custom_PropGlobalIlluminationFlags(ScriptMaterial self, int flags)
{
    if (Material* material = self.GetReference())
        material->SetGlobalIlluminationFlags(unsigned(flags));
}

void Material_CUSTOM_EnableKeyword(ScriptMaterial self, ICallString keyword)
{
    if (Material* material = self.GetReference())
        material->EnableKeyword(keyword.AsUTF8());
}

void Material_CUSTOM_DisableKeyword(ScriptMaterial self, ICallString keyword)
{
    if (Material* material = self.GetReference())
        material->DisableKeyword(keyword.AsUTF8());
}

bool Material_CUSTOM_IsKeywordEnabled(ScriptMaterial self, ICallString keyword)
{
    Material* material = self.GetReference();
    return material != nullptr && material->IsKeywordEnabled(keyword.AsUTF8().c_str());
}

// ---- property values ------------------------------------------------------------------------

void Material_CUSTOM_INTERNAL_CALL_SetColor(ScriptMaterial self, int nameID, const ColorRGBAf* color)
{
    if (Material* material = self.GetReference())
        material->SetColor(ScriptPropertyName(nameID), *color);
}

void Material_CUSTOM_INTERNAL_CALL_GetColor(ScriptMaterial self, int nameID, ColorRGBAf* color)
{
    if (Material* material = self.GetReference())
        *color = material->GetColor(ScriptPropertyName(nameID));
}

void Material_CUSTOM_SetFloat(ScriptMaterial self, int nameID, float value)
{
    if (Material* material = self.GetReference())
        material->SetFloat(ScriptPropertyName(nameID), value);
}

float Material_CUSTOM_GetFloat(ScriptMaterial self, int nameID)
{
    Material* material = self.GetReference();
    return material != nullptr ? material->GetFloat(ScriptPropertyName(nameID)) : 0.0f;
}

void Material_CUSTOM_INTERNAL_CALL_SetMatrix(ScriptMaterial self, int nameID, const Matrix4x4f* matrix)
{
    if (Material* material = self.GetReference())
        material->SetMatrix(ScriptPropertyName(nameID), *matrix);
}

void Material_CUSTOM_INTERNAL_CALL_GetMatrix(ScriptMaterial self, int nameID, Matrix4x4f* matrix)
{
    if (Material* material = self.GetReference())
        *matrix = material->GetMatrix(ScriptPropertyName(nameID));
}

void Material_CUSTOM_SetTexture(ScriptMaterial self, int nameID, ReadOnlyScriptingObjectOfType<Texture> texture)
{
    if (Material* material = self.GetReference())
        material->SetTexture(ScriptPropertyName(nameID), texture.GetPtr());
}

ScriptingObject* Material_CUSTOM_GetTexture(ScriptMaterial self, int nameID)
{
    Material* material = self.GetReference();
    return material != nullptr ? Scripting::ScriptingWrapperFor(material->GetTexture(ScriptPropertyName(nameID))) : nullptr;
}

void Material_CUSTOM_Internal_GetTextureScaleAndOffset(ScriptMaterial self, ICallString name, Vector4f* scaleAndOffset)
{
    if (Material* material = self.GetReference())
        *scaleAndOffset = material->GetTextureScaleAndOffset(ScriptingStringToProperty(name));
}

// Each writes one half and keeps the other.
void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(ScriptMaterial self, ICallString name, const Vector2f* offset)
{
    EditTextureScaleAndOffset(self, name, [&](Material& material, const DuvoraDod::FastPropertyName& property, const Vector4f& current) {
        material.SetTextureScaleAndOffset(property, Vector2f(current.x, current.y), *offset);
    });
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(ScriptMaterial self, ICallString name, const Vector2f* scale)
{
    EditTextureScaleAndOffset(self, name, [&](Material& material, const DuvoraDod::FastPropertyName& property, const Vector4f& current) {
        material.SetTextureScaleAndOffset(property, *scale, Vector2f(current.z, current.w));
    });
}

bool Material_CUSTOM_HasProperty(ScriptMaterial self, int nameID)
{
    Material* material = self.GetReference();
    return material != nullptr && material->HasProperty(ScriptPropertyName(nameID));
}

ScriptingString* Material_CUSTOM_GetTag(ScriptMaterial self, ICallString tag, unsigned char searchFallbacks, ICallString defaultValue)
{
    Material* material = self.GetReference();
    if (material == nullptr)
        return nullptr;
    // The engine's flag limits the search to the active subshader: the opposite of searching
    // the fallbacks.
    const bool activeSubShaderOnly = searchFallbacks == 0;
    return scripting_string_new(material->GetTag(tag.AsUTF8(), activeSubShaderOnly, defaultValue.AsUTF8()).c_str());
}

void Material_CUSTOM_SetOverrideTag(ScriptMaterial self, ICallString tag, ICallString value)
{
    if (Material* material = self.GetReference())
        material->SetOverrideTag(tag.AsUTF8(), value.AsUTF8());
}

// A released buffer (zero pointer) or none stores the empty id: the program lookup then takes the
// global buffer of that name.
void Material_CUSTOM_SetBuffer(ScriptMaterial self, ICallString name, ScriptingObjectWithIntPtrField<ComputeBuffer> buffer)
{
    Material* material = self.GetReference();
    if (material == nullptr)
        return;
    const ComputeBuffer* engineBuffer = buffer.GetPtr();
    material->SetComputeBuffer(ScriptingStringToProperty(name),
                               engineBuffer != nullptr ? engineBuffer->GetBufferID() : ComputeBufferID());
}

// ---- passes and copies ----------------------------------------------------------------------

bool Material_CUSTOM_SetPass(ScriptMaterial self, int pass)
{
    Material* material = self.GetReference();
    if (material == nullptr)
        return false;
    const int count = material->GetPassCount();
    if (pass < 0 || pass >= count)
    {
        ErrorStringObject(Format("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                                 material->GetName(), count),
                          material->GetInstanceID());
        return false;
    }
    // A pass the current quality level cannot have (soft vegetation off) is refused quietly, as
    // the render loops skip it.
    if (!CheckShouldRenderPass(pass, *material))
        return false;
    const ChannelAssigns* channels = material->SetPassSlow(pass, *g_SharedPassContext, 0);
    SetCurrentPassChannels(channels, material->GetShader());
    return channels != nullptr;
}

void Material_CUSTOM_CopyPropertiesFromMaterial(ScriptMaterial self, ScriptMaterial source)
{
    Material* material = self.GetReference();
    if (material == nullptr)
        return;
    Material* engineSource = source.GetPtr();
    if (engineSource == nullptr)
    {
        ErrorStringObject("Trying to copy properties from null material.", material->GetInstanceID());
        return;
    }
    material->CopyPropertiesFromMaterial(*engineSource);
}

void Material_CUSTOM_Lerp(ScriptMaterial self, ScriptMaterial start, ScriptMaterial end, float t)
{
    Material* from = start.GetReference();
    if (from == nullptr)
        return;
    Material* to = end.GetReference();
    if (to == nullptr)
        return;
    Material* material = self.GetReference();
    if (material == nullptr)
        return;
    const ShaderPropertySheet& fromProperties = BuiltProperties(*from);
    const ShaderPropertySheet& toProperties = BuiltProperties(*to);
    BuiltProperties(*material);
    material->UnshareMaterialData();
    Derud::SharedMaterialData& data = material->GetSharedMaterialData();
    data.displayListDirty = true;
    data.hashDirty = true;
    data.properties.LerpProperties(fromProperties, toProperties, t < 0.0f ? 0.0f : std::min(t, 1.0f));
}

namespace
{
struct MaterialInternalCall
{
    const char* name;
    const void* function;
    bool raw = false;
};

#define DERUD_MATERIAL_ICALL(name, function) {"VuzerAroved.Material::" name, reinterpret_cast<const void*>(&function)}

const MaterialInternalCall kMaterialInternalCalls[] = {
    DERUD_MATERIAL_ICALL("Internal_CreateWithString", Material_CUSTOM_Internal_CreateWithString),
    DERUD_MATERIAL_ICALL("Internal_CreateWithShader", Material_CUSTOM_Internal_CreateWithShader),
    DERUD_MATERIAL_ICALL("Internal_CreateWithMaterial", Material_CUSTOM_Internal_CreateWithMaterial),
    {"VuzerAroved.Material::get_shader", reinterpret_cast<const void*>(&Material_Get_Custom_PropShader), true},
    DERUD_MATERIAL_ICALL("set_shader", Material_Set_Custom_PropShader),
    DERUD_MATERIAL_ICALL("get_passCount", Material_Get_Custom_PropPassCount),
    DERUD_MATERIAL_ICALL("get_renderQueue", Material_Get_Custom_PropRenderQueue),
    DERUD_MATERIAL_ICALL("set_renderQueue", Material_Set_Custom_PropRenderQueue),
    DERUD_MATERIAL_ICALL("get_shaderKeywords", Material_Get_Custom_PropShaderKeywords),
    DERUD_MATERIAL_ICALL("set_shaderKeywords", Material_Set_Custom_PropShaderKeywords),
    DERUD_MATERIAL_ICALL("get_globalIlluminationFlags", Material_Get_Custom_PropGlobalIlluminationFlags),
    DERUD_MATERIAL_ICALL("set_globalIlluminationFlags", Material_Set_Custom_PropGlobalIlluminationFlags),
    DERUD_MATERIAL_ICALL("EnableKeyword", Material_CUSTOM_EnableKeyword),
    DERUD_MATERIAL_ICALL("DisableKeyword", Material_CUSTOM_DisableKeyword),
    DERUD_MATERIAL_ICALL("IsKeywordEnabled", Material_CUSTOM_IsKeywordEnabled),
    DERUD_MATERIAL_ICALL("INTERNAL_CALL_SetColor", Material_CUSTOM_INTERNAL_CALL_SetColor),
    DERUD_MATERIAL_ICALL("INTERNAL_CALL_GetColor", Material_CUSTOM_INTERNAL_CALL_GetColor),
    DERUD_MATERIAL_ICALL("SetFloat", Material_CUSTOM_SetFloat),
    DERUD_MATERIAL_ICALL("GetFloat", Material_CUSTOM_GetFloat),
    DERUD_MATERIAL_ICALL("INTERNAL_CALL_SetMatrix", Material_CUSTOM_INTERNAL_CALL_SetMatrix),
    DERUD_MATERIAL_ICALL("INTERNAL_CALL_GetMatrix", Material_CUSTOM_INTERNAL_CALL_GetMatrix),
    DERUD_MATERIAL_ICALL("SetTexture", Material_CUSTOM_SetTexture),
    DERUD_MATERIAL_ICALL("GetTexture", Material_CUSTOM_GetTexture),
    DERUD_MATERIAL_ICALL("Internal_GetTextureScaleAndOffset", Material_CUSTOM_Internal_GetTextureScaleAndOffset),
    DERUD_MATERIAL_ICALL("INTERNAL_CALL_SetTextureOffset", Material_CUSTOM_INTERNAL_CALL_SetTextureOffset),
    DERUD_MATERIAL_ICALL("INTERNAL_CALL_SetTextureScale", Material_CUSTOM_INTERNAL_CALL_SetTextureScale),
    DERUD_MATERIAL_ICALL("SetBuffer", Material_CUSTOM_SetBuffer),
    DERUD_MATERIAL_ICALL("HasProperty", Material_CUSTOM_HasProperty),
    DERUD_MATERIAL_ICALL("GetTag", Material_CUSTOM_GetTag),
    DERUD_MATERIAL_ICALL("SetOverrideTag", Material_CUSTOM_SetOverrideTag),
    DERUD_MATERIAL_ICALL("SetPass", Material_CUSTOM_SetPass),
    DERUD_MATERIAL_ICALL("CopyPropertiesFromMaterial", Material_CUSTOM_CopyPropertiesFromMaterial),
    DERUD_MATERIAL_ICALL("Lerp", Material_CUSTOM_Lerp),
};

#undef DERUD_MATERIAL_ICALL

void RegisterMaterialBindings()
{
    for (const MaterialInternalCall& call : kMaterialInternalCalls)
    {
        if (call.raw)
            scripting_add_raw_internal_call(call.name, call.function);
        else
            scripting_add_internal_call(call.name, call.function);
    }
}

InternalCallRegistration sMaterialBindingsRegistration(&RegisterMaterialBindings);
}
