#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Utilities/Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveFixtures.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

// LZMA streams and legacy "DerudWeb" conversion over 16 MiB of mixed text and noise, each beside
// its anchor on the same bytes: the engine's LZMA decoder against liblzma's decoder of the same
// stream, and the converter turning the web stream into an LZ4 archive on disk against
// `xz -d --format=lzma | lz4 -1` doing the same to the same LZMA stream. The LZMA streams come
// from liblzma's encoder (preset 6), once, before the timing.
namespace
{
constexpr size_t kDataSize = 16u << 20;
constexpr uint32_t kChunk = 128 << 10;
constexpr size_t kFeedPiece = 64 << 10;

std::string TempFolder()
{
    const char* base = getenv("TMPDIR");
    return base != nullptr && base[0] == '/' ? base : "/tmp";
}

// Text lines with a stretch of noise every 64 KiB: LZMA about 6:1, LZ4 about 3:1.
std::string MakeData()
{
    std::string data;
    data.reserve(kDataSize);
    for (uint32_t seed = 1; data.size() < kDataSize; ++seed)
        data += archivetest::CompressibleBytes(60 << 10, seed) + archivetest::NoiseBytes(4 << 10, seed);
    data.resize(kDataSize);
    return data;
}

struct Streams
{
    std::string data;
    std::string alone;       // 5 property bytes, 8-byte size, raw stream (liblzma's "alone" form)
    std::string block;       // 5 property bytes, raw stream (what the engine's decoder reads)
    std::string web;         // a "DerudWeb" archive of one member holding `data`
    std::string webPayload;  // the web archive's LZMA stream, for the command-line anchor
    std::string folder;

    Streams()
    {
        FileSystem::Start();
        folder = TempFolder();
        data = MakeData();
        alone = archivetest::LzmaAlone(data);
        block = alone.substr(0, 5) + alone.substr(13);
        std::vector<archivetest::Node> nodes = {{0, 0, 0, "CAB-bench"}};
        const size_t directory = archivetest::LegacyDirectory(nodes).size();
        nodes[0].offset = directory;
        nodes[0].size = data.size();
        const std::string webData = archivetest::LegacyDirectory(nodes) + data;
        webPayload = archivetest::LzmaAlone(webData);
        web = archivetest::BuildLegacy("DerudWeb", 3, webPayload, uint32_t(webData.size()));
        std::ofstream(folder + "/bench-web.lzma", std::ios::binary).write(webPayload.data(), std::streamsize(webPayload.size()));
        if (alone.size() < 13 || webPayload.empty())
            abort();
    }
    ~Streams()
    {
        unlink((folder + "/bench-web.lzma").c_str());
        unlink((folder + "/bench-web.lz4").c_str());
        unlink((folder + "/bench-converted.archive").c_str());
    }
};

Streams& Data()
{
    static Streams* streams = new Streams();
    return *streams;
}

void BM_LzmaStream_EngineDecoder(benchmark::State& state)
{
    const Streams& s = Data();
    IDecompressor* decoder = CreateDecompressor(kCompressionLzma, kMemTempAlloc);
    std::vector<char> out(s.data.size());
    void* stream = nullptr;
    for (auto _ : state)
    {
        if (!decoder->DecompressStreamInitForOutput(&stream, out.size()))
            abort();
        size_t consumed = 0, produced = 0;
        while (produced < out.size())
        {
            size_t in = s.block.size() - consumed, room = out.size() - produced;
            if (!decoder->DecompressStream(stream, s.block.data() + consumed, &in, out.data() + produced, &room, true) || (in == 0 && room == 0))
                abort();
            consumed += in;
            produced += room;
        }
        benchmark::DoNotOptimize(out.data());
    }
    decoder->DecompressStreamDeinit(stream);
    DERUD_DELETE(decoder, kMemTempAlloc);
    state.SetBytesProcessed(int64_t(state.iterations() * s.data.size()));
}
BENCHMARK(BM_LzmaStream_EngineDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Anchor_LiblzmaAloneDecoder(benchmark::State& state)
{
    const Streams& s = Data();
    std::vector<uint8_t> out(s.data.size());
    for (auto _ : state)
    {
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK)
            abort();
        stream.next_in = reinterpret_cast<const uint8_t*>(s.alone.data());
        stream.avail_in = s.alone.size();
        stream.next_out = out.data();
        stream.avail_out = out.size();
        const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
        lzma_end(&stream);
        if (result != LZMA_STREAM_END && result != LZMA_OK)
            abort();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * s.data.size()));
}
BENCHMARK(BM_Anchor_LiblzmaAloneDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opens the LZ4 target when the blocks info is known, as the stream-loading operation does.
class TargetListener : public IArchiveStorageConverterListener
{
public:
    explicit TargetListener(std::string path) : m_Path(std::move(path)) {}
    bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader*) override
    {
        return converter->InitializeTargetArchive(m_Path, kCompressionLz4, kChunk);
    }
    bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter*, ArchiveStorageReader*) override { return true; }

private:
    std::string m_Path;
};

void BM_WebToLz4_Converter(benchmark::State& state)
{
    const Streams& s = Data();
    const std::string target = s.folder + "/bench-converted.archive";
    for (auto _ : state)
    {
        TargetListener listener(target);
        ArchiveStorageConverter converter(&listener, false);
        for (size_t at = 0; at < s.web.size(); at += kFeedPiece)
            if (converter.ProcessData(s.web.data() + at, std::min(kFeedPiece, s.web.size() - at)) < 0)
                abort();
        uint32_t crc = 0;
        if (!converter.FinalizeTargetArchive(&crc))
            abort();
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * s.data.size()));
}
BENCHMARK(BM_WebToLz4_Converter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Anchor_XzDecodeLz4Encode(benchmark::State& state)
{
    const Streams& s = Data();
    const std::string command = "xz -d --format=lzma -c " + s.folder + "/bench-web.lzma | lz4 -1 -q -f - " + s.folder + "/bench-web.lz4";
    for (auto _ : state)
    {
        if (std::system(command.c_str()) != 0)
        {
            state.SkipWithError("xz or lz4 failed (packages xz-utils, lz4)");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * s.data.size()));
}
BENCHMARK(BM_Anchor_XzDecodeLz4Encode)->Unit(benchmark::kMillisecond)->UseRealTime();
}
