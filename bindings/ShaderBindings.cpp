// Native bodies of the script class Shader: lookups by name, property ids, the global shader
// values (compute buffers among them) and keywords of the shared pass context, levels of detail.
// Main thread (the pass context and the keyword registry have no lock). Compute shaders, the
// compute buffers' own members and variant collections have files of their own.
#include "bindings/ShaderBindings.h"

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/Compute/ComputeBuffer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Variants/ShaderVariantCollection.h"

// Carries calls from the script class Shader to engine shaders, the builtin resources, the
// property names and g_SharedPassContext. A property arrives either as an integer id, wrapped by
// ScriptPropertyName, or as text, which ScriptingStringToProperty registers; both paths end in a
// FastPropertyName. The global setters use it to write into the property sheet of the shared
// context, while the instance members first resolve self and answer 0 or false when nothing is
// there. The table near the end pairs script names with these bodies, and the static object after
// it hands the registering function to the scripting runtime.
DuvoraDod::FastPropertyName ScriptPropertyName(int nameID)
{
    return DuvoraDod::FastPropertyName(nameID);
}

// Every by-name property call comes through here: names of ordinary length convert on the
// stack, without the heap round trip of a std::string.
DuvoraDod::FastPropertyName ScriptingStringToProperty(ICallString name)
{
    // Returned as constructed when the name is null; this is where the -1 of PropertyToID comes
    // from.
    DuvoraDod::FastPropertyName property;
    if (name.IsNull())
        return property;
    // A negative result from the conversion leads to the std::string path, so a name that does not
    // fit is registered whole instead of cut. For example, 100 Chinese characters at 3 bytes each
    // need 300 bytes and take the slower path.
    char buffer[256];
    if (scripting_string_to_utf8_buffer(name.GetScriptingString(), buffer, int(sizeof(buffer))) >= 0)
        property.Init(buffer);
    else
        property.Init(name.AsUTF8().c_str());
    return property;
}

namespace
{
typedef ReadOnlyScriptingObjectOfType<Shader> ScriptShader;

// Returns the shared sheet by reference, so the setters below change it in place. The context must
// exist before any of them is called.
ShaderPropertySheet& GlobalProperties()
{
    return g_SharedPassContext->properties;
}
}

// ---- lookups --------------------------------------------------------------------------------

ScriptingObject* Shader_CUSTOM_Find(ICallString name)
{
    // The mapper can be missing, in which case the script gets null, just as for a lookup without
    // a result.
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? Scripting::ScriptingWrapperFor(mapper->FindShader(name.AsUTF8())) : nullptr;
}

ScriptingObject* Shader_CUSTOM_FindBuiltin(ICallString name)
{
    // The string made by AsUTF8 is a temporary that lives to the end of this statement, long
    // enough for the call; splitting off the c_str() pointer would leave it dangling.
    Object* resource = GetBuiltinResourceManager().GetResource(Shader::GetClassIDStatic(), name.AsUTF8().c_str());
    return Scripting::ScriptingWrapperFor(resource);
}

// Null names give -1; the empty name is an ordinary name.
int Shader_CUSTOM_PropertyToID(ICallString name)
{
    return ScriptingStringToProperty(name).index;
}

// ---- global keywords and values -------------------------------------------------------------

void Shader_CUSTOM_EnableKeyword(ICallString keyword)
{
    // Enabling, disabling and querying all pass the UTF-8 text through keywords::Create, so the
    // three agree on which keyword a text means.
    g_SharedPassContext->keywords.Enable(keywords::Create(keyword.AsUTF8().c_str()));
}

void Shader_CUSTOM_DisableKeyword(ICallString keyword)
{
    g_SharedPassContext->keywords.Disable(keywords::Create(keyword.AsUTF8().c_str()));
}

bool Shader_CUSTOM_IsKeywordEnabled(ICallString keyword)
{
    // A query goes through Create as well, and so is more than a plain string comparison.
    return g_SharedPassContext->keywords.IsEnabled(keywords::Create(keyword.AsUTF8().c_str()));
}

// This limit is a static of Shader, held apart from both the pass context and the per-shader
// maximum that the instance members read and write.
int Shader_Get_Custom_PropGlobalMaximumLOD()
{
    return Shader::GetGlobalMaximumShaderLOD();
}

