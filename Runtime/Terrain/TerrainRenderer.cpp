/*
 * Draws a terrain's height field as a quadtree of patches: level 0 is the finest, a single root
 * sits at level m_Levels, and one array holds all levels. For a view, step 1 marks nodes drawn,
 * split or hidden, step 2 splits coarse nodes that lie beside much finer ones, also in linked
 * terrains, and step 3 submits renderers for the drawn nodes. Step 3 reads neighbours' states, so
 * linked terrains need step 2 finished before any of them submits. Submission just sets dirty
 * flags; DrawNode makes the buffers when a patch is drawn. A node's `state` is the current
 * decision and `previousState` that of the last submission, and comparing them tells which patches
 * give their buffers back.
 */
#include "Runtime/Terrain/TerrainRenderer.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/TriangleStrips.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainLightmaps.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"

namespace
{
// The order doubles as the bit order of the edge masks: left 1, right 2, top 4, bottom 8. It
// differs from the order of m_Neighbors below, so a direction must not be used as a slot.
enum Direction { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
// Slots of m_Neighbors.
enum NeighborSlot { kSlotTop = 0, kSlotRight = 1, kSlotBottom = 2, kSlotLeft = 3 };

// The renderer's shadow casting modes.
constexpr std::uint8_t kShadowCastingOff = 0;
constexpr std::uint8_t kShadowCastingTwoSided = 2;

// Grid steps indexed by Direction; top is towards +z and bottom towards -z.
const int kDirectionDX[4] = {-1, 1, 0, 0};
const int kDirectionDZ[4] = {0, 0, 1, -1};

// A node with an infinite height error cannot satisfy the distance test, so it splits down to the
// finest level allowed, and once drawn its vertices are rebuilt at every submission.
bool IsInfinite(float error)
{
    return error == std::numeric_limits<float>::infinity();
}
}

// Without terrain data the scale and level count keep their member defaults and the node array
// stays empty, which the steps and lookups take as nothing to draw.
TerrainRenderer::TerrainRenderer(PPtr<TerrainData> data, const Vector3f& position)
    : m_Nodes(kMemTerrain), m_Position(position), m_TerrainData(data), m_FreeVertexBuffers(kMemTerrain)
{
    if (TerrainData* terrain = data.Resolve())
    {
        m_Scale = terrain->GetHeightmap().GetScale();
        m_Levels = terrain->GetHeightmap().GetLevels();
    }
    for (int t = 0; t < kLightmapTypeCount; ++t)
    {
        m_LightmapIndex[t] = BaseRenderer::kNoLightmap;
        m_LightmapST[t] = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
    // One stream: position, normal and uv at 0, 12 and 24; the lightmap uv reads the same floats.
    ChannelInfo* c = m_PatchChannels.channels;
    c[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    c[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    c[kShaderChannelTexCoord0] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    c[kShaderChannelTexCoord1] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    // Comes last because it reads m_Levels and m_Position to lay out and place the nodes.
    RebuildNodes();
}

TerrainRenderer::~TerrainRenderer()
{
    // Nodes give up their vertex buffers first, so that the free list below is complete when it is
    // deleted. Index buffers are shared between nodes and are deleted from m_IndexBuffers instead.
    for (QuadTreeNode& node : m_Nodes)
        RemoveMesh(node);
    // The buffers are the device's: a device that stopped first took them with it.
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    for (GfxBuffer* buffer : m_FreeVertexBuffers)
        device.DeleteBuffer(buffer);
    for (IndexBufferEntry& entry : m_IndexBuffers)
        if (entry.buffer != nullptr)
            device.DeleteBuffer(entry.buffer);
}

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return m_TerrainData.Resolve();
}

// Levels are stored finest first, each row by row in x. With m_Levels = 2 the 16 nodes of level 0
// take 0 to 15, the 4 of level 1 take 16 to 19 and the root is 20; node (1, 0) of level 1 is 1 + 0
// * 2 + 16 = 17.
int TerrainRenderer::NodeIndex(int x, int z, int level) const
{
    int index = x + z * (1 << (m_Levels - level));
    // Skips the finer levels, where level i holds 4^(m_Levels - i) nodes.
    for (int i = 0; i < level; ++i)
        index += 1 << (2 * (m_Levels - i));
    return index;
}

// Fills in position, error and bounds but leaves the draw states and buffers alone, so ReloadAll
// cleans the meshes up before calling it. It expects m_Levels to match the heightmap already.
void TerrainRenderer::RebuildNodes()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr || data->GetHeightmap().IsEmpty())
    {
        m_Nodes.clear();
        return;
    }
    const Heightmap& heightmap = data->GetHeightmap();
    m_Nodes.resize_initialized(size_t(Heightmap::PatchCountForLevels(m_Levels)));
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x)
            {
                QuadTreeNode& node = m_Nodes[size_t(NodeIndex(x, z, level))];
                node.x = x;
                node.z = z;
                node.level = level;
                node.maxHeightError = heightmap.GetMaximumHeightError(x, z, level);
                node.worldBounds = heightmap.GetBounds(x, z, level);
                // The heightmap's bounds are relative to the terrain; moving the centre is enough
                // because a terrain is only translated here, not rotated.
                node.worldBounds.GetCenter() += m_Position;
            }
    }
}

