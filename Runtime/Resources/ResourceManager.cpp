/*
 * Answers path lookups against a table of resource entries and loads what each entry depends on. A
 * query is lowered and matched against the keys, the resulting references are resolved, each
 * object's dependency closure is brought in, and only then is the object tested against the
 * requested class. The asynchronous route loads nothing itself: it gathers the ids of the whole
 * closure and hands them to a load operation. Dependency lookups are binary searches, so the
 * records must stay sorted by instance id whenever they are read, whether they came from
 * serialized data or from SetDependencies.
 */
#include "Runtime/Resources/ResourceManager.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(ResourceManager)
IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)
DEFINE_MANAGER_ACCESSORS(ResourceManager, ManagerContext::kResourceManager)

namespace
{
// The one ordering for dependency records. Sorting, searching and inserting must all use it, or
// the binary searches miss records that exist.
bool DependencyLess(const ResourceManager::Dependency& a, const ResourceManager::Dependency& b)
{
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}

char LowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

// The class of an object without loading it: the loaded object's, else its file's record.
int ClassIDOfInstance(int instanceID)
{
    if (Object* object = Object::IDToPointer(instanceID))
        return object->GetClassID();
    // With neither a loaded object nor a persistent manager the answer is -1.
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetSerializedClassID(instanceID) : -1;
}

// Linear scan, so building a closure of n ids costs on the order of n * n comparisons.
bool Contains(const dynamic_array<int>& ids, int instanceID)
{
    return std::find(ids.begin(), ids.end(), instanceID) != ids.end();
}

// The object if it is a classID, else a game object's first component of that class.
Object* MatchResource(Object* object, int classID)
{
    if (object == nullptr)
        return nullptr;
    // The object itself is tested before its components, so a request for the game object class
    // returns the game object.
    if (object->IsDerivedFrom(classID))
        return object;
    if (Derud::GameObject* gameObject = dynamic_pptr_cast<Derud::GameObject>(object))
        return gameObject->QueryComponentImplementation(classID);
    return nullptr;
}

Object* LoadEntry(ResourceManager& manager, const PPtr<Object>& reference, int classID)
{
    Object* object = reference.Resolve();
    if (object == nullptr)
        return nullptr;
    // Runs before the class test, so an entry that turns out not to match has still had its
    // dependencies loaded.
    manager.PreloadDependencies(object->GetInstanceID());
    return MatchResource(object, classID);
}
}

std::string ToLowerResourcePath(const std::string& path)
{
    std::string lower(path);
    for (char& c : lower)
        c = LowerASCII(c);
    return lower;
}

bool ResourcePathStartsWith(const std::string& key, const std::string& path)
{
    if (path.empty())
        return true;
    if (key.size() < path.size())
        return false;
    for (size_t i = 0; i < path.size(); ++i)
    {
        if (LowerASCII(key[i]) != LowerASCII(path[i]))
            return false;
    }
    // Path "ui/icon" accepts "ui/icon" and "ui/icon/a" but not "ui/icons"; path "ui/" accepts
    // "ui/icon" through the last test. The index is in range because the key is longer than the
    // path once the first test fails.
    return key.size() == path.size() || key[path.size()] == '/' || path.back() == '/';
}

ResourceManager::ResourceManager(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

ResourceManager::~ResourceManager() = default;

ResourceManager::range ResourceManager::GetPathRange(const std::string& path) const
{
    return m_Container.equal_range(ToLowerResourcePath(path));
}

// The result points into the record vector, so it must not be held across SetDependencies,
// ClearAll or a sort.
const ResourceManager::Dependency* ResourceManager::FindDependencyRecord(int instanceID) const
{
    Dependency key;
    key.m_Object.SetInstanceID(instanceID);
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, DependencyLess);
    // lower_bound gives the first record whose id is not smaller, which may belong to another
    // object: with records 5 and 9, a search for 7 lands on 9.
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*found;
}

void ResourceManager::FindDependencies(int instanceID, dynamic_array<int>& out) const
{
    // Recursion depth is bounded by the number of distinct ids (each is entered once before its
    // dependencies are followed); the build's dependency chains are shallow.
    // A null reference names no object: listing 0 would have the loading thread look it up.
    if (instanceID == 0 || Contains(out, instanceID))
        return;
    // Added before its dependencies are followed, so a cycle 1 -> 2 -> 1 stops with the list 1, 2.
    out.push_back(instanceID);
    const Dependency* record = FindDependencyRecord(instanceID);
    if (record == nullptr)
        return;
    for (const PPtr<Object>& dependency : record->m_Dependencies)
        FindDependencies(dependency.GetInstanceID(), out);
}

