#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

class Object;
class SafeBinaryRead;

// Old field names still accepted for a current one: (type name, current field name) -> the set
// of old names. The names are always copied, so callers may pass temporaries.
//
// Threading: filled during start-up (class initialisation) and only read afterwards, without a
// lock, by any loading thread.
class AllowNameConversions
{
public:
    typedef std::set<std::string> OldNames;

    void Register(const char* typeName, const char* oldName, const char* newName);
    // The old names of (type, field), or null when there are none.
    const OldNames* Find(const char* typeName, const char* fieldName) const;
    bool IsEmpty() const { return m_Conversions.empty(); }
    void Clear() { m_Conversions.clear(); }

private:
    std::map<std::pair<std::string, std::string>, OldNames> m_Conversions;
};

// The process-wide table the engine classes register their renamed fields in. Created on first
// use (or by InitializeGlobalNameConversion), emptied by CleanupGlobalNameConversion.
void InitializeGlobalNameConversion();
void CleanupGlobalNameConversion();
AllowNameConversions& GetGlobalAllowNameConversions();
void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName);
void RegisterAllowNameConversion(AllowNameConversions& table, const char* typeName, const char* oldName, const char* newName);
// Registers the pair under the named class and every non-abstract class derived from it (class
// registry); a name the registry does not know registers nothing (and says so).
void RegisterAllowNameConversionInDerivedTypes(const char* typeName, const char* oldName, const char* newName);
// The old names of (type, field) in `table` (null table: none).
const AllowNameConversions::OldNames* GetAllowNameConversions(const AllowNameConversions* table, const char* typeName,
                                                              const char* fieldName);

// A conversion of a stored basic value into another requested type: reads the stored value at
// the current field's position and stores the requested type at `destination`. True when it
// stored a value.
typedef bool SafeBinaryReadConversionFunction(void* destination, SafeBinaryRead& transfer);

// The table of conversions (stored type name, requested type name) -> function. The numeric
// conversions are there from the first use on (InitializeStdConverters runs then); later
// registrations replace an existing pair.
void RegisterConverter(const char* storedType, const char* requestedType, SafeBinaryReadConversionFunction* function);
SafeBinaryReadConversionFunction* FindConverter(const char* storedType, const char* requestedType);
size_t GetConverterCount();
void InitializeStdConverters();
void CleanupStdConverters();
void CleanupConverterTable();

// The tolerant reader: reads an object's bytes under the control of the type tree they were
// stored with. Each field the class's Transfer asks for is looked up by name among the stored
// fields of the enclosing node; stored fields nobody asks for are skipped by size; fields that
// are not stored keep their value (the one Reset gave); a field stored under an older name is
// found through the name conversions, one stored as another basic type is converted.
//
// Every position comes from the stored tree and every count from the stored data, so both are
// untrusted: counts are checked against the bytes left in the object's range before they size
// anything, walking skips stops at the range end, and every read goes through the CachedReader,
// which reports the first read outside the range as a corrupted file and yields zeros after it.
// A damaged tree or damaged data therefore reads as zeros and defaults, never out of bounds.
//
// Use (one object, one thread): Init (stored root, byte start, byte size, flags, label) returns
// the CachedReader to InitRead over the same range; Reset the object; run its
// VirtualRedirectTransfer(SafeBinaryRead&) (which opens the root "Base"); End the reader.
class SafeBinaryRead : public TransferBase
{
public:
    // BeginTransfer's answers.
    enum
    {
        kNotFound = 0,
        kMatchesType = 1,          // same type: run the field's own Transfer
        kFastPathMatchesType = 2,  // same type, fixed size, no alignment inside: read in place
        kNeedConversion = -1,      // another type: convert, or leave the destination alone
    };

    typedef SafeBinaryReadConversionFunction ConversionFunction;

    SafeBinaryRead();

