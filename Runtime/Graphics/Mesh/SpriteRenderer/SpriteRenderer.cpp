#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRendererAnimationBinding.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/GameObjectSpriteOutline.h"
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SpriteVertexKernels.h"
#include "Runtime/Graphics/Mesh/SpriteVertexXYZ.h"
#include "Runtime/Graphics/Mesh/VertexTransforms.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/Word.h"

const char* const kSpriteRendererMoreThanOneMaterial =
    "%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the SpriteRenderer's material list.";

namespace
{
const uint32_t kSpriteBaseChannels = 0x0D;   // position, colour, first texture coordinate
const uint32_t kNormalChannel = 0x02;
const uint32_t kTangentChannel = 0x80;

// The default material and the property ids, made once per class lifetime (main thread).
PPtr<Derud::Material> s_DefaultSpriteMaterial;
DuvoraDod::FastPropertyName s_MainTex, s_AlphaTex, s_MainTexTexelSize;

void FindDefaultSpriteMaterial()
{
    s_DefaultSpriteMaterial = static_cast<Derud::Material*>(GetBuiltinResourceManager().GetResource(CLASS_Material, "Sprites-Default.mat"));
}

// One job of RenderMultiple: up to 64 sprites. Allocated under kMemTempJobAlloc, 16-aligned,
// freed by the job; every geometry reference is released by the job too.
struct SpriteRendererGeometryJob
{
    GeometryJobData header;   // filled by the device when it schedules the job
    SharedSpriteRenderData* geometry[SpriteRenderer::kSpritesPerJob];
    ColorRGBAf colors[SpriteRenderer::kSpritesPerJob];
    uint32_t channelMasks[SpriteRenderer::kSpritesPerJob];
    Matrix4x4f matrices[SpriteRenderer::kSpritesPerJob];
    uint32_t firstVertex;
    int count;
    bool linearColorSpace;
};

SpriteRendererGeometryJob* NewGeometryJob(uint32_t firstVertex, bool linear)
{
    void* memory = malloc_internal(sizeof(SpriteRendererGeometryJob), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
    // Only the header starts zeroed: the slots are written as sprites join, and clearing the
    // whole block (six kilobytes) cost as much as writing the batch's vertices. The record is
    // trivially copyable and destructible, so the allocation itself holds it.
    static_assert(std::is_trivially_copyable_v<SpriteRendererGeometryJob> && std::is_trivially_destructible_v<SpriteRendererGeometryJob>);
    SpriteRendererGeometryJob* job = static_cast<SpriteRendererGeometryJob*>(memory);
    job->header = GeometryJobData();
    job->firstVertex = firstVertex;
    job->count = 0;
    job->linearColorSpace = linear;
    return job;
}

void FreeGeometryJob(SpriteRendererGeometryJob* job)
{
    for (int i = 0; i < job->count; ++i)
        if (i == 0 || job->geometry[i] != job->geometry[i - 1])
            job->geometry[i]->Release();
    free_alloc_internal(job, kMemTempJobAlloc);
}

bool IsLinearColorSpace()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}
}

uint32_t CalculateSpriteChannelMask(const ChannelAssigns& channels)
{
    uint32_t mask = kSpriteBaseChannels;
    const uint32_t wanted = channels.GetSourceMap();
    if (wanted & kTangentChannel)
        mask |= kTangentChannel | kNormalChannel;
    else if (wanted & kNormalChannel)
        mask |= kNormalChannel;
    return mask;
}

uint32_t CalculateSpriteVertexSize(uint32_t mask)
{
    if (mask & kTangentChannel)
        return kSpriteVertexSizeXYZNT;
    if (mask & kNormalChannel)
        return kSpriteVertexSizeXYZN;
    return kSpriteVertexSizeXYZ;
}

ColorRGBA32 SpriteVertexColor(const ColorRGBAf& color, bool linear)
{
    return ColorRGBA32(linear ? GammaToLinearSpace(color) : color);
}

