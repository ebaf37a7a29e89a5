// Native bodies of the script class MaterialPropertyBlock: one reference-counted property sheet
// per block, in the block's first field. Main thread, except DestroyBlock, which the runtime's
// finaliser thread runs: a draw on the main thread may be reading the sheet, so the release goes
// through the main-thread release queue (drained by the player loop and by every new block).

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "bindings/ShaderBindings.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<ShaderPropertySheet> ScriptBlock;

// The sheet object and its arrays: the sheet under the shader label (16-byte aligned for its
// vector values), its arrays under the renderer label, as the renderers' own sheets.
constexpr MemLabelIdentifier kBlockSheetLabel = kMemShader;
constexpr MemLabelIdentifier kBlockArraysLabel = kMemRenderer;

void ReleaseSheet(void* sheet)
{
    static_cast<ShaderPropertySheet*>(sheet)->Release(kBlockSheetLabel);
}

// The sheet, or null with NullReferenceException "GetRef" pending (a block without sheet).
ShaderPropertySheet* Sheet(ScriptBlock self)
{
    return self.GetReference();
}
}

// New blocks are where abandoned ones pile up, so they drain the queue first.
void MaterialPropertyBlock_CUSTOM_InitBlock(ScriptBlock self)
{
    Scripting::DrainMainThreadReleases();
    self.SetPtr(DERUD_NEW_ALIGNED(ShaderPropertySheet, kBlockSheetLabel, 16)(kBlockArraysLabel));
}

// The finaliser's call. The field is cleared, so nothing can reach the sheet through the block
// once its reference is given up.
void MaterialPropertyBlock_CUSTOM_DestroyBlock(ScriptBlock self)
{
    ShaderPropertySheet* sheet = self.GetPtr();
    if (sheet == nullptr)
        return;
    self.SetPtr(nullptr);
    Scripting::ReleaseOnMainThread(&ReleaseSheet, sheet);
}

bool MaterialPropertyBlock_Get_Custom_PropIsEmpty(ScriptBlock self)
{
    ShaderPropertySheet* sheet = Sheet(self);
    return sheet != nullptr && sheet->GetPropertyCount() == 0;
}

void MaterialPropertyBlock_CUSTOM_SetFloat(ScriptBlock self, int nameID, float value)
{
    if (ShaderPropertySheet* sheet = Sheet(self))
        sheet->SetFloat(ScriptPropertyName(nameID), value, false);
}

void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetVector(ScriptBlock self, int nameID, const Vector4f* value)
{
    if (ShaderPropertySheet* sheet = Sheet(self))
        sheet->SetVector(ScriptPropertyName(nameID), *value, false);
}

void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetColor(ScriptBlock self, int nameID, const ColorRGBAf* color)
{
    if (ShaderPropertySheet* sheet = Sheet(self))
        sheet->SetVector(ScriptPropertyName(nameID), Vector4f(color->r, color->g, color->b, color->a), true);
}

void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetMatrix(ScriptBlock self, int nameID, const Matrix4x4f* value)
{
    if (ShaderPropertySheet* sheet = Sheet(self))
        sheet->SetMatrix(ScriptPropertyName(nameID), *value);
}

void MaterialPropertyBlock_CUSTOM_SetTexture(ScriptBlock self, int nameID, ReadOnlyScriptingObjectOfType<Texture> texture)
{
    ShaderPropertySheet* sheet = Sheet(self);
    if (sheet == nullptr)
        return;
    Texture* engineTexture = texture.GetPtr();
    if (engineTexture == nullptr)
    {
        Scripting::RaiseArgumentException("texture is null");
        return;
    }
    sheet->SetTextureWithNoAuxiliaryProperties(ScriptPropertyName(nameID), engineTexture->GetTextureID(),
                                                engineTexture->GetDimension());
}

