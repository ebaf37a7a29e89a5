/*
 * Finds out what a GL context can do and writes it into GraphicsCaps and its GLES part. InitCaps
 * lowers the requested level to what the context offers, then runs a CapsProbe whose steps combine
 * that level, the extension list and queried limits. InitRenderTextureFormatSupport is a second
 * stage: it reads the finished record and tries out many render texture formats by building a
 * small framebuffer. In a clamped run most features are judged by the level alone, even where the
 * driver lists an extension for them. The order of steps matters, since later ones read fields
 * written by earlier ones.
 */
#include "Runtime/GfxDevice/opengles/CapsGLES.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/GLEnumsExtra.h"
#include "Runtime/GfxDevice/opengles/WorkaroundsGLES.h"
#include "Runtime/Logging/LogAssert.h"

namespace gles
{
// The renderer paths of this system were tuned for the phone's tile-based GPU family: its
// framebuffer switches clear the attachments (clearAttachmentsOnSwitch), which keeps contents of
// a previous frame from leaking into a load on any GPU. Forced whatever the renderer string says.
const bool kForcePowerVRFamily = true;
// The API clear of this platform clears the whole attachment, not the viewport: partial-viewport
// clears draw a quad instead.
const bool kViewportClearUnsupported = true;
}

namespace
{
bool Has(const ApiGLES* api, const char* name) { return api->QueryExtension(name); }
bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }
}

namespace gles
{
// clamped means the level alone decides: an ES 2 run then answers false even on a driver that
// lists the extension.
bool HasTextureRG(const ApiGLES* api, int level, bool clamped)
{
    if (IsGfxLevelCore(level) || IsGfxLevelES3(level))
        return true;
    if (clamped)
        return false;
    return Has(api, "GL_EXT_texture_rg") || Has(api, "GL_ARB_texture_rg");
}

// S3TC is not taken from any level, so without an extension, or in a clamped run, the answer is
// no.
bool HasS3TC(const ApiGLES* api, bool clamped)
{
    if (clamped)
        return false;
    return Has(api, "GL_EXT_texture_compression_s3tc") || Has(api, "WEBGL_compressed_texture_s3tc") ||
           Has(api, "WEBKIT_WEBGL_compressed_texture_s3tc");
}

bool HasTextureStorage(const ApiGLES* api, int level, bool clamped, int versionNumber)
{
    if ((level >= kGfxLevelCore42 && level <= kGfxLevelCore45) || IsGfxLevelES3(level))
        return true;
    if (clamped)
        return false;
    if (Has(api, "GL_ARB_texture_storage"))
        return true;
    if (!Has(api, "GL_EXT_texture_storage"))
        return false;
    // On ES 2 without the max-level extension the storage extension counts only if the driver
    // reports a version above 2. "OpenGL ES 3.0" parses to 3 and passes, "OpenGL ES 2.0" gives 2
    // and fails.
    if (level == kGfxLevelES2 && !Has(api, "GL_APPLE_texture_max_level"))
        return versionNumber > 2;
    return true;
}

bool HasDrawBuffers(const ApiGLES* api, int level)
{
    if ((level >= kGfxLevelES3 && level <= kGfxLevelES31AEP) || IsGfxLevelCore(level))
        return true;
    // The NV route needs both extensions: one selects several outputs, the other supplies the
    // extra colour attachments to send them to.
    if (level == kGfxLevelES2)
        return Has(api, "WEBGL_draw_buffers") || (Has(api, "GL_NV_draw_buffers") && Has(api, "GL_NV_fbo_color_attachments"));
    return false;
}

bool HasMapbufferRange(const ApiGLES* api, int level, bool clamped)
{
    if (IsGfxLevelCore(level) || IsGfxLevelES3(level))
        return true;
    if (clamped)
        return false;
    return Has(api, "GL_EXT_map_buffer_range") || Has(api, "GL_ARB_map_buffer_range");
}

namespace
{
// The version the context reports, and the level lowered to what a desktop context offers.
void ChooseLevel(ApiGLES* api, GraphicsCapsGLES& g, GfxDeviceLevelGL& level)
{
    // ES 2 has no query for the major and minor version, so the numbers are set by hand.
    if (level == kGfxLevelES2)
    {
        g.majorVersion = 2;
        g.minorVersion = 0;
    }
    else
    {
        g.majorVersion = api->QueryCap(GL_MAJOR_VERSION);
        g.minorVersion = api->QueryCap(GL_MINOR_VERSION);
    }
    if (IsGfxLevelCore(level))
    {
        // Asking for Core45 on a 4.1 context gives Core40 + 1 = Core41; a 3.3 context gives Core33
        // and an older 3.x one Core32. The sum relies on the Core4x values being consecutive. min
        // can only lower the level, never raise it, and ES levels are left as requested.
        int allowed = kGfxLevelCore45;
        if (g.majorVersion == 4)
            allowed = kGfxLevelCore40 + g.minorVersion;
        else if (g.majorVersion == 3)
            allowed = g.minorVersion > 2 ? kGfxLevelCore33 : kGfxLevelCore32;
        level = GfxDeviceLevelGL(std::min<int>(level, allowed));
    }
    g.featureLevel = level;
}

// One run of the probe over a context whose level is chosen: every step reads the level's tests
// and the clamp from here, and each fills its part of the record. The steps run in the order
// InitCaps calls them: later ones read what earlier ones found (the GPU families, the texture
// features the formats and limits depend on).
class CapsProbe
{
public:
    // The level must be final before this runs: the flags derived from it are const and are never
    // worked out again. g refers to the GLES part of the same record, so writes through caps and g
    // end up together.
    CapsProbe(ApiGLES* probed, GraphicsCaps* record, int level)
        : api(probed), caps(record), g(record->gles), lv(level), es2(level == kGfxLevelES2), es3(IsGfxLevelES3(level)),
          es31(IsGfxLevelES31(level)), desktop(IsGfxLevelCore(level)), isES(IsGfxLevelES(level)),
          clamped(GetGLESCommandLine().forceClamped)
    {
        g.isClamped = clamped;
    }

