// Cooking a cloth fabric from a triangle mesh. Everything is built in index order (edges sorted,
// ties broken by index) so one mesh always gives one fabric.

#include "External/PhysicsSDK/Cloth.h"

#include "External/PhysicsSDK/Foundation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <queue>
#include <utility>

namespace PhysicsSDK {

namespace {

// The index is widened to size_t before the product, so a large index times the stride can't wrap
// at 32 bits.
const unsigned char* At(const ClothMeshDesc::Strided& view, uint32_t index)
{
    return static_cast<const unsigned char*>(view.data) + size_t(index) * view.stride;
}

Vec3 PointOf(const ClothMeshDesc& desc, uint32_t index)
{
    Vec3 p;
    // Copied as bytes because the caller's stride may leave the position at an address not aligned
    // for floats.
    std::memcpy(&p, At(desc.points, index), sizeof(p));
    return p;
}

float InvMassOf(const ClothMeshDesc& desc, uint32_t index)
{
    if (!desc.invMasses.data)
        return 1.0f;
    float w;
    std::memcpy(&w, At(desc.invMasses, index), sizeof(w));
    return w;
}

uint32_t IndexOf(const ClothMeshDesc& desc, uint32_t triangle, int corner)
{
    const unsigned char* base = At(desc.triangles, triangle);
    if (desc.flags & ClothMeshFlag::e16_BIT_INDICES)
    {
        uint16_t i;
        std::memcpy(&i, base + corner * 2, sizeof(i));
        return i;
    }
    uint32_t i;
    std::memcpy(&i, base + corner * 4, sizeof(i));
    return i;
}

typedef std::pair<uint32_t, uint32_t> Edge;

// Gives an edge one key whichever way a triangle walks it: 7 to 3 and 3 to 7 both become (3, 7).
Edge Ordered(uint32_t a, uint32_t b)
{
    return a < b ? Edge(a, b) : Edge(b, a);
}

// Tethers: each particle's nearest fixed particle along the mesh's edges (Dijkstra from every
// fixed particle at once; equal distances keep the lower anchor index).
void BuildTethers(ClothFabric& fabric, const std::vector<Vec3>& points, const std::vector<float>& weights,
                  const std::map<Edge, uint32_t>& edges)
{
    const uint32_t n = uint32_t(points.size());
    std::vector<std::vector<uint32_t>> neighbours(n);
    for (const auto& e : edges)
    {
        neighbours[e.first.first].push_back(e.first.second);
        neighbours[e.first.second].push_back(e.first.first);
    }
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> distance(n, inf);
    std::vector<uint32_t> anchor(n);
    typedef std::pair<float, std::pair<uint32_t, uint32_t>> Item;   // distance, (anchor, particle)
    // The smallest distance comes out first, then the lower anchor, then the lower particle, so
    // the order of the pushes can't change the result.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    for (uint32_t i = 0; i < n; ++i)
    {
        anchor[i] = i;
        if (weights[i] == 0)
        {
            distance[i] = 0;
            open.push({0.0f, {i, i}});
        }
    }
    while (!open.empty())
    {
        const Item item = open.top();
        open.pop();
        const uint32_t p = item.second.second;
        // The queue can't lower an entry in place, so an improved particle is pushed again and its
        // older entries are dropped here, by distance or, at equal distance, by anchor.
        if (item.first > distance[p] || (item.first == distance[p] && item.second.first != anchor[p]))
            continue;
        for (uint32_t q : neighbours[p])
        {
            const float d = item.first + (points[q] - points[p]).magnitude();
            // If q was reached at distance 3 from anchor 8 and now at 3 from anchor 2, it switches
            // to 2 and is pushed again, so its neighbours can take the lower anchor too.
            if (d < distance[q] || (d == distance[q] && anchor[p] < anchor[q]))
            {
                distance[q] = d;
                anchor[q] = anchor[p];
                open.push({d, {anchor[p], q}});
            }
        }
    }
    fabric.mTethers.resize(n);
    fabric.mTethersUsed = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        // Fixed particles, and those that no path of edges joins to a fixed one, anchor to
        // themselves with length 0 and aren't counted.
        const bool tied = weights[i] != 0 && distance[i] < inf;
        fabric.mTethers[i] = {tied ? anchor[i] : i, tied ? distance[i] : 0.0f};
        if (tied)
            ++fabric.mTethersUsed;
    }
}

} // namespace

