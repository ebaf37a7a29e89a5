#include <gtest/gtest.h>

#include "Runtime/Animation/Fuzz/ControllerFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

// The kept inputs of the controller harness (seeds made from compiled controllers, and their
// damaged forms) pass the harness: read, checked and, when accepted, run without leaving the
// controller's arrays.
TEST(ControllerConstantFuzzCorpusTest, KeptInputsRunWithinTheirArrays)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/ControllerConstantFuzzer");
    ASSERT_FALSE(inputs.empty());
    for (const fuzzcorpus::Input& input : inputs)
    {
        EXPECT_EQ(nullptr, controllerfuzz::FuzzControllerConstant(input.bytes.data(), input.bytes.size())) << input.name;
        if (input.name.rfind("seed-", 0) != 0 || input.name.find("big-endian") != std::string::npos)
            continue;
        // A seed is a live controller: read whole and passing the check, so the harness runs it.
        controllerfuzz::Owner owner;
        transferfuzz::ReadStreamed<false>(input.bytes.data(), input.bytes.size(), owner);
        const char* error = nullptr;
        ASSERT_TRUE(owner.accepted && owner.controller != nullptr) << input.name;
        EXPECT_TRUE(IsValidControllerConstant(*owner.controller, controllerfuzz::kClipCount, error)) << input.name << ": " << (error ? error : "");
    }
}
