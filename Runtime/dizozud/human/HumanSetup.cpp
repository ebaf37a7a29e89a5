/*
 * Derives a human's body root, scale, local pose, joint axes, bone masses and colliders from a
 * bind pose in global form. A fixed table gives each bone's axis set-up, and a target rule picks
 * the bone it aims at. The root joins a mass-weighted centre with an orientation built from hips
 * and upper arms, and the same functions measure later poses against the stored root.
 * HumanAdjustMass changes the weights the centre uses, and HumanSetupCollider needs the axis
 * lengths, so call order matters.
 */
#include "Runtime/dizozud/human/HumanSetup.h"

#include <cmath>
#include <initializer_list>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/TrsXMath.h"

namespace dizozud
{
namespace human
{
namespace
{
using math::float4;
using skeleton::SetupAxesInfo;

// Pre-rotations as half-angle tangents (0.268 ≈ tan 15°, 0.364 ≈ tan 20°, 0.839 ≈ tan 40°).
const SetupAxesInfo kAxesInfo[kLastBone] = {
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{-0.268f, 0, 0, 1}, {1, 0, 0, 0}, {-60, -60, -90, 0}, {60, 60, 50, 0}, {1, 1, 1, 1}, 1, 0},
    {{-0.268f, 0, 0, 1}, {1, 0, 0, 0}, {-60, -60, -90, 0}, {60, 60, 50, 0}, {-1, -1, 1, 1}, 1, 0},
    {{0.839f, 0, 0, 1}, {1, 0, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {1, 1, -1, 1}, 1, 0},
    {{0.839f, 0, 0, 1}, {1, 0, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {-1, 1, -1, 1}, 1, 0},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -30, -50, 0}, {0, 30, 50, 0}, {1, 1, 1, 1}, 1, -2},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -30, -50, 0}, {0, 30, 50, 0}, {1, -1, 1, 1}, 1, -2},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 2},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -15, -15, 0}, {0, 15, 30, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -15, -15, 0}, {0, 15, 30, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0.268f, 0.364f, 1}, {0, 0, 1, 0}, {-90, -100, -60, 0}, {90, 100, 100, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, -0.268f, -0.364f, 1}, {0, 0, 1, 0}, {-90, -100, -60, 0}, {90, 100, 100, 0}, {-1, 1, 1, 1}, 1, 0},
    {{0, 0.839f, 0, 1}, {0, 1, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, -0.839f, 0, 1}, {0, 1, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {-1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -40, -80, 0}, {0, 40, 80, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -40, -80, 0}, {0, 40, 80, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, -50, 0}, {0, 0, 50, 0}, {1, 1, 1, 1}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, -50, 0}, {0, 0, 50, 0}, {1, 1, 1, 1}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -20, -10, 0}, {0, 20, 15, 0}, {1, 1, -1, 1}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -20, -10, 0}, {0, 20, 15, 0}, {1, -1, -1, 1}, 1, 3},
    {{0.09f, 0, 0, 1}, {1, 0, 0, 0}, {0, -10, -10, 0}, {0, 10, 10, 0}, {1, 1, -1, 1}, 1, 3}};

// Gives -1 for an unmapped bone, a human without a skeleton, or an index past the skeleton's node
// count, so callers have one test for absence. The bone number itself must lie within the index
// array.
int32_t Node(const Human& human, int bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    return node >= 0 && !human.m_Skeleton.IsNull() && (uint32_t)node < human.m_Skeleton->m_Count ? node : -1;
}

bool Has(const Human& human, int bone)
{
    return Node(human, bone) >= 0;
}

// The bone must be present: Node's -1 would be used as an index here without a test.
float4 Position(const Human& human, const skeleton::SkeletonPose& globalPose, int bone)
{
    return globalPose.m_X[Node(human, bone)].t;
}

float Distance(const float4& a, const float4& b)
{
    const float4 d = a - b;
    return std::sqrt(math::dot3(d, d));
}

// The first present bone of the list (−1 when none is).
int FirstPresent(const Human& human, std::initializer_list<int> bones)
{
    for (int bone : bones)
        if (Has(human, bone))
            return bone;
    return -1;
}

struct AxesTarget
{
    int bone;
    float factor;
};

// The leg bones above the feet and the arm bones above the hands: the next bone down each one's
// chain is two indices on, past its twin of the other side.
bool NextInChainIsTwoOn(int bone)
{
    switch (bone)
    {
        case kLeftUpperLeg:
        case kRightUpperLeg:
        case kLeftLowerLeg:
        case kRightLowerLeg:
        case kLeftShoulder:
        case kRightShoulder:
        case kLeftUpperArm:
        case kRightUpperArm:
        case kLeftLowerArm:
        case kRightLowerArm:
            return true;
        default: return false;
    }
}

