// Where a clip's data lies: two slices are the same only when file, offset and size all agree.

#include <gtest/gtest.h>

#include "Runtime/Audio/StreamedResource.h"

namespace
{
StreamedResource Slice(const char* source, uint64_t offset, uint64_t size)
{
    StreamedResource r;
    r.m_Source = source;
    r.m_Offset = offset;
    r.m_Size = size;
    return r;
}

struct SliceCase
{
    StreamedResource other;
    bool equal;
};

TEST(StreamedResource, IsEqualOnlyWhenSourceOffsetAndSizeAgree)
{
    // The offset is 2^32, whose low 32 bits are all zero, so the case with offset 0 catches a
    // comparison that narrows offsets to 32 bits.
    const StreamedResource base = Slice("archive:/sounds.resS", 0x100000000ull, 4096);
    const SliceCase cases[] = {
        {Slice("archive:/sounds.resS", 0x100000000ull, 4096), true},
        {Slice("archive:/sounds2.resS", 0x100000000ull, 4096), false},
        {Slice("archive:/sounds.resS", 0, 4096), false},
        {Slice("archive:/sounds.resS", 0x100000000ull, 4097), false},
        {Slice("", 0, 0), false},
    };
    for (const SliceCase& c : cases)
    {
        // The streamed fields name the failing case, since all cases share this line.
        EXPECT_EQ(c.equal, base == c.other) << c.other.m_Source << " " << c.other.m_Offset << " " << c.other.m_Size;
        EXPECT_EQ(!c.equal, base != c.other);
        // Swapping the operands must not change the answer.
        EXPECT_EQ(c.equal, c.other == base);
    }
    // Two default-constructed slices must agree as well, so no member may start out indeterminate.
    EXPECT_TRUE(StreamedResource() == StreamedResource());
}
}
