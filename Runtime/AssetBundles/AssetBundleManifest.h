#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Settings/SettingsTransfer.h"
#include "Runtime/Utilities/Hash128.h"

// What one build of several bundles produced (class 290, base NamedObject): every bundle's name
// by index, which are variants, each one's content hash and direct dependencies. Lookups by name
// lower-case the query (ASCII) and turn "\\" into "/", never the stored names.
//
// The tables are ordered maps: a stored table out of key order is sorted as it is read, so
// lookups by index never miss an entry.
class AssetBundleManifest : public NamedObject
{
    REGISTER_DERIVED_CLASS(AssetBundleManifest, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct AssetBundleInfo
    {
        DECLARE_SERIALIZE(AssetBundleInfo)

        StoredHash128 AssetBundleHash;
        std::set<int> AssetBundleDependencies;
    };

    AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode);

    int GetAssetBundleIndex(const std::string& name) const;
    void GetAllAssetBundles(std::vector<std::string>& out) const;
    void GetAllAssetBundlesWithVariant(std::vector<std::string>& out) const;
    // The zero hash and a warning for a name the manifest lacks.
    Hash128 GetAssetBundleHash(const std::string& name) const;
    void CollectDirectDependencies(const std::string& name, std::vector<std::string>& out) const;
    void CollectAllDependencies(const std::string& name, std::vector<std::string>& out) const;

    std::map<int, std::string> m_AssetBundleNames;
    std::set<int> m_AssetBundlesWithVariant;
    std::map<int, AssetBundleInfo> m_AssetBundleInfos;

protected:
    ~AssetBundleManifest() override;

private:
    void CollectAllDependenciesRecursively(int index, std::set<int>& visited) const;
    // An index the table lacks reads as an empty name / a zero hash without dependencies.
    std::string NameOf(int index) const;
};

template<class TransferFunction>
void AssetBundleManifest::AssetBundleInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(AssetBundleHash, "AssetBundleHash");
    transfer.Transfer(AssetBundleDependencies, "AssetBundleDependencies");
}

template<class TransferFunction>
void AssetBundleManifest::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_AssetBundleNames, "AssetBundleNames");
        transfer.Transfer(m_AssetBundlesWithVariant, "AssetBundlesWithVariant");
        transfer.Transfer(m_AssetBundleInfos, "AssetBundleInfos");
    }
}
