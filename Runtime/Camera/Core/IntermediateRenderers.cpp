/*
 * Builds renderers that carry a fixed matrix, bounds and one material, and keeps them in owning
 * lists. AddIntermediateRenderer hands a renderer to a camera's list or, without a camera, to the
 * scene's shared list. Each list holds two parallel arrays, scene nodes and world boxes, that grow
 * and shrink together. A renderer should be initialized before it is added, because Add copies its
 * layer and world box at that moment.
 */
#include "Runtime/Camera/Core/IntermediateRenderers.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The matrix classification tolerates the rounding of script-built matrices.
constexpr float kTransformTypeEpsilon = 0.00001f;
}

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererIntermediate)
{
    m_IsVisibleInScene = true;
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

IntermediateRenderer::~IntermediateRenderer()
{
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release(kMemShader);
    m_CustomProperties = nullptr;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Derud::Material> material,
                                      int layer, uint8_t castShadows, bool receiveShadows)
{
    m_Material = material;
    m_Layer = layer >= 0 && layer < 32 ? layer : 0;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = ComputeTransformType(matrix, kTransformTypeEpsilon);
    m_TransformInfo.localAABB = localBounds;
    // The world box is worked out here once; UpdateTransformInfo is empty, so the dirty flags are
    // cleared to match.
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void IntermediateRenderer::CopyCustomPropertiesFrom(const ShaderPropertySheet& sheet)
{
    // An equal hash returns before the reference count is looked at, so a shared sheet stays
    // shared and no copy is made.
    if (m_CustomProperties != nullptr && m_CustomProperties->GetHash() == sheet.GetHash())
        return;
    if (m_CustomProperties == nullptr)
        m_CustomProperties = DERUD_NEW(ShaderPropertySheet, kMemShader)(kMemRenderer);
    else if (m_CustomProperties->GetRefCount() != 1)
    {
        // Render nodes of an earlier camera may still hold the old values.
        ShaderPropertySheet* own = DERUD_NEW(ShaderPropertySheet, kMemShader)(kMemRenderer, *m_CustomProperties);
        // Gives up only this renderer's reference; the other holders keep the old sheet alive with
        // its values unchanged.
        m_CustomProperties->Release(kMemShader);
        m_CustomProperties = own;
    }
    // Overwrites the sheet in place, so by now it must be new or held by this renderer alone.
    m_CustomProperties->CopyFrom(sheet);
}

void IntermediateRenderer::ClearCustomProperties()
{
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release(kMemShader);
    m_CustomProperties = nullptr;
}

void IntermediateRenderers::Add(IntermediateRenderer* renderer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    node.occlusionIndex = -1;
    m_SceneNodes.push_back(node);
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    m_BoundingBoxes.push_back(bounds);
}

void IntermediateRenderers::Clear(size_t from)
{
    const size_t count = m_SceneNodes.size();
    if (from >= count)
        return;
    // With five renderers and from = 2, indices 2, 3 and 4 are deleted and 0 and 1 stay. The nodes
    // hold raw pointers, so the deletes must come before the arrays shrink.
    for (size_t i = from; i < count; ++i)
        delete static_cast<IntermediateRenderer*>(m_SceneNodes[i].renderer);
    m_SceneNodes.resize_uninitialized(from);
    m_BoundingBoxes.resize_uninitialized(from);
}

IntermediateRenderers& GetSceneIntermediateRenderers()
{
    // Created on the first call; later calls return the same list, which Clear empties without
    // destroying.
    static IntermediateRenderers* renderers = CreateIntermediateRenderers();
    return *renderers;
}

namespace
{
// What the engine's graphics start registers for the end of play: the scene's one-frame
// renderers go.
PlayerStepProvider s_ClearSceneIntermediateRenderers("RendererScene::ClearIntermediateRenderers",
                                                     +[] { GetSceneIntermediateRenderers().Clear(0); });
}

void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera)
{
    if (renderer == nullptr)
        return;
    if (camera != nullptr)
        camera->GetIntermediateRenderers().Add(renderer);
    else
        GetSceneIntermediateRenderers().Add(renderer);
}

IntermediateRenderers* CreateIntermediateRenderers()
{
    return DERUD_NEW(IntermediateRenderers, kMemRenderer)();
}

void DestroyIntermediateRenderers(IntermediateRenderers* renderers)
{
    // The list's destructor calls Clear(0), so renderers still in it are destroyed too.
    if (renderers != nullptr)
        DERUD_DELETE(renderers, kMemRenderer);
}
