#pragma once

#include <cstdint>

#include "External/ProceduralMaterials/SubstanceTypes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/PPtrTransfer.h"

class ProceduralMaterial;
class ProceduralTexture;

// Which stored output format a texture asks for.
enum SubstanceOutputFormat : int
{
    kSubstanceCompressedWithAlpha = 0,
    kSubstanceRAWWithAlpha = 1,
    kSubstanceCompressedNoAlpha = 2,
    kSubstanceRAWNoAlpha = 3,
};

// Normal-map usage modes of the texture base (3 becomes 4 at run time).
enum : int
{
    kTexUsageNormalmapPlain = 3,
    kTexUsageNormalmapRG = 4,
};

// Upload states of a procedural texture.
enum ProceduralUploadState : int
{
    kProceduralNothingUploaded = 0,
    kProceduralPlaceholderUploaded = 1,
    kProceduralBakedUploaded = 3,
    kProceduralGeneratedUploaded = 4,
};

// Runtime flags of the texture data record.
enum : uint32_t
{
    kProceduralDeviceTexture = 2,
    kProceduralAwaitingClone = 4,
    kProceduralCloneCleared = 8,
};

// The texture format of an engine pixel format (0 RAW RGBA, 1, 7, 11, 17 the block formats);
// false for any other value (then RGBA).
bool SubstancePixelFormatToTextureFormat(int pixelFormat, TextureFormat& format);

// A texture's generation parameters and run-time state, copied into the material's data and
// carried to the procedural worker (a plain record).
struct ProceduralTextureData
{
    int texture = 0;  // instance id of the ProceduralTexture it describes
    int type = 0;     // "Type"
    uint32_t runtimeFlags = 0;
    int alphaSource = 0;  // "AlphaSource"
    uint32_t sourceOutputIdentifier = 0;  // written only while packing
    TextureFormat textureFormat = static_cast<TextureFormat>(0);
    int format = 0;  // "Format", SubstanceOutputFormat
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int mipmaps = 0;
    uint64_t substanceTextureUID = 0;  // low: shuffled identifier, high: output identifier
    uint64_t alphaSourceUID = 0;
    int uploadState = kProceduralNothingUploaded;
    bool hasBeenGenerated = false;
    int recordedUsageMode = 0;

    void CopyFromData(const ProceduralTextureData& other) { *this = other; }
    // The texture's own record, with has-been-generated and the usage mode of now; null resets.
    void CopyFromTexture(ProceduralTexture* texture);
    ProceduralTexture* GetProceduralTexture() const;

    uint32_t GetOutputIdentifier() const { return static_cast<uint32_t>(substanceTextureUID >> 32); }
    uint32_t GetShuffledIdentifier() const { return static_cast<uint32_t>(substanceTextureUID); }
    void SetSubstanceShuffledUID(uint32_t uid) { substanceTextureUID = (substanceTextureUID & 0xFFFFFFFF00000000ull) | uid; }
    uint32_t GetAlphaSourceOutputIdentifier() const { return static_cast<uint32_t>(alphaSourceUID >> 32); }
    uint32_t GetAlphaSourceShuffledIdentifier() const { return static_cast<uint32_t>(alphaSourceUID); }
    void SetAlphaSourceShuffledUID(uint32_t uid) { alphaSourceUID = (alphaSourceUID & 0xFFFFFFFF00000000ull) | uid; }
};

