/*
 * Draws a component's text over a camera's view and computes the screen rectangle that text
 * covers. Both jobs get a generator built from the current fields, take the block offset from it
 * and place the block at the transform's position, read as a fraction of the view. Pixel-correct
 * text is placed in whole pixels, other text in viewport units scaled by font and transform. The
 * two placements are computed separately, so a change to one has to be matched in the other. A
 * default font shared by all components fills in for a missing font or material.
 */
#include "Runtime/TextRendering/GUIText.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SavedMatrices.h"
#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

IMPLEMENT_REGISTER_CLASS(TextRenderingPrivate::GUIText, GUIText, &TextRenderingPrivate::GUIText::InitializeClass, nullptr,
                         &TextRenderingPrivate::GUIText::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(TextRenderingPrivate::GUIText)

using Derud::Material;

namespace TextRenderingPrivate
{
namespace
{
PPtr<Font> gDefaultGUIFont;
// True once a lookup has been made or a font has been set, even if the result was null. It
// separates "no default font" from "not looked up yet".
bool gDefaultGUIFontTried = false;

// The vertex channels handed to the text draw: position, colour and the first texture coordinate.
constexpr uint32_t kTextMeshChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
float Round(float v)
{
    return std::floor(v + 0.5f);
}

bool HasIndices(const Mesh& mesh)
{
    for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
    {
        if (mesh.GetSubMesh(i).indexCount != 0)
            return true;
    }
    return false;
}

Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, 0.0f));
    return m;
}

Matrix4x4f Scale(float x, float y)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, 1.0f));
    return m;
}

// Returns a * b, so b is applied to a point first.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(&a, &b, &out);
    return out;
}
}

Font* GetDefaultGUIFont()
{
    if (!gDefaultGUIFontTried)
    {
        // Set before the lookup, so a failed load is logged once and not repeated on each draw. A
        // font without a material is logged too but still returned.
        gDefaultGUIFontTried = true;
        gDefaultGUIFont = static_cast<Font*>(GetBuiltinResourceManager().GetResource(CLASS_Font, "Arial.ttf"));
        Font* font = gDefaultGUIFont;
        if (font == nullptr)
            LogString("Couldn't load default font!");
        else if (font->GetDefaultMaterial().Resolve() == nullptr)
            LogString("Couldn't load default font material!");
    }
    return gDefaultGUIFont;
}

void ResetDefaultGUIFont()
{
    gDefaultGUIFont = PPtr<Font>();
    gDefaultGUIFontTried = false;
}

// Replaces the built-in font. Passing null also counts as a lookup made, so nothing is loaded
// until ResetDefaultGUIFont is called.
void SetDefaultGUIFont(Font* font)
{
    gDefaultGUIFont = font;
    gDefaultGUIFontTried = true;
}

// The order of the calls is the order of the fields in streamed data, so moving one breaks reading
// of files already written. The Align after the text is needed because a string can end at any
// byte.
template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
}

