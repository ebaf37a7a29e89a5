/*
 * Draws the objects of a radiosity system into a target laid out as its lightmap, and turns the
 * pixels into the albedo and emissive images that the solver's receiver takes.
 * CollectAlbedoObjects fills the object list, and UpdateAlbedo renders from it through
 * RenderAlbedo and RenderEmissive, which share RenderObjects for the device work and the same
 * post-processing. Alpha carries coverage all the way: the clear sets it to zero, and dilation
 * fills only texels where it is still zero. The images stay in the AlbedoSystem, so
 * FastUpdateEmissive can reuse them without drawing. IssueAlbedoUpdates is the separate last step
 * that applies the data.
 */
#include "Runtime/GI/GIAlbedoRenderer.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/TempArray.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GI/GILights.h"
#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
DuvoraDod::FastPropertyName Prop(const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    return id;
}

// Gives -1 for a name that is not a builtin vector, and callers must test for that before using
// the index.
int BuiltinVectorIndex(const char* name)
{
    int index = -1;
    return IsVectorBuiltinParam(name, &index) ? index : -1;
}

// Clamps first, since converting an out-of-range float to a byte is undefined, then drops the
// fraction: 183.9 becomes 183.
uint8_t ToByte(float v)
{
    return (uint8_t)std::clamp(v, 0.0f, 255.0f);
}

// A dilation buffer: 16-byte aligned scratch memory, on the stack up to 124 texels (496 bytes).
using DilationBuffer = TempArray<ColorRGBA32, 512>;
// 124 texels take 496 bytes and 125 take 500. The assertion stops the build if the buffer type
// ever moves that boundary.
static_assert(DilationBuffer::FitsOnStack(124) && !DilationBuffer::FitsOnStack(125), "the stack holds 124 texels");
}

// ---- image operations --------------------------------------------------------------------------

void Swizzle(uint8_t* texels, int width, int height)
{
    const size_t count = (size_t)width * height;
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* t = texels + i * 4;
        // The first byte is kept aside because the shift overwrites it: (255, 200, 40, 30) becomes
        // (200, 40, 30, 255).
        const uint8_t first = t[0];
        t[0] = t[1];
        t[1] = t[2];
        t[2] = t[3];
        t[3] = first;
    }
}

// Source, target and chartIds all point at the texel being filled, and the offsets are relative to
// it. Colours are weighted by alpha, while the new alpha is averaged over covered neighbours only.
// With two neighbours of red 200, alpha 255 and red 100, alpha 51, the weights are 1 and 0.2: red
// becomes 220 / 1.2, so 183, and alpha 255 * 1.2 / 2 = 153.
void Extrapolate(const ColorRGBA32* source, ColorRGBA32* target, const int* offsets, int count, const int32_t* chartIds)
{
    float sumA = 0.0f, sumR = 0.0f, sumG = 0.0f, sumB = 0.0f;
    int covered = 0;
    for (int i = 0; i < count; ++i)
    {
        // Index 0 is the texel being filled, so neighbours from another chart never bleed into it
        // even if they touch it in the lightmap.
        if (chartIds != nullptr && chartIds[offsets[i]] != chartIds[0])
            continue;
        const ColorRGBA32& n = source[offsets[i]];
        const float a = n.a / 255.0f;
        sumA += a;
        sumR += n.r / 255.0f * a;
        sumG += n.g / 255.0f * a;
        sumB += n.b / 255.0f * a;
        if (n.a != 0)
            ++covered;
    }
    // Without a covered neighbour sumA is zero and the divisions below would fail, so the target
    // texel is left alone.
    if (covered == 0)
        return;
    target->r = ToByte(255.0f * sumR / sumA);
    target->g = ToByte(255.0f * sumG / sumA);
    target->b = ToByte(255.0f * sumB / sumA);
    target->a = ToByte(255.0f * sumA / (float)covered);
}

