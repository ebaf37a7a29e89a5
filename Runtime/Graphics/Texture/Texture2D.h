#pragma once

#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/StreamingInfo.h"

struct FileTextureUploadInstruction;

// The 2D texture with CPU pixels (a Cubemap is one with six images). Creation, pixel access,
// read-back from the active render target, mip rebuilding and the upload, with rescaled or
// padded device copies where the device cannot take the data's size. A texture that is not
// readable drops its CPU copy after the upload. Main thread, except the reading transfer and
// AwakeFromLoadThreaded on the loading thread.
class Texture2D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture2D, Texture)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum CreationFlags : uint32_t
    {
        kMipmapMask = 0x01,
        kUploadFlag04 = 0x08,
        kDontInitializeData = 0x10,
        kKeepDeviceCopies = 0x20,
        kNoPixelData = 0x40,
    };
    enum UploadFlags : uint32_t
    {
        kUploadAlways = 0x01,
        kUploadCreate = 0x02,
        kUploadFromCreationFlag = 0x04,
        kUploadReadable = 0x10,
    };

    Texture2D(MemLabelIdentifier label, ObjectCreationMode mode);

    // ---- virtual operations added by Texture2D, in slot order ----
    virtual void UploadTexture(bool forceCreate);
    virtual void UpdateFileTextureUploadInstruction(FileTextureUploadInstruction* instruction);
    virtual AsyncFence GetAsyncFence() const { return m_UploadFence; }
    virtual TextureFormat GetDataFormat() const { return m_TextureFormat; }
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                             intptr_t nativeTexture);
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();

    // ---- Texture ----
    TextureDimension GetDimension() const override { return m_TextureDimension; }
    TextureID GetUnscaledTextureID() const override { return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool IsNPOTAllowed() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;
    bool ExtractImageImpl(ImageReference* dst, ImageReference::BlitMode mode, bool useSourceMipLevel, int imageIndex) override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    void MainThreadCleanup() override;
    void Reset() override;
    int GetRuntimeMemorySize() const override { return static_cast<int>(sizeof(*this)); }

    // ---- creation ----
    bool ResizeWithFormat(int width, int height, TextureFormat format, int mipmapFlag);
    TextureFormat GetTextureFormat() const;
    int GetImageCount() const { return m_TexData != nullptr ? m_TexData->GetImageCount() : 0; }
    SharedTextureData* GetTextureData() const { return m_TexData; }
    size_t GetImageSize() const { return m_TexData != nullptr ? m_TexData->GetImageSize() : 0; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUnreloadable() const { return m_IsUnreloadable; }
    // Contents that live only on the device (a font atlas): the texture cannot be rebuilt from a
    // CPU copy after the device loses it.
    void SetIsUnreloadable(bool unreloadable) { m_IsUnreloadable = unreloadable; }
    bool IsUploaded() const { return m_TextureUploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledTextureUploaded; }
    uint32_t GetCreationFlags() const { return m_CreationFlags; }
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    void SetStreamData(const StreamingInfo& info) { m_StreamData = info; }
    // Drops the CPU pixels but keeps their size, format and mips: the record then names `info`
    // for them (tools that write streamed textures).
    void SetStreamedPixels(const StreamingInfo& info);

    // ---- pixels (x, y from the bottom-left; image 0 unless a cube face) ----
    ColorRGBAf GetPixel(int image, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int image, float u, float v) const;
    bool GetPixels(int x, int y, int width, int height, int mip, ColorRGBAf* out, int image) const;
    bool GetPixels(int x, int y, int width, int height, int mip, ColorRGBA32* out, int image) const;
    bool GetPixels32(int mip, ColorRGBA32* out, int outCount) const;
    void SetPixel(int image, int x, int y, const ColorRGBAf& color);
    void SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mip, int image);
    void SetPixels32(int mip, const ColorRGBA32* colors, int count);
    void SetPixels32(int x, int y, int width, int height, int mip, const ColorRGBA32* colors);
    bool LoadRawTextureData(const void* data, size_t size);
    bool GetWriteImageReference(ImageReference* out, int image, int mip);
    void ReadPixels(int image, int x, int y, int width, int height, int destX, int destY, bool flipped, bool computeMipMap);
    // Whether scripts may read the screen back: a texture downloaded without the host's
    // cross-domain authorisation would clear it. Downloads here are always authorised (their
    // security policy is 1), so it stays set.
    static bool s_ScreenReadAllowed;
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void Compress(bool highQuality);
    bool ExtractImageInternal(ImageReference* dst, ImageReference::BlitMode mode, bool useSourceMipLevel, int image) const;

    // ---- loading ----
    bool CreateFileTextureUploadInstruction();
    static void ConvertTextureEndianessRead(TextureFormat format, uint8_t* data, size_t byteCount);

    // Why the last record read was refused (empty when it was accepted); tests and the loader.
    const char* GetLastLoadError() const { return m_LastLoadError; }

    // Makes the pixel data this texture's own (copied when another holder shares it).
    void UnshareTextureData();

protected:
    ~Texture2D() override;

    void ReleaseTextureData();
    void DeleteGfxTexture();
    void UpdatePOTStatus();
    bool CheckHasPixelData() const;
    // Builds the device copies: main and unscaled (both the pixel data itself when not needed).
    void CreateScaledAndPaddedData(SharedTextureData** main, SharedTextureData** unscaled);
    bool InitTextureInternal(int width, int height, TextureFormat format, size_t imageSize, int flags, int imageCount,
                             int mipCount);
    // Checks a read record against the rules of a sound record; names the fault or null.
    const char* ValidateReadRecord(int width, int height, size_t imageSize, TextureFormat format, int mipCount,
                                   int imageCount, unsigned byteCount) const;
    // The stream must name a file of the data folder or of a mounted archive, of the images' size.
    const char* ValidateStreamData(uint64_t expectedSize) const;
    void ReportRefusedRecord() const;
    // A refused record leaves no size, no levels and no stream; the refusal is reported.
    void RefuseReadRecord();
    // The size and format of a record that passed its checks, with pixel data made for its
    // images (its buffer only when `allocate`); a record of no images has no format.
    void SetReadImages(int width, int height, TextureFormat format, uint32_t imageSize, int imageCount, int mipCount, bool allocate);

    template<class TransferFunction>
    void TransferReadRecord(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferWriteRecord(TransferFunction& transfer);

    TextureDimension m_TextureDimension = kTexDimNone;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    TextureFormat m_TextureFormat = static_cast<TextureFormat>(-1);
    int32_t m_GLWidth = 0;
    int32_t m_GLHeight = 0;
    uint32_t m_CreationFlags = 0;
    bool m_IsPowerOfTwo = true;
    bool m_TextureUploaded = false;
    bool m_UnscaledTextureUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_IsUnreloadable = false;
    TextureID m_UnscaledTexID;
    StreamingInfo m_StreamData;
    AsyncFence m_UploadFence;
    const char* m_LastLoadError = nullptr;
};

// Writes `src` into `dst` converting the format, scaled by `mode`; a Copy also repeats the last
// column and row of what it wrote to the edges of `dst` (the padded device copies).
void ExtractTextureLevel(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode);

// One level of pixel data (width x height of `format`, rows as stored) as a view the blitters
// read: in place for an image format; a compressed level is decoded into `decoded` (RGBA32, its
// edges rounded up to whole blocks) and the view is clipped to the level. False when the level
// has no decoder here (DXT, Crunch, ATC, the EAC formats) or no pixels.
bool GetReadableLevelImage(const uint8_t* level, int width, int height, TextureFormat format, Image& decoded,
                           ImageReference& view);

// One level of a scaled or padded device copy (Texture2D's own and the streamed textures'
// conversions) from one level of the pixel data. A padded copy of compressed data keeps the
// format: the source's blocks go in whole and the rest of the level is zero. Any other copy
// blits the source, decoded first when compressed: bilinear-scaled, or copied with its last
// column and row repeated to the level's edges. False when the source cannot be read.
bool ExtractMipLevel(const uint8_t* src, int srcWidth, int srcHeight, TextureFormat srcFormat, uint8_t* dst, int dstWidth,
                     int dstHeight, TextureFormat dstFormat, bool scale);

// Messages of the record checks (the object's name is logged with them).
extern const char* const kTextureRecordRefusedMessage;
// What pixel access of a texture without CPU pixels reports (the texture's name for %s); the
// script bindings raise it.
extern const char* const kTextureNotReadableMessage;

#include "Runtime/Graphics/Texture/Texture2DTransfer.h"
