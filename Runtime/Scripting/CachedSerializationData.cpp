/*
 * Finds the prepared serialization commands of a script class, building them the first time the
 * class is asked for. A request goes from the class to its slot, from the slot to the installed
 * cache, and from there to the entry with the matching signature. Building takes place outside the
 * slot lock, so two threads may build the same class at once; one result is installed and the
 * other is deleted. Registered builders live in a separate set under their own mutex and run after
 * the built-in transfers.
 */
#include "Runtime/Scripting/CachedSerializationData.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <unordered_map>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingSerializationCommands.h"
#include "Runtime/Scripting/ScriptingSerializationCommandsImpl.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

namespace
{
// One slot per script class, created on first use and never removed: a class's cache lives as
// long as the process, so a list handed out is never freed under its user. The map is keyed by
// the runtime's class (classes are never unloaded); the slot itself is installed into with a
// compare-and-swap, the map only guards finding the slot.
class SerializationCacheSlots
{
public:
    // The returned reference is used after the lock is released. That works because the atomic has
    // its own heap allocation, which stays put when the map grows, and no slot is ever erased.
    std::atomic<CachedSerializationData*>& SlotFor(ScriptingClass* klass)
    {
        {
            // Once a class has its slot, lookups end under this shared lock and do not block each
            // other.
            std::shared_lock<std::shared_mutex> read(m_Mutex);
            auto found = m_Slots.find(klass);
            if (found != m_Slots.end())
                return *found->second;
        }
        std::unique_lock<std::shared_mutex> write(m_Mutex);
        // Another thread may have added the slot between the two locks. The map then returns the
        // existing one, and the null test below keeps it instead of replacing an atomic others may
        // already use.
        auto& slot = m_Slots[klass];
        if (slot == nullptr)
            slot = std::make_unique<std::atomic<CachedSerializationData*>>(nullptr);
        return *slot;
    }

    CachedSerializationData* Find(ScriptingClass* klass)
    {
        std::shared_lock<std::shared_mutex> read(m_Mutex);
        auto found = m_Slots.find(klass);
        // Null covers both a class without a slot and a slot whose cache is still being built.
        return found != m_Slots.end() ? found->second->load(std::memory_order_acquire) : nullptr;
    }

private:
    std::shared_mutex m_Mutex;
    std::unordered_map<ScriptingClass*, std::unique_ptr<std::atomic<CachedSerializationData*>>> m_Slots;
};

SerializationCacheSlots& Slots()
{
    // Allocated once and never deleted, so the slots remain usable while other static objects are
    // destroyed at process exit.
    static SerializationCacheSlots* slots = new SerializationCacheSlots();
    return *slots;
}

std::mutex gBuilderMutex;
std::set<SerializationCacheBuilderFunction>* s_RuntimeRegisteredCacheBuilderFns = nullptr;

// Callers hold gBuilderMutex, since neither the creation of the set nor its use is synchronised
// here.
std::set<SerializationCacheBuilderFunction>& Builders()
{
    if (s_RuntimeRegisteredCacheBuilderFns == nullptr)
        s_RuntimeRegisteredCacheBuilderFns = new std::set<SerializationCacheBuilderFunction>();
    return *s_RuntimeRegisteredCacheBuilderFns;
}
}

const SerializationCommandList* CachedSerializationData::Get(TransferRequestSignature signature) const
{
    for (int i = 0; i < count; ++i)
    {
        if (entries[i].signature == signature)
            return &entries[i].commands;
    }
    return nullptr;
}

// Duplicate signatures are not rejected: a second entry uses up room, but Get stops at the first
// and never returns it.
bool CachedSerializationData::AddEntry(TransferRequestSignature signature, SerializationCommandList& commands)
{
    // Indices 0 to 8 are valid. With the five built-in requests taking one entry each, four remain
    // for the registered builders.
    if (count >= kMaxEntries)
    {
        ErrorString("A script class's serialization cache has room for nine transfer requests; a cache builder "
                    "asked for more and its entry is left out.");
        return false;
    }
    Entry& entry = entries[count++];
    entry.signature = signature;
    entry.commands.assign(commands.begin(), commands.end());
    return true;
}

AllowNameConversions& GetOrCreateRenames(CachedSerializationData& cache)
{
    if (cache.renames == nullptr)
        cache.renames = DERUD_NEW(AllowNameConversions, kMemMono)();
    return *cache.renames;
}

