#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/HumanPoseHandler.h"
#include "Runtime/Animation/Tests/AnimatorClockTestSupport.h"
#include "Runtime/Animation/Tests/AnimatorSpeedCases.h"
#include "Runtime/Animation/Tests/HumanRigBuilding.h"
#include "Runtime/Animation/Tests/MuscleClipTestSupport.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/TrsXMath.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"
#include "Runtime/dizozud/animation/AvatarEvaluation.h"
#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleEvaluation.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/animation/RootMotion.h"
#include "Runtime/dizozud/human/Human.h"
#include "Runtime/dizozud/human/HumanNames.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

namespace
{
using namespace dizozud;
using namespace animatortest;

constexpr float kPi = 3.14159265f;

// The animator's humanoid channels `names`, bound as a stored clip's curves are.
std::vector<VuzerAroved::Animation::GenericBinding> HumanChannelBindings(const std::vector<const char*>& names)
{
    std::vector<VuzerAroved::Animation::GenericBinding> bindings;
    for (const char* channel : names)
    {
        VuzerAroved::Animation::GenericBinding& binding = bindings.emplace_back();
        GetGenericAnimationBindingCache()->CreateGenericBinding("", 95, PPtr<MonoScript>(), channel, false, binding);
    }
    return bindings;
}

// The motion and body channels of a clip moved by its motion.
const std::vector<const char*> kMotionAndRootChannels = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
                                                         "RootT.x",   "RootT.y",   "RootT.z",   "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};

// Humanoid figures under an animator: the T-pose rig of the avatar tests, its legs and arms
// stretched by factors, and clips of the Animator's muscle curves.
class AnimatorHumanoidTest : public avatartest::AvatarBuilderTest
{
protected:
    struct Figure
    {
        Derud::GameObject* top = nullptr;
        Avatar* avatar = nullptr;
        Animator* animator = nullptr;
    };

    // Legs (everything below the hips) by `legs` in height, arms (from the shoulders out) by
    // `arms` in width; the trunk rides on the legs.
    Figure MakeFigure(const char* name, float legs, float arms)
    {
        Figure figure;
        figure.top = &NewObject(name, nullptr, true);
        Transform* node[human::kLastBone] = {};
        HumanDescription description;
        for (int bone = 0; bone < human::kLastBone; ++bone)
        {
            const int parent = humantrait::GetParent(bone);
            Transform* parentTransform = parent == -1 ? &TransformOf(*figure.top) : node[parent];
            Derud::GameObject& object = NewObject(NameOfBone(bone).c_str(), parentTransform, false);
            node[bone] = &TransformOf(object);
            float x = kPosition[bone][0], y = kPosition[bone][1];
            const float z = kPosition[bone][2];
            y = y < 1.0f ? y * legs : legs + (y - 1.0f);
            if (std::fabs(x) > 0.06f && kPosition[bone][1] > 1.4f && kPosition[bone][1] < 1.5f)
                x = (x < 0.0f ? -0.05f : 0.05f) + (x - (x < 0.0f ? -0.05f : 0.05f)) * arms;
            node[bone]->SetPosition(Vector3f(x, y, z));
            HumanBone entry;
            entry.m_BoneName = NameOfBone(bone);
            entry.m_HumanName = human::BoneName(bone);
            description.m_Human.push_back(entry);
        }
        figure.avatar = &NewAvatar();
        AvatarBuilder::Options options;
        options.m_AvatarType = kHumanoid;
        options.m_FilterBySkeleton = true;
        options.m_ReadTransform = true;
        EXPECT_EQ(AvatarBuilder::BuildAvatar(*figure.avatar, *figure.top, false, description, options), "");
        figure.animator = &AnimatorOf(*figure.top);
        figure.animator->SetAvatar(figure.avatar);
        return figure;
    }

    static void AddCurve(AnimationClip& clip, const std::string& attribute, std::vector<std::pair<float, float>> keys)
    {
        AnimationClip::FloatCurve record;
        record.path = "";
        record.attribute = attribute;
        record.classID = 95;
        for (const auto& key : keys)
            record.curve.AddKey(KeyframeTpl<float>(key.first, key.second));
        LinearTangents(record.curve);
        clip.GetFloatCurves().push_back(record);
    }

    // A clip holding each named muscle at its value, the body standing at height 1 (the
    // normalised body height the kernel scales by the avatar's).
    AnimationClip& MuscleClip(const char* name, const std::vector<std::pair<std::string, float>>& muscles, float length = 1.0f)
    {
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName(name);
        for (const auto& m : muscles)
            AddCurve(clip, m.first, {{0.0f, m.second}, {length, m.second}});
        AddCurve(clip, "RootT.y", {{0.0f, 1.0f}, {length, 1.0f}});
        AddCurve(clip, "RootQ.w", {{0.0f, 1.0f}, {length, 1.0f}});
        clip.ClipWasModified();
        return clip;
    }

    static void Play(Figure& figure, const std::vector<TestLayer>& layers, const std::vector<AnimationClip*>& clips)
    {
        figure.animator->SetRuntimeAnimatorController(MakeController("Humanoid", {}, layers, clips));
        ASSERT_TRUE(figure.animator->Prepare());
        ASSERT_TRUE(figure.animator->IsHuman());
        figure.animator->UpdateWithDelta(0.0f);
    }

    // Makes `state` a blend tree of two clips by "Mix".
    static void BlendByMix(TestState& state)
    {
        state.blendParameter = "Mix";
        state.blendLeaves = {{0, 0.0f}, {1, 1.0f}};
    }

    // Plays `state` (over `first` and `second`, "Mix" at one half) alone in the base layer,
    // prepared and evaluated once; false where it cannot be prepared.
    static bool PlaysAtHalfMix(Figure& figure, const TestState& state, AnimationClip& first, AnimationClip& second)
    {
        figure.animator->SetRuntimeAnimatorController(
            MakeController("Humanoid", {{"Mix", kFloatType, 0.5f}}, {TestLayer{"Base Layer", {state}, {}}}, {&first, &second}));
        if (!figure.animator->Prepare())
            return false;
        figure.animator->UpdateWithDelta(0.0f);
        return true;
    }

    // Plays a blend tree of two clips, a quarter of the second, with IK on the feet, for 0.1 s.
    static void PlayMixOfTwo(Figure& figure, AnimationClip& first, AnimationClip& second)
    {
        TestState blend{"Blend", 0};
        BlendByMix(blend);
        blend.footIK = true;
        figure.animator->SetRuntimeAnimatorController(
            MakeController("Humanoid", {{"Mix", kFloatType, 0.25f}}, {TestLayer{"Base Layer", {blend}, {}}}, {&first, &second}));
        ASSERT_TRUE(figure.animator->Prepare());
        figure.animator->UpdateWithDelta(0.0f);
        figure.animator->UpdateWithDelta(0.1f);
    }

    // Plays a clip that bends the spine; the spine, null when the avatar maps none.
    Transform* PlayBentSpine(Figure& figure)
    {
        AnimationClip& pose = MuscleClip("Pose", {{"Spine Front-Back", 0.6f}});
        Play(figure, {TestLayer{"Base Layer", {{"Pose", 0}}, {}}}, {&pose});
        figure.animator->UpdateWithDelta(0.1f);
        Transform* spine = figure.animator->GetBoneTransform(human::kSpine);
        EXPECT_TRUE(spine != nullptr && std::fabs(spine->GetLocalRotation().w) < 0.999f) << "the clip bends the spine";
        return spine;
    }

    static std::vector<float> MusclesOf(Figure& figure)
    {
        HumanPoseHandler handler(figure.avatar, &TransformOf(*figure.top));
        std::vector<float> muscles(HumanPoseHandler::kMuscleCount, 0.0f);
        Vector3f position;
        Quaternionf rotation;
        EXPECT_TRUE(handler.GetHumanPose(position, rotation, muscles.data()));
        return muscles;
    }

    static int Muscle(const std::string& name)
    {
        for (int m = 0; m < human::kLastDoF; ++m)
            if (name == human::MuscleName(m))
                return m;
        ADD_FAILURE() << name;
        return 0;
    }

    // A clip of only the curves given: no standing height or rotation of its own.
    AnimationClip& CurveClip(const char* name, const std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>>& curves)
    {
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName(name);
        for (const auto& c : curves)
            AddCurve(clip, c.first, c.second);
        clip.ClipWasModified();
        return clip;
    }

    // Steps the figure `steps` times by `step` seconds of a one-second state playing the stored
    // clip `muscle` (or a clip of records holding its channels): each step moves and turns the
    // figure by the delta the kernel's muscle clip evaluation called alone gives for that step
    // (mirrored and shifted by `cycleOffset` loops as given), in the avatar's frame times the
    // human scale.
    // The motion output of the kernel's muscle clip evaluation of a one-second clip called alone
    // for the step from `time` - `step` to `time` (mirrored and shifted by `cycleOffset` loops).
    static animation::MotionOutput KernelStepMotion(const animation::ClipMuscleConstant& muscle, float time, float step, bool mirror = false,
                                                    float cycleOffset = 0.0f)
    {
        animation::MotionOutput motion;
        memory::DizozudAllocator allocator(kMemAnimation);
        animation::ClipMemory* clipMemory =
            animation::CreateClipMemory(*muscle.m_Clip, (int32_t)animation::GetClipCurveCount(*muscle.m_Clip), allocator);
        animation::ClipOutput* output = animation::CreateClipOutput(*muscle.m_Clip, allocator);
        EXPECT_TRUE(clipMemory != nullptr && output != nullptr);
        if (clipMemory != nullptr && output != nullptr)
        {
            animation::ClipInput clipInput;
            clipInput.m_Time = std::fmod(time + cycleOffset, 1.0f);
            animation::EvaluateClip(*muscle.m_Clip, clipInput, *clipMemory, *output);
            animation::ClipMuscleInput input;
            input.m_Time = time;
            input.m_PreviousTime = time - step;
            input.m_Mirror = mirror;
            input.m_CycleOffset = cycleOffset;
            human::HumanPose pose;
            animation::EvaluateClipMusclePrevTime(muscle, input, motion, *clipMemory);
            animation::EvaluateClipMuscle(muscle, input, output->m_Values, motion, pose, *clipMemory);
        }
        animation::DestroyClipMemory(clipMemory, allocator);
        animation::DestroyClipOutput(output, allocator);
        return motion;
    }

    static void ExpectStepsMoveAsTheKernel(Figure& figure, const animation::ClipMuscleConstant& muscle, int steps, float step, bool mirror,
                                           float cycleOffset)
    {
        const float scale = figure.animator->GetHumanScale();
        Transform& top = TransformOf(*figure.top);
        for (int i = 1; i <= steps; ++i)
        {
            const float time = step * (float)i;
            SCOPED_TRACE(time);
            const Vector3f before = top.GetPosition();
            const Quaternionf turnedBefore = top.GetRotation();
            figure.animator->UpdateWithDelta(step);
            const math::trsX delta = animation::MotionOutputGetDeltaTransform(KernelStepMotion(muscle, time, step, mirror, cycleOffset));
            const Vector3f expected = RotateVectorByQuat(turnedBefore, Vector3f(delta.t.x, delta.t.y, delta.t.z) * scale);
            const Vector3f moved = top.GetPosition() - before;
            EXPECT_GT(Magnitude(expected), 0.1f * scale) << "the figure walks";
            EXPECT_NEAR(expected.x, moved.x, 1e-4f);
            EXPECT_NEAR(expected.y, moved.y, 1e-4f);
            EXPECT_NEAR(expected.z, moved.z, 1e-4f);
            const Quaternionf turned = NormalizeSafe(turnedBefore * Quaternionf(delta.q.x, delta.q.y, delta.q.z, delta.q.w));
            EXPECT_NEAR(1.0f, std::fabs(Dot(turned, top.GetRotation())), 1e-5f);
        }
    }

    // A clip of curve records holding a stored clip's channels, each a curve from its first frame
    // to its last, the left foot shifted `footAside` along x on the body.
    AnimationClip& CurvesOfStoredClip(const char* name, const animation::ClipMuscleConstant& muscle, float footAside = 0.0f)
    {
        std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>> curves;
        const int footX = animation::FindMuscleIndex(dizozud::CRC32("LeftFootT.x"));
        for (int channel = 0; channel < animation::s_ClipMuscleCurveCount; ++channel)
            if (const int32_t i = muscle.m_IndexArray[channel]; i >= 0)
            {
                const animation::ValueDelta& delta = muscle.m_ValueArrayDelta[i];
                const float aside = channel == footX ? footAside : 0.0f;
                curves.push_back({animation::GetMuscleCurveName(channel), {{0.0f, delta.m_Start + aside}, {1.0f, delta.m_Stop + aside}}});
            }
        return CurveClip(name, curves);
    }

    // The body standing at height 1, turned about y by `degrees`.
    AnimationClip& TurnedBody(const char* name, float degrees)
    {
        const Quaternionf q = TurnAboutY(degrees);
        return CurveClip(name, {{"RootT.y", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                {"RootQ.y", {{0.0f, q.y}, {1.0f, q.y}}},
                                {"RootQ.w", {{0.0f, q.w}, {1.0f, q.w}}}});
    }

    // The body standing at height 1, the feet still at x -0.1 and 0.1, both at `z`; the body's
    // motion goes to the root, so that a blend's slide of the feet can move it.
    AnimationClip& FeetAt(const char* name, float z)
    {
        return StoreClip(CurveClip(name, {{"LeftFootT.x", {{0.0f, -0.1f}, {1.0f, -0.1f}}},
                                          {"LeftFootT.z", {{0.0f, z}, {1.0f, z}}},
                                          {"RightFootT.x", {{0.0f, 0.1f}, {1.0f, 0.1f}}},
                                          {"RightFootT.z", {{0.0f, z}, {1.0f, z}}},
                                          {"RootT.y", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                          {"RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}}}),
                         true, false);
    }

    static Quaternionf TurnAboutY(float degrees)
    {
        const float half = degrees * 0.5f * kPi / 180.0f;
        return Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
    }

    static Vector3f BonePosition(Figure& figure, int bone)
    {
        Transform* t = figure.animator->GetBoneTransform(bone);
        EXPECT_NE(t, nullptr) << bone;
        return t != nullptr ? t->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // The figure's body stands and turns as the pose's root (in the human's normalised units) says.
    static void ExpectBodyAt(Figure& figure, const math::trsX& root)
    {
        const float scale = figure.animator->GetHumanScale();
        const Vector3f body = figure.animator->GetBodyPosition();
        EXPECT_NEAR(root.t.x * scale, body.x, 1e-3f);
        EXPECT_NEAR(root.t.y * scale, body.y, 1e-3f);
        EXPECT_NEAR(root.t.z * scale, body.z, 1e-3f);
        const Quaternionf turn = figure.animator->GetBodyRotation();
        const float dot = turn.x * root.q.x + turn.y * root.q.y + turn.z * root.q.z + turn.w * root.q.w;
        EXPECT_NEAR(1.0f, std::fabs(dot), 1e-5f) << turn.y << " " << turn.w << " against " << root.q.y << " " << root.q.w;
    }

    // Where the kernel called alone puts a bone of the figure's avatar (its global transform): the
    // pose retargeted, solved once (with or without IK on the feet) and ended, after a step of
    // 0.1 s.
    static math::trsX KernelBoneX(Figure& figure, const human::HumanPose& pose, bool footIK, int bone)
    {
        const animation::AvatarConstant& constant = *figure.avatar->GetAsset();
        memory::DizozudAllocator heap(kMemTempAlloc);
        animation::AvatarInput* input = animation::CreateAvatarInput(constant, heap);
        animation::AvatarMemory* memory = animation::CreateAvatarMemory(constant, heap);
        animation::AvatarWorkspace* workspace = animation::CreateAvatarWorkspace(constant, heap);
        animation::AvatarOutput* output = animation::CreateAvatarOutput(constant, true, false, heap);
        input->m_DeltaTime = 0.1f;
        input->m_IKOnFeet = footIK;
        *output->m_HumanPoseOutput = pose;
        animation::EvaluateAvatarRetarget(constant, *input, *output, *memory, *workspace, true);
        animation::EvaluateAvatarIK(constant, *input, *output, *memory, *workspace, true);
        animation::EvaluateAvatarEnd(constant, *input, *output, *memory, *workspace);
        skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose<math::trsX>(*constant.m_AvatarSkeleton, heap);
        skeleton::SkeletonPoseComputeGlobal(*constant.m_AvatarSkeleton, *output->m_SkeletonPoseOutput, *global);
        const int32_t node = constant.m_HumanSkeletonIndexArray[human::HumanBoneNode(*constant.m_Human, bone)];
        const math::trsX x = global->m_X[node];
        skeleton::DestroySkeletonPose(global, heap);
        animation::DestroyAvatarOutput(output, heap);
        animation::DestroyAvatarWorkspace(workspace, heap);
        animation::DestroyAvatarMemory(memory, heap);
        animation::DestroyAvatarInput(input, heap);
        return x;
    }

    // "Step": the body 1 up with the left leg bent forward, the left foot's goal a little forward
    // and out of where the bent leg puts it, the right foot's beside it.
    AnimationClip& SteppedClip()
    {
        return CurveClip("Step", {{"RootT.y", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                  {"RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                  {"Left Upper Leg Front-Back", {{0.0f, 0.3f}, {1.0f, 0.3f}}},
                                  {"LeftFootT.x", {{0.0f, -0.12f}, {1.0f, -0.12f}}},
                                  {"LeftFootT.y", {{0.0f, -0.85f}, {1.0f, -0.85f}}},
                                  {"LeftFootT.z", {{0.0f, 0.12f}, {1.0f, 0.12f}}},
                                  {"LeftFootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                  {"RightFootT.x", {{0.0f, 0.1f}, {1.0f, 0.1f}}},
                                  {"RightFootT.y", {{0.0f, -0.9f}, {1.0f, -0.9f}}},
                                  {"RightFootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}}});
    }

    // The pose of "Step" as the kernel reads it.
    static human::HumanPose SteppedPose()
    {
        human::HumanPose pose;
        pose.m_RootX.t = math::float4(0.0f, 1.0f, 0.0f, 0.0f);
        pose.m_DoFArray[Muscle("Left Upper Leg Front-Back")] = 0.3f;
        // The clip's goals hang on its body.
        pose.m_GoalArray[0].m_X.t = math::float4(-0.12f, 1.0f - 0.85f, 0.12f, 0.0f);
        pose.m_GoalArray[1].m_X.t = math::float4(0.1f, 1.0f - 0.9f, 0.0f, 0.0f);
        return pose;
    }

    // Expects the figure's left foot where the kernel called alone on `pose` puts it; gives where
    // the foot stands.
    static Vector3f ExpectLeftFootAsTheKernelPutsIt(Figure& figure, const human::HumanPose& pose, bool footIK)
    {
        const math::float4 expected = KernelBoneX(figure, pose, footIK, human::kLeftFoot).t;
        const Vector3f foot = BonePosition(figure, human::kLeftFoot);
        EXPECT_NEAR(expected.x, foot.x, 1e-3f);
        EXPECT_NEAR(expected.y, foot.y, 1e-3f);
        EXPECT_NEAR(expected.z, foot.z, 1e-3f);
        return foot;
    }
};

// One clip on two rigs of other proportions: each rig's bones take the clip's muscles (read back
// from its hierarchy by the pose handler), while the feet land where each rig's legs reach.
TEST_F(AnimatorHumanoidTest, AClipRetargetedOntoARigOfOtherProportionsKeepsItsMuscles)
{
    const std::vector<std::pair<std::string, float>> muscles = {{"Left Upper Leg Front-Back", 0.4f}, {"Right Lower Leg Stretch", -0.3f},
                                                                 {"Spine Front-Back", 0.2f},          {"Left Arm Down-Up", -0.5f},
                                                                 {"Right Forearm Stretch", 0.35f},    {"Head Turn Left-Right", 0.25f}};
    AnimationClip& pose = MuscleClip("Pose", muscles);
    Figure shortFigure = MakeFigure("Short", 1.0f, 1.0f);
    Figure tallFigure = MakeFigure("Tall", 1.4f, 0.7f);
    for (Figure* figure : {&shortFigure, &tallFigure})
    {
        Play(*figure, {TestLayer{"Base Layer", {{"Pose", 0}}, {}}}, {&pose});
        figure->animator->UpdateWithDelta(0.1f);
        const std::vector<float> read = MusclesOf(*figure);
        for (int m = 0; m < human::kLastDoF; ++m)
        {
            float expected = 0.0f;
            for (const auto& entry : muscles)
                if (Muscle(entry.first) == m)
                    expected = entry.second;
            EXPECT_NEAR(expected, read[m], 0.01f) << human::MuscleName(m) << " on " << figure->top->GetName();
        }
    }
    // Each body's centre stands at the clip's normalised height 1 times its own human scale; the
    // tall rig's hips stand higher by its legs.
    for (Figure* figure : {&shortFigure, &tallFigure})
        EXPECT_NEAR(figure->animator->GetHumanScale(), figure->animator->GetBodyPosition().y, 1e-3f) << figure->top->GetName();
    EXPECT_GT(tallFigure.animator->GetHumanScale(), shortFigure.animator->GetHumanScale() * 1.2f);
    EXPECT_GT(BonePosition(tallFigure, human::kHips).y, BonePosition(shortFigure, human::kHips).y * 1.2f);
}

// Transform curves on the human bones of a humanoid are not bound: the bones take the human pose
// alone, as on a figure whose clip has no such curves, while a transform that is no bone takes
// its curve.
TEST_F(AnimatorHumanoidTest, TransformCurvesOnHumanBonesLeaveTheBonesToTheHumanPose)
{
    const std::vector<std::pair<std::string, float>> muscles = {{"Spine Front-Back", 0.2f}, {"Left Arm Down-Up", -0.5f}};
    AnimationClip& plain = MuscleClip("Plain", muscles);
    AnimationClip& curved = MuscleClip("Curved", muscles);
    const std::string spine = NameOfBone(human::kHips) + "/" + NameOfBone(human::kSpine);
    AnimationClip::QuaternionCurve turn;
    turn.path = spine;
    const Quaternionf turned(0.7071068f, 0.0f, 0.0f, 0.7071068f);
    turn.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, turned));
    turn.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, turned));
    curved.GetRotationCurves().push_back(turn);
    AnimationClip::Vector3Curve lift;
    lift.path = "Prop";
    lift.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 3.0f, 0.0f)));
    lift.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 3.0f, 0.0f)));
    curved.GetPositionCurves().push_back(lift);
    curved.ClipWasModified();

    Figure reference = MakeFigure("Reference", 1.0f, 1.0f);
    Figure figure = MakeFigure("Curved", 1.0f, 1.0f);
    Derud::GameObject& prop = NewObject("Prop", &TransformOf(*figure.top), false);
    Play(reference, {TestLayer{"Base Layer", {{"Pose", 0}}, {}}}, {&plain});
    Play(figure, {TestLayer{"Base Layer", {{"Pose", 0}}, {}}}, {&curved});
    for (Figure* f : {&reference, &figure})
        f->animator->UpdateWithDelta(0.25f);
    Transform* expected = FindRelativeTransformWithPath(TransformOf(*reference.top), spine.c_str(), false);
    Transform* bone = FindRelativeTransformWithPath(TransformOf(*figure.top), spine.c_str(), false);
    ASSERT_NE(nullptr, expected);
    ASSERT_NE(nullptr, bone);
    const Quaternionf want = expected->GetLocalRotation();
    const Quaternionf got = bone->GetLocalRotation();
    EXPECT_NEAR(1.0f, std::fabs(Dot(want, got)), 1e-5f) << "the spine as the pose alone puts it";
    EXPECT_LT(std::fabs(Dot(turned, got)), 0.99f) << "not as the curve turns it";
    EXPECT_NEAR(3.0f, TransformOf(prop).GetLocalPosition().y, 1e-5f) << "a transform that is no bone";
}

// The muscle clip's motion moves the avatar: one normalised unit a second forward is the
// avatar's human scale in metres a second, along the avatar's own forward.
TEST_F(AnimatorHumanoidTest, RootMotionVelocityIsTheMotionCurvesScaledByTheHumanScale)
{
    const struct
    {
        float turnDegrees;
        Vector3f direction;
    } cases[] = {{0.0f, Vector3f(0, 0, 1)}, {90.0f, Vector3f(1, 0, 0)}};
    for (const auto& c : cases)
    {
        Figure figure = MakeFigure("Walker", 1.0f, 1.0f);
        const float half = c.turnDegrees * 0.5f * kPi / 180.0f;
        TransformOf(*figure.top).SetRotation(Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
        AnimationClip& walk = MuscleClip("Walk", {}, 2.0f);
        AddCurve(walk, "MotionT.z", {{0.0f, 0.0f}, {2.0f, 2.0f}});
        AddCurve(walk, "MotionQ.w", {{0.0f, 1.0f}, {2.0f, 1.0f}});
        AddCurve(walk, "RootT.z", {{0.0f, 0.0f}, {2.0f, 2.0f}});
        walk.ClipWasModified();
        figure.animator->SetApplyRootMotion(true);
        Play(figure, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}}, {&walk});
        const float scale = figure.animator->GetHumanScale();
        for (float step : {0.1f, 0.25f})
        {
            const Vector3f before = TransformOf(*figure.top).GetPosition();
            figure.animator->UpdateWithDelta(step);
            const Vector3f v = figure.animator->GetVelocity();
            EXPECT_NEAR(c.direction.x * scale, v.x, 1e-3f) << c.turnDegrees << " " << step;
            EXPECT_NEAR(0.0f, v.y, 1e-4f);
            EXPECT_NEAR(c.direction.z * scale, v.z, 1e-3f) << c.turnDegrees << " " << step;
            const Vector3f moved = TransformOf(*figure.top).GetPosition() - before;
            EXPECT_NEAR(c.direction.x * scale * step, moved.x, 1e-4f);
            EXPECT_NEAR(c.direction.z * scale * step, moved.z, 1e-4f);
            EXPECT_NEAR(0.0f, figure.animator->GetAngularVelocity().y, 1e-4f);
        }
    }
}

// The match window [0.2, 0.6] of a one-second standing state: the root stays until 0.2 and stands
// at the weighted match (x and z; y weighted 0) once 0.6 is reached, then the match is over.
TEST_F(AnimatorHumanoidTest, MatchTargetReachesItsTargetAtTheTargetTime)
{
    Figure figure = MakeFigure("Jumper", 1.0f, 1.0f);
    AnimationClip& stand = MuscleClip("Stand", {});
    figure.animator->SetApplyRootMotion(true);
    Play(figure, {TestLayer{"Base Layer", {{"Stand", 0}}, {}}}, {&stand});
    MatchTargetWeightMask mask{Vector3f(1.0f, 0.0f, 1.0f), 0.0f};
    figure.animator->MatchTarget(Vector3f(2.0f, 5.0f, -1.0f), Quaternionf(0, 0, 0, 1), 0, mask, 0.2f, 0.6f);
    ASSERT_TRUE(figure.animator->IsMatchingTarget());
    Transform& root = TransformOf(*figure.top);
    float lastX = 0.0f;
    for (int frame = 1; frame <= 6; ++frame)
    {
        figure.animator->UpdateWithDelta(0.1f);
        const Vector3f p = root.GetPosition();
        AnimatorStateInfo info{};
        ASSERT_TRUE(figure.animator->GetAnimatorStateInfo(0, kCurrentState, info));
        if (info.normalizedTime < 0.2f - 1e-4f)
            EXPECT_NEAR(0.0f, p.x, 1e-5f) << frame;
        EXPECT_GE(p.x, lastX - 1e-5f) << "the match closes in, frame " << frame;
        EXPECT_NEAR(0.0f, p.y, 1e-5f) << "no weight on y";
        lastX = p.x;
    }
    EXPECT_NEAR(2.0f, root.GetPosition().x, 1e-4f);
    EXPECT_NEAR(-1.0f, root.GetPosition().z, 1e-4f);
    EXPECT_FALSE(figure.animator->IsMatchingTarget());
    figure.animator->UpdateWithDelta(0.1f);
    EXPECT_NEAR(2.0f, root.GetPosition().x, 1e-4f) << "nothing moves it after the match";
}

// A window that closes at the end of the first loop of a walk (the root one unit on per loop,
// times the human scale) puts the root on the match there, as a window closing earlier does.
TEST_F(AnimatorHumanoidTest, MatchTargetEndingWithTheFirstLoopLandsOnTheTarget)
{
    for (float end : {0.75f, 1.0f})
    {
        SCOPED_TRACE(end);
        Figure figure = MakeFigure("Walker", 1.0f, 1.0f);
        AnimationClip& walk = MuscleClip("Walk", {});
        AddCurve(walk, "MotionT.z", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        AddCurve(walk, "MotionQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}});
        AddCurve(walk, "RootT.z", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        walk.ClipWasModified();
        figure.animator->SetApplyRootMotion(true);
        Play(figure, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}}, {&walk});
        const MatchTargetWeightMask mask{Vector3f(1.0f, 1.0f, 1.0f), 0.0f};
        figure.animator->MatchTarget(Vector3f(0.0f, 0.0f, 3.0f), Quaternionf(0, 0, 0, 1), 0, mask, 0.5f, end);
        ASSERT_TRUE(figure.animator->IsMatchingTarget());
        for (int frame = 0; frame < (int)(end * 4.0f); ++frame)
            figure.animator->UpdateWithDelta(0.25f);
        const Vector3f p = TransformOf(*figure.top).GetPosition();
        EXPECT_NEAR(0.0f, p.x, 1e-4f);
        EXPECT_NEAR(3.0f, p.z, 1e-3f);
        EXPECT_FALSE(figure.animator->IsMatchingTarget());
        DestroyObjectHighLevel(figure.top);
    }
}

// The window falls in this loop when it is still ahead, in the next once it has passed; a state
// that does not loop refuses a window already behind it.
TEST_F(AnimatorHumanoidTest, MatchTargetPicksTheWindowOfThisLoopOrTheNext)
{
    Figure figure = MakeFigure("Jumper", 1.0f, 1.0f);
    AnimationClip& stand = MuscleClip("Stand", {});
    figure.animator->SetApplyRootMotion(true);
    Play(figure, {TestLayer{"Base Layer", {{"Stand", 0}}, {}}}, {&stand});
    figure.animator->UpdateWithDelta(1.7f);
    MatchTargetWeightMask mask{Vector3f(1.0f, 1.0f, 1.0f), 0.0f};
    figure.animator->MatchTarget(Vector3f(1.0f, 0.0f, 0.0f), Quaternionf(0, 0, 0, 1), 0, mask, 0.2f, 0.5f);
    ASSERT_TRUE(figure.animator->IsMatchingTarget());
    figure.animator->UpdateWithDelta(0.3f);   // 2.0: before the window of the next loop
    EXPECT_NEAR(0.0f, TransformOf(*figure.top).GetPosition().x, 1e-5f);
    figure.animator->UpdateWithDelta(0.5f);   // 2.5: the window's end
    EXPECT_NEAR(1.0f, TransformOf(*figure.top).GetPosition().x, 1e-4f);
    EXPECT_FALSE(figure.animator->IsMatchingTarget());

    // A second call while one is active is ignored.
    figure.animator->MatchTarget(Vector3f(3.0f, 0.0f, 0.0f), Quaternionf(0, 0, 0, 1), 0, mask, 0.0f, 0.9f);
    figure.animator->MatchTarget(Vector3f(9.0f, 0.0f, 0.0f), Quaternionf(0, 0, 0, 1), 0, mask, 0.0f, 0.9f);
    figure.animator->UpdateWithDelta(0.4f);
    EXPECT_NEAR(3.0f, TransformOf(*figure.top).GetPosition().x, 1e-4f);
}

// The upper-body layer (a body mask of the arms, head and trunk) overrides those muscles; the legs
// keep the base layer's.
TEST_F(AnimatorHumanoidTest, AMaskedUpperBodyLayerOverridesOnlyTheMusclesOfItsMask)
{
    Figure figure = MakeFigure("Waver", 1.0f, 1.0f);
    AnimationClip& walk = MuscleClip("Walk", {{"Left Upper Leg Front-Back", 0.4f}, {"Left Arm Down-Up", 0.2f}, {"Spine Front-Back", 0.1f}});
    AnimationClip& wave = MuscleClip("Wave", {{"Left Upper Leg Front-Back", -0.4f}, {"Left Arm Down-Up", -0.5f}, {"Spine Front-Back", 0.3f}});
    AnimatorController* controller = MakeController(
        "Upper", {}, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}, TestLayer{"Upper Body", {{"Wave", 1}}, {}}}, {&walk, &wave});
    human::HumanPoseMask& body = controller->GetAsset()->m_LayerArray[1].Get()->m_BodyMask;
    body = human::HumanPoseMask();
    for (int m = 0; m < human::kLastDoF; ++m)
    {
        const char* name = human::MuscleName(m);
        const bool legs = std::string(name).find("Leg") != std::string::npos || std::string(name).find("Foot") != std::string::npos ||
                          std::string(name).find("Toes") != std::string::npos;
        if (!legs)
            body.set(1 + m);
    }
    figure.animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(figure.animator->Prepare());
    figure.animator->UpdateWithDelta(0.0f);
    figure.animator->UpdateWithDelta(0.1f);
    const std::vector<float> read = MusclesOf(figure);
    EXPECT_NEAR(0.4f, read[Muscle("Left Upper Leg Front-Back")], 0.01f);
    EXPECT_NEAR(-0.5f, read[Muscle("Left Arm Down-Up")], 0.01f);
    EXPECT_NEAR(0.3f, read[Muscle("Spine Front-Back")], 0.01f);
}

namespace
{
// Stands at the top of an animator's graph and keeps the finished values of the muscle channels
// named, as its input (the graph under test) made them.
class MuscleProbe : public AnimationPlayable
{
public:
    explicit MuscleProbe(std::vector<std::string> names) : m_Names(std::move(names)) {}
    void Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch& scratch) const override
    {
        AnimationPlayable::Evaluate(bindings, out, scratch);
        std::vector<float> finished;
        bindings.Finish(out, finished);
        read.assign(m_Names.size(), 99.0f);
        for (size_t i = 0; i < m_Names.size(); ++i)
        {
            const int slot = bindings.FindFloatSlot(0, 95, dizozud::CRC32(m_Names[i].data(), m_Names[i].size()));
            if (slot >= 0)
                read[i] = finished[4 * (size_t)slot];
        }
    }
    mutable std::vector<float> read;

private:
    std::vector<std::string> m_Names;
};
}