// Reads only from source and writes only to target, so a texel filled in this pass cannot feed its
// neighbours in the same pass. Coverage therefore grows by at most one texel per pass in each
// direction.
void Dilate(ColorRGBA32*& source, ColorRGBA32*& target, int width, int height, int stride, const ChartMaskView* chartMask)
{
    // The mask only counts when it matches the image texel for texel.
    const int32_t* charts = chartMask != nullptr && chartMask->chartIds != nullptr && chartMask->width == width && chartMask->height == height
                                 ? chartMask->chartIds
                                 : nullptr;
    // The offsets are built from the image's stride and index the chart ids as well, so with a
    // mask the stride has to equal the width, as it does in DilateAndDownsample.
    int offsets[9];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int index = y * stride + x;
            // Any non-zero alpha counts as covered, even a faint one, and such texels pass through
            // unchanged.
            if (source[index].a != 0)
            {
                target[index] = source[index];
                continue;
            }
            // The 3 x 3 block's offsets that lie inside the image: nine inside, six on an
            // edge, four at a corner.
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height)
                        offsets[count++] = dy * stride + dx;
            Extrapolate(source + index, target + index, offsets, count, charts != nullptr ? charts + (size_t)y * width + x : nullptr);
        }
    // After the swap the caller's next pass starts from this result. The caller must go on with
    // the swapped pointers and not with the buffers it first assigned to them.
    std::swap(source, target);
}

// Working in place is possible because each output lies at or before the block it came from, and
// blocks already read are not needed again. Empty texels count as zeros in the average, alpha
// included, which is why dilation comes first.
void Downsample(ColorRGBA32* texels, int width, int height, int stride)
{
    const int half = stride / 2;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2)
        {
            // An odd last row or column takes its own texels again rather than reading past.
            const int x1 = std::min(x + 1, width - 1), y1 = std::min(y + 1, height - 1);
            const ColorRGBA32 a = texels[y * stride + x], b = texels[y * stride + x1];
            const ColorRGBA32 c = texels[y1 * stride + x], d = texels[y1 * stride + x1];
            ColorRGBA32& out = texels[(y / 2) * half + x / 2];
            // The bytes are added as ints, so four times 255 does not overflow. The shift rounds
            // down: 10 + 11 + 11 + 11 = 43 gives 10.
            out.r = (uint8_t)((a.r + b.r + c.r + d.r) >> 2);
            out.g = (uint8_t)((a.g + b.g + c.g + d.g) >> 2);
            out.b = (uint8_t)((a.b + b.b + c.b + d.b) >> 2);
            out.a = (uint8_t)((a.a + b.a + c.a + d.a) >> 2);
        }
}

// The output needs room for the reduced size only: a 4 x 4 image with one downsample pass writes 2
// x 2 texels, 16 bytes. Dilation has to run at full size, because the chart mask is ignored once
// the dimensions differ.
void DilateAndDownsample(const ImageReference& image, int downsamplePasses, int dilationPasses, uint8_t* outTexels, const ChartMaskView* chartMask)
{
    int width = image.GetWidth(), height = image.GetHeight();
    const size_t count = (size_t)width * height;
    DilationBuffer first(count), second(count);
    std::memset(first.data, 0, count * sizeof(ColorRGBA32));
    // The second buffer must start at zero too, since Dilate leaves texels it cannot fill as the
    // target held them.
    std::memset(second.data, 0, count * sizeof(ColorRGBA32));
    for (int y = 0; y < height; ++y)
        std::memcpy(first.data + (size_t)y * width, image.GetRowPtr(y), (size_t)width * 4);
    ColorRGBA32* source = first.data;
    ColorRGBA32* target = second.data;
    for (int pass = 0; pass < dilationPasses; ++pass)
        Dilate(source, target, width, height, width, chartMask);
    int stride = width;
    for (int pass = 0; pass < downsamplePasses; ++pass)
    {
        Downsample(source, width, height, stride);
        width /= 2;
        height /= 2;
        stride /= 2;
    }
    // Which buffer holds the result depends on the number of dilation passes, so the copy goes
    // through the swapped pointer.
    std::memcpy(outTexels, source, (size_t)width * height * 4);
}

namespace
{
// Without post-processing both pass counts are ignored and the output has to hold the image at its
// full rendered size, not the reduced one.
void Postprocess(const ImageReference& image, uint8_t* outTexels, int downsamplePasses, int dilationPasses, bool postprocess,
                 const ChartMaskView* chartMask)
{
    if (postprocess)
    {
        DilateAndDownsample(image, downsamplePasses, dilationPasses, outTexels, chartMask);
        return;
    }
    for (int y = 0; y < image.GetHeight(); ++y)
        std::memcpy(outTexels + (size_t)y * image.GetWidth() * 4, image.GetRowPtr(y), (size_t)image.GetWidth() * 4);
}
}

