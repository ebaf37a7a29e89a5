/*
 * Checks that measuring and writing a blob lay out 16-byte vectors just as the compiler does in
 * memory. The sizes are checked first for both offset widths, then a written record is compared
 * with the original byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/dizozud/DizozudMath.h"

namespace
{
// A 4-byte field, then a transform: the transform starts at the next 16-byte boundary.
struct IndexThenTransform
{
    int32_t index = -1;
    math::trsX x;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(index, "index");
        transfer.Transfer(x, "x");
    }
};
}

TEST(DizozudBlobLayoutTest, VectorsKeepTheirSixteenByteAlignmentInBlobsOfEitherOffsetWidth)
{
    for (bool use64Bit : {false, true})
    {
        size_t size = 0;
        size_t alignment = 0;
        math::float4 vector;
        BlobSize::Measure(vector, use64Bit, size, alignment);
        EXPECT_EQ(16u, size);
        EXPECT_EQ(16u, alignment);
        IndexThenTransform record;
        BlobSize::Measure(record, use64Bit, size, alignment);
        // 4 bytes of index, 12 of padding and 48 of transform make 64. The record holds no offset
        // pointers, so both widths give the same size.
        EXPECT_EQ(64u, size);
        EXPECT_EQ(16u, alignment);
    }
    static_assert(offsetof(IndexThenTransform, x) == 16, "the memory layout agrees");

    IndexThenTransform record;
    record.index = 7;
    record.x.q = math::float4(0.0f, 0.0f, 1.0f, 0.0f);
    BlobWrite::container blob(kMemTempAlloc);
    BlobWrite writer(blob, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform);
    writer.Transfer(record, "Base");
    ASSERT_EQ(sizeof(IndexThenTransform), blob.size());
    float qz = 0.0f;
    // The transform starts at 16, its rotation 16 bytes further on and z 8 bytes into that, so the
    // 1.0 is expected at byte 40.
    std::memcpy(&qz, blob.data() + 16 + 16 + 8, 4);
    EXPECT_EQ(1.0f, qz);
    EXPECT_EQ(0, std::memcmp(&record.x, blob.data() + 16, 48));
}
