#include "External/GISolver/EnlightenBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Enlighten
{
namespace
{
constexpr float kPi = 3.14159265f;

template <typename Record>
Record* NewRecord(const Geo::GeoGuid& id)
{
    void* memory = Geo::AlignedMalloc(sizeof(Record), 16, __FILE__, __LINE__, "Enlighten record");
    if (memory == nullptr)
        return nullptr;
    Record* record = new (memory) Record();
    std::memcpy(record->m_MetaData, &id, sizeof(id));
    return record;
}

void SetBlock(RadDataBlock& block, uint16_t tag, uint16_t solverType, const std::vector<uint8_t>& bytes)
{
    block.m_DataType = tag;
    block.m_SolverType = solverType;
    block.m_Length = static_cast<uint32_t>(bytes.size());
    block.m_Data = nullptr;
    if (!bytes.empty())
    {
        block.m_Data = Geo::AlignedMalloc(bytes.size(), 16);
        if (block.m_Data != nullptr)
            std::memcpy(block.m_Data, bytes.data(), bytes.size());
        else
            block.m_Length = 0;
    }
}

template <typename T>
void Put(std::vector<uint8_t>& bytes, const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

std::vector<int32_t> TexelClusters(const SystemDescription& s)
{
    const size_t texels = static_cast<size_t>(s.outputWidth) * s.outputHeight;
    if (s.texelClusters.size() == texels)
        return s.texelClusters;
    std::vector<int32_t> map(texels, -1);
    for (size_t i = 0; i < texels && !s.clusters.empty(); ++i)
        map[i] = static_cast<int32_t>(i % s.clusters.size());
    return map;
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
}

std::vector<float> ComputeFormFactors(const std::vector<ClusterDescription>& clusters)
{
    const size_t n = clusters.size();
    std::vector<float> f(n * n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        for (size_t j = 0; j < n; ++j)
        {
            if (i == j)
                continue;
            float d[3] = {clusters[j].position[0] - clusters[i].position[0], clusters[j].position[1] - clusters[i].position[1],
                          clusters[j].position[2] - clusters[i].position[2]};
            const float r2 = Dot(d, d);
            if (!(r2 > 0.0f))
                continue;
            const float r = std::sqrt(r2);
            for (float& c : d)
                c /= r;
            const float ci = Dot(clusters[i].normal, d);
            const float cj = -Dot(clusters[j].normal, d);
            if (ci > 0.0f && cj > 0.0f)
                f[i * n + j] = ci * cj * clusters[j].area / (kPi * r2 + clusters[j].area);
        }
        // Neighbours across a corner are over-counted by the disc estimate; a cluster never
        // receives more than everything it sees, or light would grow with each bounce.
        float sum = 0.0f;
        for (size_t j = 0; j < n; ++j)
            sum += f[i * n + j];
        if (sum > 1.0f)
            for (size_t j = 0; j < n; ++j)
                f[i * n + j] /= sum;
    }
    return f;
}

void ComputeProbeEntries(ProbeSetDescription& probes, const std::vector<const SystemDescription*>& systems)
{
    probes.entries.clear();
    for (uint32_t p = 0; p < probes.positions.size(); ++p)
    {
        const float origin[3] = {probes.positions[p].x, probes.positions[p].y, probes.positions[p].z};
        for (uint32_t s = 0; s < systems.size(); ++s)
        {
            for (uint32_t c = 0; c < systems[s]->clusters.size(); ++c)
            {
                const ClusterDescription& cluster = systems[s]->clusters[c];
                float d[3] = {cluster.position[0] - origin[0], cluster.position[1] - origin[1], cluster.position[2] - origin[2]};
                const float r2 = Dot(d, d);
                if (!(r2 > 0.0f))
                    continue;
                const float r = std::sqrt(r2);
                for (float& v : d)
                    v /= r;
                const float facing = -Dot(cluster.normal, d);
                if (!(facing > 0.0f))
                    continue;
                ProbeEntryDescription entry;
                entry.probe = p;
                entry.system = s;
                entry.cluster = c;
                entry.weight = std::min(2.0f * kPi, cluster.area * facing / r2);
                std::copy(d, d + 3, entry.direction);
                probes.entries.push_back(entry);
            }
        }
    }
}

InputWorkspace* BuildInputWorkspace(const SystemDescription& s)
{
    InputWorkspace* record = NewRecord<InputWorkspace>(s.id);
    if (record == nullptr)
        return nullptr;
    const uint32_t n = static_cast<uint32_t>(s.clusters.size());
    std::vector<uint8_t> clusters, points, albedo, emission;
    Put(clusters, n);
    for (const ClusterDescription& c : s.clusters)
    {
        for (float v : c.position)
            Put(clusters, v);
        for (float v : c.normal)
            Put(clusters, v);
        Put(clusters, c.area);
        Put(clusters, 0.0f);
        for (float v : c.albedo)
            Put(albedo, v);
        Put(albedo, 1.0f);
        for (float v : c.emission)
            Put(emission, v);
        Put(emission, 1.0f);
    }
    // One debug point per cluster, at its centre.
    Put(points, n);
    for (uint32_t i = 0; i < n; ++i)
    {
        for (float v : s.clusters[i].position)
            Put(points, v);
        Put(points, static_cast<int32_t>(i));
    }
    SetBlock(record->m_Blocks[0], 0x10, s.solverType, clusters);
    SetBlock(record->m_Blocks[1], 0x11, s.solverType, points);
    SetBlock(record->m_Blocks[2], 0x12, s.solverType, albedo);
    SetBlock(record->m_Blocks[3], 0x13, s.solverType, emission);
    SetBlock(record->m_Blocks[4], 0x14, s.solverType, {});
    return record;
}

RadSystemCore* BuildSystemCore(const SystemDescription& s)
{
    RadSystemCore* record = NewRecord<RadSystemCore>(s.id);
    if (record == nullptr)
        return nullptr;
    std::vector<uint8_t> head, texels, precompute;
    Put(head, static_cast<int32_t>(s.outputWidth));
    Put(head, static_cast<int32_t>(s.outputHeight));
    Put(head, static_cast<int32_t>(s.clusters.size()));
    Put(head, 0);
    for (int32_t c : TexelClusters(s))
        Put(texels, c);
    Put(precompute, 0);
    SetBlock(record->m_Blocks[0], 0x20, s.solverType, head);
    SetBlock(record->m_Blocks[1], 0x21, s.solverType, precompute);
    SetBlock(record->m_Blocks[2], 0x22, s.solverType, texels);
    SetBlock(record->m_Blocks[3], 0x23, s.solverType, precompute);
    return record;
}

ClusterAlbedoWorkspaceMaterialData* BuildMaterialData(const SystemDescription& s)
{
    ClusterAlbedoWorkspaceMaterialData* record = NewRecord<ClusterAlbedoWorkspaceMaterialData>(s.id);
    if (record == nullptr)
        return nullptr;
    // The albedo image is half the output in each direction; each of its texels takes the
    // cluster of the output texel at its top-left corner.
    const int w = std::max(1, s.outputWidth / 2), h = std::max(1, s.outputHeight / 2);
    const std::vector<int32_t> output = TexelClusters(s);
    std::vector<uint8_t> precompute, head, texels;
    Put(precompute, 0);
    Put(head, static_cast<int32_t>(w));
    Put(head, static_cast<int32_t>(h));
    Put(head, static_cast<int32_t>(s.clusters.size()));
    Put(head, 0);
    for (const ClusterDescription& c : s.clusters)
        Put(head, c.material);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put(texels, output[static_cast<size_t>(std::min(2 * y, s.outputHeight - 1)) * s.outputWidth + std::min(2 * x, s.outputWidth - 1)]);
    SetBlock(record->m_Blocks[0], 0x30, s.solverType, precompute);
    SetBlock(record->m_Blocks[1], 0x31, s.solverType, head);
    SetBlock(record->m_Blocks[2], 0x32, s.solverType, texels);
    return record;
}

PrecomputedVisibilityData* BuildVisibilityData(const SystemDescription& s)
{
    const uint32_t n = static_cast<uint32_t>(s.clusters.size());
    const std::vector<float> f = s.formFactors.size() == static_cast<size_t>(n) * n ? s.formFactors : ComputeFormFactors(s.clusters);
    const uint64_t size = 8 + 4 * (static_cast<uint64_t>(n) * n + n);
    void* memory = Geo::AlignedMalloc(size, 16);
    if (memory == nullptr)
        return nullptr;
    PrecomputedVisibilityData* data = static_cast<PrecomputedVisibilityData*>(memory);
    data->m_ByteSize = static_cast<uint32_t>(size);
    data->m_ClusterCount = n;
    float* values = reinterpret_cast<float*>(data + 1);
    std::copy(f.begin(), f.end(), values);
    for (uint32_t i = 0; i < n; ++i)
        values[static_cast<size_t>(n) * n + i] = s.clusters[i].skyVisibility;
    return data;
}

RadProbeSetCore* BuildProbeSetCore(const ProbeSetDescription& probes)
{
    RadProbeSetCore* record = NewRecord<RadProbeSetCore>(probes.id);
    if (record == nullptr)
        return nullptr;
    std::vector<ProbeEntryDescription> entries = probes.entries;
    std::stable_sort(entries.begin(), entries.end(), [](const ProbeEntryDescription& a, const ProbeEntryDescription& b) { return a.probe < b.probe; });
    std::vector<uint8_t> head, precompute, list, sky;
    Put(head, static_cast<int32_t>(probes.positions.size()));
    Put(head, static_cast<int32_t>(entries.size()));
    Put(head, static_cast<int32_t>(probes.systems.size()));
    Put(head, 0);
    for (const Geo::GeoGuid& id : probes.systems)
        Put(head, id);
    for (const ProbeEntryDescription& e : entries)
    {
        Put(list, e.probe);
        Put(list, e.system);
        Put(list, e.cluster);
        Put(list, e.weight);
        for (float v : e.direction)
            Put(list, v);
        Put(list, 0.0f);
    }
    for (size_t p = 0; p < probes.positions.size(); ++p)
        Put(sky, p < probes.skyVisibility.size() ? probes.skyVisibility[p] : 0.0f);
    Put(precompute, 0);
    SetBlock(record->m_Blocks[0], 0x40, probes.solverType, head);
    SetBlock(record->m_Blocks[1], 0x41, probes.solverType, precompute);
    SetBlock(record->m_Blocks[2], 0x42, probes.solverType, list);
    SetBlock(record->m_Blocks[3], 0x43, probes.solverType, sky);
    SetBlock(record->m_Blocks[4], 0x44, probes.solverType, {});
    SetBlock(record->m_Blocks[5], 0x45, probes.solverType, {});
    return record;
}
}
