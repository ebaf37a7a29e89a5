/*
 * Computes the size a control asks for from its text, image, padding and fixed sizes, without
 * drawing. The text size is the rectangle of a laid-out text generator; DoCalcSize fits the image
 * to the constraints, combines the two by image position and adds the padding. CalcSize and
 * CalcSizeWithConstraints differ only in the constraints they pass to it. A fixed size wins over
 * the measured one and has no padding added. The methods are const and leave the style unchanged.
 */
#include <algorithm>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUITextGenerator.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace
{
// A word-wrapping style may shrink to this width before its words break.
constexpr float kMinWrappedWidth = 32.0f;

Vector2f ImageSizeOf(const GUIContent& content, int imagePosition)
{
    const Texture* image = content.GetImage();
    if (image == nullptr || imagePosition == GUIStyle::kTextOnly)
        return Vector2f(0, 0);
    return Vector2f((float)image->GetDataWidth(), (float)image->GetDataHeight());
}

Vector2f SizeOf(const TextRenderingPrivate::TextMeshGenerator* generator)
{
    if (generator == nullptr)
        return Vector2f(0, 0);
    return Vector2f(generator->GetRect().width, generator->GetRect().height);
}

// Scales the image to the width (or height) keeping its aspect ratio.
void LimitWidth(Vector2f& image, float width)
{
    // The height is computed first because it needs the old width; LimitHeight mirrors this.
    image.y = image.x > 0 ? image.y * width / image.x : image.y;
    image.x = width;
}
void LimitHeight(Vector2f& image, float height)
{
    image.x = image.y > 0 ? image.x * height / image.y : image.x;
    image.y = height;
}

// Fits the image beside (or above) the text into constraints cx, cy (0 or less: none).
void FitImage(int imagePosition, const Vector2f& text, Vector2f& image, float cx, float cy)
{
    // When both limits are exceeded, the one with the smaller ratio to the image decides. Text 40
    // x 16 and image 64 x 64 in 80 x 32: the ratios are 1.25 for the width and 0.5 for the height,
    // so the height decides, the image becomes 32 x 32 and the row is 72 wide.
    if (imagePosition == GUIStyle::kImageLeft && image.x > 0)
    {
        if (cy > 0 && image.y > cy)
        {
            if (cx > 0 && text.x + image.x > cx && !(cx / image.x > cy / image.y))
                LimitWidth(image, cx - text.x);
            else
                LimitHeight(image, cy);
        }
        else if (cx > 0 && text.x + image.x > cx)
            LimitWidth(image, cx - text.x);
    }
    else if (imagePosition == GUIStyle::kImageAbove && image.y > 0)
    {
        // Here the text uses up height, so a height limit leaves the image cy - text.y. Text 40 x
        // 16 and image 64 x 64 in 48 x 40 give ratios 0.75 and 0.625, and the image becomes 24 x
        // 24.
        if (cy > 0 && text.y + image.y > cy && cx > 0 && image.x > cx)
        {
            if (cy / image.y < cx / image.x)
                LimitHeight(image, cy - text.y);
            else
                LimitWidth(image, cx);
        }
        else if (cy > 0 && text.y + image.y > cy)
            LimitHeight(image, cy - text.y);
        else if (cx > 0 && text.x > cx)
            LimitWidth(image, cx); // the height follows: the fitting keeps the aspect ratio
    }
}

Vector2f CombinedSize(int imagePosition, const Vector2f& text, const Vector2f& image)
{
    switch (imagePosition)
    {
        case GUIStyle::kImageLeft: return Vector2f(text.x + image.x, std::max(text.y, image.y));
        case GUIStyle::kImageAbove: return Vector2f(std::max(text.x, image.x), text.y + image.y);
        case GUIStyle::kImageOnly: return image;
        case GUIStyle::kTextOnly: return text;
        default: return Vector2f(0, 0);
    }
}
}

float GUIStyle::GetLineHeight() const
{
    const TextRenderingPrivate::Font* font = GetCurrentFont();
    if (font == nullptr)
        return 0.0f;
    // Scales the spacing from the font's own size to the style's: a spacing of 18 at size 16
    // becomes 36 at size 32. A zero for either size skips the scaling, which also avoids dividing
    // by zero.
    if (m_FontSize != 0 && font->GetFontSize() != 0)
        return font->GetLineSpacing() * (float)std::min(m_FontSize, TextRenderingPrivate::kMaxFontSize) /
               (float)font->GetFontSize();
    return font->GetLineSpacing();
}

Vector2f GUIStyle::CalcSize(const GUIState& state, const GUIContent& content) const
{
    return DoCalcSize(state, content, Vector2f(0, 0));
}