void PostprocessAlbedo(const ImageReference& image, uint8_t* outTexels, int downsamplePasses, int dilationPasses, bool postprocess,
                       const ChartMaskView* chartMask)
{
    Postprocess(image, outTexels, downsamplePasses, dilationPasses, postprocess, chartMask);
}

void PostprocessEmissive(const ImageReference& image, uint8_t* outTexels, int downsamplePasses, int dilationPasses, bool postprocess,
                         const ChartMaskView* chartMask)
{
    Postprocess(image, outTexels, downsamplePasses, dilationPasses, postprocess, chartMask);
}

// ---- drawing -----------------------------------------------------------------------------------

DuvoraDod::Pass* GetMetaShaderPass(const Derud::Material& material, int& passIndex)
{
    passIndex = -1;
    Shader* shader = material.GetShader();
    DuvoraDod::IntShader* lab = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (lab == nullptr || lab->GetSubShaderCount() == 0)
        return nullptr;
    // The clamp needs at least one sub-shader, which the check above ensures; with none its upper
    // bound would lie below its lower one.
    const int active = std::clamp(shader->GetActiveSubShaderIndex(), 0, lab->GetSubShaderCount() - 1);
    DuvoraDod::SubShader& sub = lab->GetSubShader(active);
    for (int i = sub.GetPassCount() - 1; i >= 0; --i)
        if (sub.GetPass(i).GetLightMode() == DuvoraDod::kPassMeta)
        {
            passIndex = i;
            return &sub.GetPass(i);
        }
    return nullptr;
}

int GetMetaShaderPassIndex(const Derud::Material& material)
{
    int index = -1;
    GetMetaShaderPass(material, index);
    return index;
}

