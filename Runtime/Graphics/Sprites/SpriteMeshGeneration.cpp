/*
 * Copies a sprite's rectangle out of its texture, traces the opaque shape and fills whichever
 * outputs the caller passed pointers for. One generator serves them all: MakeShape must run first,
 * then the outlines, triangles and bounds are read from it. Tracing works in pixels from the
 * copied image's corner, and L moves the results to the pivot. Outlines stay in pixels, mesh
 * vertices are divided into local units, and bounds remain relative to the image. The early
 * returns leave all of these as they were.
 */
#include "Runtime/Graphics/Sprites/SpriteMeshGeneration.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Geometry/SpriteMeshOutline.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kSpriteOutlineUnreadableTexture =
    "Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?";

bool TextureHasPixelData(const Texture2D& texture)
{
    const SharedTextureData* data = texture.GetTextureData();
    return data != nullptr && data->HasBuffer();
}

void GenerateSpriteOutline(PPtr<Texture2D> texturePtr, float pixelsPerUnit, const Rectf& rect, const Vector2f& offset,
                           float detail, std::uint8_t alphaTolerance, bool holeDetection, std::uint32_t extrude,
                           std::vector<dynamic_array<Vector2f>>* outlines, dynamic_array<SpriteVertex>* vertices,
                           dynamic_array<std::uint16_t>* indices, Rectf* bounds, Vector4f* uvTransform)
{
    Texture2D* texture = texturePtr;
    if (texture == nullptr)
        return;
    const int W = texture->GetDataWidth(), H = texture->GetDataHeight();
    int minX, minY, maxX, maxY;
    // A true result means there is nothing to trace.
    if (GetSpriteMeshRectPixelBounds(W, H, rect, minX, minY, maxX, maxY))
        return;

    const int w = maxX - minX, h = maxY - minY;
    // With w 100, offset.x -25 and both rect.x and minX at 10, L.x is 50 - 25 - 0 = 25: the pivot
    // counted from the image's left edge.
    const Vector2f L(w / 2.0f + offset.x - (rect.x - minX), h / 2.0f + offset.y - (rect.y - minY));
    // Scale and shift that take a local position back to texture pixels: with the numbers above
    // and 100 pixels per unit, x 0.5 gives 50 + 35 = 85. Written before the pixels are read, so it
    // is set even if that fails.
    if (uvTransform != nullptr)
        *uvTransform = Vector4f(pixelsPerUnit, L.x + rect.x, pixelsPerUnit, L.y + rect.y);

    // The whole level 0 is read once and released as soon as the rectangle is copied out.
    dynamic_array<ColorRGBA32> image(kMemDefault);
    {
        dynamic_array<ColorRGBA32> full(kMemDefault);
        full.resize_uninitialized(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
        if (!texture->GetPixels32(0, full.data(), W * H))
        {
            DebugStringToFile(kSpriteOutlineUnreadableTexture, 0, __FILE__, __LINE__, kLogModeError);
            return;
        }
        // A rectangle of the whole texture is the buffer as read: it becomes the image unchanged.
        if (minX == 0 && minY == 0 && w == W && h == H)
            image.swap(full);
        else
        {
            // Rows are W apart in the source but w apart in the image: with W 256, minX 8 and minY
            // 2, the first row starts at element 520.
            image.resize_uninitialized(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            for (int y = 0; y < h; ++y)
                std::copy_n(full.data() + static_cast<std::size_t>(y + minY) * W + minX, w,
                            image.data() + static_cast<std::size_t>(y) * w);
        }
    }

    // Detail 1 is full detail: simplification level 0.
    const float level = detail >= 0.0f ? 1.0f - std::min(1.0f, detail) : detail;
    // At least one pixel of dilation is applied: 0 becomes 1, and 40 becomes 32.
    const std::uint32_t dilation = std::clamp<std::uint32_t>(extrude, 1u, 32u);

    SpriteMeshGenerator generator;
    // Detail 0.25 arrives as level 0.75 and anything above 1 as 0, while a negative detail is
    // passed on unchanged.
    generator.MakeShape(image.data(), w, h, level, alphaTolerance, holeDetection, dilation, 1.0f);
    image.clear();

    if (outlines != nullptr)
    {
        const std::vector<SpriteMeshGenerator::path>& paths = generator.GetPaths();
        outlines->resize(paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i)
        {
            SpriteMeshGenerator::path optimized = generator.GetOptimizedPath(static_cast<int>(i));
            dynamic_array<Vector2f>& out = (*outlines)[i];
            out.clear();
            out.reserve(optimized.vertices().size());
            for (const SpriteMeshGenerator::vertex& v : optimized.vertices())
                out.push_back(v.p - L);
        }
    }

    // Both arrays are needed; with only one of them no mesh is made.
    if (vertices != nullptr && indices != nullptr)
    {
        dynamic_array<Vector2f> points(kMemTempAlloc);
        dynamic_array<std::uint16_t> triangles(kMemTempAlloc);
        generator.Decompose(&points, &triangles, true);
        // An empty triangulation leaves the caller's arrays as they were.
        if (!triangles.empty())
        {
            // Reading the list backwards flips each triangle and also their order: 0 1 2, 2 1 3
            // becomes 3 1 2, 2 1 0. The groups survive because the length is a multiple of 3.
            vertices->clear();
            indices->clear();
            // The tessellator winds counter-clockwise; sprites are drawn with the other winding.
            indices->assign(triangles.rbegin(), triangles.rend());
            vertices->reserve(points.size());
            // With p.x 85, L.x 25 and 100 pixels per unit, x is 0.6. UVs are only zeroed here.
            for (const Vector2f& p : points)
                vertices->push_back(SpriteVertex{Vector3f((p.x - L.x) / pixelsPerUnit, (p.y - L.y) / pixelsPerUnit, 0.0f),
                                                 Vector2f(0.0f, 0.0f)});
        }
    }

    // Without bounds from the generator, the whole image counts as used.
    if (bounds != nullptr && !generator.FindBounds(*bounds))
        *bounds = Rectf(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
}
