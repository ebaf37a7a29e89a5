// Native bodies of the script class LODGroup over the LOD group component and the global LOD
// group manager. Main thread.
#include <vector>

#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/LOD/LODUtility.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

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

void LODGroup_CUSTOM_SetLODsInternal(ScriptLODGroup self, ScriptingArray* heights, ScriptingArray* widths, ScriptingArray* counts,
                                     ScriptingArray* renderers)
{
    LODGroup* group = self.GetReference();
    if (group == nullptr)
        return;
    const uintptr_t levels = scripting_array_length_safe(heights);
    if (scripting_array_length_safe(widths) != levels || scripting_array_length_safe(counts) != levels)
    {
        Scripting::RaiseArgumentException("LOD arrays differ in length");
        return;
    }
    const uintptr_t rendererCount = scripting_array_length_safe(renderers);
    std::vector<LOD> lods(levels);
    uintptr_t next = 0;
    for (uintptr_t i = 0; i < levels; ++i)
    {
        lods[i].screenRelativeHeight = *static_cast<float*>(scripting_array_element_ptr(heights, i, sizeof(float)));
        lods[i].fadeTransitionWidth = *static_cast<float*>(scripting_array_element_ptr(widths, i, sizeof(float)));
        const int count = *static_cast<int*>(scripting_array_element_ptr(counts, i, sizeof(int)));
        for (int j = 0; j < count && next < rendererCount; ++j, ++next)
        {
            ScriptingObject* element = Scripting::GetScriptingArrayObjectElementNoRefImpl(renderers, (int)next);
            LODRenderer reference;
            reference.renderer = ReadOnlyScriptingObjectOfType<Renderer>(element).GetPtr();
            lods[i].renderers.push_back(reference);
        }
    }
    // Eight levels at most, as the component keeps them.
    if (lods.size() > (size_t)kMaximumLODLevels)
        lods.resize(kMaximumLODLevels);
    group->SetLODArray(lods);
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
    scripting_add_internal_call("VuzerAroved.LODGroup::SetLODsInternal", (const void*)&LODGroup_CUSTOM_SetLODsInternal);
}

InternalCallRegistration sLODGroupBindingsRegistration(&RegisterLODGroupBindings);
}
