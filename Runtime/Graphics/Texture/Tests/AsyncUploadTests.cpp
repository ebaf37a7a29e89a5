#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Graphics/Tests/CompressedBlockFixtures.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
// The read thread over the local file system, files written into a temporary folder of the
// test's own that the file system takes as its current folder (records name their streams
// relative to it).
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
        m_PreviousDirectory = GetFileSystem()->SetCurrentDirectory(m_Folder.Path());
        InitializeAsyncReadManager();
    }
    ~AsyncUploadTest() override
    {
        CleanupAsyncReadManager();
        GetFileSystem()->SetCurrentDirectory(m_PreviousDirectory);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    std::string Cwd() const { return m_Folder.Path(); }
    // A file of `size` bytes, byte i = (i * 7 + seed) & 255; returns its absolute path.
    std::string WriteFile(const std::string& name, size_t size, int seed = 1) const
    {
        std::vector<char> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + seed) & 255);
        const std::string path = m_Folder / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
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

    vfstest::TempFolder m_Folder;
    std::string m_PreviousDirectory;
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

// The process's upload manager is driven by the preload manager's frame steps: a streamed
// texture lands on the device without anyone waiting for its fence.
TEST_F(AsyncUploadTest, ThePreloadStepsUploadStreamedTexturesWithoutAWait)
{
    AsyncUploadManager& manager = *GetAsyncUploadManager();
    const std::string path = WriteFile("preload-step.resS", 64);
    const AsyncFence fence = manager.UploadStreamingTexture(Instruction(manager, path, 4, 4));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang guard only
    while (!AsyncUploadManager::HasCompleted(fence) && std::chrono::steady_clock::now() < deadline)
    {
        GetPreloadManager()->UpdatePreloading();
        std::this_thread::yield();
    }
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(fence));
    ASSERT_EQ(1u, device.CountCalls("UploadTexture2D"));
    EXPECT_NE(std::string::npos, Calls("UploadTexture2D")[0].find("head=01080F16")) << Calls("UploadTexture2D")[0];
    ReleasePreloadManager();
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

