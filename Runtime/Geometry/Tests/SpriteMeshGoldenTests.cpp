/*
 * Draws small test images in code, runs each one through SpriteMeshGenerator under each row of
 * kSettings, and folds the results into one 64-bit value per pair. Images() supplies the rows and
 * kSettings the columns of kExpected; they are matched purely by position, so the three must
 * change together. HashGenerator handles one pair with a fresh generator, and the test either
 * compares its value with the table or prints a new table.
 */
#include "Runtime/Geometry/SpriteMeshGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

// The tracer, the simplification and the triangulation are rewritten for speed from time to time;
// what they produce must not move by a bit. Each case below hashes everything a generator hands
// out (every field of every path vertex, signs, areas, bounds, the optimised outlines and the
// welded triangulation) and compares with the hash the first, plain implementation gave.

namespace
{
// Each byte is xored in and the result multiplied with wraparound, so the order of the bytes
// counts as well as their values. Adding the same fields in another order gives another hash.
struct Hash
{
    std::uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t size)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    // Hashes the bytes of the object, not its value: 0.0f and -0.0f differ, and a count held in 32
    // bits hashes differently from the same count in 64. Don't pass types with padding, whose
    // bytes are unspecified, or pointers, whose addresses change between runs.
    template<typename T>
    void Add(const T& v)
    {
        Bytes(&v, sizeof(v));
    }
};

struct Image
{
    const char* name;
    int w, h;
    // Evaluated afresh for each setting, so it must depend on x and y alone. The result is
    // narrowed to 8 bits and has to stay within 0 to 255.
    std::function<int(int, int)> alpha;  // alpha of pixel (x, y)
};

// The comparison is strict, so pixels exactly r away are outside: with r = 3, offset (2, 2) is in
// (8 < 9) and offset (3, 0) is out (9 < 9 fails).
int Disc(int x, int y, int cx, int cy, int r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
}

// The order here is the row order of kExpected. A new image goes at the end together with its row,
// or the later rows are compared with the wrong hashes.
std::vector<Image> Images()
{
    std::vector<Image> images;
    images.push_back({"notched ring 256", 256, 256, [](int x, int y) {
                          const int dx = x - 128, dy = y - 128, r2 = dx * dx + dy * dy;
                          // Cuts the 23 rows from y = 117 to 139 out of the right side, which
                          // joins the inner hole to the outside and leaves a C shape with no
                          // enclosed hole.
                          const bool notch = dx > 0 && dy > -12 && dy < 12;
                          return r2 < 120 * 120 && r2 > 40 * 40 && !notch ? 255 : 0;
                      }});
    // This ring and the next image are the two whose hashes differ between settings 0 and 4, which
    // differ in the holes flag alone. Without them the table would not notice that flag being
    // ignored there.
    images.push_back({"ring with a big hole", 200, 180, [](int x, int y) {
                          return Disc(x, y, 100, 90, 85) && !Disc(x, y, 100, 90, 60) ? 255 : 0;
                      }});
    // Nests the shapes: a solid ring, its hole, an island inside that hole, and a smaller hole of
    // radius 8 inside the island.
    images.push_back({"island in a hole in a ring", 150, 150, [](int x, int y) {
                          const bool ring = Disc(x, y, 75, 75, 74) && !Disc(x, y, 75, 75, 50);
                          const bool island = Disc(x, y, 75, 75, 25) && !Disc(x, y, 75, 75, 8);
                          return ring || island ? 255 : 0;
                      }});
    images.push_back({"random blobs", 131, 97, [](int x, int y) {
                          // A fixed list of centre x, centre y and radius. No two discs overlap;
                          // the tightest pair is (60, 30, 22) and (90, 20, 9), about 31.6 apart
                          // with radii adding up to 31.
                          static const int blobs[][3] = {{20, 20, 15}, {60, 30, 22}, {100, 70, 19}, {35, 75, 12},
                                                         {90, 20, 9},  {120, 90, 6},  {70, 60, 4},   {10, 90, 3}};
                          for (const auto& b : blobs)
                              if (Disc(x, y, b[0], b[1], b[2]))
                                  return 255;
                          return 0;
                      }});
    images.push_back({"alpha noise", 67, 45, [](int x, int y) {
                          // Noise computed from the coordinates with unsigned arithmetic, which
                          // wraps in a defined way, so the pixels are identical on each run and
                          // platform.
                          std::uint32_t s = (std::uint32_t(x) * 73856093u) ^ (std::uint32_t(y) * 19349663u);
                          s ^= s >> 13;
                          s *= 0x5bd1e995u;
                          s ^= s >> 15;
                          return int(s & 255);
                      }});
    images.push_back({"soft gradient disc", 90, 90, [](int x, int y) {
                          const float d = std::sqrt(float((x - 45) * (x - 45) + (y - 40) * (y - 40)));
                          // Alpha falls from 255 at (45, 40) to 0 at distance 44; distance 22
                          // gives int(127.5) = 127. The disc is cut off by the image edge at y =
                          // 0, where alpha is still 23 at x = 45.
                          return d > 44.0f ? 0 : int(255.0f * (1.0f - d / 44.0f));
                      }});
    images.push_back({"letters", 300, 50, [](int x, int y) {
                          // Ten cells 30 pixels wide cycle through the three shapes. The margins
                          // test below leaves six empty columns between neighbouring cells, so the
                          // letters never touch.
                          const int cell = x / 30, u = x % 30;
                          if (y < 5 || y > 44 || u < 3 || u > 26)
                              return 0;
                          switch (cell % 3)
                          {
                              case 0: return (u < 9 || y < 12 || (y > 22 && y < 28)) ? 255 : 0;          // an E-like comb
                              case 1: return (u < 9 || u > 20 || y < 12 || y > 37) ? 255 : 0;            // an O with a hole
                              default: return (std::abs((u - 14) - (y - 25) / 2) < 4) ? 255 : 0;          // a slanted bar
                          }
                      }});
    // Blocks of 4 by 5 pixels meet at their corners, the ambiguous case for an outline tracer. The
    // odd image size leaves a last column one pixel wide and a last row four pixels high.
    images.push_back({"checker blocks", 33, 129, [](int x, int y) { return ((x / 4 + y / 5) & 1) ? 255 : 0; }});
    // Filled right up to the border; all eight settings give the same hash for it.
    images.push_back({"opaque", 70, 70, [](int, int) { return 255; }});
    // Twelve isolated pixels: x is 3, 16 or 29 and y is 5, 16, 27 or 38.
    images.push_back({"single pixels", 40, 40, [](int x, int y) { return (x % 13 == 3 && y % 11 == 5) ? 255 : 0; }});
    // The right edge moves one pixel per row and the left edge one pixel per three rows, because y
    // / 3 is an integer division.
    images.push_back({"diagonal staircase", 64, 64, [](int x, int y) { return x + y < 64 && x > y / 3 ? 255 : 0; }});
    return images;
}

