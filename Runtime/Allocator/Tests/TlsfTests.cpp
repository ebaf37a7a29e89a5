#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Runtime/Allocator/Tests/AllocatorTestSupport.h"
#include "Runtime/Allocator/tlsf.h"

namespace
{
// Pool memory from the system, freed with the fixture.
struct TlsfPool
{
    explicit TlsfPool(size_t bytes) : memory(std::malloc(bytes)), tlsf(tlsf_create_with_pool(memory, bytes)) {}
    ~TlsfPool() { std::free(memory); }
    bool IsSound() const { return tlsf_check(tlsf) == 0 && tlsf_check_pool(tlsf_get_pool(tlsf)) == 0; }
    void* memory;
    tlsf_t tlsf;
};
}

TEST(Tlsf, PoolLimitsFollowTheLayoutOf64BitBlocks)
{
    // Control: 32-byte null block, 4-byte first-level bitmap, 25 second-level bitmaps and
    // 25 x 32 list heads of 8 bytes; the pool adds two size words and the smallest block 24 bytes.
    EXPECT_EQ(6536u, tlsf_size());
    EXPECT_EQ(16u, tlsf_pool_overhead());
    EXPECT_EQ(8u, tlsf_alloc_overhead());
    EXPECT_EQ(6576u, tlsf_min_pool_memory());

    std::vector<char> memory(8192);
    void* aligned = (void*)(((uintptr_t)memory.data() + 7) & ~(uintptr_t)7);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, tlsf_create_with_pool(aligned, tlsf_min_pool_memory() - 1));
    EXPECT_TRUE(Contains(console.Stop(), "tlsf_create: Pool size must be between 6576 and"));
    EXPECT_NE(nullptr, tlsf_create_with_pool(aligned, tlsf_min_pool_memory()));
}

TEST(Tlsf, SmallestPoolServesOneSmallestBlock)
{
    TlsfPool pool(tlsf_min_pool_memory());
    ASSERT_NE(nullptr, pool.tlsf);
    void* p = tlsf_malloc(pool.tlsf, 1);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(24u, tlsf_block_size(p));
    EXPECT_EQ(nullptr, tlsf_malloc(pool.tlsf, 1));
    EXPECT_TRUE(tlsf_free(pool.tlsf, p));
    EXPECT_TRUE(pool.IsSound());
}

TEST(Tlsf, MemalignRejectsZeroAndOversizedRequests)
{
    TlsfPool pool(65536);
    EXPECT_EQ(nullptr, tlsf_memalign(pool.tlsf, 16, 0));
    EXPECT_EQ(nullptr, tlsf_memalign(pool.tlsf, 16, size_t(1) << 32));
    EXPECT_EQ(nullptr, tlsf_memalign(pool.tlsf, 16, SIZE_MAX));
    EXPECT_EQ(nullptr, tlsf_memalign(pool.tlsf, 16, 70000));
    EXPECT_TRUE(pool.IsSound());
}

TEST(Tlsf, MemalignHonoursEveryAlignmentAndLeavesNoHoles)
{
    TlsfPool pool(1 << 20);
    std::vector<void*> blocks;
    for (size_t align : {16, 32, 64, 128, 256, 4096})
    {
        for (size_t size : {1, 24, 25, 100, 255, 256, 1000, 5000})
        {
            void* p = tlsf_memalign(pool.tlsf, align, size);
            ASSERT_NE(nullptr, p) << align << " " << size;
            EXPECT_TRUE(IsAligned(p, align)) << align << " " << size;
            EXPECT_GE(tlsf_block_size(p), size);
            blocks.push_back(p);
        }
        ASSERT_TRUE(pool.IsSound()) << align;
    }
    for (void* p : blocks)
        EXPECT_TRUE(tlsf_free(pool.tlsf, p));
    ASSERT_TRUE(pool.IsSound());
    // Everything merged back into one free block: the whole pool can be taken again.
    size_t whole = (1 << 20) - tlsf_size() - tlsf_pool_overhead();
    void* all = tlsf_malloc(pool.tlsf, whole / 2 + 1000);
    EXPECT_NE(nullptr, all);
}

TEST(Tlsf, FreeingAFreeBlockIsRefused)
{
    TlsfPool pool(65536);
    void* a = tlsf_malloc(pool.tlsf, 100);
    void* b = tlsf_malloc(pool.tlsf, 100);  // keeps a from merging with the rest
    ASSERT_TRUE(tlsf_free(pool.tlsf, a));
    EXPECT_FALSE(tlsf_free(pool.tlsf, a));
    EXPECT_TRUE(tlsf_free(pool.tlsf, b));
    EXPECT_TRUE(pool.IsSound());
}

