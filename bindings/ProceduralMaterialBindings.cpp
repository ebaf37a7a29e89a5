// Native bodies of the script classes ProceduralMaterial and ProceduralTexture over the engine's
// procedural materials and their textures. Modifying calls refuse on a frozen material with the
// invalid-operation exception. Main thread.
#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Self arguments arrive as these typed handles. The bodies below keep the result of GetReference
// in a local and test it for null before use. Without an object a getter answers with a neutral
// value (false, 0, zeros, null, an empty string, or 4 for the cache size) and a setter does
// nothing.
typedef ReadOnlyScriptingObjectOfType<ProceduralMaterial> ScriptProcedural;
typedef ReadOnlyScriptingObjectOfType<ProceduralTexture> ScriptProceduralTexture;

// The byte count is passed along with the characters, so the length comes from the std::string and
// not from a search for the terminator.
ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str(), static_cast<unsigned>(text.size()));
}
}

// ---- descriptions -----------------------------------------------------------------------------

namespace
{
// Writes one field of a script object, looked up by name. For a reference field value is the
// object pointer itself (a string or an array); for a value field it is the address of the data. A
// name the class does not have is skipped without a message, so a field renamed on the script side
// is simply no longer filled.
void SetField(ScriptingObject* object, ScriptingClass* klass, const char* name, void* value)
{
    if (ScriptingField* field = scripting_class_get_field_from_name(klass, name))
        scripting_field_set_value(object, field, value);
}

// Gives a script array with the length and order of texts. An empty vector gives an array of
// length 0, not null, so script code can loop over it without a check.
ScriptingArray* StringArray(const std::vector<std::string>& texts)
{
    ScriptingArray* array = scripting_array_new(GetScriptingManager().GetCommonClasses().string, sizeof(void*), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        Scripting::SetScriptingArrayStringElementImpl(array, static_cast<int>(i), NewString(texts[i]));
    return array;
}
}

// Turns the material's inputs into description objects, one per input at the same index. The
// values are copied, so later changes to the inputs do not show in the result. Null means that
// there is no material or that the description class is not available; a material without inputs
// gives an empty array.
ScriptingArray* ProceduralMaterial_CUSTOM_GetProceduralPropertyDescriptions(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    ScriptingClass* klass = GetCoreScriptingClasses().proceduralPropertyDescription;
    if (material == nullptr || klass == nullptr)
        return nullptr;
    const SubstanceInputs& inputs = material->GetInputs();
    ScriptingArray* array = scripting_array_new(klass, sizeof(void*), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const SubstanceInput& input = inputs[i];
        ScriptingObject* d = scripting_object_new(klass);
        SetField(d, klass, "name", NewString(input.name));
        SetField(d, klass, "label", NewString(input.label));
        SetField(d, klass, "group", NewString(input.group));
        // SetField needs the address of the data, so the type goes into an int local first, and
        // the flag and the three floats below get locals for the same reason.
        int type = input.type;
        SetField(d, klass, "type", &type);
        // Reduces one bit of the flags to a bool. The limits below are copied whether or not it is
        // set, so script code has to look at hasRange before it relies on them.
        bool hasRange = (input.flags & kSubstanceInputHasRange) != 0;
        SetField(d, klass, "hasRange", &hasRange);
        float minimum = input.minimum, maximum = input.maximum, step = input.step;
        SetField(d, klass, "minimum", &minimum);
        SetField(d, klass, "maximum", &maximum);
        SetField(d, klass, "step", &step);
        // Only the text of the enum entries is taken, in the order of enumValues. An input without
        // entries gets an empty enumOptions array.
        std::vector<std::string> options;
        for (const SubstanceEnumItem& item : input.enumValues)
            options.push_back(item.text);
        SetField(d, klass, "enumOptions", StringArray(options));
        SetField(d, klass, "componentLabels", StringArray(input.componentLabels));
        Scripting::SetScriptingArrayObjectElementImpl(array, static_cast<int>(i), d);
    }
    return array;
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

// The byte counts as true for any nonzero value. The order of the guard is fixed: the material is
// tested first because the frozen check is a call on it. The check returns true when the call must
// be refused, so the setter runs only on a material that is present and not frozen. The other
// guarded calls below follow the same pattern, with their own name as the argument.
void ProceduralMaterial_CUSTOM_SetProceduralBoolean(ScriptProcedural self, ICallString name, unsigned char value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("SetProceduralBoolean"))
        material->SetSubstanceBoolean(name.AsUTF8(), value != 0);
}

// Without a material the result is 0, which a real input may hold as well, so 0 alone does not
// show that something is missing.
float ProceduralMaterial_CUSTOM_GetProceduralFloat(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? material->GetSubstanceFloat(name.AsUTF8()) : 0.0f;
}

// The value goes on as given: it is not clamped to the input's minimum and maximum at this level.
void ProceduralMaterial_CUSTOM_SetProceduralFloat(ScriptProcedural self, ICallString name, float value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("SetProceduralFloat"))
        material->SetSubstanceFloat(name.AsUTF8(), value);
}

