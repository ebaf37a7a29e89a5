/*
 * Tracks a set of bounding spheres for a script and reports changes in their visibility and
 * distance band. Each sphere has a current state and the state last reported, and a notification
 * sends the difference between the two to the script object as events. The spheres themselves stay
 * in memory owned by the caller or by a script array, on which the group holds a handle. A group
 * counts as enabled while it is registered with the manager, which the constructor arranges when
 * there is one. The two state arrays and the sphere count must change together.
 */
#include "Runtime/Camera/Culling/CullingGroup.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
// The group's messages name no source place: they answer script calls.
void LogWithoutPlace(const char* message, int mode)
{
    DebugStringToFile(message, 0, "", 0, mode);
}
}

CullingGroup::CullingGroup()
{
    if (CullingGroupManager* manager = CullingGroupManager::s_CullingGroupManager)
        manager->AddCullingGroup(this);
}

CullingGroup::~CullingGroup()
{
    // Takes the group out of the manager, which would otherwise keep a pointer to a destroyed
    // group. An index of -1 means that it is not registered.
    if (m_ManagerIndex != -1 && CullingGroupManager::s_CullingGroupManager != nullptr)
        CullingGroupManager::s_CullingGroupManager->RemoveCullingGroup(this);
    ReleaseSphereHandle();
    scripting_gchandle_free(m_ScriptingObject);
    m_ScriptingObject = 0;
}

void CullingGroup::SetScriptingObject(ScriptingObject* object)
{
    // The old handle is released first, so setting the object repeatedly does not pile up handles.
    scripting_gchandle_free(m_ScriptingObject);
    m_ScriptingObject = scripting_gchandle_new(object);
}

ScriptingObject* CullingGroup::GetScriptingObject() const
{
    return scripting_gchandle_get_target(m_ScriptingObject);
}

void CullingGroup::SetEnabled(bool enabled)
{
    CullingGroupManager* manager = CullingGroupManager::s_CullingGroupManager;
    // Skips a request that changes nothing, so a group is not added or removed twice. Without a
    // manager there is nothing to register with and the call has no effect.
    if (manager == nullptr || enabled == GetEnabled())
        return;
    if (enabled)
        manager->AddCullingGroup(this);
    else
        manager->RemoveCullingGroup(this);
}

void CullingGroup::ReleaseSphereHandle()
{
    scripting_gchandle_free(m_BoundingSpheresHandle);
    // Zeroed so that a second release, for example from the destructor, does not free the same
    // handle again.
    m_BoundingSpheresHandle = 0;
}

void CullingGroup::SetBoundingSpheres(ScriptingArray* array)
{
    Vector4f* first = nullptr;
    uint32_t length = 0;
    if (array != nullptr)
    {
        // The runtime knows where its elements start; no layout constant here.
        first = static_cast<Vector4f*>(scripting_array_element_ptr(array, 0, (int)sizeof(Vector4f)));
        length = (uint32_t)scripting_array_length_safe(array);
    }
    // Setting the same array again keeps its handle. For a null array first stays null, so an
    // earlier array is released and the length and count drop to 0.
    if (first != m_BoundingSpheres)
    {
        ReleaseSphereHandle();
        if (array != nullptr)
            m_BoundingSpheresHandle = scripting_gchandle_new(array);
    }
    m_BoundingSpheres = first;
    m_BoundingSphereArrayLength = length;
    // The count goes back to the full length, so a smaller count has to be set after the array.
    SetBoundingSphereCount(length);
}

// Uses memory that belongs to the caller, so no handle is held and the spheres must stay valid for
// as long as the group uses them. A null pointer counts as length 0, whatever length was passed.
void CullingGroup::SetBoundingSphereMemory(Vector4f* spheres, uint32_t length)
{
    ReleaseSphereHandle();
    m_BoundingSpheres = spheres;
    m_BoundingSphereArrayLength = spheres != nullptr ? length : 0;
    SetBoundingSphereCount(m_BoundingSphereArrayLength);
}

