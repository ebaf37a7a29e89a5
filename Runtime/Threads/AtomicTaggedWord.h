#pragma once

#include <cstdint>

struct AtomicNode;

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer keys synchronisation by address: the 16-byte compare-and-swap releases at
// the word's address, so an acquire load of the tag half (8 bytes further) is paired with it
// explicitly. On the hardware the ordering holds anyway (x86 loads are acquire loads).
extern "C" void __tsan_acquire(void* address);
#define DERUD_TSAN_ACQUIRE(address) __tsan_acquire((void*)(address))
#else
#define DERUD_TSAN_ACQUIRE(address) ((void)0)
#endif

// The (pointer, tag) word under the lock-free stack, queue and list: a node pointer and a
// 64-bit tag that every successful change increments, changed together by one 16-byte
// compare-and-swap (cmpxchg16b).
//
// Why 16 bytes rather than a 64-bit word with the pointer packed into 48 bits: the job system
// uses the tag as a group's version number and compares fences with it by magnitude, so a
// tag of 16 (or 20, using alignment bits) bits would wrap within seconds of heavy scheduling
// and make long-finished fences look pending again; and a 64-bit tag makes the recycled-node
// problem impossible rather than merely unlikely. Every x86-64 processor this runs on has
// cmpxchg16b.
//
// Reads take the two halves with two 8-byte atomic loads, pointer (acquire) after tag. A pair
// read while the word changes may be one that never existed; that is harmless because every
// decision made on a read is confirmed by a compare-and-swap of the whole word, and tags never
// repeat, so a torn pair can never match. The pointer sits at offset 0 so that the sanitizer
// pairs the acquire load with the compare-and-swap at the same address.
//
// The compare-and-swap is built for cx16 whatever the including module's options are
// (function attribute), and is understood by ThreadSanitizer (__sync builtins on 128 bits).
struct alignas(16) AtomicTaggedWord
{
    AtomicNode* node;
    uint64_t tag;
};

namespace atomic_tagged_word
{
typedef unsigned __int128 Bits;

inline Bits Pack(AtomicNode* node, uint64_t tag)
{
    return (Bits)(uintptr_t)node | ((Bits)tag << 64);
}

inline AtomicTaggedWord Unpack(Bits bits)
{
    AtomicTaggedWord w;
    w.node = (AtomicNode*)(uintptr_t)(uint64_t)bits;
    w.tag = (uint64_t)(bits >> 64);
    return w;
}

inline AtomicTaggedWord Load(const AtomicTaggedWord* word)
{
    AtomicTaggedWord w;
    w.tag = __atomic_load_n(&word->tag, __ATOMIC_RELAXED);
    w.node = __atomic_load_n(&word->node, __ATOMIC_ACQUIRE);
    return w;
}

inline AtomicNode* LoadNode(const AtomicTaggedWord* word)
{
    return __atomic_load_n(&word->node, __ATOMIC_ACQUIRE);
}

inline uint64_t LoadTag(const AtomicTaggedWord* word)
{
    uint64_t tag = __atomic_load_n(&word->tag, __ATOMIC_ACQUIRE);
    DERUD_TSAN_ACQUIRE(word);
    return tag;
}

// Replaces `expected` by `desired` when the word still holds `expected`; otherwise stores
// the word's current value in `expected`. Full barrier either way.
__attribute__((target("cx16"))) inline bool CompareAndSwap(AtomicTaggedWord* word, AtomicTaggedWord& expected,
                                                            AtomicTaggedWord desired)
{
    Bits old = Pack(expected.node, expected.tag);
    Bits seen = __sync_val_compare_and_swap((Bits*)word, old, Pack(desired.node, desired.tag));
    if (seen == old)
        return true;
    expected = Unpack(seen);
    return false;
}

// Replaces the word by `desired` and returns the value it replaced.
inline AtomicTaggedWord Exchange(AtomicTaggedWord* word, AtomicTaggedWord desired)
{
    AtomicTaggedWord expected = Load(word);
    while (!CompareAndSwap(word, expected, desired))
    {
    }
    return expected;
}
}
