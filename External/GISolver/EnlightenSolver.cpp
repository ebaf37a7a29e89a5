#include "External/GISolver/EnlightenSolver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Math/SphericalHarmonics.h"

namespace Enlighten
{
namespace
{
constexpr int kClusterChunk = 32;
constexpr int kProbeChunk = 16;
constexpr uint32_t kAlbedoMagic = 0x41424c44;
constexpr uint32_t kEmissiveMagic = 0x454d5353;
constexpr uint32_t kWorkspaceMagic = 0x444d5753;
constexpr uint32_t kLookupMagic = 0x4d4c4b50;

// First-order basis (the engine's order): constant, -y, z, -x.
void Basis(const float d[3], float y[4])
{
    y[0] = 0.2820948f;
    y[1] = -0.48860252f * d[1];
    y[2] = 0.48860252f * d[2];
    y[3] = -0.48860252f * d[0];
}

float Luminance(const float c[3])
{
    return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
}

bool Normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 1e-12f))
        return false;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
    return true;
}

template <typename T>
T* ConstructAligned()
{
    void* memory = Geo::AlignedMalloc(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), __FILE__, __LINE__, "Enlighten");
    return memory != nullptr ? new (memory) T() : nullptr;
}

uint8_t ToByte(float v)
{
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// Block data of exactly `rows` rows of `stride` bytes (more bytes are allowed: later versions
// may append).
const void* Rows(const RadDataBlock& block, uint64_t rows, uint64_t stride, uint64_t offset = 0)
{
    if (block.m_Data == nullptr || block.m_Length < offset || (block.m_Length - offset) < rows * stride)
        return nullptr;
    return static_cast<const uint8_t*>(block.m_Data) + offset;
}

bool MaterialDataSize(const ClusterAlbedoWorkspaceMaterialData* data, int32_t& width, int32_t& height, int32_t& clusters)
{
    if (data == nullptr || data->m_Blocks[1].m_Data == nullptr || data->m_Blocks[1].m_Length < 16)
        return false;
    int32_t head[3];
    std::memcpy(head, data->m_Blocks[1].m_Data, 12);
    width = head[0];
    height = head[1];
    clusters = head[2];
    if (width < 1 || height < 1 || width > 4096 || height > 4096 || clusters < 0)
        return false;
    return Rows(data->m_Blocks[2], static_cast<uint64_t>(width) * height, 4) != nullptr;
}
}

struct AlbedoBuffer
{
    uint32_t magic;
    uint32_t clusterCount;
    uint32_t pad[2];
    Geo::v128* Colours() { return reinterpret_cast<Geo::v128*>(this + 1); }
    const Geo::v128* Colours() const { return reinterpret_cast<const Geo::v128*>(this + 1); }
};
struct EmissiveBuffer : AlbedoBuffer
{
};
// The texel sums of the last averaging, then per cluster the emission its material instance was
// given (w = 1 from InitialiseMaterialEmissiveAsDynamic on, 0 while the texels decide).
struct DynamicMaterialWorkspace
{
    uint32_t magic;
    uint32_t clusterCount;
    uint32_t pad[2];
    Geo::v128* Sums() { return reinterpret_cast<Geo::v128*>(this + 1); }
    Geo::v128* DynamicEmission() { return Sums() + clusterCount; }
};
static_assert(sizeof(AlbedoBuffer) == 16 && sizeof(DynamicMaterialWorkspace) == 16, "headers keep the colours aligned");

const float InputLightFalloffTable::g_TableSampleIndices[kSampleCount] = {
    0.0f / 15, 1.0f / 15, 2.0f / 15, 3.0f / 15, 4.0f / 15, 5.0f / 15, 6.0f / 15, 7.0f / 15,
    8.0f / 15, 9.0f / 15, 10.0f / 15, 11.0f / 15, 12.0f / 15, 13.0f / 15, 14.0f / 15, 15.0f / 15};

InputLightFalloffTable::InputLightFalloffTable()
{
    for (int i = 0; i < kSampleCount; ++i)
    {
        const float d = g_TableSampleIndices[i] * g_TableSampleIndices[i];
        float value = 1.0f / (1.0f + 25.0f * d);
        if (d >= 0.64f)
            value *= 1.0f - (d - 0.64f) / 0.36f;
        m_Samples[i] = d > 1.0f ? 0.0f : value;
    }
}

float InputLightFalloffTable::Sample(float t) const
{
    if (!(t >= 0.0f))
        t = 0.0f;
    if (t >= 1.0f)
        return 0.0f;
    const float x = t * (kSampleCount - 1);
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    return m_Samples[i] + (m_Samples[i + 1] - m_Samples[i]) * f;
}

uint32_t CalcAlbedoBufferSize(const InputWorkspace* workspace)
{
    const int n = GetClusterCount(workspace);
    return workspace != nullptr && workspace->m_Blocks[0].m_Data != nullptr ? 16u + 16u * static_cast<uint32_t>(n) : 0u;
}

uint32_t CalcEmissiveBufferSize(const InputWorkspace* workspace)
{
    return CalcAlbedoBufferSize(workspace);
}

uint32_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    int32_t w, h, n;
    if (!MaterialDataSize(materialData, w, h, n))
        return 0;
    return 16u + 32u * static_cast<uint32_t>(n);
}

namespace
{
template <typename Buffer>
Buffer* CreateColourBuffer(const InputWorkspace* workspace, void* memory, uint32_t magic, int defaultsBlock)
{
    if (memory == nullptr || CalcAlbedoBufferSize(workspace) == 0)
        return nullptr;
    const int n = GetClusterCount(workspace);
    Buffer* buffer = static_cast<Buffer*>(memory);
    buffer->magic = magic;
    buffer->clusterCount = static_cast<uint32_t>(n);
    const void* defaults = Rows(workspace->m_Blocks[defaultsBlock], n, 16);
    for (int i = 0; i < n; ++i)
    {
        Geo::v128 colour;
        if (defaults != nullptr)
            std::memcpy(&colour, static_cast<const uint8_t*>(defaults) + 16 * i, 16);
        buffer->Colours()[i] = colour;
    }
    return buffer;
}
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory)
{
    return CreateColourBuffer<AlbedoBuffer>(workspace, memory, kAlbedoMagic, 2);
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory)
{
    return CreateColourBuffer<EmissiveBuffer>(workspace, memory, kEmissiveMagic, 3);
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData, void* memory)
{
    int32_t w, h, n;
    if (memory == nullptr || !MaterialDataSize(materialData, w, h, n))
        return nullptr;
    DynamicMaterialWorkspace* workspace = static_cast<DynamicMaterialWorkspace*>(memory);
    workspace->magic = kWorkspaceMagic;
    workspace->clusterCount = static_cast<uint32_t>(n);
    std::memset(workspace->Sums(), 0, 32u * static_cast<uint32_t>(n));
    return workspace;
}

