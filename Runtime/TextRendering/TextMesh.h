#pragma once

#include <string>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/TextRendering/Font.h"

class Mesh;

namespace TextRenderingPrivate
{
// The component that shows a text in the scene (class 102, "TextMesh"): it owns a private mesh,
// fills it with the text laid out by the text mesh generator, scaled into world units and
// anchored on the component's origin, and hands it to the game object's MeshRenderer, which
// draws it with the font's material. Every setter that changes a value regenerates the mesh at
// once. Main thread only.
class TextMesh : public Derud::Component
{
    REGISTER_DERIVED_CLASS(TextMesh, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    TextMesh(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    const DerudStr& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    Font* GetFont() const;
    void SetFont(PPtr<Font> font);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style);
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment);
    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(float offset);
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor);
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size);
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText);
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color);

    // The private mesh, made on first call (and again if something destroyed it).
    Mesh* GetMesh();
    // Connects the private mesh (and the font's material, into an empty first slot) to the game
    // object's MeshRenderer.
    void SetupMeshRenderer();
    // Regenerates the private mesh.
    void ApplyToMesh();
    // How many times the mesh was regenerated (tests of the setters).
    int GetApplyCount() const { return m_ApplyCount; }

protected:
    ~TextMesh() override;

private:
    DerudStr m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    bool m_RichText = true;
    int m_MeshInstanceID = 0;  // held by id: a clean-up of every object may destroy it first
    int m_ApplyCount = 0;
};

// Reapplies every text mesh (after an atlas rebuild: their texture coordinates are stale).
void ApplyToAllTextMeshes();
}
