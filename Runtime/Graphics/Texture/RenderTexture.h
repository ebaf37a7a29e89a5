#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/Texture/Texture.h"

struct GraphicsCaps;
struct ShaderPassContext;
namespace DuvoraDod
{
struct FastPropertyName;
}

// A texture the device renders into: a colour and a depth surface of one size, format and
// sample count, optionally a mip chain, a cube or a volume (class 84). The surfaces are made
// lazily by Create(); the settings are frozen while they exist. Main thread.
class RenderTexture : public Texture
{
    REGISTER_DERIVED_CLASS(RenderTexture, Texture)
    DECLARE_OBJECT_SERIALIZE()

public:
    // Colour surface flags handed to the device.
    enum : uint32_t
    {
        kColorMipmap = 0x02, kColorSRGB = 0x04, kColorRandomWrite = 0x10, kColorNoTexture = 0x40, kColorAutoGenMips = 0x80,
        kColorResolveTarget = 0x200,
    };
    // Depth surface flags.
    enum : uint32_t { kDepthShadowMap = 0x08, kDepthResolveTarget = 0x20, kDepthNone = 0x40 };

    RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // ---- Texture ----
    TextureDimension GetDimension() const override { return m_Dimension; }
    ShadowSamplingMode GetShadowSamplingMode() const override { return m_ShadowSamplingMode; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) override { return false; }
    int GetRuntimeMemorySize() const override;
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    // ---- settings (each refused with its message once created) ----
    void SetWidth(int width);
    void SetHeight(int height);
    void SetVolumeDepth(int depth);
    void SetDimension(TextureDimension dim);
    void SetMipMap(bool mipmap);
    void SetGenerateMips(bool generate);
    void SetSRGBReadWrite(bool srgb);
    // The sRGB mode a texture of `color` keeps when asked for `srgb`: only the linear colour
    // space reads and writes sRGB, and never in the device's default high-range format.
    static bool StoredSRGBReadWrite(bool srgb, RenderTextureFormat color);
    void SetEnableRandomWrite(bool enable);
    void SetDepthFormat(DepthBufferFormat format);
    void SetColorFormat(RenderTextureFormat format);
    void SetAntiAliasing(int samples);
    void SetShadowSamplingMode(ShadowSamplingMode mode);
    void SetCreatedFromScript(bool fromScript) { m_CreatedFromScript = fromScript; }
    void SetDepthResolveTarget(bool resolve) { m_DepthResolveTarget = resolve; }

    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    RenderTextureFormat GetColorFormat() const { return m_ColorFormat; }
    DepthBufferFormat GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetEnableRandomWrite() const { return m_EnableRandomWrite; }
    bool GetCreatedFromScript() const { return m_CreatedFromScript; }
    bool GetDepthResolveTarget() const { return m_DepthResolveTarget; }
    bool GetInvertProjection() const { return m_InvertProjection; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    bool IsCreated() const { return m_ColorSurface.IsValid() || m_DepthSurface.IsValid(); }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorSurface; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorSurface; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthSurface; }
    // The samples the surfaces were made with (1 before Create).
    int GetCreatedSamples() const { return m_CreatedSamples; }

    // ---- surfaces ----
    bool Create();
    void Release();
    void DestroySurfaces();
    void ResolveAntiAliasedSurface();
    void DiscardContents() { DiscardContents(true, true); }
    void DiscardContents(bool color, bool depth);
    // What a discard applied to no texture works on: the back buffer's surfaces.
    static void DiscardBackBufferContents(bool color, bool depth);
    void MarkRestoreExpected();
    void GrabPixels(int x, int y, int width, int height);
    void CorrectVerticalTexelSize(bool positive);
    bool GetSupportedMipMapFlag(bool mipmap) const;
    // Binds the texture to the global texture property `name` of `context`, with scale (1, 1) and
    // offset (0, 0). The shader values are the shaders' (above this module): the body lives with
    // the material's texture values (Runtime/Shaders/Material/TextureShaderValues.cpp).
    void SetGlobalProperty(const DuvoraDod::FastPropertyName& name, ShaderPassContext& context);

    static void ReleaseAll();
    static bool SupportsStencil(const RenderTexture* rt);

    // ---- the active target ----
    static bool SetActive(RenderTexture* rt, int mipLevel = 0, CubemapFace face = kCubeFaceUnknown, unsigned flags = 0);
    static bool SetActive(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture** rts, int mipLevel,
                          CubemapFace face, unsigned flags);
    static bool SetActive(const GfxRenderTargetSetup& setup, RenderTexture** rts, unsigned flags);
    static RenderTexture* GetActive(int index = 0);

protected:
    ~RenderTexture() override;

private:
    void OnUpdateExtents(bool mipmapped);
    bool IsDepthOnly() const;
    // The colour, resolve and depth surfaces of a checked size, format and sample count; false
    // when the device made either main surface invalid.
    bool CreateSurfaces(GfxDevice& device, const GraphicsCaps& caps, RenderTextureFormat format, int samples, bool mips,
                        bool depthOnly);

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    RenderTextureFormat m_ColorFormat = kRTFormatARGB32;
    DepthBufferFormat m_DepthFormat = kDepthFormat24;
    TextureDimension m_Dimension = kTexDim2D;
    ShadowSamplingMode m_ShadowSamplingMode = kShadowSamplingNoCompare;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_EnableRandomWrite = false;
    bool m_CreatedFromScript = false;
    bool m_DepthResolveTarget = false;
    bool m_InvertProjection = true;
    bool m_SampleableDepth = false;
    TextureID m_SecondaryTexID;
    RenderSurfaceHandle m_ColorSurface;
    RenderSurfaceHandle m_ResolvedColorSurface;
    RenderSurfaceHandle m_DepthSurface;
    int32_t m_AccountedMemory = 0;
    int32_t m_CreatedSamples = 1;
    bool m_CreatedMipMap = false;
    bool m_InList = false;
};

// rt->Create() when the device renders to textures; rt when it then has a surface, else null.
RenderTexture* EnsureRenderTextureIsCreated(RenderTexture* rt);

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    int32_t depth = m_DepthFormat, color = m_ColorFormat;
    transfer.Transfer(depth, "m_DepthFormat");
    transfer.Transfer(color, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (TransferFunction::IsReading())
    {
        // Out-of-range formats from a file become the defaults (AwakeFromLoad fixes the sizes).
        m_DepthFormat = depth >= 0 && depth <= kDepthFormat24 ? static_cast<DepthBufferFormat>(depth) : kDepthFormat24;
        m_ColorFormat = color >= 0 && color < kRTFormatCount ? static_cast<RenderTextureFormat>(color) : kRTFormatARGB32;
    }
}
