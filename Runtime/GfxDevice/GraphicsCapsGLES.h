/*
 * Gives the GL back end one integer scale of API levels, with tests that sort a level into the ES
 * or the desktop core family, and one flat record of limits, GPU flags and feature flags.
 * featureLevel is a plain int32_t and the tests take an int, so the stored level can be passed to
 * them without a cast. The tests are pure range or equality checks and read nothing from the
 * record.
 */
#pragma once

#include <cstdint>

// The OpenGL ES part of the capability record. Only the GL back end reads it (through
// g_GraphicsCapsGLES); the GL capability probe fills it once while the device starts.

enum GfxDeviceLevelGL : int32_t
{
    // Values rise within each family because the tests below compare ranges. 0 and the unassigned
    // 5 lie outside both ranges, so neither IsGfxLevelES nor IsGfxLevelCore accepts them.
    kGfxLevelUninitialized = 0,
    kGfxLevelES2 = 1,
    kGfxLevelES3 = 2,
    kGfxLevelES31 = 3,
    kGfxLevelES31AEP = 4,
    kGfxLevelCore32 = 6,
    kGfxLevelCore33 = 7,
    kGfxLevelCore40 = 8,
    kGfxLevelCore41 = 9,
    kGfxLevelCore42 = 10,
    kGfxLevelCore43 = 11,
    kGfxLevelCore44 = 12,
    kGfxLevelCore45 = 13,
    // These aliases are the inclusive ends of the two ranges. A level added at the end of a family
    // has to move its alias too, or the range tests reject it.
    kGfxLevelESFirst = kGfxLevelES2,
    kGfxLevelESLast = kGfxLevelES31AEP,
    kGfxLevelCoreFirst = kGfxLevelCore32,
    kGfxLevelCoreLast = kGfxLevelCore45,
};

inline bool IsGfxLevelES(int level) { return level >= kGfxLevelESFirst && level <= kGfxLevelESLast; }
inline bool IsGfxLevelES2(int level) { return level == kGfxLevelES2; }
// Takes in the later ES levels as well: 3 passes here and in IsGfxLevelES31, while 2 passes here
// only.
inline bool IsGfxLevelES3(int level) { return level >= kGfxLevelES3 && level <= kGfxLevelES31AEP; }
inline bool IsGfxLevelES31(int level) { return level == kGfxLevelES31 || level == kGfxLevelES31AEP; }
inline bool IsGfxLevelCore(int level) { return level >= kGfxLevelCoreFirst && level <= kGfxLevelCoreLast; }

struct GraphicsCapsGLES
{
    GraphicsCapsGLES();

    int32_t featureLevel;
    bool isClamped;
    int32_t maxVertexAttribs, maxSamples, hasVertexTextures, maxUniformBufferBindings, maxTransformFeedbackBuffers,
        maxShaderStorageBufferBindings, maxAtomicCounterBufferBindings, maxUniformBlockSize, maxVertexUniforms,
        versionNumber;
    // Holds pointers, not copies, so the strings have to outlive the record and every copy made of
    // it. There is room for ten.
    const char* shaderTargetTags[10];
    int32_t shaderTargetTagCount;
    int32_t defaultFramebufferFormat;
    int32_t bufferTargetForUploads;
    bool isPvrGpu, isMaliGpu, isAdrenoGpu, isTegraGpu, isIntelGpu, isAMDGpu, isVivanteGpu, isNvidiaGpu;
    bool invalidateAttachmentsOnSwitch, clearAttachmentsOnSwitch;
    bool hasSRGBTextures, hasTextureSRGBDecode, hasSRGBS3TC, hasSRGBPVRTC, hasES2Compatibility, hasES3Compatibility,
        hasES31Compatibility, hasProgramBinary, hasProgramBinaryRetrievableHint, hasGeometryShader,
        hasTessellationShader, hasUniformBuffers, hasBufferStorage, useUniformBuffers, hasDebugKHR, hasDebugOutput,
        hasDebugMarkers, hasDebugLabel, hasBlitFramebuffer, hasReadDrawFramebuffer;
    uint32_t drawFramebufferTarget;
    bool hasSRGBWriteControl, hasMultisampleBlitScaled, hasInvalidateFramebuffer, hasDrawBuffers,
        needsNoneDrawBufferForDepthOnly, hasDepth24;
    int32_t swizzleSupport;  // 2 texture swizzle, 1 only BGRA8888 formats, 0 neither
    bool hasTextureStorage, isNotDesktopGL, hasHalfFloatLinearFilter, hasFloatLinearFilter, isNotOpenGLES,
        hasTextureMultisample, hasTextureBaseLevel, isDesktopGLContext, hasTextureStorageOnES2, hasSamplerObjects,
        hasMapBuffer, hasMapBufferRange, hasQueryBufferObject, hasCopyBuffer, hasIndirectParameters,
        hasClearBufferObject, useMapBufferRange, hasVertexArrayObject, hasDrawIndirect, hasMultiDrawIndirect,
        hasDrawBaseVertex, hasPackedDepthStencil, hasStencilTexturing, isES3OrDesktop, requireProgramPointSize,
        requireRebindAfterSamplesQuery, useHighpDefaultInFragment, hasShaderTextureLod, unbindBuffersAfterUse,
        requireFinishBeforeTextureUpload, disableUniformBuffers, disableStorageForETC, useVivanteWorkaround,
        hasBuggyBindElementArrayBuffer, useRequestedBufferTargets, hasPolygonMode, hasClearDepthFloat,
        hasDisjointTimerQuery, hasImplementationColorRead, hasInternalFormatQuery2, hasDirectStateAccess,
        hasNVDepthNonlinear, hasCoverageSample, hasRenderTargetMipLevels;
    int32_t majorVersion, minorVersion;
    int32_t max3DTextureSize;  // edge limit of 3D textures (GL's own, below the 2D one); 0 without them
};

// Points at GetGraphicsCaps().gles once the GL probe ran; null before.
extern GraphicsCapsGLES* g_GraphicsCapsGLES;
