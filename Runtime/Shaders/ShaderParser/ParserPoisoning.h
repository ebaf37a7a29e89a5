#pragma once

#include <cstddef>

// The parser's own memory (the model's arena, the string stack, the temporary records) under
// AddressSanitizer: whatever is not handed out is poisoned, and every piece handed out is
// followed by a poisoned red zone, so an overflow past a record or a use after it was given back
// is reported as it would be for a heap block of its own. In other builds these do nothing.
#if defined(__SANITIZE_ADDRESS__)
#define DERUD_PARSER_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DERUD_PARSER_POISONING 1
#endif
#endif

#if defined(DERUD_PARSER_POISONING)
#include <sanitizer/asan_interface.h>
#endif

namespace DuvoraDod
{
#if defined(DERUD_PARSER_POISONING)
// Bytes left poisoned after every piece; the sanitizer's shadow has 8-byte granules, so pieces
// also start 8-aligned for their ends to be exact.
constexpr size_t kParserRedZone = 16;
constexpr size_t kParserPoisonAlignment = 8;
inline void PoisonParserMemory(const void* memory, size_t size)
{
    __asan_poison_memory_region(memory, size);
}
inline void UnpoisonParserMemory(const void* memory, size_t size)
{
    __asan_unpoison_memory_region(memory, size);
}
inline bool IsParserMemoryPoisoned(const void* memory)
{
    return __asan_address_is_poisoned(memory) != 0;
}
#else
constexpr size_t kParserRedZone = 0;
constexpr size_t kParserPoisonAlignment = 1;
inline void PoisonParserMemory(const void*, size_t) {}
inline void UnpoisonParserMemory(const void*, size_t) {}
inline bool IsParserMemoryPoisoned(const void*) { return false; }
#endif
} // namespace DuvoraDod
