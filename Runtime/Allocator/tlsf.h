#pragma once

#include <cstddef>

// Two-level segregated fit: O(1) allocation and free inside one pool of memory, laid out for
// 64-bit pointers.
//
// Layout: the control structure (free-list heads, first-level bitmap, second-level bitmaps) at
// the start of the memory, then the pool: one free block ended by a zero-size sentinel. A block
// header is the previous physical block pointer (valid only while that block is free; it lies
// in the last word of the previous block's payload) and a size word whose bit 0 marks the block
// free and bit 1 the previous block free. A used block costs one size word (8 bytes); the
// smallest block holds 24 bytes (a free block keeps two list links in its payload and the next
// block's back pointer in its last word).
//
// Parameters: 8-byte granularity, 32 second-level lists per first level, sizes below 256 on
// first level 0 in steps of 8, first-level index at most 32 (blocks below 4 GiB, 25 first
// levels).
//
// Not thread-safe: the owner serialises calls on one control.
typedef void* tlsf_t;
typedef void* pool_t;

// Bytes of the control structure, of the per-pool overhead and of the per-block overhead.
size_t tlsf_size();
size_t tlsf_pool_overhead();
size_t tlsf_alloc_overhead();
// Smallest and largest memory that tlsf_create_with_pool accepts.
size_t tlsf_min_pool_memory();
size_t tlsf_max_pool_memory();

// Creates control and pool in `bytes` of 8-aligned memory; null (with a console message) when
// the size is out of range.
tlsf_t tlsf_create_with_pool(void* memory, size_t bytes);
pool_t tlsf_get_pool(tlsf_t tlsf);

// A block of at least size bytes aligned to align (a power of two); null when size is 0, too
// large or no free block fits.
void* tlsf_memalign(tlsf_t tlsf, size_t align, size_t size);
void* tlsf_malloc(tlsf_t tlsf, size_t size);
// False (and nothing changes) when ptr is already free.
bool tlsf_free(tlsf_t tlsf, void* ptr);
// Resizes in place when possible, else moves (memalign, copy, free). A failed move returns
// null and leaves ptr as it was. size 0 frees and returns null; null ptr allocates.
void* tlsf_realloc_align(tlsf_t tlsf, void* ptr, size_t align, size_t size);
// Usable bytes of a used block.
size_t tlsf_block_size(const void* ptr);

// Number of inconsistencies in the free lists and bitmaps (0 when sound).
int tlsf_check(tlsf_t tlsf);
// Number of inconsistencies in the physical block chain of a pool (0 when sound).
int tlsf_check_pool(pool_t pool);

// Calls walker for every block of the pool; a null walker prints each block as
// "\t%p %s size: %x (%p)\n".
typedef void (*tlsf_walker)(void* ptr, size_t size, int used, void* user);
void tlsf_walk_pool(pool_t pool, tlsf_walker walker, void* user);
