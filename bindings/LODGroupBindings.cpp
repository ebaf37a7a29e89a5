// Native bodies of the script class LODGroup over the LOD group component and the global LOD
// group manager. Main thread.
#include <cstring>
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
#include "bindings/ScriptRecordLayout.h"

namespace
{
// Each body that takes a script group resolves this handle with GetReference and touches the
// component only when the result is not null. Without one, getters answer zero, false or null and
// setters change nothing.
typedef ReadOnlyScriptingObjectOfType<LODGroup> ScriptLODGroup;

const char* const kDurationMustBePositive = "Duration must be positive.";
}

void LODGroup_CUSTOM_INTERNAL_get_localReferencePoint(ScriptLODGroup self, Vector3f* value)
{
    // The point travels through a pointer instead of a return value; without a group, *value stays
    // as the caller left it.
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
    // The null test comes first and short-circuits, so a missing group reads as false without a
    // call on it.
    return group != nullptr && group->GetAnimateCrossFading();
}

void LODGroup_Set_Custom_PropAnimateCrossFading(ScriptLODGroup self, unsigned char value)
{
    // The script's bool arrives as one byte, and any nonzero byte counts as true.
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
    // The duration is a single value on the manager, shared by the groups, which is why this body
    // takes no self. Without a manager it reads as 0.5.
    return manager != nullptr ? manager->m_CrossFadeAnimationDuration : 0.5f;
}