// The result goes out through the pointer, which has to be valid. It is written in both cases,
// with four zeros when there is no material, so the caller does not read an uninitialised vector.
void ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralVector(ScriptProcedural self, ICallString name, Vector4f* value)
{
    ProceduralMaterial* material = self.GetReference();
    *value = material != nullptr ? material->GetSubstanceVector(name.AsUTF8()) : Vector4f(0, 0, 0, 0);
}

// The vector is read through the pointer after the frozen check has passed; a refused call does
// not touch it.
void ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralVector(ScriptProcedural self, ICallString name, const Vector4f* value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("SetProceduralVector"))
        material->SetSubstanceVector(name.AsUTF8(), *value);
}

// Works like the vector getter. The fallback is zero in all four channels, so it is transparent
// black and not opaque black.
void ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralColor(ScriptProcedural self, ICallString name, ColorRGBAf* value)
{
    ProceduralMaterial* material = self.GetReference();
    *value = material != nullptr ? material->GetSubstanceColor(name.AsUTF8()) : ColorRGBAf(0, 0, 0, 0);
}

void ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralColor(ScriptProcedural self, ICallString name, const ColorRGBAf* value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("SetProceduralColor"))
        material->SetSubstanceColor(name.AsUTF8(), *value);
}

int ProceduralMaterial_CUSTOM_GetProceduralEnum(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? material->GetSubstanceEnum(name.AsUTF8()) : 0;
}

// The number is not compared with the input's list of options here; the material receives it
// unchanged.
void ProceduralMaterial_CUSTOM_SetProceduralEnum(ScriptProcedural self, ICallString name, int value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("SetProceduralEnum"))
        material->SetSubstanceEnum(name.AsUTF8(), value);
}

ScriptingObject* ProceduralMaterial_CUSTOM_GetProceduralTexture(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? Scripting::ScriptingWrapperFor(material->GetSubstanceTexture(name.AsUTF8())) : nullptr;
}

// The material is tested for null, the texture is not: whatever GetPtr yields is handed on, and
// how a missing texture is treated is up to SetSubstanceTexture.
void ProceduralMaterial_CUSTOM_SetProceduralTexture(ScriptProcedural self, ICallString name, ReadOnlyScriptingObjectOfType<Texture2D> value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("SetProceduralTexture"))
        material->SetSubstanceTexture(name.AsUTF8(), value.GetPtr());
}

bool ProceduralMaterial_CUSTOM_IsProceduralPropertyCached(ScriptProcedural self, ICallString name)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && material->IsSubstancePropertyCached(name.AsUTF8());
}

void ProceduralMaterial_CUSTOM_CacheProceduralProperty(ScriptProcedural self, ICallString name, unsigned char value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("CacheProceduralProperty"))
        material->CacheSubstanceProperty(name.AsUTF8(), value != 0);
}

