#pragma once

#include "Runtime/Containers/dynamic_array.h"

#include <array>

class Rigidbody;
struct RigidbodyInterpolationInfo;

// The physics manager's bodies: the active ones by the depth of their transform (parents are
// written back before their children) and the interpolation records. The lists hold what the
// bodies own; a body links and unlinks itself.
//
// Threads: main thread, between steps.
class PhysicsBodies
{
public:
    static constexpr int kDepthLists = 64;

    // Depth 63 or more: "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might
    // look strange" and list 63.
    void AddBody(int depth, Rigidbody& body);
    // Nothing when the body is in no list.
    void RemoveBody(Rigidbody& body);
    void AddInterpolation(RigidbodyInterpolationInfo* info);
    void RemoveInterpolation(RigidbodyInterpolationInfo* info);
    size_t GetBodyCount() const;

    // Off while the manager itself moves transforms: the collider classes' handling of transform
    // changes is switched off in the message table (a sender skips them at the bit test), and
    // awake bodies that are not kinematic ignore the changes, so their own poses are not fed back.
    bool IsTransformMessageEnabled() const { return m_TransformMessageEnabled; }
    void SetTransformMessageEnabled(bool enabled);

    // Before a step: every record enabled again; interpolating bodies keep their pose as the
    // previous one.
    void StorePreviousPoses();
    // After a step, parents first: constraints, the simulated pose into the transform unless it
    // came from the transform, and the velocity message where it is wanted. Sleeping bodies are
    // skipped.
    void WriteBack();
    // Once per frame: interpolated and extrapolated transforms between fixed steps.
    void Interpolate(double frameTime, double fixedTime, float fixedDeltaTime);
    // Before the next frame's fixed steps: the transforms back at the simulated poses, silently.
    void ResetInterpolatedPoses();
    void WakeUpAll();

private:
    std::array<dynamic_array<Rigidbody*>, kDepthLists> m_ByDepth;
    dynamic_array<RigidbodyInterpolationInfo*> m_Interpolated;
    bool m_TransformMessageEnabled = true;
};