Vector2f GUIStyle::CalcSizeWithConstraints(const GUIState& state, const GUIContent& content,
                                           const Vector2f& constraints) const
{
    return DoCalcSize(state, content, constraints);
}

Vector2f GUIStyle::DoCalcSize(const GUIState& state, const GUIContent& content, const Vector2f& constraints) const
{
    // With both sizes fixed the answer needs no text layout.
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    const bool hasText = !content.m_Text.IsEmpty();
    const Vector2f text = hasText && m_ImagePosition != kImageOnly
                              ? SizeOf(GetGenerator(state, RectT<float>(), content))
                              : Vector2f(0, 0);
    Vector2f image = ImageSizeOf(content, m_ImagePosition);
    FitImage(m_ImagePosition, text, image, constraints.x, constraints.y);
    // Text 40 x 16 beside an unscaled 32 x 32 image gives 72 x 32; padding of 4 on each side then
    // makes it 80 x 40.
    Vector2f size = CombinedSize(m_ImagePosition, text, image);
    // An empty label is one line tall.
    if (m_ImagePosition != kImageOnly && !hasText && content.GetImage() == nullptr)
        size.y = GetLineHeight();
    size.x += (float)m_Padding.GetHorizontal();
    size.y += (float)m_Padding.GetVertical();
    // Applied after the padding, so a fixed side is the control's outer size.
    if (m_FixedWidth != 0.0f)
        size.x = m_FixedWidth;
    if (m_FixedHeight != 0.0f)
        size.y = m_FixedHeight;
    return size;
}

float GUIStyle::CalcHeight(const GUIState& state, const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    const Texture* image = content.GetImage();
    // The image counts with its full texture height; it is not fitted to the width.
    const float imageHeight = image != nullptr ? (float)image->GetDataHeight() : 0.0f;
    // GetGenerator takes the padding off the width, so in a wrapping style a width of 200 with 5
    // units of padding on either side wraps at 190. The vertical padding is added at the end.
    const float textHeight = SizeOf(GetGenerator(state, RectT<float>(0, 0, width, 1000), content)).y;
    float height = 0.0f;
    switch (m_ImagePosition)
    {
        case kImageLeft: height = std::max(textHeight, imageHeight); break;
        case kImageAbove: height = textHeight + imageHeight; break;
        case kImageOnly: height = imageHeight; break;
        case kTextOnly: height = textHeight; break;
        default: break;
    }
    return height + (float)m_Padding.GetVertical();
}

void GUIStyle::CalcMinMaxWidth(const GUIState& state, const GUIContent& content, float* minWidth, float* maxWidth) const
{
    if (m_FixedWidth != 0.0f)
    {
        *minWidth = *maxWidth = m_FixedWidth;
        return;
    }
    // Unwrapped, so the widest line is the text's whole width.
    const TextRenderingPrivate::TextMeshGenerator* generator =
        IMGUI::GetGenerator(RectT<float>(), content, GetCurrentFont(), m_Alignment, false, m_RichText,
                            ColorRGBA32(255, 255, 255, 255), state.m_PixelsPerPoint, m_FontSize, m_FontStyle,
                            m_ImagePosition);
    // Without a generator the outputs keep what the caller put in them.
    if (generator == nullptr)
        return;
    // Text 100 wide in a wrapping style gives 32 and 100; an image 16 wide to its left makes that
    // 48 and 116, and 8 units of horizontal padding 56 and 124.
    float max = generator->GetRect().width;
    float min = m_WordWrap ? std::min(max, kMinWrappedWidth) : max;
    if (const Texture* image = content.GetImage())
    {
        const float imageWidth = (float)image->GetDataWidth();
        switch (m_ImagePosition)
        {
            case kImageOnly: min = max = imageWidth; break;
            case kImageAbove: min = std::max(min, imageWidth); max = std::max(max, imageWidth); break;
            case kImageLeft: min += imageWidth; max += imageWidth; break;
            default: break;
        }
    }
    *minWidth = min + (float)m_Padding.GetHorizontal();
    *maxWidth = max + (float)m_Padding.GetHorizontal();
}

int GUIStyle::GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const
{
    TextRendering::ITextRendering* rendering = TextRendering::GetITextRendering();
    TextRenderingPrivate::Font* font = GetCurrentFont();
    if (rendering == nullptr || font == nullptr)
        return 0;
    // The padding comes off first, so the text is tested against the width it has when drawn.
    return rendering->FontGetNumCharactersThatFitWithinWidth(font, text, width - (float)m_Padding.GetHorizontal(),
                                                              m_FontSize, (unsigned)m_FontStyle);
}
