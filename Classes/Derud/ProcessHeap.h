#pragma once

#include <cstddef>

// The shell's policy for the C library's heap, set once at the process entry before anything of
// the engine starts.
namespace ProcessHeap
{
// Blocks of this size and more are mapped on their own and unmapped when freed.
constexpr size_t kOwnMappingThreshold = 128 * 1024;

// Every block of kOwnMappingThreshold bytes or more (pictures, textures in the GL library, decoded
// images and sounds, the encoder's frames) that no free block of the heap can serve is mapped on
// its own and given back to the system whole when it is freed, for the rest of the process.
void KeepLargeBlocksMappedOnTheirOwn();
}
