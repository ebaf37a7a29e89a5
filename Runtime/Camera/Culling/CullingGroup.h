#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/ScriptingHandles.h"

class Transform;

// One state change as script code receives it: read by the script side through a pointer into
// the event buffer, so the layout is fixed at 8 bytes (int, two bytes, padding).
struct CullingGroupEvent
{
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;
    uint8_t m_Padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "the script struct reads 8-byte records");

// A sphere's state byte: bit 7 visible, bits 0 to 6 the distance band (how many bounding
// distances the sphere lies beyond).
constexpr uint8_t kCullingGroupVisibleBit = 0x80;
constexpr uint8_t kCullingGroupBandMask = 0x7F;
// Bands must fit beside the visible bit.
constexpr int kMaxCullingGroupBoundingDistances = 127;

// A script-made set of bounding spheres whose visibility to one target camera and distance
// bands the camera culling computes (CullingGroupManager). Not an engine object: created and
// deleted by the script CullingGroup's Init and Dispose (through CullingGroupManager's
// DestroyCullingGroup, which defers a deletion asked for inside the group's own callback).
//
// The sphere memory belongs to the script array; the group pins it with a GC handle while it
// points into it, and culling jobs read it in place. Main thread, except the state bytes that
// the group's culling jobs write while the main thread waits for them.
class CullingGroup
{
public:
    enum QueryOptions : int
    {
        kIgnoreVisibility = 1,
        kIgnoreDistance = 2,
    };

    enum UpdateType : int
    {
        kUpdateNone = 0,
        kUpdateVisibility = 1,
        kUpdateDistance = 2,
    };

    // Registers itself with the manager: a new group is enabled.
    CullingGroup();
    virtual ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Takes a pinned handle on the owning script object (freed with the group).
    void SetScriptingObject(ScriptingObject* object);
    ScriptingObject* GetScriptingObject() const;

    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_ManagerIndex != -1; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }

    void SetTargetCamera(int cameraInstanceID) { m_TargetCamera = cameraInstanceID; }
    int GetTargetCamera() const { return m_TargetCamera; }

    // The script array's elements become the spheres (16 bytes each: centre, radius), pinned
    // while used; null clears them. The count becomes the array length.
    void SetBoundingSpheres(ScriptingArray* array);
    // The same over plain memory the caller keeps alive and in place (no handle is taken).
    void SetBoundingSphereMemory(Vector4f* spheres, uint32_t length);
    void SetBoundingSphereCount(uint32_t count);
    uint32_t GetBoundingSphereCount() const { return m_BoundingSphereCount; }
    uint32_t GetBoundingSphereArrayLength() const { return m_BoundingSphereArrayLength; }
    const Vector4f* GetBoundingSpheres() const { return m_BoundingSpheres; }
    void EraseSwapBack(uint32_t index);

    // Matching indices (see QueryOptions) from firstIndex up to the sphere count, and with a
    // result array no further than firstIndex + capacity; written ascending into the array.
    int QueryIndices(bool visible, int distanceIndex, int options, int* result, int firstIndex, int capacity) const;
    // Unchecked: the binding rejects indices outside the spheres first.
    bool IsVisible(uint32_t index) const { return (m_ReportedStates[index] & kCullingGroupVisibleBit) != 0; }
    int GetDistance(uint32_t index) const { return m_States[index] & kCullingGroupBandMask; }

    // A null array counts as none. More than 127 or unsorted distances are refused (logged).
    void SetBoundingDistances(const float* distances, int count);
    size_t GetBoundingDistanceCount() const { return m_BoundingDistancesSqr.size(); }
    const Vector4f* GetBoundingDistancesSqr() const { return m_BoundingDistancesSqr.data(); }
    bool IsLastDistanceInfinite() const { return m_LastDistanceIsInfinite; }

    void SetDistanceReferencePoint(const Vector3f& point);
    void SetDistanceReferenceTransform(Transform* transform);
    Vector3f GetEffectiveDistanceReferencePoint() const;

    // kUpdateVisibility, plus kUpdateDistance when there is a bounding distance.
    int GetUpdateType() const;

    uint8_t* GetStates() { return m_States.data(); }
    const uint8_t* GetStates() const { return m_States.data(); }
    const uint8_t* GetReportedStates() const { return m_ReportedStates.data(); }

    // The two notification passes of the target camera's culling: first the spheres visible
    // now whose state changed, then every other change. Each calls SendEvents once, possibly
    // with no event.
    void NotifyVisible();
    void NotifyInvisible();

    // The manager's dispatch bookkeeping: a group disposed while its own events are being sent
    // (from its callback) is deleted when the outermost dispatch of it ends.
    bool IsDispatching() const { return m_DispatchDepth > 0; }
    void BeginDispatch() { ++m_DispatchDepth; }
    // True when this ended the outermost dispatch of a group whose deletion waits.
    bool EndDispatch() { return --m_DispatchDepth == 0 && m_DeletionPending; }
    bool IsDeletionPending() const { return m_DeletionPending; }
    void MarkDeletionPending() { m_DeletionPending = true; }
    // The manager's number of the last cull whose events this group was sent.
    uint32_t GetDispatchPass() const { return m_DispatchPass; }
    void SetDispatchPass(uint32_t pass) { m_DispatchPass = pass; }

protected:
    // Calls the script side's static event method with the script object, the records and their
    // count; what the script throws is caught and logged by the invocation. Tests override it.
    virtual void SendEvents(const CullingGroupEvent* events, size_t count);

private:
    template<class Pick>
    void Notify(Pick pick);
    void ReleaseSphereHandle();

    ScriptingGCHandle m_ScriptingObject = 0;
    int m_ManagerIndex = -1;
    int m_TargetCamera = 0;  // instance id of the camera whose culling sends events
    Vector4f* m_BoundingSpheres = nullptr;
    uint32_t m_BoundingSphereArrayLength = 0;
    uint32_t m_BoundingSphereCount = 0;
    dynamic_array<uint8_t> m_States = dynamic_array<uint8_t>(kMemCulling);
    dynamic_array<uint8_t> m_ReportedStates = dynamic_array<uint8_t>(kMemCulling);
    dynamic_array<CullingGroupEvent> m_Events = dynamic_array<CullingGroupEvent>(kMemCulling);
    alignas(16) Vector4f m_DistanceReferencePoint = Vector4f(0, 0, 0, 0);
    PPtr<Transform> m_DistanceReferenceTransform;
    dynamic_array<Vector4f, 16> m_BoundingDistancesSqr = dynamic_array<Vector4f, 16>(kMemCulling);
    bool m_LastDistanceIsInfinite = false;
    bool m_DeletionPending = false;
    int m_DispatchDepth = 0;
    uint32_t m_DispatchPass = 0;
    ScriptingGCHandle m_BoundingSpheresHandle = 0;
};