// Once layers stack, a humanoid's fingers of a hand it does not have are left out of every layer
// and read their rest value, whatever the upper layer's weight; the fingers of a hand it has and
// the body's muscles layer as before. A layer alone keeps all its fingers. Two figures: one
// without hands, one with the left hand only.
TEST_F(AnimatorHumanoidTest, StackedLayersLeaveTheFingersOfMissingHandsAtRest)
{
    Figure handless = MakeFigure("Handless", 1.0f, 1.0f);
    Figure leftHanded;
    leftHanded.top = &NewObject("Left Handed", nullptr, true);
    TransformOf(Rig({}, true)).SetParent(&TransformOf(*leftHanded.top));
    leftHanded.avatar = &NewAvatar();
    ASSERT_EQ("", Build(*leftHanded.avatar, *leftHanded.top, kHumanoid, true, true));
    leftHanded.animator = &AnimatorOf(*leftHanded.top);
    leftHanded.animator->SetAvatar(leftHanded.avatar);
    ASSERT_FALSE(handless.avatar->GetAsset()->m_Human->m_HasLeftHand);
    ASSERT_FALSE(handless.avatar->GetAsset()->m_Human->m_HasRightHand);
    ASSERT_TRUE(leftHanded.avatar->GetAsset()->m_Human->m_HasLeftHand);
    ASSERT_FALSE(leftHanded.avatar->GetAsset()->m_Human->m_HasRightHand);

    const std::string leftFinger = "LeftHand.Index.1 Stretched", rightFinger = "RightHand.Thumb.Spread";
    AnimationClip& grip = MuscleClip("Grip", {{leftFinger, 0.4f}, {rightFinger, 0.3f}, {"Left Arm Down-Up", 0.2f}});
    AnimationClip& point = MuscleClip("Point", {{leftFinger, -0.6f}, {"Left Arm Down-Up", -0.5f}});
    struct Case
    {
        Figure* figure;
        int layers;
        float upperWeight;
        float left, right, arm;
    };
    const Case cases[] = {
        {&handless, 1, 0.0f, 0.4f, 0.3f, 0.2f},
        {&handless, 2, 1.0f, 0.0f, 0.0f, -0.5f},
        {&handless, 2, 0.5f, 0.0f, 0.0f, -0.15f},
        {&leftHanded, 1, 0.0f, 0.4f, 0.3f, 0.2f},
        {&leftHanded, 2, 1.0f, -0.6f, 0.0f, -0.5f},
        {&leftHanded, 2, 0.5f, -0.1f, 0.0f, -0.15f},
    };
    for (const Case& c : cases)
    {
        const std::string label = c.figure->top->GetName() + std::string(", ") + std::to_string(c.layers) + " layers, upper weight " +
                                  std::to_string(c.upperWeight);
        MuscleProbe* probe = DERUD_NEW(MuscleProbe, kMemDirector)(std::vector<std::string>{leftFinger, rightFinger});
        AnimationLayerMixerPlayable* layers = DERUD_NEW(AnimationLayerMixerPlayable, kMemDirector)();
        Playable::Connect(layers, probe, -1, -1);
        probe->SetInputWeight(0, 1.0f);
        Playable::Connect(StoredClipPlayable(&grip), layers, -1, -1);
        layers->SetInputWeight(0, 1.0f);
        if (c.layers > 1)
        {
            Playable::Connect(StoredClipPlayable(&point), layers, -1, -1);
            layers->SetInputWeight(1, c.upperWeight);
        }
        Animator& animator = *c.figure->animator;
        animator.SetPlayable(probe);
        animator.UpdateWithDelta(0.0f);
        animator.UpdateWithDelta(0.1f);
        ASSERT_EQ(2u, probe->read.size()) << label;
        EXPECT_NEAR(c.left, probe->read[0], 1e-4f) << label;
        EXPECT_NEAR(c.right, probe->read[1], 1e-4f) << label;
        const std::vector<float> muscles = MusclesOf(*c.figure);
        EXPECT_NEAR(c.arm, muscles[Muscle("Left Arm Down-Up")], 0.01f) << label;
        if (c.figure == &leftHanded)
            EXPECT_NEAR(c.left, muscles[human::kLastDoF + 4], 0.01f) << label << ": the left hand's posed index finger";
        animator.SetPlayable(nullptr);
        DestroyAnimationPlayableRecursive(probe);
    }
}

// A mirrored state plays its clips' poses left for right, as the kernel mirrors a pose: the
// sides' muscles exchanged, those that turn the trunk or head one way turned the other, the body
// moved and turned to the other side. A clip mirrored itself is mirrored back; a blend of clips
// is the blend of their mirrors.
TEST_F(AnimatorHumanoidTest, AMirroredStatePlaysItsClipsLeftForRight)
{
    const std::vector<std::pair<std::string, float>> first = {{"Left Upper Leg Front-Back", 0.4f}, {"Right Lower Leg Stretch", -0.3f},
                                                              {"Spine Left-Right", 0.2f},          {"Left Arm Down-Up", -0.5f},
                                                              {"Head Turn Left-Right", 0.25f},     {"Spine Front-Back", 0.15f}};
    const std::vector<std::pair<std::string, float>> second = {{"Left Upper Leg Front-Back", -0.2f}, {"Right Arm Down-Up", 0.3f},
                                                               {"Spine Left-Right", -0.4f}};
    struct Case
    {
        const char* name;
        bool stateMirror;
        bool clipMirror;
        bool blend;   // the two clips half and half through a blend tree
        bool mirrored;
    };
    const Case cases[] = {
        {"plain", false, false, false, false},
        {"mirrored state", true, false, false, true},
        {"mirrored clip", false, true, false, true},
        {"mirrored state of a mirrored clip", true, true, false, false},
        {"mirrored blend tree", true, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Figure figure = MakeFigure("Mirror", 1.0f, 1.0f);
        AnimationClip& a = MuscleClip("First", first);
        AnimationClip& b = MuscleClip("Second", second);
        // The body a little to the left and turned a little about the vertical.
        AddCurve(a, "RootT.x", {{0.0f, 0.2f}, {1.0f, 0.2f}});
        AddCurve(a, "RootQ.y", {{0.0f, 0.2f}, {1.0f, 0.2f}});
        a.ClipWasModified();
        if (c.clipMirror)
        {
            dizozud::animation::ClipMuscleConstant* muscle = StoredMuscleClip(a);
            ASSERT_NE(nullptr, muscle);
            muscle->m_Mirror = true;
        }
        TestState state{"Pose", 0};
        if (c.blend)
            BlendByMix(state);
        state.mirror = c.stateMirror;
        figure.animator->SetRuntimeAnimatorController(
            MakeController("Humanoid", {{"Mix", kFloatType, 0.5f}}, {TestLayer{"Base Layer", {state}, {}}}, {&a, &b}));
        ASSERT_TRUE(figure.animator->Prepare());
        ASSERT_TRUE(figure.animator->IsHuman());
        figure.animator->UpdateWithDelta(0.0f);
        figure.animator->UpdateWithDelta(0.1f);

        human::HumanPose expected;
        const float share = c.blend ? 0.5f : 1.0f;
        for (const auto& entry : first)
            expected.m_DoFArray[Muscle(entry.first)] += share * entry.second;
        if (c.blend)
            for (const auto& entry : second)
                expected.m_DoFArray[Muscle(entry.first)] += 0.5f * entry.second;
        if (c.mirrored)
            human::HumanPoseMirror(expected);
        const std::vector<float> read = MusclesOf(figure);
        for (int m = 0; m < human::kLastDoF; ++m)
            EXPECT_NEAR(expected.m_DoFArray[m], read[m], 0.01f) << human::MuscleName(m);

        // The root of the blend: RootT.x and RootQ.y from the first clip only, the rest of the
        // rotation (w 1) from both.
        const float side = c.mirrored ? -1.0f : 1.0f;
        const float scale = figure.animator->GetHumanScale();
        EXPECT_NEAR(side * share * 0.2f * scale, figure.animator->GetBodyPosition().x, 1e-3f);
        const Quaternionf turn = figure.animator->GetBodyRotation();
        const float length = std::sqrt(share * 0.2f * share * 0.2f + 1.0f);
        EXPECT_NEAR(side * share * 0.2f / length, turn.y, 1e-3f);
        EXPECT_NEAR(0.0f, turn.z, 1e-3f);
        DestroyObjectHighLevel(figure.top);
    }
}

// Outside the IK pass the goals read nothing and take nothing; a generic animator answers zero and
// identity for the body.
TEST_F(AnimatorHumanoidTest, GoalsAreOnlyReachableInsideTheIKPass)
{
    Figure figure = MakeFigure("Idle", 1.0f, 1.0f);
    AnimationClip& stand = MuscleClip("Stand", {});
    Play(figure, {TestLayer{"Base Layer", {{"Stand", 0}}, {}}}, {&stand});
    figure.animator->UpdateWithDelta(0.1f);
    figure.animator->SetGoalWeightPosition(0, 1.0f);
    figure.animator->SetGoalPosition(0, Vector3f(1, 2, 3));
    EXPECT_EQ(0.0f, figure.animator->GetGoalWeightPosition(0));
    EXPECT_EQ(Vector3f(0, 0, 0), figure.animator->GetGoalPosition(0));
    EXPECT_NE(nullptr, figure.animator->GetBoneTransform(human::kLeftFoot));
    EXPECT_EQ(figure.animator->GetBoneTransform(human::kLeftFoot), FindTransformWithName(&TransformOf(*figure.top), "B_LeftFoot"));
    // The body stands at the clip's height over the avatar.
    EXPECT_NEAR(figure.animator->GetHumanScale(), figure.animator->GetBodyPosition().y, 1e-3f);

    Derud::GameObject& crate = NewObject("Crate");
    Animator& generic = AnimatorOf(crate);
    EXPECT_EQ(Vector3f(0, 0, 0), generic.GetBodyPosition());
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), generic.GetBodyRotation());
    EXPECT_EQ(nullptr, generic.GetBoneTransform(human::kHips));
}

