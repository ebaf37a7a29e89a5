#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dense_hash_map.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Misc/NodePoolAllocator.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"

// The two-way table between file objects (serialized file index, local identifier) and their
// positive even instance ids, plus the one id range a scene load preallocates for its file.
//
// Threading: every call runs under the persistent manager's main lock.
class Remapper
{
public:
    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // The id of a file object, made (last id + 2) when new. 0 for file index -1, and when no even
    // 32-bit id is left (reported once per call).
    int GetOrGenerateMemoryID(const SerializedObjectIdentifier& identifier);
    // The same for `count` local identifiers of one file, into `outInstanceIDs`. Ascending
    // identifiers (a file's object table) cost one step of the map each instead of a search.
    void GetOrGenerateMemoryIDs(int serializedFileIndex, const int64_t* localIdentifiers, size_t count, int* outInstanceIDs);
    // False (and (-1, 0)) when the id belongs to no file object.
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out) const;

    void RemoveInstanceID(int instanceID);
    // Forgets every id of a file; returns how many.
    int RemoveCompleteSerializedFileIndex(int serializedFileIndex);
    // The ids the maps hold for a file (the preallocated range is not listed).
    void GetInstanceIDsOfFile(int serializedFileIndex, dynamic_array<int>& out) const;

    // Reserves first .. first + 2 x the largest listed local identifier for a file loaded in one
    // block. False (nothing changed) when an identifier is negative or the range would not fit
    // 32-bit ids.
    bool PreallocateIDs(const int64_t* localIdentifiers, size_t count, int serializedFileIndex, int& outFirst);
    void ClearPreallocateIDs();
    bool HasPreallocatedIDs() const { return m_PreallocatedFileIndex != -1; }

    int GetLastInstanceID() const { return m_LastInstanceID; }
    // Raises the last id to `lastID` when it is lower (after the global managers: 10000).
    void RaiseLastInstanceID(int lastID);
    size_t GetEntryCount() const { return m_InstanceIDToSerializedObject.size(); }

private:
    typedef std::map<SerializedObjectIdentifier, int, std::less<SerializedObjectIdentifier>,
                     NodePoolAllocator<std::pair<const SerializedObjectIdentifier, int>>>
        SerializedObjectToInstanceIDMap;
    // Only ever looked up, added to and erased by id, never walked in order: a hash table
    // answers the lookup (several per object loaded) without a walk down a tree. Ids in it are
    // even and positive, so the odd -1 and -3 serve as its empty and deleted keys.
    typedef dense_hash_map<int, SerializedObjectIdentifier, InstanceIDHashFunctor> InstanceIDToSerializedObjectMap;

    // Declared first so that it outlives the maps' nodes.
    NodePoolSlot m_PoolSlot;
    SerializedObjectToInstanceIDMap m_SerializedObjectToInstanceID;
    InstanceIDToSerializedObjectMap m_InstanceIDToSerializedObject;
    int m_LastInstanceID;
    int m_PreallocatedFirst;
    int m_PreallocatedLast;
    int m_PreallocatedFileIndex;
};
