#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/dizozud/ChainedAllocator.h"

// The stored (file) form of the kernel's blobs. In memory a blob is a tree of plain records
// joined by OffsetPtr fields; in a file it is the same tree field by field. Every record lists
// its fields once; these helpers make each kind of field take the form the transfer function
// needs:
//   - blob layout (BlobSize, BlobWrite): the fields as they lie in memory;
//   - file forms: an OffsetPtr member is a node "OffsetPtr" with one child "data"; an array is
//     a "vector" (count, then the elements) whose elements a reader allocates from the blob
//     allocator; a fixed array is a "staticvector" (count, then the elements, N when written);
//   - the reference pass visits nothing inside a blob (blobs hold no object references).
// The blob allocator is the transfer's user data (a dizozud::memory::Allocator, normally the
// owner's ChainedAllocator), set by the owner around its TransferBlobSerialize.
namespace dizozud
{
template<class TransferFunction>
constexpr bool kIsBlobLayout =
    std::is_same_v<TransferFunction, BlobWrite> || std::is_same_v<TransferFunction, BlobSize>;

template<class TransferFunction>
struct IsStreamedBinaryRead : std::false_type
{
};
template<bool kSwap>
struct IsStreamedBinaryRead<StreamedBinaryRead<kSwap>> : std::true_type
{
};

template<class TransferFunction>
memory::Allocator* GetBlobAllocator(TransferFunction& transfer)
{
    return static_cast<memory::Allocator*>(transfer.GetUserData());
}

// A count member and an OffsetPtr member seen as one stored "vector".
template<class T>
struct OffsetPtrArrayTransfer
{
    typedef T value_type;

    uint32_t& count;
    OffsetPtr<T>& data;
    memory::Allocator* allocator;

    T* begin() const { return data.Get(); }
    T* end() const { return data.IsNull() ? data.Get() : data.Get() + count; }
};

// A fixed array of N elements seen as a stored "staticvector".
template<class T, size_t N>
struct StaticArrayTransfer
{
    typedef T value_type;

    T* elements;

    T* begin() const { return elements; }
    T* end() const { return elements + N; }
};

// An OffsetPtr member seen as its stored node: type "OffsetPtr", one child "data".
template<class T>
struct OffsetPtrMemberTransfer
{
    T& target;

    static const char* GetTypeString() { return "OffsetPtr"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(target, "data");
    }
};

// A record a reader or writer has to create. Stored data that lacks a field leaves the value a
// record had when the data was written, which for a few records (a transition's exit time, a
// condition's mode) is not the value a record built in code starts from: such a record names
// those values in `SetStoredDefaults`.
template<class T>
T* ConstructStoredRecord(memory::Allocator& allocator)
{
    T* record = allocator.template Construct<T>();
    if constexpr (requires(T& r) { r.SetStoredDefaults(); })
    {
        if (record != nullptr)
            record->SetStoredDefaults();
    }
    return record;
}

template<class T>
T* ConstructStoredRecords(memory::Allocator& allocator, size_t count)
{
    T* records = allocator.template ConstructArray<T>(count);
    if constexpr (requires(T& r) { r.SetStoredDefaults(); })
    {
        for (size_t i = 0; records != nullptr && i < count; ++i)
            records[i].SetStoredDefaults();
    }
    return records;
}

// The record an OffsetPtr points to, under "data": a null pointer is first given a default target
// from `allocator` (none: it stays null, and a default record stands in for the stream).
template<class T, class TransferFunction>
void TransferPointedRecord(OffsetPtr<T>& pointer, memory::Allocator* allocator, TransferFunction& transfer)
{
    if (pointer.IsNull() && allocator != nullptr)
        pointer.Set(ConstructStoredRecord<T>(*allocator));
    if (pointer.IsNull())
    {
        T probe{};
        transfer.Transfer(probe, "data");
        return;
    }
    transfer.Transfer(*pointer, "data");
}

// A reader's new array: `count` default elements from the blob allocator (a null pointer for 0).
// Counts reaching here are already bounded by the bytes left in the stream.
template<class T>
void ResizeOffsetPtrArray(OffsetPtrArrayTransfer<T>& array, int count)
{
    T* elements = nullptr;
    if (count > 0 && array.allocator != nullptr)
        elements = ConstructStoredRecords<T>(*array.allocator, (size_t)count);
    array.data.Set(elements);
    array.count = elements != nullptr ? (uint32_t)count : 0u;
}

// Reads a stored "staticvector" into N elements. The tolerant read keeps the first N stored
// elements and leaves the rest of the array as it was; the fast reads refuse a stored count
// above N as corrupt data (the stream is then unreadable), never storing more than N.
template<class T, size_t N, class TransferFunction>
void ReadStaticArray(StaticArrayTransfer<T, N>& array, TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        int32_t count = 0;
        if (!transfer.BeginArrayTransfer("Array", "Array", count))
            return;
        const size_t kept = std::min((size_t)std::max(count, 0), N);
        for (size_t i = 0; i < kept; ++i)
            transfer.Transfer(array.elements[i], "data");
        transfer.EndArrayTransfer();
    }
    else
    {
        int32_t count = 0;
        if (!transfer.ReadArrayCount(count, SerializeTraits<T>::GetMinimumByteSize()))
            return;
        if ((size_t)count > N)
        {
            CachedReader& reader = transfer.GetCachedReader();
            reader.OutOfBoundsError(reader.GetPosition(), SIZE_MAX);
            return;
        }
        for (int32_t i = 0; i < count; ++i)
            transfer.Transfer(array.elements[i], "data");
    }
}

