/*
 * Blends two cubemaps into a render target and blurs the mip chain of a cubemap on the GPU,
 * drawing one quad per face and level whose texture coordinates are directions into the source
 * cube. Both entry points take materials kept between calls, set a pass through the state cache
 * and hand each face its values in a property sheet that is emptied after use. The convolution
 * alternates between its two textures: odd levels are written to b and even ones to a, each read
 * from the level before in the other texture. Copies then bring the result together in a, either
 * level for level or, when finishing, through a remapped level of detail.
 */
#include "Runtime/Camera/ReflectionProbes/CubemapGPUUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Held by instance id, so that an object model torn down and made again (tests, a reloaded
// player) leads to new materials rather than to freed ones; an id taken over by another object
// does not count.
struct KeptMaterial
{
    const char* shaderName;
    int instanceID = 0;

    // Null tells the caller to make the material and store it with Set: nothing is kept yet (id
    // 0), the id no longer leads to a material, or that material's shader has another name.
    Derud::Material* Get() const
    {
        Derud::Material* material = instanceID != 0 ? dynamic_pptr_cast<Derud::Material>(Object::IDToPointer(instanceID)) : nullptr;
        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        return shader != nullptr && std::strcmp(shader->GetName(), shaderName) == 0 ? material : nullptr;
    }
    void Set(Derud::Material* material) { instanceID = material->GetInstanceID(); }
};
KeptMaterial gBlendMaterial{"Hidden/CubeBlend"};
KeptMaterial gBlurMaterial{"Hidden/CubeBlur"};
KeptMaterial gCopyMaterial{"Hidden/CubeCopy"};

// Registered at start-up, before any filter runs. The names are initialised in place: before
// the name registry exists, Init queues the object itself and fills it in later.
struct CubemapGPUUtility_Static
{
    DuvoraDod::FastPropertyName mainTex, texel, level, scale, radius, texA, texB, value;
    CubemapGPUUtility_Static()
    {
        mainTex.Init("_MainTex");
        texel.Init("_Texel");
        level.Init("_Level");
        scale.Init("_Scale");
        radius.Init("_Radius");
        texA.Init("_TexA");
        texB.Init("_TexB");
        value.Init("_value");
    }
};
CubemapGPUUtility_Static kNames;
const CubemapGPUUtility_Static& Names()
{
    return kNames;
}

// Depths are multiples of 1/65536, which a float holds exactly in this range, so repeated steps
// add no rounding error. After six faces the depth is 1 - 7/65536.
constexpr float kFirstDepth = 1.0f - 1.0f / 65536.0f;
constexpr float kDepthStep = 1.0f / 65536.0f;

// The direction at each corner of a face's quad.
const float kFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

Shader* FindShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// The pass set on the device for one blend or convolution, and the properties of the next face.
struct MaterialStateCache
{
    Derud::Material* material = nullptr;
    int pass = 0;
    // Null until a pass has been set; RenderFace then draws no quad.
    const ChannelAssigns* channels = nullptr;
    ShaderPropertySheet properties{kMemTempAlloc};
    GfxDevice* device = &GetGfxDevice();

    void SetMaterial(Derud::Material* m)
    {
        // DrawFaces asks for its material at every level, but the pass is set up only when the
        // material changes. Later changes to the same material are not picked up, so values that
        // vary go through the property sheet.
        if (m == material)
            return;
        material = m;
        pass = 0;
        channels = material->SetPassSlow(0, *g_SharedPassContext, 0);
    }
};

void RenderFace(GfxDevice& device, MaterialStateCache& cache, RenderTexture* target, int mip, int face, float z)
{
    RenderTexture::SetActive(target, mip, (CubemapFace)face, 0);
    // Some tilers keep the old contents of a target unless it is cleared first.
    if (GetGraphicsCaps().gles.clearAttachmentsOnSwitch)
        device.Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 0), 1.0f, 0);
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
    device.SetShaderPropertiesCopied(&cache.properties);
    // Emptied before the early return below as well, so no face inherits the values of the one
    // before; callers must fill the sheet again for each face.
    cache.properties.Clear(true);
    if (cache.channels == nullptr)
        return;
    const float(&c)[4][3] = kFaceCorners[face];
    const float positions[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The corner table runs round the quad in the opposite direction to the positions. For face 0,
    // position (0, 1) takes corner 3, direction (1, -1, 1), and (1, 0) takes corner 1, direction
    // (1, 1, -1).
    const int corners[4] = {0, 3, 2, 1};
    device.ImmediateBegin(kPrimitiveQuads, cache.channels);
    for (int i = 0; i < 4; ++i)
    {
        const float* d = c[corners[i]];
        // The coordinate must be set before its vertex, which takes the current one.
        device.ImmediateTexCoordAll(d[0], d[1], d[2]);
        device.ImmediateVertex(positions[i][0], positions[i][1], z);
    }
    device.ImmediateEnd();
}

