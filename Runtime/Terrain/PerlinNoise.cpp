#include "Runtime/Terrain/PerlinNoise.h"

#include <cmath>
#include <cstdint>

namespace PerlinNoise
{
namespace
{
// The reference permutation of 0..255, stored twice in a row so that an index up to 511 (a
// lattice cell below 256 plus a coordinate below 256) needs no wrap.
constexpr int kBase[256] = {
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37, 240,
    21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177, 33, 88,
    237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83,
    111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, 1, 216,
    80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186,
    3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17,
    182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9, 129,
    22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228, 251, 34, 242, 193, 238,
    210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157, 184,
    84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195,
    78, 66, 215, 61, 156, 180};

struct Permutation
{
    int p[512];
    constexpr Permutation() : p()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = kBase[i & 255];
    }
};
constexpr Permutation kPermutation;

inline float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

inline float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The twelve cube-edge gradients (and the four repeated ones) with z = 0.
inline float Grad(int hash, float x, float y)
{
    const int k = hash & 15;
    const float a = k < 8 ? x : y;
    const float b = k < 4 ? y : (k == 12 || k == 14 ? x : 0.0f);
    return ((k & 1) != 0 ? -a : a) + ((k & 2) != 0 ? -b : b);
}

// The lattice cell of a non-negative coordinate, modulo 256. From 2^24 on a float is a whole
// number but still not always a multiple of 256, so the integer part goes through 64 bits; NaN,
// infinity and coordinates from 2^63 on have no integer part to take and are cell 0.
inline int Cell(float v)
{
    if (!(v < 9223372036854775808.0f))
        return 0;
    return static_cast<int>(static_cast<int64_t>(v) & 255);
}
} // namespace

float Noise(float x, float y)
{
    x = std::fabs(x);
    y = std::fabs(y);
    const int X = Cell(x);
    const int Y = Cell(y);
    const float xf = x < 16777216.0f ? x - std::trunc(x) : 0.0f;
    const float yf = y < 16777216.0f ? y - std::trunc(y) : 0.0f;
    const float u = Fade(xf < 1.0f ? xf : 1.0f);
    const float v = Fade(yf < 1.0f ? yf : 1.0f);
    const int* p = kPermutation.p;
    const int A = p[X] + Y;
    const int AA = p[A];
    const int AB = p[A + 1];
    const int B = p[X + 1] + Y;
    const int BA = p[B];
    const int BB = p[B + 1];
    return Lerp(v, Lerp(u, Grad(p[AA], xf, yf), Grad(p[BA], xf - 1.0f, yf)),
                Lerp(u, Grad(p[AB], xf, yf - 1.0f), Grad(p[BB], xf - 1.0f, yf - 1.0f)));
}
} // namespace PerlinNoise