// Expects the target, matrices and clear to be set up already, as RenderObjects does. It first
// sets the properties shared by all the draws, then resolves each object to a mesh with material
// and sub-mesh pairs and draws those.
void RenderAllTheObjects(unsigned renderType, const dynamic_array<AlbedoRendererObject>& objects, eRenderTextureType target)
{
    Derud::Material* fallback = Derud::Material::GetDefaultDiffuseMaterial();
    // The fallback's pass is looked up once, for use by every material that lacks a meta pass of
    // its own.
    const int fallbackPass = fallback != nullptr ? GetMetaShaderPassIndex(*fallback) : -1;

    ShaderPassContext& context = *g_SharedPassContext;
    const bool staticUVs = (renderType & kGIRenderStaticLightmapUVs) != 0;
    // Exactly one of the first two components is 1: x for the static lightmap UVs, y for the
    // dynamic ones.
    context.properties.SetVector(Prop("derud_MetaVertexControl"), staticUVs ? Vector4f(1, 0, 0, 0) : Vector4f(0, 1, 0, 0), false);
    // An albedo target turns albedo output on even if the caller's bits leave it out. Emission
    // follows the bits alone.
    const bool albedo = (renderType & kGIRenderAlbedo) != 0 || target == kAlbedoRenderTexture;
    const bool emissive = (renderType & (kGIRenderRealtimeEmissive | kGIRenderBakedEmissive)) != 0;
    context.properties.SetVector(Prop("derud_MetaFragmentControl"), Vector4f(albedo ? 1.0f : 0.0f, emissive ? 1.0f : 0.0f, 0, 0), false);
    LightmapSettings* settings = GetLightmapSettingsPtr();
    const float boost = settings != nullptr ? settings->GetGISettings().m_AlbedoBoost : 1.0f;
    // A boost of 2 gives 0.5. Zero or negative boosts fall back to 1, which avoids a division by
    // zero.
    context.properties.SetFloat(Prop("derud_OneOverOutputBoost"), boost > 0.0f ? 1.0f / boost : 1.0f, false);
    context.properties.SetFloat(Prop("derud_MaxOutputValue"), 0.97f, false);
    context.properties.SetFloat(Prop("derud_UseLinearSpace"), GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f, false);

    static const int lightmapST = BuiltinVectorIndex("derud_LightmapST");
    static const int dynamicLightmapST = BuiltinVectorIndex("derud_DynamicLightmapST");
    BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    ITerrainManager* terrains = GetITerrainManager();
    for (const AlbedoRendererObject& object : objects)
    {
        // (material, sub-mesh) pairs of the object, its mesh and extra streams.
        dynamic_array<std::pair<Derud::Material*, int>> pairs(kMemTempAlloc);
        Mesh* mesh = nullptr;
        Mesh* streams = nullptr;
        Derud::Material* terrainMaterial = nullptr;
        const char* terrainTexture = nullptr;
        if (MeshRenderer* renderer = static_cast<MeshRenderer*>(GetRendererFromInstanceId(object.instanceID)))
        {
            for (int i = 0; i < renderer->GetMaterialCount(); ++i)
                pairs.emplace_back(renderer->GetMaterial(i).Resolve(), renderer->GetSubsetIndex(i));
            mesh = renderer->GetMeshUsedForRendering();
            streams = renderer->GetAdditionalVertexStreams();
        }
        else if (Terrain* terrain = terrains != nullptr ? terrains->ToTerrain(GetTerrainFromInstanceId(object.instanceID)) : nullptr)
        {
            terrainMaterial = terrains->TryGetSplatBaseMaterial(terrain);
            if (terrainMaterial != nullptr)
            {
                // The chunk's part of the terrain's base map.
                terrainTexture = terrains->GetSplatBaseMaterialTextureName();
                const DuvoraDod::FastPropertyName name = Prop(terrainTexture);
                // The scale and offset are set on the terrain's own base material, so they have to
                // be undone after the draw. A chunk of (0.5, 0.5, 0.5, 0) samples u from 0.5 to 1
                // and v from 0 to 0.5.
                terrainMaterial->SetTextureScaleAndOffset(name, Vector2f(object.terrainChunkST.x, object.terrainChunkST.y),
                                                          Vector2f(object.terrainChunkST.z, object.terrainChunkST.w));
                pairs.emplace_back(terrainMaterial, 0);
                mesh = terrains->GetEnlightenProxyMesh(terrain);
            }
        }
        if (mesh != nullptr && !pairs.empty())
        {
            // Both builtin vectors get the same placement, so it applies whichever UV set the
            // vertex control selects.
            if (lightmapST >= 0)
                builtins.SetVectorParam(lightmapST, object.lightmapST);
            if (dynamicLightmapST >= 0)
                builtins.SetVectorParam(dynamicLightmapST, object.lightmapST);
            for (const auto& [own, subMesh] : pairs)
            {
                Derud::Material* material = own;
                int pass = material != nullptr ? GetMetaShaderPassIndex(*material) : -1;
                // The fallback also stands in for an empty material slot, so the object's geometry
                // still covers its texels.
                if (pass < 0)
                {
                    material = fallback;
                    pass = fallbackPass;
                }
                if (material == nullptr || pass < 0)
                {
                    printf_console("GI: material does not have Meta pass, and could not find default material. Object will not be affecting GI.\n");
                    continue;
                }
                // For emission a material is drawn only if a requested kind matches one it has.
                // With just the realtime bit, a material that has only baked emission is skipped
                // and its texels stay empty.
                if (target == kEmissiveRenderTexture &&
                    !(((renderType & kGIRenderRealtimeEmissive) != 0 && gi::HasRealtimeEmissive(*material)) ||
                      ((renderType & kGIRenderBakedEmissive) != 0 && gi::HasBakedEmissive(*material))))
                    continue;
                const ChannelAssigns* channels = material->SetPassSlow(pass, context, 0);
                if (channels != nullptr)
                    DrawUtil::DrawMeshRaw(*channels, *mesh, subMesh, streams);
            }
        }
        // Kept outside the mesh check so that the material returns to the whole base map even when
        // the terrain gave no proxy mesh and nothing was drawn.
        if (terrainMaterial != nullptr)
        {
            const DuvoraDod::FastPropertyName name = Prop(terrainTexture);
            terrainMaterial->SetTextureScaleAndOffset(name, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        }
    }
}

// Saves the device state it changes, draws, reads the pixels back and restores the matrices,
// wireframe and sRGB state. A false result means the image holds nothing usable.
bool RenderObjects(eRenderTextureType target, int width, int height, const dynamic_array<AlbedoRendererObject>& objects, unsigned renderType,
                   Image& image)
{
    image = Image(width, height, kTexFormatARGB32);
    // Emission uses a linear target, while albedo takes the default read-write mode.
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(
        width, height, kDepthFormatNone, kRTFormatARGB32, 0, target == kEmissiveRenderTexture ? kRTReadWriteLinear : kRTReadWriteDefault, 1);
    if (texture == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    bool beganFrame = false;
    // Drawing needs an open frame. beganFrame records whether it was opened here, so that a frame
    // belonging to the caller is not ended below.
    if (!BeginFrameIfOutsideOne(device, beganFrame))
    {
        GetRenderBufferManager().ReleaseTempBuffer(texture);
        return false;
    }
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(texture->GetSRGBReadWrite());
    RenderTexture::SetActive(texture);
    // Zero alpha marks every texel as uncovered until something is drawn on it; Dilate depends on
    // this.
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);

    const Matrix4x4f view = device.GetViewMatrix(), world = device.GetWorldMatrix(), projection = device.GetProjectionMatrix();
    const bool invert = device.GetInvertProjectionMatrix();
    Matrix4x4f ortho, identity;
    // The projection stretches the unit square over the whole target, so a lightmap coordinate of
    // 0.5 lands in the middle.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    identity.SetIdentity();
    device.SetInvertProjectionMatrix(false);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);

    // Filled, then as wireframe, so thin triangles still cover the texels they cross.
    RenderAllTheObjects(renderType, objects, target);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    RenderAllTheObjects(renderType, objects, target);
    device.SetWireframe(wireframe);

    // The pixels have to be fetched before the temporary buffer goes back to the manager, which
    // may hand it out again.
    const bool readBack = device.ReadbackImage(image, 0, 0, width, height, 0, 0);
    device.SetInvertProjectionMatrix(invert);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    GetRenderBufferManager().ReleaseTempBuffer(texture);
    if (beganFrame)
        device.EndFrame();
    // The target's bytes arrive with alpha first, while the post-processing reads ColorRGBA32 and
    // takes alpha from the last byte.
    Swizzle(image.GetImageData(), width, height);
    device.SetSRGBWrite(sRGBWrite);
    RenderTexture::SetActive(nullptr);
    return readBack;
}