// One bit per face: 63 selects all six, 5 selects faces 0 and 2.
bool HasFace(int faceMask, int face)
{
    return (faceMask & (1 << face)) != 0;
}

// One pass of the convolution over the faces of the mask: source at sourceLevel into level
// `level` of target, the depth falling after every face.
void DrawFaces(GfxDevice& device, MaterialStateCache& cache, Derud::Material* material, RenderTexture* source, float sourceLevel,
               RenderTexture* target, int level, int faceMask, float texel, float& z)
{
    const CubemapGPUUtility_Static& names = Names();
    // Only the blur takes the texel size, scale and radius; the copy passes ignore the texel
    // argument. The comparison works because the caller stores both materials before drawing.
    const bool isBlur = material == gBlurMaterial.Get();
    cache.SetMaterial(material);
    for (int face = 0; face < 6; ++face)
    {
        if (!HasFace(faceMask, face))
            continue;
        cache.properties.SetTextureWithNoAuxiliaryProperties(names.mainTex, source->GetTextureID(), kTexDimCUBE);
        cache.properties.SetFloat(names.level, sourceLevel, false);
        if (isBlur)
        {
            cache.properties.SetFloat(names.texel, texel, false);
            cache.properties.SetFloat(names.scale, 1.0f, false);
            cache.properties.SetFloat(names.radius, 3.0f, false);
        }
        RenderFace(device, cache, target, level, face, z);
        // z is the caller's variable, so the depth goes on falling across levels and materials;
        // faces outside the mask use up no step.
        z -= kDepthStep;
    }
}
}

// Picks the blurred level, usually fractional, that fills a given level of the finished cubemap.
// For width 128, level 1 gives x of about 8.5 and a result near 2.06, level 6 gives x = 256 and 7,
// and level 7, one texel wide, takes the fixed 7.
float CubemapRemapLOD(int width, int level)
{
    if ((width >> level) < 2)
        return 7.0f;
    const double t = level / 6.0;
    const float x = (float)(std::pow(t, 1.9) * 2.0 * width);
    // Joins the curve below without a jump: both give -1 at x = 1. Level 0 gives x = 0 and so -2.
    if (x < 1.0f)
        return x - 2.0f;
    int k = 8;
    while (k > 0 && (float)(1 << k) > x)
        --k;
    // Between powers of two the result rises in a straight line from k - 1, a piecewise
    // approximation of log2(x) - 1. k stops at 8, so beyond that the last piece is extended.
    const float p = (float)(1 << k);
    return (float)(k - 1) + (x - p) / p;
}

// Returns false, with nothing drawn, when the shader is not found or there is no target. A null
// source is left out of the face properties.
bool CubemapGPUBlend(Texture* a, Texture* b, float t, RenderTexture* target)
{
    Derud::Material* material = gBlendMaterial.Get();
    if (material == nullptr)
    {
        Shader* shader = FindShader("Hidden/CubeBlend");
        if (shader == nullptr)
            return false;
        material = Derud::Material::CreateMaterial(*shader, 61, false);
        gBlendMaterial.Set(material);
    }
    if (target == nullptr)
        return false;
    const CubemapGPUUtility_Static& names = Names();
    const float value = std::min(std::max(t, 0.0f), 1.0f);
    material->SetTexture(names.texA, a);
    material->SetTexture(names.texB, b);
    material->SetFloat(names.value, value);
    MaterialStateCache cache;
    cache.SetMaterial(material);
    // Runs down to the one-texel level, so width 16 gives levels 0 to 4; a target without mips
    // gets level 0 only.
    for (int level = 0; (target->GetDataWidth() >> level) >= 1; ++level)
    {
        if (level > 0 && !target->GetMipMap())
            break;
        for (int face = 0; face < 6; ++face)
        {
            // The pass was set up once; what each face draws with goes in with the face.
            if (a != nullptr)
                cache.properties.SetTextureWithNoAuxiliaryProperties(names.texA, a->GetTextureID(), kTexDimCUBE);
            if (b != nullptr)
                cache.properties.SetTextureWithNoAuxiliaryProperties(names.texB, b->GetTextureID(), kTexDimCUBE);
            cache.properties.SetFloat(names.value, value, false);
            cache.properties.SetFloat(names.level, (float)level, false);
            RenderFace(*cache.device, cache, target, level, face, kFirstDepth);
        }
    }
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    return true;
}

