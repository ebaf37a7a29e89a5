#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <type_traits>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"

// Blobs: constant data structures laid out as one relocatable byte image. Internal pointers are
// stored as offsets from the pointer's own address (OffsetPtr), so the image can be copied or
// mapped anywhere and used in place. A blob structure describes its fields with the usual
// Transfer; BlobSize measures a structure, BlobWrite writes it.
//
// Pointer width: a blob for a 64-bit target stores 8-byte offsets, one for a 32-bit target 4-byte
// ones. This build runs on 64-bit x86, so the running platform (target -2, what every caller
// here passes) gets 8-byte offsets, which is what OffsetPtr holds in memory.

// The platforms whose blobs use 8-byte offset pointers (and the running platform when it is
// 64-bit).
bool IsBuildTarget64BitBlob(int targetPlatform);

// A pointer stored as the signed distance from its own address to its target; 0 is null. Holds
// a pointer-sized offset, so a blob written for this platform can be used in place.
template<class T>
class OffsetPtr
{
public:
    typedef T value_type;

    OffsetPtr() : m_Offset(0) {}
    OffsetPtr(const OffsetPtr&) = delete;   // the offset is only valid at its own address
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    bool IsNull() const { return m_Offset == 0; }
    T* Get() const
    {
        return m_Offset != 0 ? reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + m_Offset) : nullptr;
    }
    void Set(T* target)
    {
        m_Offset = target != nullptr ? reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this) : 0;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t i) const { return Get()[i]; }

private:
    intptr_t m_Offset;
};

namespace blob_detail
{
template<class T>
struct IsOffsetPtr : std::false_type
{
};
template<class T>
struct IsOffsetPtr<OffsetPtr<T>> : std::true_type
{
};

inline size_t AlignUp(size_t value, size_t alignment)
{
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}
}

// Where a pointer was written and where its data went, for the reduce-copies pass. All three
// are kNullMarker for a null pointer.
struct ReduceCopyData
{
    static constexpr size_t kNullMarker = 0xfffff;

    size_t ptrPosition = kNullMarker;    // location of the offset in the output
    size_t dataStart = kNullMarker;      // where the pointed-to data starts
    size_t blobSize = kNullMarker;       // output length before the pointed-to data was written
};

// Measures structures as they will lie in a blob: fields at their natural alignment, offset
// pointers 4 or 8 bytes, nested structures inline, the total rounded to the largest alignment.
// Reads nothing and writes nothing.
class BlobSize : public TransferBase
{
public:
    explicit BlobSize(bool use64BitOffsetPtr) : m_Use64Bit(use64BitOffsetPtr), m_Size(0), m_MaxAlignment(1) {}

    template<class T>
    static void Measure(T& data, bool use64BitOffsetPtr, size_t& size, size_t& alignment)
    {
        BlobSize measure(use64BitOffsetPtr);
        data.Transfer(measure);
        alignment = measure.m_MaxAlignment;
        // A structure declared 16-aligned (a vector) keeps that alignment in every blob, as in
        // memory; smaller alignments follow the fields, so 4-byte-offset blobs stay packed.
        if constexpr (alignof(T) >= 16)
            alignment = alignment > alignof(T) ? alignment : alignof(T);
        size = blob_detail::AlignUp(measure.m_Size, alignment);
    }

    static constexpr bool IsWriting() { return true; }

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    template<class T>
    void TransferBlobArray(OffsetPtr<T>& data, uint32_t count, const char* name)
    {
        (void)count;
        Transfer(data, name);
    }
    void Align() {}

private:
    void Add(size_t size, size_t alignment)
    {
        m_Size = blob_detail::AlignUp(m_Size, alignment) + size;
        if (alignment > m_MaxAlignment)
            m_MaxAlignment = alignment;
    }

    bool m_Use64Bit;
    size_t m_Size;
    size_t m_MaxAlignment;
};

template<class T>
void BlobSize::Transfer(T& data, const char*, TransferMetaFlags)
{
    if constexpr (blob_detail::IsOffsetPtr<T>::value)
    {
        const size_t size = m_Use64Bit ? 8 : 4;
        Add(size, size);
    }
    else if constexpr (SerializeTraits<T>::IsBasicType())
    {
        Add(sizeof(T), sizeof(T));
    }
    else
    {
        size_t size = 0;
        size_t alignment = 1;
        Measure(data, m_Use64Bit, size, alignment);
        Add(size, alignment);
    }
}

// Writes a blob: the outermost structure at offset 0 (16-aligned), each pointed-to block after
// everything written before it, at its alignment. Fields go where the structure's layout puts
// them (BlobSize), byte-swapped under instruction flag 0x200.
//
// Use: BlobWrite writer(output, flags, platform); writer.Transfer(root, "Base"); the output
// (owned by the caller, cleared first) then holds the blob. One thread, one blob.
class BlobWrite : public TransferBase
{
public:
    typedef dynamic_array<uint8_t, 16> container;

    struct TypeContext
    {
        size_t start;        // where the structure starts in the output
        size_t offset;       // the next field's offset inside it
        const void* source;  // the structure being written
        size_t size;
    };