// The links are plain pointers and are set on this renderer alone; the other side needs its own
// call. Null means an open border.
void TerrainRenderer::SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom)
{
    m_Neighbors[kSlotLeft] = left;
    m_Neighbors[kSlotTop] = top;
    m_Neighbors[kSlotRight] = right;
    m_Neighbors[kSlotBottom] = bottom;
}

// ---- lookups ----

QuadTreeNode* TerrainRenderer::GetNode(int x, int z, int level)
{
    // Finds a node by grid position, where a coordinate one step outside the grid continues in the
    // linked terrain. FindChild on a level 0 node asks for level -1 and gets null here, which is
    // how loops over children end at the leaves.
    if (level < 0)
        return nullptr;
    TerrainRenderer* r = this;
    // Each crossing moves to another renderer; a ring of links cannot loop since the coordinate
    // lands inside the next one.
    for (int crossings = 0; crossings < 8; ++crossings)
    {
        // Checked again after each crossing, since a neighbour may have fewer levels or no nodes.
        if (r->m_Levels < level || r->m_Nodes.empty())
            return nullptr;
        // Nodes per side at this level. With m_Levels = 2 and level 0, n is 4, so (-1, 2) becomes
        // (3, 2) in the left terrain. A diagonal step such as (-1, -1) takes two crossings, first
        // left and then bottom.
        const int n = 1 << (r->m_Levels - level);
        if (x == -1 && r->m_Neighbors[kSlotLeft] != nullptr)
        {
            x = n - 1;
            r = r->m_Neighbors[kSlotLeft];
            continue;
        }
        if (x >= 0 && x < n && z >= 0 && z < n)
            return &r->m_Nodes[size_t(r->NodeIndex(x, z, level))];
        if (x == n && r->m_Neighbors[kSlotRight] != nullptr)
        {
            x = 0;
            r = r->m_Neighbors[kSlotRight];
            continue;
        }
        if (z == n && r->m_Neighbors[kSlotTop] != nullptr)
        {
            z = 0;
            r = r->m_Neighbors[kSlotTop];
            continue;
        }
        if (z == -1 && r->m_Neighbors[kSlotBottom] != nullptr)
        {
            z = n - 1;
            r = r->m_Neighbors[kSlotBottom];
            continue;
        }
        // Outside the grid with no linked terrain on that side, or more than one step outside.
        return nullptr;
    }
    return nullptr;
}

