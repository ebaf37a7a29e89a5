#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/CommonString.h"

// An immutable, reference-counted string of one pointer.
//
// The pointer either lies in the common string block (never freed, not counted) or points at the
// characters of a heap block laid out as
//     [uint32 count word][characters][NUL]      (length + 5 bytes, 16-aligned)
// whose count word holds the reference count in bits 0..15 and the memory label in bits 16..31.
// A copy whose count would pass 0xFFFF gets its own heap block instead of sharing, so the count
// never carries into the label.
//
// Threading: counts change atomically, so copies of one value may be made and released on
// different threads; a single ConstantString object is not to be assigned from two threads.
class ConstantString
{
public:
    static constexpr uint32_t kCountMask = 0xFFFFu;
    static constexpr uint32_t kMaxCount = 0xFFFFu;
    static constexpr int kLabelShift = 16;

    // An empty string (the block's empty string, no allocation).
    ConstantString() : m_Buffer(gLiteralEmpty) {}
    ConstantString(const char* text, MemLabelIdentifier label) : m_Buffer(nullptr) { assign(text, label); }
    ConstantString(const ConstantString& other) : m_Buffer(nullptr) { assign(other); }
    ConstantString(ConstantString&& other) noexcept : m_Buffer(other.m_Buffer) { other.m_Buffer = gLiteralEmpty; }
    ~ConstantString() { cleanup(); }

    ConstantString& operator=(const ConstantString& other)
    {
        assign(other);
        return *this;
    }
    ConstantString& operator=(ConstantString&& other) noexcept
    {
        if (this != &other)
        {
            cleanup();
            m_Buffer = other.m_Buffer;
            other.m_Buffer = gLiteralEmpty;
        }
        return *this;
    }

    // Releases the current value, then shares the common string equal to text or allocates a
    // heap copy under label. Null text gives the empty string.
    void assign(const char* text, MemLabelIdentifier label);
    // Releases the current value and shares other's.
    void assign(const ConstantString& other);
    // Releases the current value and becomes the empty string.
    void create_empty();
    // Releases the current value; the pointer becomes null (c_str still gives "").
    void cleanup();

    const char* c_str() const { return m_Buffer != nullptr ? m_Buffer : gLiteralEmpty; }
    bool empty() const { return c_str()[0] == 0; }
    size_t length() const { return std::strlen(c_str()); }

    // True when the characters live in the common string block.
    bool is_common() const { return m_Buffer != nullptr && Derud::CommonString::IsInBuffer(m_Buffer); }
    // Reference count of a heap string, 0 for common strings (for diagnostics and tests).
    uint32_t get_ref_count() const;
    // The label a heap string was allocated with; kMemString for common strings.
    MemLabelIdentifier get_label() const;

    bool operator==(const ConstantString& other) const
    {
        return m_Buffer == other.m_Buffer || std::strcmp(c_str(), other.c_str()) == 0;
    }
    bool operator!=(const ConstantString& other) const { return !(*this == other); }
    bool operator==(const char* text) const { return std::strcmp(c_str(), text) == 0; }
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator<(const ConstantString& other) const { return std::strcmp(c_str(), other.c_str()) < 0; }

private:
    bool IsHeapString() const { return m_Buffer != nullptr && !Derud::CommonString::IsInBuffer(m_Buffer); }
    uint32_t* CountWord() const { return reinterpret_cast<uint32_t*>(const_cast<char*>(m_Buffer) - sizeof(uint32_t)); }
    static const char* AllocateCopy(const char* text, MemLabelIdentifier label);

    const char* m_Buffer;
};