    CachedReader& Init(const TypeTreeIterator& root, size_t byteStart, size_t byteSize, TransferInstructionFlags flags,
                       MemLabelIdentifier label = kMemDefault);

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsReadingPPtr() { return true; }
    bool IsSwappingBytes() const { return m_Swap; }
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }

    MemLabelIdentifier GetMemLabel() const { return m_MemLabel; }
    CachedReader& GetCachedReader() { return m_Cache; }

    // The per-read table consulted before the global one (null: none). Init clears it.
    void SetAllowNameConversions(const AllowNameConversions* table) { m_AllowNameConversions = table; }

    // --- the protocol a class's Transfer uses ---------------------------------------------------

    // Every transfer class declares this protocol for itself (so do ProxyTransfer, StreamedBinaryRead
    // and StreamedBinaryWrite): the traits call it on the concrete class as templates the
    // compiler inlines (member templates cannot be virtual), so no base class declares them.
    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags = kNoTransferFlags);

    template<class T>
    void TransferBasicData(T& data);

    template<class T>
    void TransferSTLStyleArray(T& data, TransferMetaFlags metaFlags = kNoTransferFlags);
    template<class T>
    void TransferSTLStyleMap(T& data, TransferMetaFlags metaFlags = kNoTransferFlags);

    // An opaque block: the stored byte count (0 when absent); the bytes follow with
    // TransferTypelessData, read from right after the count.
    void TransferTypeless(unsigned* byteSize, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    void TransferTypelessData(unsigned byteSize, void* copyData, TransferMetaFlags metaFlags = kNoTransferFlags);
    void TransferResourceImage(ActiveResourceImage targetImage, const char* name, StreamingInfo& info, void* buffer,
                               unsigned byteSize);

    void ReadDirect(void* data, size_t size) { m_Cache.Read(data, size); }
    // Positions come from the stored tree: nothing to align.
    void Align() {}

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool IsOldVersion(int version) const;
    bool IsVersionSmallerOrEqual(int version) const;

    // --- the node protocol (root redirect, special fields, converters) -------------------------

    int BeginTransfer(const char* name, const char* typeName, ConversionFunction** converter, bool ignoreTypeName);
    void EndTransfer();
    // False when the array is not stored. Otherwise `count` is the stored element count, already
    // checked against the bytes left (a count that cannot fit is reported and read as 0).
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& count);
    void EndArrayTransfer();
    void OverrideRootTypeName(const char* typeName);

    // The stored node of the innermost open field and its absolute byte position.
    TypeTreeIterator GetActiveTypeTreeIterator() const;
    int64_t GetActiveBytePosition() const;

    // Reads a value of the stored type at the active field's position (byte-swapped under flag
    // 0x200). What converters use.
    template<class T>
    void ReadStoredValue(T& value)
    {
        m_Cache.Read(value, ClampPosition(GetActiveBytePosition()));
        if (m_Swap)
            SwapEndianBytes(value);
    }

private:
    struct StackedInfo
    {
        TypeTreeIterator type;
        const char* currentTypeName;
        int64_t bytePosition;
        int version;
        TypeTreeIterator cachedIterator;
        int64_t cachedBytePosition;
    };
    struct ArrayPositionInfo
    {
        int64_t arrayIndex;
        int64_t cachedBytePosition;
        int64_t cachedArrayPosition;
    };

    // Advances `position` over a stored field without reading its values (only array counts).
    int64_t Walk(const TypeTreeIterator& node, int64_t position);
    // Searches the children of the top entry for `name` (and its old names); null when absent.
    TypeTreeIterator FindChild(const char* name, int64_t& position);
    void PushEntry(const TypeTreeIterator& node, const char* typeName, int64_t position);
    // Moves the top entry (an array element) to another position.
    void RepositionTop(int64_t position);
    int64_t ReadCount(int64_t position);
    size_t ClampPosition(int64_t position) const
    {
        return position < 0 ? SIZE_MAX : (size_t)position;
    }
    int64_t RangeEnd() const { return m_BaseBytePosition + m_BaseByteSize; }
    void ReportCorruption(int64_t position);

    template<class T>
    void TransferAfterBegin(T& data, int result, ConversionFunction* converter);

    MemLabelIdentifier m_MemLabel;
    CachedReader m_Cache;
    TypeTreeIterator m_OldBaseType;
    int64_t m_BaseBytePosition;
    int64_t m_BaseByteSize;
    std::vector<StackedInfo> m_StackInfo;
    std::vector<ArrayPositionInfo> m_PositionInArray;
    bool m_DidReadLastProperty;
    bool m_Swap;
    const AllowNameConversions* m_AllowNameConversions;
    int64_t m_TypelessDataPosition;
};

