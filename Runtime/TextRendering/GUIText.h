#pragma once

#include <string>

#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/TextRendering/Font.h"

namespace Derud
{
class Material;
}

namespace TextRenderingPrivate
{
class TextMeshGenerator;

// The legacy screen-space text (class 132, "GUIText"): a GUI element whose transform's position
// places the text in viewport coordinates (0 to 1 across the camera), drawn by the camera's GUI
// layer after the scene. Each draw asks the text mesh generator's cache for the layout and
// draws the cached mesh with the element's or the font's material, either in whole screen
// pixels (pixel correct) or scaled with the transform in viewport space. The setters only store:
// the next draw picks the values up. Main thread only.
class GUIText : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUIText, GUIElement)
    DECLARE_OBJECT_SERIALIZE()

public:
    GUIText(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;

    void RenderGUIElement(const RectT<float>& cameraRect) override;
    // The text's rectangle in screen pixels, y up (the screen's size is used, not cameraRect).
    RectT<float> GetScreenRect(const RectT<float>& cameraRect) override;

    // m_Font, else the default GUI font.
    Font* GetFont() const;
    void SetFont(PPtr<Font> font) { m_Font = font; }
    // The material GetFontAndMaterial chooses.
    Derud::Material* GetMaterial() const;
    void SetMaterial(Derud::Material* material);
    // The element's font and material, each falling back to the default GUI font's; both null
    // when the default font or its material cannot be had.
    void GetFontAndMaterial(Font*& font, Derud::Material*& material) const;

    const DerudStr& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text.c_str(); }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment) { m_Alignment = (int16_t)alignment; }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor) { m_Anchor = (int16_t)anchor; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size) { m_TabSize = size; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText) { m_RichText = richText; }
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    PPtr<Derud::Material> GetMaterialReference() const { return m_Material; }

protected:
    ~GUIText() override;

private:
    TextMeshGenerator* GetGenerator(Font& font) const;
    Vector2f GetBlockOffset(const TextMeshGenerator& generator) const;
    Vector3f GetPosition() const;
    Vector2f GetViewportScale(const Font& font) const;

    DerudStr m_Text;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_PixelCorrect = true;
    bool m_RichText = true;
    Vector2f m_PixelOffset = Vector2f(0.0f, 0.0f);
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    PPtr<Font> m_Font;
    PPtr<Derud::Material> m_Material;
};

// The built-in "Arial.ttf" the GUI texts fall back to, loaded on first need and kept; the two
// messages of a failing first load ("Couldn't load default font!", "Couldn't load default font
// material!") are logged once. Null when it cannot be had.
Font* GetDefaultGUIFont();
// Forgets it (built-in resources unloaded; tests).
void ResetDefaultGUIFont();
// Tests without built-in resources install a font to stand for it.
void SetDefaultGUIFont(Font* font);
}
