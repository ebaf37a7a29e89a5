/*
 * Keeps a terrain's placed trees and their prototypes, and turns each prefab into a runtime
 * prototype that can be drawn. SetTreePrototypes first drops trees whose index no longer fits,
 * then RefreshPrototypes rebuilds the runtime list in the same order, so one index serves both
 * lists. A prefab with an LOD group becomes an LOD tree, one with a plain mesh gets its own
 * material copies, and one that fails a check stays unusable. Changes to the trees end with a
 * notice to the owner's users. The material copies are engine objects and have to be destroyed
 * explicitly.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Word.h"

namespace
{
constexpr int kHideAndDontSave = 61;

DuvoraDod::FastPropertyName Property(const char* name)
{
    DuvoraDod::FastPropertyName property;
    property.Init(name);
    return property;
}

// The engine may have destroyed the copy already; then only the reference is cleared. Clearing it
// also makes a second call harmless.
void DestroyCopy(PPtr<Derud::Material>& copy)
{
    if (Derud::Material* material = copy.Resolve())
        DestroySingleObject(material);
    copy = PPtr<Derud::Material>();
}

// The format must hold exactly one %s, which takes the prefab's name. The instance ID ties the
// warning to the prefab.
void WarnAbout(Derud::GameObject& prefab, const char* format)
{
    WarningStringObject(Format(format, prefab.GetName()), prefab.GetInstanceID());
}

// Set relies on this check: once it has passed, each resolved material is dereferenced without
// another test.
bool CheckMaterialsNotNull(const Renderer& renderer, Derud::GameObject& prefab)
{
    if (renderer.GetMaterialCount() == 0)
    {
        WarnAbout(prefab, "The tree %s couldn't be instanced because it has no material.");
        return false;
    }
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        if (renderer.GetMaterial(i).Resolve() == nullptr)
        {
            WarnAbout(prefab, "The tree %s couldn't be instanced because one of the materials is missing.");
            return false;
        }
    return true;
}

// Every LOD's renderers are mesh renderers with materials, or a billboard in the last LOD
// (returned); false, warned about, otherwise.
bool CheckLODRenderers(const LODGroup& group, Derud::GameObject& source, BillboardRenderer*& billboard)
{
    const std::vector<LOD>& levels = group.GetLODs();
    for (size_t level = 0; level < levels.size(); ++level)
        for (const LODRenderer& entry : levels[level].renderers)
        {
            Renderer* r = entry.renderer.Resolve();
            if (r != nullptr && r->GetClassID() == CLASS_MeshRenderer)
            {
                if (!CheckMaterialsNotNull(*r, source))
                    return false;
            }
            else if (r != nullptr && r->GetClassID() == CLASS_BillboardRenderer)
            {
                // Written before the level is checked, so the caller must ignore it when the
                // result is false. If the last LOD holds several billboards, the last one is
                // returned.
                billboard = static_cast<BillboardRenderer*>(r);
                if (level + 1 != levels.size())
                {
                    WarnAbout(source, "The tree %s couldn't be instanced because billboard can only appear as the last LOD.");
                    return false;
                }
            }
            else
            {
                // An entry whose renderer no longer resolves ends up here as well, so one missing
                // renderer makes the whole prefab unusable.
                WarnAbout(source, "The tree %s couldn't be instanced because one of its LODs contains renderer of type other "
                                  "than MeshRenderer and BillboardRenderer.");
                return false;
            }
        }
    // A group without a single renderer passes too; LODGroupBounds then turns it down because it
    // finds no box.
    return true;
}

// The box around every LOD renderer's finite local bounds, in the group's space; false when
// there are none.
bool LODGroupBounds(LODGroup& group, AABB& bounds)
{
    const std::vector<LOD>& levels = group.GetLODs();
    Transform* groupTransform = group.GetGameObjectPtr() != nullptr ? group.GetGameObjectPtr()->QueryComponent<Transform>() : nullptr;
    // Without a transform the group's space is taken to be world space.
    const Matrix4x4f worldToGroup = groupTransform != nullptr ? groupTransform->GetWorldToLocalMatrix() : Matrix4x4f().SetIdentity();
    // The box starts inverted, so the first renderer's box replaces both corners. If it is still
    // inverted at the end, nothing was found.
    Vector3f low(INFINITY, INFINITY, INFINITY);
    Vector3f high(-INFINITY, -INFINITY, -INFINITY);
    for (const LOD& level : levels)
        for (const LODRenderer& entry : level.renderers)
        {
            Renderer* r = entry.renderer.Resolve();
            Derud::GameObject* object = r != nullptr ? r->GetGameObjectPtr() : nullptr;
            if (object == nullptr)
                continue;
            AABB local;
            bool found = false;
            // Set runs CheckLODRenderers first, so whatever is not a mesh renderer here is a
            // billboard renderer. The static_cast in the other branch depends on that.
            if (r->GetClassID() == CLASS_MeshRenderer)
            {
                MeshFilter* ownFilter = object->QueryComponent<MeshFilter>();
                Mesh* ownMesh = ownFilter != nullptr ? ownFilter->GetSharedMesh().Resolve() : nullptr;
                if (ownMesh != nullptr)
                {
                    CalculateLocalAABB(local, *r, *ownMesh);
                    found = true;
                }
            }
            else if (BillboardAsset* asset = static_cast<BillboardRenderer*>(r)->GetBillboard().Resolve())
            {
                local = asset->GetBounds();
                found = true;
            }
            // One renderer with infinite or NaN bounds would spoil the box for all the others, so
            // it is left out.
            if (!found || !IsFinite(local.m_Center) || !IsFinite(local.m_Extent))
                continue;
            Transform* transform = object->QueryComponent<Transform>();
            // Applied from right to left: the renderer's own space to the world, then the world to
            // the group. This accounts for renderers on child objects that are moved or turned
            // against the group.
            const Matrix4x4f toGroup = transform != nullptr ? worldToGroup * transform->GetLocalToWorldMatrix() : worldToGroup;
            AABB moved;
            TransformAABBSlow(local, toGroup, moved);
            low = min(low, moved.GetMin());
            high = max(high, moved.GetMax());
        }
    // The negated comparison is also true when a corner is NaN.
    if (!(low.x <= high.x && low.y <= high.y && low.z <= high.z) || !IsFinite(low) || !IsFinite(high))
        return false;
    // From corners to centre and half-size: y from 0 to 4 gives centre 2 and extent 2.
    bounds = AABB((low + high) * 0.5f, (high - low) * 0.5f);
    return true;
}
} // namespace

// Goes through the move assignment, which first destroys the target's material copies; a new
// object has none, so nothing is lost.
TreeDatabase::Prototype::Prototype(Prototype&& other) noexcept
{
    *this = std::move(other);
}

// Prototypes hand their material copies over and do not share them, since two holders would each
// try to destroy the same material. Being noexcept lets a std::vector move prototypes when it
// grows.
TreeDatabase::Prototype& TreeDatabase::Prototype::operator=(Prototype&& other) noexcept
{
    if (this == &other)
        return *this;
    // The copies held so far must go before their references are overwritten, or nothing would be
    // left to destroy them by.
    MainThreadCleanup();
    prefab = other.prefab;
    kind = other.kind;
    lodGroup = other.lodGroup;
    billboardRenderer = other.billboardRenderer;
    mesh = other.mesh;
    bounds = other.bounds;
    scale = other.scale;
    halfOverCutoffs = std::move(other.halfOverCutoffs);
    materials = std::move(other.materials);
    materialColors = std::move(other.materialColors);
    billboardMaterials = std::move(other.billboardMaterials);
    boundsHeight = other.boundsHeight;
    boundsTop = other.boundsTop;
    billboardWidth = other.billboardWidth;
    widthToHeight = other.widthToHeight;
    bendFactor = other.bendFactor;
    // The standard does not promise that a moved-from vector is empty. Clearing makes sure the
    // other's destructor finds no copies that now belong here.
    other.materials.clear();
    other.billboardMaterials.clear();
    return *this;
}

TreeDatabase::Prototype::~Prototype()
{
    MainThreadCleanup();
}

// Can run more than once: the lists are empty afterwards, so the destructor has nothing left to do
// when RefreshPrototypes or Set has cleaned up before it.
void TreeDatabase::Prototype::MainThreadCleanup()
{
    for (std::vector<PPtr<Derud::Material>>* list : {&billboardMaterials, &materials})
    {
        for (PPtr<Derud::Material>& copy : *list)
            DestroyCopy(copy);
        list->clear();
    }
}

// False means that the material's shader names no billboard shader. Both copies exist even then,
// but the billboard copy keeps the source's shader. An index outside the lists changes nothing and
// returns true, so it causes no warning.
bool TreeDatabase::Prototype::SetMaterial(int index, Derud::Material& material)
{
    if (index < 0 || static_cast<size_t>(index) >= materials.size() || static_cast<size_t>(index) >= billboardMaterials.size())
        return true;
    // The property names are set up once, on the first call, and kept for the rest of the run.
    static const DuvoraDod::FastPropertyName kColor = Property("_Color");
    static const DuvoraDod::FastPropertyName kCutoff = Property("_Cutoff");
    static const DuvoraDod::FastPropertyName kHalfOverCutoff = Property("_HalfOverCutoff");
    static const DuvoraDod::FastPropertyName kBendTree = Property("_TerrainEngineBendTree");
    const size_t i = static_cast<size_t>(index);
    materialColors[i] = material.HasProperty(kColor) ? material.GetColor(kColor) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    halfOverCutoffs[i] = 1.0f;
    // A cutoff of 0.5 gives 1, the same as a material without the property; a cutoff of 0.25 gives
    // 2.
    if (material.HasProperty(kCutoff))
        halfOverCutoffs[i] = 0.5f / material.GetFloat(kCutoff);
    // The old copies belong to this prototype alone, so they are destroyed before their slots are
    // filled again.
    DestroyCopy(materials[i]);
    DestroyCopy(billboardMaterials[i]);
    materials[i] = Derud::Material::CreateMaterial(material, kHideAndDontSave);
    Derud::Material* billboard = Derud::Material::CreateMaterial(material, kHideAndDontSave);
    billboardMaterials[i] = billboard;
    Shader* shader = billboard->GetShader();
    Shader* billboardShader = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    if (billboardShader == nullptr)
        return false;
    billboard->SetShader(billboardShader);
    // Written after the change of shader, so the billboard shader gets its values even where the
    // source material has no such property: white for the colour and 1 for the factor.
    billboard->SetColor(kColor, materialColors[i]);
    billboard->SetFloat(kHalfOverCutoff, halfOverCutoffs[i]);
    Matrix4x4f identity;
    // The identity leaves vertices where they are, so the billboard material starts without any
    // bending.
    identity.SetIdentity();
    billboard->SetMatrix(kBendTree, identity);
    return true;
}

void TreeDatabase::Prototype::Set(Derud::GameObject& source, float bend, bool ignorePrefabScale)
{
    MainThreadCleanup();
    prefab = &source;
    // Unusable until the checks have passed. Each early return below leaves it so, with null
    // references and no material copies.
    kind = kUnusable;
    lodGroup = PPtr<LODGroup>();
    billboardRenderer = PPtr<BillboardRenderer>();
    mesh = PPtr<Mesh>();
    MeshFilter* filter = source.QueryComponent<MeshFilter>();
    Renderer* renderer = source.QueryComponent<Renderer>();
    LODGroup* group = source.QueryComponent<LODGroup>();
    // An LOD group takes precedence over a mesh on the same object. LOD trees get no material
    // copies, billboard sizes or bend factor here.
    if (group != nullptr)
    {
        BillboardRenderer* billboard = nullptr;
        if (!CheckLODRenderers(*group, source, billboard))
            return;
        if (!LODGroupBounds(*group, bounds))
        {
            WarnAbout(source, "The tree %s couldn't be instanced because bounds could not be determined.");
            return;
        }
        kind = kLODTree;
        lodGroup = group;
        billboardRenderer = billboard;
    }
    else
    {
        Mesh* shared = filter != nullptr ? filter->GetSharedMesh().Resolve() : nullptr;
        if (filter == nullptr || renderer == nullptr || shared == nullptr)
        {
            WarnAbout(source, "The tree %s couldn't be instanced because the prefab contains no valid mesh renderer.");
            return;
        }
        if (!CheckMaterialsNotNull(*renderer, source))
            return;
        kind = kMeshTree;
        mesh = shared;
        const size_t count = static_cast<size_t>(renderer->GetMaterialCount());
        // The lists get their size first, because SetMaterial ignores an index beyond them.
        billboardMaterials.assign(count, PPtr<Derud::Material>());
        materials.assign(count, PPtr<Derud::Material>());
        materialColors.assign(count, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        halfOverCutoffs.assign(count, 1.0f);
        // A missing billboard shader only brings a warning; the prefab remains a mesh tree.
        for (size_t i = 0; i < count; ++i)
            if (!SetMaterial(static_cast<int>(i), *renderer->GetMaterial(static_cast<int>(i)).Resolve()))
                WarnAbout(source, "The tree %s must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not "
                                  "work correctly.");
        bounds = shared->GetBounds();
        const Vector3f& c = bounds.m_Center;
        const Vector3f& e = bounds.m_Extent;
        // These sizes are taken before the prefab's scale is applied at the end, so they are in
        // the mesh's own units.
        boundsHeight = 2.0f * e.y;
        boundsTop = c.y + e.y;
        // The width comes from the side farthest from the pivot, not from the middle of the mesh.
        // A box from (-1, 0, -0.5) to (1, 4, 0.5) reaches 1, giving width 1.9, height 4 and ratio
        // 0.475; moved so that x runs from 0 to 2, it reaches 2 and gives 3.8.
        billboardWidth = 1.9f * std::max({std::fabs(c.x - e.x), std::fabs(c.x + e.x), std::fabs(c.z - e.z), std::fabs(c.z + e.z)});
        // A flat mesh has height 0 and gets ratio 0 in place of a division by zero.
        widthToHeight = boundsHeight != 0.0f ? billboardWidth / boundsHeight : 0.0f;
        bendFactor = bend;
    }
    Transform* transform = source.QueryComponent<Transform>();
    // Runs for both kinds of tree. Mesh bounds and the LOD box in the group's space both lack the
    // prefab's own scale, so it is multiplied into them here, unless the prefab's scale is to be
    // ignored.
    scale = ignorePrefabScale || transform == nullptr ? Vector3f(1.0f, 1.0f, 1.0f) : transform->GetWorldScaleLossy();
    bounds.m_Center = Vector3f(bounds.m_Center.x * scale.x, bounds.m_Center.y * scale.y, bounds.m_Center.z * scale.z);
    bounds.m_Extent = Vector3f(bounds.m_Extent.x * scale.x, bounds.m_Extent.y * scale.y, bounds.m_Extent.z * scale.z);
}

void TreeDatabase::Prototype::GetTreeInstanceMatrix(Matrix4x4f& out, const Vector3f& position, const TreeInstance& instance) const
{
    // Prefab and instance scales multiply, and the width applies to x and z alike: prefab scale 2
    // with widthScale 0.5 gives 1.
    const Vector3f size(scale.x * instance.widthScale, scale.y * instance.heightScale, scale.z * instance.widthScale);
    // A turn about the y axis, with the angle in radians and halved as quaternions need. Mesh
    // trees get the identity, in line with the partition's boxes, which take no account of
    // rotation.
    const Quaternionf rotation = kind == kLODTree ? Quaternionf(0.0f, std::sin(instance.rotation * 0.5f), 0.0f, std::cos(instance.rotation * 0.5f))
                                                  : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    out.SetTRS(position, rotation, size);
}

// The owner may be null: then nobody is notified and trees keep their stored height.
TreeDatabase::TreeDatabase(TerrainData* owner) : m_Owner(owner)
{
}

TreeDatabase::~TreeDatabase() = default;

void TreeDatabase::Notify(int flags)
{
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(flags);
}

void TreeDatabase::RefreshPrototypes()
{
    // The copies the previous prototypes made are theirs alone: dropping the list without
    // destroying them would leave them behind for the rest of the run.
    for (Prototype& prototype : m_RuntimePrototypes)
        prototype.MainThreadCleanup();
    m_RuntimePrototypes.clear();
    // There is one slot for each stored prototype, even when its prefab is missing. Skipping such
    // a slot without removing it keeps the trees' indices matched to the right prototypes.
    m_RuntimePrototypes.resize(m_Prototypes.size());
    for (size_t i = 0; i < m_Prototypes.size(); ++i)
    {
        Derud::GameObject* prefab = m_Prototypes[i].prefab.Resolve();
        if (prefab == nullptr)
        {
            ErrorStringObject("A tree couldn't be loaded because the prefab is missing.", m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
            continue;
        }
        m_RuntimePrototypes[i].Set(*prefab, m_Prototypes[i].bendFactor, m_IgnorePrefabScale);
    }
    // Sent once, after the whole list is rebuilt, so users do not meet a half-filled one.
    Notify(TerrainData::kFlushAll);
}

void TreeDatabase::ValidateTrees()
{
    const int prototypeCount = static_cast<int>(m_Prototypes.size());
    // Collects each bad index once, so a thousand trees with the same one give a single error.
    std::set<int> removed;
    auto invalid = [&](TreeInstance& tree) {
        // The same pass clamps positions to the terrain's 0 to 1 range: -0.2 becomes 0 and 1.3
        // becomes 1.
        tree.position.x = tree.position.x < 0.0f ? 0.0f : std::min(1.0f, tree.position.x);
        tree.position.y = tree.position.y < 0.0f ? 0.0f : std::min(1.0f, tree.position.y);
        tree.position.z = tree.position.z < 0.0f ? 0.0f : std::min(1.0f, tree.position.z);
        if (tree.index >= 0 && tree.index < prototypeCount)
            return false;
        // Negative indices are reported like the others: a silent removal would hide corrupt data.
        removed.insert(tree.index);
        return true;
    };
    // The remaining trees keep their order, but those behind a removed tree move down, so tree
    // indices held elsewhere no longer match.
    m_Instances.erase(std::remove_if(m_Instances.begin(), m_Instances.end(), invalid), m_Instances.end());
    for (int index : removed)
        ErrorStringObject(Format("Tree removed: invalid prototype %d", index), m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
}

// The ground height as a fraction of the terrain's height, the unit of position.y: ground at 5 on
// a terrain 10 high gives 0.5. A terrain of height 0 gives 0.
float TreeDatabase::HeightAt(const TreeInstance& tree) const
{
    if (m_Owner == nullptr)
        return tree.position.y;
    const Heightmap& heightmap = m_Owner->GetHeightmap();
    const float height = heightmap.GetSize().y;
    return height != 0.0f ? heightmap.GetInterpolatedHeight(tree.position.x, tree.position.z) / height : 0.0f;
}

bool TreeDatabase::AddTree(const TreeInstance& tree)
{
    if (tree.index < 0 || tree.index >= static_cast<int>(m_Prototypes.size()))
    {
        ErrorString(Format("Cannot add tree instance: invalid prototype index %d", tree.index));
        return false;
    }
    // The tree goes to the end of the list, where TreeBinaryTreeBuilder::AddLastTree looks for it.
    // The height passed in is then replaced by the ground's.
    m_Instances.push_back(tree);
    m_Instances.back().position.y = HeightAt(tree);
    ValidateTrees();
    Notify(TerrainData::kTreesChanged);
    return true;
}

// The position is a ground point in the trees' own 0 to 1 units, its y compared with their z;
// height is ignored. A prototypeIndex of -1 matches all prototypes.
int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    const float radiusSqr = radius * radius;
    std::vector<TreeInstance> kept;
    kept.reserve(m_Instances.size());
    for (const TreeInstance& tree : m_Instances)
    {
        const float dx = tree.position.x - position.x;
        const float dz = tree.position.z - position.y;
        // Squares are compared to save the root. A tree exactly on the circle is removed, since
        // only a greater distance keeps it.
        if ((prototypeIndex != -1 && tree.index != prototypeIndex) || dx * dx + dz * dz > radiusSqr)
            kept.push_back(tree);
    }
    const int removed = static_cast<int>(m_Instances.size() - kept.size());
    // When nothing was removed, users get no notice and do no needless work.
    if (removed == 0)
        return 0;
    m_Instances.swap(kept);
    ValidateTrees();
    Notify(TerrainData::kTreesChanged);
    return removed;
}

// The index must be valid, as it is not checked. The tree is stored as given, without clamping or
// a new height, and users are told of this one tree only.
void TreeDatabase::SetTree(int index, const TreeInstance& tree)
{
    m_Instances[static_cast<size_t>(index)] = tree;
    if (m_Owner != nullptr)
        m_Owner->NotifyUsersOnTreeUpdated(index);
}

void TreeDatabase::SetTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    // The new list has to be in place before ValidateTrees, which checks indices against it.
    // Refreshing comes last because it notifies users, who should find only trees with a valid
    // prototype.
    m_Prototypes = prototypes;
    ValidateTrees();
    RefreshPrototypes();
}

void TreeDatabase::RemoveTreePrototype(int index)
{
    (void)index;
    // The list stays as it is; the call only logs an error.
    ErrorString("only implemented in editor");
}

void TreeDatabase::RecalculateTreePositions()
{
    // Sets each tree on the ground below its x and z, replacing the stored height.
    for (TreeInstance& tree : m_Instances)
        tree.position.y = HeightAt(tree);
    ValidateTrees();
    Notify(TerrainData::kTreesChanged);
}

void TreeDatabase::UpdateTreeInstances()
{
    ValidateTrees();
    Notify(TerrainData::kTreesChanged);
}

bool TreeDatabase::NeedUpgradeScaledPrototypes() const
{
    // Scaled prefabs matter here only while their scale is being ignored.
    if (!m_IgnorePrefabScale || m_Prototypes.empty())
        return false;
    for (const TreePrototype& prototype : m_Prototypes)
    {
        Derud::GameObject* prefab = prototype.prefab.Resolve();
        Transform* transform = prefab != nullptr ? prefab->QueryComponent<Transform>() : nullptr;
        if (transform == nullptr)
            continue;
        const Vector3f s = transform->GetWorldScaleLossy();
        const float dx = s.x - 1.0f, dy = s.y - 1.0f, dz = s.z - 1.0f;
        // Squared lengths are compared, so the limit is squared too. A scale of (1, 1.1, 1) gives
        // about 0.01, far above 1e-10, while rounding noise around 1 stays below it.
        if (dx * dx + dy * dy + dz * dz > 1e-5f * 1e-5f)
            return true;
    }
    return false;
}

void TreeDatabase::MainThreadCleanup()
{
    // The prototypes stay in the list without their material copies until RefreshPrototypes builds
    // them again.
    for (Prototype& prototype : m_RuntimePrototypes)
        prototype.MainThreadCleanup();
}
