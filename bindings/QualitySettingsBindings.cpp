// Native bodies of the script QualitySettings' internal calls: the current level of the quality
// settings manager (getters answer the type's zero while no manager is loaded, setters do
// nothing), and the device's frames in flight. Main thread.

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
// The device keeps at most this many frames in flight; -1 leaves the choice to the driver.
constexpr int kMinQueuedFrames = -1;
constexpr int kMaxQueuedFrames = 10;

// Null both without a manager and when the manager has no current level, so callers test one
// pointer. The level is looked up again on every call, because a kept pointer could still name the
// old level after a change.
const QualitySettings::QualitySetting* CurrentLevel()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentPtr() : nullptr;
}

// The member pointer is a template argument, so each field gets its own function with a plain
// address for the table below. A run-time argument would be a parameter that the script call does
// not pass.
template<class T, T QualitySettings::QualitySetting::*Field>
T GetField()
{
    const QualitySettings::QualitySetting* level = CurrentLevel();
    return level != nullptr ? level->*Field : T();
}

// Writes go through the manager's setter, while GetField reads the level directly, so whatever the
// setter does besides storing also happens for script writes. Set must take exactly T, or it does
// not compile as the template argument.
template<class T, void (QualitySettings::*Set)(T)>
void SetField(T value)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        (settings->*Set)(value);
}

// Bools cross as one byte.
template<void (QualitySettings::*Set)(bool)>
void SetFlag(unsigned char value)
{
    // Any non-zero byte counts as true: 2 sets the flag just as 1 does. A bool parameter would
    // depend on the caller sending exactly 0 or 1.
    if (QualitySettings* settings = GetQualitySettingsPtr())
        (settings->*Set)(value != 0);
}

ScriptingArray* GetNames()
{
    // Stays empty without a manager, so the script then gets an array of length 0, not null.
    std::vector<std::string> names;
    if (QualitySettings* settings = GetQualitySettingsPtr())
        names = settings->GetQualitySettingsNames();
    ScriptingArray* array = scripting_array_new(GetMonoManager().GetCommonClasses().string, sizeof(ScriptingString*), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        scripting_array_set_ref(array, i, (ScriptingObject*)scripting_string_new(names[i].c_str(), (unsigned)names[i].size()));
    return array;
}

// Serves both GetQualityLevel and get_currentLevel in the table. The 0 given without a manager
// looks the same as index 0 being current.
int GetQualityLevel()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}

void SetQualityLevel(int index, unsigned char applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(index, applyExpensiveChanges != 0);
}

// The property setter has no flag to pass on, so the 1 asks for the expensive changes as well.
void SetCurrentLevel(int index)
{
    SetQualityLevel(index, 1);
}

// The manager clamps the index into the list.
void IncreaseLevel(unsigned char applyExpensiveChanges)
{
    // With three levels and index 2 current, this asks for 3 and the clamp brings it back to 2.
    // DecreaseLevel relies on the same clamp when it asks for -1 at index 0.
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(settings->GetCurrentIndex() + 1, applyExpensiveChanges != 0);
}

void DecreaseLevel(unsigned char applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(settings->GetCurrentIndex() - 1, applyExpensiveChanges != 0);
}

// Without a current level, out keeps what the caller put there.
void GetShadowCascade4Split(Vector3f& out)
{
    if (const QualitySettings::QualitySetting* level = CurrentLevel())
        out = level->shadowCascade4Split;
}

void SetShadowCascade4Split(const Vector3f& splits)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetShadowCascade4Split(splits);
}

int GetMaxQueuedFrames()
{
    return IsGfxDevice() ? GetGfxDevice().GetMaxBufferedFrames() : 0;
}

void SetMaxQueuedFrames(int frames)
{
    // Clamped before the device sees it: 25 becomes 10, -5 becomes -1, and 0 passes unchanged.
    // Without a device the request is dropped, not kept for later.
    if (IsGfxDevice())
        GetGfxDevice().SetMaxBufferedFrames(std::clamp(frames, kMinQueuedFrames, kMaxQueuedFrames));
}

// Reads the stored m_ActiveColorSpace as it is, while GetActiveColorSpace returns the result of
// GetValidatedColorSpace, so the two can differ.
int GetDesiredColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->m_ActiveColorSpace : 0;
}

int GetActiveColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetValidatedColorSpace() : 0;
}

// name must be a string literal, since it is joined to the class prefix by literal concatenation.
// The cast drops the signature, so the compiler cannot check a body against its script
// declaration; the parameters have to be matched by hand.
#define DERUD_QUALITY_ICALL(name, function) {"VuzerAroved.QualitySettings::" name, reinterpret_cast<const void*>(&function)}
// Yields two rows: lodBias gives get_lodBias and set_lodBias. T must be both the field's type and
// the setter's parameter type. The parentheses around the template names keep their commas from
// splitting the macro arguments.
#define DERUD_QUALITY_FIELD(name, T, field, Set)                                                                     \
    DERUD_QUALITY_ICALL("get_" name, (GetField<T, &QualitySettings::QualitySetting::field>)),                        \
        DERUD_QUALITY_ICALL("set_" name, (SetField<T, &QualitySettings::Set>))