// The getters look only in their own kind's range: a float is not found as a vector.
float MaterialPropertyBlock_CUSTOM_GetFloat(ScriptBlock self, int nameID)
{
    ShaderPropertySheet* sheet = Sheet(self);
    if (sheet == nullptr)
        return 0.0f;
    const int offset = sheet->FindPropertyOffset(ScriptPropertyName(nameID), ShaderPropertySheet::kFloat);
    return offset >= 0 ? sheet->GetFloat(offset) : 0.0f;
}

void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_GetVector(ScriptBlock self, int nameID, Vector4f* value)
{
    ShaderPropertySheet* sheet = Sheet(self);
    if (sheet == nullptr)
        return;
    const int offset = sheet->FindPropertyOffset(ScriptPropertyName(nameID), ShaderPropertySheet::kVector);
    *value = offset >= 0 ? sheet->GetVector(offset) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_GetMatrix(ScriptBlock self, int nameID, Matrix4x4f* value)
{
    ShaderPropertySheet* sheet = Sheet(self);
    if (sheet == nullptr)
        return;
    const int offset = sheet->FindPropertyOffset(ScriptPropertyName(nameID), ShaderPropertySheet::kMatrix);
    if (offset >= 0)
        *value = sheet->GetMatrix(offset);
    else
        value->SetIdentity();
}

ScriptingObject* MaterialPropertyBlock_CUSTOM_GetTexture(ScriptBlock self, int nameID)
{
    ShaderPropertySheet* sheet = Sheet(self);
    if (sheet == nullptr)
        return nullptr;
    const int offset = sheet->FindPropertyOffset(ScriptPropertyName(nameID), ShaderPropertySheet::kTexture);
    if (offset < 0)
        return nullptr;
    const TextureID id = sheet->GetTexture(offset).texEnv.textureID;
    return id.IsValid() ? Scripting::ScriptingWrapperFor(Texture::FindTextureByID(id)) : nullptr;
}

void MaterialPropertyBlock_CUSTOM_Clear(ScriptBlock self)
{
    if (ShaderPropertySheet* sheet = Sheet(self))
        sheet->Clear(true);
}

namespace
{
struct BlockInternalCall
{
    const char* name;
    const void* function;
};

#define DERUD_BLOCK_ICALL(name, function) {"VuzerAroved.MaterialPropertyBlock::" name, reinterpret_cast<const void*>(&function)}

const BlockInternalCall kBlockInternalCalls[] = {
    DERUD_BLOCK_ICALL("InitBlock", MaterialPropertyBlock_CUSTOM_InitBlock),
    DERUD_BLOCK_ICALL("DestroyBlock", MaterialPropertyBlock_CUSTOM_DestroyBlock),
    DERUD_BLOCK_ICALL("get_isEmpty", MaterialPropertyBlock_Get_Custom_PropIsEmpty),
    DERUD_BLOCK_ICALL("SetFloat", MaterialPropertyBlock_CUSTOM_SetFloat),
    DERUD_BLOCK_ICALL("INTERNAL_CALL_SetVector", MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetVector),
    DERUD_BLOCK_ICALL("INTERNAL_CALL_SetColor", MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetColor),
    DERUD_BLOCK_ICALL("INTERNAL_CALL_SetMatrix", MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetMatrix),
    DERUD_BLOCK_ICALL("SetTexture", MaterialPropertyBlock_CUSTOM_SetTexture),
    DERUD_BLOCK_ICALL("GetFloat", MaterialPropertyBlock_CUSTOM_GetFloat),
    DERUD_BLOCK_ICALL("INTERNAL_CALL_GetVector", MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_GetVector),
    DERUD_BLOCK_ICALL("INTERNAL_CALL_GetMatrix", MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_GetMatrix),
    DERUD_BLOCK_ICALL("GetTexture", MaterialPropertyBlock_CUSTOM_GetTexture),
    DERUD_BLOCK_ICALL("Clear", MaterialPropertyBlock_CUSTOM_Clear),
};

#undef DERUD_BLOCK_ICALL

void RegisterMaterialPropertyBlockBindings()
{
    for (const BlockInternalCall& call : kBlockInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sMaterialPropertyBlockBindingsRegistration(&RegisterMaterialPropertyBlockBindings);
}
