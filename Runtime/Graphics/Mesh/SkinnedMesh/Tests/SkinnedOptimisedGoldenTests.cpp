// The bent strip of the skinned golden, now under an animator whose clip bends it: drawn with its
// bone transforms, then again after the hierarchy was optimised (the bones gone, the matrices
// taken from the animator's skeleton pose): both pictures are the strip's reference image.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Tests/AnimatorControllerBuilding.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/Tests/SkinnedStripMesh.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"

namespace
{
const char* const kNodePaths[] = {"", "Bone0", "Bone0/Bone1"};
const int kNodeParents[] = {-1, 0, 1};
const int kNodeCount = 3;

class SkinnedOptimisedGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Derud::GameObject::InitializeMessageHandlers();
        InitializeModule_Animation();
    }
    void TearDown() override
    {
        GLESSceneTest::TearDown();
        CleanupModule_Animation();
    }
    void ReleaseRenderers() override { Renderer::UpdateAllRenderersInternal(true); }

    static Transform& TransformOf(Derud::GameObject& go) { return *go.QueryComponent<Transform>(); }

    // The strip of the skinned golden, its bones named by their paths below the animator.
    static Mesh& StripMesh()
    {
        Mesh& mesh = skinned_strip::MakeStripMesh();
        const uint32_t hashes[2] = {AnimatorPathHash("Bone0"), AnimatorPathHash("Bone0/Bone1")};
        mesh.SetBoneNameHashes(hashes, 2);
        mesh.SetRootBoneNameHash(hashes[0]);
        return mesh;
    }

    // The skeleton of the animator, the root and the two bones; bone 1 two units along x.
    static Avatar& MakeAvatar()
    {
        using namespace dizozud;
        Avatar& avatar = *CreateObjectFromCode<Avatar>();
        avatar.SetName("Strip");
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
        defaults->m_X[2].t = math::float4(2.0f, 0.0f, 0.0f, 0.0f);
        animation::AvatarConstant* constant = animation::CreateAvatarConstant(
            s, skeleton::CreateSkeletonPose<math::trsX>(*s, alloc), defaults, nullptr, nullptr, -1, math::trsX(), alloc);
        uint32_t* nameIDs = alloc.ConstructArray<uint32_t>(kNodeCount);
        const char* names[] = {"", "Bone0", "Bone1"};
        for (int i = 0; i < kNodeCount; ++i)
            nameIDs[i] = i == 0 ? 0u : CRC32(names[i], std::strlen(names[i]));
        constant->m_SkeletonNameIDArray.Set(nameIDs);
        constant->m_SkeletonNameIDCount = kNodeCount;
        avatar.SetAsset(constant, tos);
        return avatar;
    }

    // A clip holding bone 1 turned by 90 degrees about z.
    static AnimationClip& BendClip()
    {
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName("Bend");
        AnimationClip::QuaternionCurve bend;
        bend.path = "Bone0/Bone1";
        const Quaternionf q = AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f * 3.14159265f);
        bend.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, q));
        bend.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, q));
        clip.GetRotationCurves().push_back(bend);
        clip.ClipWasModified();
        return clip;
    }

    // The strip's animator with its two bones at the avatar's default pose, the renderer beside
    // them rooted at bone 0, and the camera of the skinned golden.
    Derud::GameObject& MakeStrip()
    {
        MakeCamera("Main", Vector3f(1.5f, 1, -6), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
        Derud::GameObject& puppet = CreateGameObject("Strip", "Transform", "Animator", nullptr);
        Derud::GameObject& bone0 = CreateGameObject("Bone0", "Transform", nullptr);
        Derud::GameObject& bone1 = CreateGameObject("Bone1", "Transform", nullptr);
        TransformOf(bone0).SetParent(&TransformOf(puppet));
        TransformOf(bone1).SetParent(&TransformOf(bone0));
        TransformOf(bone1).SetLocalPosition(Vector3f(2, 0, 0));
        Derud::GameObject& skinned = CreateGameObject("Skinned", "Transform", nullptr);
        TransformOf(skinned).SetParent(&TransformOf(puppet));
        SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(AddComponent(skinned, CLASS_SkinnedMeshRenderer, nullptr, nullptr));
        renderer.SetMesh(&StripMesh());
        dynamic_array<PPtr<Transform>> bones;
        bones.push_back(PPtr<Transform>(&TransformOf(bone0)));
        bones.push_back(PPtr<Transform>(&TransformOf(bone1)));
        renderer.SetBones(bones);
        renderer.SetRootBone(PPtr<Transform>(&TransformOf(bone0)));
        renderer.SetQuality(2);
        renderer.SetUpdateWhenOffscreen(true);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 1, 1, 1)), 0);
        Animator& animator = *puppet.QueryComponent<Animator>();
        animator.SetAvatar(&MakeAvatar());
        AnimationClip& bend = BendClip();
        animator.SetRuntimeAnimatorController(animatortest::MakeController(
            "Bend", {}, {animatortest::TestLayer{"Base Layer", {{"Bend", 0}}, {}}}, {&bend}));
        Renderer::UpdateAllRenderersInternal(true);
        return puppet;
    }

    // The animator poses the strip, a frame makes it visible, the skinning step skins it for the
    // next frame, which is returned.
    golden::Image Render(Derud::GameObject& puppet)
    {
        void (*skinStep)() = FindProvidedPlayerStep("SkinnedMeshRenderer::UpdateAllSkinnedMeshes");
        EXPECT_NE(nullptr, skinStep);
        Animator& animator = *puppet.QueryComponent<Animator>();
        EXPECT_TRUE(animator.Prepare());
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.25f);
        Renderer::UpdateAllRenderersInternal(true);
        RenderFrame();
        if (skinStep)
            skinStep();
        return RenderFrame();
    }

    static SkinnedMeshRenderer& RendererOf(Derud::GameObject& puppet)
    {
        Transform* skinned = FindRelativeTransformWithPath(TransformOf(puppet), "Skinned", false);
        EXPECT_NE(nullptr, skinned);
        return *skinned->GetGameObject().QueryComponent<SkinnedMeshRenderer>();
    }
};
}

