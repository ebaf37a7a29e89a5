#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

// Helpers of the type-tree and serialized-file tests: a byte builder for hand-made files (either
// byte order), a block provider that owns its bytes, a log recorder and a text dump of trees.
namespace sftest
{
// Appends values in a chosen byte order; `SetBigEndian` switches it for what follows.
class Builder
{
public:
    explicit Builder(bool bigEndian = false) : m_BigEndian(bigEndian) {}

    void SetBigEndian(bool bigEndian) { m_BigEndian = bigEndian; }
    size_t Size() const { return m_Bytes.size(); }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

    Builder& U8(uint8_t v)
    {
        m_Bytes.push_back(v);
        return *this;
    }
    Builder& Int(uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i)
        {
            const int shift = m_BigEndian ? 8 * (size - 1 - i) : 8 * i;
            m_Bytes.push_back((uint8_t)(v >> shift));
        }
        return *this;
    }
    Builder& I16(int16_t v) { return Int((uint16_t)v, 2); }
    Builder& I32(int32_t v) { return Int((uint32_t)v, 4); }
    Builder& U32(uint32_t v) { return Int(v, 4); }
    Builder& I64(int64_t v) { return Int((uint64_t)v, 8); }
    Builder& BE32(uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            m_Bytes.push_back((uint8_t)(v >> shift));
        return *this;
    }
    Builder& Str(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
        return *this;
    }
    Builder& Raw(const std::vector<uint8_t>& bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Builder& Zeros(size_t count)
    {
        m_Bytes.insert(m_Bytes.end(), count, 0);
        return *this;
    }
    // Zero bytes until the size, counted from `origin`, is a multiple of `alignment`.
    Builder& AlignFrom(size_t origin, size_t alignment)
    {
        while ((m_Bytes.size() - origin) % alignment != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    void PutBE32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes[at + (size_t)i] = (uint8_t)(v >> (24 - 8 * i));
    }

private:
    std::vector<uint8_t> m_Bytes;
    bool m_BigEndian;
};

// A block provider that owns a copy of its bytes (what a serialized file under test reads).
class OwnedMemorySource : public CacheReaderBase
{
public:
    explicit OwnedMemorySource(std::vector<uint8_t> bytes, int blockSize = 256)
        : m_Bytes(std::move(bytes)), m_BlockSize(blockSize)
    {
    }

    void DirectRead(void* data, size_t position, size_t size) override
    {
        if (position <= m_Bytes.size() && size <= m_Bytes.size() - position)
            std::memcpy(data, m_Bytes.data() + position, size);
        else
            ADD_FAILURE() << "DirectRead outside the source: " << position << " + " << size;
    }
    void LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos) override
    {
        const size_t offset = (size_t)block * (size_t)m_BlockSize;
        if (offset >= m_Bytes.size())
        {
            *startPos = *endPos = nullptr;
            return;
        }
        *startPos = m_Bytes.data() + offset;
        *endPos = *startPos + std::min((size_t)m_BlockSize, m_Bytes.size() - offset);
    }
    void UnlockCacheBlock(int) override {}
    int GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "test-file"; }
    size_t GetFileLength() const override { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
    int m_BlockSize;
};

// Records every log line while alive and keeps them off the console.
using LogRecorder = ScopedLogCapture;

// One line per node: indentation by depth, name, type, byte size, meta flags in hex, and "[]"
// for arrays. Index and version are left out (tests state them separately where they matter).
inline std::string Dump(const TypeTree& tree)
{
    std::string out;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        char line[512];
        std::snprintf(line, sizeof(line), "%*s%s %s %d 0x%x%s\n", 2 * (int)it->m_Level, "", it.Name(), it.Type(),
                      it->m_ByteSize, it->m_MetaFlag, it->m_IsArray ? " []" : "");
        out += line;
    }
    return out;
}

