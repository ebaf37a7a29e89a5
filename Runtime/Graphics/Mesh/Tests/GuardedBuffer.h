#pragma once

// Test buffers that end exactly at a page boundary followed by an inaccessible page: a kernel
// that reads or writes even one byte past the end faults at once, with or without a sanitizer.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

class GuardedBuffer
{
public:
    explicit GuardedBuffer(std::size_t bytes) : m_Bytes(bytes)
    {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t dataPages = (bytes + page - 1) / page;
        m_MappedBytes = (dataPages + 1) * page;
        void* mapping = mmap(nullptr, m_MappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
        {
            ADD_FAILURE() << "mmap failed";
            return;
        }
        m_Mapping = static_cast<std::uint8_t*>(mapping);
        std::uint8_t* guard = m_Mapping + dataPages * page;
        if (mprotect(guard, page, PROT_NONE) != 0)
            ADD_FAILURE() << "mprotect failed";
        m_Data = guard - bytes;
    }

    ~GuardedBuffer()
    {
        if (m_Mapping != nullptr)
            munmap(m_Mapping, m_MappedBytes);
    }

    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    template<class T = void>
    T* Get() { return reinterpret_cast<T*>(m_Data); }
    std::uint8_t* End() { return m_Data + m_Bytes; }
    std::size_t Size() const { return m_Bytes; }

    void Fill(const void* source) { std::memcpy(m_Data, source, m_Bytes); }

private:
    std::uint8_t* m_Mapping = nullptr;
    std::uint8_t* m_Data = nullptr;
    std::size_t m_MappedBytes = 0;
    std::size_t m_Bytes = 0;
};
