/*
 * Draws textures as screen-space quads or nine-cell bordered grids, by two routes that share the
 * vertex format, the index tables and one built-in material. The component route draws with the
 * element's own copy of that material, the sheet, which BuildSheet makes from the cached texture
 * size and mip limit; RenderGUIElement rebuilds it when these no longer match. The free
 * DrawGUITexture functions take a rectangle and an optional material, and write the texture into
 * that material. Both routes fill vertices on the stack, copy them to a dynamic buffer chunk,
 * release it, then draw it once per usable pass.
 */
#include "Runtime/Camera/RenderLayers/GUITexture.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

IMPLEMENT_REGISTER_CLASS(GUITexture, GUITexture, &GUITexture::InitializeClass, nullptr, &GUITexture::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

using Derud::Material;

// Cell (row, column) of the grid, corner a = 4 row + column: (a, a+4, a+1) and (a+1, a+4, a+5).
const uint16_t kGUITextureGridIndexTable[kGUITextureGridIndices] = {
    0, 4, 1, 1, 4, 5,     1, 5, 2, 2, 5, 6,     2, 6, 3, 3, 6, 7,
    4, 8, 5, 5, 8, 9,     5, 9, 6, 6, 9, 10,    6, 10, 7, 7, 10, 11,
    8, 12, 9, 9, 12, 13,  9, 13, 10, 10, 13, 14, 10, 14, 11, 11, 14, 15,
};

// Corners run bottom left, bottom right, top left, top right, as FillGUIScreenTextureVertices
// writes them. Both triangles wind the same way as those of a grid cell.
const uint16_t kGUIQuadIndexTable[kGUIQuadIndices] = {0, 2, 1, 1, 2, 3};

namespace
{
// These bits must name the same channels that GUI2DVertexFormat sets up, since both describe
// GUITextureVertex to the draw call.
constexpr uint32_t kGUI2DChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

PPtr<Material> gGUI2DMaterial;
bool gGUI2DMaterialTried = false;   // the built-in shader is looked up once (its absence logs once)

DuvoraDod::FastPropertyName MainTex()
{
    DuvoraDod::FastPropertyName name;
    name.Init("_MainTex");
    return name;
}

MeshVertexFormat* GUI2DVertexFormat()
{
    // Built on first use and shared from then on. A null result is not kept, so the next call asks
    // the manager again.
    static MeshVertexFormat* format = nullptr;
    if (format == nullptr)
    {
        VertexChannelsInfo info = {};
        // Offsets follow GUITextureVertex through offsetof, but formats and dimensions are written
        // by hand and must change along with its fields.
        auto set = [&](ShaderChannel channel, uint32_t offset, VertexChannelFormat kind, int dimension) {
            ChannelInfo& c = info.channels[channel];
            c.stream = 0;
            c.offset = uint8_t(offset);
            c.format = kind;
            c.dimension = uint8_t(dimension);
        };
        set(kShaderChannelVertex, offsetof(GUITextureVertex, x), kChannelFormatFloat, 3);
        set(kShaderChannelColor, offsetof(GUITextureVertex, color), kChannelFormatColor, 4);
        set(kShaderChannelTexCoord0, offsetof(GUITextureVertex, u), kChannelFormatFloat, 2);
        format = GetMeshVertexFormatManager().GetMeshVertexFormat(info);
    }
    return format;
}

float RoundHalfUp(float v)
{
    // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2. Edges with the same
    // value therefore land on the same pixel, leaving no gap between adjoining boxes.
    return std::floor(v + 0.5f);
}

int MipLimitFor(const Texture& texture)
{
    // The global limit drops levels from a mip chain, so a texture without one stays at full size
    // and counts as limit 0.
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}
}

Material* GetGUI2DMaterial()
{
    if (Material* material = gGUI2DMaterial)
        return material;
    // After one attempt without a usable material, this returns null until SetGUI2DMaterial or
    // CleanupClass changes the state.
    if (gGUI2DMaterialTried)
        return nullptr;
    gGUI2DMaterialTried = true;
    Object* shader = GetBuiltinResourceManager().GetResource(Shader::GetClassIDStatic(), "Internal-GUITexture.shader");
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*static_cast<Shader*>(shader), Material::kDefaultMaterialHideFlags);
    gGUI2DMaterial = material;
    return material;
}