// The gravity a clip wants on the body: its "GravityWeight" curve at the time played, else 1 for
// a muscle clip that blends its loop's height (a jump keeps falling under gravity) and 0 for one
// that does not; a blend of two clips blends them.
TEST_F(AnimatorHumanoidTest, GravityWeightIsTheClipsCurveOrItsLoopBlendOfTheHeight)
{
    struct Case
    {
        const char* name;
        bool curve;          // "GravityWeight" rising from 0 at the start to 1 at 1 s
        bool loopBlendY;     // the muscle clip blends its loop's height
        bool blendWithStill; // half and half with a clip of neither
        float expected;      // at every time; for the curve its time
    };
    const Case cases[] = {
        {"the curve", true, false, false, -1.0f},
        {"the curve over the loop blend", true, true, false, -1.0f},
        {"a jump blending its height", false, true, false, 1.0f},
        {"neither", false, false, false, 0.0f},
        {"a jump half blended with a still clip", false, true, true, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Figure figure = MakeFigure("Jumper", 1.0f, 1.0f);
        AnimationClip& jump = CurveClip("Jump", {{"Left Upper Leg Front-Back", {{0.0f, 0.3f}, {1.0f, 0.3f}}},
                                                 {"RootT.y", {{0.0f, 1.0f}, {0.5f, 1.4f}, {1.0f, 1.0f}}},
                                                 {"RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}}});
        if (c.curve)
            AddCurve(jump, "GravityWeight", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        jump.ClipWasModified();
        dizozud::animation::ClipMuscleConstant* muscle = StoredMuscleClip(jump);
        ASSERT_NE(nullptr, muscle);
        muscle->m_LoopBlendPositionY = c.loopBlendY;
        // Neither curve nor loop blend: the body's motion is not kept in its pose.
        AnimationClip& still = StoreClip(MuscleClip("Still", {}), true, false);
        TestState state{"Jump", 0};
        if (c.blendWithStill)
            BlendByMix(state);
        ASSERT_TRUE(PlaysAtHalfMix(figure, state, jump, still));
        for (float time : {0.3f, 0.6f})
        {
            figure.animator->UpdateWithDelta(0.3f);
            EXPECT_NEAR(c.curve ? time : c.expected, figure.animator->GetGravityWeight(), 1e-5f) << time;
        }
        DestroyObjectHighLevel(figure.top);
    }
}

// The gravity weight travels with the clips' motion: a mixer ends its blend over all the weight
// it gave, so a jump blending its height (1) half and half with an input that plays nothing (no
// clip, no motion) wants half the gravity, and a jump alone at half weight the same.
TEST_F(AnimatorHumanoidTest, AMixersGravityWeightIsItsInputsBlendedOverAllTheirWeights)
{
    struct Case
    {
        const char* name;
        bool withEmptyInput;
        float expected;
    };
    const Case cases[] = {{"half a jump, half nothing", true, 0.5f}, {"the jump alone at half weight", false, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Figure figure = MakeFigure("Hopper", 1.0f, 1.0f);
        AnimationClip& jump = CurveClip("Jump", {{"Left Upper Leg Front-Back", {{0.0f, 0.3f}, {1.0f, 0.3f}}},
                                                 {"RootT.y", {{0.0f, 1.0f}, {0.5f, 1.4f}, {1.0f, 1.0f}}},
                                                 {"RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}}});
        jump.ClipWasModified();
        dizozud::animation::ClipMuscleConstant* muscle = StoredMuscleClip(jump);
        ASSERT_NE(nullptr, muscle);
        muscle->m_LoopBlendPositionY = true;
        AnimationMixerPlayable* mixer = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
        Playable::Connect(StoredClipPlayable(&jump), mixer, -1, -1);
        mixer->SetInputWeight(0, 0.5f);
        if (c.withEmptyInput)
        {
            Playable::Connect(StoredClipPlayable(nullptr), mixer, -1, -1);
            mixer->SetInputWeight(1, 0.5f);
        }
        figure.animator->SetPlayable(mixer);
        ASSERT_TRUE(figure.animator->IsHuman());
        figure.animator->UpdateWithDelta(0.1f);
        figure.animator->UpdateWithDelta(0.1f);
        EXPECT_NEAR(c.expected, figure.animator->GetGravityWeight(), 1e-5f);
        figure.animator->SetPlayable(nullptr);
        DestroyAnimationPlayableRecursive(mixer);
        DestroyObjectHighLevel(figure.top);
    }
}

// A recorded walk played back: at each recorded time every bone stands as it stood when that
// frame was written, however far the animator is updated meanwhile.
TEST_F(AnimatorHumanoidTest, ARecordedHumanoidPlaysBackItsBonesAsRecorded)
{
    Figure figure = MakeFigure("Walker", 1.0f, 1.0f);
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    AddCurve(walk, "Left Upper Leg Front-Back", {{0.0f, -0.6f}, {1.0f, 0.6f}});
    AddCurve(walk, "Right Upper Leg Front-Back", {{0.0f, 0.6f}, {1.0f, -0.6f}});
    AddCurve(walk, "Left Arm Down-Up", {{0.0f, -0.4f}, {1.0f, 0.2f}});
    AddCurve(walk, "RootT.y", {{0.0f, 1.0f}, {0.5f, 1.1f}, {1.0f, 1.0f}});
    AddCurve(walk, "RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    walk.ClipWasModified();
    ASSERT_NE(nullptr, StoredMuscleClip(walk));
    figure.animator->SetRuntimeAnimatorController(MakeController("Walk", {}, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}}, {&walk}));
    ASSERT_TRUE(figure.animator->Prepare());
    std::vector<Transform*> bones;
    for (int bone = 0; bone < human::kLastBone; ++bone)
        if (Transform* t = figure.animator->GetBoneTransform(bone))
            bones.push_back(t);
    ASSERT_EQ((size_t)human::kLastBone, bones.size());
    auto pose = [&bones] {
        std::vector<std::pair<Vector3f, Quaternionf>> out;
        for (Transform* t : bones)
            out.emplace_back(t->GetLocalPosition(), t->GetLocalRotation());
        return out;
    };

    std::vector<std::vector<std::pair<Vector3f, Quaternionf>>> recorded;
    figure.animator->StartRecording(0);
    figure.animator->UpdateWithDelta(0.0f);
    recorded.push_back(pose());
    for (int i = 0; i < 3; ++i)
    {
        figure.animator->UpdateWithDelta(0.25f);
        recorded.push_back(pose());
    }
    figure.animator->StopRecording();
    ASSERT_GT(std::fabs(Dot(recorded[0][human::kLeftUpperLeg].second, recorded[2][human::kLeftUpperLeg].second)), 0.0f);
    ASSERT_LT(std::fabs(Dot(recorded[0][human::kLeftUpperLeg].second, recorded[2][human::kLeftUpperLeg].second)), 0.999f)
        << "the walk moved the leg";

    figure.animator->StartPlayback();
    for (int frame : {2, 0, 3, 1})
    {
        figure.animator->SetPlaybackTime(0.25f * (float)frame);
        for (float step : {0.0f, 0.5f})
        {
            figure.animator->UpdateWithDelta(step);
            const auto played = pose();
            for (size_t b = 0; b < bones.size(); ++b)
            {
                const std::string name = bones[b]->GetGameObject().GetName();
                EXPECT_NEAR(0.0f, Magnitude(recorded[(size_t)frame][b].first - played[b].first), 1e-4f) << name << " frame " << frame;
                EXPECT_NEAR(1.0f, std::fabs(Dot(recorded[(size_t)frame][b].second, played[b].second)), 1e-5f)
                    << name << " frame " << frame << " step " << step;
            }
        }
    }
    figure.animator->StopPlayback();
    DestroyObjectHighLevel(figure.top);
}

// A human avatar whose constant maps no human bone onto its skeleton has nothing to retarget onto:
// the animator plays it as a generic one, and the curves on its other transforms are written.
TEST_F(AnimatorHumanoidTest, AHumanAvatarWithoutBonesToRetargetOntoStillWritesItsCurves)
{
    Figure figure = MakeFigure("Unmapped", 1.0f, 1.0f);
    Derud::GameObject& prop = NewObject("Prop", &TransformOf(*figure.top), false);
    animation::AvatarConstant& constant = const_cast<animation::AvatarConstant&>(*figure.avatar->GetAsset());
    const uint32_t mapped = constant.m_HumanSkeletonIndexCount;
    constant.m_HumanSkeletonIndexCount = 0;
    AnimationClip& lift = PositionClip("Lift", "Prop", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    figure.animator->SetRuntimeAnimatorController(MakeController("Lifting", {}, {TestLayer{"Base Layer", {{"Lift", 0}}, {}}}, {&lift}));
    ASSERT_TRUE(figure.animator->Prepare());
    EXPECT_TRUE(figure.animator->IsHuman());
    figure.animator->UpdateWithDelta(0.0f);
    figure.animator->UpdateWithDelta(0.25f);
    EXPECT_NEAR(0.5f, TransformOf(prop).GetLocalPosition().x, 1e-4f);
    figure.animator->ClearObject();
    constant.m_HumanSkeletonIndexCount = mapped;
    DestroyObjectHighLevel(figure.top);
}

// A generic root moved by its clip's motion: the clip's "GravityWeight" curve at the time played,
// and a clip without one leaves the whole vertical motion to the simulation (1).
TEST_F(AnimatorHumanoidTest, AGenericRootsGravityWeightIsItsClipsCurveOrOne)
{
    for (const bool curve : {true, false})
    {
        SCOPED_TRACE(curve ? "with the curve" : "without");
        Derud::GameObject& crate = NewObject("Crate");
        AnimationClip& slide = PositionClip("Slide", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        if (curve)
        {
            AddCurve(slide, "GravityWeight", {{0.0f, 0.0f}, {1.0f, 1.0f}});
            slide.ClipWasModified();
        }
        WalkingClip(slide);
        AnimatorOf(crate).SetRuntimeAnimatorController(ButtonController(slide, slide));
        AnimatorOf(crate).UpdateWithDelta(0.0f);
        for (float time : {0.25f, 0.5f})
        {
            AnimatorOf(crate).UpdateWithDelta(0.25f);
            EXPECT_NEAR(curve ? time : 1.0f, AnimatorOf(crate).GetGravityWeight(), 1e-5f) << time;
        }
        DestroyObjectHighLevel(&crate);
    }
}

// An additive layer turning the body 90 degrees about the vertical composes that turn onto the
// base's 30 degrees: 120 degrees, where adding the rotations' components would give about 110.
TEST_F(AnimatorHumanoidTest, AnAdditiveTurnComposesWithTheBaseTurn)
{
    Figure figure = MakeFigure("Turner", 1.0f, 1.0f);
    const Quaternionf base = TurnAboutY(30.0f);
    const Quaternionf quarter = TurnAboutY(90.0f);
    AnimationClip& stand = CurveClip("Stand", {{"RootT.y", {{0.0f, 1.0f}, {2.0f, 1.0f}}},
                                               {"RootQ.y", {{0.0f, base.y}, {2.0f, base.y}}},
                                               {"RootQ.w", {{0.0f, base.w}, {2.0f, base.w}}}});
    // From no turn at its start to a quarter turn at 1 s, held to 2 s.
    AnimationClip& turn = CurveClip("Turn", {{"RootT.y", {{0.0f, 1.0f}, {2.0f, 1.0f}}},
                                             {"RootQ.y", {{0.0f, 0.0f}, {1.0f, quarter.y}, {2.0f, quarter.y}}},
                                             {"RootQ.w", {{0.0f, 1.0f}, {1.0f, quarter.w}, {2.0f, quarter.w}}}});
    TestLayer additive{"Turning", {{"Turn", 1}}, {}};
    additive.additive = true;
    figure.animator->SetRuntimeAnimatorController(
        MakeController("Humanoid", {}, {TestLayer{"Base Layer", {{"Stand", 0}}, {}}, additive}, {&stand, &turn}));
    ASSERT_TRUE(figure.animator->Prepare());
    figure.animator->SetLayersAffectMassCenter(true);
    figure.animator->UpdateWithDelta(0.0f);
    figure.animator->UpdateWithDelta(1.5f);
    const Quaternionf expected = TurnAboutY(120.0f);
    const Quaternionf body = figure.animator->GetBodyRotation();
    EXPECT_NEAR(0.0f, body.x, 1e-4f);
    EXPECT_NEAR(expected.y, body.y, 1e-4f);
    EXPECT_NEAR(0.0f, body.z, 1e-4f);
    EXPECT_NEAR(expected.w, body.w, 1e-4f);
    // The additive clip's change has no height: the body stands at the base's.
    EXPECT_NEAR(figure.animator->GetHumanScale(), figure.animator->GetBodyPosition().y, 1e-3f);
}

// A stored clip raising the left arm by 0.6 with the right at rest (constant curves, the body
// standing at height 1), its reference pose the left arm raised by 0.2, mirrored in its muscle
// clip as `mirrored` says. With `loopBlend` it loops, its loop blended, the loop's end lowering
// the left arm by `loopShift` from its start (so its loop bends the arm up by that share of it).
muscletest::ClipMuscleConstant* BuildRaisedArm(memory::Allocator& allocator, bool mirrored, bool loopBlend = false, float loopShift = 0.0f)
{
    using namespace dizozud::animation;
    const int channels[] = {FindMuscleIndex(dizozud::CRC32("Left Arm Down-Up")), FindMuscleIndex(dizozud::CRC32("Right Arm Down-Up")),
                            FindMuscleIndex(dizozud::CRC32("RootT.y")), FindMuscleIndex(dizozud::CRC32("RootQ.w"))};
    const float now[] = {0.6f, 0.0f, 1.0f, 1.0f};
    const float reference[] = {0.2f, 0.0f, 1.0f, 1.0f};
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    constant->m_Clip.Set(clip);
    clip->m_Binding.Set(allocator.Construct<ValueArrayConstant>());
    float* values = allocator.ConstructArray<float>(4);
    float* referenceValues = allocator.ConstructArray<float>(4);
    ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(4);
    for (int c = 0; c < 4; ++c)
    {
        values[c] = now[c];
        referenceValues[c] = reference[c];
        deltas[c] = ValueDelta{now[c], now[c]};
        constant->m_IndexArray[channels[c]] = c;
    }
    clip->m_ConstantClip.data.Set(values);
    clip->m_ConstantClip.dataSize = 4;
    constant->m_ValueArrayDelta.Set(deltas);
    constant->m_ValueArrayDeltaCount = 4;
    constant->m_ValueArrayReferencePose.Set(referenceValues);
    constant->m_ValueArrayReferencePoseCount = 4;
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = 1.0f;
    constant->m_Mirror = mirrored;
    constant->m_LoopTime = loopBlend;
    constant->m_LoopBlend = loopBlend;
    constant->m_DeltaPose.m_DoFArray[channels[0] - kMuscleCurveStart] = loopShift;
    return constant;
}

// An additive layer plays that clip over a figure standing at rest: it adds the clip's pose less
// its reference pose, the pose mirrored as the state and the clip ask and the reference pose as
// the clip alone asks. So a mirrored state raises the right arm by the clip's 0.6 and lowers the
// left by its reference's 0.2; a clip mirrored in its muscle clip mirrors both, raising the right
// arm by 0.4. A clip that blends its loop takes the same road, bent as its muscle clip bends
// its loop: a quarter through, a quarter of the loop's shift (a mirrored state, half a cycle on,
// three quarters).
TEST_F(AnimatorHumanoidTest, AnAdditiveLayerAddsTheClipsPoseLessItsReferencePoseEachMirroredAsAsked)
{
    struct Case
    {
        const char* name;
        bool stateMirror, clipMirror;
        float left, right;
        bool loopBlend = false;
        float loopShift = 0.0f;
    };
    const Case cases[] = {
        {"as stored", false, false, 0.4f, 0.0f},
        {"a mirrored state", true, false, -0.2f, 0.6f},
        {"a mirrored clip", false, true, 0.0f, 0.4f},
        {"both", true, true, 0.6f, -0.2f},
        {"its loop blended", false, false, 0.4f, 0.0f, true},
        {"its loop blended, a mirrored state", true, false, -0.2f, 0.6f, true},
        {"its loop bent", false, false, 0.5f, 0.0f, true, 0.4f},
        {"its loop bent, a mirrored state (half a cycle on)", true, false, -0.2f, 0.9f, true, 0.4f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Figure figure = MakeFigure("Waver", 1.0f, 1.0f);
        AnimationClip& stand = MuscleClip("Stand", {});
        AnimationClip& raise = *CreateObjectFromCode<AnimationClip>();
        raise.SetName("Raise");
        const std::vector<VuzerAroved::Animation::GenericBinding> bindings =
            HumanChannelBindings({"Left Arm Down-Up", "Right Arm Down-Up", "RootT.y", "RootQ.w"});
        ASSERT_NE(nullptr, StoreMuscleClip(raise, [&](memory::Allocator& allocator) { return BuildRaisedArm(allocator, c.clipMirror, c.loopBlend, c.loopShift); },
                                           bindings));
        TestState raising{"Raise", 1};
        raising.mirror = c.stateMirror;
        TestLayer additive{"Raising", {raising}, {}};
        additive.additive = true;
        Play(figure, {TestLayer{"Base Layer", {{"Stand", 0}}, {}}, additive}, {&stand, &raise});
        figure.animator->UpdateWithDelta(0.25f);
        const std::vector<float> muscles = MusclesOf(figure);
        EXPECT_NEAR(c.left, muscles[Muscle("Left Arm Down-Up")], 1e-3f);
        EXPECT_NEAR(c.right, muscles[Muscle("Right Arm Down-Up")], 1e-3f);
        DestroyObjectHighLevel(figure.top);
    }
}

// The same stored clip played in the base layer, alone or half and half with a clip standing at
// rest: the figure takes the pose of the kernel's muscle clip evaluation of the clip's step (its
// loop pose added by the fraction of its loop, then mirrored as the state asks, a mirrored state
// half a cycle on), blended as whole poses. A quarter through, the left arm is raised by the
// clip's 0.6 and a quarter of the loop's shift of 0.4; mirrored, the right arm by 0.6 and three
// quarters of it.
TEST_F(AnimatorHumanoidTest, AStoredClipPosesTheFigureAsTheKernelEvaluatesItsStep)
{
    struct Case
    {
        const char* name;
        bool stateMirror, blend;
        float left, right;
    };
    const Case cases[] = {
        {"alone", false, false, 0.7f, 0.0f},
        {"a mirrored state", true, false, 0.0f, 0.9f},
        {"half and half with a rest pose", false, true, 0.35f, 0.0f},
        {"a mirrored blend", true, true, 0.0f, 0.45f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Figure figure = MakeFigure("Waver", 1.0f, 1.0f);
        AnimationClip& stand = MuscleClip("Stand", {});
        AnimationClip& raise = *CreateObjectFromCode<AnimationClip>();
        raise.SetName("Raise");
        ASSERT_NE(nullptr, StoreMuscleClip(raise, [&](memory::Allocator& allocator) { return BuildRaisedArm(allocator, false, true, 0.4f); },
                                           HumanChannelBindings({"Left Arm Down-Up", "Right Arm Down-Up", "RootT.y", "RootQ.w"})));
        ASSERT_TRUE(raise.PlaysFromMuscleClip());
        TestState state{"Raise", 0};
        state.mirror = c.stateMirror;
        if (c.blend)
            BlendByMix(state);
        ASSERT_TRUE(PlaysAtHalfMix(figure, state, raise, stand));
        figure.animator->UpdateWithDelta(0.25f);
        const std::vector<float> muscles = MusclesOf(figure);
        EXPECT_NEAR(c.left, muscles[Muscle("Left Arm Down-Up")], 1e-3f);
        EXPECT_NEAR(c.right, muscles[Muscle("Right Arm Down-Up")], 1e-3f);
        DestroyObjectHighLevel(figure.top);
    }
}

// Two clips turning the body by the same 40 degrees, one storing the turn as -q: half and half
// they turn it by 40 degrees, as rotations blend; their components would cancel.
TEST_F(AnimatorHumanoidTest, ABlendOfTwoClipsTurnsTheBodyAsRotationsDo)
{
    Figure figure = MakeFigure("Blender", 1.0f, 1.0f);
    const Quaternionf turn = TurnAboutY(40.0f);
    AnimationClip& a = CurveClip("A", {{"RootT.y", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                       {"RootQ.y", {{0.0f, turn.y}, {1.0f, turn.y}}},
                                       {"RootQ.w", {{0.0f, turn.w}, {1.0f, turn.w}}}});
    AnimationClip& b = CurveClip("B", {{"RootT.y", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                       {"RootQ.y", {{0.0f, -turn.y}, {1.0f, -turn.y}}},
                                       {"RootQ.w", {{0.0f, -turn.w}, {1.0f, -turn.w}}}});
    TestState state{"Blend", 0};
    BlendByMix(state);
    ASSERT_TRUE(PlaysAtHalfMix(figure, state, a, b));
    figure.animator->UpdateWithDelta(0.1f);
    const Quaternionf body = figure.animator->GetBodyRotation();
    EXPECT_NEAR(1.0f, std::fabs(body.y * turn.y + body.w * turn.w), 1e-4f) << body.y << " " << body.w;
    EXPECT_NEAR(0.0f, body.x, 1e-4f);
    EXPECT_NEAR(0.0f, body.z, 1e-4f);
}

// A clip turning the body by 60 degrees, stored as -q, half and half with one that only bends
// the spine: each clip's pose is whole, the second's body standing unturned at the origin, so
// the blend lifts the body half way and turns
// the body by 30 degrees as the kernel blends the two poses (`HumanPoseBlendBegin`, a node per
// clip, `HumanPoseBlendEnd`); filling the second clip's share with the identity only after the
// first's -q was summed would turn it by 150 degrees the other way.
TEST_F(AnimatorHumanoidTest, ABlendWithAClipLeavingTheBodyTurnsItAsTheKernelBlendsTheirPoses)
{
    Figure figure = MakeFigure("Blender", 1.0f, 1.0f);
    const Quaternionf turn = TurnAboutY(60.0f);
    AnimationClip& turned = CurveClip("Turned", {{"RootT.y", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                                 {"RootQ.y", {{0.0f, -turn.y}, {1.0f, -turn.y}}},
                                                 {"RootQ.w", {{0.0f, -turn.w}, {1.0f, -turn.w}}}});
    AnimationClip& bent = CurveClip("Bent", {{"Spine Front-Back", {{0.0f, 0.4f}, {1.0f, 0.4f}}}});
    TestState state{"Blend", 0};
    BlendByMix(state);
    ASSERT_TRUE(PlaysAtHalfMix(figure, state, turned, bent));
    figure.animator->UpdateWithDelta(0.1f);

    human::HumanPose first, second, expected;
    first.m_RootX.t = math::float4(0.0f, 1.0f, 0.0f, 0.0f);
    first.m_RootX.q = math::float4(0.0f, -turn.y, 0.0f, -turn.w);
    second.m_DoFArray[Muscle("Spine Front-Back")] = 0.4f;
    human::HumanPoseBlendBegin(expected);
    human::HumanPoseBlendNode(expected, first, 0.5f);
    human::HumanPoseBlendNode(expected, second, 0.5f);
    human::HumanPoseBlendEnd(expected, 1.0f);
    const Quaternionf half = TurnAboutY(30.0f);
    ASSERT_NEAR(1.0f, std::fabs(expected.m_RootX.q.y * half.y + expected.m_RootX.q.w * half.w), 1e-5f) << "the kernel's own answer";
    ExpectBodyAt(figure, expected.m_RootX);
    EXPECT_NEAR(0.2f, MusclesOf(figure)[Muscle("Spine Front-Back")], 0.01f);
}

// An override layer of full weight moving the body sideways and bending the spine. A layer whose
// body mask reaches the body places it like the base layer; one masked off the body (its spine
// still bends) moves the mass centre only when the layers may: the hips then stand where the bent
// spine puts them, else where the base layer alone does. The layer's muscles count either way.
TEST_F(AnimatorHumanoidTest, OnlyLayersReachingTheBodyMoveTheMassCentreUnlessAllMay)
{
    struct Case
    {
        bool reachesBody;
        bool layersMove;
    };
    std::vector<Vector3f> hips;
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}})
    {
        SCOPED_TRACE(std::string(c.reachesBody ? "the layer reaches the body" : "the layer is masked off the body") +
                     (c.layersMove ? ", layers affect the mass centre" : ", the base alone"));
        Figure figure = MakeFigure("Leaner", 1.0f, 1.0f);
        AnimationClip& stand = MuscleClip("Stand", {{"Spine Front-Back", 0.1f}});
        AnimationClip& lean = MuscleClip("Lean", {{"Spine Front-Back", 1.0f}, {"Chest Front-Back", 1.0f}});
        AddCurve(lean, "RootT.x", {{0.0f, 0.3f}, {1.0f, 0.3f}});
        lean.ClipWasModified();
        AnimatorController* controller = MakeController(
            "Humanoid", {}, {TestLayer{"Base Layer", {{"Stand", 0}}, {}}, TestLayer{"Lean", {{"Lean", 1}}, {}}}, {&stand, &lean});
        if (!c.reachesBody)
            controller->GetAsset()->m_LayerArray[1].Get()->m_BodyMask.set(human::kMaskRootIndex, false);
        figure.animator->SetRuntimeAnimatorController(controller);
        ASSERT_TRUE(figure.animator->Prepare());
        EXPECT_FALSE(figure.animator->GetLayersAffectMassCenter());
        figure.animator->SetLayersAffectMassCenter(c.layersMove);
        EXPECT_EQ(c.layersMove, figure.animator->GetLayersAffectMassCenter());
        figure.animator->UpdateWithDelta(0.0f);
        figure.animator->UpdateWithDelta(0.1f);
        const float scale = figure.animator->GetHumanScale();
        EXPECT_NEAR(c.reachesBody ? 0.3f * scale : 0.0f, figure.animator->GetBodyPosition().x, 1e-3f);
        EXPECT_NEAR(scale, figure.animator->GetBodyPosition().y, 1e-3f);
        EXPECT_NEAR(1.0f, MusclesOf(figure)[Muscle("Spine Front-Back")], 0.01f);
        hips.push_back(figure.animator->GetBoneTransform(human::kHips)->GetPosition());
        DestroyObjectHighLevel(figure.top);
    }
    ASSERT_EQ(4u, hips.size());
    EXPECT_NEAR(0.0f, Magnitude(hips[0] - hips[1]), 1e-4f) << "a layer reaching the body places it either way";
    EXPECT_GT(Magnitude(hips[2] - hips[3]), 1e-3f) << "the bent spine moves the hips only when the layers may";
}

// An override layer lays a whole pose over the one below, as the kernel's override layer lays a
// clip's pose: what its clip does not animate is the rest pose there. Over a base bending the
// left leg and the spine, a layer of weight w whose clip bends only the spine takes the leg
// toward 0 by w; the kernel called alone on the two poses gives the muscles.
TEST_F(AnimatorHumanoidTest, AnOverrideLayerLaysAWholePoseOverTheOneBelow)
{
    for (float weight : {0.5f, 1.0f})
    {
        SCOPED_TRACE(weight);
        Figure figure = MakeFigure("Overlaid", 1.0f, 1.0f);
        AnimationClip& walk = MuscleClip("Walk", {{"Left Upper Leg Front-Back", 0.4f}, {"Spine Front-Back", 0.1f}});
        AnimationClip& bow = MuscleClip("Bow", {{"Spine Front-Back", 0.6f}});
        TestLayer upper{"Bow", {{"Bow", 1}}, {}};
        upper.defaultWeight = weight;
        Play(figure, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}, upper}, {&walk, &bow});
        figure.animator->UpdateWithDelta(0.1f);

        human::HumanPose expected, layer;
        expected.m_RootX.t = layer.m_RootX.t = math::float4(0.0f, 1.0f, 0.0f, 0.0f);
        expected.m_DoFArray[Muscle("Left Upper Leg Front-Back")] = 0.4f;
        expected.m_DoFArray[Muscle("Spine Front-Back")] = 0.1f;
        layer.m_DoFArray[Muscle("Spine Front-Back")] = 0.6f;
        human::HumanPoseAddOverrideLayer(expected, layer, weight, human::FullBodyMask());
        const std::vector<float> read = MusclesOf(figure);
        for (const char* muscle : {"Left Upper Leg Front-Back", "Spine Front-Back"})
            EXPECT_NEAR(expected.m_DoFArray[Muscle(muscle)], read[Muscle(muscle)], 0.01f) << muscle;
        EXPECT_NEAR(0.4f * (1.0f - weight), expected.m_DoFArray[Muscle("Left Upper Leg Front-Back")], 1e-6f) << "the kernel's own answer";
        DestroyObjectHighLevel(figure.top);
    }
}

// A layer whose body mask is empty reaches no muscle: the base layer's pose stays whole.
TEST_F(AnimatorHumanoidTest, AnEmptyBodyMaskReachesNoMuscle)
{
    Figure figure = MakeFigure("Still", 1.0f, 1.0f);
    AnimationClip& walk = MuscleClip("Walk", {{"Left Upper Leg Front-Back", 0.4f}, {"Left Arm Down-Up", 0.2f}});
    AnimationClip& wave = MuscleClip("Wave", {{"Left Upper Leg Front-Back", -0.4f}, {"Left Arm Down-Up", -0.5f}});
    AddCurve(wave, "RootT.x", {{0.0f, 0.3f}, {1.0f, 0.3f}});
    wave.ClipWasModified();
    AnimatorController* controller = MakeController(
        "Empty", {}, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}, TestLayer{"Nothing", {{"Wave", 1}}, {}}}, {&walk, &wave});
    EXPECT_TRUE(controller->GetAsset()->m_LayerArray[1].Get()->m_BodyMask.all()) << "a layer made without a mask has the whole body";
    controller->GetAsset()->m_LayerArray[1].Get()->m_BodyMask = human::HumanPoseMask();
    figure.animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(figure.animator->Prepare());
    figure.animator->SetLayersAffectMassCenter(true);
    figure.animator->UpdateWithDelta(0.0f);
    figure.animator->UpdateWithDelta(0.1f);
    const std::vector<float> read = MusclesOf(figure);
    EXPECT_NEAR(0.4f, read[Muscle("Left Upper Leg Front-Back")], 0.01f);
    EXPECT_NEAR(0.2f, read[Muscle("Left Arm Down-Up")], 0.01f);
    EXPECT_NEAR(0.0f, figure.animator->GetBodyPosition().x, 1e-3f) << "nor the body";
}

// The layers of a humanoid compose their poses as the kernel's pose arithmetic does, the kernel
// called alone giving the expected pose: a base layer blending two clips (weights 0.75 and 0.25,
// the rotations of opposite sign), an override layer of weight 0.5 masked to the arms (its turn of
// the body masked off), and an additive layer of weight 0.6 playing its change from its start.
TEST_F(AnimatorHumanoidTest, LayersComposeTheirPosesAsTheKernelsPoseArithmetic)
{
    Figure figure = MakeFigure("Layered", 1.0f, 1.0f);
    struct ClipPose
    {
        std::vector<std::pair<std::string, float>> muscles;
        float turn;   // degrees about the vertical
        float side;   // RootT.x
    };
    const ClipPose a{{{"Spine Front-Back", 0.2f}, {"Left Arm Down-Up", 0.3f}, {"Left Upper Leg Front-Back", 0.4f}}, 20.0f, 0.1f};
    const ClipPose b{{{"Spine Front-Back", -0.2f}, {"Right Arm Down-Up", -0.4f}, {"Left Upper Leg Front-Back", -0.2f}}, 60.0f, -0.2f};
    const ClipPose c{{{"Spine Front-Back", 0.5f}, {"Left Arm Down-Up", -0.5f}, {"Right Arm Down-Up", 0.5f}}, 90.0f, 0.3f};
    auto clipOf = [&](const char* name, const ClipPose& p, float sign) -> AnimationClip& {
        const Quaternionf q = TurnAboutY(p.turn);
        std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>> curves = {
            {"RootT.x", {{0.0f, p.side}, {1.0f, p.side}}},
            {"RootT.y", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
            {"RootQ.y", {{0.0f, sign * q.y}, {1.0f, sign * q.y}}},
            {"RootQ.w", {{0.0f, sign * q.w}, {1.0f, sign * q.w}}}};
        for (const auto& m : p.muscles)
            curves.push_back({m.first, {{0.0f, m.second}, {1.0f, m.second}}});
        return CurveClip(name, curves);
    };
    AnimationClip& clipA = clipOf("A", a, 1.0f);
    AnimationClip& clipB = clipOf("B", b, -1.0f);
    AnimationClip& clipC = clipOf("C", c, 1.0f);
    // From no change at its start to a 40 degree turn, a step forward and more spine at 1 s.
    const Quaternionf dTurn = TurnAboutY(40.0f);
    AnimationClip& clipD = CurveClip("D", {{"RootT.y", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                           {"RootT.z", {{0.0f, 0.0f}, {1.0f, 0.4f}}},
                                           {"RootQ.y", {{0.0f, 0.0f}, {1.0f, dTurn.y}}},
                                           {"RootQ.w", {{0.0f, 1.0f}, {1.0f, dTurn.w}}},
                                           {"Spine Front-Back", {{0.0f, 0.0f}, {1.0f, 0.5f}}},
                                           {"Left Upper Leg Front-Back", {{0.0f, 0.1f}, {1.0f, 0.1f}}}});
    TestState blend{"Blend", 0};
    BlendByMix(blend);
    TestLayer arms{"Arms", {{"Wave", 2}}, {}};
    arms.defaultWeight = 0.5f;
    TestLayer adding{"Adding", {{"Add", 3}}, {}};
    adding.defaultWeight = 0.6f;
    adding.additive = true;
    AnimatorController* controller = MakeController("Layered", {{"Mix", kFloatType, 0.25f}},
                                                    {TestLayer{"Base Layer", {blend}, {}}, arms, adding}, {&clipA, &clipB, &clipC, &clipD});
    human::HumanPoseMask armMask;
    for (int m = 0; m < human::kLastDoF; ++m)
        if (std::string(human::MuscleName(m)).find("Arm") != std::string::npos)
            armMask.set(1 + m);
    controller->GetAsset()->m_LayerArray[1].Get()->m_BodyMask = armMask;
    figure.animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(figure.animator->Prepare());
    figure.animator->SetLayersAffectMassCenter(true);
    figure.animator->UpdateWithDelta(0.0f);
    figure.animator->UpdateWithDelta(0.5f);

    auto poseOf = [&](const ClipPose& p, float sign) {
        human::HumanPose pose;
        const Quaternionf q = TurnAboutY(p.turn);
        pose.m_RootX.t = math::float4(p.side, 1.0f, 0.0f, 0.0f);
        pose.m_RootX.q = math::float4(0.0f, sign * q.y, 0.0f, sign * q.w);
        for (const auto& m : p.muscles)
            pose.m_DoFArray[Muscle(m.first)] = m.second;
        return pose;
    };
    human::HumanPose expected;
    human::HumanPoseBlendBegin(expected);
    human::HumanPoseBlendNode(expected, poseOf(a, 1.0f), 0.75f);
    human::HumanPoseBlendNode(expected, poseOf(b, -1.0f), 0.25f);
    human::HumanPoseBlendEnd(expected, 1.0f);
    human::HumanPoseAddOverrideLayer(expected, poseOf(c, 1.0f), 0.5f, armMask);
    human::HumanPose start, now, change;
    start.m_RootX.t = math::float4(0.0f, 1.0f, 0.0f, 0.0f);
    start.m_DoFArray[Muscle("Left Upper Leg Front-Back")] = 0.1f;
    const Quaternionf half = NormalizeSafe(Quaternionf(0.0f, 0.5f * dTurn.y, 0.0f, 0.5f + 0.5f * dTurn.w));
    now.m_RootX.t = math::float4(0.0f, 1.0f, 0.2f, 0.0f);
    now.m_RootX.q = math::float4(0.0f, half.y, 0.0f, half.w);
    now.m_DoFArray[Muscle("Spine Front-Back")] = 0.25f;
    now.m_DoFArray[Muscle("Left Upper Leg Front-Back")] = 0.1f;
    human::HumanPoseSub(change, now, start);
    human::HumanPoseAddAdditiveLayer(expected, change, 0.6f, human::FullBodyMask());

    const std::vector<float> read = MusclesOf(figure);
    for (int m = 0; m < human::kLastDoF; ++m)
        EXPECT_NEAR(expected.m_DoFArray[m], read[m], 0.01f) << human::MuscleName(m);
    ExpectBodyAt(figure, expected.m_RootX);
}

// A state that asks for IK on the feet pins each foot to its clip's foot goal, pushed sideways by
// the feet spacing, as the kernel's retargeting with foot placement and its IK solve put it: the
// figure's feet are where the kernel called alone on the clip's pose puts them, and without the
// state's foot IK where the muscles alone put them.
TEST_F(AnimatorHumanoidTest, AStateAskingForFootIKPinsTheFeetToTheClipsGoals)
{
    std::vector<Vector3f> feet;
    for (bool footIK : {false, true})
    {
        SCOPED_TRACE(footIK ? "foot IK" : "no foot IK");
        Figure figure = MakeFigure(footIK ? "Pinned" : "Free", 1.0f, 1.0f);
        AnimationClip& clip = SteppedClip();
        TestState state{"Step", 0};
        state.footIK = footIK;
        figure.animator->SetRuntimeAnimatorController(MakeController("Humanoid", {}, {TestLayer{"Base Layer", {state}, {}}}, {&clip}));
        ASSERT_TRUE(figure.animator->Prepare());
        figure.animator->UpdateWithDelta(0.0f);
        figure.animator->UpdateWithDelta(0.1f);

        feet.push_back(ExpectLeftFootAsTheKernelPutsIt(figure, SteppedPose(), footIK));
        DestroyObjectHighLevel(figure.top);
    }
    ASSERT_EQ(2u, feet.size());
    EXPECT_GT(Magnitude(feet[1] - feet[0]), 0.02f) << "the goal is off where the leg puts the foot";
}

// An additive layer whose clip moves the left foot's goal changes no goal: its change is taken
// against the clip's reference pose with the goals of that change left at no change, so the
// goals stay the base layer's. Its state's foot IK still pins the feet (any layer's state may ask
// for it), onto the base layer's goals: the foot stands where the kernel puts it for the base
// layer's pose alone, not 0.3 out where the additive goal would have taken it.
TEST_F(AnimatorHumanoidTest, AnAdditiveLayerMovingAFootGoalLeavesTheFeetOnTheBaseLayersGoals)
{
    Figure figure = MakeFigure("Planted", 1.0f, 1.0f);
    AnimationClip& step = SteppedClip();
    AnimationClip& slide = CurveClip("Slide", {{"LeftFootT.x", {{0.0f, 0.0f}, {1.0f, 3.0f}}},
                                               {"LeftFootT.y", {{0.0f, 0.0f}, {1.0f, 0.0f}}},
                                               {"LeftFootT.z", {{0.0f, 0.0f}, {1.0f, 0.0f}}},
                                               {"LeftFootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}}});
    TestState sliding{"Slide", 1};
    sliding.footIK = true;
    TestLayer additive{"Sliding", {sliding}, {}};
    additive.additive = true;
    figure.animator->SetRuntimeAnimatorController(
        MakeController("Humanoid", {}, {TestLayer{"Base Layer", {{"Step", 0}}, {}}, additive}, {&step, &slide}));
    ASSERT_TRUE(figure.animator->Prepare());
    figure.animator->UpdateWithDelta(0.0f);
    figure.animator->UpdateWithDelta(0.1f);

    ExpectLeftFootAsTheKernelPutsIt(figure, SteppedPose(), true);
    DestroyObjectHighLevel(figure.top);
}

// Two override layers of weight one half turning the body: each layer blends with the finished
// pose below it, as the kernel's override layer does, so the second blends with the first's
// normalised turn (45 degrees) and the body ends turned by 22.5 degrees.
TEST_F(AnimatorHumanoidTest, StackedOverrideLayersEachBlendWithTheFinishedPoseBelow)
{
    Figure figure = MakeFigure("Stacked", 1.0f, 1.0f);
    AnimationClip& still = TurnedBody("Still", 0.0f);
    AnimationClip& quarter = TurnedBody("Quarter", 90.0f);
    AnimationClip& back = TurnedBody("Back", 0.0f);
    TestLayer first{"First", {{"Quarter", 1}}, {}};
    first.defaultWeight = 0.5f;
    TestLayer second{"Second", {{"Back", 2}}, {}};
    second.defaultWeight = 0.5f;
    figure.animator->SetRuntimeAnimatorController(
        MakeController("Humanoid", {}, {TestLayer{"Base Layer", {{"Still", 0}}, {}}, first, second}, {&still, &quarter, &back}));
    ASSERT_TRUE(figure.animator->Prepare());
    figure.animator->SetLayersAffectMassCenter(true);
    figure.animator->UpdateWithDelta(0.0f);
    figure.animator->UpdateWithDelta(0.1f);

    human::HumanPose expected, layer;
    const Quaternionf q = TurnAboutY(90.0f);
    layer.m_RootX.q = math::float4(0.0f, q.y, 0.0f, q.w);
    human::HumanPoseAddOverrideLayer(expected, layer, 0.5f, human::FullBodyMask());
    human::HumanPoseAddOverrideLayer(expected, human::HumanPose(), 0.5f, human::FullBodyMask());
    const Quaternionf body = figure.animator->GetBodyRotation();
    EXPECT_NEAR(TurnAboutY(22.5f).y, expected.m_RootX.q.y, 1e-4f) << "the kernel's own answer";
    EXPECT_NEAR(expected.m_RootX.q.y, body.y, 1e-4f);
    EXPECT_NEAR(expected.m_RootX.q.w, body.w, 1e-4f);
}

// A transition from a blend tree turning the body half way between 0 and 90 degrees to a state
// standing unturned: the tree's blend is a whole pose (turned 45 degrees) before the transition
// blends it, as the kernel ends every blend of poses, so halfway the body turns 22.5 degrees.
TEST_F(AnimatorHumanoidTest, ATransitionBlendsTheFinishedPoseOfABlendTree)
{
    Figure figure = MakeFigure("Transit", 1.0f, 1.0f);
    AnimationClip& still = TurnedBody("Still", 0.0f);
    AnimationClip& quarter = TurnedBody("Quarter", 90.0f);
    TestState blend{"Blend", 0};
    BlendByMix(blend);
    TestLayer layer{"Base Layer", {blend, {"Rest", 0}}, {{0, 1, "Go", kConditionModeIf, 0.4f}}};
    figure.animator->SetRuntimeAnimatorController(
        MakeController("Humanoid", {{"Mix", kFloatType, 0.5f}, {"Go", kTriggerType}}, {layer}, {&still, &quarter}));
    ASSERT_TRUE(figure.animator->Prepare());
    figure.animator->UpdateWithDelta(0.0f);
    figure.animator->UpdateWithDelta(0.1f);
    ASSERT_EQ(kParameterMatchesType, figure.animator->SetTrigger((int)Hash("Go")));
    figure.animator->UpdateWithDelta(0.1f);
    figure.animator->UpdateWithDelta(0.1f);
    AnimatorTransitionInfo transition{};
    ASSERT_TRUE(figure.animator->GetAnimatorTransitionInfo(0, transition));
    const float w = transition.normalizedTime;
    ASSERT_GT(w, 0.2f);
    ASSERT_LT(w, 0.8f);

    human::HumanPose tree, rest, expected;
    const Quaternionf q = TurnAboutY(90.0f);
    human::HumanPose turned;
    turned.m_RootX.q = math::float4(0.0f, q.y, 0.0f, q.w);
    human::HumanPoseBlendBegin(tree);
    human::HumanPoseBlendNode(tree, rest, 0.5f);
    human::HumanPoseBlendNode(tree, turned, 0.5f);
    human::HumanPoseBlendEnd(tree, 1.0f);
    human::HumanPoseBlendBegin(expected);
    human::HumanPoseBlendNode(expected, tree, 1.0f - w);
    human::HumanPoseBlendNode(expected, rest, w);
    human::HumanPoseBlendEnd(expected, 1.0f);
    const Quaternionf body = figure.animator->GetBodyRotation();
    EXPECT_NEAR(expected.m_RootX.q.y, body.y, 1e-4f);
    EXPECT_NEAR(expected.m_RootX.q.w, body.w, 1e-4f);
}

// A blend tree of two stances a quarter of the way: the figure's left foot, pinned by the state's
// foot IK, stands and turns where the kernel's blend of the two clips' poses (each foot goal placed
// and turned its own way) puts it when the kernel retargets and solves that pose alone, and the
// spine bends as the blend's muscles say.
TEST_F(AnimatorHumanoidTest, ABlendTreesPoseIsTheKernelsBlendOfItsClipsPoses)
{
    struct Stance
    {
        float footX, footZ, footTurn, spine;
    };
    const Stance a{-0.12f, 0.12f, 30.0f, 0.4f};
    const Stance b{-0.08f, -0.1f, -20.0f, -0.2f};
    auto clipOf = [&](const char* name, const Stance& s) -> AnimationClip& {
        const Quaternionf q = TurnAboutY(s.footTurn);
        return CurveClip(name, {{"RootT.y", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                {"RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                {"Left Upper Leg Front-Back", {{0.0f, 0.3f}, {1.0f, 0.3f}}},
                                {"Spine Front-Back", {{0.0f, s.spine}, {1.0f, s.spine}}},
                                {"LeftFootT.x", {{0.0f, s.footX}, {1.0f, s.footX}}},
                                {"LeftFootT.y", {{0.0f, -0.85f}, {1.0f, -0.85f}}},
                                {"LeftFootT.z", {{0.0f, s.footZ}, {1.0f, s.footZ}}},
                                {"LeftFootQ.y", {{0.0f, q.y}, {1.0f, q.y}}},
                                {"LeftFootQ.w", {{0.0f, q.w}, {1.0f, q.w}}},
                                {"RightFootT.x", {{0.0f, 0.1f}, {1.0f, 0.1f}}},
                                {"RightFootT.y", {{0.0f, -0.9f}, {1.0f, -0.9f}}},
                                {"RightFootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}}});
    };
    Figure figure = MakeFigure("Blended", 1.0f, 1.0f);
    AnimationClip& clipA = clipOf("A", a);
    AnimationClip& clipB = clipOf("B", b);
    PlayMixOfTwo(figure, clipA, clipB);

    auto poseOf = [&](const Stance& s) {
        human::HumanPose pose;
        pose.m_RootX.t = math::float4(0.0f, 1.0f, 0.0f, 0.0f);
        pose.m_DoFArray[Muscle("Left Upper Leg Front-Back")] = 0.3f;
        pose.m_DoFArray[Muscle("Spine Front-Back")] = s.spine;
        // The clip's goals hang on its body.
        const Quaternionf q = TurnAboutY(s.footTurn);
        pose.m_GoalArray[0].m_X.t = math::float4(s.footX, 1.0f - 0.85f, s.footZ, 0.0f);
        pose.m_GoalArray[0].m_X.q = math::float4(0.0f, q.y, 0.0f, q.w);
        pose.m_GoalArray[1].m_X.t = math::float4(0.1f, 1.0f - 0.9f, 0.0f, 0.0f);
        return pose;
    };
    human::HumanPose pose;
    human::HumanPoseBlendBegin(pose);
    human::HumanPoseBlendNode(pose, poseOf(a), 0.75f);
    human::HumanPoseBlendNode(pose, poseOf(b), 0.25f);
    human::HumanPoseBlendEnd(pose, 1.0f);
    const float spine = pose.m_DoFArray[Muscle("Spine Front-Back")];
    const math::trsX expected = KernelBoneX(figure, pose, true, human::kLeftFoot);

    const Vector3f foot = BonePosition(figure, human::kLeftFoot);
    EXPECT_NEAR(expected.t.x, foot.x, 1e-3f);
    EXPECT_NEAR(expected.t.y, foot.y, 1e-3f);
    EXPECT_NEAR(expected.t.z, foot.z, 1e-3f);
    const Quaternionf turn = figure.animator->GetBoneTransform(human::kLeftFoot)->GetRotation();
    const float dot = turn.x * expected.q.x + turn.y * expected.q.y + turn.z * expected.q.z + turn.w * expected.q.w;
    EXPECT_NEAR(1.0f, std::fabs(dot), 1e-4f);
    EXPECT_NEAR(0.75f * a.spine + 0.25f * b.spine, spine, 1e-6f) << "the kernel's own answer";
    EXPECT_NEAR(spine, MusclesOf(figure)[Muscle("Spine Front-Back")], 0.01f);
}

// A looping clip that blends its loop bends the body as the kernel bends the pose of its muscle
// clip: half way through, the body is where the kernel's muscle clip evaluation called alone puts
// it.
TEST_F(AnimatorHumanoidTest, ALoopBlendingClipBendsTheBodyAsTheKernelBendsAPose)
{
    for (bool bakeIntoPose : {true, false})
    {
        SCOPED_TRACE(bakeIntoPose ? "the body's motion kept in the pose" : "the body's motion to the root");
        Figure figure = MakeFigure("Looping", 1.0f, 1.0f);
        const Quaternionf end = TurnAboutY(60.0f);
        AnimationClip& clip = CurveClip("Turn", {{"RootT.x", {{0.0f, 0.0f}, {1.0f, 0.0f}}},
                                                 {"RootT.y", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                                 {"RootT.z", {{0.0f, 0.0f}, {1.0f, 0.4f}}},
                                                 {"RootQ.y", {{0.0f, 0.0f}, {1.0f, end.y}}},
                                                 {"RootQ.w", {{0.0f, 1.0f}, {1.0f, end.w}}}});
        StoreClip(clip, true, bakeIntoPose);
        animation::ClipMuscleConstant* muscle = clip.GetRuntimeAsset();
        ASSERT_NE(nullptr, muscle);
        muscle->m_LoopBlend = true;
        Play(figure, {TestLayer{"Base Layer", {{"Turn", 0}}, {}}}, {&clip});
        figure.animator->UpdateWithDelta(0.5f);

        memory::DizozudAllocator allocator(kMemAnimation);
        animation::ClipMemory* clipMemory =
            animation::CreateClipMemory(*muscle->m_Clip, (int32_t)animation::GetClipCurveCount(*muscle->m_Clip), allocator);
        animation::ClipOutput* output = animation::CreateClipOutput(*muscle->m_Clip, allocator);
        ASSERT_TRUE(clipMemory != nullptr && output != nullptr);
        animation::ClipInput clipInput;
        clipInput.m_Time = 0.5f;
        animation::EvaluateClip(*muscle->m_Clip, clipInput, *clipMemory, *output);
        animation::ClipMuscleInput input;
        input.m_Time = input.m_PreviousTime = 0.5f;
        animation::MotionOutput motion;
        human::HumanPose expected;
        animation::EvaluateClipMusclePrevTime(*muscle, input, motion, *clipMemory);
        animation::EvaluateClipMuscle(*muscle, input, output->m_Values, motion, expected, *clipMemory);
        animation::DestroyClipMemory(clipMemory, allocator);
        animation::DestroyClipOutput(output, allocator);
        ExpectBodyAt(figure, expected.m_RootX);
        DestroyObjectHighLevel(figure.top);
    }
}

// With the feet stabilised, a foot may move as fast as the avatar plus the speed its clip gives
// it: a figure standing in place whose clip slides the left foot forward keeps that foot moving
// with its goal (an allowance of no speed at all would pin it where it first stood).
TEST_F(AnimatorHumanoidTest, StabilisedFeetMoveAsFastAsTheirClipMovesThem)
{
    std::vector<float> travelled;
    for (bool stabilise : {false, true})
    {
        SCOPED_TRACE(stabilise ? "stabilised" : "free");
        Figure figure = MakeFigure(stabilise ? "Steady" : "Loose", 1.0f, 1.0f);
        AnimationClip& slide = CurveClip("Slide", {{"RootT.y", {{0.0f, 1.0f}, {2.0f, 1.0f}}},
                                                   {"RootQ.w", {{0.0f, 1.0f}, {2.0f, 1.0f}}},
                                                   {"LeftFootT.x", {{0.0f, -0.1f}, {2.0f, -0.1f}}},
                                                   {"LeftFootT.y", {{0.0f, -0.9f}, {2.0f, -0.9f}}},
                                                   {"LeftFootT.z", {{0.0f, 0.0f}, {2.0f, 0.6f}}},
                                                   {"LeftFootQ.w", {{0.0f, 1.0f}, {2.0f, 1.0f}}},
                                                   {"RightFootT.x", {{0.0f, 0.1f}, {2.0f, 0.1f}}},
                                                   {"RightFootT.y", {{0.0f, -0.9f}, {2.0f, -0.9f}}},
                                                   {"RightFootQ.w", {{0.0f, 1.0f}, {2.0f, 1.0f}}}});
        TestState state{"Slide", 0};
        state.footIK = true;
        state.loop = false;
        figure.animator->SetRuntimeAnimatorController(MakeController("Humanoid", {}, {TestLayer{"Base Layer", {state}, {}}}, {&slide}));
        ASSERT_TRUE(figure.animator->Prepare());
        figure.animator->SetStabilizeFeet(stabilise);
        EXPECT_EQ(stabilise, figure.animator->GetStabilizeFeet());
        figure.animator->UpdateWithDelta(0.0f);
        figure.animator->UpdateWithDelta(0.1f);
        const float start = BonePosition(figure, human::kLeftFoot).z;
        for (int frame = 0; frame < 5; ++frame)
            figure.animator->UpdateWithDelta(0.1f);
        travelled.push_back(BonePosition(figure, human::kLeftFoot).z - start);
        DestroyObjectHighLevel(figure.top);
    }
    ASSERT_EQ(2u, travelled.size());
    EXPECT_GT(travelled[0], 0.1f) << "the clip slides the foot";
    EXPECT_GT(travelled[1], 0.5f * travelled[0]) << "free " << travelled[0] << ", stabilised " << travelled[1];
}

namespace
{
// A stored clip of 2 s whose motion stands still, the body standing at height 1, the right foot
// still below it and the left foot going along z from `leftFrom` to `leftTo`, its channels bound as
// the animator's curves.
animation::ClipMuscleConstant* StoreStandingFeet(AnimationClip& stored, float leftFrom, float leftTo)
{
    const std::vector<std::pair<const char*, std::pair<float, float>>> channels = {
        {"MotionQ.w", {1.0f, 1.0f}},      {"RootT.y", {1.0f, 1.0f}},       {"RootQ.w", {1.0f, 1.0f}},
        {"LeftFootT.x", {-0.1f, -0.1f}},  {"LeftFootT.y", {-0.9f, -0.9f}}, {"LeftFootT.z", {leftFrom, leftTo}},
        {"LeftFootQ.w", {1.0f, 1.0f}},    {"RightFootT.x", {0.1f, 0.1f}},  {"RightFootT.y", {-0.9f, -0.9f}},
        {"RightFootQ.w", {1.0f, 1.0f}}};
    std::vector<VuzerAroved::Animation::GenericBinding> bindings;
    for (const auto& channel : channels)
    {
        VuzerAroved::Animation::GenericBinding& binding = bindings.emplace_back();
        GetGenericAnimationBindingCache()->CreateGenericBinding("", 95, PPtr<MonoScript>(), channel.first, false, binding);
    }
    auto build = [&](memory::Allocator& allocator) {
        using namespace dizozud::animation;
        ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
        Clip* clip = allocator.Construct<Clip>();
        constant->m_Clip.Set(clip);
        clip->m_Binding.Set(allocator.Construct<ValueArrayConstant>());
        const uint32_t count = (uint32_t)channels.size();
        clip->m_DenseClip.m_FrameCount = 2;
        clip->m_DenseClip.m_CurveCount = count;
        clip->m_DenseClip.m_SampleRate = 0.5f;
        float* samples = allocator.ConstructArray<float>(2 * count);
        ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            samples[i] = channels[i].second.first;
            samples[count + i] = channels[i].second.second;
            deltas[i] = ValueDelta{channels[i].second.first, channels[i].second.second};
            constant->m_IndexArray[FindMuscleIndex(dizozud::CRC32(channels[i].first))] = (int32_t)i;
        }
        clip->m_DenseClip.m_SampleArray.Set(samples);
        clip->m_DenseClip.m_SampleArraySize = 2 * count;
        constant->m_ValueArrayDelta.Set(deltas);
        constant->m_ValueArrayDeltaCount = count;
        constant->m_StartX.t = math::float4(0.0f, 1.0f, 0.0f, 0.0f);
        constant->m_StartTime = 0.0f;
        constant->m_StopTime = 2.0f;
        return constant;
    };
    return StoreMuscleClip(stored, build, bindings);
}
}

// Stabilised feet may move as fast as the fastest of the blended clips moves them, whatever the
// weights: two clips whose left foot stands still, one of them further forward, hold the foot where
// it stood when the blend swings from one to the other in one step (the pose's foot jumps, no clip
// moves it); a clip sliding its foot blended at half weight with one standing still lets the foot
// follow the blend. Free feet go where the pose puts them. Stored clips and clips of curve
// records alike.
TEST_F(AnimatorHumanoidTest, StabilisedFeetMoveAsFastAsTheFastestBlendedClipMovesThem)
{
    auto feet = [&](bool stored, const char* name, float leftFrom, float leftTo) -> AnimationClip& {
        if (stored)
        {
            AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
            clip.SetName(name);
            EXPECT_NE(nullptr, StoreStandingFeet(clip, leftFrom, leftTo));
            EXPECT_TRUE(clip.PlaysFromMuscleClip());
            return clip;
        }
        return CurveClip(name, {{"MotionQ.w", {{0.0f, 1.0f}, {2.0f, 1.0f}}},
                                {"RootT.y", {{0.0f, 1.0f}, {2.0f, 1.0f}}},
                                {"RootQ.w", {{0.0f, 1.0f}, {2.0f, 1.0f}}},
                                {"LeftFootT.x", {{0.0f, -0.1f}, {2.0f, -0.1f}}},
                                {"LeftFootT.y", {{0.0f, -0.9f}, {2.0f, -0.9f}}},
                                {"LeftFootT.z", {{0.0f, leftFrom}, {2.0f, leftTo}}},
                                {"LeftFootQ.w", {{0.0f, 1.0f}, {2.0f, 1.0f}}},
                                {"RightFootT.x", {{0.0f, 0.1f}, {2.0f, 0.1f}}},
                                {"RightFootT.y", {{0.0f, -0.9f}, {2.0f, -0.9f}}},
                                {"RightFootQ.w", {{0.0f, 1.0f}, {2.0f, 1.0f}}}});
    };
    struct Case
    {
        const char* what;
        float secondFrom, secondTo;   // the second clip's left foot along z over its 2 s
        float mixBefore, mixAfter;    // the blend's weight of the second clip
        bool follows;                 // whether the stabilised foot goes where the pose puts it
    };
    const Case cases[] = {
        {"the weights swing between two standing clips", 0.5f, 0.5f, 0.0f, 1.0f, false},
        {"a sliding clip blended with a standing one", 0.0f, 1.2f, 0.5f, 0.5f, true},
    };
    for (bool stored : {false, true})
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(stored ? "stored clips" : "clips of curve records");
        float travelled[2] = {0.0f, 0.0f};
        for (bool stabilise : {false, true})
        {
            Figure figure = MakeFigure(stabilise ? "Steady" : "Loose", 1.0f, 1.0f);
            AnimationClip& first = feet(stored, "Stand", 0.0f, 0.0f);
            AnimationClip& second = feet(stored, "Second", c.secondFrom, c.secondTo);
            TestState blend{"Blend", 0};
            BlendByMix(blend);
            blend.footIK = true;
            blend.loop = false;
            figure.animator->SetRuntimeAnimatorController(
                MakeController("Humanoid", {{"Mix", kFloatType, c.mixBefore}}, {TestLayer{"Base Layer", {blend}, {}}}, {&first, &second}));
            ASSERT_TRUE(figure.animator->Prepare());
            figure.animator->SetStabilizeFeet(stabilise);
            figure.animator->UpdateWithDelta(0.0f);
            figure.animator->UpdateWithDelta(0.1f);
            figure.animator->UpdateWithDelta(0.1f);
            const float start = BonePosition(figure, human::kLeftFoot).z;
            ASSERT_EQ(kParameterMatchesType, figure.animator->SetFloat((int)Hash("Mix"), c.mixAfter));
            for (int frame = 0; frame < 3; ++frame)
                figure.animator->UpdateWithDelta(0.1f);
            travelled[stabilise ? 1 : 0] = BonePosition(figure, human::kLeftFoot).z - start;
            DestroyObjectHighLevel(figure.top);
        }
        EXPECT_GT(travelled[0], 0.05f) << "the pose moves the foot";
        if (c.follows)
            EXPECT_GT(travelled[1], 0.8f * travelled[0]) << "free " << travelled[0] << ", stabilised " << travelled[1];
        else
            EXPECT_LT(travelled[1], 0.2f * travelled[0]) << "free " << travelled[0] << ", stabilised " << travelled[1];
    }
}

// A looping walk of one metre (normalised) a second walks on at the same pace across ten loops:
// every step of 0.3 s moves the avatar 0.3 times its human scale forward, the steps that wrap the
// clip included.
TEST_F(AnimatorHumanoidTest, ALoopingRootMotionClipWalksOnAcrossItsLoops)
{
    Figure figure = MakeFigure("Walker", 1.0f, 1.0f);
    AnimationClip& walk = MuscleClip("Walk", {}, 1.0f);
    AddCurve(walk, "MotionT.z", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AddCurve(walk, "MotionQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    AddCurve(walk, "RootT.z", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    walk.ClipWasModified();
    figure.animator->SetApplyRootMotion(true);
    Play(figure, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}}, {&walk});
    const float scale = figure.animator->GetHumanScale();
    Transform& root = TransformOf(*figure.top);
    const int steps = 34;   // 10.2 s: ten loops
    for (int step = 1; step <= steps; ++step)
    {
        const float before = root.GetPosition().z;
        figure.animator->UpdateWithDelta(0.3f);
        EXPECT_NEAR(0.3f * scale, root.GetPosition().z - before, 1e-3f) << "step " << step;
        EXPECT_NEAR(scale, figure.animator->GetVelocity().z, 1e-2f) << "step " << step;
    }
    EXPECT_NEAR(0.3f * steps * scale, root.GetPosition().z, 1e-2f);
    // The body stays over the avatar: its place in the motion's frame does not change.
    EXPECT_NEAR(root.GetPosition().z, figure.animator->GetBodyPosition().z, 1e-2f);
}

// The same figure twice, one with its hierarchy optimised away but its hands, a foot and the head
// exposed: the exposed transforms stand where the full figure's bones do, bone for bone, and
// stand for their bones.
TEST_F(AnimatorHumanoidTest, AnOptimisedHumanoidPosesItsExposedBonesAsTheFullFigure)
{
    const std::vector<std::pair<std::string, float>> muscles = {{"Left Upper Leg Front-Back", 0.4f}, {"Right Lower Leg Stretch", -0.3f},
                                                                 {"Spine Front-Back", 0.2f},          {"Left Arm Down-Up", -0.5f},
                                                                 {"Right Forearm Stretch", 0.35f},    {"Head Turn Left-Right", 0.25f},
                                                                 {"Left Hand Down-Up", 0.3f}};
    const int bones[] = {human::kLeftHand, human::kRightHand, human::kRightFoot, human::kHead};
    Figure full = MakeFigure("Full", 1.0f, 1.0f);
    Figure optimised = MakeFigure("Optimised", 1.0f, 1.0f);
    std::vector<std::string> exposed;
    for (int bone : bones)
        exposed.push_back(NameOfBone(bone));
    OptimizeTransformHierarchy(*optimised.top, exposed.data(), exposed.size());
    ASSERT_FALSE(optimised.animator->GetHasTransformHierarchy());
    TransformOf(*full.top).SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    for (Figure* figure : {&full, &optimised})
    {
        AnimationClip& pose = MuscleClip("Pose", muscles);
        AddCurve(pose, "RootT.x", {{0.0f, 0.1f}, {1.0f, 0.1f}});
        AddCurve(pose, "RootQ.y", {{0.0f, 0.1f}, {1.0f, 0.1f}});
        pose.ClipWasModified();
        Play(*figure, {TestLayer{"Base Layer", {{"Pose", 0}}, {}}}, {&pose});
        figure->animator->UpdateWithDelta(0.1f);
    }
    for (int bone : bones)
    {
        Transform* fullBone = full.animator->GetBoneTransform(bone);
        Transform* optimisedBone = optimised.animator->GetBoneTransform(bone);
        ASSERT_NE(nullptr, fullBone) << NameOfBone(bone);
        ASSERT_NE(nullptr, optimisedBone) << NameOfBone(bone);
        EXPECT_EQ(NameOfBone(bone), optimisedBone->GetGameObject().GetName());
        EXPECT_EQ(&TransformOf(*optimised.top), optimisedBone->GetParent()) << "exposed directly below the avatar root";
        const Vector3f a = fullBone->GetPosition(), b = optimisedBone->GetPosition();
        EXPECT_NEAR(a.x, b.x, 1e-4f) << NameOfBone(bone);
        EXPECT_NEAR(a.y, b.y, 1e-4f) << NameOfBone(bone);
        EXPECT_NEAR(a.z, b.z, 1e-4f) << NameOfBone(bone);
        const Quaternionf p = fullBone->GetRotation(), q = optimisedBone->GetRotation();
        EXPECT_NEAR(1.0f, std::fabs(p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w), 1e-5f) << NameOfBone(bone);
        EXPECT_TRUE(optimised.animator->IsBoneTransform(optimisedBone));
        EXPECT_TRUE(full.animator->IsBoneTransform(fullBone));
    }
    // The skeleton pose that skinning reads has the hand where the full figure's is.
    {
        const dizozud::animation::AvatarConstant& avatar = *optimised.avatar->GetAsset();
        const uint32_t id = dizozud::CRC32(NameOfBone(human::kLeftHand).c_str());
        int node = -1;
        for (uint32_t n = 0; n < avatar.m_SkeletonNameIDCount; ++n)
            if (avatar.m_SkeletonNameIDArray[n] == id)
                node = (int)n;
        ASSERT_GE(node, 0);
        Animator::AffinePose* toFree = nullptr;
        Animator::AffinePose* global = optimised.animator->GetGlobalSpaceSkeletonPose(&toFree);
        ASSERT_NE(nullptr, global);
        EXPECT_EQ(nullptr, toFree);
        const Vector3f hand = full.animator->GetBoneTransform(human::kLeftHand)->GetPosition();
        EXPECT_NEAR(hand.x, global->m_X[node].t.x, 1e-4f);
        EXPECT_NEAR(hand.y, global->m_X[node].t.y, 1e-4f);
        EXPECT_NEAR(hand.z, global->m_X[node].t.z, 1e-4f);
    }
    // The hand moved off its rest pose: the exposed bone follows the muscles, not the default.
    EXPECT_GT(std::fabs(optimised.animator->GetBoneTransform(human::kLeftHand)->GetPosition().y - 1.45f), 0.05f);
    EXPECT_FALSE(optimised.animator->IsBoneTransform(&TransformOf(*optimised.top)));
    EXPECT_FALSE(full.animator->IsBoneTransform(nullptr));
    EXPECT_EQ(nullptr, optimised.animator->GetBoneTransform(human::kLeftLowerArm)) << "not exposed";
    EXPECT_NEAR(full.animator->GetBodyPosition().x, optimised.animator->GetBodyPosition().x, 1e-5f);
}

// A curve on a component of a bone binds by the bone's path in the full figure; once the
// hierarchy is optimised away, on the exposed transform that stands for the bone, whose own path
// is now its name alone.
TEST_F(AnimatorHumanoidTest, ACurveOnABonesObjectFollowsTheBoneWhenItIsExposed)
{
    for (bool optimise : {false, true})
    {
        SCOPED_TRACE(optimise ? "optimised" : "full");
        Figure figure = MakeFigure(optimise ? "Optimised" : "Full", 1.0f, 1.0f);
        std::string path = NameOfBone(human::kLeftHand);
        for (int bone = humantrait::GetParent(human::kLeftHand); bone != -1; bone = humantrait::GetParent(bone))
            path = NameOfBone(bone) + "/" + path;
        if (optimise)
        {
            const std::string exposed = NameOfBone(human::kLeftHand);
            OptimizeTransformHierarchy(*figure.top, &exposed, 1);
            ASSERT_FALSE(figure.animator->GetHasTransformHierarchy());
        }
        const std::string now = optimise ? NameOfBone(human::kLeftHand) : path;
        Transform* bone = FindRelativeTransformWithPath(TransformOf(*figure.top), now.c_str(), false);
        ASSERT_NE(nullptr, bone);
        ASSERT_TRUE(bone->GetGameObject().IsActive());
        AnimationClip& pose = MuscleClip("Pose", {{"Spine Front-Back", 0.2f}});
        AnimationClip::FloatCurve hide;
        hide.path = path;
        hide.classID = CLASS_GameObject;
        hide.attribute = "m_IsActive";
        hide.curve.AddKey(KeyframeTpl<float>(0.0f, 0.0f));
        hide.curve.AddKey(KeyframeTpl<float>(1.0f, 0.0f));
        pose.GetFloatCurves().push_back(hide);
        pose.ClipWasModified();
        Play(figure, {TestLayer{"Base Layer", {{"Pose", 0}}, {}}}, {&pose});
        figure.animator->UpdateWithDelta(0.1f);
        EXPECT_FALSE(bone->GetGameObject().IsActive());
        DestroyObjectHighLevel(figure.top);
    }
}

// A script may destroy a bone of a playing figure, with or without its hierarchy: the figure
// plays on, the other bones posed as before, and the bone is no longer one of its bones.
TEST_F(AnimatorHumanoidTest, ABoneDestroyedDuringPlayLeavesTheFigurePlayingWithoutIt)
{
    for (const bool optimise : {false, true})
    {
        SCOPED_TRACE(optimise ? "optimised" : "with its hierarchy");
        Figure figure = MakeFigure(optimise ? "HandlessOptimised" : "Handless", 1.0f, 1.0f);
        if (optimise)
        {
            std::vector<std::string> exposed = {NameOfBone(human::kLeftHand), NameOfBone(human::kRightHand), NameOfBone(human::kHead)};
            OptimizeTransformHierarchy(*figure.top, exposed.data(), exposed.size());
            ASSERT_FALSE(figure.animator->GetHasTransformHierarchy());
        }
        AnimationClip& pose = MuscleClip("Pose", {{"Left Arm Down-Up", -0.5f}, {"Right Forearm Stretch", 0.35f}, {"Head Turn Left-Right", 0.25f}});
        Play(figure, {TestLayer{"Base Layer", {{"Pose", 0}}, {}}}, {&pose});
        figure.animator->UpdateWithDelta(0.1f);
        Transform* hand = figure.animator->GetBoneTransform(human::kLeftHand);
        ASSERT_NE(nullptr, hand);
        const Vector3f rightHand = BonePosition(figure, human::kRightHand);
        const Vector3f head = BonePosition(figure, human::kHead);
        DestroyObjectHighLevel(&hand->GetGameObject());
        for (int frame = 0; frame < 3; ++frame)
            figure.animator->UpdateWithDelta(0.1f);
        EXPECT_EQ(nullptr, figure.animator->GetBoneTransform(human::kLeftHand));
        EXPECT_NEAR(0.0f, Magnitude(BonePosition(figure, human::kRightHand) - rightHand), 1e-4f);
        EXPECT_NEAR(0.0f, Magnitude(BonePosition(figure, human::kHead) - head), 1e-4f);
        DestroyObjectHighLevel(figure.top);
    }
}

// A script's graph on a humanoid whose topology changed is bound again: first its bones go back to
// the pose they stood in when bound, bone for bone, before anything evaluates the new graph.
TEST_F(AnimatorHumanoidTest, ARebindingPutsTheBonesBackInTheirPoseOfWhenTheyWereBound)
{
    Figure figure = MakeFigure("Rebound", 1.0f, 1.0f);
    AnimationClip& pose = MuscleClip("Pose", {{"Left Upper Leg Front-Back", 0.4f}, {"Spine Front-Back", 0.3f}, {"Left Arm Down-Up", -0.5f}});
    std::vector<Transform*> bones;
    for (int bone = 0; bone < human::kLastBone; ++bone)
        if (Transform* t = FindTransformWithName(&TransformOf(*figure.top), NameOfBone(bone).c_str()))
            bones.push_back(t);
    ASSERT_EQ((size_t)human::kLastBone, bones.size());
    std::vector<std::pair<Vector3f, Quaternionf>> bound;
    for (Transform* t : bones)
        bound.emplace_back(t->GetLocalPosition(), t->GetLocalRotation());
    AnimationClipPlayable* clip = StoredClipPlayable(&pose);
    figure.animator->SetPlayable(clip);
    const Vector3f hand = BonePosition(figure, human::kLeftHand);
    figure.animator->UpdateWithDelta(0.1f);
    ASSERT_GT(Magnitude(BonePosition(figure, human::kLeftHand) - hand), 0.05f) << "the clip moved the arm";
    figure.animator->PostProcessTopologyChangeMultithreaded(FrameData(), clip, 0);
    figure.animator->FollowPlayedGraph(clip);
    for (size_t i = 0; i < bones.size(); ++i)
    {
        const std::string name = bones[i]->GetGameObject().GetName();
        const Vector3f p = bones[i]->GetLocalPosition();
        EXPECT_NEAR(bound[i].first.x, p.x, 1e-6f) << name;
        EXPECT_NEAR(bound[i].first.y, p.y, 1e-6f) << name;
        EXPECT_NEAR(bound[i].first.z, p.z, 1e-6f) << name;
        EXPECT_NEAR(1.0f, std::fabs(Dot(bound[i].second, bones[i]->GetLocalRotation())), 1e-6f) << name;
    }
    EXPECT_NEAR(0.0f, Magnitude(BonePosition(figure, human::kLeftHand) - hand), 1e-5f) << "told: the world place follows";
    figure.animator->SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(clip);
}

// The avatar's data outlives a rebinding of the script's graph: what scripts set on its input
// reads back the same afterwards, whether the graph's topology changed or another graph plays.
TEST_F(AnimatorHumanoidTest, ARebindingKeepsWhatScriptsSetOnTheAvatar)
{
    Figure figure = MakeFigure("Kept", 1.0f, 1.0f);
    AnimationClip& pose = MuscleClip("Pose", {{"Spine Front-Back", 0.3f}});
    AnimationClipPlayable* clip = StoredClipPlayable(&pose);
    AnimationClipPlayable* other = StoredClipPlayable(&pose);
    figure.animator->SetPlayable(clip);
    figure.animator->UpdateWithDelta(0.1f);
    figure.animator->SetLayersAffectMassCenter(true);
    figure.animator->SetFeetPivotActive(0.25f);
    figure.animator->SetStabilizeFeet(true);
    const struct
    {
        const char* what;
        AnimationClipPlayable* played;
        bool topologyChanged;
    } steps[] = {{"the topology changed", clip, true}, {"another graph", other, false}};
    for (const auto& step : steps)
    {
        if (step.topologyChanged)
            figure.animator->PostProcessTopologyChangeMultithreaded(FrameData(), step.played, 0);
        figure.animator->FollowPlayedGraph(step.played);
        ASSERT_TRUE(figure.animator->IsInitialized()) << step.what;
        EXPECT_TRUE(figure.animator->GetLayersAffectMassCenter()) << step.what;
        EXPECT_EQ(0.25f, figure.animator->GetFeetPivotActive()) << step.what;
        EXPECT_TRUE(figure.animator->GetStabilizeFeet()) << step.what;
    }
    figure.animator->SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(clip);
    DestroyAnimationPlayableRecursive(other);
}

// Until the new graph evaluates, an optimised humanoid bound again hands skinning its skeleton in
// the avatar's default pose, not the new binding's pose of nothing evaluated.
TEST_F(AnimatorHumanoidTest, AnOptimisedHumanoidBoundAgainHandsOutItsDefaultPoseUntilItEvaluates)
{
    Figure figure = MakeFigure("ReboundOptimised", 1.0f, 1.0f);
    std::vector<std::string> exposed = {NameOfBone(human::kLeftHand)};
    OptimizeTransformHierarchy(*figure.top, exposed.data(), exposed.size());
    ASSERT_FALSE(figure.animator->GetHasTransformHierarchy());
    AnimationClip& pose = MuscleClip("Pose", {{"Left Arm Down-Up", -0.5f}});
    AnimationClipPlayable* clip = StoredClipPlayable(&pose);
    AnimationClipPlayable* other = StoredClipPlayable(&pose);
    figure.animator->SetPlayable(clip);
    figure.animator->UpdateWithDelta(0.1f);
    const dizozud::animation::AvatarConstant& avatar = *figure.avatar->GetAsset();
    const uint32_t id = dizozud::CRC32(NameOfBone(human::kLeftHand).c_str());
    int node = -1;
    for (uint32_t n = 0; n < avatar.m_SkeletonNameIDCount; ++n)
        if (avatar.m_SkeletonNameIDArray[n] == id)
            node = (int)n;
    ASSERT_GE(node, 0);
    figure.animator->FollowPlayedGraph(other);
    ASSERT_TRUE(figure.animator->IsInitialized());
    Animator::AffinePose* toFree = nullptr;
    Animator::AffinePose* global = figure.animator->GetGlobalSpaceSkeletonPose(&toFree);
    ASSERT_NE(nullptr, global);
    const dizozud::skeleton::SkeletonPose& defaults = *avatar.m_DefaultPose;
    math::trsX expected = defaults.m_X[node];
    for (int32_t parent = avatar.m_AvatarSkeleton->m_Node[node].m_ParentId; parent >= 0; parent = avatar.m_AvatarSkeleton->m_Node[parent].m_ParentId)
        expected = dizozud::skeleton::GlobalFromLocal(defaults.m_X[parent], expected);
    EXPECT_NEAR(expected.t.x, global->m_X[node].t.x, 1e-4f);
    EXPECT_NEAR(expected.t.y, global->m_X[node].t.y, 1e-4f);
    EXPECT_NEAR(expected.t.z, global->m_X[node].t.z, 1e-4f);
    if (toFree != nullptr)
        Animator::FreeGlobalSpaceSkeletonPose(toFree);
    figure.animator->SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(clip);
    DestroyAnimationPlayableRecursive(other);
    DestroyObjectHighLevel(figure.top);
}

// An avatar rebuilt under a playing animator reaches it: rebuilt generic from the same rig, the
// muscle clip no longer bends the spine (a bone put straight stays straight), and the animator
// has no body to report; the data built for the old constant are gone with it.
TEST_F(AnimatorHumanoidTest, AnAvatarRebuiltUnderAnAnimatorIsTheOneItPlays)
{
    Figure figure = MakeFigure("Rebuilt", 1.0f, 1.0f);
    Transform* spine = PlayBentSpine(figure);
    ASSERT_NE(nullptr, spine);
    ASSERT_GT(figure.animator->GetBodyPosition().y, 0.5f);

    HumanDescription none;
    AvatarBuilder::Options options;
    options.m_AvatarType = kGeneric;
    options.m_ReadTransform = true;
    ASSERT_EQ("", AvatarBuilder::BuildAvatar(*figure.avatar, *figure.top, false, none, options));
    EXPECT_FALSE(figure.avatar->IsHuman());
    EXPECT_FALSE(figure.animator->IsInitialized()) << "the avatar's change message dropped the data";

    spine->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    figure.animator->UpdateWithDelta(0.1f);
    EXPECT_TRUE(figure.animator->IsInitialized());
    EXPECT_FALSE(figure.animator->IsHuman());
    EXPECT_FLOAT_EQ(1.0f, spine->GetLocalRotation().w) << "no muscle reaches a generic rig";
    EXPECT_EQ(0.0f, figure.animator->GetBodyPosition().y);
}

// An avatar loaded again (its awake step after reading) tells the animators that use it: they
// drop what they built on its old data and bind to what was read at their next evaluation.
TEST_F(AnimatorHumanoidTest, AnAvatarLoadedAgainIsBoundAgain)
{
    Figure figure = MakeFigure("Reloaded", 1.0f, 1.0f);
    Transform* spine = PlayBentSpine(figure);
    ASSERT_NE(nullptr, spine);
    const Quaternionf bent = spine->GetLocalRotation();
    figure.avatar->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(figure.animator->IsInitialized());
    spine->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    figure.animator->UpdateWithDelta(0.1f);
    ASSERT_TRUE(figure.animator->IsHuman());
    EXPECT_NEAR(1.0f, std::fabs(Dot(bent, spine->GetLocalRotation())), 1e-5f) << "bound again, the clip bends the spine as before";
}

// A blend whose weights move slides the feet under the body: the pivot between the feet (its
// share 0.5, as neither foot moves in either clip) stood at (0, 0, 0) below the body when only the
// first clip played; half of each puts both feet at z 0.1, where they stood at their previous
// times too with these weights. The feet pivot moves the avatar by what the pivot slid, 0 - 0.1
// along z times the horizontal motion weight 1, in the avatar's units: -0.1 times the human
// scale. With the weights held, the pivot slides no more.
TEST_F(AnimatorHumanoidTest, AMovingBlendCorrectsTheRootByThePivotsSlideUnderTheFeet)
{
    Figure figure = MakeFigure("Shuffler", 1.0f, 1.0f);
    AnimationClipPlayable* back = StoredClipPlayable(&FeetAt("Back", 0.0f));
    AnimationClipPlayable* front = StoredClipPlayable(&FeetAt("Front", 0.2f));
    AnimationMixerPlayable* mixer = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
    Playable::Connect(back, mixer, -1, -1);
    Playable::Connect(front, mixer, -1, -1);
    mixer->SetInputWeight(0, 1.0f);
    mixer->SetInputWeight(1, 0.0f);
    figure.animator->SetPlayable(mixer);
    ASSERT_TRUE(figure.animator->IsHuman());
    figure.animator->UpdateWithDelta(0.1f);
    figure.animator->UpdateWithDelta(0.1f);
    const float scale = figure.animator->GetHumanScale();
    EXPECT_NEAR(0.0f, Magnitude(figure.animator->GetDeltaPosition()), 1e-5f) << "one clip: the feet stand";
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.5f);
    figure.animator->UpdateWithDelta(0.1f);
    EXPECT_NEAR(0.5f, figure.animator->GetPivotWeight(), 1e-5f);
    EXPECT_NEAR(0.0f, figure.animator->GetDeltaPosition().x, 1e-5f);
    EXPECT_NEAR(-0.1f * scale, figure.animator->GetDeltaPosition().z, 1e-4f);
    figure.animator->UpdateWithDelta(0.1f);
    EXPECT_NEAR(0.0f, Magnitude(figure.animator->GetDeltaPosition()), 1e-5f) << "the weights held: no slide";
    figure.animator->SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(mixer);
}

namespace
{
// Stands at the top of an animator's graph and counts how often the graph below is evaluated.
class EvaluationCounter : public AnimationPlayable
{
public:
    void Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch& scratch) const override
    {
        ++evaluations;
        AnimationPlayable::Evaluate(bindings, out, scratch);
    }
    mutable int evaluations = 0;
};
}

// Where the feet stood at the clips' previous times comes with each clip's motion, blended as the
// rest of it: the feet pivot of a blend that slides the feet needs no second pass over the graph
// at the previous times. Each update evaluates the graph once, and the pivot still corrects the
// root by the slide (-0.1 along z times the human scale, as above).
TEST_F(AnimatorHumanoidTest, AMovingBlendsFeetPivotEvaluatesTheGraphOncePerUpdate)
{
    Figure figure = MakeFigure("Counter", 1.0f, 1.0f);
    AnimationClipPlayable* back = StoredClipPlayable(&FeetAt("Back", 0.0f));
    AnimationClipPlayable* front = StoredClipPlayable(&FeetAt("Front", 0.2f));
    AnimationMixerPlayable* mixer = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
    EvaluationCounter* counter = DERUD_NEW(EvaluationCounter, kMemDirector)();
    Playable::Connect(back, mixer, -1, -1);
    Playable::Connect(front, mixer, -1, -1);
    Playable::Connect(mixer, counter, -1, -1);
    mixer->SetInputWeight(0, 1.0f);
    mixer->SetInputWeight(1, 0.0f);
    figure.animator->SetPlayable(counter);
    ASSERT_TRUE(figure.animator->IsHuman());
    figure.animator->UpdateWithDelta(0.1f);
    figure.animator->UpdateWithDelta(0.1f);
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.5f);
    const int before = counter->evaluations;
    figure.animator->UpdateWithDelta(0.1f);
    EXPECT_EQ(1, counter->evaluations - before);
    EXPECT_NEAR(-0.1f * figure.animator->GetHumanScale(), figure.animator->GetDeltaPosition().z, 1e-4f);
    figure.animator->SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(counter);
}

// Feet that walk on with the clip slide nothing under the body; a paused clip makes no step, so
// its feet stood where they stand and the avatar stays.
TEST_F(AnimatorHumanoidTest, APausedClipsFeetStandWhereTheyStood)
{
    Figure figure = MakeFigure("Pauser", 1.0f, 1.0f);
    AnimationClip& step = CurveClip("Step", {{"LeftFootT.x", {{0.0f, -0.1f}, {1.0f, -0.1f}}},
                                             {"LeftFootT.z", {{0.0f, 0.0f}, {1.0f, 1.0f}}},
                                             {"RightFootT.x", {{0.0f, 0.1f}, {1.0f, 0.1f}}},
                                             {"RightFootT.z", {{0.0f, 0.0f}, {1.0f, 1.0f}}},
                                             {"RootT.y", {{0.0f, 1.0f}, {1.0f, 1.0f}}},
                                             {"RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}}});
    AnimationClipPlayable* clip = StoredClipPlayable(&step);
    figure.animator->SetPlayable(clip);
    for (bool playing : {true, true, true, false, false})
    {
        SCOPED_TRACE(playing ? "playing" : "paused");
        clip->SetPlayState(playing ? kPlayStatePlaying : kPlayStatePaused);
        figure.animator->UpdateWithDelta(0.1f);
        EXPECT_NEAR(0.0f, Magnitude(figure.animator->GetDeltaPosition()), 1e-5f);
    }
    EXPECT_NEAR(0.3f, clip->GetTime(), 1e-6);
    figure.animator->SetPlayable(nullptr);
    DestroyAnimationPlayableRecursive(clip);
}

// The same across a transition: each step the feet stood at 0.2 w at their previous times with
// this step's weight w of the second state, and the pivot at 0.2 w' the step before, so the avatar
// moves by -0.2 (w - w') along z, times the human scale.
TEST_F(AnimatorHumanoidTest, ATransitionCorrectsTheRootByThePivotsSlideUnderTheFeet)
{
    Figure figure = MakeFigure("Stepper", 1.0f, 1.0f);
    AnimationClip& back = FeetAt("Back", 0.0f);
    AnimationClip& front = FeetAt("Front", 0.2f);
    TestLayer layer{"Base Layer", {{"Back", 0}, {"Front", 1}}, {{0, 1, "Go", kConditionModeIf, 0.4f}}};
    figure.animator->SetRuntimeAnimatorController(MakeController("Stepper", {{"Go", kTriggerType}}, {layer}, {&back, &front}));
    ASSERT_TRUE(figure.animator->Prepare());
    figure.animator->UpdateWithDelta(0.0f);
    figure.animator->UpdateWithDelta(0.1f);
    ASSERT_EQ(kParameterMatchesType, figure.animator->SetTrigger((int)Hash("Go")));
    const float scale = figure.animator->GetHumanScale();
    float before = 0.0f;
    bool moved = false;
    for (int frame = 0; frame < 8; ++frame)
    {
        figure.animator->UpdateWithDelta(0.1f);
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        AnimatorTransitionInfo transition{};
        float w = 1.0f;
        if (figure.animator->GetAnimatorTransitionInfo(0, transition))
            w = transition.normalizedTime < 0.0f ? 0.0f : (transition.normalizedTime > 1.0f ? 1.0f : transition.normalizedTime);
        else
        {
            AnimatorStateInfo current{};
            ASSERT_TRUE(figure.animator->GetAnimatorStateInfo(0, kCurrentState, current));
            w = current.nameHash == (int)Hash("Front") ? 1.0f : 0.0f;
        }
        EXPECT_NEAR(0.0f, figure.animator->GetDeltaPosition().x, 1e-5f);
        EXPECT_NEAR(-0.2f * (w - before) * scale, figure.animator->GetDeltaPosition().z, 1e-4f) << "from " << before << " to " << w;
        moved |= w > before;
        before = w;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(1.0f, before) << "the transition ended";
}

// The sole heights are the avatar's foot lengths below the ankles; a generic animator has none.
TEST_F(AnimatorHumanoidTest, TheFeetBottomHeightsAreTheAvatarsFootHeights)
{
    Figure figure = MakeFigure("Stander", 1.0f, 1.0f);
    const human::Human& h = *figure.avatar->GetAsset()->m_Human;
    EXPECT_EQ(human::HumanGetFootHeight(h, true), figure.animator->GetLeftFeetBottomHeight());
    EXPECT_EQ(human::HumanGetFootHeight(h, false), figure.animator->GetRightFeetBottomHeight());
    EXPECT_GT(figure.animator->GetLeftFeetBottomHeight(), 0.0f);
    Derud::GameObject& crate = NewObject("Crate");
    EXPECT_EQ(0.0f, AnimatorOf(crate).GetLeftFeetBottomHeight());
    EXPECT_EQ(0.0f, AnimatorOf(crate).GetRightFeetBottomHeight());
    EXPECT_EQ(0.0f, AnimatorOf(crate).GetGravityWeight());
    EXPECT_FALSE(AnimatorOf(crate).GetLayersAffectMassCenter());
    // A generic root moved by its clip's motion leaves gravity to the simulation.
    AnimationClip& slide = WalkingClip(PositionClip("Slide", "", {{0.0f, 0.0f}, {1.0f, 1.0f}}));
    AnimatorOf(crate).SetRuntimeAnimatorController(ButtonController(slide, slide));
    AnimatorOf(crate).UpdateWithDelta(0.1f);
    EXPECT_EQ(1.0f, AnimatorOf(crate).GetGravityWeight());
}
}

namespace
{
// A humanoid clip stored with its muscle clip alone, whose body moves by its root channels and
// which has no motion channels: dense curves of the body's place and turn and the feet's heights
// over one second (three frames), the body rising from 1 to 1.5 and walking 1 forward while the
// feet stay at the ground. The root settings of each case.
struct RootClipCase
{
    const char* name;
    bool heightFromFeet;
    float orientationOffsetY;
    float level;
    bool keepOriginalPositionY;
};

muscletest::ClipMuscleConstant* BuildRootClip(memory::Allocator& allocator, const RootClipCase& c)
{
    using namespace dizozud::animation;
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    constant->m_Clip.Set(clip);
    clip->m_Binding.Set(allocator.Construct<ValueArrayConstant>());
    clip->m_DenseClip.m_FrameCount = 3;
    clip->m_DenseClip.m_CurveCount = 9;
    clip->m_DenseClip.m_SampleRate = 2.0f;
    muscletest::SetArray<float>(allocator, clip->m_DenseClip.m_SampleArraySize, clip->m_DenseClip.m_SampleArray,
                                {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f, -1.0f,
                                 0.0f, 1.25f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, -1.25f, -1.25f,
                                 0.0f, 1.5f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, -1.5f, -1.5f});
    // RootT.x to RootQ.w, then the feet goals' heights.
    for (int channel = 7; channel <= 13; ++channel)
        constant->m_IndexArray[channel] = channel - 7;
    constant->m_IndexArray[15] = 7;
    constant->m_IndexArray[22] = 8;
    muscletest::SetArray<ValueDelta>(allocator, constant->m_ValueArrayDeltaCount, constant->m_ValueArrayDelta,
                                     {ValueDelta{0.0f, 0.0f}, ValueDelta{1.0f, 1.5f}, ValueDelta{0.0f, 1.0f}, ValueDelta{0.0f, 0.0f},
                                      ValueDelta{0.0f, 0.0f}, ValueDelta{0.0f, 0.0f}, ValueDelta{1.0f, 1.0f}, ValueDelta{-1.0f, -1.5f},
                                      ValueDelta{-1.0f, -1.5f}});
    // One loop moves the body by (0, 0.5, 1) and the feet by (0, -0.5, 0) from the body.
    constant->m_DeltaPose.m_RootX.t = math::float4(0.0f, -0.5f, -1.0f, 0.0f);
    constant->m_DeltaPose.m_GoalArray[0].m_X.t = math::float4(0.0f, 0.5f, 0.0f, 0.0f);
    constant->m_DeltaPose.m_GoalArray[1].m_X.t = math::float4(0.0f, 0.5f, 0.0f, 0.0f);
    constant->m_StartX.t = math::float4(0.0f, 1.0f, 0.0f, 0.0f);
    constant->m_LeftFootStartX.t = math::float4(0.0f, -1.0f, 0.0f, 0.0f);
    constant->m_RightFootStartX.t = math::float4(0.0f, -1.0f, 0.0f, 0.0f);
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = 1.0f;
    constant->m_LoopTime = true;
    constant->m_HeightFromFeet = c.heightFromFeet;
    constant->m_OrientationOffsetY = c.orientationOffsetY;
    constant->m_Level = c.level;
    constant->m_KeepOriginalPositionY = c.keepOriginalPositionY;
    return constant;
}

// Played by a humanoid animator with root motion, each step moves the figure by what the
// kernel's muscle clip evaluation called alone gives for that step: the change of its motion
// transform (the root's heading, placed by the case's root settings) from the previous time to
// the present one, across the loop's end by the loop its loop pose holds, in the avatar's frame
// times the human scale. The feet keep the height of the figure whose height comes from them;
// another rises with its body.
TEST_F(AnimatorHumanoidTest, AStoredClipMovedByItsRootMovesTheFigureAsTheKernelEvaluatesIt)
{
    const RootClipCase cases[] = {
        {"plain", false, 0.0f, 0.0f, false},
        {"height from the feet", true, 0.0f, 0.0f, false},
        {"orientation offset", false, 90.0f, 0.0f, false},
        {"level kept at the start's height", false, 0.0f, 0.25f, true},
    };
    for (const RootClipCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Figure figure = MakeFigure("Walker", 1.0f, 1.0f);
        AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
        walk.SetName("Walk");
        const std::vector<VuzerAroved::Animation::GenericBinding> bindings = HumanChannelBindings(
            {"RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w", "LeftFootT.y", "RightFootT.y"});
        ASSERT_NE(nullptr, StoreMuscleClip(walk, [&](memory::Allocator& allocator) { return BuildRootClip(allocator, c); }, bindings));
        ASSERT_TRUE(walk.PlaysFromMuscleClip());
        figure.animator->SetApplyRootMotion(true);
        Play(figure, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}}, {&walk});
        const float scale = figure.animator->GetHumanScale();

        const animation::ClipMuscleConstant& muscle = *walk.GetRuntimeAsset();
        memory::DizozudAllocator allocator(kMemAnimation);
        animation::ClipMemory* clipMemory = animation::CreateClipMemory(*muscle.m_Clip, 9, allocator);
        animation::ClipOutput* output = animation::CreateClipOutput(*muscle.m_Clip, allocator);
        math::trsX rootInMotion;
        // The step's motion from `previous` to `time` (normalised times, not wrapped).
        const auto kernelStep = [&](float previous, float time) {
            animation::ClipInput clipInput;
            clipInput.m_Time = std::fmod(time, 1.0f);
            animation::EvaluateClip(*muscle.m_Clip, clipInput, *clipMemory, *output);
            animation::ClipMuscleInput input;
            input.m_Time = time;
            input.m_PreviousTime = previous;
            animation::MotionOutput motion;
            human::HumanPose pose;
            animation::EvaluateClipMusclePrevTime(muscle, input, motion, *clipMemory);
            animation::EvaluateClipMuscle(muscle, input, output->m_Values, motion, pose, *clipMemory);
            rootInMotion = pose.m_RootX;
            return animation::MotionOutputGetDeltaPosition(motion);
        };
        Transform& top = TransformOf(*figure.top);
        float rise = 0.0f;
        for (int step = 1; step <= 12; ++step)
        {
            const float time = 0.125f * (float)step;
            const Vector3f before = top.GetPosition();
            figure.animator->UpdateWithDelta(0.125f);
            const math::float4 change = kernelStep(time - 0.125f, time);
            const Vector3f moved = top.GetPosition() - before;
            EXPECT_NEAR(change.x * scale, moved.x, 1e-4f) << time;
            EXPECT_NEAR(change.y * scale, moved.y, 1e-4f) << time;
            EXPECT_NEAR(change.z * scale, moved.z, 1e-4f) << time;
            EXPECT_GT(std::fabs(moved.x) + std::fabs(moved.z), 0.05f * scale) << "the figure walks";
            // The body stands over the figure where the kernel's pose puts the root in the motion's
            // frame: the level and the kept start height place it, the feet lift it.
            EXPECT_NEAR(rootInMotion.t.y * scale, figure.animator->GetBodyPosition().y - top.GetPosition().y, 1e-4f) << time;
            rise += moved.y;
        }
        EXPECT_NEAR(c.heightFromFeet ? 0.0f : 0.75f * scale, rise, 1e-3f);
        animation::DestroyClipMemory(clipMemory, allocator);
        animation::DestroyClipOutput(output, allocator);
        DestroyObjectHighLevel(figure.top);
    }
}
}

namespace
{
// A humanoid clip stored with its muscle clip alone whose figure moves by its motion channels:
// over one second (three dense frames) the motion walks 1 forward and 0.5 aside while turning
// 15 degrees about y, the body riding 1 above it.
muscletest::ClipMuscleConstant* BuildMotionClip(memory::Allocator& allocator)
{
    using namespace dizozud::animation;
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    constant->m_Clip.Set(clip);
    clip->m_Binding.Set(allocator.Construct<ValueArrayConstant>());
    clip->m_DenseClip.m_FrameCount = 3;
    clip->m_DenseClip.m_CurveCount = 14;
    clip->m_DenseClip.m_SampleRate = 2.0f;
    // Half angles of 7.5 and 15 degrees.
    const float s1 = std::sin(0.0654498f), c1 = std::cos(0.0654498f);
    const float s2 = std::sin(0.1308997f), c2 = std::cos(0.1308997f);
    muscletest::SetArray<float>(allocator, clip->m_DenseClip.m_SampleArraySize, clip->m_DenseClip.m_SampleArray,
                                {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                                 0.25f, 0.0f, 0.5f, 0.0f, s1, 0.0f, c1, 0.25f, 1.0f, 0.5f, 0.0f, s1, 0.0f, c1,
                                 0.5f, 0.0f, 1.0f, 0.0f, s2, 0.0f, c2, 0.5f, 1.0f, 1.0f, 0.0f, s2, 0.0f, c2});
    for (int channel = 0; channel < 14; ++channel)
        constant->m_IndexArray[channel] = channel;
    // Each curve from its first frame to its last.
    muscletest::SetArray<ValueDelta>(allocator, constant->m_ValueArrayDeltaCount, constant->m_ValueArrayDelta,
                                     {ValueDelta{0.0f, 0.5f}, ValueDelta{0.0f, 0.0f}, ValueDelta{0.0f, 1.0f}, ValueDelta{0.0f, 0.0f},
                                      ValueDelta{0.0f, s2}, ValueDelta{0.0f, 0.0f}, ValueDelta{1.0f, c2}, ValueDelta{0.0f, 0.5f},
                                      ValueDelta{1.0f, 1.0f}, ValueDelta{0.0f, 1.0f}, ValueDelta{0.0f, 0.0f}, ValueDelta{0.0f, s2},
                                      ValueDelta{0.0f, 0.0f}, ValueDelta{1.0f, c2}});
    constant->m_StartX.t = math::float4(0.0f, 1.0f, 0.0f, 0.0f);
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = 1.0f;
    constant->m_LoopTime = true;
    return constant;
}

// Played by a humanoid animator with root motion, each step (wrap after wrap) moves and turns the
// figure by the delta the kernel's muscle clip evaluation called alone gives for that step, in the
// avatar's frame times the human scale: the humanoid's own road of a motion-family clip.
TEST_F(AnimatorHumanoidTest, AStoredClipMovedByItsMotionMovesTheFigureAsTheKernelEvaluatesIt)
{
    Figure figure = MakeFigure("Walker", 1.0f, 1.0f);
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    const std::vector<VuzerAroved::Animation::GenericBinding> bindings = HumanChannelBindings(kMotionAndRootChannels);
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionClip, bindings));
    ASSERT_TRUE(walk.PlaysFromMuscleClip());
    figure.animator->SetApplyRootMotion(true);
    Play(figure, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}}, {&walk});
    ExpectStepsMoveAsTheKernel(figure, *walk.GetRuntimeAsset(), 12, 0.3f, false, 0.0f);
}

using AnimatorHumanoidClockTest = AnimatorClockTestOf<AnimatorHumanoidTest>;

// Whatever makes the clip's time run faster (the animator's speed, a speed parameter, the state's
// speed, a script playable's own speed) makes the figure walk faster, as far as the clip walks
// in that time: through the player loop's frames, it stands at every frame exactly where the
// clip played at speed 1 over the same clip time puts a figure like it.
TEST_F(AnimatorHumanoidClockTest, TheFigureWalksAsFarAsTheClipWhateverSpeedsItsTime)
{
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionClip, HumanChannelBindings(kMotionAndRootChannels)));
    for (const ClipSpeedCase& c : ClipSpeedCases())
    {
        SCOPED_TRACE(c.name);
        Figure walker = MakeFigure("Walker", 1.0f, 1.0f);
        Figure reference = MakeFigure("Reference", 1.0f, 1.0f);
        walker.animator->SetApplyRootMotion(true);
        AnimationClipPlayable* played = PlayAtSpeed(*walker.animator, walk, c);
        reference.animator->SetApplyRootMotion(true);
        reference.animator->SetRuntimeAnimatorController(MakeController("Walker", {}, {{"Base Layer", {{"Walk", 0}}, {}}}, {&walk}));
        ExpectWalksAsFarAsItsClip([&](double seconds) { Frame(seconds); return m_Time->GetDeltaTime(); }, *reference.animator,
                                  TransformOf(*walker.top), TransformOf(*reference.top), c.clipSpeed);
        StopPlayingAtSpeed(*walker.animator, played);
        DestroyObjectHighLevel(walker.top);
        DestroyObjectHighLevel(reference.top);
    }
}

// The motion clip above leaning forward (its motion's rotation about x) and rising 0.2 over its
// second, with its loop's height baked into its pose: the kernel keeps of its delta the turn about
// y and the shift along the ground.
muscletest::ClipMuscleConstant* BuildLeaningRisingMotionClip(memory::Allocator& allocator)
{
    muscletest::ClipMuscleConstant* constant = BuildMotionClip(allocator);
    dizozud::animation::Clip& clip = *constant->m_Clip;
    for (int frame = 0; frame < 3; ++frame)
    {
        clip.m_DenseClip.m_SampleArray[14 * frame + 1] = 0.1f * (float)frame;    // MotionT.y
        clip.m_DenseClip.m_SampleArray[14 * frame + 3] = 0.05f * (float)frame;   // MotionQ.x
    }
    constant->m_ValueArrayDelta[1].m_Stop = 0.2f;
    constant->m_ValueArrayDelta[3].m_Stop = 0.1f;
    constant->m_LoopBlendPositionY = true;
    return constant;
}

// Such a clip moves the figure as the kernel's evaluation of it alone does: along the ground and
// about y only, neither rising nor leaning.
TEST_F(AnimatorHumanoidTest, AStoredClipWithBodyCurvesMovesTheFigureOnlyAsItsDeltaIsKept)
{
    Figure figure = MakeFigure("Walker", 1.0f, 1.0f);
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    const std::vector<VuzerAroved::Animation::GenericBinding> bindings = HumanChannelBindings(kMotionAndRootChannels);
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildLeaningRisingMotionClip, bindings));
    figure.animator->SetApplyRootMotion(true);
    Play(figure, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}}, {&walk});
    const float height = TransformOf(*figure.top).GetPosition().y;
    ExpectStepsMoveAsTheKernel(figure, *walk.GetRuntimeAsset(), 6, 0.3f, false, 0.0f);
    EXPECT_NEAR(height, TransformOf(*figure.top).GetPosition().y, 1e-4f) << "the figure does not rise";
}

// A blend tree plays a quarter of the riser above over the walk: each clip's delta is reduced as
// its own settings ask before the blend, so the figure walks and turns by the weighted deltas
// the kernel's evaluation of each clip alone gives, and never rises, however much of the riser
// the blend takes.
TEST_F(AnimatorHumanoidTest, ABlendMovesTheFigureByEachClipsDeltaAsItsOwnSettingsReduceIt)
{
    Figure figure = MakeFigure("Walker", 1.0f, 1.0f);
    const std::vector<VuzerAroved::Animation::GenericBinding> bindings = HumanChannelBindings(kMotionAndRootChannels);
    AnimationClip& walk = *CreateObjectFromCode<AnimationClip>();
    walk.SetName("Walk");
    ASSERT_NE(nullptr, StoreMuscleClip(walk, BuildMotionClip, bindings));
    AnimationClip& rise = *CreateObjectFromCode<AnimationClip>();
    rise.SetName("Rise");
    ASSERT_NE(nullptr, StoreMuscleClip(rise, BuildLeaningRisingMotionClip, bindings));
    figure.animator->SetApplyRootMotion(true);
    TestState blend{"Blend", 0};
    BlendByMix(blend);
    figure.animator->SetRuntimeAnimatorController(
        MakeController("Humanoid", {{"Mix", kFloatType, 0.25f}}, {TestLayer{"Base Layer", {blend}, {}}}, {&walk, &rise}));
    ASSERT_TRUE(figure.animator->Prepare());
    figure.animator->UpdateWithDelta(0.0f);
    const float scale = figure.animator->GetHumanScale();
    Transform& top = TransformOf(*figure.top);
    const float height = top.GetPosition().y;
    const float step = 0.3f;
    for (int i = 1; i <= 6; ++i)
    {
        const float time = step * (float)i;
        SCOPED_TRACE(time);
        const Vector3f before = top.GetPosition();
        const Quaternionf turnedBefore = top.GetRotation();
        figure.animator->UpdateWithDelta(step);
        const animation::MotionOutput walked = KernelStepMotion(*walk.GetRuntimeAsset(), time, step);
        const animation::MotionOutput rose = KernelStepMotion(*rise.GetRuntimeAsset(), time, step);
        const math::float4 shift =
            animation::MotionOutputGetDeltaPosition(walked) * 0.75f + animation::MotionOutputGetDeltaPosition(rose) * 0.25f;
        const Vector3f expected = RotateVectorByQuat(turnedBefore, Vector3f(shift.x, shift.y, shift.z) * scale);
        const Vector3f moved = top.GetPosition() - before;
        EXPECT_GT(Magnitude(expected), 0.1f * scale) << "the figure walks";
        EXPECT_NEAR(expected.x, moved.x, 1e-4f);
        EXPECT_NEAR(expected.y, moved.y, 1e-4f);
        EXPECT_NEAR(expected.z, moved.z, 1e-4f);
        animation::MotionOutput turn;
        turn.m_DeltaTime = step;
        turn.m_AngularVelocity = walked.m_AngularVelocity * 0.75f + rose.m_AngularVelocity * 0.25f;
        const math::float4 q = animation::MotionOutputGetDeltaRotation(turn);
        const Quaternionf turned = NormalizeSafe(turnedBefore * Quaternionf(q.x, q.y, q.z, q.w));
        EXPECT_NEAR(1.0f, std::fabs(Dot(turned, top.GetRotation())), 1e-5f);
    }
    EXPECT_NEAR(height, top.GetPosition().y, 1e-4f) << "the figure does not rise";
}

// A stored humanoid clip over one second (two dense frames) whose left foot goal steps forward and
// up on the body: moved by its motion channels (the body riding 1 above the motion) or by its body
// alone, walking 0.5 aside and 1 forward while turning 15 degrees about y.
muscletest::ClipMuscleConstant* BuildSteppingFoot(memory::Allocator& allocator, bool motionFamily)
{
    using namespace dizozud::animation;
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    constant->m_Clip.Set(clip);
    clip->m_Binding.Set(allocator.Construct<ValueArrayConstant>());
    const float s = std::sin(0.1308997f), c = std::cos(0.1308997f);
    // Channels: the motion's seven, the body's seven, LeftFootT and LeftFootQ.w.
    std::vector<int> channels = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20};
    std::vector<float> first = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, -0.1f, -0.9f, 0.05f, 1.0f};
    std::vector<float> last = {0.5f, 1.0f, 1.0f, 0.0f, s, 0.0f, c, -0.1f, -0.7f, 0.35f, 1.0f};
    if (motionFamily)
    {
        channels.insert(channels.begin(), {0, 1, 2, 3, 4, 5, 6});
        first.insert(first.begin(), {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
        last.insert(last.begin(), {0.5f, 0.0f, 1.0f, 0.0f, s, 0.0f, c});
    }
    const uint32_t count = (uint32_t)channels.size();
    clip->m_DenseClip.m_FrameCount = 2;
    clip->m_DenseClip.m_CurveCount = count;
    clip->m_DenseClip.m_SampleRate = 1.0f;
    float* samples = allocator.ConstructArray<float>(2 * count);
    ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        samples[i] = first[i];
        samples[count + i] = last[i];
        deltas[i] = ValueDelta{first[i], last[i]};
        constant->m_IndexArray[channels[i]] = (int32_t)i;
    }
    clip->m_DenseClip.m_SampleArray.Set(samples);
    clip->m_DenseClip.m_SampleArraySize = 2 * count;
    constant->m_ValueArrayDelta.Set(deltas);
    constant->m_ValueArrayDeltaCount = count;
    constant->m_StartX.t = math::float4(0.0f, 1.0f, 0.0f, 0.0f);
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = 1.0f;
    constant->m_LoopTime = true;
    return constant;
}

// The stepping foot stored into `clip`, its channels bound as the animator's curves.
animation::ClipMuscleConstant* StoreSteppingFoot(AnimationClip& clip, bool motionFamily)
{
    std::vector<const char*> names = {"RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w",
                                      "LeftFootT.x", "LeftFootT.y", "LeftFootT.z", "LeftFootQ.w"};
    if (motionFamily)
        names.insert(names.begin(), {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w"});
    const std::vector<VuzerAroved::Animation::GenericBinding> bindings = HumanChannelBindings(names);
    return StoreMuscleClip(clip, [&](memory::Allocator& allocator) { return BuildSteppingFoot(allocator, motionFamily); }, bindings);
}

// The kernel's match target of a stored clip's muscle evaluation (of a one-second clip) called
// alone at normalised time `time`, for `target` at `targetTime`: relative to the motion at `time`;
// mirrored and shifted by `cycleOffset` loops as given.
math::trsX KernelMatchTarget(const animation::ClipMuscleConstant& muscle, float time, float targetTime, int target, bool mirror = false,
                             float cycleOffset = 0.0f)
{
    memory::DizozudAllocator allocator(kMemAnimation);
    animation::ClipMemory* clipMemory = animation::CreateClipMemory(*muscle.m_Clip, (int32_t)animation::GetClipCurveCount(*muscle.m_Clip), allocator);
    animation::ClipOutput* output = animation::CreateClipOutput(*muscle.m_Clip, allocator);
    EXPECT_TRUE(clipMemory != nullptr && output != nullptr);
    if (clipMemory == nullptr || output == nullptr)
        return math::trsX();
    animation::ClipInput clipInput;
    clipInput.m_Time = std::fmod(time + cycleOffset, 1.0f);
    animation::EvaluateClip(*muscle.m_Clip, clipInput, *clipMemory, *output);
    animation::ClipMuscleInput input;
    input.m_Time = input.m_PreviousTime = time;
    input.m_TargetIndex = target;
    input.m_TargetTime = targetTime;
    input.m_Mirror = mirror;
    input.m_CycleOffset = cycleOffset;
    animation::MotionOutput motion;
    human::HumanPose pose;
    animation::EvaluateClipMusclePrevTime(muscle, input, motion, *clipMemory);
    animation::EvaluateClipMuscle(muscle, input, output->m_Values, motion, pose, *clipMemory);
    animation::DestroyClipMemory(clipMemory, allocator);
    animation::DestroyClipOutput(output, allocator);
    return motion.m_TargetX;
}

// Where the match window ends on an evaluation at exactly the target time, the left foot the
// animator puts on the match position is, in the figure's frame, the kernel's match target of the
// clip's muscle evaluation called alone at that time (the foot at the target time relative to the
// motion then), scaled by the human scale. Both for a clip moved by its motion channels and for
// one moved by its body; for a state shifted by a cycle offset and one played backward, the
// kernel's evaluation of the state's step with its offset and speed (which predicts the target
// with the step's pose and feet). A clip shifted back by its own offset reads the steps before
// the shifted time passes 0 from its loop's end, as the kernel does.
TEST_F(AnimatorHumanoidTest, TheMatchedFootIsTheKernelsMatchTargetAtTheTargetTime)
{
    struct Case
    {
        const char* name;
        bool motionFamily;
        float cycleOffset, speed;
        float clipCycleOffset = 0.0f;   // the clip's own, which may be negative
    };
    const Case cases[] = {
        {"motion channels", true, 0.0f, 1.0f},
        {"body", false, 0.0f, 1.0f},
        {"motion channels, a quarter cycle on", true, 0.25f, 1.0f},
        {"body, a quarter cycle on", false, 0.25f, 1.0f},
        {"body, backward", false, 0.0f, -1.0f},
        {"motion channels, backward a quarter cycle on", true, 0.25f, -1.0f},
        {"body, the clip a quarter cycle back", false, 0.0f, 1.0f, -0.25f},
        {"motion channels, the clip three quarters back", true, 0.0f, 1.0f, -0.75f},
        {"body, backward, the clip three quarters back", false, 0.0f, -1.0f, -0.75f},
        {"motion channels, backward, the clip a quarter back", true, 0.0f, -1.0f, -0.25f},
        {"body, half a cycle on, the clip three quarters back", false, 0.5f, 1.0f, -0.75f},
    };
    for (const Case& c : cases)
    {
        const bool motionFamily = c.motionFamily;
        SCOPED_TRACE(c.name);
        Figure figure = MakeFigure("Stepper", 1.0f, 1.0f);
        AnimationClip& step = *CreateObjectFromCode<AnimationClip>();
        step.SetName("Step");
        animation::ClipMuscleConstant* stored = StoreSteppingFoot(step, motionFamily);
        ASSERT_NE(nullptr, stored);
        stored->m_CycleOffset = c.clipCycleOffset;
        ASSERT_TRUE(step.PlaysFromMuscleClip());
        figure.animator->SetApplyRootMotion(true);
        TestState stepping{"Step", 0};
        stepping.cycleOffset = c.cycleOffset;
        stepping.speed = c.speed;
        Play(figure, {TestLayer{"Base Layer", {stepping}, {}}}, {&step});
        const float scale = figure.animator->GetHumanScale();
        const Vector3f match(3.0f, 0.5f, -2.0f);
        const MatchTargetWeightMask mask{Vector3f(1.0f, 1.0f, 1.0f), 0.0f};
        figure.animator->MatchTarget(match, Quaternionf(0, 0, 0, 1), 2, mask, 0.0f, 0.5f);
        ASSERT_TRUE(figure.animator->IsMatchingTarget());
        for (float delta : {0.1f, 0.1f, 0.1f})
            figure.animator->UpdateWithDelta(delta);
        EXPECT_TRUE(figure.animator->IsMatchingTarget());
        figure.animator->UpdateWithDelta(0.2f);
        AnimatorStateInfo info{};
        ASSERT_TRUE(figure.animator->GetAnimatorStateInfo(0, kCurrentState, info));
        ASSERT_NEAR(0.5f, info.normalizedTime, 1e-5f);
        EXPECT_FALSE(figure.animator->IsMatchingTarget());

        const animation::ClipMuscleConstant& muscle = *step.GetRuntimeAsset();
        memory::DizozudAllocator allocator(kMemAnimation);
        animation::ClipMemory* clipMemory = animation::CreateClipMemory(*muscle.m_Clip, 18, allocator);
        animation::ClipOutput* output = animation::CreateClipOutput(*muscle.m_Clip, allocator);
        ASSERT_TRUE(clipMemory != nullptr && output != nullptr);
        animation::ClipInput clipInput;
        const float shifted = 0.5f + c.cycleOffset + c.clipCycleOffset;
        const float fraction = shifted - std::floor(shifted);
        clipInput.m_Time = c.speed < 0.0f ? 1.0f - fraction : fraction;
        animation::EvaluateClip(*muscle.m_Clip, clipInput, *clipMemory, *output);
        animation::ClipMuscleInput input;
        input.m_Time = input.m_PreviousTime = 0.5f;
        input.m_TargetIndex = 2;
        input.m_TargetTime = 0.5f;
        input.m_CycleOffset = c.cycleOffset;
        input.m_Speed = c.speed;
        animation::MotionOutput motion;
        human::HumanPose pose;
        animation::EvaluateClipMusclePrevTime(muscle, input, motion, *clipMemory);
        animation::EvaluateClipMuscle(muscle, input, output->m_Values, motion, pose, *clipMemory);
        const math::trsX target = motion.m_TargetX;
        EXPECT_GT(std::fabs(target.t.z - pose.m_RootX.t.z), 0.1f) << "the foot stands off the body";
        Transform& top = TransformOf(*figure.top);
        const Vector3f foot = top.GetPosition() + RotateVectorByQuat(top.GetRotation(), Vector3f(target.t.x, target.t.y, target.t.z) * scale);
        EXPECT_NEAR(match.x, foot.x, 1e-4f);
        EXPECT_NEAR(match.y, foot.y, 1e-4f);
        EXPECT_NEAR(match.z, foot.z, 1e-4f);
        animation::DestroyClipMemory(clipMemory, allocator);
        animation::DestroyClipOutput(output, allocator);
        DestroyObjectHighLevel(figure.top);
    }
}

class AnimatorHumanoidMatchTest : public AnimatorHumanoidTest
{
protected:
    // The stepping foot stored with its muscle clip (`muscle`), and the clip to play: that one or,
    // with `curves`, one of curve records holding its channels; null when it could not be stored.
    AnimationClip* SteppingFootClip(bool motionFamily, bool curves, const animation::ClipMuscleConstant*& muscle)
    {
        AnimationClip& stored = *CreateObjectFromCode<AnimationClip>();
        stored.SetName("Step");
        if (StoreSteppingFoot(stored, motionFamily) == nullptr || !stored.PlaysFromMuscleClip())
            return nullptr;
        muscle = stored.GetRuntimeAsset();
        if (!curves)
            return &stored;
        AnimationClip& played = CurvesOfStoredClip("Step", *muscle);
        return played.PlaysFromMuscleClip() ? nullptr : &played;
    }

    // A figure moved by its root motion, playing `clip` as the base layer's one state.
    Figure RootMotionFigure(const char* name, AnimationClip* clip, const TestState& state = TestState{"Step", 0})
    {
        Figure figure = MakeFigure(name, 1.0f, 1.0f);
        figure.animator->SetApplyRootMotion(true);
        Play(figure, {TestLayer{"Base Layer", {state}, {}}}, {clip});
        return figure;
    }
};

// The stepping foot again, matched over the window [0.1, 0.5] of its state against a twin that
// plays the same clip unmatched: each step inside the window moves the matched figure by the
// same amount more than its twin (the error left at the target time, spread evenly over the
// steps), the step that reaches the target time by nothing more, and the foot stands on the match
// at the target time and not the step before. For clips stored with their muscle clip moved by
// their motion channels or by their body alone, and for a clip of curve records holding the
// stored motion clip's channels, whose foot the stored clip's kernel evaluation places. Blended
// (a quarter of the way) with a second clip of records whose foot stands `shift` aside on the
// body, the foot the clips predict is blended with it: it lands a quarter of the shift aside.
// Mirrored, the right foot matched is the clip's left foot, mirrored.
TEST_F(AnimatorHumanoidMatchTest, AMatchedFootIsCorrectedEvenlyOverTheWindowAndLandsAtTheTargetTime)
{
    struct Case
    {
        const char* name;
        bool motionFamily;
        bool curves;
        float shift;   // 0: no second clip
        bool mirror = false;
        int target = 2;   // mirrored, the right foot is the clip's left
    };
    const Case cases[] = {
        {"stored, motion channels", true, false, 0.0f},
        {"stored, body", false, false, 0.0f},
        {"curves, motion channels", true, true, 0.0f},
        {"stored blended with curves", true, false, 0.4f},
        {"curves blended with curves", true, true, 0.4f},
        {"stored, mirrored", true, false, 0.0f, true, 3},
        {"curves, mirrored", true, true, 0.0f, true, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const animation::ClipMuscleConstant* stored = nullptr;
        AnimationClip* played = SteppingFootClip(c.motionFamily, c.curves, stored);
        ASSERT_TRUE(played != nullptr);
        const animation::ClipMuscleConstant& muscle = *stored;

        Figure matched = MakeFigure("Matched", 1.0f, 1.0f);
        Figure twin = MakeFigure("Twin", 1.0f, 1.0f);
        // A mirrored state plays its clip half a loop on: half a loop more keeps the window within
        // one loop of the clip, a target being predicted within the loop it falls in.
        TestState state{"Step", 0};
        state.mirror = c.mirror;
        state.cycleOffset = c.mirror ? 0.5f : 0.0f;
        std::vector<AnimationClip*> clips{played};
        if (c.shift != 0.0f)
        {
            BlendByMix(state);
            clips.push_back(&CurvesOfStoredClip("Aside", muscle, c.shift));
        }
        for (Figure* figure : {&matched, &twin})
        {
            figure->animator->SetApplyRootMotion(true);
            figure->animator->SetRuntimeAnimatorController(
                MakeController("Humanoid", {{"Mix", kFloatType, 0.25f}}, {TestLayer{"Base Layer", {state}, {}}}, clips));
            ASSERT_TRUE(figure->animator->Prepare());
            figure->animator->UpdateWithDelta(0.0f);
        }
        const float scale = matched.animator->GetHumanScale();
        const Vector3f match(3.0f, 0.5f, -2.0f);
        const MatchTargetWeightMask mask{Vector3f(1.0f, 1.0f, 1.0f), 0.0f};
        matched.animator->MatchTarget(match, Quaternionf(0, 0, 0, 1), c.target, mask, 0.1f, 0.5f);
        ASSERT_TRUE(matched.animator->IsMatchingTarget());

        // The left foot in the figure's world at normalised time `time`: the kernel's match target
        // of the foot at that very time, relative to the motion then (the body does not turn on
        // the motion, so a foot shifted on the body is shifted as much on the motion).
        Transform& top = TransformOf(*matched.top);
        const auto footAt = [&](float time) {
            const math::float4 t = KernelMatchTarget(muscle, time, time, c.target, c.mirror, c.mirror ? 1.0f : 0.0f).t +
                                   math::float4(0.25f * c.shift, 0.0f, 0.0f, 0.0f);
            return top.GetPosition() + RotateVectorByQuat(top.GetRotation(), Vector3f(t.x, t.y, t.z) * scale);
        };

        std::vector<Vector3f> corrections;
        Vector3f matchedBefore = top.GetPosition(), twinBefore = TransformOf(*twin.top).GetPosition();
        Vector3f footBeforeTheEnd;
        for (int step = 1; step <= 5; ++step)
        {
            matched.animator->UpdateWithDelta(0.1f);
            twin.animator->UpdateWithDelta(0.1f);
            const Vector3f matchedNow = top.GetPosition(), twinNow = TransformOf(*twin.top).GetPosition();
            corrections.push_back((matchedNow - matchedBefore) - (twinNow - twinBefore));
            matchedBefore = matchedNow;
            twinBefore = twinNow;
            if (step == 4)
                footBeforeTheEnd = footAt(0.4f);
        }
        AnimatorStateInfo info{};
        ASSERT_TRUE(matched.animator->GetAnimatorStateInfo(0, kCurrentState, info));
        ASSERT_NEAR(0.5f, info.normalizedTime, 1e-5f);
        EXPECT_FALSE(matched.animator->IsMatchingTarget());

        EXPECT_GT(Magnitude(corrections[0]), 0.5f) << "the match moves the figure";
        for (int step = 2; step <= 4; ++step)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(corrections[0][axis], corrections[step - 1][axis], 1e-4f) << "step " << step << " axis " << axis;
        EXPECT_NEAR(0.0f, Magnitude(corrections[4]), 1e-4f) << "the step at the target time has nothing left to correct";
        const Vector3f foot = footAt(0.5f);
        EXPECT_NEAR(match.x, foot.x, 1e-4f);
        EXPECT_NEAR(match.y, foot.y, 1e-4f);
        EXPECT_NEAR(match.z, foot.z, 1e-4f);
        EXPECT_GT(Magnitude(footBeforeTheEnd - match), 0.05f) << "the foot reaches the match only at the target time";
        EXPECT_NEAR(0.0f, Magnitude(matched.animator->GetTargetPosition() - foot), 1e-4f)
            << "the match over, its target is still reported where the clips put it";
        DestroyObjectHighLevel(matched.top);
        DestroyObjectHighLevel(twin.top);
    }
}

// A mirrored state plays its clip half a loop on, mirrored: each step, across the loop's end as
// well, moves and turns the figure by the delta the kernel's muscle clip evaluation called alone
// gives for that step when mirrored with that cycle offset, in the avatar's frame times the human
// scale. For a clip stored with its muscle clip and one of curve records holding its channels.
TEST_F(AnimatorHumanoidMatchTest, AMirroredStateMovesTheFigureAsTheKernelMirrorsTheMotion)
{
    for (bool curves : {false, true})
    {
        SCOPED_TRACE(curves ? "curves" : "stored");
        const animation::ClipMuscleConstant* stored = nullptr;
        AnimationClip* walk = SteppingFootClip(true, curves, stored);
        ASSERT_TRUE(walk != nullptr);
        TestState state{"Step", 0};
        state.mirror = true;
        Figure figure = RootMotionFigure("Walker", walk, state);
        ExpectStepsMoveAsTheKernel(figure, *stored, 8, 0.3f, true, 0.5f);
        DestroyObjectHighLevel(figure.top);
    }
}

// Steps of 2.3 s cross two or three loops of the turning one-second walk at once: the figure moves
// by the loop's motion composed as many times, each loop walking on from where the one before it
// turned, as the kernel's evaluation does it. For a clip stored with its muscle clip and one of
// curve records holding its channels.
TEST_F(AnimatorHumanoidMatchTest, StepsAcrossSeveralLoopsOfATurningWalkMoveAsTheKernelComposesThem)
{
    for (bool curves : {false, true})
    {
        SCOPED_TRACE(curves ? "curves" : "stored");
        const animation::ClipMuscleConstant* stored = nullptr;
        AnimationClip* walk = SteppingFootClip(true, curves, stored);
        ASSERT_TRUE(walk != nullptr);
        Figure figure = RootMotionFigure("Walker", walk);
        ExpectStepsMoveAsTheKernel(figure, *stored, 3, 2.3f, false, 0.0f);
        DestroyObjectHighLevel(figure.top);
    }
}

// A layer over the stepping foot plays a copy whose foot stands 0.4 aside on the body: the foot
// the clips predict for the target a script sets is layered as the motion is, by the layer's
// weight where its body mask reaches the root, and not at all by a layer whose mask leaves the
// root out or by an additive layer.
TEST_F(AnimatorHumanoidMatchTest, APredictedTargetIsLayeredWhereTheLayersMaskReachesTheRoot)
{
    struct Case
    {
        const char* name;
        float weight;
        bool root;       // the layer's body mask has the root
        bool additive;
        float aside;     // the share of the shift the target takes
    };
    const Case cases[] = {
        {"whole layer", 1.0f, true, false, 1.0f},
        {"half a layer", 0.5f, true, false, 0.5f},
        {"a mask without the root", 1.0f, false, false, 0.0f},
        {"an additive layer", 1.0f, true, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const animation::ClipMuscleConstant* stored = nullptr;
        AnimationClip* step = SteppingFootClip(true, true, stored);
        ASSERT_TRUE(step != nullptr);
        const float shift = 0.4f;
        AnimationClip& aside = CurvesOfStoredClip("Aside", *stored, shift);
        TestLayer layer{"Aside Layer", {{"Aside", 1}}, {}};
        layer.defaultWeight = c.weight;
        layer.additive = c.additive;
        AnimatorController* controller =
            MakeController("Layered", {}, {TestLayer{"Base Layer", {{"Step", 0}}, {}}, layer}, {step, &aside});
        human::HumanPoseMask& body = controller->GetAsset()->m_LayerArray[1].Get()->m_BodyMask;
        body.set(0, c.root);
        Figure figure = MakeFigure("Stepper", 1.0f, 1.0f);
        figure.animator->SetApplyRootMotion(true);
        figure.animator->SetRuntimeAnimatorController(controller);
        ASSERT_TRUE(figure.animator->Prepare());
        figure.animator->UpdateWithDelta(0.0f);
        figure.animator->SetTarget(2, 0.5f);
        figure.animator->UpdateWithDelta(0.1f);
        const float scale = figure.animator->GetHumanScale();
        // The foot shifted on the body at 0.5, which has turned on the motion since 0.1 as the
        // body's own target (its heading, all the turn there is) says.
        const math::float4 turn = KernelMatchTarget(*stored, 0.1f, 0.5f, 0).q;
        const math::float4 t =
            KernelMatchTarget(*stored, 0.1f, 0.5f, 2).t + math::quatMulVec(turn, math::float4(c.aside * shift, 0.0f, 0.0f, 0.0f));
        Transform& top = TransformOf(*figure.top);
        const Vector3f expected = top.GetPosition() + RotateVectorByQuat(top.GetRotation(), Vector3f(t.x, t.y, t.z) * scale);
        const Vector3f reported = figure.animator->GetTargetPosition();
        EXPECT_NEAR(expected.x, reported.x, 1e-4f);
        EXPECT_NEAR(expected.y, reported.y, 1e-4f);
        EXPECT_NEAR(expected.z, reported.z, 1e-4f);
        DestroyObjectHighLevel(figure.top);
    }
}

// With no target asked for, each evaluation reports as the target where the clip's body stood at
// its start: the kernel's match target with no target time, relative to the motion at the present
// time, in the figure's world times the human scale. It is not the body where it stands now.
TEST_F(AnimatorHumanoidMatchTest, WithNoTargetAskedForTheTargetIsTheClipsStart)
{
    for (bool motionFamily : {true, false})
    {
        SCOPED_TRACE(motionFamily ? "motion channels" : "body");
        const animation::ClipMuscleConstant* stored = nullptr;
        AnimationClip* played = SteppingFootClip(motionFamily, false, stored);
        ASSERT_TRUE(played != nullptr);
        Figure figure = RootMotionFigure("Stepper", played);
        const float scale = figure.animator->GetHumanScale();
        Transform& top = TransformOf(*figure.top);
        for (int step = 1; step <= 4; ++step)
        {
            const float time = 0.2f * (float)step;
            SCOPED_TRACE(time);
            figure.animator->UpdateWithDelta(0.2f);
            const math::trsX target = KernelMatchTarget(*stored, time, 1.0f, 0);
            const Vector3f expected = top.GetPosition() + RotateVectorByQuat(top.GetRotation(), Vector3f(target.t.x, target.t.y, target.t.z) * scale);
            const Vector3f reported = figure.animator->GetTargetPosition();
            EXPECT_NEAR(expected.x, reported.x, 1e-4f);
            EXPECT_NEAR(expected.y, reported.y, 1e-4f);
            EXPECT_NEAR(expected.z, reported.z, 1e-4f);
            const Quaternionf turned = NormalizeSafe(top.GetRotation() * Quaternionf(target.q.x, target.q.y, target.q.z, target.q.w));
            EXPECT_NEAR(1.0f, std::fabs(Dot(turned, figure.animator->GetTargetRotation())), 1e-5f);
            EXPECT_GT(Magnitude(reported - figure.animator->GetBodyPosition()), 0.1f) << "the clip's start, not the body now";
        }
        DestroyObjectHighLevel(figure.top);
    }
}

// Once a script sets the left foot as the target at normalised time 0.5, each evaluation reports
// as the target where the clip puts that foot at 0.5: the kernel's match target from the motion
// at the present time, in the figure's world times the human scale, turned by the foot's
// orientation offset. Walking there, the reported place stays put, and at 0.5 it is the foot
// itself. For a clip stored with its muscle clip (moved by its motion channels or by its body)
// and one of curve records holding the stored motion clip's channels.
TEST_F(AnimatorHumanoidMatchTest, TheTargetAScriptSetsIsWhereTheClipPutsItAtTheTargetTime)
{
    struct Case
    {
        const char* name;
        bool motionFamily;
        bool curves;
    };
    const Case cases[] = {
        {"stored, motion channels", true, false},
        {"stored, body", false, false},
        {"curves, motion channels", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const animation::ClipMuscleConstant* stored = nullptr;
        AnimationClip* played = SteppingFootClip(c.motionFamily, c.curves, stored);
        ASSERT_TRUE(played != nullptr);
        const animation::ClipMuscleConstant& muscle = *stored;
        Figure figure = RootMotionFigure("Stepper", played);
        const float scale = figure.animator->GetHumanScale();
        figure.animator->SetTarget(2, 0.5f);
        Transform& top = TransformOf(*figure.top);
        Vector3f first;
        for (int step = 1; step <= 5; ++step)
        {
            const float time = 0.1f * (float)step;
            SCOPED_TRACE(time);
            figure.animator->UpdateWithDelta(0.1f);
            const math::trsX target = KernelMatchTarget(muscle, time, 0.5f, 2);
            const Vector3f expected = top.GetPosition() + RotateVectorByQuat(top.GetRotation(), Vector3f(target.t.x, target.t.y, target.t.z) * scale);
            const Vector3f reported = figure.animator->GetTargetPosition();
            EXPECT_NEAR(expected.x, reported.x, 1e-4f);
            EXPECT_NEAR(expected.y, reported.y, 1e-4f);
            EXPECT_NEAR(expected.z, reported.z, 1e-4f);
            const math::float4 offset = human::HumanGetGoalOrientationOffset(0);
            const Quaternionf turned = NormalizeSafe(top.GetRotation() * Quaternionf(target.q.x, target.q.y, target.q.z, target.q.w) *
                                                     Quaternionf(offset.x, offset.y, offset.z, offset.w));
            EXPECT_NEAR(1.0f, std::fabs(Dot(turned, figure.animator->GetTargetRotation())), 1e-5f);
            if (step == 1)
                first = reported;
            EXPECT_NEAR(0.0f, Magnitude(reported - first), 1e-4f) << "the foot's place at 0.5 does not move";
            EXPECT_GT(Magnitude(reported - figure.animator->GetBodyPosition()), 0.1f) << "the target is the foot, not the body";
        }
        DestroyObjectHighLevel(figure.top);
    }
}
}

namespace
{
using namespace dizozud;
using namespace animatortest;

// Every transform below the figure's top, in hierarchy order.
void CollectTransforms(Transform& t, std::vector<Transform*>& out)
{
    out.push_back(&t);
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        CollectTransforms(t.GetChild(i), out);
}

class AnimatorHumanoidSampleTest : public AnimatorHumanoidTest
{
protected:
    // The two figures' bones, pairwise: the same local position and rotation.
    void ExpectSamePose(Figure& expected, Figure& sampled, const char* what)
    {
        std::vector<Transform*> a, b;
        CollectTransforms(TransformOf(*expected.top), a);
        CollectTransforms(TransformOf(*sampled.top), b);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 1; i < a.size(); ++i)
        {
            const Vector3f pa = a[i]->GetLocalPosition(), pb = b[i]->GetLocalPosition();
            const Quaternionf qa = a[i]->GetLocalRotation(), qb = b[i]->GetLocalRotation();
            const std::string name = a[i]->GetGameObject().GetName();
            EXPECT_NEAR(pa.x, pb.x, 1e-4f) << name << " " << what;
            EXPECT_NEAR(pa.y, pb.y, 1e-4f) << name << " " << what;
            EXPECT_NEAR(pa.z, pb.z, 1e-4f) << name << " " << what;
            EXPECT_NEAR(1.0f, std::fabs(Dot(qa, qb)), 1e-5f) << name << " " << what;
        }
    }
};

// Sampling a humanoid clip at a time poses the bones as evaluating the clip to that time does,
// bone for bone; a clip without muscle clip data samples nothing but stands the figure in the
// neutral pose (every muscle at 0, the body at the avatar's origin), as evaluating a clip that
// holds only that pose does.
TEST_F(AnimatorHumanoidSampleTest, SamplingAHumanoidClipPosesTheBonesAsEvaluatingItDoes)
{
    AnimationClip& walk = CurveClip("Stride", {{"Left Upper Leg Front-Back", {{0.0f, -0.4f}, {1.0f, 0.6f}}},
                                               {"Right Lower Leg Stretch", {{0.0f, 0.2f}, {1.0f, -0.5f}}},
                                               {"Spine Front-Back", {{0.0f, 0.3f}, {1.0f, -0.1f}}},
                                               {"Left Arm Down-Up", {{0.0f, 0.5f}, {1.0f, -0.6f}}},
                                               {"Head Turn Left-Right", {{0.0f, -0.3f}, {1.0f, 0.4f}}},
                                               {"RootT.x", {{0.0f, 0.0f}, {1.0f, 0.3f}}},
                                               {"RootT.y", {{0.0f, 1.0f}, {1.0f, 0.9f}}},
                                               {"RootQ.y", {{0.0f, 0.0f}, {1.0f, 0.2f}}},
                                               {"RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}}});
    ASSERT_NE(nullptr, StoredMuscleClip(walk));
    Figure evaluated = MakeFigure("Evaluated", 1.0f, 1.0f);
    Figure sampled = MakeFigure("Sampled", 1.0f, 1.0f);
    Play(evaluated, {TestLayer{"Base Layer", {{"Stride", 0}}, {}}}, {&walk});
    evaluated.animator->UpdateWithDelta(0.4f);
    sampled.animator->SetRuntimeAnimatorController(MakeController("Sampler", {}, {TestLayer{"Base Layer", {{"Stride", 0}}, {}}}, {&walk}));
    const Vector3f before = TransformOf(*sampled.top).GetChild(0).GetLocalPosition();
    EXPECT_TRUE(sampled.animator->Sample(walk, 0.4f));
    EXPECT_GT(Magnitude(TransformOf(*sampled.top).GetChild(0).GetLocalPosition() - before), 0.01f) << "the hips moved";
    ExpectSamePose(evaluated, sampled, "at 0.4 s");

    AnimationClip& neutral = CurveClip("Neutral", {{"RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}}});
    Figure standing = MakeFigure("Standing", 1.0f, 1.0f);
    Play(standing, {TestLayer{"Base Layer", {{"Neutral", 0}}, {}}}, {&neutral});
    neutral.ClipWasModified();   // its records changed since: it has no muscle clip
    standing.animator->UpdateWithDelta(0.1f);
    EXPECT_FALSE(sampled.animator->Sample(neutral, 0.1f)) << "no muscle clip data";
    ExpectSamePose(standing, sampled, "neutral");
}

// Sampled, an optimised figure's exposed bones stand where the full figure's bones do, as after
// an evaluation; a clip without muscle clip data stands both in the neutral pose.
TEST_F(AnimatorHumanoidSampleTest, SamplingPosesAnOptimisedFiguresExposedBonesAsTheFullFigures)
{
    AnimationClip& reach = CurveClip("Reach", {{"Left Arm Down-Up", {{0.0f, 0.5f}, {1.0f, -0.6f}}},
                                               {"Left Forearm Stretch", {{0.0f, 0.2f}, {1.0f, -0.4f}}},
                                               {"Right Upper Leg Front-Back", {{0.0f, -0.4f}, {1.0f, 0.6f}}},
                                               {"Head Nod Down-Up", {{0.0f, -0.3f}, {1.0f, 0.4f}}},
                                               {"RootT.y", {{0.0f, 1.0f}, {1.0f, 0.9f}}},
                                               {"RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}}});
    ASSERT_NE(nullptr, StoredMuscleClip(reach));
    AnimationClip& neutral = CurveClip("Neutral", {{"RootQ.w", {{0.0f, 1.0f}, {1.0f, 1.0f}}}});
    const int bones[] = {human::kLeftHand, human::kRightFoot, human::kHead};
    Figure full = MakeFigure("Full", 1.0f, 1.0f);
    Figure optimised = MakeFigure("Optimised", 1.0f, 1.0f);
    std::vector<std::string> exposed;
    for (int bone : bones)
        exposed.push_back(NameOfBone(bone));
    OptimizeTransformHierarchy(*optimised.top, exposed.data(), exposed.size());
    ASSERT_FALSE(optimised.animator->GetHasTransformHierarchy());
    TransformOf(*full.top).SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    TransformOf(*optimised.top).SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    for (Figure* figure : {&full, &optimised})
        figure->animator->SetRuntimeAnimatorController(
            MakeController("Sampler", {}, {TestLayer{"Base Layer", {{"Reach", 0}}, {}}}, {&reach, &neutral}));
    neutral.ClipWasModified();   // its records changed since: it has no muscle clip
    // The edit dropped what the animators built over their clips; an update builds it again.
    for (Figure* figure : {&full, &optimised})
        ASSERT_TRUE(figure->animator->Prepare());
    const Vector3f rest = optimised.animator->GetBoneTransform(human::kLeftHand) != nullptr
                              ? optimised.animator->GetBoneTransform(human::kLeftHand)->GetPosition()
                              : Vector3f(0.0f, 0.0f, 0.0f);
    struct Case
    {
        AnimationClip* clip;
        float time;
        bool sampled;
    };
    for (const Case& c : {Case{&reach, 0.4f, true}, Case{&neutral, 0.1f, false}})
    {
        SCOPED_TRACE(c.clip->GetName());
        EXPECT_EQ(c.sampled, full.animator->Sample(*c.clip, c.time));
        EXPECT_EQ(c.sampled, optimised.animator->Sample(*c.clip, c.time));
        for (int bone : bones)
        {
            Transform* fullBone = full.animator->GetBoneTransform(bone);
            Transform* optimisedBone = optimised.animator->GetBoneTransform(bone);
            ASSERT_NE(nullptr, fullBone) << NameOfBone(bone);
            ASSERT_NE(nullptr, optimisedBone) << NameOfBone(bone);
            const Vector3f a = fullBone->GetPosition(), b = optimisedBone->GetPosition();
            EXPECT_NEAR(a.x, b.x, 1e-4f) << NameOfBone(bone);
            EXPECT_NEAR(a.y, b.y, 1e-4f) << NameOfBone(bone);
            EXPECT_NEAR(a.z, b.z, 1e-4f) << NameOfBone(bone);
            const Quaternionf p = fullBone->GetRotation(), q = optimisedBone->GetRotation();
            EXPECT_NEAR(1.0f, std::fabs(p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w), 1e-5f) << NameOfBone(bone);
        }
        if (c.sampled)
            EXPECT_GT(Magnitude(optimised.animator->GetBoneTransform(human::kLeftHand)->GetPosition() - rest), 0.05f)
                << "the exposed hand left its rest place";
    }
}
}

namespace
{
// A humanoid standing still in one pose: its motion, body and left foot goal (channels 0 to 20:
// MotionT, MotionQ, RootT, RootQ, LeftFootT, LeftFootQ) held at the given values, stored with its
// muscle clip alone as constant curves.
struct StillPose
{
    math::trsX motion, body, foot;
    bool hasFoot = true;
    int Channels() const { return hasFoot ? 21 : 14; }
    float Channel(int c) const
    {
        const math::trsX& x = c < 7 ? motion : c < 14 ? body : foot;
        const float v[7] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
        return v[c % 7];
    }
};

muscletest::ClipMuscleConstant* BuildStillPose(memory::Allocator& allocator, const StillPose& still)
{
    using namespace dizozud::animation;
    const int kChannels = still.Channels();
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    constant->m_Clip.Set(clip);
    clip->m_Binding.Set(allocator.Construct<ValueArrayConstant>());
    float* values = allocator.ConstructArray<float>(kChannels);
    ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(kChannels);
    for (int c = 0; c < kChannels; ++c)
    {
        values[c] = still.Channel(c);
        deltas[c] = ValueDelta{values[c], values[c]};
        constant->m_IndexArray[c] = c;
    }
    clip->m_ConstantClip.data.Set(values);
    clip->m_ConstantClip.dataSize = kChannels;
    constant->m_ValueArrayDelta.Set(deltas);
    constant->m_ValueArrayDeltaCount = kChannels;
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = 1.0f;
    return constant;
}

math::trsX StillX(float x, float y, float z, float degrees)
{
    const float half = degrees * 0.5f * 0.017453292f;
    return math::trsX(math::float4(x, y, z, 0.0f), math::float4(0.0f, std::sin(half), 0.0f, std::cos(half)), math::float4(1.0f, 1.0f, 1.0f, 1.0f));
}

// A blend tree of two clips whose motions differ (a quarter of one, three quarters of the other)
// poses the figure as the kernel's blend of the two clips' poses, each taken relative to its own
// motion (the body M^-1 * R, the foot goal M^-1 * R * G): not the blended body put into the
// blended motion's frame; a clip without a foot goal of its own gives its body's place for it.
// Clips of curve records and clips stored with their muscle clip alike.
TEST_F(AnimatorHumanoidTest, ABlendOfClipsWithOtherMotionsBlendsEachPoseInItsMotionsFrame)
{
    const StillPose a{StillX(0.3f, 0.0f, 0.5f, 40.0f), StillX(0.2f, 1.0f, 0.6f, 10.0f), StillX(-0.1f, -0.9f, 0.1f, 15.0f)};
    StillPose b{StillX(-0.2f, 0.0f, 0.1f, -30.0f), StillX(-0.1f, 1.0f, 0.0f, -5.0f), StillX(-0.12f, -0.85f, -0.05f, -10.0f)};
    static const char* const kNames[] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
                                         "RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w",
                                         "LeftFootT.x", "LeftFootT.y", "LeftFootT.z", "LeftFootQ.x", "LeftFootQ.y", "LeftFootQ.z", "LeftFootQ.w"};
    auto curveClip = [&](const char* name, const StillPose& still) -> AnimationClip& {
        std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>> curves;
        for (int c = 0; c < still.Channels(); ++c)
            curves.push_back({kNames[c], {{0.0f, still.Channel(c)}, {1.0f, still.Channel(c)}}});
        return CurveClip(name, curves);
    };
    auto storedClip = [&](const char* name, const StillPose& still) -> AnimationClip& {
        AnimationClip& clip = *CreateObjectFromCode<AnimationClip>();
        clip.SetName(name);
        std::vector<VuzerAroved::Animation::GenericBinding> bindings;
        for (int c = 0; c < still.Channels(); ++c)
        {
            VuzerAroved::Animation::GenericBinding& binding = bindings.emplace_back();
            GetGenericAnimationBindingCache()->CreateGenericBinding("", 95, PPtr<MonoScript>(), kNames[c], false, binding);
        }
        EXPECT_NE(nullptr, StoreMuscleClip(clip, [&](memory::Allocator& allocator) { return BuildStillPose(allocator, still); }, bindings));
        EXPECT_TRUE(clip.PlaysFromMuscleClip());
        return clip;
    };
    // The kernel's pose of a clip standing so.
    auto kernelPose = [](const StillPose& still) {
        human::HumanPose pose;
        pose.m_RootX = math::invMul(still.motion, still.body);
        for (human::HumanGoal& goal : pose.m_GoalArray)
            goal.m_X = pose.m_RootX;
        if (still.hasFoot)
            pose.m_GoalArray[0].m_X = math::mul(pose.m_RootX, still.foot);
        return pose;
    };

    for (int run = 0; run < 4; ++run)
    {
        const bool stored = run % 2 == 1;
        b.hasFoot = run < 2;
        SCOPED_TRACE(stored ? "stored clips" : "clips of curve records");
        SCOPED_TRACE(b.hasFoot ? "both with a foot" : "one without a foot");
        human::HumanPose expected;
        human::HumanPoseBlendBegin(expected);
        human::HumanPoseBlendNode(expected, kernelPose(a), 0.75f);
        human::HumanPoseBlendNode(expected, kernelPose(b), 0.25f);
        human::HumanPoseBlendEnd(expected, 1.0f);
        Figure figure = MakeFigure(stored ? "Stored" : "Records", 1.0f, 1.0f);
        AnimationClip& clipA = stored ? storedClip("A", a) : curveClip("A", a);
        AnimationClip& clipB = stored ? storedClip("B", b) : curveClip("B", b);
        if (stored)
        {
            // The kernel evaluating a stored clip alone gives the pose worked out above.
            const animation::ClipMuscleConstant& muscle = *clipA.GetRuntimeAsset();
            float values[21];
            for (int c = 0; c < 21; ++c)
                values[c] = a.Channel(c);
            memory::DizozudAllocator allocator(kMemAnimation);
            animation::ClipMemory* clipMemory = animation::CreateClipMemory(*muscle.m_Clip, 21, allocator);
            animation::ClipMuscleInput input;
            animation::MotionOutput motion;
            human::HumanPose pose;
            animation::EvaluateClipMusclePrevTime(muscle, input, motion, *clipMemory);
            animation::EvaluateClipMuscle(muscle, input, values, motion, pose, *clipMemory);
            animation::DestroyClipMemory(clipMemory, allocator);
            const human::HumanPose alone = kernelPose(a);
            for (const auto& [x, y] : {std::make_pair(pose.m_RootX, alone.m_RootX), std::make_pair(pose.m_GoalArray[0].m_X, alone.m_GoalArray[0].m_X)})
            {
                EXPECT_NEAR(y.t.x, x.t.x, 1e-5f);
                EXPECT_NEAR(y.t.y, x.t.y, 1e-5f);
                EXPECT_NEAR(y.t.z, x.t.z, 1e-5f);
                EXPECT_NEAR(1.0f, std::fabs(math::dot(x.q, y.q)), 1e-5f);
            }
        }
        PlayMixOfTwo(figure, clipA, clipB);

        ExpectBodyAt(figure, expected.m_RootX);
        const math::trsX foot = KernelBoneX(figure, expected, true, human::kLeftFoot);
        const Vector3f actual = BonePosition(figure, human::kLeftFoot);
        EXPECT_NEAR(foot.t.x, actual.x, 1e-3f);
        EXPECT_NEAR(foot.t.y, actual.y, 1e-3f);
        EXPECT_NEAR(foot.t.z, actual.z, 1e-3f);
    }
}
}

// A script that moves the figure's transform between evaluations moves the avatar with it: its
// place reads back where the script put it, before any further evaluation.
TEST_F(AnimatorHumanoidTest, TheAvatarStandsWhereAScriptMovedTheTransform)
{
    Figure figure = MakeFigure("Mover", 1.0f, 1.0f);
    PlayBentSpine(figure);
    Transform& top = TransformOf(*figure.top);
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.5f * kPi);
    top.SetPosition(Vector3f(2.0f, 0.0f, 3.0f));
    top.SetRotation(turn);
    const Vector3f position = figure.animator->GetAvatarPosition();
    EXPECT_NEAR(2.0f, position.x, 1e-5f);
    EXPECT_NEAR(0.0f, position.y, 1e-5f);
    EXPECT_NEAR(3.0f, position.z, 1e-5f);
    const Quaternionf rotation = figure.animator->GetAvatarRotation();
    EXPECT_NEAR(1.0f, std::fabs(Dot(turn, rotation)), 1e-5f);
}