void Shader_Set_Custom_PropGlobalMaximumLOD(int lod)
{
    Shader::SetGlobalMaximumShaderLOD(lod);
}

void Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor(int nameID, const ColorRGBAf* color)
{
    // The sheet takes the colour as a vector, with r, g, b, a in x, y, z, w. The struct comes by
    // pointer and must not be null.
    GlobalProperties().SetVector(ScriptPropertyName(nameID), Vector4f(color->r, color->g, color->b, color->a), true);
}

void Shader_CUSTOM_SetGlobalFloat(int nameID, float value)
{
    GlobalProperties().SetFloat(ScriptPropertyName(nameID), value, false);
}

void Shader_CUSTOM_SetGlobalTexture(int nameID, ReadOnlyScriptingObjectOfType<Texture> texture)
{
    Texture* engineTexture = texture.GetPtr();
    if (engineTexture == nullptr)
    {
        // Without a texture there is nothing to fill an info from, so a null info pointer is
        // handed to the sheet in its place.
        GlobalProperties().SetTexture(ScriptPropertyName(nameID), nullptr);
        return;
    }
    // The info is a local: its address is good only while SetTexture runs.
    ShaderTextureInfo info;
    FillShaderTextureInfo(*engineTexture, info);
    GlobalProperties().SetTexture(ScriptPropertyName(nameID), &info);
}

void Shader_CUSTOM_INTERNAL_CALL_SetGlobalMatrix(int nameID, const Matrix4x4f* matrix)
{
    GlobalProperties().SetMatrix(ScriptPropertyName(nameID), *matrix);
}

// Texture generation and texture matrices belonged to fixed-function drawing, which this engine
// does not have: the two calls are kept for old scripts and do nothing.
void Shader_CUSTOM_SetGlobalTexGenMode(ICallString, int)
{
}

void Shader_CUSTOM_SetGlobalTextureMatrixName(ICallString, ICallString)
{
}

// Shaders still waiting for their first parse are parsed first, so the warm-up reaches them too.
void Shader_CUSTOM_WarmupAllShaders()
{
    dynamic_array<Object*> shaders(kMemTempAlloc);
    // The class id passed here is what makes the static_cast to Shader in the loop valid.
    Object::FindObjectsOfType(Shader::GetClassIDStatic(), shaders);
    for (Object* object : shaders)
        ParseShaderIfNeeded(static_cast<Shader*>(object));
    // This is the engine's free function, not a call back into the script body around it.
    WarmupAllShaders();
}

// A released buffer (zero pointer) or none stores the empty id, which the program lookup passes
// over for the material's own value.
void Shader_CUSTOM_SetGlobalBuffer(ICallString propertyName, ScriptingObjectWithIntPtrField<ComputeBuffer> buffer)
{
    const ComputeBuffer* engineBuffer = buffer.GetPtr();
    // Unlike the other global value setters, this one takes the property as text and converts it
    // on each call.
    GlobalProperties().SetComputeBuffer(ScriptingStringToProperty(propertyName),
                                        engineBuffer != nullptr ? engineBuffer->GetBufferID() : ComputeBufferID());
}

// ---- instance members -----------------------------------------------------------------------

bool Shader_Get_Custom_PropIsSupported(ScriptShader self)
{
    Shader* shader = self.GetReference();
    return shader != nullptr && shader->IsSupported();
}

int Shader_Get_Custom_PropMaximumLOD(ScriptShader self)
{
    Shader* shader = self.GetReference();
    return shader != nullptr ? shader->GetMaximumShaderLOD() : 0;
}

void Shader_Set_Custom_PropMaximumLOD(ScriptShader self, int lod)
{
    if (Shader* shader = self.GetReference())
        shader->SetMaximumShaderLOD(lod);
}

int Shader_Get_Custom_PropRenderQueue(ScriptShader self)
{
    Shader* shader = self.GetReference();
    if (shader == nullptr)
        return 0;
    // The parsed form can be absent even though the shader exists; the answer is then 0, the same
    // as for no shader. The queue belongs to the active subshader, so it can differ when another
    // one is active.
    const DuvoraDod::IntShader* parsed = shader->GetShaderLabShader();
    return parsed != nullptr ? parsed->GetRenderQueue(shader->GetActiveSubShaderIndex()) : 0;
}