// Works on a cache no other thread can see yet, so filling it needs no lock. The caller owns the
// result until it is installed. The same depthErrorReported goes through every step, so what one
// step sets is visible to the next.
CachedSerializationData* BuildSerializationCacheFor(ScriptingClass* klass, bool& depthErrorReported)
{
    CachedSerializationData* cache = DERUD_NEW(CachedSerializationData, kMemMono)();
    // The built-in transfers come before the registered builders, so they get their entries first
    // and win in Get over a later entry with the same signature.
    WriteQueueForTransferFunctionIntoCache2<StreamedBinaryRead<false>>(klass, *cache, depthErrorReported);
    WriteQueueForTransferFunctionIntoCache2<StreamedBinaryWrite<false>>(klass, *cache, depthErrorReported);
    WriteQueueForTransferFunctionIntoCache2<ProxyTransfer>(klass, *cache, depthErrorReported);
    WriteQueueForTransferFunctionIntoCache2<RemapPPtrTransfer>(klass, *cache, depthErrorReported);
    WriteQueueForTransferFunctionIntoCache2<SafeBinaryRead>(klass, *cache, depthErrorReported);

    // The builders are called from a copy, without the mutex held, so one that registers or
    // unregisters a builder does not deadlock. A function unregistered after the copy is taken can
    // still be called for this cache.
    std::set<SerializationCacheBuilderFunction> builders;
    {
        std::lock_guard<std::mutex> lock(gBuilderMutex);
        if (s_RuntimeRegisteredCacheBuilderFns != nullptr)
            builders = *s_RuntimeRegisteredCacheBuilderFns;
    }
    for (SerializationCacheBuilderFunction builder : builders)
        builder(klass, *cache, depthErrorReported);
    return cache;
}

// Meant for a cache that was never installed; readers keep pointers into an installed one without
// a lock or a reference count.
void DeleteCachedSerializationData(CachedSerializationData* cache)
{
    if (cache == nullptr)
        return;
    DERUD_DELETE(cache->renames, kMemMono);
    DERUD_DELETE(cache, kMemMono);
}

const SerializationCommandList* FindCommandsInCache(const MonoScriptCache* scriptCache, TransferRequestSignature signature,
                                                    bool& depthErrorReported)
{
    if (scriptCache == nullptr || scriptCache->scriptingClass == nullptr)
        return nullptr;
    std::atomic<CachedSerializationData*>& slot = Slots().SlotFor(scriptCache->scriptingClass);
    CachedSerializationData* cache = slot.load(std::memory_order_acquire);
    // The body runs at most once: the strong exchange fails only when the slot already holds a
    // cache, and slots are never set back to null.
    while (cache == nullptr)
    {
        CachedSerializationData* built = BuildSerializationCacheFor(scriptCache->scriptingClass, depthErrorReported);
        CachedSerializationData* expected = nullptr;
        // The release half publishes the finished entries together with the pointer; the acquire
        // loads that read the slot then see them complete. On failure, expected receives the
        // pointer the other thread installed.
        if (slot.compare_exchange_strong(expected, built, std::memory_order_acq_rel, std::memory_order_acquire))
            cache = built;
        else
        {
            // Another thread installed first: use its cache.
            DeleteCachedSerializationData(built);
            cache = expected;
        }
    }
    // The result points into the installed cache's own entry array, so it needs no release by the
    // caller.
    return cache->Get(signature);
}

// Only looks: it neither creates a slot nor starts a build.
const CachedSerializationData* GetInstalledSerializationCache(ScriptingClass* klass)
{
    return klass != nullptr ? Slots().Find(klass) : nullptr;
}

void RegisterSerializationCacheBuilder(SerializationCacheBuilderFunction function)
{
    std::lock_guard<std::mutex> lock(gBuilderMutex);
    Builders().insert(function);
}

void UnregisterSerializationCacheBuilder(SerializationCacheBuilderFunction function)
{
    std::lock_guard<std::mutex> lock(gBuilderMutex);
    // Erasing a function that is not registered does nothing, although this call may create the
    // empty set.
    Builders().erase(function);
}

size_t GetSerializationCacheBuilderCount()
{
    std::lock_guard<std::mutex> lock(gBuilderMutex);
    return s_RuntimeRegisteredCacheBuilderFns != nullptr ? s_RuntimeRegisteredCacheBuilderFns->size() : 0;
}
