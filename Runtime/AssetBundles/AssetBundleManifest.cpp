/*
 * Answers questions about a build from three tables keyed by bundle index. A name is first turned
 * into an index by GetAssetBundleIndex, the info table is read by that index, and NameOf turns the
 * resulting indices back into names. The list methods clear their output first and return it
 * sorted by name, because the tables themselves are in index order.
 */
#include "Runtime/AssetBundles/AssetBundleManifest.h"

#include <algorithm>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

AssetBundleManifest::AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    SetHideFlags(61);
}

AssetBundleManifest::~AssetBundleManifest() = default;

// A linear scan, since the table is keyed by index and not by name. If two entries share a name,
// the lowest index wins; -1 means there is none.
int AssetBundleManifest::GetAssetBundleIndex(const std::string& name) const
{
    const std::string key = ToBundleLookupKey(name);
    for (const auto& entry : m_AssetBundleNames)
        if (entry.second == key)
            return entry.first;
    return -1;
}

std::string AssetBundleManifest::NameOf(int index) const
{
    auto found = m_AssetBundleNames.find(index);
    return found != m_AssetBundleNames.end() ? found->second : std::string();
}

void AssetBundleManifest::GetAllAssetBundles(std::vector<std::string>& out) const
{
    out.clear();
    for (const auto& entry : m_AssetBundleNames)
        out.push_back(entry.second);
    std::sort(out.begin(), out.end());
}

void AssetBundleManifest::GetAllAssetBundlesWithVariant(std::vector<std::string>& out) const
{
    out.clear();
    // An index without a name contributes an empty string, which sorts to the front.
    for (int index : m_AssetBundlesWithVariant)
        out.push_back(NameOf(index));
    std::sort(out.begin(), out.end());
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const std::string& name) const
{
    const int index = GetAssetBundleIndex(name);
    if (index == -1)
    {
        WarningString(Format("AssetBundle with name \"%s\" doesn't exist in the AssetBundleManifest.", name.c_str()));
        return Hash128();
    }
    auto found = m_AssetBundleInfos.find(index);
    // A bundle that has a name but no info record gets the zero hash too, this time without a
    // warning.
    return found != m_AssetBundleInfos.end() ? found->second.AssetBundleHash.hash : Hash128();
}

void AssetBundleManifest::CollectDirectDependencies(const std::string& name, std::vector<std::string>& out) const
{
    out.clear();
    const int index = GetAssetBundleIndex(name);
    // An unknown name leaves the list empty, just like a bundle without dependencies.
    if (index == -1)
        return;
    auto found = m_AssetBundleInfos.find(index);
    if (found == m_AssetBundleInfos.end())
        return;
    for (int dependency : found->second.AssetBundleDependencies)
        out.push_back(NameOf(dependency));
    std::sort(out.begin(), out.end());
}

// Depth first, with visited filled before each descent, so shared dependencies are walked once and
// a cycle ends. The starting index is not inserted up front: if 0 depends on 1 and 1 on 0, a walk
// from 0 collects both 1 and 0.
void AssetBundleManifest::CollectAllDependenciesRecursively(int index, std::set<int>& visited) const
{
    auto found = m_AssetBundleInfos.find(index);
    if (found == m_AssetBundleInfos.end())
        return;
    for (int dependency : found->second.AssetBundleDependencies)
        if (visited.insert(dependency).second)
            CollectAllDependenciesRecursively(dependency, visited);
}

void AssetBundleManifest::CollectAllDependencies(const std::string& name, std::vector<std::string>& out) const
{
    out.clear();
    const int index = GetAssetBundleIndex(name);
    if (index == -1)
        return;
    std::set<int> visited;
    CollectAllDependenciesRecursively(index, visited);
    for (int dependency : visited)
        out.push_back(NameOf(dependency));
    std::sort(out.begin(), out.end());
}

IMPLEMENT_CLASS(AssetBundleManifest)
IMPLEMENT_OBJECT_SERIALIZE(AssetBundleManifest)