namespace
{
// The kernel TransformSpriteVerticesNEON picks for a channel mask.
TransformSpriteVerticesFunc SpriteKernelFor(uint32_t channelMask)
{
    const bool normals = (channelMask & kNormalChannel) != 0, tangents = (channelMask & kTangentChannel) != 0;
    if (normals && tangents)
        return &s_TransformSpriteVertices_XYZNT_SSE2;
    if (normals)
        return &s_TransformSpriteVertices_XYZN_SSE2;
    return SpriteVertexKernelXYZ();
}
}

void TransformSprite(void* vertexOut, std::uint16_t* indexOut, const SharedSpriteRenderData& geometry,
                     const Matrix4x4f& matrix, ColorRGBA32 color, uint32_t channelMask, uint32_t firstVertex)
{
    uint32_t packed;
    std::memcpy(&packed, &color, sizeof(packed));
    TransformSpriteVerticesNEON(vertexOut, matrix, static_cast<int>(geometry.vertices.size() * sizeof(SpriteVertex)),
                                geometry.vertices.data(), packed, (channelMask & kNormalChannel) != 0,
                                (channelMask & kTangentChannel) != 0);
    for (size_t i = 0; i < geometry.indices.size(); ++i)
        indexOut[i] = static_cast<std::uint16_t>(geometry.indices[i] + firstVertex);
}

// ---------------------------------------------------------------- the component

SpriteRenderer::SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(kRendererSprite, label, mode)
{
    m_CastShadows = 0;
    m_ReceiveShadows = false;
    m_ReflectionProbeUsage = 0;
    m_LightProbeUsage = 0;
}

namespace
{
bool SpriteOutlineOf(Derud::GameObject& gameObject, float detail, unsigned char alphaTolerance, bool holeDetection,
                     Polygon2D& polygon)
{
    const SpriteRenderer* renderer = gameObject.QueryComponent<SpriteRenderer>();
    Sprite* sprite = renderer != nullptr ? static_cast<Sprite*>(renderer->GetSprite()) : nullptr;
    if (sprite == nullptr)
        return false;
    polygon.GenerateFrom(*sprite, Vector2f(0.0f, 0.0f), detail, alphaTolerance, holeDetection);
    return true;
}

// What a rect transform added beside a sprite renderer is sized from (RectTransform::SmartReset):
// only a renderer of exactly this class counts.
bool SpriteMetricsOf(Derud::GameObject& gameObject, UI::RectTransform::SpriteMetrics& metrics)
{
    const SpriteRenderer* renderer = gameObject.QueryComponentExactType<SpriteRenderer>();
    if (renderer == nullptr)
        return false;
    Sprite* sprite = renderer->GetSprite();
    if (sprite == nullptr)
        return true;
    metrics.hasSprite = true;
    metrics.rectWidth = sprite->GetRect().width;
    metrics.rectHeight = sprite->GetRect().height;
    metrics.pixelsToUnits = sprite->GetPixelsToUnits();
    const AABB bounds = sprite->GetBounds(Vector2f::zero, false, false);
    metrics.boundsCenter = bounds.GetCenter();
    metrics.boundsExtent = bounds.GetExtent();
    return true;
}
}

void SpriteRenderer::InitializeClass()
{
    SetGameObjectSpriteOutlineFunction(&SpriteOutlineOf);
    UI::RectTransform::SetSpriteMetricsQuery(&SpriteMetricsOf);
    s_MainTex.Init("_MainTex");
    s_AlphaTex.Init("_AlphaTex");
    s_MainTexTexelSize.Init("_MainTex_TexelSize");
    GlobalCallbacks::Get().initializedEngineGraphics.Register(&FindDefaultSpriteMaterial);
    InitializeSpriteRendererAnimationBindingInterface();
}

void SpriteRenderer::CleanupClass()
{
    CleanupSpriteRendererAnimationBindingInterface();
    SetGameObjectSpriteOutlineFunction(nullptr);
    UI::RectTransform::SetSpriteMetricsQuery(nullptr);
    GlobalCallbacks::Get().initializedEngineGraphics.Unregister(&FindDefaultSpriteMaterial);
    s_DefaultSpriteMaterial = PPtr<Derud::Material>();
}

void SpriteRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    BoundsChanged();
    SetupProperties();
}

void SpriteRenderer::SmartReset()
{
    Super::SmartReset();
    // Looked up once, when engine graphics start; an empty slot when it is not loaded.
    SetMaterialCount(1);
    SetMaterial(s_DefaultSpriteMaterial, 0);
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    BoundsChanged();
    SetupProperties();
}

SharedSpriteRenderData* SpriteRenderer::GetGeometry() const
{
    const Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return nullptr;
    const SharedSpriteRenderData* shared = sprite->GetRenderData().GetSharedData();
    if (shared->vertices.empty() || shared->indices.empty())
        return nullptr;
    return sprite->GetRenderData().AcquireSharedData();
}

void SpriteRenderer::SetupProperties(ShaderPropertySheet& sheet, const SpriteRenderData& rd)
{
    sheet.ReservePropertyCount(3);
    const Texture2D* texture = rd.texture;
    if (texture != nullptr)
    {
        sheet.SetTextureWithNoAuxiliaryProperties(s_MainTex, texture->GetUnscaledTextureID(), kTexDim2D);
        sheet.SetVector(s_MainTexTexelSize,
                        Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), static_cast<float>(texture->GetDataWidth()),
                                 static_cast<float>(texture->GetDataHeight())),
                        false);
    }
    else
    {
        sheet.SetTextureWithNoAuxiliaryProperties(s_MainTex, TextureID(), kTexDim2D);
        sheet.SetVector(s_MainTexTexelSize, Vector4f(0, 0, 0, 0), false);
    }
    if (rd.alphaTexture.GetInstanceID() != 0)
    {
        const Texture2D* alpha = rd.alphaTexture;
        sheet.SetTextureWithNoAuxiliaryProperties(s_AlphaTex, alpha != nullptr ? alpha->GetUnscaledTextureID() : TextureID(),
                                                  kTexDim2D);
    }
}

void SpriteRenderer::SetupProperties()
{
    const Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return;
    ++m_PropertySetupCount;
    ShaderPropertySheet& sheet = GetCustomPropertiesRememberToUpdateHash();
    SetupProperties(sheet, sprite->GetRenderData());
    sheet.ComputeHash();
    const bool externalAlpha = sprite->GetRenderData().alphaTexture.Resolve() != nullptr;
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        Derud::Material* material = GetMaterial(i);
        if (material == nullptr)
            continue;
        if (externalAlpha)
            material->EnableKeyword("ETC1_EXTERNAL_ALPHA");
        else
            material->DisableKeyword("ETC1_EXTERNAL_ALPHA");
    }
}

void SpriteRenderer::UpdateLocalAABB()
{
    const Sprite* sprite = m_Sprite;
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->GetBounds(Vector2f::zero, m_FlipX, m_FlipY) : AABB::zero;
}

void SpriteRenderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        const int type = GetTransform().CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        // Flips and sprite scales make every sprite a non-uniformly scaled draw.
        m_TransformInfo.transformType = (type & ~7) | kTransformTypeNonUniformScale;
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABBSlow(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

void SpriteRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (subsetIndex >= 1)
    {
        WarningStringObject(Format(kSpriteRendererMoreThanOneMaterial, GetGameObjectPtr() != nullptr ? GetGameObject().GetName() : ""),
                            GetInstanceID());
        return;
    }
    SharedSpriteRenderData* geometry = GetGeometry();
    if (geometry == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const uint32_t mask = CalculateSpriteChannelMask(channels);
    const uint32_t stride = CalculateSpriteVertexSize(mask);
    const uint32_t vertexCount = static_cast<uint32_t>(geometry->vertices.size());
    const uint32_t indexCount = static_cast<uint32_t>(geometry->indices.size());
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (vbo.GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, &chunk))
    {
        Matrix4x4f flip = Matrix4x4f::identity;
        if (m_FlipX)
            flip.Get(0, 0) = -1.0f;
        if (m_FlipY)
            flip.Get(1, 1) = -1.0f;
        TransformSprite(chunk.vbPtr, static_cast<std::uint16_t*>(chunk.ibPtr), *geometry, flip,
                        SpriteVertexColor(m_Color, IsLinearColorSpace()), mask, 0);
        vbo.ReleaseChunk(chunk, vertexCount, indexCount);
        if (m_CustomProperties != nullptr)
            device.SetShaderPropertiesShared(m_CustomProperties);
        MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(mask);
        vbo.DrawChunk(chunk, channels, mask, format->GetVertexDeclaration(channels.GetSourceMap(), nullptr));
    }
    geometry->Release();
}

