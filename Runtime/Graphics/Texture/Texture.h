#pragma once

#include <map>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"

class GfxDevice;
class SharedTextureData;

// The abstract base of every texture (class 27): the device handle, the sampler settings and
// the little state the device needs to sample, plus three process-wide controls (master texture
// limit, anisotropy policy and bounds) and the map from device handles back to textures.
//
// Threads: main thread, like every object; the handle is made in the constructor, which the
// loading thread may run (CreateTextureID is thread-safe).
class Texture : public NamedObject
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Texture, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum AnisotropicFiltering : int32_t { kAnisoOff = 0, kAnisoPerTexture = 1, kAnisoForced = 2 };

    Texture(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // ---- virtual operations added by Texture, in slot order ----
    virtual TextureDimension GetDimension() const = 0;
    virtual ShadowSamplingMode GetShadowSamplingMode() const { return kShadowSamplingNoCompare; }
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool IsNPOTAllowed() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int CountMipmaps() const { return m_MipCount; }
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;
    virtual bool ExtractImageImpl(ImageReference* dst, ImageReference::BlitMode mode, bool useSourceMipLevel, int imageIndex) = 0;

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    void MainThreadCleanup() override;
    void Reset() override;
    void CheckConsistency() override;

    // ---- per texture: a changed value is stored and applied; an equal one does nothing ----
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetUsageMode(TextureUsageMode mode);
    void SetStoredColorSpace(TextureColorSpace space);
    void SetStoredColorSpaceNoDirtyNoApply(TextureColorSpace space) { m_ColorSpace = space; }

    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    TextureUsageMode GetUsageMode() const { return m_UsageMode; }
    TextureColorSpace GetStoredColorSpace() const { return m_ColorSpace; }
    // The stored colour space when the project renders in linear space, else linear (0).
    TextureColorSpace GetActiveTextureColorSpace() const;
    TextureSettings& GetSettings() { return m_TextureSettings; }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }

    TextureID GetTextureID() const { return m_TexID; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    intptr_t GetNativeTexturePtr();

    // Holders outside the registry (a download that produced the texture) count themselves;
    // the release from 1 to 0 destroys the object.
    void AddRef() { ++m_RefCount; }
    void Release();

    // ---- process-wide ----
    static void SetMasterTextureLimit(int limit, bool reloadAll);
    static int GetMasterTextureLimit();
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);
    // Procedural textures are reloaded by their materials (a module above this one), after the
    // other textures, by ReloadAll and by a master texture limit change that reloads.
    typedef void ProceduralReloadFunction(bool unload, bool load);
    static void SetProceduralReload(ProceduralReloadFunction* reload);
    // Sprites (a module above this one) keep UVs made from the device-side texture size, which a
    // reload may change: they are marked stale after every reload of all textures.
    typedef void SpriteReloadFunction();
    static void SetSpriteReload(SpriteReloadFunction* reload);
    static void SetAnisoLimit(AnisotropicFiltering mode);
    static AnisotropicFiltering GetAnisoLimit();
    static void SetGlobalAnisoLimits(int forcedMin, int maxAniso);

    // Handle -> texture (a 2D texture also enters its unscaled handle).
    typedef std::map<TextureID, Texture*> TextureIDMap;
    static TextureIDMap* s_TextureIDMap;
    static void RegisterTextureID(TextureID id, Texture* texture);
    static void UnregisterTextureID(TextureID id);
    static Texture* FindTextureByID(TextureID id);

protected:
    ~Texture() override;

    TextureSettings m_TextureSettings;
    TextureID m_TexID;
    SharedTextureData* m_TexData = nullptr;  // used by Texture2D and its subclasses only
    TextureUsageMode m_UsageMode = kTexUsageNone;
    TextureColorSpace m_ColorSpace = kTexColorSpaceLinear;
    int32_t m_RefCount = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_MipCount = 1;

private:
    static void ApplyAnisoPolicy(AnisotropicFiltering mode, bool force);
};

template<class TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// A read-back rectangle with a negative origin loses what lies left of or below 0 and starts
// there; its size is then cut to maxWidth x maxHeight.
inline void ClipReadRectangle(int& x, int& y, int& width, int& height, int maxWidth, int maxHeight)
{
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = width < maxWidth ? width : maxWidth;
    height = height < maxHeight ? height : maxHeight;
}

// Uploads `mipCount` levels of one image (largest first) to `id`: skips up to the master texture
// limit of top levels (never to a level below 8 pixels), then levels larger than the device's
// maximum; a texture too large even then becomes the 1 x 1 placeholder (ARGB32 FF 80 80 FF).
bool UploadTexture2DData(TextureID id, const uint8_t* data, size_t dataSize, int width, int height, int mipCount,
                         TextureFormat format, uint32_t uploadFlags, TextureUsageMode usageMode, TextureColorSpace colorSpace,
                         int masterTextureLimit, GfxDevice& device);