// An element of an array of pointers: one OffsetPtr, stored like an OffsetPtr member.
template<class T>
struct OffsetPtrElement
{
    OffsetPtr<T> m_Pointer;

    static const char* GetTypeString() { return "OffsetPtr"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    T* Get() const { return m_Pointer.Get(); }
    void Set(T* target) { m_Pointer.Set(target); }
};

// An OffsetPtr member as the tolerant reader sees it when a field the stored data lacks is to
// stay as it is: the reader runs this only for a field it found, so only then is a null pointer
// given a default target.
template<class T>
struct OffsetPtrFoundMemberTransfer
{
    OffsetPtr<T>& pointer;
    memory::Allocator* allocator;

    static const char* GetTypeString() { return "OffsetPtr"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPointedRecord(pointer, allocator, transfer);
    }
};

// --- the field helpers a record's Transfer uses --------------------------------------------------

// What the tolerant reader does with an OffsetPtr member that the stored data lacks: give it a
// default target like a field it holds, or leave the pointer as it is (null in a new record).
enum class AbsentOffsetPtr
{
    kGetsDefault,
    kStaysAsItIs
};

// An OffsetPtr member. Reading and writing first give a null pointer a default target from the
// blob allocator, so the file always holds the pointed-to record; with kStaysAsItIs the tolerant
// reader does so only for a field the stored data holds.
template<class T, class TransferFunction>
void TransferOffsetPtr(OffsetPtr<T>& pointer, const char* name, TransferFunction& transfer,
                       AbsentOffsetPtr absent = AbsentOffsetPtr::kGetsDefault)
{
    if constexpr (kIsBlobLayout<TransferFunction>)
    {
        transfer.Transfer(pointer, name);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
    }
    else if constexpr (!TransferFunction::IsReading() && !TransferFunction::IsWriting())
    {
        // The type-tree pass describes a default record and leaves the blob alone.
        T probe{};
        OffsetPtrMemberTransfer<T> member{probe};
        transfer.Transfer(member, name);
    }
    else
    {
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        {
            if (absent == AbsentOffsetPtr::kStaysAsItIs)
            {
                OffsetPtrFoundMemberTransfer<T> member{pointer, GetBlobAllocator(transfer)};
                transfer.Transfer(member, name);
                return;
            }
        }
        if (pointer.IsNull())
        {
            memory::Allocator* allocator = GetBlobAllocator(transfer);
            if (allocator != nullptr)
                pointer.Set(ConstructStoredRecord<T>(*allocator));
        }
        if (pointer.IsNull())
        {
            T probe{};
            OffsetPtrMemberTransfer<T> member{probe};
            transfer.Transfer(member, name);
            return;
        }
        OffsetPtrMemberTransfer<T> member{*pointer};
        transfer.Transfer(member, name);
    }
}

// An array member: its count (declared before it) and its OffsetPtr.
template<class T, class TransferFunction>
void TransferOffsetPtrArray(uint32_t& count, OffsetPtr<T>& pointer, const char* name, TransferFunction& transfer)
{
    if constexpr (kIsBlobLayout<TransferFunction>)
    {
        transfer.Transfer(count, "count");
        transfer.TransferBlobArray(pointer, count, name);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
    }
    else
    {
        OffsetPtrArrayTransfer<T> array{count, pointer, GetBlobAllocator(transfer)};
        transfer.Transfer(array, name);
    }
}

// A fixed array of N elements.
template<class T, size_t N, class TransferFunction>
void TransferStaticArray(T (&elements)[N], const char* name, TransferFunction& transfer)
{
    if constexpr (kIsBlobLayout<TransferFunction>)
    {
        for (size_t i = 0; i < N; ++i)
            transfer.Transfer(elements[i], "data");
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
    }
    else
    {
        StaticArrayTransfer<T, N> array{elements};
        transfer.Transfer(array, name);
    }
}

template<class T>
template<class TransferFunction>
void OffsetPtrElement<T>::Transfer(TransferFunction& transfer)
{
    if constexpr (kIsBlobLayout<TransferFunction>)
    {
        transfer.Transfer(m_Pointer, "data");
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
    }
    else
    {
        // Only readers and writers make records; the type-tree pass describes a default one.
        const bool makes = TransferFunction::IsReading() || TransferFunction::IsWriting();
        TransferPointedRecord(m_Pointer, makes ? GetBlobAllocator(transfer) : nullptr, transfer);
    }
}

// The stored size a blob's memory form may have at most for the stream bytes left: the memory
// form of a record is never more than four times its stored bytes (an empty array stores a
// 4-byte count and takes 16 bytes in memory), plus the root's own room.
inline bool IsPlausibleBlobSize(size_t storedSize, size_t bytesLeft, size_t rootSize)
{
    return storedSize <= rootSize + 64 || storedSize / 4 <= bytesLeft;
}

// The file form of a blob member of an asset: the size under `sizeName` ("unsigned int"), then
// the root record under `rootName`. A null root is first made from the blob allocator (user
// data), after reserving the stored size so that the whole tree lies in one block; this happens
// on writing too, so an owner without a blob writes (and keeps) a default one.
//
// Returns false when a reader refused the blob: a stored size the stream's bytes left cannot
// hold, a missing allocator, or data that ran out while the blob was read. The root is then
// whatever was read so far (possibly null); the owner discards it.
template<class T, class TransferFunction>
bool TransferBlobSerialize(T*& root, const char* rootName, uint32_t& size, const char* sizeName, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        return true;
    }
    else if constexpr (!TransferFunction::IsReading() && !TransferFunction::IsWriting())
    {
        transfer.Transfer(size, sizeName);
        T probe{};
        transfer.Transfer(probe, rootName);
        return true;
    }
    else
    {
        transfer.Transfer(size, sizeName);
        memory::Allocator* allocator = GetBlobAllocator(transfer);
        if constexpr (TransferFunction::IsReading())
        {
            CachedReader& reader = transfer.GetCachedReader();
            if (reader.HasReadOutOfBounds())
                return false;
            if (!IsPlausibleBlobSize(size, reader.GetBytesLeft(), sizeof(T)))
            {
                reader.OutOfBoundsError(reader.GetPosition(), SIZE_MAX);
                return false;
            }
        }
        if (root == nullptr)
        {
            if (allocator == nullptr)
                return false;
            if (auto* chained = dynamic_cast<memory::ChainedAllocator*>(allocator))
                chained->Reserve(size);
            root = ConstructStoredRecord<T>(*allocator);
            if (root == nullptr)
                return false;
        }
        transfer.Transfer(*root, rootName);
        if constexpr (TransferFunction::IsReading())
            return !transfer.GetCachedReader().HasReadOutOfBounds();
        return true;
    }
}
}

template<class T>
struct SerializeTraits<dizozud::OffsetPtrArrayTransfer<T>>
    : SequenceSerializeTraits<dizozud::OffsetPtrArrayTransfer<T>, T, true>
{
    static void ResizeSTLStyleArray(dizozud::OffsetPtrArrayTransfer<T>& array, int count, MemLabelIdentifier)
    {
        dizozud::ResizeOffsetPtrArray(array, count);
    }
};

template<class T, size_t N>
struct SerializeTraits<dizozud::StaticArrayTransfer<T, N>>
{
    typedef T value_type;
    static const char* GetTypeString() { return "staticvector"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize() { return 4; }
    static constexpr bool IsContinousMemoryArray() { return true; }

    // Writers always see N elements; nothing resizes a fixed array.
    static void ResizeSTLStyleArray(dizozud::StaticArrayTransfer<T, N>&, int, MemLabelIdentifier) {}

    template<class TransferFunction>
    static void Transfer(dizozud::StaticArrayTransfer<T, N>& array, TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead> ||
                      dizozud::IsStreamedBinaryRead<TransferFunction>::value)
            dizozud::ReadStaticArray(array, transfer);
        else
            transfer.TransferSTLStyleArray(array);
    }
};