namespace
{
// indices[k] = source[k] + firstVertex in 16 bits, eight, four and two at a time (a quad's six
// are four and two).
inline __attribute__((always_inline)) void WriteSpriteIndices(std::uint16_t* indices, const std::uint16_t* source,
                                                              size_t count, uint32_t firstVertex)
{
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i offset = _mm_set1_epi16(static_cast<short>(firstVertex));
    for (; k + 8 <= count; k += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(indices + k),
                         _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k)), offset));
    if (k + 4 <= count)
    {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(indices + k),
                         _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + k)), offset));
        k += 4;
    }
    if (k + 2 <= count)
    {
        std::uint32_t two;
        std::memcpy(&two, source + k, sizeof(two));
        two = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_add_epi16(_mm_cvtsi32_si128(static_cast<int>(two)), offset)));
        std::memcpy(indices + k, &two, sizeof(two));
        k += 2;
    }
#endif
    for (; k < count; ++k)
        indices[k] = static_cast<std::uint16_t>(source[k] + firstVertex);
}
}

namespace
{
// What a geometry job keeps from slot to slot: where the next sprite is written, the run of
// slots showing one geometry (its counts and arrays looked up once a run) and the tint (sprites
// of a batch mostly share it: a colour equal to the one before converts to the same bytes).
struct SpriteJobCursor
{
    SpriteRendererGeometryJob& job;
    uint8_t* vertices;
    std::uint16_t* indices;
    uint32_t firstVertex;
    uint32_t packedColor = 0;
    const SharedSpriteRenderData* geometry = nullptr;
    const std::uint8_t* sourceVertices = nullptr;
    const std::uint16_t* sourceIndices = nullptr;
    size_t vertexCount = 0, indexCount = 0;

    explicit SpriteJobCursor(SpriteRendererGeometryJob& j)
        : job(j), vertices(static_cast<uint8_t*>(j.header.outputVertices)), indices(j.header.outputIndices),
          firstVertex(j.firstVertex)
    {
        SetColor(0);
    }
    void SetColor(int slot)
    {
        const ColorRGBA32 color = SpriteVertexColor(job.colors[slot], job.linearColorSpace);
        std::memcpy(&packedColor, &color, sizeof(packedColor));
    }
    // Slot i's geometry and colour. The run before is done with when a new one starts: its
    // reference (each run of slots holds one) is given back then.
    void Enter(int i)
    {
        if (job.geometry[i] != geometry)
        {
            if (geometry != nullptr)
                job.geometry[i - 1]->Release();
            geometry = job.geometry[i];
            sourceVertices = reinterpret_cast<const std::uint8_t*>(geometry->vertices.data());
            sourceIndices = geometry->indices.data();
            vertexCount = geometry->vertices.size();
            indexCount = geometry->indices.size();
        }
        if (i > 0 && std::memcmp(&job.colors[i], &job.colors[i - 1], sizeof(ColorRGBAf)) != 0)
            SetColor(i);
    }
    // The slot's vertices were written `stride` bytes each: its indices follow.
    void Leave(uint32_t stride)
    {
        WriteSpriteIndices(indices, sourceIndices, indexCount, firstVertex);
        vertices += vertexCount * stride;
        indices += indexCount;
        firstVertex += static_cast<uint32_t>(vertexCount);
    }
    void Finish()
    {
        job.geometry[job.count - 1]->Release();
        free_alloc_internal(&job, kMemTempJobAlloc);
    }
    // A slot written by its channel mask's kernel, as TransformSprite writes it (without its
    // calls through the library's tables).
    void WriteWithKernel(int i)
    {
        const uint32_t mask = job.channelMasks[i];
        if (vertexCount > 0)
            SpriteKernelFor(mask)(sourceVertices, sourceVertices + vertexCount * sizeof(SpriteVertex), job.matrices[i],
                                  vertices, packedColor);
        Leave(CalculateSpriteVertexSize(mask));
    }
};

#if defined(__x86_64__) || defined(__i386__)
// Position, colour and uv (the usual sprite shader's): the XYZ kernel's AVX2 form inline, no
// call per sprite; a slot of another mask goes through its kernel.
__attribute__((target("avx2"))) void WriteSpriteJobXYZ_AVX2(SpriteJobCursor& cursor)
{
    SpriteRendererGeometryJob& job = cursor.job;
    for (int i = 0; i < job.count; ++i)
    {
        cursor.Enter(i);
        if (job.channelMasks[i] != kSpriteBaseChannels)
        {
            cursor.WriteWithKernel(i);
            continue;
        }
        spritexyz::VerticesAVX2(job.matrices[i].GetPtr(), cursor.packedColor, cursor.sourceVertices, cursor.vertexCount,
                                cursor.vertices);
        cursor.Leave(kSpriteVertexSizeXYZ);
    }
}
#endif
}

