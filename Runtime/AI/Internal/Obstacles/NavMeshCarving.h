#pragma once

#include "Runtime/Geometry/MinMaxAABB.h"

#include <vector>

// The manager's records of carving obstacles. Adding records and rebuilding the tiles under the
// dirty bounds belong to the per-frame obstacle update, which is not part of this system; only
// removing a record is.
class NavMeshCarving
{
public:
    struct CarveRecord
    {
        MinMaxAABB bounds;
        bool inUse = false;
    };

    int AddObstacle(const MinMaxAABB& bounds);
    // Frees the record; its bounds become a region to rebuild. handle = -1.
    void RemoveObstacle(int& handle);

    const std::vector<CarveRecord>& GetRecords() const { return m_Records; }
    const std::vector<MinMaxAABB>& GetDirtyBounds() const { return m_DirtyBounds; }

private:
    std::vector<CarveRecord> m_Records;
    std::vector<int> m_FreeRecords;
    std::vector<MinMaxAABB> m_DirtyBounds;
};
