/*
 * Moves poses between local space, where a node is relative to its parent, and global space, and
 * also creates, frees and copies them. A transform is either a trsX (translation, quaternion,
 * scale) or an affineX (3×3 matrix and translation). The GlobalFromLocal and LocalFromGlobal pairs
 * do one parent-child step, and the pose functions repeat that step over a whole skeleton or along
 * one chain of ancestors. They all lean on parents having smaller indices than their children, so
 * one ordered pass is enough. The bulk conversions are bounded by the skeleton's node count, so
 * the poses passed in must have at least that many transforms.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"
#include "Runtime/dizozud/skeleton/SkeletonSetupAxes.h"

namespace dizozud
{
namespace skeleton
{
namespace
{
using math::affineX;
using math::float4;
using math::trsX;

// Divides per component, w included, so a scale used as b needs a nonzero w as well; FromAffine
// stores 1 there for that reason.
float4 Quotient(const float4& a, const float4& b)
{
    return float4(a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w);
}
}

// Undoes the trsX GlobalFromLocal in reverse order: subtract the parent's translation, rotate
// back, then divide by its scale. With an unrotated parent at x = 1 with scale 2, a global x of 5
// gives (5 - 1) / 2 = 2, and the forward step returns 1 + 2 * 2 = 5.
trsX LocalFromGlobal(const trsX& parent, const trsX& global)
{
    trsX r;
    const float4 back = Quotient(math::quatMulVec(math::quatConj(parent.q), global.t - parent.t), parent.s);
    // The w of a translation is a scalar of its own: it is offset and scaled like the other
    // components but takes no part in the rotation.
    r.t = float4(back.x, back.y, back.z, (global.t.w - parent.t.w) / parent.s.w);
    r.q = math::quatNormalize(math::quatMul(math::quatConj(parent.q), global.q));
    r.s = Quotient(global.s, parent.s);
    return r;
}

namespace
{
// Sums the columns rs[0..2] weighted by v. It ignores v.w and does not add m.t, so it suits
// directions and matrix columns; callers handle the translation themselves.
float4 MulMatrix(const affineX& m, const float4& v)
{
    return m.rs[0] * v.x + m.rs[1] * v.y + m.rs[2] * v.z;
}
}

// Transforms the child's columns by the parent's matrix. Unlike the trsX version, this keeps the
// shear that arises when a rotated child sits under a non-uniformly scaled parent.
affineX GlobalFromLocal(const affineX& parent, const affineX& child)
{
    affineX r;
    for (int k = 0; k < 3; ++k)
        r.rs[k] = MulMatrix(parent, child.rs[k]);
    r.t = parent.t + MulMatrix(parent, child.t);
    return r;
}

namespace
{
// The inverse of the 3×3 part by cofactors; the identity when it is (nearly) singular.
affineX InverseMatrix(const affineX& m)
{
    // The cross products of the columns, divided by the determinant, are the rows of the inverse.
    // Dotting the first column with the first cross product gives that determinant without further
    // work.
    const float4 a = m.rs[0], b = m.rs[1], c = m.rs[2];
    const float4 r0 = math::cross3(b, c), r1 = math::cross3(c, a), r2 = math::cross3(a, b);
    const float determinant = math::dot3(a, r0);
    affineX inverse;
    // The threshold is absolute, so it depends on scale: a uniform scale of 0.005 has a
    // determinant of 1.25e-7 and already gets the identity.
    if (std::fabs(determinant) < 1e-6f)
        return inverse;
    const float d = 1.0f / determinant;
    // Rows r0, r1, r2 of the inverse, stored as columns.
    inverse.rs[0] = float4(r0.x * d, r1.x * d, r2.x * d, 0.0f);
    inverse.rs[1] = float4(r0.y * d, r1.y * d, r2.y * d, 0.0f);
    inverse.rs[2] = float4(r0.z * d, r1.z * d, r2.z * d, 0.0f);
    return inverse;
}
}

affineX LocalFromGlobal(const affineX& parent, const affineX& global)
{
    // When the parent's matrix counts as singular, this inverse is the identity, so the child
    // keeps its global columns and gets the plain difference of the translations.
    const affineX inverse = InverseMatrix(parent);
    affineX r;
    for (int k = 0; k < 3; ++k)
        r.rs[k] = MulMatrix(inverse, global.rs[k]);
    r.t = MulMatrix(inverse, global.t - parent.t);
    return r;
}

namespace
{
// A node's parent, or −1 when it has none or breaks the parent-before-child order (then the
// node is treated as a root instead of reading a transform not yet computed).
int32_t ParentOf(const Skeleton& skeleton, uint32_t node)
{
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    return parent >= 0 && (uint32_t)parent < node ? parent : -1;
}

// Up from the node to stopIndex (included) or the root, then back down applying the rule: an
// explicit stack instead of recursion. Chains are at most kMaxChainDepth deep (a humanoid's
// are a few dozen).
constexpr int kMaxChainDepth = 1024;

// Visits ancestors before descendants, so a rule may read what it has just written for the parent.
// With the chain 0, 1, 2, 3, index 3 and stopIndex 1, the calls are rule(1, 0), rule(2, 1),
// rule(3, 2). The stop node still receives its real parent, whose entry must therefore be up to
// date already. A stopIndex that is not on the way up, such as -1, lets the walk reach the root,
// and a negative index calls nothing.
template<class Rule>
void ChainWalk(const Skeleton& skeleton, int32_t index, int32_t stopIndex, Rule rule)
{
    int32_t chain[kMaxChainDepth];
    int depth = 0;
    int32_t node = index;
    while (node >= 0 && (uint32_t)node < skeleton.m_Count && depth < kMaxChainDepth)
    {
        chain[depth++] = node;
        const int32_t parent = ParentOf(skeleton, (uint32_t)node);
        if (parent < 0 || node == stopIndex)
            break;
        node = parent;
    }
    for (int k = depth - 1; k >= 0; --k)
        rule(chain[k], ParentOf(skeleton, (uint32_t)chain[k]));
}
}

// Scales the child's offset, rotates it and then moves it by the parent. Scales multiply per
// component whatever the child's rotation is, so shear cannot be expressed in this form.
trsX GlobalFromLocal(const trsX& parent, const trsX& child)
{
    trsX r;
    const float4 moved = parent.t + math::quatMulVec(parent.q, parent.s * child.t);
    r.t = float4(moved.x, moved.y, moved.z, parent.t.w + child.t.w * parent.s.w);
    // Normalizing at each step keeps rounding errors from building up along a deep chain.
    r.q = math::quatNormalize(math::quatMul(parent.q, child.q));
    r.s = parent.s * child.s;
    return r;
}

// Expands the quaternion into matrix columns and scales each by its own factor. The formulas
// assume a unit quaternion. For 90° about Z, q = (0, 0, 0.7071, 0.7071) and the first column
// becomes (0, 1, 0), which is where +X ends up.
affineX ToAffine(const trsX& x)
{
    const float4 q = x.q;
    affineX a;
    a.rs[0] = float4(1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y), 0.0f) * x.s.x;
    a.rs[1] = float4(2.0f * (q.x * q.y - q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z), 2.0f * (q.y * q.z + q.w * q.x), 0.0f) * x.s.y;
    a.rs[2] = float4(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y), 0.0f) * x.s.z;
    a.t = x.t;
    return a;
}

// Takes the column lengths as the scale and the normalized columns as the rotation. The w
// components are reset to 0 for the translation and 1 for the scale.
trsX FromAffine(const affineX& m)
{
    trsX x;
    const float sx = std::sqrt(math::dot3(m.rs[0], m.rs[0])), sy = std::sqrt(math::dot3(m.rs[1], m.rs[1])),
                sz = std::sqrt(math::dot3(m.rs[2], m.rs[2]));
    x.t = float4(m.t.x, m.t.y, m.t.z, 0.0f);
    x.s = float4(sx, sy, sz, 1.0f);
    // A column of zero length has no direction to normalize, so the rotation then stays as
    // default-constructed instead of dividing by zero.
    if (sx > 0.0f && sy > 0.0f && sz > 0.0f)
        x.q = QuaternionFromFrame(m.rs[0] * (1.0f / sx), m.rs[1] * (1.0f / sy), m.rs[2] * (1.0f / sz));
    return x;
}

// Returns null when the pose itself cannot be allocated. If only the transform array fails, the
// pose is still returned, with a count of 0, so callers need to check m_Count as well as the
// pointer.
template<class T>
SkeletonPoseT<T>* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& alloc)
{
    SkeletonPoseT<T>* pose = alloc.Construct<SkeletonPoseT<T>>();
    if (pose == nullptr)
        return nullptr;
    T* transforms = alloc.ConstructArray<T>(skeleton.m_Count);
    pose->m_X.Set(transforms);
    pose->m_Count = transforms != nullptr ? skeleton.m_Count : 0;
    return pose;
}

// Needs the allocator that created the pose. The array goes first because its address is read out
// of the pose; a null pose is ignored.
template<class T>
void DestroySkeletonPose(SkeletonPoseT<T>* pose, memory::Allocator& alloc)
{
    if (pose == nullptr)
        return;
    alloc.Deallocate(pose->m_X.Get());
    alloc.Deallocate(pose);
}

// The template bodies live in this source file, so other translation units can link only the
// transform types instantiated here.
template SkeletonPoseT<trsX>* CreateSkeletonPose<trsX>(const Skeleton&, memory::Allocator&);
template SkeletonPoseT<affineX>* CreateSkeletonPose<affineX>(const Skeleton&, memory::Allocator&);
template void DestroySkeletonPose<trsX>(SkeletonPoseT<trsX>*, memory::Allocator&);
template void DestroySkeletonPose<affineX>(SkeletonPoseT<affineX>*, memory::Allocator&);

// Copies the part both poses have in common; further destination transforms keep their values.
void SkeletonPoseCopy(const SkeletonPoseT<trsX>& source, SkeletonPoseT<trsX>& destination)
{
    const uint32_t n = std::min(source.m_Count, destination.m_Count);
    for (uint32_t i = 0; i < n; ++i)
        destination.m_X[i] = source.m_X[i];
}

void SkeletonPoseCopy(const SkeletonPoseT<trsX>& source, SkeletonPoseT<affineX>& destination)
{
    const uint32_t n = std::min(source.m_Count, destination.m_Count);
    for (uint32_t i = 0; i < n; ++i)
        destination.m_X[i] = ToAffine(source.m_X[i]);
}

// indexArray[i] is the destination slot for source node i. With {2, -1, 0}, node 0 goes to slot 2,
// node 1 is skipped and node 2 goes to slot 0. When a slot is named twice, the later source node
// wins.
void SkeletonPoseCopy(const SkeletonPoseT<trsX>& source, SkeletonPoseT<trsX>& destination, uint32_t count, const int32_t* indexArray)
{
    for (uint32_t i = 0; i < count && i < source.m_Count; ++i)
        if (indexArray[i] >= 0 && (uint32_t)indexArray[i] < destination.m_Count)
            destination.m_X[indexArray[i]] = source.m_X[i];
}

void SkeletonPoseCopy(const SkeletonPoseT<trsX>& source, SkeletonPoseT<affineX>& destination, uint32_t count, const int32_t* indexArray)
{
    for (uint32_t i = 0; i < count && i < source.m_Count; ++i)
        if (indexArray[i] >= 0 && (uint32_t)indexArray[i] < destination.m_Count)
            destination.m_X[indexArray[i]] = ToAffine(source.m_X[i]);
}

// Matches nodes by ID instead of by index, so the two skeletons may differ in order and size.
// Destination nodes without a counterpart keep their transform.
void SkeletonPoseCopy(const Skeleton& sourceSkeleton, const SkeletonPoseT<trsX>& source, const Skeleton& destinationSkeleton,
                      SkeletonPoseT<trsX>& destination)
{
    for (uint32_t i = 0; i < sourceSkeleton.m_Count && i < source.m_Count; ++i)
    {
        const int32_t j = SkeletonFindNode(destinationSkeleton, sourceSkeleton.m_ID[i]);
        if (j >= 0 && (uint32_t)j < destination.m_Count)
            destination.m_X[j] = source.m_X[i];
    }
}

// Ascending order means the parent's global is finished before a child needs it. This also works
// in place, since a node's local value is read just before it is overwritten.
template<class T>
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPoseT<T>& localPose, SkeletonPoseT<T>& globalPose)
{
    if (skeleton.m_Count == 0)
        return;
    globalPose.m_X[0] = localPose.m_X[0];
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
    {
        const int32_t parent = ParentOf(skeleton, i);
        globalPose.m_X[i] = parent >= 0 ? GlobalFromLocal(globalPose.m_X[parent], localPose.m_X[i]) : localPose.m_X[i];
    }
}

// Refreshes only the nodes from stopIndex down to index. The global of the stop node's parent is
// read, not recomputed.
template<class T>
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPoseT<T>& localPose, SkeletonPoseT<T>& globalPose,
                               int32_t index, int32_t stopIndex)
{
    ChainWalk(skeleton, index, stopIndex, [&](int32_t n, int32_t parent) {
        globalPose.m_X[n] = parent >= 0 ? GlobalFromLocal(globalPose.m_X[parent], localPose.m_X[n]) : localPose.m_X[n];
    });
}

void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPoseT<trsX>& globalPose, SkeletonPoseT<trsX>& localPose)
{
    if (skeleton.m_Count == 0)
        return;
    // Backwards, so that a pose computed in place still reads its parents' globals.
    for (uint32_t i = skeleton.m_Count; i-- > 1;)
    {
        const int32_t parent = ParentOf(skeleton, i);
        localPose.m_X[i] = parent >= 0 ? LocalFromGlobal(globalPose.m_X[parent], globalPose.m_X[i]) : globalPose.m_X[i];
    }
    // Node 0 comes last because its children above still needed its global value.
    localPose.m_X[0] = globalPose.m_X[0];
}

// The walk runs from the top down, so the two poses must be distinct objects: in place, a parent's
// global would be overwritten before its child reads it. The whole-skeleton version has no such
// restriction.
template<class T>
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPoseT<T>& globalPose, SkeletonPoseT<T>& localPose,
                              int32_t index, int32_t stopIndex)
{
    ChainWalk(skeleton, index, stopIndex, [&](int32_t n, int32_t parent) {
        localPose.m_X[n] = parent >= 0 ? LocalFromGlobal(globalPose.m_X[parent], globalPose.m_X[n]) : globalPose.m_X[n];
    });
}

// Gets one node's global transform from local values alone, without a pose to write to. The index
// must name a node, because the fold starts from the last entry collected.
template<class T>
T SkeletonPoseChainGlobal(const Skeleton& skeleton, const SkeletonPoseT<T>& localPose, int32_t index)
{
    int32_t chain[1024];
    int depth = 0;
    // A parent that does not precede its node ends the climb, the same rule as in ParentOf.
    for (int32_t n = index; n >= 0 && depth < 1024; n = skeleton.m_Node[n].m_ParentId < n ? skeleton.m_Node[n].m_ParentId : -1)
        chain[depth++] = n;
    T global = localPose.m_X[chain[depth - 1]];
    for (int k = depth - 2; k >= 0; --k)
        global = GlobalFromLocal(global, localPose.m_X[chain[k]]);
    return global;
}

// Writes rotations only; the translations and scales in globalPose stay as they were and may no
// longer match them.
void SkeletonPoseComputeGlobalQ(const Skeleton& skeleton, const SkeletonPoseT<trsX>& localPose, SkeletonPoseT<trsX>& globalPose,
                                int32_t index, int32_t stopIndex)
{
    ChainWalk(skeleton, index, stopIndex, [&](int32_t n, int32_t parent) {
        globalPose.m_X[n].q = parent >= 0 ? math::quatNormalize(math::quatMul(globalPose.m_X[parent].q, localPose.m_X[n].q))
                                          : localPose.m_X[n].q;
    });
}

void SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPoseT<trsX>& globalPose, SkeletonPoseT<trsX>& localPose)
{
    if (skeleton.m_Count == 0)
        return;
    // Runs backwards for the same reason as the full conversion: in place, parents must still hold
    // their global rotation.
    for (uint32_t i = skeleton.m_Count; i-- > 1;)
    {
        const int32_t parent = ParentOf(skeleton, i);
        localPose.m_X[i].q = parent >= 0 ? math::quatNormalize(math::quatMul(math::quatConj(globalPose.m_X[parent].q), globalPose.m_X[i].q))
                                         : globalPose.m_X[i].q;
    }
    localPose.m_X[0].q = globalPose.m_X[0].q;
}

// As with the full chain version, the poses must be distinct because parents are written before
// their children.
void SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPoseT<trsX>& globalPose, SkeletonPoseT<trsX>& localPose,
                               int32_t index, int32_t stopIndex)
{
    ChainWalk(skeleton, index, stopIndex, [&](int32_t n, int32_t parent) {
        localPose.m_X[n].q = parent >= 0 ? math::quatNormalize(math::quatMul(math::quatConj(globalPose.m_X[parent].q), globalPose.m_X[n].q))
                                         : globalPose.m_X[n].q;
    });
}

template void SkeletonPoseComputeGlobal<trsX>(const Skeleton&, const SkeletonPoseT<trsX>&, SkeletonPoseT<trsX>&);
template void SkeletonPoseComputeGlobal<affineX>(const Skeleton&, const SkeletonPoseT<affineX>&, SkeletonPoseT<affineX>&);
template void SkeletonPoseComputeGlobal<trsX>(const Skeleton&, const SkeletonPoseT<trsX>&, SkeletonPoseT<trsX>&, int32_t, int32_t);
template void SkeletonPoseComputeGlobal<affineX>(const Skeleton&, const SkeletonPoseT<affineX>&, SkeletonPoseT<affineX>&, int32_t, int32_t);
template void SkeletonPoseComputeLocal<trsX>(const Skeleton&, const SkeletonPoseT<trsX>&, SkeletonPoseT<trsX>&, int32_t, int32_t);
template void SkeletonPoseComputeLocal<affineX>(const Skeleton&, const SkeletonPoseT<affineX>&, SkeletonPoseT<affineX>&, int32_t, int32_t);
template trsX SkeletonPoseChainGlobal<trsX>(const Skeleton&, const SkeletonPoseT<trsX>&, int32_t);
template affineX SkeletonPoseChainGlobal<affineX>(const Skeleton&, const SkeletonPoseT<affineX>&, int32_t);
}
}
