/*
 * Times the archive reader against the plain system calls and LZ4 calls doing the same work on the
 * same two files, one LZ4 and one raw. The files are built once, on the first call of Files(),
 * which each benchmark makes before its timed loop. The reader benchmarks share one loop and
 * differ only in path. The anchors open a reader just to learn where the data lies, then go to the
 * file descriptor themselves. Rates count uncompressed bytes, so a benchmark and its anchor
 * compare directly.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <lz4.h>

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

// Reading a 64 MiB archive front to back through the reader in 1 MiB pieces, beside its anchors
// on the same file: LZ4_decompress_safe of the same blocks read with pread (LZ4 archive), and
// pread alone (raw archive).
namespace
{
// A whole multiple of kPiece and of kChunk: a pass is 64 reads of 8 chunks each, with no short
// tail to handle.
constexpr uint64_t kArchiveSize = 64ull << 20;
constexpr uint64_t kPiece = 1 << 20;
constexpr uint32_t kChunk = 128 << 10;

// Text-like bytes LZ4 compresses about 2:1.
std::vector<uint8_t> MakeData()
{
    std::vector<uint8_t> data(kArchiveSize);
    uint32_t state = 1;
    for (size_t i = 0; i < data.size(); ++i)
    {
        // The unsigned product wraps, which keeps the sequence the same on every run. From state 1
        // the first step gives 1103527590; shifted right by 16 that is 16838, whose remainder by 8
        // is 6, so the first byte is 'g'. The last term moves the alphabet by one letter every 64
        // bytes, so bytes stay within 'a' to 'k'.
        state = state * 1103515245u + 12345u;
        data[i] = (uint8_t)('a' + ((state >> 16) % 8) + ((i / 64) % 4));
    }
    return data;
}

struct Archives
{
    std::string lz4Path;
    std::string rawPath;

    Archives()
    {
        FileSystem::Start();
        const char* base = getenv("TMPDIR");
        const std::string folder = base != nullptr && base[0] == '/' ? base : "/tmp";
        lz4Path = folder + "/bench-lz4.archive";
        rawPath = folder + "/bench-raw.archive";
        const std::vector<uint8_t> data = MakeData();
        Write(lz4Path, kCompressionLz4, data);
        Write(rawPath, kCompressionNone, data);
    }
    ~Archives()
    {
        unlink(lz4Path.c_str());
        unlink(rawPath.c_str());
    }
    static void Write(const std::string& path, CompressionType type, const std::vector<uint8_t>& data)
    {
        ArchiveStorageCreator creator;
        // The calls run left to right and stop at the first failure. The order matters: the block
        // is begun before data goes in, and Finalize comes last. The single node spans the entire
        // data stream.
        if (!creator.Initialize(path, true, false) || !creator.BeginBlock(type, kCompressionLevelNormal, kChunk) ||
            !creator.AppendData(data.data(), data.size()) || !creator.AppendRawNode("data", 0, 0, data.size()) ||
            !creator.Finalize(nullptr))
            abort();
    }
};

Archives& Files()
{
    // Initialized on the first call only, so repeated runs of the benchmarks reuse the same files.
    static Archives* archives = new Archives();
    return *archives;
}

void ReadThroughReader(benchmark::State& state, const std::string& path)
{
    // Initialize leaves the storage open with a use count of 1, so the loop needs no
    // MakeStorageUsed. One reader serves all iterations, which keeps header parsing out of the
    // timing.
    ArchiveStorageReader* reader = DERUD_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(path) != 0)
        abort();
    std::vector<uint8_t> buffer(kPiece);
    for (auto _ : state)
    {
        for (uint64_t offset = 0; offset < kArchiveSize; offset += kPiece)
        {
            uint64_t read = 0;
            reader->Read(offset, kPiece, buffer.data(), &read);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * kArchiveSize));
    reader->Release(kMemFile);
}

void BM_ArchiveRead_LZ4(benchmark::State& state)
{
    ReadThroughReader(state, Files().lz4Path);
}
// Wall-clock time is used, so time spent waiting for the file counts as well as CPU time.
BENCHMARK(BM_ArchiveRead_LZ4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Anchor_LZ4DecompressSafe(benchmark::State& state)
{
    ArchiveStorageReader* reader = DERUD_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(Files().lz4Path) != 0)
        abort();
    const uint64_t dataOffset = ArchiveStorageHeader::GetDataOffset(reader->m_Header);
    const int fd = open(Files().lz4Path.c_str(), O_RDONLY);
    // The worst-case compressed size of one chunk, 131072 + 131072 / 255 + 16 = 131602 bytes, so
    // the buffer fits whatever LZ4 makes of it.
    std::vector<char> compressed(LZ4_compressBound(kChunk));
    std::vector<char> out(kChunk);
    for (auto _ : state)
    {
        for (size_t i = 0; i < reader->m_BlocksInfo.blocks.size(); ++i)
        {
            // Compressed offsets count from the start of the block data, hence the added
            // dataOffset. A short read aborts, since the decoder needs the whole block.
            const auto& block = reader->m_BlocksInfo.blocks[i];
            if (pread(fd, compressed.data(), block.compressedSize, (off_t)(dataOffset + reader->m_CompressedBlockOffsets[i])) !=
                (ssize_t)block.compressedSize)
                abort();
            benchmark::DoNotOptimize(LZ4_decompress_safe(compressed.data(), out.data(), (int)block.compressedSize, kChunk));
        }
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * kArchiveSize));
    close(fd);
    reader->Release(kMemFile);
}
BENCHMARK(BM_Anchor_LZ4DecompressSafe)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchiveRead_Raw(benchmark::State& state)
{
    ReadThroughReader(state, Files().rawPath);
}
BENCHMARK(BM_ArchiveRead_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Anchor_Pread(benchmark::State& state)
{
    ArchiveStorageReader* reader = DERUD_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(Files().rawPath) != 0)
        abort();
    // Kept by value, so it outlives the reader released on the next line.
    const uint64_t dataOffset = ArchiveStorageHeader::GetDataOffset(reader->m_Header);
    reader->Release(kMemFile);
    const int fd = open(Files().rawPath.c_str(), O_RDONLY);
    std::vector<char> buffer(kPiece);
    for (auto _ : state)
    {
        // Raw blocks lie in the file just as in the data stream, so a stream offset needs only
        // dataOffset added: the third piece is read at dataOffset + 2 MiB.
        for (uint64_t offset = 0; offset < kArchiveSize; offset += kPiece)
            benchmark::DoNotOptimize(pread(fd, buffer.data(), kPiece, (off_t)(dataOffset + offset)));
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * kArchiveSize));
    close(fd);
}
BENCHMARK(BM_Anchor_Pread)->Unit(benchmark::kMillisecond)->UseRealTime();
}
