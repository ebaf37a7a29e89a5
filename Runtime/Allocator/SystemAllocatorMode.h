#pragma once

// System-allocator mode: builds with DERUD_SYSTEM_ALLOCATOR defined (the sanitizer builds
// and the fuzz build turn it on). Every block of every label, the per-thread temporary memory
// and operator new included, is then one allocation of the system allocator and goes straight
// back to it, before the memory manager's start-up and after its shut-down alike. The engine's
// own allocators carve many blocks out of large regions, where an overflow into the next block
// stays invisible to a sanitizer; one system block per request lets it see every overflow, use
// after free and leak. The labels, allocators and statistics keep existing (the totals then
// count the system blocks), but nothing is routed to them.
//
// A header of its own, so that switching the mode recompiles the memory manager and the tests
// that ask, not every file that allocates.
#if defined(DERUD_SYSTEM_ALLOCATOR)
constexpr bool kSystemAllocatorMode = true;
#else
constexpr bool kSystemAllocatorMode = false;
#endif
