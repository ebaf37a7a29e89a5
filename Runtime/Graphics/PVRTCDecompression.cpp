// PVRTC (version 1) decoding, 2 and 4 bits a pixel, after the published format and its
// reference decompression. Blocks are 8 bytes: a little-endian word of modulation data, then a
// word of colour data; their order in memory is twiddled.
//
// Levels must have power-of-two edges: block neighbours wrap with `& (size - 1)`, which on any
// other size reaches blocks outside the level. Such levels are refused.
#include <algorithm>

#include "Runtime/Graphics/TextureDecompression.h"

namespace
{
struct Colors
{
    int a[4];  // colour A: R, G, B (5 bits), alpha (4 bits)
    int b[4];  // colour B
};

inline uint32_t ReadWord(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline int Widen4To5(int v) { return (v << 1) | (v >> 3); }
inline int Widen3To5(int v) { return (v << 2) | (v >> 1); }

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

class PVRTCLevel
{
public:
    PVRTCLevel(const uint8_t* data, int width, int height, bool twoBit)
        : m_Data(data), m_Width(width), m_Height(height), m_TwoBit(twoBit), m_BlockWidth(twoBit ? 8 : 4),
          m_BlocksX(std::max(2, width / (twoBit ? 8 : 4))), m_BlocksY(std::max(2, height / 4))
    {
    }

    void Decode(uint8_t* dst, int destWidth, int destHeight);

private:
    // Row bits take the lower place of each pair, for as many pairs as the smaller count needs;
    // the rest of the longer axis' coordinate goes above.
    uint32_t Twiddle(uint32_t bx, uint32_t by) const
    {
        const uint32_t minBlocks = uint32_t(std::min(m_BlocksX, m_BlocksY));
        uint32_t result = 0, bit = 1, shift = 0;
        while (bit < minBlocks)
        {
            if (by & bit)
                result |= 1u << (2 * shift);
            if (bx & bit)
                result |= 1u << (2 * shift + 1);
            bit <<= 1;
            ++shift;
        }
        const uint32_t rest = (m_BlocksX > m_BlocksY ? bx : by) >> shift;
        return result | (rest << (2 * shift));
    }
    const uint8_t* BlockAt(int bx, int by) const { return m_Data + size_t(Twiddle(uint32_t(bx), uint32_t(by))) * 8; }

    static void UnpackColors(uint32_t word, Colors& c);
    // The stored 2-bit modulation value (0..3) of pixel (x, y) and its block's mode, as unpacked
    // for its own block.
    void Modulation(int x, int y, int& value, int& mode) const;
    int Weight(int x, int y, bool& punchThrough) const;

    const uint8_t* m_Data;
    int m_Width, m_Height;
    bool m_TwoBit;
    int m_BlockWidth, m_BlocksX, m_BlocksY;
};

void PVRTCLevel::UnpackColors(uint32_t word, Colors& c)
{
    const unsigned a = word & 0xFFFFu, b = word >> 16;
    if (b & 0x8000u)
    {
        c.b[0] = int((b >> 10) & 31);
        c.b[1] = int((b >> 5) & 31);
        c.b[2] = int(b & 31);
        c.b[3] = 15;
    }
    else
    {
        c.b[3] = int((b >> 12) & 7) << 1;
        c.b[0] = Widen4To5(int((b >> 8) & 15));
        c.b[1] = Widen4To5(int((b >> 4) & 15));
        c.b[2] = Widen4To5(int(b & 15));
    }
    // Bit 0 of colour A is the modulation-mode flag.
    if (a & 0x8000u)
    {
        c.a[0] = int((a >> 10) & 31);
        c.a[1] = int((a >> 5) & 31);
        c.a[2] = Widen4To5(int((a >> 1) & 15));
        c.a[3] = 15;
    }
    else
    {
        c.a[3] = int((a >> 12) & 7) << 1;
        c.a[0] = Widen4To5(int((a >> 8) & 15));
        c.a[1] = Widen4To5(int((a >> 4) & 15));
        c.a[2] = Widen3To5(int((a >> 1) & 7));
    }
}

void PVRTCLevel::Modulation(int x, int y, int& value, int& mode) const
{
    x &= m_Width - 1;
    y &= m_Height - 1;
    const uint8_t* block = BlockAt(x / m_BlockWidth, y / 4);
    uint32_t bits = ReadWord(block);
    const int flag = int(ReadWord(block + 4) & 1u);
    const int px = x % m_BlockWidth, py = y % 4;
    if (!m_TwoBit)
    {
        mode = flag;
        value = int((bits >> (2 * (py * 4 + px))) & 3u);
        return;
    }
    if (!flag)
    {
        mode = 0;
        value = (bits >> (py * 8 + px)) & 1u ? 3 : 0;
        return;
    }
    // Interpolated 2-bit modes: bit 0 set picks a one-direction mode (bit 20: vertical only);
    // both flag bits then take the value of the bit above them.
    mode = 1;  // both directions
    if (bits & 1u)
    {
        mode = (bits & (1u << 20)) ? 3 : 2;
        bits = (bits & (1u << 21)) ? bits | (1u << 20) : bits & ~(1u << 20);
    }
    bits = (bits & 2u) ? bits | 1u : bits & ~1u;
    // Stored values are those of the pixels where (x ^ y) is even, in row order.
    const int order = (py * 8 + px) / 2;
    value = int((bits >> (2 * order)) & 3u);
}

int PVRTCLevel::Weight(int x, int y, bool& punchThrough) const
{
    static const int kWeights[4] = {0, 3, 5, 8};
    static const int kPunchWeights[4] = {0, 4, 4, 8};
    int value, mode;
    Modulation(x, y, value, mode);
    punchThrough = false;
    if (mode == 0)
        return kWeights[value];
    if (!m_TwoBit)
    {
        punchThrough = value == 2;
        return kPunchWeights[value];
    }
    if (((x ^ y) & 1) == 0)
        return kWeights[value];
    auto stored = [&](int sx, int sy) {
        int v, m;
        Modulation(sx, sy, v, m);
        return kWeights[v];
    };
    switch (mode)
    {
        case 1: return (stored(x, y - 1) + stored(x, y + 1) + stored(x - 1, y) + stored(x + 1, y) + 2) / 4;
        case 2: return (stored(x - 1, y) + stored(x + 1, y) + 1) / 2;
        default: return (stored(x, y - 1) + stored(x, y + 1) + 1) / 2;
    }
}

void PVRTCLevel::Decode(uint8_t* dst, int destWidth, int destHeight)
{
    const int width = std::min(m_Width, destWidth), height = std::min(m_Height, destHeight);
    const int half = m_BlockWidth / 2;
    // The four blocks of the previous pixel, reused while the neighbourhood stays the same.
    int cachedX = -1, cachedY = -1;
    Colors p = {}, q = {}, r = {}, s = {};
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const int bx0 = ((x - half) & (m_Width - 1)) / m_BlockWidth, by0 = ((y - 2) & (m_Height - 1)) / 4;
            if (bx0 != cachedX || by0 != cachedY)
            {
                const int bx1 = (bx0 + 1) % m_BlocksX, by1 = (by0 + 1) % m_BlocksY;
                UnpackColors(ReadWord(BlockAt(bx0, by0) + 4), p);
                UnpackColors(ReadWord(BlockAt(bx1, by0) + 4), q);
                UnpackColors(ReadWord(BlockAt(bx0, by1) + 4), r);
                UnpackColors(ReadWord(BlockAt(bx1, by1) + 4), s);
                cachedX = bx0;
                cachedY = by0;
            }
            const int u = (x + half) & (m_BlockWidth - 1), v = (y + 2) & 3;
            int colorA[4], colorB[4];
            for (int c = 0; c < 4; ++c)
            {
                const int* pa[2] = {p.a, p.b};
                const int* qa[2] = {q.a, q.b};
                const int* ra[2] = {r.a, r.b};
                const int* sa[2] = {s.a, s.b};
                for (int k = 0; k < 2; ++k)
                {
                    const int top = m_BlockWidth * pa[k][c] + u * (qa[k][c] - pa[k][c]);
                    const int bottom = m_BlockWidth * ra[k][c] + u * (sa[k][c] - ra[k][c]);
                    int value = 4 * top + v * (bottom - top);
                    if (c < 3)
                    {
                        value >>= m_TwoBit ? 2 : 1;
                        value += value >> 5;
                    }
                    else
                    {
                        if (m_TwoBit)
                            value >>= 1;
                        value += value >> 4;
                    }
                    (k == 0 ? colorA : colorB)[c] = value;
                }
            }
            bool punchThrough;
            const int w = Weight(x, y, punchThrough);
            uint8_t* out = dst + (size_t(y) * destWidth + x) * 4;
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t(std::clamp((8 * colorA[c] + w * (colorB[c] - colorA[c])) >> 3, 0, 255));
            if (punchThrough)
                out[3] = 0;
        }
    }
}
}

bool DecompressPVRTC(const uint8_t* source, int width, int height, bool twoBitsPerPixel, int destWidth, int destHeight,
                     uint8_t* destination)
{
    if (!source || !destination || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || destWidth <= 0 || destHeight <= 0)
        return false;
    PVRTCLevel level(source, width, height, twoBitsPerPixel);
    level.Decode(destination, destWidth, destHeight);
    return true;
}
