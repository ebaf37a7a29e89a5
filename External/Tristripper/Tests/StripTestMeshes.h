#pragma once

// Random manifold, consistently wound triangle meshes for the strip tests and benchmarks, and
// the triangle-set comparison that ignores where in a triangle its indices start.

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace StripTest
{
using Triangle = std::array<std::uint32_t, 3>;

// A grid of width x height quads, each split along a random diagonal, each kept with
// probability `keep` (holes keep the mesh manifold), vertices renumbered at random and every
// triangle started at a random corner. All triangles wind counter-clockwise.
inline std::vector<std::uint32_t> MakeGridMesh(std::uint32_t seed, int width, int height, double keep = 1.0)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> ids((width + 1) * (height + 1));
    std::iota(ids.begin(), ids.end(), 0u);
    std::shuffle(ids.begin(), ids.end(), random);
    std::bernoulli_distribution kept(keep), flip(0.5);
    std::uniform_int_distribution<int> corner(0, 2);
    const auto at = [&](int x, int y) { return ids[y * (width + 1) + x]; };
    std::vector<std::uint32_t> out;
    const auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        Triangle t{ a, b, c };
        std::rotate(t.begin(), t.begin() + corner(random), t.end());
        out.insert(out.end(), t.begin(), t.end());
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if (!kept(random))
                continue;
            const std::uint32_t a = at(x, y), b = at(x + 1, y), c = at(x + 1, y + 1), d = at(x, y + 1);
            if (flip(random))
            {
                add(a, b, c);
                add(a, c, d);
            }
            else
            {
                add(a, b, d);
                add(b, c, d);
            }
        }
    return out;
}

// The triangle rotated so that its smallest index comes first: equal for the same triangle
// whatever corner it starts at, different for the opposite winding.
inline Triangle Canonical(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    Triangle t{ a, b, c };
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

template<class Index>
std::vector<Triangle> TriangleSet(const Index* list, std::size_t count)
{
    std::vector<Triangle> set;
    for (std::size_t i = 0; i + 2 < count; i += 3)
        set.push_back(Canonical(list[i], list[i + 1], list[i + 2]));
    std::sort(set.begin(), set.end());
    return set;
}
}  // namespace StripTest
