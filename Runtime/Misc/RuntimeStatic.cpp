#include "Runtime/Misc/RuntimeStatic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Constant-initialised (zero entries, count 0) so that registrars of any file may run before
// this file's dynamic initialisers.
constinit RuntimeInitializeAndCleanupTable s_ProcessTable{};
constinit RuntimeInitializeAndCleanupTable* s_CurrentTable = &s_ProcessTable;

// Insertion sort: stable, allocates nothing, and the table is small (at most 350 entries, almost
// all of order 0, so it is close to linear in practice).
void SortByOrder(OrderedCallback* entries, int count)
{
    for (int i = 1; i < count; ++i)
    {
        OrderedCallback entry = entries[i];
        int j = i - 1;
        while (j >= 0 && entries[j].order > entry.order)
        {
            entries[j + 1] = entries[j];
            --j;
        }
        entries[j + 1] = entry;
    }
}
}

void RuntimeInitializeAndCleanupTable::Register(RuntimeInitializeAndCleanupFunc initialize,
                                                RuntimeInitializeAndCleanupFunc cleanup, int order, void* userData)
{
    if (m_Count >= kMaxEntries)
    {
        // Registrations happen at static construction, before logging exists: plain stderr.
        std::fprintf(stderr, "RegisterRuntimeInitializeAndCleanup: the registry is full (%d entries); "
                             "cannot register another initialise-and-cleanup entry\n", kMaxEntries);
        std::fflush(stderr);
        std::abort();
    }
    OrderedCallback& entry = m_Entries[m_Count];
    entry.order = order;
    entry.userData = userData;
    entry.initialize = initialize;
    entry.cleanup = cleanup;
    entry.initialized = false;
    ++m_Count;
}

void RuntimeInitializeAndCleanupTable::ExecuteInitializations()
{
    SortByOrder(m_Entries, m_Count);
    // m_Count is re-read every step: an initialise function may register further entries.
    for (int i = 0; i < m_Count; ++i)
    {
        OrderedCallback& entry = m_Entries[i];
        if (entry.initialize == nullptr || entry.initialized)
            continue;
        // Flag before the call: the entry is copied out first because the call may append
        // (never move) entries, and a re-entrant walk must not run it again.
        entry.initialized = true;
        RuntimeInitializeAndCleanupFunc initialize = entry.initialize;
        initialize(entry.userData);
    }
}

void RuntimeInitializeAndCleanupTable::ExecuteCleanup()
{
    for (int i = m_Count - 1; i >= 0; --i)
    {
        const OrderedCallback& entry = m_Entries[i];
        if (entry.cleanup != nullptr)
            entry.cleanup(entry.userData);
    }
}

RuntimeInitializeAndCleanupTable& GetRuntimeInitializeAndCleanupTable()
{
    return *s_CurrentTable;
}

ScopedRuntimeInitializeAndCleanupTable::ScopedRuntimeInitializeAndCleanupTable()
    : m_Table{}, m_Previous(s_CurrentTable)
{
    s_CurrentTable = &m_Table;
}

ScopedRuntimeInitializeAndCleanupTable::~ScopedRuntimeInitializeAndCleanupTable()
{
    s_CurrentTable = m_Previous;
}

void RegisterRuntimeInitializeAndCleanup::Register(RuntimeInitializeAndCleanupFunc initialize,
                                                   RuntimeInitializeAndCleanupFunc cleanup, int order, void* userData)
{
    GetRuntimeInitializeAndCleanupTable().Register(initialize, cleanup, order, userData);
}

void RegisterRuntimeInitializeAndCleanup::ExecuteInitializations()
{
    GetRuntimeInitializeAndCleanupTable().ExecuteInitializations();
}

void RegisterRuntimeInitializeAndCleanup::ExecuteCleanup()
{
    GetRuntimeInitializeAndCleanupTable().ExecuteCleanup();
}

void ExecuteInitializations()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void ExecuteCleanup()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
}

void RuntimeStaticBase::StoreNames(const char* areaName, const char* objectName)
{
    auto store = [](char* destination, const char* source)
    {
        if (source == nullptr)
            source = "";
        std::strncpy(destination, source, kMaxNameLength);
        destination[kMaxNameLength] = 0;
    };
    store(m_AreaName, areaName);
    store(m_ObjectName, objectName);
}
