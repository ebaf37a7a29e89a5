/*
 * Feeds byte strings to the camera frame fuzz entry and expects a null answer, while any other
 * answer is the text of the property that broke. The inputs come from three places: the stored
 * corpus, seeds built in memory, and damaged copies of those seeds. All runs of a test share one
 * temporary folder, which must exist before the entry is called or a PNG seed is built. A disabled
 * test writes the same seeds out as corpus files.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Host/Camera/Fuzz/CameraFrameFuzzEntries.h"
#include "Host/Camera/Tests/JpegTestImage.h"
#include "Host/Log/Tests/ScopedHostLogCapture.h"
#include "Host/UI/ImageFile.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
class CameraFrameFuzzTest : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    const char* Fuzz(const std::vector<uint8_t>& bytes) { return camerafuzz::FuzzCameraFrame(bytes.data(), bytes.size(), folder); }

    // The first byte picks the way in; buffers carry width, height and stride before them.
    static std::vector<uint8_t> Buffer(uint8_t kind, int width, int height, int stride, size_t bytes)
    {
        // Each number goes low byte first, so a stride of 300 becomes 44, 1. Values must fit 16
        // bits, as higher bits are dropped.
        std::vector<uint8_t> out = {kind, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
                                    uint8_t(stride), uint8_t(stride >> 8)};
        // The pattern wraps at 256 and runs 11, 48, 85 and so on, so neighbouring bytes differ and
        // every build gives the same seed.
        for (size_t i = 0; i < bytes; ++i)
            out.push_back(uint8_t(i * 37 + 11));
        return out;
    }
    static std::vector<uint8_t> Prefixed(uint8_t kind, const std::vector<uint8_t>& rest)
    {
        std::vector<uint8_t> out = {kind};
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }
    std::vector<uint8_t> PngBytes(int width, int height)
    {
        host::Image image;
        image.width = width;
        image.height = height;
        // Widening the width first makes the whole product a size_t. Alpha gets 0x80 as well, so
        // the picture is half transparent.
        image.rgba.assign(size_t(width) * height * 4, 0x80);
        std::string error;
        // The encoder writes to a path, so the bytes take a detour through a file in the test's
        // folder.
        EXPECT_TRUE(host::SaveImagePNG(folder + "/seed.png", image, error)) << error;
        std::ifstream in(folder + "/seed.png", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The harness is handed this same folder later, so the seed file must not stay behind in
        // it.
        std::filesystem::remove(folder + "/seed.png");
        return bytes;
    }

    std::vector<std::pair<std::string, std::vector<uint8_t>>> Seeds()
    {
        // The sizes are exact: YUYV needs 4 * 2 * 2 = 16 bytes, and the padded RGB needs one full
        // stride of 12 plus a last row of 3 * 3 = 9 without padding, 21 in all.
        return {
            {"seed-yuyv-4x2", Buffer(0, 4, 2, 0, 16)},
            {"seed-rgb24-3x2-padded-rows", Buffer(1, 3, 2, 12, 21)},
            {"seed-mjpeg-16x8", Prefixed(2, EncodeSolidJpeg(16, 8, 200, 100, 50))},
            {"seed-folder-jpeg-8x8", Prefixed(3, EncodeSolidJpeg(8, 8, 10, 20, 30))},
            {"seed-folder-png-4x3", Prefixed(3, PngBytes(4, 3))},
        };
    }

    // The process id keeps test processes running at the same time from deleting each other's
    // folder in TearDown.
    std::string folder = (std::filesystem::temp_directory_path() / ("camera-frame-fuzz-" + std::to_string(::getpid()))).string();
};

TEST_F(CameraFrameFuzzTest, CorpusKeepsItsProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/CameraFrameFuzzer");
    // With no inputs the loop below would pass without testing a thing.
    ASSERT_FALSE(inputs.empty());
    ScopedHostLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = Fuzz(input.bytes);
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

// Every seed as built now gives a frame, and damaged copies keep the properties.
TEST_F(CameraFrameFuzzTest, SeedsGiveFramesAndDamagedSeedsKeepTheProperties)
{
    ScopedHostLogCapture quiet;
    // A fixed start value makes a failing round repeatable. The one generator runs on through all
    // seeds, so adding or moving a seed can change the damage done to those after it.
    std::mt19937 random(5150);
    for (const auto& [name, bytes] : Seeds())
    {
        EXPECT_EQ(Fuzz(bytes), nullptr) << name;
        for (int round = 0; round < 80; ++round)
        {
            const std::vector<uint8_t> damaged = fuzzcorpus::Damaged(bytes, random, round);
            const char* failure = Fuzz(damaged);
            // The message is built only on failure, when the pointer is not null. Stopping here
            // names the first bad round.
            ASSERT_EQ(failure, nullptr) << name << " round " << round << ": " << failure;
        }
    }
}

// Writes the corpus seeds (run once with --gtest_also_run_disabled_tests and
// CAMERA_SEED_DIR=<module>/Fuzz/corpus/CameraFrameFuzzer).
TEST_F(CameraFrameFuzzTest, DISABLED_WriteFuzzSeeds)
{
    const char* seeds = std::getenv("CAMERA_SEED_DIR");
    // This has to stop the test, because a std::string must not be built from a null pointer
    // below.
    ASSERT_NE(seeds, nullptr);
    for (const auto& [name, bytes] : Seeds())
    {
        std::ofstream out(std::string(seeds) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }
}
}
