// The image readers on damaged input: the kept corpus of the fuzz harnesses, and randomised
// corruptions (flipped bytes, cut-offs, spliced chunks) of valid files of every kind.
#include <gtest/gtest.h>

#include <random>

#include "Runtime/Graphics/Fuzz/ImageFuzzEntries.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Tests/ImageCodecTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
// Runs one fuzz entry over its stored inputs. The entry answers null when its checks hold, and
// otherwise a text that goes into the report. The return type must stay void, because ASSERT_FALSE
// leaves the function with a plain return.
void Replay(const char* harness, const char* (*entry)(const uint8_t*, size_t))
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/" + harness);
    // Without this check an empty corpus would skip the loop and the test would pass having run
    // nothing.
    ASSERT_FALSE(inputs.empty()) << harness;
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = entry(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << harness << "/" << input.name << ": " << failure;
    }
}

TEST(ImageFuzzCorpus, DecodedImagesKeepTheirProperties)
{
    Replay("ImageDecodeFuzzer", &imagefuzz::FuzzImageDecode);
}

TEST(ImageFuzzCorpus, CompressedBlocksKeepTheirProperties)
{
    Replay("CompressedBlockFuzzer", &imagefuzz::FuzzCompressedBlocks);
}

// Damages a copy in one of four ways, leaving the original for the next round. The file must not
// be empty, since its size is used as a divisor.
std::vector<uint8_t> Corrupt(const std::vector<uint8_t>& file, std::mt19937& random)
{
    std::vector<uint8_t> bytes = file;
    switch (random() % 4)
    {
        case 0:  // flip a few bytes anywhere
            // The mask runs from 1 to 255, never 0, so a single flip always changes its byte.
            for (int i = 0, n = 1 + int(random() % 8); i < n; ++i)
                bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
            break;
        case 1:  // cut off
            // The new size is between 0 and size - 1, so the reader may also get an empty buffer.
            bytes.resize(random() % bytes.size());
            break;
        case 2:  // a header byte (sizes, depths, colour types live early)
            bytes[random() % std::min<size_t>(bytes.size(), 40)] = uint8_t(random());
            break;
        default:  // a repeated stretch
        {
            // The stretch ends inside the file: with 100 bytes and at = 90, length is 1 to 10. It
            // is copied from file because insert may not take its range from the vector it grows.
            const size_t at = random() % bytes.size(), length = random() % std::min<size_t>(64, bytes.size() - at) + 1;
            bytes.insert(bytes.begin() + long(at), file.begin() + long(at), file.begin() + long(at + length));
            break;
        }
    }
    return bytes;
}

TEST(ImageFuzzCorpus, RandomCorruptionsOfEveryReaderStayInBounds)
{
    const std::vector<uint8_t> scene = codectest::Scene(40, 24);
    std::vector<std::vector<uint8_t>> files = {
        codectest::WriteJpeg(40, 24, scene, 3, JCS_RGB, 85),
        codectest::WriteJpeg(40, 24, scene, 3, JCS_RGB, 50, true),
    };
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < 24; ++y)
        rows.emplace_back(scene.begin() + y * 120, scene.begin() + (y + 1) * 120);
    codectest::PngWriteOptions plain, interlaced;
    interlaced.interlaced = true;
    files.push_back(codectest::WritePng(40, 24, rows, plain));
    files.push_back(codectest::WritePng(40, 24, rows, interlaced));
    // The fixed seed gives the same sequence of damage in each run, so a reported file and round
    // can be reproduced. An added or removed draw shifts the inputs after it.
    std::mt19937 random(2024);
    ScopedLogCapture quiet;
    for (const std::vector<uint8_t>& file : files)
    {
        ASSERT_FALSE(file.empty());
        for (int round = 0; round < 150; ++round)
        {
            const std::vector<uint8_t> damaged = Corrupt(file, random);
            const char* failure = imagefuzz::FuzzImageDecode(damaged.data(), damaged.size());
            ASSERT_EQ(nullptr, failure) << "file " << (&file - files.data()) << " round " << round << ": " << failure;
        }
    }
    // Random blocks of every decoder, every size up to 128 x 128.
    for (int round = 0; round < 300; ++round)
    {
        std::vector<uint8_t> input(3 + random() % 2000);
        for (uint8_t& b : input)
            b = uint8_t(random());
        const char* failure = imagefuzz::FuzzCompressedBlocks(input.data(), input.size());
        ASSERT_EQ(nullptr, failure) << round << ": " << failure;
    }
}
}