void SpriteRenderer::RenderGeometryJob(void* data)
{
    SpriteRendererGeometryJob* job = static_cast<SpriteRendererGeometryJob*>(data);
    if (job->header.outputVertices == nullptr || job->header.outputIndices == nullptr || job->count == 0)
    {
        FreeGeometryJob(job);
        return;
    }
    SpriteJobCursor cursor(*job);
#if defined(__x86_64__) || defined(__i386__)
    if (job->channelMasks[0] == kSpriteBaseChannels && SpriteVertexKernelsHaveAVX2())
    {
        WriteSpriteJobXYZ_AVX2(cursor);
        cursor.Finish();
        return;
    }
#endif
    for (int i = 0; i < job->count; ++i)
    {
        cursor.Enter(i);
        cursor.WriteWithKernel(i);
    }
    cursor.Finish();
}

namespace
{
// The geometry of the sprite looked up last. Renderers of a batch mostly show one sprite: the
// lookup is reused while the sprite stays (its reference is the cache's, released when another
// sprite replaces it or the cache is done with).
struct LastSpriteGeometry
{
    // The sprite id 0 has no geometry, as GetGeometry would find.
    int32_t spriteID = 0;
    SharedSpriteRenderData* geometry = nullptr;
    uint32_t vertexCount = 0, indexCount = 0;

    SharedSpriteRenderData* Of(const SpriteRenderer& renderer)
    {
        const int32_t id = renderer.GetSprite().GetInstanceID();
        if (id != spriteID)
        {
            if (geometry != nullptr)
                geometry->Release();
            geometry = renderer.GetGeometry();
            spriteID = id;
            vertexCount = geometry ? static_cast<uint32_t>(geometry->vertices.size()) : 0;
            indexCount = geometry ? static_cast<uint32_t>(geometry->indices.size()) : 0;
        }
        return geometry;
    }
    void Release()
    {
        if (geometry != nullptr)
            geometry->Release();
    }
};

// A sprite no batch can take, drawn on its own after the batch it was met in; it holds a
// reference of its own.
struct LoneSprite
{
    SpriteRenderer* renderer;
    SharedSpriteRenderData* geometry;
    Matrix4x4f matrix;
};

// One batch as it is collected: its closed jobs (as the device's instructions), the open job,
// and the batch's vertex and index counts so far.
struct SpriteBatch
{
    SpriteBatch(uint32_t channelMask, uint32_t vertexStride, bool linearColorSpace)
        : mask(channelMask), stride(vertexStride), linear(linearColorSpace), instructions(kMemTempAlloc)
    {
        instructions.reserve(SpriteRenderer::kJobsPerBatch);
    }

