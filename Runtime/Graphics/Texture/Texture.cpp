/*
 * Keeps the state shared by textures of every kind: the handle map, the master texture limit, the
 * anisotropy policy and the hooks that other modules install or receive. InitializeClass wires
 * these up and CleanupClass takes them down again, putting the controls back to their defaults. A
 * changed limit is stored first and then, if asked, ReloadAll unloads and uploads the loaded
 * textures, which read the new limit as they upload. A changed anisotropy policy only rewrites
 * sampler bounds and reapplies settings, with no pixel upload. UploadTexture2DData, at the end, is
 * the step that turns a chain of mip levels into one device upload.
 */
#include "Runtime/Graphics/Texture/Texture.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cursor.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS_HAS_INIT(Texture)
IMPLEMENT_OBJECT_SERIALIZE(Texture)

Texture::TextureIDMap* Texture::s_TextureIDMap = nullptr;

namespace
{
// Process-wide controls (main thread).
int gMasterTextureLimit = 0;
Texture::AnisotropicFiltering gAnisoPolicy = Texture::kAnisoPerTexture;
// Lower bound that applies in forced mode only; the per-texture mode starts at 1 and shares
// gMaxAniso as its upper bound.
int gForcedMinAniso = 9;
int gMaxAniso = 16;

// Every loaded texture, ordered by instance id.
dynamic_array<Object*> LoadedTextures()
{
    // The list lives in temporary memory, so it is meant for immediate use within the caller.
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(CLASS_Texture, textures, true);
    return textures;
}
}

Texture::Texture(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // The handle exists from construction on, before there is anything on the device;
    // MainThreadCleanup gives it back, not the destructor.
    m_TexID = GfxDevice::CreateTextureID();
}

Texture::~Texture() = default;

namespace
{
Object* MakeBlitTexture() { return LowerResBlitTexture::CreateFromCode(); }

// The cursor registry keys its textures by their device handle; only textures reach it.
Cursors::TextureIDValue CursorTextureID(Object& texture)
{
    return (Cursors::TextureIDValue) static_cast<Texture&>(texture).GetTextureID().m_ID;
}

// A lost device context takes every device copy with it: the device's resource reload brings
// them back from the textures' data.
void ReloadEveryTexture() { Texture::ReloadAll(true, true, false); }

// A quality level's anisotropic mode (off, per texture, forced) becomes the policy of every texture.
void SetAnisoPolicyOfQualityLevel(int mode) { Texture::SetAnisoLimit(static_cast<Texture::AnisotropicFiltering>(mode)); }
}

void Texture::InitializeClass()
{
    // A second call keeps the existing map and its entries.
    if (s_TextureIDMap == nullptr)
        s_TextureIDMap = new TextureIDMap();
    SetBlitTextureFactory(&MakeBlitTexture);
    Cursors::SetTextureIDQuery(&CursorTextureID);
    // On reload the textures are unloaded and uploaded without forcing, so those that refuse an
    // ordinary unload keep their state.
    GfxDevice::SetCommonReloadHandlers(&ReloadEveryTexture, &RenderTexture::ReleaseAll);
    // The current quality level reaches every loaded texture: its anisotropic mode sets their
    // sampling, its texture limit reloads them at that resolution (full, half, quarter, ...).
    QualitySettings::Targets& quality = QualitySettings::EditTargets();
    quality.setAnisoLimit = &SetAnisoPolicyOfQualityLevel;
    quality.setMasterTextureLimit = &Texture::SetMasterTextureLimit;
}

void Texture::CleanupClass()
{
    // The hooks are cleared first, so a quality change can no longer reach the controls reset
    // below.
    QualitySettings::Targets& quality = QualitySettings::EditTargets();
    quality.setAnisoLimit = nullptr;
    quality.setMasterTextureLimit = nullptr;
    // The next start takes the limit and the anisotropic mode from its own quality level.
    gMasterTextureLimit = 0;
    gAnisoPolicy = kAnisoPerTexture;
    gForcedMinAniso = 9;
    gMaxAniso = 16;
    // TextureSettings holds its own copy of the bounds, so resetting the variables above would not
    // be enough. Loaded textures are not reapplied here.
    TextureSettings::SetAnisoLimits(1, gMaxAniso);
    GfxDevice::SetCommonReloadHandlers(nullptr, nullptr);
    SetBlitTextureFactory(nullptr);
    Cursors::SetTextureIDQuery(nullptr);
    delete s_TextureIDMap;
    s_TextureIDMap = nullptr;
}