GUIText::GUIText(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

GUIText::~GUIText() = default;

void GUIText::Reset()
{
    Super::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

Font* GUIText::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return GetDefaultGUIFont();
}

void GUIText::SetMaterial(Material* material)
{
    m_Material = material;
}

// Gives either both a font and a material or two nulls. The material is the component's own, else
// the font's default, else the default font's.
void GUIText::GetFontAndMaterial(Font*& font, Material*& material) const
{
    font = m_Font;
    material = m_Material;
    if (font != nullptr && material == nullptr)
        material = font->GetDefaultMaterial();
    if (font != nullptr && material != nullptr)
        return;
    Font* fallback = GetDefaultGUIFont();
    Material* fallbackMaterial = fallback != nullptr ? (Material*)fallback->GetDefaultMaterial() : nullptr;
    // The default font counts only together with its material. Without that pair, a font or
    // material the component does have is dropped as well, and the text is not drawn.
    if (fallback == nullptr || fallbackMaterial == nullptr)
    {
        font = nullptr;
        material = nullptr;
        return;
    }
    if (font == nullptr)
        font = fallback;
    if (material == nullptr)
        material = fallbackMaterial;
}

Material* GUIText::GetMaterial() const
{
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    return material;
}

// Looked up from the current field values at each call; the component keeps no pointer to the
// result.
TextMeshGenerator* GUIText::GetGenerator(Font& font) const
{
    return TextMeshGenerator::Get(UTF16String(m_Text.c_str()), &font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing,
                                  m_RichText, m_PixelCorrect, m_Color, 1.0f, m_FontSize, m_FontStyle);
}

// Where the block's origin goes with the anchor point at the origin.
Vector2f GUIText::GetBlockOffset(const TextMeshGenerator& generator) const
{
    const float w = generator.GetRect().width, h = generator.GetRect().height;
    return generator.GetTextOffset(RectT<float>(0.0f, 0.0f, -w, 2.0f * h));
}

Vector3f GUIText::GetPosition() const
{
    if (GetGameObjectPtr() != nullptr)
    {
        if (const Transform* transform = GetGameObject().QueryComponent<Transform>())
            return transform->GetPosition();
    }
    return Vector3f(0.0f, 0.0f, 0.0f);
}

// One layout unit in viewport units: 0.05 x the font's pixel scale x the transform's scale; y
// is negative (layout y runs down, viewport y up).
Vector2f GUIText::GetViewportScale(const Font& font) const
{
    Vector3f lossy(1.0f, 1.0f, 1.0f);
    if (GetGameObjectPtr() != nullptr)
    {
        if (const Transform* transform = GetGameObject().QueryComponent<Transform>())
            lossy = transform->GetWorldScaleLossy();
    }
    // With a pixel scale of 0.1 and a transform scale of 2, k is 0.005 and the result is (0.01,
    // -0.01).
    const float k = font.GetPixelScale() * 0.05f;
    return Vector2f(lossy.x * k, -(lossy.y * k));
}

void GUIText::RenderGUIElement(const RectT<float>& cameraRect)
{
    if (m_Text.empty() || !IsGfxDevice())
        return;
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    if (font == nullptr || material == nullptr)
        return;
    TextMeshGenerator* generator = GetGenerator(*font);
    Mesh* mesh = generator->GetMesh();
    if (mesh == nullptr || !HasIndices(*mesh))
        return;

    GfxDevice& device = GetGfxDevice();
    // Declared before the projection, view and world matrices are overwritten below, and has to
    // live until the last pass is drawn.
    SavedMatrices saved(device);
    const float w = generator->GetRect().width;
    // The shift below moves centred or right-aligned lines back into the block. A width of 101
    // centred moves by 50.5, or by 51 when pixel-correct, which keeps glyphs on whole pixels.
    Vector2f offset = GetBlockOffset(*generator);
    // Lines are aligned around x = 0.
    if (m_Alignment == 1)
        offset.x += m_PixelCorrect ? Round(w * 0.5f) : w * 0.5f;
    else if (m_Alignment == 2)
        offset.x += w;

    const Vector3f p = GetPosition();
    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(RectT<float>(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
        // With a camera width of 800, a position of 0.5 and an offset of 10.3, this is 410.3,
        // rounded to 410.
        const float px = Round(p.x * cameraRect.width + m_PixelOffset.x);
        const float py = Round(p.y * cameraRect.height + m_PixelOffset.y);
        // Takes a layout point (x, y) to (px + offset.x + x, py + offset.y - y): offset first,
        // then the flip to upward y, then the position.
        view = Multiply(Multiply(Translation(px, py), Scale(1.0f, -1.0f)), Translation(offset.x, -offset.y));
    }
    else
    {
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, true, device);
        const Vector2f s = GetViewportScale(*font);
        // The offset is multiplied by the scale here because the translation is applied after
        // scaling. As s.y is negative, a positive offset.y moves the text up, as in the
        // pixel-correct case.
        view = Multiply(Translation(p.x + offset.x * s.x, p.y - offset.y * s.y), Scale(s.x, s.y));
    }
    device.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // The passes counted are those of the material's active sub-shader: they are set from it.
    const int subShader = material->GetShader() != nullptr ? material->GetShader()->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        // A pass that yields no channels is skipped and the remaining ones are still drawn.
        if (const ChannelAssigns* channels = material->SetPassSlow(pass, *g_SharedPassContext, subShader))
            DrawUtil::DrawTextMeshRaw(*channels, *mesh, kTextMeshChannels);
    }
}

// Measured against the whole screen; the rectangle passed in is not used. Only a font is needed,
// not a material.
RectT<float> GUIText::GetScreenRect(const RectT<float>&)
{
    if (m_Text.empty())
        return RectT<float>(0.0f, 0.0f, 0.0f, 0.0f);
    Font* font = GetFont();
    if (font == nullptr)
        return RectT<float>(0.0f, 0.0f, 0.0f, 0.0f);
    const TextMeshGenerator* generator = GetGenerator(*font);
    const float w = generator->GetRect().width, h = generator->GetRect().height;
    const Vector2f offset = GetBlockOffset(*generator);
    const Vector3f p = GetPosition();
    // Without a screen manager both stay 0, and text that is not pixel-correct gets an empty
    // rectangle at the origin.
    float screenWidth = 0.0f, screenHeight = 0.0f;
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screenWidth = (float)screen->GetWidth();
        screenHeight = (float)screen->GetHeight();
    }
    RectT<float> r;
    if (m_PixelCorrect)
    {
        const float px = Round(screenWidth * p.x + m_PixelOffset.x);
        const float py = Round(screenHeight * p.y + m_PixelOffset.y);
        // The block hangs down from its top edge, hence the negative height. The alignment shift
        // used for drawing is absent because it applies to the mesh's lines, not to the block.
        r = RectT<float>(px + offset.x, py + offset.y, w, -h);
    }
    else
    {
        const Vector2f s = GetViewportScale(*font);
        r = RectT<float>((offset.x * s.x + p.x) * screenWidth, (p.y - offset.y * s.y) * screenHeight, w * s.x * screenWidth,
                         h * s.y * screenHeight);
    }
    // Turns a rectangle given from its top edge into one with a positive height: y 100 and height
    // -20 become y 80 and height 20.
    if (r.height < 0.0f)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}
}
