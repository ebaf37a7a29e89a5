#pragma once

#include "Runtime/Graphics/Texture/Texture.h"

// The texture through which the platform draws a lower-resolution frame onto the back buffer:
// only an engine texture id, pointed at whatever native texture holds the frame. It has no
// class of its own in the registry (it is never stored or loaded): every type test sees a
// Texture. Made from code by the screen manager's blit-texture factory; main thread.
class LowerResBlitTexture : public Texture
{
public:
    // Allocate, give an instance id, Reset, AwakeFromLoad (made from code).
    static LowerResBlitTexture* CreateFromCode();

    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) override { return false; }
    void MainThreadCleanup() override;

    // Points this texture's id at `nativeTexture` (a GL texture name, or a Metal texture for
    // API 4) of `width` x `height`; the native texture stays its owner's.
    void UpdateFromNative(int api, intptr_t nativeTexture, int width, int height);

protected:
    LowerResBlitTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LowerResBlitTexture() override;

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};