void Texture::RegisterTextureID(TextureID id, Texture* texture)
{
    // Calls outside the span between InitializeClass and CleanupClass are ignored, as are invalid
    // handles. Registering a handle again replaces its texture, so repeated uploads may call this
    // freely.
    if (s_TextureIDMap != nullptr && id.IsValid())
        (*s_TextureIDMap)[id] = texture;
}

void Texture::UnregisterTextureID(TextureID id)
{
    // Erasing an absent handle does nothing, so a texture that was never registered can be cleaned
    // up the same way.
    if (s_TextureIDMap != nullptr)
        s_TextureIDMap->erase(id);
}

Texture* Texture::FindTextureByID(TextureID id)
{
    if (s_TextureIDMap == nullptr)
        return nullptr;
    auto it = s_TextureIDMap->find(id);
    return it == s_TextureIDMap->end() ? nullptr : it->second;
}

void Texture::MainThreadCleanup()
{
    // The map entry goes before the handle is freed; otherwise a lookup could still return this
    // object for a handle it no longer owns.
    UnregisterTextureID(m_TexID);
    GfxDevice::FreeTextureID(m_TexID);
    m_TexID = TextureID();
    Super::MainThreadCleanup();
}

void Texture::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
    m_UsageMode = kTexUsageNone;
    m_ColorSpace = kTexColorSpaceLinear;
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

TextureColorSpace Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : kTexColorSpaceLinear;
}

void Texture::ApplySettings()
{
    // The dimension, mip and shadow arguments come from virtual methods, so one body serves the
    // subclasses that have a single device handle.
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(), GetShadowSamplingMode());
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    // The comparison is exact; a NaN bias differs even from itself and would be applied on each
    // call.
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetUsageMode(TextureUsageMode mode)
{
    if (m_UsageMode == mode)
        return;
    // Only the sampler state is refreshed here. Pixels already on the device keep the mode they
    // were uploaded with until the next upload.
    m_UsageMode = mode;
    ApplySettings();
}

void Texture::SetStoredColorSpace(TextureColorSpace space)
{
    if (m_ColorSpace == space)
        return;
    m_ColorSpace = space;
    ApplySettings();
}

intptr_t Texture::GetNativeTexturePtr()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? device->GetNativeTexturePointer(m_TexID) : 0;
}

void Texture::Release()
{
    // The old count is tested: 2 becomes 1 and the object stays, 1 becomes 0 and it is destroyed.
    // Nothing may touch the object after that.
    if (m_RefCount-- == 1)
        DestroySingleObject(this);
}

// ---- process-wide controls ----

int Texture::GetMasterTextureLimit() { return gMasterTextureLimit; }

namespace
{
Texture::ProceduralReloadFunction* gProceduralReload = nullptr;
Texture::SpriteReloadFunction* gSpriteReload = nullptr;
}

void Texture::SetProceduralReload(ProceduralReloadFunction* reload) { gProceduralReload = reload; }
void Texture::SetSpriteReload(SpriteReloadFunction* reload) { gSpriteReload = reload; }

void Texture::SetMasterTextureLimit(int limit, bool reloadAll)
{
    if (limit == gMasterTextureLimit)
        return;
    // Stored before the reload because the uploads ask GetMasterTextureLimit for it. Without
    // reloadAll, only later uploads use the new value.
    gMasterTextureLimit = limit;
    if (reloadAll)
        ReloadAll(true, true, false);
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    dynamic_array<Object*> textures = LoadedTextures();
    dynamic_array<int> ids(kMemTempAlloc);
    // Ids are collected up front, since a raw pointer from the list could dangle once an upload
    // destroys its object.
    for (Object* object : textures)
        ids.push_back(object->GetInstanceID());
    // Resolved again through the id: an upload may destroy another texture (a reload from disk).
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        // Textures destroyed along the way resolve to null and are skipped; procedural ones are
        // left to the hook after the loop.
        if (object == nullptr || object->GetClassID() == CLASS_ProceduralTexture)
            continue;
        Texture* texture = static_cast<Texture*>(object);
        if (unload)
            texture->UnloadFromGfxDevice(forceUnloadAll);
        if (load)
            texture->UploadToGfxDevice();
    }
    if (gProceduralReload != nullptr)
        gProceduralReload(unload, load);
    if (gSpriteReload != nullptr)
        gSpriteReload();
}

