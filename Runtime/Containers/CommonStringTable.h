#pragma once

#include <cstdint>

#include "Runtime/Containers/CommonString.h"
#include "Runtime/Containers/dynamic_array.h"

// Look-up from arbitrary text to the matching string of the common string block, so that equal
// names share the block's characters instead of allocating.
//
// Threading: built once during run-time initialisation (main thread), read-only afterwards, so
// any thread may call FindCommonString.
class CommonStringTable
{
public:
    // A prime, so that the hash's low bits do not decide the bucket alone.
    static constexpr uint32_t kBucketCount = 19;

    struct Entry
    {
        uint32_t hash;
        const char* string; // into the common string block
    };

    CommonStringTable();

    // Hashes every string of the block (not the final empty one) into its bucket, then trims
    // each bucket to its size.
    void Build();

    // Null gives null; a pointer into the block (even into the middle of a string) is returned
    // unchanged; otherwise the block's equal string or null.
    const char* FindCommonString(const char* text) const;

    const dynamic_array<Entry>& GetBucket(uint32_t index) const { return m_Buckets[index]; }

    // The classic ELF string hash over the bytes taken as signed chars.
    static uint32_t Hash(const char* text);

private:
    dynamic_array<Entry> m_Buckets[kBucketCount];
};

// The process table, created by run-time initialisation; null before it and after clean-up.
CommonStringTable* GetCommonStringTable();

// The registry's initialise and clean-up functions of the process table (exposed so that tests
// and tools without a full run-time initialisation can create it).
void InitializeCommonStringTable(void* userData = nullptr);
void CleanupCommonStringTable(void* userData = nullptr);