TEST_F(SkinnedOptimisedGoldenTest, AnOptimisedHierarchysSkinnedMeshDrawsAsItsBoneTransformsDid)
{
    Derud::GameObject& puppet = MakeStrip();
    const golden::Image withBones = Render(puppet);
    EXPECT_EQ("", Compare(withBones, DERUD_SKINNED_GOLDEN_DIR, "skinned-strip-bent"));

    OptimizeTransformHierarchy(puppet, nullptr, 0);
    ASSERT_FALSE(puppet.QueryComponent<Animator>()->GetHasTransformHierarchy());
    EXPECT_EQ(nullptr, FindRelativeTransformWithPath(TransformOf(puppet), "Bone0", false));
    SkinnedMeshRenderer& renderer = RendererOf(puppet);
    EXPECT_TRUE(renderer.GetBones().empty());
    const golden::Image optimised = Render(puppet);
    EXPECT_TRUE(renderer.HasAnimatorBinding());
    EXPECT_EQ("", Compare(optimised, DERUD_SKINNED_GOLDEN_DIR, "skinned-strip-bent"));
    EXPECT_TRUE(withBones.rgba == optimised.rgba) << "the two pictures differ";
}

// Dropping its evaluation data (here: a new controller) makes the animator tell the renderer,
// which binds again to the rebuilt pose on its next skinning.
TEST_F(SkinnedOptimisedGoldenTest, TheRendererBindsAgainAfterTheAnimatorDroppedItsData)
{
    Derud::GameObject& puppet = MakeStrip();
    OptimizeTransformHierarchy(puppet, nullptr, 0);
    SkinnedMeshRenderer& renderer = RendererOf(puppet);
    Render(puppet);
    ASSERT_TRUE(renderer.HasAnimatorBinding());
    Animator& animator = *puppet.QueryComponent<Animator>();
    animator.ClearObject();
    EXPECT_FALSE(renderer.HasAnimatorBinding());
    EXPECT_EQ("", Compare(Render(puppet), DERUD_SKINNED_GOLDEN_DIR, "skinned-strip-bent"));
    EXPECT_TRUE(renderer.HasAnimatorBinding());
}

