/*
 * Keeps obstacle records in slots addressed by handle: a removed slot is reused by a later add,
 * and its bounds join the list of regions to rebuild.
 */
#include "NavMeshCarving.h"

int NavMeshCarving::AddObstacle(const MinMaxAABB& bounds)
{
    int handle;
    if (!m_FreeRecords.empty())
    {
        handle = m_FreeRecords.back();
        m_FreeRecords.pop_back();
    }
    else
    {
        handle = int(m_Records.size());
        m_Records.emplace_back();
    }
    m_Records[size_t(handle)].bounds = bounds;
    m_Records[size_t(handle)].inUse = true;
    return handle;
}

void NavMeshCarving::RemoveObstacle(int& handle)
{
    // A handle already freed adds no second dirty region.
    if (handle >= 0 && size_t(handle) < m_Records.size() && m_Records[size_t(handle)].inUse)
    {
        CarveRecord& record = m_Records[size_t(handle)];
        record.inUse = false;
        m_DirtyBounds.push_back(record.bounds);
        m_FreeRecords.push_back(handle);
    }
    handle = -1;
}
