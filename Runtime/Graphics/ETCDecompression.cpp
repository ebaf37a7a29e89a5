// ETC1, ETC2 and EAC alpha decoding after the ETC2/EAC annex of OpenGL ES 3.0. Every field of a
// block decodes to some colour and every result is clamped, so corrupt data cannot fault.
#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/TextureDecompression.h"

namespace
{
// The low bit of the pixel index picks the column and the high bit the sign: row 2 yields +9, +29,
// -9, -29 for indices 0 to 3.
const int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
const int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
const int kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// The Extend helpers repeat the top bits in the freed low bits, so 0 stays 0 and the maximum
// reaches 255: Extend5(31) = 248 | 7 = 255, Extend5(16) = 128 | 4 = 132.
inline int Extend4(int v) { return (v << 4) | v; }
inline int Extend5(int v) { return (v << 3) | (v >> 2); }
inline int Extend6(int v) { return (v << 2) | (v >> 4); }
inline int Extend7(int v) { return (v << 1) | (v >> 6); }
inline unsigned Bits(uint64_t w, int low, int count) { return unsigned(w >> low) & ((1u << count) - 1u); }
inline int Signed3(unsigned v) { return v >= 4 ? int(v) - 8 : int(v); }

// Byte 0 ends up in bits 63 to 56 whatever the host's byte order; the fixed bit positions in the
// colour decoders rely on this.
uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i)
        w = (w << 8) | p[i];
    return w;
}

// One decoded 4x4 block, RGBA, indexed [y][x].
struct Block
{
    uint8_t rgba[4][4][4];
    // Colours may arrive out of range and are clamped here; alpha is only narrowed, so callers
    // pass 0 or 255.
    void Set(int x, int y, int r, int g, int b, int a)
    {
        uint8_t* p = rgba[y][x];
        p[0] = uint8_t(Clamp255(r));
        p[1] = uint8_t(Clamp255(g));
        p[2] = uint8_t(Clamp255(b));
        p[3] = uint8_t(a);
    }
};

// The 2-bit pixel index of (x, y): most significant bit in the upper half of the low word.
inline int PixelIndex(uint64_t w, int x, int y)
{
    // Pixels run down the columns: (1, 2) has k = 6 and takes its index from bits 22 and 6.
    const int k = x * 4 + y;
    return int(((w >> (k + 16)) & 1u) << 1 | ((w >> k) & 1u));
}

// Individual and differential modes. Without punch-through, `opaque` is true; with it, index 2
// of a non-opaque block is transparent and index 0 gets no modifier.
void DecodeSubblocks(uint64_t w, bool differential, bool opaque, Block& out)
{
    int base[2][3];
    if (differential)
    {
        const int r = int(Bits(w, 59, 5)), g = int(Bits(w, 51, 5)), b = int(Bits(w, 43, 5));
        const int c1[3] = {r, g, b};
        const int d[3] = {Signed3(Bits(w, 56, 3)), Signed3(Bits(w, 48, 3)), Signed3(Bits(w, 40, 3))};
        for (int c = 0; c < 3; ++c)
        {
            base[0][c] = Extend5(c1[c]);
            // DecodeColor picks this mode only when each sum is within 0 to 31, so the mask
            // changes nothing on that path.
            base[1][c] = Extend5((c1[c] + d[c]) & 31);
        }
    }
    else
    {
        for (int c = 0; c < 3; ++c)
        {
            base[0][c] = Extend4(int(Bits(w, 60 - 8 * c, 4)));
            base[1][c] = Extend4(int(Bits(w, 56 - 8 * c, 4)));
        }
    }
    const int table[2] = {int(Bits(w, 37, 3)), int(Bits(w, 34, 3))};
    const bool flip = Bits(w, 32, 1) != 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // When set, the flip bit splits the block into upper and lower halves; when clear,
            // into left and right ones.
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int index = PixelIndex(w, x, y);
            if (!opaque && index == 2)
            {
                out.Set(x, y, 0, 0, 0, 0);
                continue;
            }
            int m = kModifiers[table[sub]][index & 1];
            if (index >= 2)
                m = -m;
            // Index 2 has already left the loop body, so in a non-opaque block only indices 1 and
            // 3 still shift the base colour, by the larger modifier.
            if (!opaque && index == 0)
                m = 0;
            out.Set(x, y, base[sub][0] + m, base[sub][1] + m, base[sub][2] + m, 255);
        }
}