int GetClusterCount(const AlbedoBuffer* buffer)
{
    return buffer != nullptr ? static_cast<int>(buffer->clusterCount) : 0;
}

bool SetClusterAlbedo(AlbedoBuffer* buffer, int cluster, const Geo::v128& colour)
{
    if (buffer == nullptr || buffer->magic != kAlbedoMagic || cluster < 0 || static_cast<uint32_t>(cluster) >= buffer->clusterCount)
        return false;
    buffer->Colours()[cluster] = colour;
    return true;
}

bool SetClusterEmission(EmissiveBuffer* buffer, int cluster, const Geo::v128& colour)
{
    if (buffer == nullptr || buffer->magic != kEmissiveMagic || cluster < 0 || static_cast<uint32_t>(cluster) >= buffer->clusterCount)
        return false;
    buffer->Colours()[cluster] = colour;
    return true;
}

bool GetClusterEmission(const EmissiveBuffer* buffer, int cluster, Geo::v128& colour)
{
    if (buffer == nullptr || buffer->magic != kEmissiveMagic || cluster < 0 || static_cast<uint32_t>(cluster) >= buffer->clusterCount)
        return false;
    colour = buffer->Colours()[cluster];
    return true;
}

namespace
{
float ExactChannel(float value)
{
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

// `exact` (null for none) overrides the texels it gives a colour.
bool AverageTexels(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, const TextureSampler& sampler,
                   const LinearTextureSampler* exact, float decodeRange, AlbedoBuffer* buffer)
{
    int32_t w, h, n;
    if (workspace == nullptr || buffer == nullptr || workspace->magic != kWorkspaceMagic || !MaterialDataSize(materialData, w, h, n) ||
        workspace->clusterCount != static_cast<uint32_t>(n) || buffer->clusterCount != static_cast<uint32_t>(n) || sampler.m_Texels == nullptr ||
        sampler.m_Width != w || sampler.m_Height != h || sampler.m_RowPitch < 4 * w)
        return false;
    if (exact != nullptr &&
        (exact->m_Texels == nullptr || exact->m_Width != w || exact->m_Height != h || exact->m_RowPitch < static_cast<int>(sizeof(Geo::v128)) * w ||
         exact->m_RowPitch % static_cast<int>(alignof(Geo::v128)) != 0))
        return false;
    const int32_t* clusters = static_cast<const int32_t*>(materialData->m_Blocks[2].m_Data);
    Geo::v128* sums = workspace->Sums();
    std::memset(sums, 0, 16u * static_cast<uint32_t>(n));
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* row = reinterpret_cast<const uint8_t*>(sampler.m_Texels) + static_cast<size_t>(y) * sampler.m_RowPitch;
        const Geo::v128* exactRow =
            exact != nullptr ? reinterpret_cast<const Geo::v128*>(reinterpret_cast<const uint8_t*>(exact->m_Texels) + static_cast<size_t>(y) * exact->m_RowPitch)
                             : nullptr;
        for (int x = 0; x < w; ++x)
        {
            const int32_t c = clusters[y * w + x];
            if (c < 0 || c >= n)
                continue;
            if (exactRow != nullptr && exactRow[x].w > 0.0f)
            {
                sums[c].x += ExactChannel(exactRow[x].x);
                sums[c].y += ExactChannel(exactRow[x].y);
                sums[c].z += ExactChannel(exactRow[x].z);
                sums[c].w += 1.0f;
                continue;
            }
            const uint8_t* t = row + 4 * x;
            float scale = 1.0f / 255.0f;
            if (decodeRange > 0.0f)
                scale *= decodeRange * (t[3] / 255.0f);
            sums[c].x += t[0] * scale;
            sums[c].y += t[1] * scale;
            sums[c].z += t[2] * scale;
            sums[c].w += 1.0f;
        }
    }
    for (int c = 0; c < n; ++c)
    {
        if (sums[c].w > 0.0f)
            buffer->Colours()[c] = Geo::v128{sums[c].x / sums[c].w, sums[c].y / sums[c].w, sums[c].z / sums[c].w, 1.0f};
    }
    return true;
}

// The clusters of a dynamic material instance emit its colour, whatever their texels hold.
bool AverageEmission(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, const TextureSampler& sampler,
                     const LinearTextureSampler* exact, float decodeRange, EmissiveBuffer* buffer)
{
    if (buffer == nullptr || buffer->magic != kEmissiveMagic || !(decodeRange > 0.0f) ||
        !AverageTexels(workspace, materialData, sampler, exact, decodeRange, buffer))
        return false;
    const Geo::v128* dynamic = workspace->DynamicEmission();
    for (uint32_t c = 0; c < workspace->clusterCount; ++c)
        if (dynamic[c].w > 0.0f)
            buffer->Colours()[c] = Geo::v128{dynamic[c].x, dynamic[c].y, dynamic[c].z, 1.0f};
    return true;
}

// The lookup workspace: the clusters of the material instance last looked up.
struct MaterialLookup
{
    uint32_t magic;
    uint32_t count;
    uint32_t pad[2];
    int32_t* Clusters() { return reinterpret_cast<int32_t*>(this + 1); }
};
static_assert(sizeof(MaterialLookup) == 16, "the cluster list starts aligned");

// The clusters whose material instance is `material`, into the lookup; null when the data names
// none (or no material instances at all), or the workspace does not belong to the data.
MaterialLookup* FindMaterialClusters(const ClusterAlbedoWorkspaceMaterialData* materialData, const DynamicMaterialWorkspace* workspace,
                                     void* lookupWorkspace, const Geo::GeoGuid& material, const Geo::GeoGuid& object, const Geo::GeoGuid& subset)
{
    int32_t w, h, n;
    if (lookupWorkspace == nullptr || workspace == nullptr || workspace->magic != kWorkspaceMagic || material == Geo::kInvalidGuid ||
        object != Geo::kInvalidGuid || subset != Geo::kInvalidGuid || !MaterialDataSize(materialData, w, h, n) ||
        workspace->clusterCount != static_cast<uint32_t>(n))
        return nullptr;
    const uint8_t* ids = static_cast<const uint8_t*>(Rows(materialData->m_Blocks[1], static_cast<uint64_t>(n), 16, 16));
    if (ids == nullptr)
        return nullptr;
    MaterialLookup* lookup = static_cast<MaterialLookup*>(lookupWorkspace);
    lookup->magic = kLookupMagic;
    lookup->count = 0;
    for (int32_t c = 0; c < n; ++c)
    {
        Geo::GeoGuid id;
        std::memcpy(&id, ids + 16 * static_cast<size_t>(c), sizeof(id));
        if (id == material)
            lookup->Clusters()[lookup->count++] = c;
    }
    return lookup->count > 0 ? lookup : nullptr;
}
}

bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                       const TextureSampler& sampler, int, AlbedoBuffer* buffer)
{
    return buffer != nullptr && buffer->magic == kAlbedoMagic && AverageTexels(workspace, materialData, sampler, nullptr, 0.0f, buffer);
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const TextureSampler& sampler, float decodeRange, int, EmissiveBuffer* buffer)
{
    return AverageEmission(workspace, materialData, sampler, nullptr, decodeRange, buffer);
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const TextureSampler& sampler, const LinearTextureSampler& exact, float decodeRange, int,
                                         EmissiveBuffer* buffer)
{
    return AverageEmission(workspace, materialData, sampler, &exact, decodeRange, buffer);
}

uint32_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    int32_t w, h, n;
    if (!MaterialDataSize(materialData, w, h, n))
        return 0;
    return static_cast<uint32_t>(sizeof(MaterialLookup)) + ((4u * static_cast<uint32_t>(n) + 15u) & ~15u);
}

bool InitialiseMaterialEmissiveAsDynamic(const ClusterAlbedoWorkspaceMaterialData* materialData, DynamicMaterialWorkspace* workspace,
                                         void* lookupWorkspace, const Geo::GeoGuid& material, const Geo::GeoGuid& object, const Geo::GeoGuid& subset)
{
    MaterialLookup* lookup = FindMaterialClusters(materialData, workspace, lookupWorkspace, material, object, subset);
    if (lookup == nullptr)
        return false;
    Geo::v128* dynamic = workspace->DynamicEmission();
    for (uint32_t i = 0; i < lookup->count; ++i)
    {
        Geo::v128& colour = dynamic[lookup->Clusters()[i]];
        if (!(colour.w > 0.0f))
            colour = Geo::v128{0.0f, 0.0f, 0.0f, 1.0f};
    }
    return true;
}

bool SetMaterialEmissiveColour(const ClusterAlbedoWorkspaceMaterialData* materialData, DynamicMaterialWorkspace* workspace, void* lookupWorkspace,
                               const Geo::GeoGuid& material, const Geo::GeoGuid& object, const Geo::GeoGuid& subset, const Geo::v128& colour)
{
    MaterialLookup* lookup = FindMaterialClusters(materialData, workspace, lookupWorkspace, material, object, subset);
    if (lookup == nullptr)
        return false;
    Geo::v128* dynamic = workspace->DynamicEmission();
    for (uint32_t i = 0; i < lookup->count; ++i)
        if (!(dynamic[lookup->Clusters()[i]].w > 0.0f))
            return false;
    const Geo::v128 linear{ExactChannel(colour.x), ExactChannel(colour.y), ExactChannel(colour.z), 1.0f};
    for (uint32_t i = 0; i < lookup->count; ++i)
        dynamic[lookup->Clusters()[i]] = linear;
    return true;
}

void TaskProcessor::operator()()
{
    if (m_Stage == nullptr)
        return;
    for (;;)
    {
        const int item = m_Stage->next.fetch_add(1);
        if (item >= m_Stage->count)
            return;
        m_Stage->run(item);
    }
}

// ---------------------------------------------------------------------------------------------
// Systems

CpuSystem::CpuSystem(int)
{
    for (auto& pending : m_UpdatePending)
        pending.store(false);
}

void CpuSystem::Release()
{
    this->~CpuSystem();
    Geo::AlignedFree(this);
}

CpuSystem::~CpuSystem()
{
    for (IGpuTexture*& texture : m_Textures)
    {
        if (texture != nullptr)
            texture->Release();
        texture = nullptr;
    }
}

bool CpuSystem::Init(const RadSystemCore* core, const InputWorkspace* workspace, const PrecomputedVisibilityData* visibility,
                     IGpuTextureAllocator* allocator)
{
    if (core == nullptr || workspace == nullptr || visibility == nullptr || core->m_Blocks[0].m_Length < 16 ||
        !IsValidVisibilityData(visibility, visibility->m_ByteSize))
        return false;
    int32_t head[3];
    std::memcpy(head, core->m_Blocks[0].m_Data, 12);
    const int32_t w = head[0], h = head[1], n = head[2];
    if (w < 1 || h < 1 || w > 4096 || h > 4096 || n < 0 || GetClusterCount(workspace) != n ||
        visibility->m_ClusterCount != static_cast<uint32_t>(n))
        return false;
    const void* texels = Rows(core->m_Blocks[2], static_cast<uint64_t>(w) * h, 4);
    const void* clusters = Rows(workspace->m_Blocks[0], n, 32, 4);
    const void* albedo = Rows(workspace->m_Blocks[2], n, 16);
    const void* emission = Rows(workspace->m_Blocks[3], n, 16);
    if (texels == nullptr || (n > 0 && (clusters == nullptr || albedo == nullptr || emission == nullptr)))
        return false;
    const int32_t* texelClusters = static_cast<const int32_t*>(texels);
    for (int64_t i = 0; i < static_cast<int64_t>(w) * h; ++i)
    {
        if (texelClusters[i] < -1 || texelClusters[i] >= n)
            return false;
    }
    m_Id = core->GetId();
    m_Core = core;
    m_InputWorkspace = workspace;
    m_Visibility = visibility;
    m_Width = w;
    m_Height = h;
    m_ClusterCount = n;
    m_Clusters = static_cast<const Cluster*>(clusters);
    m_DefaultAlbedo = static_cast<const float*>(albedo);
    m_DefaultEmission = static_cast<const float*>(emission);
    m_TexelClusters = texelClusters;
    m_FormFactors = reinterpret_cast<const float*>(visibility + 1);
    m_SkyVisibility = m_FormFactors + static_cast<size_t>(n) * n;
    ResetState();
    for (OutputTextureType type : {ENLIGHTEN_OUTPUT_IRRADIANCE, ENLIGHTEN_OUTPUT_DIRECTIONAL})
    {
        if (m_Textures[type] == nullptr)
            m_Textures[type] = AllocateSolutionSpace(allocator, type, TextureFormat_A8R8G8B8);
    }
    return true;
}

