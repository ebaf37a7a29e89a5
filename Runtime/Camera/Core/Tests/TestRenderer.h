/*
 * Stands in for a real renderer in the scene tests: it supplies bounds and a layer, draws nothing
 * and records what the scene tells it. Its bounds reach the scene through the transform info it
 * fills in for the base class, and the tests read its public counters directly.
 */
#pragma once

// A renderer of the render interface alone (no component): fixed bounds, counted calls.
#include <vector>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"

namespace camera_test
{
class TestRenderer : public BaseRenderer
{
public:
    explicit TestRenderer(const AABB& bounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), int layer = 0)
        : BaseRenderer(kRendererUnknown), m_Bounds(bounds), m_Layer(layer)
    {
    }

    void Render(int, const ChannelAssigns&) override { ++renders; }
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Derud::Material> GetMaterial(int) const override { return PPtr<Derud::Material>(); }
    void NotifySceneHandleChange(int handle) override { handles.push_back(handle); }
    void RendererBecameVisible() override
    {
        // The base class still does its own work, so counting does not change how the renderer
        // behaves.
        BaseRenderer::RendererBecameVisible();
        ++becameVisible;
    }
    void RendererBecameInvisible() override
    {
        BaseRenderer::RendererBecameInvisible();
        ++becameInvisible;
    }
    void UpdateTransformInfo() override
    {
        // The matrix is a translation only. For a box centred at (0, 0, 5), the local box sits at
        // the origin and the matrix moves it by (0, 0, 5), so both describe the same box.
        m_TransformInfo.worldAABB = m_Bounds;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), m_Bounds.GetExtent());
        m_TransformInfo.worldMatrix.SetTranslate(m_Bounds.GetCenter());
    }
    // Marks the renderer's own bounds as dirty but does not tell the scene, so a test must also
    // pass the handle to AddDirtyBounds.
    void Move(const AABB& bounds)
    {
        m_Bounds = bounds;
        m_BoundsDirty = true;
    }

    int renders = 0;
    int becameVisible = 0;
    int becameInvisible = 0;
    // The handles passed in by the scene, in order; empty means that none was announced.
    std::vector<int> handles;

private:
    AABB m_Bounds;
    int m_Layer;
};
}
