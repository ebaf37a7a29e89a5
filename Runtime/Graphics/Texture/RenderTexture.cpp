/*
 * Holds the settings of a render texture and turns them into device surfaces. The setters work
 * only while no surfaces exist; Create then fits the size to the device, checks support, chooses
 * the sample count and has CreateSurfaces build a colour and a depth surface, plus a resolve
 * surface where multisampled colour can't be sampled. DestroySurfaces undoes this, so a texture
 * can be released, changed and created again. A global list of awakened textures serves
 * ReleaseAll, and the installed hooks let cameras hear of surfaces going away.
 */
#include "Runtime/Graphics/Texture/RenderTexture.h"

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/RenderTargetHooks.h"
#include "Runtime/Graphics/Texture/RenderTextureMap.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS_HAS_INIT(RenderTexture)
IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

namespace
{
// Every render texture that woke, in creation order (main thread).
std::vector<RenderTexture*>* gRenderTextures = nullptr;
// Starts with null members, so callers test each hook before calling it.
RenderTargetHooks gHooks;

GfxDevice* Device() { return GetUncheckedGfxDevice(); }

// The sizes of the settings are refused alike once the surfaces exist.
bool RefuseWhenCreated(const RenderTexture& rt, const char* message)
{
    // This test makes Release the way to change a setting: it drops the surfaces, the setter then
    // works, and Create builds anew.
    if (!rt.IsCreated())
        return false;
    ErrorStringObject(message, rt.GetInstanceID());
    return true;
}

// The surface flags of a render texture made from script: the two owner bits say "script".
constexpr uint32_t kScriptOwnedSurface = 0x02;
constexpr uint32_t kKeepAllButOwnerBits = ~0x03u;
// The smallest side a too large power-of-two size is halved down to, and the most samples.
constexpr int kSmallestFittedSide = 4;
constexpr int kMostSamples = 8;

// A size the device takes: positive sides, cube maps square powers of two, a power-of-two size
// the device refuses halved until it takes it (not below 4 x 4). False, logged, when none fits.
bool FitSizeToDevice(GfxDevice& device, const GraphicsCaps& caps, TextureDimension dimension, RenderTextureFormat colorFormat,
                     DepthBufferFormat depthFormat, int id, int32_t& width, int32_t& height)
{
    if (width < 1 || height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    if (dimension == kTexDimCUBE && (!IsPowerOfTwo(width) || width != height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height", id);
        return false;
    }
    // The size is left alone when the device takes it as it stands; the steps below deal only with
    // sizes it refused.
    if (device.IsRenderTargetConfigValid(width, height, colorFormat, depthFormat))
        return true;
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
    {
        ErrorStringObject("RenderTexture.Create failed: requested size is too large.", id);
        return false;
    }
    // Halving stops at 4, so a device limit below that is refused before the loop starts.
    if (caps.maxRenderTextureSize < kSmallestFittedSide)
    {
        ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", id);
        return false;
    }
    // Each side is halved and held at 4 separately, so the shape can change. If the device takes
    // sides up to 2048, 16384 x 16 becomes 8192 x 8, 4096 x 4 and then 2048 x 4. The caller's
    // width and height are references, so Create changes the texture's own size.
    while (!device.IsRenderTargetConfigValid(width, height, colorFormat, depthFormat) &&
           (width > kSmallestFittedSide || height > kSmallestFittedSide))
    {
        width = std::max(width / 2, kSmallestFittedSide);
        height = std::max(height / 2, kSmallestFittedSide);
    }
    return true;
}

// The format the surfaces take: the device's defaults stand in for the default formats.
RenderTextureFormat ResolvedFormat(GfxDevice& device, RenderTextureFormat colorFormat)
{
    if (colorFormat == kRTFormatDefaultHDR)
        return device.GetDefaultHDRRTFormat();
    if (colorFormat == kRTFormatDefault)
        return device.GetDefaultRTFormat();
    return colorFormat;
}

// The device supports the format, the size's shape and the dimension; false, logged, if not.
bool CheckSupported(const GraphicsCaps& caps, RenderTextureFormat format, RenderTextureFormat colorFormat, TextureDimension dimension,
                    bool pot, int id)
{
    if (!caps.supportsRenderTextureFormat[format] && !caps.supportsRenderTextureFormat[colorFormat])
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", id);
        return false;
    }
    // The caller works out `pot` after the size was fitted, so this judges the size that will
    // really be used.
    if (!pot && caps.npotRT == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    if (dimension == kTexDimCUBE && (!caps.hasRenderToCubemap || IsDepthRTFormat(colorFormat)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", id);
        return false;
    }
    if (dimension == kTexDim3D && (!caps.has3DTexture || !caps.hasRenderTo3D))
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", id);
        return false;
    }
    return true;
}

// Samples: the largest of s, s/2, s/4 ... that both the colour and the depth format take; 1
// without multisampling and for anything but a 2D texture.
int ChooseSamples(const GraphicsCaps& caps, int antiAliasing, RenderTextureFormat format, bool srgb, DepthBufferFormat depthFormat,
                  TextureDimension dimension)
{
    int samples = std::clamp(antiAliasing, 1, kMostSamples);
    if (caps.hasMultiSample && samples > 1)
    {
        // Each set has bit n on when n samples are supported. Asked for 8, with colour taking 2
        // and 4 (0x14) and depth taking 2 and 8 (0x104), the common set is 0x04: 8 and 4 fail and
        // 2 is chosen. With no common bit the loop ends at 1.
        const uint32_t colorSet = srgb ? caps.renderTextureSampleCountsSRGB[format] : caps.renderTextureSampleCounts[format];
        const uint32_t depthSet = caps.depthSampleCounts[depthFormat];
        while (samples > 1 && ((colorSet & depthSet) & (1u << samples)) == 0)
            samples /= 2;
    }
    else
        samples = 1;
    if (dimension != kTexDim2D)
        samples = 1;
    return samples;
}
}

// The hooks are copied, so the caller's struct needn't outlive the call, but the functions it
// points to must stay callable until replaced.
void SetRenderTargetHooks(const RenderTargetHooks* hooks) { gHooks = hooks != nullptr ? *hooks : RenderTargetHooks(); }
const RenderTargetHooks& GetRenderTargetHooks() { return gHooks; }

RenderTexture::RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode)
{
    // A second texture id lets the depth surface be sampled beside the colour one. It belongs to
    // this object for its whole life and is freed in the destructor, whether or not CreateSurfaces
    // used it.
    m_SecondaryTexID = GfxDevice::CreateTextureID();
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

RenderTexture::~RenderTexture() { GfxDevice::FreeTextureID(m_SecondaryTexID); }

void RenderTexture::InitializeClass()
{
    if (gRenderTextures == nullptr)
        gRenderTextures = new std::vector<RenderTexture*>();
    RenderTextureMap::Initialize();
}

void RenderTexture::CleanupClass()
{
    // Only the list goes, not the textures in it. Code that uses the list tests it for null, so a
    // texture cleaned up after this just skips removing itself.
    delete gRenderTextures;
    gRenderTextures = nullptr;
    RenderTextureMap::Cleanup();
}

void RenderTexture::Reset()
{
    Super::Reset();
    // Set after the base class's Reset so that clamping has the last word, as in the constructor.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

int RenderTexture::GetRuntimeMemorySize() const
{
    // The single-sample estimate is multiplied by the requested sample count, with at least 1 so
    // that an unset count doesn't give zero. The product is worked out in size_t and capped at
    // INT32_MAX to fit the int result.
    const size_t bytes = EstimateRenderTextureSize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension,
                                                   m_MipMap) *
                         static_cast<size_t>(std::max(m_AntiAliasing, 1));
    return static_cast<int>(std::min<size_t>(bytes, INT32_MAX));
}

// Derives texel size and mip count from the current size. The setters and AwakeFromLoad pass the
// requested mip setting, while Create passes what the surfaces really got. The vertical texel size
// comes out positive, which drops a sign set by CorrectVerticalTexelSize.
void RenderTexture::OnUpdateExtents(bool mipmapped)
{
    m_MipCount = 1;
    // A zero side would divide by zero, so the old texel sizes stay and the mip count is 1. A 256
    // x 128 texture gets 1/256 and 1/128.
    if (m_Width != 0 && m_Height != 0)
    {
        m_TexelSizeX = 1.0f / m_Width;
        m_TexelSizeY = 1.0f / m_Height;
        if (mipmapped)
            m_MipCount = CalculateMipMapCount3D(m_Width, m_Height, 1);
    }
}

// ---- settings ----

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated(*this, "Setting width of already created render texture is not supported!"))
        return;
    m_Width = width;
    OnUpdateExtents(m_MipMap);
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated(*this, "Setting height of already created render texture is not supported!"))
        return;
    m_Height = height;
    OnUpdateExtents(m_MipMap);
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (!RefuseWhenCreated(*this, "Setting volume depth of already created render texture is not supported!"))
        m_VolumeDepth = depth;
}

