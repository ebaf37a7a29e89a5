#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

// Traces the opaque regions of a sprite's pixels into closed polygons (outer boundaries
// counter-clockwise, holes clockwise, y up, in pixel-corner coordinates), simplifies them and
// triangulates them.
//
// One generator serves one request on one thread; it keeps no shared state.
class SpriteMeshGenerator
{
public:
    // One polygon point. The layout (32 bytes, position first) is what Decompose hands the
    // tessellator as its point stride.
    struct vertex
    {
        Vector2f p;          // position in pixels
        Vector2f n;          // unit normal pointing out of the solid region
        int s = 0;           // convexity: +1 a notch (inside the neighbours' chord), -1 a corner
        float c_acc = 0.0f;  // cost accumulated from removed neighbours
        float cost = 0.0f;   // area a removal would add; -1 when it cannot be removed
        float t = 0.0f;      // how far the neighbours move along their normals on removal

        vertex() = default;
        explicit vertex(const Vector2f& position) : p(position) {}
    };
    static_assert(sizeof(vertex) == 32, "the tessellator reads vertices with a 32-byte stride");

    // One bit per pixel corner of a w x h image: (w + 1) x (h + 1) corners, each row of corners
    // packed from bit 0 of its own 64-bit words, so that runs along a row are word operations.
    class mask
    {
    public:
        mask(const ColorRGBA32* pixels, int w, int h, std::uint8_t alphaTolerance, std::uint32_t extrude);

        bool tst(int x, int y) const
        {
            if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
                return false;
            return (m_Bits[Word(x, y)] >> (x & 63)) & 1u;
        }
        void inv(int x, int y)
        {
            if (x >= 0 && y >= 0 && x < m_Width && y < m_Height)
                m_Bits[Word(x, y)] ^= std::uint64_t(1) << (x & 63);
        }
        void rst(int x, int y)
        {
            if (x >= 0 && y >= 0 && x < m_Width && y < m_Height)
                m_Bits[Word(x, y)] &= ~(std::uint64_t(1) << (x & 63));
        }
        // inv of every corner from, from + 1, ... up to, not including, to on row y.
        void invRun(int from, int to, int y);
        int width() const { return m_Width; }
        int height() const { return m_Height; }
        // The first set corner in bit order (lowest y, then lowest x); false when none is set.
        bool first(int& x, int& y) const;

    private:
        std::size_t Word(int x, int y) const { return static_cast<std::size_t>(y) * m_Stride + static_cast<std::size_t>(x >> 6); }
        static void dilate(dynamic_array<std::uint8_t>& opaque, int w, int h, std::uint32_t extrude);
        static void mdist(const dynamic_array<std::uint8_t>& opaque, dynamic_array<std::uint32_t>& distance, int w, int h);

        int m_Width;
        int m_Height;
        std::size_t m_Stride;  // words per row of corners
        dynamic_array<std::uint64_t> m_Bits = dynamic_array<std::uint64_t>(kMemDefault);
    };

    class path
    {
    public:
        path(const std::vector<vertex>& vertices, int w, int h, int sign, float area, float offset);

        void simplify(float level);

        const std::vector<vertex>& vertices() const { return m_Path; }
        std::vector<vertex>& vertices() { return m_Path; }
        int sign() const { return m_Sign; }
        float area() const { return m_Area; }
        Vector2f boundsMin() const { return m_Min; }
        Vector2f boundsMax() const { return m_Max; }

        // Exposed for the simplification's tests: each is one named step of simplify.
        int inf(int index) const;
        Vector2f dec(int index) const;
        void cve_cost(int index);
        void cvx_cost(int index);
        int min_cost() const;
        bool select();
        bool self_intersect(const Vector2f& a, const Vector2f& b) const;
        void clip();

    private:
        // Cyclic index: the neighbours' few steps away take a compare, not a division.
        int wrap(int index) const
        {
            const int n = static_cast<int>(m_Path.size());
            if (index >= 0 && index < n)
                return index;
            if (index < 0 && index >= -n)
                return index + n;
            if (index >= n && index < 2 * n)
                return index - n;
            const int r = index % n;
            return r < 0 ? r + n : r;
        }
        vertex& at(int index) { return m_Path[wrap(index)]; }
        const vertex& at(int index) const { return m_Path[wrap(index)]; }
        void opt(float offset);
        void fit(std::vector<int>& kept, int from, int to) const;
        void bbox();
        void clip_edge(int side);
        // simplify's own bookkeeping: the cheapest vertex kept in a tree, the crossing test's rows
        // kept up to date, instead of a scan of every vertex for each removal.
        struct tracking;
        bool select(tracking* tracked);
        // self_intersect in two halves: the positions laid out for the test, then the test.
        void cross_rows() const;
        bool crosses(const Vector2f& a, const Vector2f& b) const;
        Vector2f clip_isec(const Vector2f& inside, const Vector2f& outside, int side) const;
        bool clip_inside(const Vector2f& p, int side) const;

        std::vector<vertex> m_Path;
        int m_Width;
        int m_Height;
        int m_Sign;
        float m_Area;
        Vector2f m_Min;
        Vector2f m_Max;
        std::vector<vertex> m_Saved;
        std::vector<int> m_Queue;
        // The positions as two rows for the crossing test's eight-edge blocks (scratch only).
        mutable std::vector<float> m_CrossX;
        mutable std::vector<float> m_CrossY;
    };

    // Fills the paths from w x h RGBA pixels (row 0 the bottom row). detail in [0, 1] is the
    // simplification level (0 keeps the most), negative asks for the automatic level; extrude
    // dilates the opaque region by that many pixels; offset pushes outlines outwards.
    void MakeShape(const ColorRGBA32* pixels, int w, int h, float detail, std::uint8_t alphaTolerance,
                   bool holeDetection, std::uint32_t extrude, float offset);

    // The tracing half of MakeShape: the paths as traced and first optimised, not yet
    // simplified or rounded. automatic drops holes under a quarter of the image. Returns the net
    // area (outer paths positive, holes negative).
    float TracePaths(const ColorRGBA32* pixels, int w, int h, bool automatic, std::uint8_t alphaTolerance,
                     bool holeDetection, std::uint32_t extrude, float offset);

    // Triangulates the paths (non-zero winding): counter-clockwise triangles over welded points.
    // Leaves both outputs untouched when there is no path; empties both when the points would
    // not fit 16-bit indices.
    void Decompose(dynamic_array<Vector2f>* points, dynamic_array<std::uint16_t>* indices, bool snapToPixels) const;

    path GetOptimizedPath(int index) const;
    bool FindBounds(Rectf& bounds) const;

    const std::vector<path>& GetPaths() const { return m_Paths; }

    // The automatic simplification level for the net area of the current paths.
    float evaluateLOD(float k, float area) const;

    static bool IsStraightLine(const Vector2f& point, const Vector2f& segmentStart, const Vector2f& segmentEnd);
    static void ProcessVertices(std::vector<vertex>& vertices);

private:
    bool contour(mask& work, const mask& reference, std::vector<vertex>& out, int& sign, float& area) const;
    static bool trace(const mask& work, const Vector2f& prev, const Vector2f& cur, Vector2f& next);
    static bool invmask(mask& work, const std::vector<vertex>& contour);

    std::vector<path> m_Paths;
};