void CubemapGPUConvolution(RenderTexture* a, RenderTexture* b, bool skipPreCopy, int faceMask, unsigned int firstMip,
                           unsigned int lastMip, bool finish)
{
    if (a == nullptr || b == nullptr)
        return;
    Derud::Material* blurMaterial = gBlurMaterial.Get();
    Derud::Material* copyMaterial = gCopyMaterial.Get();
    // Both shaders are looked up before either material is created, so a failed lookup leaves
    // nothing half made.
    if (blurMaterial == nullptr || copyMaterial == nullptr)
    {
        Shader* copy = FindShader("Hidden/CubeCopy");
        Shader* blur = FindShader("Hidden/CubeBlur");
        if (copy == nullptr || blur == nullptr)
            return;
        blurMaterial = Derud::Material::CreateMaterial(*blur, 61, false);
        copyMaterial = Derud::Material::CreateMaterial(*copy, 61, false);
        gBlurMaterial.Set(blurMaterial);
        gCopyMaterial.Set(copyMaterial);
    }
    a->SetFilterMode(kTexFilterNearest);
    b->SetFilterMode(kTexFilterNearest);
    GfxDevice& device = GetGfxDevice();
    bool restoreTrilinear = false;
    {
        DeviceMVPMatricesState matrices(device);
        // Set when this call opened the frame itself. Only then is the frame ended below; one
        // opened by the caller stays open.
        bool began = false;
        BeginFrameIfOutsideOne(device, began);
        MaterialStateCache cache;
        float z = kFirstDepth;
        const int w = a->GetDataWidth();
        bool reachedSmallest = false;
        if (w >= 2)
        {
            // Texel size of the level being written, as a share of the face: 1/64 at level 1 of
            // width 128, then doubled per level. The doubling sits in the loop header so that it
            // also happens for levels skipped with continue.
            float texel = 1.0f / (float)(w / 2);
            for (unsigned int m = 1; (w >> m) > 0; ++m, texel *= 2.0f)
            {
                if (m > lastMip)
                    continue;
                if (m < firstMip)
                {
                    // An even firstMip reads its source from b, which has not been written yet.
                    // With firstMip 4, level 3 of a is copied to b first; an odd firstMip reads
                    // from a and needs no copy.
                    if (m == firstMip - 1 && a != b && (m & 1) != 0 && !skipPreCopy)
                        DrawFaces(device, cache, copyMaterial, a, (float)(firstMip - 1), b, (int)m, faceMask, texel, z);
                }
                else if ((m & 1) == 0)
                    DrawFaces(device, cache, blurMaterial, b, (float)(m - 1), a, (int)m, faceMask, texel, z);
                else
                    DrawFaces(device, cache, blurMaterial, a, (float)(m - 1), b, (int)m, faceMask, texel, z);
                // Stays false when lastMip ends the work before the one-texel level, and the
                // finishing step is then not taken.
                reachedSmallest = (w >> m) == 1;
            }
        }
        if (reachedSmallest && finish)
        {
            // Completes the chain in b, which so far holds only the odd levels from firstMip on:
            // the even ones and those before firstMip come from a.
            for (unsigned int m = 0; (w >> m) >= 1; ++m)
                if (m < firstMip || (m & 1) == 0)
                    DrawFaces(device, cache, copyMaterial, a, (float)m, b, (int)m, faceMask, 0.0f, z);
            // The remapped levels are fractional, so b has to blend between mips before it is
            // read. Level 0 of a is not rewritten.
            b->SetFilterMode(kTexFilterTrilinear);
            for (int m = 1; (w >> m) >= 1; ++m)
                DrawFaces(device, cache, copyMaterial, b, CubemapRemapLOD(w, m), a, m, faceMask, 0.0f, z);
            // A caller may spread the faces over several calls; a stays on nearest filtering until
            // the call that includes face 5.
            restoreTrilinear = HasFace(faceMask, 5);
        }
        else if (a != b && w >= 2)
        {
            bool copiedSmallest = false;
            unsigned int m = 1;
            // Even levels are already in a, so only odd ones are copied back: width 128 visits
            // levels 1, 3, 5 and 7 with sizes 64, 16, 4 and 1.
            for (int size = w >> 1; size > 0; size >>= 2, m += 2)
                if (firstMip <= m && m <= lastMip)
                {
                    DrawFaces(device, cache, copyMaterial, b, (float)m, a, (int)m, faceMask, 0.0f, z);
                    copiedSmallest = size == 1;
                }
            restoreTrilinear = HasFace(faceMask, 5) && copiedSmallest;
        }
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
        if (restoreTrilinear)
            a->SetFilterMode(kTexFilterTrilinear);
        if (began)
            device.EndFrame();
    }
}
