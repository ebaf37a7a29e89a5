// Every input the codec fuzz harnesses keep (seeds and reproducers of faults they found) goes
// through the same entry the harness calls, so a mended fault stays mended.
#include <gtest/gtest.h>

#include "Runtime/Utilities/Fuzz/CompressionFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
void Replay(const char* harness, const char* (*entry)(const uint8_t*, size_t))
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/" + harness);
    ASSERT_FALSE(inputs.empty()) << harness;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = entry(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << harness << "/" << input.name << ": " << failure;
    }
}
}

TEST(FuzzCorpus, Lz4BlocksKeepTheirProperties)
{
    Replay("Lz4BlockFuzzer", &compressionfuzz::FuzzLz4Block);
}

TEST(FuzzCorpus, LzmaStreamsKeepTheirProperties)
{
    Replay("LzmaStreamFuzzer", &compressionfuzz::FuzzLzmaStream);
}