void SetGUI2DMaterial(Material* material)
{
    gGUI2DMaterial = material;
    // Passing null clears the flag, so the next GetGUI2DMaterial looks the built-in shader up
    // again. A material set here is destroyed by CleanupClass like the built-in one.
    gGUI2DMaterialTried = material != nullptr;
}

void FillGUITextureGrid(const RectT<float>& box, int left, int right, int top, int bottom, int textureWidth,
                        int textureHeight, ColorRGBA32 color, GUITextureVertex (&out)[kGUITextureGridVertices])
{
    // The edges are rounded, not the size: x 10.4 with width 100 gives 10 and 110. Here y points
    // up, so row 0 is the bottom edge with v 0.
    const float l = RoundHalfUp(box.x), r = RoundHalfUp(box.x + box.width);
    const float b = RoundHalfUp(box.y), t = RoundHalfUp(box.y + box.height);
    // A size of zero or less becomes 1, which keeps the divisions below finite.
    const float w = (float)(textureWidth > 0 ? textureWidth : 1), h = (float)(textureHeight > 0 ? textureHeight : 1);
    const float xs[4] = {l, l + (float)left, r - (float)right, r};
    // Borders are in pixels on screen and in texels in the texture, so they keep their size while
    // the middle stretches. With edges 10 and 110, borders of 8 and a 64 texel width, x is 10, 18,
    // 102, 110 and u is 0, 0.125, 0.875, 1.
    const float us[4] = {0.0f, (float)left / w, 1.0f - (float)right / w, 1.0f};
    const float ys[4] = {b, b + (float)bottom, t - (float)top, t};
    const float vs[4] = {0.0f, (float)bottom / h, 1.0f - (float)top / h, 1.0f};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            out[row * 4 + column] = GUITextureVertex{xs[column], ys[row], 0.0f, color, us[column], vs[row]};
    }
}

Vector2f GUITextureScale(const Texture& texture, int dataWidth, int dataHeight, int mipLimit)
{
    // Only a 2D texture with a non-power-of-two side, which may not be stored at that size, is
    // taken as filling just part of its storage; anything else uses the full 0 to 1 range.
    const bool padded = texture.GetDimension() == kTexDim2D &&
                        !(IsPowerOfTwo((uint32_t)dataWidth) && IsPowerOfTwo((uint32_t)dataHeight)) &&
                        !texture.IsNPOTAllowed() && (int)texture.GetUsageMode() != 6;
    if (!padded)
        return Vector2f(1.0f, 1.0f);
    auto component = [mipLimit](int data, int stored) {
        // Both sizes are shifted to the first level in use: 100 texels stored in 128 at limit 1
        // give 50 / 64 = 0.78125. A stored size shifted down to 0 yields 1 instead of a division
        // by zero.
        const int s = stored >> mipLimit;
        return s < 1 ? 1.0f : (float)(data >> mipLimit) / (float)s;
    };
    return Vector2f(component(dataWidth, texture.GetGLWidth()), component(dataHeight, texture.GetGLHeight()));
}

