// Native bodies of the script CullingGroup's internal calls. The script object's first field
// holds the native group (made by Init, deleted by Dispose or, for a group never disposed, by
// FinalizerFailure on the main thread). Every body but Dispose raises NullReferenceException
// "GetRef" once the group is gone. Main thread, except FinalizerFailure (the finaliser thread).

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Holds the script object together with access to its native-pointer field. The bodies below read
// the field in two ways: GetPtr hands back null quietly, while GetReference raises for a missing
// group and still returns null, so every GetReference here is followed by a null test.
typedef ScriptingObjectWithIntPtrField<CullingGroup> ScriptingCullingGroupPtr;

const char* const kSphereIndexOutOfRange = "Sphere index is out of range.";

// Adapts DestroyCullingGroup to the void pointer callback that ReleaseOnMainThread takes. The cast
// is valid only because FinalizerFailure queues nothing but a CullingGroup with it.
void DeleteCullingGroup(void* group)
{
    DestroyCullingGroup(static_cast<CullingGroup*>(group));
}

void CullingGroup_CUSTOM_Init(ScriptingCullingGroupPtr self)
{
    // Tested before allocating: without a script object there is no field to keep the group in,
    // and nothing could delete it later.
    if (self.GetScriptingObject() == nullptr)
        return;
    CullingGroup* group = DERUD_NEW(CullingGroup, kMemCulling)();
    self.SetPtr(group);
    // Links the group back to its script object, so after Init each side can reach the other.
    group->SetScriptingObject(self.GetScriptingObject());
}

void CullingGroup_CUSTOM_Dispose(ScriptingCullingGroupPtr self)
{
    // GetPtr rather than GetReference, so disposing twice, or disposing an object whose Init never
    // ran, does nothing instead of raising.
    CullingGroup* group = self.GetPtr();
    if (group == nullptr)
        return;
    // The field is emptied before the group is destroyed, so script code that runs during or after
    // the destruction finds no group rather than a dying one.
    self.SetPtr(nullptr);
    // Inside the group's own event callback the deletion waits for the end of its dispatch.
    DestroyCullingGroup(group);
}

// The finaliser's: the culling or a query on the main thread may be using the group, so it is
// deleted there (queued); the field is cleared at once.
void CullingGroup_CUSTOM_FinalizerFailure(ScriptingCullingGroupPtr self)
{
    CullingGroup* group = self.GetPtr();
    // Logged ahead of the null test, so the message appears even when the field is already empty.
    DebugStringToFile("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash.",
                      0, "", 0, kLogModeError);
    if (group == nullptr)
        return;
    self.SetPtr(nullptr);
    Scripting::ReleaseOnMainThread(&DeleteCullingGroup, group);
}

bool CullingGroup_Get_Custom_PropEnabled(ScriptingCullingGroupPtr self)
{
    CullingGroup* group = self.GetReference();
    // After a raised exception the false is only a filler; the getters below return 0 or null in
    // the same way.
    return group != nullptr && group->GetEnabled();
}

void CullingGroup_Set_Custom_PropEnabled(ScriptingCullingGroupPtr self, unsigned char value)
{
    if (CullingGroup* group = self.GetReference())
        group->SetEnabled(value != 0);
}

ScriptingObject* CullingGroup_Get_Custom_PropTargetCamera(ScriptingCullingGroupPtr self)
{
    CullingGroup* group = self.GetReference();
    if (group == nullptr)
        return nullptr;
    // The group keeps the camera as an instance ID, not a pointer, so it is resolved again on each
    // read. An ID that no longer resolves to a camera reads as null in script.
    Camera* camera = PPtr<Camera>(group->GetTargetCamera()).Resolve();
    return camera != nullptr ? Scripting::ScriptingWrapperFor(camera) : nullptr;
}

void CullingGroup_Set_Custom_PropTargetCamera(ScriptingCullingGroupPtr self, ReadOnlyScriptingObjectOfType<Camera> camera)
{
    if (CullingGroup* group = self.GetReference())
    {
        Camera* target = camera.GetPtr();
        // ID 0 stands for no camera, so assigning null from script clears the target.
        group->SetTargetCamera(target != nullptr ? target->GetInstanceID() : 0);
    }
}