void CpuSystem::ResetState()
{
    const size_t n3 = static_cast<size_t>(m_ClusterCount) * 3;
    m_Radiance[0].assign(n3, 0.0f);
    m_Radiance[1].assign(n3, 0.0f);
    m_Incident.assign(n3, 0.0f);
    m_Indirect.assign(n3, 0.0f);
    m_Direction.assign(n3, 0.0f);
    m_Written.assign(n3, 0.0f);
    m_Changed.assign(static_cast<size_t>(m_ClusterCount), 0);
    m_Current = 0;
    m_Solved = false;
}

IGpuTexture* CpuSystem::AllocateSolutionSpace(IGpuTextureAllocator* allocator, OutputTextureType, TextureFormat format)
{
    return allocator != nullptr ? allocator->Create(m_Width, m_Height, format) : nullptr;
}

void CpuSystem::SetGpuTexture(OutputTextureType type, IGpuTexture* texture)
{
    if (m_Textures[type] != nullptr && m_Textures[type] != texture)
        m_Textures[type]->Release();
    m_Textures[type] = texture;
}

void* CpuSystem::GetOutputPointer(OutputTextureType type) const
{
    IGpuTextureUpdater* updater = m_Textures[type] != nullptr ? m_Textures[type]->GetUpdater() : nullptr;
    return updater != nullptr ? updater->GetCpuAccessiblePointer(0) : nullptr;
}

int CpuSystem::GetOutputPitchInBytes(OutputTextureType type) const
{
    IGpuTextureUpdater* updater = m_Textures[type] != nullptr ? m_Textures[type]->GetUpdater() : nullptr;
    return updater != nullptr ? updater->GetRowPitch() : 0;
}

void CpuSystem::UpdateGpuTexture()
{
    for (int type = 0; type < NUM_OUTPUT_TEXTURE_TYPES; ++type)
    {
        if (m_UpdatePending[type].exchange(false) && m_Textures[type] != nullptr && m_Textures[type]->GetUpdater() != nullptr)
            m_Textures[type]->GetUpdater()->Update();
    }
}

void CpuSystem::SetAlbedoData(SystemAlbedoData data)
{
    // Buffers made for another system's cluster count are not used.
    if (data.m_AlbedoBuffer != nullptr && data.m_AlbedoBuffer->clusterCount != static_cast<uint32_t>(m_ClusterCount))
        data.m_AlbedoBuffer = nullptr;
    if (data.m_EmissiveBuffer != nullptr && data.m_EmissiveBuffer->clusterCount != static_cast<uint32_t>(m_ClusterCount))
        data.m_EmissiveBuffer = nullptr;
    m_Materials = data;
}

Geo::v128 CpuSystem::GetClusterRadiance(int cluster) const
{
    if (cluster < 0 || cluster >= m_ClusterCount)
        return Geo::v128();
    const float* r = &m_Radiance[m_Current][3 * static_cast<size_t>(cluster)];
    return Geo::v128{r[0], r[1], r[2], 1.0f};
}

// ---------------------------------------------------------------------------------------------
// Probe sets

void CpuProbeSet::Release()
{
    this->~CpuProbeSet();
    Geo::AlignedFree(this);
}

bool CpuProbeSet::Init(const RadProbeSetCore* core, const Geo::v128*, int coefficients, SphericalHarmonicsL1* output)
{
    if (core == nullptr || output == nullptr || coefficients != 4)
        return false;
    const RadDataBlock& head = core->m_Blocks[0];
    if (head.m_Data == nullptr || head.m_Length < 16)
        return false;
    int32_t counts[3];
    std::memcpy(counts, head.m_Data, 12);
    if (counts[0] < 0 || counts[1] < 0 || counts[2] < 0 || Rows(head, counts[2], 16, 16) == nullptr && counts[2] > 0)
        return false;
    const void* entries = Rows(core->m_Blocks[2], counts[1], sizeof(Entry));
    const void* sky = Rows(core->m_Blocks[3], counts[0], 4);
    if ((counts[1] > 0 && entries == nullptr) || (counts[0] > 0 && sky == nullptr))
        return false;
    const Entry* list = static_cast<const Entry*>(entries);
    for (int i = 0; i < counts[1]; ++i)
    {
        // Entries come probe by probe, so a probe's entries are one run.
        if (list[i].probe >= static_cast<uint32_t>(counts[0]) || list[i].system >= static_cast<uint32_t>(counts[2]) ||
            (i > 0 && list[i].probe < list[i - 1].probe))
            return false;
    }
    m_Id = core->GetId();
    m_ProbeCount = counts[0];
    m_EntryCount = counts[1];
    m_SystemCount = counts[2];
    m_Systems = reinterpret_cast<const Geo::GeoGuid*>(static_cast<const uint8_t*>(head.m_Data) + 16);
    m_Entries = list;
    m_SkyVisibility = static_cast<const float*>(sky);
    m_Output = output;
    for (int p = 0; p < m_ProbeCount; ++p)
        m_Output[p].SetZero();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The update manager

CpuUpdateManager::CpuUpdateManager(const UpdateManagerProperties& properties) : m_Properties(properties)
{
    if (m_Properties.m_Synchronous && m_Properties.m_ThreadGroup != nullptr)
    {
        m_Properties.m_ThreadGroup->Init();
        m_GroupInitialised = true;
    }
}

CpuUpdateManager::~CpuUpdateManager()
{
    StopWorking();
    Clear();
    if (m_Properties.m_ThreadGroup != nullptr)
    {
        if (m_GroupInitialised)
            m_Properties.m_ThreadGroup->Shutdown();
        m_Properties.m_ThreadGroup->Release();
        m_Properties.m_ThreadGroup = nullptr;
    }
}

void CpuUpdateManager::Release()
{
    delete this;
}

CpuSystem* CpuUpdateManager::AllocateSystemInternal()
{
    return ConstructAligned<CpuSystem>();
}

CpuSystem* CpuUpdateManager::AllocateSystem(const RadSystemCore* core, const InputWorkspace* workspace,
                                            const PrecomputedVisibilityData* visibility, int)
{
    CpuSystem* system = AllocateSystemInternal();
    if (system == nullptr)
        return nullptr;
    if (!system->Init(core, workspace, visibility, m_Properties.m_GpuTextureAllocator))
    {
        system->Release();
        return nullptr;
    }
    return system;
}

CpuProbeSet* CpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, bool, const Geo::v128* positions, int coefficients,
                                                void* output)
{
    CpuProbeSet* probeSet = ConstructAligned<CpuProbeSet>();
    if (probeSet != nullptr && !probeSet->Init(core, positions, coefficients, static_cast<SphericalHarmonicsL1*>(output)))
    {
        probeSet->Release();
        return nullptr;
    }
    return probeSet;
}