// The chosen target may itself be absent, because the fixed offsets are not checked here;
// HumanSetupAxes turns such a target into node -1.
AxesTarget TargetOf(const Human& human, const skeleton::SkeletonPose& globalPose, int bone)
{
    if (NextInChainIsTwoOn(bone))
        return {bone + 2, 1};
    switch (bone)
    {
        case kHips: return {kSpine, 1};
        // A foot has no target and passes its height above y = 0 instead, negated: a foot bone at
        // 0.08 gives -0.08.
        case kLeftFoot:
        case kRightFoot: return {-1, -Position(human, globalPose, bone).y};
        case kSpine: return {FirstPresent(human, {kChest, kNeck, kHead}), 1};
        case kChest: return {FirstPresent(human, {kNeck, kHead}), 1};
        case kNeck: return {kHead, 1};
        case kHead:
        {
            // The factor shrinks the further down the found bone is; -0.25 also goes with a target
            // of -1, when none of the three is present.
            const int target = FirstPresent(human, {kNeck, kChest, kSpine});
            return {target, target == kNeck ? -1.0f : target == kChest ? -0.5f : -0.25f};
        }
        case kLeftHand:
        case kRightHand: return {bone - 2, -0.5f};
        case kLeftToes:
        case kRightToes: return {bone - 14, 0.5f};
        default: return {-1, 0.1f};
    }
}

// Moves the mass instead of copying it, so the human's total stays the same and a second call adds
// zero.
void Accumulate(Human& human, int from, int to)
{
    if (Has(human, from))
        return;
    human.m_HumanBoneMass[to] += human.m_HumanBoneMass[from];
    human.m_HumanBoneMass[from] = 0.0f;
}

// Plain values for one collider, in the order ColliderOf lists them. X has a lower and an upper
// limit, Y and Z just an upper one.
struct ColliderShape
{
    uint32_t type, x, y, z;
    float minX, maxX, maxY, maxZ;
    float4 t, s;
};

// Sizes a collider from the bone's length L, the distance wh between the upper legs and wa between
// the upper arms. Apart from the hips, the shape is centred h along X, halfway down the bone: an
// upper leg with L = 0.4 gets offset 0.2 and size 0.4 by 0.07 by 0.07.
ColliderShape ColliderOf(int bone, float L, float wh, float wa)
{
    const float h = L * 0.5f;
    switch (bone)
    {
        case kHips: return {1, 0, 0, 0, 0, 0, 0, 0, float4(0, 0, 0, 0), float4(L, wh, 1.5f * wh, 0)};
        case kLeftUpperLeg:
        case kRightUpperLeg: return {4, 2, 2, 2, -70, 10, 45, 60, float4(h, 0, 0, 0), float4(L, 0.175f * L, 0.175f * L, 0)};
        case kLeftLowerLeg:
        case kRightLowerLeg: return {4, 2, 1, 2, 0, 130, 0, 10, float4(h, 0, 0, 0), float4(L, 0.175f * L, 0.175f * L, 0)};
        case kLeftFoot:
        case kRightFoot:
            // The centre shifts along negative Y by a quarter of the Y size: with wa = 0.4 the
            // size is 0.34 and the shift 0.085.
            return {1, 2, 2, 2, -45, 20, 30, 50, float4(h, -0.25f * (0.85f * wa), 0, 0), float4(L, 0.85f * wa, 0.4f * wa, 0)};
        case kSpine: return {2, 2, 2, 2, -7, 7, 7, 7, float4(h, 0, 0, 0), float4(L, 0.8f * wh, 1.2f * wh, 0)};
        case kChest: return {1, 2, 2, 2, -11, 11, 11, 11, float4(h, 0, 0, 0), float4(L, 0.6f * wa, wa, 0)};
        case kNeck: return {2, 2, 2, 2, -10, 10, 20, 5, float4(h, 0.1f * L, 0, 0), float4(L, 0.33f * L, 0.33f * L, 0)};
        case kHead:
            return {2, 2, 2, 2, -5, 8, 20, 10, float4(h, 0.2f * (0.6f * wa), 0, 0), float4(0.6f * wa, 0.45f * wa, 0.4f * wa, 0)};
        case kLeftShoulder:
        case kRightShoulder: return {0, 0, 0, 0, 0, 0, 0, 0, float4(h, 0, 0, 0), float4(L, 0.2f * wa, 0.1f * wa, 0)};
        case kLeftUpperArm:
        case kRightUpperArm: return {4, 2, 2, 2, -100, 100, 20, 45, float4(h, 0, 0, 0), float4(L, 0.25f * L, 0.25f * L, 0)};
        case kLeftLowerArm: return {4, 2, 1, 2, -130, 0, 5, 20, float4(h, 0, 0, 0), float4(L, 0.25f * L, 0.25f * L, 0)};
        case kRightLowerArm: return {4, 2, 1, 2, 0, 130, 5, 20, float4(h, 0, 0, 0), float4(L, 0.25f * L, 0.25f * L, 0)};
        case kLeftHand:
        case kRightHand: return {1, 2, 2, 2, -30, 30, 40, 25, float4(h, 0, 0, 0), float4(L, 0.2f * L, 0.5f * L, 0)};
        case kLeftToes:
        case kRightToes: return {0, 0, 0, 0, 0, 0, 0, 0, float4(h, -0.5f * (0.2f * wa), 0, 0), float4(L, 0.2f * wa, 0.4f * wa, 0)};
        default: return {0, 0, 0, 0, 0, 0, 0, 0, float4(h, 0, 0, 0), float4(L, 1, 1, 0)};
    }
}

