/*
 * Checks that a transfer started through an Object reference reaches the Transfer of the derived
 * class, for writing, reading and remapping of references. One object is written to memory, the
 * bytes are read into a second one, and that copy is then remapped and finally overwritten from
 * big-endian data, so the later steps depend on the earlier ones. A second test looks only at what
 * the transfer classes answer about themselves after being set up.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
// An engine object built directly (no registry needed) with the redirect overrides.
class SerializedThing : public Object
{
    // Works together with the IMPLEMENT_TRANSFER_REDIRECTS line below the class; the two belong
    // together and must name the same class.
    DECLARE_TRANSFER_REDIRECTS()

public:
    SerializedThing() : Object(kMemBaseObject, kObjectCreateAndRegister) {}
    ~SerializedThing() override = default;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base goes first. It adds no bytes under the flags used here, as the expected data
        // starts directly with m_Value.
        Object::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Label, "m_Label");
        transfer.Transfer(m_Other, "m_Other");
    }

    int m_Value = 0;
    DerudStr m_Label;
    PPtr<Object> m_Other;
};

IMPLEMENT_TRANSFER_REDIRECTS(SerializedThing)

class PlusOne : public GenerateIDFunctor
{
public:
    // Shifts each id by one, so a remapped reference can be told from an untouched one.
    int GenerateInstanceID(int id, TransferMetaFlags) override { return id + 1; }
};
}

TEST(TransferRedirects, VirtualSlotsRunTheClassesTransfer)
{
    SerializedThing source;
    source.m_Value = 0x01020304;
    source.m_Label = "x";
    source.m_Other.SetInstanceID(-20);
    // The calls go through the base type, so the virtual slots are what is tested and not a direct
    // call of Transfer.
    Object& asObject = source;

    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter sink(data);
    StreamedBinaryWrite<false> writer;
    writer.Init(kSerializeInMemoryCopy).InitWrite(sink);
    asObject.VirtualRedirectTransfer(writer);
    // The writer is finished before the array is looked at, here and for the swapped writer below.
    writer.GetCachedWriter().CompleteWriting();
    const Bytes expected = ByteBuilder().LE(0x01020304, 4).LE(1, 4).Text("x").Zeros(3).LE((uint32_t)-20, 4).Zeros(8).Get();
    EXPECT_EQ(expected, ToBytes(data));

    // The swapped write slot stays Object's empty one.
    dynamic_array<uint8_t> swapped(kMemTempAlloc);
    MemoryCacheWriter swappedSink(swapped);
    StreamedBinaryWrite<true> swappedWriter;
    swappedWriter.Init(kNoTransferInstructionFlags).InitWrite(swappedSink);
    asObject.VirtualRedirectTransfer(swappedWriter);
    swappedWriter.GetCachedWriter().CompleteWriting();
    EXPECT_EQ(0u, swapped.size());

    SerializedThing copy;
    MemoryCacheReader source2(data);
    StreamedBinaryRead<false> reader;
    reader.Init(kSerializeInMemoryCopy, copy.GetMemoryLabel()).InitRead(source2, 0, data.size());
    static_cast<Object&>(copy).VirtualRedirectTransfer(reader);
    // All 24 bytes are used: 4 for the int, 8 for the padded string and 12 for the reference.
    EXPECT_EQ(data.size(), reader.GetCachedReader().End());
    EXPECT_EQ(0x01020304, copy.m_Value);
    EXPECT_EQ("x", copy.m_Label);
    EXPECT_EQ(-20, copy.m_Other.GetInstanceID());

    PlusOne plusOne;
    RemapPPtrTransfer remap(kSerializeInMemoryCopy, true);
    remap.SetGenerateIDFunctor(&plusOne);
    static_cast<Object&>(copy).VirtualRedirectTransfer(remap);
    // The functor turned -20 into -19, and the new id was stored back into the object.
    EXPECT_EQ(-19, copy.m_Other.GetInstanceID());

    // Big-endian bytes through the swapping read slot.
    const Bytes big = ByteBuilder().BE(7, 4).BE(0, 4).BE(3, 4).Zeros(8).Get();
    dynamic_array<uint8_t> bigData = ToArray(big);
    MemoryCacheReader bigSource(bigData);
    StreamedBinaryRead<true> bigReader;
    bigReader.Init(kSwapEndianess).InitRead(bigSource, 0, bigData.size());
    static_cast<Object&>(copy).VirtualRedirectTransfer(bigReader);
    // The copy still holds the earlier values, so each of these checks also shows that the old one
    // was replaced; the label goes from "x" to empty.
    EXPECT_EQ(7, copy.m_Value);
    EXPECT_EQ("", copy.m_Label);
    EXPECT_EQ(3, copy.m_Other.GetInstanceID());
}

TEST(TransferRedirects, FlagQueriesOfTheTransferFunctions)
{
    StreamedBinaryRead<true> reader;
    // No source is attached, as these questions need only the setup made by Init.
    reader.Init(kReadWriteFromSerializedFile | kThreadedSerialization);
    EXPECT_TRUE(reader.IsReading());
    EXPECT_FALSE(reader.IsWriting());
    // The flags passed above do not include kSwapEndianess, so this answer comes from the reader
    // being the <true> variant.
    EXPECT_TRUE(reader.ConvertEndianess());
    EXPECT_TRUE(reader.NeedsInstanceIDRemapping());
    EXPECT_TRUE(reader.IsThreadedSerialization());
    EXPECT_FALSE(reader.IsSerializingInMemoryCopy());
    EXPECT_TRUE(reader.IsCurrentVersion());
    EXPECT_EQ(nullptr, reader.GetUserData());

    StreamedBinaryWrite<false> writer;
    writer.Init(kSerializeInMemoryCopy, BuildTargetSelection::NoTarget());
    EXPECT_TRUE(writer.IsWriting());
    EXPECT_FALSE(writer.IsReading());
    EXPECT_TRUE(writer.IsSerializingInMemoryCopy());
    EXPECT_EQ(-2, writer.GetBuildTargetSelection().platform);
    EXPECT_EQ(0, writer.GetBuildTargetSelection().subTarget);

    RemapPPtrTransfer remap(kNoTransferInstructionFlags, false);
    EXPECT_TRUE(remap.IsRemapPPtrTransfer());
    EXPECT_FALSE(remap.IsReadingPPtr());
}