void CpuUpdateManager::StartCommandThread()
{
    std::lock_guard<std::mutex> lock(m_QueueLock);
    if (m_ThreadRunning.load())
        return;
    m_Quit = false;
    m_ThreadRunning.store(true);
    m_Thread = std::thread([this] { CommandLoop(); });
}

void CpuUpdateManager::CommandLoop()
{
    if (m_Properties.m_ThreadGroup != nullptr && !m_GroupInitialised)
    {
        m_Properties.m_ThreadGroup->Init();
        m_GroupInitialised = true;
    }
    std::unique_lock<std::mutex> lock(m_QueueLock);
    for (;;)
    {
        m_QueueChanged.wait(lock, [this] { return m_Quit || !m_Queue.empty(); });
        if (m_Queue.empty())
            break;
        std::pair<std::function<void()>, bool> command = std::move(m_Queue.front());
        m_Queue.pop_front();
        m_Executing = true;
        lock.unlock();
        command.first();
        lock.lock();
        m_Executing = false;
        if (command.second)
            --m_QueuedSolves;
        m_QueueChanged.notify_all();
    }
    lock.unlock();
    if (m_Properties.m_ThreadGroup != nullptr && m_GroupInitialised)
    {
        m_Properties.m_ThreadGroup->Shutdown();
        m_GroupInitialised = false;
    }
}

bool CpuUpdateManager::Enqueue(std::function<void()> command, bool solve)
{
    {
        std::unique_lock<std::mutex> lock(m_QueueLock);
        if (m_ThreadRunning.load() && !m_Quit)
        {
            const size_t capacity = static_cast<size_t>(std::max(1, m_Properties.m_MaxQueuedCommands)) * 1000;
            m_QueueChanged.wait(lock, [&] { return m_Queue.size() < capacity; });
            m_Queue.emplace_back(std::move(command), solve);
            if (solve)
                ++m_QueuedSolves;
            m_QueueChanged.notify_all();
            return true;
        }
    }
    command();
    return true;
}

bool CpuUpdateManager::EnqueueCommand(std::function<void()> command)
{
    return command ? Enqueue(std::move(command)) : false;
}

void CpuUpdateManager::FlushCommands()
{
    std::unique_lock<std::mutex> lock(m_QueueLock);
    if (!m_ThreadRunning.load())
        return;
    m_QueueChanged.wait(lock, [this] { return m_Queue.empty() && !m_Executing; });
}

void CpuUpdateManager::StopWorking()
{
    {
        std::unique_lock<std::mutex> lock(m_QueueLock);
        if (!m_ThreadRunning.load())
            return;
        m_Quit = true;
        m_QueueChanged.notify_all();
    }
    m_Thread.join();
    std::lock_guard<std::mutex> lock(m_QueueLock);
    m_ThreadRunning.store(false);
}

void CpuUpdateManager::Clear()
{
    FlushCommands();
    std::lock_guard<std::mutex> lock(m_SystemsLock);
    for (auto& entry : m_Systems)
        entry.second->Release();
    m_Systems.clear();
    for (auto& entry : m_ProbeSets)
        entry.second->Release();
    m_ProbeSets.clear();
    m_Lights.clear();
    m_Environments.clear();
}

bool CpuUpdateManager::IsUpdateLimited() const
{
    std::lock_guard<std::mutex> lock(m_QueueLock);
    return m_QueuedSolves >= m_Properties.m_MaxQueuedSolves;
}

int CpuUpdateManager::GetSystemCount() const
{
    std::lock_guard<std::mutex> lock(m_SystemsLock);
    return static_cast<int>(m_Systems.size());
}

bool CpuUpdateManager::EnqueueAddSystem(CpuSystem* system)
{
    if (system == nullptr)
        return false;
    return Enqueue([this, system] {
        std::lock_guard<std::mutex> lock(m_SystemsLock);
        CpuSystem*& slot = m_Systems[system->GetId()];
        if (slot != nullptr && slot != system)
            slot->Release();
        slot = system;
    });
}

bool CpuUpdateManager::EnqueueAddProbeSet(CpuProbeSet* probeSet)
{
    if (probeSet == nullptr)
        return false;
    return Enqueue([this, probeSet] {
        std::lock_guard<std::mutex> lock(m_SystemsLock);
        CpuProbeSet*& slot = m_ProbeSets[probeSet->GetId()];
        if (slot != nullptr && slot != probeSet)
            slot->Release();
        slot = probeSet;
    });
}

bool CpuUpdateManager::EnqueueRemoveSystem(const Geo::GeoGuid& id)
{
    return Enqueue([this, id] {
        std::lock_guard<std::mutex> lock(m_SystemsLock);
        auto found = m_Systems.find(id);
        if (found == m_Systems.end())
            return;
        found->second->Release();
        m_Systems.erase(found);
    });
}

bool CpuUpdateManager::EnqueueRemoveProbeSet(const Geo::GeoGuid& id, int)
{
    return Enqueue([this, id] {
        std::lock_guard<std::mutex> lock(m_SystemsLock);
        auto found = m_ProbeSets.find(id);
        if (found == m_ProbeSets.end())
            return;
        found->second->Release();
        m_ProbeSets.erase(found);
    });
}

bool CpuUpdateManager::EnqueueAddLight(const InputLight& light)
{
    return Enqueue([this, light] { m_Lights[light.m_Id] = light; });
}

bool CpuUpdateManager::EnqueueRemoveLight(const Geo::GeoGuid& id)
{
    return Enqueue([this, id] { m_Lights.erase(id); });
}

