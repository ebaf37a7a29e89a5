#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Host/UI/ProcessHeap.h"

namespace
{
struct Mapped
{
    size_t blocks;
    size_t bytes;
};

Mapped OwnMappings()
{
    const struct mallinfo2 info = mallinfo2();
    return {info.hblks, info.hblkhd};
}

void* Touched(size_t size)
{
    void* block = std::malloc(size);
    if (block != nullptr)
        std::memset(block, 1, size);
    return block;
}

// After a frame-sized block was freed, a picture-sized one is still mapped on its own and given
// back whole when freed, and so is a block at the threshold; one below it comes from the heap.
// Run in a process of its own: a heap that earlier tests left with large free blocks serves
// large requests from them. Answers the number of failed checks.
int CheckLargeBlocksAfterALargerOneWasFreed()
{
    alarm(30);
    ProcessHeap::KeepLargeBlocksMappedOnTheirOwn();
    std::free(Touched(16 << 20));
    struct Case
    {
        size_t size;
        bool ownMapping;
    };
    const Case cases[] = {{1280 * 720 * 4, true}, {ProcessHeap::kOwnMappingThreshold, true}, {ProcessHeap::kOwnMappingThreshold / 2, false}};
    int failures = 0;
    for (const Case& c : cases)
    {
        const Mapped before = OwnMappings();
        void* block = Touched(c.size);
        const Mapped during = OwnMappings();
        std::free(block);
        const Mapped after = OwnMappings();
        const bool mapped = during.blocks == before.blocks + 1 && during.bytes >= before.bytes + c.size;
        const bool givenBack = after.blocks == before.blocks && after.bytes == before.bytes;
        if (block == nullptr || mapped != c.ownMapping || (c.ownMapping && !givenBack))
        {
            std::fprintf(stderr, "a block of %zu bytes: mapped on its own %d (expected %d), given back %d\n", c.size, mapped, c.ownMapping, givenBack);
            ++failures;
        }
    }
    return failures;
}
}

TEST(ShellProcessHeap, LargeBlocksStayMappedOnTheirOwnAfterALargerOneWasFreed)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer serves malloc from its own allocator: the C library's heap, whose
    // mappings this reads, is not the one the blocks come from.
    GTEST_SKIP() << "AddressSanitizer's allocator replaces the C library's heap measured here";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(CheckLargeBlocksAfterALargerOneWasFreed()), ::testing::ExitedWithCode(0), "");
}
