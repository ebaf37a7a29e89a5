#include "External/GISolver/EnlightenRecords.h"

#include <cstring>

namespace Enlighten
{
namespace
{
// A block's count-prefixed table of `stride`-byte rows, or null when the length does not hold it.
const uint8_t* CountedTable(const RadDataBlock& block, size_t stride, uint32_t& count)
{
    count = 0;
    if (block.m_Data == nullptr || block.m_Length < 4)
        return nullptr;
    uint32_t n = 0;
    std::memcpy(&n, block.m_Data, 4);
    if (static_cast<uint64_t>(n) * stride > block.m_Length - 4u)
        return nullptr;
    count = n;
    return static_cast<const uint8_t*>(block.m_Data) + 4;
}
}

bool IsValidVisibilityData(const void* data, uint64_t length)
{
    if (data == nullptr || length < sizeof(PrecomputedVisibilityData))
        return false;
    const PrecomputedVisibilityData* header = static_cast<const PrecomputedVisibilityData*>(data);
    const uint64_t n = header->m_ClusterCount;
    return header->m_ByteSize == length && 8 + 4 * (n * n + n) == length;
}

int GetClusterCount(const InputWorkspace* workspace)
{
    uint32_t count = 0;
    if (workspace == nullptr || CountedTable(workspace->m_Blocks[0], 32, count) == nullptr)
        return 0;
    return static_cast<int>(count);
}

int GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace)
{
    uint32_t count = 0;
    if (workspace == nullptr || CountedTable(workspace->m_Blocks[1], 16, count) == nullptr)
        return 0;
    return static_cast<int>(count);
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int index, Geo::v128& point)
{
    uint32_t count = 0;
    const uint8_t* rows = workspace != nullptr ? CountedTable(workspace->m_Blocks[1], 16, count) : nullptr;
    if (rows == nullptr || index < 0 || static_cast<uint32_t>(index) >= count)
        return false;
    float xyz[3];
    int32_t cluster = 0;
    std::memcpy(xyz, rows + 16 * index, 12);
    std::memcpy(&cluster, rows + 16 * index + 12, 4);
    point.x = xyz[0];
    point.y = xyz[1];
    point.z = xyz[2];
    point.w = static_cast<float>(cluster);
    return true;
}

bool GetTextureSize(const RadSystemCore* core, float scale, int& width, int& height)
{
    width = 0;
    height = 0;
    if (core == nullptr || core->m_Blocks[0].m_Data == nullptr || core->m_Blocks[0].m_Length < 16)
        return false;
    int32_t size[2];
    std::memcpy(size, core->m_Blocks[0].m_Data, 8);
    if (size[0] < 1 || size[1] < 1 || size[0] > 4096 || size[1] > 4096 || !(scale > 0.0f) || scale > 1.0f)
        return false;
    width = static_cast<int>(size[0] * scale);
    height = static_cast<int>(size[1] * scale);
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    return true;
}

int GetProbeCount(const RadProbeSetCore* core)
{
    if (core == nullptr || core->m_Blocks[0].m_Data == nullptr || core->m_Blocks[0].m_Length < 16)
        return 0;
    int32_t count = 0;
    std::memcpy(&count, core->m_Blocks[0].m_Data, 4);
    return count > 0 ? count : 0;
}
}