// Tests the layout only; index ranges and finite values are tested as the data is read. Null
// masses are allowed, and so is a mesh with no triangles. A triangle needs a stride of at least 6
// bytes with 16-bit indices, 12 with 32-bit ones.
bool ClothMeshDesc::isValid() const
{
    if (!points.data || points.count == 0 || points.stride < sizeof(Vec3))
        return false;
    if (invMasses.data && invMasses.stride < sizeof(float))
        return false;
    const uint32_t indexSize = (flags & ClothMeshFlag::e16_BIT_INDICES) ? 2 : 4;
    if (triangles.count > 0 && (!triangles.data || triangles.stride < 3 * indexSize))
        return false;
    return true;
}

// Frees the object itself, so it must have come from new, as ClothFabricCreate makes it.
void ClothFabric::release()
{
    delete this;
}

namespace {

// The particles' positions and inverse masses; false, reported, for one that is not finite.
bool ReadParticles(const ClothMeshDesc& desc, std::vector<Vec3>& points, std::vector<float>& weights)
{
    const uint32_t n = desc.points.count;
    points.resize(n);
    weights.resize(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        points[i] = PointOf(desc, i);
        weights[i] = InvMassOf(desc, i);
        if (!points[i].isFinite() || !std::isfinite(weights[i]) || weights[i] < 0)
        {
            PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "ClothFabricCreate: particle %u is not finite.", i);
            return false;
        }
    }
    return true;
}

// The mesh's edges, each with the far corners of the triangles on it (at most two are used for
// bending).
struct MeshEdges
{
    std::map<Edge, uint32_t> index;   // into corners
    std::vector<std::vector<uint32_t>> corners;
};

// The fabric's triangles (those with three distinct corners) and their edges; false, reported,
// for a triangle naming a particle past the points.
bool CollectTriangles(const ClothMeshDesc& desc, ClothFabric& fabric, MeshEdges& edges)
{
    const uint32_t n = desc.points.count;
    for (uint32_t t = 0; t < desc.triangles.count; ++t)
    {
        uint32_t v[3];
        for (int c = 0; c < 3; ++c)
        {
            v[c] = IndexOf(desc, t, c);
            // Checked before the test for repeated corners, so even a triangle that would be
            // dropped fails the whole mesh when it names a particle out of range.
            if (v[c] >= n)
            {
                PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "ClothFabricCreate: triangle %u names a particle past the points.", t);
                return false;
            }
        }
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            continue;
        fabric.mTriangles.insert(fabric.mTriangles.end(), v, v + 3);
        for (int c = 0; c < 3; ++c)
        {
            const Edge e = Ordered(v[c], v[(c + 1) % 3]);
            // emplace keeps an existing entry, so the second triangle on an edge finds the slot
            // the first one made. Only a new edge gets a new corner list, which keeps the stored
            // slot numbers in step with the lists.
            auto found = edges.index.emplace(e, uint32_t(edges.corners.size()));
            if (found.second)
                edges.corners.emplace_back();
            edges.corners[found.first->second].push_back(v[(c + 2) % 3]);
        }
    }
    return true;
}

