/*
 * Manages one caller-supplied memory range as a two-level segregated-fit heap: a Control at the
 * front, then blocks laid end to end up to a zero-sized sentinel that counts as used. A request is
 * rounded, mapped to a list, found through two bitmaps, cut to size and marked used. A free marks
 * the block, merges it with free neighbours and files the result under its new size, so two free
 * blocks never stay side by side. No lock is taken here, so calls on one heap must not overlap.
 */
#include "Runtime/Allocator/tlsf.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr int kAlignSizeLog2 = 3;
constexpr size_t kAlignSize = size_t(1) << kAlignSizeLog2;
constexpr int kSlIndexCountLog2 = 5;
constexpr int kSlIndexCount = 1 << kSlIndexCountLog2;
constexpr int kFlIndexMax = 32;
constexpr int kFlIndexShift = kSlIndexCountLog2 + kAlignSizeLog2;
// Level 0 holds sizes below 256 in steps of 8. Levels 1 to 24 hold one power of two each, from 256
// to 511 up to 2^31 to 2^32 - 1, cut into 32 lists.
constexpr int kFlIndexCount = kFlIndexMax - kFlIndexShift + 1;
constexpr size_t kSmallBlockSize = size_t(1) << kFlIndexShift;
static_assert(kFlIndexCount == 25, "first levels");
static_assert(kSmallBlockSize == 256, "small block size");

// Headers overlap payload. prevPhysical occupies the last 8 bytes of the previous block's payload,
// and the two list links occupy the start of this block's own, so on a used block only size can be
// relied on.
struct BlockHeader
{
    BlockHeader* prevPhysical;  // only valid while the previous block is free
    size_t size;                // payload bytes | flags
    BlockHeader* nextFree;      // only valid while free
    BlockHeader* prevFree;
};

constexpr size_t kBlockFreeBit = 1;
constexpr size_t kBlockPrevFreeBit = 2;
constexpr size_t kFlagBits = kBlockFreeBit | kBlockPrevFreeBit;
// The size word is the only overhead of a used block; the payload starts right after it.
constexpr size_t kBlockHeaderOverhead = sizeof(size_t);
constexpr size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
// A free payload has to hold both list links and the next block's prevPhysical: 3 x 8 = 24 bytes.
constexpr size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
// Exclusive: a block of 2^32 bytes would map to first level 25, one past the last.
constexpr size_t kBlockSizeMax = size_t(1) << kFlIndexMax;
static_assert(kBlockSizeMin == 24, "smallest block on 64-bit");

struct Control
{
    // Links to itself, so list code can write to the neighbours at either end without null tests.
    // Lists compare against its address, so a Control must not be moved.
    BlockHeader blockNull;  // every empty list points here
    unsigned int flBitmap;
    unsigned int slBitmap[kFlIndexCount];
    BlockHeader* blocks[kFlIndexCount][kSlIndexCount];
};

int FindLastSet(size_t value) { return value == 0 ? -1 : 63 - __builtin_clzll(value); }
int FindFirstSet(unsigned int value) { return value == 0 ? -1 : __builtin_ctz(value); }

size_t AlignUp(size_t x, size_t align) { return (x + (align - 1)) & ~(align - 1); }
size_t AlignDown(size_t x, size_t align) { return x - (x & (align - 1)); }
char* AlignPtr(const void* ptr, size_t align) { return (char*)AlignUp((uintptr_t)ptr, align); }

size_t BlockSize(const BlockHeader* block) { return block->size & ~kFlagBits; }
void SetBlockSize(BlockHeader* block, size_t size) { block->size = size | (block->size & kFlagBits); }
bool IsLast(const BlockHeader* block) { return BlockSize(block) == 0; }
bool IsFree(const BlockHeader* block) { return (block->size & kBlockFreeBit) != 0; }
void SetFree(BlockHeader* block) { block->size |= kBlockFreeBit; }
void SetUsed(BlockHeader* block) { block->size &= ~kBlockFreeBit; }
bool IsPrevFree(const BlockHeader* block) { return (block->size & kBlockPrevFreeBit) != 0; }
void SetPrevFree(BlockHeader* block) { block->size |= kBlockPrevFreeBit; }
void SetPrevUsed(BlockHeader* block) { block->size &= ~kBlockPrevFreeBit; }