void RenderTexture::SetDimension(TextureDimension dim)
{
    if (!RefuseWhenCreated(*this, "Setting dimension of already created render texture is not supported!"))
        m_Dimension = dim;
}

// Answers for the current dimension: a cube or volume texture can be denied mips on a device that
// gives them to 2D ones.
bool RenderTexture::GetSupportedMipMapFlag(bool mipmap) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!mipmap || !caps.hasRenderTextureMipMaps)
        return false;
    if (m_Dimension == kTexDimCUBE && caps.noCubeRenderTextureMipMaps)
        return false;
    return m_Dimension != kTexDim3D || !caps.noVolumeRenderTextureMipMaps;
}

void RenderTexture::SetMipMap(bool mipmap)
{
    // What is stored is the supported answer, not the request, so the dimension should be set
    // first. Create asks again, since the dimension may have changed in between.
    if (!RefuseWhenCreated(*this, "Setting mipmap mode of already created render texture is not supported!"))
        m_MipMap = GetSupportedMipMapFlag(mipmap);
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (RefuseWhenCreated(*this, "Setting mipmap generation of already created render texture is not supported!"))
        return;
    // Only the mip and depth settings made so far are seen here, so set those before this one.
    // With both in place, a request for manual generation is turned into automatic, with a
    // warning.
    if (m_MipMap && m_DepthFormat != kDepthFormatNone && !generate)
    {
        DebugStringToFile("Mipmapped RenderTextures with manual mip generation can't have depth buffer", 0, __FILE__, __LINE__,
                          kLogModeWarning, GetInstanceID());
        generate = true;
    }
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGBReadWrite(bool srgb)
{
    if (RefuseWhenCreated(*this, "Setting sRGB mode of already created render texture is not supported!"))
        return;
    // The answer depends on the colour format stored at this moment; changing the format later
    // doesn't work it out again.
    m_SRGB = StoredSRGBReadWrite(srgb, m_ColorFormat);
}

// Static so that GetTempBuffer can predict what a texture will have stored and compare like with
// like. The request survives only in linear colour space and for a format other than the device's
// default HDR one; without a device, kRTFormatARGBHalf stands in for that format.
bool RenderTexture::StoredSRGBReadWrite(bool srgb, RenderTextureFormat color)
{
    GfxDevice* device = Device();
    const RenderTextureFormat hdr = device != nullptr ? device->GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    return srgb && GetActiveColorSpace() == kLinearColorSpace && color != hdr;
}

void RenderTexture::SetEnableRandomWrite(bool enable)
{
    if (!RefuseWhenCreated(*this, "Setting random write mode of already created render texture is not supported!"))
        m_EnableRandomWrite = enable;
}

void RenderTexture::SetDepthFormat(DepthBufferFormat format)
{
    if (RefuseWhenCreated(*this, "Setting depth format of already created render texture is not supported!"))
        return;
    // Valid values are 0 to 2; anything else is logged and the old format stays.
    if (static_cast<int>(format) >= 3 || static_cast<int>(format) < 0)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(RenderTextureFormat format)
{
    if (RefuseWhenCreated(*this, "Setting color format of already created render texture is not supported!"))
        return;
    // With a device, kRTFormatDefault is replaced before it is stored, so later tests of the
    // format, such as the HDR one in StoredSRGBReadWrite, see the real one.
    if (format == kRTFormatDefault && Device() != nullptr)
        format = Device()->GetDefaultRTFormat();
    if (static_cast<int>(format) >= kRTFormatCount || static_cast<int>(format) < 0)
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    m_ColorFormat = format;
    if (IsDepthRTFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (RefuseWhenCreated(*this, "Setting anti-aliasing of already created render texture is not supported!"))
        return;
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::SetShadowSamplingMode(ShadowSamplingMode mode)
{
    // Unlike the settings above, this may change while surfaces exist, so the new mode is sent on
    // through ApplySettings. For other colour formats the call does nothing.
    if (m_ColorFormat != kRTFormatShadowMap || mode == m_ShadowSamplingMode)
        return;
    m_ShadowSamplingMode = mode;
    ApplySettings();
}

// Brings the fields into a usable range whatever filled them, then derives the values that depend
// on them. It runs before Create, which relies on positive sides and a sample count from 1 to 8.
void RenderTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRTFormat(m_ColorFormat))
        m_MipMap = false;
    // Cube faces are square and the width decides: 256 x 128 becomes 256 x 256.
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || IsDepthRTFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // Waking can happen more than once; the flag keeps the texture from entering the list twice,
    // and MainThreadCleanup clears it.
    if (!m_InList && gRenderTextures != nullptr)
    {
        gRenderTextures->push_back(this);
        m_InList = true;
    }
    OnUpdateExtents(m_MipMap);
}

// ---- surfaces ----

bool RenderTexture::IsDepthOnly() const
{
    // True when the depth surface itself is what gets sampled. Without native support for the
    // format, the colour surface carries the values instead, and CreateSurfaces treats the texture
    // like any other.
    const GraphicsCaps& caps = GetGraphicsCaps();
    return (m_ColorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) ||
           (m_ColorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap);
}

// Builds the surfaces from the settings, or returns true at once when they exist, so callers such
// as GrabPixels can call it before each use. It returns false without a device or when a check
// fails.
bool RenderTexture::Create()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxDevice* device = Device();
    if (!caps.hasRenderToTexture || device == nullptr)
        return false;
    if (IsCreated())
        return true;
    // A resolve surface can be left over even when the texture doesn't count as created;
    // DestroySurfaces tests for that and clears it.
    DestroySurfaces();
    const int id = GetInstanceID();
    if (!FitSizeToDevice(*device, caps, m_Dimension, m_ColorFormat, m_DepthFormat, id, m_Width, m_Height))
        return false;
    const RenderTextureFormat format = ResolvedFormat(*device, m_ColorFormat);
    const bool pot = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!CheckSupported(caps, format, m_ColorFormat, m_Dimension, pot, id))
        return false;
    const bool depthOnly = IsDepthOnly();
    // A depth-only texture is sampled through its depth surface, so it can't do without one. The
    // 16-bit format is written into the setting and stays after a release.
    if (depthOnly && m_DepthFormat == kDepthFormatNone)
    {
        DebugStringToFile("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 "
                          "bit depth buffer.",
                          0, __FILE__, __LINE__, kLogModeWarning, id);
        m_DepthFormat = kDepthFormat16;
    }
    // This has to follow the depth format change above, because the depth format's own sample set
    // takes part in the choice.
    const int samples = ChooseSamples(caps, m_AntiAliasing, format, m_SRGB, m_DepthFormat, m_Dimension);
    // Mips need one sample and power-of-two sides: 1024 x 512 with 4 samples gets none, nor does
    // 1000 x 512 with 1.
    const bool mips = GetSupportedMipMapFlag(m_MipMap) && samples == 1 && pot;
    if (!CreateSurfaces(*device, caps, format, samples, mips, depthOnly))
    {
        ErrorStringObject("RenderTexture.Create failed", id);
        DestroySurfaces();
        return false;
    }
    m_CreatedSamples = samples;
    m_CreatedMipMap = mips;
    // The amount is remembered so that DestroySurfaces subtracts exactly what was added, even if
    // the estimate would differ by then.
    m_AccountedMemory = GetRuntimeMemorySize();
    device->AddRenderTextureMemory(m_AccountedMemory);
    RegisterTextureID(m_TexID, this);
    if (m_SampleableDepth)
        RegisterTextureID(m_SecondaryTexID, this);
    if (m_CreatedFromScript)
    {
        device->SetSurfaceFlags(m_ColorSurface, kScriptOwnedSurface, kKeepAllButOwnerBits);
        device->SetSurfaceFlags(m_DepthSurface, kScriptOwnedSurface, kKeepAllButOwnerBits);
    }
    device->SetRenderSurfaceName(m_ColorSurface.object, GetName());
    device->SetRenderSurfaceName(m_DepthSurface.object, GetName());
    // The map leads from a surface object back to this texture. DestroySurfaces removes the same
    // three entries, so a surface added here needs its removal there.
    RenderTextureMap::Update(m_ColorSurface.object, this);
    RenderTextureMap::Update(m_DepthSurface.object, this);
    RenderTextureMap::Update(m_ResolvedColorSurface.object, this);
    SetStoredColorSpaceNoDirtyNoApply(m_SRGB ? kTexColorSpaceSRGB : kTexColorSpaceLinear);
    // The real mip state has to be in place before ApplySettings, which reads the mip count. A
    // texture that asked for mips but got 4 samples has a count of 1 here and is set up without
    // them.
    OnUpdateExtents(mips);
    ApplySettings();
    return true;
}