    const uint32_t mask, stride;
    const bool linear;
    dynamic_array<GeometryJobInstruction> instructions;
    SpriteRendererGeometryJob* job = nullptr;
    // The open job's counts are the batch's since it opened.
    uint32_t jobFirstIndex = 0;
    bool lastJob = false;
    uint32_t vertexCount = 0, indexCount = 0;
    SpriteRenderer* firstRenderer = nullptr;
    std::vector<LoneSprite> alone;

    void Start()
    {
        instructions.resize_uninitialized(0);
        job = nullptr;
        jobFirstIndex = 0;
        lastJob = false;
        vertexCount = indexCount = 0;
        firstRenderer = nullptr;
        alone.clear();
    }

    void CloseJob()
    {
        GeometryJobInstruction instruction;
        instruction.data = &job->header;
        instruction.vertexStride = stride;
        instruction.vertexCount = vertexCount - job->firstVertex;
        instruction.indexCount = indexCount - jobFirstIndex;
        instructions.push_back(instruction);
        job = nullptr;
    }

    // The sprite joins the open job (opened for it when there is none); true when it ends the
    // batch.
    bool Add(SpriteRenderer& renderer, SharedSpriteRenderData* geometry, uint32_t spriteVertices, uint32_t spriteIndices,
             const Matrix4x4f& worldMatrix)
    {
        if (job == nullptr)
        {
            if (firstRenderer == nullptr)
                firstRenderer = &renderer;
            job = NewGeometryJob(vertexCount, linear);
            jobFirstIndex = indexCount;
            lastJob = static_cast<int>(instructions.size()) == SpriteRenderer::kJobsPerBatch - 1;
        }
        const int slot = job->count++;
        // A job holds one reference for each run of slots showing the same geometry, so that a
        // batch of one sprite does not pay two atomic operations a sprite.
        if (slot == 0 || job->geometry[slot - 1] != geometry)
            geometry->AddRef();
        job->geometry[slot] = geometry;
        job->colors[slot] = renderer.GetColor();
        job->channelMasks[slot] = mask;
        Matrix4x4f& matrix = job->matrices[slot];
        matrix = worldMatrix;
        if (renderer.GetFlipX() || renderer.GetFlipY())
            matrix.Scale(Vector3f(renderer.GetFlipX() ? -1.0f : 1.0f, renderer.GetFlipY() ? -1.0f : 1.0f, 1.0f));
        vertexCount += spriteVertices;
        indexCount += spriteIndices;
        if (job->count == SpriteRenderer::kSpritesPerJob)
        {
            CloseJob();
            return false;
        }
        // The sprite that opened the 128th job ends the batch.
        return lastJob;
    }