// The matrix's rotation by a fixed branch order; its columns need not have unit length.
float4 QuaternionFromColumns(const float4& X, const float4& Y, const float4& Z)
{
    const float m00 = X.x, m10 = X.y, m20 = X.z;
    const float m01 = Y.x, m11 = Y.y, m21 = Y.z;
    const float m02 = Z.x, m12 = Z.y, m22 = Z.z;
    float4 q;
    // The sign tests pick a component built from 1 plus terms that are not negative, so it is at
    // least 1 and the quaternion cannot have zero length. Identity takes the third branch and
    // gives (0, 0, 0, 4), a half turn about Y the first and gives (0, 4, 0, 0); normalising
    // removes the factor.
    if (m00 < 0.0f)
    {
        if (m11 - m22 >= 0.0f)
            q = float4(m10 + m01, 1.0f - m00 + m11 - m22, m21 + m12, m02 - m20);
        else
            q = float4(m02 + m20, m21 + m12, 1.0f - m00 - m11 + m22, m10 - m01);
    }
    else if (m11 + m22 >= 0.0f)
        q = float4(m21 - m12, m02 - m20, m10 - m01, 1.0f + m00 + m11 + m22);
    else
        q = float4(1.0f + m00 - m11 - m22, m10 + m01, m02 + m20, m21 - m12);
    return math::quatNormalize(q);
}
}

const SetupAxesInfo& GetAxeInfo(int bone)
{
    return kAxesInfo[bone];
}

void HumanSetupAxes(Human& human, const skeleton::SkeletonPose& globalPose)
{
    // The stored rotation must be identity for the next call, because HumanComputeOrientation
    // takes it off its result. Afterwards the bind pose itself measures as identity, and later
    // poses as their turn away from it.
    human.m_RootX = math::trsX();
    human.m_RootX = HumanComputeRootXform(human, globalPose);
    // The height of the mass centre serves as the human's size: a centre at y = 0.95 gives a scale
    // of 0.95.
    human.m_Scale = human.m_RootX.t.y;
    skeleton::Skeleton& skeleton = *human.m_Skeleton;
    skeleton::SkeletonPoseComputeLocal(skeleton, globalPose, *human.m_SkeletonPose);
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        const int32_t node = Node(human, bone);
        if (node < 0)
            continue;
        const AxesTarget target = TargetOf(human, globalPose, bone);
        const int32_t targetNode = target.bone >= 0 ? Node(human, target.bone) : -1;
        skeleton::SetupAxes(skeleton, globalPose, kAxesInfo[bone], node, targetNode, true, target.factor);
    }
}

void HumanAdjustMass(Human& human)
{
    // Neck and shoulders go before the chest so that their mass moves on when the chest is absent
    // too: neck 2, chest 10 and spine 8 end as 20 on the spine.
    Accumulate(human, kNeck, kChest);
    Accumulate(human, kLeftShoulder, kChest);
    Accumulate(human, kRightShoulder, kChest);
    Accumulate(human, kChest, kSpine);
    Accumulate(human, kLeftToes, kLeftFoot);
    Accumulate(human, kRightToes, kRightFoot);
}