bool RenderTexture::CreateSurfaces(GfxDevice& device, const GraphicsCaps& caps, RenderTextureFormat format, int samples, bool mips,
                                   bool depthOnly)
{
    // Which surface samples as the texture.
    const bool multisampledUnsampleable = samples > 1 && !caps.hasMultiSampleSampling;
    // An id left at its default means the surface isn't sampled. With 4 samples on a device that
    // can't sample multisampled textures, the colour surface gets no id; the resolve surface made
    // below takes m_TexID instead, and ResolveAntiAliasedSurface fills it.
    TextureID colorID, depthID;
    if (depthOnly)
        depthID = samples == 1 ? m_TexID : TextureID();
    else
    {
        if (!multisampledUnsampleable)
            colorID = m_TexID;
        // Depth can be sampled beside colour only for a single-sampled 2D texture with a depth
        // buffer, on a device that allows it. The result is kept in a member because Create and
        // ApplySettings must treat the second id accordingly.
        m_SampleableDepth = m_Dimension == kTexDim2D && samples == 1 && m_DepthFormat != kDepthFormatNone &&
                            caps.hasDepthTexture && !caps.noDepthTextureSampling;
        if (m_SampleableDepth)
            depthID = m_SecondaryTexID;
    }

    uint32_t colorFlags = 0;
    if (mips)
        colorFlags |= kColorMipmap;
    if (m_GenerateMips)
        colorFlags |= kColorAutoGenMips;
    if (m_SRGB)
        colorFlags |= kColorSRGB;
    if (m_EnableRandomWrite)
        colorFlags |= kColorRandomWrite;
    // With one sample, the colour surface lacks an id only in the depth-only case. A multisampled
    // one without an id doesn't get this flag unless the texture is depth-only.
    if ((!colorID.IsValid() && samples == 1) || depthOnly)
        colorFlags |= kColorNoTexture;
    m_ColorSurface = device.CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth, m_Dimension, format,
                                                     colorFlags);
    // Same size and format but a single sample, so that it can be sampled under the texture's main
    // id.
    if (multisampledUnsampleable && !depthOnly)
        m_ResolvedColorSurface = device.CreateRenderColorSurface(m_TexID, m_Width, m_Height, 1, m_VolumeDepth, m_Dimension,
                                                                 format, colorFlags | kColorResolveTarget);
    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
    {
        // Creating shadow map surfaces puts the mode back to comparing depths, so another mode has
        // to be set after Create.
        m_ShadowSamplingMode = kShadowSamplingCompareDepths;
        depthFlags |= kDepthShadowMap;
    }
    if (m_DepthResolveTarget)
        depthFlags |= kDepthResolveTarget;
    // A depth surface is requested even when there is no depth buffer, flagged as empty, because
    // success below needs both handles to be valid.
    if (!depthID.IsValid() && m_DepthFormat == kDepthFormatNone)
        depthFlags |= kDepthNone;
    m_DepthSurface = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, m_Dimension, m_DepthFormat, depthFlags);
    return m_ColorSurface.IsValid() && m_DepthSurface.IsValid();
}

