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

const TreeNames& Names()
{
    static const TreeNames names;
    return names;
}

// Where the camera stands around a leaf box: 0..8 row by row from the far (+z) side, 4 inside.
const Vector3f kSortDirections[9] = {Vector3f(-1, 0, 1),  Vector3f(0, 0, 1),  Vector3f(1, 0, 1),
                                     Vector3f(-1, 0, 0),  Vector3f(0, 0, 0),  Vector3f(1, 0, 0),
                                     Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1)};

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

void FreeMeshes(TreeBillboardMeshes& meshes)
{
    for (Mesh* mesh : meshes)
        DestroySingleObject(mesh);
    meshes.clear();
}
}

TreeRenderer::TreeRenderer(TerrainData& data, const Vector3f& terrainPosition) : m_BillboardProperties(kMemTerrain)
{
    m_ColorSpace = GetActiveColorSpace();
    TreeDatabase& database = data.GetTreeDatabase();
    bool usable = false;
    for (const TreeDatabase::Prototype& prototype : database.GetPrototypes())
        usable = usable || prototype.kind == TreeDatabase::Prototype::kMeshTree || prototype.kind == TreeDatabase::Prototype::kLODTree;
    if (!usable)
        return;

    m_Database = &database;
    m_TerrainSize = data.GetHeightmap().GetSize();
    m_TerrainPosition = terrainPosition;
    m_Imposters = std::make_unique<ImposterRenderTexture>(database, GetGraphicsCaps().hasRenderToTexture);

    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/TerrainEngine/BillboardTree") : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
        shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
    }
    if (shader != nullptr)
        m_BillboardMaterial = Derud::Material::CreateMaterial(*shader, kHiddenAndDontSave);
    TakeAtlasTexture();

    RebuildBinaryTree(kMaxTreesPerLeaf);
}

void TreeRenderer::RebuildBinaryTree(int maxTreesPerLeaf)
{
    delete m_BinaryTree;
    m_BinaryTree = TreeBinaryTreeBuilder::Build(*m_Database, m_TerrainPosition, m_TerrainSize, maxTreesPerLeaf);
    m_PartitionTreeCount = m_Database->GetInstances().size();
}

void TreeRenderer::TakeAtlasTexture()
{
    const DuvoraDod::FastPropertyName mainTex = Names().mainTex;
    Derud::Material* material = m_BillboardMaterial.Resolve();
    if (material != nullptr && m_Imposters != nullptr && material->HasProperty(mainTex))
        material->SetTexture(mainTex, m_Imposters->GetCurrentTexture());
}

TreeRenderer::~TreeRenderer()
{
    CleanupBillboardMeshes();
    if (Derud::Material* material = m_BillboardMaterial.Resolve())
        DestroySingleObject(material);
    delete m_BinaryTree;
}

Vector3f TreeRenderer::GetTreePosition(const TreeInstance& tree) const
{
    return TreeBinaryTreeBuilder::TreePosition(tree, m_TerrainPosition, m_TerrainSize);
}

AABB TreeRenderer::GetTreeBounds(const TreeInstance& tree) const
{
    const AABB& bounds = m_Database->GetPrototypes()[tree.index].bounds;
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    return AABB(Scale(bounds.m_Center, scale), Scale(bounds.m_Extent, scale));
}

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

void TreeRenderer::RemoveTrees(const Vector2f&, float, int)
{
    ReloadTrees(kMaxTreesPerLeaf);
}

void TreeRenderer::InjectTree(const TreeInstance& tree)
{
    if (m_Database == nullptr || tree.index < 0 || (size_t)tree.index >= m_Database->GetPrototypes().size())
        return;
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[tree.index];
    if (prototype.kind != TreeDatabase::Prototype::kMeshTree || prototype.mesh.Resolve() == nullptr)
        return;
    if (m_BinaryTree != nullptr && m_PartitionTreeCount + 1 == m_Database->GetInstances().size() &&
        TreeBinaryTreeBuilder::AddLastTree(*m_BinaryTree, m_TerrainPosition, m_TerrainSize, kMaxTreesPerLeaf))
    {
        m_PartitionTreeCount = m_Database->GetInstances().size();
        return;
    }
    // The batches of the old partition die with it.
    m_RenderedBatches.clear();
    RebuildBinaryTree(kMaxTreesPerLeaf);
}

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

