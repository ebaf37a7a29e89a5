/*
 * Times ReadCachedTexture against a plain read and decompress of the same cache file. CacheFile
 * builds that file once, from synthetic pixels behind a 20-byte header, and both benchmarks reach
 * it through File() before their timed loops start. Both report throughput in decompressed bytes,
 * which makes their rates comparable.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <lz4.h>

#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/TextureFormat.h"

// Reading one cached procedural texture (1024 x 1024 RGBA with its mip chain, LZ4) through the
// texture cache, beside its anchor on the same file: fread of the whole file and liblz4's
// LZ4_decompress_safe into a buffer of the pixels' size.
namespace
{
constexpr int kSize = 1024;
constexpr unsigned kOutput = 7;

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

struct CacheFile
{
    std::string folder;
    std::string path;
    size_t pixels = 0;
    size_t compressed = 0;

    CacheFile()
    {
        const char* base = getenv("TMPDIR");
        // Only an absolute TMPDIR is used, otherwise /tmp. The process id keeps benchmarks running
        // at the same time in separate folders.
        folder = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/bench-procedural-cache-" + std::to_string(getpid());
        mkdir(folder.c_str(), 0700);
        path = folder + "/" + std::to_string(kOutput) + ".cache";
        const int levels = CalculateMipMapCount3D(kSize, kSize, 1);
        // The offset of the level after the last one is the size of the whole mip chain.
        pixels = CalculateMipMapOffset(kSize, kSize, kTexFormatRGBA32, levels);
        // Tiles with a little grain: about what a generated output compresses to.
        std::vector<uint8_t> data(pixels);
        uint32_t state = 1;
        for (size_t i = 0; i < data.size(); ++i)
        {
            state = state * 1103515245u + 12345u;
            // Bytes alternate between two bases, 0 and 160, every 32 pixels (128 bytes), with a
            // grain of 0 to 7 from the generator's upper bits. The unsigned state wraps on
            // overflow, so the data is the same in every run.
            data[i] = static_cast<uint8_t>((((i / 4) / 32) & 1) * 160 + ((state >> 16) & 7));
        }
        std::vector<char> packed(static_cast<size_t>(LZ4_compressBound(static_cast<int>(pixels))));
        compressed = static_cast<size_t>(LZ4_compress_default(reinterpret_cast<const char*>(data.data()), packed.data(),
                                                              static_cast<int>(pixels), static_cast<int>(packed.size())));
        uint8_t header[20] = {};
        PutU32(header, kSubstanceCachePreamble);
        // Both dimensions are stored as 16 bits, low byte first: 1024 gives 0 and 4.
        header[4] = kSize & 0xFF;
        header[5] = kSize >> 8;
        header[6] = kSize & 0xFF;
        header[7] = kSize >> 8;
        header[8] = 0;
        header[10] = static_cast<uint8_t>(levels);
        PutU32(header + 12, static_cast<uint32_t>(compressed));
        PutU32(header + 16, static_cast<uint32_t>(pixels));
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // LZ4 reports failure as 0. The fclose result counts too, because buffered bytes may reach
        // the disk only then.
        if (file == nullptr || compressed == 0 || std::fwrite(header, 1, sizeof(header), file) != sizeof(header) ||
            std::fwrite(packed.data(), 1, compressed, file) != compressed || std::fclose(file) != 0)
            abort();
    }
    ~CacheFile()
    {
        // The file goes first, since rmdir removes only an empty folder.
        unlink(path.c_str());
        rmdir(folder.c_str());
    }
};

CacheFile& File()
{
    static CacheFile* file = new CacheFile();
    return *file;
}

void BM_ProceduralCacheRead(benchmark::State& state)
{
    CacheFile& file = File();
    ProceduralMaterialData data;
    ProceduralTextureData texture;
    texture.texture = 1;
    // The upper 32 bits carry kOutput, the number that also names the cache file.
    texture.substanceTextureUID = static_cast<uint64_t>(kOutput) << 32;
    std::string path;
    for (auto _ : state)
    {
        SubstanceTextureResults results;
        if (!data.ReadCachedTexture(path, results, file.folder, texture, false))
            abort();
        benchmark::DoNotOptimize(results[1].buffer);
        // Each round gives its buffer back inside the timed loop, just as the anchor times its own
        // free.
        SubstanceSystem::OnFree(results[1].buffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.pixels));
}
// Real time also counts the time spent waiting for the file, which CPU time would leave out.
BENCHMARK(BM_ProceduralCacheRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Anchor_ReadAndLZ4DecompressSafe(benchmark::State& state)
{
    CacheFile& file = File();
    for (auto _ : state)
    {
        std::FILE* f = std::fopen(file.path.c_str(), "rb");
        if (f == nullptr)
            abort();
        std::fseek(f, 0, SEEK_END);
        const long length = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        std::vector<char> packed(static_cast<size_t>(length));
        if (std::fread(packed.data(), 1, packed.size(), f) != packed.size())
            abort();
        std::fclose(f);
        char* out = static_cast<char*>(std::malloc(file.pixels));
        // The compressed block starts after the 20 header bytes, so both the pointer and the
        // length skip them. The last argument caps what LZ4 may write at the size of out.
        benchmark::DoNotOptimize(LZ4_decompress_safe(packed.data() + 20, out, static_cast<int>(length - 20), static_cast<int>(file.pixels)));
        std::free(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.pixels));
}
BENCHMARK(BM_Anchor_ReadAndLZ4DecompressSafe)->Unit(benchmark::kMicrosecond)->UseRealTime();
}  // namespace