struct Settings
{
    float detail;
    std::uint8_t tolerance;
    bool holes;
    std::uint32_t extrude;
};

// Settings 0 to 3 vary only detail, and setting 4 repeats setting 0 without holes. The last three
// change several values at once. The length of this array fixes the column count of kExpected.
const Settings kSettings[] = {
    {-1.0f, 0, true, 1}, {0.0f, 0, true, 1}, {0.35f, 0, true, 1}, {1.0f, 0, true, 1},
    {-1.0f, 0, false, 1}, {0.5f, 127, true, 0}, {-1.0f, 200, true, 3}, {0.8f, 0, true, 6},
};

// The sequence of Add and Bytes calls is part of the expected values: adding, dropping or moving
// one changes the whole table even if the generator is untouched.
std::uint64_t HashGenerator(const Image& image, const Settings& s)
{
    std::vector<ColorRGBA32> pixels(std::size_t(image.w) * image.h);
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x)
            pixels[std::size_t(y) * image.w + x] = ColorRGBA32(255, 255, 255, std::uint8_t(image.alpha(x, y)));
    SpriteMeshGenerator gen;
    gen.MakeShape(pixels.data(), image.w, image.h, s.detail, s.tolerance, s.holes, s.extrude, 1.0f);
    Hash hash;
    hash.Add(gen.GetPaths().size());
    for (std::size_t i = 0; i < gen.GetPaths().size(); ++i)
    {
        const SpriteMeshGenerator::path& p = gen.GetPaths()[i];
        hash.Add(p.sign());
        hash.Add(p.area());
        hash.Add(p.boundsMin());
        hash.Add(p.boundsMax());
        // Counts go in ahead of the elements, so a vertex moving from the end of one path to the
        // start of the next still shows up in the hash.
        hash.Add(p.vertices().size());
        for (const SpriteMeshGenerator::vertex& v : p.vertices())
            hash.Add(v);
        SpriteMeshGenerator::path optimized = gen.GetOptimizedPath(int(i));
        hash.Add(optimized.vertices().size());
        for (const SpriteMeshGenerator::vertex& v : optimized.vertices())
            hash.Add(v.p);
    }
    dynamic_array<Vector2f> points(kMemTempAlloc);
    dynamic_array<std::uint16_t> indices(kMemTempAlloc);
    gen.Decompose(&points, &indices, true);
    hash.Add(points.size());
    hash.Bytes(points.data(), points.size() * sizeof(Vector2f));
    hash.Add(indices.size());
    hash.Bytes(indices.data(), indices.size() * sizeof(std::uint16_t));
    Rectf bounds;
    // Kept apart from the next statement so that FindBounds has finished before bounds is read.
    hash.Add(gen.FindBounds(bounds));
    hash.Add(bounds);
    return hash.value;
}

