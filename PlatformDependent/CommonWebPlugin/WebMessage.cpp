/*
 * Does the memory work behind the queued message types: a string or array owns one heap block,
 * which copying duplicates and moving passes on. Both string constructors and string copy
 * assignment fill their fields through Assign. Arrays copy element by element, which goes on
 * through VariantValue into nested strings and arrays.
 */
#include "PlatformDependent/CommonWebPlugin/WebMessage.h"

#include <cstring>
#include <new>
#include <utility>

SimpleString::SimpleString(const char* text, uint32_t length)
{
    Assign(text, length);
}

SimpleString::SimpleString(const SimpleString& other)
{
    Assign(other.m_Characters, other.m_Length);
}

SimpleString& SimpleString::operator=(const SimpleString& other)
{
    if (this != &other)
    {
        Free();
        Assign(other.m_Characters, other.m_Length);
    }
    return *this;
}

SimpleString& SimpleString::operator=(SimpleString&& other) noexcept
{
    if (this != &other)
    {
        // Leaves both fields zero, so the swap hands `other` an empty string and not the old text.
        Free();
        std::swap(m_Length, other.m_Length);
        std::swap(m_Characters, other.m_Characters);
    }
    return *this;
}

// Overwrites the fields without freeing, so an old block must be released first. An explicit
// length keeps NUL bytes inside the text: 3 bytes "a\0b" give length 3 in a 4-byte block.
void SimpleString::Assign(const char* text, uint32_t length)
{
    m_Length = 0;
    m_Characters = nullptr;
    if (text == nullptr)
        return;
    // The caller refuses texts of 4 GiB or more before they get here (the length is 32-bit).
    const size_t n = length == kWholeString ? std::strlen(text) : length;
    if (n == 0)
        return;
    m_Characters = new char[n + 1];
    std::memcpy(m_Characters, text, n);
    m_Characters[n] = '\0';
    m_Length = (uint32_t)n;
}

void SimpleString::Free()
{
    // Moved-from and empty strings hold no block: nothing to hand back to the allocator.
    if (m_Characters == nullptr)
        return;
    delete[] m_Characters;
    m_Characters = nullptr;
    m_Length = 0;
}

VariantValue::VariantArray::VariantArray(uint32_t count) : m_Count(count), m_Elements(count ? new VariantValue[count] : nullptr) {}

void VariantValue::VariantArray::Free()
{
    delete[] m_Elements;
    m_Elements = nullptr;
    m_Count = 0;
}

// Once the delegated constructor finishes, the destructor runs even if copying an element throws,
// so the block is freed.
VariantValue::VariantArray::VariantArray(const VariantArray& other) : VariantArray(other.m_Count)
{
    for (uint32_t i = 0; i < m_Count; ++i)
        m_Elements[i] = other.m_Elements[i];
}

VariantValue::VariantArray& VariantValue::VariantArray::operator=(const VariantArray& other)
{
    if (this != &other)
    {
        // Copied before the old elements go, so a = a[0].arrayValue still reads live data.
        VariantArray copy(other);
        std::swap(m_Count, copy.m_Count);
        std::swap(m_Elements, copy.m_Elements);
    }
    return *this;
}

VariantValue::VariantArray& VariantValue::VariantArray::operator=(VariantArray&& other) noexcept
{
    // `other` keeps our old elements until it is destroyed or assigned again.
    std::swap(m_Count, other.m_Count);
    std::swap(m_Elements, other.m_Elements);
    return *this;
}