// With records 10 -> {20, 30} and 20 -> {40}, where only 40 is a script, the first pass resolves
// 40 and the second resolves 20, 30, then 40. The starting object is not resolved here unless a
// dependency list names it.
void ResourceManager::PreloadDependencies(int instanceID)
{
    // Two walks over the closure, each with its own visited list: scripts first, then all.
    for (int pass = 0; pass < 2; ++pass)
    {
        dynamic_array<int> visited(kMemTempAlloc);
        dynamic_array<int> pending(kMemTempAlloc);
        pending.push_back(instanceID);
        while (!pending.empty())
        {
            const int current = pending.back();
            pending.pop_back();
            // An id can be pushed by several records before it is first taken, so the check
            // belongs here and not at the push.
            if (Contains(visited, current))
                continue;
            visited.push_back(current);
            const Dependency* record = FindDependencyRecord(current);
            if (record == nullptr)
                continue;
            // Pushed in reverse so the walk takes them in listed order.
            for (auto it = record->m_Dependencies.rbegin(); it != record->m_Dependencies.rend(); ++it)
                pending.push_back(it->GetInstanceID());
            for (const PPtr<Object>& dependency : record->m_Dependencies)
            {
                if (dependency.GetInstanceID() == 0)
                    continue;
                if (pass == 1 || ClassIDOfInstance(dependency.GetInstanceID()) == CLASS_MonoScript)
                    dependency.Resolve();
            }
        }
    }
}

void ResourceManager::AddAsset(const std::string& path, PPtr<Object> object)
{
    // A key with upper-case letters would not be found by GetPathRange, which lowers the query
    // only; callers pass lower-case paths.
    m_Container.insert(std::make_pair(path, object));
}

void ResourceManager::SetDependencies(PPtr<Object> object, const std::vector<PPtr<Object>>& dependencies)
{
    Dependency key;
    key.m_Object = object;
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, DependencyLess);
    if (found != m_DependentAssets.end() && found->m_Object == object)
    {
        found->m_Dependencies = dependencies;
        return;
    }
    key.m_Dependencies = dependencies;
    // Inserting at the lower bound keeps the order: 7 goes between 5 and 9.
    m_DependentAssets.insert(found, key);
}

void ResourceManager::ClearAll()
{
    m_Container.clear();
    m_DependentAssets.clear();
}

void ResourceManager::SortDependentAssets()
{
    // Stable, so if the data holds two records for one id, lookups find the one read first.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), DependencyLess);
}

Object* LoadResourceByPath(const std::string& path, int classID)
{
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // Copied: loading may run AwakeFromLoad code that changes the container.
    ResourceManager::range entries = manager->GetPathRange(path);
    std::vector<PPtr<Object>> candidates;
    for (auto it = entries.first; it != entries.second; ++it)
        candidates.push_back(it->second);
    // Several entries may share a path. They are tried in insertion order, and one that fails to
    // load or has the wrong class gives way to the next.
    for (const PPtr<Object>& candidate : candidates)
    {
        if (Object* hit = LoadEntry(*manager, candidate, classID))
            return hit;
    }
    return nullptr;
}

void LoadAllResourcesAtPath(const std::string& path, int classID, dynamic_array<Object*>& out)
{
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
        return;
    std::vector<PPtr<Object>> candidates;
    for (const auto& entry : manager->GetContainer())
    {
        if (ResourcePathStartsWith(entry.first, path))
            candidates.push_back(entry.second);
    }
    // Hits are appended in key order, and in insertion order within one key; what `out` already
    // holds is kept.
    for (const PPtr<Object>& candidate : candidates)
    {
        if (Object* hit = LoadEntry(*manager, candidate, classID))
            out.push_back(hit);
    }
}

LoadOperation* LoadResourceAsync(const std::string& path)
{
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    if (ResourceManager* manager = GetResourceManagerPtr())
    {
        // The empty path needs its own case, since GetPathRange would look for an entry whose key
        // is empty. One id list serves all entries, so a dependency they share is listed once.
        ResourceManager::range entries = path.empty() ? manager->GetAll() : manager->GetPathRange(path);
        for (auto it = entries.first; it != entries.second; ++it)
        {
            // A null entry (a resource the build lost) has nothing to load.
            if (it->second.GetInstanceID() != 0)
                manager->FindDependencies(it->second.GetInstanceID(), instanceIDs);
        }
    }
    return LoadResourceOperation::LoadInstanceIDs(instanceIDs);
}
