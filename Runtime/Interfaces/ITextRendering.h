#pragma once

class UTF16String;
struct ColorRGBA32;
struct Vector2f;
template<typename T>
struct RectT;

namespace TextRendering
{
class Font;
// A cached generated text (its mesh, layout rectangle and caret positions); opaque here.
class TextMeshGenerator
{
protected:
    ~TextMeshGenerator() = default;
};

// The engine core's door to text rendering (the immediate-mode GUI, object clean-up): text mesh
// generation and font measuring without depending on the text module. Core code tests the slot
// and skips the feature while it is null; the bodies here are what a build without text answers.
// Main thread.
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;

    virtual TextMeshGenerator* TMGenGet(const UTF16String& /*text*/, Font* /*font*/, int /*anchor*/, int /*alignment*/,
                                        float /*wrapWidth*/, float /*tabSize*/, float /*lineSpacing*/, bool /*richText*/,
                                        bool /*pixelCorrect*/, ColorRGBA32 /*color*/, float /*pixelsPerUnit*/,
                                        int /*fontSize*/, int /*fontStyle*/);
    virtual Vector2f TMGenGetCursorPosition(TextMeshGenerator* generator, const RectT<float>& rect, int index);
    virtual int TMGenGetCursorIndexAtPosition(TextMeshGenerator* /*generator*/, const RectT<float>& /*rect*/,
                                              const Vector2f& /*point*/) { return 0; }
    virtual void TMGenFlush() {}
    virtual int FontGetNumCharactersThatFitWithinWidth(Font* /*font*/, const UTF16String& /*text*/, float /*width*/,
                                                       int /*size*/, unsigned /*style*/) { return 0; }
};

// The slot: null until the text-rendering module stores its implementation, null again after its
// clean-up. Main thread at start-up and shut-down; read afterwards without locking.
ITextRendering* GetITextRendering();
void SetITextRendering(ITextRendering* module);
}
