#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"

// The three readers of a stored value, over arbitrary bytes, for fuzz entries of types that are
// read inside objects (vertex data, billboard shapes): the streamed reader in file byte order
// and swapped, and the tolerant reader under the value's own type tree. Each returns where the
// reader ended (never past the input: the cached reader refuses reads beyond its range). Objects
// read as in-memory copies pass their flags (their game object reference is then not read).
namespace transferfuzz
{
inline dynamic_array<uint8_t> CopyOf(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);  // an exact copy: nothing to read past it
    return bytes;
}

template<bool kSwap, class T>
size_t ReadStreamed(const uint8_t* data, size_t size, T& value, TransferInstructionFlags flags = kNoTransferInstructionFlags)
{
    dynamic_array<uint8_t> bytes = CopyOf(data, size);
    MemoryCacheReader source(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(flags, kMemTempAlloc).InitRead(source, 0, bytes.size());
    reader.Transfer(value, "Base");
    return reader.GetCachedReader().End();
}

// The type tree the writer records for `value` (its root named "Base").
template<class T>
void BuildTypeTree(T& value, const char* typeName, TypeTree& tree, TransferInstructionFlags flags = kNoTransferInstructionFlags)
{
    ProxyTransfer proxy(tree, flags, &value, sizeof(T));
    proxy.BeginTransfer("Base", typeName, &value, kNoTransferFlags);
    value.Transfer(proxy);
    proxy.EndTransfer();
}

template<class T>
size_t ReadTolerant(const TypeTree& tree, const uint8_t* data, size_t size, T& value, const char* typeName,
                    TransferInstructionFlags flags = kNoTransferInstructionFlags)
{
    dynamic_array<uint8_t> bytes = CopyOf(data, size);
    MemoryCacheReader source(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc).InitRead(source, 0, bytes.size());
    SafeBinaryRead::ConversionFunction* converter = nullptr;
    if (reader.BeginTransfer("Base", typeName, &converter, true) > 0)
    {
        value.Transfer(reader);
        reader.EndTransfer();
    }
    return reader.GetCachedReader().End();
}

// A blob read by each reader into an owner of its own (fresh each time, so that nothing one
// reader left behind reaches the next), each owner then checked: the first failure a check
// names, else null.
template<class Owner, class Check>
const char* ReadByEachReaderAndCheck(const uint8_t* data, size_t size, const char* typeName, Check check)
{
    {
        Owner owner;
        ReadStreamed<false>(data, size, owner);
        if (const char* failure = check(owner))
            return failure;
    }
    {
        Owner owner;
        ReadStreamed<true>(data, size, owner);
        if (const char* failure = check(owner))
            return failure;
    }
    Owner probe;
    TypeTree tree(kMemTempAlloc);
    BuildTypeTree(probe, typeName, tree);
    Owner tolerant;
    ReadTolerant(tree, data, size, tolerant, typeName);
    return check(tolerant);
}
} // namespace transferfuzz
