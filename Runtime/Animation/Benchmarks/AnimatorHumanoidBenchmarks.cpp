// One frame of 100 humanoid animators beside its anchor in the same run. Each figure has 20
// bones and plays a controller of a base layer (a walk: twelve muscle curves and the body's
// height) and an additive layer (a lean: four muscle curves). The measured frame goes through
// the director's time advance and its animation-begin and animation-end stages on one worker:
// state machines, the blended muscle values, the pose, retargeting, the IK pass, the bone writes
// and their notifications. The anchor makes the kernel's calls of the same poses by hand: the
// curves sampled and the lean's change added, the pose read from them and the base layer's pose
// (which places the body), retargeted, solved and finished, and the bones written and notified.
// The aim: BM_HumanoidAnimatorFrame100 within 1.5 times BM_Anchor_KernelHumanoids100.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/Benchmarks/AnimatorBenchmarkWorld.h"
#include "Runtime/Animation/Tests/AnimatorControllerBuilding.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/animation/AvatarEvaluation.h"
#include "Runtime/dizozud/animation/HumanPoseFromClip.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/human/HumanNames.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"

namespace
{
using namespace animatortest;
using namespace dizozud;

constexpr int kAnimators = 100;
// Nine keys divided by 8 lie 0.125 s apart and cover exactly one second.
constexpr int kKeys = 9;
constexpr float kFrameStep = 1.0f / AnimatorBenchmarkWorld::kCaptureFramerate;

// The 20 bones: the body without toes and eyes.
const int kBones[] = {human::kHips, human::kLeftUpperLeg, human::kRightUpperLeg, human::kLeftLowerLeg, human::kRightLowerLeg,
                      human::kLeftFoot, human::kRightFoot, human::kSpine, human::kChest, human::kNeck, human::kHead,
                      human::kLeftShoulder, human::kRightShoulder, human::kLeftUpperArm, human::kRightUpperArm,
                      human::kLeftLowerArm, human::kRightLowerArm, human::kLeftHand, human::kRightHand, human::kJaw};
// Indexed by the human bone number, so it has rows for the toes and eyes too, although kBones
// leaves them out and Figure does not read them. The values are positions in the whole figure's
// space, not offsets from the parent: hips at height 1 and spine at 1.1 mean a spine 0.1 above the
// hips.
constexpr float kPosition[human::kLastBone][3] = {
    {0, 1, 0},           {-0.1f, 0.95f, 0},    {0.1f, 0.95f, 0},     {-0.1f, 0.5f, 0},      {0.1f, 0.5f, 0},
    {-0.1f, 0.08f, 0},   {0.1f, 0.08f, 0},     {0, 1.1f, 0},         {0, 1.3f, 0},          {0, 1.5f, 0},
    {0, 1.6f, 0},        {-0.05f, 1.45f, 0},   {0.05f, 1.45f, 0},    {-0.2f, 1.45f, 0},     {0.2f, 1.45f, 0},
    {-0.5f, 1.45f, 0},   {0.5f, 1.45f, 0},     {-0.75f, 1.45f, 0},   {0.75f, 1.45f, 0},     {-0.1f, 0.02f, 0.12f},
    {0.1f, 0.02f, 0.12f}, {-0.03f, 1.7f, 0.08f}, {0.03f, 1.7f, 0.08f}, {0, 1.62f, 0.05f}};

// HandHumanoid hashes these names to find their channels, so each must be spelled exactly as the
// muscle tables have it. The place in the list also sets the curve's phase in MakeClip.
const char* const kWalkMuscles[] = {"Left Upper Leg Front-Back", "Right Upper Leg Front-Back", "Left Lower Leg Stretch",
                                    "Right Lower Leg Stretch",   "Left Foot Up-Down",          "Right Foot Up-Down",
                                    "Left Arm Front-Back",       "Right Arm Front-Back",       "Left Arm Down-Up",
                                    "Right Arm Down-Up",         "Spine Twist Left-Right",     "Head Turn Left-Right"};
const char* const kLeanMuscles[] = {"Spine Front-Back", "Chest Front-Back", "Head Nod Down-Up", "Spine Left-Right"};

// Keys a cosine with a period of one second around the centre, so the first and last keys match
// and the clip loops smoothly. An amplitude of 0 gives a constant curve.
void AddMuscleCurve(AnimationClip& clip, const char* name, float amplitude, float phase, float centre)
{
    AnimationClip::FloatCurve record;
    record.attribute = name;
    record.classID = 95;
    for (int k = 0; k < kKeys; ++k)
    {
        const float t = k / (float)(kKeys - 1);
        record.curve.AddKey(KeyframeTpl<float>(t, centre + amplitude * std::cos(6.2831853f * (t - phase))));
    }
    clip.GetFloatCurves().push_back(record);
}

// The count must not exceed the length of the name array. Each muscle starts 0.13 of a period
// after the one before it, so they do not all peak together.
AnimationClip* MakeClip(const char* name, const char* const* muscles, int count, float amplitude)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
    clip->SetName(name);
    for (int m = 0; m < count; ++m)
        AddMuscleCurve(*clip, muscles[m], amplitude, m * 0.13f, 0.0f);
    // The body's height swings around 1 by 0.02: 1.02 at 0 s, 0.98 at 0.5 s and 1.02 again at 1 s.
    AddMuscleCurve(*clip, "RootT.y", 0.02f, 0.0f, 1.0f);
    // Keeps the root rotation's w at 1. The other three components have no curve and stay 0, which
    // makes the identity rotation; without this curve the quaternion would be all zero and could
    // not be normalised.
    AddMuscleCurve(*clip, "RootQ.w", 0.0f, 0.0f, 1.0f);
    clip->ClipWasModified();
    return clip;
}

