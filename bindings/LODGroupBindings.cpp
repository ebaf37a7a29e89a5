// Native bodies of the script class LODGroup over the LOD group component and the global LOD
// group manager. Main thread.
#include <vector>

#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/LOD/LODUtility.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<LODGroup> ScriptLODGroup;

const char* const kDurationMustBePositive = "Duration must be positive.";

// The level, or null with an exception for an index outside the list.
const LOD* LevelAt(LODGroup& group, int index)
{
    if (index < 0 || index >= group.GetLODCount())
    {
        Scripting::RaiseArgumentException("LOD index %d is outside the group's %d levels", index, group.GetLODCount());
        return nullptr;
    }
    return &group.GetLOD(index);
}
}

void LODGroup_CUSTOM_INTERNAL_get_localReferencePoint(ScriptLODGroup self, Vector3f* value)
{
    if (LODGroup* group = self.GetReference())
        *value = group->GetLocalReferencePoint();
}

void LODGroup_CUSTOM_INTERNAL_set_localReferencePoint(ScriptLODGroup self, const Vector3f* value)
{
    if (LODGroup* group = self.GetReference())
        group->SetLocalReferencePoint(*value);
}

float LODGroup_Get_Custom_PropSize(ScriptLODGroup self)
{
    LODGroup* group = self.GetReference();
    return group != nullptr ? group->GetSize() : 0.0f;
}

void LODGroup_Set_Custom_PropSize(ScriptLODGroup self, float value)
{
    if (LODGroup* group = self.GetReference())
        group->SetSize(value);
}

int LODGroup_Get_Custom_PropLodCount(ScriptLODGroup self)
{
    LODGroup* group = self.GetReference();
    return group != nullptr ? group->GetLODCount() : 0;
}

int LODGroup_Get_Custom_PropFadeMode(ScriptLODGroup self)
{
    LODGroup* group = self.GetReference();
    return group != nullptr ? (int)group->GetFadeMode() : 0;
}

void LODGroup_Set_Custom_PropFadeMode(ScriptLODGroup self, int value)
{
    if (LODGroup* group = self.GetReference())
        group->SetFadeMode((LODFadeMode)value);
}

bool LODGroup_Get_Custom_PropAnimateCrossFading(ScriptLODGroup self)
{
    LODGroup* group = self.GetReference();
    return group != nullptr && group->GetAnimateCrossFading();
}

void LODGroup_Set_Custom_PropAnimateCrossFading(ScriptLODGroup self, unsigned char value)
{
    if (LODGroup* group = self.GetReference())
        group->SetAnimateCrossFading(value != 0);
}

bool LODGroup_Get_Custom_PropEnabled(ScriptLODGroup self)
{
    LODGroup* group = self.GetReference();
    return group != nullptr && group->GetEnabled();
}

void LODGroup_Set_Custom_PropEnabled(ScriptLODGroup self, unsigned char value)
{
    if (LODGroup* group = self.GetReference())
        group->SetEnabled(value != 0);
}

float LODGroup_Get_Custom_PropCrossFadeAnimationDuration()
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    return manager != nullptr ? manager->m_CrossFadeAnimationDuration : 0.5f;
}

void LODGroup_Set_Custom_PropCrossFadeAnimationDuration(float value)
{
    if (!(value > 0.0f))
    {
        Scripting::RaiseArgumentException("%s", kDurationMustBePositive);
        return;
    }
    if (LODGroupManager* manager = GetLODGroupManagerPtr())
        manager->m_CrossFadeAnimationDuration = value;
}

void LODGroup_CUSTOM_RecalculateBounds(ScriptLODGroup self)
{
    if (LODGroup* group = self.GetReference())
        CalculateLODGroupBoundingBox(*group);
}

void LODGroup_CUSTOM_ForceLOD(ScriptLODGroup self, int index)
{
    if (LODGroup* group = self.GetReference())
        ForceLODLevel(*group, index);
}

float LODGroup_CUSTOM_GetLODHeight(ScriptLODGroup self, int index)
{
    LODGroup* group = self.GetReference();
    const LOD* lod = group != nullptr ? LevelAt(*group, index) : nullptr;
    return lod != nullptr ? lod->screenRelativeHeight : 0.0f;
}

float LODGroup_CUSTOM_GetLODFadeWidth(ScriptLODGroup self, int index)
{
    LODGroup* group = self.GetReference();
    const LOD* lod = group != nullptr ? LevelAt(*group, index) : nullptr;
    return lod != nullptr ? lod->fadeTransitionWidth : 0.0f;
}

ScriptingArray* LODGroup_CUSTOM_GetLODRenderers(ScriptLODGroup self, int index)
{
    LODGroup* group = self.GetReference();
    const LOD* lod = group != nullptr ? LevelAt(*group, index) : nullptr;
    if (lod == nullptr)
        return nullptr;
    ScriptingClass* rendererClass = GetScriptingManager().ClassIDToScriptingClass(Renderer::GetClassIDStatic());
    ScriptingArray* array = scripting_array_new(rendererClass, sizeof(ScriptingObject*), lod->renderers.size());
    for (size_t i = 0; i < lod->renderers.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, (int)i, Scripting::ScriptingWrapperFor(lod->renderers[i].renderer.Resolve()));
    return array;
}