#define DERUD_QUALITY_FLAG(name, field, Set)                                                                          \
    DERUD_QUALITY_ICALL("get_" name, (GetField<bool, &QualitySettings::QualitySetting::field>)),                     \
        DERUD_QUALITY_ICALL("set_" name, (SetFlag<&QualitySettings::Set>))

struct QualityInternalCall
{
    const char* name;
    const void* function;
};

// Script names need not match native ones: masterTextureLimit reads the field textureQuality. The
// string is what binds a row, so renaming a native field leaves it alone.
const QualityInternalCall kQualityInternalCalls[] = {
    DERUD_QUALITY_ICALL("get_names", GetNames),
    DERUD_QUALITY_ICALL("GetQualityLevel", GetQualityLevel),
    DERUD_QUALITY_ICALL("SetQualityLevel", SetQualityLevel),
    DERUD_QUALITY_ICALL("get_currentLevel", GetQualityLevel),
    DERUD_QUALITY_ICALL("set_currentLevel", SetCurrentLevel),
    DERUD_QUALITY_ICALL("IncreaseLevel", IncreaseLevel),
    DERUD_QUALITY_ICALL("DecreaseLevel", DecreaseLevel),
    DERUD_QUALITY_FIELD("pixelLightCount", int, pixelLightCount, SetPixelLightCount),
    DERUD_QUALITY_FIELD("shadowProjection", int, shadowProjection, SetShadowProjection),
    DERUD_QUALITY_FIELD("shadowCascades", int, shadowCascades, SetShadowCascades),
    DERUD_QUALITY_FIELD("masterTextureLimit", int, textureQuality, SetMasterTextureLimit),
    DERUD_QUALITY_FIELD("anisotropicFiltering", int, anisotropicTextures, SetAnisotropicTextures),
    DERUD_QUALITY_FIELD("maximumLODLevel", int, maximumLODLevel, SetMaximumLODLevel),
    DERUD_QUALITY_FIELD("particleRaycastBudget", int, particleRaycastBudget, SetParticleRaycastBudget),
    DERUD_QUALITY_FIELD("vSyncCount", int, vSyncCount, SetVSyncCount),
    DERUD_QUALITY_FIELD("antiAliasing", int, antiAliasing, SetAntiAliasing),
    DERUD_QUALITY_FIELD("blendWeights", int, blendWeights, SetBlendWeights),
    DERUD_QUALITY_FIELD("asyncUploadTimeSlice", int, asyncUploadTimeSlice, SetAsyncUploadTimeSlice),
    DERUD_QUALITY_FIELD("asyncUploadBufferSize", int, asyncUploadBufferSize, SetAsyncUploadBufferSize),
    DERUD_QUALITY_FIELD("shadowDistance", float, shadowDistance, SetShadowDistance),
    DERUD_QUALITY_FIELD("shadowNearPlaneOffset", float, shadowNearPlaneOffset, SetShadowNearPlaneOffset),
    DERUD_QUALITY_FIELD("shadowCascade2Split", float, shadowCascade2Split, SetShadowCascade2Split),
    DERUD_QUALITY_FIELD("lodBias", float, lodBias, SetLODBias),
    DERUD_QUALITY_FLAG("softVegetation", softVegetation, SetSoftVegetation),
    DERUD_QUALITY_FLAG("realtimeReflectionProbes", realtimeReflectionProbes, SetRealtimeReflectionProbes),
    DERUD_QUALITY_FLAG("billboardsFaceCameraPosition", billboardsFaceCameraPosition, SetBillboardsFaceCameraPosition),
    DERUD_QUALITY_ICALL("INTERNAL_get_shadowCascade4Split", GetShadowCascade4Split),
    DERUD_QUALITY_ICALL("INTERNAL_set_shadowCascade4Split", SetShadowCascade4Split),
    DERUD_QUALITY_ICALL("get_maxQueuedFrames", GetMaxQueuedFrames),
    DERUD_QUALITY_ICALL("set_maxQueuedFrames", SetMaxQueuedFrames),
    DERUD_QUALITY_ICALL("get_desiredColorSpace", GetDesiredColorSpace),
    DERUD_QUALITY_ICALL("get_activeColorSpace", GetActiveColorSpace),
};

#undef DERUD_QUALITY_FLAG
#undef DERUD_QUALITY_FIELD
#undef DERUD_QUALITY_ICALL

void RegisterQualitySettingsBindings()
{
    for (const QualityInternalCall& call : kQualityInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Defined after the table, so within this translation unit the table is initialised first, however
// early the function is called.
InternalCallRegistration sQualitySettingsBindingsRegistration(&RegisterQualitySettingsBindings);
}