// A resource file cut short: the reads past its end fail behind reads that succeeded and whose
// uploads are still to come; the good textures arrive whole, in order, and every fence completes.
TEST_F(AsyncUploadTest, ReadsPastTheEndOfAShortFileFailBehindTheGoodOnes)
{
    AsyncUploadManager manager;
    const int edge = 64;
    const size_t imageBytes = CalculateImageSize(edge, edge, kTexFormatRGBA32);
    const std::string path = WriteFile("short.resS", imageBytes * 7 / 2);
    std::vector<AsyncFence> fences;
    for (int i = 0; i < 8; ++i)
    {
        FileTextureUploadInstruction* in = Instruction(manager, path, edge, edge);
        in->textureID = TextureID(2000 + i);
        in->fileOffset = imageBytes * i;
        fences.push_back(manager.UploadStreamingTexture(in));
    }
    RunUntilDone(manager, fences);
    for (const AsyncFence& fence : fences)
        EXPECT_TRUE(AsyncUploadManager::HasCompleted(fence));
    const std::vector<std::string> uploads = Calls("UploadTexture2D");
    ASSERT_EQ(3u, uploads.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(std::string::npos, uploads[i].find(Format("%d 16384 64 64", 2000 + i))) << uploads[i];
    EXPECT_TRUE(Logged("async texture load: failed to load T64 from " + path));
    manager.AsyncResourceUpload(device, 2, 4);
    EXPECT_FALSE(manager.HasRingBuffer());
}

// The ring gives space back in the order it was handed out. A read that failed behind one that
// finished but was not uploaded yet gave back its bytes as if they were the older block's, and a
// read issued next was placed over the pixels still waiting for their upload.
TEST_F(AsyncUploadTest, AFailedReadBehindAWaitingUploadLeavesItsPixelsAlone)
{
    AsyncUploadManager manager;
    // A 4 MB ring: 2 MB for the first, 1 MB for the missing one; the third (1 MB) fits only
    // where the first one's pixels are.
    const std::string first = WriteFile("waiting.resS", CalculateImageSize(1024, 512, kTexFormatRGBA32), 3);
    const std::string third = WriteFile("third.resS", CalculateImageSize(512, 512, kTexFormatRGBA32), 9);
    FileTextureUploadInstruction* a = Instruction(manager, first, 1024, 512);
    FileTextureUploadInstruction* b = Instruction(manager, Cwd() + "/missing.resS", 512, 512);
    FileTextureUploadInstruction* c = Instruction(manager, third, 512, 512);
    c->textureID = TextureID(3000);
    const std::vector<AsyncFence> fences{manager.UploadStreamingTexture(a), manager.UploadStreamingTexture(b),
                                         manager.UploadStreamingTexture(c)};
    manager.AsyncResourceUpload(device, 0, 4);
    ASSERT_EQ(2, manager.GetReadsIssued());
    // Passes without a slice until the missing file's read has failed: the first texture is then
    // read and waits for its upload, so its block is still taken.
    while (!AsyncUploadManager::HasCompleted(fences[1]))
    {
        manager.AsyncResourceUpload(device, 0, 4);
        std::this_thread::yield();
    }
    EXPECT_EQ(2, manager.GetReadsIssued());
    RunUntilDone(manager, fences);
    const std::vector<std::string> uploads = Calls("UploadTexture2D");
    ASSERT_EQ(2u, uploads.size());
    EXPECT_NE(std::string::npos, uploads[0].find("head=030A1118")) << uploads[0];
    EXPECT_NE(std::string::npos, uploads[1].find("3000 1048576 512 512")) << uploads[1];
    EXPECT_NE(std::string::npos, uploads[1].find("head=0910171E")) << uploads[1];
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

// The record of a texture of one image and level with no pixels of its own, unreadable, streamed
// from `size` bytes at `offset` of `file`: by default 4 x 4 RGBA32 from bytes 64..127 of
// "level0.resS".
std::vector<uint8_t> StreamedTextureRecord(int width = 4, int height = 4, TextureFormat format = kTexFormatRGBA32,
                                           uint32_t offset = 64, uint32_t size = 64, const std::string& file = "level0.resS")
{
    sertest::ByteBuilder b;
    b.LE(1, 4).Text("S").Zeros(3);
    b.LE(uint32_t(width), 4).LE(uint32_t(height), 4).LE(size, 4).LE(uint32_t(format), 4).LE(1, 4);
    b.U8(0).U8(1).Zeros(2);
    b.LE(1, 4).LE(2, 4);
    b.LE(1, 4).LE(1, 4).LE(0, 4).LE(0, 4);
    b.LE(0, 4).LE(0, 4);
    b.LE(0, 4);  // no image bytes
    b.LE(offset, 4).LE(size, 4).LE(file.size(), 4).Text(file).Zeros((4 - file.size() % 4) % 4);
    return b.Get();
}

// A texture a load read on its thread waits in the upload queue: it is integrated only once its
// upload has landed, so its awake finds it on the device and waits for nothing.
TEST_F(AsyncUploadTest, ALoadedTextureIsIntegratedOnlyOnceItsUploadLanded)
{
    WriteFile("level0.resS", 128, 5);
    GetAsyncUploadManager();
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes(StreamedTextureRecord(), *texture);
    ASSERT_EQ(nullptr, texture->GetLastLoadError());
    device.ClearCalls();
    texture->AwakeFromLoadThreaded();
    const AsyncFence fence = texture->GetAsyncFence();
    ASSERT_NE(nullptr, fence.instruction);

    TimeSliceAwakeFromLoadQueue queue;
    AddToTimeSliceAwakeFromLoadQueueProgressCallback(texture, &queue);
    EXPECT_TRUE(queue.HasUpload(texture->GetInstanceID()));
    queue.Add(texture->GetInstanceID());
    // Nothing uploads it yet: however large the budget, the queue waits.
    EXPECT_FALSE(queue.IntegrateTimeSliced(1000));
    EXPECT_FALSE(queue.IsEmpty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang guard only
    while (!AsyncUploadManager::HasCompleted(fence) && std::chrono::steady_clock::now() < deadline)
    {
        GetPreloadManager()->UpdatePreloading();
        std::this_thread::yield();
    }
    ASSERT_TRUE(AsyncUploadManager::HasCompleted(fence));
    EXPECT_TRUE(queue.IntegrateTimeSliced(1000));
    EXPECT_TRUE(queue.IsEmpty());
    ASSERT_EQ(1u, device.CountCalls("UploadTexture2D"));
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1u, device.CountCalls("UploadTexture2D"));
    EXPECT_TRUE(texture->IsUploaded());
    ReleasePreloadManager();
}

// In batch mode nothing drives the uploads: a loaded texture does not wait for one (a load
// would never end), and its awake deals with its upload itself.
TEST_F(AsyncUploadTest, WithoutADeviceALoadedTextureWaitsForNoUpload)
{
    WriteFile("level0.resS", 128, 5);
    GetAsyncUploadManager();
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes(StreamedTextureRecord(), *texture);
    texture->AwakeFromLoadThreaded();
    ASSERT_FALSE(AsyncUploadManager::HasCompleted(texture->GetAsyncFence()));
    SetGfxDevice(nullptr);
    TimeSliceAwakeFromLoadQueue queue;
    AddToTimeSliceAwakeFromLoadQueueProgressCallback(texture, &queue);
    EXPECT_FALSE(queue.HasUpload(texture->GetInstanceID()));
    EXPECT_TRUE(queue.IntegrateTimeSliced(1000));
    SetGfxDevice(&device);
    GetAsyncUploadManager()->SyncAsyncResourceUpload(device, texture->GetAsyncFence(), 4);
}

// A streamed cubemap reads its six faces as one block and hands them to the device in one cube
// upload, each face its own size.
TEST_F(AsyncUploadTest, AStreamedCubemapUploadsItsSixFacesAsOneCube)
{
    WriteFile("cube.resS", 6 * 64, 9);
    sertest::ByteBuilder b;
    b.LE(1, 4).Text("C").Zeros(3);
    b.LE(4, 4).LE(4, 4).LE(64, 4).LE(4, 4).LE(1, 4);
    b.U8(0).U8(1).Zeros(2);
    b.LE(6, 4).LE(4, 4);  // six images, the cube dimension
    b.LE(1, 4).LE(1, 4).LE(0, 4).LE(0, 4);
    b.LE(0, 4).LE(0, 4);
    b.LE(0, 4);  // no image bytes
    b.LE(0, 4).LE(6 * 64, 4).LE(9, 4).Text("cube.resS").Zeros(3);
    b.LE(6, 4);  // six source faces, all null
    for (int i = 0; i < 6; ++i)
        b.LE(0, 4).LE(0, 8);
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes(b.Get(), *cube);
    ASSERT_EQ(nullptr, cube->GetLastLoadError());
    device.ClearCalls();
    cube->AwakeFromLoad(kDefaultAwakeFromLoad);
    const std::vector<std::string> uploads = Calls("UploadTextureCube");
    ASSERT_EQ(1u, uploads.size());
    EXPECT_NE(std::string::npos, uploads[0].find(" 384 64 4 4 1")) << "all six faces, 64 bytes each, 4 texels wide: " << uploads[0];
    EXPECT_EQ(0u, device.CountCalls("UploadTexture2D"));
    EXPECT_EQ(kTexWrapClamp, cube->GetSettings().m_WrapMode);
}

TEST_F(AsyncUploadTest, StreamedTexturesLoadThroughTheirRecordAndNeedNoCPUPixels)
{
    WriteFile("level0.resS", 128, 5);
    // A 4 x 4 RGBA32 record with no pixels of its own, streamed from bytes 64..127, unreadable.
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes(StreamedTextureRecord(), *texture);
    ASSERT_EQ(nullptr, texture->GetLastLoadError());
    device.ClearCalls();
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, device.CountCalls("UploadTexture2D"));
    // Byte 64 of a file with seed 5: (64 * 7 + 5) & 255.
    EXPECT_NE(std::string::npos, Calls("UploadTexture2D")[0].find(Format("head=%02X", (64 * 7 + 5) & 255)));
    EXPECT_EQ(nullptr, texture->GetTextureData());
    EXPECT_TRUE(texture->IsUploaded());
}

// The upload record's "head=" of the first pixel that ETC2 RGB blocks of w x h decode to.
std::string DecodedFirstPixelHead(const std::vector<uint8_t>& blocks, int w, int h)
{
    std::vector<uint32_t> decoded(size_t(w) * size_t(h));
    if (!DecompressNativeTextureFormat(kTexFormatETC2RGB8, w, h, reinterpret_cast<const uint32_t*>(blocks.data()), w, h, decoded.data()))
        return "nothing decoded";
    const uint8_t* first = reinterpret_cast<const uint8_t*>(decoded.data());
    return Format("head=%02X%02X%02X%02X", first[0], first[1], first[2], first[3]);
}

// A streamed ETC2 texture of 12 x 4 on a device without non-power-of-two textures is converted on
// its way there: the main copy of 16 x 4 holds its decoded pixels, the unscaled one its blocks.
TEST_F(AsyncUploadTest, AStreamedCompressedTextureUploadsItsDecodedPixelsAndItsOwnBlocks)
{
    GetGraphicsCaps().npot = 0;
    GetGraphicsCaps().supportsTextureFormat[kTexFormatETC2RGB8] = true;
    const std::vector<uint8_t> blocks = blockfixtures::EtcColorHalvesOfEveryMode(3, 23);
    ASSERT_EQ(CalculateImageSize(12, 4, kTexFormatETC2RGB8), blocks.size());
    std::ofstream(m_Folder / "etc2.resS", std::ios::binary).write(reinterpret_cast<const char*>(blocks.data()), std::streamsize(blocks.size()));
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    sertest::ReadFromBytes(StreamedTextureRecord(12, 4, kTexFormatETC2RGB8, 0, uint32_t(blocks.size()), "etc2.resS"), *texture);
    ASSERT_EQ(nullptr, texture->GetLastLoadError()) << texture->GetLastLoadError();
    device.ClearCalls();
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    const std::vector<std::string> uploads = Calls("UploadTexture2D");
    ASSERT_EQ(2u, uploads.size());
    EXPECT_EQ(0u, uploads[0].find(Format("%d ", texture->GetTextureID().m_ID))) << uploads[0];
    EXPECT_NE(std::string::npos, uploads[0].find(" 16 4 4 1 ")) << "an RGBA32 main copy of 16 x 4: " << uploads[0];
    EXPECT_NE(std::string::npos, uploads[0].find(DecodedFirstPixelHead(blocks, 12, 4))) << "the decoded pixels: " << uploads[0];
    EXPECT_EQ(0u, uploads[1].find(Format("%d ", texture->GetUnscaledTextureID().m_ID))) << uploads[1];
    EXPECT_NE(std::string::npos, uploads[1].find(Format(" 16 4 %d 1 ", kTexFormatETC2RGB8))) << uploads[1];
    EXPECT_NE(std::string::npos, uploads[1].find(Format("head=%02X%02X%02X%02X", blocks[0], blocks[1], blocks[2], blocks[3])))
        << "the data's own first block: " << uploads[1];
}
// The copies of a converted upload are made by a job worker: while the only worker is busy the
// upload waits for them (the main thread's passes go on without it), and lands once they exist.
TEST_F(AsyncUploadTest, ConversionsRunOnAWorkerAndTheirUploadWaitsForThem)
{
    GetGraphicsCaps().supportsTextureFormat[kTexFormatETC2RGB8] = true;
    const std::vector<uint8_t> blocks = blockfixtures::EtcColorHalvesOfEveryMode(3, 29);
    std::ofstream(m_Folder / "etc2-job.resS", std::ios::binary).write(reinterpret_cast<const char*>(blocks.data()), std::streamsize(blocks.size()));
    CreateJobQueue("AsyncUploadTest", "AsyncUploadWorker", 1);
    // The one worker waits at a gate the test opens (for a minute at most).
    struct Gate
    {
        std::atomic<bool> open{false};
        static void Wait(void* gate)
        {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!static_cast<Gate*>(gate)->open.load() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
        }
    } gate;
    // However the test ends, the worker is let go and the queue goes.
    struct Release
    {
        Gate& gate;
        JobFence busy;
        ~Release()
        {
            gate.open = true;
            CompleteFenceInternal(busy);
            DestroyJobQueue();
        }
    } release{gate, JobFence()};
    ScheduleJobInternal(release.busy, &Gate::Wait, &gate);
    {
        AsyncUploadManager manager;
        FileTextureUploadInstruction* in = manager.CreateInstruction();
        in->textureID = TextureID(2001);
        in->unscaledTextureID = TextureID(2002);
        in->format = kTexFormatETC2RGB8;
        in->imageSize = blocks.size();
        in->imageCount = 1;
        in->width = in->dataWidth = 12;
        in->height = in->dataHeight = 4;
        in->settings = 1u | (static_cast<uint32_t>(kTexDim2D) << FileTextureUploadInstruction::kDimensionShift) |
                       FileTextureUploadInstruction::kConversionBit | FileTextureUploadInstruction::kUnscaledBit;
        in->scaled = TextureData{nullptr, CalculateImageSize(16, 4, kTexFormatRGBA32), 16, 4, 1, kTexFormatRGBA32, 1};
        in->padded = TextureData{nullptr, CalculateImageSize(16, 4, kTexFormatETC2RGB8), 16, 4, 1, kTexFormatETC2RGB8, 1};
        in->path = Cwd() + "/etc2-job.resS";
        in->name = "J";
        const AsyncFence fence = manager.UploadStreamingTexture(in);
        // Passes until the read has finished and its conversion is handed to the worker.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!in->conversionScheduled && device.CountCalls("UploadTexture2D") == 0 && std::chrono::steady_clock::now() < giveUp)
        {
            manager.AsyncResourceUpload(device, 1000, 4);
            std::this_thread::yield();
        }
        ASSERT_TRUE(in->conversionScheduled) << "uploads: " << device.CountCalls("UploadTexture2D");
        for (int i = 0; i < 3; ++i)
            manager.AsyncResourceUpload(device, 1000, 4);
        EXPECT_EQ(0u, device.CountCalls("UploadTexture2D")) << "its copies are not made yet";
        EXPECT_FALSE(AsyncUploadManager::HasCompleted(fence));
        gate.open = true;
        manager.SyncAsyncResourceUpload(device, fence, 4);
        const std::vector<std::string> uploads = Calls("UploadTexture2D");
        ASSERT_EQ(2u, uploads.size());
        EXPECT_EQ(0u, uploads[0].find("2001 ")) << uploads[0];
        EXPECT_NE(std::string::npos, uploads[0].find(DecodedFirstPixelHead(blocks, 12, 4))) << "the copy the worker made: " << uploads[0];
        EXPECT_EQ(0u, uploads[1].find("2002 ")) << uploads[1];
    }
}
}  // namespace