void CullingGroup_CUSTOM_SetBoundingSpheres(ScriptingCullingGroupPtr self, ScriptingArray* array)
{
    if (CullingGroup* group = self.GetReference())
        group->SetBoundingSpheres(array);
}

void CullingGroup_CUSTOM_SetBoundingSphereCount(ScriptingCullingGroupPtr self, int count)
{
    CullingGroup* group = self.GetReference();
    if (group == nullptr)
        return;
    // A negative count is larger than any array: the group's own warning refuses it.
    group->SetBoundingSphereCount(count < 0 ? UINT32_MAX : (uint32_t)count);
}

void CullingGroup_CUSTOM_EraseSwapBack(ScriptingCullingGroupPtr self, int index)
{
    // Every negative index is sent as 4294967295, which is beyond any real sphere index. A bare
    // cast would give a different large number for each, such as 4294967289 for -7.
    if (CullingGroup* group = self.GetReference())
        group->EraseSwapBack(index < 0 ? UINT32_MAX : (uint32_t)index);
}

int CullingGroup_CUSTOM_QueryIndices(ScriptingCullingGroupPtr self, unsigned char visible, int distanceIndex, int options,
                                     ScriptingArray* result, int firstIndex)
{
    CullingGroup* group = self.GetReference();
    if (group == nullptr)
        return 0;
    // Only firstIndex is checked here; distanceIndex and options go to the group as they came.
    if (firstIndex < 0)
    {
        Scripting::RaiseOutOfRangeException("firstIndex must not be negative.");
        return 0;
    }
    // With a null result array the group is still queried, with a null buffer and capacity 0.
    int* indices = nullptr;
    int capacity = 0;
    if (result != nullptr)
    {
        // The pointer is to element 0 and the capacity is the whole array length; firstIndex is
        // not subtracted from either. For an array of 10 and firstIndex 4 the group receives
        // capacity 10, not 6, and applies the offset itself.
        indices = static_cast<int*>(scripting_array_element_ptr(result, 0, (int)sizeof(int)));
        capacity = (int)scripting_array_length_safe(result);
    }
    return group->QueryIndices(visible != 0, distanceIndex, options, indices, firstIndex, capacity);
}

// Shared gate of the per-sphere queries. A null return means an exception has already been raised,
// so callers just return a filler value; a non-null return means the index may be cast to unsigned
// and used.
CullingGroup* SphereGroup(ScriptingCullingGroupPtr self, int index)
{
    CullingGroup* group = self.GetReference();
    if (group == nullptr)
        return nullptr;
    // The limit is the group's current sphere count, not the length of the script's array. With a
    // count of 3, indices 0 to 2 pass, while 3 and -1 raise.
    if (index < 0 || (uint32_t)index >= group->GetBoundingSphereCount())
    {
        Scripting::RaiseOutOfRangeException("%s", kSphereIndexOutOfRange);
        return nullptr;
    }
    return group;
}

bool CullingGroup_CUSTOM_IsVisible(ScriptingCullingGroupPtr self, int index)
{
    CullingGroup* group = SphereGroup(self, index);
    return group != nullptr && group->IsVisible((uint32_t)index);
}

int CullingGroup_CUSTOM_GetDistance(ScriptingCullingGroupPtr self, int index)
{
    CullingGroup* group = SphereGroup(self, index);
    // The 0 only follows a raised exception here, so it must not be read as a distance result.
    return group != nullptr ? group->GetDistance((uint32_t)index) : 0;
}

void CullingGroup_CUSTOM_SetBoundingDistances(ScriptingCullingGroupPtr self, ScriptingArray* distances)
{
    CullingGroup* group = self.GetReference();
    if (group == nullptr)
        return;
    // Null is handled apart so that no element address is asked of a missing array; the group
    // receives a null pointer with count 0.
    if (distances == nullptr)
    {
        group->SetBoundingDistances(nullptr, 0);
        return;
    }
    // The length is wider than an int on 64-bit targets. A length of 3000000000 becomes
    // 2147483647, where a plain cast would typically turn it negative.
    const uintptr_t length = scripting_array_length_safe(distances);
    // Past 127 the group refuses with its own message; the clamp only keeps the count an int.
    const int count = length > (uintptr_t)INT32_MAX ? INT32_MAX : (int)length;
    group->SetBoundingDistances(static_cast<const float*>(scripting_array_element_ptr(distances, 0, (int)sizeof(float))), count);
}

