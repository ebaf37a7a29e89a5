/*
 * Sizes and empties the neighbour grid; 0xffff marks an empty bucket or a missing next item, so
 * the 65535 limit keeps pool indices at 65534 or below.
 */
#include "CrowdParts.h"

#include <algorithm>
#include <new>

bool dtProximityGrid::init(int poolSize)
{
    if (poolSize <= 0)
        return false;
    poolSize = std::min(poolSize, 65535);
    int buckets = 1;
    while (buckets < poolSize)
        buckets <<= 1;
    try
    {
        m_pool.assign(size_t(poolSize), Item{0, 0, 0, 0xffff});
        m_buckets.assign(size_t(buckets), 0xffff);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_poolSize = poolSize;
    m_poolHead = 0;
    m_cellSize = m_invCellSize = 1.0f;
    // Minimum above maximum stands for empty bounds.
    m_bounds[0] = m_bounds[1] = 0xffff;
    m_bounds[2] = m_bounds[3] = -0xffff;
    return true;
}