void CullingGroup::SetBoundingSphereCount(uint32_t count)
{
    // A count beyond the array is refused and the old one stays: with 10 spheres, asking for 12
    // only logs a warning.
    if (count > m_BoundingSphereArrayLength)
    {
        LogWithoutPlace("Bounding sphere count must be less or equal to the bounding sphere array.", kLogModeWarning);
        return;
    }
    // Entries added by growing start at 0 in both arrays, so a new sphere has no difference to
    // report until its state changes.
    m_States.resize_initialized(count, 0);
    m_ReportedStates.resize_initialized(count, 0);
    m_BoundingSphereCount = count;
}

// Removes a sphere by moving the last one into its place, so the order is not kept. With 5
// spheres, erasing index 1 moves sphere 4 to index 1 and leaves 4, and any index the caller holds
// for the last sphere must become 1.
void CullingGroup::EraseSwapBack(uint32_t index)
{
    // Also catches an empty group, where taking 1 from the unsigned count would wrap around.
    if (index >= m_BoundingSphereCount)
    {
        LogWithoutPlace("CullingGroup index is out of bounds", kLogModeError);
        return;
    }
    const uint32_t last = m_BoundingSphereCount - 1;
    m_States[index] = m_States[last];
    // The reported state moves along with the sphere, so the move by itself does not look like a
    // change at the next notification.
    m_ReportedStates[index] = m_ReportedStates[last];
    // Inside the script array: floats only, so a plain copy is a valid store.
    std::memcpy(&m_BoundingSpheres[index], &m_BoundingSpheres[last], sizeof(Vector4f));
    m_States.resize_uninitialized(last);
    m_ReportedStates.resize_uninitialized(last);
    m_BoundingSphereCount = last;
}

// Collects the indices of the spheres that match, or only counts them when result is null, in
// which case capacity is ignored. The options can switch off the visibility test or the distance
// test.
int CullingGroup::QueryIndices(bool visible, int distanceIndex, int options, int* result, int firstIndex, int capacity) const
{
    const int count = (int)m_BoundingSphereCount;
    if (firstIndex < 0 || firstIndex >= count)
        return 0;
    int end = count;
    // The scan stops at the result's capacity, and never passes the sphere count: the capacity
    // alone would read states past the end.
    if (result != nullptr && capacity < end - firstIndex)
        end = firstIndex + (capacity > 0 ? capacity : 0);
    const bool checkVisibility = (options & kIgnoreVisibility) == 0;
    const bool checkDistance = (options & kIgnoreDistance) == 0;
    int found = 0;
    for (int i = firstIndex; i < end; ++i)
    {
        // One byte holds both facts, the visible bit and the distance band, so each is masked out
        // before it is compared.
        const uint8_t state = m_States[i];
        if (checkVisibility && ((state & kCullingGroupVisibleBit) != 0) != visible)
            continue;
        if (checkDistance && (state & kCullingGroupBandMask) != distanceIndex)
            continue;
        if (result != nullptr)
            result[found] = i;
        ++found;
    }
    return found;
}

void CullingGroup::SetBoundingDistances(const float* distances, int count)
{
    if (distances == nullptr)
        count = 0;
    if (count > kMaxCullingGroupBoundingDistances)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "CullingGroup only supports a maximum of %i bounding distances.",
                      kMaxCullingGroupBoundingDistances);
        LogWithoutPlace(message, kLogModeError);
        return;
    }
    // All checks come before the first write, so a refused call leaves the earlier distances in
    // use. Equal neighbours are accepted; only a decrease is refused.
    for (int i = 1; i < count; ++i)
    {
        if (distances[i] < distances[i - 1])
        {
            LogWithoutPlace("CullingGroup bounding distances must be sorted in ascending order.", kLogModeError);
            return;
        }
    }
    m_BoundingDistancesSqr.resize_uninitialized((size_t)count);
    for (int i = 0; i < count; ++i)
    {
        // Stored squared, so they can be compared with squared distances without a square root.
        // Each value fills all four components: a distance of 10 becomes (100, 100, 100, 100).
        const float squared = distances[i] * distances[i];
        m_BoundingDistancesSqr[i] = Vector4f(squared, squared, squared, squared);
    }
    m_LastDistanceIsInfinite = count > 0 && distances[count - 1] >= std::numeric_limits<float>::infinity();
}