// T and H modes: each pixel's index picks one of four paint colours; punch-through index 2 is
// transparent black.
void WritePaintColors(uint64_t w, bool opaque, const int paint[4][3], Block& out)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int i = PixelIndex(w, x, y);
            if (!opaque && i == 2)
                out.Set(x, y, 0, 0, 0, 0);
            else
                out.Set(x, y, paint[i][0], paint[i][1], paint[i][2], 255);
        }
}

// The first red is stored as two bit pairs around bit 58, because the remaining bits of the red
// fields are needed to push their sum out of range, which selects this mode.
void DecodeT(uint64_t w, bool opaque, Block& out)
{
    const int c1[3] = {Extend4(int(Bits(w, 59, 2) << 2 | Bits(w, 56, 2))), Extend4(int(Bits(w, 52, 4))), Extend4(int(Bits(w, 48, 4)))};
    const int c2[3] = {Extend4(int(Bits(w, 44, 4))), Extend4(int(Bits(w, 40, 4))), Extend4(int(Bits(w, 36, 4)))};
    const int d = kDistances[Bits(w, 34, 2) << 1 | Bits(w, 32, 1)];
    int paint[4][3];
    for (int c = 0; c < 3; ++c)
    {
        paint[0][c] = c1[c];
        paint[1][c] = Clamp255(c2[c] + d);
        paint[2][c] = c2[c];
        paint[3][c] = Clamp255(c2[c] - d);
    }
    WritePaintColors(w, opaque, paint, out);
}

void DecodeH(uint64_t w, bool opaque, Block& out)
{
    const int r1 = int(Bits(w, 59, 4)), g1 = int(Bits(w, 56, 3) << 1 | Bits(w, 52, 1)),
              b1 = int(Bits(w, 51, 1) << 3 | Bits(w, 47, 3));
    const int r2 = int(Bits(w, 43, 4)), g2 = int(Bits(w, 39, 4)), b2 = int(Bits(w, 35, 4));
    const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)};
    const int c2[3] = {Extend4(r2), Extend4(g2), Extend4(b2)};
    // Only two bits of the distance index are stored; the order of the two colours supplies the
    // lowest. With bit 34 set and bit 32 clear, a first colour below the second gives entry 4,
    // distance 23; otherwise entry 5, distance 32.
    const int v1 = (c1[0] << 16) | (c1[1] << 8) | c1[2], v2 = (c2[0] << 16) | (c2[1] << 8) | c2[2];
    const int d = kDistances[Bits(w, 34, 1) << 2 | Bits(w, 32, 1) << 1 | (v1 >= v2 ? 1u : 0u)];
    int paint[4][3];
    for (int c = 0; c < 3; ++c)
    {
        paint[0][c] = Clamp255(c1[c] + d);
        paint[1][c] = Clamp255(c1[c] - d);
        paint[2][c] = Clamp255(c2[c] + d);
        paint[3][c] = Clamp255(c2[c] - d);
    }
    WritePaintColors(w, opaque, paint, out);
}

// Three colours span a plane: at the block's origin, four pixels to the right and four pixels
// down. Alpha is 255 in punch-through data too.
void DecodePlanar(uint64_t w, Block& out)
{
    const int ro = Extend6(int(Bits(w, 57, 6)));
    const int go = Extend7(int(Bits(w, 56, 1) << 6 | Bits(w, 49, 6)));
    const int bo = Extend6(int(Bits(w, 48, 1) << 5 | Bits(w, 43, 2) << 3 | Bits(w, 39, 3)));
    const int rh = Extend6(int(Bits(w, 34, 5) << 1 | Bits(w, 32, 1)));
    const int gh = Extend7(int(Bits(w, 25, 7)));
    const int bh = Extend6(int(Bits(w, 19, 6)));
    const int rv = Extend6(int(Bits(w, 13, 6)));
    const int gv = Extend7(int(Bits(w, 6, 7)));
    const int bv = Extend6(int(Bits(w, 0, 6)));
    // Adding 2 before the shift rounds to nearest: with 0 at the origin, 255 to the right and 0
    // below, x = 1 gives 257 >> 2 = 64. Towards (3, 3) the plane can leave 0 to 255, and Set
    // clamps it.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            out.Set(x, y, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2, (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                    (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
}

