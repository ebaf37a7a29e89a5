#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace sertest
{
// Records every console line while alive and keeps them off the console.
class LogCapture : public ScopedLogCapture
{
public:
    // The corrupted-file report of the cached reader.
    int CorruptionReports() const { return Count("is corrupted! Remove it and launch derud again!"); }
};

typedef std::vector<uint8_t> Bytes;

// Hand-written buffers: little- and big-endian integers and plain bytes appended in order.
class ByteBuilder
{
public:
    ByteBuilder& U8(uint8_t v)
    {
        m_Bytes.push_back(v);
        return *this;
    }
    ByteBuilder& Raw(std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t byte : bytes)
            m_Bytes.push_back(byte);
        return *this;
    }
    ByteBuilder& Text(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return *this;
    }
    ByteBuilder& LE(uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i)
            m_Bytes.push_back((uint8_t)(v >> (8 * i)));
        return *this;
    }
    ByteBuilder& BE(uint64_t v, int size)
    {
        for (int i = size - 1; i >= 0; --i)
            m_Bytes.push_back((uint8_t)(v >> (8 * i)));
        return *this;
    }
    ByteBuilder& Zeros(size_t count)
    {
        m_Bytes.insert(m_Bytes.end(), count, 0);
        return *this;
    }
    const Bytes& Get() const { return m_Bytes; }

private:
    Bytes m_Bytes;
};

inline dynamic_array<uint8_t> ToArray(const Bytes& bytes)
{
    dynamic_array<uint8_t> array(kMemTempAlloc);
    array.assign(bytes.begin(), bytes.end());
    return array;
}

inline Bytes ToBytes(const dynamic_array<uint8_t>& array)
{
    return Bytes(array.begin(), array.end());
}

// Writes `value` through StreamedBinaryWrite<kSwap> into a memory array and returns the bytes.
template<bool kSwap = false, class T>
Bytes WriteToBytes(T& value, TransferInstructionFlags flags = kNoTransferInstructionFlags)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter sink(data);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(flags).InitWrite(sink);
    writer.Transfer(value, "Base");
    EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
    return ToBytes(data);
}

// Reads `value` from all of `bytes` through StreamedBinaryRead<kSwap>; returns the end position.
template<bool kSwap = false, class T>
size_t ReadFromBytes(const Bytes& bytes, T& value, TransferInstructionFlags flags = kNoTransferInstructionFlags,
                     MemLabelIdentifier label = kMemDefault)
{
    dynamic_array<uint8_t> data = ToArray(bytes);
    MemoryCacheReader source(data);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(flags, label).InitRead(source, 0, data.size());
    reader.Transfer(value, "Base");
    return reader.GetCachedReader().End();
}

// --- stored data: a value's type tree (the type-tree builder) and its streamed bytes -----------

struct Stored
{
    TypeTree tree{kMemTempAlloc};
    Bytes bytes;
};

template<class T>
void StoreTree(T& value, const char* typeName, Stored& stored)
{
    ProxyTransfer proxy(stored.tree, kNoTransferInstructionFlags, &value, sizeof(T));
    proxy.BeginTransfer("Base", typeName, &value, kNoTransferFlags);
    value.Transfer(proxy);
    proxy.EndTransfer();
}

template<class T>
Stored Store(T& value, const char* typeName, bool bigEndian = false)
{
    Stored stored;
    StoreTree(value, typeName, stored);
    stored.bytes = bigEndian ? WriteToBytes<true>(value) : WriteToBytes<false>(value);
    return stored;
}

// The same in native byte order only, for object classes whose Transfer lives in their .cpp
// (the object model instantiates no byte-swapped writer: the player never writes swapped).
template<class T>
Stored StoreNative(T& value, const char* typeName)
{
    Stored stored;
    StoreTree(value, typeName, stored);
    stored.bytes = WriteToBytes<false>(value);
    return stored;
}

// Reads `value` from `bytes` (all of them, or [start, start + size)) under `tree` the way a class's
// root redirect does; returns the reader's end position.
template<class T>
size_t ReadSafe(const TypeTree& tree, const Bytes& bytes, T& value, const char* typeName,
                TransferInstructionFlags flags = kNoTransferInstructionFlags, size_t start = 0, size_t size = SIZE_MAX)
{
    dynamic_array<uint8_t> data = ToArray(bytes);
    if (size == SIZE_MAX)
        size = data.size() - start;
    MemoryCacheReader source(data);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), start, size, flags, kMemTempAlloc).InitRead(source, start, size);
    SafeBinaryRead::ConversionFunction* converter = nullptr;
    if (reader.BeginTransfer("Base", typeName, &converter, true) > 0)
    {
        value.Transfer(reader);
        reader.EndTransfer();
    }
    return reader.GetCachedReader().End();
}

// The form older data has for a renamed field: `source` stored as it is today but with `field`
// (a dotted path) under the name `storedName`, read into `target` the way the serialized-file
// reader reads an object stored in another layout (Reset, then the tolerant reader).
template<class T>
void ReadWithFieldStoredAs(T& source, const char* field, const char* storedName, T& target)
{
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(source, tree, kNoTransferInstructionFlags);
    const TypeTreeIterator node = FindAttributeInTypeTreeNoArrays(tree.Root(), field);
    ASSERT_FALSE(node.IsNull()) << field;
    tree.AssignNameString(node, storedName);
    // Written as the object writes itself into a file (its redirect), which every class has.
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter sink(data);
    StreamedBinaryWrite<false> writer;
    writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
    source.VirtualRedirectTransfer(writer);
    ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
    MemoryCacheReader memory(data);
    target.Reset();
    ReadObjectWithTypeTree(target, tree, memory, 0, data.size(), kNoTransferInstructionFlags, kMemTempAlloc,
                           ResourceImageGroup());
}

// A block provider over a byte vector with a small, chosen block size, which records what the
// reader asks of it.
class SmallBlockSource : public CacheReaderBase
{
public:
    SmallBlockSource(const Bytes& bytes, int blockSize) : m_Bytes(bytes), m_BlockSize(blockSize) {}

    void DirectRead(void* data, size_t position, size_t size) override
    {
        ++directReads;
        directBytes += size;
        ASSERT_LE(position + size, m_Bytes.size());
        std::memcpy(data, m_Bytes.data() + position, size);
    }
    void LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos) override
    {
        ++locks;
        ++lockedNow;
        maxLockedAtOnce = std::max(maxLockedAtOnce, lockedNow);
        const size_t offset = (size_t)block * (size_t)m_BlockSize;
        if (offset >= m_Bytes.size())
        {
            *startPos = *endPos = nullptr;
            return;
        }
        *startPos = m_Bytes.data() + offset;
        *endPos = *startPos + std::min((size_t)m_BlockSize, m_Bytes.size() - offset);
    }
    void UnlockCacheBlock(int) override { --lockedNow; }
    int GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "test-source"; }
    size_t GetFileLength() const override { return m_Bytes.size(); }

    int locks = 0;
    int lockedNow = 0;
    int maxLockedAtOnce = 0;
    int directReads = 0;
    size_t directBytes = 0;

private:
    Bytes m_Bytes;
    int m_BlockSize;
};

// Bytes 0, 1, 2, ... (mod 251, so a shifted copy never matches by accident).
inline Bytes Pattern(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (uint8_t)(i % 251);
    return bytes;
}
}
