#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"

// The streamed layout, written here and read by StreamedBinaryRead:
//  - fields follow each other in visit order with no padding, except where alignment is asked
//    for (meta flag kAlignBytesFlag after a field, or Align()): zero bytes up to the next
//    multiple of 4, counted from the start of the sink;
//  - basic types by size: bool, char, SInt8, UInt8 1; SInt16, UInt16 2; int, unsigned int,
//    float 4; SInt64, UInt64, double 8;
//  - a string: int32 byte count, the bytes (no terminator), alignment;
//  - a sequence, set or map: int32 element count, the elements (a map element is "first" then
//    "second");
//  - a reference: "m_FileID" int then "m_PathID" SInt64 (12 bytes);
//  - typeless data: int32 byte count, later the bytes, then alignment (always, even for 0).
// kSwap writes every value of 2, 4 or 8 bytes byte-reversed (big-endian data for tests and
// tools). The object model's StreamedBinaryWrite<true> slot stays empty: the player never writes
// swapped objects.
//
// Use: Init (flags, target) returns the CachedWriter to InitWrite on an empty sink; run the
// object's Transfer; CompleteWriting. One pass, one thread.
template<bool kSwap>
class StreamedBinaryWrite : public TransferBase
{
public:
    StreamedBinaryWrite() = default;

    CachedWriter& Init(TransferInstructionFlags flags, BuildTargetSelection target = BuildTargetSelection::NoTarget())
    {
        m_Flags = flags;
        m_UserData = nullptr;
        m_BuildTarget = target;
        return m_Cache;
    }

    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsWritingPPtr() { return true; }
    static constexpr bool ConvertEndianess() { return kSwap; }

    const BuildTargetSelection& GetBuildTargetSelection() const { return m_BuildTarget; }
    CachedWriter& GetCachedWriter() { return m_Cache; }

    // Every transfer class declares this protocol for itself (so do ProxyTransfer, SafeBinaryRead
    // and StreamedBinaryRead): the traits call it on the concrete class as templates the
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

    void TransferTypeless(unsigned* byteSize, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    void TransferTypelessData(unsigned byteSize, void* copyData, TransferMetaFlags metaFlags = kNoTransferFlags);
    void TransferResourceImage(ActiveResourceImage targetImage, const char* name, StreamingInfo& info, void* buffer,
                               unsigned byteSize);

    void Align() { m_Cache.Align4Write(); }

private:
    // The count of a container; one that does not fit an int32 is refused (written as 0, no
    // elements) so the stream stays readable.
    bool WriteCount(size_t size);

    CachedWriter m_Cache;
    BuildTargetSelection m_BuildTarget;
};

template<bool kSwap>
template<class T>
inline void StreamedBinaryWrite<kSwap>::Transfer(T& data, const char*, TransferMetaFlags metaFlags)
{
    SerializeTraits<T>::Transfer(data, *this);
    if (metaFlags & kAlignBytesFlag)
        Align();
}

template<bool kSwap>
template<class T>
inline void StreamedBinaryWrite<kSwap>::TransferBasicData(T& data)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        const uint8_t byte = data ? 1 : 0;
        m_Cache.Write(byte);
    }
    else if constexpr (kSwap)
    {
        T swapped = data;
        SwapEndianBytes(swapped);
        m_Cache.Write(swapped);
    }
    else
    {
        m_Cache.Write(data);
    }
}

template<bool kSwap>
bool StreamedBinaryWrite<kSwap>::WriteCount(size_t size)
{
    int32_t count = (int32_t)size;
    const bool fits = size <= (size_t)INT32_MAX;
    if (!fits)
    {
        ErrorString("StreamedBinaryWrite: a container with more than 2^31 - 1 elements cannot be written");
        count = 0;
    }
    TransferBasicData(count);
    return fits;
}

template<bool kSwap>
template<class T>
void StreamedBinaryWrite<kSwap>::TransferSTLStyleArray(T& data, TransferMetaFlags)
{
    typedef SerializeTraits<T> ContainerTraits;
    typedef typename ContainerTraits::value_type Element;
    const size_t size = (size_t)std::distance(data.begin(), data.end());
    if (!WriteCount(size) || size == 0)
        return;
    if constexpr (!kSwap && ContainerTraits::IsContinousMemoryArray() && SerializeTraits<Element>::AllowTransferOptimization())
    {
        m_Cache.Write(&*data.begin(), size * sizeof(Element));
    }
    else
    {
        for (auto& element : data)
            Transfer(serialize_detail::NonConst(element), "data");
    }
}

template<bool kSwap>
template<class T>
void StreamedBinaryWrite<kSwap>::TransferSTLStyleMap(T& data, TransferMetaFlags)
{
    if (!WriteCount(data.size()))
        return;
    for (auto& element : data)
        Transfer(serialize_detail::NonConst(element), "data");
}

template<bool kSwap>
void StreamedBinaryWrite<kSwap>::TransferTypeless(unsigned* byteSize, const char*, TransferMetaFlags)
{
    int32_t count = (int32_t)*byteSize;
    TransferBasicData(count);
}

template<bool kSwap>
void StreamedBinaryWrite<kSwap>::TransferTypelessData(unsigned byteSize, void* copyData, TransferMetaFlags)
{
    if (copyData != nullptr)
    {
        m_Cache.Write(copyData, byteSize);
    }
    else
    {
        // The count is already written: keep the stream consistent with zero bytes.
        static const uint8_t kZeros[256] = {};
        for (unsigned left = byteSize; left > 0;)
        {
            const unsigned piece = left < sizeof(kZeros) ? left : (unsigned)sizeof(kZeros);
            m_Cache.Write(kZeros, piece);
            left -= piece;
        }
    }
    Align();
}

template<bool kSwap>
void StreamedBinaryWrite<kSwap>::TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*,
                                                       unsigned)
{
    Transfer(info, name);
    Align();
}
