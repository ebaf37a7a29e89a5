/*
 * Keeps a sprite's rectangle, pivot offset and scale, and derives its mesh, UV rectangles, bounds
 * and outlines from them. Sizes are held in texture pixels, with m_Offset measured from the
 * rectangle's centre; dividing by m_PixelsToUnits gives local units around the pivot. Initialize
 * stores these values and then has the render data build a traced mesh or a quad. UVs are handled
 * apart from that: changes set uvDirty, and AwakeFromLoad asks the render data to calculate them
 * if needed.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include <algorithm>

#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Geometry/SpriteMeshOutline.h"
#include "Runtime/Graphics/Sprites/SpriteMeshGeneration.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

const char* const kSpriteVertexArrayTooLarge =
    "Vertex array is too large. A sprite mesh may not have more than %d vertices.";
const char* const kSpriteInvalidTriangleIndexCount =
    "Invalid triangle index count. The number of supplied triangle indices must be a multiple of 3.";
const char* const kSpriteInvalidTriangleIndexArray =
    "Invalid triangle index array. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d.";
const char* const kSpriteVerticesOutsideRect =
    "Invalid vertex array. Some vertices are outside of the Sprite rectangle: (%f, %f).";

// Tight geometry is traced only from rectangles at least this many pixels on both sides; a
// smaller one gets the quad.
static const float kMinTightSpriteSize = 32.0f;

Sprite::Sprite(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

Sprite::~Sprite() = default;

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsPerUnit,
                        std::uint32_t extrude, SpriteMeshType meshType, const Vector4f& border)
{
    // All conditions must hold, otherwise the sprite gets a quad: a 64 x 31 rectangle does, and so
    // does a texture without pixel data in memory.
    const bool tight = rect.width >= kMinTightSpriteSize && rect.height >= kMinTightSpriteSize &&
                       meshType == kSpriteMeshTypeTight && texture != nullptr && TextureHasPixelData(*texture);
    m_Rect = rect;
    // The pivot point minus the centre: with x 10, width 100 and pivot.x 0.25 this is 35 - 60 =
    // -25.
    m_Offset = Vector2f((rect.x + rect.width * pivot.x) - (rect.x + rect.width * 0.5f),
                        (rect.y + rect.height * pivot.y) - (rect.y + rect.height * 0.5f));
    m_PixelsToUnits = pixelsPerUnit;
    m_Extrude = extrude;
    m_Border = border;
    m_IsPolygon = false;
    m_RD.texture = texture;

    if (tight)
    {
        Rectf traced;
        m_RD.GenerateFullMesh(m_Rect, m_Offset, pixelsPerUnit, extrude, &traced);
        // The traced bounds count from the rectangle's corner, so its origin is added to place
        // them in the texture: 5 in a rectangle at x 100 becomes 105.
        m_RD.textureRect = Rectf(traced.x + m_Rect.x, traced.y + m_Rect.y, traced.width, traced.height);
        m_RD.SetMeshTypeBit(true);
    }
    else
    {
        m_RD.GenerateQuadMesh(m_Rect, m_Offset, pixelsPerUnit);
        m_RD.textureRect = m_Rect;
        // The flag follows bit 0 of the requested type, although a quad was built;
        // CanAccessFromScript reads it later.
        m_RD.SetMeshTypeBit((static_cast<std::uint32_t>(meshType) & 1u) != 0);
    }
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - rect.x, m_RD.textureRect.y - rect.y);
    m_RD.uvDirty = true;
}

void Sprite::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_RD.CalculateUVsIfNeeded(false, GetSourcePivot(), m_Rect);
}

// Turns the centre offset back into a corner distance: width 100 and offset -25 give 25.
Vector2f Sprite::GetPivot() const
{
    return Vector2f(m_Rect.width / 2.0f + m_Offset.x, m_Rect.height / 2.0f + m_Offset.y);
}

// Works from the size of textureRect, which must not be zero. When that is the whole rectangle the
// result is the pivot given to Initialize: (50 - 25) / 100 = 0.25.
Vector2f Sprite::GetSourcePivot() const
{
    const Rectf& tr = m_RD.textureRect;
    return Vector2f((tr.width / 2.0f + m_Offset.x) / tr.width, (tr.height / 2.0f + m_Offset.y) / tr.height);
}

// Left, bottom, right and top pixels of the rectangle that textureRect leaves out. With width 100,
// an offset of 5 and a textureRect 80 wide, left is 5 and right is 15.
Vector4f Sprite::GetPadding(bool) const
{
    const Vector2f& o = m_RD.textureRectOffset;
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + tr.width), m_Rect.height - (o.y + tr.height));
}

// Left, bottom, right and top of textureRect as fractions of the texture size; without a texture,
// the full 0 to 1 range.
Vector4f Sprite::GetOuterUVs(bool) const
{
    const Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float W = static_cast<float>(texture->GetGLWidth()), H = static_cast<float>(texture->GetGLHeight());
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(tr.x / W, tr.y / H, (tr.x + tr.width) / W, (tr.y + tr.height) / H);
}

Vector4f Sprite::GetInnerUVs(bool) const
{
    const Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float W = static_cast<float>(texture->GetGLWidth()), H = static_cast<float>(texture->GetGLHeight());
    const Rectf& tr = m_RD.textureRect;
    const Vector4f& b = m_Border;
    // Borders count from the edges of m_Rect, but textureRect may already be trimmed, so the
    // padding is taken off: a left border of 10 with 4 of padding lies 6 pixels inside
    // textureRect.
    const Vector4f pad = GetPadding();
    return Vector4f((tr.x + b.x - pad.x) / W, (tr.y + b.y - pad.y) / H, (tr.x + tr.width - b.z + pad.z) / W,
                    (tr.y + tr.height - b.w + pad.w) / H);
}

// Width 100, offset -25 and 100 pixels per unit give x from -0.25 to 0.75. Flipping comes after
// the offset argument is added, so that is mirrored too: flipX makes this -0.75 to 0.25.
AABB Sprite::GetBounds(const Vector2f& offset, bool flipX, bool flipY) const
{
    const float p = m_PixelsToUnits;
    const float w = m_Rect.width / p / 2.0f, h = m_Rect.height / p / 2.0f;
    const float ox = m_Offset.x / p, oy = m_Offset.y / p;
    float left = -w - ox + offset.x, right = w - ox + offset.x;
    float bottom = -h - oy + offset.y, top = h - oy + offset.y;
    if (flipX)
    {
        const float l = left;
        left = -right;
        right = -l;
    }
    if (flipY)
    {
        const float b = bottom;
        bottom = -top;
        top = -b;
    }
    // Sorting the sides keeps the extents from going negative if the size or the scale is
    // negative.
    const Vector3f lo(std::min(left, right), std::min(bottom, top), -0.1f);
    const Vector3f hi(std::max(left, right), std::max(bottom, top), 0.1f);
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

// Every check runs before the first write to m_RD, which is what leaves the old geometry whole on
// failure. Keep new checks above SetVertices.
bool Sprite::OverrideGeometry(const Vector2f* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                              std::size_t indexCount)
{
    const int id = GetInstanceID();
    if (vertexCount > static_cast<std::size_t>(kMaxSpriteVertexCount))
    {
        ErrorStringObject(Format(kSpriteVertexArrayTooLarge, kMaxSpriteVertexCount), id);
        return false;
    }
    if (indexCount % 3 != 0)
    {
        ErrorStringObject(kSpriteInvalidTriangleIndexCount, id);
        return false;
    }
    // With no vertices any index fails here, so an empty mesh must have both counts at zero.
    for (std::size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
        {
            ErrorStringObject(Format(kSpriteInvalidTriangleIndexArray, static_cast<int>(indexCount), static_cast<int>(vertexCount)), id);
            return false;
        }
    for (std::size_t i = 0; i < vertexCount; ++i)
    {
        const Vector2f& v = vertices[i];
        // Written so that a NaN coordinate fails too.
        if (!(v.x >= 0.0f && v.x <= m_Rect.width && v.y >= 0.0f && v.y <= m_Rect.height))
        {
            ErrorStringObject(Format(kSpriteVerticesOutsideRect, m_Rect.width, m_Rect.height), id);
            return false;
        }
    }
    m_RD.SetVertices(vertices, vertexCount, *this);
    m_RD.SetIndices(indices, indexCount);
    return true;
}

void Sprite::GenerateOutline(float detail, std::uint8_t alphaTolerance, bool holeDetection, std::vector<Outline>& outlines,
                             int extrude) const
{
    // A polygon sprite takes its single outline from the mesh, not from the pixels, and ignores
    // detail, alphaTolerance, holeDetection and extrude. It returns before the scaling below,
    // which is meant for traced points in pixels.
    if (m_IsPolygon)
    {
        // Held while read: a render job may hold the geometry too, and a change meanwhile
        // would copy rather than pull it away.
        SharedSpriteRenderData* geometry = m_RD.AcquireSharedData();
        outlines.resize(1);
        GenerateOutlineFromMeshData(geometry->indices, geometry->vertices, outlines[0]);
        geometry->Release();
        return;
    }
    // An extrude of 0 is kept here, but GenerateSpriteOutline raises it to 1.
    const std::uint32_t extrusion = extrude <= -1 ? m_Extrude : static_cast<std::uint32_t>(extrude);
    GenerateSpriteOutline(m_RD.texture, m_PixelsToUnits, m_Rect, m_Offset, detail, alphaTolerance, holeDetection,
                          extrusion, &outlines, nullptr, nullptr, nullptr, nullptr);
    const float scale = 1.0f / m_PixelsToUnits;
    for (Outline& outline : outlines)
        for (Vector2f& p : outline)
            p *= scale;
}

// The hook is a plain function pointer held by Texture, so CleanupClass has to clear it again.
void Sprite::InitializeClass() { Texture::SetSpriteReload(&Sprite::ReloadAll); }
void Sprite::CleanupClass() { Texture::SetSpriteReload(nullptr); }

// Only sets the flag; no UV is calculated here.
void Sprite::ReloadAll()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindObjectsOfType(CLASS_Sprite, sprites);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.uvDirty = true;
}

// The polygon collider's half that needs a sprite: its outlines become the paths.
void Polygon2D::GenerateFrom(const Sprite& sprite, const Vector2f& offset, float detail, unsigned char alphaTolerance,
                             bool holeDetection)
{
    // Cleared first because the tracing leaves its output untouched when there is no texture or
    // its pixels cannot be read.
    m_Paths.clear();
    sprite.GenerateOutline(detail, alphaTolerance, holeDetection, m_Paths, 0);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (Path& path : m_Paths)
        for (Vector2f& p : path)
            p += offset;
}