bool CpuUpdateManager::EnqueueUpdateEmissiveEnvironment(const Geo::GeoGuid& id, int resolution, const Geo::v128* texels)
{
    if (resolution < 1 || resolution > 1024 || texels == nullptr)
        return false;
    // Projected here, so the caller's buffer is free again when this returns.
    Environment environment = {};
    const float texelSize = 2.0f / static_cast<float>(resolution);
    for (int face = 0; face < 6; ++face)
    {
        for (int y = 0; y < resolution; ++y)
        {
            for (int x = 0; x < resolution; ++x)
            {
                const float u = (static_cast<float>(x) + 0.5f) * texelSize - 1.0f;
                const float v = (static_cast<float>(y) + 0.5f) * texelSize - 1.0f;
                float d[3];
                switch (face)
                {
                    case 0: d[0] = 1; d[1] = -v; d[2] = -u; break;
                    case 1: d[0] = -1; d[1] = -v; d[2] = u; break;
                    case 2: d[0] = u; d[1] = 1; d[2] = v; break;
                    case 3: d[0] = u; d[1] = -1; d[2] = -v; break;
                    case 4: d[0] = u; d[1] = -v; d[2] = 1; break;
                    default: d[0] = -u; d[1] = -v; d[2] = -1; break;
                }
                const float r2 = 1.0f + u * u + v * v;
                const float solidAngle = texelSize * texelSize / (r2 * std::sqrt(r2));
                Normalise(d);
                float y4[4];
                Basis(d, y4);
                const Geo::v128& t = texels[(static_cast<size_t>(face) * resolution + y) * resolution + x];
                const float c[3] = {t.x, t.y, t.z};
                for (int ch = 0; ch < 3; ++ch)
                    for (int j = 0; j < 4; ++j)
                        environment.sh[ch][j] += c[ch] * y4[j] * solidAngle;
            }
        }
    }
    return Enqueue([this, id, environment] { m_Environments[id] = environment; });
}

bool CpuUpdateManager::EnqueueRemoveEmissiveEnvironment(const Geo::GeoGuid& id)
{
    return Enqueue([this, id] { m_Environments.erase(id); });
}

bool CpuUpdateManager::EnqueueSetObjectParameter(const Geo::GeoGuid& id, void (BaseSystem::*member)(Geo::GeoGuid), Geo::GeoGuid value)
{
    return Enqueue([this, id, member, value] {
        if (CpuSystem* system = FindSystem(id))
            (system->*member)(value);
    });
}

bool CpuUpdateManager::EnqueueSetObjectParameter(const Geo::GeoGuid& id, void (BaseSystem::*member)(SystemAlbedoData), SystemAlbedoData value)
{
    return Enqueue([this, id, member, value] {
        if (CpuSystem* system = FindSystem(id))
            (system->*member)(value);
    });
}

bool CpuUpdateManager::EnqueueSetObjectParameter(const Geo::GeoGuid& id, void (BaseProbeSet::*member)(Geo::GeoGuid), Geo::GeoGuid value)
{
    return Enqueue([this, id, member, value] {
        auto found = m_ProbeSets.find(id);
        if (found != m_ProbeSets.end())
            (found->second->*member)(value);
    });
}

bool CpuUpdateManager::EnqueueSetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    return Enqueue([this, properties] { m_Worker = properties; });
}

bool CpuUpdateManager::EnqueueSetAllUpdateCounters(int counter)
{
    return Enqueue([this, counter] {
        for (auto& entry : m_Systems)
            entry.second->SetUpdateCounter(counter);
    });
}

bool CpuUpdateManager::EnqueueSetDoFullSolveNextFrame()
{
    return Enqueue([this] { m_FullSolveNext = true; });
}

CpuSystem* CpuUpdateManager::FindSystem(const Geo::GeoGuid& id) const
{
    auto found = m_Systems.find(id);
    return found != m_Systems.end() ? found->second : nullptr;
}

const CpuUpdateManager::Environment* CpuUpdateManager::FindEnvironment(const Geo::GeoGuid& id) const
{
    auto found = m_Environments.find(id);
    return found != m_Environments.end() ? &found->second : nullptr;
}

void CpuUpdateManager::Update()
{
    {
        std::lock_guard<std::mutex> lock(m_SystemsLock);
        for (auto& entry : m_Systems)
            entry.second->UpdateGpuTexture();
    }
    Enqueue([this] { Solve(); }, true);
}

void CpuUpdateManager::RunStage(int count, const std::function<void(int)>& run)
{
    if (count <= 0)
        return;
    TaskProcessor::Stage stage;
    stage.count = count;
    stage.run = run;
    IThreadGroup* group = m_Properties.m_ThreadGroup;
    const int threads = group != nullptr && m_GroupInitialised ? group->GetNumThreads() : 0;
    if (threads < 1)
    {
        TaskProcessor here(&stage);
        here();
        return;
    }
    std::vector<TaskProcessor> tasks(static_cast<size_t>(threads), TaskProcessor(&stage));
    group->Run(tasks.data(), L"Enlighten solve");
}

namespace
{
// Light of colour c arriving from `from` adds to a cluster's incident light, and to its
// direction weighted by the light's luminance.
void AccumulateLight(float incident[3], float direction[3], const float c[3], float weight, const float from[3])
{
    for (int k = 0; k < 3; ++k)
    {
        incident[k] += c[k];
        direction[k] += weight * from[k];
    }
}

// The unit direction from p towards the light and how much of it is left there; false when
// none of it reaches p.
bool LightReaching(const InputLight& light, const float* p, float toLight[3], float& attenuation)
{
    attenuation = 1.0f;
    if (light.m_Type == LIGHT_DIRECTIONAL)
    {
        toLight[0] = -light.m_Direction.x;
        toLight[1] = -light.m_Direction.y;
        toLight[2] = -light.m_Direction.z;
        return Normalise(toLight);
    }
    toLight[0] = light.m_Position.x - p[0];
    toLight[1] = light.m_Position.y - p[1];
    toLight[2] = light.m_Position.z - p[2];
    const float distance = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
    if (!(light.m_Range > 0.0f) || !Normalise(toLight))
        return false;
    attenuation = light.m_Falloff.Sample(distance / light.m_Range);
    if (light.m_Type != LIGHT_SPOT)
        return true;
    float axis[3] = {light.m_Direction.x, light.m_Direction.y, light.m_Direction.z};
    if (!Normalise(axis))
        return false;
    const float c = -(toLight[0] * axis[0] + toLight[1] * axis[1] + toLight[2] * axis[2]);
    const float inner = std::max(light.m_CosInnerAngle, light.m_CosOuterAngle);
    if (c <= light.m_CosOuterAngle)
        attenuation = 0.0f;
    else if (c < inner)
    {
        const float t = (c - light.m_CosOuterAngle) / (inner - light.m_CosOuterAngle);
        attenuation *= t * t * (3.0f - 2.0f * t);
    }
    return true;
}

void AddDirectLight(const std::map<Geo::GeoGuid, InputLight>& lights, const float* p, const float normal[3], float incident[3],
                    float direction[3])
{
    for (const auto& entry : lights)
    {
        const InputLight& light = entry.second;
        float toLight[3];
        float attenuation = 1.0f;
        if (!LightReaching(light, p, toLight, attenuation))
            continue;
        const float ndl = normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2];
        if (!(ndl > 0.0f) || !(attenuation > 0.0f))
            continue;
        const float c[3] = {light.m_Colour.x * ndl * attenuation, light.m_Colour.y * ndl * attenuation, light.m_Colour.z * ndl * attenuation};
        AccumulateLight(incident, direction, c, Luminance(c), toLight);
    }
}

