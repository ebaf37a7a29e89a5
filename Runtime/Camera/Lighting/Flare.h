#pragma once

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/ScriptingSerializedValueTypes.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"

class Texture;

// What a lens flare looks like (class 121): one texture cut into images by its layout, and the
// elements drawn along the line from the source through the screen centre, in list order. Read
// tolerantly: an image index beyond its layout only addresses outside the unit square.
class Flare : public NamedObject
{
    REGISTER_DERIVED_CLASS(Flare, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct FlareElement
    {
        DECLARE_SERIALIZE(FlareElement)
        unsigned int m_ImageIndex = 0;
        float m_Position = 0.0f;  // 0 at the source, 1 at the screen centre, 2 mirrored
        float m_Size = 0.5f;
        ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 0);
        bool m_UseLightColor = true;
        bool m_Rotate = false;
        bool m_Zoom = true;
        bool m_Fade = true;
    };

    Flare(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    void SetElements(const std::vector<FlareElement>& elements) { m_Elements = elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool fog) { m_UseFog = fog; }

    // Once per asset: the draw keeps only the first 64 elements of a longer flare.
    bool TakeTooManyElementsWarning();

protected:
    ~Flare() override;

private:
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout = 0;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog = true;
    bool m_WarnedTooManyElements = false;
};

// A flare at its game object (class 123): a point at its position, or with "m_Directional" a
// source at infinity whose light travels along its forward axis. Holds a flare manager slot
// exactly while enabled on an active game object.
class LensFlare : public Behaviour
{
    REGISTER_DERIVED_CLASS(LensFlare, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    LensFlare(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void TransformChanged();

    Flare* GetFlare() const { return m_Flare.Resolve(); }
    void SetFlare(Flare* flare);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    float GetFadeSpeed() const { return m_FadeSpeed; }
    void SetFadeSpeed(float speed);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers; }
    bool GetDirectional() const { return m_Directional; }
    void SetDirectional(bool directional);
    int GetHandle() const { return m_Handle; }

protected:
    ~LensFlare() override;

private:
    static void OnTransformChanged(void* receiver, int, MessageData&);
    void PushState();

    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 0);
    float m_Brightness = 1.0f;
    float m_FadeSpeed = 3.0f;
    uint32_t m_IgnoreLayers = 6;
    bool m_Directional = false;
    int m_Handle = -1;
};

// Marks a camera that draws lens flares (class 124): while enabled and active its camera has a
// visibility list in the flare manager.
class FlareLayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(FlareLayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    FlareLayer(MemLabelIdentifier label, ObjectCreationMode mode);

    // Installs the camera's flare drawing; the cleanup removes it.
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override;
    void RemoveFromManager() override;

protected:
    ~FlareLayer() override;
};

template<class TransferFunction>
void Flare::FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Position, "m_Position", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Size, "m_Size", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Color, "m_Color", (TransferMetaFlags)0x800);
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
}

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", (TransferMetaFlags)0x800);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Elements, "m_Elements", (TransferMetaFlags)0x800);
    transfer.Transfer(m_UseFog, "m_UseFog");
}

template<class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Color, "m_Color", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    script_serialization::LayerMaskValue ignore{m_IgnoreLayers};
    transfer.Transfer(ignore, "m_IgnoreLayers");
    m_IgnoreLayers = ignore.bits;
    transfer.Transfer(m_Directional, "m_Directional");
}

template<class TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
