/*
 * Turns an object into bytes and back by running its own transfer method against a binary writer
 * or reader over a byte array. CopySerialized chains the two through a temporary array, after
 * checking that both objects lay out their fields alike, and then awakens the destination.
 * ReadString stands apart and parses raw bytes.
 */
#include "Runtime/Serialize/ObjectCopy.h"

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

void WriteObjectToVector(Object& object, dynamic_array<uint8_t>* data, TransferInstructionFlags flags)
{
    data->clear();
    MemoryCacheWriter sink(*data);
    StreamedBinaryWrite<false> writer;
    CachedWriter& cache = writer.Init(flags, BuildTargetSelection::NoTarget());
    cache.InitWrite(sink);
    object.VirtualRedirectTransfer(writer);
    // Taken before CompleteWriting, which cuts the array from whole blocks to the written length;
    // the two must then agree.
    const size_t written = cache.GetPosition();
    if (!cache.CompleteWriting() || written != data->size())
        ErrorString("Error while writing serialized data.");
}

template<bool kSwap>
void ReadObjectFromVector(Object* object, const dynamic_array<uint8_t>& data, TransferInstructionFlags flags)
{
    if (object == nullptr)
        return;
    MemoryCacheReader source(data);
    StreamedBinaryRead<kSwap> reader;
    CachedReader& cache = reader.Init(flags, object->GetMemoryLabel());
    cache.InitRead(source, 0, data.size());
    object->VirtualRedirectTransfer(reader);
    if (cache.End() > data.size())
        ErrorString("Error while reading serialized data.");
}

// The template body is in this source file, so other files can link only against these two forms.
template void ReadObjectFromVector<false>(Object*, const dynamic_array<uint8_t>&, TransferInstructionFlags);
template void ReadObjectFromVector<true>(Object*, const dynamic_array<uint8_t>&, TransferInstructionFlags);

void CopySerialized(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorStringObject("Source and Destination Types do not match", destination.GetInstanceID());
        return;
    }
    // Equal class ids do not settle the layout here, so both layouts are generated with the flags
    // the copy uses and compared before a byte is written.
    if (source.GetNeedsPerObjectTypeTree())
    {
        TypeTree sourceType(kMemTempAlloc);
        TypeTree destinationType(kMemTempAlloc);
        GenerateTypeTree(source, sourceType, kSerializeInMemoryCopy);
        GenerateTypeTree(destination, destinationType, kSerializeInMemoryCopy);
        if (!IsStreamedBinaryCompatible(sourceType.Root(), destinationType.Root()))
        {
            ErrorStringObject("Source and Destination Types do not match", destination.GetInstanceID());
            return;
        }
    }
    dynamic_array<uint8_t> data(kMemTempAlloc);
    WriteObjectToVector(source, &data, kSerializeInMemoryCopy);
    // The unswapped reader matches the unswapped writer above.
    ReadObjectFromVector<false>(&destination, data, kSerializeInMemoryCopy);
    destination.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

bool ReadString(std::string& out, const uint8_t*& cursor, const uint8_t* end)
{
    out.clear();
    if (cursor == nullptr || end == nullptr || cursor >= end)
        return false;
    // The bytes 'a' 'b' 0 'c' give "ab" with the cursor on 'c'. Without the 0 they give "abc", the
    // cursor at the end and false. A leading 0 gives an empty string and true.
    const void* terminator = std::memchr(cursor, 0, (size_t)(end - cursor));
    const uint8_t* stop = terminator != nullptr ? static_cast<const uint8_t*>(terminator) : end;
    out.assign(reinterpret_cast<const char*>(cursor), (size_t)(stop - cursor));
    cursor = terminator != nullptr ? stop + 1 : end;
    return terminator != nullptr;
}