// Handing the renderer its own mesh again drops the binding too (the mesh's bone names may have
// changed in place); the next skinning binds again and draws the same picture.
TEST_F(SkinnedOptimisedGoldenTest, SettingTheSameMeshAgainBindsAgainAtTheNextSkinning)
{
    Derud::GameObject& puppet = MakeStrip();
    OptimizeTransformHierarchy(puppet, nullptr, 0);
    SkinnedMeshRenderer& renderer = RendererOf(puppet);
    Render(puppet);
    ASSERT_TRUE(renderer.HasAnimatorBinding());
    renderer.SetMesh(renderer.GetMesh());
    EXPECT_FALSE(renderer.HasAnimatorBinding());
    EXPECT_EQ("", Compare(Render(puppet), DERUD_SKINNED_GOLDEN_DIR, "skinned-strip-bent"));
    EXPECT_TRUE(renderer.HasAnimatorBinding());
}

// Without bone transforms below an animator that keeps its transforms the mesh is not skinned,
// and nothing is reported; below an optimised one, bone names that do not pair with the bind
// poses are reported and the mesh is not bound.
TEST_F(SkinnedOptimisedGoldenTest, ARendererWithoutBonesBindsOnlyToAnOptimisedAnimator)
{
    Derud::GameObject& puppet = MakeStrip();
    SkinnedMeshRenderer& renderer = RendererOf(puppet);
    renderer.SetBones(dynamic_array<PPtr<Transform>>());
    {
        ScopedLogCapture log;
        Render(puppet);
        EXPECT_TRUE(log.GetLines().empty()) << log.GetLines().front();
    }
    EXPECT_FALSE(renderer.HasAnimatorBinding());

    OptimizeTransformHierarchy(puppet, nullptr, 0);
    const uint32_t one = AnimatorPathHash("Bone0");
    renderer.GetMesh()->SetBoneNameHashes(&one, 1);
    ScopedLogCapture log;
    EXPECT_FALSE(renderer.CreateCachedAnimatorBinding());
    ASSERT_EQ(1u, log.GetLines().size());
    EXPECT_NE(std::string::npos, log.GetLines()[0].find("Bones do not match bindpose."));
}

// Bone names that do not pair with the bind poses are reported before any animator is looked
// for: below an animator that keeps its transforms too, and with no animator at all.
TEST_F(SkinnedOptimisedGoldenTest, BoneNamesThatDoNotPairWithTheBindPosesAreReportedUnderAnyAnimator)
{
    Derud::GameObject& puppet = MakeStrip();
    SkinnedMeshRenderer& renderer = RendererOf(puppet);
    renderer.SetBones(dynamic_array<PPtr<Transform>>());
    const uint32_t one = AnimatorPathHash("Bone0");
    renderer.GetMesh()->SetBoneNameHashes(&one, 1);
    for (bool withAnimator : {true, false})
    {
        if (!withAnimator)
            DestroyObjectHighLevel(puppet.QueryComponent<Animator>());
        ScopedLogCapture log;
        EXPECT_FALSE(renderer.CreateCachedAnimatorBinding());
        ASSERT_EQ(1u, log.GetLines().size()) << "animator: " << withAnimator;
        EXPECT_NE(std::string::npos, log.GetLines()[0].find("Bones do not match bindpose."));
    }
}