void AddEnvironmentLight(const float sh[3][4], float sky, const float normal[3], float incident[3], float direction[3])
{
    // Irradiance of first-order radiance: pi * band 0 + 2 pi / 3 * band 1.
    float y4[4];
    Basis(normal, y4);
    float c[3];
    for (int ch = 0; ch < 3; ++ch)
    {
        c[ch] = sky * (3.14159265f * sh[ch][0] * y4[0] + 2.0943951f * (sh[ch][1] * y4[1] + sh[ch][2] * y4[2] + sh[ch][3] * y4[3]));
        c[ch] = c[ch] > 0.0f ? c[ch] : 0.0f;
    }
    AccumulateLight(incident, direction, c, Luminance(c), normal);
}
} // namespace

void CpuUpdateManager::AddBouncedLight(const CpuSystem& s, int i, float incident[3], float direction[3]) const
{
    const int n = s.m_ClusterCount;
    const float* p = s.m_Clusters[i].position;
    const float* previous = s.m_Radiance[s.m_Current].data();
    const float* row = s.m_FormFactors + static_cast<size_t>(i) * n;
    for (int j = 0; j < n; ++j)
    {
        const float f = row[j] * m_Worker.m_BounceScale;
        if (j == i || !(f > 0.0f))
            continue;
        const float c[3] = {f * previous[3 * j], f * previous[3 * j + 1], f * previous[3 * j + 2]};
        float toSource[3] = {s.m_Clusters[j].position[0] - p[0], s.m_Clusters[j].position[1] - p[1], s.m_Clusters[j].position[2] - p[2]};
        const float weight = Normalise(toSource) ? Luminance(c) : 0.0f;
        AccumulateLight(incident, direction, c, weight, toSource);
    }
}