// ---- generation -------------------------------------------------------------------------------

void ProceduralMaterial_CUSTOM_ClearCache(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("ClearCache"))
        material->ClearCache();
}

// The substance data may be absent even when the material exists. Both gaps, no material and no
// data, lead to the same answer of 4.
int ProceduralMaterial_Get_Custom_PropCacheSize(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    SubstanceData* data = material != nullptr ? material->GetMaterialData().GetSubstanceData() : nullptr;
    return data != nullptr ? data->cacheSize : 4;
}

// The frozen check comes before the data is looked up, so a refusal is reported even when there is
// no substance data. On a material that is not frozen but has no data, the value is dropped
// without a message and the getter goes on returning 4.
void ProceduralMaterial_Set_Custom_PropCacheSize(ScriptProcedural self, int value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material == nullptr || material->ThrowOrWarnIfMaterialIsFrozen("cacheSize"))
        return;
    if (SubstanceData* data = material->GetMaterialData().GetSubstanceData())
        data->SetProceduralMemoryBudget(value);
}

int ProceduralMaterial_Get_Custom_PropAnimationUpdateRate(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr ? material->GetAnimationUpdateRate() : 0;
}

void ProceduralMaterial_Set_Custom_PropAnimationUpdateRate(ScriptProcedural self, int value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("animationUpdateRate"))
        material->SetAnimationUpdateRate(value);
}

void ProceduralMaterial_CUSTOM_RebuildTextures(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("RebuildTextures"))
        material->RebuildTextures();
}

// Has the same guard as RebuildTextures; the two differ in the material method they end in and in
// the name given to the frozen check.
void ProceduralMaterial_CUSTOM_RebuildTexturesImmediately(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("RebuildTexturesImmediately"))
        material->RebuildTexturesImmediately();
}

// Derived from the number of pending generations: 0 gives false, 1 and 3 both give true. The
// answer holds for the moment of the call, so script code that waits has to ask again.
bool ProceduralMaterial_Get_Custom_PropIsProcessing(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && material->GetPendingGenerationCount() != 0;
}

// There is no self here, so the stop is not aimed at one material and no frozen check applies.
void ProceduralMaterial_CUSTOM_StopRebuilds()
{
    ProceduralMaterial::StopProcessing(false);
}

bool ProceduralMaterial_Get_Custom_PropIsCachedDataAvailable(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return material != nullptr && material->GetMaterialData().IsCachedDataAvailable();
}

// True when the material is animated or its loading behavior is something other than the two
// do-nothing values. The animated flag wins: with kProceduralDoNothing an animated material still
// gives true, while one without the flag gives false.
bool ProceduralMaterial_Get_Custom_PropIsLoadTimeGenerated(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    if (material == nullptr)
        return false;
    const int behavior = material->GetLoadingBehavior();
    return (material->GetFlags() & kProceduralAnimated) != 0 || (behavior != kProceduralDoNothing && behavior != kProceduralDoNothingAndCache);
}

// Not an exact inverse of the getter. True stores kProceduralGenerate and false stores
// kProceduralDoNothing, so a finer setting such as kProceduralDoNothingAndCache is lost on either
// write. The animated flag is left alone, so an animated material still reads as true after false
// was written.
void ProceduralMaterial_Set_Custom_PropIsLoadTimeGenerated(ScriptProcedural self, unsigned char value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("isLoadTimeGenerated"))
        material->SetLoadingBehavior(value != 0 ? kProceduralGenerate : kProceduralDoNothing);
}

// Gives the exact loading behavior, where isLoadTimeGenerated folds it into yes or no. No setter
// is registered for it; isLoadTimeGenerated is the property that writes the behavior.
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

// One setting for the whole class, not for a single material. The enum crosses as its number in
// both directions without a table, so the script enum and ProceduralProcessorUsage have to keep
// the same numbering.
int ProceduralMaterial_Get_Custom_PropSubstanceProcessorUsage()
{
    return static_cast<int>(ProceduralMaterial::GetProceduralProcessorUsage());
}

