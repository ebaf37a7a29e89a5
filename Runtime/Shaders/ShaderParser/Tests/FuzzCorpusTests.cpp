// Every input the compiled-program record and shader text harnesses keep (seeds and
// reproducers) goes through the same entry the harness calls, so a mended fault stays mended.
#include <gtest/gtest.h>

#include "Runtime/Shaders/ShaderParser/Fuzz/GpuProgramBlobFuzzEntries.h"
#include "Runtime/Shaders/ShaderParser/Fuzz/ShaderTextFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

TEST(FuzzCorpus, GpuProgramRecordsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/GpuProgramBlobFuzzer");
    ASSERT_FALSE(inputs.empty());
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = gpuprogramfuzz::FuzzGpuProgramBlob(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

TEST(FuzzCorpus, ShaderTextsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/ShaderTextFuzzer");
    ASSERT_FALSE(inputs.empty());
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = shadertextfuzz::FuzzShaderText(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}