// Estimates where a bone's mass sits, as a mean of the joints around it. Joints read without a
// presence test, such as the upper legs, upper arms and spine, must exist in the human.
float4 HumanComputeBoneMassCenter(const Human& human, const skeleton::SkeletonPose& globalPose, int bone)
{
    auto p = [&](int b) { return Position(human, globalPose, b); };
    if (NextInChainIsTwoOn(bone))
        return (p(bone) + p(bone + 2)) * 0.5f;
    switch (bone)
    {
        case kHips: return (p(kLeftUpperLeg) + p(kRightUpperLeg) + p(kSpine)) * (1.0f / 3.0f);
        case kSpine:
            if (Has(human, kChest))
                return (p(kSpine) + p(kChest)) * 0.5f;
            // The weights add up to 1, with 0.9 on the upper arms to stand in for the missing
            // chest.
            return p(kSpine) * 0.1f + (p(kLeftUpperArm) + p(kRightUpperArm)) * 0.45f;
        case kChest:
            // One missing joint of the three is enough to fall back to the upper arms, so an
            // absent neck or shoulder is not read.
            if (Has(human, kNeck) && Has(human, kLeftShoulder) && Has(human, kRightShoulder))
                return (p(kChest) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder)) * 0.25f;
            return (p(kChest) + p(kLeftUpperArm) + p(kRightUpperArm)) * (1.0f / 3.0f);
        case kNeck: return (p(kNeck) + p(kHead)) * 0.5f;
        default: return p(bone);
    }
}

float4 HumanComputeOrientation(const Human& human, const skeleton::SkeletonPose& globalPose)
{
    auto p = [&](int b) { return Position(human, globalPose, b); };
    const float4 up = math::normalize3((p(kLeftUpperArm) + p(kRightUpperArm)) * 0.5f - (p(kLeftUpperLeg) + p(kRightUpperLeg)) * 0.5f);
    // Left to right over hips and upper arms together; the sum is normalised once, so the wider
    // pair weighs more.
    const float4 across = math::normalize3((p(kRightUpperLeg) - p(kLeftUpperLeg)) + (p(kRightUpperArm) - p(kLeftUpperArm)));
    // With across +X and up +Y this gives +Z. It is perpendicular to up even when across is not,
    // which is why the X column is rebuilt from these two.
    const float4 front = math::cross3(across, up);
    const float4 q = QuaternionFromColumns(math::cross3(up, front), up, front);
    return math::quatNormalize(math::quatMul(q, math::quatConj(human.m_RootX.q)));
}

// Mass still on an absent bone does not count here, so HumanAdjustMass has to move it first.
// Masses 1 at height 1 and 3 at height 2 give a centre at 1.75.
math::trsX HumanComputeRootXform(const Human& human, const skeleton::SkeletonPose& globalPose)
{
    float4 sum;
    float mass = 0.0f;
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        if (!Has(human, bone))
            continue;
        sum = sum + HumanComputeBoneMassCenter(human, globalPose, bone) * human.m_HumanBoneMass[bone];
        mass += human.m_HumanBoneMass[bone];
    }
    math::trsX root;
    root.t = mass > 0.0f ? sum * (1.0f / mass) : sum;
    root.q = HumanComputeOrientation(human, globalPose);
    return root;
}

void HumanSetupCollider(Human& human, const skeleton::SkeletonPose& globalPose)
{
    const float wh = Distance(Position(human, globalPose, kLeftUpperLeg), Position(human, globalPose, kRightUpperLeg));
    const float wa = Distance(Position(human, globalPose, kLeftUpperArm), Position(human, globalPose, kRightUpperArm));
    uint32_t k = 0;
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        human.m_ColliderIndex[bone] = -1;
        if (!Has(human, bone) || k >= human.m_ColliderCount)
            continue;
        const ColliderShape shape = ColliderOf(bone, GetAxes(human, bone).m_Length, wh, wa);
        math::Collider& c = human.m_ColliderArray[k];
        c.m_Type = shape.type;
        c.m_XMotionType = shape.x;
        c.m_YMotionType = shape.y;
        c.m_ZMotionType = shape.z;
        c.m_MinLimitX = shape.minX;
        c.m_MaxLimitX = shape.maxX;
        c.m_MaxLimitY = shape.maxY;
        c.m_MaxLimitZ = shape.maxZ;
        // The w lanes and the collider's rotation keep what they held.
        c.m_X.t = float4(shape.t.x, shape.t.y, shape.t.z, c.m_X.t.w);
        c.m_X.s = float4(shape.s.x, shape.s.y, shape.s.z, c.m_X.s.w);
        // The counter moves on just for bones that get a collider: with bone 8 absent and the
        // earlier ones present, bone 9 takes collider 8.
        human.m_ColliderIndex[bone] = (int32_t)k++;
    }
}
}
}
