#pragma once

#include <cstddef>

#include "Runtime/Containers/dynamic_array.h"

// The output stream the JSON writers write into: characters appended to an engine array of the
// temporary label. One writer, one thread.
class TempBufferWriter
{
public:
    typedef char Ch;

    TempBufferWriter() : m_Buffer(kMemTempAlloc) {}

    void Put(char c) { m_Buffer.push_back(c); }
    void Flush() {}
    void Reserve(size_t count) { m_Buffer.reserve(m_Buffer.size() + count); }
    const char* Data() const { return m_Buffer.data(); }
    size_t Size() const { return m_Buffer.size(); }

private:
    dynamic_array<char> m_Buffer;
};