int FillGUIScreenTextureVertices(const RectT<float>& screenRect, const RectT<float>& sourceRect, int left, int right,
                                 int top, int bottom, int textureWidth, int textureHeight, ColorRGBA32 color,
                                 GUITextureVertex (&out)[kGUITextureGridVertices])
{
    const float l = RoundHalfUp(screenRect.x), r = RoundHalfUp(screenRect.x + screenRect.width);
    // Here y points down, so y1 is the bottom edge and takes the lower v.
    const float y0 = RoundHalfUp(screenRect.y), y1 = RoundHalfUp(screenRect.y + screenRect.height);
    const float u0 = sourceRect.x, u1 = sourceRect.x + sourceRect.width;
    const float v0 = sourceRect.y, v1 = sourceRect.y + sourceRect.height;
    if (left == 0 && right == 0 && top == 0 && bottom == 0)
    {
        out[0] = GUITextureVertex{l, y1, 0.0f, color, u0, v0};
        out[1] = GUITextureVertex{r, y1, 0.0f, color, u1, v0};
        out[2] = GUITextureVertex{l, y0, 0.0f, color, u0, v1};
        out[3] = GUITextureVertex{r, y0, 0.0f, color, u1, v1};
        // The returned count also tells DrawGUITexture which index table fits, so it must stay
        // different from the grid's count.
        return 4;
    }
    const float w = (float)(textureWidth > 0 ? textureWidth : 1), h = (float)(textureHeight > 0 ? textureHeight : 1);
    const float xs[4] = {l, l + (float)left, r - (float)right, r};
    // Border widths are fractions of the whole texture, measured inwards from the source
    // rectangle. For u from 0.25 to 0.75, borders of 8 and a 64 texel width, the columns are 0.25,
    // 0.375, 0.625, 0.75.
    const float us[4] = {u0, u0 + (float)left / w, u1 - (float)right / w, u1};
    // Rows still run from bottom to top, so y falls: edges 20 and 70 with bottom 10 and top 5 give
    // 70, 60, 25, 20. This keeps the index table and the winding shared with the y-up grid.
    const float ys[4] = {y1, y1 - (float)bottom, y0 + (float)top, y0};
    const float vs[4] = {v0, v0 + (float)bottom / h, v1 - (float)top / h, v1};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            out[row * 4 + column] = GUITextureVertex{xs[column], ys[row], 0.0f, color, us[column], vs[row]};
    }
    return kGUITextureGridVertices;
}

void HandleGUITextureProps(Material* material, Texture* texture)
{
    if (material == nullptr || texture == nullptr)
        return;
    // This changes the material itself, so one passed in by a caller keeps the texture and scale
    // after the draw.
    material->SetTexture(MainTex(), texture);
    if (!material->HasProperty(MainTex()))
        return;
    material->SetTextureScaleAndOffset(
        MainTex(), GUITextureScale(*texture, texture->GetDataWidth(), texture->GetDataHeight(), MipLimitFor(*texture)),
        Vector2f(0.0f, 0.0f));
}

void DrawGUITexture(const RectT<float>& screenRect, Texture* texture, const RectT<float>& sourceRect, int left, int right,
                    int top, int bottom, ColorRGBA32 color, Material* material)
{
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (!IsGfxDevice())
        return;
    if (material == nullptr)
        material = GetGUI2DMaterial();
    MeshVertexFormat* format = GUI2DVertexFormat();
    if (material == nullptr || format == nullptr)
        return;
    GUITextureVertex vertices[kGUITextureGridVertices];
    const int count = FillGUIScreenTextureVertices(screenRect, sourceRect, left, right, top, bottom, texture->GetDataWidth(),
                                                   texture->GetDataHeight(), color, vertices);
    const bool grid = count == kGUITextureGridVertices;
    const uint16_t* indices = grid ? kGUITextureGridIndexTable : kGUIQuadIndexTable;
    const int indexCount = grid ? kGUITextureGridIndices : kGUIQuadIndices;
    // The texture has to be in the material before SetPassSlow applies its passes below.
    HandleGUITextureProps(material, texture);

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // When no chunk can be had the draw is dropped without an error.
    if (!vbo.GetChunk(sizeof(GUITextureVertex), (uint32_t)count, (uint32_t)indexCount, kPrimitiveTriangles, &chunk) ||
        chunk.vbPtr == nullptr || chunk.ibPtr == nullptr)
        return;
    std::memcpy(chunk.vbPtr, vertices, sizeof(GUITextureVertex) * (size_t)count);
    std::memcpy(chunk.ibPtr, indices, sizeof(uint16_t) * (size_t)indexCount);
    // The chunk must be released, with the counts really written, before it is drawn; the passes
    // then all reuse it.
    vbo.ReleaseChunk(chunk, (uint32_t)count, (uint32_t)indexCount);
    // The passes counted are those of the material's active sub-shader: they are set from it.
    const int subShader = material->GetShader() != nullptr ? material->GetShader()->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        // A null result means the pass cannot be set up; it is skipped and the others still draw.
        const ChannelAssigns* channels = material->SetPassSlow(pass, *g_SharedPassContext, subShader);
        if (channels == nullptr)
            continue;
        // Passes may read different vertex channels, so the declaration is fetched for each one.
        VertexDeclaration* declaration = format->GetVertexDeclaration(channels->GetSourceMap(), nullptr);
        vbo.DrawChunk(chunk, *channels, kGUI2DChannels, declaration);
    }
}

