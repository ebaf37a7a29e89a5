#pragma once

#include <cstdint>

#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/PPtrTransfer.h"

class Texture;
namespace Derud
{
class Material;
}

// One vertex of the GUI texture grid: position, colour bytes, first texture coordinate (24 bytes,
// the GUI vertex format).
struct GUITextureVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24, "the GUI vertex format is 24 bytes");

// The 4 x 4 grid of a nine-slice image, rows bottom to top: 16 vertices, 54 indices.
constexpr int kGUITextureGridVertices = 16;
constexpr int kGUITextureGridIndices = 54;
extern const uint16_t kGUITextureGridIndexTable[kGUITextureGridIndices];

// The element's grid: the box rounded to whole pixels, borders in pixels on screen and in the
// texture (whose data size is w x h), z 0, one colour.
void FillGUITextureGrid(const RectT<float>& box, int left, int right, int top, int bottom, int textureWidth,
                        int textureHeight, ColorRGBA32 color, GUITextureVertex (&out)[kGUITextureGridVertices]);

// The texture's scale in the GUI shader's binding: a non-power-of-two 2D texture stored padded
// (no NPOT sampling, usage mode not 6) samples only its data part; everything else (1, 1).
Vector2f GUITextureScale(const Texture& texture, int dataWidth, int dataHeight, int mipLimit);

// The legacy screen-space image (class 131, "GUITexture"): a texture over the camera's image in
// a box from the transform (position and scale in viewport units) plus a pixel inset, nine-slice
// when borders are given. Its texture binding lives in a material of its own over the built-in
// GUI texture shader, rebuilt on load, on texture or colour change, and at render when the
// texture's size or the mip limit changed. Main thread only.
class GUITexture : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUITexture, GUIElement)
    DECLARE_OBJECT_SERIALIZE()

public:
    GUITexture(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    const RectT<float>& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const RectT<float>& inset) { m_PixelInset = inset; }
    int GetLeftBorder() const { return m_LeftBorder; }
    int GetRightBorder() const { return m_RightBorder; }
    int GetTopBorder() const { return m_TopBorder; }
    int GetBottomBorder() const { return m_BottomBorder; }
    void SetBorders(int left, int right, int top, int bottom);

    // The box in pixels, y up, relative to the camera rectangle's corner.
    RectT<float> CalculateDrawBox(const RectT<float>& cameraRect) const;
    RectT<float> GetScreenRect(const RectT<float>& cameraRect) override { return CalculateDrawBox(cameraRect); }
    void RenderGUIElement(const RectT<float>& cameraRect) override;

    // The element's binding material (null before the first build or without a texture) and how
    // many times it was built (tests).
    Derud::Material* GetSheet() const;
    int GetSheetBuildCount() const { return m_SheetBuildCount; }

protected:
    ~GUITexture() override;

private:
    void BuildSheet();
    void CacheTextureState(const Texture* texture);
    void DrawGUITexture(const RectT<float>& box);

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    RectT<float> m_PixelInset = RectT<float>(0, 0, 0, 0);
    int m_LeftBorder = 0, m_RightBorder = 0, m_TopBorder = 0, m_BottomBorder = 0;
    int m_SheetID = 0;   // the binding material, by instance id (a clean-up of every object may destroy it first)
    int m_CachedWidth = 0, m_CachedHeight = 0, m_CachedMipLimit = 0;
    int m_SheetBuildCount = 0;
};

// Texture drawing for callers outside the GUI layer (the immediate-mode GUI, the splash
// screen): the screen rect in GUI coordinates (y down) under the caller's matrices, rounded to
// whole pixels; the source rect in texture coordinates; borders in pixels. Without borders one
// quad (4 vertices, kGUIQuadIndexTable), with them the 4 x 4 grid (kGUITextureGridIndexTable);
// the screen rect's bottom edge carries the source's bottom. Returns the vertex count.
constexpr int kGUIQuadIndices = 6;
extern const uint16_t kGUIQuadIndexTable[kGUIQuadIndices];
int FillGUIScreenTextureVertices(const RectT<float>& screenRect, const RectT<float>& sourceRect, int left, int right,
                                 int top, int bottom, int textureWidth, int textureHeight, ColorRGBA32 color,
                                 GUITextureVertex (&out)[kGUITextureGridVertices]);
// Draws with the given material, or the shared GUI material without one, its texture bound as
// the element binds its own. A null texture logs "DrawGUITexture: texture is null".
void DrawGUITexture(const RectT<float>& screenRect, Texture* texture, const RectT<float>& sourceRect, int left, int right,
                    int top, int bottom, ColorRGBA32 color, Derud::Material* material);
void DrawGUITexture(const RectT<float>& screenRect, Texture* texture, ColorRGBA32 color, Derud::Material* material);
void DrawGUITexture(const RectT<float>& screenRect, Texture* texture, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Derud::Material* material);
// Binds a texture into a material for the GUI shader: "_MainTex" and the padded scale of
// GUITextureScale over the texture's data size.
void HandleGUITextureProps(Derud::Material* material, Texture* texture);

// The built-in GUI texture shader's shared material (hide flags 61), made on first use; null
// when the built-in resources have no "Internal-GUITexture.shader". Tests without built-in
// resources install one made from the shader they built (null forgets it).
Derud::Material* GetGUI2DMaterial();
void SetGUI2DMaterial(Derud::Material* material);