Texture::AnisotropicFiltering Texture::GetAnisoLimit() { return gAnisoPolicy; }

void Texture::SetAnisoLimit(AnisotropicFiltering mode) { ApplyAnisoPolicy(mode, false); }

void Texture::ApplyAnisoPolicy(AnisotropicFiltering mode, bool force)
{
    // SetGlobalAnisoLimits passes force because the bounds may change while the mode stays equal.
    if (mode == gAnisoPolicy && !force)
        return;
    gAnisoPolicy = mode;
    switch (mode)
    {
        // With the default bounds, off gives 1..1, forced gives 9..16 and per texture gives 1..16.
        case kAnisoOff: TextureSettings::SetAnisoLimits(1, 1); break;
        case kAnisoForced: TextureSettings::SetAnisoLimits(gForcedMinAniso, gMaxAniso); break;
        default: TextureSettings::SetAnisoLimits(1, gMaxAniso); break;
    }
    // The limits are set before this loop so that each texture is reapplied under the new ones.
    // Procedural textures are included, as only sampler state changes.
    for (Object* object : LoadedTextures())
        static_cast<Texture*>(object)->ApplySettings();
}

void Texture::SetGlobalAnisoLimits(int forcedMin, int maxAniso)
{
    // Here -1 asks for the default. It is replaced before the comparison, so (-1, -1) with the
    // defaults in force returns without touching a texture.
    if (forcedMin == -1)
        forcedMin = 9;
    if (maxAniso == -1)
        maxAniso = 16;
    if (forcedMin == gForcedMinAniso && maxAniso == gMaxAniso)
        return;
    gForcedMinAniso = forcedMin;
    gMaxAniso = maxAniso;
    ApplyAnisoPolicy(gAnisoPolicy, true);
}

// ---- upload ----

bool UploadTexture2DData(TextureID id, const uint8_t* data, size_t dataSize, int width, int height, int mipCount,
                         TextureFormat format, uint32_t uploadFlags, TextureUsageMode usageMode, TextureColorSpace colorSpace,
                         int masterTextureLimit, GfxDevice& device)
{
    // At least one level must remain, and the skip is backed off until both sides are 8 or more.
    // For 64 x 16 with 7 levels and limit 2, level 2 is 16 x 4, so base drops to 1 and the upload
    // starts at 32 x 8.
    int base = std::min(masterTextureLimit, mipCount - 1);
    while (base >= 1 && ((width >> base) < 8 || (height >> base) < 8))
        --base;
    int skipped = 0;
    size_t skippedBytes = 0;
    auto skipLevel = [&] {
        // The level's bytes are added before the size is halved, so skippedBytes is the offset of
        // the next level.
        skippedBytes += CalculateImageSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        ++skipped;
    };
    while (skipped < base)
        skipLevel();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // Runs after the limit's skip and may go below 8 pixels, but it also leaves the last level in
    // place.
    while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
        skipLevel();
    // Reached when the last level is still too large, as with a single-level 4096 x 4096 image on
    // a device whose maximum is 2048.
    if (width > maxSize || height > maxSize)
    {
        static const uint8_t kPlaceholder[4] = {0xFF, 0x80, 0x80, 0xFF};
        device.UploadTexture2D(id, kTexDim2D, kPlaceholder, sizeof(kPlaceholder), 1, 1, kTexFormatARGB32, 1, uploadFlags,
                               usageMode, colorSpace);
        return true;
    }
    // Guards the unsigned subtraction: skipping past the end gives 0 instead of wrapping round.
    // The device takes an int, hence the cap.
    const size_t remaining = skippedBytes <= dataSize ? dataSize - skippedBytes : 0;
    device.UploadTexture2D(id, kTexDim2D, data + skippedBytes, static_cast<int>(std::min<size_t>(remaining, INT32_MAX)), width,
                           height, format, mipCount - skipped, uploadFlags, usageMode, colorSpace);
    return true;
}
