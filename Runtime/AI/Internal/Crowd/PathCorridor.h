#pragma once

#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <vector>

// An agent's current polygon path with its position (on the first polygon) and target (on the
// last). Moving the position merges the polygons walked into the start of the path.
class dtPathCorridor
{
public:
    static const uint8_t kPathValid = 0x1;
    static const uint8_t kPathPartial = 0x2;

    // Capacity and growth step are maxPath; false when the path cannot be allocated.
    bool init(const dtNavMesh* nav, int maxPath);
    // One polygon, position and target at pos; valid only for a polygon.
    void reset(dtPolyRef ref, const float* pos);
    void setCorridor(const float* target, const dtNavMeshQuery* query, const dtPolyRef* path, int npath, bool partial);
    // Moves the target along the last polygon; false unless ref is that polygon and the path is fresh.
    bool updateTargetPosition(dtPolyRef ref, const float* pos);
    void movePosition(const float* npos, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    // The next corners from the position (up to maxCorners), without those at the position and
    // nothing past the first off-mesh corner; success with the straight path's partial bit.
    dtStatus findCorners(float* verts, unsigned char* flags, dtPolyRef* refs, int* count, int maxCorners,
                         const dtNavMeshQuery* query) const;

    bool isPathStale() const;
    void SetPathStale(bool stale);
    void SetPathValid(bool valid);
    void freePath();

    const float* getPos() const { return m_pos; }
    void setPos(const float* pos);
    const float* getTarget() const { return m_target; }
    dtPolyRef getFirstPoly() const { return m_npath ? m_path[0] : 0; }
    dtPolyRef getLastPoly() const { return m_npath ? m_path[size_t(m_npath - 1)] : 0; }
    const dtPolyRef* getPath() const { return m_path.data(); }
    int getPathCount() const { return m_npath; }
    int getMaxPath() const { return m_maxPath; }
    bool isPathValid() const { return (m_state & kPathValid) != 0; }
    bool isPathPartial() const { return (m_state & kPathPartial) != 0; }
    uint32_t getTimeStamp() const { return m_timeStamp; }

private:
    float m_pos[3] = {0, 0, 0};
    float m_target[3] = {0, 0, 0};
    const dtNavMesh* m_nav = nullptr;
    std::vector<dtPolyRef> m_path;
    int m_npath = 0;
    int m_maxPath = 0;
    int m_growth = 0;
    uint8_t m_state = 0;
    uint32_t m_timeStamp = 0;
};

// Puts the polygons a move visited (start first) in front of the path: from the new start back to
// the furthest path polygon also visited, then the path after it, at most maxPath in all. The
// path is unchanged when the two share no polygon; returns its new count.
int dtMergeCorridorStartMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);