TEST(Tlsf, ReallocGrowsInPlaceIntoAFreeNeighbourAndMovesOtherwise)
{
    TlsfPool pool(65536);
    void* a = tlsf_memalign(pool.tlsf, 16, 64);
    FillPattern(a, 64, 1);
    void* grown = tlsf_realloc_align(pool.tlsf, a, 16, 1000);
    EXPECT_EQ(a, grown);  // the rest of the pool follows a
    EXPECT_TRUE(HasPattern(grown, 64, 1));

    void* fence = tlsf_memalign(pool.tlsf, 16, 64);
    ASSERT_NE(nullptr, fence);
    void* moved = tlsf_realloc_align(pool.tlsf, grown, 16, 4000);
    ASSERT_NE(nullptr, moved);
    EXPECT_NE(grown, moved);
    EXPECT_TRUE(HasPattern(moved, 64, 1));

    void* shrunk = tlsf_realloc_align(pool.tlsf, moved, 16, 100);
    EXPECT_EQ(moved, shrunk);
    EXPECT_LT(tlsf_block_size(shrunk), 4000u);
    // A request the pool cannot meet leaves the block as it was.
    EXPECT_EQ(nullptr, tlsf_realloc_align(pool.tlsf, shrunk, 16, 60000));
    EXPECT_TRUE(HasPattern(shrunk, 64, 1));
    EXPECT_TRUE(pool.IsSound());
}

TEST(Tlsf, RandomOperationsKeepThePoolConsistent)
{
    TlsfPool pool(1 << 20);
    struct Live { void* ptr; size_t size; uint32_t seed; };
    std::vector<Live> live;
    TestRandom random(7);
    for (uint32_t step = 0; step < 20000; ++step)
    {
        size_t action = random.Below(10);
        if (action < 5 || live.empty())
        {
            size_t size = 1 + random.Below(random.Below(4) == 0 ? 20000 : 300);
            size_t align = size_t(16) << random.Below(4);
            void* p = tlsf_memalign(pool.tlsf, align, size);
            if (p == nullptr)
                continue;
            ASSERT_TRUE(IsAligned(p, align));
            FillPattern(p, size, step);
            live.push_back({p, size, step});
        }
        else if (action < 8)
        {
            size_t i = random.Below(live.size());
            ASSERT_TRUE(HasPattern(live[i].ptr, live[i].size, live[i].seed)) << step;
            ASSERT_TRUE(tlsf_free(pool.tlsf, live[i].ptr));
            live[i] = live.back();
            live.pop_back();
        }
        else
        {
            size_t i = random.Below(live.size());
            size_t size = 1 + random.Below(5000);
            void* p = tlsf_realloc_align(pool.tlsf, live[i].ptr, 16, size);
            if (p == nullptr)
                continue;
            size_t kept = size < live[i].size ? size : live[i].size;
            ASSERT_TRUE(HasPattern(p, kept, live[i].seed)) << step;
            FillPattern(p, size, step);
            live[i] = {p, size, step};
        }
        if (step % 1000 == 0)
        {
            ASSERT_TRUE(pool.IsSound()) << step;
        }
    }
    for (const Live& l : live)
        ASSERT_TRUE(tlsf_free(pool.tlsf, l.ptr));
    EXPECT_TRUE(pool.IsSound());
}

TEST(Tlsf, WalkVisitsEveryBlockAndTheDefaultWalkerPrintsThem)
{
    TlsfPool pool(65536);
    void* a = tlsf_malloc(pool.tlsf, 100);
    void* b = tlsf_malloc(pool.tlsf, 200);
    int used = 0;
    int total = 0;
    struct Counts { int* used; int* total; } counts{&used, &total};
    tlsf_walk_pool(tlsf_get_pool(pool.tlsf), [](void*, size_t, int isUsed, void* user) {
        Counts* c = (Counts*)user;
        ++*c->total;
        *c->used += isUsed;
    }, &counts);
    EXPECT_EQ(2, used);
    EXPECT_EQ(3, total);  // a, b and the free rest

    ConsoleCapture console;
    tlsf_walk_pool(tlsf_get_pool(pool.tlsf), nullptr, nullptr);
    const std::string& text = console.Stop();
    EXPECT_TRUE(Contains(text, " used size: 68 (")) << text;  // 100 rounded to 8 is 104 = 0x68
    EXPECT_TRUE(Contains(text, " used size: c8 (")) << text;
    EXPECT_TRUE(Contains(text, " free size: ")) << text;
    tlsf_free(pool.tlsf, a);
    tlsf_free(pool.tlsf, b);
}
