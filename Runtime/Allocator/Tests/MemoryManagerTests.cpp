/*
 * Exercises the shared memory manager through labelled malloc, realloc and free calls, the macros
 * for them, and plain new and delete. Where a block landed is checked by asking the manager who
 * owns its address. Tests on the MemoryManagerActive fixture expect a started manager; the
 * Inactive and Lifecycle ones begin with it stopped, when a single fallback allocator serves the
 * labels. Since the manager is shared, tests that check counts take a baseline first and compare
 * against it. A thread that wants its own stack allocator calls ThreadInitialize before using it
 * and ThreadCleanup at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Allocator/DerudDefaultAllocator.h"
#include "Runtime/Allocator/LowLevelDefaultAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SystemAllocatorMode.h"
#include "Runtime/Allocator/RetiredAllocatorBlocks.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/Tests/AllocatorTestSupport.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

namespace
{
MemoryManager& Manager() { return GetMemoryManager(); }

// Looks the owner up by address and not by label, so a test sees where a block really came from. A
// block without an owner gives "none" instead of null, which keeps the string comparisons readable
// when they fail.
const char* OwnerName(const void* ptr)
{
    BaseAllocator* owner = Manager().GetAllocatorContainingPtr(ptr);
    return owner != nullptr ? owner->GetName() : "none";
}

// Equals 4294967312. Cut to 32 bits it would be 16, so a size that passes through a 32-bit
// variable on its way shows up as a far too small block.
constexpr size_t kFourGiBAndMore = (size_t(4) << 30) + 16;

// A custom allocator that serves nothing: every request fails.
class RefusingAllocator : public BaseAllocator
{
public:
    RefusingAllocator() : BaseAllocator("REFUSING") {}
    void* Allocate(size_t, int) override { return nullptr; }
    void* Reallocate(void*, size_t, int) override { return nullptr; }
    void Deallocate(void*) override {}
    // Claims no address, so a search by address does not name this allocator as an owner while it
    // sits in a custom slot.
    bool Contains(const void*) const override { return false; }
    size_t GetPtrSize(const void*) const override { return 0; }
};
}

typedef ActiveMemoryManagerTest MemoryManagerActive;

TEST_F(MemoryManagerActive, RegistersTheDefaultAllocatorsInOrder)
{
    const char* expected[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    // Stops the test when the count is wrong, because the loop below asks for indexes 0 to 6.
    ASSERT_EQ(7, Manager().GetAllocatorCount());
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(expected[i], Manager().GetAllocatorAt(i)->GetName());
    EXPECT_GE(Manager().GetAllocatorAt(0)->GetAllocatorIdentifier(), 17);
}

// Checks each route twice: once by asking for the label's allocator, and once by allocating under
// the label and looking up who owns the result. The two could differ if the allocation path chose
// its allocator in another way than GetAllocator does.
TEST_F(MemoryManagerActive, RoutesEveryLabelToItsAllocator)
{
    struct Route { MemLabelIdentifier label; const char* allocator; };
    const Route routes[] = {
        {kMemTempLabels, "ALLOC_DEFAULT"}, {kMemTempAlloc, "ALLOC_TEMP_THREAD"}, {kMemTempJobAlloc, "ALLOC_TEMP_JOB"},
        {kMemTempOverflow, "ALLOC_DEFAULT"}, {kMemDefault, "ALLOC_DEFAULT"}, {kMemNewDelete, "IOS new_delete"},
        {kMemManager, "ALLOC_DEFAULT"}, {kMemDynamicGeometry, "ALLOC_GFX"}, {kMemVertexData, "ALLOC_GFX"},
        {kMemImmediateGeometry, "ALLOC_GFX"}, {kMemGeometry, "ALLOC_GFX"}, {kMemBatchedGeometry, "ALLOC_GFX"},
        {kMemParticles, "ALLOC_DEFAULT"}, {kMemTexture, "ALLOC_GFX"}, {kMemShader, "ALLOC_DEFAULT"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"}, {kMemProfiler, "ALLOC_PROFILER"}, {kMemMemoryProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER"}, {kMemCulling, "ALLOC_DEFAULT"}, {kMemString, "ALLOC_DEFAULT"},
        {kMemEditorMetric, "ALLOC_DEFAULT"},
    };
    for (const Route& r : routes)
    {
        EXPECT_STREQ(r.allocator, Manager().GetAllocator(r.label)->GetName()) << r.label;
        void* p = malloc_internal(24, 16, r.label, 0, __FILE__, __LINE__);
        ASSERT_NE(nullptr, p) << r.label;
        EXPECT_STREQ(r.allocator, OwnerName(p)) << r.label;
        free_alloc_internal(p, r.label);
    }
    // Labels without an allocator give null: a custom slot nobody has filled, a number past the
    // built-in labels, and a negative one, which must not be used as an index.
    EXPECT_EQ(nullptr, Manager().GetAllocator((MemLabelIdentifier)kMemFirstCustomLabel));
    EXPECT_EQ(nullptr, Manager().GetAllocator((MemLabelIdentifier)200));
    EXPECT_EQ(nullptr, Manager().GetAllocator((MemLabelIdentifier)-1));
}

namespace
{
// Shared by the active and the inactive test, since the rule has to hold for the fallback
// allocator too; state only marks the failure messages. Requests below 16, zero and negative ones
// included, are raised to 16, and larger powers of two are kept: 4 gives 16, 64 gives 64.
void ExpectAlignmentRules(const char* state)
{
    struct Case { int requested; size_t expected; };
    const Case cases[] = {{-8, 16}, {0, 16}, {1, 16}, {4, 16}, {8, 16}, {16, 16}, {32, 32}, {64, 64}, {256, 256}, {4096, 4096}};
    const MemLabelIdentifier labels[] = {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemNewDelete, kMemBaseObject, kMemTexture};
    for (MemLabelIdentifier label : labels)
    {
        for (const Case& c : cases)
        {
            void* p = malloc_internal(40, c.requested, label, 0, __FILE__, __LINE__);
            ASSERT_NE(nullptr, p) << state << " " << label << " " << c.requested;
            EXPECT_TRUE(IsAligned(p, c.expected)) << state << " " << label << " " << c.requested;
            FillPattern(p, 40, 1);
            // Growing from 40 to 3000 bytes makes it likely that the block moves, so the new
            // address must meet the alignment again and the first 40 bytes must have been carried
            // over.
            void* q = realloc_internal(p, 3000, c.requested, label, 0, __FILE__, __LINE__);
            ASSERT_NE(nullptr, q);
            EXPECT_TRUE(IsAligned(q, c.expected)) << state << " " << label << " " << c.requested;
            EXPECT_TRUE(HasPattern(q, 40, 1));
            free_alloc_internal(q, label);
        }
    }
    EXPECT_EQ(16, MemoryManager::RaiseAlignment(4));
    EXPECT_EQ(16, MemoryManager::RaiseAlignment(16));
    EXPECT_EQ(32, MemoryManager::RaiseAlignment(32));
}
}

TEST_F(MemoryManagerActive, RaisesAlignmentsToAtLeast16)
{
    ExpectAlignmentRules("active");
}

// Uses no fixture, so the manager is not started and the same rules are checked against the
// fallback allocator.
TEST(MemoryManagerInactive, RaisesAlignmentsToAtLeast16)
{
    SKIP_IN_SYSTEM_ALLOCATOR_MODE();
    ExpectAlignmentRules("inactive");
}

TEST_F(MemoryManagerActive, InvalidAlignmentIsAnErrorNotACrash)
{
    ConsoleCapture console;
    // 48 is above the minimum of 16 but is not a power of two (32 + 16), so raising does not
    // repair it. The call returns null and writes a console message.
    EXPECT_EQ(nullptr, malloc_internal(40, 48, kMemDefault, 0, __FILE__, __LINE__));
    EXPECT_TRUE(Contains(console.Stop(), "Invalid alignment in memory allocator"));
}

TEST_F(MemoryManagerActive, ZeroSizedRequestsGetRealBlocks)
{
    // A request for 0 bytes is served as 1 byte, so the caller gets a real block with an owner,
    // which has to be freed like any other.
    void* p = malloc_internal(0, 16, kMemDefault, 0, __FILE__, __LINE__);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1u, Manager().GetAllocatorContainingPtr(p)->GetPtrSize(p));
    free_alloc_internal(p, kMemDefault);

    void* n = operator new(0);
    EXPECT_STREQ("IOS new_delete", OwnerName(n));
    // Plain new and new[] turn a size of 0 into 4 bytes, while the nothrow form below turns it
    // into 1. The recorded sizes tell the two paths apart.
    EXPECT_EQ(4u, Manager().GetAllocatorContainingPtr(n)->GetPtrSize(n));
    operator delete(n);
    void* a = operator new[](0);
    EXPECT_EQ(4u, Manager().GetAllocatorContainingPtr(a)->GetPtrSize(a));
    operator delete[](a);
    void* nothrowBlock = operator new(0, std::nothrow);
    EXPECT_EQ(1u, Manager().GetAllocatorContainingPtr(nothrowBlock)->GetPtrSize(nothrowBlock));
    operator delete(nothrowBlock);
}

TEST_F(MemoryManagerActive, AlignedNewRoutesThroughTheManager)
{
    // An alignment of 256 is above what ordinary new promises, so the language calls the aligned
    // form of operator new. The size of Wide is rounded up from 300 to 512, the next multiple of
    // its alignment.
    struct alignas(256) Wide { char bytes[300]; };
    Wide* w = new Wide();
    EXPECT_TRUE(IsAligned(w, 256));
    EXPECT_STREQ("IOS new_delete", OwnerName(w));
    delete w;
}

namespace
{
// On 64-bit the guard is "size + raised alignment + 65536 overflows size_t", not 32 bits.
void ExpectOverflowGuard(MemLabelIdentifier label)
{
    struct Case { size_t size; int align; };
    // Each entry makes the guard's sum wrap. The second is the smallest refused size for alignment
    // 16: SIZE_MAX - 65536 - 16 + 1, plus 16 and 65536, is SIZE_MAX + 1, which wraps to 0. The
    // third is the same limit for alignment 64. In the last, alignment 4 counts as 16 and the sum
    // wraps to 15.
    const Case refused[] = {{SIZE_MAX, 16}, {SIZE_MAX - 65536 - 16 + 1, 16}, {SIZE_MAX - 65536 - 64 + 1, 64}, {SIZE_MAX - 65536, 4}};
    for (const Case& c : refused)
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, malloc_internal(c.size, c.align, label, 0, __FILE__, __LINE__));
        void* block = malloc_internal(16, 16, label, 0, __FILE__, __LINE__);
        // A refused reallocation returns null and leaves the old block alive, so the block still
        // has to be freed on the next line.
        EXPECT_EQ(nullptr, realloc_internal(block, c.size, c.align, label, 0, __FILE__, __LINE__));
        free_alloc_internal(block, label);
        const std::string& text = console.Stop();
        EXPECT_TRUE(Contains(text, "Overflow in memory allocator")) << c.size;
        // Without the out-of-memory text it is clear that the guard turned the request down, and
        // not an allocator that had tried and failed.
        EXPECT_FALSE(Contains(text, "Could not allocate memory")) << c.size;
    }
    // One byte less passes the guard and fails in the allocator instead: silently with option 1.
    ConsoleCapture console;
    // Here the sum is exactly SIZE_MAX, the largest value that does not wrap. The option asks for
    // a quiet null, so neither of the two messages may appear.
    EXPECT_EQ(nullptr, malloc_internal(SIZE_MAX - 65536 - 16, 16, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    const std::string& text = console.Stop();
    EXPECT_FALSE(Contains(text, "Overflow in memory allocator")) << text;
    EXPECT_FALSE(Contains(text, "Could not allocate memory")) << text;
}
}

TEST_F(MemoryManagerActive, RequestsNearTheSizeLimitAreRefusedAsOverflow)
{
    // These four labels lead to four different allocators, and the guard has to stand in front of
    // each of them.
    for (MemLabelIdentifier label : {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemNewDelete})
        ExpectOverflowGuard(label);
}

TEST(MemoryManagerInactive, RequestsNearTheSizeLimitAreRefusedAsOverflow)
{
    SKIP_IN_SYSTEM_ALLOCATOR_MODE();
    ExpectOverflowGuard(kMemDefault);
}

TEST_F(MemoryManagerActive, RequestsBeyond4GiBAreServedWithTheirFullSize)
{
    for (MemLabelIdentifier label : {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemNewDelete})
    {
        // The two small temporary allocators are included on purpose: a block of this size cannot
        // come from their usual memory and has to be passed on without losing the upper half of
        // its size.
        char* p = (char*)malloc_internal(kFourGiBAndMore, 16, label, 0, __FILE__, __LINE__);
        ASSERT_NE(nullptr, p) << label;
        p[0] = 1;
        // Writes to offset 4294967311, the last byte asked for. If less memory had been reserved
        // than the recorded size says, this write would land outside the block.
        p[kFourGiBAndMore - 1] = 2;
        EXPECT_EQ(kFourGiBAndMore, Manager().GetAllocatorContainingPtr(p)->GetPtrSize(p)) << label;
        free_alloc_internal(p, label);
    }
}

// A temporary block freed twice is reported the second time and the process goes on, also for
// a block too large for the linear allocator's blocks, whose header is gone with it.
TEST_F(MemoryManagerActive, FreeingATemporaryBlockTwiceIsReportedAndChangesNothing)
{
    SKIP_IN_SYSTEM_ALLOCATOR_MODE();
    // 100 bytes fit into one of the linear allocator's blocks and 300000 do not, so both ways of
    // recognising a stale pointer are covered.
    for (size_t size : {size_t(100), size_t(300000)})
    {
        void* p = malloc_internal(size, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
        ASSERT_NE(nullptr, p) << size;
        free_alloc_internal(p, kMemTempJobAlloc);
        // Capturing starts after the first, valid free, so the message can only come from the
        // second one.
        ConsoleCapture console;
        free_alloc_internal(p, kMemTempJobAlloc);
        EXPECT_TRUE(Contains(console.Stop(), "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!")) << size;
        // A further allocation and free of the same size shows that the rejected free left the
        // allocator's counts usable.
        void* next = malloc_internal(size, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
        ASSERT_NE(nullptr, next) << size;
        free_alloc_internal(next, kMemTempJobAlloc);
    }
}

TEST_F(MemoryManagerActive, OutOfMemoryReportText)
{
    // Lives on the test's stack, and the manager holds its address until RemoveCustomAllocator is
    // called at the end of the test. Leaving the function with the slot still filled would leave a
    // dangling pointer in the manager.
    RefusingAllocator refusing;
    int label = Manager().AddCustomAllocator(&refusing);
    ASSERT_GE(label, kMemFirstCustomLabel);

    char report[MemoryManager::kOutOfMemoryReportCapacity];
    // Formats a report for made-up values, without a failing request, so its text can be compared
    // exactly. The alignment, label, line and file given here come back in the expected string
    // below.
    Manager().FormatOutOfMemoryReport(report, sizeof(report), 123456, 32, kMemBaseObject, 77, "Some/File.cpp");
    std::string expected =
        "Could not allocate memory: System out of memory!\n"
        "Trying to allocate: 123456B with 32 alignment. MemoryLabel: BaseObject\n"
        "Allocation happend at: Line:77 in Some/File.cpp\n"
        "Memory overview\n\n";
    // Builds the overview lines in registration order from the allocators' own numbers, since
    // these depend on what ran before and cannot be written down as constants.
    for (int i = 0; i < Manager().GetAllocatorCount(); ++i)
    {
        BaseAllocator* a = Manager().GetAllocatorAt(i);
        char line[256];
        std::snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", a->GetName(),
                      a->GetAllocatedMemorySize(), a->GetPeakAllocatedMemorySize(), a->GetReservedMemorySize());
        expected += line;
    }
    // The new/delete statistics move with every allocation of the test itself; compare up to them.
    std::string actual = report;
    // Cutting at the third allocator leaves the heading and the lines of ALLOC_DEFAULT and
    // ALLOC_TEMP_JOB for the exact comparison. The later part is only checked for one known line
    // and the final newline.
    size_t cut = expected.find("[ IOS new_delete ]");
    ASSERT_NE(std::string::npos, cut);
    EXPECT_EQ(expected.substr(0, cut), actual.substr(0, cut));
    EXPECT_TRUE(Contains(actual, "[ ALLOC_TEMP_THREAD ] used: "));
    EXPECT_EQ('\n', actual.back());

    // A failing request prints the report and logs it; custom labels are named "Custom".
    ConsoleCapture console;
    // The first request reaches the refusing allocator and the second uses a label that has no
    // allocator. Both must end in the same report, told apart by their line numbers 12 and 13.
    EXPECT_EQ(nullptr, malloc_internal(64, 16, (MemLabelIdentifier)label, 0, "Caller.cpp", 12));
    EXPECT_EQ(nullptr, malloc_internal(64, 16, (MemLabelIdentifier)200, 0, "Caller.cpp", 13));
    const std::string& text = console.Stop();
    EXPECT_TRUE(Contains(text, "Could not allocate memory: System out of memory!\nTrying to allocate: 64B with 16 alignment. MemoryLabel: Custom\n"
                               "Allocation happend at: Line:12 in Caller.cpp\nMemory overview\n\n[ ALLOC_DEFAULT ] used: ")) << text;
    EXPECT_TRUE(Contains(text, "Allocation happend at: Line:13 in Caller.cpp\n")) << text;
    EXPECT_TRUE(Manager().RemoveCustomAllocator(label));
    // The slot is already empty, so a second removal reports false.
    EXPECT_FALSE(Manager().RemoveCustomAllocator(label));
}

TEST_F(MemoryManagerActive, ExhaustionReportsUnlessNullWasAskedFor)
{
    {
        ConsoleCapture console;
        // 1 << 62 is 4611686018427387904. Adding 16 and 65536 stays far below the 64-bit limit, so
        // the request passes the overflow guard and fails for lack of memory, which is the path
        // that prints the report.
        EXPECT_EQ(nullptr, DERUD_MALLOC(kMemTexture, size_t(1) << 62));
        EXPECT_TRUE(Contains(console.Stop(), "Trying to allocate: 4611686018427387904B with 16 alignment. MemoryLabel: Texture\n"));
    }
    ConsoleCapture console;
    EXPECT_EQ(nullptr, DERUD_MALLOC_NULL(kMemTexture, size_t(1) << 62));
    void* p = DERUD_MALLOC(kMemDefault, 100);
    EXPECT_EQ(nullptr, realloc_internal(p, size_t(1) << 62, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    EXPECT_FALSE(Contains(console.Stop(), "Could not allocate memory"));
    DERUD_FREE(kMemDefault, p);  // the failed reallocation left it valid
    // Plain new must not return null, so exhaustion has to come out as an exception.
    EXPECT_THROW((void)operator new(size_t(1) << 62), std::bad_alloc);
}

TEST_F(MemoryManagerActive, TempAllocOnAThreadWithoutStackAllocatorUsesTempOverflow)
{
    // This thread never calls ThreadInitialize, so it has no stack allocator. Its TempAlloc
    // requests are served under TempOverflow, which leads to ALLOC_DEFAULT, and both the
    // reallocation and the free must find the block there although the label still says TempAlloc.
    std::thread unregistered([] {
        EXPECT_EQ(nullptr, Manager().GetThreadTempAllocator());
        void* p = DERUD_MALLOC(kMemTempAlloc, 100);
        ASSERT_NE(nullptr, p);
        EXPECT_STREQ("ALLOC_DEFAULT", OwnerName(p));
        void* q = DERUD_REALLOC(kMemTempAlloc, p, 5000);
        EXPECT_STREQ("ALLOC_DEFAULT", OwnerName(q));
        DERUD_FREE(kMemTempAlloc, q);
    });
    unregistered.join();
}

TEST_F(MemoryManagerActive, EveryThreadGetsItsOwnStackAllocator)
{
    StackAllocator* mainStack = Manager().GetThreadTempAllocator();
    ASSERT_NE(nullptr, mainStack);
    EXPECT_EQ(MemoryManager::kMainThreadTempBlockSize, mainStack->GetBlockSize());
    EXPECT_EQ(kMemTempJobAlloc, mainStack->GetOverflowLabel());
    // Taken before the thread starts. A thread's set-up shows as exactly one more block under this
    // label, and its clean-up must bring the number back.
    int managerBlocks = Manager().GetAllocator(kMemManager)->GetNumberOfAllocations();

    std::thread engineThread([mainStack, managerBlocks] {
        // An argument of 0 selects the default size kThreadTempBlockSize; any other size used here
        // is taken as given, as the 262144 further down shows.
        Manager().ThreadInitialize(0);
        StackAllocator* stack = Manager().GetThreadTempAllocator();
        ASSERT_NE(nullptr, stack);
        EXPECT_NE(mainStack, stack);
        EXPECT_EQ(MemoryManager::kThreadTempBlockSize, stack->GetBlockSize());
        EXPECT_EQ(kMemTempOverflow, stack->GetOverflowLabel());
        void* p = DERUD_MALLOC(kMemTempAlloc, 100);
        // The first block of a fresh stack begins 16 bytes after the start of its memory, which
        // proves that it came from this thread's own stack and not from the overflow label.
        EXPECT_EQ(stack->GetBlockStart() + 16, (char*)p);
        DERUD_FREE(kMemTempAlloc, p);
        EXPECT_EQ(managerBlocks + 1, Manager().GetAllocator(kMemManager)->GetNumberOfAllocations());
        Manager().ThreadCleanup();
        EXPECT_EQ(nullptr, Manager().GetThreadTempAllocator());
        EXPECT_EQ(managerBlocks, Manager().GetAllocator(kMemManager)->GetNumberOfAllocations());
    });
    engineThread.join();

    std::thread sized([] {
        Manager().ThreadInitialize(262144);
        EXPECT_EQ(262144u, Manager().GetThreadTempAllocator()->GetBlockSize());
        // Changes the size while the stack holds no blocks. Only the calling thread's stack is
        // affected, which the last check of the test confirms for the main thread.
        Manager().SetTempAllocatorSize(131072);
        EXPECT_EQ(131072u, Manager().GetThreadTempAllocator()->GetBlockSize());
        Manager().ThreadCleanup();
    });
    sized.join();
    EXPECT_EQ(mainStack, Manager().GetThreadTempAllocator());  // the main thread's is untouched
}

TEST_F(MemoryManagerActive, MainThreadStackGrowsToItsOverflowPeakAtFrameMaintenance)
{
    StackAllocator* stack = Manager().GetThreadTempAllocator();
    // 2097152 bytes do not fit into the main thread's stack at this point, so the block is served
    // by the overflow label instead.
    void* big = DERUD_MALLOC(kMemTempAlloc, 2 * 1048576);
    EXPECT_TRUE(stack->IsOverflowAllocation(big));
    EXPECT_STREQ("ALLOC_TEMP_JOB", OwnerName(big));  // the main thread overflows into TempJobAlloc
    DERUD_FREE(kMemTempAlloc, big);
    // The overflow block is freed before maintenance runs. Maintenance then enlarges the stack to
    // 3145728 bytes, and a repeated request for 2097152 bytes fits inside it.
    Manager().ThreadTempAllocFrameMaintenance();
    EXPECT_EQ(3u * 1048576, stack->GetBlockSize());
    void* fits = DERUD_MALLOC(kMemTempAlloc, 2 * 1048576);
    EXPECT_FALSE(stack->IsOverflowAllocation(fits));
    DERUD_FREE(kMemTempAlloc, fits);
}

// Follows the block count through both special cases: a null pointer makes the call an allocation
// (count + 1), and size 0 makes it a free that returns null and restores the count.
TEST_F(MemoryManagerActive, ReallocateOfNullAllocatesAndToZeroFrees)
{
    int before = Manager().GetAllocator(kMemDefault)->GetNumberOfAllocations();
    void* p = realloc_internal(nullptr, 100, 16, kMemDefault, 0, __FILE__, __LINE__);
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("ALLOC_DEFAULT", OwnerName(p));
    EXPECT_EQ(before + 1, Manager().GetAllocator(kMemDefault)->GetNumberOfAllocations());
    EXPECT_EQ(nullptr, realloc_internal(p, 0, 16, kMemDefault, 0, __FILE__, __LINE__));
    EXPECT_EQ(before, Manager().GetAllocator(kMemDefault)->GetNumberOfAllocations());
}

// The label passed to a reallocation names the destination. When the block belongs to another
// allocator, its contents are copied to a new block there and the old one is released.
TEST_F(MemoryManagerActive, ReallocateUnderAnotherLabelMovesTheBlockToThatLabel)
{
    struct Case { MemLabelIdentifier from; MemLabelIdentifier to; const char* owner; };
    const Case cases[] = {
        {kMemBaseObject, kMemDefault, "ALLOC_DEFAULT"}, {kMemDefault, kMemTexture, "ALLOC_GFX"},
        {kMemTempAlloc, kMemString, "ALLOC_DEFAULT"}, {kMemTempJobAlloc, kMemDefault, "ALLOC_DEFAULT"},
        {kMemDefault, kMemTempJobAlloc, "ALLOC_TEMP_JOB"}, {kMemNewDelete, kMemProfiler, "ALLOC_PROFILER"},
        {kMemBaseObject, kMemTempOverflow, "ALLOC_DEFAULT"},
    };
    for (const Case& c : cases)
    {
        BaseAllocator* oldOwner = Manager().GetAllocator(c.from);
        // Read before the allocation, so an equal count after the reallocation means that the
        // source block was released and not just copied.
        int oldCount = oldOwner->GetNumberOfAllocations();
        void* p = malloc_internal(300, 16, c.from, 0, __FILE__, __LINE__);
        FillPattern(p, 300, 8);
        void* q = realloc_internal(p, 1000, 16, c.to, 0, __FILE__, __LINE__);
        ASSERT_NE(nullptr, q);
        EXPECT_STREQ(c.owner, OwnerName(q)) << c.from << " -> " << c.to;
        EXPECT_TRUE(HasPattern(q, 300, 8)) << c.from << " -> " << c.to;
        // Counts are compared only for blocks that start under BaseObject or Default. The
        // new/delete count also moves with allocations the test code makes behind the scenes.
        if (c.from != kMemNewDelete && c.from != kMemTempJobAlloc && c.from != kMemTempAlloc)
        {
            EXPECT_EQ(oldCount, oldOwner->GetNumberOfAllocations()) << c.from << " -> " << c.to;
        }
        free_alloc_internal(q, c.to);
    }
}

// The label given to a free is only a hint. If its allocator does not own the address, the manager
// looks for the one that does, and the BaseObject count returning to its baseline shows that the
// right one was reached.
TEST_F(MemoryManagerActive, FreeingUnderTheWrongLabelFindsTheOwner)
{
    BaseAllocator* gameObjects = Manager().GetAllocator(kMemBaseObject);
    int before = gameObjects->GetNumberOfAllocations();
    void* p = DERUD_MALLOC(kMemBaseObject, 64);
    DERUD_FREE(kMemDefault, p);
    EXPECT_EQ(before, gameObjects->GetNumberOfAllocations());
    void* q = DERUD_MALLOC(kMemBaseObject, 64);
    DERUD_FREE(kMemTempOverflow, q);  // labels 0, 2, 3 must be right, but a wrong one is survived
    EXPECT_EQ(before, gameObjects->GetNumberOfAllocations());
    void* r = DERUD_MALLOC(kMemDefault, 64);
    // Passes no label at all, so the owner has to be found from the address alone.
    Manager().Deallocate(r);
    int* object = DERUD_NEW(int, kMemBaseObject)(5);
    delete object;  // plain delete of a labelled object
    EXPECT_EQ(before, gameObjects->GetNumberOfAllocations());
}

TEST_F(MemoryManagerActive, SystemBlocksOwnedByNoAllocatorGoToTheSystemFree)
{
    // Comes straight from the C library, so no allocator of the manager knows the address.
    void* system = std::malloc(100);
    EXPECT_STREQ("none", OwnerName(system));
    free_alloc_internal(system, kMemDefault);  // the address sanitizer checks this is a valid free
}

TEST_F(MemoryManagerActive, CustomSlotsServeTheirLabelAndCountInTheTotals)
{
    DerudDefaultAllocator<LowLevelAllocator>* custom = new DerudDefaultAllocator<LowLevelAllocator>("CUSTOM");
    int label = Manager().AddCustomAllocator(custom);
    // Expects the first custom slot to be free, so a test that forgets to remove its allocator
    // makes this one fail.
    ASSERT_EQ(kMemFirstCustomLabel, label);
    EXPECT_EQ(custom, Manager().GetAllocator((MemLabelIdentifier)label));
    size_t totalBefore = Manager().GetTotalAllocatedMemory();
    void* p = malloc_internal(5000, 16, (MemLabelIdentifier)label, 0, __FILE__, __LINE__);
    EXPECT_STREQ("CUSTOM", OwnerName(p));
    // The comparison is a lower bound because other allocations may raise the total meanwhile. The
    // 5000 bytes must be in it, which shows that custom slots are added up with the built-in
    // allocators.
    EXPECT_GE(Manager().GetTotalAllocatedMemory(), totalBefore + 5000);
    free_alloc_internal(p, kMemDefault);  // found through the custom slots
    EXPECT_EQ(0, custom->GetNumberOfAllocations());
    // An address as low as 512 is not accepted as an allocator, and -1 says that no slot was
    // taken. The object is never read here.
    EXPECT_EQ(-1, Manager().AddCustomAllocator((BaseAllocator*)(uintptr_t)512));
    // The slot must be emptied before the allocator is deleted, or later searches by address would
    // call into freed memory.
    EXPECT_TRUE(Manager().RemoveCustomAllocator(label));
    EXPECT_EQ(nullptr, Manager().GetAllocator((MemLabelIdentifier)label));
    delete custom;
}

// Uses lower bounds for the allocated total, since it covers the whole manager. Unused memory is
// by definition reserved minus allocated, and nothing is allocated between those calls.
TEST_F(MemoryManagerActive, TotalsFollowAllocations)
{
    size_t before = Manager().GetTotalAllocatedMemory();
    void* p = DERUD_MALLOC(kMemGeometry, 1 << 20);
    EXPECT_GE(Manager().GetTotalAllocatedMemory(), before + (1 << 20));
    EXPECT_GE(Manager().GetTotalReservedMemory(), Manager().GetTotalAllocatedMemory());
    EXPECT_EQ(Manager().GetTotalReservedMemory() - Manager().GetTotalAllocatedMemory(), Manager().GetTotalUnusedReservedMemory());
    DERUD_FREE(kMemGeometry, p);
    Manager().FrameMaintenance(false);
}

TEST(MemoryManagerLifecycle, InactiveManagerServesEveryLabelFromTheFallback)
{
    SKIP_IN_SYSTEM_ALLOCATOR_MODE();
    ASSERT_FALSE(Manager().IsActive());
    BaseAllocator* fallback = Manager().GetFallbackAllocator();
    EXPECT_STREQ("ALLOC_FALLBACK", fallback->GetName());
    EXPECT_EQ(0, Manager().GetAllocatorCount());
    // An assertion that stops at the first mismatch avoids one failure line for each of the
    // remaining labels.
    for (int label = 0; label < kMemLabelCount; ++label)
        ASSERT_EQ(fallback, Manager().GetAllocator((MemLabelIdentifier)label)) << label;
    for (MemLabelIdentifier label : {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemNewDelete})
    {
        void* p = DERUD_MALLOC(label, 100);
        EXPECT_TRUE(fallback->Contains(p));
        DERUD_FREE(label, p);
    }
    // Thread set-up without a started manager does nothing and breaks nothing.
    std::thread worker([] {
        Manager().ThreadInitialize(0);
        EXPECT_EQ(nullptr, Manager().GetThreadTempAllocator());
        Manager().ThreadCleanup();
    });
    worker.join();
}

TEST(MemoryManagerLifecycle, StaticDestroyReturnsToTheFallbackAndBlocksOutliveIt)
{
    SKIP_IN_SYSTEM_ALLOCATOR_MODE();
    RetiredAllocatorBlocks* retired = Manager().GetRetiredBlocks();
    size_t retiredBefore = retired->GetRetiredBlockCount();
    BaseAllocator* fallback = Manager().GetFallbackAllocator();
    // Counted before the early block is allocated, so the check after its release expects exactly
    // this number again.
    int fallbackBefore = fallback->GetNumberOfAllocations();
    void* early = DERUD_MALLOC(kMemDefault, 64);  // from the fallback, before start-up
    FillPattern(early, 64, 6);

    MemoryManager::StaticInitialize();
    void* survivor = DERUD_MALLOC(kMemDefault, 200);
    // Both survivors are left allocated across StaticDestroy on purpose, one per allocator. The
    // first is freed while the manager is stopped and the second after the next start.
    void* survivor2 = DERUD_MALLOC(kMemBaseObject, 200);
    std::string* text = new std::string(500, 'x');  // through operator new
    EXPECT_TRUE(HasPattern(early, 64, 6));
    DERUD_FREE(kMemDefault, early);  // a fallback block freed while active
    EXPECT_EQ(fallbackBefore, fallback->GetNumberOfAllocations());
    MemoryManager::StaticDestroy();

    ASSERT_FALSE(Manager().IsActive());
    EXPECT_EQ(0, Manager().GetAllocatorCount());
    EXPECT_EQ(nullptr, Manager().GetTempAllocator());
    for (int label = 0; label < kMemLabelCount; ++label)
        ASSERT_EQ(fallback, Manager().GetAllocator((MemLabelIdentifier)label)) << label;
    // Only the two labelled survivors are counted. The string and its 500-character buffer came
    // through operator new and do not add to the retired blocks, yet they can still be deleted
    // below.
    EXPECT_EQ(retiredBefore + 2, retired->GetRetiredBlockCount());
    void* after = DERUD_MALLOC(kMemDefault, 32);
    EXPECT_TRUE(fallback->Contains(after));
    DERUD_FREE(kMemDefault, after);

    // With its allocator gone, the block is owned by the holder of retired blocks, which is how a
    // later free finds it.
    EXPECT_STREQ("ALLOC_RETIRED", OwnerName(survivor));
    DERUD_FREE(kMemDefault, survivor);  // released although its allocator is gone
    delete text;

    MemoryManager::StaticInitialize();  // a second start-up reuses the static block
    EXPECT_EQ(7, Manager().GetAllocatorCount());
    EXPECT_STREQ("ALLOC_RETIRED", OwnerName(survivor2));
    DERUD_FREE(kMemBaseObject, survivor2);  // a block of the previous start-up
    void* fresh = DERUD_MALLOC(kMemDefault, 100);
    MemoryManager::StaticDestroy();
    MemoryManager::StaticInitialize();
    // The block was allocated before the restart and is retired by now. Reallocating it copies it
    // into the new ALLOC_DEFAULT and releases the retired one.
    void* moved = DERUD_REALLOC(kMemDefault, fresh, 5000);  // reallocated across a restart
    EXPECT_STREQ("ALLOC_DEFAULT", OwnerName(moved));
    DERUD_FREE(kMemDefault, moved);
    MemoryManager::StaticDestroy();
    // By now survivor, survivor2 and fresh have all been released, so the number of retired blocks
    // is back at its baseline.
    EXPECT_EQ(retiredBefore, retired->GetRetiredBlockCount());
}

// Engine threads mix every temporary and heap label while memory handed between threads under
// TempJobAlloc and Default is freed by another thread.
TEST_F(MemoryManagerActive, ManyThreadsMixAllLabels)
{
    constexpr int kThreads = 8;
    std::mutex handOffMutex;
    std::vector<std::pair<void*, MemLabelIdentifier>> handOff;
    std::atomic<int> failures{0};
    int defaultBefore = Manager().GetAllocator(kMemDefault)->GetNumberOfAllocations();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            Manager().ThreadInitialize(0);
            // Each thread has its own fixed seed, 21 to 28, so its sequence of requests is the
            // same in each run. Only the interleaving of the threads changes.
            TestRandom random((uint64_t)t + 21);
            std::vector<std::pair<void*, size_t>> temp;
            for (int i = 0; i < 3000; ++i)
            {
                // The inner draw picks the range: about one request in 40 may be up to 100000
                // bytes, the others are 1 to 400. The rare large ones push temporary requests
                // towards the overflow paths.
                size_t size = 1 + random.Below(random.Below(40) == 0 ? 100000 : 400);
                switch (random.Below(4))
                {
                    case 0:
                    {
                        void* p = DERUD_MALLOC(kMemTempAlloc, size);
                        // The block's own address is the seed, so two blocks that overlapped would
                        // write different patterns and the check before the free would notice.
                        FillPattern(p, size, (uint32_t)(uintptr_t)p);
                        temp.push_back({p, size});
                        // Frees the newest block about half of the time, and without fail once 21
                        // are held, so at most 20 stay on the stack between steps.
                        if (temp.size() > 20 || random.Below(2) == 0)
                        {
                            auto [q, s] = temp.back();
                            temp.pop_back();
                            if (!HasPattern(q, s, (uint32_t)(uintptr_t)q))
                                failures++;
                            DERUD_FREE(kMemTempAlloc, q);
                        }
                        break;
                    }
                    case 1:
                    case 2:
                    {
                        MemLabelIdentifier label = random.Below(2) == 0 ? kMemTempJobAlloc : kMemDefault;
                        void* p = malloc_internal(size, 16, label, 0, __FILE__, __LINE__);
                        *(uint32_t*)p = (uint32_t)size;
                        std::pair<void*, MemLabelIdentifier> theirs{nullptr, kMemDefault};
                        {
                            std::lock_guard<std::mutex> lock(handOffMutex);
                            handOff.push_back({p, label});
                            // Once 33 blocks are waiting, one is picked at random and replaced by
                            // the last entry, which removes it without shifting the rest. The
                            // picked block may come from any thread, including this one.
                            if (handOff.size() > 32)
                            {
                                size_t k = random.Below(handOff.size());
                                theirs = handOff[k];
                                handOff[k] = handOff.back();
                                handOff.pop_back();
                            }
                        }
                        // Done after the lock is released, so that frees from several threads can
                        // run at the same time and are not serialised by the test's own mutex.
                        if (theirs.first != nullptr)
                            free_alloc_internal(theirs.first, theirs.second);
                        break;
                    }
                    default:
                    {
                        // Goes through operator new, which adds the new/delete allocator to the
                        // mix. The vector releases its memory at the end of this case.
                        std::vector<int> values(size, t);
                        if (values.back() != t)
                            failures++;
                        break;
                    }
                }
            }
            // The remaining blocks are freed before ThreadCleanup takes the stack away. The loop
            // runs from oldest to newest, so frees out of stack order are covered as well.
            for (auto& [q, s] : temp)
                DERUD_FREE(kMemTempAlloc, q);
            Manager().ThreadCleanup();
        });
    }
    for (std::thread& t : threads)
        t.join();
    // The threads have been joined, so the list can be read without the lock.
    for (auto& [p, label] : handOff)
        free_alloc_internal(p, label);
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(defaultBefore, Manager().GetAllocator(kMemDefault)->GetNumberOfAllocations());
    // The cast relies on TempJobAlloc being served by the linear allocator. With each block
    // returned, neither its overflow blocks nor its regular ones may have anything live.
    ThreadsafeLinearAllocator* jobs = (ThreadsafeLinearAllocator*)Manager().GetAllocator(kMemTempJobAlloc);
    EXPECT_EQ(0, jobs->GetLiveOverflowCount());
    for (int i = 0; i < jobs->GetBlockCount(); ++i)
        EXPECT_EQ(0, jobs->GetBlockLiveCount(i));
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above, while Clang answers through __has_feature. That call needs
// its own nested condition, because a compiler without it could not parse the expression.
#define DERUD_TEST_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DERUD_TEST_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(DERUD_TEST_UNDER_ADDRESS_SANITIZER)
// The point of the mode: one byte past an engine block, temporary memory included, is an
// overflow the sanitizer reports, with the manager started or not.
TEST(MemoryManagerSystemAllocatorModeDeathTest, AnOverflowPastAnEngineBlockIsReported)
{
    if (!::kSystemAllocatorMode)
        GTEST_SKIP() << "the engine's allocators serve this build; an overflow inside their regions stays unseen";
    // This style starts the test program anew for each death check instead of only forking, which
    // matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (MemLabelIdentifier label : {kMemTempAlloc, kMemDefault, kMemFile, kMemNewDelete})
    {
        for (bool started : {false, true})
        {
            // The statement runs in a child process, so starting the manager there does not affect
            // this one. Valid offsets of the block are 0 to 23, so offset 24 is the first byte
            // outside, and volatile keeps the compiler from dropping the write.
            EXPECT_DEATH(
                {
                    if (started)
                    {
                        MemoryManager::StaticInitialize();
                        Manager().ThreadInitialize(0);
                    }
                    volatile char* block = static_cast<char*>(DERUD_MALLOC(label, 24));
                    block[24] = 1;
                },
                "heap-buffer-overflow")
                << "label " << (int)label << (started ? ", manager started" : "");
        }
    }
}
#endif

namespace
{
// The count is the calling thread's own: every labelled request and every operator new of this
// thread adds one, stack or system memory alike, freeing adds nothing, and another thread's
// requests add nothing here.
TEST_F(MemoryManagerActive, EachThreadCountsTheBlocksItAsksFor)
{
    // Passes control between the threads: 0 while this thread counts its own requests, 1 to let
    // the other one run, 2 when it has finished.
    std::atomic<int> step{0};
    uint64_t otherBefore = 0, otherAfter = 0;
    std::thread other([&] {
        while (step.load() != 1)
            std::this_thread::yield();
        // Read inside the thread and after the wait, so requests made while the thread was
        // starting are not counted.
        otherBefore = MemoryManager::GetThreadAllocationCount();
        for (int i = 0; i < 5; ++i)
            free_alloc_internal(malloc_internal(32, 16, kMemDefault, 0, __FILE__, __LINE__), kMemDefault);
        otherAfter = MemoryManager::GetThreadAllocationCount();
        step.store(2);
    });
    // Read after the thread object exists, because creating it may call operator new on this
    // thread and would spoil the expected + 3.
    const uint64_t start = MemoryManager::GetThreadAllocationCount();
    void* temp = malloc_internal(64, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    void* heap = malloc_internal(64, 16, kMemDefault, 0, __FILE__, __LINE__);
    int* newed = new int(3);
    EXPECT_EQ(start + 3, MemoryManager::GetThreadAllocationCount());
    step.store(1);
    while (step.load() != 2)
        std::this_thread::yield();
    // The other thread writes both plain variables before it stores 2, and this thread reads them
    // only after seeing 2, so the atomic orders the access.
    EXPECT_EQ(otherBefore + 5, otherAfter);
    delete newed;
    free_alloc_internal(heap, kMemDefault);
    free_alloc_internal(temp, kMemTempAlloc);
    // Still + 3 after three frees here and five requests on the other thread, so neither of them
    // moves this thread's count.
    EXPECT_EQ(start + 3, MemoryManager::GetThreadAllocationCount());
    other.join();
}
}
