/*
 * Chooses, for each frame and camera, how terrain trees are drawn, and keeps the renderers and
 * meshes this needs. Render brings the renderers in line with the tree database, then walks a
 * binary partition that sorts trees into near mesh trees, loose billboards and cached billboard
 * batches of whole leaves. Level-of-detail trees have scene nodes of their own tied to a private
 * LOD group manager. After Render, CollectTreeRenderers gives the nodes to culling, and
 * WillRenderTrees refreshes wind on the visible ones. Partition, node table and visible lists all
 * refer to trees by their index in the database, so a changed tree list has to go through
 * ReloadTrees or InjectTree.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/MeshIntermediateRenderer.h"
#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Wind.h"

namespace
{
// Hide flags of the material and meshes this class creates for itself; it destroys them itself
// too.
constexpr int kHiddenAndDontSave = 61;

DuvoraDod::FastPropertyName Name(const char* text)
{
    DuvoraDod::FastPropertyName name;
    name.Init(text);
    return name;
}

struct TreeNames
{
    DuvoraDod::FastPropertyName mainTex = Name("_MainTex");
    DuvoraDod::FastPropertyName lightDirections[4] = {Name("_TerrainTreeLightDirections0"), Name("_TerrainTreeLightDirections1"),
                                                      Name("_TerrainTreeLightDirections2"), Name("_TerrainTreeLightDirections3")};
    DuvoraDod::FastPropertyName lightColors[4] = {Name("_TerrainTreeLightColors0"), Name("_TerrainTreeLightColors1"),
                                                  Name("_TerrainTreeLightColors2"), Name("_TerrainTreeLightColors3")};
    DuvoraDod::FastPropertyName cameraRight = Name("_TreeBillboardCameraRight");
    DuvoraDod::FastPropertyName cameraUp = Name("_TreeBillboardCameraUp");
    DuvoraDod::FastPropertyName cameraFront = Name("_TreeBillboardCameraFront");
    DuvoraDod::FastPropertyName cameraPos = Name("_TreeBillboardCameraPos");
    DuvoraDod::FastPropertyName distances = Name("_TreeBillboardDistances");
    DuvoraDod::FastPropertyName bendTree = Name("_TerrainEngineBendTree");
    DuvoraDod::FastPropertyName instanceColor = Name("_TreeInstanceColor");
    DuvoraDod::FastPropertyName instanceScale = Name("_TreeInstanceScale");
    DuvoraDod::FastPropertyName squashPlaneNormal = Name("_SquashPlaneNormal");
    DuvoraDod::FastPropertyName squashAmount = Name("_SquashAmount");
    DuvoraDod::FastPropertyName wind = Name("_Wind");
};

// Built on first use and shared by all tree renderers, so the strings are not looked up again each
// frame.
const TreeNames& Names()
{
    static const TreeNames names;
    return names;
}

// Where the camera stands around a leaf box: 0..8 row by row from the far (+z) side, 4 inside.
const Vector3f kSortDirections[9] = {Vector3f(-1, 0, 1),  Vector3f(0, 0, 1),  Vector3f(1, 0, 1),
                                     Vector3f(-1, 0, 0),  Vector3f(0, 0, 0),  Vector3f(1, 0, 0),
                                     Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1)};

// Squared distance in the ground plane from a point to the nearest point of the box; height is
// ignored. Inside the box's footprint it is 0. With centre x 10, half size 5 and a point at x 18,
// d is 8 and the x axis adds (8 - 5)² = 9.
float HorizontalDistanceSqr(const Vector3f& point, const MinMaxAABB& box)
{
    float sum = 0.0f;
    const Vector3f centre = box.GetCenter();
    const Vector3f half = box.GetExtent();
    for (int axis : {0, 2})
    {
        const float d = point[axis] - centre[axis];
        const float e = half[axis];
        if (d < -e)
            sum += (d + e) * (d + e);
        else if (d > e)
            sum += (d - e) * (d - e);
    }
    return sum;
}

// Clearing the list after the destruction leaves no references to the dead meshes.
void FreeMeshes(TreeBillboardMeshes& meshes)
{
    for (Mesh* mesh : meshes)
        DestroySingleObject(mesh);
    meshes.clear();
}
}

namespace
{
// Counted up before the constructor's early return, so the destructor's decrement also balances
// for a terrain without usable trees.
int s_LiveTreeRenderers = 0;
}

int TreeRenderer::GetLiveCount()
{
    return s_LiveTreeRenderers;
}

TreeRenderer::TreeRenderer(TerrainData& data, const Vector3f& terrainPosition)
    : m_BillboardProperties(kMemTerrain)
{
    ++s_LiveTreeRenderers;
    m_ColorSpace = GetActiveColorSpace();
    TreeDatabase& database = data.GetTreeDatabase();
    bool usable = false;
    for (const TreeDatabase::Prototype& prototype : database.GetPrototypes())
        usable = usable || prototype.kind == TreeDatabase::Prototype::kMeshTree || prototype.kind == TreeDatabase::Prototype::kLODTree;
    // Leaving here keeps m_Database null, the state that makes Render, InjectTree,
    // PopulateRenderers and TreeUpdated do nothing.
    if (!usable)
        return;

    m_Database = &database;
    m_TerrainSize = data.GetHeightmap().GetSize();
    m_TerrainPosition = terrainPosition;
    // Has to exist before TakeAtlasTexture below, which connects its texture to the billboard
    // material.
    m_Imposters = std::make_unique<ImposterRenderTexture>(database, GetGraphicsCaps().hasRenderToTexture);

    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/TerrainEngine/BillboardTree") : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
        shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
    }
    // With neither shader found the material stays empty, and the code that uses it resolves it to
    // null.
    if (shader != nullptr)
        m_BillboardMaterial = Derud::Material::CreateMaterial(*shader, kHiddenAndDontSave);
    TakeAtlasTexture();

    // The LOD group manager must be made before PopulateRenderers, which registers a group in it
    // for each level-of-detail tree.
    RebuildBinaryTree(kMaxTreesPerLeaf);
    m_LODGroupManager = std::make_unique<LODGroupManager>(kMemTerrain);
    PopulateRenderers();
}

// Deletes all leaves of the old partition. m_RenderedBatches holds plain pointers to leaves, so a
// caller must empty that list before it is walked again. The recorded tree count lets Render
// notice that the database has changed size.
void TreeRenderer::RebuildBinaryTree(int maxTreesPerLeaf)
{
    delete m_BinaryTree;
    m_BinaryTree = TreeBinaryTreeBuilder::Build(*m_Database, m_TerrainPosition, m_TerrainSize, maxTreesPerLeaf);
    m_PartitionTreeCount = m_Database->GetInstances().size();
}

// Must be called again whenever the atlas texture may have changed: after the imposters are
// rebuilt and after UpdateImposters reports a change. The property test covers a shader without a
// main texture.
void TreeRenderer::TakeAtlasTexture()
{
    const DuvoraDod::FastPropertyName mainTex = Names().mainTex;
    Derud::Material* material = m_BillboardMaterial.Resolve();
    if (material != nullptr && m_Imposters != nullptr && material->HasProperty(mainTex))
        material->SetTexture(mainTex, m_Imposters->GetCurrentTexture());
}

TreeRenderer::~TreeRenderer()
{
    --s_LiveTreeRenderers;
    // The order matters: the renderers' destructors run while the arena still holds their memory,
    // and CleanupBillboardMeshes goes through leaf pointers that die with the partition deleted
    // last.
    ClearRenderers();
    CleanupBillboardMeshes();
    if (Derud::Material* material = m_BillboardMaterial.Resolve())
        DestroySingleObject(material);
    delete m_BinaryTree;
}

Vector3f TreeRenderer::GetTreePosition(const TreeInstance& tree) const
{
    return TreeBinaryTreeBuilder::TreePosition(tree, m_TerrainPosition, m_TerrainSize);
}

// The box is relative to the tree's own position; a caller that needs world space adds that.
// Centre (0, 5, 0) and extent (2, 5, 2) with width scale 1.5 and height scale 2 become (0, 10, 0)
// and (3, 10, 3).
AABB TreeRenderer::GetTreeBounds(const TreeInstance& tree) const
{
    const AABB& bounds = m_Database->GetPrototypes()[tree.index].bounds;
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    return AABB(Scale(bounds.m_Center, scale), Scale(bounds.m_Extent, scale));
}

// The partition is rebuilt at once, but the per-tree renderers wait for the next Render, which
// sees the flag. Both lists are emptied because one points to deleted leaves and the other holds
// indices into the former tree list.
void TreeRenderer::ReloadTrees(int maxTreesPerLeaf)
{
    if (m_Database != nullptr)
    {
        RebuildBinaryTree(maxTreesPerLeaf);
        m_RenderedBatches.clear();
    }
    m_VisibleMeshTrees.clear();
    m_NeedsRepopulate = true;
}

// The area and prototype arguments are not used: the partition is rebuilt from what the database
// holds now, so the trees must have left it before this call.
void TreeRenderer::RemoveTrees(const Vector2f&, float, int)
{
    ReloadTrees(kMaxTreesPerLeaf);
}

// Expects the tree to be the last entry of the database already. It adds a renderer for that one
// tree, and falls back to a full reload when the node table does not show exactly one new tree,
// for example 10 known entries against 12 in the database.
void TreeRenderer::InjectTree(const TreeInstance& tree)
{
    if (m_Database == nullptr)
        return;
    const size_t count = m_Database->GetInstances().size();
    if (m_TreeFirstNode.size() + 1 != count)
    {
        // Not the one tree appended since the last population: rebuild everything at the next
        // Render.
        ReloadTrees(kMaxTreesPerLeaf);
        return;
    }
    // Entered even when the tree gets no renderer, so the table keeps one entry per tree; Render
    // takes a different length for a replaced tree list.
    m_TreeFirstNode.push_back(-1);
    if (tree.index < 0 || (size_t)tree.index >= m_Database->GetPrototypes().size())
        return;
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[tree.index];
    const int last = (int)count - 1;
    if (prototype.kind == TreeDatabase::Prototype::kLODTree && prototype.lodGroup.Resolve() != nullptr)
    {
        CreateLODRenderersForTree(last);
        return;
    }
    if (prototype.kind != TreeDatabase::Prototype::kMeshTree || prototype.mesh.Resolve() == nullptr)
        return;
    // The in-place insertion is tried only when the partition knows all trees but the new one. If
    // that does not hold, or AddLastTree refuses, the whole partition is built anew.
    if (m_BinaryTree == nullptr || m_PartitionTreeCount + 1 != count ||
        !TreeBinaryTreeBuilder::AddLastTree(*m_BinaryTree, m_TerrainPosition, m_TerrainSize, kMaxTreesPerLeaf))
    {
        // The batches of the old partition die with it.
        m_RenderedBatches.clear();
        RebuildBinaryTree(kMaxTreesPerLeaf);
    }
    // Needed after a successful insertion, which does not touch the count; otherwise the next
    // Render would reload everything.
    m_PartitionTreeCount = count;
    CreateMeshTreeRendererForTree(last);
}

// --- per-tree renderers -------------------------------------------------------------------------

void TreeRenderer::InitializePrototypeInfos()
{
    // Gathers, once per prototype, what its trees share, so that creating a tree's renderers need
    // not walk the prefab again. The resolved pointers kept beside the references let
    // UpdateAssetPointers detect a change later.
    m_PrototypeInfos.clear();
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database->GetPrototypes();
    m_PrototypeInfos.resize(prototypes.size());
    for (size_t p = 0; p < prototypes.size(); ++p)
    {
        const TreeDatabase::Prototype& prototype = prototypes[p];
        PrototypeInfo& info = m_PrototypeInfos[p];
        LODGroup* group = prototype.kind == TreeDatabase::Prototype::kLODTree ? prototype.lodGroup.Resolve() : nullptr;
        // Without a LOD group the prototype has at most a mesh; for kinds other than a mesh tree
        // the reference stays empty and the pointer resolves from that.
        if (group == nullptr)
        {
            if (prototype.kind == TreeDatabase::Prototype::kMeshTree)
                info.legacyMesh = prototype.mesh;
            info.legacyMeshPointer = info.legacyMesh.Resolve();
            continue;
        }
        // One entry per mesh renderer however many levels list it; a level is one mask bit.
        for (int level = 0; level < group->GetLODCount() && level < 32; ++level)
            for (const LODRenderer& entry : group->GetLOD(level).renderers)
            {
                Renderer* renderer = entry.renderer.Resolve();
                // Other renderer types are skipped, including the billboard, which is taken from
                // the prototype separately below.
                if (renderer == nullptr || dynamic_cast<MeshRenderer*>(renderer) == nullptr)
                    continue;
                const int id = renderer->GetInstanceID();
                auto found = std::find_if(info.lodRenderers.begin(), info.lodRenderers.end(),
                                          [id](const RendererLODInfo& known) { return known.rendererID == id; });
                if (found != info.lodRenderers.end())
                {
                    // A renderer listed in levels 0 and 2 ends with mask 1 | 4 = 5 and is created
                    // once for both. Levels from 32 on are left out because the mask has 32 bits.
                    found->lodMask |= 1u << level;
                    continue;
                }
                RendererLODInfo added;
                added.rendererID = id;
                added.lodMask = 1u << level;
                // The place is the transform's local one, later multiplied onto the tree's
                // instance matrix.
                if (const Transform* transform = renderer->QueryComponent<Transform>())
                    added.localMatrix.SetTRS(transform->GetLocalPosition(), transform->GetLocalRotation(), transform->GetLocalScale());
                info.lodRenderers.push_back(added);
            }
        if (BillboardRenderer* billboard = prototype.billboardRenderer.Resolve())
            info.billboardAsset = billboard->GetBillboard();
        info.billboardAssetPointer = info.billboardAsset.Resolve();
    }
}

// Creates the nodes tree by tree in database order, so the nodes of one tree lie next to each
// other; TreeUpdated relies on this. The old renderers must have been cleared before.
void TreeRenderer::PopulateRenderers()
{
    if (m_Database == nullptr)
        return;
    InitializePrototypeInfos();
    const std::vector<TreeInstance>& trees = m_Database->GetInstances();
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database->GetPrototypes();
    m_LODGroupManager->ReserveInternalArrays(trees.size() + 1);
    // -1 marks a tree without nodes, which is what remains for a bad prototype index or a missing
    // mesh or group.
    m_TreeFirstNode.assign(trees.size(), -1);
    for (size_t i = 0; i < trees.size(); ++i)
    {
        const int index = trees[i].index;
        if (index < 0 || (size_t)index >= prototypes.size())
            continue;
        const TreeDatabase::Prototype& prototype = prototypes[(size_t)index];
        if (prototype.kind == TreeDatabase::Prototype::kLODTree && prototype.lodGroup.Resolve() != nullptr)
            CreateLODRenderersForTree((int)i);
        else if (prototype.kind == TreeDatabase::Prototype::kMeshTree && prototype.mesh.Resolve() != nullptr)
            CreateMeshTreeRendererForTree((int)i);
    }
}

// The renderers live in arena memory, so each destructor is called by hand before Purge releases
// the blocks, which itself runs none. The node table, node lists, bounds and LOD groups go
// together, since they index one another.
void TreeRenderer::ClearRenderers()
{
    m_TreeFirstNode.clear();
    for (dynamic_array<SceneNode>* nodes : {&m_MeshTreeNodes, &m_LODNodes})
    {
        for (SceneNode& node : *nodes)
            static_cast<TreeIntermediateRenderer*>(node.renderer)->~TreeIntermediateRenderer();
        nodes->clear();
    }
    m_MeshTreeBounds.clear();
    m_LODBounds.clear();
    // The manager is null when the constructor left early, and the destructor still comes through
    // here.
    if (m_LODGroupManager != nullptr)
        m_LODGroupManager->ClearInternalArrays();
    m_PrototypeInfos.clear();
    m_RendererArena.Purge();
}

// A usage of 0 means the renderer takes no light probes and stays so. Otherwise a tree covered by
// the probe set gets usage 2 and its own index: offset 100 and count 50 give tree 7 index 107.
// Tree 60 falls outside and gets usage 1 with index -1. Neither result is 0, so a later call can
// switch either way.
void TreeRenderer::SetProbeData(TreeIntermediateRenderer& renderer) const
{
    if (renderer.GetLightProbeUsage() == 0)
        return;
    if (m_ProbeSetOffset >= 0 && renderer.GetTreeIndex() < m_ProbeSetCount)
    {
        renderer.SetLightProbeUsage(2);
        renderer.SetLightProbeIndex(m_ProbeSetOffset + renderer.GetTreeIndex());
    }
    else
    {
        renderer.SetLightProbeUsage(1);
        renderer.SetLightProbeIndex(-1);
    }
}

// Unchanged values return early and save a walk over all nodes. Renderers made afterwards pick up
// the stored values when they are created.
void TreeRenderer::UpdateProbeIndex(int probeSetOffset, int probeSetCount)
{
    if (probeSetOffset == m_ProbeSetOffset && probeSetCount == m_ProbeSetCount)
        return;
    m_ProbeSetOffset = probeSetOffset;
    m_ProbeSetCount = probeSetCount;
    for (const dynamic_array<SceneNode>* nodes : {&m_MeshTreeNodes, &m_LODNodes})
        for (const SceneNode& node : *nodes)
            SetProbeData(*static_cast<TreeIntermediateRenderer*>(node.renderer));
}

void TreeRenderer::CreateMeshTreeRendererForTree(int tree)
{
    const TreeInstance& instance = m_Database->GetInstances()[(size_t)tree];
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[(size_t)instance.index];
    // The index is taken before the node is appended, so it names the slot that node will get.
    m_TreeFirstNode[(size_t)tree] = (int)m_MeshTreeNodes.size();
    Matrix4x4f matrix = Matrix4x4f::identity;
    // The matrix only translates; the tree's scale reaches the shader as a property and culling
    // through the box.
    matrix.SetTranslate(GetTreePosition(instance));
    LegacyTreeInstanceRenderer* renderer = new (m_RendererArena) LegacyTreeInstanceRenderer(
        *this, tree, m_PrototypeInfos[(size_t)instance.index].legacyMeshPointer, prototype.materials, matrix, GetTreeBounds(instance));
    SetProbeData(*renderer);
    SceneNode node;
    node.renderer = renderer;
    node.layer = m_Layer;
    // A tree scaled to zero keeps a disabled node, so TreeUpdated can enable it again when its
    // scale changes.
    node.disable = instance.widthScale == 0.0f || instance.heightScale == 0.0f;
    m_MeshTreeNodes.push_back(node);
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    // m_MeshTreeBounds runs parallel to m_MeshTreeNodes, and both must grow together.
    m_MeshTreeBounds.push_back(bounds);
}

// Takes the larger of the horizontal and vertical growth. Group size 10, width scale 1.5, height
// scale 1.2 and prototype scale (1, 2, 1) give 10 * max(1.5, 2.4) = 24. Without a group the base
// size is 1.
float TreeRenderer::LODGroupSize(const TreeInstance& tree) const
{
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[(size_t)tree.index];
    const LODGroup* group = prototype.lodGroup.Resolve();
    const float size = group != nullptr ? group->GetSize() : 1.0f;
    return size * std::max(tree.widthScale * std::max(prototype.scale.x, prototype.scale.z), tree.heightScale * prototype.scale.y);
}

// Registers one LOD group for the tree, then appends a node for each mesh renderer of the prefab
// and, if there is one, the billboard. The callers have checked that the prototype index is valid
// and the group resolves, since it is dereferenced here unchecked.
void TreeRenderer::CreateLODRenderersForTree(int tree)
{
    const TreeInstance& instance = m_Database->GetInstances()[(size_t)tree];
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[(size_t)instance.index];
    const PrototypeInfo& info = m_PrototypeInfos[(size_t)instance.index];
    LODGroup& group = *prototype.lodGroup.Resolve();
    m_TreeFirstNode[(size_t)tree] = (int)m_LODNodes.size();
    const Vector3f position = GetTreePosition(instance);
    const AABB localBox = GetTreeBounds(instance);
    const bool zeroScale = instance.widthScale == 0.0f || instance.heightScale == 0.0f;
    BillboardRenderer* billboardSource = prototype.billboardRenderer.Resolve();
    const bool wantsBillboard = billboardSource != nullptr && info.billboardAssetPointer != nullptr;
    // Wind data come from a SpeedTree wind asset on the prefab's tree, which cannot be loaded
    // here: the tree has none, and its renderers draw without wind.
    const int windIndex = -1;

    const int groupIndex = m_LODGroupManager->AddLODGroup(group, position, LODGroupSize(instance));
    const uint16_t managerIndex = (uint16_t)m_LODGroupManager->GetManagerID();
    Matrix4x4f instanceMatrix;
    prototype.GetTreeInstanceMatrix(instanceMatrix, position, instance);

    // Shared tail for both kinds: it ties the node to the group and mask and adds the world box at
    // the same index. The renderer must be initialised before, because its world box is read here.
    auto append = [&](TreeIntermediateRenderer* renderer, uint32_t mask) {
        SetProbeData(*renderer);
        SceneNode node;
        node.renderer = renderer;
        node.layer = m_LODLayer;
        node.lodManagerIndex = managerIndex;
        node.lodGroupIndex = (uint16_t)groupIndex;
        node.lodMask = mask;
        node.disable = zeroScale;
        m_LODNodes.push_back(node);
        AABB bounds;
        renderer->GetWorldAABB(bounds);
        m_LODBounds.push_back(bounds);
    };
    for (const RendererLODInfo& entry : info.lodRenderers)
    {
        MeshRenderer* source = dynamic_cast<MeshRenderer*>(PPtr<Renderer>(entry.rendererID).Resolve());
        // A prefab renderer that has gone since the prototype was read is left out, so a tree may
        // have fewer nodes than its prototype has entries.
        if (source == nullptr)
            continue;
        // The prefab part's own placement applies first, then the tree's matrix.
        append(new (m_RendererArena) LODTreeInstanceRenderer(*this, tree, *source, instanceMatrix * entry.localMatrix, windIndex),
               entry.lodMask);
    }
    if (wantsBillboard)
    {
        BillboardTreeInstanceRenderer* renderer =
            new (m_RendererArena) BillboardTreeInstanceRenderer(*this, tree, windIndex, billboardSource->GetLightProbeUsage() != 0);
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix.SetTranslate(position);
        // The billboard's matrix is a plain translation; RenderMultiple reads the position back
        // from it, and the size and rotation travel separately.
        renderer->Initialize(matrix, localBox, info.billboardAssetPointer->GetMaterial(), 0, billboardSource->GetCastShadows(),
                             billboardSource->GetReceiveShadows());
        renderer->SetBillboardAsset(info.billboardAssetPointer);
        // The billboard belongs to the last level: with 4 levels the mask is 1 << 3 = 8. The clamp
        // keeps the shift within 0 to 31, also for a group without levels.
        append(renderer, 1u << std::min(31, std::max(0, group.GetLODCount() - 1)));
    }
}

// Refreshes the existing nodes of one tree after its instance data changed, without creating or
// removing any. Trees without nodes leave at once.
void TreeRenderer::TreeUpdated(int treeIndex)
{
    const int first = GetTreeFirstNode(treeIndex);
    if (m_Database == nullptr || first < 0)
        return;
    const TreeInstance& instance = m_Database->GetInstances()[(size_t)treeIndex];
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[(size_t)instance.index];
    const bool zeroScale = instance.widthScale == 0.0f || instance.heightScale == 0.0f;
    const Vector3f position = GetTreePosition(instance);
    const AABB localBox = GetTreeBounds(instance);
    if (prototype.kind == TreeDatabase::Prototype::kLODTree && prototype.lodGroup.Resolve() != nullptr)
    {
        if ((size_t)first >= m_LODNodes.size())
            return;
        TreeIntermediateRenderer* head = static_cast<TreeIntermediateRenderer*>(m_LODNodes[(size_t)first].renderer);
        // A tree whose renderers were all left out at creation still has a start index, which may
        // point at the next tree's node; the tree index shows whose node it is.
        if (head->GetTreeIndex() != treeIndex)
            return;
        const SceneNode& headNode = m_LODNodes[(size_t)first];
        m_LODGroupManager->UpdateLODGroupParameters(headNode.lodGroupIndex, *prototype.lodGroup.Resolve(), position, LODGroupSize(instance));
        Matrix4x4f instanceMatrix;
        prototype.GetTreeInstanceMatrix(instanceMatrix, position, instance);
        const PrototypeInfo& info = m_PrototypeInfos[(size_t)instance.index];
        size_t meshEntry = 0;
        for (size_t n = (size_t)first; n < m_LODNodes.size(); ++n)
        {
            TreeIntermediateRenderer* renderer = static_cast<TreeIntermediateRenderer*>(m_LODNodes[n].renderer);
            // The tree's nodes are consecutive, so the first one with another tree index ends the
            // run.
            if (renderer->GetTreeIndex() != treeIndex)
                break;
            SceneNode& node = m_LODNodes[n];
            node.disable = zeroScale;
            if (renderer->GetKind() == TreeIntermediateRenderer::kBillboard)
            {
                // A billboard whose material no longer resolves is hidden as well.
                node.disable = node.disable || renderer->GetMaterial(0).Resolve() == nullptr;
                m_LODBounds[n] = renderer->UpdateTransform(renderer->GetWorldMatrix(), localBox);
            }
            else
            {
                // The renderer's place under the tree, as at creation.
                while (meshEntry < info.lodRenderers.size() && info.lodRenderers[meshEntry].lodMask != node.lodMask)
                    ++meshEntry;
                // Nodes and prototype entries share one order, but entries left out at creation
                // have no node, so the walk skips entries until the masks agree. With entry masks
                // 1, 2, 4 and the second left out, the node with mask 4 passes over 2 and finds
                // its own matrix. If nothing matches, identity is used.
                const Matrix4x4f local = meshEntry < info.lodRenderers.size() ? info.lodRenderers[meshEntry].localMatrix : Matrix4x4f::identity;
                ++meshEntry;
                m_LODBounds[n] = renderer->UpdateTransform(instanceMatrix * local, renderer->GetLocalBounds());
            }
        }
        return;
    }
    if (prototype.kind == TreeDatabase::Prototype::kMeshTree && prototype.mesh.Resolve() != nullptr && (size_t)first < m_MeshTreeNodes.size())
    {
        SceneNode& node = m_MeshTreeNodes[(size_t)first];
        node.disable = zeroScale;
        TreeIntermediateRenderer* renderer = static_cast<TreeIntermediateRenderer*>(node.renderer);
        m_MeshTreeBounds[(size_t)first] = renderer->UpdateTransform(renderer->GetWorldMatrix(), localBox);
    }
}

// Resolves the prototypes' assets again each frame and compares them with the cached pointers. The
// nodes are visited only after a difference, so an unchanged frame costs one pass over the
// prototypes. It matters most for billboards, which hold their asset as a plain pointer.
void TreeRenderer::UpdateAssetPointers()
{
    bool billboardsChanged = false, meshesChanged = false;
    for (PrototypeInfo& info : m_PrototypeInfos)
    {
        BillboardAsset* billboard = info.billboardAsset.Resolve();
        Mesh* mesh = info.legacyMesh.Resolve();
        billboardsChanged = billboardsChanged || billboard != info.billboardAssetPointer;
        meshesChanged = meshesChanged || mesh != info.legacyMeshPointer;
        info.billboardAssetPointer = billboard;
        info.legacyMeshPointer = mesh;
    }
    const std::vector<TreeInstance>& trees = m_Database->GetInstances();
    if (billboardsChanged)
        for (const SceneNode& node : m_LODNodes)
        {
            TreeIntermediateRenderer* renderer = static_cast<TreeIntermediateRenderer*>(node.renderer);
            if (renderer->GetKind() == TreeIntermediateRenderer::kBillboard)
                static_cast<BillboardTreeInstanceRenderer*>(renderer)->SetBillboardAsset(
                    m_PrototypeInfos[(size_t)trees[(size_t)renderer->GetTreeIndex()].index].billboardAssetPointer);
        }
    if (meshesChanged)
        for (const SceneNode& node : m_MeshTreeNodes)
        {
            TreeIntermediateRenderer* renderer = static_cast<TreeIntermediateRenderer*>(node.renderer);
            renderer->SetMesh(m_PrototypeInfos[(size_t)trees[(size_t)renderer->GetTreeIndex()].index].legacyMeshPointer);
        }
}

// The private manager takes over the global quality settings each frame, so these trees change
// level by the same rules as other LOD groups. The nodes carry copies of the layer and are
// rewritten only when it changes.
void TreeRenderer::RenderLODTrees(int layer)
{
    if (const LODGroupManager* global = GetLODGroupManagerPtr())
    {
        m_LODGroupManager->m_LODBias = global->m_LODBias;
        m_LODGroupManager->m_MaximumLODLevel = global->m_MaximumLODLevel;
        m_LODGroupManager->m_CrossFadeAnimationDuration = global->m_CrossFadeAnimationDuration;
    }
    if (layer != m_LODLayer)
    {
        m_LODLayer = layer;
        for (SceneNode& node : m_LODNodes)
            node.layer = layer;
    }
}

// Appends to both lists without clearing them, and keeps a node and its box at the same index.
// Mesh trees come from the visible list of the last Render, so that must have run first.
// Level-of-detail nodes are all handed over, with the group and mask that decide their level.
void TreeRenderer::CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds)
{
    nodes.reserve(nodes.size() + m_VisibleMeshTrees.size() + m_LODNodes.size());
    bounds.reserve(bounds.size() + m_VisibleMeshTrees.size() + m_LODNodes.size());
    for (unsigned tree : m_VisibleMeshTrees)
    {
        const int first = GetTreeFirstNode((int)tree);
        // The visible list may name a tree without a node, which is skipped.
        if (first < 0 || (size_t)first >= m_MeshTreeNodes.size())
            continue;
        SceneNode node = m_MeshTreeNodes[(size_t)first];
        node.layer = m_Layer;
        nodes.push_back(node);
        bounds.push_back(m_MeshTreeBounds[(size_t)first]);
    }
    for (size_t n = 0; n < m_LODNodes.size(); ++n)
    {
        nodes.push_back(m_LODNodes[n]);
        bounds.push_back(m_LODBounds[n]);
    }
}

// The done flags are kept by the caller, so a renderer seen in several visible lists is updated
// once. The listed nodes must all hold tree renderers, because the cast is unchecked. Mesh trees
// need nothing here, as UpdateMeshTrees has filled their properties.
void TreeRenderer::WillRenderTrees(const IndexList& visible, const SceneNode* nodes, dynamic_array<bool>& done)
{
    for (int i = 0; i < visible.size; ++i)
    {
        const int index = visible.indices[i];
        if (index < 0 || (size_t)index >= done.size() || done[(size_t)index])
            continue;
        TreeIntermediateRenderer* renderer = static_cast<TreeIntermediateRenderer*>(nodes[index].renderer);
        if (renderer->GetKind() == TreeIntermediateRenderer::kBillboard)
            static_cast<BillboardTreeInstanceRenderer*>(renderer)->UpdateWind();
        else if (renderer->GetKind() == TreeIntermediateRenderer::kLODMesh)
            static_cast<LODTreeInstanceRenderer*>(renderer)->UpdateWind();
        done[(size_t)index] = true;
    }
}

TreeRenderer::WindProperties TreeRenderer::ComputeWindProperties(int windIndex, bool forBillboard) const
{
    // A tree only has wind data when its prefab's tree carries a SpeedTree wind asset, and no
    // such asset can be loaded here: every index is -1, which has no wind (no sheet, inactive).
    (void)windIndex;
    (void)forBillboard;
    return WindProperties();
}

// State 0 makes RenderBatch build the meshes again. Walking m_RenderedBatches is enough, because
// Render frees the meshes of leaves that drop out of that list. The leaves must still exist.
void TreeRenderer::CleanupBillboardMeshes()
{
    for (TreeBinaryTree* leaf : m_RenderedBatches)
    {
        leaf->DestroyBatchMesh();
        leaf->batchState = 0;
    }
    m_RenderedBatches.clear();
    FreeMeshes(m_LooseBillboardMeshes);
}

// Fills the mesh list with one four-cornered billboard per tree, in the order given, starting a
// new mesh at each full chunk. Existing meshes are reused. Index data is 16 bits wide with four
// vertices a tree, so a chunk may hold at most 16384 trees.
void TreeRenderer::GenerateBillboardMeshes(TreeBillboardMeshes& meshes, const unsigned* trees, size_t count, bool buildIndices) const
{
    // Rounds up, so a partly filled chunk still gets a mesh; a count of 0 gives no chunks, and the
    // loop below then destroys every mesh.
    const size_t chunkCount = (count + kMaxTreesPerBillboardMesh - 1) / kMaxTreesPerBillboardMesh;
    while (meshes.size() > chunkCount)
    {
        DestroySingleObject(meshes.back());
        meshes.pop_back();
    }
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    const std::vector<Rectf>* areas = m_Imposters != nullptr ? &m_Imposters->GetAreas() : nullptr;
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uv0, uv1;
    std::vector<uint16_t> indices;
    for (size_t chunk = 0; chunk < chunkCount; ++chunk)
    {
        // A missing slot gets a new mesh, and a slot whose mesh was destroyed elsewhere gets a
        // replacement in place.
        if (meshes.size() <= chunk || meshes[chunk].Resolve() == nullptr)
        {
            Mesh* mesh = CreateObjectFromCode<Mesh>();
            mesh->SetHideFlags(kHiddenAndDontSave);
            mesh->SetName("tree billboard");
            mesh->MarkDynamic();
            if (meshes.size() <= chunk)
                meshes.push_back(mesh);
            else
                meshes[chunk] = mesh;
        }
        Mesh& mesh = *meshes[chunk];
        // The old triangles may reach past a shorter vertex list.
        mesh.Clear(true);
        const size_t first = chunk * kMaxTreesPerBillboardMesh;
        const size_t n = std::min<size_t>(kMaxTreesPerBillboardMesh, count - first);
        positions.resize(n * 4);
        colors.resize(n * 4);
        uv0.resize(n * 4);
        uv1.resize(n * 4);
        MinMaxAABB bounds;
        for (size_t i = 0; i < n; ++i)
        {
            const TreeInstance& tree = m_Database->GetInstances()[trees[first + i]];
            const TreeDatabase::Prototype& p = m_Database->GetPrototypes()[tree.index];
            const Rectf area = areas != nullptr && (size_t)tree.index < areas->size() ? (*areas)[tree.index] : Rectf(0, 0, 1, 1);
            const Vector3f position = GetTreePosition(tree);

            // The tint is multiplied by the lightmap colour in the 0 to 1 range: tint 128 under
            // light 255 gives about 0.5. In linear colour space the product is converted below,
            // with alpha left as it is.
            ColorRGBAf color(tree.color.r / 255.0f * (tree.lightmapColor.r / 255.0f), tree.color.g / 255.0f * (tree.lightmapColor.g / 255.0f),
                             tree.color.b / 255.0f * (tree.lightmapColor.b / 255.0f), tree.color.a / 255.0f * (tree.lightmapColor.a / 255.0f));
            if (linear)
                color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
            const ColorRGBA32 color32(color);

            // The larger of height and width gives the side of the square the billboard is cut
            // from; the shorter dimension is padded up to it.
            const float m = std::max(p.boundsHeight, p.billboardWidth);
            const float sw = tree.widthScale * p.scale.x;
            const float sh = tree.heightScale * p.scale.y;
            const float halfWidth = 0.5f * sw * p.billboardWidth;
            const float halfSize = 0.5f * sw * m;
            // The padding is split evenly above and below. Height 10, top 9 and width 14 at scale
            // 1 give m = 14 and 2 on each side, so bottom is -3 and top 11. With width 6 there is
            // no padding and the range is -1 to 9.
            const float bottom = -sh * ((p.boundsHeight - p.boundsTop) + (m - p.boundsHeight) * 0.5f);
            const float top = sh * (p.boundsTop + (m - p.boundsHeight) * 0.5f);

            const size_t v = i * 4;
            for (int corner = 0; corner < 4; ++corner)
            {
                // All four corners sit at the tree's position, so the quad has no area by itself;
                // its corner offsets travel in the second coordinate set.
                positions[v + corner] = position;
                colors[v + corner] = color32;
            }
            // Only x picks the tree's part of the atlas. The y value carries a signed half size
            // rather than an atlas coordinate.
            uv0[v + 0] = Vector2f(area.x, -halfSize);
            uv0[v + 1] = Vector2f(area.x + area.width, -halfSize);
            uv0[v + 2] = Vector2f(area.x, halfSize);
            uv0[v + 3] = Vector2f(area.x + area.width, halfSize);
            uv1[v + 0] = Vector2f(-halfWidth, bottom);
            uv1[v + 1] = Vector2f(halfWidth, bottom);
            uv1[v + 2] = Vector2f(-halfWidth, top);
            uv1[v + 3] = Vector2f(halfWidth, top);

            // Covers the trunk's foot to the crown: with height 10 and top 9 the centre is 4 above
            // the position and the half height 5, so it reaches from -1 to 9. Half the width on
            // both x and z leaves room for the quad to face any horizontal direction.
            const AABB box(Vector3f(position.x, position.y + sh * (p.boundsTop - p.boundsHeight * 0.5f), position.z),
                           Vector3f(halfWidth, sh * p.boundsHeight * 0.5f, halfWidth));
            bounds.Encapsulate(box);
        }
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetColors(colors.data(), colors.size());
        mesh.SetUv(0, uv0.data(), uv0.size());
        mesh.SetUv(1, uv1.data(), uv1.size());
        // The box is set explicitly because the vertex positions alone describe points without
        // width or height.
        mesh.SetBounds(AABB(bounds));
        // Loose trees arrive already sorted and get their triangles here. Leaf batches pass false,
        // since SortBatch writes theirs in an order that depends on the camera's side.
        if (buildIndices)
        {
            indices.resize(n * 6);
            for (size_t i = 0; i < n; ++i)
            {
                // Two triangles share the edge between corners 1 and 2. The third tree has b = 8
                // and the indices 8, 9, 10, 10, 9, 11.
                const uint16_t b = (uint16_t)(i * 4);
                const uint16_t quad[6] = {b, (uint16_t)(b + 1), (uint16_t)(b + 2), (uint16_t)(b + 2), (uint16_t)(b + 1), (uint16_t)(b + 3)};
                std::copy(quad, quad + 6, indices.begin() + i * 6);
            }
            mesh.SetIndices(indices.data(), (uint32_t)indices.size(), 0, kPrimitiveTriangles);
        }
    }
}

// Keeps a leaf's meshes from frame to frame and builds them only when there are none or one was
// lost. It also puts the leaf on this frame's draw list.
void TreeRenderer::RenderBatch(TreeBinaryTree& leaf)
{
    // A teardown of every object may have taken a cached mesh since the last frame.
    const bool meshLost =
        std::any_of(leaf.batchMeshes.begin(), leaf.batchMeshes.end(), [](const PPtr<Mesh>& mesh) { return mesh.Resolve() == nullptr; });
    if (leaf.batchState == 0 || meshLost)
    {
        leaf.DestroyBatchMesh();
        GenerateBillboardMeshes(leaf.batchMeshes, leaf.instances.data(), leaf.instances.size(), false);
        // New meshes have no triangles yet; -1 matches no sector, so RenderRecurse goes on to call
        // SortBatch.
        leaf.batchOrder = -1;
    }
    // State 1 means drawn in this frame, 0 means no meshes, and -1 marks a leaf of the last frame
    // that has not been reached again.
    leaf.batchState = 1;
    m_RenderedBatches.push_back(&leaf);
}

// Rewrites only the index buffers; the vertices stay as they are. RenderBatch must have run first,
// so that the leaf's meshes match its tree list.
void TreeRenderer::SortBatch(TreeBinaryTree& leaf, int sector) const
{
    // Far trees first: the billboards blend at their edges. Each mesh sorts its own trees; a
    // leaf needs more than one mesh only when its trees stand on one spot, where every key is
    // the same.
    const Vector3f& direction = kSortDirections[sector];
    std::vector<std::pair<float, uint16_t>> items;
    std::vector<uint16_t> indices;
    for (size_t chunk = 0; chunk < leaf.batchMeshes.size(); ++chunk)
    {
        const size_t first = chunk * kMaxTreesPerBillboardMesh;
        const size_t n = std::min<size_t>(kMaxTreesPerBillboardMesh, leaf.instances.size() - first);
        items.resize(n);
        // The direction points from the leaf towards the camera, so a larger key is a nearer tree
        // and ascending order draws far ones first. With the camera on the +z side, trees at z 0.2
        // and 0.7 have those keys, and 0.2 goes first.
        for (size_t t = 0; t < n; ++t)
            items[t] = {Dot(direction, m_Database->GetInstances()[leaf.instances[first + t]].position), (uint16_t)t};
        // Sector 4 has a zero direction and equal keys, so the leaf's own order is kept. The
        // stable sort does the same for ties elsewhere.
        if (sector != 4)
            std::stable_sort(items.begin(), items.end(),
                             [](const std::pair<float, uint16_t>& a, const std::pair<float, uint16_t>& b) { return a.first < b.first; });
        indices.resize(n * 6);
        for (size_t i = 0; i < n; ++i)
        {
            const uint16_t b = (uint16_t)(items[i].second * 4);
            const uint16_t quad[6] = {b, (uint16_t)(b + 1), (uint16_t)(b + 2), (uint16_t)(b + 2), (uint16_t)(b + 1), (uint16_t)(b + 3)};
            std::copy(quad, quad + 6, indices.begin() + i * 6);
        }
        // The index order changes while the vertices do not: each item's number still names its
        // four vertices.
        leaf.batchMeshes[chunk]->SetIndices(indices.data(), (uint32_t)indices.size(), 0, kPrimitiveTriangles);
    }
}

// Walks the partition from far to near and fills three lists: whole leaves as batches, and single
// trees as visible meshes or loose billboards. Subtrees beyond the tree distance are dropped by
// their horizontal distance.
void TreeRenderer::RenderRecurse(TreeBinaryTree* node, const Frame& frame)
{
    if (node == nullptr)
        return;
    const float distanceSqr = HorizontalDistanceSqr(frame.cameraPosition, node->bounds);
    if (distanceSqr > frame.treeDistanceSqr)
        return;

    if (!node->IsLeaf())
    {
        // Farther half first.
        if (node->splitPlane.GetDistanceToPoint(frame.cameraPosition) > 0.0f)
        {
            RenderRecurse(node->secondChild, frame);
            RenderRecurse(node->firstChild, frame);
        }
        else
        {
            RenderRecurse(node->firstChild, frame);
            RenderRecurse(node->secondChild, frame);
        }
        return;
    }

    // The distance is to the nearest point of the leaf's box, so nothing inside that box is still
    // in mesh range and the leaf can be drawn as one batch.
    if (distanceSqr > frame.fadeEndSqr)
    {
        // A leaf out of view is not marked as used, so Render frees its meshes after the walk.
        if (!IntersectAABBFrustumFull(AABB(node->bounds), frame.planes))
            return;
        const Vector3f& c = frame.cameraPosition;
        // Finds the camera's place in a grid of three by three around the box, matching
        // kSortDirections. A camera within the box's x range and beyond its largest z gives ix 1
        // and iz 0, so sector 1, direction (0, 0, 1).
        const int ix = c.x > node->bounds.m_Max.x ? 2 : (c.x > node->bounds.m_Min.x ? 1 : 0);
        const int iz = c.z > node->bounds.m_Max.z ? 0 : (c.z > node->bounds.m_Min.z ? 1 : 2);
        const int sector = ix + 3 * iz;
        node->wantedBatchOrder = sector;
        RenderBatch(*node);
        // The triangles are sorted again only when the camera has moved to another sector or the
        // meshes are new.
        if (node->batchOrder != sector)
        {
            node->batchOrder = sector;
            SortBatch(*node, sector);
        }
        return;
    }

    std::vector<TreeInstance>& trees = m_Database->GetInstances();
    for (unsigned index : node->instances)
    {
        TreeInstance& tree = trees[index];
        const Vector3f position = GetTreePosition(tree);
        const float dx = position.x - frame.cameraPosition.x, dz = position.z - frame.cameraPosition.z;
        // Written into the database's own instance, from where the loose tree sort and
        // UpdateMeshTrees read it later in the same frame.
        tree.cameraDistanceSqr = dx * dx + dz * dz;
        // Written as a negated less-than, so a distance that is not a number is rejected too.
        if (!(tree.cameraDistanceSqr < frame.treeDistanceSqr))
            continue;
        if (tree.cameraDistanceSqr < frame.fadeEndSqr)
        {
            // With a fade end of 60 and a tree distance of 200, a tree at 50 lands here and one at
            // 80 becomes a loose billboard. No frustum test is made at this point, because culling
            // receives the tree's own node.
            m_VisibleMeshTrees.push_back(index);
            continue;
        }
        // The leaf as a whole was not tested against the view, so each loose billboard is tested
        // with its own box in world space.
        AABB box = GetTreeBounds(tree);
        box.m_Center += position;
        if (IntersectAABBFrustumFull(box, frame.planes))
            m_LooseTrees.push_back(index);
    }
}

// Publishes up to four lights as global shader properties. The direction is negated to point
// towards the light. Unused slots get black, so a light from an earlier call stops contributing
// although its direction remains.
void TreeRenderer::SetLights(const std::vector<const SharedLightData*>& lights)
{
    const TreeNames& names = Names();
    ShaderPropertySheet& global = g_SharedPassContext->properties;
    const size_t count = std::min<size_t>(lights.size(), 4);
    for (size_t i = 0; i < 4; ++i)
    {
        if (i < count)
        {
            const Vector3f forward = lights[i]->GetForwardAxis();
            global.SetVector(names.lightDirections[i], Vector4f(-forward, 0.0f), false);
            const ColorRGBAf& color = lights[i]->m_VertexLight.color;
            global.SetVector(names.lightColors[i], Vector4f(color.r, color.g, color.b, color.a), false);
        }
        else
            global.SetVector(names.lightColors[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f), false);
    }
}

// Collects the values shared by all billboards of the frame: the axes of the imposter camera, the
// view position and the squared draw distance. The two imposter parameters ride in the otherwise
// free w components. Without render texture support the sheet is left untouched.
void TreeRenderer::UpdateShaderProps(const Camera& camera, float distanceSqr)
{
    if (m_Imposters == nullptr || !m_Imposters->IsSupported())
        return;
    const TreeNames& names = Names();
    float a, b;
    m_Imposters->GetBillboardParams(a, b);
    const Matrix4x4f& matrix = m_Imposters->GetCameraMatrix();
    m_BillboardProperties.Clear(true);
    m_BillboardProperties.ReservePropertyCount(5);
    m_BillboardProperties.SetVector(names.cameraRight, Vector4f(matrix.GetAxisX(), 0.0f), false);
    m_BillboardProperties.SetVector(names.cameraUp, Vector4f(matrix.GetAxisY(), b), false);
    m_BillboardProperties.SetVector(names.cameraFront, Vector4f(matrix.GetAxisZ(), 0.0f), false);
    m_BillboardProperties.SetVector(names.cameraPos, Vector4f(camera.GetPosition(), a), false);
    m_BillboardProperties.SetVector(names.distances, Vector4f(distanceSqr, 0.0f, 0.0f, 0.0f), false);
    // The hash comes last, so that it covers all values just set.
    m_BillboardProperties.ComputeHash();
}

// Queues one mesh for this camera as an intermediate renderer. Only the form with a box follows
// the shadows argument; without one, casting and receiving are both on.
void TreeRenderer::DrawMesh(Mesh* mesh, Derud::Material* material, Camera& camera, const ShaderPropertySheet& properties,
                            const AABB* bounds, const Vector3f* position, bool shadows, int subMesh)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (position != nullptr)
        matrix.SetTranslate(*position);
    MeshIntermediateRenderer* renderer =
        bounds != nullptr ? AddMeshIntermediateRenderer(matrix, mesh, *bounds, material, m_Layer, shadows ? 1 : 0, shadows, subMesh, &camera)
                          : AddMeshIntermediateRenderer(matrix, mesh, material, m_Layer, 1, true, subMesh, &camera);
    // The properties are put on the renderer itself, and a failed creation returns null and has
    // nothing to receive them.
    if (renderer != nullptr)
        renderer->CopyCustomPropertiesFrom(properties);
    ++m_DrawCount;
}

// Null for an index past the table and for a tree that was not drawn as a mesh in the last update.
const ShaderPropertySheet* TreeRenderer::GetMeshTreeProperties(unsigned tree) const
{
    return tree < m_MeshTreeProperties.size() ? m_MeshTreeProperties[tree].get() : nullptr;
}

// Computes bend, tint, scale and squash for each mesh tree in range and puts them on the tree's
// own renderer. It depends on the distances written by RenderRecurse, and on the imposters, whose
// parameters shape the squash plane.
void TreeRenderer::UpdateMeshTrees(Camera& camera, float fadeEnd, float crossFade)
{
    const TreeNames& names = Names();
    const std::vector<TreeInstance>& trees = m_Database->GetInstances();
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database->GetPrototypes();

    // Only trees with a mesh to draw, nearer than the fade's end.
    const float fadeEndSqr = fadeEnd * fadeEnd;
    m_VisibleMeshTrees.erase(std::remove_if(m_VisibleMeshTrees.begin(), m_VisibleMeshTrees.end(),
                                            [&](unsigned index) {
                                                const TreeInstance& tree = trees[index];
                                                return prototypes[tree.index].mesh.Resolve() == nullptr ||
                                                       !(tree.cameraDistanceSqr < fadeEndSqr) || GetTreeFirstNode((int)index) < 0;
                                            }),
                             m_VisibleMeshTrees.end());

    // All sheets are dropped first, so a tree that has left mesh range does not keep properties
    // from an earlier frame.
    for (std::unique_ptr<ShaderPropertySheet>& sheet : m_MeshTreeProperties)
        sheet.reset();
    m_MeshTreeProperties.resize(trees.size());

    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? (float)time->GetTimeSinceLevelLoad() : 0.0f;
    // The two phases run at different speeds, so the sway on the two axes does not move in step.
    const float phaseX = t * 4.7f, phaseZ = t * 4.3f;
    const Transform* cameraTransform = camera.QueryComponent<Transform>();
    const Vector3f forward = cameraTransform != nullptr ? cameraTransform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                                        : Vector3f(0.0f, 0.0f, 1.0f);
    // These defaults apply without imposters; b = 1 then leaves the squash plane at half the
    // billboard's width.
    float a = 0.0f, b = 1.0f;
    if (m_Imposters != nullptr && m_Imposters->IsSupported())
        m_Imposters->GetBillboardParams(a, b);
    const float degrees = 3.1415927f / 180.0f;

    for (unsigned index : m_VisibleMeshTrees)
    {
        const TreeInstance& tree = trees[index];
        const TreeDatabase::Prototype& p = prototypes[tree.index];
        const Vector3f position = GetTreePosition(tree);

        float fade = 1.0f;
        if (crossFade > 1e-6f)
        {
            // 0 at the end of the fade and 1 at its start, smoothed by 3x² - 2x³. With a fade end
            // of 60 and a band of 10, distance 50 gives 1, 55 gives 0.5 and 57.5 gives about 0.16.
            // Without a band the division is skipped and fade stays 1.
            const float x = std::min(1.0f, std::max(0.0f, (fadeEnd - std::sqrt(tree.cameraDistanceSqr)) / crossFade));
            fade = 3.0f * x * x - 2.0f * x * x * x;
        }
        // Integer multiply with light + 1, so that full light changes nothing: 200 * 256 >> 8 is
        // 200, while light 127 gives 200 * 128 >> 8 = 100.
        const ColorRGBAf color(((tree.color.r * (tree.lightmapColor.r + 1)) >> 8) / 255.0f, ((tree.color.g * (tree.lightmapColor.g + 1)) >> 8) / 255.0f,
                               ((tree.color.b * (tree.lightmapColor.b + 1)) >> 8) / 255.0f, ((tree.color.a * (tree.lightmapColor.a + 1)) >> 8) / 255.0f);

        // The wind is sampled for a box of the tree's scaled size placed at its position.
        const AABB windBox(position, Vector3f(tree.widthScale * p.bounds.m_Extent.x, tree.heightScale * p.bounds.m_Extent.y,
                                              tree.widthScale * p.bounds.m_Extent.z));
        const Vector4f w = WindManager::GetInstance().ComputeWindForce(windBox);
        const float length = std::sqrt(w.x * w.x + w.z * w.z);

        // The tree's position shifts the noise, so trees in different places sway out of step, and
        // time moves it along.
        const float noiseX = PerlinNoise::Noise(position.x * 0.22f - phaseX, position.x * 9.005f);
        const float noiseZ = PerlinNoise::Noise(position.z * 0.22f - phaseZ, position.z * 9.005f);
        // Turns the prototype's bend factor from degrees into radians and scales it by the wind's
        // w and the fade, so the sway has died out where the billboard takes over.
        const float k = fade * p.bendFactor * degrees * w.w;
        // The offset and divisor map noise from -0.69 to 0.793 onto 0 to 1 before it becomes an
        // angle; the x axis sways a little more than z.
        const Quaternionf q1 = EulerToQuaternion(
            Vector3f(((noiseX + 0.69f) / 1.483f) * 0.7f * k, 0.0f, ((noiseZ + 0.69f) / 1.483f) * 0.5f * k));
        Quaternionf q2 = Quaternionf::identity;
        // The axis is horizontal and at right angles to the wind, so the crown leans downwind:
        // wind along +x gives the axis (0, 0, -1). The length test avoids a division by zero in
        // still air, where q2 remains identity.
        if (length > 1e-5f)
            q2 = AxisAngleToQuaternion(Vector3f(w.z / length, 0.0f, -w.x / length), fade * p.bendFactor * 7.0f * degrees * length);
        Matrix4x4f bend;
        // The sway in q1 applies first and the steady lean in q2 after it.
        QuaternionToMatrix(q2 * q1, bend);

        std::unique_ptr<ShaderPropertySheet>& sheet = m_MeshTreeProperties[index];
        sheet = std::make_unique<ShaderPropertySheet>(kMemTerrain);
        sheet->ReservePropertyCount(6);
        sheet->SetMatrix(names.bendTree, bend);
        sheet->SetVector(names.instanceColor, Vector4f(color.r, color.g, color.b, color.a), true);
        sheet->SetVector(names.instanceScale,
                         Vector4f(tree.widthScale * p.scale.x, tree.heightScale * p.scale.y, tree.widthScale * p.scale.z, 1.0f), false);
        // The plane's normal is the camera's view direction, and its offset grows with the tree's
        // billboard width.
        sheet->SetVector(names.squashPlaneNormal, Vector4f(forward, p.billboardWidth * tree.widthScale * 0.5f * b), false);
        // Flattens the tree towards its billboard as it fades: 1 at full fade value, 0.52 at 0.5
        // and 0.04 at 0, so it never collapses completely.
        sheet->SetFloat(names.squashAmount, fade + (1.0f - fade) * 0.04f, false);
        sheet->SetVector(names.wind, w, false);
        // Must follow the last property and precede the copy to the renderer below.
        sheet->ComputeHash();

        // The tree's own renderer draws it: culling receives it from CollectTreeRenderers.
        const int first = GetTreeFirstNode((int)index);
        if (first >= 0 && (size_t)first < m_MeshTreeNodes.size())
        {
            LegacyTreeInstanceRenderer* renderer = static_cast<LegacyTreeInstanceRenderer*>(m_MeshTreeNodes[(size_t)first].renderer);
            renderer->CopyCustomPropertiesFrom(*sheet);
            // Shadows stay on only while the tree is fully a mesh; any fade below 1 turns them
            // off.
            renderer->Update(fade >= 1.0f);
            m_DrawCount += (int)p.materials.size();
        }
    }
}

// Runs the whole frame in a fixed order: match renderers to the database, settle the distances,
// walk the partition, free unused batches, update imposters, then queue billboards and refresh
// mesh trees. Later steps read lists and distances left by earlier ones.
void TreeRenderer::Render(Camera& camera, const std::vector<const SharedLightData*>& lights, float treeDistance, float billboardDistance,
                          float crossFade, int, int layer)
{
    m_DrawCount = 0;
    if (m_Database == nullptr)
        return;
    m_Layer = layer;
    // Trees replaced behind the renderer's back: its partition would index past the list.
    if (m_PartitionTreeCount != m_Database->GetInstances().size() || m_TreeFirstNode.size() != m_Database->GetInstances().size())
        ReloadTrees(kMaxTreesPerLeaf);
    // Checked after the size comparison above, so a reload triggered there is carried out in this
    // same call. A fresh population has already resolved its assets, which is why the pointer
    // update is only the other branch.
    if (m_NeedsRepopulate)
    {
        m_NeedsRepopulate = false;
        ClearRenderers();
        PopulateRenderers();
    }
    else
        UpdateAssetPointers();
    RenderLODTrees(layer);

    Frame frame;
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), frame.planes);
    if (m_BinaryTree == nullptr)
    {
        // The list is emptied so that CollectTreeRenderers does not hand out trees of an earlier
        // frame.
        m_VisibleMeshTrees.clear();
        return;
    }

    const bool supported = GetGraphicsCaps().hasRenderToTexture;
    // Rebuilt when support for render textures has changed. The material still refers to the
    // former atlas, so it has to take the new one.
    if (m_Imposters == nullptr || supported != m_Imposters->IsSupported())
    {
        m_Imposters = std::make_unique<ImposterRenderTexture>(*m_Database, supported);
        TakeAtlasTexture();
    }

    if (supported)
    {
        // Keeps billboard distance plus cross-fade within the tree distance. With tree distance
        // 100, billboard distance 90 and a requested fade of 20, the fade shrinks to 10 and ends
        // exactly at 100.
        billboardDistance = std::min(billboardDistance, treeDistance);
        crossFade = crossFade < 0.0f ? 0.0f : std::min(crossFade, treeDistance - billboardDistance);
    }
    else
    {
        // Without an atlas there are no billboards: meshes reach to the billboard distance and
        // nothing is drawn beyond. Fade end and tree distance are then equal, so no leaf qualifies
        // as a batch.
        treeDistance = billboardDistance;
        crossFade = 0.0f;
    }
    const float fadeEnd = billboardDistance + crossFade;
    frame.cameraPosition = camera.GetPosition();
    frame.fadeEndSqr = fadeEnd * fadeEnd;
    frame.treeDistanceSqr = treeDistance * treeDistance;

    // Billboard colours are converted when the vertices are written, so a change of colour space
    // makes the cached meshes wrong. This comes before the swap below, while m_RenderedBatches
    // still lists the leaves to clean.
    if (GetActiveColorSpace() != m_ColorSpace)
    {
        m_ColorSpace = GetActiveColorSpace();
        CleanupBillboardMeshes();
    }

    std::vector<TreeBinaryTree*> previous;
    // Last frame's leaves are marked -1 before the walk. RenderBatch sets the ones it reaches back
    // to 1, and those still at -1 afterwards lose their meshes.
    previous.swap(m_RenderedBatches);
    for (TreeBinaryTree* leaf : previous)
        if (leaf->batchState == 1)
            leaf->batchState = -1;
    m_VisibleMeshTrees.clear();
    m_LooseTrees.clear();

    RenderRecurse(m_BinaryTree, frame);

    for (TreeBinaryTree* leaf : previous)
        if (leaf->batchState == -1)
        {
            leaf->DestroyBatchMesh();
            leaf->batchState = 0;
        }

    const std::vector<TreeInstance>& trees = m_Database->GetInstances();
    // Far trees first across all leaves, since these billboards share meshes and
    // GenerateBillboardMeshes keeps the order it is given.
    std::stable_sort(m_LooseTrees.begin(), m_LooseTrees.end(),
                     [&](unsigned a, unsigned b) { return trees[a].cameraDistanceSqr > trees[b].cameraDistanceSqr; });

    SetLights(lights);

    if (supported && m_Imposters->UpdateImposters(camera))
        TakeAtlasTexture();
    // Follows the imposter update, so the camera axes and parameters read belong to the atlas as
    // it now is.
    UpdateShaderProps(camera, treeDistance * treeDistance);

    // Leaf batches are queued before the loose trees; their leaves lie wholly beyond the fade's
    // end.
    for (TreeBinaryTree* leaf : m_RenderedBatches)
        for (Mesh* mesh : leaf->batchMeshes)
            DrawMesh(mesh, m_BillboardMaterial.Resolve(), camera, m_BillboardProperties, nullptr, nullptr, true, 0);

    if (supported && !m_LooseTrees.empty())
    {
        // Rebuilt on each frame that has loose trees, because both the set and its order follow
        // the camera.
        GenerateBillboardMeshes(m_LooseBillboardMeshes, m_LooseTrees.data(), m_LooseTrees.size(), true);
        for (Mesh* mesh : m_LooseBillboardMeshes)
            DrawMesh(mesh, m_BillboardMaterial.Resolve(), camera, m_BillboardProperties, nullptr, nullptr, true, 0);
    }

    UpdateMeshTrees(camera, fadeEnd, crossFade);
}
