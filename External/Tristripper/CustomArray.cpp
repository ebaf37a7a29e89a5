/*
 * Appends 32-bit values to the tail cell and opens a new cell when the tail can't take a whole
 * value. GetSize and Collapse walk from the first cell and go by each cell's used count, so bytes
 * come out in store order and unfilled tails are left out.
 */
#include "External/Tristripper/CustomArray.h"

#include <cstring>

CustomArray::CustomArray(std::size_t initialBlockBytes)
{
    // A block smaller than one value could never take one.
    m_First = m_Current = NewCell(initialBlockBytes < 4 ? 4 : initialBlockBytes);
}

CustomArray::~CustomArray()
{
    for (CustomCell* cell = m_First; cell;)
    {
        CustomCell* next = cell->next;
        delete[] cell->storage;
        delete cell;
        cell = next;
    }
    delete[] m_Collapsed;
}

CustomArray::CustomCell* CustomArray::NewCell(std::size_t capacity)
{
    CustomCell* cell = new CustomCell;
    cell->capacity = capacity;
    cell->storage = new std::uint8_t[capacity];
    return cell;
}

CustomArray& CustomArray::StoreU32(std::uint32_t value)
{
    // used never exceeds capacity, so the subtraction can't wrap. A value isn't split: in a 6-byte
    // block the second one finds 2 bytes left and opens a 12-byte block.
    if (m_Current->capacity - m_Current->used < sizeof(value))
    {
        CustomCell* cell = NewCell(m_Current->capacity * 2);
        m_Current->next = cell;
        m_Current = cell;
    }
    std::memcpy(m_Current->storage + m_Current->used, &value, sizeof(value));
    m_Current->used += sizeof(value);
    return *this;
}

std::size_t CustomArray::GetSize() const
{
    std::size_t size = 0;
    for (const CustomCell* cell = m_First; cell; cell = cell->next)
        size += cell->used;
    return size;
}

void* CustomArray::Collapse(void* destination)
{
    const std::size_t size = GetSize();
    std::uint8_t* out = static_cast<std::uint8_t*>(destination);
    if (!out)
    {
        delete[] m_Collapsed;
        // Cleared before the early return and the allocation, so the destructor can't delete the
        // old buffer a second time.
        m_Collapsed = nullptr;
        if (size == 0)
            return nullptr;
        m_Collapsed = out = new std::uint8_t[size];
    }
    std::size_t offset = 0;
    for (const CustomCell* cell = m_First; cell; cell = cell->next)
    {
        if (cell->used)
            std::memcpy(out + offset, cell->storage, cell->used);
        offset += cell->used;
    }
    return out;
}