template<class T>
inline void SafeBinaryRead::TransferBasicData(T& data)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        // One byte; any non-zero byte is true (a bool must never hold another bit pattern).
        uint8_t byte;
        m_Cache.Read(byte, ClampPosition(GetActiveBytePosition()));
        data = byte != 0;
    }
    else
    {
        ReadStoredValue(data);
    }
}

template<class T>
void SafeBinaryRead::TransferAfterBegin(T& data, int result, ConversionFunction* converter)
{
    if (result > 0)
        SerializeTraits<T>::Transfer(data, *this);
    else if (converter != nullptr)
        converter(&data, *this);
}

template<class T>
void SafeBinaryRead::Transfer(T& data, const char* name, TransferMetaFlags metaFlags)
{
    TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), metaFlags);
}

template<class T>
void SafeBinaryRead::TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags)
{
    ConversionFunction* converter = nullptr;
    const int result = BeginTransfer(name, typeName, &converter, false);
    if (result == kNotFound)
        return;
    TransferAfterBegin(data, result, converter);
    EndTransfer();
}

template<class T>
void SafeBinaryRead::TransferSTLStyleArray(T& data, TransferMetaFlags)
{
    typedef SerializeTraits<T> ContainerTraits;
    typedef typename ContainerTraits::value_type Element;
    typedef SerializeTraits<Element> ElementTraits;

    int32_t count = 0;
    if (!BeginArrayTransfer("Array", "Array", count))
        return;
    ContainerTraits::ResizeSTLStyleArray(data, count, m_MemLabel);
    if (count > 0)
    {
        ConversionFunction* converter = nullptr;
        const int first = BeginTransfer("data", ElementTraits::GetTypeString(), &converter, false);
        if (first == kFastPathMatchesType)
        {
            // Same type and fixed size: every element sits at first + index x size.
            const int64_t start = GetActiveBytePosition();
            const int64_t size = GetActiveTypeTreeIterator()->m_ByteSize;
            bool done = false;
            if constexpr (ElementTraits::IsBasicType() && ElementTraits::AllowTransferOptimization() &&
                          ContainerTraits::IsContinousMemoryArray())
            {
                if (!m_Swap && size == (int64_t)sizeof(Element))
                {
                    m_Cache.SetPosition(ClampPosition(start));
                    m_Cache.Read(&*data.begin(), (size_t)count * sizeof(Element));
                    done = true;
                }
            }
            if (!done)
            {
                int64_t index = 0;
                for (auto& element : data)
                {
                    RepositionTop(start + index * size);
                    ElementTraits::Transfer(element, *this);
                    ++index;
                }
            }
            m_PositionInArray.back().arrayIndex = count;
            EndTransfer();
        }
        else
        {
            auto it = data.begin();
            if (first != kNotFound)
            {
                TransferAfterBegin(*it, first, converter);
                EndTransfer();
            }
            for (++it; it != data.end(); ++it)
                Transfer(*it, "data");
        }
    }
    EndArrayTransfer();
}

template<class T>
void SafeBinaryRead::TransferSTLStyleMap(T& data, TransferMetaFlags)
{
    typedef typename SerializeTraits<T>::value_type Element;
    int32_t count = 0;
    if (!BeginArrayTransfer("Array", "Array", count))
        return;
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
    EndArrayTransfer();
}

// The body of a class's VirtualRedirectTransfer(SafeBinaryRead&): the root field "Base" typed
// with the class name (the stored root's type name is not compared), then the class's
// Transfer, or the converter registered for a root stored as another type.
template<class T>
void SafeBinaryReadRedirect(T& object, SafeBinaryRead& transfer)
{
    SafeBinaryRead::ConversionFunction* converter = nullptr;
    const int result = transfer.BeginTransfer("Base", T::GetClassStringStatic(), &converter, true);
    if (result == SafeBinaryRead::kNotFound)
        return;
    if (result > 0)
        object.Transfer(transfer);
    else if (converter != nullptr)
        converter(&object, transfer);
    transfer.EndTransfer();
}

// Reads `object` (already Reset) from [byteStart, byteStart + byteSize) of `source` under the
// stored tree `storedType`; returns the position the reader ended at. The serialized-file reader
// calls this for objects whose stored layout differs from the current one.
size_t ReadObjectWithTypeTree(Object& object, const TypeTree& storedType, CacheReaderBase& source, size_t byteStart,
                              size_t byteSize, TransferInstructionFlags flags, MemLabelIdentifier label,
                              const ResourceImageGroup& resourceImages);
