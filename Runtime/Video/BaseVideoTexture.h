#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Texture/Texture.h"

// A texture fed by frames (class 237, never produced itself): the data size of the latest frame,
// the playing and did-update flags, and an optional CPU copy of the frame. Every live one is in
// one process-wide list (in wake-up order), which the player loop updates once per frame before
// rendering.
//
// Main thread only, the list included.
class BaseVideoTexture : public Texture
{
public:
    typedef Texture Super;
    static constexpr int kClassID = 237;

    BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetRuntimeMemorySize() const override { return m_DataWidth * m_DataHeight * 4; }
    ClassIDType GetClassIDVirtualInternal() const override { return static_cast<ClassIDType>(kClassID); }
    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_DataWidth; }
    int GetDataHeight() const override { return m_DataHeight; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImageImpl(ImageReference* dst, ImageReference::BlitMode mode, bool useSourceMipLevel, int imageIndex) override;

    // ---- virtual operations added here, in slot order ----
    virtual void InitVideoMemory(int width, int height);
    virtual void ReleaseVideoMemory();
    virtual uint8_t* GetImageBuffer() const { return m_ImageBuffer; }
    virtual void UploadTextureData();
    virtual void Update() = 0;
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual TextureFormat GetBufferTextureFormat() const { return kTexFormatARGB32; }

    bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }
    bool IsReadable() const { return m_IsReadable; }

    // The player loop's calls over every listed texture.
    static void UpdateVideoTextures();
    static void PauseVideoTextures();
    static void StopVideoTextures();
    static void SuspendVideoTextures();
    static void ResumeVideoTextures();
    static const dynamic_array<BaseVideoTexture*>& GetVideoList();

protected:
    ~BaseVideoTexture() override;
    void CreateGfxTextureAndUploadData();
    void UploadGfxTextureBuffer(const uint8_t* pixels);
    TextureColorSpace UploadColorSpace() const;

    uint8_t* m_ImageBuffer = nullptr;
    int32_t m_DataWidth = 16;
    int32_t m_DataHeight = 16;
    bool m_IsPlaying = false;
    bool m_DidUpdateThisFrame = false;
    bool m_IsReadable = true;

private:
    uint8_t* m_VideoMemory = nullptr;   // the block InitVideoMemory allocated, a row before the image
};