// Like GetNode, but also tells whose node it is, which the caller needs to split nodes over there.
// The renderer reported is the first one crossed into; that suits FindNeighborAndRenderer, which
// steps along one axis at a time. A renderer may be reported even when the node is null, so the
// node is the one to test.
QuadTreeNode* TerrainRenderer::GetNodeAndRenderer(int x, int z, int level, TerrainRenderer*& renderer)
{
    renderer = nullptr;
    if (level < 0 || m_Levels < level || m_Nodes.empty())
        return nullptr;
    const int n = 1 << (m_Levels - level);
    if (x >= 0 && x < n && z >= 0 && z < n)
    {
        renderer = this;
        return &m_Nodes[size_t(NodeIndex(x, z, level))];
    }
    struct Crossing { bool applies; int slot; int x, z; };
    const Crossing crossings[4] = {{x == -1, kSlotLeft, n - 1, z},
                                   {x == n, kSlotRight, 0, z},
                                   {z == n, kSlotTop, x, 0},
                                   {z == -1, kSlotBottom, x, n - 1}};
    for (const Crossing& c : crossings)
        if (c.applies && m_Neighbors[c.slot] != nullptr)
        {
            renderer = m_Neighbors[c.slot];
            return renderer->GetNode(c.x, c.z, level);
        }
    return nullptr;
}

QuadTreeNode* TerrainRenderer::FindNeighbor(const QuadTreeNode& node, int direction)
{
    return GetNode(node.x + kDirectionDX[direction], node.z + kDirectionDZ[direction], node.level);
}

QuadTreeNode* TerrainRenderer::FindNeighborAndRenderer(const QuadTreeNode& node, int direction, TerrainRenderer*& renderer)
{
    return GetNodeAndRenderer(node.x + kDirectionDX[direction], node.z + kDirectionDZ[direction], node.level, renderer);
}

// Bit 0 of `child` picks the x half and bit 1 the z half: child 3 of node (1, 2) at level 1 is
// node (3, 5) at level 0.
QuadTreeNode* TerrainRenderer::FindChild(const QuadTreeNode& node, int child)
{
    return GetNode(2 * node.x + (child & 1), 2 * node.z + (child >> 1), node.level - 1);
}

// ---- step 1: level of detail ----

void TerrainRenderer::RenderStep1(Camera* camera, int maxLevel, float pixelError, float baseMapDistance)
{
    TerrainLodView view;
    view.position = camera->GetPosition();
    view.fieldOfView = camera->GetFov();
    view.nearClip = camera->GetNear();
    view.pixelHeight = camera->GetCameraRect().height;
    RenderStep1(view, maxLevel, pixelError, baseMapDistance);
}

void TerrainRenderer::RenderStep1(const TerrainLodView& view, int maxLevel, float pixelError, float baseMapDistance)
{
    // The finest level the descent may reach, kept within 0 to m_Levels: 0 allows full detail, and
    // m_Levels draws the root alone.
    m_MaxLevelOfDetail = maxLevel < 0 ? 0 : (maxLevel < m_Levels ? maxLevel : m_Levels);
    // Half the field of view, from degrees to radians.
    const float halfFov = view.fieldOfView * 0.5f / 360.0f * 2.0f * 3.1415927f;
    const float t = std::tan(halfFov);
    // Works out to pixelHeight / (2 * pixelError * tan(halfFov)), as the near distance cancels.
    // With a 90 degree view, 1000 pixels and an allowed error of 5 pixels it is 1000 / (2 * 5 * 1)
    // = 100, so a node with a height error of 0.5 is drawn whole beyond a distance of 50.
    m_DistanceFactor = (view.nearClip / std::fabs(view.nearClip * t)) / (2.0f * pixelError / view.pixelHeight);
    m_CameraPosition = view.position;
    m_BaseMapDistanceSqr = baseMapDistance * baseMapDistance;
    if (QuadTreeNode* root = GetRoot())
        RecursiveCalculateLod(*root);
}

// Makes a node the one that covers its area. The near flag is worked out anew each time, because a
// child made by a forced split has its own distance to the camera, and hiding the nodes below
// keeps an area from being drawn twice.
void TerrainRenderer::MarkDrawn(QuadTreeNode& node)
{
    node.state = QuadTreeNode::kDrawn;
    const float d2 = CalculateSqrDistance(m_CameraPosition, node.worldBounds);
    node.flags = std::uint8_t(d2 < m_BaseMapDistanceSqr ? (node.flags | QuadTreeNode::kNear) : (node.flags & ~QuadTreeNode::kNear));
    MarkChildVisibilityRecurse(node);
}