void RenderTexture::DestroySurfaces()
{
    GfxDevice* device = Device();
    if (!IsCreated() && !m_ResolvedColorSurface.IsValid())
        return;
    // The entries are removed while the handles still hold the object pointers that serve as keys;
    // the loop below clears them.
    RenderTextureMap::Remove(m_ColorSurface.object);
    RenderTextureMap::Remove(m_DepthSurface.object);
    RenderTextureMap::Remove(m_ResolvedColorSurface.object);
    if (device != nullptr)
        device->AddRenderTextureMemory(-int64_t(m_AccountedMemory));
    m_AccountedMemory = 0;
    for (RenderSurfaceHandle* surface : {&m_ColorSurface, &m_ResolvedColorSurface, &m_DepthSurface})
    {
        if (!surface->IsValid())
            continue;
        // The hook runs before the device destroys the surface, so listeners still get a live
        // handle to let go of.
        if (gHooks.onRenderSurfaceDestroyed != nullptr)
            gHooks.onRenderSurfaceDestroyed(*surface, this);
        if (device != nullptr)
            device->DestroyRenderSurface(*surface);
        *surface = RenderSurfaceHandle();
    }
    m_CreatedSamples = 1;
}

void RenderTexture::Release()
{
    GfxDevice* device = Device();
    // The active texture is replaced by none before its surfaces go, so the device isn't left
    // drawing into a destroyed target. MainThreadCleanup comes through here as well, so destroying
    // an active texture logs the same error.
    if (device != nullptr && IsCreated() && GetActive(0) == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        SetActive(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    // Clearing the active texture first keeps Release from logging an error for it.
    if (Device() != nullptr)
        SetActive(nullptr);
    if (gRenderTextures == nullptr)
        return;
    // The loop walks a copy, so a change to the list during a release can't upset it. Textures
    // stay listed and can be created again.
    for (RenderTexture* rt : std::vector<RenderTexture*>(*gRenderTextures))
        rt->Release();
}

void RenderTexture::MainThreadCleanup()
{
    Release();
    if (m_InList && gRenderTextures != nullptr)
    {
        // Once removed, the texture can no longer be reached by ReleaseAll through a dangling
        // pointer.
        gRenderTextures->erase(std::remove(gRenderTextures->begin(), gRenderTextures->end(), this), gRenderTextures->end());
        m_InList = false;
    }
    UnregisterTextureID(m_SecondaryTexID);
    Super::MainThreadCleanup();
}

void RenderTexture::ApplySettings()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxDevice* device = Device();
    // On these renderers a format that can't be filtered is forced to nearest sampling. The stored
    // setting itself is overwritten, so the earlier filter mode isn't remembered.
    if (device != nullptr && IsGLESRenderer(device->GetRenderer()))
    {
        if ((IsHalfRTFormat(m_ColorFormat) && !caps.hasHalfRTFilter) ||
            (IsFloatRTFormat(m_ColorFormat) && !caps.hasFloatRTFilter) ||
            (m_ColorFormat == kRTFormatDepth && !caps.hasDepthRTFilter))
            m_TextureSettings.m_FilterMode = kTexFilterNearest;
    }
    if (IsDepthRTFormat(m_ColorFormat) || m_SampleableDepth)
        m_TextureSettings.m_Aniso = 0;
    const bool mips = m_MipCount > 1;
    m_TextureSettings.Apply(m_TexID, m_Dimension, mips, GetActiveTextureColorSpace(), m_ShadowSamplingMode);
    // The second id has sampler state of its own and needs the same settings, or depth would be
    // sampled differently from colour.
    if (m_SampleableDepth)
        m_TextureSettings.Apply(m_SecondaryTexID, m_Dimension, mips, GetActiveTextureColorSpace(), m_ShadowSamplingMode);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    // Does nothing unless CreateSurfaces made a resolve surface; in the other cases there is no
    // second copy to bring up to date.
    if (m_ResolvedColorSurface.IsValid() && Device() != nullptr)
        Device()->ResolveColorSurface(m_ColorSurface, m_ResolvedColorSurface);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    GfxDevice* device = Device();
    if (device == nullptr || !IsCreated())
        return;
    if (color)
    {
        device->DiscardContents(m_ColorSurface);
        // The resolve surface holds a copy of the colour, so it is discarded along with it.
        if (m_ResolvedColorSurface.IsValid())
            device->DiscardContents(m_ResolvedColorSurface);
    }
    if (depth)
        device->DiscardContents(m_DepthSurface);
}

void RenderTexture::DiscardBackBufferContents(bool color, bool depth)
{
    GfxDevice* device = Device();
    if (device == nullptr)
        return;
    if (color)
    {
        RenderSurfaceHandle surface = device->GetBackBufferColorSurface();
        // The back buffer belongs to the device, which may have no valid surface to give, so each
        // handle is tested first.
        if (surface.IsValid())
            device->DiscardContents(surface);
    }
    if (depth)
    {
        RenderSurfaceHandle surface = device->GetBackBufferDepthSurface();
        if (surface.IsValid())
            device->DiscardContents(surface);
    }
}

void RenderTexture::MarkRestoreExpected()
{
    GfxDevice* device = Device();
    if (device == nullptr || !IsCreated())
        return;
    device->IgnoreNextUnresolveOnRS(m_ColorSurface);
    device->IgnoreNextUnresolveOnRS(m_DepthSurface);
    if (m_ResolvedColorSurface.IsValid())
        device->IgnoreNextUnresolveOnRS(m_ResolvedColorSurface);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!Create())
        return;
    ClipReadRectangle(x, y, width, height, m_Width, m_Height);
    // The clip works on these local values; a rectangle with no area left has nothing to copy.
    if (width <= 0 || height <= 0)
        return;
    // Pixels go to the resolve surface when there is one, since that is what gets sampled. The
    // device isn't tested again because Create returns true only with one.
    Device()->GrabIntoRenderTexture(m_ResolvedColorSurface.IsValid() ? m_ResolvedColorSurface : m_ColorSurface, m_DepthSurface, x,
                                    y, width, height);
}

void RenderTexture::CorrectVerticalTexelSize(bool positive)
{
    if (GetGraphicsCaps().renderTexturesNeedNoInversion)
        return;
    // The sign is taken off first, so repeated calls don't flip it back and forth: 1/256 with
    // `positive` false gives -1/256 however often it is called.
    const float size = m_TexelSizeY < 0 ? -m_TexelSizeY : m_TexelSizeY;
    m_TexelSizeY = positive ? size : -size;
}

bool RenderTexture::SupportsStencil(const RenderTexture* rt)
{
    if (!GetGraphicsCaps().hasStencil)
        return false;
    const GfxDevice* device = Device();
    // Null stands for the back buffer, whose format comes from the device; with no device the
    // answer is false. Only the 24-bit depth format counts as having stencil.
    const DepthBufferFormat format = rt != nullptr ? rt->m_DepthFormat : (device ? device->GetBackBufferDepthFormat() : kDepthFormatNone);
    return format == kDepthFormat24;
}
