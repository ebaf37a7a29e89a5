#pragma once

#include <cstddef>
#include <cstdint>

#include "External/GISolver/GeoCore.h"

// The solver's precomputed records. On disk a kit record is: magic, version (32-bit), its
// metadata header, then its data blocks, each a 16-bit tag, a 16-bit solver type, a 32-bit
// length and that many bytes. In memory a record is the header followed by one descriptor per
// block; the engine reads and frames them, the solver checks each block's contents (sizes
// against counts) before it uses them, so a record from a damaged file is refused, never read
// past its end.
//
// Block contents (little-endian, 32-bit fields, counts checked against lengths):
//   input workspace   0 clusters: count, then per cluster position xyz, normal xyz, area, 0
//                     1 debug points: count, then per point x, y, z and its cluster (int)
//                     2 albedo: per cluster r, g, b, a        3 emission: per cluster r, g, b, a
//                     4 reserved
//   system core       0 output: width, height, cluster count, 0   1 precompute only (skipped)
//                     2 texel clusters: width * height ints (-1 none)   3 precompute only
//   visibility        byte size, cluster count, count * count form factors (row i: what cluster
//                     i receives from each cluster), count sky visibilities
//   material data     0 precompute only   1 albedo size: width, height, cluster count, 0, then
//                       per cluster the 16-byte id of the material instance whose surface it
//                       lies on (all zero: none; older data ends after the four fields)
//                     2 albedo texel clusters: width * height ints (-1 none)
//   probe set core    0 header: probe count, entry count, system count, 0, then the system guids
//                     1 precompute only   2 entries: probe, system index, cluster, weight,
//                     direction xyz, 0 (what the probe sees of a cluster, from where)
//                     3 sky visibility: one float per probe   4, 5 reserved
namespace Enlighten
{
enum eSolverType
{
    SOLVER_REFERENCE = 0,
    SOLVER_SSE = 1,
    SOLVER_PS3 = 3,
    SOLVER_NEON = 5,
    SOLVER_DEFAULT = -1,
};

constexpr uint32_t kRecordMagic = 0xad105174;

struct RadDataBlock
{
    void* m_Data = nullptr;
    uint32_t m_Length = 0;
    uint16_t m_DataType = 0;  // the block's tag
    uint16_t m_SolverType = 0;
};

template <uint32_t Version, size_t HeaderBytes, int BlockCount>
struct KitRecord
{
    static constexpr uint32_t kVersion = Version;
    static constexpr size_t kHeaderBytes = HeaderBytes;
    static constexpr int kBlockCount = BlockCount;

    uint8_t m_MetaData[HeaderBytes] = {};
    RadDataBlock m_Blocks[BlockCount];

    // The record's solver id: the first 16 bytes of its header.
    Geo::GeoGuid GetId() const;
};

struct InputWorkspace : KitRecord<16, 16, 5>
{
};
struct ClusterAlbedoWorkspaceMaterialData : KitRecord<11, 16, 3>
{
};
struct RadSystemCore : KitRecord<36, 48, 4>
{
};
struct alignas(16) RadProbeSetCore : KitRecord<29, 128, 6>
{
};

// The visibility file's bytes as they were read (no framing).
struct PrecomputedVisibilityData
{
    uint32_t m_ByteSize;
    uint32_t m_ClusterCount;
};

// Which blocks of each record the runtime keeps (the others serve the precompute only).
constexpr bool kInputWorkspaceKept[5] = {true, true, true, true, true};
constexpr bool kMaterialDataKept[3] = {false, true, true};
constexpr bool kSystemCoreKept[4] = {true, false, true, false};
constexpr bool kProbeSetCoreKept[6] = {true, false, true, true, true, true};

template <uint32_t V, size_t H, int B>
Geo::GeoGuid KitRecord<V, H, B>::GetId() const
{
    Geo::GeoGuid id;
    static_assert(H >= sizeof(Geo::GeoGuid), "every record header starts with its id");
    __builtin_memcpy(&id, m_MetaData, sizeof(id));
    return id;
}

// True when the bytes (of the given length) hold a whole visibility record.
bool IsValidVisibilityData(const void* data, uint64_t length);

// Reads of the checked block contents; each answers 0 or null when the block is malformed.
int GetClusterCount(const InputWorkspace* workspace);
int GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace);
// The debug point i: position in xyz, its cluster in w (as a float).
bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int index, Geo::v128& point);
// The output size of a system at a resolution scale (1: the output; 0.5: the albedo size).
bool GetTextureSize(const RadSystemCore* core, float scale, int& width, int& height);
int GetProbeCount(const RadProbeSetCore* core);

// Writes a record in the file framing (the precompute's and the tests' writer).
template <typename Record>
bool WriteRecord(Geo::IGeoStream& stream, const Record& record)
{
    const uint32_t head[2] = {kRecordMagic, Record::kVersion};
    if (stream.Write(head, 4, 2) != 2 || stream.Write(record.m_MetaData, Record::kHeaderBytes, 1) != 1)
        return false;
    for (const RadDataBlock& block : record.m_Blocks)
    {
        const uint16_t tags[2] = {block.m_DataType, block.m_SolverType};
        if (stream.Write(tags, 2, 2) != 2 || stream.Write(&block.m_Length, 4, 1) != 1)
            return false;
        if (block.m_Length > 0 && stream.Write(block.m_Data, 1, block.m_Length) != block.m_Length)
            return false;
    }
    return stream.IsOk();
}
}
