#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/DirirIzoVovavora/Session/SessionContainer.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
// A folder of its own for the whole run, removed at exit.
const std::string& Root()
{
    static const std::string root = [] {
        FileSystem::Start();
        char pattern[] = "/tmp/derud-archive-bench-XXXXXX";
        std::string path = mkdtemp(pattern) != nullptr ? pattern : "";
        std::atexit([] {
            DeleteFileOrDirectory(Root());
            FileSystem::Shutdown();
        });
        return path;
    }();
    return root;
}

std::string EventText(int i)
{
    std::string text = "{\"n\":" + std::to_string(i) + ",\"p\":\"";
    text.resize(97, 'x');
    return text + "\"}";  // 100 bytes
}

// A session's save: 10,000 events of 100 bytes archived in one container.
void BM_ArchiveTenThousandEvents(benchmark::State& state)
{
    SessionContainer container;
    container.SetArchiveRoot(Root());
    container.GetSessionHeader().SetText("{\"session\":1}");
    for (int i = 0; i < 10000; ++i)
    {
        CloudEventInfo* event = CloudEventInfo::Create(EventText(i), 0);
        container.AddEvent(event);
        event->Release();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(container.Archive());
    state.SetBytesProcessed(state.iterations() * 10000 * 101);
    DeleteFileOrDirectory(Root() + "/" + container.GetFolderName());
    container.ResetData();
}

// Anchor: write(2) of the same "e" bytes.
void BM_WriteSameBytes(benchmark::State& state)
{
    std::string bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += EventText(i) + "\n";
    std::string path = Root() + "/write-anchor";
    for (auto _ : state)
    {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
        close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    unlink(path.c_str());
}

const std::string& TenMegabyteEvents()
{
    static const std::string path = [] {
        std::string bytes;
        for (int i = 0; bytes.size() < 10 * 1024 * 1024; ++i)
            bytes += (i % 3 == 0 ? "(3)" : "") + EventText(i) + "\n";
        std::string file = Root() + "/big";
        CreateDirectory(file);
        WriteBytesToFile(bytes.data(), bytes.size(), file + "/e");
        return std::string("big");
    }();
    return path;
}

// A restart's load: a 10 MB "e" restored through the 2048-byte buffer.
void BM_RestoreTenMegabytes(benchmark::State& state)
{
    const std::string& name = TenMegabyteEvents();
    SessionContainer container;
    container.SetArchiveRoot(Root());
    char buffer[2048];
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(container.Restore(name, buffer, sizeof(buffer)));
        container.ResetData();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(GetFileLength(Root() + "/big/e")));
}

// Anchor: fread in the same pieces and memchr splitting into lines kept as strings.
void BM_FreadMemchrSplit(benchmark::State& state)
{
    std::string path = Root() + "/" + TenMegabyteEvents() + "/e";
    char buffer[2048];
    for (auto _ : state)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        std::vector<std::string> lines;
        std::string carried;
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        {
            size_t start = 0;
            while (const void* nl = std::memchr(buffer + start, '\n', got - start))
            {
                size_t end = static_cast<size_t>(static_cast<const char*>(nl) - buffer);
                carried.append(buffer + start, end - start);
                lines.push_back(carried);
                carried.clear();
                start = end + 1;
            }
            carried.append(buffer + start, got - start);
        }
        std::fclose(file);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(GetFileLength(path)));
}
}

BENCHMARK(BM_ArchiveTenThousandEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreTenMegabytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadMemchrSplit)->Unit(benchmark::kMillisecond);
