#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

struct GUIContent;
namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;
}

namespace IMGUI
{
// The text rendering service's cached layout of the content's text in rect: null without the
// service or a font, and for a wrapping image-only style. Wrapping text beside an image on its
// left wraps in what the image, scaled to fit rect, leaves of the width. The layout follows the
// anchor's column, tabs of 16, single line spacing, pixel corrected. Main thread; the result
// lives until the service's next garbage collection (never keep it across frames).
TextRenderingPrivate::TextMeshGenerator* GetGenerator(const RectT<float>& rect, const GUIContent& content,
                                                      TextRenderingPrivate::Font* font, int anchor, bool wordWrap,
                                                      bool richText, ColorRGBA32 color, float pixelsPerPoint,
                                                      int fontSize, int fontStyle, int imagePosition);
// min(rect / image) clamped to 0..1: how an image is scaled to fit beside text.
float ImageFitScale(const RectT<float>& rect, float imageWidth, float imageHeight);
}
