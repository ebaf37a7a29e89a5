/*
 * Measures the throughput of the LZ4 and LZMA codecs on generated data, one 128 KiB block per
 * pass. Apart from the last benchmark, each one prepares its input and buffers before the timed
 * loop, so that set-up stays out of the measurement. Byte counts refer to the unpacked size, which
 * makes compression and decompression figures comparable. The last benchmark takes its own times
 * with a steady clock and sets the installed lz4 command against the decoder used here.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Utilities/LZ4Compressor.h"
#include "Runtime/Utilities/LZ4Decompressor.h"
#include "Runtime/Utilities/LZMADecompressor.h"
#include "Runtime/Utilities/Tests/CompressionTestData.h"

using compressiontest::EncodeLzma;
using compressiontest::MakeCompressible;
using compressiontest::MakeIncompressible;

namespace
{
// The archive writer's block size: each block of an archive is compressed on its own.
constexpr size_t kBlockSize = 128 * 1024;

// Compresses into a buffer of the size the codec asks for, then cuts it to what was written:
// `size` carries the room in and the byte count out.
std::vector<uint8_t> Lz4Pack(const std::vector<uint8_t>& input)
{
    Lz4Compressor compressor;
    std::vector<uint8_t> packed(compressor.CalculateCompressedBufferSize(input.size()));
    size_t size = packed.size();
    compressor.CompressMemory(input.data(), input.size(), packed.data(), &size, kCompressionLevelNormal);
    packed.resize(size);
    return packed;
}

std::vector<uint8_t> MakeInput(bool compressible, size_t size)
{
    return compressible ? MakeCompressible(size, 5) : MakeIncompressible(size, 5);
}

void BM_Lz4Decompress(benchmark::State& state)
{
    const std::vector<uint8_t> input = MakeInput(state.range(0) != 0, kBlockSize);
    const std::vector<uint8_t> packed = Lz4Pack(input);
    std::vector<uint8_t> output(input.size());
    Lz4Decompressor decompressor;
    for (auto _ : state)
    {
        // Both sizes are in-out and the call may change them, so they are set again on each pass;
        // a smaller value left from one pass would shrink what the next one is offered.
        size_t consumed = packed.size();
        size_t produced = output.size();
        bool ok = decompressor.DecompressMemory(packed.data(), &consumed, output.data(), &produced);
        // These two calls keep the optimiser from treating the result and the writes to the output
        // buffer as unused and removing them.
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
    // Packed size over unpacked size, so lower means better compression: 32768 packed bytes for
    // the 131072-byte block would give 0.25.
    state.counters["ratio"] = static_cast<double>(packed.size()) / static_cast<double>(input.size());
}
// Argument 1 runs on compressible input, 0 on incompressible input.
BENCHMARK(BM_Lz4Decompress)->ArgName("compressible")->Arg(1)->Arg(0);

void BM_Lz4Compress(benchmark::State& state)
{
    const std::vector<uint8_t> input = MakeInput(state.range(0) != 0, kBlockSize);
    Lz4Compressor compressor;
    // Allocated once with room for any input of this size, so incompressible data fits and
    // allocation is not timed.
    std::vector<uint8_t> packed(compressor.CalculateCompressedBufferSize(input.size()));
    for (auto _ : state)
    {
        size_t size = packed.size();
        bool ok = compressor.CompressMemory(input.data(), input.size(), packed.data(), &size, kCompressionLevelNormal);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_Lz4Compress)->ArgName("compressible")->Arg(1)->Arg(0);

// The whole block is decoded with a single call. The streamed variant below uses the same input,
// so the difference between the two figures is the cost of feeding the decoder in pieces.
void BM_LzmaDecompressOneShot(benchmark::State& state)
{
    const std::vector<uint8_t> input = MakeCompressible(kBlockSize, 5);
    const std::vector<uint8_t> packed = EncodeLzma(input, false);
    std::vector<uint8_t> output(input.size());
    LzmaDecompressor decompressor;
    for (auto _ : state)
    {
        size_t consumed = packed.size();
        size_t produced = output.size();
        bool ok = decompressor.DecompressMemory(packed.data(), &consumed, output.data(), &produced);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_LzmaDecompressOneShot);

// The stream decoder in 4 KiB input pieces, as a streamed archive block is read.
void BM_LzmaDecompressStreamed(benchmark::State& state)
{
    const std::vector<uint8_t> input = MakeCompressible(kBlockSize, 5);
    const std::vector<uint8_t> packed = EncodeLzma(input, false);
    std::vector<uint8_t> output(input.size());
    LzmaDecompressor decompressor;
    // Starts as null so that the first init creates the state. Later passes hand the same state
    // back for reuse, and it is freed once after the loop.
    void* stream = nullptr;
    for (auto _ : state)
    {
        decompressor.DecompressStreamInit(&stream);
        size_t inputPos = 0;
        size_t produced = 0;
        // The known unpacked size ends the loop, not the end of the packed input.
        while (produced < output.size())
        {
            // The last piece is whatever is left: 10000 packed bytes would go in as 4096, 4096 and
            // 1808 if each piece is consumed whole.
            size_t in = std::min<size_t>(4096, packed.size() - inputPos);
            size_t out = output.size() - produced;
            // The finish flag becomes true once this piece reaches the end of the packed data.
            // Besides a failure, a call that neither consumes nor produces anything stops the
            // loop, which could otherwise spin forever.
            if (!decompressor.DecompressStream(stream, packed.data() + inputPos, &in, output.data() + produced, &out,
                                               inputPos + in == packed.size()) ||
                (in == 0 && out == 0))
                break;
            // `in` now holds the bytes consumed, which can be fewer than offered; advancing by it
            // offers the rest again on the next turn.
            inputPos += in;
            produced += out;
        }
        benchmark::DoNotOptimize(produced);
    }
    decompressor.DecompressStreamDeinit(stream);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_LzmaDecompressStreamed);

// True only when every byte was written and the close succeeded. fclose flushes buffered data, so
// a write error may show up only there; the file is closed after a short write too.
bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// One run, for orientation only: the `lz4` command (when installed) decompressing 64 MiB of
// frame data to /dev/null, against our decoder doing the same bytes in 128 KiB blocks. The
// command's figure includes starting the process and reading its file.
void BM_Lz4CommandComparison(benchmark::State& state)
{
    // The shell returns zero only when it finds the command.
    const bool haveCommand = std::system("command -v lz4 >/dev/null 2>&1") == 0;
    for (auto _ : state)
    {
        if (!haveCommand)
        {
            std::printf("lz4 command not found: comparison skipped\n");
            state.SkipWithError("lz4 command not installed");
            break;
        }
        constexpr size_t kTotal = 64u * 1024 * 1024;
        const std::vector<uint8_t> input = MakeCompressible(kTotal, 9);
        // The process id keeps simultaneous runs from sharing files. This is only a name prefix;
        // no directory is created.
        const std::string folder = "/tmp/derud-lz4-bench-" + std::to_string(getpid());
        const std::string raw = folder + ".raw";
        const std::string framed = folder + ".lz4";
        if (!WriteAll(raw, input) || std::system(("lz4 -q -1 -f " + raw + " " + framed).c_str()) != 0)
        {
            state.SkipWithError("could not prepare the lz4 command's input");
            break;
        }

        // The clock starts after the framed file exists, so writing and compressing the input do
        // not count against the command.
        const auto commandStart = std::chrono::steady_clock::now();
        const int commandResult = std::system(("lz4 -q -d -c " + framed + " > /dev/null").c_str());
        const double commandSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - commandStart).count();

        std::vector<std::vector<uint8_t>> blocks;
        // 64 MiB is an exact multiple of the block size and gives 512 full blocks, so the end
        // iterator never passes the end of the input. Packing finishes before the second clock
        // starts.
        for (size_t at = 0; at < kTotal; at += kBlockSize)
            blocks.push_back(Lz4Pack(std::vector<uint8_t>(input.begin() + at, input.begin() + at + kBlockSize)));
        std::vector<uint8_t> output(kBlockSize);
        Lz4Decompressor decompressor;
        const auto ownStart = std::chrono::steady_clock::now();
        for (const std::vector<uint8_t>& block : blocks)
        {
            size_t consumed = block.size();
            size_t produced = output.size();
            decompressor.DecompressMemory(block.data(), &consumed, output.data(), &produced);
            benchmark::DoNotOptimize(output.data());
        }
        const double ownSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - ownStart).count();
        std::remove(raw.c_str());
        std::remove(framed.c_str());

        const double mebibytes = static_cast<double>(kTotal) / (1024.0 * 1024.0);
        std::printf("lz4 command: %.0f MiB/s (%s), Lz4Decompressor: %.0f MiB/s, 64 MiB, one run\n",
                    mebibytes / commandSeconds, commandResult == 0 ? "ok" : "failed", mebibytes / ownSeconds);
        state.counters["command_MiBps"] = mebibytes / commandSeconds;
        state.counters["ours_MiBps"] = mebibytes / ownSeconds;
    }
}
// Fixed to one iteration because the body does its own timing. The time the benchmark library
// reports also covers preparing the files and packing the blocks, so the two counters are the
// figures to read.
BENCHMARK(BM_Lz4CommandComparison)->Iterations(1)->Unit(benchmark::kMillisecond);
}