void CpuUpdateManager::SolveCluster(CpuSystem& s, int i, const Environment* environment)
{
    const CpuSystem::Cluster& cluster = s.m_Clusters[i];
    float normal[3] = {cluster.normal[0], cluster.normal[1], cluster.normal[2]};
    Normalise(normal);
    const float* albedo = s.m_Materials.m_AlbedoBuffer != nullptr ? &s.m_Materials.m_AlbedoBuffer->Colours()[i].x : s.m_DefaultAlbedo + 4 * i;
    const float* emission =
        s.m_Materials.m_EmissiveBuffer != nullptr ? &s.m_Materials.m_EmissiveBuffer->Colours()[i].x : s.m_DefaultEmission + 4 * i;

    float direct[3] = {0, 0, 0};
    float directDirection[3] = {0, 0, 0};
    AddDirectLight(m_Lights, cluster.position, normal, direct, directDirection);
    float indirect[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    if (environment != nullptr)
        AddEnvironmentLight(environment->sh, s.m_SkyVisibility[i] * m_Worker.m_EnvironmentScale, normal, indirect, direction);
    AddBouncedLight(s, i, indirect, direction);
    float* next = &s.m_Radiance[1 - s.m_Current][3 * static_cast<size_t>(i)];
    for (int k = 0; k < 3; ++k)
    {
        const float incident = direct[k] + indirect[k];
        next[k] = emission[k] + albedo[k] * incident;
        s.m_Incident[3 * i + k] = incident;
        s.m_Indirect[3 * i + k] = indirect[k];
        s.m_Direction[3 * i + k] = direction[k];
    }
}

void CpuUpdateManager::CommitSystem(CpuSystem& s, bool full)
{
    const float step = m_Worker.m_TemporalCoherenceThreshold * kRgbmRange / 255.0f;
    bool any = false;
    for (int i = 0; i < s.m_ClusterCount; ++i)
    {
        float change = 0.0f;
        float value[3];
        for (int k = 0; k < 3; ++k)
        {
            value[k] = s.m_Indirect[3 * i + k] * m_Worker.m_IndirectOutputScale;
            change = std::max(change, std::fabs(value[k] - s.m_Written[3 * i + k]));
        }
        const bool changed = full || !s.m_Solved || (change > 0.0f && change >= step);
        s.m_Changed[i] = changed ? 1 : 0;
        if (changed)
        {
            std::copy(value, value + 3, &s.m_Written[3 * i]);
            any = true;
        }
    }
    s.m_Solved = true;
    if (!any || !m_Worker.m_WriteOutputs)
        return;
    for (OutputTextureType type : {ENLIGHTEN_OUTPUT_IRRADIANCE, ENLIGHTEN_OUTPUT_DIRECTIONAL})
    {
        IGpuTextureUpdater* updater = s.m_Textures[type] != nullptr ? s.m_Textures[type]->GetUpdater() : nullptr;
        uint8_t* base = updater != nullptr ? static_cast<uint8_t*>(updater->GetCpuAccessiblePointer(0)) : nullptr;
        const int pitch = updater != nullptr ? updater->GetRowPitch() : 0;
        if (base == nullptr)
            continue;
        const bool bytes = updater->IsFormat(TextureFormat_A8R8G8B8);
        if ((!bytes && !updater->IsFormat(TextureFormat_A32B32G32R32F)) || pitch < s.m_Width * (bytes ? 4 : 16))
            continue;
        for (int y = 0; y < s.m_Height; ++y)
        {
            uint8_t* row = base + static_cast<size_t>(y) * pitch;
            for (int x = 0; x < s.m_Width; ++x)
            {
                const int c = s.m_TexelClusters[y * s.m_Width + x];
                if (c < 0 || !s.m_Changed[c])
                    continue;
                float out[4];
                if (type == ENLIGHTEN_OUTPUT_IRRADIANCE)
                {
                    const float* v = &s.m_Written[3 * c];
                    out[0] = v[0];
                    out[1] = v[1];
                    out[2] = v[2];
                    out[3] = 1.0f;
                }
                else
                {
                    float d[3] = {s.m_Direction[3 * c], s.m_Direction[3 * c + 1], s.m_Direction[3 * c + 2]};
                    const float strength = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    const float total = Luminance(&s.m_Indirect[3 * c]);
                    if (!Normalise(d))
                        d[0] = d[1] = d[2] = 0.0f;
                    out[0] = d[0] * 0.5f + 0.5f;
                    out[1] = d[1] * 0.5f + 0.5f;
                    out[2] = d[2] * 0.5f + 0.5f;
                    out[3] = total > 0.0f ? std::min(1.0f, strength / total) : 0.0f;
                }
                if (!bytes)
                {
                    std::memcpy(row + 16 * x, out, 16);
                    continue;
                }
                uint8_t* t = row + 4 * x;
                if (type == ENLIGHTEN_OUTPUT_IRRADIANCE)
                {
                    float m = std::max(out[0], std::max(out[1], out[2])) / kRgbmRange;
                    m = std::ceil(std::min(1.0f, std::max(0.0f, m)) * 255.0f) / 255.0f;
                    const float scale = m > 0.0f ? 1.0f / (m * kRgbmRange) : 0.0f;
                    t[0] = ToByte(out[0] * scale);
                    t[1] = ToByte(out[1] * scale);
                    t[2] = ToByte(out[2] * scale);
                    t[3] = ToByte(m);
                }
                else
                {
                    for (int k = 0; k < 4; ++k)
                        t[k] = ToByte(out[k]);
                }
            }
        }
        s.MarkUpdate(type);
    }
}

void CpuUpdateManager::SolveProbe(CpuProbeSet& set, int probe, const Environment* environment)
{
    // Entries are sorted by probe: find this probe's run.
    const CpuProbeSet::Entry* begin = std::lower_bound(set.m_Entries, set.m_Entries + set.m_EntryCount, static_cast<uint32_t>(probe),
                                                       [](const CpuProbeSet::Entry& e, uint32_t p) { return e.probe < p; });
    float sh[3][4] = {};
    for (const CpuProbeSet::Entry* e = begin; e != set.m_Entries + set.m_EntryCount && e->probe == static_cast<uint32_t>(probe); ++e)
    {
        const CpuSystem* system = FindSystem(set.m_Systems[e->system]);
        if (system == nullptr || e->cluster >= static_cast<uint32_t>(system->m_ClusterCount))
            continue;
        float d[3] = {e->direction[0], e->direction[1], e->direction[2]};
        if (!Normalise(d))
            continue;
        float y4[4];
        Basis(d, y4);
        const float* r = &system->m_Radiance[system->m_Current][3 * static_cast<size_t>(e->cluster)];
        for (int ch = 0; ch < 3; ++ch)
            for (int j = 0; j < 4; ++j)
                sh[ch][j] += e->weight * r[ch] * y4[j];
    }
    if (environment != nullptr)
    {
        const float sky = set.m_SkyVisibility[probe] * m_Worker.m_EnvironmentScale;
        for (int ch = 0; ch < 3; ++ch)
            for (int j = 0; j < 4; ++j)
                sh[ch][j] += sky * environment->sh[ch][j];
    }
    SphericalHarmonicsL1& out = set.m_Output[probe];
    for (int ch = 0; ch < 3; ++ch)
        for (int j = 0; j < 4; ++j)
            out.GetCoefficient(ch, j) = sh[ch][j] * m_Worker.m_IndirectOutputScale;
}

void CpuUpdateManager::Solve()
{
    if (m_Worker.m_FreezeSolve)
        return;
    std::vector<CpuSystem*> systems;
    if (m_Worker.m_SolveSystems)
    {
        for (auto& entry : m_Systems)
        {
            if (entry.second->GetUpdateCounter() != 0)
                systems.push_back(entry.second);
        }
    }
    // One work item per chunk of clusters; each reads only the previous solve's radiance.
    std::vector<std::pair<CpuSystem*, int>> chunks;
    for (CpuSystem* system : systems)
    {
        for (int first = 0; first < system->m_ClusterCount; first += kClusterChunk)
            chunks.emplace_back(system, first);
    }
    RunStage(static_cast<int>(chunks.size()), [&](int item) {
        CpuSystem& system = *chunks[item].first;
        const Environment* environment = FindEnvironment(system.m_Environment);
        const int end = std::min(system.m_ClusterCount, chunks[item].second + kClusterChunk);
        for (int i = chunks[item].second; i < end; ++i)
            SolveCluster(system, i, environment);
    });
    const bool full = m_FullSolveNext || m_Worker.m_ForceFullSolve;
    for (CpuSystem* system : systems)
        system->m_Current = 1 - system->m_Current;
    RunStage(static_cast<int>(systems.size()), [&](int item) { CommitSystem(*systems[item], full); });
    for (CpuSystem* system : systems)
    {
        const int counter = system->GetUpdateCounter();
        if (counter > 0)
            system->SetUpdateCounter(counter - 1);
    }
    if (m_Worker.m_SolveProbes)
    {
        std::vector<std::pair<CpuProbeSet*, int>> probeChunks;
        for (auto& entry : m_ProbeSets)
        {
            for (int first = 0; first < entry.second->m_ProbeCount; first += kProbeChunk)
                probeChunks.emplace_back(entry.second, first);
        }
        RunStage(static_cast<int>(probeChunks.size()), [&](int item) {
            CpuProbeSet& set = *probeChunks[item].first;
            const Environment* environment = FindEnvironment(set.m_Environment);
            const int end = std::min(set.m_ProbeCount, probeChunks[item].second + kProbeChunk);
            for (int p = probeChunks[item].second; p < end; ++p)
                SolveProbe(set, p, environment);
        });
    }
    m_FullSolveNext = false;
    m_SolveCount.fetch_add(1);
}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, void*)
    : CpuUpdateManager(properties)
{
    if (!properties.m_Synchronous)
        StartCommandThread();
}
}
