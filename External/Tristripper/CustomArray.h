#pragma once

#include <cstddef>
#include <cstdint>

// A growable output store that never moves what it holds: values go into a chain of blocks,
// each twice the size of the one before, and Collapse copies the whole chain into one buffer at
// the end. The striper writes its strips through it without knowing their total length.
//
// One thread at a time. The collapsed buffer belongs to the array (freed with it or by the next
// Collapse into the array's own memory).
class CustomArray
{
public:
    struct CustomCell
    {
        std::size_t capacity = 0;  // bytes
        std::size_t used = 0;      // bytes
        std::uint8_t* storage = nullptr;
        CustomCell* next = nullptr;
    };

    explicit CustomArray(std::size_t initialBlockBytes = 4096);
    ~CustomArray();
    CustomArray(const CustomArray&) = delete;
    CustomArray& operator=(const CustomArray&) = delete;

    CustomArray& StoreU32(std::uint32_t value);

    // All stored bytes in one piece. With a null destination: a new buffer owned by the array
    // (the previous collapse freed), or null when nothing is stored. Otherwise the bytes are
    // copied into destination (which must hold GetSize() bytes) and destination is returned.
    void* Collapse(void* destination = nullptr);

    std::size_t GetSize() const;

private:
    CustomCell* NewCell(std::size_t capacity);

    CustomCell* m_First;
    CustomCell* m_Current;
    std::uint8_t* m_Collapsed = nullptr;
};
