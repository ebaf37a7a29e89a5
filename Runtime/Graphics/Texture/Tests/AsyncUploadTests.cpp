#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
// The read thread over the local file system, files written into the test's working folder.
class AsyncUploadTest : public TextureTest
{
protected:
    AsyncUploadTest()
    {
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            m_StartedFileSystem = true;
        }
        InitializeAsyncReadManager();
    }
    ~AsyncUploadTest() override
    {
        CleanupAsyncReadManager();
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    static std::string Cwd()
    {
        char buffer[4096];
        return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string(".");
    }
    // A file of `size` bytes, byte i = (i * 7 + seed) & 255; returns its absolute path.
    static std::string WriteFile(const std::string& name, size_t size, int seed = 1)
    {
        std::vector<char> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + seed) & 255);
        std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return Cwd() + "/" + name;
    }
    // A plain RGBA32 instruction of width x height reading `path`.
    FileTextureUploadInstruction* Instruction(AsyncUploadManager& manager, const std::string& path, int width, int height)
    {
        FileTextureUploadInstruction* in = manager.CreateInstruction();
        in->textureID = TextureID(1000 + width);
        in->format = kTexFormatRGBA32;
        in->imageSize = CalculateImageSize(width, height, kTexFormatRGBA32);
        in->imageCount = 1;
        in->width = in->dataWidth = width;
        in->height = in->dataHeight = height;
        in->uploadFlags = 3;
        in->settings = 1u | (static_cast<uint32_t>(kTexDim2D) << FileTextureUploadInstruction::kDimensionShift);
        in->path = path;
        in->name = "T" + std::to_string(width);
        in->fileOffset = 0;
        return in;
    }
    // Passes without a slice until every fence has completed.
    void RunUntilDone(AsyncUploadManager& manager, const std::vector<AsyncFence>& fences)
    {
        for (const AsyncFence& fence : fences)
            manager.SyncAsyncResourceUpload(device, fence, 4);
    }

    bool m_StartedFileSystem = false;
};

TEST_F(AsyncUploadTest, ASliceOfZeroUploadsNothingButAwakeStillWaitsForItsTexture)
{
    AsyncUploadManager manager;
    const std::string path = WriteFile("slice0.resS", 64);
    const AsyncFence fence = manager.UploadStreamingTexture(Instruction(manager, path, 4, 4));
    // Reads finish on their thread; with no slice the ready texture is never uploaded.
    for (int pass = 0; pass < 3; ++pass)
    {
        manager.AsyncResourceUpload(device, 0, 4);
        std::this_thread::yield();
    }
    EXPECT_EQ(0u, device.CountCalls("UploadTexture2D"));
    manager.SyncAsyncResourceUpload(device, fence, 4);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(fence));
    ASSERT_EQ(1u, device.CountCalls("UploadTexture2D"));
    EXPECT_NE(std::string::npos, Calls("UploadTexture2D")[0].find("head=01080F16")) << Calls("UploadTexture2D")[0];
    // Everything done: the ring buffer is freed at the next pass.
    manager.AsyncResourceUpload(device, 2, 4);
    EXPECT_FALSE(manager.HasRingBuffer());
}

TEST_F(AsyncUploadTest, ThirtyThreeReadsShareThirtyTwoSlotsInOrder)
{
    AsyncUploadManager manager;
    std::vector<AsyncFence> fences;
    for (int i = 0; i < 33; ++i)
    {
        const std::string path = WriteFile("slot" + std::to_string(i) + ".resS", 16, i);
        fences.push_back(manager.UploadStreamingTexture(Instruction(manager, path, 2, 2)));
    }
    manager.AsyncResourceUpload(device, 0, 4);
    EXPECT_EQ(32, manager.GetReadsIssued());
    EXPECT_EQ(0, manager.GetNextSlotToIssue());  // wrapped: the 33rd waits for slot 0
    RunUntilDone(manager, fences);
    EXPECT_EQ(33u, device.CountCalls("UploadTexture2D"));
    const std::vector<std::string> uploads = Calls("UploadTexture2D");
    // In submission order: the seed of file i is i, the first byte of its pixels.
    for (int i = 0; i < 33; ++i)
        EXPECT_NE(std::string::npos, uploads[i].find(Format("head=%02X", i))) << i << " " << uploads[i];
}

