#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/SpriteVertex.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

class Texture2D;

// Reads a sprite rectangle's pixels from its texture and produces any of: outlines in pixels
// relative to the pivot, a tight mesh in local units (triangles wound clockwise, as the sprite
// draws them), the bounds of the traced shape inside the rectangle's pixel bounds, and the
// local-to-texel uv transform. A null output is not produced. offset is the pivot's offset from
// the rectangle's centre in pixels; detail in [0, 1] (1 keeps the most) or negative for
// automatic. Main thread (it reads the texture's CPU copy).
void GenerateSpriteOutline(PPtr<Texture2D> texture, float pixelsPerUnit, const Rectf& rect, const Vector2f& offset,
                           float detail, std::uint8_t alphaTolerance, bool holeDetection, std::uint32_t extrude,
                           std::vector<dynamic_array<Vector2f>>* outlines, dynamic_array<SpriteVertex>* vertices,
                           dynamic_array<std::uint16_t>* indices, Rectf* bounds, Vector4f* uvTransform);

// The texture holds pixels a tight mesh can be traced from.
bool TextureHasPixelData(const Texture2D& texture);

extern const char* const kSpriteOutlineUnreadableTexture;
