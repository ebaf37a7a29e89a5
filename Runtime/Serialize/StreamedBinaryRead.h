#pragma once


#include <cstddef>
#include <cstdint>
#include <iterator>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"

// The fast reader: the stored layout equals the current one, so each field is a run of bytes at
// the position the previous field left (layout in StreamedBinaryWrite.h). kSwap reverses every
// value of 2, 4 or 8 bytes (data stored big-endian); byte arrays and strings stay as they are.
//
// Element and byte counts read from the stream are checked against the bytes left in the range
// before anything is sized with them: a count that cannot fit (or is negative) reports the data
// as corrupted, exactly as an out-of-range read does, and the container is left empty. A damaged
// stream therefore never causes a huge allocation; everything after it reads as zeros.
//
// Use: Init (flags, label) returns the CachedReader to InitRead over the object's bytes; run the
// object's Transfer; End the reader. One pass, one thread.
template<bool kSwap>
class StreamedBinaryRead : public TransferBase
{
public:
    StreamedBinaryRead() : m_MemLabel(kMemDefault) {}

    // Containers with no storage yet are filled under `label`.
    CachedReader& Init(TransferInstructionFlags flags, MemLabelIdentifier label = kMemDefault)
    {
        m_Flags = flags;
        m_UserData = nullptr;
        m_MemLabel = label;
        return m_Cache;
    }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsReadingPPtr() { return true; }
    static constexpr bool ConvertEndianess() { return kSwap; }
    // Every field asked for is in the stream.
    bool DidReadLastProperty() const { return true; }

    MemLabelIdentifier GetMemLabel() const { return m_MemLabel; }
    CachedReader& GetCachedReader() { return m_Cache; }

    // Every transfer class declares this protocol for itself (so do ProxyTransfer, SafeBinaryRead
    // and StreamedBinaryWrite): the traits call it on the concrete class as templates the
    // compiler inlines (member templates cannot be virtual), so no base class declares them.
    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        (void)typeName;
        Transfer(data, name, metaFlags);
    }

    template<class T>
    void TransferBasicData(T& data);

    template<class T>
    void TransferSTLStyleArray(T& data, TransferMetaFlags metaFlags = kNoTransferFlags);
    template<class T>
    void TransferSTLStyleMap(T& data, TransferMetaFlags metaFlags = kNoTransferFlags);

    // An opaque block: the byte count now, the bytes later (TransferTypelessData) once the
    // caller has made room. A count beyond the bytes left reports corruption and gives 0.
    void TransferTypeless(unsigned* byteSize, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    // Reads `byteSize` bytes (skips them when copyData is null), then aligns; nothing at all for
    // a size of 0.
    void TransferTypelessData(unsigned byteSize, void* copyData, TransferMetaFlags metaFlags = kNoTransferFlags);

    // A reference to bulk data outside the object: only its StreamingInfo is in the stream.
    void TransferResourceImage(ActiveResourceImage targetImage, const char* name, StreamingInfo& info, void* buffer,
                               unsigned byteSize);

    void ReadDirect(void* data, size_t size) { m_Cache.Read(data, size); }
    void Align() { m_Cache.Align4Read(); }

    // Reads an element count and checks it: true with 0 <= count and count * minimum element
    // size within the bytes left; otherwise reports (once), sets count to 0 and returns false.
    bool ReadArrayCount(int32_t& count, size_t minimumElementSize);

private:
    MemLabelIdentifier m_MemLabel;
    CachedReader m_Cache;
};

template<bool kSwap>
template<class T>
inline void StreamedBinaryRead<kSwap>::Transfer(T& data, const char*, TransferMetaFlags metaFlags)
{
    SerializeTraits<T>::Transfer(data, *this);
    if (metaFlags & kAlignBytesFlag)
        Align();
}

template<bool kSwap>
template<class T>
inline void StreamedBinaryRead<kSwap>::TransferBasicData(T& data)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        // One byte; any non-zero byte is true (a bool must never hold another bit pattern).
        uint8_t byte;
        m_Cache.Read(byte);
        data = byte != 0;
    }
    else
    {
        m_Cache.Read(data);
        if constexpr (kSwap)
            SwapEndianBytes(data);
    }
}

template<bool kSwap>
inline bool StreamedBinaryRead<kSwap>::ReadArrayCount(int32_t& count, size_t minimumElementSize)
{
    TransferBasicData(count);
    if (count == 0)
        return true;
    const size_t left = m_Cache.GetBytesLeft();
    const size_t minimum = minimumElementSize > 0 ? minimumElementSize : 1;
    if (count > 0 && (size_t)count <= left / minimum)
        return true;
    // More elements than bytes to hold them: the same report as reading past the range.
    m_Cache.OutOfBoundsError(m_Cache.GetPosition(), SIZE_MAX);
    count = 0;
    return false;
}

template<bool kSwap>
template<class T>
void StreamedBinaryRead<kSwap>::TransferSTLStyleArray(T& data, TransferMetaFlags)
{
    typedef SerializeTraits<T> ContainerTraits;
    typedef typename ContainerTraits::value_type Element;
    int32_t count;
    ReadArrayCount(count, SerializeTraits<Element>::GetMinimumByteSize());
    constexpr bool kBlock = !kSwap && ContainerTraits::IsContinousMemoryArray() && SerializeTraits<Element>::AllowTransferOptimization();
    if constexpr (kBlock && requires { ContainerTraits::ResizeForBlockRead(data, count, m_MemLabel); })
        ContainerTraits::ResizeForBlockRead(data, count, m_MemLabel);
    else
        ContainerTraits::ResizeSTLStyleArray(data, count, m_MemLabel);
    if (count == 0)
        return;
    if constexpr (kBlock)
    {
        // Plain data: one block. The reader writes every byte of it (zeros where its source came
        // up short), so the elements need no initialising first.
        ReadDirect(&*data.begin(), (size_t)count * sizeof(Element));
    }
    else
    {
        for (auto& element : data)
            Transfer(element, "data");
    }
}

template<bool kSwap>
template<class T>
void StreamedBinaryRead<kSwap>::TransferSTLStyleMap(T& data, TransferMetaFlags)
{
    typedef typename SerializeTraits<T>::value_type Element;
    int32_t count;
    ReadArrayCount(count, SerializeTraits<Element>::GetMinimumByteSize());
    data.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        Element element{};
        Transfer(element, "data");
        // Written in key order, so each element belongs at the end: the hint makes that one
        // comparison instead of a walk down the tree. Anywhere else (or a repeated key) it lands
        // exactly where insert would put it.
        data.emplace_hint(data.end(), std::move(element));
    }
}

template<bool kSwap>
void StreamedBinaryRead<kSwap>::TransferTypeless(unsigned* byteSize, const char*, TransferMetaFlags)
{
    int32_t count;
    ReadArrayCount(count, 1);
    *byteSize = (unsigned)count;
}

template<bool kSwap>
void StreamedBinaryRead<kSwap>::TransferTypelessData(unsigned byteSize, void* copyData, TransferMetaFlags)
{
    if (byteSize == 0)
        return;
    if (copyData != nullptr)
        m_Cache.Read(copyData, byteSize);
    else
        m_Cache.Skip(byteSize);
    Align();
}

template<bool kSwap>
void StreamedBinaryRead<kSwap>::TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*,
                                                      unsigned)
{
    Transfer(info, name);
    Align();
}