void TerrainRenderer::RecursiveCalculateLod(QuadTreeNode& node)
{
    const float d2 = CalculateSqrDistance(m_CameraPosition, node.worldBounds);
    const float allowed = node.maxHeightError * m_DistanceFactor;
    // Both sides are squared to spare a square root. A flat node has error 0 and is drawn as soon
    // as the camera is outside its bounds. The level test ends the recursion whatever the error.
    if (d2 > allowed * allowed || node.level == m_MaxLevelOfDetail)
    {
        MarkDrawn(node);
        return;
    }
    node.state = QuadTreeNode::kSplit;
    for (int child = 0; child < 4; ++child)
        if (QuadTreeNode* c = FindChild(node, child))
            RecursiveCalculateLod(*c);
}

// Keeps the rule that everything below a drawn or hidden node is hidden. That rule also lets the
// walk stop at a child already hidden. Children lie inside this terrain, so the array is indexed
// directly, without the border handling of GetNode.
void TerrainRenderer::MarkChildVisibilityRecurse(QuadTreeNode& node)
{
    if (node.level <= 0)
        return;
    for (int child = 0; child < 4; ++child)
    {
        QuadTreeNode& c = m_Nodes[size_t(NodeIndex(2 * node.x + (child & 1), 2 * node.z + (child >> 1), node.level - 1))];
        if (c.state != QuadTreeNode::kHidden)
        {
            c.state = QuadTreeNode::kHidden;
            MarkChildVisibilityRecurse(c);
        }
    }
}

// ---- step 2: at most one level across every border ----

void TerrainRenderer::RenderStep2()
{
    // Walks down to the drawn nodes and evens out their borders. The states on both sides must
    // come from step 1 for the same view.
    if (QuadTreeNode* root = GetRoot())
        EnforceLodTransitions(*root);
}

void TerrainRenderer::EnforceLodTransitions(QuadTreeNode& node)
{
    if (node.state == QuadTreeNode::kHidden)
        return;
    if (node.state == QuadTreeNode::kSplit)
    {
        for (int child = 0; child < 4; ++child)
            if (QuadTreeNode* c = FindChild(node, child))
                EnforceLodTransitions(*c);
        return;
    }
    for (int direction = 0; direction < 4; ++direction)
    {
        TerrainRenderer* other = nullptr;
        QuadTreeNode* neighbor = FindNeighborAndRenderer(node, direction, other);
        // A neighbour of the same size that is drawn or split needs nothing from this side; if it
        // is split, its finer nodes do the check. A hidden one is covered by a larger drawn node,
        // unless it is its terrain's root, which has no parent to look at.
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kHidden || neighbor->level == other->m_Levels)
            continue;
        // A hidden parent means the covering node is at least two levels coarser. For a level 0
        // node beside a drawn level 2 node, the level 1 parent is hidden and gets drawn by
        // splitting level 2, which leaves a difference of one.
        QuadTreeNode* parent = other->GetNode(neighbor->x / 2, neighbor->z / 2, neighbor->level + 1);
        if (parent != nullptr && parent->state == QuadTreeNode::kHidden)
            other->ForceSplitParent(*parent);
    }
}

// Makes `node` drawn by splitting the node above it; `node` itself is not split. It must be called
// on the renderer that owns the node, since the parent is looked up in this grid. A root has no
// parent and returns at once.
void TerrainRenderer::ForceSplitParent(QuadTreeNode& node)
{
    QuadTreeNode* parent = GetNode(node.x / 2, node.z / 2, node.level + 1);
    if (parent == nullptr)
        return;
    // Works from the top down: when the parent is hidden too, its own parent is split first, which
    // leaves the parent drawn and ready to be split here.
    if (parent->state == QuadTreeNode::kHidden)
        ForceSplitParent(*parent);
    if (parent->state != QuadTreeNode::kDrawn)
        return;
    // All four children are marked before any is checked, so that each finds its siblings drawn
    // and not hidden.
    QuadTreeNode* children[4];
    for (int child = 0; child < 4; ++child)
    {
        children[child] = FindChild(*parent, child);
        if (children[child] != nullptr)
            MarkDrawn(*children[child]);
    }
    // The new, finer patches may now lie beside nodes two levels coarser, so the check runs on
    // them too and can carry splits further, also into other terrains.
    for (QuadTreeNode* child : children)
        if (child != nullptr)
            EnforceLodTransitions(*child);
    // Setting this after the checks does no harm: they ask only whether a node is hidden, and
    // drawn and split both answer no.
    parent->state = QuadTreeNode::kSplit;
}