// One hand-driven humanoid of the anchor: its own avatar data set, its bones by skeleton node,
// the channel table of the curves it samples.
struct HandHumanoid
{
    // Resolves names to transforms and channels once, so that Frame works on indices and pointers.
    // The avatar constant, the top transform and the clips are referenced, not copied, and must
    // outlive this object.
    HandHumanoid(const animation::AvatarConstant& avatar, Transform& top, const std::vector<AnimationClip*>& clips)
        : constant(avatar), root(top)
    {
        input = animation::CreateAvatarInput(constant, heap);
        memory = animation::CreateAvatarMemory(constant, heap);
        workspace = animation::CreateAvatarWorkspace(constant, heap);
        output = animation::CreateAvatarOutput(constant, true, false, heap);
        std::map<uint32_t, Transform*> paths;
        Collect(top, PathHashState(), paths);
        // Matches skeleton nodes to transforms by path hash. A node without a match stays null in
        // bones, and Frame passes over it.
        const skeleton::Skeleton& s = *constant.m_AvatarSkeleton;
        bones.assign(s.m_Count, nullptr);
        // Node 0 is left out here and in Frame's write loop, so the figure's top transform is not
        // written.
        for (uint32_t i = 1; i < s.m_Count; ++i)
        {
            auto found = paths.find(s.m_ID[i]);
            if (found != paths.end())
                bones[i] = found->second;
        }
        // A channel of -1 has no curve. The loop below maps each used channel to its own number,
        // so values and baseValues can be indexed by channel directly.
        for (int c = 0; c < animation::s_ClipMuscleCurveCount; ++c)
            channels.m_IndexArray[c] = -1;
        for (size_t k = 0; k < clips.size(); ++k)
            for (const AnimationClip::FloatCurve& curve : clips[k]->GetFloatCurves())
            {
                // The result indexes the channel table without a check, so every curve in the
                // clips must name a known channel.
                const int channel = animation::FindMuscleIndex(CRC32(curve.attribute.data(), curve.attribute.size()));
                channels.m_IndexArray[channel] = channel;
                // Keeps the curve's address, so the clips' curve lists must not change afterwards.
                // The second clip, k = 1, is taken as the additive one, which ties this to the
                // order of m_Clips.
                sampled.push_back({&curve.curve, channel, k == 1});
            }
        memory->m_AvatarX.t = math::float4(0, 0, 0, 0);
    }
    // The four data sets were allocated from this object's heap and go back to it in reverse order
    // of creation.
    ~HandHumanoid()
    {
        animation::DestroyAvatarOutput(output, heap);
        animation::DestroyAvatarWorkspace(workspace, heap);
        animation::DestroyAvatarMemory(memory, heap);
        animation::DestroyAvatarInput(input, heap);
    }

    // Walks the hierarchy and extends the parent's hash by each child's name, so no path is hashed
    // again from the start. The top itself goes in under the empty path. emplace keeps the first
    // entry, so of two siblings with the same name the first one wins.
    static void Collect(Transform& t, const PathHashState& state, std::map<uint32_t, Transform*>& out)
    {
        out.emplace(state.Hash(), &t);
        for (int i = 0; i < t.GetChildrenCount(); ++i)
            Collect(t.GetChild(i), AppendPathToHash(state, t.GetChild(i).GetGameObject().GetName()), out);
    }

