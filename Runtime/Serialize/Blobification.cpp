/*
 * Implements the part of the blob writer that does not depend on the transferred type: the stack
 * of open structures, offset pointers and the sharing of identical blocks. TransferPtrImpl stores
 * a pointer to the aligned end of the output before the data exists, and the next Push must use
 * the same alignment to land there. Once the data is written, ReduceCopyImpl may redirect the
 * pointer to an earlier equal run and cut the new data off.
 */
#include "Runtime/Serialize/Blobification.h"

#include <cstring>

#include "Runtime/Serialize/BuildTargetSelection.h"

bool IsBuildTarget64BitBlob(int targetPlatform)
{
    // Without a target the width of the running process decides. Of the explicit targets, only the
    // three listed below get 8-byte offsets; any other gets 4.
    if (targetPlatform == BuildTargetSelection::kNoTargetPlatform)
        return sizeof(void*) == 8;
    return targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25;
}

BlobWrite::BlobWrite(container& output, TransferInstructionFlags flags, int targetPlatform)
    : m_Output(output)
    , m_TargetPlatform(targetPlatform)
    , m_IsNewBlock(true)
    , m_ReduceCopy(false)
    , m_Use64BitOffsetPtr(IsBuildTarget64BitBlob(targetPlatform))
    , m_Swap((flags & kSwapEndianess) != 0)
{
    m_Flags = flags;
    m_Output.clear();
}

// With 10 bytes of output, size 12 and alignment 8, the structure starts at 16 and the output
// grows to 28, padding zeroed. Growing may move the storage, so contexts hold positions and never
// addresses.
void BlobWrite::Push(size_t size, const void* source, size_t alignment)
{
    const size_t start = blob_detail::AlignUp(m_Output.size(), alignment);
    m_Output.resize_initialized(start + size, 0);
    m_Context.push_back(TypeContext{start, 0, source, size});
}

// Only closes the context; the bytes stay, and the enclosing structure continues at its own
// offset.
void BlobWrite::Pop()
{
    if (!m_Context.empty())
        m_Context.pop_back();
}

void BlobWrite::WritePtrValueAtLocation(size_t location, int64_t value)
{
    if (m_Use64BitOffsetPtr)
    {
        // Two 32-bit halves, low first; swapping reverses each half and their order, which is the
        // byte reversal of the whole 64-bit value.
        uint64_t bits = (uint64_t)value;
        if (m_Swap)
            bits = SwapEndianBytes64(bits);
        std::memcpy(At(location), &bits, 8);
    }
    else
    {
        // Keeps the low 32 bits in two's complement, so an offset of -8 is stored as 0xFFFFFFF8.
        uint32_t bits = (uint32_t)(int32_t)value;
        if (m_Swap)
            bits = SwapEndianBytes32(bits);
        std::memcpy(At(location), &bits, 4);
    }
}

void BlobWrite::TransferPtrImpl(bool isNull, ReduceCopyData* data, size_t alignment)
{
    const size_t pointerSize = m_Use64BitOffsetPtr ? 8 : 4;
    TypeContext& context = Top();
    context.offset = blob_detail::AlignUp(context.offset, pointerSize);
    // The stored value is relative to the pointer's own position: at location 8, with 20 bytes of
    // output and alignment 8, the target is 24 and the value 16.
    const size_t location = context.start + context.offset;
    const size_t target = blob_detail::AlignUp(m_Output.size(), alignment);
    WritePtrValueAtLocation(location, isNull ? 0 : (int64_t)target - (int64_t)location);
    context.offset += pointerSize;
    if (data != nullptr)
    {
        if (isNull)
            *data = ReduceCopyData();
        else
            *data = ReduceCopyData{location, target, m_Output.size()};
    }
    // The pointed-to data, when there is any, is the next block.
    m_IsNewBlock = !isNull;
}

void BlobWrite::ReduceCopyImpl(const ReduceCopyData& data, size_t alignment)
{
    // Cleared even when sharing is off: the pointed-to block is finished, so a structure that
    // follows belongs inline in the enclosing context.
    m_IsNewBlock = false;
    if (!m_ReduceCopy || data.dataStart == 0 || data.dataStart == ReduceCopyData::kNullMarker)
        return;
    // A zero alignment would keep the search below from ever advancing.
    if (data.dataStart > m_Output.size() || data.blobSize > data.dataStart || alignment == 0)
        return;
    const size_t length = m_Output.size() - data.dataStart;
    // Only a run that lies wholly before the cut point can be shared: it must survive the cut.
    for (size_t candidate = 0; candidate + length <= data.blobSize; candidate += alignment)
    {
        // Candidates advance by the alignment, so a shared run is aligned like the original. With
        // dataStart 32, output 40, blobSize 30 and alignment 8, the length is 8 and positions 0, 8
        // and 16 are tried; the lowest match wins.
        if (std::memcmp(At(candidate), At(data.dataStart), length) == 0)
        {
            // The offset is negative when the run lies before the pointer: run 16 and pointer 24
            // give -8.
            WritePtrValueAtLocation(data.ptrPosition, (int64_t)candidate - (int64_t)data.ptrPosition);
            // Cutting to blobSize also removes the padding inserted ahead of the dropped data.
            m_Output.resize_initialized(data.blobSize, 0);
            return;
        }
    }
}
