// The legacy animation update beside its anchor in the same run: 200 Animation components, each
// playing two looping states of 30 transform curves (10 bones: position, rotation, scale) that
// blend half and half. The anchor evaluates the same curves with AnimationCurveTpl at the same
// times, mixes the two states and makes the same transform writes and notifications by hand.
// The aim: BM_UpdateAnimation200 within 2 times BM_Anchor_HandWrittenBlend200.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/LegacyBlendMath.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
constexpr int kComponents = 200;
constexpr int kBones = 10;
// Both ends count: keys 0 to 30 sit at k / 30, from 0 to 1 second, so 31 keys bound 30 intervals.
// The sine in MakeClip makes one full turn over that span, so the last key repeats the first up to
// rounding and the loop has no jump.
constexpr int kKeys = 31;           // one second at 30 frames per second
constexpr int kWrapLoop = 2;
constexpr double kFrame = 1.0 / 60.0;

// The object model, 200 puppets of 10 bones and two clips that every puppet plays.
class PuppetScene
{
public:
    // The object model comes first because the clips and game objects are created in it, and the
    // clips come before the puppets because MakePuppet hands out m_Clips.
    PuppetScene()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        m_Model = std::make_unique<ScopedObjectModel>(options);
        AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyAnimationClip);
        AnimationManager::InitializeClass();
        InitializeAnimationBinder();
        m_Clips[0] = MakeClip("Bob", 0.0f);
        m_Clips[1] = MakeClip("Turn", 1.0f);
        for (int i = 0; i < kComponents; ++i)
            MakePuppet();
    }
    // Undoes the setup in reverse. The body runs before the members are destroyed, so m_Model is
    // still alive during these calls.
    ~PuppetScene()
    {
        CleanupAnimationBinder();
        AnimationManager::CleanupClass();
        AnimationClip::SetDidModifyClipCallback(nullptr);
    }

    // Filled together by MakePuppet: animations[c] and bones[c] belong to the same puppet. The
    // pointers are not owned here.
    std::vector<Animation*> animations;
    std::vector<std::vector<Transform*>> bones;
    AnimationClip* m_Clips[2] = {};

private:
    // Names both the child object and the curve path. The two must match for a curve to find its
    // bone.
    static std::string BonePath(int bone) { return "Bone" + std::to_string(bone); }

    AnimationClip* MakeClip(const char* name, float phase)
    {
        AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
        clip->SetName(name);
        clip->SetLegacy(true);
        clip->SetWrapMode(kWrapLoop);
        for (int bone = 0; bone < kBones; ++bone)
        {
            AnimationClip::Vector3Curve position, scale;
            AnimationClip::QuaternionCurve rotation;
            position.path = scale.path = rotation.path = BonePath(bone);
            for (int k = 0; k < kKeys; ++k)
            {
                const float t = k / 30.0f;
                // The phase sets the two clips apart and the bone index sets the bones apart: at t
                // = 0, bone 0 starts at sin(0) = 0 in "Bob" and at sin(1), about 0.84, in "Turn".
                const float s = std::sin(6.2831853f * t + phase + bone);
                position.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(s, 0.5f * s, bone)));
                scale.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(1 + 0.1f * s, 1, 1)));
                // A turn of s radians about y: the quaternion takes the sine and cosine of half
                // the angle, which keeps it at unit length.
                const float half = 0.5f * s;
                rotation.curve.AddKey(KeyframeTpl<Quaternionf>(t, Quaternionf(0, std::sin(half), 0, std::cos(half))));
            }
            // One curve of each kind per bone, in bone order; the anchor relies on this when it
            // indexes the curves by bone.
            clip->GetPositionCurves().push_back(position);
            clip->GetScaleCurves().push_back(scale);
            clip->GetRotationCurves().push_back(rotation);
        }
        // The curves were filled directly through the getters, so the clip is told once, after the
        // last one.
        clip->ClipWasModified();
        return clip;
    }

    void MakePuppet()
    {
        Derud::GameObject& root = CreateGameObject("Puppet", "Transform", "Animation", nullptr);
        std::vector<Transform*> puppetBones;
        for (int bone = 0; bone < kBones; ++bone)
        {
            Transform& child = *CreateGameObject(BonePath(bone), "Transform", nullptr).QueryComponent<Transform>();
            child.SetParent(root.QueryComponent<Transform>());
            puppetBones.push_back(&child);
        }
        Animation* animation = root.QueryComponent<Animation>();
        animation->SetClips({PPtr<AnimationClip>(m_Clips[0]), PPtr<AnimationClip>(m_Clips[1])});
        for (const char* name : {"Bob", "Turn"})
        {
            // Half weight for each state, matching the 0.5 factors in the anchor.
            animation->Blend(name, 0.5f, 0.0f);
            animation->GetState(name)->SetWeight(0.5f);
        }
        // A first update during setup keeps its one-time work out of the measured loops.
        animation->UpdateAnimation(0.0);
        animations.push_back(animation);
        bones.push_back(puppetBones);
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
};

// Built on the first call and shared by both benchmarks. They call it ahead of their loops, so
// construction is not timed.
PuppetScene& Scene()
{
    static PuppetScene scene;
    return scene;
}

void BM_Anchor_HandWrittenBlend200(benchmark::State& state)
{
    PuppetScene& scene = Scene();
    double time = 0.0;
    for (auto _ : state)
    {
        time += kFrame;
        // Wraps by hand what the looping states do themselves: 1.25 seconds samples the curves at
        // 0.25.
        const float t = (float)std::fmod(time, 1.0);
        for (int c = 0; c < kComponents; ++c)
        {
            for (int bone = 0; bone < kBones; ++bone)
            {
                Transform& target = *scene.bones[c][bone];
                Vector3f position(0, 0, 0), scale(0, 0, 0);
                // Starts at zero, not identity, because it is a weighted sum; an identity start
                // would pull the result towards no rotation. FinishRotation runs once both clips
                // are in.
                Quaternionf rotation(0, 0, 0, 0);
                for (AnimationClip* clip : scene.m_Clips)
                {
                    position += 0.5f * clip->GetPositionCurves()[bone].curve.EvaluateClamp(t);
                    scale += 0.5f * clip->GetScaleCurves()[bone].curve.EvaluateClamp(t);
                    AccumulateRotation(rotation, clip->GetRotationCurves()[bone].curve.EvaluateClamp(t), 0.5f);
                }
                // The three writes stay silent so that a single notification, sent after the type
                // is recalculated, covers them all.
                target.SetLocalPositionWithoutNotification(position);
                target.SetLocalRotationWithoutNotification(FinishRotation(rotation));
                target.SetLocalScaleWithoutNotification(scale);
                target.RecalculateTransformType();
                target.SendTransformChanged(Transform::kPositionRotationScaleChanged);
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Anchor_HandWrittenBlend200)->Unit(benchmark::kMicrosecond);

void BM_UpdateAnimation200(benchmark::State& state)
{
    PuppetScene& scene = Scene();
    double time = 0.0;
    for (auto _ : state)
    {
        // Passed on unwrapped, as the clips have a looping wrap mode.
        time += kFrame;
        for (Animation* animation : scene.animations)
            animation->UpdateAnimation(time);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateAnimation200)->Unit(benchmark::kMicrosecond);
}