// ---- step 3: submission ----

int TerrainRenderer::CalculateEdgeMask(const QuadTreeNode& node)
{
    // A set bit means the patch keeps its full edge on that side; a clear bit means the neighbour
    // there is covered by a coarser patch. Open borders count as full. With a coarser patch on the
    // right alone the mask is 15 - 2 = 13.
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        const QuadTreeNode* neighbor = FindNeighbor(node, direction);
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kHidden)
            mask |= 1 << direction;
    }
    return mask;
}

void TerrainRenderer::RenderStep3(Camera* camera, int layer, bool castShadows, int probeUsage, Transform* anchor,
                                  const dynamic_array<Derud::Material*>& passes, Derud::Material* base)
{
    // Creates the renderers for the nodes chosen by the earlier steps and gives back the buffers
    // of patches that are no longer drawn.
    if (QuadTreeNode* root = GetRoot())
        RecursiveRenderMeshes(*root, camera, layer, castShadows, probeUsage, anchor, passes, base);
}

void TerrainRenderer::RecursiveRenderMeshes(QuadTreeNode& node, Camera* camera, int layer, bool castShadows, int probeUsage,
                                            Transform* anchor, const dynamic_array<Derud::Material*>& passes,
                                            Derud::Material* base)
{
    switch (node.state)
    {
    case QuadTreeNode::kDrawn:
    {
        // A patch that was not drawn last time has no current vertices, and one with an infinite
        // error is refreshed each time.
        const bool rebuild = node.previousState != QuadTreeNode::kDrawn || IsInfinite(node.maxHeightError);
        const int mask = CalculateEdgeMask(node);
        if (rebuild)
        {
            if (TerrainData* data = GetTerrainData())
                node.localBounds = data->GetHeightmap().GetBounds(node.x, node.z, node.level);
            node.flags |= QuadTreeNode::kVerticesDirty;
        }
        // Neighbours can change level while this patch stays as it is; then the index buffer alone
        // is replaced and the vertices are kept.
        if (mask != node.edgeMask)
        {
            node.edgeMask = mask;
            node.flags |= QuadTreeNode::kIndicesDirty;
        }
        // A near patch gets one renderer for each splat pass, so an empty pass list draws nothing
        // there; a far one gets a single renderer with the base material.
        if (node.flags & QuadTreeNode::kNear)
        {
            for (Derud::Material* material : passes)
                AddNodeRenderer(node, camera, material, layer, castShadows, probeUsage, anchor);
        }
        else
            AddNodeRenderer(node, camera, base, layer, castShadows, probeUsage, anchor);
        // The patch replaces finer ones from the last submission. The walk does not descend below
        // a drawn node, so their buffers are given back here.
        if (node.previousState == QuadTreeNode::kSplit)
            for (int child = 0; child < 4; ++child)
                if (QuadTreeNode* c = FindChild(node, child))
                    RecursiveRemoveMeshes(*c);
        break;
    }
    case QuadTreeNode::kSplit:
        if (node.previousState == QuadTreeNode::kDrawn)
            RemoveMesh(node);
        for (int child = 0; child < 4; ++child)
            if (QuadTreeNode* c = FindChild(node, child))
                RecursiveRenderMeshes(*c, camera, layer, castShadows, probeUsage, anchor, passes, base);
        break;
    default:
        if (node.previousState == QuadTreeNode::kDrawn)
            RemoveMesh(node);
        else if (node.previousState == QuadTreeNode::kSplit)
            for (int child = 0; child < 4; ++child)
                if (QuadTreeNode* c = FindChild(node, child))
                    RecursiveRemoveMeshes(*c);
        break;
    }
    // Set last, as the branches above compare it with the new state.
    node.previousState = node.state;
}

