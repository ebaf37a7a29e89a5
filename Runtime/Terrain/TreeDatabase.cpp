#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <set>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Word.h"

void TreeDatabase::Prototype::MainThreadCleanup()
{
    for (std::vector<Derud::Material*>* list : {&billboardMaterials, &materials})
    {
        for (Derud::Material*& material : *list)
            if (material != nullptr)
            {
                DestroySingleObject(material);
                material = nullptr;
            }
        list->clear();
    }
}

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
    m_RuntimePrototypes.resize(m_Prototypes.size());
    for (size_t i = 0; i < m_Prototypes.size(); ++i)
    {
        Derud::GameObject* prefab = m_Prototypes[i].prefab.Resolve();
        if (prefab == nullptr)
        {
            ErrorStringObject("A tree couldn't be loaded because the prefab is missing.", m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
            continue;
        }
        m_RuntimePrototypes[i].prefab = prefab;
        m_RuntimePrototypes[i].bendFactor = m_Prototypes[i].bendFactor;
    }
    Notify(TerrainData::kFlushAll);
}

void TreeDatabase::ValidateTrees()
{
    const int prototypeCount = static_cast<int>(m_Prototypes.size());
    std::set<int> removed;
    auto invalid = [&](TreeInstance& tree) {
        tree.position.x = tree.position.x < 0.0f ? 0.0f : std::min(1.0f, tree.position.x);
        tree.position.y = tree.position.y < 0.0f ? 0.0f : std::min(1.0f, tree.position.y);
        tree.position.z = tree.position.z < 0.0f ? 0.0f : std::min(1.0f, tree.position.z);
        if (tree.index >= 0 && tree.index < prototypeCount)
            return false;
        // Negative indices are reported like the others: a silent removal would hide corrupt data.
        removed.insert(tree.index);
        return true;
    };
    m_Instances.erase(std::remove_if(m_Instances.begin(), m_Instances.end(), invalid), m_Instances.end());
    for (int index : removed)
        ErrorStringObject(Format("Tree removed: invalid prototype %d", index), m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
}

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
    m_Instances.push_back(tree);
    m_Instances.back().position.y = HeightAt(tree);
    ValidateTrees();
    Notify(TerrainData::kTreesChanged);
    return true;
}

int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    const float radiusSqr = radius * radius;
    std::vector<TreeInstance> kept;
    kept.reserve(m_Instances.size());
    for (const TreeInstance& tree : m_Instances)
    {
        const float dx = tree.position.x - position.x;
        const float dz = tree.position.z - position.y;
        if ((prototypeIndex != -1 && tree.index != prototypeIndex) || dx * dx + dz * dz > radiusSqr)
            kept.push_back(tree);
    }
    const int removed = static_cast<int>(m_Instances.size() - kept.size());
    if (removed == 0)
        return 0;
    m_Instances.swap(kept);
    ValidateTrees();
    Notify(TerrainData::kTreesChanged);
    return removed;
}

void TreeDatabase::SetTree(int index, const TreeInstance& tree)
{
    m_Instances[static_cast<size_t>(index)] = tree;
    if (m_Owner != nullptr)
        m_Owner->NotifyUsersOnTreeUpdated(index);
}

void TreeDatabase::SetTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    m_Prototypes = prototypes;
    ValidateTrees();
    RefreshPrototypes();
}

void TreeDatabase::RemoveTreePrototype(int index)
{
    (void)index;
    ErrorString("only implemented in editor");
}

void TreeDatabase::RecalculateTreePositions()
{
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
    // Prefab scales are read once the runtime prototypes describe prefabs; until then no
    // prototype counts as scaled.
    return false;
}

void TreeDatabase::MainThreadCleanup()
{
    for (Prototype& prototype : m_RuntimePrototypes)
        prototype.MainThreadCleanup();
}