// One output of a procedural material (class 186): a 2D texture whose pixels are generated on
// the procedural worker and uploaded here, or uploaded from pixels baked into the asset. Shows a
// 1 x 1 placeholder until either arrives.
//
// Threads: main thread, except AwakeFromLoadThreaded (loading thread, before AwakeFromLoad).
class ProceduralTexture : public Texture
{
    REGISTER_DERIVED_CLASS(ProceduralTexture, Texture)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct TextureParameters
    {
        int width = 0;
        int height = 0;
        int mipLevels = 0;
        int textureFormat = 62;

        DECLARE_SERIALIZE(TextureParameters)
    };

    ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_UploadedWidth; }
    int GetDataHeight() const override { return m_UploadedHeight; }
    bool HasMipMap() const override { return m_UploadedMipmaps != 1; }
    int CountMipmaps() const override { return m_UploadedMipmaps; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;
    bool ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool useSourceMipLevel, int imageIndex) override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return false; }
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;

    // One generated result; the caller keeps the result's pixel buffer.
    void UploadSubstanceTexture(SubstanceTexture_& result);
    void UploadBakedTexture();
    void UploadWaitingTexture();
    void RemoveTexture();
    void FixNormalUsageAndFormatAtRuntime();
    void Invalidate();

    ProceduralTexture* Clone(ProceduralMaterial* owner);
    void AwakeClone();
    void SetOwner(ProceduralMaterial* owner)
    {
        if (m_Owner == nullptr)
            m_Owner = owner;
    }
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    // A texture can outlive its material (script code keeps it): the material's clean-up lets go
    // of it, so no query reads a destroyed owner.
    void ForgetOwner(const ProceduralMaterial* owner)
    {
        if (m_Owner == owner)
            m_Owner = nullptr;
    }
    void OnSyncMaterial(ProceduralTextureData& data);

    // The region is not used: the whole top level goes to `out`, which must hold `outCount`
    // pixels; a count other than the baked width x height is refused.
    bool GetPixels32(int x, int y, int width, int height, ColorRGBA32* out, size_t outCount) const;

    int GetProceduralOutputType() const { return m_TextureData.type; }
    bool HasAlpha() const { return m_TextureData.format < 2; }
    bool HasBeenGenerated() const { return m_TextureData.uploadState == kProceduralGeneratedUploaded; }
    TextureFormat GetFormat() const;

    ProceduralTextureData& GetTextureData() { return m_TextureData; }
    const ProceduralTextureData& GetTextureData() const { return m_TextureData; }
    dynamic_array<uint8_t>& GetBakedData() { return m_BakedData; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    TextureFormat GetUploadedFormat() const { return m_UploadedFormat; }
    TextureID GetSourceTextureID() const { return m_SourceTextureID; }
    PPtr<ProceduralMaterial> GetSubstanceMaterialPPtr() const { return m_SubstanceMaterial; }
    void SetSubstanceMaterialPPtr(PPtr<ProceduralMaterial> material) { m_SubstanceMaterial = material; }

protected:
    ~ProceduralTexture() override;

private:
    TextureColorSpace UploadColorSpace() const;
    void Register();

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    ProceduralMaterial* m_Owner = nullptr;
    int m_UploadedWidth = 0;
    int m_UploadedHeight = 0;
    int m_UploadedMipmaps = 0;
    TextureFormat m_UploadedFormat = static_cast<TextureFormat>(62);
    dynamic_array<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    TextureID m_SourceTextureID;
    ProceduralTextureData m_TextureData;
};

template<class TransferFunction>
void ProceduralTexture::TextureParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
    transfer.Transfer(mipLevels, "mipLevels");
    transfer.Transfer(textureFormat, "textureFormat");
}

template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (m_TextureData.format > 3)
            m_TextureData.format = 0;
        return;
    }
    else
    {
        transfer.Transfer(m_TextureData.substanceTextureUID, "m_SubstanceTextureUID");
        transfer.Transfer(m_TextureData.type, "Type");
        transfer.Transfer(m_TextureData.alphaSource, "AlphaSource");
        transfer.Transfer(m_TextureData.alphaSourceUID, "m_AlphaSourceUID");
        transfer.Transfer(m_TextureData.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
        transfer.Transfer(m_TextureData.alphaSourceIsInverted, "m_AlphaSourceIsInverted");
        transfer.Align();
        transfer.Transfer(m_TextureData.mipmaps, "m_Mipmaps");
        transfer.Transfer(m_TextureData.format, "Format");
        if constexpr (TransferFunction::IsReading())
            if (m_TextureData.format > 3)
                m_TextureData.format = 0;
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_BakedData, "m_BakedData");
        transfer.Align();
        transfer.Transfer(m_BakedParameters, "m_BakedParameters");
        int usage = m_UsageMode;
        transfer.Transfer(usage, "m_LightmapFormat");
        m_UsageMode = static_cast<TextureUsageMode>(usage);
        int colorSpace = m_ColorSpace;
        transfer.Transfer(colorSpace, "m_ColorSpace");
        m_ColorSpace = static_cast<TextureColorSpace>(colorSpace);
    }
}
