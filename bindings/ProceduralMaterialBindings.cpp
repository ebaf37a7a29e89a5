// Native bodies of the script classes ProceduralMaterial and ProceduralTexture over the engine's
// procedural materials and their textures. Main thread.
#include <string>

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<ProceduralMaterial> ScriptProcedural;
typedef ReadOnlyScriptingObjectOfType<ProceduralTexture> ScriptProceduralTexture;

const SubstanceInput* InputAt(ScriptProcedural& self, int index)
{
    ProceduralMaterial* material = self.GetReference();
    if (material == nullptr || index < 0 || static_cast<size_t>(index) >= material->GetInputs().size())
        return nullptr;
    return &material->GetInputs()[static_cast<size_t>(index)];
}

ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str(), static_cast<unsigned>(text.size()));
}
}

// ---- descriptions -----------------------------------------------------------------------------

int ProceduralMaterial_CUSTOM_Internal_GetPropertyCount(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? static_cast<int>(material->GetInputs().size()) : 0;
}

ScriptingString* ProceduralMaterial_CUSTOM_Internal_GetPropertyText(ScriptProcedural self, int index, int which)
{
    const SubstanceInput* input = InputAt(self, index);
    if (input == nullptr)
        return NewString(std::string());
    return NewString(which == 0 ? input->name : which == 1 ? input->label : input->group);
}

int ProceduralMaterial_CUSTOM_Internal_GetPropertyType(ScriptProcedural self, int index)
{
    const SubstanceInput* input = InputAt(self, index);
    return input != nullptr ? input->type : 0;
}

bool ProceduralMaterial_CUSTOM_Internal_GetPropertyHasRange(ScriptProcedural self, int index)
{
    const SubstanceInput* input = InputAt(self, index);
    return input != nullptr && (input->flags & kSubstanceInputHasRange) != 0;
}

float ProceduralMaterial_CUSTOM_Internal_GetPropertyNumber(ScriptProcedural self, int index, int which)
{
    const SubstanceInput* input = InputAt(self, index);
    if (input == nullptr)
        return 0.0f;
    return which == 0 ? input->minimum : which == 1 ? input->maximum : input->step;
}

int ProceduralMaterial_CUSTOM_Internal_GetPropertyListCount(ScriptProcedural self, int index, int list)
{
    const SubstanceInput* input = InputAt(self, index);
    if (input == nullptr)
        return 0;
    return static_cast<int>(list == 0 ? input->enumValues.size() : input->componentLabels.size());
}

ScriptingString* ProceduralMaterial_CUSTOM_Internal_GetPropertyListItem(ScriptProcedural self, int index, int list, int item)
{
    const SubstanceInput* input = InputAt(self, index);
    const size_t count = input == nullptr ? 0 : (list == 0 ? input->enumValues.size() : input->componentLabels.size());
    if (item < 0 || static_cast<size_t>(item) >= count)
        return NewString(std::string());
    return NewString(list == 0 ? input->enumValues[static_cast<size_t>(item)].text : input->componentLabels[static_cast<size_t>(item)]);
}

// ---- inputs -----------------------------------------------------------------------------------

bool ProceduralMaterial_CUSTOM_HasProceduralProperty(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && material->HasSubstanceProperty(name.AsUTF8());
}

bool ProceduralMaterial_CUSTOM_GetProceduralBoolean(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && material->GetSubstanceBoolean(name.AsUTF8());
}

bool ProceduralMaterial_CUSTOM_IsProceduralPropertyVisible(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && material->IsProceduralInputVisible(name.AsUTF8());
}

void ProceduralMaterial_CUSTOM_SetProceduralBoolean(ScriptProcedural self, ICallString name, unsigned char value)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->SetSubstanceBoolean(name.AsUTF8(), value != 0);
}

float ProceduralMaterial_CUSTOM_GetProceduralFloat(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? material->GetSubstanceFloat(name.AsUTF8()) : 0.0f;
}

void ProceduralMaterial_CUSTOM_SetProceduralFloat(ScriptProcedural self, ICallString name, float value)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->SetSubstanceFloat(name.AsUTF8(), value);
}

void ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralVector(ScriptProcedural self, ICallString name, Vector4f* value)
{
    ProceduralMaterial* material = self.GetReference();
    *value = material != nullptr ? material->GetSubstanceVector(name.AsUTF8()) : Vector4f(0, 0, 0, 0);
}

void ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralVector(ScriptProcedural self, ICallString name, const Vector4f* value)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->SetSubstanceVector(name.AsUTF8(), *value);
}

void ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralColor(ScriptProcedural self, ICallString name, ColorRGBAf* value)
{
    ProceduralMaterial* material = self.GetReference();
    *value = material != nullptr ? material->GetSubstanceColor(name.AsUTF8()) : ColorRGBAf(0, 0, 0, 0);
}

void ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralColor(ScriptProcedural self, ICallString name, const ColorRGBAf* value)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->SetSubstanceColor(name.AsUTF8(), *value);
}

int ProceduralMaterial_CUSTOM_GetProceduralEnum(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? material->GetSubstanceEnum(name.AsUTF8()) : 0;
}

void ProceduralMaterial_CUSTOM_SetProceduralEnum(ScriptProcedural self, ICallString name, int value)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->SetSubstanceEnum(name.AsUTF8(), value);
}

ScriptingObject* ProceduralMaterial_CUSTOM_GetProceduralTexture(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? Scripting::ScriptingWrapperFor(material->GetSubstanceTexture(name.AsUTF8())) : nullptr;
}

void ProceduralMaterial_CUSTOM_SetProceduralTexture(ScriptProcedural self, ICallString name, ReadOnlyScriptingObjectOfType<Texture2D> value)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->SetSubstanceTexture(name.AsUTF8(), value.GetPtr());
}

bool ProceduralMaterial_CUSTOM_IsProceduralPropertyCached(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && material->IsSubstancePropertyCached(name.AsUTF8());
}

void ProceduralMaterial_CUSTOM_CacheProceduralProperty(ScriptProcedural self, ICallString name, unsigned char value)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->CacheSubstanceProperty(name.AsUTF8(), value != 0);
}

// ---- generation -------------------------------------------------------------------------------

void ProceduralMaterial_CUSTOM_ClearCache(ScriptProcedural self)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->ClearCache();
}

int ProceduralMaterial_Get_Custom_PropCacheSize(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    SubstanceData* data = material != nullptr ? material->GetMaterialData().GetSubstanceData() : nullptr;
    return data != nullptr ? data->cacheSize : 4;
}

void ProceduralMaterial_Set_Custom_PropCacheSize(ScriptProcedural self, int value)
{
    ProceduralMaterial* material = self.GetReference();
    if (SubstanceData* data = material != nullptr ? material->GetMaterialData().GetSubstanceData() : nullptr)
        data->SetProceduralMemoryBudget(value);
}

int ProceduralMaterial_Get_Custom_PropAnimationUpdateRate(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? material->GetAnimationUpdateRate() : 0;
}

void ProceduralMaterial_Set_Custom_PropAnimationUpdateRate(ScriptProcedural self, int value)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->SetAnimationUpdateRate(value);
}

void ProceduralMaterial_CUSTOM_RebuildTextures(ScriptProcedural self)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->RebuildTextures();
}

void ProceduralMaterial_CUSTOM_RebuildTexturesImmediately(ScriptProcedural self)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->RebuildTexturesImmediately();
}

bool ProceduralMaterial_Get_Custom_PropIsProcessing(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && material->GetPendingGenerationCount() != 0;
}

void ProceduralMaterial_CUSTOM_StopRebuilds()
{
    ProceduralMaterial::StopProcessing(true);
}

bool ProceduralMaterial_Get_Custom_PropIsCachedDataAvailable(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && material->GetMaterialData().IsCachedDataAvailable();
}

bool ProceduralMaterial_Get_Custom_PropIsLoadTimeGenerated(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && material->GetLoadingBehavior() == kProceduralGenerate;
}

void ProceduralMaterial_Set_Custom_PropIsLoadTimeGenerated(ScriptProcedural self, unsigned char value)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->SetLoadingBehavior(value != 0 ? kProceduralGenerate : kProceduralDoNothing);
}

int ProceduralMaterial_Get_Custom_PropLoadingBehavior(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? material->GetLoadingBehavior() : 0;
}

// Generation runs on the CPU on every platform of this build.
bool ProceduralMaterial_Get_Custom_PropIsSupported()
{
    return true;
}

int ProceduralMaterial_Get_Custom_PropSubstanceProcessorUsage()
{
    return static_cast<int>(ProceduralMaterial::GetProceduralProcessorUsage());
}

void ProceduralMaterial_Set_Custom_PropSubstanceProcessorUsage(int value)
{
    ProceduralMaterial::SetProceduralProcessorUsage(static_cast<ProceduralProcessorUsage>(value));
}

ScriptingString* ProceduralMaterial_Get_Custom_PropPreset(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return NewString(material != nullptr ? material->GetPreset() : std::string());
}

void ProceduralMaterial_Set_Custom_PropPreset(ScriptProcedural self, ICallString value)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->SetPreset(value.AsUTF8());
}

int ProceduralMaterial_CUSTOM_Internal_GetGeneratedTextureCount(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? static_cast<int>(material->GetTextures().size()) : 0;
}

