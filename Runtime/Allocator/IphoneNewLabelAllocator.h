#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/HeaderProbe.h"

// Serves the global operator new / delete (label 8, "NewDelete") straight from the system
// allocator. Every block carries a 16-byte header before the user pointer: the requested size
// and a proof word, a keyed hash of the user address (with a per-process secret) that also
// encodes the header length. Contains(ptr) recomputes it, so ownership is proven without any
// table or lock; a foreign pointer passes only by a 2^-59 accident. The glibc allocator offers
// no safe "is this mine" query, which is why the header exists. Blocks whose user pointer is
// near a page start are recorded exactly instead (HeaderProbe.h).
//
// Reallocate always moves the block (see the .cpp).
//
// Any thread, lock-free; statistics are atomic. The memory manager constructs the one instance
// once and keeps it for the whole process (also across shut-down and restart), because code on
// threads the engine never registered allocates through operator new at any time.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    IphoneNewLabelAllocator();

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override { TryDeallocate(ptr); }
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override { return GetHeaderSpace(ptr) != 0; }
    size_t GetPtrSize(const void* ptr) const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override { return GetAllocatedMemorySize() + GetBookKeepingMemorySize(); }
    size_t GetPeakAllocatedMemorySize() const override { return m_Peak.load(std::memory_order_relaxed); }
    size_t GetBookKeepingMemorySize() const override;
    int GetNumberOfAllocations() const override;

private:
    struct Header
    {
        size_t size;
        uint64_t proof;
    };
    static constexpr size_t kHeaderSize = sizeof(Header);

    static Header* GetHeader(const void* ptr) { return (Header*)((char*)ptr - kHeaderSize); }
    uint64_t ProofFor(const void* user, size_t headerSpace) const;
    // Bytes from the raw block to the user pointer, or 0 when ptr is not a live block of ours.
    size_t GetHeaderSpace(const void* ptr) const;
    void* Place(void* raw, size_t size, size_t headerSpace);
    void AddStatistics(size_t size, size_t headerSpace);
    void RemoveStatistics(size_t size, size_t headerSpace);

    // Statistics striped over cache lines: every thread of the process allocates here, and one
    // shared counter would make them all contend for its line. A thread always uses one stripe;
    // sums may be read from any thread. The peak is sampled (see AddStatistics).
    struct alignas(64) Stripe
    {
        std::atomic<size_t> allocated{0};
        std::atomic<size_t> alignedExtra{0};  // header bytes beyond 16 of over-aligned blocks
        std::atomic<int> count{0};
    };
    static constexpr int kStripes = 16;
    static Stripe& ThreadStripe(Stripe* stripes);

    uint64_t m_Secret;
    PageStartBlocks m_PageStartBlocks;
    Stripe m_Stripes[kStripes];
    std::atomic<size_t> m_Peak{0};
};
