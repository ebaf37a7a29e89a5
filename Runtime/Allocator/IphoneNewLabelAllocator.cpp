#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
uint64_t Mix(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

int Log2(size_t value) { return 63 - __builtin_clzll(value); }
constexpr int kMinHeaderLog2 = 4;   // 16 bytes
constexpr int kMaxHeaderLog2 = 30;  // the largest alignment a signed 32-bit value can ask for
constexpr size_t kPeakSampleSize = 65536;
}

IphoneNewLabelAllocator::IphoneNewLabelAllocator()
    : BaseAllocator("IOS new_delete")
{
    // Address-space layout randomisation plus the clock: different in every process, and no
    // system call that could allocate or block this early in start-up.
    timespec ts = {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    int local = 0;
    m_Secret = Mix((uint64_t)(uintptr_t)this ^ Mix((uint64_t)(uintptr_t)&local) ^ Mix((uint64_t)ts.tv_nsec + ((uint64_t)ts.tv_sec << 30)));
}

uint64_t IphoneNewLabelAllocator::ProofFor(const void* user, size_t headerSpace) const
{
    return Mix((uint64_t)(uintptr_t)user ^ m_Secret) + (uint64_t)Log2(headerSpace);
}

size_t IphoneNewLabelAllocator::GetHeaderSpace(const void* ptr) const
{
    if (ptr == nullptr || ((uintptr_t)ptr & 15) != 0)
        return 0;
    if (header_probe::IsNearPageStart(ptr) && !m_PageStartBlocks.Contains(ptr))
        return 0;
    Header header;
    header_probe::ReadBefore<sizeof(Header)>(ptr, &header);
    uint64_t log2 = header.proof - Mix((uint64_t)(uintptr_t)ptr ^ m_Secret);
    if (log2 < kMinHeaderLog2 || log2 > kMaxHeaderLog2)
        return 0;
    return size_t(1) << log2;
}

IphoneNewLabelAllocator::Stripe& IphoneNewLabelAllocator::ThreadStripe(Stripe* stripes)
{
    static constinit std::atomic<unsigned> s_NextStripe{0};
    // Initial-exec: reached on every allocation without a __tls_get_addr call.
    thread_local unsigned t_Stripe __attribute__((tls_model("initial-exec"))) = s_NextStripe.fetch_add(1, std::memory_order_relaxed) % kStripes;
    return stripes[t_Stripe];
}

void IphoneNewLabelAllocator::AddStatistics(size_t size, size_t headerSpace)
{
    Stripe& stripe = ThreadStripe(m_Stripes);
    stripe.allocated.fetch_add(size, std::memory_order_relaxed);
    int count = stripe.count.fetch_add(1, std::memory_order_relaxed);
    if (headerSpace > kHeaderSize)
        stripe.alignedExtra.fetch_add(headerSpace - kHeaderSize, std::memory_order_relaxed);
    // The peak is sampled: summing all stripes on every call would cost what the stripes save,
    // so it is taken for every large block and every 256th allocation of a stripe.
    if (size < kPeakSampleSize && (count & 255) != 0)
        return;
    size_t now = GetAllocatedMemorySize();
    size_t peak = m_Peak.load(std::memory_order_relaxed);
    while (now > peak && !m_Peak.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {
    }
}

void IphoneNewLabelAllocator::RemoveStatistics(size_t size, size_t headerSpace)
{
    Stripe& stripe = ThreadStripe(m_Stripes);
    stripe.allocated.fetch_sub(size, std::memory_order_relaxed);
    stripe.count.fetch_sub(1, std::memory_order_relaxed);
    if (headerSpace > kHeaderSize)
        stripe.alignedExtra.fetch_sub(headerSpace - kHeaderSize, std::memory_order_relaxed);
}

size_t IphoneNewLabelAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;  // stripes wrap when a block is freed on another thread; the sum does not
    for (const Stripe& stripe : m_Stripes)
        total += stripe.allocated.load(std::memory_order_relaxed);
    return total;
}

int IphoneNewLabelAllocator::GetNumberOfAllocations() const
{
    int total = 0;
    for (const Stripe& stripe : m_Stripes)
        total += stripe.count.load(std::memory_order_relaxed);
    return total;
}

size_t IphoneNewLabelAllocator::GetBookKeepingMemorySize() const
{
    size_t extra = 0;
    for (const Stripe& stripe : m_Stripes)
        extra += stripe.alignedExtra.load(std::memory_order_relaxed);
    return (size_t)GetNumberOfAllocations() * kHeaderSize + extra;
}

void* IphoneNewLabelAllocator::Place(void* raw, size_t size, size_t headerSpace)
{
    char* user = (char*)raw + headerSpace;
    if (header_probe::IsNearPageStart(user) && !m_PageStartBlocks.Add(user))
        return nullptr;
    Header* header = GetHeader(user);
    header->size = size;
    header->proof = ProofFor(user, headerSpace);
    return user;
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int align)
{
    size_t headerSpace = align > (int)kHeaderSize ? (size_t)align : kHeaderSize;
    size_t total = 0;
    if (!IsPowerOfTwo(headerSpace) || Log2(headerSpace) > kMaxHeaderLog2 || __builtin_add_overflow(size, headerSpace, &total))
        return nullptr;
    void* raw = nullptr;
    if (headerSpace == kHeaderSize)
    {
        raw = std::malloc(total);
        if (raw != nullptr && !IsPointerAligned(raw, kHeaderSize))
        {
            std::free(raw);
            raw = nullptr;
            if (posix_memalign(&raw, kHeaderSize, total) != 0)
                raw = nullptr;
        }
    }
    else if (posix_memalign(&raw, headerSpace, total) != 0)
        raw = nullptr;
    if (raw == nullptr)
        return nullptr;
    void* user = Place(raw, size, headerSpace);
    if (user == nullptr)
    {
        std::free(raw);
        return nullptr;
    }
    AddStatistics(size, headerSpace);
    return user;
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    size_t headerSpace = GetHeaderSpace(ptr);
    if (headerSpace == 0)
        return false;
    Header* header = GetHeader(ptr);
    RemoveStatistics(header->size, headerSpace);
    // A stale proof must not make the address look live once the system reuses the memory.
    header->proof = 0;
    if (header_probe::IsNearPageStart(ptr))
        m_PageStartBlocks.Remove(ptr);
    std::free((char*)ptr - headerSpace);
    return true;
}

// Always a new block: the system realloc may return memory aligned to less than the 16 bytes the
// header layout needs (the sanitizers' allocators do), and this path is rare (operator new never
// reallocates).
void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (GetHeaderSpace(ptr) == 0)
        return nullptr;
    size_t oldSize = GetHeader(ptr)->size;
    return ReallocateByCopy(ptr, oldSize, size, align);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr) const
{
    return GetHeader(ptr)->size;
}