BlockHeader* BlockFromPtr(const void* ptr) { return (BlockHeader*)((char*)ptr - kBlockStartOffset); }
void* BlockToPtr(const BlockHeader* block) { return (char*)block + kBlockStartOffset; }
BlockHeader* OffsetToBlock(const void* ptr, ptrdiff_t offset) { return (BlockHeader*)((char*)ptr + offset); }

// A 24-byte block whose header is at 0x1000 has its payload at 0x1010 to 0x1027. The next header
// starts at 0x1020, which puts its size word at 0x1028, right behind the payload.
BlockHeader* BlockNext(const BlockHeader* block)
{
    return OffsetToBlock(BlockToPtr(block), (ptrdiff_t)BlockSize(block) - (ptrdiff_t)kBlockHeaderOverhead);
}

// Overwrites the last 8 payload bytes of block, so those bytes must no longer hold user data.
BlockHeader* LinkNext(BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    next->prevPhysical = block;
    return next;
}

// A block's free bit and its successor's prev-free bit have to change together; BlockMergePrev
// relies on the second to decide whether prevPhysical may be read. The lists are not touched here.
void MarkAsFree(BlockHeader* block)
{
    BlockHeader* next = LinkNext(block);
    SetPrevFree(next);
    SetFree(block);
}

void MarkAsUsed(BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    SetPrevUsed(next);
    SetUsed(block);
}

// Rounds a request up to the granularity and the smallest block; 0 when 0 or too large.
size_t AdjustRequestSize(size_t size, size_t align)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    // With align 8, 30 becomes 32 and 5 becomes 24. A size just below 2^32 can round up to the
    // limit, hence the second test.
    size_t aligned = AlignUp(size, align);
    if (aligned >= kBlockSizeMax)
        return 0;
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

void MappingInsert(size_t size, int* fli, int* sli)
{
    if (size < kSmallBlockSize)
    {
        *fli = 0;
        *sli = (int)(size / (kSmallBlockSize / kSlIndexCount));
        return;
    }
    // Size 460 has its top bit at 8; 460 >> 3 is 57, and removing bit 5 leaves 25, so it goes to
    // list (1, 25), which covers 456 to 463.
    int fl = FindLastSet(size);
    *sli = (int)(size >> (fl - kSlIndexCountLog2)) ^ (1 << kSlIndexCountLog2);
    *fli = fl - (kFlIndexShift - 1);
}

// The list to search: rounded up to the next list so that any block found is large enough.
void MappingSearch(size_t size, int* fli, int* sli)
{
    // For 1000 the lists are 16 bytes wide, so the search starts from 1015, in list (2, 31), which
    // begins at 1008. List (2, 30) begins at 992 and could yield a block that is too small.
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (FindLastSet(size) - kSlIndexCountLog2)) - 1;
    MappingInsert(size, fli, sli);
}

BlockHeader* SearchSuitableBlock(Control* control, int* fli, int* sli)
{
    int fl = *fli;
    if (fl >= kFlIndexCount)
        return nullptr;
    // Masks off the smaller lists of this level. If none is left, any list in a higher level is
    // large enough, and the lowest set bits pick the smallest of them.
    unsigned int slMap = control->slBitmap[fl] & (~0U << *sli);
    if (slMap == 0)
    {
        unsigned int flMap = fl + 1 < 32 ? control->flBitmap & (~0U << (fl + 1)) : 0;
        if (flMap == 0)
            return nullptr;
        fl = FindFirstSet(flMap);
        *fli = fl;
        slMap = control->slBitmap[fl];
    }
    int sl = FindFirstSet(slMap);
    *sli = sl;
    return control->blocks[fl][sl];
}

void RemoveFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* prev = block->prevFree;
    BlockHeader* next = block->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == block)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->blockNull)
        {
            // The search relies on the bits alone, so a list's bit goes when its last block
            // leaves, and the level's bit when its last list empties.
            control->slBitmap[fl] &= ~(1U << sl);
            if (control->slBitmap[fl] == 0)
                control->flBitmap &= ~(1U << fl);
        }
    }
}

void InsertFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    block->nextFree = current;
    block->prevFree = &control->blockNull;
    current->prevFree = block;
    control->blocks[fl][sl] = block;
    control->flBitmap |= 1U << fl;
    control->slBitmap[fl] |= 1U << sl;
}