    // Samples the curves into two channel arrays, turns them into two human poses, lets the kernel
    // make a skeleton pose of them and writes that to the bones.
    void Frame()
    {
        // Wraps at one second, the time of the clips' last key, so the pose repeats about every 30
        // frames.
        time = std::fmod(time + kFrameStep, 1.0f);
        // Both arrays start from zero because samples are added up: RootT.y and RootQ.w have a
        // curve in both clips.
        for (float& v : values)
            v = 0.0f;
        for (float& v : baseValues)
            v = 0.0f;
        for (const Sampled& s : sampled)
        {
            float now;
            s.curve->EvaluateWithoutCache(time, now);
            // An additive curve contributes only its change since time 0. At 0.5 s the walk's
            // RootT.y is 0.98 and the lean's change is 0.98 - 1.02 = -0.04, so values holds 0.94
            // while baseValues holds 0.98. RootQ.w stays at 1 + 0; without the subtraction it
            // would be 2.
            if (s.additive)
            {
                float start;
                s.curve->EvaluateWithoutCache(0.0f, start);
                now -= start;
            }
            else
                baseValues[s.channel] += now;
            values[s.channel] += now;
        }
        human::HumanPose& pose = *output->m_HumanPoseOutput;
        animation::GetHumanPose(channels, values, pose);
        // The components come from separately sampled curves, which do not ensure unit length.
        pose.m_RootX.q = math::quatNormalize(pose.m_RootX.q);
        // The base layer alone places the body; every layer bends the muscles.
        human::HumanPose& base = *output->m_HumanPoseBaseOutput;
        animation::GetHumanPose(channels, baseValues, base);
        base.m_RootX.q = math::quatNormalize(base.m_RootX.q);
        input->m_DeltaTime = kFrameStep;
        // The three steps run in this order on the same workspace and output, and the skeleton
        // pose is read only after the last. Retargeting takes the two human poses filled in above.
        animation::EvaluateAvatarRetarget(constant, *input, *output, *memory, *workspace, false);
        animation::EvaluateAvatarIK(constant, *input, *output, *memory, *workspace, true);
        animation::EvaluateAvatarEnd(constant, *input, *output, *memory, *workspace);
        const skeleton::SkeletonPoseT<math::trsX>& written = *output->m_SkeletonPoseOutput;
        for (size_t i = 1; i < bones.size(); ++i)
            if (bones[i] != nullptr)
            {
                const math::trsX& x = written.m_X[i];
                // Bones are written without notification, and one call at the root after the loop
                // then notifies for all modified transforms together.
                bones[i]->SetLocalPositionOnCompareWithoutNotification(Vector3f(x.t.x, x.t.y, x.t.z));
                bones[i]->SetLocalRotationOnCompareWithoutNotification(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
            }
        root.SendTransformChangedToModifiedTransforms();
    }

    // One curve to sample per frame: where its value goes, and whether it adds its change or its
    // full value.
    struct Sampled
    {
        const AnimationCurve* curve;
        int channel;
        bool additive;
    };
    memory::DizozudAllocator heap{kMemTempAlloc};
    const animation::AvatarConstant& constant;
    Transform& root;
    animation::AvatarInput* input = nullptr;
    animation::AvatarMemory* memory = nullptr;
    animation::AvatarWorkspace* workspace = nullptr;
    animation::AvatarOutput* output = nullptr;
    std::vector<Transform*> bones;
    animation::ClipMuscleConstant channels;
    float values[animation::s_ClipMuscleCurveCount] = {};
    float baseValues[animation::s_ClipMuscleCurveCount] = {};
    std::vector<Sampled> sampled;
    float time = 0.0f;
};

// The object model on one job worker, the director, 100 figures with animators and 100 for the
// anchor, all on one avatar.
class HumanoidScene
{
public:
    HumanoidScene()
    {
        // The counts are the lengths of the two name arrays. The order matters twice: the layers'
        // states refer to the clips by index, and HandHumanoid treats the second clip as additive.
        m_Clips = {MakeClip("Walk", kWalkMuscles, 12, 0.5f), MakeClip("Lean", kLeanMuscles, 4, 0.3f)};
        // Each layer has one state and no transitions, so both clips play for the whole run and
        // every frame does the same kind of work.
        TestLayer base{"Base Layer", {{"Walk", 0, true}}, {}};
        TestLayer lean{"Lean", {{"Lean", 1, true}}, {}, 1.0f, true};
        m_Controller = MakeController("Humanoid", {}, {base, lean}, m_Clips);
        // The first figure comes before the avatar because the avatar is built from its hierarchy.
        // The others repeat its names and positions, so the one avatar fits them all.
        Derud::GameObject& first = Figure(true);
        m_Avatar = CreateObjectFromCode<Avatar>();
        HumanDescription description;
        for (int bone : kBones)
        {
            HumanBone entry;
            // Must match the object names given in Figure, or the description would name bones
            // that the hierarchy does not have.
            entry.m_BoneName = std::string("B_") + human::BoneName(bone);
            entry.m_HumanName = human::BoneName(bone);
            description.m_Human.push_back(entry);
        }
        AvatarBuilder::Options options;
        options.m_AvatarType = kHumanoid;
        options.m_FilterBySkeleton = true;
        options.m_ReadTransform = true;
        AvatarBuilder::BuildAvatar(*m_Avatar, first, false, description, options);
        // The first figure can get its avatar only now that it is built. The loop below therefore
        // starts at 1, which makes 100 animated figures in all.
        Give(first);
        for (int i = 1; i < kAnimators; ++i)
            Give(Figure(true));
        // These figures have no Animator, so the director does not drive them and only HandFrame
        // moves them.
        for (int i = 0; i < kAnimators; ++i)
            m_Hand.push_back(std::make_unique<HandHumanoid>(*m_Avatar->GetAsset(), *Figure(false).QueryComponent<Transform>(), m_Clips));
    }
    // The hand humanoids refer to the avatar's data and to transforms of the object model, so they
    // go while m_World still keeps the model alive.
    ~HumanoidScene() { m_Hand.clear(); }

