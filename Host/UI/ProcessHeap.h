#pragma once

#include <cstddef>

// The process's policy for the C library's heap: the shell sets it once at the process entry
// before anything of the engine starts; the movie export puts its thresholds back around the
// writer, whose pictures are the largest blocks the app makes.
namespace ProcessHeap
{
// Blocks of this size and more are mapped on their own and unmapped when freed; also the heap's
// trim threshold the export sets back. The C library's own starting value of both.
constexpr size_t kOwnMappingThreshold = 128 * 1024;

// Every block of kOwnMappingThreshold bytes or more (pictures, textures in the GL library, decoded
// images and sounds, the encoder's frames) that no free block of the heap can serve is mapped on
// its own and given back to the system whole when it is freed, for the rest of the process.
void KeepLargeBlocksMappedOnTheirOwn();

// Every heap gives its free top back to the system once it is larger than kOwnMappingThreshold,
// for the rest of the process.
void KeepFreedHeapTopsSmall();

// The free pages inside every heap and the main heap's free top go back to the system now.
void GiveBackFreedMemory();
}
