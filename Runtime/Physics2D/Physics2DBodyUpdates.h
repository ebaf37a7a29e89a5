#pragma once

#include <vector>

class Rigidbody2D;
struct RigidbodyMovementState2D;

// The world's side of its bodies' poses: the bodies by transform depth (parents before their
// children, depths from 63 on sharing the last list), written back to their transforms after
// each step, and the interpolating or extrapolating ones smoothed every frame in between. The
// interpolation list is rebuilt from the depth lists at the first step after any change.
//
// Owned by Physics2DManager; main thread only. The lists hold pointers the bodies remove
// themselves from when their body goes.
class Physics2DBodyUpdates
{
public:
    static constexpr int kDepthCount = 64;

    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);

    // Before the step: the interpolation starts from the last written pose.
    void PrepareInterpolation();
    // After the step: moves ended, poses written back depth by depth.
    void WriteBack();
    // Once a frame `sinceFixedStep` seconds after the last step of length `fixedStep`.
    void Interpolate(float sinceFixedStep, float fixedStep);
    bool HasInterpolation() const { return !m_Interpolation.empty(); }
    int GetDepthListIndex(const Rigidbody2D& body) const;

private:
    void RebuildInterpolation();
    static void WriteBody(Rigidbody2D& body);

    std::vector<Rigidbody2D*> m_Depths[kDepthCount];
    std::vector<RigidbodyMovementState2D*> m_Interpolation;
    bool m_RebuildInterpolation = false;
};