    void DirectorFrame() { m_World.DirectorFrame(); }

    void HandFrame()
    {
        for (auto& humanoid : m_Hand)
            humanoid->Frame();
    }

private:
    // Builds one figure of 20 bones under a top object, the same way with or without an Animator,
    // so both benchmarks write equal hierarchies.
    Derud::GameObject& Figure(bool withAnimator)
    {
        Derud::GameObject& top = withAnimator ? CreateGameObject("Figure", "Transform", "Animator", nullptr)
                                              : CreateGameObject("Figure", "Transform", nullptr);
        Transform* node[human::kLastBone] = {};
        for (int bone : kBones)
        {
            int parent = humantrait::GetParent(bone);
            // A parent of -1 hangs the bone on the top object. Any other parent must already be in
            // node, so kBones has to list each parent before its children.
            Transform* parentTransform = parent == -1 ? top.QueryComponent<Transform>() : node[parent];
            Derud::GameObject& object = CreateGameObject((std::string("B_") + human::BoneName(bone)).c_str(), "Transform", nullptr);
            node[bone] = object.QueryComponent<Transform>();
            node[bone]->SetParent(parentTransform);
            // Set after parenting and from the parents down, because moving a parent later would
            // carry its placed children along.
            node[bone]->SetPosition(Vector3f(kPosition[bone][0], kPosition[bone][1], kPosition[bone][2]));
        }
        return top;
    }

    // Expects a figure made with an Animator. Every figure gets the same avatar and controller.
    void Give(Derud::GameObject& figure)
    {
        Animator& animator = *figure.QueryComponent<Animator>();
        animator.SetAvatar(m_Avatar);
        animator.SetRuntimeAnimatorController(m_Controller);
    }

    AnimatorBenchmarkWorld m_World;
    std::vector<AnimationClip*> m_Clips;
    AnimatorController* m_Controller = nullptr;
    Avatar* m_Avatar = nullptr;
    std::vector<std::unique_ptr<HandHumanoid>> m_Hand;
};

// Shares its static scene with the measured frame below, so both run in one process state with all
// 200 figures alive, and each moves its own 100.
void BM_Anchor_KernelHumanoids100(benchmark::State& state)
{
    RunSceneFrames(state, &HumanoidScene::HandFrame);
}
BENCHMARK(BM_Anchor_KernelHumanoids100)->Unit(benchmark::kMicrosecond);

void BM_HumanoidAnimatorFrame100(benchmark::State& state)
{
    RunSceneFrames(state, &HumanoidScene::DirectorFrame);
}
BENCHMARK(BM_HumanoidAnimatorFrame100)->Unit(benchmark::kMicrosecond);
}