void LODGroup_Set_Custom_PropCrossFadeAnimationDuration(float value)
{
    // Written as a negated "greater than" so that NaN is refused too: NaN > 0 is false, the
    // negation is true, and the exception is raised. A plain value <= 0 test would let NaN
    // through. 0 and -1 are refused, 0.25 is stored.
    if (!(value > 0.0f))
    {
        Scripting::RaiseArgumentException("%s", kDurationMustBePositive);
        // Ends the body after the raise, so a refused duration never reaches the manager.
        return;
    }
    // Without a manager a valid duration is dropped, and the getter goes on answering 0.5.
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

namespace
{
// Where the three fields of the script LOD lie in one array element, from the runtime.
struct LODRecord
{
    // Must stay the first member: members are initialised in declaration order, and the three
    // offsets below are obtained by calling it.
    RecordLayout layout{"LOD"};
    // Byte offset from the start of an element, looked up by the script field's name, so the
    // string has to match the script declaration. GetLODs and SetLODs both ask layout.Valid()
    // before they use an offset.
    int height = layout("screenRelativeHeight");
    int fadeWidth = layout("fadeTransitionWidth");
    int renderers = layout("renderers");
};

float Clamp01(float value)
{
    // Limits a fraction to 0..1: -0.2 gives 0, 1.7 gives 1 and 0.6 stays 0.6.
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

ScriptingArray* NewRendererArray(const LOD& lod)
{
    // The array is typed by the base class Renderer, so one level can hold different kinds of
    // renderer.
    ScriptingClass* rendererClass = GetScriptingManager().ClassIDToScriptingClass(Renderer::GetClassIDStatic());
    ScriptingArray* array = scripting_array_new(rendererClass, sizeof(ScriptingObject*), lod.renderers.size());
    // Each renderer keeps its index, so one that no longer resolves does not shift those after it.
    for (size_t i = 0; i < lod.renderers.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, (int)i, Scripting::ScriptingWrapperFor(lod.renderers[i].renderer.Resolve()));
    return array;
}
}

// A new array of new records, one per level: its height, fade width and a new array of its
// renderers (null for one that no longer exists).
ScriptingArray* LODGroup_CUSTOM_GetLODs(ScriptLODGroup self)
{
    LODGroup* group = self.GetReference();
    if (group == nullptr)
        return nullptr;
    LODRecord record;
    // The size is checked as well because each record is built in the 64-byte stack buffer below;
    // a larger one would be written and read past its end.
    if (!record.layout.Valid() || record.layout.Size() > 64)
    {
        Scripting::RaiseMonoException("The struct LOD of the engine assembly has not the fields the engine reads");
        return nullptr;
    }
    const int count = group->GetLODCount();
    // The records lie inline in the array, so the element size is the record's own size and not
    // that of a reference.
    ScriptingArray* array = scripting_array_new(record.layout.Class(), record.layout.Size(), (uintptr_t)count);
    for (int i = 0; i < count; ++i)
    {
        const LOD& lod = group->GetLOD(i);
        // The renderer array stays referenced from this frame's locals until it is stored.
        ScriptingArray* renderers = NewRendererArray(lod);
        // Zeroed for every level, so bytes of the record that belong to none of the three fields
        // are stored as zero and not as stack leftovers.
        alignas(8) uint8_t element[64] = {};
        // The offsets are known only at run time, so the fields are copied as bytes and not
        // written through a cast pointer.
        std::memcpy(element + record.height, &lod.screenRelativeHeight, sizeof(float));
        std::memcpy(element + record.fadeWidth, &lod.fadeTransitionWidth, sizeof(float));
        // Copies the reference to the renderer array, not its contents, hence the address of the
        // local and the size of a pointer.
        std::memcpy(element + record.renderers, &renderers, sizeof(renderers));
        scripting_array_set_value(array, (uintptr_t)i, record.layout.Class(), element);
    }
    return array;
}

// The levels are checked whole before any is stored: a height out of order leaves the group as
// it was.
void LODGroup_CUSTOM_SetLODs(ScriptLODGroup self, ScriptingArray* array)
{
    LODGroup* group = self.GetReference();
    if (group == nullptr)
        return;
    uintptr_t levels = scripting_array_length_safe(array);
    // Too many levels are not an error: the first kMaximumLODLevels are kept, the rest are
    // ignored, and a warning is logged.
    if (levels > (uintptr_t)kMaximumLODLevels)
    {
        WarningString(Format("SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping", kMaximumLODLevels));
        levels = kMaximumLODLevels;
    }
    LODRecord record;
    // No size limit is needed here, unlike in GetLODs, because the fields are read straight from
    // the array and not through a fixed buffer.
    if (!record.layout.Valid())
    {
        Scripting::RaiseMonoException("The struct LOD of the engine assembly has not the fields the engine reads");
        return;
    }
    // Collects the new levels apart from the group, so the early return in the loop simply
    // discards them.
    std::vector<LOD> lods(levels);
    for (uintptr_t i = 0; i < levels; ++i)
    {
        const uint8_t* element = static_cast<const uint8_t*>(scripting_array_element_ptr(array, i, record.layout.Size()));
        float height, fadeWidth;
        ScriptingArray* renderers;
        std::memcpy(&height, element + record.height, sizeof(float));
        std::memcpy(&fadeWidth, element + record.fadeWidth, sizeof(float));
        std::memcpy(&renderers, element + record.renderers, sizeof(renderers));
        lods[i].screenRelativeHeight = Clamp01(height);
        // Heights must fall strictly from level to level, and they are compared after clamping.
        // 0.6, 0.3, 0.1 passes; 0.6, 0.6 is refused; so is 1.5, 1.2, since both become 1. The
        // first level has nothing before it to compare with.
        if (i > 0 && lods[i].screenRelativeHeight >= lods[i - 1].screenRelativeHeight)
        {
            // Logged and not raised, so the calling script carries on after the refused call.
            ErrorString("SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level.");
            return;
        }
        // Only clamped; fade widths need no order between levels.
        lods[i].fadeTransitionWidth = Clamp01(fadeWidth);
        const uintptr_t count = scripting_array_length_safe(renderers);
        for (uintptr_t j = 0; j < count; ++j)
        {
            LODRenderer reference;
            // An entry is added for each element whatever GetPtr gives, so the level keeps the
            // count and order of the script's array.
            reference.renderer = ReadOnlyScriptingObjectOfType<Renderer>(Scripting::GetScriptingArrayObjectElementNoRefImpl(renderers, (int)j)).GetPtr();
            lods[i].renderers.push_back(reference);
        }
    }
    group->SetLODArray(lods);
    // Has to follow SetLODArray: the box is computed from the group, which until then still holds
    // the old levels.
    CalculateLODGroupBoundingBox(*group);
}

namespace
{
void RegisterLODGroupBindings()
{
    // The casts to const void* drop the function types, so the compiler cannot check a body
    // against its script declaration; change the two together.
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
    scripting_add_internal_call("VuzerAroved.LODGroup::GetLODs", (const void*)&LODGroup_CUSTOM_GetLODs);
    // SetLODs and its obsolete spelling SetLODS are one call.
    scripting_add_internal_call("VuzerAroved.LODGroup::SetLODs(VuzerAroved.LOD[])", (const void*)&LODGroup_CUSTOM_SetLODs);
}

// Static object that hands the function above to the registration at start-up; nothing else here
// calls it.
InternalCallRegistration sLODGroupBindingsRegistration(&RegisterLODGroupBindings);
}