// Width and height are the rendered size, not the output's. The output must match what
// post-processing leaves after its downsample passes.
bool RenderAlbedo(int width, int height, const dynamic_array<AlbedoRendererObject>& objects, uint8_t* outTexels, int downsamplePasses,
                  int dilationPasses, unsigned renderType, bool postprocess, const ChartMaskView* chartMask)
{
    if (!IsGfxDevice() || GetGfxDevice().GetRenderer() == kGfxRendererNull)
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    Image image;
    if (!RenderObjects(kAlbedoRenderTexture, width, height, objects, renderType, image))
        return false;
    PostprocessAlbedo(image, outTexels, downsamplePasses, dilationPasses, postprocess, chartMask);
    return true;
}

bool RenderEmissive(int width, int height, const dynamic_array<AlbedoRendererObject>& objects, uint8_t* outTexels, int downsamplePasses,
                    int dilationPasses, unsigned renderType, bool postprocess, const ChartMaskView* chartMask)
{
    Image image;
    if (!IsGfxDevice() || !RenderObjects(kEmissiveRenderTexture, width, height, objects, renderType, image))
        return false;
    PostprocessEmissive(image, outTexels, downsamplePasses, dilationPasses, postprocess, chartMask);
    return true;
}

// ---- the system's inputs -----------------------------------------------------------------------

bool CollectAlbedoObjects(const EnlightenSceneMapping& mapping, const Hash128& system, dynamic_array<AlbedoRendererObject>& out)
{
    const int index = mapping.GetSystemIdFromInputSystemHash(system);
    if (index < 0)
        return false;
    const EnlightenRendererInformation* records = mapping.GetRenderersBegin(index);
    const unsigned count = mapping.GetRenderersSize(index);
    for (unsigned i = 0; i < count && records != nullptr; ++i)
    {
        const EnlightenRendererInformation& info = records[i];
        AlbedoRendererObject object;
        object.instanceID = info.renderer.GetInstanceID();
        object.lightmapST = mapping.GetDynamicLightmapSTInSystem(GetRendererFromInstanceId(object.instanceID), info);
        // A terrain's system is one of its chunks: its base map is sampled over that chunk and
        // its lightmap placement is the terrain's chunk placement composed into the system's.
        ITerrainManager* terrains = GetITerrainManager();
        Terrain* terrain = terrains != nullptr ? terrains->ToTerrain(GetTerrainFromInstanceId(object.instanceID)) : nullptr;
        Vector4f chunk;
        if (terrain != nullptr && mapping.GetTerrainChunkUVST(chunk, object.instanceID, system))
        {
            object.terrainChunkST = chunk;
            const Vector4f s = object.lightmapST, c = terrains->GetChunkDynamicUVST(terrain);
            // Applies the chunk placement first and the system's second. With s = (0.5, 0.5, 0.25,
            // 0) and c = (0.5, 0.5, 0.1, 0.1) the scale is 0.25 both ways and the offset is 0.25 +
            // 0.5 * 0.1 = 0.3 and 0.05.
            object.lightmapST = Vector4f(s.x * c.x, s.y * c.y, s.z + s.x * c.z, s.w + s.y * c.w);
        }
        out.push_back(object);
    }
    return true;
}