void DrawGUITexture(const RectT<float>& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    // The full source rectangle with zero borders takes the four-vertex path.
    DrawGUITexture(screenRect, texture, RectT<float>(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}

void DrawGUITexture(const RectT<float>& screenRect, Texture* texture, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, RectT<float>(0, 0, 1, 1), left, right, top, bottom, color, material);
}

template<class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The names are the keys of the stored data, so renaming one loses its saved value. The sheet
    // and the cached texture state are not stored and are made again in AwakeFromLoad.
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

GUITexture::GUITexture(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    m_CachedMipLimit = Texture::GetMasterTextureLimit();
}

GUITexture::~GUITexture() = default;

void GUITexture::CleanupClass()
{
    if (Material* material = gGUI2DMaterial)
        DestroySingleObject(material);
    gGUI2DMaterial = PPtr<Material>();
    // With the flag cleared, a later GetGUI2DMaterial can look the shader up afresh.
    gGUI2DMaterialTried = false;
}

void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_PixelInset = RectT<float>(0, 0, 0, 0);
}

void GUITexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The cache is filled first because BuildSheet works out the texture scale from it.
    CacheTextureState(GetTexture());
    BuildSheet();
}

void GUITexture::MainThreadCleanup()
{
    // The element owns its sheet and must destroy it here. Going through the id skips a sheet that
    // is already gone.
    if (Object* sheet = Object::IDToPointer(m_SheetID))
        DestroySingleObject(sheet);
    m_SheetID = 0;
    Super::MainThreadCleanup();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

Material* GUITexture::GetSheet() const
{
    return dynamic_cast<Material*>(Object::IDToPointer(m_SheetID));
}

void GUITexture::CacheTextureState(const Texture* texture)
{
    // Without a texture only the mip limit is refreshed; the cached size stays as it was.
    if (texture == nullptr)
    {
        m_CachedMipLimit = Texture::GetMasterTextureLimit();
        return;
    }
    m_CachedWidth = texture->GetDataWidth();
    m_CachedHeight = texture->GetDataHeight();
    m_CachedMipLimit = MipLimitFor(*texture);
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    CacheTextureState(texture);
    BuildSheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    BuildSheet();
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    // No rebuild is needed: borders go into the vertices, which are computed at each draw, and not
    // into the sheet.
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

void GUITexture::BuildSheet()
{
    // With no texture or no shared material this returns early and leaves the old sheet in place.
    // Otherwise the old sheet is destroyed, so a pointer obtained earlier from GetSheet must not
    // be used after this call.
    Texture* texture = GetTexture();
    if (texture == nullptr)
        return;
    Material* shared = GetGUI2DMaterial();
    if (shared == nullptr)
        return;
    if (Object* old = Object::IDToPointer(m_SheetID))
        DestroySingleObject(old);
    // Each element gets its own copy, so setting its texture and scale does not disturb the shared
    // material or other elements.
    Material* sheet = Material::CreateMaterial(*shared, Material::kDefaultMaterialHideFlags);
    m_SheetID = sheet->GetInstanceID();
    ++m_SheetBuildCount;
    if (!sheet->HasProperty(MainTex()))
        return;
    sheet->SetTexture(MainTex(), texture);
    sheet->SetTextureScaleAndOffset(MainTex(), GUITextureScale(*texture, m_CachedWidth, m_CachedHeight, m_CachedMipLimit),
                                    Vector2f(0.0f, 0.0f));
}

RectT<float> GUITexture::CalculateDrawBox(const RectT<float>& cameraRect) const
{
    // These defaults stand in when there is no game object or transform.
    Vector3f p(0, 0, 0), s(1, 1, 1);
    if (GetGameObjectPtr() != nullptr)
    {
        if (const Transform* transform = GetGameObject().QueryComponent<Transform>())
        {
            p = transform->GetPosition();
            s = transform->GetWorldScaleLossy();
        }
    }
    const RectT<float>& inset = m_PixelInset;
    // Position and scale are fractions of the camera rectangle; the inset adds pixels. On an 800
    // pixel width, x 0.5, scale 0 and an inset of x -32, width 64 give 368 to 432. With scale 1
    // the same inset gives -32 to 832.
    const float left = (p.x - s.x * 0.5f) * cameraRect.width + inset.x;
    const float right = (p.x + s.x * 0.5f) * cameraRect.width + inset.x + inset.width;
    const float bottom = (p.y - s.y * 0.5f) * cameraRect.height + inset.y;
    const float top = (p.y + s.y * 0.5f) * cameraRect.height + inset.y + inset.height;
    return RectT<float>(left, bottom, right - left, top - bottom);
}

void GUITexture::RenderGUIElement(const RectT<float>& cameraRect)
{
    Texture* texture = GetTexture();
    if (texture == nullptr || !IsGfxDevice())
        return;
    // The texture can be resized, or the global mip limit changed, without SetTexture being
    // called; the sheet's scale would then be out of date.
    if (texture->GetDataWidth() != m_CachedWidth || texture->GetDataHeight() != m_CachedHeight ||
        MipLimitFor(*texture) != m_CachedMipLimit)
    {
        CacheTextureState(texture);
        BuildSheet();
    }
    GfxDevice& device = GetGfxDevice();
    // The matrices are saved here and restored after the draw, since DrawGUITexture has early
    // returns of its own.
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(), projection = device.GetProjectionMatrix();
    // The pixel area starts at 0, 0 because CalculateDrawBox uses only the camera rectangle's
    // size, not its position.
    LoadPixelMatrix(RectT<float>(0, 0, cameraRect.width, cameraRect.height), device, true, false);
    device.SetWorldMatrix(Matrix4x4f::identity);
    DrawGUITexture(CalculateDrawBox(cameraRect));
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

void GUITexture::DrawGUITexture(const RectT<float>& box)
{
    Material* sheet = GetSheet();
    Texture* texture = GetTexture();
    MeshVertexFormat* format = GUI2DVertexFormat();
    // The sheet is null when no shared material could be made for it.
    if (sheet == nullptr || texture == nullptr || format == nullptr)
        return;
    GUITextureVertex vertices[kGUITextureGridVertices];
    // This route draws the full grid even with zero borders: the outer cells then have no area and
    // the middle one covers the box. That is why the counts below are fixed.
    FillGUITextureGrid(box, m_LeftBorder, m_RightBorder, m_TopBorder, m_BottomBorder, texture->GetDataWidth(),
                       texture->GetDataHeight(), ColorRGBA32(m_Color), vertices);

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(GUITextureVertex), kGUITextureGridVertices, kGUITextureGridIndices, kPrimitiveTriangles, &chunk) ||
        chunk.vbPtr == nullptr || chunk.ibPtr == nullptr)
        return;
    // Both sizeof expressions measure whole arrays, so they match the counts asked of GetChunk.
    std::memcpy(chunk.vbPtr, vertices, sizeof(vertices));
    std::memcpy(chunk.ibPtr, kGUITextureGridIndexTable, sizeof(kGUITextureGridIndexTable));
    vbo.ReleaseChunk(chunk, kGUITextureGridVertices, kGUITextureGridIndices);
    const int subShader = sheet->GetShader() != nullptr ? sheet->GetShader()->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < sheet->GetPassCount(); ++pass)
    {
        const ChannelAssigns* channels = sheet->SetPassSlow(pass, *g_SharedPassContext, subShader);
        if (channels == nullptr)
            continue;
        VertexDeclaration* declaration = format->GetVertexDeclaration(channels->GetSourceMap(), nullptr);
        vbo.DrawChunk(chunk, *channels, kGUI2DChannels, declaration);
    }
}
