/*
 * Builds a sprite's geometry, maps its vertices to texture coordinates and manages the block that
 * copies of the render data share. The methods that change that block call UnshareData first, so
 * its other holders keep what they had. The mesh builders also write uvTransform, which turns
 * local positions into texels; CalculateUVsIfNeeded later hands it to RecalculateUVs and clears
 * uvDirty once the mapping has worked. Positions must therefore be in place before the UVs are
 * computed.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteMeshGeneration.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

SharedSpriteRenderData* SharedSpriteRenderData::Create()
{
    return DERUD_NEW(SharedSpriteRenderData, kMemSprites)();
}

SpriteRenderData::SpriteRenderData() : m_SharedData(SharedSpriteRenderData::Create())
{
}

SpriteRenderData::SpriteRenderData(const SpriteRenderData& other)
    : texture(other.texture), alphaTexture(other.alphaTexture), textureRect(other.textureRect),
      textureRectOffset(other.textureRectOffset), settingsRaw(other.settingsRaw), uvTransform(other.uvTransform),
      uvDirty(other.uvDirty), m_SharedData(other.m_SharedData)
{
    m_SharedData->AddRef();
}

SpriteRenderData& SpriteRenderData::operator=(const SpriteRenderData& other)
{
    if (this == &other)
        return *this;
    // Taking the new reference before dropping the old one keeps the count above zero even when
    // both objects already share one block.
    other.m_SharedData->AddRef();
    m_SharedData->Release();
    m_SharedData = other.m_SharedData;
    texture = other.texture;
    alphaTexture = other.alphaTexture;
    textureRect = other.textureRect;
    textureRectOffset = other.textureRectOffset;
    settingsRaw = other.settingsRaw;
    uvTransform = other.uvTransform;
    uvDirty = other.uvDirty;
    return *this;
}

SpriteRenderData::~SpriteRenderData()
{
    m_SharedData->Release();
}

SharedSpriteRenderData* SpriteRenderData::AcquireSharedData() const
{
    // The extra reference also freezes the block: with a count of 2 or more, UnshareData gives the
    // next writer a copy and the holder keeps reading the old arrays.
    m_SharedData->AddRef();
    return m_SharedData;
}

void SpriteRenderData::UnshareData()
{
    if (m_SharedData->GetRefCount() == 1)
        return;
    // Both arrays are copied before Release, because dropping this reference ends the right to
    // read the old block. The new block starts with a count of 1, held here.
    SharedSpriteRenderData* copy = SharedSpriteRenderData::Create();
    copy->vertices = dynamic_array<SpriteVertex>(m_SharedData->vertices, m_SharedData->vertices.get_label());
    copy->indices = dynamic_array<std::uint16_t>(m_SharedData->indices, m_SharedData->indices.get_label());
    m_SharedData->Release();
    m_SharedData = copy;
}

void SpriteRenderData::GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float p)
{
    UnshareData();
    const float w = rect.width, h = rect.height, ox = offset.x, oy = offset.y;
    // The pivot in texels, with p as the scale on both axes. For rect (10, 20, 200, 100), no
    // offset and p = 100 this is (100, 110, 100, 70), so the left edge at x = -1 lands on texel
    // 110 - 100 = 10.
    uvTransform = Vector4f(p, rect.x + w / 2.0f + ox, p, rect.y + h / 2.0f + oy);

    dynamic_array<SpriteVertex>& v = m_SharedData->vertices;
    v.resize_uninitialized(4);
    const Vector2f zero(0.0f, 0.0f);
    v[0] = SpriteVertex{Vector3f((-w / 2.0f - ox) / p, (h / 2.0f - oy) / p, 0.0f), zero};   // top left
    v[1] = SpriteVertex{Vector3f((w / 2.0f - ox) / p, (h / 2.0f - oy) / p, 0.0f), zero};    // top right
    v[2] = SpriteVertex{Vector3f((-w / 2.0f - ox) / p, (-h / 2.0f - oy) / p, 0.0f), zero};  // bottom left
    v[3] = SpriteVertex{Vector3f((w / 2.0f - ox) / p, (-h / 2.0f - oy) / p, 0.0f), zero};   // bottom right
    // Both triangles run clockwise and share the diagonal between vertices 1 and 2.
    const std::uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    m_SharedData->indices.assign(quad, quad + 6);
}

void SpriteRenderData::GenerateFullMesh(const Rectf& rect, const Vector2f& offset, float pixelsPerUnit,
                                        std::uint32_t extrude, Rectf* outRect)
{
    UnshareData();
    GenerateSpriteOutline(texture, pixelsPerUnit, rect, offset, -1.0f, 0, true, extrude, nullptr, &m_SharedData->vertices,
                          &m_SharedData->indices, outRect, &uvTransform);
}

bool SpriteRenderData::RecalculateUVs(dynamic_array<SpriteVertex>& vertices, const Texture2D& texture,
                                      const Vector2f& P, const Rectf& R, const Vector4f& T, const Rectf& tr,
                                      const Vector2f& o, std::uint32_t rotation)
{
    // The packed field is four bits wide, so 5 to 15 can arrive here; returning before the loop
    // keeps the old UVs.
    if (rotation > kSPRRotate90)
        return false;
    const float W = static_cast<float>(texture.GetGLWidth());
    const float H = static_cast<float>(texture.GetGLHeight());
    // A texture the device has not sized yet has no texel space to map into.
    if (!(W > 0.0f) || !(H > 0.0f))
        return false;
    const float right = o.x + tr.width + (T.y - R.width * P.x);
    const float top = o.y + tr.height + (T.w - R.height * P.y);
    const float left = right - tr.width;
    const float bottom = top - tr.height;
    // Mirroring inside the covered texels is left + right - u. With left = 16, right = 48 and W =
    // 64 the sum is 1, so u = 0.25 becomes 0.75.
    const float mirrorU = left / W + right / W;
    const float mirrorV = bottom / H + top / H;
    for (SpriteVertex& v : vertices)
    {
        const float x = v.pos.x, y = v.pos.y;
        const float pu = (T.y + T.x * x) / W;
        const float pv = (T.w + T.z * y) / H;
        switch (rotation)
        {
            case kSPRNone: v.uv = Vector2f(pu, pv); break;
            case kSPRFlipHorizontal: v.uv = Vector2f(mirrorU - pu, pv); break;
            case kSPRFlipVertical: v.uv = Vector2f(pu, mirrorV - pv); break;
            case kSPRRotate180: v.uv = Vector2f(mirrorU - pu, mirrorV - pv); break;
            case kSPRRotate90: v.uv = Vector2f((T.y + T.x * y) / W, (T.w + T.z * x) / H); break;
        }
    }
    return true;
}

void SpriteRenderData::CalculateUVsIfNeeded(bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (!uvDirty && !force)
        return;
    Texture2D* tex = texture;
    if (tex == nullptr)
        return;
    UnshareData();
    // Stale UVs stay marked until a texture with a size maps them.
    if (RecalculateUVs(m_SharedData->vertices, *tex, pivot, rect, uvTransform, textureRect, textureRectOffset,
                       GetPackingRotation()))
        uvDirty = false;
}

void SpriteRenderData::SetVertices(const Vector2f* vertices, std::size_t count, const Sprite& owner)
{
    UnshareData();
    const Rectf& rect = owner.GetRect();
    const Vector2f& offset = owner.GetOffset();
    const float p = owner.GetPixelsToUnits();
    dynamic_array<SpriteVertex>& out = m_SharedData->vertices;
    out.resize_uninitialized(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const Vector2f& v = vertices[i];
        // Subtracting the pivot in pixels moves the origin there. In a 100 x 50 rectangle with a
        // centred pivot and p = 100, (50, 50) becomes (0, 0.25).
        out[i].pos = Vector3f((v.x - (offset.x + rect.width / 2.0f)) / p, (v.y - (offset.y + rect.height / 2.0f)) / p, 0.0f);
        out[i].uv = Vector2f(0.0f, 0.0f);
    }
    // Forced, because uvDirty may still be false from the previous vertices.
    CalculateUVsIfNeeded(true, owner.GetSourcePivot(), rect);
}

void SpriteRenderData::SetIndices(const std::uint16_t* indices, std::size_t count)
{
    UnshareData();
    m_SharedData->indices.assign(indices, indices + count);
}