    // The driver: shader level, strings, default framebuffer, GPU families, memory; then the
    // start lines naming it.
    void IdentifyDriver()
    {
        ChooseShaderLevel();
        // Must come before the GPU families, which are found by searching these strings, and
        // before the log lines that print them.
        ReadDriverStrings();
        ReadDefaultFramebufferFormat();
        IdentifyGpuFamilies();
        EstimateVideoMemory();
        LogDriver();
    }
    void SetWorkarounds()
    {
        WorkaroundContext context;
        context.desktop = desktop;
        context.es2CompatibilityExtension = desktop && Has(api, "GL_ARB_ES2_compatibility");
        // Two digits in one number: version 4.1 becomes 41.
        context.version = g.majorVersion * 10 + g.minorVersion;
        DetectWorkarounds(g, context);
    }
    // What the level and the extensions give, feature by feature.
    void ProbeExtensions()
    {
        // Three orderings matter here. ProbeTextureFeatures reads hasComputeShaders from
        // ProbeCompute to decide on rendering to 3D textures, ProbeFramebuffers copies npot from
        // ProbeTextureFeatures, and several steps look at the GPU families found by
        // IdentifyDriver.
        ProbeDebugging();
        ProbeCompute();
        ProbeDrawCalls();
        ProbeBufferTargets();
        ProbeMultisampling();
        ProbeTextureFeatures();
        ProbeDepthAndStencil();
        ProbeFramebuffers();
        ProbeBuffers();
        ProbeShaders();
        ProbeBlendingAndTimers();
    }
    // These run after ProbeExtensions. The limits depend on the draw buffer, 3D texture, compute
    // and uniform buffer flags, the texture formats on swizzleSupport, and the random-write
    // formats on hasComputeShaders.
    void ProbeLimits();
    void ProbeTextureFormats();
    void ProbeRandomWriteFormats();

private:
    void ChooseShaderLevel();
    void ReadDriverStrings();
    void ParseVersionString();
    void ReadDefaultFramebufferFormat();
    void IdentifyGpuFamilies();
    void EstimateVideoMemory();
    void LogDriver();
    void ProbeDebugging();
    void ProbeCompute();
    void ProbeDrawCalls();
    void ProbeBufferTargets();
    void ProbeMultisampling();
    void ProbeTextureFeatures();
    void ProbeDepthAndStencil();
    void ProbeFramebuffers();
    void ProbeBuffers();
    void ProbeShaders();
    void ProbeBlendingAndTimers();