    // Nothing of the batch reached the device: its jobs and references are given back.
    void GiveBack()
    {
        if (job != nullptr)
            FreeGeometryJob(job);
        for (const GeometryJobInstruction& instruction : instructions)
            FreeGeometryJob(reinterpret_cast<SpriteRendererGeometryJob*>(instruction.data));
        for (const LoneSprite& lone : alone)
            lone.geometry->Release();
    }
};

// Collects the entries from `next` into the batch until it is full or the entries end, and
// leaves `next` at the first entry it did not take; false when an entry names another sub-mesh
// than the sprite's one (only the first batch can meet one: the rest was looked at before it
// was drawn).
bool CollectSpriteBatch(const RenderMultipleMeshData& data, int& next, LastSpriteGeometry& last, SpriteBatch& batch)
{
    for (; next < data.count; ++next)
    {
        const RenderMultipleEntry& entry = data.entries[next];
        if (entry.subsetIndex != 0)
            return false;
        SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(static_cast<Renderer*>(entry.renderer));
        SharedSpriteRenderData* const geometry = last.Of(renderer);
        if (geometry == nullptr)
            continue;
        // No batch can take a sprite this large: it is drawn on its own after this batch,
        // instead of ending one empty batch after another.
        if (last.vertexCount >= SpriteRenderer::kMaxBatchVertices)
        {
            geometry->AddRef();
            batch.alone.push_back(LoneSprite{&renderer, geometry, entry.worldMatrix});
            continue;
        }
        if (batch.vertexCount + last.vertexCount >= SpriteRenderer::kMaxBatchVertices)
            return true;
        if (batch.Add(renderer, geometry, last.vertexCount, last.indexCount, entry.worldMatrix))
        {
            ++next;
            return true;
        }
    }
    return true;
}

bool AnyEntryNamesASubMesh(const RenderMultipleMeshData& data, int from)
{
    for (int k = from; k < data.count; ++k)
        if (data.entries[k].subsetIndex != 0)
            return true;
    return false;
}

// The batch's jobs scheduled behind one fence and their vertices drawn in one call.
void DrawSpriteBatch(GfxDevice& device, SpriteBatch& batch, const ChannelAssigns& channels, VertexDeclaration* declaration)
{
    const UniqueSmallID fence = device.CreateGeometryJobFence();
    if (batch.job != nullptr)
        batch.CloseJob();
    for (GeometryJobInstruction& instruction : batch.instructions)
        instruction.fence = fence;
    if (batch.instructions.empty())
    {
        device.PutGeometryJobFence(fence);
        return;
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobsInternal(&SpriteRenderer::RenderGeometryJob, batch.instructions.data(),
                                                  static_cast<int>(batch.instructions.size()), kPrimitiveTriangles, &chunk);
    device.PutGeometryJobFence(fence);
    if (batch.firstRenderer != nullptr && batch.firstRenderer->GetCustomProperties() != nullptr)
        device.SetShaderPropertiesShared(batch.firstRenderer->GetCustomProperties());
    DynamicVBO::DrawParams params;
    params.stride = batch.stride;
    params.firstVertex = 0;
    params.vertexCount = batch.vertexCount;
    params.firstIndex = 0;
    params.indexCount = batch.indexCount;
    device.GetDynamicVBO().DrawChunk(chunk, channels, batch.mask, declaration, &params);
}

// Each through its own Render at its own matrix; the batches' world space is set back after.
void DrawLoneSprites(GfxDevice& device, const std::vector<LoneSprite>& alone, const ChannelAssigns& channels)
{
    for (const LoneSprite& lone : alone)
    {
        lone.geometry->Release();
        device.SetWorldMatrixAndType(lone.matrix, kTransformTypeNonUniformScale);
        lone.renderer->Render(0, channels);
        device.SetWorldMatrixAndType(Matrix4x4f::identity, kTransformTypeNoScale);
    }
}
} // namespace

void SpriteRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    // A sprite has one sub-mesh: a batch naming another, or a build without batching, draws (or
    // refuses) each one on its own. The entries are looked at as the first batch collects them,
    // and the rest before that batch is drawn, so that a list one batch takes is read once.
    if (!data.batching)
    {
        RenderInstancesOneByOne(data, channels);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const uint32_t mask = CalculateSpriteChannelMask(channels);
    VertexDeclaration* declaration = nullptr;
    bool drawing = false;
    // Vertices are written in world space: the device's world matrix is set (and the declaration
    // looked up) once, when the first batch is drawn.
    auto beginDrawing = [&]() {
        drawing = true;
        device.SetWorldMatrixAndType(Matrix4x4f::identity, kTransformTypeNoScale);
        declaration = GetMeshVertexFormatManager().GetDefault(mask)->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
    };
    SpriteBatch batch(mask, CalculateSpriteVertexSize(mask), IsLinearColorSpace());
    LastSpriteGeometry last;
    bool restChecked = false;
    if (data.count == 0)
        beginDrawing();
    int next = 0;
    while (next < data.count)
    {
        batch.Start();
        bool oneByOne = !CollectSpriteBatch(data, next, last, batch);
        if (!restChecked && !oneByOne)
        {
            oneByOne = AnyEntryNamesASubMesh(data, next);
            restChecked = true;
        }
        if (oneByOne)
        {
            batch.GiveBack();
            last.Release();
            RenderInstancesOneByOne(data, channels);
            return;
        }
        if (!drawing)
            beginDrawing();
        DrawSpriteBatch(device, batch, channels, declaration);
        DrawLoneSprites(device, batch.alone, channels);
    }
    last.Release();
}

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
}

IMPLEMENT_CLASS_HAS_INIT(SpriteRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)
