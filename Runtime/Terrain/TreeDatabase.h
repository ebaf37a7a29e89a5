#pragma once

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class BillboardRenderer;
class LODGroup;
class Mesh;
class TerrainData;
namespace Derud
{
class Material;
}

// One placed tree, copied as a whole by the script API, so it holds no pointer: the position
// normalised to the terrain (x and z across it, y as a fraction of its height), scales, a
// rotation in radians (level-of-detail trees only), tints and the prototype index. The squared
// camera distance is the renderer's scratch value and is never saved.
struct TreeInstance
{
    DECLARE_SERIALIZE(TreeInstance)

    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float rotation = 0.0f;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 lightmapColor = ColorRGBA32(255, 255, 255, 255);
    int index = 0;
    float cameraDistanceSqr = 0.0f;
};
static_assert(sizeof(TreeInstance) == 40, "TreeInstance is exchanged with scripts as 40 bytes");

template<class TransferFunction>
void TreeInstance::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", (TransferMetaFlags)0x200000);
    transfer.Transfer(widthScale, "widthScale");
    transfer.Transfer(heightScale, "heightScale");
    transfer.Transfer(rotation, "rotation");
    transfer.Transfer(color, "color");
    transfer.Transfer(lightmapColor, "lightmapColor");
    transfer.Transfer(index, "index");
}

// The saved form of a tree prototype.
struct TreePrototype
{
    DECLARE_SERIALIZE(TreePrototype)

    PPtr<Derud::GameObject> prefab;
    float bendFactor = 1.0f;
};

template<class TransferFunction>
void TreePrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(prefab, "prefab");
    transfer.Transfer(bendFactor, "bendFactor");
}

// The trees of a terrain data asset: prototypes and instances, saved inside the detail database
// record. Instances are validated after every change (positions clamped into [0, 1], instances
// of an unknown prototype removed with one message per distinct index) and every change is
// announced to the asset's users.
//
// Threads: main thread.
class TreeDatabase
{
public:
    // The runtime description of a prototype that the tree renderer reads. Kind 0 is unusable
    // (its trees are kept but not drawn), 1 a mesh tree, 2 a level-of-detail tree. The material
    // copies are owned here: destroyed when replaced, when the prototypes are rebuilt and at
    // clean-up.
    struct Prototype
    {
        enum Kind
        {
            kUnusable = 0,
            kMeshTree = 1,
            kLODTree = 2
        };

        PPtr<Derud::GameObject> prefab;
        int kind = kUnusable;
        PPtr<LODGroup> lodGroup;
        PPtr<BillboardRenderer> billboardRenderer;
        PPtr<Mesh> mesh;
        AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f);
        std::vector<float> halfOverCutoffs;
        // The copies are held by id: a teardown may destroy them before the asset.
        std::vector<PPtr<Derud::Material>> materials;
        std::vector<ColorRGBAf> materialColors;
        std::vector<PPtr<Derud::Material>> billboardMaterials;
        float boundsHeight = 1.0f;
        float boundsTop = 1.0f;
        float billboardWidth = 1.0f;
        float widthToHeight = 1.0f;
        float bendFactor = 0.0f;

        Prototype() = default;
        Prototype(Prototype&& other) noexcept;
        Prototype& operator=(Prototype&& other) noexcept;
        Prototype(const Prototype&) = delete;
        Prototype& operator=(const Prototype&) = delete;
        ~Prototype();

        // Describes the prefab; a prefab that cannot be a tree is reported (a warning naming
        // it) and leaves the prototype unusable.
        void Set(Derud::GameObject& prefab, float bendFactor, bool ignorePrefabScale);
        // False when the material's shader has no "BillboardShader" dependency.
        bool SetMaterial(int index, Derud::Material& material);
        void GetTreeInstanceMatrix(Matrix4x4f& out, const Vector3f& position, const TreeInstance& instance) const;
        // Destroys every material copy and forgets it.
        void MainThreadCleanup();
    };

    explicit TreeDatabase(TerrainData* owner);
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // Rebuilds the runtime prototypes, destroying the material copies of the previous ones
    // first, then announces FlushAll.
    void RefreshPrototypes();
    void ValidateTrees();
    bool AddTree(const TreeInstance& tree);
    // Centre and radius in normalised terrain coordinates (x, z); prototype -1 matches all.
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    // The caller keeps the index valid and the prototype and position unchanged.
    void SetTree(int index, const TreeInstance& tree);
    void SetTreePrototypes(const std::vector<TreePrototype>& prototypes);
    void RemoveTreePrototype(int index);
    void RecalculateTreePositions();
    // After the script replaced the whole instance list.
    void UpdateTreeInstances();
    bool NeedUpgradeScaledPrototypes() const;
    void MainThreadCleanup();

    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_Prototypes; }
    const std::vector<Prototype>& GetPrototypes() const { return m_RuntimePrototypes; }
    bool GetIgnorePrefabScale() const { return m_IgnorePrefabScale; }
    void SetIgnorePrefabScale(bool ignore) { m_IgnorePrefabScale = ignore; }

    // The tree fields inside the detail database record.
    template<class TransferFunction>
    void TransferInline(TransferFunction& transfer);

private:
    float HeightAt(const TreeInstance& tree) const;
    void Notify(int flags);

    TerrainData* m_Owner;
    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototype> m_Prototypes;
    std::vector<Prototype> m_RuntimePrototypes;
    bool m_IgnorePrefabScale = false;
};

template<class TransferFunction>
void TreeDatabase::TransferInline(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Only the prefabs are references.
        for (TreePrototype& prototype : m_Prototypes)
            transfer.Transfer(prototype.prefab, "prefab");
    }
    else
    {
        transfer.Transfer(m_Instances, "m_TreeInstances");
        transfer.Transfer(m_Prototypes, "m_TreePrototypes");
    }
}