// The matrix holds the terrain's position alone, and the node's local bounds go with it. Setup
// receives the address of an element of m_Nodes, an array that RebuildNodes may resize.
void TerrainRenderer::AddNodeRenderer(QuadTreeNode& node, Camera* camera, Derud::Material* material, int layer, bool castShadows,
                                      int probeUsage, Transform* anchor)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    QuadTreeNodeRenderer* renderer = new QuadTreeNodeRenderer();
    renderer->Initialize(matrix, node.localBounds, PPtr<Derud::Material>(material), layer,
                         castShadows ? kShadowCastingTwoSided : kShadowCastingOff, true);
    renderer->Setup(this, &node);
    renderer->SetReflectionProbeUsage(probeUsage);
    renderer->SetProbeAnchor(PPtr<Transform>(anchor));
    ApplyTerrainLightmaps(*renderer, m_LightmapIndex, m_LightmapST);
    AddIntermediateRenderer(renderer, camera);
}

// Hands the vertex buffer back for reuse by other patches. The index buffer is just let go, as it
// belongs to m_IndexBuffers. Clearing the dirty flags loses nothing, because DrawNode also builds
// whatever is null.
void TerrainRenderer::RemoveMesh(QuadTreeNode& node)
{
    if (node.vertexBuffer != nullptr)
    {
        ReclaimPatchVertexBuffer(node.vertexBuffer);
        node.indexBuffer = nullptr;
        node.vertexBuffer = nullptr;
        node.vertexStride = 0;
    }
    node.flags &= std::uint8_t(~(QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty));
}

// Follows previousState and not state: step 1 has already marked these nodes hidden, and the last
// submission's states still show where the buffers are.
void TerrainRenderer::RecursiveRemoveMeshes(QuadTreeNode& node)
{
    if (node.previousState == QuadTreeNode::kSplit)
    {
        for (int child = 0; child < 4; ++child)
            if (QuadTreeNode* c = FindChild(node, child))
                RecursiveRemoveMeshes(*c);
    }
    else if (node.previousState == QuadTreeNode::kDrawn)
        RemoveMesh(node);
    node.previousState = QuadTreeNode::kHidden;
}

// ---- reloads ----

void TerrainRenderer::ReloadAll()
{
    // The meshes go first, while the array still has the old layout; a new level count changes
    // both its size and the meaning of its indices.
    CleanupMeshes();
    if (TerrainData* data = GetTerrainData())
    {
        m_Scale = data->GetHeightmap().GetScale();
        m_Levels = data->GetHeightmap().GetLevels();
    }
    RebuildNodes();
}

void TerrainRenderer::ReloadPrecomputedError()
{
    TerrainData* data = GetTerrainData();
    // With another level count the nodes do not correspond to the heightmap's patches; that change
    // needs ReloadAll.
    if (data == nullptr || data->GetHeightmap().IsEmpty() || m_Levels != data->GetHeightmap().GetLevels())
        return;
    for (QuadTreeNode& node : m_Nodes)
    {
        node.maxHeightError = data->GetHeightmap().GetMaximumHeightError(node.x, node.z, node.level);
        node.flags |= QuadTreeNode::kVerticesDirty;
    }
}

// Refreshes the bounds used for the distance tests. The local bounds given to renderers are read
// again in step 3, when a patch becomes drawn.
void TerrainRenderer::ReloadBounds()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr || data->GetHeightmap().IsEmpty() || m_Levels != data->GetHeightmap().GetLevels())
        return;
    for (QuadTreeNode& node : m_Nodes)
    {
        node.worldBounds = data->GetHeightmap().GetBounds(node.x, node.z, node.level);
        node.worldBounds.GetCenter() += m_Position;
    }
}

// Leaves all nodes hidden in both states, so the next submission treats each drawn patch as new.
void TerrainRenderer::CleanupMeshes()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        if (node.state == QuadTreeNode::kDrawn || node.previousState == QuadTreeNode::kDrawn)
            RemoveMesh(node);
        node.state = QuadTreeNode::kHidden;
        node.previousState = QuadTreeNode::kHidden;
    }
}