    BlobWrite(container& output, TransferInstructionFlags flags, int targetPlatform);

    static constexpr bool IsWriting() { return true; }
    bool Is64BitOffsetPtr() const { return m_Use64BitOffsetPtr; }
    void SetReduceCopy(bool reduce) { m_ReduceCopy = reduce; }
    bool HasOffsetPtrWithDebugPtr() const { return false; }
    void ValidateSerializedLayout(void*, const char*) {}
    void Align() {}

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    // `count` elements at data (a null pointer when count is 0).
    template<class T>
    void TransferBlobArray(OffsetPtr<T>& data, uint32_t count, const char* name);
    template<class T>
    void TransferBasicData(T& data);

    // Reserves a new structure at the end of the output: grows it to a multiple of `alignment`,
    // then by `size` zero bytes, and makes it the current context.
    void Push(size_t size, const void* source, size_t alignment);
    void Pop();
    // Writes an offset pointer at the current field (target = the output length rounded up to
    // `alignment`, where the caller writes the pointed-to data next) and advances past it.
    void TransferPtrImpl(bool isNull, ReduceCopyData* data, size_t alignment);
    void WritePtrValueAtLocation(size_t location, int64_t value);
    // When reduce-copies is on: replaces the data just written for a pointer by an identical
    // earlier run, if there is one, and cuts the output back.
    void ReduceCopyImpl(const ReduceCopyData& data, size_t alignment);

private:
    TypeContext& Top() { return m_Context.back(); }
    uint8_t* At(size_t position) { return m_Output.data() + position; }
    template<class T>
    void TransferPointee(T* data, uint32_t count, ReduceCopyData& reduce, size_t alignment);

    container& m_Output;
    int m_TargetPlatform;
    bool m_IsNewBlock;
    bool m_ReduceCopy;
    bool m_Use64BitOffsetPtr;
    bool m_Swap;
    std::deque<TypeContext> m_Context;
};

template<class T>
void BlobWrite::TransferBasicData(T& data)
{
    TypeContext& context = Top();
    context.offset = blob_detail::AlignUp(context.offset, sizeof(T));
    T value = data;
    if (m_Swap)
        SwapEndianBytes(value);
    std::memcpy(At(context.start + context.offset), &value, sizeof(T));
    context.offset += sizeof(T);
}

template<class T>
void BlobWrite::Transfer(T& data, const char*, TransferMetaFlags)
{
    if constexpr (blob_detail::IsOffsetPtr<T>::value)
    {
        TransferBlobArray(data, data.IsNull() ? 0u : 1u, "data");
    }
    else if constexpr (SerializeTraits<T>::IsBasicType())
    {
        if (m_Context.empty())
            Push(sizeof(T), &data, 16);
        TransferBasicData(data);
    }
    else
    {
        size_t size = 0;
        size_t alignment = 1;
        BlobSize::Measure(data, m_Use64BitOffsetPtr, size, alignment);
        if (m_IsNewBlock || m_Context.empty())
        {
            m_IsNewBlock = false;
            Push(size, &data, m_Context.empty() ? 16 : alignment);
            data.Transfer(*this);
            Pop();
        }
        else
        {
            // Inline: the nested structure's fields continue in the enclosing context.
            TypeContext& context = Top();
            const size_t start = blob_detail::AlignUp(context.offset, alignment);
            context.offset = start;
            data.Transfer(*this);
            Top().offset = start + size;
        }
    }
}

template<class T>
void BlobWrite::TransferPointee(T* data, uint32_t count, ReduceCopyData& reduce, size_t alignment)
{
    if constexpr (SerializeTraits<T>::IsBasicType())
    {
        Push((size_t)count * sizeof(T), data, alignment);
        for (uint32_t i = 0; i < count; ++i)
            TransferBasicData(data[i]);
        Pop();
    }
    else
    {
        size_t size = 0;
        size_t elementAlignment = 1;
        BlobSize::Measure(data[0], m_Use64BitOffsetPtr, size, elementAlignment);
        Push((size_t)count * size, data, alignment);
        for (uint32_t i = 0; i < count; ++i)
        {
            Top().offset = (size_t)i * size;
            m_IsNewBlock = false;
            data[i].Transfer(*this);
        }
        Pop();
    }
    ReduceCopyImpl(reduce, alignment);
}

template<class T>
void BlobWrite::TransferBlobArray(OffsetPtr<T>& data, uint32_t count, const char*)
{
    T* target = data.Get();
    const bool isNull = target == nullptr || count == 0;
    size_t alignment = 4;
    if constexpr (SerializeTraits<T>::IsBasicType())
        alignment = sizeof(T) > 4 ? sizeof(T) : 4;
    else
    {
        // Measured on a default value: the layout does not depend on the values.
        T probe{};
        size_t size = 0;
        BlobSize::Measure(probe, m_Use64BitOffsetPtr, size, alignment);
        if (alignment < 4)
            alignment = 4;
    }
    ReduceCopyData reduce;
    TransferPtrImpl(isNull, &reduce, alignment);
    if (!isNull)
        TransferPointee(target, count, reduce, alignment);
}