// One row per image, one column per setting.
const std::uint64_t kExpected[][sizeof(kSettings) / sizeof(kSettings[0])] = {
    {0xb06d7ef43eb1ca4eull, 0xa0cc3c3879b02692ull, 0xd7c55aaa59659138ull, 0xcdcc38482dce1834ull, 0xb06d7ef43eb1ca4eull, 0xcd65ebd8cf51a17dull, 0x2f7a5fd86b6edbeeull, 0xf135a43265c944e2ull, },  // notched ring 256
    {0x03d0b10416e8e671ull, 0xd373277cf6bed67aull, 0x5001cd4c83c55d1bull, 0x03d0b10416e8e671ull, 0x35d0786fd5f52d30ull, 0x0f0e13a1e9003599ull, 0x84fe849cba21d9fdull, 0xd5e372804c084b39ull, },  // ring with a big hole
    {0x6e54f640ac23ea0bull, 0xedb02f80cd668027ull, 0x35158eaae201efe1ull, 0x525d08db78287cc9ull, 0x0ddfdfff509e3a3full, 0x81919dc14103ba67ull, 0xc9de80b9568964d7ull, 0xfd6a0392555791ccull, },  // island in a hole in a ring
    {0x19f201a84c9e48d4ull, 0x222f8a78c51956acull, 0x6343855cf599212aull, 0x19f201a84c9e48d4ull, 0x19f201a84c9e48d4ull, 0xf2269dd7d70a756aull, 0x210179f2bd9f5978ull, 0x96b3e0eb2ae0a94bull, },  // random blobs
    {0xc4c985283455e2c8ull, 0xc4c985283455e2c8ull, 0xc4c985283455e2c8ull, 0xc4c985283455e2c8ull, 0xc4c985283455e2c8ull, 0x15caff57f5cd1b40ull, 0x5be672dfdc8ad45full, 0xc4c985283455e2c8ull, },  // alpha noise
    {0x69348eb4f5e24d35ull, 0x6d02604c58468b09ull, 0x1828ece4fc25737aull, 0x69348eb4f5e24d35ull, 0x69348eb4f5e24d35ull, 0xf417cc28ceaf2046ull, 0x8efe1186e4392fccull, 0x066b20b5fc3426a9ull, },  // soft gradient disc
    {0x846837b52418e561ull, 0xcf856be277e013e5ull, 0x8fdbbbf66968189bull, 0x26a5168bd0977915ull, 0x846837b52418e561ull, 0x664b66cc24c5f44dull, 0x0fc8f0d01b17db75ull, 0x0f3ac5fca2fa7536ull, },  // letters
    {0x3851c944d3f99e43ull, 0xd0d64c1d66eed16dull, 0x137d7401c79ca41full, 0x3851c944d3f99e43ull, 0x3851c944d3f99e43ull, 0x993ad5243d4f6c3eull, 0x3b55deff6c015297ull, 0x1e40b66e91ba3153ull, },  // checker blocks
    {0x514d7c04c0af9247ull, 0x514d7c04c0af9247ull, 0x514d7c04c0af9247ull, 0x514d7c04c0af9247ull, 0x514d7c04c0af9247ull, 0x514d7c04c0af9247ull, 0x514d7c04c0af9247ull, 0x514d7c04c0af9247ull, },  // opaque
    {0x26560e8a8701e174ull, 0x26560e8a8701e174ull, 0x26560e8a8701e174ull, 0x26560e8a8701e174ull, 0x26560e8a8701e174ull, 0xade2c9655e5bc139ull, 0xb903ae984a2e9b41ull, 0x5912a0eac8983fd6ull, },  // single pixels
    {0x9b178e8b8c1ea5adull, 0xc75699b2efe376f3ull, 0xa27c9cd9eb9a6121ull, 0x9b178e8b8c1ea5adull, 0x9b178e8b8c1ea5adull, 0xde4c8d459d604988ull, 0x3b46cdf3be9f482dull, 0x9b10482e333f33fbull, },  // diagonal staircase
};
}  // namespace

TEST(SpriteMeshGolden, EveryOutputStaysBitForBitTheSameOverATableOfShapes)
{
    const std::vector<Image> images = Images();
    // SPRITE_MESH_GOLDEN_PRINT=1 prints the table instead, for a change meant to move the output.
    const bool print = std::getenv("SPRITE_MESH_GOLDEN_PRINT") != nullptr;
    // Printing skips the row count check, so a table can be generated for images that have no row
    // yet. When comparing, the ASSERT ends the test before kExpected could be indexed past its
    // last row.
    if (!print)
    {
        ASSERT_EQ(images.size(), sizeof(kExpected) / sizeof(kExpected[0]));
    }
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        if (print)
            std::printf("    {");
        for (std::size_t j = 0; j < sizeof(kSettings) / sizeof(kSettings[0]); ++j)
        {
            const std::uint64_t h = HashGenerator(images[i], kSettings[j]);
            // EXPECT lets the loop go on after a mismatch, so one run reports each changed pair.
            // The cast for printf is needed because uint64_t is unsigned long on some platforms,
            // which does not match %llx.
            if (print)
                std::printf("0x%016llxull, ", static_cast<unsigned long long>(h));
            else
                EXPECT_EQ(kExpected[i][j], h) << images[i].name << ", setting " << j;
        }
        if (print)
            std::printf("},  // %s\n", images[i].name);
    }
}