ScriptingObject* ProceduralMaterial_CUSTOM_Internal_GetGeneratedTextureAt(ScriptProcedural self, int index)
{
    ProceduralMaterial* material = self.GetReference();
    if (material == nullptr || index < 0 || static_cast<size_t>(index) >= material->GetTextures().size())
        return nullptr;
    return Scripting::ScriptingWrapperFor(material->GetTextures()[static_cast<size_t>(index)].Resolve());
}

ScriptingObject* ProceduralMaterial_CUSTOM_GetGeneratedTexture(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? Scripting::ScriptingWrapperFor(material->GetGeneratedTexture(name.AsUTF8())) : nullptr;
}

bool ProceduralMaterial_Get_Custom_PropIsReadable(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && (material->GetFlags() & kProceduralReadable) != 0;
}

void ProceduralMaterial_Set_Custom_PropIsReadable(ScriptProcedural self, unsigned char value)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->SetFlags(value != 0 ? material->GetFlags() | kProceduralReadable : material->GetFlags() & ~kProceduralReadable);
}

void ProceduralMaterial_CUSTOM_FreezeAndReleaseSourceData(ScriptProcedural self)
{
    if (ProceduralMaterial* material = self.GetReference())
        material->FreezeAndReleaseSourceData();
}

bool ProceduralMaterial_Get_Custom_PropIsFrozen(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && (material->GetFlags() & kProceduralFrozen) != 0;
}

// ---- ProceduralTexture ------------------------------------------------------------------------

int ProceduralTexture_CUSTOM_GetProceduralOutputType(ScriptProceduralTexture self)
{
    ProceduralTexture* texture = self.GetReference();
    return texture != nullptr ? texture->GetProceduralOutputType() : 0;
}

ScriptingObject* ProceduralTexture_CUSTOM_GetProceduralMaterial(ScriptProceduralTexture self)
{
    ProceduralTexture* texture = self.GetReference();
    return texture != nullptr ? Scripting::ScriptingWrapperFor(texture->GetSubstanceMaterialPPtr().Resolve()) : nullptr;
}

bool ProceduralTexture_Get_Custom_PropHasAlpha(ScriptProceduralTexture self)
{
    ProceduralTexture* texture = self.GetReference();
    return texture != nullptr && texture->HasAlpha();
}

int ProceduralTexture_Get_Custom_PropFormat(ScriptProceduralTexture self)
{
    ProceduralTexture* texture = self.GetReference();
    return texture != nullptr ? static_cast<int>(texture->GetFormat()) : 0;
}

ScriptingArray* ProceduralTexture_CUSTOM_GetPixels32(ScriptProceduralTexture self, int x, int y, int blockWidth, int blockHeight)
{
    ProceduralTexture* texture = self.GetReference();
    if (texture == nullptr)
        return nullptr;
    const ProceduralTexture::TextureParameters& p = texture->GetBakedParameters();
    const uintptr_t count = p.width > 0 && p.height > 0 ? uintptr_t(p.width) * uintptr_t(p.height) : 0;
    if (count == 0 || GetCoreScriptingClasses().color32 == nullptr)
    {
        texture->GetPixels32(x, y, blockWidth, blockHeight, nullptr, 0);  // its warnings
        return nullptr;
    }
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().color32, sizeof(ColorRGBA32), count);
    ColorRGBA32* pixels = reinterpret_cast<ColorRGBA32*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBA32)));
    if (!texture->GetPixels32(x, y, blockWidth, blockHeight, pixels, count))
        return nullptr;
    return array;
}

