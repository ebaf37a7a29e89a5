// Hierarchy optimisation: flattening, what stays, the way back, the avatar root search, the
// skeleton-node lookup for skinned renderers and the skin matrices from the animator's pose.
#include <map>
#include <string>

#include "Runtime/Animation/AnimatorSkinMatrices.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/DizozudAnimation.h"
#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"

using namespace animatortest;

namespace
{
// The skeleton: the root, Hips, Hips/Spine, Hips/Spine/Hand and Hips/Leg; each node one unit
// above its parent in its default pose, the hand one unit along x.
const char* const kNodePaths[] = {"", "Hips", "Hips/Spine", "Hips/Spine/Hand", "Hips/Leg"};
const int kNodeParents[] = {-1, 0, 1, 2, 1};
const int kNodeCount = 5;

Vector3f DefaultLocalPosition(int node)
{
    return node == 3 ? Vector3f(1.0f, 0.0f, 0.0f) : node == 0 ? Vector3f(0.0f, 0.0f, 0.0f) : Vector3f(0.0f, 1.0f, 0.0f);
}

class AnimatorUtilityTest : public AnimatorTest
{
protected:
    Avatar& MakeAvatar()
    {
        using namespace dizozud;
        Avatar& avatar = *CreateObjectFromCode<Avatar>();
        avatar.SetName("Puppet");
        memory::Allocator& alloc = avatar.GetAllocator();
        skeleton::Skeleton* s = skeleton::CreateSkeleton(kNodeCount, 0, alloc);
        std::map<uint32_t, std::string> tos;
        for (int i = 0; i < kNodeCount; ++i)
        {
            s->m_Node[i].m_ParentId = kNodeParents[i];
            s->m_ID[i] = AnimatorPathHash(kNodePaths[i]);
            tos[s->m_ID[i]] = kNodePaths[i];
        }
        skeleton::SkeletonPose* defaults = skeleton::CreateSkeletonPose<math::trsX>(*s, alloc);
        for (int i = 0; i < kNodeCount; ++i)
        {
            const Vector3f p = DefaultLocalPosition(i);
            defaults->m_X[i].t = math::float4(p.x, p.y, p.z, 0.0f);
        }
        animation::AvatarConstant* constant = animation::CreateAvatarConstant(
            s, skeleton::CreateSkeletonPose<math::trsX>(*s, alloc), defaults, nullptr, nullptr, -1, math::trsX(), alloc);
        uint32_t* nameIDs = alloc.ConstructArray<uint32_t>(kNodeCount);
        for (int i = 0; i < kNodeCount; ++i)
        {
            const std::string path = kNodePaths[i];
            const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            nameIDs[i] = name.empty() ? 0u : dizozud::CRC32(name.c_str());
        }
        constant->m_SkeletonNameIDArray.Set(nameIDs);
        constant->m_SkeletonNameIDCount = kNodeCount;
        avatar.SetAsset(constant, tos);
        return avatar;
    }

    // Puppet (the animator) with the skeleton's transforms at their default pose, and Prop below
    // the spine: no skeleton node, a component of its own, with a bare child Tip.
    Derud::GameObject& MakePuppet()
    {
        Derud::GameObject& puppet = NewObject("Puppet");
        std::map<std::string, Transform*> made{{"", &TransformOf(puppet)}};
        for (int i = 1; i < kNodeCount; ++i)
        {
            const std::string path = kNodePaths[i];
            Transform& t = TransformOf(NewObject(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1).c_str(),
                                                 made[kNodePaths[kNodeParents[i]]], false));
            t.SetLocalPosition(DefaultLocalPosition(i));
            made[path] = &t;
        }
        Derud::GameObject& prop = CreateGameObject("Prop", "Transform", "Animator", nullptr);
        TransformOf(prop).SetParent(made["Hips/Spine"]);
        NewObject("Tip", &TransformOf(prop), false);
        AnimatorOf(puppet).SetAvatar(&MakeAvatar());
        return puppet;
    }

    static Transform* At(Derud::GameObject& puppet, const char* path)
    {
        return FindRelativeTransformWithPath(TransformOf(puppet), path, false);
    }
};
}