void CullingGroup::SetDistanceReferencePoint(const Vector3f& point)
{
    m_DistanceReferencePoint = Vector4f(point, 0.0f);
    // The transform takes precedence when the point is read, so it has to be cleared for the new
    // point to count.
    m_DistanceReferenceTransform = PPtr<Transform>();
}

void CullingGroup::SetDistanceReferenceTransform(Transform* transform)
{
    m_DistanceReferenceTransform = transform;
}

Vector3f CullingGroup::GetEffectiveDistanceReferencePoint() const
{
    // The position is read from the transform on each call, so the reference follows its movement.
    // The stored point is used when there is no transform.
    if (Transform* transform = m_DistanceReferenceTransform)
        return transform->GetPosition();
    return Vector3f(m_DistanceReferencePoint.x, m_DistanceReferencePoint.y, m_DistanceReferencePoint.z);
}

int CullingGroup::GetUpdateType() const
{
    // Without bounding distances there are no bands to work out, so only visibility is asked for.
    return m_BoundingDistancesSqr.empty() ? kUpdateVisibility : kUpdateVisibility | kUpdateDistance;
}

// Gathers an event for each sphere whose state differs from the last reported one and is accepted
// by pick, then sends them in one call. Several changes between two notifications become one
// event: a band going from 0 to 1 to 2 is reported as 0 to 2, and one that returns to 0 is not
// reported.
template<class Pick>
void CullingGroup::Notify(Pick pick)
{
    // A buffer of the call's own: a callback may cull again (a script render) and notify this
    // group from inside, which must not move the records the outer call is reading.
    dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
    const uint32_t count = m_BoundingSphereCount;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t state = m_States[i];
        const uint8_t reported = m_ReportedStates[i];
        // A change that pick turns down keeps its old reported state, so a later notification can
        // still send it.
        if (state == reported || !pick(state))
            continue;
        CullingGroupEvent event = {};
        event.m_Index = (int32_t)i;
        event.m_PrevState = reported;
        event.m_ThisState = state;
        events.push_back(event);
        // Marked as reported before the script is called, so a notification from inside the
        // callback does not send the same change again.
        m_ReportedStates[i] = state;
    }
    SendEvents(events.data(), events.size());
}

void CullingGroup::NotifyVisible()
{
    // Takes the spheres that are visible now, including those that were visible before and changed
    // only their distance band.
    Notify([](uint8_t state) { return (state & kCullingGroupVisibleBit) != 0; });
}

void CullingGroup::NotifyInvisible()
{
    // Accepts every state, so it sends whatever changes are still unreported, not only those of
    // spheres that went out of view.
    Notify([](uint8_t) { return true; });
}

void CullingGroup::SendEvents(const CullingGroupEvent* events, size_t count)
{
    CoreScriptingClasses* classes = GetCoreScriptingClassesPtr();
    ScriptingObject* object = GetScriptingObject();
    if (classes == nullptr || classes->cullingGroupSendEvents.IsNull() || object == nullptr)
        return;
    ScriptingInvocation invocation(classes->cullingGroupSendEvents);
    invocation.arguments.AddObject(object);
    // The script gets the address of the caller's temporary buffer, not a copy, so the events can
    // be read only while the call runs.
    invocation.arguments.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    invocation.arguments.AddInt((int)count);
    invocation.Invoke();
}
