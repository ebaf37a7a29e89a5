/*
 * Maps text to the equal string in the common block through a fixed set of hash buckets. Build
 * fills the buckets with pointers into the block, and FindCommonString then only reads them. One
 * process-wide table is created and destroyed by functions registered with the runtime's start-up
 * and clean-up.
 */
#include "Runtime/Containers/CommonStringTable.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/RuntimeStatic.h"

CommonStringTable::CommonStringTable()
{
    for (dynamic_array<Entry>& bucket : m_Buckets)
        bucket.set_label(kMemString);
}

uint32_t CommonStringTable::Hash(const char* text)
{
    uint32_t h = 0;
    for (const char* p = text; *p != 0; ++p)
    {
        // Sign extension of bytes >= 0x80 is part of the hash's definition.
        uint32_t t = (h << 4) + (uint32_t)(int32_t)(signed char)*p;
        // The top four bits are folded into bits 4 to 7 and cleared, so the next shift loses
        // nothing. "int" gives 0x69, 0x6FE, then 0x7054, which is bucket 9.
        uint32_t g = t & 0xF0000000u;
        h = t ^ g ^ (g >> 24);
    }
    return h;
}

void CommonStringTable::Build()
{
    for (dynamic_array<Entry>& bucket : m_Buckets)
        bucket.clear();
    const char* end = gLiteralEmpty;
    // Stepping past each terminator reaches the next string; stopping at gLiteralEmpty keeps the
    // empty string out.
    for (const char* s = Derud::CommonString::BufferBegin; s < end; s += std::strlen(s) + 1)
    {
        Entry entry = {Hash(s), s};
        m_Buckets[entry.hash % kBucketCount].push_back(entry);
    }
    for (dynamic_array<Entry>& bucket : m_Buckets)
        bucket.shrink_to_fit();
}

const char* CommonStringTable::FindCommonString(const char* text) const
{
    if (text == nullptr)
        return nullptr;
    if (Derud::CommonString::IsInBuffer(text))
        return text;
    uint32_t hash = Hash(text);
    for (const Entry& entry : m_Buckets[hash % kBucketCount])
    {
        // Comparing full hashes first spares strcmp on most bucket neighbours.
        if (entry.hash == hash && std::strcmp(entry.string, text) == 0)
            return entry.string;
    }
    return nullptr;
}

namespace
{
CommonStringTable* s_CommonStringTable = nullptr;
}

CommonStringTable* GetCommonStringTable() { return s_CommonStringTable; }

void InitializeCommonStringTable(void*)
{
    // Repeated calls keep the existing table.
    if (s_CommonStringTable != nullptr)
        return;
    s_CommonStringTable = DERUD_NEW(CommonStringTable, kMemString)();
    s_CommonStringTable->Build();
}

void CleanupCommonStringTable(void*)
{
    DERUD_DELETE(s_CommonStringTable, kMemString);
    // Null lets a later initialisation build a new table.
    s_CommonStringTable = nullptr;
}

static RegisterRuntimeInitializeAndCleanup s_CommonStringTableRegistration(InitializeCommonStringTable, CleanupCommonStringTable);
