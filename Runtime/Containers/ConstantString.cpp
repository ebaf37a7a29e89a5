#include "Runtime/Containers/ConstantString.h"

#include <atomic>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/CommonStringTable.h"

namespace
{
// Before run-time initialisation (no table yet) only block pointers are recognised.
const char* FindCommon(const char* text)
{
    if (Derud::CommonString::IsInBuffer(text))
        return text;
    CommonStringTable* table = GetCommonStringTable();
    return table != nullptr ? table->FindCommonString(text) : nullptr;
}
}

const char* ConstantString::AllocateCopy(const char* text, MemLabelIdentifier label)
{
    size_t length = std::strlen(text);
    char* block = static_cast<char*>(malloc_internal(length + 5, 16, label, kAllocateOptionNone, __FILE__, __LINE__));
    uint32_t word = ((uint32_t)label << kLabelShift) | 1u;
    std::memcpy(block, &word, sizeof(word));
    std::memcpy(block + sizeof(uint32_t), text, length + 1);
    return block + sizeof(uint32_t);
}

void ConstantString::assign(const char* text, MemLabelIdentifier label)
{
    if (text == nullptr)
    {
        create_empty();
        return;
    }
    if (text == m_Buffer)
        return;
    // The new value is made before the old one is released: text may point into it.
    const char* common = FindCommon(text);
    const char* value = common != nullptr ? common : AllocateCopy(text, label);
    cleanup();
    m_Buffer = value;
}

void ConstantString::assign(const ConstantString& other)
{
    if (m_Buffer == other.m_Buffer)
        return;
    const char* shared = other.m_Buffer;
    if (other.IsHeapString())
    {
        std::atomic_ref<uint32_t> count(*other.CountWord());
        uint32_t word = count.load(std::memory_order_relaxed);
        for (;;)
        {
            if ((word & kCountMask) >= kMaxCount)
            {
                // Sharing would carry the count into the label bits: take a private copy
                // under the same label instead.
                shared = AllocateCopy(other.m_Buffer, (MemLabelIdentifier)(word >> kLabelShift));
                break;
            }
            if (count.compare_exchange_weak(word, word + 1, std::memory_order_relaxed))
                break;
        }
    }
    cleanup();
    m_Buffer = shared;
}

void ConstantString::create_empty()
{
    cleanup();
    m_Buffer = gLiteralEmpty;
}

void ConstantString::cleanup()
{
    if (IsHeapString())
    {
        std::atomic_ref<uint32_t> count(*CountWord());
        // acq_rel: the freeing thread must see every other owner's use of the characters.
        uint32_t previous = count.fetch_sub(1, std::memory_order_acq_rel);
        if ((previous & kCountMask) == 1)
            free_alloc_internal(CountWord(), (MemLabelIdentifier)(previous >> kLabelShift));
    }
    m_Buffer = nullptr;
}

uint32_t ConstantString::get_ref_count() const
{
    if (!IsHeapString())
        return 0;
    return std::atomic_ref<uint32_t>(*CountWord()).load(std::memory_order_relaxed) & kCountMask;
}

MemLabelIdentifier ConstantString::get_label() const
{
    if (!IsHeapString())
        return kMemString;
    return (MemLabelIdentifier)(std::atomic_ref<uint32_t>(*CountWord()).load(std::memory_order_relaxed) >> kLabelShift);
}
