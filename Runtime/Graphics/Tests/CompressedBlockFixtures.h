#pragma once

// Debian's libastcenc is a shared library with C linkage: without this its header declares
// C++ functions, which the library does not export.
#ifndef ASTCENC_DYNAMIC_LIBRARY
#define ASTCENC_DYNAMIC_LIBRARY
#endif
#include <astcenc.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

// Hand-built compressed blocks and encoders for the decoder tests (here and in the device's
// Mesa-oracle tests), so the decoders are never tested only against themselves.
namespace blockfixtures
{
// An ETC colour half from its 64-bit big-endian word.
inline void PutBigEndian(uint8_t* p, uint64_t w)
{
    for (int i = 7; i >= 0; --i, w >>= 8)
        p[i] = uint8_t(w);
}

// A differential-mode ETC2 block: 5-bit base colour, 3-bit signed deltas, tables, flip, the
// differential/opaque bit, and the 2-bit index of each pixel (index[y][x]).
inline uint64_t DifferentialBlock(int r, int g, int b, int dr, int dg, int db, int table1, int table2, bool flip,
                                  bool diffOrOpaque, const int index[4][4])
{
    uint64_t w = uint64_t(r & 31) << 59 | uint64_t(dr & 7) << 56 | uint64_t(g & 31) << 51 | uint64_t(dg & 7) << 48 |
                 uint64_t(b & 31) << 43 | uint64_t(db & 7) << 40 | uint64_t(table1 & 7) << 37 | uint64_t(table2 & 7) << 34 |
                 uint64_t(diffOrOpaque ? 1 : 0) << 33 | uint64_t(flip ? 1 : 0) << 32;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int k = x * 4 + y;
            w |= uint64_t((index[y][x] >> 1) & 1) << (k + 16) | uint64_t(index[y][x] & 1) << k;
        }
    return w;
}

// Blocks of random bits: every mode (individual, differential, T, H, planar) and punch-through
// variant turns up among them.
inline std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

// Random blocks plus blocks steered into each ETC2 mode (the overflowing sums of T, H and planar
// are forced by setting a base and a delta at their extremes), `count` 8-byte halves in all.
inline std::vector<uint8_t> EtcColorHalvesOfEveryMode(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes = RandomBytes(count * 8, seed);
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* p = bytes.data() + i * 8;
        // A base in 0..15 with a delta of 0..3 stays in range; 29..31 plus 3 overflows.
        auto safe = [](uint8_t v) { return uint8_t((((v >> 3) & 15) << 3) | (v & 3)); };
        auto overflow = [](uint8_t v) { return uint8_t(((29 + v % 3) << 3) | 3); };
        p[3] |= 0x02;
        switch (i % 5)
        {
            case 0: p[0] = overflow(p[0]); break;                                            // T
            case 1: p[0] = safe(p[0]); p[1] = overflow(p[1]); break;                         // H
            case 2: p[0] = safe(p[0]); p[1] = safe(p[1]); p[2] = overflow(p[2]); break;      // planar
            case 3: p[0] = safe(p[0]); p[1] = safe(p[1]); p[2] = safe(p[2]); break;          // differential
            default: p[3] &= uint8_t(~0x02); break;                                          // individual
        }
    }
    return bytes;
}

// ASTC blocks encoded by libastcenc's own compressor from RGBA8 pixels (rows bottom-up as given).
inline std::vector<uint8_t> EncodeASTC(const std::vector<uint8_t>& rgba, int width, int height, int block)
{
    astcenc_config config;
    astcenc_context* context = nullptr;
    std::vector<uint8_t> out;
    if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(block), unsigned(block), 1, ASTCENC_PRE_MEDIUM, 0, &config) != ASTCENC_SUCCESS ||
        astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return out;
    std::vector<uint8_t> pixels = rgba;
    void* slices[1] = {pixels.data()};
    astcenc_image image = {unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    out.resize(size_t((width + block - 1) / block) * size_t((height + block - 1) / block) * 16);
    if (astcenc_compress_image(context, &image, &identity, out.data(), out.size(), 0) != ASTCENC_SUCCESS)
        out.clear();
    astcenc_context_free(context);
    return out;
}

// A smooth picture with an alpha ramp: what compressors reproduce closely.
inline std::vector<uint8_t> Gradient(int width, int height)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(x * 255 / std::max(1, width - 1));
            p[1] = uint8_t(y * 255 / std::max(1, height - 1));
            p[2] = uint8_t(128);
            p[3] = uint8_t(255 - (x + y) * 127 / std::max(1, width + height - 2));
        }
    return rgba;
}
}
