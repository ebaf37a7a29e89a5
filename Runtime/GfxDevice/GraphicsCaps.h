#pragma once

#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/GraphicsCapsGLES.h"
#include "Runtime/Graphics/TextureFormat.h"

// The process-wide capability record: built by static initialisation before any device exists,
// filled by the device's probe while it initialises, completed by SharedCapsPostInitialize.
// Written only during device start (main thread); read freely afterwards.
struct GraphicsCaps
{
    GraphicsCaps();
    void Reset();  // back to the constructed defaults (tests and device re-creation)
    // What scripts and the hardware report call cube map rendering: render targets of any kind,
    // and the flag render textures check before they make a cube target, so the answer never
    // promises a target that would be refused.
    bool SupportsRenderToCubemap() const { return hasRenderToTexture && hasRenderToCubemap; }

    std::string rendererString, vendorString, driverVersionString, fixedVersionString, driverLibraryString;
    int32_t vendorID, rendererID;
    int32_t shaderCaps;              // 20, 30, 40, 41, 50
    uint32_t requiredShaderChannels; // channels the device needs supplied even when a mesh lacks them
    float videoMemoryMB;
    bool usesOpenGLConventions;      // the flag after videoMemoryMB: the GL back end sets it
    bool usesHalfTexelOffset;
    int32_t maxAnisoLevel, maxTexUnits, maxTexImageUnits, maxTexCoords, maxTextureSize, maxCubeMapSize,
        maxRenderTextureSize, maxMRTs;
    bool hasMixedBitDepthMRT, hasAnisoFilter, hasMipLevelBias, hasMipMaxLevel, hasStereo, hasMultiSample,
        hasMultiSampleAutoResolve;
    bool hasBlendColorFactors, hasSeparateAlphaBlend, hasBlendSub, hasBlendMinMax, hasBlendLogicOps, hasBlendAdvanced,
        hasBlendAdvancedCoherent;
    bool hasS3TCCompression;
    bool hasAutoMipMapGeneration;    // the unnamed flag that defaults to true
    bool hasTimerQuery;
    bool supportsTextureFormat[62];
    bool supportsRenderTextureFormat[kRTFormatCount];
    bool supportsRandomWriteFormat[kRTFormatCount];
    uint8_t probeTable[188];         // every byte 0xFF until a probe uses it
    bool isOpenGLES;
    bool hasNativeQuad;
    bool has3DTexture;
    int32_t npot, npotRT;            // 1 restricted, 2 full non-power-of-two support
    bool compressedTexturesNeedPOT;  // compressed edges must be powers of two unless npot is full
    bool hasRenderTextureMipMaps;    // render targets may have a mip chain
    bool hasSRGBReadWrite;
    bool requireSRGBCapableTarget;  // sRGB writes only into targets made sRGB (never on OpenGL ES)
    bool hasComputeShaders;
    bool hasInstancing;
    bool hasViewportClear;
    bool hasRenderToTexture, hasRenderTo3D, hasStencil, hasNativeShadowMap, hasNativeDepthTexture,
        hasRenderToCubemapDepth, hasDepthTexture, hasDepthStencilCubemap, hasShadowSamplers, hasTwoSidedStencil,
        isDesktopLevel, hasTransformFeedback, hasVertexHalfFloat;
    bool hasGPUSkinning;  // the device skins meshes itself (SkinOnGPU); never on Metal
    bool useDynamicVBOForImmediate;
    bool usesGenericVertexAttribs;
    bool hasRenderingPath2, hasRenderingPath3;
    bool hasPrepassCameraMode;
    bool hasRenderTargetArrayIndexFromVertexShader;
    int32_t hasSparseTextures;
    // Render targets (the defaults until the probe fills them: single-sampled only, filtered,
    // multisampled surfaces resolved before sampling, projections inverted for render textures).
    uint32_t renderTextureSampleCounts[kRTFormatCount];  // bit (1 << n) set: n samples supported
    uint32_t depthSampleCounts[3];                        // per DepthBufferFormat, likewise
    bool hasMultiSampleSampling;
    bool hasHalfRTFilter, hasFloatRTFilter, hasDepthRTFilter;
    bool renderTexturesNeedNoInversion;
    bool isOpenGLES2;
    // Physical memory in MB as the shell reports it; 0 when unknown (read by SharedCapsPostInitialize).
    int32_t physicalMemoryMB;
    GraphicsCapsGLES gles;
    // Last, after the record the probe tests pin byte for byte.
    // Image effects need render textures and full-screen passes: 0 none, above 0 supported.
    int32_t imageEffectSupport;
    // Shadow maps can be sampled as raw depth values (not only through a comparison sampler).
    bool hasRawShadowDepthSampling;
    // The device resolves a multisampled camera image into the image filters' first target on
    // its own. Neither the OpenGL ES nor the Metal device does: a multisampled camera's filters
    // then draw over the screen's image instead of an intermediate target.
    bool hasMultiSampledImageFilterResolve;
    // Lightmaps are decoded from RGBM (the vertex-lit "VERTEXLMRGBM" passes draw them); neither
    // the OpenGL ES nor the Metal device sets it, so vertex-lit objects take "VERTEXLM" passes.
    bool hasRGBMLightmaps;
    // The device reads 8-bit vertex components; a mesh's byte channels become float before upload
    // where it does not. Both the OpenGL ES and the Metal device read them.
    bool hasVertexByte;
    // The GPU removes hidden surfaces itself, so sorting opaque objects by distance buys nothing
    // (the OpenGL ES device sets it: the tile-based GPUs it was made for all do).
    bool hasHiddenSurfaceRemovalGPU;
    // Cube render targets; without them a cube render texture is refused.
    bool hasRenderToCubemap;
    // The device makes the deferred paths' depth itself, so a deferred camera renders no depth
    // texture of its own (neither device here does).
    bool providesDeferredDepth;
    // Render textures are drawn to and then sampled as textures; multisampled ones resolve into
    // their single-sample image. The OpenGL ES device has both at every level.
    bool hasRenderTargetTextures, hasRenderTextureResolve;
    // The device wants vertex colours in another byte order than stored (RGBA): none here does,
    // both devices read them as stored.
    bool needsToSwizzleVertexColors;
    // Mip chains refused to cube or volume render textures where 2D ones may have them.
    bool noCubeRenderTextureMipMaps, noVolumeRenderTextureMipMaps;
    // The sample-count sets of the colour formats written as sRGB (bit (1 << n): n samples).
    uint32_t renderTextureSampleCountsSRGB[kRTFormatCount];
    // Depth surfaces are not to be sampled, although the device has depth textures.
    bool noDepthTextureSampling;
    // Clearing colour with depth costs nothing over depth alone and spares the GPU loading the old
    // image (tile-based GPUs): the OpenGL ES device sets it, so a sky camera clears everything.
    bool preferFullClear;

    void SharedCapsPostInitialize();
    // Every colour format the device renders (linear and sRGB) and every depth format take 1,
    // 2, 4 ... up to mostSamples samples; a format the device does not render keeps 1.
    void SetSampleCountsUpTo(int mostSamples);
    // Empty when the GPU is supported; else the reason. Uses the renderer of the real device.
    std::string CheckGPUSupported() const;
    std::string CheckGPUSupported(int renderer) const;
};

GraphicsCaps& GetGraphicsCaps();