    ApiGLES* const api;
    GraphicsCaps* const caps;
    GraphicsCapsGLES& g;
    const int lv;
    const bool es2, es3, es31, desktop, isES, clamped;
};

void CapsProbe::ChooseShaderLevel()
{
    caps->requiredShaderChannels = 134;
    // The first match wins, from the highest level down: Core45 gives 50, Core42 gives 41, Core33
    // and ES3 give 40, and ES2 falls through to 30.
    if ((lv >= kGfxLevelCore43 && lv <= kGfxLevelCore45) || es31)
        caps->shaderCaps = 50;
    else if (lv == kGfxLevelCore41 || lv == kGfxLevelCore42)
        caps->shaderCaps = 41;
    else if ((lv >= kGfxLevelCore32 && lv <= kGfxLevelCore40) || lv == kGfxLevelES3)
        caps->shaderCaps = 40;
    else
        caps->shaderCaps = 30;
    // GL names its vendor and renderer as text and has no numeric ids to report.
    caps->vendorID = caps->rendererID = 0;
}

void CapsProbe::ReadDriverStrings()
{
    // A null from the driver becomes an empty string, because building a std::string from null is
    // undefined.
    auto str = [&](gl::DriverQuery q) {
        const char* s = api->GetDriverString(q);
        return std::string(s ? s : "");
    };
    caps->vendorString = str(gl::kDriverQueryVendor);
    caps->rendererString = str(gl::kDriverQueryRenderer);
    caps->driverVersionString = str(gl::kDriverQueryVersion);
    caps->driverLibraryString = "n/a";
    // Reset first, because the parser writes it only for an ES version string. On a desktop
    // context it stays 0.
    g.versionNumber = 0;
    ParseVersionString();
}

// "OpenGL ES <n> <library...>": the version number and the driver library's words.
void CapsProbe::ParseVersionString()
{
    // Splits at runs of spaces into at most four pieces. "OpenGL ES 3.0 build 7" gives "OpenGL",
    // "ES", "3.0" and "build 7".
    const std::string& v = caps->driverVersionString;
    std::string pieces[4];
    int count = 0;
    size_t pos = 0;
    while (count < 4 && pos < v.size())
    {
        while (pos < v.size() && v[pos] == ' ')
            ++pos;
        if (pos >= v.size())
            break;
        // The fourth piece takes the rest of the string, spaces included, so the library's words
        // stay together.
        if (count == 3)
        {
            pieces[count++] = v.substr(pos);
            break;
        }
        const size_t end = v.find(' ', pos);
        pieces[count++] = v.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? v.size() : end;
    }
    if (count >= 3 && pieces[0] == "OpenGL" && pieces[1] == "ES")
    {
        // atoi stops at the dot, so "3.2" gives 3; the minor version is not kept here.
        g.versionNumber = std::atoi(pieces[2].c_str());
        if (count == 4)
            caps->driverLibraryString = pieces[3];
    }
    // rfind with position 0 is a starts-with test. "4.1 Core" becomes "OpenGL 4.1 Core", while a
    // string that already begins with the whole word OpenGL is kept as it is.
    caps->fixedVersionString = (v.rfind("OpenGL", 0) == 0 && (v.size() == 6 || v[6] == ' ')) ? v : "OpenGL " + v;
}

void CapsProbe::ReadDefaultFramebufferFormat()
{
    caps->usesOpenGLConventions = true;
    // GL samples textures from the bottom-left origin it draws in: a render texture holds its
    // picture upright, so nothing turns the projection or the texel height over for one.
    caps->renderTexturesNeedNoInversion = true;
    g.defaultFramebufferFormat = 0;
    if (!desktop)
    {
        // Only an ES framebuffer of exactly 5, 6 and 5 bits is recorded as RGB565. Other sizes,
        // and desktop contexts, leave the 0 set above.
        const gl::FramebufferInfo info = api->GetFramebufferInfo();
        if (info.redBits == 5 && info.greenBits == 6 && info.blueBits == 5)
            g.defaultFramebufferFormat = kRTFormatRGB565;
    }
}

// The GPU families by renderer and vendor string, and the platform rules over them.
void CapsProbe::IdentifyGpuFamilies()
{
    const std::string& r = caps->rendererString;
    const std::string& vendor = caps->vendorString;
    // The flags do not exclude one another. With kForcePowerVRFamily on, a Mali renderer has both
    // isMaliGpu and isPvrGpu set, so code testing isPvrGpu cannot take it for the actual GPU.
    g.isPvrGpu = Contains(r, "PowerVR");
    g.isMaliGpu = Contains(r, "Mali");
    g.isAdrenoGpu = Contains(r, "Adreno");
    g.isTegraGpu = Contains(r, "Tegra");
    g.isIntelGpu = Contains(r, "Intel");
    g.isAMDGpu = Contains(r, "AMD") || Contains(r, "ATI");
    g.isVivanteGpu = Contains(vendor, "Vivante");
    g.isNvidiaGpu = Contains(vendor, "NVIDIA");
    if (kForcePowerVRFamily)
        g.isPvrGpu = true;
    caps->hasViewportClear = !kViewportClearUnsupported;
    caps->hasPrepassCameraMode = true;
    g.hasRenderTargetMipLevels = true;
}

// A quarter of the physical memory, rounded up to a power of two (1 GB when unknown).
void CapsProbe::EstimateVideoMemory()
{
    // With 6000 MB the loop stops at 8192 and the estimate is 2048 MB. A size that is already a
    // power of two is not raised, so the 1024 used for unknown memory gives 256 MB.
    int mb = caps->physicalMemoryMB > 0 ? caps->physicalMemoryMB : 1024;
    int pot = 1;
    while (pot < mb)
        pot <<= 1;
    caps->videoMemoryMB = pot / 4.0f;
    // The && keeps the query away from ES contexts, which do not know GL_STEREO.
    caps->hasStereo = desktop && api->QueryCap(GL_STEREO) == 1;
}

void CapsProbe::LogDriver()
{
    printf_console("Renderer: %s\n", caps->rendererString.c_str());
    printf_console("Vendor:   %s\n", caps->vendorString.c_str());
    printf_console("Version:  %s\n", caps->driverVersionString.c_str());
    printf_console("GLES:     %d\n", g.versionNumber);
    const std::string extensions = api->GetExtensionString();
    if (extensions.empty())
        printf_console("glGetString(GL_EXTENSIONS) - failure");
    else
        DebugTextLineByLine(extensions.c_str());
}

void CapsProbe::ProbeDebugging()
{
    // These three stay off whatever the driver lists. The debug label flag is read from its
    // extension even in a clamped run.
    g.hasDebugKHR = g.hasDebugOutput = g.hasDebugMarkers = false;
    g.hasDebugLabel = Has(api, "GL_EXT_debug_label");
    g.hasNVDepthNonlinear = !clamped && Has(api, "GL_NV_depth_nonlinear");
    g.hasCoverageSample = !clamped && Has(api, "GL_NV_coverage_sample");
}

void CapsProbe::ProbeCompute()
{
    // Below the levels that include compute, all three extensions are needed: the shaders
    // themselves plus the images and storage buffers they write to.
    if ((lv >= kGfxLevelCore43 && lv <= kGfxLevelCore45) || es31)
        caps->hasComputeShaders = true;
    else
        caps->hasComputeShaders = !clamped && Has(api, "GL_ARB_compute_shader") && Has(api, "GL_ARB_shader_image_load_store") &&
                                  Has(api, "GL_ARB_shader_storage_buffer_object");
}

void CapsProbe::ProbeDrawCalls()
{
    // The usual shape of these tests: a level that includes the feature answers yes, otherwise an
    // extension may, and a clamped run does not ask for extensions.
    g.hasDrawIndirect = (lv >= kGfxLevelCore40 && lv <= kGfxLevelCore45) || es31 || (!clamped && Has(api, "GL_ARB_draw_indirect"));
    g.hasDrawBaseVertex = desktop || (!clamped && (Has(api, "GL_EXT_draw_elements_base_vertex") ||
                                                   Has(api, "GL_OES_draw_elements_base_vertex") ||
                                                   Has(api, "GL_ARB_draw_elements_base_vertex")));
    g.hasMultiDrawIndirect = (lv >= kGfxLevelCore43 && lv <= kGfxLevelCore45) ||
                             (!clamped && (Has(api, "GL_EXT_multi_draw_indirect") || Has(api, "GL_ARB_multi_draw_indirect")));
    caps->hasInstancing = desktop || es3 || (!clamped && (Has(api, "GL_NV_draw_instanced") || Has(api, "GL_EXT_draw_instanced") ||
                                                          Has(api, "GL_ARB_draw_instanced")));
}

void CapsProbe::ProbeBufferTargets()
{
    g.hasDirectStateAccess = lv == kGfxLevelCore45 || (!clamped && Has(api, "GL_ARB_direct_state_access"));
    const bool copyBuffers = desktop || es3 || (!clamped && Has(api, "GL_ARB_copy_buffer"));
    // The copy-write target has no part in drawing, so uploads through it leave the vertex buffer
    // binding alone. Without copy buffers they have to share the array buffer target.
    g.bufferTargetForUploads = copyBuffers ? gl::kCopyWriteBuffer : gl::kArrayBuffer;
}

void CapsProbe::ProbeMultisampling()
{
    caps->hasMultiSampleAutoResolve = !clamped && (Has(api, "GL_EXT_multisampled_render_to_texture") ||
                                                   Has(api, "GL_IMG_multisampled_render_to_texture"));
    // The first match wins. The NV multisample extension counts only together with NV blit, since
    // its renderbuffers need a blit to be resolved. In a clamped ES 2 run the auto-resolve flag is
    // already false, so multisampling is off.
    if (es3 || desktop)
        caps->hasMultiSample = true;
    else if (caps->hasMultiSampleAutoResolve || clamped)
        caps->hasMultiSample = caps->hasMultiSampleAutoResolve;
    else if (Has(api, "GL_ARB_framebuffer_object") || Has(api, "GL_APPLE_framebuffer_multisample"))
        caps->hasMultiSample = true;
    else if (Has(api, "GL_NV_framebuffer_multisample"))
        caps->hasMultiSample = Has(api, "GL_NV_framebuffer_blit");
    else
        caps->hasMultiSample = false;
    // A driver that offers multisampling but no samples has none.
    if (caps->hasMultiSample || caps->hasMultiSampleAutoResolve)
    {
        // The IMG extension has its own constant for this limit, so the query follows the
        // extension that is present. In every branch a count of 0 is avoided: 1 stands for no
        // multisampling.
        g.maxSamples = api->QueryCap(Has(api, "GL_IMG_multisampled_render_to_texture") ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES);
        if (g.maxSamples == 0)
        {
            caps->hasMultiSample = caps->hasMultiSampleAutoResolve = false;
            g.maxSamples = 1;
        }
    }
    else
        g.maxSamples = 1;
}

// sRGB, mip controls, non-power-of-two sizes, storage, swizzles, 3D, filtering, samplers.
void CapsProbe::ProbeTextureFeatures()
{
    g.hasSRGBTextures = desktop || es3 || (!clamped && (Has(api, "GL_EXT_sRGB") || Has(api, "GL_EXT_texture_sRGB")));
    g.hasTextureSRGBDecode = !clamped && Has(api, "GL_EXT_texture_sRGB_decode");
    // Desktop contexts get the sRGB variants along with S3TC itself; an ES context must list a
    // separate extension for them.
    g.hasSRGBS3TC = desktop ? HasS3TC(api, clamped) : Has(api, "GL_NV_sRGB_formats");
    g.hasSRGBPVRTC = isES && Has(api, "GL_EXT_pvrtc_sRGB");
    caps->hasSRGBReadWrite = false;
    caps->requireSRGBCapableTarget = false;
    caps->hasMipLevelBias = desktop;
    caps->hasMipMaxLevel = es2 ? Has(api, "GL_APPLE_texture_max_level") : true;
    g.hasTextureBaseLevel = !es2;

    // The value 1 is left for ES 2 without the extension, where GL allows other sizes only without
    // mipmaps and with clamped wrapping. The value 2 is free of those limits.
    caps->npot = (desktop || es3) ? 2 : ((!clamped && (Has(api, "GL_OES_texture_npot") || Has(api, "GL_ARB_texture_non_power_of_two"))) ? 2 : 1);
    g.hasTextureStorage = HasTextureStorage(api, lv, clamped, g.versionNumber);
    g.hasTextureMultisample = desktop || es31 || (!clamped && Has(api, "GL_ARB_texture_multisample"));
    caps->hasSparseTextures = (!clamped && (Has(api, "GL_ARB_sparse_texture") || Has(api, "GL_EXT_sparse_texture"))) ? 1 : 0;
    // Can be true on ES 2 only; on other levels hasTextureStorage alone holds the answer.
    g.hasTextureStorageOnES2 = es2 && HasTextureStorage(api, kGfxLevelES2, clamped, g.versionNumber);
    // ProbeTextureFormats reads this in two steps: BGRA32 needs any value but 0, while R16 needs
    // 2. The BGRA extensions therefore give just 1, and the swizzle extensions or a level with
    // swizzles give 2.
    if (es3 || (lv >= kGfxLevelCore33 && lv <= kGfxLevelCore45))
        g.swizzleSupport = 2;
    else if (lv == kGfxLevelCore32)
        g.swizzleSupport = 1;
    else if (!clamped && (Has(api, "GL_ARB_texture_swizzle") || Has(api, "GL_EXT_texture_swizzle")))
        g.swizzleSupport = 2;
    else if (!clamped && (Has(api, "GL_APPLE_texture_format_BGRA8888") || Has(api, "GL_EXT_texture_format_BGRA8888") ||
                          Has(api, "GL_IMG_texture_format_BGRA8888")))
        g.swizzleSupport = 1;
    else
        g.swizzleSupport = 0;
    g.isNotDesktopGL = !desktop;

    // ES 2 includes neither 3D textures nor linear filtering of half floats, so both depend on
    // extensions there.
    if (es2)
    {
        caps->has3DTexture = Has(api, "GL_OES_texture_3D");
        g.hasHalfFloatLinearFilter = Has(api, "GL_OES_texture_half_float_linear") || Has(api, "GL_ARB_texture_float");
    }
    else
    {
        caps->has3DTexture = true;
        g.hasHalfFloatLinearFilter = true;
    }
    // Asked for on ES 3 too: 32-bit float textures exist at that level, but filtering them
    // linearly remains an extension.
    g.hasFloatLinearFilter = desktop || Has(api, "GL_OES_texture_float_linear") || Has(api, "GL_ARB_texture_float");
    g.isNotOpenGLES = !isES;
    g.isDesktopGLContext = desktop || GetGLESCommandLine().forceDesktopGLContext;
    g.hasStencilTexturing = (lv >= kGfxLevelCore43 && lv <= kGfxLevelCore45) || es31 || (!clamped && Has(api, "GL_ARB_stencil_texturing"));
    g.hasSamplerObjects = (lv >= kGfxLevelCore33 && lv <= kGfxLevelCore45) || es3 || (!clamped && Has(api, "GL_ARB_sampler_objects"));
    g.hasInternalFormatQuery2 = (lv >= kGfxLevelCore43 && lv <= kGfxLevelCore45) || (!clamped && Has(api, "GL_ARB_internalformat_query2"));
    // The constant belongs to the extension, so querying it on a driver without the extension
    // would raise a GL error. The fallback of 1 means no anisotropy and turns hasAnisoFilter off.
    caps->maxAnisoLevel = (!clamped && (Has(api, "GL_EXT_texture_filter_anisotropic") || Has(api, "WEBKIT_EXT_texture_filter_anisotropic")))
                              ? api->QueryCap(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT)
                              : 1;
    caps->hasAnisoFilter = caps->maxAnisoLevel > 1;
    caps->hasRenderToTexture = caps->hasRenderTargetTextures = caps->hasRenderTextureResolve = true;
    // Render targets with mip chains whose every level can be drawn to (the realtime reflection
    // probes' filters draw level by level): ES 2 needs the extension for levels above 0.
    caps->hasRenderTextureMipMaps = !es2 || Has(api, "GL_OES_fbo_render_mipmap");
    caps->hasRenderTo3D = caps->has3DTexture && caps->hasComputeShaders;
    // Every level renders to textures and runs fragment programs: full-screen passes work.
    caps->imageEffectSupport = 1;
}

void CapsProbe::ProbeDepthAndStencil()
{
    if (es3 || desktop)
        caps->hasRenderToCubemapDepth = caps->hasDepthTexture = g.hasPackedDepthStencil = true;
    else if (es2)
    {
        // On ES 2 only an Adreno GPU has to list the extension. Another GPU is taken to manage
        // without it, so a Mali without the extension still gets true.
        caps->hasRenderToCubemapDepth = !g.isAdrenoGpu || Has(api, "GL_OES_depth_texture_cube_map");
        caps->hasDepthTexture = Has(api, "GL_OES_depth_texture") || Has(api, "GL_GOOGLE_depth_texture") ||
                                Has(api, "WEBGL_depth_texture") || Has(api, "GL_WEBGL_depth_texture") || Has(api, "GL_ARB_depth_texture");
        g.hasPackedDepthStencil = Has(api, "GL_OES_packed_depth_stencil") || Has(api, "GL_EXT_packed_depth_stencil");
    }
    else
    {
        caps->hasRenderToCubemapDepth = false;
        caps->hasDepthTexture = true;
        g.hasPackedDepthStencil = false;
    }
    // Needs all three at once: depth cube faces, a depth format that can be sampled, and one
    // format that carries both depth and stencil.
    caps->hasDepthStencilCubemap = caps->hasRenderToCubemapDepth && caps->hasDepthTexture && g.hasPackedDepthStencil;
    caps->hasTwoSidedStencil = caps->hasStencil = true;
    caps->hasShadowSamplers = caps->hasNativeShadowMap = es2 ? Has(api, "GL_EXT_shadow_samplers") : true;
    // A depth texture can always be read as plain values; comparison needs the samplers above.
    caps->hasRawShadowDepthSampling = caps->hasDepthTexture;
    caps->hasHiddenSurfaceRemovalGPU = true;
    caps->preferFullClear = true;
}

// Invalidation, blits, draw buffers, read-back and clears.
void CapsProbe::ProbeFramebuffers()
{
    // Covers two entry points: the invalidate call of newer levels and the older discard extension
    // of ES 2.
    g.hasInvalidateFramebuffer = (lv >= kGfxLevelCore43 && lv <= kGfxLevelCore45) || es3 ||
                                 (!clamped && (Has(api, "GL_ARB_invalidate_subdata") || Has(api, "GL_EXT_discard_framebuffer")));
    if (desktop)
        g.hasBlitFramebuffer = g.hasReadDrawFramebuffer = true;
    else
    {
        bool nvBlit = false;
        if (es3)
            g.hasBlitFramebuffer = true;
        else if (!clamped && Has(api, "GL_NV_framebuffer_blit") && Has(api, "GL_NV_read_buffer"))
            g.hasBlitFramebuffer = nvBlit = true;
        else
            g.hasBlitFramebuffer = Has(api, "GL_ARB_framebuffer_blit");
        // The Apple multisample extension brings separate read and draw targets without a general
        // blit, so it turns on this flag and not hasBlitFramebuffer.
        g.hasReadDrawFramebuffer = g.hasBlitFramebuffer || nvBlit || Has(api, "GL_APPLE_framebuffer_multisample");
    }
    g.hasMultisampleBlitScaled = !clamped && Has(api, "GL_EXT_framebuffer_multisample_blit_scaled");
    g.hasDrawBuffers = HasDrawBuffers(api, lv);
    g.hasDepth24 = es2 ? Has(api, "GL_OES_depth24") : true;
    caps->hasMixedBitDepthMRT = !es2;
    // Copies the value that ProbeTextureFeatures has already set, so render textures follow the
    // rule for plain ones.
    caps->npotRT = caps->npot;
    caps->isOpenGLES2 = es2;
    caps->isDesktopLevel = desktop;
    // Asking the driver for its preferred read-back format is part of ES, and part of desktop GL
    // from 4.1 or through ES 2 compatibility. Intel is left out on desktop contexts only; an ES
    // context on an Intel GPU keeps it.
    if (isES)
        g.hasImplementationColorRead = true;
    else if (lv >= kGfxLevelCore41 && lv <= kGfxLevelCore45)
        g.hasImplementationColorRead = !g.isIntelGpu;
    else
        g.hasImplementationColorRead = !clamped && Has(api, "GL_ARB_ES2_compatibility") && !g.isIntelGpu;
    g.hasSRGBWriteControl = desktop || (!clamped && (Has(api, "GL_EXT_sRGB_write_control") || Has(api, "GL_ARB_framebuffer_sRGB")));
    // GL_FRAMEBUFFER binds for reading and drawing at once. Only a Vivante GPU with separate
    // targets gets the draw-only one.
    g.drawFramebufferTarget = (g.hasReadDrawFramebuffer && g.isVivanteGpu) ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    // Tells whether the float form of the depth clear value exists. Desktop GL had only the double
    // form before 4.1.
    g.hasClearDepthFloat = (lv >= kGfxLevelCore41 && lv <= kGfxLevelCore45) || isES || (!clamped && Has(api, "GL_ARB_ES2_compatibility"));
}

void CapsProbe::ProbeBuffers()
{
    // ES 3 is missing from this test because ES has glMapBufferRange in its core but not
    // glMapBuffer.
    g.hasMapBuffer = desktop || (!clamped && (Has(api, "GL_OES_mapbuffer") || Has(api, "GL_ARB_vertex_buffer_object")));
    g.hasMapBufferRange = g.useMapBufferRange = HasMapbufferRange(api, lv, clamped);
    g.hasCopyBuffer = desktop || es3 || (!clamped && Has(api, "GL_ARB_copy_buffer"));
    caps->hasVertexHalfFloat = desktop || es3 || (!clamped && Has(api, "GL_OES_vertex_half_float"));
    g.hasVertexArrayObject = desktop || es31;
    g.hasIndirectParameters = !clamped && Has(api, "GL_ARB_indirect_parameters");
    g.hasQueryBufferObject = lv == kGfxLevelCore44 || lv == kGfxLevelCore45 ||
                             (!clamped && (Has(api, "GL_ARB_query_buffer_object") || Has(api, "GL_AMD_query_buffer_object")));
    g.hasClearBufferObject = lv == kGfxLevelCore44 || lv == kGfxLevelCore45 || (!clamped && Has(api, "GL_ARB_clear_buffer_object"));
    g.hasES2Compatibility = false;
    g.hasES3Compatibility = desktop && Has(api, "GL_ARB_ES3_compatibility");
    g.hasES31Compatibility = desktop && Has(api, "GL_ARB_ES3_1_compatibility");
    g.hasBufferStorage = lv == kGfxLevelCore44 || lv == kGfxLevelCore45 ||
                         (!clamped && (Has(api, "GL_ARB_buffer_storage") || Has(api, "GL_EXT_buffer_storage")));
    // hasUniformBuffers says what the context offers, useUniformBuffers what the renderer will do.
    // An Adreno on ES 3 has the first true and the second false. ProbeLimits goes by the first, so
    // the limits are filled in either way.
    g.hasUniformBuffers = desktop || es3 || (!clamped && Has(api, "GL_ARB_uniform_buffer_object"));
    // Adreno's uniform buffers are slower than plain uniforms.
    g.useUniformBuffers = g.hasUniformBuffers && !g.isAdrenoGpu && !g.disableUniformBuffers;
}

// Precision, target tags, the optional stages and transform feedback.
void CapsProbe::ProbeShaders()
{
    if (es2)
    {
        // High precision in fragment shaders is optional in ES 2, so it is made the default there
        // for two GPU families only.
        g.useHighpDefaultInFragment = g.isTegraGpu || g.isAdrenoGpu;
        g.hasShaderTextureLod = Has(api, "GL_EXT_shader_texture_lod");
    }
    else
        g.useHighpDefaultInFragment = g.hasShaderTextureLod = true;
    caps->isOpenGLES = isES;
    g.isES3OrDesktop = es3 || desktop;
    g.disableStorageForETC = false;
    // Starting from 0 makes a second probe overwrite the tag instead of adding another. The tests
    // below exclude each other, so one tag at most is stored.
    g.shaderTargetTagCount = 0;
    if (desktop)
        g.shaderTargetTags[g.shaderTargetTagCount++] = "glcore ";
    else if (es2)
        g.shaderTargetTags[g.shaderTargetTagCount++] = "gles ";
    else if (es3)
        g.shaderTargetTags[g.shaderTargetTagCount++] = "gles3 ";
    g.hasProgramBinary = g.hasProgramBinaryRetrievableHint = false;

    // The AEP level is itself defined by an extension pack, so its features are looked up by
    // extension even in a clamped run.
    const bool askExtensionPack = !clamped || lv == kGfxLevelES31AEP;
    g.hasGeometryShader = desktop || (askExtensionPack && (Has(api, "GL_ARB_geometry_shader4") || Has(api, "GL_OES_geometry_shader") ||
                                                           Has(api, "GL_EXT_geometry_shader")));
    g.requireProgramPointSize = es3 || desktop;
    g.hasTessellationShader = (lv >= kGfxLevelCore40 && lv <= kGfxLevelCore45) ||
                              (askExtensionPack && (Has(api, "GL_ARB_tessellation_shader") || Has(api, "GL_OES_tessellation_shader") ||
                                                    Has(api, "GL_EXT_tessellation_shader")));
    // ES 2 gets 0, ES 3 and the core levels below 4.0 get 1 unless an extension allows more. From
    // Core40 the driver is asked and the answer capped, so a reported 8 becomes 4. A count of 0
    // also turns off GPU skinning below.
    if (es2)
        g.maxTransformFeedbackBuffers = 0;
    else if ((lv >= kGfxLevelCore40 && lv <= kGfxLevelCore45) || (!clamped && Has(api, "GL_ARB_transform_feedback3")))
        g.maxTransformFeedbackBuffers = std::min(api->QueryCap(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    else
        g.maxTransformFeedbackBuffers = (es3 || desktop) ? 1 : 0;
    caps->hasTransformFeedback = g.maxTransformFeedbackBuffers > 0;
    // Skinning on the GPU is transform-feedback skinning.
    caps->hasGPUSkinning = caps->hasTransformFeedback;
}

void CapsProbe::ProbeBlendingAndTimers()
{
    const bool askExtensionPack = !clamped || lv == kGfxLevelES31AEP;
    caps->hasBlendColorFactors = caps->hasSeparateAlphaBlend = caps->hasBlendSub = true;
    caps->hasBlendMinMax = es2 ? Has(api, "GL_EXT_blend_minmax") : true;
    caps->hasBlendAdvanced = askExtensionPack && (Has(api, "GL_KHR_blend_equation_advanced") || Has(api, "GL_NV_blend_equation_advanced"));
    // Unlike the plain advanced blend above, the coherent form is refused in every clamped run,
    // the AEP level included.
    caps->hasBlendAdvancedCoherent = !clamped && (Has(api, "GL_KHR_blend_equation_advanced_coherent") ||
                                                  Has(api, "GL_NV_blend_equation_advanced_coherent"));
    g.hasPolygonMode = desktop;
    caps->hasTimerQuery = (lv >= kGfxLevelCore33 && lv <= kGfxLevelCore45) ||
                          (!clamped && (Has(api, "GL_ARB_timer_query") || Has(api, "GL_NV_timer_query") ||
                                        Has(api, "GL_EXT_disjoint_timer_query") || Has(api, "GL_INTEL_timer_query")));
    // Kept as a flag of its own because results from this extension are valid only if no disjoint
    // event happened, which the reader of a query has to check.
    g.hasDisjointTimerQuery = !clamped && Has(api, "GL_EXT_disjoint_timer_query");
}

// Every size and count the context reports, with this system's caps on them.
void CapsProbe::ProbeLimits()
{
    // Combined units cover all shader stages together. A driver reporting 192 is cut to 32, and
    // the image unit and coordinate counts take the same number.
    caps->maxTexUnits = std::min(api->QueryCap(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    caps->maxTexImageUnits = caps->maxTexCoords = caps->maxTexUnits;
    // ES 2 allows a driver to offer no texture units to vertex shaders, so the count is tested
    // rather than assumed.
    g.hasVertexTextures = api->QueryCap(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0 ? 1 : 0;
    caps->maxTextureSize = api->QueryCap(GL_MAX_TEXTURE_SIZE);
    caps->maxCubeMapSize = api->QueryCap(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    g.max3DTextureSize = caps->has3DTexture ? api->QueryCap(GL_MAX_3D_TEXTURE_SIZE) : 0;
    caps->maxRenderTextureSize = api->QueryCap(GL_MAX_RENDERBUFFER_SIZE);
    // Without draw buffers there is one target and no query is made. Otherwise the answer is held
    // between 1 and 8, so a driver that reports 0 still gets one.
    caps->maxMRTs = g.hasDrawBuffers ? std::clamp(api->QueryCap(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    g.maxVertexAttribs = std::min(api->QueryCap(GL_MAX_VERTEX_ATTRIBS), 11);
    // ES 2 counts whole four-component vectors and the other levels count single components.
    // Multiplying by 4 brings both to one unit: 128 vectors are 512 components.
    g.maxVertexUniforms = es2 ? api->QueryCap(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : api->QueryCap(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    if (caps->hasComputeShaders)
    {
        // Queried only when compute exists, because older contexts do not know these constants.
        // Without compute both fields keep the values they had.
        g.maxShaderStorageBufferBindings = std::min(api->QueryCap(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        g.maxAtomicCounterBufferBindings = std::min(api->QueryCap(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
    }
    if (g.hasUniformBuffers)
    {
        g.maxUniformBlockSize = api->QueryCap(GL_MAX_UNIFORM_BLOCK_SIZE);
        g.maxUniformBufferBindings = std::min(api->QueryCap(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
}

void CapsProbe::ProbeTextureFormats()
{
    // The compressed and float families are settled first as plain flags; the table further down
    // is then filled from them.
    const bool pvrtc = !clamped && (Has(api, "GL_IMG_texture_compression_pvrtc") || Has(api, "WEBGL_compressed_texture_pvrtc"));
    const bool atc = !clamped && (Has(api, "GL_AMD_compressed_ATC_texture") || Has(api, "GL_ATI_texture_compression_atitc") ||
                                  Has(api, "WEBGL_compressed_texture_atc"));
    const bool astc = (!clamped || lv == kGfxLevelES31AEP) &&
                      (Has(api, "GL_KHR_texture_compression_astc_ldr") || Has(api, "WEBGL_compressed_texture_astc_ldr"));
    bool etc2;
    // Comes before the level tests, so an AMD GPU gets no ETC2 even on Core45 or ES 3.
    if (g.isAMDGpu)
        etc2 = false;
    else if ((lv >= kGfxLevelCore43 && lv <= kGfxLevelCore45) || es3)
        etc2 = true;
    else
        etc2 = !clamped && (Has(api, "GL_ARB_ES3_compatibility") || Has(api, "WEBGL_compressed_texture_es3"));
    // The && binds tighter than ?:, so this reads as: true if an ETC1 extension may be used and is
    // listed, otherwise the ETC2 answer. The fallback is valid because an ETC2 decoder also reads
    // ETC1 data. A clamped ES 3 run therefore still has ETC1, unless the GPU is an AMD one.
    const bool etc1 = !clamped && (Has(api, "GL_OES_compressed_ETC1_RGB8_texture") || Has(api, "WEBGL_compressed_texture_etc1")) ? true : etc2;
    caps->hasS3TCCompression = HasS3TC(api, clamped);
    const bool s3tc = caps->hasS3TCCompression;
    // Full S3TC support implies all three DXT formats; the narrower extensions each add only their
    // own.
    const bool dxt1 = !clamped && (s3tc || Has(api, "GL_EXT_texture_compression_dxt1") || Has(api, "GL_ANGLE_texture_compression_dxt1"));
    const bool dxt3 = !clamped && (s3tc || Has(api, "GL_CHROMIUM_texture_compression_dxt3") || Has(api, "GL_ANGLE_texture_compression_dxt3"));
    const bool dxt5 = !clamped && (s3tc || Has(api, "GL_CHROMIUM_texture_compression_dxt5") || Has(api, "GL_ANGLE_texture_compression_dxt5"));
    const bool rg = HasTextureRG(api, lv, clamped);
    const bool floatTex = desktop || es3 || (!clamped && (Has(api, "GL_OES_texture_float") || Has(api, "GL_ARB_texture_float")));
    const bool halfTex = desktop || es3 || (!clamped && (Has(api, "GL_OES_texture_half_float") || Has(api, "GL_ARB_texture_float")));
    const bool norm16 = isES ? Has(api, "GL_EXT_texture_norm16") : true;

    bool* f = caps->supportsTextureFormat;
    // Clearing the table first means that a format without a line below stays unsupported, and
    // that no answer survives from an earlier probe.
    std::fill(f, f + std::size(caps->supportsTextureFormat), false);
    // Slot 0 names no format; it has always answered true.
    f[0] = true;
    for (TextureFormat always : {kTexFormatAlpha8, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatRGB565, kTexFormatRGBA4444,
                                 kTexFormatPacked16})
        f[always] = true;
    f[kTexFormatBGR24] = desktop;
    f[kTexFormatR16] = norm16 && g.swizzleSupport == 2;
    f[kTexFormatDXT1] = dxt1;
    f[kTexFormatDXT3] = dxt3;
    f[kTexFormatDXT5] = dxt5;
    f[kTexFormatBGRA32] = g.swizzleSupport != 0;
    // One- and two-channel formats need the RG textures as well as the float type. On ES 2 with
    // half floats but no RG extension, RGBAHalf is supported and RHalf is not.
    f[kTexFormatRHalf] = f[kTexFormatRGHalf] = rg && halfTex;
    f[kTexFormatRGBAHalf] = halfTex;
    f[kTexFormatRFloat] = f[kTexFormatRGFloat] = rg && floatTex;
    f[kTexFormatRGBAFloat] = floatTex;
    for (TextureFormat format : {kTexFormatPVRTC2RGB, kTexFormatPVRTC2RGBA, kTexFormatPVRTC4RGB, kTexFormatPVRTC4RGBA})
        f[format] = pvrtc;
    f[kTexFormatETC1RGB] = etc1;
    f[kTexFormatATCRGB] = f[kTexFormatATCRGBA] = atc;
    // Runs over consecutive enum values, here and for ASTC below. A format inserted between the
    // two ends would get the same answer without being named.
    for (int format = kTexFormatEACR11; format <= kTexFormatETC2RGBA8; ++format)
        f[format] = etc2;
    for (int format = kTexFormatASTCRGB4x4; format <= kTexFormatASTCRGBA12x12; ++format)
        f[format] = astc;
}

// Image load and store: the formats of the GL ES 3.1 image units, more on desktop GL.
void CapsProbe::ProbeRandomWriteFormats()
{
    // This step only ever sets flags to true, so without compute the table stays as it was.
    if (!caps->hasComputeShaders)
        return;
    for (RenderTextureFormat format : {kRTFormatARGB32, kRTFormatARGBHalf, kRTFormatARGBFloat, kRTFormatRFloat, kRTFormatARGBInt,
                                       kRTFormatRInt})
        caps->supportsRandomWriteFormat[format] = true;
    if (desktop)
        for (RenderTextureFormat format : {kRTFormatARGB2101010, kRTFormatRGFloat, kRTFormatRGHalf, kRTFormatRHalf, kRTFormatR8,
                                           kRTFormatRGInt})
            caps->supportsRandomWriteFormat[format] = true;
}
}

// Fills caps and lowers level in place, so the caller goes on with the level the context can
// serve. Queries go to the driver, so the context must be current. g_GraphicsCapsGLES is pointed
// into caps, which has to outlive the use of that global. The probe is built after ChooseLevel
// because it copies the level.
void InitCaps(ApiGLES* api, GraphicsCaps* caps, GfxDeviceLevelGL& level)
{
    g_GraphicsCapsGLES = &caps->gles;
    ChooseLevel(api, caps->gles, level);
    CapsProbe probe(api, caps, level);
    probe.IdentifyDriver();
    probe.SetWorkarounds();
    probe.ProbeExtensions();
    probe.ProbeLimits();
    probe.ProbeTextureFormats();
    probe.ProbeRandomWriteFormats();
}

// Tests a format by doing: a 16 x 16 texture is attached to a framebuffer and the driver is asked
// whether that is complete. Both objects are deleted again. Afterwards no draw framebuffer and no
// 2D texture on unit 0 is bound, so a caller that needs its own bindings must set them again.
bool CheckRTFormatRenderable(ApiGLES* api, GraphicsCaps*, RenderTextureFormat format)
{
    const gl::TexFormat f = api->translate.GetFormat(format, kTexColorSpaceLinear);
    // Two values mean that there is no GL format to try, none and all bits set. Stopping here
    // keeps either of them from reaching texture creation.
    if (f == gl::kGLFormatNone || static_cast<uint32_t>(f) == 0xFFFFFFFFu)
        return false;
    GLuint texture = api->CreateTexture(kTexDim2D, f, 1, 16, 16, 1);
    GLuint fb = api->CreateFramebuffer();
    // The attach call below works on whatever framebuffer is bound, so the new one must be bound
    // first.
    api->BindFramebuffer(gl::kDrawFramebuffer, fb);
    api->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = api->CheckFramebuffer(fb, false);
    // Framebuffer and texture are unbound before they are deleted, so the bindings go through the
    // api rather than being dropped by GL as a side effect of the deletion.
    api->BindFramebuffer(gl::kDrawFramebuffer, 0);
    api->BindTexture(0, kTexDim2D);
    api->DeleteTexture(texture);
    api->DeleteFramebuffer(fb, 0);
    return complete;
}

// Needs a record that InitCaps has filled: level, clamping, depth and shadow support and sample
// count are read from it. It also creates GL objects through CheckRTFormatRenderable, so the
// context must be current.
void InitRenderTextureFormatSupport(ApiGLES* api, GraphicsCaps* caps)
{
    const GraphicsCapsGLES& g = caps->gles;
    const int lv = g.featureLevel;
    const bool es2 = lv == kGfxLevelES2;
    const bool modern = IsGfxLevelCore(lv) || IsGfxLevelES3(lv);
    const bool clamped = g.isClamped;
    const bool rg = HasTextureRG(api, lv, clamped);
    // Current levels pass straight on to the trial, while ES 2 must first list an extension. A
    // clamped ES 2 run has no float targets at all.
    const bool floatBuffers = modern ? true : (clamped ? false : (Has(api, "GL_EXT_color_buffer_float") || Has(api, "GL_ARB_texture_float") ||
                                                                  Has(api, "WEBGL_color_buffer_float")));
    const bool halfBuffers = modern ? true : (clamped ? false : (Has(api, "GL_EXT_color_buffer_half_float") || Has(api, "GL_ARB_texture_float")));
    const bool rgb10a2 = es2 ? Has(api, "GL_EXT_texture_type_2_10_10_10_REV") : true;
    bool* s = caps->supportsRenderTextureFormat;
    auto renderable = [&](RenderTextureFormat f) { return CheckRTFormatRenderable(api, caps, f); };
    s[kRTFormatARGB32] = true;
    s[kRTFormatDepth] = caps->hasDepthTexture;
    s[kRTFormatShadowMap] = caps->hasShadowSamplers;
    s[kRTFormatRGB565] = renderable(kRTFormatRGB565);
    s[kRTFormatARGB4444] = renderable(kRTFormatARGB4444);
    s[kRTFormatARGB1555] = renderable(kRTFormatARGB1555);
    // The cheap flags stand first, so && skips the trial for formats the context cannot have, and
    // no texture is created in them.
    s[kRTFormatRFloat] = rg && floatBuffers && renderable(kRTFormatRFloat);
    s[kRTFormatRGFloat] = rg && floatBuffers && renderable(kRTFormatRGFloat);
    s[kRTFormatARGBFloat] = floatBuffers && renderable(kRTFormatARGBFloat);
    s[kRTFormatRHalf] = rg && halfBuffers && renderable(kRTFormatRHalf);
    s[kRTFormatRGHalf] = rg && halfBuffers && renderable(kRTFormatRGHalf);
    s[kRTFormatARGBHalf] = halfBuffers && renderable(kRTFormatARGBHalf);
    s[kRTFormatARGB2101010] = rgb10a2 && renderable(kRTFormatARGB2101010);
    // ES 2 has no integer textures, so no trial is made there.
    for (RenderTextureFormat f : {kRTFormatARGBInt, kRTFormatRGInt, kRTFormatRInt})
        s[f] = !es2 && renderable(f);
    // Taken from RG texture support without a trial, as ARGB32, depth and shadow maps are also
    // answered from flags or a constant.
    s[kRTFormatR8] = rg;
    s[kRTFormatReserved10] = false;
    if (caps->hasMultiSample)
    {
        // Has to come before the integer formats are narrowed, or it would widen them again. Bit n
        // of a mask stands for n samples, so 1u << 1 = 2 permits a single sample and nothing more.
        caps->SetSampleCountsUpTo(g.maxSamples);
        // Integer colour buffers are promised a single sample only (GL_MAX_INTEGER_SAMPLES may be 1).
        for (RenderTextureFormat f : {kRTFormatARGBInt, kRTFormatRGInt, kRTFormatRInt})
            caps->renderTextureSampleCounts[f] = caps->renderTextureSampleCountsSRGB[f] = 1u << 1;
    }
}
}
