#pragma once

#include "Runtime/Interfaces/ITextRendering.h"

namespace TextRenderingPrivate
{
// The text rendering interface other modules reach text mesh generation and font measuring
// through; one object, published while the module is initialised. Main thread.
class TextRenderingModule : public TextRendering::ITextRendering
{
public:
    TextRendering::TextMeshGenerator* TMGenGet(const UTF16String& text, TextRendering::Font* font, int anchor,
                                               int alignment, float wrapWidth, float tabSize, float lineSpacing,
                                               bool richText, bool pixelCorrect, ColorRGBA32 color, float pixelsPerUnit,
                                               int fontSize, int fontStyle) override;
    Vector2f TMGenGetCursorPosition(TextRendering::TextMeshGenerator* generator, const RectT<float>& rect, int index) override;
    int TMGenGetCursorIndexAtPosition(TextRendering::TextMeshGenerator* generator, const RectT<float>& rect,
                                      const Vector2f& point) override;
    void TMGenFlush() override;
    int FontGetNumCharactersThatFitWithinWidth(TextRendering::Font* font, const UTF16String& text, float width, int size,
                                               unsigned style) override;
};

// Publishes the interface and hooks the per-frame collection, the flush after scene loads and
// the device resource callbacks; the clean-up removes every one of them, so nothing reaches
// FreeType or the cache after the module is gone.
void InitializeTextRenderingModule();
void CleanupTextRenderingModule();
}

void RegisterModule_TextRendering();
