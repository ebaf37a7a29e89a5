/*
 * Round-trips records through in-memory serialization. The first test writes through a sink into a
 * block writer, completes the write, then reads the blocks back with a second reader and compares;
 * the second pins the byte layout of a ConstantString field and passes it through a remap.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/SerializeTestRecords.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
struct Named
{
    ConstantString name;
    int value = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferConstantString(name, "m_Name", kHideInEditorMask, kMemString, transfer);
        transfer.Transfer(value, "value");
    }
};
}

// The instantiation path: write into the block writer, read back over its separate blocks.
TEST(MemoryCopy, StateCopiedThroughTheBlockWriterReadsBackEqual)
{
    MixedRecord source = MixedRecord::Sample();
    source.names.assign(40, DerudStr(17, 'n'));   // well over one 256-byte block
    BlockMemoryCacheWriter blocks(kMemTempAlloc);

    // Each round needs its own sink and writer, while the blocks are shared; the length must match
    // a fresh write each time, so nothing of the longer first object may be counted in the second.
    for (int round = 0; round < 2; ++round)   // one writer serves several objects
    {
        BlockMemoryCacheWriterSink sink(blocks);
        StreamedBinaryWrite<false> writer;
        writer.Init(kSerializeInMemoryCopy).InitWrite(sink);
        writer.Transfer(source, "Base");
        // Completed before the length and the blocks are used below.
        ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
        EXPECT_EQ(WriteToBytes(source).size(), blocks.GetFileLength());

        MemoryCacherReadBlocks reader(blocks.GetBlocks(), blocks.GetFileLength(), blocks.GetCacheSize());
        StreamedBinaryRead<false> read;
        read.Init(kSerializeInMemoryCopy | kReadClonedState, kMemTempAlloc).InitRead(reader, 0, blocks.GetFileLength());
        MixedRecord copy;
        read.Transfer(copy, "Base");
        EXPECT_EQ(blocks.GetFileLength(), read.GetCachedReader().End());
        EXPECT_EQ(source, copy);
        EXPECT_EQ(0, blocks.GetLockCount());
        source.names.resize(3);   // the second object is shorter
    }
}

TEST(MemoryCopy, ConstantStringFieldsTravelAsStrings)
{
    Named named;
    named.name.assign("hero", kMemString);
    named.value = 5;
    const Bytes bytes = WriteToBytes(named);
    // A little-endian length of 4, the four characters, then the value 5, which makes 12 bytes.
    EXPECT_EQ((Bytes{4, 0, 0, 0, 'h', 'e', 'r', 'o', 5, 0, 0, 0}), bytes);
    Named copy;
    ReadFromBytes(bytes, copy);
    EXPECT_EQ(named.name, copy.name);
    EXPECT_EQ(5, copy.value);

    // Remapping is for references, so the string field has to come through unchanged.
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.Transfer(copy, "Base");
    EXPECT_EQ("hero", copy.name);
}