// Finds the list from the size, so a block must be removed before its size changes.
void BlockRemove(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    RemoveFreeBlock(control, block, fl, sl);
}

void BlockInsert(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    InsertFreeBlock(control, block, fl, sl);
}

// The remainder needs a size word and 24 payload bytes: for a request of 64, a block of 96 is
// split and one of 88 is handed out whole.
bool BlockCanSplit(const BlockHeader* block, size_t size) { return BlockSize(block) >= sizeof(BlockHeader) + size; }

// Cuts block to `size` payload bytes; the rest becomes a new free block (not in any list),
// returned with its flags cleared and its successor's back link and prev-free bit set.
BlockHeader* BlockSplit(BlockHeader* block, size_t size)
{
    BlockHeader* remaining = OffsetToBlock(BlockToPtr(block), (ptrdiff_t)size - (ptrdiff_t)kBlockHeaderOverhead);
    size_t remainingSize = BlockSize(block) - (size + kBlockHeaderOverhead);
    remaining->size = remainingSize;
    SetBlockSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

BlockHeader* BlockAbsorb(BlockHeader* prev, BlockHeader* block)
{
    prev->size += BlockSize(block) + kBlockHeaderOverhead;
    LinkNext(prev);
    return prev;
}

BlockHeader* BlockMergePrev(Control* control, BlockHeader* block)
{
    if (IsPrevFree(block))
    {
        BlockHeader* prev = block->prevPhysical;
        BlockRemove(control, prev);
        block = BlockAbsorb(prev, block);
    }
    return block;
}

BlockHeader* BlockMergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    if (IsFree(next))
    {
        BlockRemove(control, next);
        block = BlockAbsorb(block, next);
    }
    return block;
}

// block is free and in no list: give back its tail beyond size.
void BlockTrimFree(Control* control, BlockHeader* block, size_t size)
{
    if (BlockCanSplit(block, size))
    {
        BlockHeader* remaining = BlockSplit(block, size);
        LinkNext(block);
        // No merge is needed, since the successor of a free block is used. The bit set here is
        // cleared again when BlockPrepareUsed marks block as used.
        SetPrevFree(remaining);
        BlockInsert(control, remaining);
    }
}

// block is used: give back its tail beyond size, merged with a free successor.
void BlockTrimUsed(Control* control, BlockHeader* block, size_t size)
{
    if (BlockCanSplit(block, size))
    {
        BlockHeader* remaining = BlockSplit(block, size);
        SetPrevUsed(remaining);
        // block was used, so its old successor may be free; merging first keeps two free blocks
        // from ending up adjacent.
        remaining = BlockMergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

// block is free and in no list: give back its first `size` bytes; returns the rest.
BlockHeader* BlockTrimFreeLeading(Control* control, BlockHeader* block, size_t size)
{
    BlockHeader* remaining = block;
    if (BlockCanSplit(block, size))
    {
        // The remainder's size word takes 8 bytes of the gap. For a gap of 48 the leading block
        // keeps 40, and the remainder's payload starts exactly 48 bytes in.
        remaining = BlockSplit(block, size - kBlockHeaderOverhead);
        SetPrevFree(remaining);
        LinkNext(block);
        BlockInsert(control, block);
    }
    return remaining;
}

BlockHeader* BlockLocateFree(Control* control, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl = 0, sl = 0;
    MappingSearch(size, &fl, &sl);
    BlockHeader* block = SearchSuitableBlock(control, &fl, &sl);
    if (block == nullptr || block == &control->blockNull)
        return nullptr;
    RemoveFreeBlock(control, block, fl, sl);
    return block;
}

void* BlockPrepareUsed(Control* control, BlockHeader* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    BlockTrimFree(control, block, size);
    MarkAsUsed(block);
    return BlockToPtr(block);
}

void ControlConstruct(Control* control)
{
    control->blockNull.nextFree = &control->blockNull;
    control->blockNull.prevFree = &control->blockNull;
    control->flBitmap = 0;
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (int j = 0; j < kSlIndexCount; ++j)
            control->blocks[i][j] = &control->blockNull;
    }
}

void DefaultWalker(void* ptr, size_t size, int used, void*)
{
    printf_console("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free", (unsigned int)size, (void*)BlockFromPtr(ptr));
}
}

