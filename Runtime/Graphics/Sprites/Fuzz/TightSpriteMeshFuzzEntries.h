#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

// The entry of the tight sprite mesh harness (Fuzz/TightSpriteMeshFuzzer.cpp, `make fuzz`), also
// called by the corpus replay test: an image and the generator's settings made from the input,
// traced, simplified and triangulated as a sprite's tight mesh is. Image rows run past one
// 64-bit word of corners and past the kernels' 16-pixel and 8-edge blocks, so their tails are
// reached. Null when what must hold on any input held.
//
// Input: width - 1, height - 1, flags (bit 0 hole detection, bit 1 the automatic level), detail
// (0 to 255 for 0 to 1), alpha tolerance, extrude - 1 (0 to 31), offset in half pixels (0 to 4),
// then one alpha a pixel from the bottom row up (pixels past the input are clear).
namespace tightspritemeshfuzz
{
constexpr int kMaxWidth = 160;
constexpr int kMaxHeight = 72;
constexpr std::size_t kHeaderSize = 7;

inline const char* FuzzTightSpriteMesh(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeaderSize)
        return nullptr;
    const int w = 1 + data[0] % kMaxWidth;
    const int h = 1 + data[1] % kMaxHeight;
    const bool holeDetection = (data[2] & 1) != 0;
    const float detail = (data[2] & 2) != 0 ? -1.0f : static_cast<float>(data[3]) / 255.0f;
    const std::uint8_t alphaTolerance = data[4];
    const std::uint32_t extrude = 1u + data[5] % 32u;
    const float offset = static_cast<float>(data[6] % 5) * 0.5f;

    std::vector<ColorRGBA32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), ColorRGBA32(255, 255, 255, 0));
    for (std::size_t i = 0; i < pixels.size() && kHeaderSize + i < size; ++i)
        pixels[i].a = data[kHeaderSize + i];

    SpriteMeshGenerator generator;
    generator.MakeShape(pixels.data(), w, h, detail, alphaTolerance, holeDetection, extrude, offset);

    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (const SpriteMeshGenerator::path& p : generator.GetPaths())
    {
        for (const SpriteMeshGenerator::vertex& v : p.vertices())
        {
            if (!std::isfinite(v.p.x) || !std::isfinite(v.p.y))
                return "a path point that is not finite";
            // Outer boundaries are clipped to the image.
            if (p.sign() == '+' && (v.p.x < 0.0f || v.p.y < 0.0f || v.p.x > fw || v.p.y > fh))
                return "an outer path point outside the image";
        }
    }
    for (int i = 0; i < static_cast<int>(generator.GetPaths().size()); ++i)
    {
        const SpriteMeshGenerator::path optimized = generator.GetOptimizedPath(i);
        for (const SpriteMeshGenerator::vertex& v : optimized.vertices())
            if (!std::isfinite(v.p.x) || !std::isfinite(v.p.y))
                return "an optimised path point that is not finite";
    }

    Rectf bounds;
    if (generator.FindBounds(bounds) && (!(bounds.width >= 0.0f) || !(bounds.height >= 0.0f)))
        return "bounds of a negative size";

    dynamic_array<Vector2f> points(kMemTempAlloc);
    dynamic_array<std::uint16_t> indices(kMemTempAlloc);
    generator.Decompose(&points, &indices, true);
    if (indices.size() % 3 != 0)
        return "a triangle list whose length is not a multiple of 3";
    if (!indices.empty() && points.empty())
        return "triangles without points";
    for (std::uint16_t index : indices)
        if (index >= points.size())
            return "a triangle names a point past the last";
    for (const Vector2f& point : points)
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return "a triangulated point that is not finite";
    return nullptr;
}
}
