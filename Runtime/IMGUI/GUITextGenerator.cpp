/*
 * Turns a style's text settings into one layout request to the text rendering service, working out
 * the wrap width on the way.
 */
#include "Runtime/IMGUI/GUITextGenerator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace IMGUI
{
namespace
{
// The anchor's own column decides each line's alignment.
constexpr int kAlignmentFollowsAnchor = 3;
constexpr float kTabSize = 16.0f;
constexpr float kLineSpacing = 1.0f;
}

// Shrinks but never enlarges: a 64 x 32 image in a 100 x 16 rect gives min(0.5, 1.56) = 0.5, while
// a 10 x 10 image there stays at 1. Both image sizes must be above zero, which GetGenerator checks
// before it calls; a negative rect size clamps to 0.
float ImageFitScale(const RectT<float>& rect, float imageWidth, float imageHeight)
{
    const float scale = std::min(rect.height / imageHeight, rect.width / imageWidth);
    return std::clamp(scale, 0.0f, 1.0f);
}

TextRenderingPrivate::TextMeshGenerator* GetGenerator(const RectT<float>& rect, const GUIContent& content,
                                                      TextRenderingPrivate::Font* font, int anchor, bool wordWrap,
                                                      bool richText, ColorRGBA32 color, float pixelsPerPoint,
                                                      int fontSize, int fontStyle, int imagePosition)
{
    TextRendering::ITextRendering* text = TextRendering::GetITextRendering();
    if (text == nullptr || font == nullptr)
        return nullptr;
    // Stays 0 for text that does not wrap, whatever the width of the rect.
    float wrapWidth = 0.0f;
    if (wordWrap)
    {
        if (imagePosition == GUIStyle::kImageOnly)
            return nullptr;
        wrapWidth = rect.width;
        const Texture* image = content.GetImage();
        if (imagePosition == GUIStyle::kImageLeft && image != nullptr && image->GetDataWidth() > 0 &&
            image->GetDataHeight() > 0)
        {
            const float w = (float)image->GetDataWidth(), h = (float)image->GetDataHeight();
            // The image's drawn width is rounded to whole pixels: 64 x 32 in a 200 x 16 rect is
            // scaled by 0.5, takes 32 and leaves 168 for the text.
            wrapWidth -= std::floor(w * ImageFitScale(rect, w, h) + 0.5f);
        }
    }
    TextRendering::TextMeshGenerator* generator =
        text->TMGenGet(content.m_Text, font, anchor, kAlignmentFollowsAnchor, wrapWidth, kTabSize, kLineSpacing, richText,
                       true, color, pixelsPerPoint, fontSize, fontStyle);
    // The cast is unchecked, so it relies on the service's generators being of the private type.
    return static_cast<TextRenderingPrivate::TextMeshGenerator*>(generator);
}
}