void TreeRenderer::GenerateBillboardMeshes(TreeBillboardMeshes& meshes, const unsigned* trees, size_t count, bool buildIndices) const
{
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

            ColorRGBAf color(tree.color.r / 255.0f * (tree.lightmapColor.r / 255.0f), tree.color.g / 255.0f * (tree.lightmapColor.g / 255.0f),
                             tree.color.b / 255.0f * (tree.lightmapColor.b / 255.0f), tree.color.a / 255.0f * (tree.lightmapColor.a / 255.0f));
            if (linear)
                color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
            const ColorRGBA32 color32(color);

            const float m = std::max(p.boundsHeight, p.billboardWidth);
            const float sw = tree.widthScale * p.scale.x;
            const float sh = tree.heightScale * p.scale.y;
            const float halfWidth = 0.5f * sw * p.billboardWidth;
            const float halfSize = 0.5f * sw * m;
            const float bottom = -sh * ((p.boundsHeight - p.boundsTop) + (m - p.boundsHeight) * 0.5f);
            const float top = sh * (p.boundsTop + (m - p.boundsHeight) * 0.5f);

            const size_t v = i * 4;
            for (int corner = 0; corner < 4; ++corner)
            {
                positions[v + corner] = position;
                colors[v + corner] = color32;
            }
            uv0[v + 0] = Vector2f(area.x, -halfSize);
            uv0[v + 1] = Vector2f(area.x + area.width, -halfSize);
            uv0[v + 2] = Vector2f(area.x, halfSize);
            uv0[v + 3] = Vector2f(area.x + area.width, halfSize);
            uv1[v + 0] = Vector2f(-halfWidth, bottom);
            uv1[v + 1] = Vector2f(halfWidth, bottom);
            uv1[v + 2] = Vector2f(-halfWidth, top);
            uv1[v + 3] = Vector2f(halfWidth, top);

            const AABB box(Vector3f(position.x, position.y + sh * (p.boundsTop - p.boundsHeight * 0.5f), position.z),
                           Vector3f(halfWidth, sh * p.boundsHeight * 0.5f, halfWidth));
            bounds.Encapsulate(box);
        }
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetColors(colors.data(), colors.size());
        mesh.SetUv(0, uv0.data(), uv0.size());
        mesh.SetUv(1, uv1.data(), uv1.size());
        mesh.SetBounds(AABB(bounds));
        if (buildIndices)
        {
            indices.resize(n * 6);
            for (size_t i = 0; i < n; ++i)
            {
                const uint16_t b = (uint16_t)(i * 4);
                const uint16_t quad[6] = {b, (uint16_t)(b + 1), (uint16_t)(b + 2), (uint16_t)(b + 2), (uint16_t)(b + 1), (uint16_t)(b + 3)};
                std::copy(quad, quad + 6, indices.begin() + i * 6);
            }
            mesh.SetIndices(indices.data(), (uint32_t)indices.size(), 0, kPrimitiveTriangles);
        }
    }
}

void TreeRenderer::RenderBatch(TreeBinaryTree& leaf)
{
    if (leaf.batchState == 0)
    {
        leaf.DestroyBatchMesh();
        GenerateBillboardMeshes(leaf.batchMeshes, leaf.instances.data(), leaf.instances.size(), false);
        leaf.batchOrder = -1;
    }
    leaf.batchState = 1;
    m_RenderedBatches.push_back(&leaf);
}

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
        for (size_t t = 0; t < n; ++t)
            items[t] = {Dot(direction, m_Database->GetInstances()[leaf.instances[first + t]].position), (uint16_t)t};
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
        leaf.batchMeshes[chunk]->SetIndices(indices.data(), (uint32_t)indices.size(), 0, kPrimitiveTriangles);
    }
}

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

    if (distanceSqr > frame.fadeEndSqr)
    {
        if (!IntersectAABBFrustumFull(AABB(node->bounds), frame.planes))
            return;
        const Vector3f& c = frame.cameraPosition;
        const int ix = c.x > node->bounds.m_Max.x ? 2 : (c.x > node->bounds.m_Min.x ? 1 : 0);
        const int iz = c.z > node->bounds.m_Max.z ? 0 : (c.z > node->bounds.m_Min.z ? 1 : 2);
        const int sector = ix + 3 * iz;
        node->wantedBatchOrder = sector;
        RenderBatch(*node);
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
        tree.cameraDistanceSqr = dx * dx + dz * dz;
        if (!(tree.cameraDistanceSqr < frame.treeDistanceSqr))
            continue;
        if (tree.cameraDistanceSqr < frame.fadeEndSqr)
        {
            m_VisibleMeshTrees.push_back(index);
            continue;
        }
        AABB box = GetTreeBounds(tree);
        box.m_Center += position;
        if (IntersectAABBFrustumFull(box, frame.planes))
            m_LooseTrees.push_back(index);
    }
}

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
    m_BillboardProperties.ComputeHash();
}

