#pragma once

#include <cstdint>
#include <vector>

#include "External/GISolver/EnlightenRecords.h"

// Records made from a description of clusters and probes: the precompute writes what this
// builds, and tests build small systems by hand. Built records live in AlignedMalloc memory and
// are freed with ReleaseRecord (visibility with Geo::AlignedFree).
namespace Enlighten
{
struct ClusterDescription
{
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 1, 0};
    float area = 1.0f;
    float albedo[3] = {0.5f, 0.5f, 0.5f};
    float emission[3] = {0, 0, 0};
    float skyVisibility = 0.0f;
    // The material instance (the renderer's surface) the cluster lies on; none by default.
    Geo::GeoGuid material;
};

struct SystemDescription
{
    Geo::GeoGuid id;
    int outputWidth = 1;
    int outputHeight = 1;
    std::vector<ClusterDescription> clusters;
    // One cluster per output texel (-1 none), row by row; empty: texel i shows cluster i % count.
    std::vector<int32_t> texelClusters;
    // count * count; empty: made from the clusters' geometry (ComputeFormFactors).
    std::vector<float> formFactors;
    uint16_t solverType = SOLVER_NEON;
};

struct ProbeEntryDescription
{
    uint32_t probe = 0;
    uint32_t system = 0;  // index into ProbeSetDescription::systems
    uint32_t cluster = 0;
    float weight = 0.0f;  // solid angle the cluster covers as the probe sees it
    float direction[3] = {0, 1, 0};
};

struct ProbeSetDescription
{
    Geo::GeoGuid id;
    std::vector<Geo::v128> positions;
    std::vector<Geo::GeoGuid> systems;
    std::vector<ProbeEntryDescription> entries;  // made from geometry when empty (ComputeProbeEntries)
    std::vector<float> skyVisibility;            // one per probe; 0 when empty
    uint16_t solverType = SOLVER_NEON;
};

// Unoccluded form factors between the clusters' discs, cos i * cos j * A_j / (pi r² + A_j), each
// row scaled down to a sum of 1 where it exceeds it.
std::vector<float> ComputeFormFactors(const std::vector<ClusterDescription>& clusters);
// What each probe sees of each cluster in front of it: A cos / r² (capped at 2 pi), unoccluded.
void ComputeProbeEntries(ProbeSetDescription& probes, const std::vector<const SystemDescription*>& systems);

InputWorkspace* BuildInputWorkspace(const SystemDescription& system);
RadSystemCore* BuildSystemCore(const SystemDescription& system);
ClusterAlbedoWorkspaceMaterialData* BuildMaterialData(const SystemDescription& system);
// The visibility bytes; their length is the record's m_ByteSize.
PrecomputedVisibilityData* BuildVisibilityData(const SystemDescription& system);
RadProbeSetCore* BuildProbeSetCore(const ProbeSetDescription& probes);

template <typename Record>
void ReleaseRecord(Record* record)
{
    if (record == nullptr)
        return;
    for (RadDataBlock& block : record->m_Blocks)
        Geo::AlignedFree(block.m_Data);
    Geo::AlignedFree(record);
}
}