// Stretch: edges mostly along gravity are vertical, the others horizontal (all horizontal
// without gravity). Bending: the two far corners across every shared edge.
void BuildPhases(ClothFabric& fabric, const std::vector<Vec3>& points, const MeshEdges& edges, const Vec3& gravity)
{
    const Vec3 down = gravity.getNormalized();
    ClothFabric::Phase vertical{ClothFabricPhaseType::eVERTICAL, {}};
    ClothFabric::Phase horizontal{ClothFabricPhaseType::eHORIZONTAL, {}};
    ClothFabric::Phase bending{ClothFabricPhaseType::eBENDING, {}};
    std::map<Edge, float> bends;
    for (const auto& e : edges.index)
    {
        const Vec3 d = points[e.first.second] - points[e.first.first];
        const float length = d.magnitude();
        // The dot product is the length times the cosine of the angle to gravity, so 0.75 means
        // within about 41 degrees, up or down. With gravity along -y, an edge (3, 4, 0) gives 4 >
        // 3.75 and is vertical; (4, 3, 0) gives 3 and is horizontal. A zero-length edge counts as
        // horizontal.
        const bool alongGravity = length > 0 && std::fabs(d.dot(down)) > 0.75f * length;
        (alongGravity ? vertical : horizontal).constraints.push_back({e.first.first, e.first.second, length});
        const std::vector<uint32_t>& corners = edges.corners[e.second];
        // Triangles (0, 1, 2) and (2, 1, 3) share edge (1, 2) and give the pair (0, 3). The two
        // corners are equal when a triangle is listed twice, and then there is nothing to bend.
        if (corners.size() >= 2 && corners[0] != corners[1])
        {
            const Edge across = Ordered(corners[0], corners[1]);
            // A pair that is itself an edge already has a stretch constraint at the same rest
            // length. The map keeps a pair met across several edges just once, in index order.
            if (edges.index.find(across) == edges.index.end())
                bends.emplace(across, (points[across.second] - points[across.first]).magnitude());
        }
    }
    for (const auto& b : bends)
        bending.constraints.push_back({b.first.first, b.first.second, b.second});
    // All three are added even when empty, so their phase indices stay 0, 1 and 2.
    fabric.mPhases.push_back(std::move(vertical));
    fabric.mPhases.push_back(std::move(horizontal));
    fabric.mPhases.push_back(std::move(bending));
}

// Straight-line tethers to the nearest fixed particle.
void BuildStraightTethers(ClothFabric& fabric, const std::vector<Vec3>& points, const std::vector<float>& weights)
{
    const uint32_t n = uint32_t(points.size());
    fabric.mTethers.resize(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        fabric.mTethers[i] = {i, 0.0f};
        if (weights[i] == 0)
            continue;
        float best = std::numeric_limits<float>::infinity();
        for (uint32_t j = 0; j < n; ++j)
            if (weights[j] == 0)
            {
                const float d = (points[i] - points[j]).magnitude();
                // Strictly less, so among equally near fixed particles the lowest index wins, as
                // in the geodesic search.
                if (d < best)
                {
                    best = d;
                    fabric.mTethers[i] = {j, d};
                }
            }
        if (fabric.mTethers[i].anchor != i)
            ++fabric.mTethersUsed;
    }
}

} // namespace

ClothFabric* ClothFabricCreate(Physics&, const ClothMeshDesc& desc, const Vec3& gravity, bool useGeodesicTether)
{
    if (!desc.isValid())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "ClothFabricCreate: the mesh description is not valid.");
        return nullptr;
    }
    std::vector<Vec3> points;
    std::vector<float> weights;
    if (!ReadParticles(desc, points, weights))
        return nullptr;
    std::unique_ptr<ClothFabric> fabric(new ClothFabric());
    fabric->mParticleCount = desc.points.count;
    MeshEdges edges;
    if (!CollectTriangles(desc, *fabric, edges))
        return nullptr;
    BuildPhases(*fabric, points, edges, gravity);
    // Geodesic lengths follow the mesh, so a fold doesn't shorten them, and a piece with no fixed
    // particle stays untied. Straight lengths ignore the edges: they are shorter across a fold and
    // may tie a particle to another piece.
    if (useGeodesicTether)
        BuildTethers(*fabric, points, weights, edges.index);
    else
        BuildStraightTethers(*fabric, points, weights);
    return fabric.release();
}

} // namespace PhysicsSDK
