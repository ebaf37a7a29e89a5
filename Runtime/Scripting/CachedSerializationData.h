#pragma once

#include "Runtime/Scripting/ScriptingSerializationTypes.h"

class AllowNameConversions;
class MonoScriptCache;

// The prepared command lists of one script class, one entry per transfer request: the five
// built-in requests (StreamedBinaryRead<false>, StreamedBinaryWrite<false>, ProxyTransfer,
// RemapPPtrTransfer, SafeBinaryRead; the swapped reader is never cached) and those of the
// registered cache builders, with room for nine in one block. Built once per class, installed
// with one compare-and-swap and never changed afterwards, so readers on any thread take no lock.
//
// The rename table holds the old names of fields marked "FormerlySerializedAs" (keyed by the
// declaring class's name), which the tolerant reader consults for the class's fields; it is
// owned by the cache.
struct CachedSerializationData
{
    enum
    {
        kMaxEntries = 9
    };
    struct Entry
    {
        TransferRequestSignature signature;
        SerializationCommandList commands{kMemDynamicArray};
    };

    AllowNameConversions* renames = nullptr;
    int count = 0;
    Entry entries[kMaxEntries];

    // The first entry with the signature, or null.
    const SerializationCommandList* Get(TransferRequestSignature signature) const;
    // Takes the list into the next entry; false (with an error) when all nine are in use.
    bool AddEntry(TransferRequestSignature signature, SerializationCommandList& commands);
};

// Adds entries for a further transfer kind to a class's cache while it is built.
typedef void (*SerializationCacheBuilderFunction)(ScriptingClass* klass, CachedSerializationData& cache,
                                                  bool& depthErrorReported);

// The class's list for the request, building and installing the class's cache on first use;
// null without a script cache, or when the cache has no entry for the request. Any thread.
const SerializationCommandList* FindCommandsInCache(const MonoScriptCache* scriptCache, TransferRequestSignature signature,
                                                    bool& depthErrorReported);
// The installed cache of the class, or null (tests).
const CachedSerializationData* GetInstalledSerializationCache(ScriptingClass* klass);
CachedSerializationData* BuildSerializationCacheFor(ScriptingClass* klass, bool& depthErrorReported);
void DeleteCachedSerializationData(CachedSerializationData* cache);
// The rename table of a cache, made on first use.
AllowNameConversions& GetOrCreateRenames(CachedSerializationData& cache);

// The builder registry (an ordered set by function address; a function present is not added
// twice). Modules register at their initialisation and unregister at their clean-up; caches
// built before a registration lack its entries.
void RegisterSerializationCacheBuilder(SerializationCacheBuilderFunction function);
void UnregisterSerializationCacheBuilder(SerializationCacheBuilderFunction function);
size_t GetSerializationCacheBuilderCount();
