#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

// 64 MB of streamed texture pixels (16 RGBA32 textures of 1024 x 1024 in one resource file)
// through the read thread, the ring buffer (16 MB) and the uploads of the null device, beside
// its anchor in the same run: read() of the same file into one 4 MB buffer. The file is written
// once, so both read it from the page cache.

namespace
{
constexpr int kEdge = 1024;
constexpr int kTextures = 16;
constexpr size_t kImageBytes = size_t(kEdge) * kEdge * 4;
constexpr size_t kFileBytes = kImageBytes * kTextures;

// Written at first use and removed at exit. The path lives in the same object as the removal:
// a remover beside a function-local path outlived the path (destroyed first, being made later)
// and left a 64 MB file in the temporary folder after every run.
struct ResourceFileOnDisk
{
    ResourceFileOnDisk()
        : path((std::filesystem::temp_directory_path() / ("derud-ring-" + std::to_string(getpid()) + ".resS")).string())
    {
        std::vector<char> bytes(kFileBytes);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    ~ResourceFileOnDisk()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    const std::string path;
};

const std::string& ResourceFile()
{
    static const ResourceFileOnDisk file;
    return file.path;
}

void BM_StreamedTexturesThroughTheRing(benchmark::State& state)
{
    const std::string& path = ResourceFile();
    const bool startedFileSystem = GetFileSystem() == nullptr;
    if (startedFileSystem)
        FileSystem::Start();
    InitializeAsyncReadManager();
    NullGfxDevice device;
    {
        AsyncUploadManager manager;
        for (auto _ : state)
        {
            std::vector<AsyncFence> fences;
            for (int i = 0; i < kTextures; ++i)
            {
                FileTextureUploadInstruction* in = manager.CreateInstruction();
                in->textureID = TextureID(5000 + i);
                in->format = kTexFormatRGBA32;
                in->imageSize = kImageBytes;
                in->imageCount = 1;
                in->width = in->dataWidth = kEdge;
                in->height = in->dataHeight = kEdge;
                in->uploadFlags = 3;
                in->settings = 1u | (uint32_t(kTexDim2D) << FileTextureUploadInstruction::kDimensionShift);
                in->path = path;
                in->name = "Streamed";
                in->fileOffset = uint64_t(i) * kImageBytes;
                fences.push_back(manager.UploadStreamingTexture(in));
            }
            for (const AsyncFence& fence : fences)
                manager.SyncAsyncResourceUpload(device, fence, 16);
        }
    }
    CleanupAsyncReadManager();
    if (startedFileSystem)
        FileSystem::Shutdown();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_StreamedTexturesThroughTheRing)->Unit(benchmark::kMillisecond)->UseRealTime();

// Anchor: the same bytes with read() into a 4 MB buffer.
void BM_StreamedTextures_ReadAnchor(benchmark::State& state)
{
    const std::string& path = ResourceFile();
    std::vector<char> buffer(4u << 20);
    for (auto _ : state)
    {
        const int fd = open(path.c_str(), O_RDONLY);
        size_t total = 0;
        for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;)
            total += size_t(n);
        close(fd);
        benchmark::DoNotOptimize(total);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_StreamedTextures_ReadAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