void ProceduralMaterial_Set_Custom_PropSubstanceProcessorUsage(int value)
{
    ProceduralMaterial::SetProceduralProcessorUsage(static_cast<ProceduralProcessorUsage>(value));
}

// Without a material this gives an empty string and not null, unlike the getters that return
// objects.
ScriptingString* ProceduralMaterial_Get_Custom_PropPreset(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    return NewString(material != nullptr ? material->GetPreset() : std::string());
}

void ProceduralMaterial_Set_Custom_PropPreset(ScriptProcedural self, ICallString value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("SetPreset"))
        material->SetPreset(value.AsUTF8());
}

// Resolves the texture references and collects their script objects first, because the array
// helper takes a contiguous block and a count. No entry is filtered out, so the result follows
// GetTextures in length and order. Null means that there is no material.
ScriptingArray* ProceduralMaterial_CUSTOM_GetGeneratedTextures(ScriptProcedural self)
{
    ProceduralMaterial* material = self.GetReference();
    if (material == nullptr)
        return nullptr;
    std::vector<ScriptingObject*> wrappers;
    for (const PPtr<ProceduralTexture>& texture : material->GetTextures())
        wrappers.push_back(Scripting::ScriptingWrapperFor(texture.Resolve()));
    // The element class is Texture and not ProceduralTexture, so script code receives a Texture
    // array and has to cast an element to reach the procedural members.
    return Scripting::CreateScriptingArrayFromScriptingObjects(wrappers.data(), static_cast<int>(wrappers.size()),
                                                              FindScriptingClassForClassName("Texture"));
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

// SetFlags takes the whole flag word, so the present flags are read first and carried over with
// one bit changed. With animated and readable both set, writing false leaves animated set;
// assigning the single bit instead would wipe the others.
void ProceduralMaterial_Set_Custom_PropIsReadable(ScriptProcedural self, unsigned char value)
{
    ProceduralMaterial* material = self.GetReference();
    if (material != nullptr && !material->ThrowOrWarnIfMaterialIsFrozen("isReadable"))
        material->SetFlags(value != 0 ? material->GetFlags() | kProceduralReadable : material->GetFlags() & ~kProceduralReadable);
}

// Unlike the modifying calls above, this one has no frozen check, so a second call reaches the
// material again. No binding here writes kProceduralFrozen directly, so script code has no call
// for taking the flag back.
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

// Leads from a texture back to the material that owns it, the opposite direction of
// GetGeneratedTextures.
ScriptingObject* ProceduralTexture_CUSTOM_GetProceduralMaterial(ScriptProceduralTexture self)
{
    ProceduralTexture* texture = self.GetReference();
    return texture != nullptr ? Scripting::ScriptingWrapperFor(texture->GetOwner()) : nullptr;
}

bool ProceduralTexture_Get_Custom_PropHasAlpha(ScriptProceduralTexture self)
{
    ProceduralTexture* texture = self.GetReference();
    return texture != nullptr && texture->HasAlpha();
}

// True for the one state kProceduralGeneratedUploaded; a texture in another upload state counts as
// not generated yet.
bool ProceduralTexture_CUSTOM_HasBeenGenerated(ScriptProceduralTexture self)
{
    ProceduralTexture* texture = self.GetReference();
    return texture != nullptr && texture->GetTextureData().uploadState == kProceduralGeneratedUploaded;
}

int ProceduralTexture_Get_Custom_PropFormat(ScriptProceduralTexture self)
{
    ProceduralTexture* texture = self.GetReference();
    return texture != nullptr ? static_cast<int>(texture->GetFormat()) : 0;
}

// Returns the pixels in a new array whose length comes from the texture's data size, not from
// blockWidth and blockHeight: data of 256 by 128 gives 32768 elements whatever block is asked for.
// That length is also handed to the texture as the last argument. Null means no texture or no
// Color32 class.
ScriptingArray* ProceduralTexture_CUSTOM_GetPixels32(ScriptProceduralTexture self, int x, int y, int blockWidth, int blockHeight)
{
    ProceduralTexture* texture = self.GetReference();
    if (texture == nullptr || GetCoreScriptingClasses().color32 == nullptr)
        return nullptr;
    // The lower bound of 1 on both sides gives the array at least one element, so the address of
    // element 0 taken below exists even when the data size is 0. The conversion to uintptr_t comes
    // before the product, which is therefore not computed in int.
    const uintptr_t width = static_cast<uintptr_t>(std::max(texture->GetDataWidth(), 1));
    const uintptr_t height = static_cast<uintptr_t>(std::max(texture->GetDataHeight(), 1));
    const uintptr_t count = width * height;
    // The pixels lie in the array by value, sizeof(ColorRGBA32) apart, so the texture can write
    // straight into the array's memory. The script struct therefore needs the same size and
    // channel order as ColorRGBA32.
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().color32, sizeof(ColorRGBA32), count);
    // A refusal (with its warning) or a baked size other than the array's leaves the zeros.
    texture->GetPixels32(x, y, blockWidth, blockHeight, reinterpret_cast<ColorRGBA32*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBA32))),
                         count);
    return array;
}

