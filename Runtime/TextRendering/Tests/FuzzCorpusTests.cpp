// Every input the font fuzz harness keeps goes through the entry the harness calls.
#include "Runtime/TextRendering/Tests/TextTestSupport.h"

#include "Runtime/TextRendering/Fuzz/FontFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
class FontFuzzCorpusTest : public texttest::TextTest
{
};

TEST_F(FontFuzzCorpusTest, StoredFontsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/FontFuzzer");
    ASSERT_FALSE(inputs.empty());
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = fontfuzz::FuzzFontFile(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}
}
