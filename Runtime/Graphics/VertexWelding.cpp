/*
 * Finds duplicate vertices with a chained hash table and compacts the arrays while it reads them.
 * Input is checked in full before the first write, then one pass fills the remap table and moves
 * each kept vertex down, and a last pass rewrites the indices. The table holds kept vertices only,
 * by their new index.
 */
#include "Runtime/Graphics/VertexWelding.h"

#include <cmath>
#include <cstring>

namespace
{
std::uint32_t FloatBits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// Unsigned, so the sums wrap instead of overflowing; the mask drops the sign bit, which is all
// that tells -0 from +0 after the odd multipliers.
std::uint32_t PositionHash(const Vector3f& p)
{
    const std::uint32_t h = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    // The bucket is taken from the low bits alone, so the higher bits are folded into them.
    return h ^ (h >> 12) ^ (h >> 22);
}

bool SameInfluence(const BoneInfluence& a, const BoneInfluence& b)
{
    // The comparison is written negated so that a NaN weight counts as different. Influences are
    // compared slot by slot: the same bones in another order do not match.
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a.weight[i] - b.weight[i]) <= 1e-6f) || a.boneIndex[i] != b.boneIndex[i])
            return false;
    return true;
}

bool WeldableInput(const dynamic_array<Vector3f>& vertices, const dynamic_array<BoneInfluence>& skin,
                   const dynamic_array<std::uint16_t>& indices)
{
    const std::size_t n = vertices.size();
    // Exactly 65536 vertices are accepted, since the highest index is then 65535 and fits 16 bits.
    if (n > kWeldMaxVertices || (!skin.empty() && skin.size() != n))
        return false;
    for (std::uint16_t index : indices)
        if (index >= n)
            return false;
    return true;
}
}  // namespace

bool WeldVertexArray(dynamic_array<Vector3f>& vertices, dynamic_array<BoneInfluence>& skin,
                     dynamic_array<std::uint16_t>& indices, dynamic_array<std::uint16_t>& remap)
{
    if (!WeldableInput(vertices, skin, indices))
        return false;
    const std::uint32_t n = static_cast<std::uint32_t>(vertices.size());
    const bool withSkin = !skin.empty();
    // A power of two lets a mask pick the bucket: 5 vertices get 8 buckets, and 0 vertices still
    // get 1.
    std::uint32_t buckets = 1;
    while (buckets < n)
        buckets <<= 1;
    dynamic_array<std::int32_t> heads(buckets, -1, kMemTempAlloc);
    dynamic_array<std::int32_t> chain(kMemTempAlloc);
    chain.resize_uninitialized(n);
    remap.resize_uninitialized(n);

    std::uint32_t k = 0;
    for (std::uint32_t j = 0; j < n; ++j)
    {
        // k never passes j, so writing slot k cannot destroy a vertex that is still to be read.
        // For A B A C the remap becomes 0 1 0 2 and the array A B C.
        const Vector3f p = vertices[j];
        const std::uint32_t bucket = PositionHash(p) & (buckets - 1);
        std::int32_t o = heads[bucket];
        for (; o >= 0; o = chain[o])
        {
            const Vector3f& q = vertices[o];
            if (q.x == p.x && q.y == p.y && q.z == p.z && (!withSkin || SameInfluence(skin[o], skin[j])))
                break;
        }
        if (o >= 0)
        {
            remap[j] = static_cast<std::uint16_t>(o);
            continue;
        }
        remap[j] = static_cast<std::uint16_t>(k);
        vertices[k] = p;
        if (withSkin)
            skin[k] = skin[j];
        // The link is written before the bucket head points to k, so the uninitialized part of
        // chain is never followed.
        chain[k] = heads[bucket];
        heads[bucket] = static_cast<std::int32_t>(k);
        ++k;
    }
    // Without a merge k equalled j at every step, so each vertex was only written onto itself.
    if (k == n)
        return false;
    vertices.resize_uninitialized(k);
    if (withSkin)
        skin.resize_uninitialized(k);
    // Every index was checked against the old vertex count, so the table lookup stays in range.
    for (std::uint16_t& index : indices)
        index = remap[index];
    return true;
}

bool WeldVertexArray(dynamic_array<Vector3f>& vertices, dynamic_array<std::uint16_t>& indices,
                     dynamic_array<std::uint16_t>& remap)
{
    dynamic_array<BoneInfluence> noSkin(kMemDynamicArray);
    return WeldVertexArray(vertices, noSkin, indices, remap);
}
