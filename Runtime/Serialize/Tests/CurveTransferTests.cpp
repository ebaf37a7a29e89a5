// The curve's stored settings as a damaged file may hold them.
#include <gtest/gtest.h>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

// "m_RotationOrder" is the last int of the stored curve: any value outside the orders reads as
// the default order (an out-of-range value in the enum was undefined behaviour), a valid one as
// itself.
TEST(CurveTransfer, AStoredRotationOrderOutsideTheOrdersReadsAsTheDefault)
{
    const struct
    {
        int32_t stored;
        math::RotationOrder expected;
    } cases[] = {
        {math::kRotationOrderYXZ, math::kRotationOrderYXZ},
        {1025758986, math::kRotationOrderDefault},
        {-1, math::kRotationOrderDefault},
        {math::kRotationOrderCount, math::kRotationOrderDefault},
    };
    for (const auto& c : cases)
    {
        AnimationCurveTpl<float> written;
        written.SetRotationOrder(math::kRotationOrderXYZ);
        Bytes bytes = WriteToBytes(written);
        ASSERT_GE(bytes.size(), sizeof(int32_t));
        std::memcpy(bytes.data() + bytes.size() - sizeof(int32_t), &c.stored, sizeof(int32_t));
        AnimationCurveTpl<float> read;
        ReadFromBytes(bytes, read);
        EXPECT_EQ(read.GetRotationOrder(), c.expected) << c.stored;
    }
}