namespace
{
// The result only points into the system's vectors, so it goes stale once either is assigned
// again.
GIAlbedoInputs InputsOf(const AlbedoSystem& system)
{
    GIAlbedoInputs inputs;
    inputs.system = system.system;
    inputs.albedo = system.albedoTexels.data();
    inputs.emissive = system.emissiveTexels.data();
    inputs.width = system.albedoWidth;
    inputs.height = system.albedoHeight;
    inputs.emissiveRange = kGIEmissiveRange;
    return inputs;
}
}

bool UpdateAlbedo(AlbedoSystem& system, bool updateEmissive, bool includeBakedEmissive, IGIAlbedoReceiver* receiver)
{
    const int w = system.albedoWidth, h = system.albedoHeight;
    // Whatever the solver lacks is known before anything is rendered or overwritten.
    if (receiver == nullptr || w <= 0 || h <= 0 || !receiver->PrepareSurfaceBuffers(system.system, true))
        return false;
    const size_t bytes = (size_t)w * h * 4;
    // Sized for the final image: the render is 2w x 2h and its single downsample pass halves it.
    // The same buffer serves the emissive render later.
    TempArray<uint8_t> image(bytes);
    if (image.data == nullptr)
        return false;
    if (!RenderAlbedo(2 * w, 2 * h, system.objects, image.data, 1, 1, kGIRenderAlbedo, true, system.chartMask))
        return false;
    // Reached only after a successful render, so a failure up to here keeps the previous image.
    system.albedoTexels.assign(image.data, image.data + bytes);
    // The new albedo is the system's whatever the emissive render does; the solver's buffers
    // change only when both renders succeeded.
    if (!receiver->StoreAlbedo(InputsOf(system)))
        return false;
    if (updateEmissive)
    {
        const unsigned type = includeBakedEmissive ? kGIRenderRealtimeEmissive | kGIRenderBakedEmissive : kGIRenderRealtimeEmissive;
        if (!RenderEmissive(2 * w, 2 * h, system.objects, image.data, 1, 1, type, true, system.chartMask))
            return false;
        system.emissiveTexels.assign(image.data, image.data + bytes);
    }
    else
        system.emissiveTexels.assign(bytes, 0);
    // Built afresh because the emissive vector was assigned since the last call and may have
    // moved.
    const GIAlbedoInputs inputs = InputsOf(system);
    return receiver->InitialiseAlbedo(inputs) && receiver->InitialiseEmissive(inputs);
}

// Changes emission without rendering. An empty emissive image means no full update has completed
// its emissive step yet, so there is nothing to initialise from.
bool FastUpdateEmissive(const Hash128& material, AlbedoSystem* system, const ColorRGBAf& color, IGIAlbedoReceiver* receiver)
{
    // Nothing is stored for a system the solver could not take it in.
    if (system == nullptr || receiver == nullptr || system->emissiveTexels.empty() || !receiver->PrepareSurfaceBuffers(system->system, false))
        return false;
    // Only the colour channels are converted; alpha passes through unchanged.
    const ColorRGBAf linear(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    if (!receiver->SetMaterialEmissiveColour(system->system, material, linear))
        return false;
    if (system->albedoWidth <= 0 || system->albedoHeight <= 0)
        return false;
    return receiver->InitialiseEmissive(InputsOf(*system));
}

// True means there was something to send, not that all of it succeeded. Failed systems leave the
// list with the rest, so they are not tried again unless queued anew.
bool IssueAlbedoUpdates(dynamic_array<Hash128>& systems, IGIAlbedoReceiver& receiver)
{
    if (systems.empty())
        return false;
    for (const Hash128& system : systems)
        if (!receiver.ApplyAlbedoData(system))
            ErrorString("Failed to issue albedo update.");
    systems.clear();
    return true;
}
