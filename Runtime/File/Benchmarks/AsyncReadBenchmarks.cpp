#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

// Sequential reads of one 32 MiB file in blocks, as the serializer's read-ahead does them: through
// the read thread (one block at a time, and two in flight), and with a plain pread() loop on
// the calling thread. The file has just been written, so all runs read from the page cache and
// the figures compare the paths, not the disk. Real time is measured: the caller of an
// asynchronous read spends its wait blocked, which CPU time would not count.

namespace
{
constexpr size_t kFileSize = 32u * 1024 * 1024;

class ReadFixture
{
public:
    ReadFixture()
    {
        m_Path = "/tmp/derud-asyncread-bench-" + std::to_string(getpid());
        std::vector<uint8_t> bytes(kFileSize);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
        FILE* file = std::fopen(m_Path.c_str(), "wb");
        if (file != nullptr)
        {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        if (GetFileSystem() == nullptr)
            FileSystem::Start();
        InitializeAsyncReadManager();
    }

    ~ReadFixture()
    {
        CleanupAsyncReadManager();
        FileSystem::Shutdown();
        std::remove(m_Path.c_str());
    }

    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

ReadFixture& Fixture()
{
    static ReadFixture fixture;
    return fixture;
}

void BM_AsyncReadOneInFlight(benchmark::State& state)
{
    const uint32_t blockSize = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> buffer(blockSize);
    AsyncReadCommand command;
    command.fileName = Fixture().Path();
    command.buffer = buffer.data();
    command.size = blockSize;
    for (auto _ : state)
    {
        for (uint64_t offset = 0; offset + blockSize <= kFileSize; offset += blockSize)
        {
            command.offset = offset;
            AsyncReadRequest(&command);
            AsyncReadWaitDone(&command);
        }
        if (command.GetStatus() != AsyncReadCommand::kCompleted)
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_AsyncReadOneInFlight)->ArgName("block")->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// Double buffering: the caller works on one block while the thread reads the next.
void BM_AsyncReadTwoInFlight(benchmark::State& state)
{
    const uint32_t blockSize = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> buffers[2] = {std::vector<uint8_t>(blockSize), std::vector<uint8_t>(blockSize)};
    AsyncReadCommand commands[2];
    for (int i = 0; i < 2; ++i)
    {
        commands[i].fileName = Fixture().Path();
        commands[i].buffer = buffers[i].data();
        commands[i].size = blockSize;
    }
    const uint64_t blocks = kFileSize / blockSize;
    for (auto _ : state)
    {
        commands[0].offset = 0;
        AsyncReadRequest(&commands[0]);
        for (uint64_t block = 0; block < blocks; ++block)
        {
            AsyncReadCommand& current = commands[block & 1];
            AsyncReadCommand& next = commands[(block + 1) & 1];
            if (block + 1 < blocks)
            {
                next.offset = (block + 1) * blockSize;
                AsyncReadRequest(&next);
            }
            AsyncReadWaitDone(&current);
            benchmark::DoNotOptimize(static_cast<uint8_t*>(current.buffer)[0]);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_AsyncReadTwoInFlight)->ArgName("block")->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReadLoop(benchmark::State& state)
{
    const size_t blockSize = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> buffer(blockSize);
    const int fd = open(Fixture().Path().c_str(), O_RDONLY);
    if (fd < 0)
    {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state)
    {
        for (off_t offset = 0; offset + static_cast<off_t>(blockSize) <= static_cast<off_t>(kFileSize);
             offset += static_cast<off_t>(blockSize))
        {
            const ssize_t read = pread(fd, buffer.data(), blockSize, offset);
            benchmark::DoNotOptimize(read);
        }
    }
    close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_PlainReadLoop)->ArgName("block")->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();
}