size_t tlsf_size() { return AlignUp(sizeof(Control), kAlignSize); }
size_t tlsf_pool_overhead() { return 2 * kBlockHeaderOverhead; }
size_t tlsf_alloc_overhead() { return kBlockHeaderOverhead; }
size_t tlsf_min_pool_memory() { return tlsf_size() + tlsf_pool_overhead() + kBlockSizeMin; }
size_t tlsf_max_pool_memory() { return tlsf_size() + tlsf_pool_overhead() + kBlockSizeMax - kAlignSize; }

tlsf_t tlsf_create_with_pool(void* memory, size_t bytes)
{
    if (memory == nullptr || ((uintptr_t)memory % kAlignSize) != 0 || bytes < tlsf_min_pool_memory() || bytes > tlsf_max_pool_memory())
    {
        printf_console("tlsf_create: Pool size must be between %zu and %zu bytes.\n", tlsf_min_pool_memory(), tlsf_max_pool_memory());
        return nullptr;
    }
    Control* control = (Control*)memory;
    ControlConstruct(control);

    char* pool = (char*)memory + tlsf_size();
    size_t poolBytes = AlignDown(bytes - tlsf_size() - tlsf_pool_overhead(), kAlignSize);
    // The first block's back pointer would lie before the pool; it is never read because the
    // block's prev-free bit stays clear.
    BlockHeader* block = OffsetToBlock(pool, -(ptrdiff_t)kBlockHeaderOverhead);
    block->size = poolBytes;
    SetFree(block);
    SetPrevUsed(block);
    BlockInsert(control, block);

    // The sentinel's size word fills the last 8 bytes of the pool, and its back link lies in the
    // first block's payload. Its list links would lie past the pool; they are never used because
    // it is never free.
    BlockHeader* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return control;
}

pool_t tlsf_get_pool(tlsf_t tlsf) { return (char*)tlsf + tlsf_size(); }

void* tlsf_memalign(tlsf_t tlsf, size_t align, size_t size)
{
    Control* control = (Control*)tlsf;
    size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0 || align == 0 || (align & (align - 1)) != 0 || align >= kBlockSizeMax)
        return nullptr;

    // A leading gap must be able to hold a free block of its own.
    const size_t gapMinimum = sizeof(BlockHeader);
    size_t searchSize = adjust;
    if (align > kAlignSize)
    {
        // The largest gap is align + 24, so this leaves room for the gap as well as the payload.
        // Size 100 with align 64 gives 104 + 64 + 32 = 200, rounded up to 256.
        searchSize = AdjustRequestSize(adjust + align + gapMinimum, align);
        if (searchSize == 0)
            return nullptr;
    }
    BlockHeader* block = BlockLocateFree(control, searchSize);
    if (block == nullptr)
        return nullptr;

    char* ptr = (char*)BlockToPtr(block);
    char* aligned = AlignPtr(ptr, align);
    size_t gap = (size_t)(aligned - ptr);
    if (gap != 0 && gap < gapMinimum)
    {
        // A gap too small for a free block is widened to a later boundary. With align 16 and ptr
        // 0x1008 the gap is 8; adding 24 to 0x1010 and rounding up gives 0x1030, a gap of 40.
        size_t gapRemain = gapMinimum - gap;
        size_t offset = gapRemain > align ? gapRemain : align;
        aligned = AlignPtr(aligned + offset, align);
        gap = (size_t)(aligned - ptr);
    }
    if (gap != 0)
        block = BlockTrimFreeLeading(control, block, gap);
    return BlockPrepareUsed(control, block, adjust);
}

void* tlsf_malloc(tlsf_t tlsf, size_t size)
{
    return BlockPrepareUsed((Control*)tlsf, BlockLocateFree((Control*)tlsf, AdjustRequestSize(size, kAlignSize)), AdjustRequestSize(size, kAlignSize));
}

// ptr must come from this heap, since the word in front of it is read as a size word. A block
// already marked free is refused with false.
bool tlsf_free(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return true;
    Control* control = (Control*)tlsf;
    BlockHeader* block = BlockFromPtr(ptr);
    if (IsFree(block))
        return false;
    MarkAsFree(block);
    // Merging comes before insertion because the list depends on the final size. The result may
    // start at the previous block's header.
    block = BlockMergePrev(control, block);
    block = BlockMergeNext(control, block);
    BlockInsert(control, block);
    return true;
}