void TerrainRenderer::UnloadFromGfxDevice()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        RemoveMesh(node);
        // Set after RemoveMesh, which clears both flags. The next draw then fetches vertices and
        // indices again and does not use a pointer to a deleted buffer.
        node.flags |= QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
    }
    GfxDevice& device = GetGfxDevice();
    for (GfxBuffer* buffer : m_FreeVertexBuffers)
        device.DeleteBuffer(buffer);
    m_FreeVertexBuffers.clear();
    for (IndexBufferEntry& entry : m_IndexBuffers)
    {
        if (entry.buffer != nullptr)
            device.DeleteBuffer(entry.buffer);
        // An empty entry makes GetPatchIndexBuffer build the buffer for that mask again on demand.
        entry = IndexBufferEntry();
    }
    m_PatchVertexFormat = nullptr;
}

// ---- drawing ----

GfxBuffer* TerrainRenderer::GetPatchVertexStream(const QuadTreeNode& node)
{
    // Takes a buffer from the free list, or a new one, and overwrites it with the node's vertices.
    // Null when the device gives none; DrawNode then skips the patch and tries again at the next
    // draw.
    GfxDevice& device = GetGfxDevice();
    GfxBuffer* buffer = nullptr;
    if (!m_FreeVertexBuffers.empty())
    {
        buffer = m_FreeVertexBuffers[0];
        m_FreeVertexBuffers.erase(m_FreeVertexBuffers.begin());
    }
    else
        buffer = device.CreateVertexBuffer();
    if (buffer == nullptr)
        return nullptr;
    Vector3f positions[kPatchVertexCount];
    Vector3f normals[kPatchVertexCount];
    Vector2f uvs[kPatchVertexCount];
    const Heightmap* neighbours[4] = {};
    // The heightmap reads across borders in the order left, right, bottom, top.
    const int slots[4] = {kSlotLeft, kSlotRight, kSlotBottom, kSlotTop};
    for (int i = 0; i < 4; ++i)
        if (TerrainRenderer* other = m_Neighbors[slots[i]])
            if (TerrainData* otherData = other->GetTerrainData())
                neighbours[i] = &otherData->GetHeightmap();
    TerrainData* data = GetTerrainData();
    if (data != nullptr)
        data->GetHeightmap().FillPatchVertices(positions, normals, uvs, node.x, node.z, node.level, neighbours);
    // The copies below follow the channel offsets set in the constructor: 12 bytes of position, 12
    // of normal and 8 of uv. The three must be changed together.
    alignas(32) unsigned char block[kPatchVertexCount * kVertexStride];
    for (int i = 0; i < kPatchVertexCount; ++i)
    {
        unsigned char* vertex = block + i * kVertexStride;
        std::memcpy(vertex, &positions[i], 12);
        std::memcpy(vertex + 12, &normals[i], 12);
        std::memcpy(vertex + 24, &uvs[i], 8);
    }
    device.UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, sizeof(block), block, 0);
    return buffer;
}

// One index buffer serves all patches with the same edge mask, so there are at most 16. Each is
// built on first use, and after a failed creation the entry stays empty and is tried again.
GfxBuffer* TerrainRenderer::GetPatchIndexBuffer(int edgeMask, int& indexCount)
{
    IndexBufferEntry& entry = m_IndexBuffers[edgeMask & 15];
    if (entry.buffer == nullptr)
    {
        int stripCount = 0;
        const std::uint16_t* strip = TerrainIndexGenerator::GetOptimizedIndexStrip(edgeMask, stripCount);
        std::uint16_t list[TerrainIndexGenerator::kMaxIndices];
        int count = 0;
        // Each triangle becomes three indices. The size is checked before writing to the fixed
        // array; a strip that does not fit leaves the count at 0.
        if (CountTrianglesInStrip(strip, stripCount) * 3 <= TerrainIndexGenerator::kMaxIndices)
            count = DestripifyInto(strip, stripCount, list);
        GfxBuffer* buffer = GetGfxDevice().CreateIndexBuffer();
        if (buffer == nullptr)
        {
            indexCount = 0;
            return nullptr;
        }
        GetGfxDevice().UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, size_t(count) * sizeof(std::uint16_t),
                                    list, 0);
        entry.buffer = buffer;
        entry.count = count;
    }
    indexCount = entry.count;
    return entry.buffer;
}

