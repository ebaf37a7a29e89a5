#include "bindings/PerlinNoise.h"

#include <cmath>

namespace PerlinNoise
{
namespace
{
// The classic permutation of 0..255, read twice over so that p[i + 1] needs no wrap.
const unsigned char kPermutation[256] = {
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

inline int Perm(int i)
{
    return kPermutation[i & 255];
}

inline float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

inline float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// One of eight directions in the plane, picked by the hash.
inline float Gradient(int hash, float x, float y)
{
    const int h = hash & 7;
    const float u = h < 4 ? x : y;
    const float v = h < 4 ? y : x;
    return ((h & 1) != 0 ? -u : u) + ((h & 2) != 0 ? -2.0f * v : 2.0f * v);
}
}

float Noise(float x, float y)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Lattice coordinates wrap every 256 cells; the cast of a huge or NaN coordinate is kept
    // defined by going through a 64-bit integer first.
    const int ix = std::isfinite(fx) && std::fabs(fx) < 9.0e18f ? static_cast<int>(static_cast<long long>(fx) & 255) : 0;
    const int iy = std::isfinite(fy) && std::fabs(fy) < 9.0e18f ? static_cast<int>(static_cast<long long>(fy) & 255) : 0;
    x -= fx;
    y -= fy;
    const float u = Fade(x);
    const float v = Fade(y);
    const int a = Perm(ix) + iy;
    const int b = Perm(ix + 1) + iy;
    // The gradients' length of sqrt(5) is scaled back so the range stays that of unit gradients.
    const float kScale = 0.4472136f;
    const float n = Lerp(v, Lerp(u, Gradient(Perm(a), x, y), Gradient(Perm(b), x - 1.0f, y)),
                        Lerp(u, Gradient(Perm(a + 1), x, y - 1.0f), Gradient(Perm(b + 1), x - 1.0f, y - 1.0f)));
    return n * kScale;
}
}