TEST_F(AsyncUploadTest, AReadLargerThanTheBufferGrowsItToThirtyTwoMegabytes)
{
    AsyncUploadManager manager;
    const int edge = 2290;  // 2290 x 2290 x 4 bytes: 20 MB
    const std::string path = WriteFile("large.resS", CalculateImageSize(edge, edge, kTexFormatRGBA32));
    const AsyncFence fence = manager.UploadStreamingTexture(Instruction(manager, path, edge, edge));
    manager.AsyncResourceUpload(device, 2, 4);
    EXPECT_EQ(4u * 1048576u, manager.GetBufferSize());
    EXPECT_EQ(0, manager.GetReadsIssued());  // waits for a bigger buffer
    manager.SyncAsyncResourceUpload(device, fence, 4);
    EXPECT_EQ(32u * 1048576u, manager.GetLargestBufferSize());
    EXPECT_EQ(1u, device.CountCalls("UploadTexture2D"));
}

TEST_F(AsyncUploadTest, AMissingFileIsReportedAndItsFenceCompletes)
{
    AsyncUploadManager manager;
    const std::string path = Cwd() + "/no-such-file.resS";
    const AsyncFence fence = manager.UploadStreamingTexture(Instruction(manager, path, 4, 4));
    manager.SyncAsyncResourceUpload(device, fence, 4);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(fence));
    EXPECT_TRUE(Logged("async texture load: failed to load T4 from " + path));
    EXPECT_EQ(0u, device.CountCalls("UploadTexture2D"));
}

// The ring refuses empty blocks: an instruction with nothing to read waited for room forever, and
// the load waiting for its fence with it (found by the texture fuzz harness).
TEST_F(AsyncUploadTest, AnInstructionWithNothingToReadIsReportedAndItsFenceCompletes)
{
    AsyncUploadManager manager;
    const std::string path = WriteFile("empty.resS", 16);
    FileTextureUploadInstruction* in = Instruction(manager, path, 4, 4);
    in->format = kTexFormatDXT1;  // no bytes for one pixel either: a block of 0 bytes
    in->imageSize = 0;
    const AsyncFence fence = manager.UploadStreamingTexture(in);
    manager.SyncAsyncResourceUpload(device, fence, 4);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(fence));
    EXPECT_TRUE(Logged("async texture load: failed to load T4 from " + path));
    EXPECT_EQ(0u, device.CountCalls("UploadTexture2D"));
}

TEST_F(AsyncUploadTest, StreamedTexturesLoadThroughTheirRecordAndNeedNoCPUPixels)
{
    WriteFile("level0.resS", 128, 5);
    // A 4 x 4 RGBA32 record with no pixels of its own, streamed from bytes 64..127, unreadable.
    sertest::ByteBuilder b;
    b.LE(1, 4).Text("S").Zeros(3);
    b.LE(4, 4).LE(4, 4).LE(64, 4).LE(4, 4).LE(1, 4);
    b.U8(0).U8(1).Zeros(2);
    b.LE(1, 4).LE(2, 4);
    b.LE(1, 4).LE(1, 4).LE(0, 4).LE(0, 4);
    b.LE(0, 4).LE(0, 4);
    b.LE(0, 4);  // no image bytes
    b.LE(64, 4).LE(64, 4).LE(11, 4).Text("level0.resS").Zeros(1);
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes(b.Get(), *texture);
    ASSERT_EQ(nullptr, texture->GetLastLoadError());
    device.ClearCalls();
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, device.CountCalls("UploadTexture2D"));
    // Byte 64 of a file with seed 5: (64 * 7 + 5) & 255.
    EXPECT_NE(std::string::npos, Calls("UploadTexture2D")[0].find(Format("head=%02X", (64 * 7 + 5) & 255)));
    EXPECT_EQ(nullptr, texture->GetTextureData());
    EXPECT_TRUE(texture->IsUploaded());
}
}  // namespace