void TreeRenderer::DrawMesh(Mesh* mesh, Derud::Material* material, Camera& camera, const ShaderPropertySheet& properties,
                            const AABB* bounds, const Vector3f* position, bool shadows, int subMesh)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (position != nullptr)
        matrix.SetTranslate(*position);
    MeshIntermediateRenderer* renderer =
        bounds != nullptr ? AddMeshIntermediateRenderer(matrix, mesh, *bounds, material, m_Layer, shadows ? 1 : 0, shadows, subMesh, &camera)
                          : AddMeshIntermediateRenderer(matrix, mesh, material, m_Layer, 1, true, subMesh, &camera);
    if (renderer != nullptr)
        renderer->CopyCustomPropertiesFrom(properties);
    ++m_DrawCount;
}

const ShaderPropertySheet* TreeRenderer::GetMeshTreeProperties(unsigned tree) const
{
    return tree < m_MeshTreeProperties.size() ? m_MeshTreeProperties[tree].get() : nullptr;
}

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
                                                       !(tree.cameraDistanceSqr < fadeEndSqr);
                                            }),
                             m_VisibleMeshTrees.end());

    for (std::unique_ptr<ShaderPropertySheet>& sheet : m_MeshTreeProperties)
        sheet.reset();
    m_MeshTreeProperties.resize(trees.size());

    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? (float)time->GetTimeSinceLevelLoad() : 0.0f;
    const float phaseX = t * 4.7f, phaseZ = t * 4.3f;
    const Transform* cameraTransform = camera.QueryComponent<Transform>();
    const Vector3f forward = cameraTransform != nullptr ? cameraTransform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                                        : Vector3f(0.0f, 0.0f, 1.0f);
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
            const float x = std::min(1.0f, std::max(0.0f, (fadeEnd - std::sqrt(tree.cameraDistanceSqr)) / crossFade));
            fade = 3.0f * x * x - 2.0f * x * x * x;
        }
        const ColorRGBAf color(((tree.color.r * (tree.lightmapColor.r + 1)) >> 8) / 255.0f, ((tree.color.g * (tree.lightmapColor.g + 1)) >> 8) / 255.0f,
                               ((tree.color.b * (tree.lightmapColor.b + 1)) >> 8) / 255.0f, ((tree.color.a * (tree.lightmapColor.a + 1)) >> 8) / 255.0f);

        const AABB windBox(position, Vector3f(tree.widthScale * p.bounds.m_Extent.x, tree.heightScale * p.bounds.m_Extent.y,
                                              tree.widthScale * p.bounds.m_Extent.z));
        const Vector4f w = WindManager::GetInstance().ComputeWindForce(windBox);
        const float length = std::sqrt(w.x * w.x + w.z * w.z);

        const float noiseX = PerlinNoise::Noise(position.x * 0.22f - phaseX, position.x * 9.005f);
        const float noiseZ = PerlinNoise::Noise(position.z * 0.22f - phaseZ, position.z * 9.005f);
        const float k = fade * p.bendFactor * degrees * w.w;
        const Quaternionf q1 = EulerToQuaternion(
            Vector3f(((noiseX + 0.69f) / 1.483f) * 0.7f * k, 0.0f, ((noiseZ + 0.69f) / 1.483f) * 0.5f * k));
        Quaternionf q2 = Quaternionf::identity;
        if (length > 1e-5f)
            q2 = AxisAngleToQuaternion(Vector3f(w.z / length, 0.0f, -w.x / length), fade * p.bendFactor * 7.0f * degrees * length);
        Matrix4x4f bend;
        QuaternionToMatrix(q2 * q1, bend);

        std::unique_ptr<ShaderPropertySheet>& sheet = m_MeshTreeProperties[index];
        sheet = std::make_unique<ShaderPropertySheet>(kMemTerrain);
        sheet->ReservePropertyCount(6);
        sheet->SetMatrix(names.bendTree, bend);
        sheet->SetVector(names.instanceColor, Vector4f(color.r, color.g, color.b, color.a), true);
        sheet->SetVector(names.instanceScale,
                         Vector4f(tree.widthScale * p.scale.x, tree.heightScale * p.scale.y, tree.widthScale * p.scale.z, 1.0f), false);
        sheet->SetVector(names.squashPlaneNormal, Vector4f(forward, p.billboardWidth * tree.widthScale * 0.5f * b), false);
        sheet->SetFloat(names.squashAmount, fade + (1.0f - fade) * 0.04f, false);
        sheet->SetVector(names.wind, w, false);
        sheet->ComputeHash();

        Mesh* mesh = p.mesh.Resolve();
        const AABB bounds = GetTreeBounds(tree);
        for (size_t j = 0; j < p.materials.size(); ++j)
            DrawMesh(mesh, p.materials[j].Resolve(), camera, *sheet, &bounds, &position, fade >= 1.0f, (int)j);
    }
}

