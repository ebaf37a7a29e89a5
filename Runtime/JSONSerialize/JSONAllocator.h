#pragma once

#include <cstddef>

#include <rapidjson/document.h>

// The allocator of the JSON documents, their parse stacks and the writers' level stacks: blocks
// of the engine's temporary label, 16-byte aligned, each freed on its own (not a pool). Owned by
// whoever builds the document; any thread, no shared state.
class JSONAllocator
{
public:
    static const bool kNeedFree = true;

    void* Malloc(size_t size);
    void* Realloc(void* original, size_t originalSize, size_t newSize);
    static void Free(void* block);
};

typedef rapidjson::GenericDocument<rapidjson::UTF8<>, JSONAllocator, JSONAllocator> JSONDocument;
typedef JSONDocument::ValueType JSONValue;

// Parse stacks and level stacks start at this many bytes.
const size_t kJSONStackCapacity = 1024;