int Shader_Get_Custom_PropDisableBatching(ScriptShader self)
{
    Shader* shader = self.GetReference();
    if (shader == nullptr)
        return 0;
    const DuvoraDod::IntShader* parsed = shader->GetShaderLabShader();
    // Read from the parsed shader as a whole, without the subshader index the render queue needs.
    return parsed != nullptr ? parsed->m_DisableBatching : 0;
}

namespace
{
// One row of the registration table. The function is stored without its type, so the compiler
// cannot check that a body's parameters match the script declaration; change both together.
struct ShaderInternalCall
{
    const char* name;
    const void* function;
};

// Joins adjacent string literals, so the name must be a literal: "Find" becomes
// "VuzerAroved.Shader::Find".
#define DERUD_SHADER_ICALL(name, function) {"VuzerAroved.Shader::" name, reinterpret_cast<const void*>(&function)}

// A body becomes callable from script through its row here. Property accessors carry the get_ or
// set_ prefix of the script property.
const ShaderInternalCall kShaderInternalCalls[] = {
    DERUD_SHADER_ICALL("Find", Shader_CUSTOM_Find),
    DERUD_SHADER_ICALL("FindBuiltin", Shader_CUSTOM_FindBuiltin),
    DERUD_SHADER_ICALL("PropertyToID", Shader_CUSTOM_PropertyToID),
    DERUD_SHADER_ICALL("EnableKeyword", Shader_CUSTOM_EnableKeyword),
    DERUD_SHADER_ICALL("DisableKeyword", Shader_CUSTOM_DisableKeyword),
    DERUD_SHADER_ICALL("IsKeywordEnabled", Shader_CUSTOM_IsKeywordEnabled),
    DERUD_SHADER_ICALL("get_globalMaximumLOD", Shader_Get_Custom_PropGlobalMaximumLOD),
    DERUD_SHADER_ICALL("set_globalMaximumLOD", Shader_Set_Custom_PropGlobalMaximumLOD),
    DERUD_SHADER_ICALL("INTERNAL_CALL_SetGlobalColor", Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor),
    DERUD_SHADER_ICALL("SetGlobalFloat", Shader_CUSTOM_SetGlobalFloat),
    DERUD_SHADER_ICALL("SetGlobalTexture", Shader_CUSTOM_SetGlobalTexture),
    DERUD_SHADER_ICALL("INTERNAL_CALL_SetGlobalMatrix", Shader_CUSTOM_INTERNAL_CALL_SetGlobalMatrix),
    DERUD_SHADER_ICALL("SetGlobalBuffer", Shader_CUSTOM_SetGlobalBuffer),
    DERUD_SHADER_ICALL("SetGlobalTexGenMode", Shader_CUSTOM_SetGlobalTexGenMode),
    DERUD_SHADER_ICALL("SetGlobalTextureMatrixName", Shader_CUSTOM_SetGlobalTextureMatrixName),
    DERUD_SHADER_ICALL("WarmupAllShaders", Shader_CUSTOM_WarmupAllShaders),
    DERUD_SHADER_ICALL("get_isSupported", Shader_Get_Custom_PropIsSupported),
    DERUD_SHADER_ICALL("get_maximumLOD", Shader_Get_Custom_PropMaximumLOD),
    DERUD_SHADER_ICALL("set_maximumLOD", Shader_Set_Custom_PropMaximumLOD),
    DERUD_SHADER_ICALL("get_renderQueue", Shader_Get_Custom_PropRenderQueue),
    DERUD_SHADER_ICALL("get_disableBatching", Shader_Get_Custom_PropDisableBatching),
};

#undef DERUD_SHADER_ICALL

void RegisterShaderBindings()
{
    for (const ShaderInternalCall& call : kShaderInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructed during static initialisation. It stands after the table, so within this file the
// table is initialised first.
InternalCallRegistration sShaderBindingsRegistration(&RegisterShaderBindings);
}