// The colour half of a block. punchThrough: bit 33 is the opaque flag and the individual mode
// does not exist.
void DecodeColor(const uint8_t* half, bool punchThrough, Block& out)
{
    const uint64_t w = ReadBigEndian64(half);
    const bool flag = Bits(w, 33, 1) != 0;
    const bool opaque = punchThrough ? flag : true;
    if (!punchThrough && !flag)
    {
        DecodeSubblocks(w, false, true, out);
        return;
    }
    // An out-of-range sum marks one of the other modes. The order of the tests matters: red 30
    // with delta 3 gives 33 and means T, whatever green and blue hold.
    const int r = int(Bits(w, 59, 5)) + Signed3(Bits(w, 56, 3));
    const int g = int(Bits(w, 51, 5)) + Signed3(Bits(w, 48, 3));
    const int b = int(Bits(w, 43, 5)) + Signed3(Bits(w, 40, 3));
    if (r < 0 || r > 31)
        DecodeT(w, opaque, out);
    else if (g < 0 || g > 31)
        DecodeH(w, opaque, out);
    else if (b < 0 || b > 31)
        DecodePlanar(w, out);
    else
        DecodeSubblocks(w, true, opaque, out);
}

// Has to follow DecodeColor on the same block, since colour decoding writes 255 into the alpha
// bytes. A multiplier of 0 gives the base alpha everywhere.
void DecodeAlpha(const uint8_t* half, Block& out)
{
    const int base = half[0], multiplier = half[1] >> 4;
    const int* table = kAlphaModifiers[half[1] & 15];
    uint64_t indices = 0;
    for (int i = 2; i < 8; ++i)
        indices = (indices << 8) | half[i];
    for (int i = 0; i < 16; ++i)  // column order: pixel (x, y) is index x * 4 + y
    {
        // The first pixel sits in the top three of the 48 bits. For i = 6, pixel (1, 2), the shift
        // is 45 - 18 = 27.
        const int index = int((indices >> (45 - 3 * i)) & 7u);
        out.rgba[i & 3][i >> 2][3] = uint8_t(Clamp255(base + table[index] * multiplier));
    }
}

enum EtcVariant { kEtcRGB, kEtcPunchThrough, kEtcRGBA };

// The shared block walk: blocks row by row, output clipped to the destination.
void DecompressETC2Dispatch(uint8_t* dst, const uint8_t* src, int width, int height, int destWidth, int destHeight,
                            EtcVariant variant)
{
    if (!dst || !src || width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0)
        return;
    // Partial blocks are stored whole, so 5 by 5 pixels take 2 by 2 blocks, 64 bytes as RGBA. No
    // source length is passed: the caller has to provide all blocks.
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const size_t blockBytes = variant == kEtcRGBA ? 16 : 8;
    const size_t pitch = size_t(destWidth) * 4;
    Block block;
    for (int by = 0; by < blocksY; ++by)
    {
        const int rows = std::min(4, destHeight - by * 4);
        // src advances in the loop header, so a block skipped by the continue is still consumed
        // and the next one is read from its own position.
        for (int bx = 0; bx < blocksX; ++bx, src += blockBytes)
        {
            const int columns = std::min(4, destWidth - bx * 4);
            if (rows <= 0 || columns <= 0)
                continue;
            if (variant == kEtcRGBA)
            {
                DecodeColor(src + 8, false, block);
                DecodeAlpha(src, block);
            }
            else
                DecodeColor(src, variant == kEtcPunchThrough, block);
            for (int y = 0; y < rows; ++y)
                std::memcpy(dst + size_t(by * 4 + y) * pitch + size_t(bx) * 16, block.rgba[y], size_t(columns) * 4);
        }
    }
}
}

void DecompressETC2_RGB8(uint8_t* dst, const uint8_t* src, int width, int height, int destWidth, int destHeight)
{
    DecompressETC2Dispatch(dst, src, width, height, destWidth, destHeight, kEtcRGB);
}

// Pixels come out either fully opaque or as transparent black, still at four bytes each.
void DecompressETC2_RGB8_A1(uint8_t* dst, const uint8_t* src, int width, int height, int destWidth, int destHeight)
{
    DecompressETC2Dispatch(dst, src, width, height, destWidth, destHeight, kEtcPunchThrough);
}

void DecompressETC2_RGBA8(uint8_t* dst, const uint8_t* src, int width, int height, int destWidth, int destHeight)
{
    DecompressETC2Dispatch(dst, src, width, height, destWidth, destHeight, kEtcRGBA);
}
