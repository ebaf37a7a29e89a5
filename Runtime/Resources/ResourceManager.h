#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The table of assets that the build placed in resource folders: resource path -> object, and
// for an object the objects that must be loaded with it. A global manager (context slot 12),
// loaded with the other global managers; the script calls Resources.Load / LoadAll / LoadAsync
// reach it through the functions below.
//
// Keys are stored as the build wrote them (lower case, "/" separated); lookups lower-case the
// query's ASCII letters, never the keys, and compare byte by byte (std::less on std::string is
// a byte comparison: char_traits<char> compares as unsigned char).
//
// Threading: main thread only. FindDependencies runs when a background resource load is created,
// before it is queued; the loading thread never touches the manager.
class LoadOperation;

class ResourceManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ResourceManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    // Equal keys keep the order they were inserted (read) in.
    typedef std::multimap<std::string, PPtr<Object>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> range;

    struct Dependency
    {
        DECLARE_SERIALIZE(ResourceManager_Dependency)

        PPtr<Object> m_Object;
        std::vector<PPtr<Object>> m_Dependencies;
    };
    typedef std::vector<Dependency> DependencyContainer;

    ResourceManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // The unused-asset sweep never follows this manager's references (it would keep every
    // resource alive).
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    range GetAll() const { return range(m_Container.begin(), m_Container.end()); }
    // Entries whose key equals the path with "A"-"Z" lowered; a backslash is not translated.
    range GetPathRange(const std::string& path) const;

    // Appends the object and, depth first, its recorded dependency closure; each id once (ids
    // already in `out` are neither added nor followed, which ends cycles).
    void FindDependencies(int instanceID, dynamic_array<int>& out) const;
    // Loads the object's dependency closure: every script (MonoScript) of it first, then the rest,
    // so that objects are read after the scripts that give them their layout.
    void PreloadDependencies(int instanceID);

    // --- building the table (the data builder and tests) ---------------------------------------

    // Adds an entry; the key is stored exactly as given.
    void AddAsset(const std::string& path, PPtr<Object> object);
    // Records (or replaces) the dependency list of an object, keeping the records sorted.
    void SetDependencies(PPtr<Object> object, const std::vector<PPtr<Object>>& dependencies);
    void ClearAll();

    const Container& GetContainer() const { return m_Container; }
    const DependencyContainer& GetDependentAssets() const { return m_DependentAssets; }

protected:
    ~ResourceManager() override;

private:
    const Dependency* FindDependencyRecord(int instanceID) const;
    void SortDependentAssets();

    Container m_Container;
    DependencyContainer m_DependentAssets;   // sorted by m_Object's instance id (signed)
};

DECLARE_MANAGER_ACCESSORS(ResourceManager)

// Lowers the ASCII letters "A"-"Z" only (no locale, no other bytes touched).
std::string ToLowerResourcePath(const std::string& path);

// What Resources.Load / LoadAll do once the script binding has replaced "\\" by "/" and turned
// the requested script type into an engine class id. An object matches when its class derives
// from classID, or, for a game object, through its first component of that class. Every entry
// that can be loaded gets PreloadDependencies first. Null / empty when nothing matches or when
// no resource manager is loaded.
Object* LoadResourceByPath(const std::string& path, int classID);
// Resources.LoadAsync (the creation of a LoadResourceOperation): the entries of `path` (every
// entry when it is empty), each with its dependency closure, loaded on the loading thread. No
// entry (or no resource manager): an operation that is done at once and never queued; its result
// is then null. The caller owns one reference. Main thread; the path has "/" separators already.
// The request's result is read afterwards with LoadResourceByPath (the objects are in memory
// then, so that is no second read).
LoadOperation* LoadResourceAsync(const std::string& path);
// Entries whose key starts with `path` as whole path components (empty path: every entry).
void LoadAllResourcesAtPath(const std::string& path, int classID, dynamic_array<Object*>& out);
// The prefix test of LoadAll: case-insensitive on ASCII letters; the key ends where the path ends
// or continues with "/" there, or the path itself ends with "/".
bool ResourcePathStartsWith(const std::string& key, const std::string& path);

template<class TransferFunction>
void ResourceManager::Dependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // Lookups binary-search the records; stored data is not trusted to be sorted.
    if constexpr (TransferFunction::IsReading())
        SortDependentAssets();
}