// Cached after the first success; a null result is asked for again at the next draw.
MeshVertexFormat* TerrainRenderer::GetPatchVertexFormat()
{
    if (m_PatchVertexFormat == nullptr)
        m_PatchVertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(m_PatchChannels);
    return m_PatchVertexFormat;
}

// Draws one patch, first bringing its buffers up to date. Streams of `secondary` are added after
// the patch's own, which stays stream 0.
void TerrainRenderer::DrawNode(QuadTreeNode& node, const ChannelAssigns& channels, Mesh* secondary)
{
    const bool verticesDirty = (node.flags & QuadTreeNode::kVerticesDirty) != 0;
    // The old buffer is given back before a new one is taken, so it can be used again and is not
    // lost when the pointer is replaced.
    if (verticesDirty && node.vertexBuffer != nullptr)
    {
        ReclaimPatchVertexBuffer(node.vertexBuffer);
        node.vertexBuffer = nullptr;
    }
    // If no buffer could be had, the flag is cleared all the same, and the null pointer triggers
    // the next attempt.
    if (verticesDirty || node.vertexBuffer == nullptr)
    {
        node.vertexBuffer = GetPatchVertexStream(node);
        node.vertexStride = kVertexStride;
        node.range.firstVertex = 0;
        node.range.vertexCount = kPatchVertexCount;
        node.flags &= std::uint8_t(~QuadTreeNode::kVerticesDirty);
    }
    if ((node.flags & QuadTreeNode::kIndicesDirty) != 0 || node.indexBuffer == nullptr)
    {
        int count = 0;
        node.indexBuffer = GetPatchIndexBuffer(node.edgeMask, count);
        node.range.indexCount = std::uint32_t(count);
        node.range.topology = kPrimitiveTriangles;
        node.range.firstIndexByte = 0;
        node.flags &= std::uint8_t(~QuadTreeNode::kIndicesDirty);
    }
    if (node.vertexBuffer == nullptr || node.indexBuffer == nullptr)
        return;
    MeshVertexFormat* format = GetPatchVertexFormat();
    if (format == nullptr)
        return;
    MeshBuffers buffers;
    buffers.indexBuffer = node.indexBuffer;
    buffers.vertexStreams[0] = {node.vertexBuffer, std::uint32_t(node.vertexStride)};
    buffers.vertexStreamCount = 1;
    const std::uint32_t wanted = channels.GetSourceMap();
    std::uint32_t available = format->GetChannelMask();
    MeshVertexFormat* secondaryFormat = nullptr;
    MeshBuffers extra;
    if (secondary != nullptr && secondary->GetRenderingData() != nullptr && secondary->GetMeshBuffers(extra, wanted, nullptr, true))
    {
        int appended = 0;
        for (int s = 0; s < extra.vertexStreamCount && buffers.vertexStreamCount < kMaxVertexStreams; ++s, ++appended)
            buffers.vertexStreams[buffers.vertexStreamCount++] = extra.vertexStreams[s];
        // The secondary mesh's channels and format count only if at least one of its streams found
        // room; otherwise the vertex declaration would name data that is not bound.
        if (appended != 0)
        {
            available |= secondary->GetAvailableChannels();
            secondaryFormat = secondary->GetRenderingData()->m_VertexFormat;
        }
    }
    buffers.vertexDecl = format->GetVertexDeclaration(wanted, secondaryFormat);
    // Needs the final set of available channels, hence after the secondary streams are merged, and
    // before the draw call reads the stream count.
    AddDefaultStreamsToMeshBuffers(GetGfxDevice(), buffers, node.range, wanted, available);
    GetGfxDevice().DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &node.range, 1,
                               buffers.vertexDecl, channels);
}
