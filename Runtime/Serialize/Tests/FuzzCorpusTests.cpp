// Every input the serialized-file and type-tree fuzz harnesses keep (the data builder's files,
// hand-made reproducers) goes through the same entry the harness calls, inside an object model
// with every class of the build, as the harness has.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Serialize/Fuzz/SerializeFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
void Replay(const char* harness, const char* (*entry)(const uint8_t*, size_t))
{
    ScopedObjectModel model;
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/" + harness);
    ASSERT_FALSE(inputs.empty()) << harness;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = entry(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << harness << "/" << input.name << ": " << failure;
    }
}
}

TEST(FuzzCorpus, SerializedFilesKeepTheirProperties)
{
    Replay("SerializedFileFuzzer", &serializefuzz::FuzzSerializedFile);
}

TEST(FuzzCorpus, TypeTreesKeepTheirProperties)
{
    Replay("TypeTreeFuzzer", &serializefuzz::FuzzTypeTree);
}
