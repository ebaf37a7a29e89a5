#include "Host/UI/ProcessHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ProcessHeap
{
// The C library starts by mapping blocks of 128 KiB and more on their own, but raises that
// threshold to the size of each such block freed (up to 32 MB), and the heap's trim threshold to
// twice it. The shell frees blocks of several megabytes within its first second (the
// microphone's file, the splash picture), so from then on the pictures, textures and decoded
// images came from the main heap, which gives memory back only from its top: blocks freed below a
// live one stayed resident (the main heap grew from 85 MB at the main menu to 145 MB at the first
// export, and the shell kept 62-69 MB of the export's memory after it, 38-39 MB now). Setting the
// threshold fixes it at the library's own starting value and ends the raising, of the trim
// threshold too. A large block then costs a mapping and its page faults each time it is made.
void KeepLargeBlocksMappedOnTheirOwn()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingThreshold));
#endif
}

// The library raises the trim threshold to twice the largest block it ever unmapped; set, it
// stays where it is put.
void KeepFreedHeapTopsSmall()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kOwnMappingThreshold));
#endif
}

void GiveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
}