// The tree of a plain struct, as its class redirect would build it.
template<class T>
void BuildTree(T& value, TypeTree& tree, const char* typeName, TransferInstructionFlags flags = kNoTransferInstructionFlags)
{
    tree.Reset();
    ProxyTransfer proxy(tree, flags, &value, sizeof(T));
    proxy.BeginTransfer("Base", typeName, &value, kNoTransferFlags);
    value.Transfer(proxy);
    proxy.EndTransfer();
}
}

#include <map>
#include <utility>

#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"

namespace sftest
{
// What a persistent manager would answer while objects are read: file-local references turned
// into instance ids through a table the test fills. Unknown references give 0.
class ScopedReferenceTable
{
public:
    ScopedReferenceTable() : m_Previous(GetPersistentObjectCallbacks())
    {
        s_Current = this;
        m_Callbacks.localSerializedObjectIdentifierToInstanceID = &Resolve;
        SetPersistentObjectCallbacks(&m_Callbacks);
    }
    ~ScopedReferenceTable()
    {
        SetPersistentObjectCallbacks(m_Previous);
        s_Current = nullptr;
    }
    ScopedReferenceTable(const ScopedReferenceTable&) = delete;
    ScopedReferenceTable& operator=(const ScopedReferenceTable&) = delete;

    void Add(int fileIndex, int64_t localID, int instanceID) { m_Table[{fileIndex, localID}] = instanceID; }

private:
    static void Resolve(const LocalSerializedObjectIdentifier& id, int& instanceID)
    {
        instanceID = 0;
        if (s_Current == nullptr)
            return;
        auto found = s_Current->m_Table.find({id.localSerializedFileIndex, id.localIdentifierInFile});
        if (found != s_Current->m_Table.end())
            instanceID = found->second;
    }

    static inline ScopedReferenceTable* s_Current = nullptr;
    const PersistentObjectCallbacks* m_Previous;
    PersistentObjectCallbacks m_Callbacks{};
    std::map<std::pair<int, int64_t>, int> m_Table;
};

// A serialized file that is released at the end of the scope.
struct FileDeleter
{
    void operator()(SerializedFile* file) const
    {
        if (file != nullptr)
            file->Release();
    }
};
typedef std::unique_ptr<SerializedFile, FileDeleter> FilePtr;

// Opens bytes as a serialized file; `result` receives ReadHeader's answer.
inline FilePtr OpenBytes(const std::vector<uint8_t>& bytes, int& result,
                         TransferInstructionFlags options = kNoTransferInstructionFlags, const char* path = "test.assets",
                         int blockSize = 256)
{
    FilePtr file(new SerializedFile());
    result = file->InitializeRead(std::make_unique<OwnedMemorySource>(bytes, blockSize), path, ResourceImageGroup(),
                                  options);
    return file;
}

inline std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline uint32_t GetBE32(const std::vector<uint8_t>& bytes, size_t at)
{
    return ((uint32_t)bytes[at] << 24) | ((uint32_t)bytes[at + 1] << 16) | ((uint32_t)bytes[at + 2] << 8) |
           (uint32_t)bytes[at + 3];
}
}

namespace sftest
{
// Installs a type-tree reader for one scope and puts back the one installed before.
class ScopedTypeTreeReadFunction
{
public:
    explicit ScopedTypeTreeReadFunction(SerializedFileTypeTreeReadFunction* function)
        : m_Previous(GetSerializedFileTypeTreeReadFunction())
    {
        SetSerializedFileTypeTreeReadFunction(function);
    }
    ~ScopedTypeTreeReadFunction() { SetSerializedFileTypeTreeReadFunction(m_Previous); }
    ScopedTypeTreeReadFunction(const ScopedTypeTreeReadFunction&) = delete;
    ScopedTypeTreeReadFunction& operator=(const ScopedTypeTreeReadFunction&) = delete;

private:
    SerializedFileTypeTreeReadFunction* m_Previous;
};
}