void TreeRenderer::Render(Camera& camera, const std::vector<const SharedLightData*>& lights, float treeDistance, float billboardDistance,
                          float crossFade, int, int layer)
{
    m_DrawCount = 0;
    if (m_Database == nullptr)
        return;
    m_NeedsRepopulate = false;
    m_Layer = layer;
    // Trees replaced behind the renderer's back: its partition would index past the list.
    if (m_PartitionTreeCount != m_Database->GetInstances().size())
        ReloadTrees(kMaxTreesPerLeaf);

    Frame frame;
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), frame.planes);
    if (m_BinaryTree == nullptr)
    {
        m_VisibleMeshTrees.clear();
        return;
    }

    const bool supported = GetGraphicsCaps().hasRenderToTexture;
    if (m_Imposters == nullptr || supported != m_Imposters->IsSupported())
    {
        m_Imposters = std::make_unique<ImposterRenderTexture>(*m_Database, supported);
        TakeAtlasTexture();
    }

    if (supported)
    {
        billboardDistance = std::min(billboardDistance, treeDistance);
        crossFade = crossFade < 0.0f ? 0.0f : std::min(crossFade, treeDistance - billboardDistance);
    }
    else
    {
        treeDistance = billboardDistance;
        crossFade = 0.0f;
    }
    const float fadeEnd = billboardDistance + crossFade;
    frame.cameraPosition = camera.GetPosition();
    frame.fadeEndSqr = fadeEnd * fadeEnd;
    frame.treeDistanceSqr = treeDistance * treeDistance;

    if (GetActiveColorSpace() != m_ColorSpace)
    {
        m_ColorSpace = GetActiveColorSpace();
        CleanupBillboardMeshes();
    }

    std::vector<TreeBinaryTree*> previous;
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
    std::stable_sort(m_LooseTrees.begin(), m_LooseTrees.end(),
                     [&](unsigned a, unsigned b) { return trees[a].cameraDistanceSqr > trees[b].cameraDistanceSqr; });

    SetLights(lights);

    if (supported && m_Imposters->UpdateImposters(camera))
        TakeAtlasTexture();
    UpdateShaderProps(camera, treeDistance * treeDistance);

    for (TreeBinaryTree* leaf : m_RenderedBatches)
        for (Mesh* mesh : leaf->batchMeshes)
            DrawMesh(mesh, m_BillboardMaterial.Resolve(), camera, m_BillboardProperties, nullptr, nullptr, true, 0);

    if (supported && !m_LooseTrees.empty())
    {
        GenerateBillboardMeshes(m_LooseBillboardMeshes, m_LooseTrees.data(), m_LooseTrees.size(), true);
        for (Mesh* mesh : m_LooseBillboardMeshes)
            DrawMesh(mesh, m_BillboardMaterial.Resolve(), camera, m_BillboardProperties, nullptr, nullptr, true, 0);
    }

    UpdateMeshTrees(camera, fadeEnd, crossFade);
}
