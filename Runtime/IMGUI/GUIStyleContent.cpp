/*
 * Draws a control's text and image inside its padded rectangle. DrawContent works out the tints,
 * has GetGenerator lay out the text, passes both sizes to CalcContentRects, sets the clip
 * rectangle, then draws the text through RenderText and the image over it. CalcContentRects is
 * static and works from its arguments alone, so placement needs no style. Colours, pixel scale and
 * visible area come from the GUIState passed in, while the materials and the clip rectangle are
 * shared between draws, so each draw sets what it needs.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/IMGUI/GUIClipRect.h"
#include "Runtime/IMGUI/GUIDrawing.h"
#include "Runtime/IMGUI/GUIRectMath.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleResources.h"
#include "Runtime/IMGUI/GUITextGenerator.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/ActiveSubShaderPass.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace
{
// The image scaled by `scale`, each side rounded to whole units.
Vector2f Scaled(const Vector2f& size, float scale)
{
    return Vector2f(IMGUI::SnapToPixel(size.x * scale), IMGUI::SnapToPixel(size.y * scale));
}

DuvoraDod::FastPropertyName PropertyName(const char* name)
{
    DuvoraDod::FastPropertyName property;
    property.Init(name);
    return property;
}

// The tints of the running OnGUI; a disabled GUI draws at half alpha.
ColorRGBAf ContentTint(const OnGUIState& gui)
{
    ColorRGBAf color = gui.m_Color * gui.m_ContentColor;
    if (!gui.m_Enabled)
        color.a *= 0.5f;
    return color;
}
}

void GUIStyle::DrawContent(GUIState& state, const RectT<float>& rect, GUIContent& content,
                           const GUIStyleState* styleState) const
{
    const ColorRGBAf imageColor = ContentTint(state.m_OnGUIState);
    // The state's text colour goes on top of the shared tint, so the image is not affected by it.
    // styleState is read unchecked and must not be null, which GetGUIStyleState promises.
    const ColorRGBAf textColor = styleState->m_TextColor * imageColor;

    TextRenderingPrivate::TextMeshGenerator* generator = nullptr;
    Vector2f textSize(0, 0);
    if (m_ImagePosition != kImageOnly && !content.m_Text.IsEmpty())
    {
        generator = GetGenerator(state, rect, content, ColorRGBA32(textColor));
        if (generator != nullptr)
            textSize = Vector2f(generator->GetRect().width, generator->GetRect().height);
    }
    Texture* image = m_ImagePosition != kTextOnly ? content.GetImage() : nullptr;
    const Vector2f imageSize = image != nullptr ? Vector2f((float)image->GetDataWidth(), (float)image->GetDataHeight())
                                                : Vector2f(0, 0);

    const RectT<float> contentRect = m_Padding.Remove(rect);
    RectT<float> imageRect, textRect;
    float totalWidth = 0, totalHeight = 0;
    CalcContentRects(contentRect, imageSize, textSize, imageRect, textRect, totalWidth, totalHeight, m_ImagePosition,
                     m_Alignment, m_ContentOffset);

    const RectT<float>& visible = state.m_GUIClipState.GetVisibleRect();
    const bool clipContent =
        m_TextClipping != 0 && (totalWidth > contentRect.width || totalHeight > contentRect.height);
    if (clipContent)
    {
        RectT<float> moved = contentRect;
        // m_ContentOffset already moved the content in CalcContentRects, so the clip window
        // follows it; m_ClipOffset moves the window alone. With -30 and 30 the window stays on the
        // padded rectangle while the text sits 30 units to the left.
        moved.x += m_ContentOffset.x + m_ClipOffset.x;
        moved.y += m_ContentOffset.y + m_ClipOffset.y;
        const RectT<float> clip = IMGUI::IntersectRects(moved, visible);
        // Nothing can show through an empty intersection. The clip rectangle has not been changed
        // yet, so there is nothing to restore on this way out.
        if (clip.width == 0.0f || clip.height == 0.0f)
            return;
        IMGUI::SetGUIClipRect(clip);
    }
    else
        IMGUI::SetGUIClipRect(visible);

    if (generator != nullptr && textRect.width != 0.0f)
        RenderText(textRect, *generator, textColor);
    // The image goes over the text.
    if (image != nullptr && imageRect.width != 0.0f)
        IMGUI::DrawGUITextureRect(imageRect, *image, 0, 0, 0, 0, ColorRGBA32(imageColor), IMGUI::GetGUIBlendMaterial());

    if (clipContent)
        IMGUI::SetGUIClipRect(visible);
}

// Scales the image down, never up, into the space the text leaves, aligns the combined size in
// contentRect, then splits it into two rectangles. Example for kImageLeft: area 100 x 20 at (0,
// 0), image 32 x 32, text 50 x 16, alignment 4, no offset. The scale is min(50 / 32, 20 / 32) =
// 0.625, the image becomes 20 x 20 and the content 70 x 20, so the image lands at (15, 0) and the
// text at (36, 2).
void GUIStyle::CalcContentRects(const RectT<float>& contentRect, Vector2f imageSize, Vector2f textSize,
                                RectT<float>& imageRect, RectT<float>& textRect, float& contentWidth,
                                float& contentHeight, int imagePosition, int alignment, const Vector2f& contentOffset)
{
    imageRect = RectT<float>();
    textRect = RectT<float>();
    contentWidth = contentHeight = 0;
    const float cw = contentRect.width, ch = contentRect.height;
    switch (imagePosition)
    {
        case kImageLeft:
            // The width test avoids dividing by zero without an image. The clamp at 0 covers text
            // wider than the area, where the image vanishes rather than getting a negative size.
            if (imageSize.x > 0)
                imageSize = Scaled(imageSize, std::clamp(std::min((cw - textSize.x) / imageSize.x, ch / imageSize.y), 0.0f, 1.0f));
            contentWidth = imageSize.x + textSize.x;
            contentHeight = std::max(imageSize.y, textSize.y);
            break;
        case kImageAbove:
            if (imageSize.x > 0)
                imageSize = Scaled(imageSize, std::clamp(std::min(cw / imageSize.x, (ch - textSize.y) / imageSize.y), 0.0f, 1.0f));
            contentWidth = std::max(imageSize.x, textSize.x);
            contentHeight = imageSize.y + textSize.y;
            break;
        case kImageOnly:
            if (imageSize.x > 0)
                imageSize = Scaled(imageSize, std::min({cw / imageSize.x, ch / imageSize.y, 1.0f}));
            contentWidth = imageSize.x;
            contentHeight = imageSize.y;
            break;
        case kTextOnly:
            contentWidth = textSize.x;
            contentHeight = textSize.y;
            break;
        default: break;
    }

    // Anchors above 8 place the content at the top left.
    const float h = alignment >= 0 && alignment <= 8 ? (float)(alignment % 3) * 0.5f : 0.0f;
    // The anchor counts row by row in a 3 x 3 grid: 5 is column 2 of row 1, so h = 1 (right) and v
    // = 0.5 (middle).
    const float v = alignment >= 0 && alignment <= 8 ? (float)(alignment / 3) * 0.5f : 0.0f;
    // Content larger than the area leaves a negative remainder and sticks out: 120 units centred
    // in 100 start 10 units left of the area.
    const float left = IMGUI::SnapToPixel(contentRect.x + h * (cw - contentWidth) + contentOffset.x);
    const float top = IMGUI::SnapToPixel(contentRect.y + v * (ch - contentHeight) + contentOffset.y);

    switch (imagePosition)
    {
        case kImageLeft:
            if (imageSize.x > 0)
                imageRect = RectT<float>(left, top + (contentHeight - imageSize.y) * 0.5f, imageSize.x, imageSize.y);
            if (textSize.x > 0)
            {
                // One unit separates image and text; text without an image starts at the edge.
                const float x = imageSize.x > 0 ? left + imageSize.x + 1 : left;
                textRect = RectT<float>(x, top + (contentHeight - textSize.y) * 0.5f, textSize.x, textSize.y);
            }
            break;
        case kImageAbove:
            imageRect = RectT<float>(IMGUI::SnapToPixel(left + (contentWidth - imageSize.x) * 0.5f), top, imageSize.x, imageSize.y);
            textRect = RectT<float>(IMGUI::SnapToPixel(left + (contentWidth - textSize.x) * 0.5f), top + imageSize.y, textSize.x, textSize.y);
            break;
        case kImageOnly:
            imageRect = RectT<float>(IMGUI::SnapToPixel(left + (contentWidth - imageSize.x) * 0.5f), top, imageSize.x, imageSize.y);
            break;
        case kTextOnly:
            textRect = RectT<float>(left, top, textSize.x, textSize.y);
            break;
        default: break;
    }
}

TextRenderingPrivate::TextMeshGenerator* GUIStyle::GetGenerator(const GUIState& state, const RectT<float>& rect,
                                                                const GUIContent& content, ColorRGBA32 color) const
{
    // DrawContent, DoCalcSize and CalcHeight all come through here, so measured and drawn text use
    // the same font, size and wrapping settings.
    return IMGUI::GetGenerator(m_Padding.Remove(rect), content, GetCurrentFont(), m_Alignment, m_WordWrap, m_RichText,
                               color, state.m_PixelsPerPoint, m_FontSize, m_FontStyle, m_ImagePosition);
}

TextRenderingPrivate::TextMeshGenerator* GUIStyle::GetGenerator(const GUIState& state, const RectT<float>& rect,
                                                                const GUIContent& content) const
{
    return GetGenerator(state, rect, content, ColorRGBA32(m_Normal.m_TextColor * ContentTint(state.m_OnGUIState)));
}

void GUIStyle::RenderText(const RectT<float>& rect, TextRenderingPrivate::TextMeshGenerator& generator,
                          const ColorRGBAf& color) const
{
    // Reported before the checks below, so the call is made even where nothing can be drawn, such
    // as without a graphics device.
    IMGUI::NotifyGUIText(rect, color);
    Derud::Material* material = IMGUI::GetGUITextMaterial();
    TextRenderingPrivate::Font* font = GetCurrentFont();
    Mesh* mesh = generator.GetMesh();
    if (material == nullptr || font == nullptr || mesh == nullptr || !IsGfxDevice())
        return;
    static const DuvoraDod::FastPropertyName kColor = PropertyName("_Color");
    static const DuvoraDod::FastPropertyName kMainTex = PropertyName("_MainTex");
    // The material is shared by all styles, so colour and texture are set on each call.
    // GetGenerator takes its font from GetCurrentFont too, so the texture belongs to the font the
    // text was laid out with.
    material->SetColor(kColor, color);
    material->SetTexture(kMainTex, font->GetTexture());

    GfxDevice& device = GetGfxDevice();
    // Copies, since the view matrix is replaced below to carry the text's position. Both go back
    // after the passes, so later drawing is not shifted by this text's offset.
    const Matrix4x4f savedWorld = device.GetWorldMatrix(), savedView = device.GetViewMatrix();
    const Vector2f offset = generator.GetTextOffset(rect);
    Matrix4x4f view = Matrix4x4f::identity;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device.SetViewMatrix(view);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        if (const ChannelAssigns* channels = Derud::SetActiveSubShaderPass(*material, pass, *g_SharedPassContext))
            DrawUtil::DrawTextMeshRaw(*channels, *mesh, 0);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
