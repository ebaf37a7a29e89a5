#pragma once

#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector2.h"

class Sprite;

// A set of closed paths, as the 2D polygon collider holds them. Main thread, like its owner.
class Polygon2D
{
public:
    typedef dynamic_array<Vector2f> Path;

    Polygon2D() { Reset(); }

    // One path: the square (-1, -1), (-1, 1), (1, 1), (1, -1).
    void Reset();
    // Exactly one path holding the points.
    void SetPoints(const Vector2f* points, std::size_t count);
    // New paths are empty.
    void SetPathCount(int count);
    // Index 0 on an empty polygon first makes one path; an index outside the paths logs
    // "Failed setting path. Index is out of bounds." and changes nothing.
    void SetPath(int index, const Path& path);
    // Regular polygon: point k at (centre.x + radius.x sin a, centre.y + radius.y cos a), a
    // growing by 2 pi / sides from 0, so the first point is straight above the centre and the
    // points run clockwise. No path for sides <= 0.
    void GenerateNSidedPolygon(int sides, const Vector2f& radius, const Vector2f& centre);
    // The sprite's outlines (extrude 0) moved by offset. Defined with the sprite, which owns
    // outline generation (Runtime/Graphics/Sprites).
    void GenerateFrom(const Sprite& sprite, const Vector2f& offset, float detail, unsigned char alphaTolerance,
                      bool holeDetection);

    int GetPathCount() const { return static_cast<int>(m_Paths.size()); }
    const Path& GetPath(int index) const { return m_Paths[static_cast<std::size_t>(index)]; }
    std::vector<Path>& GetPaths() { return m_Paths; }
    const std::vector<Path>& GetPaths() const { return m_Paths; }
    // Points over every path.
    std::size_t GetTotalPointCount() const;

private:
    std::vector<Path> m_Paths;
};
