// Native bodies of the script class ShaderVariantCollection. The shader argument may be null
// (the collection answers false); the collection itself must be alive. Main thread.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Variants/ShaderVariantCollection.h"

namespace
{
// Bridges the script class to the engine's ShaderVariantCollection: creation ties a new native
// object to an existing script wrapper, and the other calls resolve that wrapper and forward to
// the collection. The two handle types mark the two roles: self is resolved with GetReference, the
// shader argument with GetPtr, so a null shader can be passed on.
typedef ReadOnlyScriptingObjectOfType<ShaderVariantCollection> ScriptCollection;
typedef ReadOnlyScriptingObjectOfType<Shader> ScriptShaderArgument;
}

// The script object exists first and is passed in; this call gives it its native half.
void ShaderVariantCollection_CUSTOM_Internal_Create(ScriptingObject* wrapper)
{
    ShaderVariantCollection* collection =
        static_cast<ShaderVariantCollection*>(ShaderVariantCollection::PRODUCE(kMemShader, kObjectCreateAndRegister));
    // The order matters: the collection gets its instance id and its reset state before the
    // wrapper is connected, and AwakeFromLoad comes last, when id, state and wrapper are all in
    // place.
    Object::AllocateAndAssignInstanceID(collection);
    collection->Reset();
    Scripting::ConnectScriptingWrapperToObject(wrapper, collection);
    collection->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

int ShaderVariantCollection_Get_Custom_PropShaderCount(ScriptCollection self)
{
    ShaderVariantCollection* collection = self.GetReference();
    // With no collection the count is 0, which a script cannot tell from an empty collection.
    return collection ? collection->GetShaderCount() : 0;
}

int ShaderVariantCollection_Get_Custom_PropVariantCount(ScriptCollection self)
{
    ShaderVariantCollection* collection = self.GetReference();
    return collection ? collection->GetVariantCount() : 0;
}

// The pass type and the keyword array go through as the script gave them; reading them is left to
// the collection. The null test on the collection comes first, so the shader is not resolved
// without one. Remove and Contains follow the same pattern.
bool ShaderVariantCollection_CUSTOM_AddInternal(ScriptCollection self, ScriptShaderArgument shader, int passType, ScriptingArray* keywords)
{
    ShaderVariantCollection* collection = self.GetReference();
    return collection && collection->AddVariant(shader.GetPtr(), passType, keywords);
}

bool ShaderVariantCollection_CUSTOM_RemoveInternal(ScriptCollection self, ScriptShaderArgument shader, int passType,
                                                   ScriptingArray* keywords)
{
    ShaderVariantCollection* collection = self.GetReference();
    // False covers both a missing collection and a refusal by the collection itself.
    return collection && collection->RemoveVariant(shader.GetPtr(), passType, keywords);
}

bool ShaderVariantCollection_CUSTOM_ContainsInternal(ScriptCollection self, ScriptShaderArgument shader, int passType,
                                                     ScriptingArray* keywords)
{
    ShaderVariantCollection* collection = self.GetReference();
    return collection && collection->ContainsVariant(shader.GetPtr(), passType, keywords);
}

// Without a collection this does nothing and reports nothing, as WarmUp does.
void ShaderVariantCollection_CUSTOM_Clear(ScriptCollection self)
{
    if (ShaderVariantCollection* collection = self.GetReference())
        collection->ClearVariants();
}

bool ShaderVariantCollection_Get_Custom_PropIsWarmedUp(ScriptCollection self)
{
    ShaderVariantCollection* collection = self.GetReference();
    return collection && collection->IsWarmedUp();
}

// Warms up this collection alone, whereas Shader.WarmupAllShaders works without one.
void ShaderVariantCollection_CUSTOM_WarmUp(ScriptCollection self)
{
    if (ShaderVariantCollection* collection = self.GetReference())
        collection->WarmupShaders();
}

namespace
{
// The function pointer is untyped here, so a body's parameters must be kept in step with its
// script declaration by hand.
struct VariantsInternalCall
{
    const char* name;
    const void* function;
};

// Builds the full name by joining literals: "Clear" becomes
// "VuzerAroved.ShaderVariantCollection::Clear".
#define DERUD_VARIANTS_ICALL(name, function) {"VuzerAroved.ShaderVariantCollection::" name, reinterpret_cast<const void*>(&function)}

const VariantsInternalCall kVariantsInternalCalls[] = {
    DERUD_VARIANTS_ICALL("Internal_Create", ShaderVariantCollection_CUSTOM_Internal_Create),
    DERUD_VARIANTS_ICALL("get_shaderCount", ShaderVariantCollection_Get_Custom_PropShaderCount),
    DERUD_VARIANTS_ICALL("get_variantCount", ShaderVariantCollection_Get_Custom_PropVariantCount),
    DERUD_VARIANTS_ICALL("AddInternal", ShaderVariantCollection_CUSTOM_AddInternal),
    DERUD_VARIANTS_ICALL("RemoveInternal", ShaderVariantCollection_CUSTOM_RemoveInternal),
    DERUD_VARIANTS_ICALL("ContainsInternal", ShaderVariantCollection_CUSTOM_ContainsInternal),
    DERUD_VARIANTS_ICALL("Clear", ShaderVariantCollection_CUSTOM_Clear),
    DERUD_VARIANTS_ICALL("get_isWarmedUp", ShaderVariantCollection_Get_Custom_PropIsWarmedUp),
    DERUD_VARIANTS_ICALL("WarmUp", ShaderVariantCollection_CUSTOM_WarmUp),
};

#undef DERUD_VARIANTS_ICALL

// Passed by address to the registration object below, which is its one use in this file.
void RegisterShaderVariantCollectionBindings()
{
    for (const VariantsInternalCall& call : kVariantsInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sShaderVariantCollectionBindingsRegistration(&RegisterShaderVariantCollectionBindings);
}