// The exposed hand moves directly below the root keeping its world place; the spine stays as
// the parent of the prop, which carries a component and keeps its subtree; what carries nothing
// and was not asked for is destroyed.
TEST_F(AnimatorUtilityTest, OptimisingFlattensTheSkeletonAndKeepsWhatIsAskedForOrCarriesComponents)
{
    Derud::GameObject& puppet = MakePuppet();
    const Vector3f handWorld = At(puppet, "Hips/Spine/Hand")->GetPosition();
    const std::string exposed[] = {"Hips/Spine/Hand"};
    OptimizeTransformHierarchy(puppet, exposed, 1);

    EXPECT_FALSE(AnimatorOf(puppet).GetHasTransformHierarchy());
    struct Case
    {
        const char* path;
        bool exists;
    } cases[] = {
        {"Hand", true}, {"Spine", true}, {"Spine/Prop", true}, {"Spine/Prop/Tip", false},
        {"Hips", false}, {"Leg", false}, {"Hips/Spine/Hand", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.exists, At(puppet, c.path) != nullptr) << c.path;
    ASSERT_NE(nullptr, At(puppet, "Hand"));
    EXPECT_NEAR(handWorld.x, At(puppet, "Hand")->GetPosition().x, 1e-5f);
    EXPECT_NEAR(handWorld.y, At(puppet, "Hand")->GetPosition().y, 1e-5f);
}

// The operations only switch between the two forms: a second optimisation, or deoptimising an
// animator that keeps its hierarchy, changes nothing.
TEST_F(AnimatorUtilityTest, EachFormChangesOnlyFromTheOther)
{
    Derud::GameObject& puppet = MakePuppet();
    DeoptimizeTransformHierarchy(puppet);
    EXPECT_TRUE(AnimatorOf(puppet).GetHasTransformHierarchy());
    EXPECT_NE(nullptr, At(puppet, "Hips/Leg"));

    OptimizeTransformHierarchy(puppet, nullptr, 0);
    const int children = TransformOf(puppet).GetChildrenCount();
    Transform* spine = At(puppet, "Spine");
    ASSERT_NE(nullptr, spine);
    spine->SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    OptimizeTransformHierarchy(puppet, nullptr, 0);
    EXPECT_EQ(children, TransformOf(puppet).GetChildrenCount());
    EXPECT_EQ(5.0f, spine->GetLocalPosition().x);

    // Without an avatar nothing can be optimised.
    Derud::GameObject& bare = NewObject("Bare");
    NewObject("Hips", &TransformOf(bare), false);
    OptimizeTransformHierarchy(bare, nullptr, 0);
    EXPECT_TRUE(AnimatorOf(bare).GetHasTransformHierarchy());
    EXPECT_NE(nullptr, At(bare, "Hips"));
}

// Deoptimising puts every node at its path with the default pose, reusing the transforms of the
// same names wherever they stand.
TEST_F(AnimatorUtilityTest, DeoptimisingRebuildsEveryNodeWithTheDefaultPose)
{
    Derud::GameObject& puppet = MakePuppet();
    const std::string exposed[] = {"Hand"};
    OptimizeTransformHierarchy(puppet, exposed, 1);
    Transform* hand = At(puppet, "Hand");
    Transform* spine = At(puppet, "Spine");
    ASSERT_NE(nullptr, hand);
    hand->SetLocalPosition(Vector3f(7.0f, 7.0f, 7.0f));

    DeoptimizeTransformHierarchy(puppet);
    EXPECT_TRUE(AnimatorOf(puppet).GetHasTransformHierarchy());
    for (int i = 1; i < kNodeCount; ++i)
    {
        Transform* t = At(puppet, kNodePaths[i]);
        ASSERT_NE(nullptr, t) << kNodePaths[i];
        const Vector3f p = t->GetLocalPosition();
        EXPECT_NEAR(DefaultLocalPosition(i).x, p.x, 1e-5f) << kNodePaths[i];
        EXPECT_NEAR(DefaultLocalPosition(i).y, p.y, 1e-5f) << kNodePaths[i];
    }
    EXPECT_EQ(hand, At(puppet, "Hips/Spine/Hand")) << "the exposed hand is reused";
    EXPECT_EQ(spine, At(puppet, "Hips/Spine"));
    EXPECT_NE(nullptr, At(puppet, "Hips/Spine/Prop")) << "the prop stays below the spine";
}

// Depth first, the first of two equally good candidates wins; nothing matching gives null.
TEST_F(AnimatorUtilityTest, TheAvatarRootIsTheFirstBestMatch)
{
    Derud::GameObject& puppet = NewObject("Puppet");
    Transform* first = nullptr;
    for (const char* holder : {"A", "B"})
    {
        Transform& h = TransformOf(NewObject(holder, &TransformOf(puppet), false));
        Transform& hips = TransformOf(NewObject("Hips", &h, false));
        NewObject("Leg", &hips, false);
        if (first == nullptr)
            first = &h;
    }
    Avatar& avatar = MakeAvatar();
    const dizozud::animation::AvatarConstant& constant = *avatar.GetAsset();
    EXPECT_EQ(first, FindAvatarRoot(*constant.m_AvatarSkeleton, constant.m_SkeletonNameIDArray.Get(), constant.m_SkeletonNameIDCount,
                                    TransformOf(puppet), true));
    Derud::GameObject& stranger = NewObject("Stranger");
    NewObject("Tail", &TransformOf(stranger), false);
    EXPECT_EQ(nullptr, FindAvatarRoot(*constant.m_AvatarSkeleton, constant.m_SkeletonNameIDArray.Get(),
                                      constant.m_SkeletonNameIDCount, TransformOf(stranger), true));
    EXPECT_EQ(&TransformOf(stranger), (AnimatorOf(stranger).SetAvatar(&avatar), AnimatorOf(stranger).GetAvatarRoot()))
        << "the animator falls back to its own transform";
}

// Only an optimised animator answers; a hash naming no node stops the walk with one error.
TEST_F(AnimatorUtilityTest, BoneHashesMapToSkeletonNodesOfAnOptimisedAnimator)
{
    Derud::GameObject& puppet = MakePuppet();
    DizozudAnimation animation;
    uint16_t indices[3] = {7, 7, 7};
    const uint32_t hashes[] = {AnimatorPathHash("Hips/Spine/Hand"), AnimatorPathHash("Hips"), AnimatorPathHash("Nowhere")};
    EXPECT_FALSE(animation.PathHashesToIndices(AnimatorOf(puppet), hashes, 2, indices)) << "the full hierarchy binds its bones itself";

    OptimizeTransformHierarchy(puppet, nullptr, 0);
    EXPECT_TRUE(animation.PathHashesToIndices(AnimatorOf(puppet), hashes, 0, indices));
    EXPECT_TRUE(animation.PathHashesToIndices(AnimatorOf(puppet), hashes, 2, indices));
    EXPECT_EQ(3, indices[0]);
    EXPECT_EQ(1, indices[1]);
    ScopedLogCapture log;
    EXPECT_FALSE(animation.PathHashesToIndices(AnimatorOf(puppet), hashes, 3, indices));
    EXPECT_EQ(0xFFFF, indices[2]);
    EXPECT_EQ(1, log.Count("The input bones do not match the skeleton of the Avatar(Puppet)."));
    EXPECT_EQ(&AnimatorOf(puppet).GetSkeletonPoseFence(), animation.GetReadWriteGlobalSpaceSkeletonPoseFence(AnimatorOf(puppet)));
}

namespace
{
Vector3f TranslationOf(const Matrix4x4f& m)
{
    return Vector3f(m.Get(0, 3), m.Get(1, 3), m.Get(2, 3));
}

// Runs the skin job for the hand and the hips of `animator` and returns their matrices.
std::vector<Matrix4x4f> SkinMatrices(Animator* animator, bool global, int rootBone)
{
    std::vector<Matrix4x4f> out(2);
    CalculateSkinMatricesTask* task = new CalculateSkinMatricesTask;
    task->animator = animator;
    task->boneIndices.push_back(3);
    task->boneIndices.push_back(1);
    task->rootBoneIndex = rootBone;
    task->boneCount = 2;
    task->globalSpaceMatrices = global;
    task->outPose = out.data();
    DoCalculateAnimatorSkinMatrices(task);
    return out;
}
}

// Before any evaluation the pose is the default one; global matrices are the nodes' poses, the
// others are relative to the root bone; without a pose the job says so and writes identities.
TEST_F(AnimatorUtilityTest, SkinMatricesComeFromTheAnimatorsPose)
{
    Derud::GameObject& puppet = MakePuppet();
    OptimizeTransformHierarchy(puppet, nullptr, 0);
    AnimationClip& idle = PositionClip("Idle", "Hips/Spine", {{0.0f, 0.0f}, {1.0f, 0.0f}});
    AnimatorOf(puppet).SetRuntimeAnimatorController(ButtonController(idle, idle));
    ASSERT_TRUE(AnimatorOf(puppet).Prepare());
    struct Case
    {
        const char* what;
        bool global;
        int rootBone;
        Vector3f hand;
    } cases[] = {
        {"global: the hand's pose in the root's space", true, 1, Vector3f(1.0f, 2.0f, 0.0f)},
        {"relative to the hips", false, 1, Vector3f(1.0f, 1.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        const std::vector<Matrix4x4f> m = SkinMatrices(&AnimatorOf(puppet), c.global, c.rootBone);
        const Vector3f hand = TranslationOf(m[0]);
        EXPECT_NEAR(c.hand.x, hand.x, 1e-5f) << c.what;
        EXPECT_NEAR(c.hand.y, hand.y, 1e-5f) << c.what;
    }

    Derud::GameObject& bare = NewObject("Bare");
    ScopedLogCapture log;
    const std::vector<Matrix4x4f> none = SkinMatrices(&AnimatorOf(bare), false, 0);
    EXPECT_EQ(1, log.Count("no animated pose. thread failure."));
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(k % 5 == 0 ? 1.0f : 0.0f, none[0][k]) << "identity, element " << k;
}

// Optimised, a curve on a skeleton path moves that node in the animator's pose and the exposed
// transforms below the root follow their nodes.
TEST_F(AnimatorUtilityTest, AnOptimisedAnimatorPosesItsSkeletonAndTheExposedTransforms)
{
    Derud::GameObject& puppet = MakePuppet();
    const std::string exposed[] = {"Hand"};
    OptimizeTransformHierarchy(puppet, exposed, 1);
    AnimationClip& lean = PositionClip("Lean", "Hips/Spine", {{0.0f, 0.0f}, {1.0f, 4.0f}});
    AnimatorOf(puppet).SetRuntimeAnimatorController(ButtonController(lean, lean));
    AnimatorOf(puppet).UpdateWithDelta(0.5f);

    Animator::AffinePose* toFree = nullptr;
    Animator::AffinePose* pose = AnimatorOf(puppet).GetGlobalSpaceSkeletonPose(&toFree);
    ASSERT_NE(nullptr, pose);
    EXPECT_EQ(nullptr, toFree) << "the evaluated pose, not a copy";
    EXPECT_NEAR(2.0f, pose->m_X[2].t.x, 1e-5f) << "the spine at half of its curve";
    EXPECT_NEAR(1.0f, pose->m_X[2].t.y, 1e-5f) << "its y from the clip too (the curve's y is 0)";
    Transform* hand = At(puppet, "Hand");
    ASSERT_NE(nullptr, hand);
    EXPECT_NEAR(3.0f, hand->GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(1.0f, hand->GetLocalPosition().y, 1e-5f);
}

// Played back, an optimised animator's skeleton pose, and the exposed transforms on it, stand as
// at the time played, not as the recording left them.
TEST_F(AnimatorUtilityTest, AnOptimisedAnimatorPlayedBackPosesItsSkeletonAtThePlaybackTime)
{
    Derud::GameObject& puppet = MakePuppet();
    const std::string exposed[] = {"Hand"};
    OptimizeTransformHierarchy(puppet, exposed, 1);
    AnimationClip& lean = PositionClip("Lean", "Hips/Spine", {{0.0f, 0.0f}, {1.0f, 4.0f}});
    Animator& animator = AnimatorOf(puppet);
    animator.SetRuntimeAnimatorController(ButtonController(lean, lean));
    ASSERT_TRUE(animator.Prepare());
    animator.StartRecording(0);
    animator.UpdateWithDelta(0.0f);
    for (int i = 0; i < 3; ++i)
        animator.UpdateWithDelta(0.25f);
    animator.StopRecording();
    animator.StartPlayback();
    for (const float time : {0.25f, 0.5f, 0.0f})
    {
        animator.SetPlaybackTime(time);
        animator.UpdateWithDelta(0.0f);
        Animator::AffinePose* toFree = nullptr;
        Animator::AffinePose* pose = animator.GetGlobalSpaceSkeletonPose(&toFree);
        ASSERT_NE(nullptr, pose);
        EXPECT_EQ(nullptr, toFree) << "the evaluated pose";
        EXPECT_NEAR(4.0f * time, pose->m_X[2].t.x, 1e-4f) << time;
        EXPECT_NEAR(4.0f * time + 1.0f, At(puppet, "Hand")->GetLocalPosition().x, 1e-4f) << time;
        if (toFree != nullptr)
            Animator::FreeGlobalSpaceSkeletonPose(toFree);
    }
    animator.StopPlayback();
}

// What a layer of half weight leaves of a node's value is the node's default, in either form: the
// transform's when the hierarchy is kept, the skeleton's default pose once it is optimised (the
// spine stands one above the hips in both).
TEST_F(AnimatorUtilityTest, AHalfWeightLayerLeavesANodeHalfAtItsDefaultPoseInEitherForm)
{
    for (bool optimised : {false, true})
    {
        SCOPED_TRACE(optimised ? "optimised" : "hierarchy");
        Derud::GameObject& puppet = MakePuppet();
        if (optimised)
            OptimizeTransformHierarchy(puppet, nullptr, 0);
        AnimationClip& still = PositionClip("Still", "Hips/Leg", {{0.0f, 0.0f}, {1.0f, 0.0f}});
        AnimationClip& lean = PositionClip("Lean", "Hips/Spine", {{0.0f, 4.0f}, {1.0f, 4.0f}});
        TestLayer base{"Base Layer", {{"Still", 0}}, {}};
        TestLayer over{"Lean", {{"Lean", 1}}, {}, 0.5f};
        Animator& animator = AnimatorOf(puppet);
        animator.SetRuntimeAnimatorController(MakeController("Half", {}, {base, over}, {&still, &lean}));
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.25f);
        float x = 0.0f, y = 0.0f;
        if (optimised)
        {
            Animator::AffinePose* toFree = nullptr;
            Animator::AffinePose* pose = animator.GetGlobalSpaceSkeletonPose(&toFree);
            ASSERT_NE(nullptr, pose);
            // Root space: the hips stand one above the root.
            x = pose->m_X[2].t.x;
            y = pose->m_X[2].t.y - 1.0f;
            Animator::FreeGlobalSpaceSkeletonPose(toFree);
        }
        else
        {
            const Transform* spine = At(puppet, "Hips/Spine");
            ASSERT_NE(nullptr, spine);
            x = spine->GetLocalPosition().x;
            y = spine->GetLocalPosition().y;
        }
        EXPECT_NEAR(2.0f, x, 1e-5f) << "half of the clip's 4 and half of the default 0";
        EXPECT_NEAR(0.5f, y, 1e-5f) << "half of the clip's 0 and half of the default 1";
        DestroyObjectHighLevel(&puppet);
    }
}

// An exposed transform keeps a scale of its own while no curve scales its node or the nodes above
// it; a scale curve on an ancestor node scales it as the node's pose has it.
TEST_F(AnimatorUtilityTest, AnExposedTransformTakesItsNodesScaleOnlyWhenACurveScalesIt)
{
    for (bool scaleCurve : {false, true})
    {
        SCOPED_TRACE(scaleCurve ? "the spine scaled by a curve" : "positions only");
        Derud::GameObject& puppet = MakePuppet();
        const std::string exposed[] = {"Hand"};
        OptimizeTransformHierarchy(puppet, exposed, 1);
        Transform* hand = At(puppet, "Hand");
        ASSERT_NE(nullptr, hand);
        hand->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
        AnimationClip& lean = PositionClip("Lean", "Hips/Spine", {{0.0f, 0.0f}, {1.0f, 4.0f}});
        if (scaleCurve)
        {
            AnimationClip::Vector3Curve record;
            record.path = "Hips/Spine";
            record.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(3.0f, 3.0f, 3.0f)));
            record.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(3.0f, 3.0f, 3.0f)));
            lean.GetScaleCurves().push_back(record);
            lean.ClipWasModified();
        }
        AnimatorOf(puppet).SetRuntimeAnimatorController(ButtonController(lean, lean));
        AnimatorOf(puppet).UpdateWithDelta(0.5f);
        const float expected = scaleCurve ? 3.0f : 2.0f;
        EXPECT_NEAR(expected, hand->GetLocalScale().x, 1e-5f);
        EXPECT_NEAR(expected, hand->GetLocalScale().y, 1e-5f);
        EXPECT_NEAR(expected, hand->GetLocalScale().z, 1e-5f);
        DestroyObjectHighLevel(&puppet);
    }
}
