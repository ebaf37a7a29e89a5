// The script Hash128 through the started runtime: its text both ways against the engine's hash
// text, the tolerant parser's rules, validity, and the 16-byte layout.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Utilities/Hash128.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

namespace
{
std::string Text(const char* op, const std::string& text)
{
    return value_probe::Text("HashProbe", op, {}, text.c_str());
}

struct HashTextCase
{
    const char* op;
    const char* input;
    const char* expected;
};

void PrintTo(const HashTextCase& c, std::ostream* os)
{
    *os << c.op << " \"" << c.input << "\"";
}

class ScriptHash128 : public testing::TestWithParam<HashTextCase>
{
};

TEST_P(ScriptHash128, ReadsAsDocumented)
{
    EXPECT_EQ(GetParam().expected, Text(GetParam().op, GetParam().input));
}

INSTANTIATE_TEST_SUITE_P(
    Text, ScriptHash128,
    testing::Values(
        // Bytes in memory order: each word little-endian.
        HashTextCase{"ToString", "1 0 0 0", "01000000000000000000000000000000"},
        HashTextCase{"ToString", "0 0 0 0", "00000000000000000000000000000000"},
        HashTextCase{"ToString", "305419896 0 0 4294967295", "785634120000000000000000ffffffff"},
        HashTextCase{"ToString", "2882400001 3735928559 16 256", "01efcdabefbeadde1000000000010000"},
        // Parsing: pairs of digits of either case, one byte each.
        HashTextCase{"Parse", "01000000000000000000000000000000", "1 0 0 0 valid"},
        HashTextCase{"Parse", "78563412000000000000000000FFFFFF", "305419896 0 0 4294967040 valid"},
        // A character that is no digit counts as 0: "0g" is the byte 0.
        HashTextCase{"Parse", "0g11", "4352 0 0 0 valid"},
        HashTextCase{"Parse", "zz", "0 0 0 0 invalid"},
        // Pairs are counted over the script string's characters, not its UTF-8 bytes: a
        // character outside ASCII (e acute, the euro sign) is one non-digit.
        HashTextCase{"Parse", "\xc3\xa9" "1122", "4609 0 0 0 valid"},
        HashTextCase{"Parse", "\xe2\x82\xac" "f", "15 0 0 0 valid"},
        // Short texts leave the rest zero; an odd last character is ignored; past 32
        // characters nothing is read.
        HashTextCase{"Parse", "ab", "171 0 0 0 valid"},
        HashTextCase{"Parse", "abc", "171 0 0 0 valid"},
        HashTextCase{"Parse", "00000000000000000000000000000001ff", "0 0 0 16777216 valid"},
        HashTextCase{"Parse", "", "0 0 0 0 invalid"},
        HashTextCase{"Parse", "<null>", "0 0 0 0 invalid"},
        // Validity: any non-zero word.
        HashTextCase{"isValid", "0 0 0 0", "invalid"},
        HashTextCase{"isValid", "0 0 0 1", "valid"},
        HashTextCase{"isValid", "0 2147483648 0 0", "valid"}));

TEST(ScriptHash128, TextRoundTripsForAnyWords)
{
    const uint32_t words[][4] = {{0, 0, 0, 0}, {1, 2, 3, 4}, {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x01020304u},
        {0xDEADBEEFu, 0xCAFEBABEu, 0x0BADF00Du, 0x12345678u}};
    for (const auto& w : words)
    {
        const std::string text = std::to_string(w[0]) + " " + std::to_string(w[1]) + " " + std::to_string(w[2]) + " " + std::to_string(w[3]);
        EXPECT_EQ(text, Text("RoundTrip", text));
        // The same text as the engine writes for the same words.
        EXPECT_EQ(Hash128ToString(w[0], w[1], w[2], w[3]), Text("ToString", text));
    }
}

TEST(ScriptHash128, IsSixteenBytesOfFourWords)
{
    ScriptingClass* hash = value_probe::EngineClass("VuzerAroved", "Hash128");
    ASSERT_NE(nullptr, hash);
    EXPECT_EQ((int)sizeof(Hash128), scripting_class_array_element_size(hash));
    EXPECT_TRUE(IsInternalCallRegistered("VuzerAroved.Hash128::Internal_Hash128ToString"));
    EXPECT_TRUE(IsInternalCallRegistered("VuzerAroved.Hash128::INTERNAL_CALL_Parse"));
}
}