namespace
{
// The script LOD as it lies in an array element: two floats and the renderer array's reference
// (16 bytes here, 12 on a 32-bit runtime).
struct MonoLOD
{
    float screenRelativeHeight;
    float fadeTransitionWidth;
    ScriptingArray* renderers;
};

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
}

// The levels are checked whole before any is stored: a height out of order leaves the group as
// it was.
void LODGroup_CUSTOM_SetLODs(ScriptLODGroup self, ScriptingArray* array)
{
    LODGroup* group = self.GetReference();
    if (group == nullptr)
        return;
    uintptr_t levels = scripting_array_length_safe(array);
    if (levels > (uintptr_t)kMaximumLODLevels)
    {
        WarningString(Format("SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping", kMaximumLODLevels));
        levels = kMaximumLODLevels;
    }
    const int elementSize = levels > 0 ? scripting_array_element_size(scripting_object_get_class((ScriptingObject*)array)) : 0;
    std::vector<LOD> lods(levels);
    for (uintptr_t i = 0; i < levels; ++i)
    {
        const MonoLOD& element = *static_cast<const MonoLOD*>(scripting_array_element_ptr(array, i, elementSize));
        lods[i].screenRelativeHeight = Clamp01(element.screenRelativeHeight);
        if (i > 0 && lods[i].screenRelativeHeight >= lods[i - 1].screenRelativeHeight)
        {
            ErrorString("SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level.");
            return;
        }
        lods[i].fadeTransitionWidth = Clamp01(element.fadeTransitionWidth);
        ScriptingArray* renderers = element.renderers;
        const uintptr_t count = scripting_array_length_safe(renderers);
        for (uintptr_t j = 0; j < count; ++j)
        {
            LODRenderer reference;
            reference.renderer = ReadOnlyScriptingObjectOfType<Renderer>(Scripting::GetScriptingArrayObjectElementNoRefImpl(renderers, (int)j)).GetPtr();
            lods[i].renderers.push_back(reference);
        }
    }
    group->SetLODArray(lods);
    CalculateLODGroupBoundingBox(*group);
}

namespace
{
void RegisterLODGroupBindings()
{
    scripting_add_internal_call("VuzerAroved.LODGroup::INTERNAL_get_localReferencePoint", (const void*)&LODGroup_CUSTOM_INTERNAL_get_localReferencePoint);
    scripting_add_internal_call("VuzerAroved.LODGroup::INTERNAL_set_localReferencePoint", (const void*)&LODGroup_CUSTOM_INTERNAL_set_localReferencePoint);
    scripting_add_internal_call("VuzerAroved.LODGroup::get_size", (const void*)&LODGroup_Get_Custom_PropSize);
    scripting_add_internal_call("VuzerAroved.LODGroup::set_size", (const void*)&LODGroup_Set_Custom_PropSize);
    scripting_add_internal_call("VuzerAroved.LODGroup::get_lodCount", (const void*)&LODGroup_Get_Custom_PropLodCount);
    scripting_add_internal_call("VuzerAroved.LODGroup::get_fadeMode", (const void*)&LODGroup_Get_Custom_PropFadeMode);
    scripting_add_internal_call("VuzerAroved.LODGroup::set_fadeMode", (const void*)&LODGroup_Set_Custom_PropFadeMode);
    scripting_add_internal_call("VuzerAroved.LODGroup::get_animateCrossFading", (const void*)&LODGroup_Get_Custom_PropAnimateCrossFading);
    scripting_add_internal_call("VuzerAroved.LODGroup::set_animateCrossFading", (const void*)&LODGroup_Set_Custom_PropAnimateCrossFading);
    scripting_add_internal_call("VuzerAroved.LODGroup::get_enabled", (const void*)&LODGroup_Get_Custom_PropEnabled);
    scripting_add_internal_call("VuzerAroved.LODGroup::set_enabled", (const void*)&LODGroup_Set_Custom_PropEnabled);
    scripting_add_internal_call("VuzerAroved.LODGroup::get_crossFadeAnimationDuration", (const void*)&LODGroup_Get_Custom_PropCrossFadeAnimationDuration);
    scripting_add_internal_call("VuzerAroved.LODGroup::set_crossFadeAnimationDuration", (const void*)&LODGroup_Set_Custom_PropCrossFadeAnimationDuration);
    scripting_add_internal_call("VuzerAroved.LODGroup::RecalculateBounds", (const void*)&LODGroup_CUSTOM_RecalculateBounds);
    scripting_add_internal_call("VuzerAroved.LODGroup::ForceLOD", (const void*)&LODGroup_CUSTOM_ForceLOD);
    scripting_add_internal_call("VuzerAroved.LODGroup::GetLODHeight", (const void*)&LODGroup_CUSTOM_GetLODHeight);
    scripting_add_internal_call("VuzerAroved.LODGroup::GetLODFadeWidth", (const void*)&LODGroup_CUSTOM_GetLODFadeWidth);
    scripting_add_internal_call("VuzerAroved.LODGroup::GetLODRenderers", (const void*)&LODGroup_CUSTOM_GetLODRenderers);
    // SetLODs and its obsolete spelling SetLODS are one call.
    scripting_add_internal_call("VuzerAroved.LODGroup::SetLODs(VuzerAroved.LOD[])", (const void*)&LODGroup_CUSTOM_SetLODs);
}

InternalCallRegistration sLODGroupBindingsRegistration(&RegisterLODGroupBindings);
}