void* tlsf_realloc_align(tlsf_t tlsf, void* ptr, size_t align, size_t size)
{
    Control* control = (Control*)tlsf;
    if (ptr != nullptr && size == 0)
    {
        tlsf_free(tlsf, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return tlsf_memalign(tlsf, align, size);

    BlockHeader* block = BlockFromPtr(ptr);
    BlockHeader* next = BlockNext(block);
    size_t current = BlockSize(block);
    size_t combined = current + BlockSize(next) + kBlockHeaderOverhead;
    size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr;

    bool misaligned = align > kAlignSize && ((uintptr_t)ptr & (align - 1)) != 0;
    // Staying in place needs an address that already fits align and enough room, either here or
    // together with a free successor. If the move fails, the old block is left untouched and null
    // is returned.
    if (misaligned || (adjust > current && (!IsFree(next) || adjust > combined)))
    {
        void* moved = tlsf_memalign(tlsf, align, size);
        if (moved != nullptr)
        {
            std::memcpy(moved, ptr, current < size ? current : size);
            tlsf_free(tlsf, ptr);
        }
        return moved;
    }
    if (adjust > current)
    {
        BlockMergeNext(control, block);
        // The absorbed block had left the prev-free bit set in the block after it; this clears it,
        // since the grown block is used.
        MarkAsUsed(block);
    }
    BlockTrimUsed(control, block, adjust);
    return ptr;
}

size_t tlsf_block_size(const void* ptr)
{
    return ptr != nullptr ? BlockSize(BlockFromPtr(ptr)) : 0;
}

// Checks the free lists, not the pool order. Each broken rule lowers status by one, and the count
// is returned as a positive number, 0 when the lists are consistent.
int tlsf_check(tlsf_t tlsf)
{
    Control* control = (Control*)tlsf;
    int status = 0;
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        for (int j = 0; j < kSlIndexCount; ++j)
        {
            bool flBit = (control->flBitmap & (1U << i)) != 0;
            bool slBit = (control->slBitmap[i] & (1U << j)) != 0;
            BlockHeader* block = control->blocks[i][j];
            if (!flBit && slBit)
                status--;  // second-level bit without its first-level bit
            if (!slBit && block != &control->blockNull)
                status--;  // a list without its bit
            if (slBit && block == &control->blockNull)
                status--;  // a bit without its list
            for (; block != &control->blockNull; block = block->nextFree)
            {
                int fl, sl;
                if (!IsFree(block))
                    status--;
                if (IsPrevFree(block))
                    status--;  // free neighbours must have been merged
                if (IsFree(BlockNext(block)) || !IsPrevFree(BlockNext(block)))
                    status--;
                if (BlockSize(block) < kBlockSizeMin)
                    status--;
                MappingInsert(BlockSize(block), &fl, &sl);
                if (fl != i || sl != j)
                    status--;
            }
        }
    }
    return status == 0 ? 0 : -status;
}

int tlsf_check_pool(pool_t pool)
{
    int errors = 0;
    bool prevFree = false;
    BlockHeader* prev = nullptr;
    for (BlockHeader* block = OffsetToBlock(pool, -(ptrdiff_t)kBlockHeaderOverhead);; block = BlockNext(block))
    {
        // Comes before the end test, so the sentinel's prev-free bit and back link are checked as
        // well.
        if (IsPrevFree(block) != prevFree)
            errors++;
        if (prevFree && block->prevPhysical != prev)
            errors++;
        if (IsLast(block))
            break;
        if (IsFree(block) && prevFree)
            errors++;
        prevFree = IsFree(block);
        prev = block;
    }
    return errors;
}

void tlsf_walk_pool(pool_t pool, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = &DefaultWalker;
    BlockHeader* block = OffsetToBlock(pool, -(ptrdiff_t)kBlockHeaderOverhead);
    while (block != nullptr && !IsLast(block))
    {
        walker(BlockToPtr(block), BlockSize(block), !IsFree(block), user);
        // Worked out after the walker returns, so the walker must leave this block's size word
        // intact.
        block = BlockNext(block);
    }
}