void CullingGroup_CUSTOM_INTERNAL_CALL_SetDistanceReferencePoint(ScriptingCullingGroupPtr self, const Vector3f& point)
{
    if (CullingGroup* group = self.GetReference())
        group->SetDistanceReferencePoint(point);
}

void CullingGroup_CUSTOM_SetDistanceReferencePoint(ScriptingCullingGroupPtr self, ReadOnlyScriptingObjectOfType<Transform> transform)
{
    // GetPtr passes a null transform straight on, so the group decides what having no reference
    // transform means.
    if (CullingGroup* group = self.GetReference())
        group->SetDistanceReferenceTransform(transform.GetPtr());
}

// Adjacent string literals are joined, so "Init" becomes "VuzerAroved.CullingGroup::Init". The
// cast drops the body's signature: the compiler cannot notice a body whose parameters differ from
// the script declaration, so both must be changed together.
#define DERUD_CULLINGGROUP_ICALL(member, body) {"VuzerAroved.CullingGroup::" member, reinterpret_cast<const void*>(&body)}

struct CullingGroupInternalCall
{
    const char* name;
    const void* function;
};

const CullingGroupInternalCall kCullingGroupInternalCalls[] = {
    DERUD_CULLINGGROUP_ICALL("Init", CullingGroup_CUSTOM_Init),
    DERUD_CULLINGGROUP_ICALL("Dispose", CullingGroup_CUSTOM_Dispose),
    DERUD_CULLINGGROUP_ICALL("FinalizerFailure", CullingGroup_CUSTOM_FinalizerFailure),
    DERUD_CULLINGGROUP_ICALL("get_enabled", CullingGroup_Get_Custom_PropEnabled),
    DERUD_CULLINGGROUP_ICALL("set_enabled", CullingGroup_Set_Custom_PropEnabled),
    DERUD_CULLINGGROUP_ICALL("get_targetCamera", CullingGroup_Get_Custom_PropTargetCamera),
    DERUD_CULLINGGROUP_ICALL("set_targetCamera", CullingGroup_Set_Custom_PropTargetCamera),
    DERUD_CULLINGGROUP_ICALL("SetBoundingSpheres", CullingGroup_CUSTOM_SetBoundingSpheres),
    DERUD_CULLINGGROUP_ICALL("SetBoundingSphereCount", CullingGroup_CUSTOM_SetBoundingSphereCount),
    DERUD_CULLINGGROUP_ICALL("EraseSwapBack", CullingGroup_CUSTOM_EraseSwapBack),
    DERUD_CULLINGGROUP_ICALL("QueryIndices", CullingGroup_CUSTOM_QueryIndices),
    DERUD_CULLINGGROUP_ICALL("IsVisible", CullingGroup_CUSTOM_IsVisible),
    DERUD_CULLINGGROUP_ICALL("GetDistance", CullingGroup_CUSTOM_GetDistance),
    DERUD_CULLINGGROUP_ICALL("SetBoundingDistances", CullingGroup_CUSTOM_SetBoundingDistances),
    DERUD_CULLINGGROUP_ICALL("INTERNAL_CALL_SetDistanceReferencePoint", CullingGroup_CUSTOM_INTERNAL_CALL_SetDistanceReferencePoint),
    DERUD_CULLINGGROUP_ICALL("SetDistanceReferencePoint", CullingGroup_CUSTOM_SetDistanceReferencePoint),
};

#undef DERUD_CULLINGGROUP_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterCullingGroupBindings()
{
    for (const CullingGroupInternalCall& call : kCullingGroupInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructing this static object hands over the register function. The bodies sit in an unnamed
// namespace, so the table is the way script code reaches them.
InternalCallRegistration sCullingGroupBindingsRegistration(&RegisterCullingGroupBindings);
}
