/*
 * Holds the defaults of the process-wide capability record and the steps that derive further
 * values from it. Construction goes through Reset, which gives a modest baseline that device
 * start-up then overwrites. SetSampleCountsUpTo and SharedCapsPostInitialize read flags already in
 * the record, so they give useful results only once those flags hold the device's real values.
 * CheckGPUSupported changes nothing and turns the recorded GL version and feature level into a
 * message for the user.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"

GraphicsCapsGLES* g_GraphicsCapsGLES = nullptr;

GraphicsCapsGLES::GraphicsCapsGLES()
{
    // Runs after the members are constructed, so it suits only plain data: a member such as a
    // std::string would have its built state overwritten.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

GraphicsCaps::GraphicsCaps()
{
    Reset();
}

void GraphicsCaps::Reset()
{
    rendererString.clear();
    vendorString.clear();
    driverVersionString.clear();
    fixedVersionString.clear();
    driverLibraryString.clear();
    vendorID = rendererID = 0;
    shaderCaps = 20;
    // The bit number is a ShaderChannel value: kShaderChannelColor is 2, giving the mask 4.
    requiredShaderChannels = 1u << 2;  // colour
    videoMemoryMB = 16.0f;
    usesOpenGLConventions = false;
    usesHalfTexelOffset = false;
    maxAnisoLevel = 1;
    maxTexUnits = 8;
    maxTexImageUnits = 1;
    maxTexCoords = 1;
    maxTextureSize = 256;
    maxCubeMapSize = 64;
    maxRenderTextureSize = 128;
    maxMRTs = 1;
    hasMixedBitDepthMRT = hasAnisoFilter = hasMipLevelBias = hasMipMaxLevel = hasStereo = hasMultiSample =
        hasMultiSampleAutoResolve = false;
    hasBlendColorFactors = hasSeparateAlphaBlend = hasBlendSub = hasBlendMinMax = hasBlendLogicOps = hasBlendAdvanced =
        hasBlendAdvancedCoherent = false;
    hasS3TCCompression = false;
    hasAutoMipMapGeneration = true;
    hasTimerQuery = false;
    for (int i = 0; i < 62; ++i)
        supportsTextureFormat[i] = i < 22;
    for (int i = 0; i < kRTFormatCount; ++i)
    {
        supportsRenderTextureFormat[i] = (i == kRTFormatDefault || i == kRTFormatDefaultHDR);
        supportsRandomWriteFormat[i] = false;
    }
    std::memset(probeTable, 0xFF, sizeof(probeTable));
    isOpenGLES = false;
    hasNativeQuad = false;
    has3DTexture = false;
    npot = npotRT = 0;
    compressedTexturesNeedPOT = false;
    hasRenderTextureMipMaps = false;
    hasSRGBReadWrite = false;
    requireSRGBCapableTarget = false;
    hasComputeShaders = false;
    hasInstancing = false;
    hasViewportClear = true;
    hasRenderToTexture = hasRenderTo3D = hasStencil = false;
    hasNativeShadowMap = true;
    hasNativeDepthTexture = true;
    hasRenderToCubemapDepth = hasDepthTexture = hasDepthStencilCubemap = hasShadowSamplers = hasTwoSidedStencil = false;
    isDesktopLevel = true;
    hasTransformFeedback = hasVertexHalfFloat = false;
    hasGPUSkinning = false;
    useDynamicVBOForImmediate = true;
    usesGenericVertexAttribs = false;
    hasRenderingPath2 = hasRenderingPath3 = false;
    hasPrepassCameraMode = false;
    hasRenderTargetArrayIndexFromVertexShader = false;
    hasSparseTextures = 0;
    imageEffectSupport = 0;
    hasRawShadowDepthSampling = false;
    hasMultiSampledImageFilterResolve = false;
    hasRGBMLightmaps = false;
    hasVertexByte = true;
    hasHiddenSurfaceRemovalGPU = false;
    // Bit n stands for n samples, so 1u << 1 means single-sampled only, not two samples.
    for (uint32_t& counts : renderTextureSampleCounts)
        counts = 1u << 1;
    for (uint32_t& counts : depthSampleCounts)
        counts = 1u << 1;
    for (uint32_t& counts : renderTextureSampleCountsSRGB)
        counts = 1u << 1;
    // SupportsRenderToCubemap still answers false after a reset, because hasRenderToTexture starts
    // false.
    hasRenderToCubemap = true;
    providesDeferredDepth = false;
    hasRenderTargetTextures = hasRenderTextureResolve = false;
    needsToSwizzleVertexColors = false;
    noCubeRenderTextureMipMaps = noVolumeRenderTextureMipMaps = false;
    noDepthTextureSampling = false;
    preferFullClear = false;
    hasMultiSampleSampling = false;
    hasHalfRTFilter = hasFloatRTFilter = hasDepthRTFilter = true;
    renderTexturesNeedNoInversion = false;
    isOpenGLES2 = false;
    physicalMemoryMB = 0;
    // Returns the GL version and feature level to zero along with the rest.
    gles = GraphicsCapsGLES();
}

GraphicsCaps& GetGraphicsCaps()
{
    // Built on the first call, so static initialisers in other source files can use it whatever
    // their order.
    static GraphicsCaps caps;
    return caps;
}

void GraphicsCaps::SharedCapsPostInitialize()
{
    // An unknown memory size (0) does not rule the path out; a known one must reach 450 MB, so 449
    // fails.
    hasRenderingPath2 = shaderCaps >= 30 && hasRenderToTexture && supportsRenderTextureFormat[kRTFormatDepth] &&
                        hasRenderToCubemapDepth && hasTwoSidedStencil &&
                        (physicalMemoryMB == 0 || physicalMemoryMB >= 450);
    hasRenderingPath3 = false;
}

void GraphicsCaps::SetSampleCountsUpTo(int mostSamples)
{
    uint32_t counts = 0;
    // The count doubles up to the limit: 6 gives 1, 2 and 4 samples, mask 0x16. Zero or a negative
    // limit still yields one sample. The limit must stay below 32, the width of the mask.
    for (int samples = 1; samples <= std::max(mostSamples, 1); samples *= 2)
        counts |= 1u << samples;
    for (int format = 0; format < kRTFormatCount; ++format)
    {
        const uint32_t set = supportsRenderTextureFormat[format] ? counts : 1u << 1;
        renderTextureSampleCounts[format] = renderTextureSampleCountsSRGB[format] = set;
    }
    for (uint32_t& depth : depthSampleCounts)
        depth = counts;
}

std::string GraphicsCaps::CheckGPUSupported() const
{
    // Without a device the null renderer is passed on; it matches neither GL branch below, so the
    // answer is empty.
    GfxDevice* device = IsGfxDevice() ? &GetRealGfxDevice() : nullptr;
    return CheckGPUSupported(device ? device->GetRenderer() : kGfxRendererNull);
}

std::string GraphicsCaps::CheckGPUSupported(int renderer) const
{
    const int major = gles.majorVersion, minor = gles.minorVersion;
    // Folds the version into one number for comparison: 3.1 becomes 31.
    const int v = 10 * major + minor;
    const int level = gles.featureLevel;
    char buf[512];
    const char* gpu = rendererString.c_str();
    // Each format string must take the GPU name, then major and minor, in that order. An overlong
    // name is cut to fit the buffer.
    auto format = [&](const char* fmt) {
        std::snprintf(buf, sizeof(buf), fmt, gpu, major, minor);
        return std::string(buf);
    };
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
    {
        if (IsGfxLevelES31(level) && v <= 30)
            return format("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i");
        if (level == kGfxLevelES2 && v < 20)
            return format("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i");
        if (level == kGfxLevelES3)
        {
            // A version of 0 means none was recorded, so this message leaves the number out rather
            // than print 0.0.
            if (v == 0)
            {
                std::snprintf(buf, sizeof(buf), "Your GPU (%s) or driver doesn't support OpenGL ES 3", gpu);
                return buf;
            }
            if (v < 30)
                return format("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i");
        }
    }
    else if (renderer == kGfxRendererOpenGLCore && v <= 30)
        return format("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i");
    return std::string();
}