namespace
{
#define DERUD_PROCEDURAL_ICALL(name, function) scripting_add_internal_call("VuzerAroved." name, (const void*)&function)
void RegisterProceduralMaterialBindings()
{
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::Internal_GetPropertyCount", ProceduralMaterial_CUSTOM_Internal_GetPropertyCount);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::Internal_GetPropertyText", ProceduralMaterial_CUSTOM_Internal_GetPropertyText);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::Internal_GetPropertyType", ProceduralMaterial_CUSTOM_Internal_GetPropertyType);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::Internal_GetPropertyHasRange", ProceduralMaterial_CUSTOM_Internal_GetPropertyHasRange);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::Internal_GetPropertyNumber", ProceduralMaterial_CUSTOM_Internal_GetPropertyNumber);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::Internal_GetPropertyListCount", ProceduralMaterial_CUSTOM_Internal_GetPropertyListCount);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::Internal_GetPropertyListItem", ProceduralMaterial_CUSTOM_Internal_GetPropertyListItem);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::HasProceduralProperty", ProceduralMaterial_CUSTOM_HasProceduralProperty);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::GetProceduralBoolean", ProceduralMaterial_CUSTOM_GetProceduralBoolean);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::IsProceduralPropertyVisible", ProceduralMaterial_CUSTOM_IsProceduralPropertyVisible);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::SetProceduralBoolean", ProceduralMaterial_CUSTOM_SetProceduralBoolean);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::GetProceduralFloat", ProceduralMaterial_CUSTOM_GetProceduralFloat);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::SetProceduralFloat", ProceduralMaterial_CUSTOM_SetProceduralFloat);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::INTERNAL_CALL_GetProceduralVector", ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralVector);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::INTERNAL_CALL_SetProceduralVector", ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralVector);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::INTERNAL_CALL_GetProceduralColor", ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralColor);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::INTERNAL_CALL_SetProceduralColor", ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralColor);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::GetProceduralEnum", ProceduralMaterial_CUSTOM_GetProceduralEnum);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::SetProceduralEnum", ProceduralMaterial_CUSTOM_SetProceduralEnum);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::GetProceduralTexture", ProceduralMaterial_CUSTOM_GetProceduralTexture);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::SetProceduralTexture", ProceduralMaterial_CUSTOM_SetProceduralTexture);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::IsProceduralPropertyCached", ProceduralMaterial_CUSTOM_IsProceduralPropertyCached);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::CacheProceduralProperty", ProceduralMaterial_CUSTOM_CacheProceduralProperty);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::ClearCache", ProceduralMaterial_CUSTOM_ClearCache);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_cacheSize", ProceduralMaterial_Get_Custom_PropCacheSize);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::set_cacheSize", ProceduralMaterial_Set_Custom_PropCacheSize);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_animationUpdateRate", ProceduralMaterial_Get_Custom_PropAnimationUpdateRate);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::set_animationUpdateRate", ProceduralMaterial_Set_Custom_PropAnimationUpdateRate);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::RebuildTextures", ProceduralMaterial_CUSTOM_RebuildTextures);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::RebuildTexturesImmediately", ProceduralMaterial_CUSTOM_RebuildTexturesImmediately);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_isProcessing", ProceduralMaterial_Get_Custom_PropIsProcessing);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::StopRebuilds", ProceduralMaterial_CUSTOM_StopRebuilds);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_isCachedDataAvailable", ProceduralMaterial_Get_Custom_PropIsCachedDataAvailable);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_isLoadTimeGenerated", ProceduralMaterial_Get_Custom_PropIsLoadTimeGenerated);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::set_isLoadTimeGenerated", ProceduralMaterial_Set_Custom_PropIsLoadTimeGenerated);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_loadingBehavior", ProceduralMaterial_Get_Custom_PropLoadingBehavior);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_isSupported", ProceduralMaterial_Get_Custom_PropIsSupported);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_substanceProcessorUsage", ProceduralMaterial_Get_Custom_PropSubstanceProcessorUsage);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::set_substanceProcessorUsage", ProceduralMaterial_Set_Custom_PropSubstanceProcessorUsage);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_preset", ProceduralMaterial_Get_Custom_PropPreset);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::set_preset", ProceduralMaterial_Set_Custom_PropPreset);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::Internal_GetGeneratedTextureCount", ProceduralMaterial_CUSTOM_Internal_GetGeneratedTextureCount);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::Internal_GetGeneratedTextureAt", ProceduralMaterial_CUSTOM_Internal_GetGeneratedTextureAt);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::GetGeneratedTexture", ProceduralMaterial_CUSTOM_GetGeneratedTexture);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_isReadable", ProceduralMaterial_Get_Custom_PropIsReadable);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::set_isReadable", ProceduralMaterial_Set_Custom_PropIsReadable);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::FreezeAndReleaseSourceData", ProceduralMaterial_CUSTOM_FreezeAndReleaseSourceData);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_isFrozen", ProceduralMaterial_Get_Custom_PropIsFrozen);
    DERUD_PROCEDURAL_ICALL("ProceduralTexture::GetProceduralOutputType", ProceduralTexture_CUSTOM_GetProceduralOutputType);
    DERUD_PROCEDURAL_ICALL("ProceduralTexture::GetProceduralMaterial", ProceduralTexture_CUSTOM_GetProceduralMaterial);
    DERUD_PROCEDURAL_ICALL("ProceduralTexture::get_hasAlpha", ProceduralTexture_Get_Custom_PropHasAlpha);
    DERUD_PROCEDURAL_ICALL("ProceduralTexture::get_format", ProceduralTexture_Get_Custom_PropFormat);
    DERUD_PROCEDURAL_ICALL("ProceduralTexture::GetPixels32", ProceduralTexture_CUSTOM_GetPixels32);
}
#undef DERUD_PROCEDURAL_ICALL

InternalCallRegistration sProceduralMaterialBindingsRegistration(&RegisterProceduralMaterialBindings);
}