namespace
{
// The prefix is joined to name by literal concatenation, so name has to be a string literal. The
// cast to const void* drops the signature: the compiler cannot compare it with the script
// declaration, and the return type and parameters have to be kept in step by hand.
#define DERUD_PROCEDURAL_ICALL(name, function) scripting_add_internal_call("VuzerAroved." name, (const void*)&function)
// Ties script member names to the bodies above. Properties appear as get_ and set_ entries, and
// the vector and color calls, which pass a struct by pointer, carry the INTERNAL_CALL_ prefix. A
// new body also needs an entry here before script code can reach it by name.
void RegisterProceduralMaterialBindings()
{
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::GetProceduralPropertyDescriptions", ProceduralMaterial_CUSTOM_GetProceduralPropertyDescriptions);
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
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::GetGeneratedTextures", ProceduralMaterial_CUSTOM_GetGeneratedTextures);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::GetGeneratedTexture", ProceduralMaterial_CUSTOM_GetGeneratedTexture);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_isReadable", ProceduralMaterial_Get_Custom_PropIsReadable);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::set_isReadable", ProceduralMaterial_Set_Custom_PropIsReadable);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::FreezeAndReleaseSourceData", ProceduralMaterial_CUSTOM_FreezeAndReleaseSourceData);
    DERUD_PROCEDURAL_ICALL("ProceduralMaterial::get_isFrozen", ProceduralMaterial_Get_Custom_PropIsFrozen);
    DERUD_PROCEDURAL_ICALL("ProceduralTexture::GetProceduralOutputType", ProceduralTexture_CUSTOM_GetProceduralOutputType);
    DERUD_PROCEDURAL_ICALL("ProceduralTexture::GetProceduralMaterial", ProceduralTexture_CUSTOM_GetProceduralMaterial);
    DERUD_PROCEDURAL_ICALL("ProceduralTexture::get_hasAlpha", ProceduralTexture_Get_Custom_PropHasAlpha);
    DERUD_PROCEDURAL_ICALL("ProceduralTexture::HasBeenGenerated", ProceduralTexture_CUSTOM_HasBeenGenerated);
    DERUD_PROCEDURAL_ICALL("ProceduralTexture::get_format", ProceduralTexture_Get_Custom_PropFormat);
    DERUD_PROCEDURAL_ICALL("ProceduralTexture::GetPixels32", ProceduralTexture_CUSTOM_GetPixels32);
}
#undef DERUD_PROCEDURAL_ICALL

// This static object is built during static initialization and receives the function's address, so
// no code here calls RegisterProceduralMaterialBindings directly.
InternalCallRegistration sProceduralMaterialBindingsRegistration(&RegisterProceduralMaterialBindings);
}
