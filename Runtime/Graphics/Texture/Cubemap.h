#pragma once

#include <vector>

#include "Runtime/Graphics/Texture/Texture2D.h"

// The six-faced texture (class 89): a Texture2D whose pixel data holds six square faces (+X,
// -X, +Y, -Y, +Z, -Z), each with the same mip chain. Main thread.
class Cubemap : public Texture2D
{
    REGISTER_DERIVED_CLASS(Cubemap, Texture2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    Cubemap(MemLabelIdentifier label, ObjectCreationMode mode);

    TextureDimension GetDimension() const override { return kTexDimCUBE; }
    void UploadTexture(bool forceCreate) override;
    void UpdateFileTextureUploadInstruction(FileTextureUploadInstruction* instruction) override;
    // Faces must be square powers of two; the image count argument is ignored (always 6).
    bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                     intptr_t nativeTexture) override;
    void RebuildMipMap() override;
    // Blends the texels along the twelve cube edges of every level (script SmoothEdges), in
    // linear space for sRGB data; nothing without mipmaps or with width 0. Apply uploads it.
    void FixupEdges(int fixupWidth);

    const std::vector<PPtr<Texture2D>>& GetSourceTextures() const { return m_SourceTextures; }
    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

protected:
    ~Cubemap() override = default;

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;  // an authoring record: stored, never used
};

// The asynchronous upload's cube entry: forwards to the device with the width as face size.
bool UploadCubemapData(TextureID id, const uint8_t* data, size_t dataSize, size_t faceSize, int width, int height, int mipCount,
                       TextureFormat format, uint32_t uploadFlags, TextureColorSpace colorSpace, GfxDevice& device);

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}
